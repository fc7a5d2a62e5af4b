/*
 * Finds the copy of libqel_program.so that the running process has loaded and parses that file
 * from disk into plain vectors. The loader gives the path, the file is mapped read-only, and one
 * pass over the section headers collects symbols and relocations. Names are copied into strings,
 * so the result does not depend on the mapping once it is released.
 */
#include "support/program_library.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace test_support {
namespace {

std::string LoadedPath() {
    // RTLD_NOLOAD yields a handle only if the library is already resident, so asking never loads
    // it. The handle still counts as a reference, which dlclose gives back.
    void* library = dlopen("libqel_program.so", RTLD_NOW | RTLD_NOLOAD);
    if (library == nullptr) return "";
    link_map* loaded = nullptr;
    const bool found = dlinfo(library, RTLD_DI_LINKMAP, &loaded) == 0 && loaded != nullptr;
    // The path is copied before dlclose because l_name belongs to the loader.
    const std::string path = found ? loaded->l_name : "";
    dlclose(library);
    return path;
}

}  // namespace

ProgramLibrary ReadProgramLibrary() {
    const std::string path = LoadedPath();
    if (path.empty()) return {};
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) return {};
    struct stat st{};
    fstat(fd, &st);
    void* map = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    // The mapping stays valid after its descriptor is closed.
    close(fd);
    if (map == MAP_FAILED) return {};
    const auto* bytes = static_cast<const uint8_t*>(map);
    const auto* header = reinterpret_cast<const Elf64_Ehdr*>(bytes);
    const auto* sections = reinterpret_cast<const Elf64_Shdr*>(bytes + header->e_shoff);
    const char* section_names = reinterpret_cast<const char*>(bytes + sections[header->e_shstrndx].sh_offset);
    ProgramLibrary out;
    for (unsigned i = 0; i < header->e_shnum; ++i) {
        const Elf64_Shdr& section = sections[i];
        if (section.sh_type == SHT_DYNSYM) {
            const auto* symbols = reinterpret_cast<const Elf64_Sym*>(bytes + section.sh_offset);
            // A symbol table's sh_link is the index of the section holding its names.
            const char* names = reinterpret_cast<const char*>(bytes + sections[section.sh_link].sh_offset);
            // Entry 0, the null symbol, is kept too, so relocation symbol indexes match positions
            // in the vector.
            for (size_t k = 0; k < section.sh_size / sizeof(Elf64_Sym); ++k)
                out.symbols.push_back({names + symbols[k].st_name, ELF64_ST_BIND(symbols[k].st_info),
                                       symbols[k].st_shndx != SHN_UNDEF});
        } else if (section.sh_type == SHT_RELA) {
            // Both kinds of relocation section have type SHT_RELA; only the name tells them apart.
            const bool procedure = std::strcmp(section_names + section.sh_name, ".rela.plt") == 0;
            const auto* relocations = reinterpret_cast<const Elf64_Rela*>(bytes + section.sh_offset);
            for (size_t k = 0; k < section.sh_size / sizeof(Elf64_Rela); ++k)
                out.relocations.push_back({static_cast<unsigned>(ELF64_R_TYPE(relocations[k].r_info)),
                                           static_cast<uint32_t>(ELF64_R_SYM(relocations[k].r_info)), procedure});
        }
    }
    munmap(map, static_cast<size_t>(st.st_size));
    return out;
}

}  // namespace test_support
