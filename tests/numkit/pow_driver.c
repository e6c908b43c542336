/* Calls my_pow once with the base and exponent given, for counting its instructions. */

#include "numkit.h"

#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    printf("%d\n", (int)my_pow((int32_t)atol(argv[1]), (int32_t)atol(argv[2])));
    return 0;
}
