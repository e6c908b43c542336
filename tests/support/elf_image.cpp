/*
 * Loads a whole 64-bit little-endian ELF file into memory and decodes its headers, sections,
 * symbols, notes and dynamic entries on request. The constructor checks only the size, magic,
 * class and byte order; later offsets are checked as they are used, and bad ones throw. Nothing
 * decoded is kept, so each call parses bytes_ again, with read copying out structures and
 * string_at copying out names. Results are copies, except that contents returns a view into
 * bytes_, which must not outlive the image.
 */
#include "elf_image.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

ElfImage::ElfImage(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot open " + path);
    bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (bytes_.size() < sizeof(Elf64_Ehdr) || std::memcmp(bytes_.data(), ELFMAG, SELFMAG) != 0)
        throw std::runtime_error(path + " is not an ELF file");
    if (bytes_[EI_CLASS] != ELFCLASS64 || bytes_[EI_DATA] != ELFDATA2LSB)
        throw std::runtime_error(path + " is not 64-bit little-endian ELF");
}

template <typename T> T ElfImage::read(std::uint64_t offset) const
{
    // Written as a subtraction because offset + sizeof(T) could wrap for a huge offset; the first
    // test keeps the subtraction itself from wrapping. In a 100-byte file, a 24-byte symbol at
    // offset 80 has only 20 bytes left and throws.
    if (offset > bytes_.size() || bytes_.size() - offset < sizeof(T))
        throw std::runtime_error("ELF read past the end of the file");
    T value;
    // Copied rather than cast, since the offset need not be aligned for T.
    std::memcpy(&value, bytes_.data() + offset, sizeof(T));
    return value;
}

Elf64_Ehdr ElfImage::header() const
{
    return read<Elf64_Ehdr>(0);
}

std::vector<Elf64_Phdr> ElfImage::segments() const
{
    std::vector<Elf64_Phdr> result;
    // The step between entries is the size the header states, not sizeof. A relocatable object
    // normally has no segments and gives an empty list.
    for (unsigned i = 0; i < header().e_phnum; ++i)
        result.push_back(read<Elf64_Phdr>(header().e_phoff + i * std::uint64_t{header().e_phentsize}));
    return result;
}

std::vector<Elf64_Shdr> ElfImage::sections() const
{
    std::vector<Elf64_Shdr> result;
    for (unsigned i = 0; i < header().e_shnum; ++i)
        result.push_back(read<Elf64_Shdr>(header().e_shoff + i * std::uint64_t{header().e_shentsize}));
    return result;
}

std::string ElfImage::string_at(std::uint64_t table_offset, std::uint64_t table_size, std::uint64_t index) const
{
    if (index >= table_size || table_offset + table_size > bytes_.size())
        throw std::runtime_error("ELF string index out of range");
    const char* start = reinterpret_cast<const char*>(bytes_.data() + table_offset + index);
    // strnlen stops at the end of the table, so a last string without a terminator is cut there
    // instead of running on.
    return std::string(start, strnlen(start, table_size - index));
}

std::string ElfImage::section_name(const Elf64_Shdr& section) const
{
    const Elf64_Shdr names = sections().at(header().e_shstrndx);
    return string_at(names.sh_offset, names.sh_size, section.sh_name);
}

std::optional<Elf64_Shdr> ElfImage::section(std::string_view name) const
{
    // The first match in header order wins; later sections of the same name are not seen.
    for (const Elf64_Shdr& s : sections())
        if (section_name(s) == name)
            return s;
    return std::nullopt;
}

std::span<const unsigned char> ElfImage::contents(const Elf64_Shdr& section) const
{
    // Such a section, .bss for instance, takes no room in the file; its size describes memory and
    // must not be checked against the file.
    if (section.sh_type == SHT_NOBITS)
        return {};
    if (section.sh_offset + section.sh_size > bytes_.size())
        throw std::runtime_error("ELF section past the end of the file");
    return {bytes_.data() + section.sh_offset, section.sh_size};
}

std::vector<ElfSymbol> ElfImage::symbols(std::string_view table) const
{
    std::vector<ElfSymbol> result;
    const std::optional<Elf64_Shdr> symtab = section(table);
    if (!symtab)
        return result;
    // sh_link gives the string table that belongs to this symbol table, so the same code serves
    // .symtab and .dynsym.
    const Elf64_Shdr strtab = sections().at(symtab->sh_link);
    // Begins at the second entry because the first is the reserved null symbol: a 72-byte table
    // yields the entries at 24 and 48.
    for (std::uint64_t off = sizeof(Elf64_Sym); off < symtab->sh_size; off += sizeof(Elf64_Sym)) {
        const auto sym = read<Elf64_Sym>(symtab->sh_offset + off);
        // The symbol macros yield wider integers, which the braced initialiser below would reject
        // as narrowing.
        const auto byte = [](unsigned value) {
            return static_cast<unsigned char>(value);
        };
        result.push_back({string_at(strtab.sh_offset, strtab.sh_size, sym.st_name), byte(ELF64_ST_TYPE(sym.st_info)),
                          byte(ELF64_ST_BIND(sym.st_info)), byte(ELF64_ST_VISIBILITY(sym.st_other)), sym.st_shndx,
                          sym.st_value, sym.st_size});
    }
    return result;
}

std::vector<ElfNote> ElfImage::notes(const Elf64_Shdr& section) const
{
    std::vector<ElfNote> result;
    // Name and descriptor start 4-aligned, or 8-aligned where the section is (.note.gnu.property).
    const std::uint64_t unit = section.sh_addralign == 8 ? 8 : 4;
    // Rounds up to a multiple of unit, which must be a power of two: with unit 4, 17 becomes (17 +
    // 3) & ~3 = 20.
    const auto align = [unit](std::uint64_t n) {
        return (n + unit - 1) & ~(unit - 1);
    };
    std::uint64_t at = 0; // relative to the section
    while (at + sizeof(Elf64_Nhdr) <= section.sh_size) {
        const auto note = read<Elf64_Nhdr>(section.sh_offset + at);
        at += sizeof(Elf64_Nhdr);
        // The stated name size includes the terminator, but string_at stops before it, so a size
        // of 4 gives the three characters GNU.
        std::string owner = string_at(section.sh_offset + at, note.n_namesz, 0);
        at = align(at + note.n_namesz);
        if (at + note.n_descsz > section.sh_size)
            throw std::runtime_error("ELF note past the end of its section");
        const auto desc = bytes_.begin() + static_cast<std::ptrdiff_t>(section.sh_offset + at);
        result.push_back({std::move(owner), note.n_type, {desc, desc + note.n_descsz}});
        at = align(at + note.n_descsz);
    }
    return result;
}

std::vector<Elf64_Dyn> ElfImage::dynamic() const
{
    std::vector<Elf64_Dyn> result;
    // Found through the segments, as a loader does, so a file without segments gives an empty
    // list.
    for (const Elf64_Phdr& p : segments()) {
        if (p.p_type != PT_DYNAMIC)
            continue;
        for (std::uint64_t off = 0; off + sizeof(Elf64_Dyn) <= p.p_filesz; off += sizeof(Elf64_Dyn)) {
            const auto entry = read<Elf64_Dyn>(p.p_offset + off);
            // The null tag ends the array; linkers may leave spare entries after it.
            if (entry.d_tag == DT_NULL)
                break;
            result.push_back(entry);
        }
    }
    return result;
}

std::vector<std::string> ElfImage::needed() const
{
    std::vector<std::string> result;
    // Looked up by section name because the dynamic entry for the string table holds a memory
    // address, not a file offset. Without the section, each library still gets a placeholder, so
    // the count stays right.
    const std::optional<Elf64_Shdr> dynstr = section(".dynstr");
    for (const Elf64_Dyn& entry : dynamic())
        if (entry.d_tag == DT_NEEDED)
            result.push_back(dynstr ? string_at(dynstr->sh_offset, dynstr->sh_size, entry.d_un.d_val)
                                    : std::string("?"));
    return result;
}

bool ElfImage::has_text_relocations() const
{
    // Linkers may record this as a tag of its own or as a bit in DT_FLAGS, so either is enough. A
    // file with no dynamic entries gives false.
    for (const Elf64_Dyn& entry : dynamic())
        if (entry.d_tag == DT_TEXTREL || (entry.d_tag == DT_FLAGS && (entry.d_un.d_val & DF_TEXTREL)))
            return true;
    return false;
}
