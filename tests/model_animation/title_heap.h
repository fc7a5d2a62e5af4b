// The title's heap as an arena for the translated set-ups and releases:
// operator new[] hands out 16-byte aligned blocks from kArenaBase up (a
// request above 16 MiB, or any while `refuse` is set, is refused), operator
// delete[] records what it is given and gives nothing back. Calls reach it
// when the standard library's allocators are not native, or when the native
// heap declines a request or does not own a block.
#pragma once

#include <cstdint>
#include <vector>

#include "records/track_sets.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"

namespace track_set_forms {

inline constexpr uint32_t kArenaBase = 0x50000000u;

class TitleHeap {
public:
    explicit TitleHeap(const test_support::GuestImage& image) : fakes_(image) {
        fakes_.BindBody(track_sets::kOperatorNewArray, [this](PPCContext& ctx, uint8_t*) {
            const auto size = static_cast<uint32_t>(ctx.r3);
            requests.push_back(size);
            if (refuse || size > 0x01000000u) {
                ctx.r3 = 0;
                return;
            }
            ctx.r3 = next_;
            next_ += (size + 15) & ~15u;
        });
        fakes_.BindBody(track_sets::kOperatorDeleteArray,
                        [this](PPCContext& ctx, uint8_t*) { frees.push_back(static_cast<uint32_t>(ctx.r3)); });
    }

    std::vector<uint32_t> requests, frees;
    bool refuse = false;

private:
    test_support::FakeCallees fakes_;
    uint32_t next_ = kArenaBase;
};

}  // namespace track_set_forms
