// What the end suite's tests share: the ends a pass records (an independent
// table of the expected words), the render targets the lookup finds, and the
// world set up with them.
#pragma once

#include <cstdint>

#include "cameras/flags.h"
#include "qel_pch.h"
#include "records/camera_pass.h"
#include "records/camera_recording.h"
#include "support/camera_recording.h"
#include "support/scoped_switch.h"

namespace end_test {

namespace cps = camera_passes;
namespace tc = test_support::camera;

struct Expected {
    uint32_t pass;
    uint32_t index, flags, face, layer;
    bool constants;
};

inline constexpr Expected kExpected[] = {
    {3, 0, 0x300, 0, 54, false},   {4, 1, 0x300, 0, 60, false},  {5, 1, 0x300, 1, 66, false},
    {6, 1, 0x300, 2, 72, false},   {7, 1, 0x300, 3, 78, false},  {8, 1, 0x300, 4, 84, false},
    {9, 1, 0x300, 5, 90, false},   {10, 2, 0x204, 0, 20, true},  {11, 3, 0, 0, 12, true},
    {12, 4, 0, 0, 15, true},       {13, 5, 0x204, 0, 20, true},  {14, 6, 0, 0, 12, true},
    {15, 7, 0, 0, 15, true},       {16, 8, 0x204, 0, 45, true},  {17, 9, 0, 0, 37, true},
    {18, 10, 0, 0, 40, true},      {19, 11, 0x300, 0, 105, false}, {20, 12, 4, 0, 24, true},
};

inline const Expected* ExpectedOf(uint32_t pass) {
    for (const Expected& e : kExpected)
        if (e.pass == pass) return &e;
    return nullptr;
}

// The texture the world's render-target words hold for index i; index 3's
// word is 0 (a target that does not exist).
inline uint32_t TextureOf(uint32_t index) { return index == 3 ? 0 : 0x46000000u + 0x100u * index; }

// The world with pass n's number word set to n for every pass and the
// render-target words holding TextureOf (target 1 through the cube word).
inline void SetUpTargets(tc::RecordingWorld& world) {
    for (uint32_t n = 0; n < 21; ++n) world.SetPassWord(n, camera_pass::kNumber, n);
    world.image().Write<uint32_t>(cps::kMode, 1);
    for (uint32_t i = 0; i < cps::kRenderTargetCount; ++i) world.image().Write<uint32_t>(cps::kTargetWords[i], TextureOf(i));
    world.image().Write<uint32_t>(cps::kTarget1Cube, TextureOf(1));
    world.image().Write<uint32_t>(cps::kTarget1Flat, 0x4600FF00u);
}

// The translated end (the switch off) and the override with the switch on.
inline void Translated(PPCContext& ctx, uint8_t* base) {
    const test_support::ScopedSwitch off(FLAGS_native_cameras_storage_(), false);
    __imp__sub_820A1C30(ctx, base);
}

inline void Native(PPCContext& ctx, uint8_t* base) {
    const test_support::ScopedSwitch on(FLAGS_native_cameras_storage_(), true);
    sub_820A1C30(ctx, base);
}

// What the forms' comparison leaves out: the translated frame's LR word and
// its four saved registers below the caller's r1.
inline test_support::ScratchMask FrameMask(const PPCContext& start) {
    return tc::TranslatedFrameWords(static_cast<uint32_t>(start.r1), 40, camera_recording::kEndFrame);
}

}  // namespace end_test
