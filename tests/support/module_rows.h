// What the race modules' tests say about a handler table: a row as the tests
// expect it (the key's state and message, a = b = 0; the handler the row
// binds, kNoHandler for the empty delegate; the next state, kKeepState to keep
// it), and a handler that ran with the module's state when the delegate
// reached it.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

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

// One row of a table as a test case: its 1-based place in registration
// order and the row.
struct RowCase {
    uint32_t number;
    ModuleRow row;
};

inline void PrintTo(const RowCase& c, std::ostream* os) { *os << "row " << c.number; }

inline std::vector<RowCase> NumberedRows(const ModuleRow* table, size_t count) {
    std::vector<RowCase> rows;
    for (size_t i = 0; i < count; ++i) rows.push_back({static_cast<uint32_t>(i + 1), table[i]});
    return rows;
}

// A case name that reads as the row: "Row3InState1Message4RunsOnBindHudAndGoesTo2".
inline std::string RowCaseName(const testing::TestParamInfo<RowCase>& info) {
    const ModuleRow& row = info.param.row;
    return "Row" + std::to_string(info.param.number) + "InState" + std::to_string(row.state) + "Message" +
           std::to_string(row.message) + "Runs" + row.handler_name +
           (row.next_state == kKeepState ? std::string("AndKeepsItsState")
                                         : "AndGoesTo" + std::to_string(row.next_state));
}

}  // namespace test_support
