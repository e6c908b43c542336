/* Linked with -nostdlib -static and no start files: it links at all only if
 * numkit.o needs no library. Exits 0 when every function and item checks out. */

#include "numkit.h"

__asm__(".globl _start\n"
        "_start:\n"
        "    xor %ebp, %ebp\n"
        "    and $-16, %rsp\n"
        "    call freestanding_main\n"
        "    mov %eax, %edi\n"
        "    mov $231, %eax\n" /* exit_group */
        "    syscall\n"
        "    hlt\n");

int freestanding_main(void);

int freestanding_main(void)
{
    int32_t value = 5;
    triple(&value);
    if (return_five() != 5)
        return 1;
    if (meaning_of_life() != 42)
        return 2;
    if (my_pow(2, 10) != 1024 || my_pow(-1, 7) != -1 || my_pow(0, 0) != 1)
        return 3;
    if (value != 15)
        return 4;
    if (global_int != 2 || an_array[0] != 'a' || an_array[4] != 'e' || an_array[5] != '\0')
        return 5;
    return 0;
}
