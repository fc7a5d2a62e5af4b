// A test's fake of one of the title's allocators (operator new and delete,
// their array forms, malloc and free), bound where both kinds of call reach
// it: at its address, for the calls through the unbuilt-call path, and as
// its body, for the translations' direct calls, whose override runs the
// body when its native declines (as it does in a world with no process
// heap: the title has not made its heap).
#pragma once

#include <cstdint>
#include <utility>

#include "support/fake_callees.h"

namespace test_support {

inline void BindTitleAllocator(FakeCallees& fakes, uint32_t address, FakeCallees::Behaviour behaviour = {}) {
    fakes.BindBody(address, behaviour);
    fakes.Bind(address, std::move(behaviour));
}

}  // namespace test_support
