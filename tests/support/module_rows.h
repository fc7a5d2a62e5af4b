// What the race modules' tests say about a handler table: a row as the tests
// expect it (the key's state and message, a = b = 0; the handler the row
// binds, kNoHandler for the empty delegate; the next state, kKeepState to keep
// it), and a handler that ran with the module's state when the delegate
// reached it.
#pragma once

#include <cstdint>
#include <ostream>

namespace test_support {

inline constexpr uint32_t kNoHandler = 0;
inline constexpr uint32_t kKeepState = 0;

struct ModuleRow {
    uint32_t state;
    uint32_t message;
    uint32_t handler;
    const char* handler_name;  // for case names
    uint32_t next_state;
};

struct HandlerRan {
    uint32_t handler;
    uint32_t state;  // the module's state when the delegate reached it
    bool operator==(const HandlerRan&) const = default;
};

inline void PrintTo(const HandlerRan& ran, std::ostream* os) {
    *os << "{handler 0x" << std::hex << ran.handler << std::dec << ", state " << ran.state << "}";
}

}  // namespace test_support
