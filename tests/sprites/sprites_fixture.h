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
#include "support/constant_set_name.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace sprites_test {

using test_support::GuestImage;
using test_support::physics::ConstantSet;
using test_support::physics::SetName;

inline constexpr uint32_t kList = 0x40200000u;
inline constexpr uint32_t kBuffer = 0x40400000u;
inline constexpr uint32_t kBufferSlots = 64;
inline constexpr uint32_t kUsedBefore = 5;  // slots handed out before the recording
inline constexpr uint32_t kTargets = 0x40210000u;
inline constexpr uint32_t kTargetsTable = 0x40210100u;
inline constexpr uint32_t kSubmitFake = 0x82F83000u;
inline constexpr uint32_t kRect = 0x40220000u;
inline constexpr uint32_t kPatternBase = 0xB0000000u;  // buffer word at offset o holds kPatternBase + o
inline constexpr uint64_t kHighGarbage = 0x5A5A5A5A00000000ull;

// What the render-target object's fifth operation was handed.
struct Submission {
    uint32_t object, head;
    uint64_t r5, f1_bits;
    uint32_t lr, r1;
};

// The rectangle's fields the recorder reads.
struct Rect {
    int32_t left, top, width, height;
    uint32_t u_left, v_top, u_right, v_bottom;  // words, copied as stored
    uint32_t texture, blend;
};
Rect PlainRect(uint32_t blend = 0);
void WriteRect(const GuestImage& image, uint32_t at, const Rect& rect, uint32_t hidden = 0);

// The command list anew at `list` with its buffer at `buffer` (filled with
// the pattern), `used` slots handed out and the write pointer after them, no
// chunk open, and room for `room` more slots before the capacity.
void ResetList(const GuestImage& image, uint32_t list, uint32_t buffer, uint32_t used, uint32_t room);

// The host writer: what a recording of the rectangle at `rect` into `list`
// leaves, written into `model` from the title's rules (the room check, the
// chunk rule, the 24 slots, the close).
void WriteRecordingModel(const GuestImage& model, uint32_t list, uint32_t rect);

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
