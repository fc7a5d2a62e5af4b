#include "kivo/memory.h"

namespace kivo::memory {

std::unique_ptr<Memory> Memory::Create() {
    auto window = GuestWindow::Create();  // logs why when it fails
    if (!window) return nullptr;
    return std::unique_ptr<Memory>(new Memory(std::move(window)));
}

}  // namespace kivo::memory
