// Translated functions: the course mesh file's load request. The file's
// buffer comes from VirtualAlloc (0x82295398) with the resource's size, type
// 0x801000 and protection 4; the archive (0x8209DE48) reads the resource into
// it and then calls TrackMesh::OnLoaded (0x820F69B0) with the record in r6.
#include "qel_pch.h"

#include <fmt/format.h>

#include "guest_frames.h"
#include "track_collision/course_load_end.h"
#include "track_collision/course_reads.h"

namespace {

constexpr uint32_t kMemCommitTopDown = 0x801000;
constexpr uint32_t kPageReadWrite = 4;
constexpr uint32_t kOnLoadedHigh = 0x820F0000;
constexpr uint32_t kOnLoadedLow = 0x69B0;

using guest_frames::Open;
using guest_frames::Close;

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

}  // namespace

// sub_820F77A0 TrackMesh::Load(r3 record, r4 resource id): no result read.
PPC_FUNC_IMPL(__imp__sub_820F77A0) {
    Open(ctx, base, 112, 3);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r3 = ctx.r30;
    ctx.lr = 0x820F77C0;
    sub_820A0678(ctx, base);  // Archive::ResourceSize
    ctx.r29 = ctx.r3;
    // qel-fix: an unknown id (size 0) would have the archive read nothing
    // into a buffer of nothing; the load ends the title instead.
    track_collision::CheckCourseResourceSize("mesh", Low(ctx.r30), Low(ctx.r29));
    ctx.r6 = kPageReadWrite;
    ctx.r5 = kMemCommitTopDown;
    ctx.r4 = ctx.r29;
    ctx.r3 = 0;
    ctx.lr = 0x820F77D8;
    sub_82295398(ctx, base);  // VirtualAlloc
    // qel-fix: a buffer of 0 would have the archive write the file at guest 0.
    track_collision::CheckCourseAllocation(
        Low(ctx.r3), fmt::format("the {}-byte buffer of the mesh resource {}", Low(ctx.r29), Low(ctx.r30)));
    PPC_STORE_U32(ctx.r31 + 4, ctx.r3);
    // The completion finds the read's size and resource here.
    track_collision::NoteCourseRead(Low(ctx.r31), Low(ctx.r3), Low(ctx.r29), Low(ctx.r30));
    ctx.r8 = 0;
    ctx.r7 = 0;
    ctx.r6 = ctx.r31;
    ctx.r4 = ctx.r3;
    ctx.r3 = ctx.r30;
    ctx.r11 = kOnLoadedHigh;
    ctx.r5 = ctx.r11 + kOnLoadedLow;
    ctx.lr = 0x820F77FC;
    sub_8209DE48(ctx, base);  // Archive::ResourceById
    Close(ctx, base, 112, 3);
}
