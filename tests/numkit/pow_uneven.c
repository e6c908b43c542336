/* my_pow doing more work a step for one base than for the others, for the cost test to refuse. */

#include "numkit.h"

int32_t my_pow(int32_t base, int32_t exponent)
{
    uint32_t result = 1;
    for (int32_t i = 0; i < exponent; ++i) {
        result *= (uint32_t)base;
        if (base == 2)
            __asm__ volatile("nop");
    }
    return (int32_t)result;
}
