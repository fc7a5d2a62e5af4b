/*
 * Resolves a symbol through dlsym's RTLD_NEXT, which searches only the objects that follow the
 * calling one in load order.
 */
#include "support/interposed.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace test_support {

void* NextDefinition(const char* symbol) {
    void* next = dlsym(RTLD_NEXT, symbol);
    if (next == nullptr) {
        std::fprintf(stderr, "interposed %s: no loaded library defines it\n", symbol);
        std::abort();
    }
    return next;
}

}  // namespace test_support
