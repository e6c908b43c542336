/* triple reading the caller's integer twice, for the access test to refuse. */

#include "numkit.h"

void triple(int32_t* value)
{
    volatile int32_t* v = value;
    *v = (int32_t)((uint32_t)*v + 2u * (uint32_t)*v);
}
