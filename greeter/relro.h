#pragma once

// Makes the pages that PT_GNU_RELRO covers read-only. glibc's static-PIE start-up
// does this itself; musl's leaves them writable, so the musl build does it first thing.
#if GREETER_LIBC_MUSL
void apply_relro();
#else
inline void apply_relro() {}
#endif
