#include "error_line.h"
#include "relro.h"

#include <errno.h>
#include <stdio.h>

#if GREETER_LIBC_MUSL && defined(__GLIBC__)
#error "greeter is linked with musl but compiled against glibc's headers: their types and constants may differ"
#endif

static const char greeting[] = "hello world";

int main()
{
    apply_relro();
    // Buffering chosen up front: musl would otherwise ask the kernel whether stdout is a
    // terminal on the first write, and the line goes out in one write at the flush anyway.
    setvbuf(stdout, nullptr, _IOFBF, 0);
    // Flushing here rather than at exit is what lets a failed write be seen and
    // reported. fflush, not fclose: musl's fclose pulls in malloc and adds a third
    // to the program's size, and closing stdout would add no check worth that.
    if (puts(greeting) == EOF || fflush(stdout) == EOF) {
        report_error("write error", errno);
        return 1;
    }
    return 0;
}
