// A scripted render thread for the replay diagnostics: a settable clock, a
// log capture, every diagnostic flag off unless a test switches it on, and
// hand-made frames whose products sit at known upload addresses.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "interpolation/constant_replay_logs.h"
#include "interpolation/flags.h"
#include "interpolation/replay_frame_start.h"
#include "interpolation/replay_logs.h"
#include "interpolation/tick_plans.h"
#include "support/log_file_capture.h"
#include "support/text_count.h"

namespace replay_logs_test {

using namespace interpolation;

inline int64_t g_now = 0;
inline int64_t TestNow() { return g_now; }

inline constexpr uint32_t kPayload = 0x40100000u;  // the first product's upload address; 0x100 apart
inline uint32_t PayloadOf(std::size_t i) { return kPayload + static_cast<uint32_t>(i) * 0x100u; }

inline Matrix At(Vec3 p) { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, p[0], p[1], p[2], 1}; }

inline TickProduct Product(uint64_t id, Vec3 now, std::optional<Vec3> before = std::nullopt) {
    TickProduct p{};
    p.objectId = id;
    p.handler = 0x8215E150u;
    p.pairIndex = before ? 0 : -1;
    p.inputs = ProductInputs{At(now), {}, {0x82100004u, 24, 25, 26, 27, 28, 29, 30, 31}, false, 0x82100000u};
    p.hasPrevious = before.has_value();
    if (before) p.previous = ProductInputs{At(*before), {}, {0x82100008u, 1, 2, 3, 4, 5, 6, 7, 8}, false, 0};
    return p;
}

// A frame whose i-th product was recorded at PayloadOf(i) as its world.
inline std::shared_ptr<ReplayFrame> FrameOf(std::vector<TickProduct> products, uint64_t tick, float amount) {
    auto frame = std::make_shared<ReplayFrame>();
    frame->table.Size(products.size());
    for (std::size_t i = 0; i < products.size(); ++i)
        frame->table.Set(PayloadOf(i), ReplayedProduct{products[i].inputs.A, ReplayedProduct::Source::kCopies,
                                                       static_cast<uint32_t>(i)});
    frame->copies = std::move(products);
    frame->tick = tick;
    frame->amount = amount;
    return frame;
}

// The whole line as the log file holds it after its thread tag.
inline std::string Line(const std::string& text) { return "] " + text + "\n"; }

class ReplayLogsTest : public testing::Test {
protected:
    ReplayLogsTest() {
        g_now = 10'000'000'000;
        ResetReplayCamerasForTesting();
        SetReplayClockForTesting(&TestNow);
        ResetReplayLogsForTesting();
        ResetConstantReplayLogsForTesting();
    }
    // The logs made again on the steady clock, so that the windows of the
    // suites after this one start now.
    ~ReplayLogsTest() override {
        ResetReplayCamerasForTesting();
        ResetReplayLogsForTesting();
        ResetConstantReplayLogsForTesting();
    }
    size_t Count(const std::string& part) const { return test_support::Occurrences(log_.Text(), part); }
    std::string Text() const { return log_.Text(); }

    test_support::LogFileCapture log_;
};

}  // namespace replay_logs_test
