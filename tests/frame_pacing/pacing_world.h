// A guest world for the frame wait and the render loop: the video component
// record, the engine's events as recording fakes, the fake clock, and the
// pass state, pacer, pass-kind queue and boot hooks reset around each test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_clock.h"
#include "frame_pacing/flags.h"
#include "frame_pacing/frame_pacer.h"
#include "frame_pacing/frame_times.h"
#include "frame_pacing/pass_facts.h"
#include "frame_pacing/pass_hooks.h"
#include "graphics/renderer/entry_points.h"
#include "hooks/boot_hooks.h"
#include "hooks/flags.h"
#include "qel_pch.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/scoped_switch.h"

namespace frame_pacing_test {

// Lays out a video component in scratch guest memory, puts time under a fake clock and resets the
// process-wide pacing state before and after each test. Fixtures derive from PacingWorld and reach
// guest memory through image_ and faked guest functions through fakes_. They build call registers
// with Context and narrow 64-bit registers with Low.
inline constexpr uint32_t kEventWait = 0x8258DD90, kEventSet = 0x8258DD78;
inline constexpr uint32_t kComponent = test_support::kScratch + 0x1000;
inline constexpr uint32_t kStartEvent = kComponent + 388, kDoneEvent = kComponent + 392, kRunning = kComponent + 396;
inline constexpr int64_t kPeriod = frame_pacing::kTickPeriod;

// Guest addresses are 32 bits wide, so the upper half of a register is dropped before comparing.
inline uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

class ScopedMaxFps {
public:
    explicit ScopedMaxFps(int32_t value) : before_(FLAGS_max_fps_storage_().get()) {
        FLAGS_max_fps_storage_().set(value);
    }
    ~ScopedMaxFps() { FLAGS_max_fps_storage_().set(before_); }

private:
    int32_t before_;
};

class PacingWorld : public testing::Test {
protected:
    PacingWorld() : clock_(kStart) {
        ResetAll();
        // The two events hold different values, so one can't be taken for the other.
        image_.Write<uint32_t>(kStartEvent, 0x11);
        image_.Write<uint32_t>(kDoneEvent, 0x22);
        image_.Write<uint8_t>(kRunning, 1);
    }
    // The body runs before the members are destroyed, so the fake clock and the image still exist
    // during the resets.
    ~PacingWorld() override {
        ResetAll();
        frame_pacing::InstalledPassHooks() = {};
    }
    static void ResetAll() {
        frame_pacing::ResetPassFactsForTesting();
        frame_pacing::ResetFramePacerForTesting();
        frame_pacing::ResetFrameTimesForTesting();
        native::Renderer_ResetPassKindsForTesting();
        hooks::ResetBootStateForTesting();
    }

    PPCContext Context() const { return test_support::MakeContext(); }

    static constexpr int64_t kStart = 50'000'000'000;

    FakeClock clock_;
    test_support::GuestImage image_;
    // Built from image_, so it must stay declared after it.
    test_support::FakeCallees fakes_{image_};
    test_support::ScopedSwitch no_skip_{FLAGS_skip_intro_storage_(), false};
};

}  // namespace frame_pacing_test
