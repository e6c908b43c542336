/* The least any program that prints the line can do: one write, then exit_group.
 * No C library and no start files; greeter's start-up is measured against it. */

__asm__(".globl _start\n"
        "_start:\n"
        "    mov $1, %eax\n" /* write(1, line, 12) */
        "    mov $1, %edi\n"
        "    lea line(%rip), %rsi\n"
        "    mov $12, %edx\n"
        "    syscall\n"
        "    mov $231, %eax\n" /* exit_group(0) */
        "    xor %edi, %edi\n"
        "    syscall\n"
        "    .section .rodata\n"
        "line:\n"
        "    .ascii \"hello world\\n\"\n"
        "    .text\n");
