// The runtime's guest memory: the 4 GiB window the title runs in.
#pragma once

#include <cstdint>
#include <memory>

#include "kivo/guest_memory.h"

namespace kivo::memory {

class Memory {
public:
    // Answers null when the window cannot be mapped.
    static std::unique_ptr<Memory> Create();
    uint8_t* virtual_membase() const { return window_->base(); }
    GuestWindow& window() const { return *window_; }

private:
    explicit Memory(std::unique_ptr<GuestWindow> window) : window_(std::move(window)) {}
    std::unique_ptr<GuestWindow> window_;
};

}  // namespace kivo::memory
