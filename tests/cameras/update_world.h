// The camera pass update as its tests meet it: a camera image with one pass
// placed (number, viewport, projection inputs, look-at), a guest stack
// filled with a pattern, and both forms of CameraPass::Update run through
// frame pacing's override of sub_820A3978 (native_cameras on: the installed
// native; off: the translated update), each on its own copy of the image,
// with the viewport recordings and the draw state's notes of each run.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "interpolation/draw_state.h"
#include "records/camera_pass.h"
#include "support/camera_image.h"
#include "support/differential.h"

namespace test_support::camera_update {

using Vec4 = std::array<float, 4>;

using camera_pass_update::kRecordViewport;

// The caller's r1 of every run, and the update's frame under it.
inline constexpr uint32_t kCallerR1 = kStackTop - 0x400;
inline constexpr uint32_t kFrame = kCallerR1 - camera_pass_update::kFrameSize;

struct PassSetUp {
    uint32_t number = 0;
    uint32_t offset = 0;  // bytes the pass lies past its place in the pass array
    Vec4 eye{0.0f, 0.0f, 0.0f, 1.0f};
    Vec4 target{0.0f, 0.0f, 1.0f, 1.0f};
    Vec4 up{0.0f, 1.0f, 0.0f, 0.0f};
    float roll = 0.0f;
    uint32_t width = 1280, height = 720;
};

// Where the set-up's pass lies.
uint32_t PassAt(const PassSetUp& setUp);

// The camera image with pass `setUp.number` placed at PassAt: its vtable word, number,
// viewport size, field of view 1.0, near 1 and far 1000, eye, target, up
// and roll; every other word of the pass keeps the image's pattern. The
// stack from kCallerR1 - 2048 to kCallerR1 + 64 holds a pattern too.
GuestImage MakeUpdateImage(const PassSetUp& setUp, camera::ConstantSet constants);
// The same pass and stack placed into an image made elsewhere (a recording
// world's, whose render owner the real viewport recorder reaches).
void PlaceUpdatePass(const GuestImage& image, const PassSetUp& setUp);

// What one form left.
struct FormRun {
    PPCContext ctx;
    std::vector<camera::LoggedCall> calls;                  // CameraPass::RecordViewport's
    std::vector<interpolation::MatrixHookCall> notes;       // the draw state's copies and products
};

struct UpdateOutcome {
    std::vector<std::string> differences;  // memory, r3, f1, kept registers, calls and notes; flush bits apart
    FormRun translated, native;
};

// How a run is entered and what the viewport recorder does.
struct RunOptions {
    bool recorderLeavesFlush = false;  // the recorder returns with the flush mode set, as vector code would
    bool enterWithFlush = false;       // the update is entered with the flush mode set
};

// Runs sub_820A3978 with r3 = `pass` and r1 = kCallerR1 in both forms. The
// viewport recorder is a recording stand-in.
UpdateOutcome RunBothUpdates(const GuestImage& image, uint32_t pass, RunOptions options = {});

// Runs one form on `image` itself.
FormRun RunUpdate(const GuestImage& image, uint32_t pass, bool native, uint32_t r1 = kCallerR1);

// The scratch the native form need not reproduce: the translated update's
// LR and r31 slots and, below its frame, the translated callees' frames but
// for Matrix::RotateZ's rotation at the frame - 80.
ScratchMask TranslatedFrameSlots();

uint32_t Bits(float f);
float FromBits(uint32_t bits);

}  // namespace test_support::camera_update
