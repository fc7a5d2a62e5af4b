// A native whose body is not written yet ends the program naming itself.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace racer_controllers {

[[noreturn]] inline void NotBuiltYet(const char* name) {
    std::fprintf(stderr, "racer controllers: %s is not built yet\n", name);
    std::abort();
}

}  // namespace racer_controllers
