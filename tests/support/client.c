/* A user's program: plain C99, and compiled as C++11 too. Exits 0 when numkit
 * behaves as its header says, else the number of the first failed check. */

#include "numkit.h"

#include <stdio.h>
#include <string.h>

int main(void)
{
    int32_t value = -4;
    int check = 0;

    ++check;
    if (global_int != 2 || memcmp(an_array, "abcde", 6) != 0)
        goto failed;
    ++check;
    if (return_five() != 5 || meaning_of_life() != 42)
        goto failed;
    ++check;
    if (my_pow(2, 10) != 1024 || my_pow(-2, 3) != -8 || my_pow(9, -1) != 1 || my_pow(2, 32) != 0)
        goto failed;
    ++check;
    triple(&value);
    if (value != -12)
        goto failed;
    ++check;
    global_int = 40;
    an_array[0] = 'z';
    if (global_int != 40 || strcmp(an_array, "zbcde") != 0)
        goto failed;
    return 0;

failed:
    fprintf(stderr, "numkit client: check %d failed\n", check);
    return check;
}
