#ifndef NUMKIT_H
#define NUMKIT_H

/*
 * numkit: small integer functions and two data items, linked in as numkit.o.
 * Every integer is 32-bit two's complement; arithmetic that overflows wraps
 * modulo 2^32 and is never reported. No function needs set-up, keeps state,
 * or touches global_int or an_array.
 */

#include <stdint.h>

/*
 * Each name keeps default visibility also in a build that hides symbols by default
 * (-fvisibility=hidden), so that a shared library made from numkit.o exports it.
 */
#if defined(__GNUC__)
#define NUMKIT_EXPORT __attribute__((visibility("default")))
#else
#define NUMKIT_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Returns 5. */
NUMKIT_EXPORT int32_t return_five(void);

/* Initially 2. Yours to read and write; any locking is yours too. */
extern NUMKIT_EXPORT int32_t global_int;

/*
 * Returns base raised to exponent by exponent repeated multiplications,
 * wrapped to 32 bits. An exponent of zero or below yields 1 for any base.
 * Cost grows linearly with exponent.
 */
NUMKIT_EXPORT int32_t my_pow(int32_t base, int32_t exponent);

/* Initially "abcde" and its terminating zero byte. Yours to read and write. */
extern NUMKIT_EXPORT char an_array[6];

/*
 * Replaces *value with three times itself, wrapped to 32 bits. value must
 * point to a readable, writable int32_t; it is not checked. The update is a
 * plain read then a plain write, not atomic: serialise calls that share one
 * integer between threads.
 */
NUMKIT_EXPORT void triple(int32_t* value);

/* Returns 42. */
NUMKIT_EXPORT int32_t meaning_of_life(void);

#ifdef __cplusplus
}
#endif

#endif
