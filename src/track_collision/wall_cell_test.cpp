// The wall query's cell test natively: every wall of one gathered cell
// against the query's box, the wall's frame built in the query record, the
// corner stage (a box corner that went through the wall between the previous
// and the current placement) and, for a wall no corner went through, the
// edge stage. The guest's three-lane dot product and the wall frame's cross
// product run with flush-to-zero and denormals-are-zero, every other step
// without them.
#include "collision/collision_shape.h"
#include "collision/shape_layout.h"
#include "collision/shapes.h"
#include "guest/byte_order.h"
#include "guest/fused_steps.h"
#include "guest/once_log.h"
#include "track_collision/guest_words.h"
#include "track_collision/mesh_format.h"
#include "track_collision/wall_query.h"
#include "vector_library/float_rules.h"
#include "vector_library/vector.h"
#include "vector_library/vector_routines.h"
#include "vehicle_accessors/collision_members.h"

namespace track_collision {
namespace {

namespace vl = vector_library;
namespace wq = wall_query;

// The title's words the cell test reads on every use.
constexpr uint32_t kOneWord = 0x82000A30u;              // c1: the w lanes written
constexpr uint32_t kZeroWord = 0x82000A34u;             // c0: every sign test
constexpr uint32_t kDirectionFactorWord = 0x82001BE0u;  // the factor of scaled_direction
constexpr uint32_t kSkinWord = 0x82001FBCu;             // taken off a corner's distance to the wall
constexpr uint32_t kApproachWord = 0x82002CB0u;         // the previous-corner test's factor
constexpr uint32_t kCornerOrder = 0x82006900u;          // 8 bytes: the corner tested at step i
constexpr uint32_t kUpVector = 0x826382B0u;             // a wall's normal is direction x this

// The cell test's frame words (T = the caller's r1 - 256).
constexpr uint32_t kTestH = 80;         // u16 h, for the ignore test
constexpr uint32_t kTestM = 82;         // u16 m
constexpr uint32_t kTestSection = 84;   // u16 the cell's section
constexpr uint32_t kTestVertex0 = 86;   // u16
constexpr uint32_t kTestVertex1 = 88;   // u16
constexpr uint32_t kTestStart = 96;     // splat of start_along
constexpr uint32_t kTestEnd = 112;      // splat of end_along
constexpr uint32_t kTestPlane = 128;    // splat of plane_offset
constexpr uint32_t kTestCellWord = 292; // the cell reference, in the caller's frame

// The corner stage's frame words (K = T - 304).
constexpr uint32_t kCornerPushed = 80;   // vec4: the pushed-out corner, w = c1 at +92
constexpr uint32_t kCornerMotion = 96;   // vec4: the corner's motion, w = c1 at +108
constexpr uint32_t kCornerAlong = 112;   // splat: the pushed corner along the wall
constexpr uint32_t kCornerToward = 128;  // splat: the motion along the normal
constexpr uint32_t kCornerNow = 144;     // splat: the current corner along the normal
constexpr uint32_t kCornerThen = 160;    // splat: the previous corner along the normal

constexpr uint32_t kTestedPlaces = wq::kTestedPlaces;

uint16_t Half(const uint8_t* base, uint32_t address) { return guest::load_be<uint16_t>(base, address); }
void SetHalf(uint8_t* base, uint32_t address, uint16_t value) { guest::store_be<uint16_t>(base, address, value); }
void CopyWord(uint8_t* base, uint32_t to, uint32_t from) { SetWord(base, to, Word(base, from)); }
void CopyXyz(uint8_t* base, uint32_t to, uint32_t from) {
    for (uint32_t lane = 0; lane < 12; lane += 4) CopyWord(base, to + lane, from + lane);
}
void Copy16(uint8_t* base, uint32_t to, uint32_t from) {
    for (uint32_t lane = 0; lane < 16; lane += 4) CopyWord(base, to + lane, from + lane);
}

// The shape's two placements, when both are boxes.
bool Boxes(uint8_t* base, uint32_t shape, uint32_t& previous, uint32_t& current) {
    if (!collision::CollisionShapePrevious(base, shape, previous) ||
        !collision::CollisionShapeCurrent(base, shape, current))
        return false;
    return Word(base, previous) == collision::kBoxVtable && Word(base, current) == collision::kBoxVtable;
}

// The wall's normal, direction x up, each lane the sign-flipped difference
// of two rounded products, flushed as the vector unit flushes: x = -(d.z U.y
// - d.y U.z), y = -(d.x U.z - d.z U.x), z = -(d.y U.x - d.x U.y).
void WallNormal(uint8_t* base, uint32_t out, uint32_t direction) {
    float dx = Float(base, direction + 0), dy = Float(base, direction + 4), dz = Float(base, direction + 8);
    float ux = Float(base, kUpVector + 0), uy = Float(base, kUpVector + 4), uz = Float(base, kUpVector + 8);
    float nx, ny, nz;
    {
        vl::FlushZone zone;
        vl::Pin(dx), vl::Pin(dy), vl::Pin(dz), vl::Pin(ux), vl::Pin(uy), vl::Pin(uz);
        nx = vl::NegF(vl::SubF(vl::MulF(dz, uy), vl::MulF(dy, uz)));
        ny = vl::NegF(vl::SubF(vl::MulF(dx, uz), vl::MulF(dz, ux)));
        nz = vl::NegF(vl::SubF(vl::MulF(dy, ux), vl::MulF(dx, uy)));
        vl::Pin(nx), vl::Pin(ny), vl::Pin(nz);
    }
    SetFloat(base, out + 0, nx);
    SetFloat(base, out + 4, ny);
    SetFloat(base, out + 8, nz);
    CopyWord(base, out + 12, kOneWord);
}

bool SameKey(const uint8_t* base, uint32_t key, uint16_t section, uint16_t vertex0, uint16_t vertex1) {
    return Half(base, key + wall_key::kSection) == section && Half(base, key + wall_key::kVertex0) == vertex0 &&
           Half(base, key + wall_key::kVertex1) == vertex1;
}

}  // namespace

float DotTo(uint8_t* base, uint32_t a, uint32_t b, uint32_t dest) {
    const float dot = vl::Dot(vl::LoadVector(base, a & ~15u), vl::LoadVector(base, b & ~15u));
    const uint32_t slot = dest & ~15u;
    for (uint32_t lane = 0; lane < 16; lane += 4) SetFloat(base, slot + lane, dot);
    return dot;
}

// sub_820FC3C8 WallQuery::CornersThroughWall(r3 query): r3 = 1 when a corner
// went through the wall's plane between the wall's ends and was added.
uint32_t WallQueryCornersThroughWall(uint8_t* base, uint32_t query, uint32_t frame) {
    uint32_t previous = 0, current = 0;
    if (!Boxes(base, Word(base, query + wq::kShape), previous, current)) return 0;
    const uint32_t normal = query + wq::kNormal;
    uint32_t found = 0;
    CopyWord(base, frame + kCornerPushed + 12, kOneWord);
    if (collision::BoxCornerCount() == 0) return 0;
    CopyWord(base, frame + kCornerMotion + 12, kOneWord);
    for (uint32_t i = 0; i < collision::BoxCornerCount(); ++i) {
        const uint32_t k = guest::load_be<uint8_t>(base, kCornerOrder + i);
        const uint32_t p = collision::BoxCorner(previous, k);
        const uint32_t q = collision::BoxCorner(current, k);
        const float mx = vl::SubF(Float(base, q + 0), Float(base, p + 0));
        const float my = vl::SubF(Float(base, q + 4), Float(base, p + 4));
        const float mz = vl::SubF(Float(base, q + 8), Float(base, p + 8));
        SetFloat(base, frame + kCornerMotion + 0, mx);
        SetFloat(base, frame + kCornerMotion + 4, my);
        SetFloat(base, frame + kCornerMotion + 8, mz);
        const float zero = Float(base, kZeroWord);
        if (mx == zero && mz == zero) continue;  // moved in y only

        const float toward = DotTo(base, normal, frame + kCornerMotion, frame + kCornerToward);
        if (!(toward < Float(base, kZeroWord))) continue;  // not moving towards the wall's back
        const float plane = Float(base, query + wq::kPlaneOffset);
        const float now = DotTo(base, normal, q, frame + kCornerNow);
        const float distance = vl::SubF(vl::SubF(now, plane), Float(base, kSkinWord));
        if (!(distance < Float(base, kZeroWord))) continue;  // not behind the wall now
        const float limit = guest::Fmadds(toward, Float(base, kApproachWord), plane);
        const float then = DotTo(base, normal, p, frame + kCornerThen);
        if (!(limit <= then)) continue;  // already behind it at the previous placement

        const float depth = vl::NegF(distance);
        CopyWord(base, frame + kCornerPushed + 12, kOneWord);
        for (uint32_t lane = 0; lane < 12; lane += 4)
            SetFloat(base, frame + kCornerPushed + lane,
                     vl::AddF(Float(base, q + lane), vl::MulF(Float(base, normal + lane), depth)));
        const float along = DotTo(base, query + wq::kDirection, frame + kCornerPushed, frame + kCornerAlong);
        const float start = Float(base, query + wq::kStartAlong), end = Float(base, query + wq::kEndAlong);
        const float low = start < end ? start : end, high = start < end ? end : start;
        if (!(low <= along && along <= high)) continue;  // beyond the wall's ends

        Copy16(base, query + wq::kHitPoint, frame + kCornerPushed);
        Copy16(base, query + wq::kHitNormal, normal);
        Copy16(base, query + wq::kHitVector, query + wq::kHitNormal);
        SetFloat(base, query + wq::kHitDepth, depth);
        SetFloat(base, query + wq::kHitDepth2, depth);
        CopyWord(base, query + wq::kHitWall, query + wq::kTestedCount);
        WallQueryAddHit(base, query, collision_hit::kWallKind);
        found = 1;
    }
    return found;
}

// sub_820FDC18 WallQuery::TestCell(r3 query, r4 mesh record, r5 cell): each
// wall of the cell that the race keeps and the query has not tested yet,
// through the corner stage and, when no corner went through, the edge stage.
void WallQueryTestCell(uint8_t* base, uint32_t query, uint32_t cell, uint32_t frame, uint32_t /*unused*/) {
    QEL_LOG_ONCE("sub_820FDC18 WallQuery::TestCell");
    const uint32_t shape = Word(base, query + wq::kShape);
    uint32_t previous = 0, current = 0;
    if (!Boxes(base, shape, previous, current)) return;
    SetWord(base, frame + kTestCellWord, cell);

    const uint16_t section_number = static_cast<uint16_t>(cell >> 16);
    const int32_t slice_number = static_cast<int16_t>(cell & 0xFFFFu);
    const uint32_t file = Word(base, mesh::kRecord + mesh::kRecordFile);
    const uint32_t section = mesh::Section(base, file, static_cast<int16_t>(section_number));
    const uint32_t slice = mesh::Slice(base, section, slice_number);
    const uint32_t walls =
        section + Word(base, section + mesh::kSectionWalls) + 8u * Half(base, slice + mesh::kSliceWallFirst);
    const uint32_t vertices = section + Word(base, section + mesh::kSectionVertices);
    const uint32_t wall_total = Half(base, slice + mesh::kSliceWallTotal);
    if (wall_total == 0) return;

    SetHalf(base, frame + kTestSection, section_number);
    for (uint32_t w = 0; w < wall_total; ++w) {
        const uint32_t wall = walls + 8u * w;
        const uint32_t tested_count = Word(base, query + wq::kTestedCount);
        const uint32_t listed = tested_count < kTestedPlaces ? tested_count : kTestedPlaces;
        const uint16_t vertex0 = Half(base, wall + 0), vertex1 = Half(base, wall + 2);
        SetHalf(base, frame + kTestVertex0, vertex0);
        SetHalf(base, frame + kTestVertex1, vertex1);

        if (Half(base, wall + 4) != 0) {
            const uint32_t box = Word(base, shape + collision::kRecordShape);
            SetHalf(base, frame + kTestH, static_cast<uint16_t>(vehicle_accessors::ObjectHalf114(base, box)));
            SetHalf(base, frame + kTestM, static_cast<uint16_t>(vehicle_accessors::ObjectHalf112(base, box)));
            QEL_LOG_ONCE("sub_820FD6D8 WallQuery::IgnoresWall");
            if (WallQueryIgnoresWall(base, wall + 4, frame + kTestM, frame + kTestH,
                                     frame - kIgnoresWallBelowTestCell) == 1)
                continue;
        }

        bool seen = false;
        if (tested_count != 0) {
            for (uint32_t k = 0; k < listed && !seen; ++k)
                seen = SameKey(base, query + wq::kTested + wall_key::kSize * k, section_number, vertex0, vertex1);
        }
        if (seen) continue;
        if (tested_count < kTestedPlaces) {
            const uint32_t key = query + wq::kTested + wall_key::kSize * tested_count;
            SetHalf(base, key + wall_key::kSection, section_number);
            SetHalf(base, key + wall_key::kVertex0, vertex0);
            SetHalf(base, key + wall_key::kVertex1, vertex1);
            SetWord(base, query + wq::kTestedCount, tested_count + 1);
        }

        CopyXyz(base, query + wq::kWallA, vertices + mesh::kVertexSize * vertex0);
        CopyXyz(base, query + wq::kWallB, vertices + mesh::kVertexSize * vertex1);
        const float length =
            vl::Vec3Direction(base, query + wq::kDirection, query + wq::kWallA, query + wq::kWallB);
        if (length == Float(base, kZeroWord)) continue;  // the two ends coincide

        CopyWord(base, query + wq::kDirection + 12, kOneWord);
        for (uint32_t lane = 0; lane < 12; lane += 4)
            SetFloat(base, query + wq::kScaledDirection + lane,
                     vl::MulF(Float(base, query + wq::kDirection + lane), Float(base, kDirectionFactorWord)));
        WallNormal(base, query + wq::kNormal, query + wq::kDirection);
        SetFloat(base, query + wq::kStartAlong,
                 DotTo(base, query + wq::kDirection, query + wq::kWallA, frame + kTestStart));
        SetFloat(base, query + wq::kEndAlong, DotTo(base, query + wq::kDirection, query + wq::kWallB, frame + kTestEnd));
        SetFloat(base, query + wq::kPlaneOffset,
                 DotTo(base, query + wq::kNormal, query + wq::kWallB, frame + kTestPlane));

        QEL_LOG_ONCE("sub_820FC3C8 WallQuery::CornersThroughWall");
        if (WallQueryCornersThroughWall(base, query, frame - kCornersBelowTestCell) == 0) {
            QEL_LOG_ONCE("sub_820FC900 WallQuery::EdgesAcrossWall");
            WallQueryEdgesAcrossWall(base, query, frame - kEdgesBelowTestCell);
        }
    }
}

}  // namespace track_collision
