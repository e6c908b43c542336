#include "numkit.h"

// The symbol table lists names in the order the assembler first meets them; Clang emits
// all variables after all functions, so name the six here, in definition order.
__asm__(".globl return_five, global_int, my_pow, an_array, triple, meaning_of_life");

// Signed overflow is undefined, so wrapping arithmetic is done in uint32_t and
// converted back, which C++20 defines as modulo 2^32.

int32_t return_five(void)
{
    return 5;
}

int32_t global_int = 2;

int32_t my_pow(int32_t base, int32_t exponent)
{
    uint32_t result = 1;
    for (int32_t i = 0; i < exponent; ++i)
        result *= static_cast<uint32_t>(base);
    return static_cast<int32_t>(result);
}

char an_array[6] = "abcde";

void triple(int32_t* value)
{
    uint32_t v = static_cast<uint32_t>(*value);
    *value = static_cast<int32_t>(v + 2 * v);
}

int32_t meaning_of_life(void)
{
    int32_t half = 21;
    return half * 2;
}
