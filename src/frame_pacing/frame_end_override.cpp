// The title's frame end (VideoOutputComponent::PresentHandler, 0x82091A60),
// done natively with the title's own guest frame and timed for the
// frame-time log, and the video output's paced present (0x8258DAA8) reduced
// to its device call: the frame pacer alone sets the frame rate. Always in
// force.
#include "frame_pacing/flags.h"
#include "frame_pacing/frame_times.h"
#include "frame_pacing/pacing_clock.h"
#include "qel_pch.h"

namespace frame_pacing {
namespace {

constexpr uint32_t kFrameSize = 96;
constexpr uint32_t kSavedLr = 8;    // below the caller's r1
constexpr uint32_t kSavedR31 = 16;  // below the caller's r1
constexpr uint32_t kVideoOutput = 64;
constexpr uint32_t kAfterPresent = 0x82091A7C;
constexpr uint32_t kAfterUnbind = 0x82091A84;
constexpr uint32_t kDevice = 140;  // of the video output record

}  // namespace
}  // namespace frame_pacing

extern "C" void sub_82091A60(PPCContext& ctx, uint8_t* base) {
    namespace fp = frame_pacing;
    ctx.r12 = ctx.lr;
    const uint32_t caller = static_cast<uint32_t>(ctx.r1);
    guest::store_be<uint32_t>(base, caller - fp::kSavedLr, static_cast<uint32_t>(ctx.r12));
    guest::store_be<uint64_t>(base, caller - fp::kSavedR31, ctx.r31);
    guest::store_be<uint32_t>(base, caller - fp::kFrameSize, caller);
    ctx.r1 -= fp::kFrameSize;
    ctx.r31 = static_cast<uint32_t>(ctx.r3 + fp::kVideoOutput);

    const bool timing = FLAGS_log_frame_times_storage_().get();
    const int64_t start = timing ? fp::PacingNow() : 0;
    ctx.r3 = ctx.r31;
    ctx.lr = fp::kAfterPresent;
    sub_8258DC58(ctx, base);
    ctx.r3 = ctx.r31;
    ctx.lr = fp::kAfterUnbind;
    sub_8258D9F8(ctx, base);
    if (timing) fp::GetFrameTimes().Add(fp::kPresent, fp::PacingNow() - start);

    ctx.r1 += fp::kFrameSize;
    const uint32_t top = static_cast<uint32_t>(ctx.r1);
    ctx.r12 = guest::load_be<uint32_t>(base, top - fp::kSavedLr);
    ctx.lr = ctx.r12;
    ctx.r31 = guest::load_be<uint64_t>(base, top - fp::kSavedR31);
}

// The title waited here, after the device call, for vertical blanks up to the
// record's swap interval; that wait is gone.
extern "C" void sub_8258DAA8(PPCContext& ctx, uint8_t* base) {
    ctx.r3 = guest::load_be<uint32_t>(base, static_cast<uint32_t>(ctx.r3) + frame_pacing::kDevice);
    sub_822A0718(ctx, base);
}
