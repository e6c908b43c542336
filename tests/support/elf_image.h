#pragma once

// A read-only view of a 64-bit little-endian ELF file, enough to check what
// the build produced: headers, sections, symbols, notes and dynamic tags.

#include <elf.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct ElfSymbol {
    std::string name;
    unsigned char type;
    unsigned char binding;
    unsigned char visibility;
    std::uint16_t section;
    std::uint64_t value;
    std::uint64_t size;
};

struct ElfNote {
    std::string owner;
    std::uint32_t type;
    std::vector<unsigned char> desc;
};

class ElfImage {
public:
    explicit ElfImage(const std::string& path); // throws std::runtime_error

    Elf64_Ehdr header() const;
    std::vector<Elf64_Phdr> segments() const;
    std::vector<Elf64_Shdr> sections() const;
    std::string section_name(const Elf64_Shdr& section) const;
    std::optional<Elf64_Shdr> section(std::string_view name) const;
    std::span<const unsigned char> contents(const Elf64_Shdr& section) const;

    // Entries of .symtab (or .dynsym) after the null entry, in table order.
    std::vector<ElfSymbol> symbols(std::string_view table = ".symtab") const;
    std::vector<ElfNote> notes(const Elf64_Shdr& section) const;
    std::vector<Elf64_Dyn> dynamic() const;
    // Names that DT_NEEDED entries refer to.
    std::vector<std::string> needed() const;
    // Whether the loader must write into code: DT_TEXTREL, or DF_TEXTREL in DT_FLAGS.
    bool has_text_relocations() const;

private:
    template <typename T> T read(std::uint64_t offset) const;
    std::string string_at(std::uint64_t table_offset, std::uint64_t table_size, std::uint64_t index) const;

    std::vector<unsigned char> bytes_;
};
