// A part of a test run in a child process of its own: for a world that runs
// once in its process as the program does (a second boot in one process
// starts from what the first left in the process: the runtime's kernel
// handles, the signed-in user), its results handed back as words.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace test_support {

struct ChildOutcome {
    std::vector<uint64_t> words;  // what the body answered
    bool exited_cleanly = false;  // the child wrote them all and ended with code 0
    std::string error;            // else what went wrong
};

// Forks, runs `body` in the child (whose checks' failures the child's
// process alone sees: give them back among the words) and reads its words
// back through a pipe. Call it with no other thread running.
ChildOutcome RunInAChildProcess(const std::function<std::vector<uint64_t>()>& body);

}  // namespace test_support
