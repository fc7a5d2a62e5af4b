// The program library's file as this process loaded it: its dynamic symbols
// and its dynamic relocations, read from the ELF sections.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

struct LibrarySymbol {
    std::string name;
    unsigned binding;  // STB_*
    bool defined;
};

struct LibraryRelocation {
    unsigned type;       // R_X86_64_*
    uint32_t symbol;     // index into symbols, 0 for none
    bool procedure_slot;  // in .rela.plt (a call through the procedure table)
};

struct ProgramLibrary {
    std::vector<LibrarySymbol> symbols;
    std::vector<LibraryRelocation> relocations;
};

// Empty when libqel_program.so is not loaded or its file cannot be read.
ProgramLibrary ReadProgramLibrary();

}  // namespace test_support
