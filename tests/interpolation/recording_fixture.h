// A scripted run of logic and render-only passes over the draw state: the
// test thread holds the draw, products are made in guest memory the way the
// title makes them (the result written, then the hook told), and the end of
// a logic draw hands the recording over as the pairing of ticks does.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>

#include "frame_pacing/pass_facts.h"
#include "interpolation/draw_state.h"
#include "interpolation/interpolation_math.h"
#include "support/guest_image.h"

namespace recording_test {

using interpolation::DrawState;
using interpolation::Matrix;
using interpolation::Vec3;

inline constexpr Matrix kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// Guest addresses the title's constants and records stand at.
inline constexpr uint32_t kLivePoseSite = 0x82595438u;
inline constexpr uint32_t kRaceOverlays = 0x8215E150u;
inline constexpr uint32_t kPasses = 0x826BAC00u;
inline constexpr uint32_t kPassSize = 592;
inline constexpr uint32_t kPassViewProjection = 144;
// Somewhere the title draws from.
inline constexpr uint32_t kCaller = 0x82345678u;
inline constexpr uint32_t kHandler = 0x82200040u;

// A camera's view-projection: the signature is (aspect, depth / w, 0).
inline Matrix Camera(float aspect, Vec3 eye = {1, 2, 3}, float depth = 1.0f) {
    return interpolation::ViewProjectionFromCamera({{{0, 0, 0, 1}, eye}, 1.5f * aspect, 1.5f, 1.0f, depth, -0.5f});
}

inline Matrix World(Vec3 position) {
    Matrix m = kIdentity;
    m[12] = position[0], m[13] = position[1], m[14] = position[2];
    return m;
}

class RecordingFixture : public testing::Test {
protected:
    RecordingFixture() : s_(DrawState::Get()) {
        Reset();
    }
    ~RecordingFixture() override {
        Reset();
        s_.HoldThread({});
        s_.SetHandler(0);
        frame_pacing::ResetPassFactsForTesting();
    }

    // A new draw state whose products this thread notes under kHandler.
    void Reset() {
        s_.ResetForTesting();
        interpolation::TheLivePose() = {};
        interpolation::TheCallerRegs() = {};
        s_.HoldThread(std::this_thread::get_id());
        s_.SetHandler(kHandler);
    }

    void Write(uint32_t address, const Matrix& m) const {
        for (uint32_t k = 0; k < 16; ++k) image_.Write<float>(address + 4 * k, m[k]);
    }
    Matrix Read(uint32_t address) const {
        Matrix m;
        for (uint32_t k = 0; k < 16; ++k) m[k] = image_.Read<float>(address + 4 * k);
        return m;
    }

    // The title's multiply: out = a x b written, then the hook.
    void Multiply(uint32_t out, uint32_t a, uint32_t b, uint32_t caller = kCaller) {
        Write(out, interpolation::Multiply(Read(a), Read(b)));
        s_.OnMultiply(image_.base(), out, a, b, caller);
    }
    void Copy(uint32_t dst, uint32_t src, uint32_t caller = kCaller) {
        Write(dst, Read(src));
        s_.OnCopy(image_.base(), dst, src, caller);
    }

    void LogicPass() {
        frame_pacing::GameMessages_SetRenderOnlyPass(false);
        s_.OnLogicPassStart();
        PassStart();
    }
    void RenderOnlyPass() {
        frame_pacing::GameMessages_SetRenderOnlyPass(true);
        PassStart();
    }
    // The end of a logic draw: the recording becomes the tick's products and
    // the overlay keys the previous logic draw's.
    void EndLogicDraw() {
        s_.previousTick = std::move(s_.currentTick);
        s_.currentTick = std::move(s_.recording);
        s_.recording.clear();
        s_.previousNotedOrder = std::move(s_.notedOrder);
        s_.notedOrder.clear();
        s_.previousOverlayKeys = std::move(s_.overlayKeys);
        s_.overlayKeys.clear();
    }

    const DrawState::Output* LogicOutput(uint32_t out) const { return s_.logicOutputs.Find(out); }
    const DrawState::Output* RenderOnlyOutput(uint32_t out) const { return s_.renderOnlyOutputs.Find(out); }

    DrawState& s_;
    test_support::GuestImage image_;

private:
    // Every draw starts its occurrence counts afresh.
    void PassStart() {
        s_.occurrences.Clear();
        s_.renderOnlyOutputs.Clear();
        s_.renderOnlyLivePoses.clear();
        s_.planCursor = 0;
    }
};

}  // namespace recording_test
