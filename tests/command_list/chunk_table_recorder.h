// A chunk table for tests: an object whose slot 4 (add) is a recording fake
// that keeps each (header address, order key, float) in call order.
#pragma once

#include <cstdint>
#include <vector>

#include "support/fake_callees.h"
#include "support/guest_image.h"

namespace command_list_test {

struct ChunkTableAdd {
    uint32_t header;
    uint32_t key;
    float value;
    bool operator==(const ChunkTableAdd&) const = default;
};

class ChunkTableRecorder {
public:
    static constexpr uint32_t kSlotAdd = 4;

    // The table object at `object`, its class table at `table`, its add at `add`.
    ChunkTableRecorder(const test_support::GuestImage& image, test_support::FakeCallees& fakes, uint32_t object,
                       uint32_t table, uint32_t add)
        : object_(object) {
        image.Write<uint32_t>(object, table);
        image.Write<uint32_t>(table + 4 * kSlotAdd, add);
        fakes.Bind(add, [this](PPCContext& ctx, uint8_t*) {
            if (static_cast<uint32_t>(ctx.r3) != object_) ++wrong_tables_;
            adds_.push_back({static_cast<uint32_t>(ctx.r4), static_cast<uint32_t>(ctx.r5), static_cast<float>(ctx.f1)});
        });
    }

    uint32_t object() const { return object_; }
    const std::vector<ChunkTableAdd>& adds() const { return adds_; }
    int wrong_tables() const { return wrong_tables_; }  // adds made on another object

private:
    uint32_t object_;
    std::vector<ChunkTableAdd> adds_;
    int wrong_tables_ = 0;
};

}  // namespace command_list_test
