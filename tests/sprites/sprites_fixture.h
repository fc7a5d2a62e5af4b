// The sprite helpers' fixture: a guest image on one of the shared title-word
// sets with the overlays' render targets set, a command list whose buffer
// is filled with a pattern, a render-target object whose fifth operation is
// a recording fake, and a screen rectangle; a host writer of the 24 slots a
// recording leaves, written from the title's rules.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kivo/ppc_context.h"
#include "support/caller_context.h"
#include "support/constant_set_name.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "screen_rect_writer.h"
#include "support/title_constants.h"

namespace sprites_test {

using test_support::kHighWordGarbage;

using test_support::physics::ConstantSet;
using test_support::physics::SetName;

// What the render-target object's fifth operation was handed.
struct Submission {
    uint32_t object, head;
    uint64_t r5, f1_bits;
    uint32_t lr, r1;
};

class SpritesTest : public testing::TestWithParam<ConstantSet> {
protected:
    SpritesTest();

    // A context with garbage in the high words of r3 to r6 and the flush bits set.
    static PPCContext Context(uint32_t r3, uint64_t r4 = 0, uint64_t r5 = 0);
    // Every guest byte two images differ in, the guest stack left out.
    static std::vector<uint32_t> Differences(const GuestImage& a, const GuestImage& b, size_t most = 16);

    ConstantSet set_;
    GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    std::vector<Submission> submitted_;
};

}  // namespace sprites_test
