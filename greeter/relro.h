#pragma once

// Makes the pages that PT_GNU_RELRO covers read-only, and returns 0, or the errno of the
// mprotect that failed. glibc's static-PIE start-up does this itself; musl's leaves them
// writable, so the musl build does it first thing.
#if GREETER_LIBC_MUSL
int apply_relro();
#else
inline int apply_relro()
{
    return 0;
}
#endif
