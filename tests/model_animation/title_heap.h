// The title's heap as an arena for the translated set-ups and releases:
// operator new[] hands out 16-byte aligned blocks from the 16 MiB at
// kArenaBase (a request past what is left is refused), operator delete[]
// records what it is given and gives nothing back. Calls reach it when the
// standard library's allocators are not native, or when the native heap
// declines a request or does not own a block.
#pragma once

#include <cstdint>
#include <vector>

#include "records/track_sets.h"
#include "support/arena_allocators.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"

namespace track_set_forms {

inline constexpr uint32_t kArenaBase = 0x50000000u;

class TitleHeap {
public:
    explicit TitleHeap(const test_support::GuestImage& image)
        : fakes_(image),
          arena_(image, fakes_, {kArenaBase, 0x01000000u, {}}, {track_sets::kOperatorNewArray},
                 {track_sets::kOperatorDeleteArray}) {}

    std::vector<uint32_t> Requests() const { return arena_.Requests(); }
    std::vector<uint32_t> Frees() const { return arena_.Releases(); }

private:
    test_support::FakeCallees fakes_;
    test_support::ArenaAllocators arena_;
};

}  // namespace track_set_forms
