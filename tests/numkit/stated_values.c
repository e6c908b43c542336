/* What numkit(3) states of the names' values, in its words, as the object has them. */

#include "numkit.h"

#include <stdio.h>
#include <string.h>

int main(void)
{
    const int32_t bases[] = {0, 1, -1, 7, 2147483647};
    /* The value at 0^0 is the reference for every base and exponent below. One disagreement turns
       it into -1, which then stays and shows in the printed sentence. */
    int32_t at_zero = my_pow(0, 0);
    for (size_t i = 0; i < sizeof bases / sizeof bases[0]; ++i)
        if (my_pow(bases[i], 0) != at_zero || my_pow(bases[i], -1) != at_zero || my_pow(bases[i], -1000) != at_zero)
            at_zero = -1;
    printf("return_five() returns %d.\n", (int)return_five());
    printf("meaning_of_life() returns %d.\n", (int)meaning_of_life());
    printf("global_int is initially %d.\n", (int)global_int);
    /* The ending is added only if the first zero is the last byte: for abcde, 5 == 6 - 1. */
    printf("an_array initially holds the bytes of \"%s\"%s.\n", an_array,
           strlen(an_array) == sizeof an_array - 1 ? " and a zero byte" : "");
    printf("An exponent of 0 or below yields %d for any base, 0 included.\n", (int)at_zero);
    return 0;
}
