#include <stdio.h>

static const char greeting[] = "hello world";

int main()
{
    // Flushing here rather than at exit is what lets a failed write be seen and
    // reported. fflush, not fclose: musl's fclose pulls in malloc and adds a third
    // to the program's size, and closing stdout would add no check worth that.
    if (puts(greeting) == EOF || fflush(stdout) == EOF) {
        perror("greeter: write error");
        return 1;
    }
    return 0;
}
