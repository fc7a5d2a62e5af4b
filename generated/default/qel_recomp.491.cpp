// Translated functions: the course's unload. The collision world goes first,
// then the course mesh's record (0x826C5B1C) and the route's record
// (0x826C5B10) are freed through their overrides, and last the course's
// collision object, whose pointer is at 0x826C5B28, goes back through the
// title's operator delete (0x825A70E8), unless an earlier unload deleted
// that same owner and no load has stored one since.
#include "qel_pch.h"

#include "guest_frames.h"
#include "track_collision/course_owner.h"

namespace {

constexpr uint32_t kGlobalsHigh = 0x826C0000;
constexpr uint32_t kRouteLow = 0x5B10;
constexpr uint32_t kMeshLow = 0x5B1C;
constexpr uint32_t kCourseCollisionLow = 0x5B28;

using guest_frames::Open;
using guest_frames::Close;

}  // namespace

// sub_820FEFB0 TrackCollision::Unload(): no argument read, no result. The
// pointer at 0x826C5B28 is left as it was after its object is deleted.
PPC_FUNC_IMPL(__imp__sub_820FEFB0) {
    Open(ctx, base, 96, 0);
    ctx.lr = 0x820FEFC4;
    sub_820B86B8(ctx, base);  // CollisionWorld::Destroy
    ctx.r11 = kGlobalsHigh;
    ctx.r3 = static_cast<uint32_t>(ctx.r11 + kMeshLow);
    ctx.lr = 0x820FEFD0;
    sub_820F6940(ctx, base);  // TrackMesh::Free
    ctx.r11 = kGlobalsHigh;
    ctx.r3 = static_cast<uint32_t>(ctx.r11 + kRouteLow);
    ctx.lr = 0x820FEFDC;
    sub_820F8618(ctx, base);  // TrackRoute::Free
    ctx.r11 = kGlobalsHigh;
    ctx.r3 = PPC_LOAD_U32(ctx.r11 + kCourseCollisionLow);
    // qel-fix: the global still names the owner an earlier unload deleted
    // when no load stored one since; that owner is not deleted again.
    if (!track_collision::SkipOwnerDelete(static_cast<uint32_t>(ctx.r3))) {
        track_collision::NoteOwnerDeleted(static_cast<uint32_t>(ctx.r3));
        ctx.lr = 0x820FEFE8;
        sub_825A70E8(ctx, base);  // operator delete
    }
    Close(ctx, base, 96, 0);
}
