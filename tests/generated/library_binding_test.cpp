// How the program library reaches its own code and data: its thread-local
// variables at fixed offsets from the thread pointer, never through a call
// per access, and its calls of its own functions bound when it is linked,
// except the names the build lists as ones a binary may replace (the
// translated functions, the flags' accessors and what the suites and
// benchmarks interpose), which go through the procedure table so that an
// executable's definition takes them.
#include <elf.h>
#include <fnmatch.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/program_library.h"

namespace {
namespace QEL_TEST_UNIT {

using test_support::LibraryRelocation;
using test_support::ProgramLibrary;

// The patterns of the build's list of replaceable names, one per line
// between the braces, each ended by ';'.
std::vector<std::string> ReplaceablePatterns() {
    std::ifstream list(QEL_INTERPOSABLE_LIST_FILE);
    std::vector<std::string> patterns;
    for (std::string line; std::getline(list, line);) {
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '{' || line[first] == '}') continue;
        const size_t end = line.find(';', first);
        patterns.push_back(line.substr(first, end == std::string::npos ? std::string::npos : end - first));
    }
    return patterns;
}

bool Replaceable(const std::vector<std::string>& patterns, const std::string& name) {
    for (const std::string& pattern : patterns)
        if (fnmatch(pattern.c_str(), name.c_str(), 0) == 0) return true;
    return false;
}

TEST(ProgramLibrary, ReachesItsThreadLocalsWithoutACall) {
    const ProgramLibrary library = test_support::ReadProgramLibrary();
    ASSERT_FALSE(library.relocations.empty()) << "the library's relocations were not read";
    size_t fixed_offsets = 0;
    for (const LibraryRelocation& r : library.relocations) {
        // The module word of a dynamic thread-local access, whose every use is a call.
        EXPECT_NE(r.type, static_cast<unsigned>(R_X86_64_DTPMOD64))
            << (r.symbol != 0 ? library.symbols[r.symbol].name : std::string("a local variable"));
        if (r.type == R_X86_64_TPOFF64) ++fixed_offsets;
    }
    EXPECT_GT(fixed_offsets, 0u) << "the engine's locks keep thread-local words";
}

TEST(ProgramLibrary, BindsItsOwnCallsExceptTheNamesABinaryMayReplace) {
    const ProgramLibrary library = test_support::ReadProgramLibrary();
    const std::vector<std::string> patterns = ReplaceablePatterns();
    ASSERT_FALSE(patterns.empty()) << QEL_INTERPOSABLE_LIST_FILE;
    size_t replaceable_slots = 0;
    for (const LibraryRelocation& r : library.relocations) {
        if (!r.procedure_slot || r.symbol == 0 || !library.symbols[r.symbol].defined) continue;
        const std::string& name = library.symbols[r.symbol].name;
        if (Replaceable(patterns, name)) {
            ++replaceable_slots;
        } else {
            ADD_FAILURE() << name << " is the library's own and not listed, yet called through the procedure table";
        }
    }
    // The translations call each other by name: thousands of such slots.
    EXPECT_GT(replaceable_slots, 1000u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
