// The wheel's ground query natively, and the collision world's ground
// callback behind native_collision_world.
#include "track_collision/ground_query.h"

#include "guest/byte_order.h"
#include "guest/fp_mode.h"
#include "guest/once_log.h"
#include "guest/override.h"
#include "qel_pch.h"
#include "track_collision/course_files_ready.h"
#include "track_collision/flags.h"
#include "track_collision/ground_height.h"
#include "track_collision/guest_words.h"
#include "track_collision/mesh_format.h"
#include "vector_library/float_rules.h"
#include "vector_library/vector_routines.h"

namespace track_collision {
namespace {

namespace vl = vector_library;
namespace gh = ground_hit;
namespace tp = track_position;

void CopyWord(uint8_t* base, uint32_t to, uint32_t from) { SetWord(base, to, Word(base, from)); }
void CopyXyz(uint8_t* base, uint32_t to, uint32_t from) {
    for (uint32_t lane = 0; lane < 12; lane += 4) CopyWord(base, to + lane, from + lane);
}

// The answer without ground: the title's normal in both vectors and the
// missing ground's kind.
void NoGround(uint8_t* base, uint32_t hit, uint32_t position) {
    SetWord(base, hit + gh::kPosition, position);
    for (uint32_t lane = 0; lane < 16; lane += 4) {
        CopyWord(base, hit + gh::kNormal + lane, kNoGroundNormalWord + lane);
        CopyWord(base, hit + gh::kVector + lane, kNoGroundNormalWord + lane);
    }
}

}  // namespace

uint32_t TrackCollisionGround(uint8_t* base, uint32_t hit, uint32_t point, uint32_t position, uint32_t frame) {
    QEL_LOG_ONCE("sub_820FE8F8 TrackCollision::Ground");
    if (position == 0) {
        NoGround(base, hit, 0);
        CopyWord(base, hit + gh::kClearance, point + 4);
        SetWord(base, hit + gh::kKind, gh::kNoGroundKind);
        return 1;
    }
    const uint32_t probe = frame + kGroundProbe;
    vl::Vec4Copy(base, probe, point);
    SetFloat(base, probe + 4, vl::AddF(Float(base, point + 4), Float(base, kProbeLiftWord)));

    int32_t kind;
    if (Float(base, position + tp::kPoint) == Float(base, point) &&
        Float(base, position + tp::kPoint + 8) == Float(base, point + 8)) {
        // The probe stands where the last query left the position: its
        // ground point and kind stand.
        CopyWord(base, probe + 4, position + tp::kPoint + 4);
        kind = static_cast<int16_t>(guest::load_be<uint16_t>(base, position + tp::kGroundKind));
    } else {
        kind = TrackMeshGroundHeight(base, mesh::kRecord, probe, position, 0, position + tp::kNormal,
                                     frame - kGroundHeightFrame);
        CopyXyz(base, position + tp::kPoint, probe);
    }

    if (kind < 0) {
        NoGround(base, hit, position);
        CopyWord(base, hit + gh::kClearance, kNoGroundClearanceWord);
        SetWord(base, hit + gh::kKind, gh::kNoGroundKind);
        CopyXyz(base, position + tp::kPoint, point);
        return 1;
    }
    guest::store_be<uint16_t>(base, position + tp::kGroundKind, static_cast<uint16_t>(kind));
    SetWord(base, hit + gh::kPosition, position);
    CopyXyz(base, hit + gh::kNormal, position + tp::kNormal);
    vl::Vec4Copy(base, hit + gh::kVector, hit + gh::kNormal);
    SetWord(base, hit + gh::kKind, static_cast<uint32_t>(kind));

    float ground = Float(base, probe + 4);
    if ((static_cast<uint32_t>(kind) & ~16u) == 4) ground = vl::AddF(ground, Float(base, kRaisedGroundWord));
    SetFloat(base, hit + gh::kClearance, vl::SubF(Float(base, point + 4), ground));
    return 1;
}

uint32_t TrackCollisionGroundCallback(uint8_t* base, uint32_t hit, uint32_t point, uint32_t position, uint32_t frame) {
    QEL_LOG_ONCE("sub_820FEAB0 TrackCollision::GroundCallback");
    // qel-fix: a query while the course's mesh or route is not relocated (one
    // after the course's unload) reads no mesh: it answers as without a
    // track position.
    if (!CourseFilesReady(base)) {
        WarnCourseFilesNotReady(base, "TrackCollision::GroundCallback");
        position = 0;
    }
    TrackCollisionGround(base, hit, point, position, frame - kGroundFrame);
    SetWord(base, hit + gh::kKind, Word(base, hit + gh::kKind) & gh::kCallbackKindMask);
    return 1;
}

namespace {

// The callback takes integers but computes in floats: flush mode off first.
void AdaptGroundCallback(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    ctx.r3 = TrackCollisionGroundCallback(base, static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4),
                                          static_cast<uint32_t>(ctx.r5),
                                          static_cast<uint32_t>(ctx.r1) - kGroundCallbackFrame);
}

}  // namespace
}  // namespace track_collision

QEL_OVERRIDE(sub_820FEAB0, native_collision_world, (&track_collision::AdaptGroundCallback))
