#include "relro.h"
#include "error_line.h"

#include <elf.h>
#include <errno.h>
#include <stdint.h>
#include <sys/mman.h>
#include <unistd.h>

// The program's own ELF header, which the linker maps with the first loaded segment; the
// program headers follow it in the same read-only segment.
extern "C" const Elf64_Ehdr __ehdr_start __attribute__((visibility("hidden")));

// Pages on x86-64 are 4 KiB; the linker laid RELRO out on them.
constexpr uintptr_t page_mask = ~uintptr_t{4096 - 1};

void apply_relro()
{
    const auto header = reinterpret_cast<uintptr_t>(&__ehdr_start);
    const auto* segments = reinterpret_cast<const Elf64_Phdr*>(header + __ehdr_start.e_phoff);
    // Where the image was loaded against the addresses it was linked at, which a linker may
    // have placed anywhere (--image-base): from the program headers' own entry, which comes
    // first where there is one, else from the first loaded segment, which holds the header.
    const Elf64_Phdr* first = segments;
    if (first->p_type != PT_PHDR)
        while (first->p_type != PT_LOAD)
            ++first;
    const uintptr_t bias =
        header + (first->p_type == PT_PHDR ? __ehdr_start.e_phoff : first->p_offset) - first->p_vaddr;
    for (unsigned i = 0; i < __ehdr_start.e_phnum; ++i) {
        if (segments[i].p_type != PT_GNU_RELRO)
            continue;
        // Both ends rounded down, as glibc does: the last partial page is shared with .data.
        const uintptr_t start = (bias + segments[i].p_vaddr) & page_mask;
        const uintptr_t end = (bias + segments[i].p_vaddr + segments[i].p_memsz) & page_mask;
        // A greeter that runs with RELRO writable breaks a promise, so it does not run.
        if (end > start && mprotect(reinterpret_cast<void*>(start), end - start, PROT_READ) != 0) {
            report_error("cannot make RELRO read-only", errno);
            _exit(127);
        }
    }
}
