// The world-space sprite suites' fixture: a guest image on one of the
// shared title-word sets with the overlays' render targets set, a command
// list whose buffer is filled with a pattern, a draw queue whose Submit
// (slot 4) is a recording fake, a camera pass whose +144 matrix is unlike
// the sprites', a four-corner sprite and a WorldSpriteList, and a model
// clone of the image for the host writer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chunk_writer.h"
#include "kivo/ppc_context.h"
#include "records/overlay_sprites.h"
#include "support/constant_set_name.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace race_overlays_world_test {

using test_support::physics::ConstantSet;

inline constexpr uint32_t kCommandList = 0x40200000u;
inline constexpr uint32_t kBuffer = 0x40400000u;
inline constexpr uint32_t kBufferSlots = 6000;  // 500 quads take 5521
inline constexpr uint32_t kUsedBefore = 7;      // slots the list had handed out before the recording
inline constexpr uint32_t kQueue = 0x40210000u;
inline constexpr uint32_t kQueueTable = 0x40210100u;
inline constexpr uint32_t kSubmitFake = 0x82F82000u;
inline constexpr uint32_t kSprite = 0x40220000u;
inline constexpr uint32_t kList = 0x40240000u;
inline constexpr uint32_t kPassNumber = 2;
inline constexpr uint32_t kPass = 0x826BAC00u + 592u * kPassNumber;
inline constexpr uint32_t kLayer = 491;
inline constexpr uint32_t kPatternBase = 0xB0000000u;  // buffer word at offset o holds kPatternBase + o

using test_support::physics::SetName;

class WorldTest : public testing::TestWithParam<ConstantSet> {
protected:
    WorldTest();

    // The command list anew at `buffer` (filled with the pattern), with
    // room for `room` slots after the ones it had handed out, no chunk open.
    void ResetList(uint32_t room = kBufferSlots - kUsedBefore - 1, uint32_t buffer = kBuffer,
                   uint32_t slots = kBufferSlots);
    // A sprite record at `at`: matrix, selectors, corners, colour words with
    // bytes above their low one, rectangle and texture all unlike.
    void WriteSprite(uint32_t at = kSprite, uint32_t blend = 2, uint32_t cull = 1);
    // A WorldSpriteList at `at` with `count` in its count word and `filled`
    // quads written (cells and mirrors cycling through 0 to 4).
    void WriteList(uint32_t count, uint32_t filled, uint32_t at = kList);
    // A run of `function` from a fresh context (r3 record, r4 pass, r5 layer).
    PPCContext Run(PPCFunc* function, uint32_t record, uint32_t pass = kPass, uint32_t layer = kLayer);
    // The model as the image is now.
    void Snapshot() { model_ = image_.Clone(); }
    // Every byte the image and the model differ in, but the guest stack.
    std::vector<uint32_t> Differences(size_t most = 16) const;

    ConstantSet set_;
    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    test_support::GuestImage model_;
    std::vector<Submission> submitted_;
};

}  // namespace race_overlays_world_test
