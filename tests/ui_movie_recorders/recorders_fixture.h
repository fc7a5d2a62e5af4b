// The reset recorders' tests: a guest image with the title words of one set,
// a command list whose two buffers are filled with a pattern (so that a word
// the recorders must not write shows it kept), the renderer and command list
// words naming it, and a recording fake behind the renderer's hand-over
// operation that notes each call with the image it ran on.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "command_list/list_record.h"
#include "kivo/ppc_context.h"
#include "records/ui_movie_recorders.h"
#include "support/constant_set_name.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/render_recording.h"
#include "support/title_constants.h"

namespace ui_movie_recorders_test {

namespace rr = ui_movies::recorders;
namespace cl = command_list;
using test_support::physics::ConstantSet;

inline constexpr uint32_t kList = test_support::kScratch + 0x00100000u;
inline constexpr uint32_t kStorage = test_support::kScratch + 0x00110000u;
inline constexpr uint32_t kOtherList = test_support::kScratch + 0x00120000u;
inline constexpr uint32_t kRenderer = test_support::kScratch + 0x00130000u;
inline constexpr uint32_t kTable = kRenderer + 0x100u;
inline constexpr uint32_t kHandOver = 0x82FF3100u;  // no title code: the fake's
inline constexpr uint32_t kCapacity = 64;
inline constexpr uint32_t kPattern = 0xA5A5A5A5u;
inline constexpr uint64_t kGarbage = 0x5A5A5A5A00000000ull;
// The translated recorder's frame and the hand-over's below the entry r1.
inline constexpr uint32_t kFrames = 0x1000u;
// The caller's r28 to r31 and LR at the entry, each a word of its own.
inline constexpr uint64_t kCallerRegisters = 0x4321000000000000ull;
inline constexpr uint32_t kCallerReturn = 0x82FF3180u;

using Slot = std::array<uint32_t, 4>;
inline constexpr uint32_t P = kPattern;
// The golden chunks: the head's first halfword and last eight bytes, and each
// other slot's last word, are not written.
inline constexpr Slot kClipReset[4] = {
    {0xA5A50005u, 0, P, P}, {31, 1, 0, P}, {0x00000000u, (1280u << 16) | 720u, P, P}, {36, 0, 0, P}};
inline constexpr Slot kStateReset[4] = {{0xA5A50005u, 0, P, P}, {1, 1, 0, P}, {200, 0, P, P}, {36, 0, 0, P}};

// One call of the renderer's hand-over operation as the fake saw it, with
// r31 to r28 (the key, the list, the head slot, the renderer in the title's
// recorder: what a renderer's prologue would save).
struct HandOverCall {
    const uint8_t* base;
    uint32_t renderer, head, key, depth_bits, from, frame;
    std::array<uint64_t, 4> held;
    bool operator==(const HandOverCall& o) const {
        return renderer == o.renderer && head == o.head && key == o.key && depth_bits == o.depth_bits &&
               from == o.from && frame == o.frame && held == o.held;
    }
};
std::string Describe(const HandOverCall& call);

class RecorderImage {
public:
    explicit RecorderImage(ConstantSet set);

    // The list at `list` with its buffers (2 x capacity slots from
    // `storage`) filled with the pattern, and `free` slots left.
    void PlaceList(uint32_t list, uint32_t storage, uint32_t capacity, uint32_t free) const;
    void SetFree(uint32_t free, uint32_t list = kList) const;

    // The entry context: r3 = key, r4 = `r4`, both with garbage above; f1 a
    // value no recorder reads; the flush bits set.
    static PPCContext Entry(uint32_t r3, uint32_t r4 = 0);

    // The hand-over calls made on `base`'s image, in order.
    std::vector<HandOverCall> CallsOn(const uint8_t* base) const;
    // Every hand-over call so far, by image, in the order the images were first seen.
    std::vector<std::vector<HandOverCall>> CallsByImage() const;

    // Runs `function` on image_ with native_ui_movies as given.
    PPCContext RunForm(PPCFunc* function, bool native, const PPCContext& ctx) const;

    // A failure for each slot from `at` that is not as `golden` says.
    void ExpectSlots(uint32_t at, const Slot* golden, size_t count, const std::string& what) const;
    void ExpectUntouched(uint32_t at, uint32_t slots, const std::string& what) const;

    uint32_t Word(uint32_t address) const { return image_.Read<uint32_t>(address); }

    ConstantSet set_;
    test_support::GuestImage image_;
    test_support::FakeCallees fakes_;
    // Runs inside the fake at each hand-over, after the call is noted.
    std::function<void(PPCContext&, uint8_t*, size_t call)> on_hand_over_;
    std::vector<HandOverCall> calls_;
};

inline uint32_t DepthBits(ConstantSet set, uint32_t word) { return test_support::physics::TitleWordValue(word, set); }

}  // namespace ui_movie_recorders_test
