// Translated functions: the course mesh record's preparation, its scratch
// block, and the completion of the mesh file's read. The record at
// 0x826C5B1C holds the scratch block (+0), the file's buffer (+4) and the
// state (+8, 1 prepared, 2 loaded). Pages come from VirtualAlloc
// (0x82295398) with type 0x801000 and protection 4.
#include "qel_pch.h"

#include "guest_frames.h"
#include "track_collision/course_load_end.h"
#include "track_collision/course_reads.h"
#include "track_collision/mesh_file_check.h"

namespace {

constexpr uint32_t kMemCommitTopDown = 0x801000;  // lis 128; ori 4096
constexpr uint32_t kPageReadWrite = 4;
constexpr uint32_t kMemRelease = 0x8000;

using guest_frames::Open;
using guest_frames::Close;

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

}  // namespace

// sub_820F6898 TrackMesh::InitScratch(r3 scratch block): word +0 = 0, word
// +4 = an 8,192-byte page allocation; r3 = that address.
PPC_FUNC_IMPL(__imp__sub_820F6898) {
    Open(ctx, base, 96, 1);
    ctx.r31 = ctx.r3;
    ctx.r11 = 0;
    PPC_STORE_U32(ctx.r31 + 0, ctx.r11);
    ctx.r6 = kPageReadWrite;
    ctx.r5 = kMemCommitTopDown;
    ctx.r4 = 8192;
    ctx.r3 = 0;
    ctx.lr = 0x820F68C4;
    sub_82295398(ctx, base);  // VirtualAlloc
    // qel-fix: a failed allocation ends the title instead of leaving 0 in the
    // block for the free to release.
    track_collision::CheckCourseAllocation(Low(ctx.r3), "the mesh's 8,192-byte scratch page");
    PPC_STORE_U32(ctx.r31 + 4, ctx.r3);
    Close(ctx, base, 96, 1);
}

// sub_820F68E8 TrackMesh::Prepare(r3 record): state 1, file 0, an 8-byte
// scratch block in the scratch word; r3 = InitScratch's result.
PPC_FUNC_IMPL(__imp__sub_820F68E8) {
    Open(ctx, base, 96, 1);
    ctx.r31 = ctx.r3;
    ctx.r11 = 1;
    PPC_STORE_U32(ctx.r31 + 8, ctx.r11);
    ctx.r11 = 0;
    PPC_STORE_U32(ctx.r31 + 4, ctx.r11);
    ctx.r6 = kPageReadWrite;
    ctx.r5 = kMemCommitTopDown;
    ctx.r4 = 8;
    ctx.r3 = 0;
    ctx.lr = 0x820F6914;
    sub_82295398(ctx, base);  // VirtualAlloc
    // qel-fix: a scratch block of 0 would have InitScratch write guest 0 and 4.
    track_collision::CheckCourseAllocation(Low(ctx.r3), "the mesh's scratch block");
    PPC_STORE_U32(ctx.r31 + 0, ctx.r3);
    ctx.lr = 0x820F691C;
    sub_820F6898(ctx, base);  // TrackMesh::InitScratch
    Close(ctx, base, 96, 1);
}

// sub_820F69B0 TrackMesh::OnLoaded(r6 record): the header's table word and
// each of the file's section entries get the file's address added, the count
// read again before each entry; then state 2. r3 is left as it came.
PPC_FUNC_IMPL(__imp__sub_820F69B0) {
    // qel-fix: the read is taken back from the loads' table first, so that a
    // completion whose buffer a free threw away releases it and leaves the
    // record (a newer load's) alone, and the file is checked against the size
    // that was read before anything of it is written.
    track_collision::CourseCompletion completion(Low(ctx.r6));
    if (!completion.noted()) {
        track_collision::ReportUnnotedCompletion("TrackMesh::OnLoaded", Low(ctx.r6));
        return;
    }
    if (completion.stale()) {
        Open(ctx, base, 96, 1);
        ctx.r31 = ctx.r3;
        ctx.r3 = completion.buffer();
        ctx.r4 = 0;
        ctx.r5 = kMemRelease;
        ctx.lr = 0x820F69C8;
        sub_82295330(ctx, base);  // VirtualFree(the stale buffer)
        ctx.r3 = ctx.r31;
        Close(ctx, base, 96, 1);
        return;
    }
    ctx.r11 = PPC_LOAD_U32(ctx.r6 + 4);
    track_collision::AcceptMeshFile(base, completion, Low(ctx.r11));
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + 4);
    ctx.r10 = Low(ctx.r10 + ctx.r11);
    PPC_STORE_U32(ctx.r11 + 4, ctx.r10);
    ctx.r9 = PPC_LOAD_U32(ctx.r11 + 0);
    ctx.r8 = 0;
    while (Low(ctx.r8) < Low(ctx.r9)) {  // cmplw r8,r9; bge
        ctx.r10 = PPC_LOAD_U32(ctx.r11 + 4);
        ctx.r7 = Low(ctx.r8 << 2);
        ctx.r10 = Low(ctx.r10 + ctx.r7);
        ctx.r5 = PPC_LOAD_U32(ctx.r10 + 0);
        ctx.r5 = Low(ctx.r5 + ctx.r11);
        PPC_STORE_U32(ctx.r10 + 0, ctx.r5);
        ctx.r8 = Low(ctx.r8 + 1);
        ctx.r9 = PPC_LOAD_U32(ctx.r11 + 0);
    }
    ctx.r10 = 2;
    PPC_STORE_U32(ctx.r6 + 8, ctx.r10);
}
