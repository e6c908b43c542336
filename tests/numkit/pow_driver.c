/* Calls my_pow once for each base and exponent given, in order, for counting its instructions. */

#include "numkit.h"

#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv)
{
    if (argc < 3 || argc % 2 == 0)
        return 2;
    for (int i = 1; i + 1 < argc; i += 2)
        printf("%d\n", (int)my_pow((int32_t)atol(argv[i]), (int32_t)atol(argv[i + 1])));
    return 0;
}
