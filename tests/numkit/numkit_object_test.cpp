// The shipped numkit.o as a linker sees it: its symbols, sections, initial
// data and notes, and the shared library a user may link from it.

#include "elf_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The six exported names, in definition order, and what each is.
const struct {
    // The object test compares this table by position with the symbol table, so a reordering here
    // must match the order in the object.
    const char* name;
    unsigned char type;
} exported[] = {{"return_five", STT_FUNC}, {"global_int", STT_OBJECT}, {"my_pow", STT_FUNC},
                {"an_array", STT_OBJECT},  {"triple", STT_FUNC},       {"meaning_of_life", STT_FUNC}};

// This build's file, or one built elsewhere that the variable names.
const char* under_test(const char* variable, const char* built_here)
{
    // A variable that is set but empty counts as unset, so the built file is used.
    const char* path = std::getenv(variable);
    return path && *path ? path : built_here;
}

const char* object_path()
{
    return under_test("NUMKIT_OBJECT_UNDER_TEST", NUMKIT_OBJECT_PATH);
}

// GoogleTest builds a new fixture for each test, so every test reads the file again. A file that
// cannot be opened or is not 64-bit little-endian ELF throws from the ElfImage constructor, and
// the test fails there.
class NumkitObject : public testing::Test {
protected:
    ElfImage elf{object_path()};

    // Anything not local is kept, weak symbols included, so an unexpected weak export is counted
    // and then fails the binding check instead of going unnoticed. The order is that of the symbol
    // table.
    std::vector<ElfSymbol> globals() const
    {
        std::vector<ElfSymbol> result;
        for (const ElfSymbol& s : elf.symbols())
            if (s.binding != STB_LOCAL)
                result.push_back(s);
        return result;
    }

    // Returns a copy because the list searched is a temporary. A missing name records a failure
    // but does not stop the test, which goes on with an empty symbol.
    ElfSymbol global(const std::string& name) const
    {
        for (const ElfSymbol& s : globals())
            if (s.name == name)
                return s;
        ADD_FAILURE() << "no global symbol " << name;
        return {};
    }

    // Only for symbols defined in a real section: reserved indices such as SHN_ABS or SHN_COMMON
    // normally lie beyond the section list, and at() then throws.
    std::string section_of(const ElfSymbol& s) const
    {
        return elf.section_name(elf.sections().at(s.section));
    }
};

TEST_F(NumkitObject, IsARelocatableObjectForX86_64)
{
    EXPECT_EQ(elf.header().e_type, ET_REL);
    EXPECT_EQ(elf.header().e_machine, EM_X86_64);
}

TEST_F(NumkitObject, ExportsExactlyTheSixNamesInDefinitionOrder)
{
    const std::vector<ElfSymbol> seen = globals();
    // Fatal, because the loop indexes exported by the position in seen.
    ASSERT_EQ(seen.size(), std::size(exported));
    // Symbol values are offsets within a section, so only functions, all expected in .text, are
    // compared with one another. The data items between them are passed over: my_pow is compared
    // with return_five, not with global_int.
    const ElfSymbol* previous_function = nullptr;
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].name, exported[i].name);
        EXPECT_EQ(seen[i].type, exported[i].type) << seen[i].name;
        EXPECT_EQ(seen[i].binding, STB_GLOBAL) << seen[i].name;
        EXPECT_EQ(seen[i].visibility, STV_DEFAULT) << seen[i].name;
        EXPECT_NE(seen[i].section, SHN_UNDEF) << seen[i].name;
        if (seen[i].type == STT_FUNC) {
            EXPECT_EQ(section_of(seen[i]), ".text") << seen[i].name;
            if (previous_function) {
                EXPECT_LT(previous_function->value, seen[i].value)
                    << seen[i].name << " lies before " << previous_function->name;
            }
            previous_function = &seen[i];
        }
    }
}

TEST_F(NumkitObject, RefersToNothingOutsideItself)
{
    // The null entry that opens every ELF symbol table is itself undefined; symbols() leaves it
    // out, so it does not fail this check.
    for (const ElfSymbol& s : elf.symbols())
        EXPECT_NE(s.section, SHN_UNDEF) << "undefined symbol " << s.name;
}

// Whatever the builder's flags: an LTO object holds one compiler's own intermediate form,
// which other compilers and linkers cannot read, in place of the code or beside it.
TEST_F(NumkitObject, IsMachineCodeWithNoLinkTimeOptimisationData)
{
    const auto text = elf.section(".text");
    ASSERT_TRUE(text);
    // An object holding only intermediate code has an empty .text, which this catches; the name
    // searches below catch intermediate code kept beside machine code.
    EXPECT_GT(text->sh_size, 0u);
    for (const Elf64_Shdr& s : elf.sections())
        EXPECT_EQ(elf.section_name(s).find("lto"), std::string::npos) << "section " << elf.section_name(s);
    for (const ElfSymbol& s : elf.symbols())
        EXPECT_EQ(s.name.find("lto"), std::string::npos) << "symbol " << s.name;
}

// One file holds all of it: split debug information would leave the object naming a .dwo file
// that is installed nowhere, and debuggers and valgrind then give up on programs that link it.
TEST_F(NumkitObject, HoldsItsOwnDebugInformation)
{
    for (const Elf64_Shdr& s : elf.sections()) {
        const std::string name = elf.section_name(s);
        EXPECT_EQ(name.find(".dwo"), std::string::npos) << "section " << name;
        if (name.starts_with(".debug") && s.sh_type != SHT_NOBITS) {
            const auto bytes = elf.contents(s);
            // The length is given explicitly because debug sections contain zero bytes, at which a
            // C string would end and cut the search short.
            const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            EXPECT_EQ(text.find(".dwo"), std::string_view::npos) << name << " names a split-off .dwo file";
        }
    }
}

TEST_F(NumkitObject, DataItemsAreInitialisedWritableDataInDefinitionOrder)
{
    const ElfSymbol number = global("global_int");
    const ElfSymbol text = global("an_array");
    EXPECT_EQ(number.size, 4u);
    EXPECT_EQ(text.size, 6u);
    ASSERT_EQ(section_of(number), ".data");
    ASSERT_EQ(section_of(text), ".data");
    EXPECT_LT(number.value, text.value);

    // Both items were just required to be in .data, so the header found through one serves for
    // both.
    const Elf64_Shdr data = elf.sections().at(number.section);
    EXPECT_EQ(data.sh_type, static_cast<Elf64_Word>(SHT_PROGBITS));
    EXPECT_EQ(data.sh_flags & (SHF_WRITE | SHF_ALLOC | SHF_EXECINSTR), static_cast<Elf64_Xword>(SHF_WRITE | SHF_ALLOC));
    const auto bytes = elf.contents(data);
    // In a relocatable object a symbol's value is its offset in the section, so value plus size
    // must fit within the section's bytes before they are compared.
    ASSERT_LE(text.value + text.size, bytes.size());
    // The number 2 as a little-endian 32-bit integer: the low byte comes first.
    EXPECT_EQ(std::memcmp(bytes.data() + number.value, "\x02\0\0\0", 4), 0);
    EXPECT_EQ(std::memcmp(bytes.data() + text.value, "abcde\0", 6), 0);
}

TEST_F(NumkitObject, HasNoStartUpCode)
{
    for (const Elf64_Shdr& s : elf.sections()) {
        const std::string name = elf.section_name(s);
        // rfind from position 0 can match only at the start, so this is a prefix test:
        // .init_array.00100 gives 0 and fails, while a name without the prefix gives npos.
        for (const char* start_up : {".init_array", ".fini_array", ".preinit_array", ".ctors", ".dtors", ".init"})
            EXPECT_NE(name.rfind(start_up, 0), 0u) << name;
        // Catches an initialiser array that goes under some other section name.
        EXPECT_NE(s.sh_type, static_cast<Elf64_Word>(SHT_INIT_ARRAY)) << name;
    }
}

TEST_F(NumkitObject, AsksForANonExecutableStack)
{
    const auto stack = elf.section(".note.GNU-stack");
    ASSERT_TRUE(stack) << "without the note, linkers make the stack executable";
    // The section's flags carry the request: with the executable flag set, the note would ask for
    // an executable stack.
    EXPECT_EQ(stack->sh_flags & SHF_EXECINSTR, 0u);
}

TEST_F(NumkitObject, IsMarkedForIndirectBranchTrackingAndShadowStacks)
{
    const auto property = elf.section(".note.gnu.property");
    ASSERT_TRUE(property);
    // Stays 0 when no matching property is found, so both checks at the end then fail. Linkers
    // combine these bits with AND over all inputs, so one unmarked object clears them for the
    // whole program.
    uint32_t features = 0;
    for (const ElfNote& note : elf.notes(*property)) {
        if (note.owner != "GNU" || note.type != NT_GNU_PROPERTY_TYPE_0)
            continue;
        // Each property: type, size, data padded to 8 bytes.
        for (size_t off = 0; off + 8 <= note.desc.size();) {
            uint32_t type;
            uint32_t size;
            std::memcpy(&type, &note.desc[off], 4);
            std::memcpy(&size, &note.desc[off + 4], 4);
            if (type == GNU_PROPERTY_X86_FEATURE_1_AND && size >= 4)
                std::memcpy(&features, &note.desc[off + 8], 4);
            // The size field excludes both the eight-byte head and the padding. A property with 4
            // bytes of data advances by 8 + ((4 + 7) & ~7) = 16.
            off += 8 + ((size + 7) & ~7u);
        }
    }
    EXPECT_TRUE(features & GNU_PROPERTY_X86_FEATURE_1_IBT);
    EXPECT_TRUE(features & GNU_PROPERTY_X86_FEATURE_1_SHSTK);
}

// The reader that says so tells a library with one.
TEST(NumkitSharedLibrary, TextRelocationsAreSeenWhereThereAreSome)
{
    EXPECT_TRUE(ElfImage{TEXT_RELOCATION_PATH}.has_text_relocations());
}

TEST(NumkitSharedLibrary, LinksWithoutTextRelocationsAndExportsTheNames)
{
    // Text relocations would come from code in the object that is not position-independent.
    ElfImage elf{under_test("NUMKIT_SHARED_LIBRARY_UNDER_TEST", NUMKIT_SHARED_LIBRARY_PATH)};
    EXPECT_FALSE(elf.has_text_relocations());
    std::vector<std::string> dynamic;
    // The dynamic table also lists names the library imports, which are undefined, and weak ones;
    // neither counts as an export here.
    for (const ElfSymbol& s : elf.symbols(".dynsym"))
        if (s.section != SHN_UNDEF && s.binding == STB_GLOBAL)
            dynamic.push_back(s.name);
    // Only presence is required, so further exported names in the library do not fail this test.
    for (const auto& e : exported)
        EXPECT_NE(std::find(dynamic.begin(), dynamic.end(), e.name), dynamic.end()) << e.name;
}
} // namespace
