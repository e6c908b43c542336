// greeter must be a static PIE: loaded at a random address, needing no loader
// or shared library, with RELRO and no memory both writable and executable.

#include "elf_image.h"
#include "greeter_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>

namespace {

class GreeterElf : public testing::Test {
protected:
    ElfImage elf{greeter_path()};

    bool has_segment(Elf64_Word type) const
    {
        const auto segments = elf.segments();
        return std::any_of(segments.begin(), segments.end(), [type](const Elf64_Phdr& p) {
            return p.p_type == type;
        });
    }

    // lld and mold, which name themselves in .comment, keep a segment for RELRO of its own.
    bool linked_by_lld_or_mold() const
    {
        const auto comment = elf.section(".comment");
        if (!comment)
            return false;
        const auto bytes = elf.contents(*comment);
        const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return text.find("LLD ") != std::string_view::npos || text.find("mold ") != std::string_view::npos;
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

// Two loadable segments, as greeter/CMakeLists.txt links it: headers, code and constants
// read-execute, data read-write. Each more is a mapping and page faults on every start. lld,
// which names itself in .comment, gives RELRO a read-write segment of its own.
TEST_F(GreeterElf, HasTwoLoadableSegments)
{
    std::vector<Elf64_Word> flags;
    for (const Elf64_Phdr& p : elf.segments())
        if (p.p_type == PT_LOAD)
            flags.push_back(p.p_flags);
    if (linked_by_lld_or_mold())
        EXPECT_EQ(flags, (std::vector<Elf64_Word>{PF_R | PF_X, PF_R | PF_W, PF_R | PF_W})) << "linked by lld or mold";
    else
        EXPECT_EQ(flags, (std::vector<Elf64_Word>{PF_R | PF_X, PF_R | PF_W}));
}

// musl's static-PIE start-up applies REL and RELA relocations only: a packed one (DT_RELR,
// from the linker's -z pack-relative-relocs) would be left undone, and greeter die at start.
TEST_F(GreeterElf, OnMuslCarriesNoPackedRelocations)
{
    if (greeter_libc() != "musl")
        return; // glibc's start-up applies them
    for (const Elf64_Dyn& d : elf.dynamic())
        EXPECT_NE(d.d_tag, DT_RELR) << "DT_RELR: packed relative relocations";
}

// The musl build links no compiler start files: crtbeginS.o and crtendS.o bring C++ static
// destructors, transactional-memory clones and frame registration, and work on every start.
TEST_F(GreeterElf, OnMuslLinksNoCompilerStartFiles)
{
    if (greeter_libc() != "musl")
        return; // glibc's static start-up runs them; the driver links them there
    const char* const from_crtbegin[] = {"frame_dummy", "__do_global_dtors_aux", "register_tm_clones",
                                         "deregister_tm_clones", "__TMC_END__"};
    for (const ElfSymbol& s : elf.symbols())
        for (const char* name : from_crtbegin)
            EXPECT_NE(s.name, name);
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
    EXPECT_EQ(musl ? "musl" : glibc ? "system" : "neither", greeter_libc());
}

// The error path fills a stack buffer with lengths known only at run time: it must be
// built with the stack protector, which loads the canary from %fs:0x28 on entry and calls
// __stack_chk_fail when it has changed on return.
TEST_F(GreeterElf, ErrorPathChecksItsStackCanary)
{
    std::optional<ElfSymbol> function;
    std::uint64_t canary_failure = 0;
    for (const ElfSymbol& s : elf.symbols()) {
        if (s.type == STT_FUNC && s.name.find("report_error") != std::string::npos)
            function = s;
        if (s.name == "__stack_chk_fail" || s.name == "__stack_chk_fail_local")
            canary_failure = s.value;
    }
    ASSERT_TRUE(function) << "no report_error in the symbol table";
    ASSERT_NE(canary_failure, 0u) << "nothing in greeter calls __stack_chk_fail";

    std::span<const unsigned char> code;
    for (const Elf64_Shdr& section : elf.sections())
        if ((section.sh_flags & SHF_EXECINSTR) && function->value >= section.sh_addr &&
            function->value + function->size <= section.sh_addr + section.sh_size)
            code = elf.contents(section).subspan(function->value - section.sh_addr, function->size);
    ASSERT_FALSE(code.empty());

    bool reads_canary = false;
    bool calls_failure = false;
    for (std::size_t i = 0; i + 9 <= code.size(); ++i) {
        // fs: prefix, REX.W, an opcode, a ModRM and SIB for an absolute address, then 0x28.
        const unsigned char* c = &code[i];
        reads_canary = reads_canary || (c[0] == 0x64 && (c[1] & 0xf8) == 0x48 && (c[3] & 0xc7) == 0x04 &&
                                        c[4] == 0x25 && c[5] == 0x28 && c[6] == 0 && c[7] == 0 && c[8] == 0);
    }
    for (std::size_t i = 0; i + 5 <= code.size(); ++i) {
        if (code[i] != 0xe8) // call rel32
            continue;
        std::int32_t displacement;
        std::memcpy(&displacement, &code[i + 1], sizeof displacement);
        calls_failure = calls_failure || function->value + i + 5 + displacement == canary_failure;
    }
    EXPECT_TRUE(reads_canary) << function->name << " never reads the stack canary";
    EXPECT_TRUE(calls_failure) << function->name << " never calls __stack_chk_fail";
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
