/* Prints where its integer lies, then has triple update it: the only access to it. */

#include "numkit.h"

#include <stdio.h>

int32_t watched = 5;

int main(void)
{
    printf("%p\n", (void*)&watched);
    fflush(stdout);
    triple(&watched);
    return 0;
}
