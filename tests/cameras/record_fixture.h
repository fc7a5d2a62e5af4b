// What the viewport and clear recording tests share: the two recorders'
// guest entries, a world whose pass 0 has a viewport, the run of one form
// through the override, and the mask of the translated frames' own words.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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

// The translated frames' own words under the caller's r1: the saved
// registers (r28 to r31 for the viewport, r26 to r31 for the clear) and the
// clear's doubleword through which it converts the depth.
inline test_support::ScratchMask TranslatedFrameWords(Recorder r, uint32_t caller_r1) {
    if (r == Recorder::kViewport) return {{{caller_r1 - 32, 32}}};
    return {{{caller_r1 - 48, 48}, {caller_r1 - rec::kClearFrame + 80, 8}}};
}

// A call log as the callees take their arguments: r3 for the owner's and the
// context's slots, r3 to r5 and f1 for the queue's Submit; the volatile
// registers a callee does not read are left out (the translated recorder's
// own slot requests leave theirs there, the native leaves the caller's).
inline std::vector<test_support::camera::LoggedCall> ArgumentsOf(std::vector<test_support::camera::LoggedCall> calls) {
    for (auto& c : calls) {
        const bool submit = c.callee == test_support::camera::kQueueSubmitFake;
        if (!submit) c.r4 = c.r5 = 0, c.f1_bits = 0;
        c.r6 = c.r7 = 0;
    }
    return calls;
}

// The differences of RecordingWorld::RunForms but for its whole-register
// call-log line, which ArgumentsOf's comparison takes the place of.
inline std::vector<std::string> FormDifferences(const test_support::camera::RecordingForms& forms) {
    std::vector<std::string> out;
    for (const auto& d : forms.differences)
        if (d.rfind("calls: ", 0) != 0) out.push_back(d);
    const std::string calls = test_support::camera::FirstLogDifference(ArgumentsOf(forms.translated_calls),
                                                                       ArgumentsOf(forms.native_calls));
    if (!calls.empty()) out.push_back("calls: " + calls);
    return out;
}

}  // namespace record_test
