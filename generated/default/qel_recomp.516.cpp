// Translated functions: the course route's load. The route resource's size
// comes from the archive (0x820A0678), a buffer of that size from
// VirtualAlloc (0x82295398, type 0x801000, protection 4) goes into the
// record's file word (+0), and the archive is asked to read the resource into
// it (0x8209DE48) with the route's completion (0x820F9050) and the record as
// its argument. A size of 0 (no such resource) or a buffer of 0 ends the
// title, and the read is noted for the completion's checks: host
// bookkeeping around the title's steps.
#include <fmt/format.h>

#include "guest_frames.h"
#include "qel_pch.h"
#include "track_collision/course_load_end.h"
#include "track_collision/course_reads.h"

namespace {

constexpr uint32_t kCommitTypeHigh = 0x80;  // lis: 0x00800000
constexpr uint32_t kCommitTypeLow = 0x1000;
constexpr uint32_t kPageReadWrite = 4;
constexpr uint64_t kCompletionHigh = 0xFFFFFFFF82100000ull;  // lis r11,-32240
constexpr int32_t kCompletionLow = -0x6FB0;                  // 0x820F9050

using guest_frames::Close;
using guest_frames::Open;

inline uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

}  // namespace

// sub_820F9E28 TrackRoute::Load(r3 record, r4 resource id): r3 = 0; the
// state stays 1 until the completion.
PPC_FUNC_IMPL(__imp__sub_820F9E28) {
    Open(ctx, base, 112, 3);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r3 = ctx.r30;
    ctx.lr = 0x820F9E44;
    sub_820A0678(ctx, base);  // Archive::ResourceSize(id)
    ctx.r29 = ctx.r3;
    // qel-fix: an unknown id (size 0) would have the archive read nothing
    // into a buffer of nothing; the load ends the title instead.
    track_collision::CheckCourseResourceSize("route", Low(ctx.r30), Low(ctx.r29));
    ctx.r4 = ctx.r29;
    ctx.r3 = 0;
    ctx.r5 = kCommitTypeHigh << 16;
    ctx.r5 = ctx.r5 | kCommitTypeLow;
    ctx.r6 = kPageReadWrite;
    ctx.lr = 0x820F9E60;
    sub_82295398(ctx, base);  // VirtualAlloc(0, size, 0x801000, 4)
    // qel-fix: a buffer of 0 would have the archive write the file at guest 0.
    track_collision::CheckCourseAllocation(
        Low(ctx.r3), fmt::format("the {}-byte buffer of the route resource {}", Low(ctx.r29), Low(ctx.r30)));
    PPC_STORE_U32(ctx.r31 + 0, ctx.r3);
    // The completion finds the read's size and resource here.
    track_collision::NoteCourseRead(Low(ctx.r31), Low(ctx.r3), Low(ctx.r29), Low(ctx.r30));
    ctx.r4 = ctx.r3;
    ctx.r3 = ctx.r30;
    ctx.r11 = kCompletionHigh;
    ctx.r5 = ctx.r11 + kCompletionLow;
    ctx.r6 = ctx.r31;
    ctx.r7 = 0;
    ctx.r8 = 0;
    ctx.lr = 0x820F9E88;
    sub_8209DE48(ctx, base);  // Archive::ResourceById(id, buffer, completion, record, 0, 0)
    ctx.r3 = 0;
    Close(ctx, base, 112, 3);
}
