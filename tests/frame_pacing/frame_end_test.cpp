// The frame end over recording fakes of the video output's present and
// unbind: the title's own guest frame, the return addresses it gives, the
// registers it gives back and its present bucket; and the paced present,
// reduced to the device call.
#include "pacing_world.h"

namespace frame_pacing_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr uint32_t kPresent = 0x8258DC58, kUnbindAll = 0x8258D9F8, kDeviceCall = 0x822A0718;
constexpr uint32_t kObject = test_support::kScratch + 0x4000;
constexpr uint32_t kStack = test_support::kStackTop - 0x300;
constexpr uint64_t kCallerR31 = 0x1122334455667788ull;
constexpr uint32_t kCallerLr = 0x8209ABC4;

struct Seen {
    uint32_t r3, lr, r1;
    bool operator==(const Seen&) const = default;
};

class FrameEndTest : public PacingWorld {
protected:
    FrameEndTest() {
        for (uint32_t address : {kPresent, kUnbindAll}) {
            fakes_.BindBody(address, [this](PPCContext& ctx, uint8_t*) {
                seen_.push_back({Low(ctx.r3), Low(ctx.lr), Low(ctx.r1)});
                ctx.r12 = 0xDEAD;  // a volatile register the callee may use
                FakeClock::Advance(1'500'000);
            });
        }
    }
    PPCContext Run() {
        PPCContext ctx = Context();
        ctx.r1 = kStack;
        ctx.r3 = kObject;
        ctx.r31 = kCallerR31;
        ctx.lr = kCallerLr;
        sub_82091A60(ctx, image_.base());
        return ctx;
    }
    std::vector<Seen> seen_;
};

TEST_F(FrameEndTest, PresentsAndUnbindsTheVideoOutputWithTheTitlesFrameAndReturnAddresses) {
    const PPCContext ctx = Run();
    EXPECT_EQ(seen_,
              (std::vector<Seen>{{kObject + 64, 0x82091A7C, kStack - 96}, {kObject + 64, 0x82091A84, kStack - 96}}));
    EXPECT_EQ(image_.Read<uint32_t>(kStack - 8), kCallerLr);
    EXPECT_EQ(image_.Read<uint64_t>(kStack - 16), kCallerR31);
    EXPECT_EQ(image_.Read<uint32_t>(kStack - 96), kStack) << "the back chain";
    EXPECT_EQ(std::tuple(Low(ctx.r1), ctx.r31, Low(ctx.lr), Low(ctx.r12)),
              std::tuple(kStack, kCallerR31, kCallerLr, kCallerLr));
}

TEST_F(FrameEndTest, WithFrameTimesBothCallsAreOnePresentEntry) {
    test_support::ScopedSwitch times(FLAGS_log_frame_times_storage_(), true);
    Run();
    Run();
    frame_pacing::FrameTimes& record = frame_pacing::GetFrameTimes();
    std::lock_guard lock(record.lock);
    EXPECT_EQ(std::tuple(record.buckets[frame_pacing::kPresent].count, record.buckets[frame_pacing::kPresent].total_ms),
              std::tuple(2, 6.0));
}

TEST_F(FrameEndTest, ThePacedPresentMakesOnlyTheDeviceCallWithTheDeviceWord) {
    constexpr uint32_t kVideoOutput = test_support::kScratch + 0x5000, kDevice = 0x4A0B0C00;
    image_.Write<uint32_t>(kVideoOutput + 140, kDevice);
    image_.Write<uint32_t>(kVideoOutput + 304, 2);  // a swap interval the title waited for
    fakes_.BindBody(kDeviceCall);
    fakes_.BindBody(kEventWait, [](PPCContext&, uint8_t*) { ADD_FAILURE() << "the paced present waited"; });
    PPCContext ctx = Context();
    ctx.r3 = kVideoOutput;
    sub_8258DAA8(ctx, image_.base());
    const auto calls = fakes_.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].address, kDeviceCall);
    EXPECT_EQ(Low(calls[0].at_entry.r3), kDevice);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace frame_pacing_test
