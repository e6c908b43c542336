/* A shared library whose code the loader must write into: an absolute address in .text, for
   the ELF reader to be seen telling text relocations where there are some. */

__asm__(".text\n.globl text_relocation\ntext_relocation:\n.quad text_relocation\n");
