// A suite's own definition of a function of the program library, which takes
// every call of it, the library's own calls included: the library binds its
// calls through the dynamic symbol table, where a definition in the
// executable comes first. The suite writes __wrap_<symbol> (QEL_TEST_STAND_IN
// in support/stand_in.h, or by hand) and reaches the library's definition as
// __real_<symbol>; qel_interpose(<suite> <symbol> ...) in tests/CMakeLists.txt
// makes a source that says QEL_INTERPOSE(<symbol>) for each, which defines
// <symbol> as a jump to __wrap_<symbol> and __real_<symbol> as a jump to the
// next definition in load order, looked up when the binary starts. The jumps
// go in the text section and the assembler is handed back the section it was
// in, where the compiler may go on placing data (the variable, for one).
#pragma once

namespace test_support {

// The next definition of symbol after this executable's, or the end of the
// process with a line naming it when no loaded library defines it.
void* NextDefinition(const char* symbol);

}  // namespace test_support

#define QEL_INTERPOSE(symbol)                                                                 \
    extern "C" __attribute__((visibility("hidden"))) void* qel_real_##symbol;                 \
    void* qel_real_##symbol = ::test_support::NextDefinition(#symbol);                        \
    asm(".pushsection .text\n"                                                                \
        ".globl " #symbol "\n.type " #symbol ", @function\n" #symbol ":\n"                    \
        "\tjmp __wrap_" #symbol "@PLT\n"                                                      \
        ".globl __real_" #symbol "\n.type __real_" #symbol ", @function\n__real_" #symbol ":\n" \
        "\tjmp *qel_real_" #symbol "(%rip)\n"                                                 \
        ".popsection\n");
