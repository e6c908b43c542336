#include <stdio.h>

static const char greeting[] = "hello world";

int main()
{
    // Closing stdout here, not at exit, is what lets a failed write be seen and reported.
    if (puts(greeting) == EOF || fclose(stdout) != 0) {
        perror("greeter: write error");
        return 1;
    }
    return 0;
}
