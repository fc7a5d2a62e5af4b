// A guest image holding command nodes written with the recording fixture, a
// walk over them that notes every command it is handed, and the lines the
// walk logs.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "command_list/node_walk.h"
#include "command_list/render_commands.h"
#include "support/guest_image.h"
#include "support/log_file_capture.h"
#include "support/render_recording.h"

namespace render_commands_test {

namespace cl = command_list;

struct Visit {
    cl::CommandForm form;
    uint32_t id, header, node;
    std::optional<uint32_t> slots;
    bool operator==(const Visit&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Visit& v) {
    out << (v.form == cl::CommandForm::kList ? "list " : "slot ") << v.id << " at 0x" << std::hex << v.header
        << " node 0x" << v.node << std::dec << " slots ";
    if (v.slots) return out << *v.slots;
    return out << "none";
}

// Every list-form id and the slot table's ids have an executor.
inline constexpr cl::ExecutorTableSizes kWholeTables{36, cl::kSlotFormExecutorsMost};

// Occurrences of `needle` in `text`.
inline size_t Occurrences(std::string_view text, std::string_view needle) {
    size_t count = 0;
    for (size_t at = text.find(needle); at != std::string_view::npos; at = text.find(needle, at + 1)) ++count;
    return count;
}

class WalkTest : public testing::Test {
protected:
    WalkTest() { cl::ResetWalkReportsForTest(); }

    // Walks from `node`; every command is noted and occupies the slots the
    // format gives it (none: 0).
    cl::WalkEnd Walk(uint32_t node, cl::ExecutorTableSizes tables = kWholeTables) {
        visits_.clear();
        return cl::WalkNodes(image_.base(), node, tables, [this](const cl::VisitedCommand& c) {
            visits_.push_back({c.form, c.id, c.header, c.node, c.slots});
            return c.slots.value_or(0);
        });
    }

    test_support::LogFileCapture log_;
    test_support::GuestImage image_;
    test_support::SlotWriter writer_{image_, test_support::kListStorage};
    std::vector<Visit> visits_;
};

}  // namespace render_commands_test
