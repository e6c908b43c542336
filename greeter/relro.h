#pragma once

// Makes the pages that PT_GNU_RELRO covers read-only, or, where it cannot, says so in one
// line and ends the program with status 127, as glibc's static-PIE start-up does, which does
// this itself; musl's leaves them writable, so the musl build does it first thing.
#if GREETER_LIBC_MUSL
void apply_relro();
#else
inline void apply_relro() {}
#endif
