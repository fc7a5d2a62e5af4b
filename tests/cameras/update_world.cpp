/*
 * Builds a guest memory image with one camera pass ready to update, runs the update entry on it in
 * the translated form, the native form or both, and lists where the two disagree. The pass is
 * placed first; a run then enters sub_820A3978 with the pass in r3, and the native_cameras switch
 * alone picks the form. Viewport recordings and matrix notes are gathered while the run lasts. The
 * comparison adds its own checks of those two logs to what the differential runner reports.
 */
#include "update_world.h"

#include <xmmintrin.h>

#include <bit>
#include <cstring>

#include <fmt/format.h>

#include "cameras/flags.h"
#include "cameras/pass_update.h"
#include "frame_pacing/glow_recorder.h"
#include "guest/fp_mode.h"
#include "qel_pch.h"
#include "records/camera_pass.h"
#include "support/fake_callees.h"
#include "support/matrix_hook_calls.h"
#include "support/scoped_switch.h"

namespace test_support::camera_update {
namespace {

namespace cp = camera_pass;
namespace up = camera_pass_update;

// The saved r31 and LR under a caller's r1.
constexpr uint32_t kSavedSlots = up::kFrameSize - up::kSavedR31;

// The factor is odd, so no two addresses share a word even when the product wraps: address 4 gives
// 162012, or 0x278DC, and so 0xA50278DC.
uint32_t StackPattern(uint32_t address) { return 0xA5000000u ^ (address * 40503u); }

// Goes through the bits so that a NaN's payload and the sign of a zero reach the image unchanged.
void WriteVec(const GuestImage& image, uint32_t address, const Vec4& v) {
    for (uint32_t k = 0; k < 4; ++k) image.Write<uint32_t>(address + 4 * k, Bits(v[k]));
}

std::string NoteText(const interpolation::MatrixHookCall& c) {
    return fmt::format("{} out {:08X} a {:08X} b {:08X} caller {:08X}", c.copy ? "copy" : "multiply", c.out, c.a, c.b,
                       c.caller);
}

// Compares bits, not values: a NaN matches one with the same payload, which == would deny, and -0
// differs from +0.
bool SameWords(const interpolation::Matrix& a, const interpolation::Matrix& b) {
    return std::memcmp(a.data(), b.data(), sizeof(float) * a.size()) == 0;
}

}  // namespace

uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }
float FromBits(uint32_t bits) { return std::bit_cast<float>(bits); }

// The offset shifts the whole pass, so a run on a set-up with a nonzero offset must take its
// address from here, not from cp::Pass.
uint32_t PassAt(const PassSetUp& s) { return cp::Pass(s.number) + s.offset; }

GuestImage MakeUpdateImage(const PassSetUp& s, camera::ConstantSet constants) {
    GuestImage image = camera::MakeCameraImage({.constants = constants});
    PlaceUpdatePass(image, s);
    return image;
}

void PlaceUpdatePass(const GuestImage& image, const PassSetUp& s) {
    const uint32_t pass = PassAt(s);
    image.Write<uint32_t>(pass + cp::kVtableWord, library_camera::kVtable);
    image.Write<uint32_t>(pass + cp::kNumber, s.number);
    image.Write<uint32_t>(pass + cp::kViewportWidth, s.width);
    image.Write<uint32_t>(pass + cp::kViewportHeight, s.height);
    image.Write<float>(pass + cp::kFieldOfView, 1.0f);
    image.Write<float>(pass + cp::kNear, 1.0f);
    image.Write<float>(pass + cp::kFar, 1000.0f);
    WriteVec(image, pass + cp::kEye, s.eye);
    WriteVec(image, pass + cp::kTarget, s.target);
    WriteVec(image, pass + cp::kUp, s.up);
    image.Write<uint32_t>(pass + cp::kRoll, Bits(s.roll));
    // Fills 512 words below the caller's r1 and 16 from it upwards, so that neither form starts on
    // a blank stack.
    for (uint32_t a = kCallerR1 - 2048; a < kCallerR1 + 64; a += 4) image.Write<uint32_t>(a, StackPattern(a));
    // The virtual call of slot 0 reaches the switched Camera::SetViewportSize.
    image.PlaceInLookupTable(library_camera::fn::kSetViewportSize, &sub_82593500);
}

FormRun RunUpdate(const GuestImage& image, uint32_t pass, bool native, uint32_t r1) {
    frame_pacing::SetCameraPassUpdate(&hooks::CameraPassUpdate);
    ScopedSwitch form(FLAGS_native_cameras_storage_(), native);
    FakeCallees fakes(image);
    fakes.BindBody(kRecordViewport);
    MatrixHookCalls hook_calls;
    FormRun run;
    run.ctx = MakeContext(r1);
    run.ctx.r3 = pass;
    run.ctx.lr = 0x82123454u;
    const unsigned host = _mm_getcsr();
    // The host takes on the context's floating-point mode for the call alone; its own is put back
    // before any test code does arithmetic.
    _mm_setcsr(run.ctx.fp_control);
    sub_820A3978(run.ctx, image.base());
    _mm_setcsr(host);
    run.calls = camera::CallLogOf(fakes);
    // Copies come first and products after them, whatever order the update made them in.
    run.notes = hook_calls.Copies();
    for (const auto& product : hook_calls.Multiplies()) run.notes.push_back(product);
    return run;
}

// The words between the second and third ranges, where the rotation lies, are in no range and so
// stay compared.
ScratchMask TranslatedFrameSlots() {
    // The update's own slots, its callees' slots under its frame, and their
    // frames below but for the rotation.
    return {{{kFrame + up::kSavedR31, kSavedSlots},
             {kFrame - kSavedSlots, kSavedSlots},
             {kFrame - 4096, 4096 - up::kRotationScratchBelow}}};
}

UpdateOutcome RunBothUpdates(const GuestImage& image, uint32_t pass, RunOptions options) {
    frame_pacing::SetCameraPassUpdate(&hooks::CameraPassUpdate);
    FakeCallees fakes(image);
    fakes.BindBody(kRecordViewport, [options](PPCContext& ctx, uint8_t*) {
        if (options.recorderLeavesFlush) guest::SetFlushMode(ctx);
    });
    MatrixHookCalls hook_calls;
    UpdateOutcome outcome;
    size_t translated_calls = 0;
    auto run = [&](bool native, FormRun& into) {
        return [&, native](PPCContext& ctx, uint8_t* base) {
            ScopedSwitch form(FLAGS_native_cameras_storage_(), native);
            sub_820A3978(ctx, base);
            into.notes = hook_calls.Copies();
            for (const auto& product : hook_calls.Multiplies()) into.notes.push_back(product);
            // Relies on the translated form running first: the log then holds its calls alone. For
            // pass 0, with one recording per form, the count is 1 and the log of two splits into
            // [0, 1) and [1, 2).
            if (!native) translated_calls = fakes.Calls().size();
        };
    };
    PPCContext ctx = MakeContext(kCallerR1);
    ctx.r3 = pass;
    ctx.lr = 0x82123454u;
    if (options.enterWithFlush) guest::SetFlushMode(ctx);
    DifferentialOutcome both = RunTwoForms(image, ctx, run(false, outcome.translated), run(true, outcome.native),
                                           TranslatedFrameSlots());
    outcome.translated.ctx = both.translated;
    outcome.native.ctx = both.native;
    const auto log = camera::CallLogOf(fakes);
    outcome.translated.calls.assign(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(translated_calls));
    outcome.native.calls.assign(log.begin() + static_cast<std::ptrdiff_t>(translated_calls), log.end());

    // The forms may rightly end in different flush modes, so these lines are dropped; a caller can
    // still check the bits in the returned contexts.
    for (auto& line : both.differences)
        if (line.rfind("flush bits", 0) != 0) outcome.differences.push_back(std::move(line));
    const std::string calls = camera::FirstLogDifference(outcome.translated.calls, outcome.native.calls);
    if (!calls.empty()) outcome.differences.push_back("viewport recordings: " + calls);
    const auto& t = outcome.translated.notes;
    const auto& n = outcome.native.notes;
    // Unequal counts give one line and no pairing, since a shared index would run past the shorter
    // list.
    if (t.size() != n.size()) {
        outcome.differences.push_back(fmt::format("draw-state notes: translated {}, native {}", t.size(), n.size()));
    } else {
        for (size_t i = 0; i < t.size(); ++i) {
            const bool same = t[i].copy == n[i].copy && t[i].out == n[i].out && t[i].a == n[i].a &&
                              t[i].b == n[i].b && t[i].caller == n[i].caller && SameWords(t[i].aWords, n[i].aWords) &&
                              SameWords(t[i].bWords, n[i].bWords);
            if (!same)
                outcome.differences.push_back(
                    fmt::format("draw-state note {}: translated {}, native {}", i, NoteText(t[i]), NoteText(n[i])));
        }
    }
    return outcome;
}

}  // namespace test_support::camera_update
