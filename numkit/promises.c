/* A C program that links numkit.o with no library and no start files at all, which it links
 * only if numkit.o needs none, and calls everything in it: exits 0 when each function and
 * item does what it promises, else says which does not, in one line on standard error. */

#include "numkit.h"

__asm__(".globl _start\n"
        "_start:\n"
        "    xor %ebp, %ebp\n"
        "    and $-16, %rsp\n"
        "    call promises_main\n"
        "    mov %eax, %edi\n"
        "    mov $231, %eax\n" /* exit_group */
        "    syscall\n"
        "    hlt\n");

int promises_main(void);

static int broken(const char* promise)
{
    static const char prefix[] = "numkit.o breaks its promise of ";
    char line[160];
    long length = 0;
    for (const char* c = prefix; *c && length < 150; ++c)
        line[length++] = *c;
    for (const char* c = promise; *c && length < 150; ++c)
        line[length++] = *c;
    static const char suffix[] = ", called from C";
    for (const char* c = suffix; *c && length < 159; ++c)
        line[length++] = *c;
    line[length++] = '\n';
    long result;
    __asm__ volatile("syscall" : "=a"(result) : "0"(1L), "D"(2L), "S"(line), "d"(length) : "rcx", "r11", "memory");
    return 1;
}

int promises_main(void)
{
    int32_t value = 5;
    int32_t large = 0x40000000;
    triple(&value);
    triple(&large);
    if (return_five() != 5)
        return broken("return_five() == 5");
    if (meaning_of_life() != 42)
        return broken("meaning_of_life() == 42");
    if (my_pow(2, 10) != 1024 || my_pow(-1, 7) != -1 || my_pow(0, 0) != 1 || my_pow(3, -1) != 1 ||
        my_pow(2, 31) != INT32_MIN || my_pow(2, 32) != 0)
        return broken("my_pow, wrapping, 1 for an exponent of 0 or less");
    if (value != 15 || large != -0x40000000)
        return broken("triple, wrapping");
    if (global_int != 2 || an_array[0] != 'a' || an_array[4] != 'e' || an_array[5] != '\0')
        return broken("global_int 2 and an_array \"abcde\"");
    return 0;
}
