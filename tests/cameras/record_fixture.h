// What the viewport and clear recording tests share: the two recorders'
// guest entries, a world whose pass 0 has a viewport, the run of one form
// through the override, and the translated frames' own words.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "cameras/flags.h"
#include "qel_pch.h"
#include "records/camera_pass.h"
#include "records/camera_recording.h"
#include "support/camera_recording.h"
#include "support/scoped_switch.h"

namespace record_test {

namespace cp = camera_pass;
namespace rec = camera_recording;
using test_support::camera::RecordingWorld;

enum class Recorder { kViewport, kClear };

inline std::string RecorderName(Recorder r) { return r == Recorder::kViewport ? "Viewport" : "Clear"; }

// The slots each unit takes, and the frame each recorder pushes.
inline uint32_t UnitSlots(Recorder r) { return r == Recorder::kViewport ? 4 : 21; }
inline uint32_t FrameSize(Recorder r) { return r == Recorder::kViewport ? rec::kViewportFrame : rec::kClearFrame; }
inline const uint32_t (&Returns(Recorder r))[5] {
    return r == Recorder::kViewport ? rec::kViewportReturns : rec::kClearReturns;
}

// The arguments of one call: the viewport's pass and layer, the clear's r3,
// layer, flags, colour and depth.
struct Call {
    Recorder recorder;
    uint32_t pass_number = 0;
    uint32_t r3 = 19;
    uint32_t layer = 150;
    uint32_t flags = rec::kClearWithColour;
    uint32_t colour = 0xFF203040u;
    uint32_t depth = 1;
};

inline PPCContext StartOf(const RecordingWorld& world, const Call& call) {
    if (call.recorder == Recorder::kViewport) return world.Context(cp::Pass(call.pass_number), call.layer);
    return world.Context(call.r3, call.layer, call.flags, call.colour, call.depth);
}

// The guest entry the title's callers reach (the override).
inline void Enter(const Call& call, PPCContext& ctx, uint8_t* base) {
    if (call.recorder == Recorder::kViewport)
        sub_820A0978(ctx, base);
    else
        sub_8209FA38(ctx, base);
}

// One form through the override: native_cameras as `native`.
inline std::function<void(PPCContext&, uint8_t*)> Form(const Call& call, bool native) {
    return [call, native](PPCContext& ctx, uint8_t* base) {
        test_support::ScopedSwitch form(FLAGS_native_cameras_storage_(), native);
        Enter(call, ctx, base);
    };
}

// A viewport on every pass that the tests record: x, y, width, height.
inline void WriteViewport(const RecordingWorld& world, uint32_t pass_number, uint32_t x, uint32_t y, uint32_t w,
                          uint32_t h) {
    world.SetPassWord(pass_number, cp::kViewportX, x);
    world.SetPassWord(pass_number, cp::kViewportY, y);
    world.SetPassWord(pass_number, cp::kViewportWidth, w);
    world.SetPassWord(pass_number, cp::kViewportHeight, h);
}

// The bytes under the caller's r1 where each translated recorder keeps LR
// and its saved registers (r28 to r31 for the viewport, r26 to r31 for the
// clear, from r1 - 16 down), and the clear's doubleword (at frame r1 + 80)
// through which it converts the depth.
inline uint32_t SavedBytes(Recorder r) { return r == Recorder::kViewport ? 40 : 56; }
inline constexpr uint32_t kClearConversion = 80;

// The words the two forms need not agree on in the recorder's frame.
inline test_support::ScratchMask OwnFrameWords(Recorder r, uint32_t caller_r1) {
    return test_support::camera::TranslatedFrameWords(caller_r1, SavedBytes(r), FrameSize(r),
                                                      r == Recorder::kClear ? kClearConversion : 0);
}

}  // namespace record_test
