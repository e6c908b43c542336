// greeter must be a static PIE: loaded at a random address, needing no loader
// or shared library, with RELRO and no memory both writable and executable.

#include "elf_image.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class GreeterElf : public testing::Test {
protected:
    ElfImage elf{GREETER_PATH};

    bool has_segment(Elf64_Word type) const
    {
        const auto segments = elf.segments();
        return std::any_of(segments.begin(), segments.end(), [type](const Elf64_Phdr& p) { return p.p_type == type; });
    }
};

TEST_F(GreeterElf, IsAPositionIndependentExecutable)
{
    EXPECT_EQ(elf.header().e_type, ET_DYN);
    EXPECT_EQ(elf.header().e_machine, EM_X86_64);
    bool pie = false;
    for (const Elf64_Dyn& d : elf.dynamic())
        if (d.d_tag == DT_FLAGS_1) {
            pie = (d.d_un.d_val & DF_1_PIE) != 0;
        }
    EXPECT_TRUE(pie) << "DT_FLAGS_1 lacks DF_1_PIE: a shared library, not a program";
}

TEST_F(GreeterElf, NeedsNoLoaderAndNoSharedLibrary)
{
    EXPECT_FALSE(has_segment(PT_INTERP));
    EXPECT_EQ(elf.needed(), std::vector<std::string>{});
    EXPECT_FALSE(elf.has_text_relocations());
}

TEST_F(GreeterElf, HasRelroAndNoWritableExecutableMemory)
{
    EXPECT_TRUE(has_segment(PT_GNU_RELRO));
    // Lazy binding would leave part of the GOT outside RELRO, writable for the program's life.
    bool bind_now = false;
    for (const Elf64_Dyn& d : elf.dynamic())
        bind_now = bind_now || d.d_tag == DT_BIND_NOW || (d.d_tag == DT_FLAGS && (d.d_un.d_val & DF_BIND_NOW)) ||
                   (d.d_tag == DT_FLAGS_1 && (d.d_un.d_val & DF_1_NOW));
    EXPECT_TRUE(bind_now) << "no BIND_NOW: linked with -z lazy";
    bool stack_seen = false;
    for (const Elf64_Phdr& p : elf.segments()) {
        if (p.p_type == PT_GNU_STACK) {
            stack_seen = true;
            EXPECT_EQ(p.p_flags & PF_X, 0u) << "executable stack";
        }
        if (p.p_type == PT_LOAD) {
            EXPECT_FALSE((p.p_flags & PF_W) && (p.p_flags & PF_X)) << "segment at " << p.p_vaddr;
        }
    }
    EXPECT_TRUE(stack_seen) << "no PT_GNU_STACK: the kernel would assume an executable stack";
}

// Start-up functions that only the one C library or the other defines.
TEST_F(GreeterElf, CarriesTheCLibraryConfigureAnnounced)
{
    bool musl = false;
    bool glibc = false;
    for (const ElfSymbol& s : elf.symbols()) {
        musl = musl || s.name == "__init_libc";
        glibc = glibc || s.name == "__libc_setup_tls";
    }
    EXPECT_EQ(musl ? "musl" : glibc ? "system" : "neither", std::string(GREETER_LIBC_USED));
}

TEST_F(GreeterElf, LinksNoCxxRuntime)
{
    // The C library defines __cxa_atexit itself; these come only from libstdc++ and libsupc++.
    const char* const runtime_prefixes[] = {
        "_ZNSt", "_ZSt", "_ZTI", "_ZTV", "__cxa_throw", "__cxa_begin_catch", "__gxx_personality"};
    for (const ElfSymbol& s : elf.symbols())
        for (const char* prefix : runtime_prefixes)
            EXPECT_NE(s.name.rfind(prefix, 0), 0u) << s.name;
}
} // namespace
