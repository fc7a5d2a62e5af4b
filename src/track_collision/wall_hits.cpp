// The wall hook natively: the query record in the hook's frame, the loop over
// the gathered cells, and the hit records appended to the world's buffer;
// the hook's override behind native_collision_world.
#include "base/log.h"
#include "collision/collision_shape.h"
#include "collision/shapes.h"
#include "guest/byte_order.h"
#include "guest/fp_mode.h"
#include "guest/once_log.h"
#include "guest/override.h"
#include "qel_pch.h"
#include "track_collision/course_files_ready.h"
#include "track_collision/flags.h"
#include "track_collision/guest_words.h"
#include "track_collision/mesh_format.h"
#include "track_collision/once_a_second.h"
#include "track_collision/wall_hit_buffer.h"
#include "track_collision/wall_query.h"
#include "vector_library/float_rules.h"
#include "vehicle_accessors/collision_members.h"

namespace track_collision {
namespace {

namespace wq = wall_query;
namespace hit = collision_hit;
namespace vl = vector_library;

// Title words read on every use.
constexpr uint32_t kOneWord = 0x82000A30u;         // the points' and vectors' w
constexpr uint32_t kZeroWord = 0x82000A34u;        // the wall ends' w
constexpr uint32_t kHitParamWord = 0x820021E8u;    // every hit's param
constexpr uint32_t kDepthFactorWord = 0x820029DCu; // scales both depths

// The loop's frame below the hook's, and the gathering's and the cell test's
// below the loop's.
constexpr uint32_t kQueryWallsBelowHook = kQueryWallsFrame - kWallHitsFrame;
constexpr uint32_t kGatherBelowQueryWalls = kGatherCellsFrame - kQueryWallsFrame;
constexpr uint32_t kTestCellBelowQueryWalls = kTestCellFrame - kQueryWallsFrame;

void CopyWord(uint8_t* base, uint32_t to, uint32_t from) { SetWord(base, to, Word(base, from)); }
void CopyXyz(uint8_t* base, uint32_t to, uint32_t from) {
    for (uint32_t lane = 0; lane < 12; lane += 4) CopyWord(base, to + lane, from + lane);
}

// The shape's previous and current placed copies, both boxes.
bool BothBoxes(uint8_t* base, uint32_t shape) {
    uint32_t previous = 0, current = 0;
    return collision::CollisionShapePrevious(base, shape, previous) &&
           collision::CollisionShapeCurrent(base, shape, current) && collision::IsBox(base, previous) &&
           collision::IsBox(base, current);
}

// sub_820FDF38 TrackCollision::QueryWalls(r3 query, r4 mesh record): every
// gathered cell's walls against the box. `frame` is the hook's frame - 128.
void QueryWalls(uint8_t* base, uint32_t query, uint32_t mesh, uint32_t frame) {
    QEL_LOG_ONCE("sub_820FDF38 TrackCollision::QueryWalls");
    SetWord(base, query + wq::kTestedCount, 0);
    if (!BothBoxes(base, Word(base, query + wq::kShape))) return;
    uint32_t cells = 0;
    if (!WallQueryGatherCells(base, query, mesh, frame - kGatherBelowQueryWalls, &cells)) return;
    // The count is read again before every pass, as the title's loop does.
    for (int32_t i = 0; i < static_cast<int32_t>(Word(base, query + wq::kCellCount)); ++i)
        WallQueryTestCell(base, query, Word(base, query + wq::kCells + 4u * static_cast<uint32_t>(i)),
                          frame - kTestCellBelowQueryWalls, mesh);
}

OnceASecond g_buffer_error;

}  // namespace

bool WallHitBufferHasRoom(int32_t capacity) {
    if (capacity > 0) return true;
    if (!g_buffer_error.Allow()) return false;
    base::Log(base::LogLevel::kError, "WallQuery::AddHit: the collision world's hit buffer holds {} records; the hit is dropped",
              capacity);
    return false;
}

bool TrackCollisionWallHits(uint8_t* base, uint32_t hits, uint32_t shape, uint32_t frame, uint32_t* count) {
    if (!BothBoxes(base, shape)) return false;
    QEL_LOG_ONCE("sub_820FF1B0 TrackCollision::WallHits");
    // qel-fix: the title queries the mesh whatever the course files' states
    // (after the course's unload its mesh file is 0); unless the mesh and
    // the route are both loaded the hook writes nothing and answers 0 hits.
    if (!CourseFilesReady(base)) {
        WarnCourseFilesNotReady(base, "TrackCollision::WallHits");
        *count = 0;
        return true;
    }
    const uint32_t query = frame + kWallQueryInFrame;
    CopyWord(base, query + wq::kWallA + 12, kZeroWord);
    CopyWord(base, query + wq::kWallB + 12, kZeroWord);
    for (const uint32_t vector : {wq::kHitPoint, wq::kHitNormal, wq::kHitVector, wq::kDirection,
                                  wq::kScaledDirection, wq::kNormal})
        CopyWord(base, query + vector + 12, kOneWord);
    collision::CollisionShapeUpdateBounds(base, shape);
    SetWord(base, query + wq::kHits, hits);
    SetWord(base, query + wq::kShape, shape);
    CopyWord(base, hits + hit::kParam, kHitParamWord);
    CopyWord(base, query + wq::kHitParam, kHitParamWord);
    SetWord(base, query + wq::kHitCount, 0);
    QueryWalls(base, query, mesh::kRecord, frame - kQueryWallsBelowHook);
    *count = Word(base, query + wq::kHitCount);
    return true;
}

void WallQueryAddHit(uint8_t* base, uint32_t query, uint32_t kind) {
    const auto capacity = static_cast<int32_t>(vehicle_accessors::CollisionWorldWord60(base));
    if (WallHitBufferHasRoom(capacity)) {
        const auto n = static_cast<int32_t>(Word(base, query + wq::kHitCount));
        uint32_t number;
        if (n < capacity) {
            SetWord(base, query + wq::kHitCount, static_cast<uint32_t>(n + 1));
            number = static_cast<uint32_t>(n);
        } else {
            number = static_cast<uint32_t>(capacity - 1);  // the last record is overwritten
        }
        const uint32_t record = Word(base, query + wq::kHits) + hit::kSize * number;
        CopyXyz(base, record + hit::kPoint, query + wq::kHitPoint);
        CopyXyz(base, record + hit::kNormal, query + wq::kHitNormal);
        CopyXyz(base, record + hit::kVector, query + wq::kHitVector);
        SetFloat(base, record + hit::kDepth, vl::MulF(Float(base, query + wq::kHitDepth), Float(base, kDepthFactorWord)));
        SetFloat(base, record + hit::kDepth2,
                 vl::MulF(Float(base, kDepthFactorWord), Float(base, query + wq::kHitDepth2)));
        SetWord(base, record + hit::kKind, kind);
        CopyWord(base, record + hit::kWall, query + wq::kHitWall);
        CopyWord(base, record + hit::kParam, query + wq::kHitParam);
    }
    QEL_LOG_ONCE("sub_820FC2E0 WallQuery::AddHit");
}

namespace {

// The hook takes integers but computes in floats: flush mode off first. A
// shape that is not two boxes goes to the translated body.
void AdaptWallHits(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    uint32_t count = 0;
    if (!TrackCollisionWallHits(base, static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4),
                                static_cast<uint32_t>(ctx.r1) - kWallHitsFrame, &count)) {
        __imp__sub_820FF1B0(ctx, base);
        return;
    }
    ctx.r3 = count;
}

}  // namespace
}  // namespace track_collision

QEL_OVERRIDE(sub_820FF1B0, native_collision_world, (&track_collision::AdaptWallHits))
