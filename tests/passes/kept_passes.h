// A set of passes for one test, kept reachable until the process ends. The
// passes never free their State, as in the program, which the leak checker
// would otherwise report once for every test that makes one.
#pragma once

#include <memory>
#include <vector>

#include "graphics/passes/passes.h"

namespace passes_test {

inline native::Passes& KeptPasses() {
    static auto* const kept = new std::vector<std::unique_ptr<native::Passes>>;
    kept->push_back(std::make_unique<native::Passes>());
    return *kept->back();
}

}  // namespace passes_test
