// The guest memory window a benchmark works in: made on first use and kept
// for the run.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "kivo/memory.h"

namespace bench_support {

inline uint8_t* GuestMemory() {
    static std::unique_ptr<kivo::memory::Memory> memory = [] {
        auto made = kivo::memory::Memory::Create();
        if (!made) std::abort();
        return made;
    }();
    return memory->virtual_membase();
}

}  // namespace bench_support
