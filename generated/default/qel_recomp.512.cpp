// Translated functions: the course load. The course's collision owner comes
// from the title's operator new (0x825A6880) and its pointer goes to
// 0x826C5B28; the collision world is set up; the course index is chosen from
// the race data (pointer at 0x826C5B2C); the previous mesh (record
// 0x826C5B1C) and route (0x826C5B10) are freed and both records prepared;
// then both files are asked for with the ids of the course table's entry
// (0x82602EA4, 8 bytes each, word 0 the resource record {mesh id, route id}).
#include "qel_pch.h"

#include "guest/fp_mode.h"
#include "guest_frames.h"
#include "track_collision/course_load_end.h"
#include "track_collision/course_owner.h"
#include "track_collision/course_reads.h"
#include "track_collision/flags.h"
#include "track_collision/times_three_plus.h"

namespace {

constexpr uint32_t kGlobalsHigh = 0x826C0000;
constexpr uint32_t kRouteLow = 0x5B10;
constexpr uint32_t kMeshLow = 0x5B1C;
constexpr uint32_t kCourseCollisionLow = 0x5B28;
constexpr uint32_t kRaceDataLow = 0x5B2C;
constexpr uint32_t kCourseTable = 0x82602EA4;
constexpr uint32_t kSetUpKey = 4;
constexpr uint32_t kCourseIndex = 32;
constexpr uint32_t kWorldSetUp = 4;

using guest_frames::Open;
using guest_frames::Close;

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

}  // namespace

// sub_820FF368 TrackCollision::Load(): no argument, no result read.
PPC_FUNC_IMPL(__imp__sub_820FF368) {
    Open(ctx, base, 112, 2);
    ctx.r3 = 4;
    ctx.lr = 0x820FF380;
    sub_825A6880(ctx, base);  // operator new
    // qel-fix: an owner of 0 would take the world set-up's 4 at guest 0; the
    // load ends the title instead.
    track_collision::CheckLoadAllocation(Low(ctx.r3), "the course's 4-byte collision owner");
    if (Low(ctx.r3) != 0) {
        ctx.r11 = 0;
        PPC_STORE_U32(ctx.r3 + 0, ctx.r11);
    }
    ctx.r11 = kGlobalsHigh;
    PPC_STORE_U32(ctx.r11 + kCourseCollisionLow, ctx.r3);
    track_collision::NoteOwnerStored();
    ctx.lr = 0x820FF39C;
    sub_820FF250(ctx, base);  // TrackCollision::SetUpWorld
    ctx.r11 = kGlobalsHigh;
    ctx.r10 = kWorldSetUp;
    ctx.r9 = PPC_LOAD_U32(ctx.r11 + kCourseCollisionLow);
    PPC_STORE_U32(ctx.r9 + 0, ctx.r10);
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kRaceDataLow);
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kSetUpKey);
    ctx.r10 = Low(ctx.r10 - 8);
    if (Low(ctx.r10) <= 2) {  // keys 8, 9 and 10 load course 3
        ctx.r3 = 1;
        ctx.r4 = 0;
    } else {
        ctx.r3 = 0;
        ctx.r4 = PPC_LOAD_U32(ctx.r11 + kCourseIndex);
    }
    if (FLAGS_native_collision_world_storage_().get()) {
        guest::ClearFlushMode(ctx);
        ctx.r3 = track_collision::TimesThreePlus(Low(ctx.r3), Low(ctx.r4));
    } else {
        ctx.r11 = ctx.r3 + (ctx.r3 << 1);
        ctx.r3 = ctx.r11 + ctx.r4;
    }
    ctx.r31 = ctx.r3;
    // The lines of a refused file or a failed allocation name this course.
    track_collision::NoteLoadingCourse(Low(ctx.r31));
    ctx.r11 = kGlobalsHigh;
    ctx.r3 = Low(ctx.r11 + kMeshLow);
    ctx.lr = 0x820FF3F0;
    sub_820F6940(ctx, base);  // TrackMesh::Free
    ctx.r11 = kGlobalsHigh;
    ctx.r3 = Low(ctx.r11 + kRouteLow);
    ctx.lr = 0x820FF3FC;
    sub_820F8618(ctx, base);  // TrackRoute::Free
    ctx.r11 = kGlobalsHigh;
    ctx.r3 = Low(ctx.r11 + kMeshLow);
    ctx.lr = 0x820FF408;
    sub_820F68E8(ctx, base);  // TrackMesh::Prepare
    ctx.r11 = kGlobalsHigh;
    ctx.r3 = Low(ctx.r11 + kRouteLow);
    ctx.lr = 0x820FF414;
    sub_820F8600(ctx, base);  // TrackRoute::Prepare
    ctx.r11 = kCourseTable;
    ctx.r10 = Low(ctx.r31 << 3);
    ctx.r30 = PPC_LOAD_U32(ctx.r11 + ctx.r10);
    // qel-fix: the entry's record is checked before its ids are read.
    track_collision::CheckCourseRecord(Low(ctx.r31), Low(ctx.r30));
    ctx.r4 = PPC_LOAD_U32(ctx.r30 + 0);
    ctx.r11 = kGlobalsHigh;
    ctx.r3 = Low(ctx.r11 + kMeshLow);
    ctx.lr = 0x820FF430;
    sub_820F77A0(ctx, base);  // TrackMesh::Load
    ctx.r4 = PPC_LOAD_U32(ctx.r30 + 4);
    ctx.r11 = kGlobalsHigh;
    ctx.r3 = Low(ctx.r11 + kRouteLow);
    ctx.lr = 0x820FF440;
    sub_820F9E28(ctx, base);  // TrackRoute::Load
    Close(ctx, base, 112, 2);
}
