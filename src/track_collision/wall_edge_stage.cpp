// The wall's edge stage natively: for a wall that no corner of the box went
// through, the box's edges from their previous to their current placement,
// and the wall's ends against the box's side faces. Every frame word the
// translated form keeps is written at the same place (E = the cell test's
// frame - 944); scalar steps without flushing, dot products with it.
#include "collision/collision_shape.h"
#include "collision/shape_layout.h"
#include "collision/shapes.h"
#include "guest/byte_order.h"
#include "track_collision/guest_words.h"
#include "track_collision/normalize_vector.h"
#include "track_collision/wall_query.h"
#include "vector_library/float_rules.h"
#include "vector_library/guest_lanes.h"
#include "vector_library/vector_dot.h"
#include "vector_library/vector_routines.h"

namespace track_collision {
namespace {

namespace vl = vector_library;
namespace wq = wall_query;

constexpr uint32_t kOneWord = 0x82000A30u;       // c1: the w lanes written
constexpr uint32_t kZeroWord = 0x82000A34u;      // c0: every sign test's bound; the motion's y
constexpr uint32_t kMidWord = 0x82001BE4u;       // the mid-height's and the averages' factor
constexpr uint32_t kReachWord = 0x8200690Cu;     // the probes' length from the wall's ends
constexpr uint32_t kLeastWord = 0x82006908u;     // an edge end's least approach
constexpr uint32_t kBoxMark = 0x82002B30u;
constexpr uint32_t kAlign = ~15u;

// The frame words, from E.
namespace edge_frame {
constexpr uint32_t kVector = 80;        // vec4: the contact's vector (the motion in the inside steps)
constexpr uint32_t kOffset = 96;        // vec4: from a probe's crossing to the wall's end
constexpr uint32_t kProbeB = 112;       // vec4: wall_b's probe end, then its crossing (inside steps)
constexpr uint32_t kProbeA = 128;       // vec4: wall_a's likewise
constexpr uint32_t kPoint = 144;        // vec4: the crossing, then the contact point
constexpr uint32_t kFaceProbeB = 160;   // vec4: wall_b's probe along the face's normal, then its crossing
constexpr uint32_t kFaceProbeA = 176;   // vec4: wall_a's likewise
constexpr uint32_t kToA = 192;          // vec4: unit, from wall_a's crossing to wall_a
constexpr uint32_t kToB = 208;          // vec4: unit, from wall_b's crossing to wall_b
constexpr uint32_t kEdgePoints = 224;   // 4 addresses: qs, qt, wall_a, wall_b
constexpr uint32_t kFaceSegmentB = 240; // 4 addresses: qs, qt, wall_b, E +160
constexpr uint32_t kProbeSegmentA = 256;  // 4 addresses: qs, qt, wall_a, E +128
constexpr uint32_t kFaceSegmentA = 272; // 4 addresses: qs, qt, wall_a, E +176
constexpr uint32_t kProbeSegmentB = 288;  // 4 addresses: qs, qt, wall_b, E +112
// Splats of the dot products.
constexpr uint32_t kDotQt = 304, kFaceDotB = 320, kDotPt = 336, kNormalDotB = 352, kDotPs = 368;
constexpr uint32_t kSideA = 384, kDirDotQt = 400, kSideB = 416, kFaceSideA = 432, kFaceNormalDotInside = 448;
constexpr uint32_t kFaceDotA = 464, kMotionSquare = 480, kDotQs = 496, kMotionDotNormal = 512;
constexpr uint32_t kFaceNormalDotCrossing = 528, kDepthA = 544, kNormalDotA = 560, kDepthBothB = 576;
constexpr uint32_t kFaceSideB = 592, kDepthOnlyA = 608, kDirDotQs = 624, kDepthOnlyB = 640;
}  // namespace edge_frame
namespace ef = edge_frame;

// The face tested with each edge; -1: the edge is not tested.
constexpr int kEdgeFace[12] = {2, -1, 0, -1, 3, 2, 0, 3, 5, -1, -1, 5};

void CopyWord(uint8_t* base, uint32_t to, uint32_t from) { SetWord(base, to, Word(base, from)); }
void CopyVector(uint8_t* base, uint32_t to, uint32_t from) {
    for (uint32_t lane = 0; lane < 16; lane += 4) CopyWord(base, to + lane, from + lane);
}

// dot3 of the vectors at a and b (taken down to a multiple of 16), not stored.
float Dot(const uint8_t* base, uint32_t a, uint32_t b) {
    return vl::VectorUnitDot3(vl::LoadLanes4(base, a & kAlign), vl::LoadLanes4(base, b & kAlign));
}
void Splat(uint8_t* base, uint32_t dest, float value) {
    for (uint32_t lane = 0; lane < 16; lane += 4) SetFloat(base, (dest & kAlign) + lane, value);
}

// The four point addresses of a segment test at `at`.
void Segment(uint8_t* base, uint32_t at, uint32_t p0, uint32_t p1, uint32_t p2, uint32_t p3) {
    SetWord(base, at + 0, p0);
    SetWord(base, at + 4, p1);
    SetWord(base, at + 8, p2);
    SetWord(base, at + 12, p3);
}

struct Contact {
    float depth;
    uint32_t point;   // 16 bytes
    uint32_t vector;  // 16 bytes
};

// The staged hit from a contact, its y the mid-height of the current edge.
void StageHit(uint8_t* base, uint32_t query, const Contact& contact, uint32_t qs, uint32_t qt) {
    const uint32_t point = query + wq::kHitPoint;
    CopyVector(base, point, contact.point);
    SetFloat(base, point + 4, vl::MulF(vl::AddF(Float(base, qs + 4), Float(base, qt + 4)), Float(base, kMidWord)));
    CopyVector(base, query + wq::kHitNormal, query + wq::kNormal);
    CopyVector(base, query + wq::kHitVector, contact.vector);
    SetFloat(base, query + wq::kHitDepth, contact.depth);
    SetFloat(base, query + wq::kHitDepth2, contact.depth);
    CopyWord(base, query + wq::kHitWall, query + wq::kTestedCount);
    WallQueryAddHit(base, query, collision_hit::kWallKind);
}

struct Edge {
    uint32_t qs, qt;          // the current edge's corners
    float a, b, c, d;         // n . ps, n . pt, n . qs, n . qt
    float mxs, mzs, mxt, mzt; // the ends' ground-plane motions
};

// The crossing-edge steps: the current edge crosses the wall in the ground
// plane. False: no contact.
bool CrossingContact(uint8_t* base, uint32_t query, uint32_t cur, uint32_t frame, int e, const Edge& edge,
                     Contact& contact) {
    const uint32_t wall_a = query + wq::kWallA, wall_b = query + wq::kWallB;
    const uint32_t normal = query + wq::kNormal, direction = query + wq::kDirection;
    const float zero = Float(base, kZeroWord);
    const float off = Float(base, query + wq::kPlaneOffset);
    const float ds = vl::SubF(off, edge.c);
    const float dt = vl::SubF(off, edge.d);
    const float least = Float(base, kLeastWord);
    float us = vl::SubF(edge.c, edge.a);
    float ut = vl::SubF(edge.d, edge.b);
    if (us > least && us < zero) us = least;
    if (ut > least && ut < zero) ut = least;
    const float ss = DotTo(base, direction, edge.qs, frame + ef::kDirDotQs);
    const float st = DotTo(base, direction, edge.qt, frame + ef::kDirDotQt);
    const float start = Float(base, query + wq::kStartAlong), end = Float(base, query + wq::kEndAlong);
    const float lo = start <= end ? start : end, hi = start <= end ? end : start;
    const bool start_passed = ds > zero && vl::AddF(us, off) <= edge.a && lo <= ss && ss <= hi;
    const bool end_passed = dt > zero && vl::AddF(off, ut) <= edge.b && lo <= st && st <= hi;
    if (start_passed || end_passed) {
        const bool take_end = !start_passed || (end_passed && ds < dt);
        contact = take_end ? Contact{dt, edge.qt, normal} : Contact{ds, edge.qs, normal};
        return true;
    }

    // A wall end that pokes through the face the edge crosses.
    const uint32_t face = collision::BoxFace(cur, static_cast<uint32_t>(kEdgeFace[e]));
    const uint32_t face_normal = face + collision::kFaceNormal;
    if (!(DotTo(base, normal, face_normal, frame + ef::kFaceNormalDotCrossing) < zero)) return false;
    bool inside_a = true, inside_b = true;
    if (collision::BoxFaceCount() != 0 &&
        !EndsInsideSides(base, cur, query, frame, ef::kFaceSideA, ef::kFaceSideB, &inside_a, &inside_b))
        return false;
    const float reach = Float(base, kReachWord);
    const float gx = vl::MulF(Float(base, face_normal + 0), reach);
    const float gy = vl::MulF(Float(base, face_normal + 4), reach);
    const float gz = vl::MulF(Float(base, face_normal + 8), reach);

    const uint32_t probe_a = frame + ef::kFaceProbeA, probe_b = frame + ef::kFaceProbeB;
    bool ok_a = false, ok_b = false;
    if (inside_a) {
        SetFloat(base, probe_a + 0, vl::AddF(Float(base, wall_a + 0), gx));
        SetFloat(base, probe_a + 4, vl::AddF(Float(base, wall_a + 4), gy));
        SetFloat(base, probe_a + 8, vl::AddF(Float(base, wall_a + 8), gz));
        CopyWord(base, probe_a + 12, kOneWord);
        Segment(base, frame + ef::kFaceSegmentA, edge.qs, edge.qt, wall_a, probe_a);
        ok_a = SegmentsIntersect2D(base, frame + ef::kFaceSegmentA, probe_a) != 0;
        CopyWord(base, probe_a + 4, wall_a + 4);
    }
    if (inside_b) {
        SetFloat(base, probe_b + 0, vl::AddF(Float(base, wall_b + 0), gx));
        SetFloat(base, probe_b + 4, vl::AddF(gy, Float(base, wall_b + 4)));
        SetFloat(base, probe_b + 8, vl::AddF(Float(base, wall_b + 8), gz));
        CopyWord(base, probe_b + 12, kOneWord);
        Segment(base, frame + ef::kFaceSegmentB, edge.qs, edge.qt, wall_b, probe_b);
        ok_b = SegmentsIntersect2D(base, frame + ef::kFaceSegmentB, probe_b) != 0;
        CopyWord(base, probe_b + 4, wall_b + 4);
    }
    float len_a = 0.0f, len_b = 0.0f;
    if (ok_a) {
        len_a = vl::Vec3Direction(base, frame + ef::kToA, wall_a, probe_a);
        CopyWord(base, frame + ef::kToA + 12, kOneWord);
        if (len_a <= zero) ok_a = false;
        if (DotTo(base, frame + ef::kToA, face_normal, frame + ef::kFaceDotA) > zero &&
            DotTo(base, frame + ef::kToA, normal, frame + ef::kNormalDotA) < zero)
            ok_a = false;
    }
    if (ok_b) {
        len_b = vl::Vec3Direction(base, frame + ef::kToB, wall_b, probe_b);
        CopyWord(base, frame + ef::kToB + 12, kOneWord);
        if (len_b <= zero) ok_b = false;
        if (DotTo(base, frame + ef::kToB, face_normal, frame + ef::kFaceDotB) > zero &&
            DotTo(base, frame + ef::kToB, normal, frame + ef::kNormalDotB) < zero)
            ok_b = false;
    }
    if (!ok_a && !ok_b) return false;

    const uint32_t vector = frame + ef::kVector, point = frame + ef::kPoint;
    if (ok_a && (!ok_b || len_a > len_b)) {
        CopyVector(base, vector, frame + ef::kToA);
        contact = {len_a, probe_a, vector};
    } else if (ok_b && (!ok_a || len_a < len_b)) {
        CopyVector(base, vector, frame + ef::kToB);
        contact = {len_b, probe_b, vector};
    } else {
        // Both probes at one length (or lengths that do not compare): the
        // two crossings' average and the two directions' normalised sum.
        for (uint32_t lane = 0; lane < 12; lane += 4)
            SetFloat(base, vector + lane,
                     vl::AddF(Float(base, frame + ef::kToA + lane), Float(base, frame + ef::kToB + lane)));
        CopyWord(base, vector + 12, kOneWord);
        CopyWord(base, point + 12, kOneWord);
        const float mid = Float(base, kMidWord);
        SetFloat(base, point + 0, vl::MulF(vl::AddF(Float(base, probe_a + 0), Float(base, probe_b + 0)), mid));
        SetFloat(base, point + 4, vl::MulF(vl::AddF(Float(base, wall_a + 4), Float(base, wall_b + 4)), mid));
        SetFloat(base, point + 8, vl::MulF(vl::AddF(Float(base, probe_a + 8), Float(base, probe_b + 8)), mid));
        NormalizeVector(base, vector, vector);
        CopyWord(base, vector + 12, kOneWord);
        contact = {len_a, point, vector};
    }
    CopyVector(base, point, contact.point);
    contact.point = point;
    return true;
}

// The inside steps: the current edge does not cross the wall; both of the
// wall's ends inside the box's sides, probed back along the box's motion.
bool InsideContact(uint8_t* base, uint32_t query, uint32_t cur, uint32_t frame, int e, const Edge& edge,
                   Contact& contact) {
    const uint32_t wall_a = query + wq::kWallA, wall_b = query + wq::kWallB;
    const uint32_t normal = query + wq::kNormal;
    const float zero = Float(base, kZeroWord);
    bool inside_a = true, inside_b = true;
    if (collision::BoxFaceCount() != 0 &&
        !(EndsInsideSides(base, cur, query, frame, ef::kSideA, ef::kSideB, &inside_a, &inside_b) && inside_a &&
          inside_b))
        return false;
    const uint32_t probe_a = frame + ef::kProbeA, probe_b = frame + ef::kProbeB, offset = frame + ef::kOffset;
    CopyWord(base, probe_a + 12, kOneWord);
    CopyWord(base, probe_b + 12, kOneWord);
    CopyWord(base, offset + 12, kOneWord);
    const uint32_t face = collision::BoxFace(cur, static_cast<uint32_t>(kEdgeFace[e]));
    if (!(DotTo(base, normal, face + collision::kFaceNormal, frame + ef::kFaceNormalDotInside) < zero)) return false;

    const uint32_t motion = frame + ef::kVector;
    SetFloat(base, motion + 0, vl::AddF(edge.mxt, edge.mxs));
    CopyWord(base, motion + 4, kZeroWord);
    SetFloat(base, motion + 8, vl::AddF(edge.mzt, edge.mzs));
    CopyWord(base, motion + 12, kOneWord);
    if (DotTo(base, motion, motion, frame + ef::kMotionSquare) == zero) return false;
    NormalizeVector(base, motion, motion);
    CopyWord(base, motion + 12, kOneWord);
    if (DotTo(base, motion, normal, frame + ef::kMotionDotNormal) <= zero) CopyVector(base, motion, normal);

    const float reach = Float(base, kReachWord);
    const float vx = vl::MulF(Float(base, motion + 0), reach);
    const float vy = vl::MulF(Float(base, motion + 4), reach);
    const float vz = vl::MulF(Float(base, motion + 8), reach);
    SetFloat(base, probe_a + 0, vl::SubF(Float(base, wall_a + 0), vx));
    SetFloat(base, probe_a + 4, vl::SubF(Float(base, wall_a + 4), vy));
    SetFloat(base, probe_a + 8, vl::SubF(Float(base, wall_a + 8), vz));
    CopyWord(base, probe_a + 12, kOneWord);
    Segment(base, frame + ef::kProbeSegmentA, edge.qs, edge.qt, wall_a, probe_a);
    const bool ra = SegmentsIntersect2D(base, frame + ef::kProbeSegmentA, probe_a) != 0;
    CopyWord(base, probe_a + 4, wall_a + 4);
    SetFloat(base, probe_b + 0, vl::SubF(Float(base, wall_b + 0), vx));
    SetFloat(base, probe_b + 4, vl::SubF(Float(base, wall_b + 4), vy));
    SetFloat(base, probe_b + 8, vl::SubF(Float(base, wall_b + 8), vz));
    CopyWord(base, probe_b + 12, kOneWord);
    Segment(base, frame + ef::kProbeSegmentB, edge.qs, edge.qt, wall_b, probe_b);
    const bool rb = SegmentsIntersect2D(base, frame + ef::kProbeSegmentB, probe_b) != 0;
    CopyWord(base, probe_b + 4, wall_b + 4);
    if (!ra && !rb) return false;

    // From a crossing to its wall end: x and z, and the end's y less itself.
    auto offset_from = [&](uint32_t end, uint32_t crossing) {
        SetFloat(base, offset + 0, vl::SubF(Float(base, end + 0), Float(base, crossing + 0)));
        SetFloat(base, offset + 4, vl::SubF(Float(base, end + 4), Float(base, end + 4)));
        SetFloat(base, offset + 8, vl::SubF(Float(base, end + 8), Float(base, crossing + 8)));
        CopyWord(base, offset + 12, kOneWord);
    };
    uint32_t point;
    if (!ra) {
        offset_from(wall_b, probe_b);
        contact.depth = DotTo(base, offset, motion, frame + ef::kDepthOnlyB);
        point = probe_b;
    } else {
        CopyWord(base, offset + 12, kOneWord);
        SetFloat(base, offset + 0, vl::SubF(Float(base, wall_a + 0), Float(base, probe_a + 0)));
        SetFloat(base, offset + 4, vl::SubF(Float(base, wall_a + 4), Float(base, wall_a + 4)));
        SetFloat(base, offset + 8, vl::SubF(Float(base, wall_a + 8), Float(base, probe_a + 8)));
        if (!rb) {
            contact.depth = DotTo(base, offset, motion, frame + ef::kDepthOnlyA);
            point = probe_a;
        } else {
            const float ua = Dot(base, offset, motion);
            offset_from(wall_b, probe_b);
            const float ub = DotTo(base, offset, motion, frame + ef::kDepthBothB);
            Splat(base, frame + ef::kDepthA, ua);
            const bool take_b = ub > ua;
            contact.depth = take_b ? ub : ua;
            point = take_b ? probe_b : probe_a;
        }
    }
    CopyVector(base, frame + ef::kPoint, point);
    contact.point = frame + ef::kPoint;
    contact.vector = motion;
    return true;
}

}  // namespace

// sub_820FC900 WallQuery::EdgesAcrossWall(r3 query): 1 when it added a hit.
// Reads the query's shape, wall ends, direction, normal, along range and
// plane offset.
uint32_t WallQueryEdgesAcrossWall(uint8_t* base, uint32_t query, uint32_t frame) {
    const uint32_t shape = Word(base, query + wq::kShape);
    uint32_t prev = 0, cur = 0;
    // A guard only: the cell test, the one caller, declines a shape whose
    // placements are not both boxes before any wall, so this stage always
    // sees two boxes (the translated form does not look again). It keeps a
    // direct call from reading box corners out of another shape's record.
    if (!collision::CollisionShapePrevious(base, shape, prev) || !collision::CollisionShapeCurrent(base, shape, cur) ||
        Word(base, prev) != kBoxMark || Word(base, cur) != kBoxMark)
        return 0;
    for (const uint32_t at : {92u, 156u, 172u, 188u, 204u, 220u}) CopyWord(base, frame + at, kOneWord);

    const uint32_t normal = query + wq::kNormal;
    uint32_t found = 0;
    for (uint32_t e = 0; e < collision::BoxEdgeCount(); ++e) {
        if (e == 1 || e == 3 || e == 9 || e == 10) continue;
        const uint32_t s = collision::BoxEdgeStart(base, e), t = collision::BoxEdgeEnd(base, e);
        const uint32_t ps = collision::BoxCorner(prev, s), pt = collision::BoxCorner(prev, t);
        Edge edge{.qs = collision::BoxCorner(cur, s), .qt = collision::BoxCorner(cur, t)};
        edge.a = DotTo(base, normal, ps, frame + ef::kDotPs);
        edge.b = DotTo(base, normal, pt, frame + ef::kDotPt);
        edge.c = DotTo(base, normal, edge.qs, frame + ef::kDotQs);
        edge.d = DotTo(base, normal, edge.qt, frame + ef::kDotQt);
        const float off = Float(base, query + wq::kPlaneOffset);
        const float zero = Float(base, kZeroWord);
        if (edge.a > off && edge.b > off && edge.c > off) continue;  // in front before and at its start now
        if (vl::SubF(edge.c, edge.a) > zero && vl::SubF(edge.d, edge.b) > zero) continue;  // moving out
        edge.mxs = vl::SubF(Float(base, edge.qs + 0), Float(base, ps + 0));
        edge.mzs = vl::SubF(Float(base, edge.qs + 8), Float(base, ps + 8));
        edge.mxt = vl::SubF(Float(base, edge.qt + 0), Float(base, pt + 0));
        edge.mzt = vl::SubF(Float(base, edge.qt + 8), Float(base, pt + 8));

        Segment(base, frame + ef::kEdgePoints, edge.qs, edge.qt, query + wq::kWallA, query + wq::kWallB);
        const bool crosses = SegmentsIntersect2D(base, frame + ef::kEdgePoints, frame + ef::kPoint) != 0;
        Contact contact{};
        const int index = static_cast<int>(e);
        if (!(crosses ? CrossingContact(base, query, cur, frame, index, edge, contact)
                      : InsideContact(base, query, cur, frame, index, edge, contact)))
            continue;
        if (!(contact.depth > Float(base, kZeroWord))) continue;
        StageHit(base, query, contact, edge.qs, edge.qt);
        found = 1;
    }
    return found;
}

// Whether the wall's ends (ends +16 and +32, ends taken down to a multiple of
// 16) lie inside the box's side faces (all but faces 1 and 4): each end's
// dot with a face's normal, while it is still inside, splat at frame +
// offset_a (offset_b), against the face's plane distance.
bool EndsInsideSides(uint8_t* base, uint32_t box, uint32_t ends, uint32_t frame, uint32_t offset_a,
                     uint32_t offset_b, bool* inside_a, bool* inside_b) {
    if (collision::BoxFaceCount() == 0) return true;
    const uint32_t a = (ends & kAlign) + 16, b = (ends & kAlign) + 32;
    for (uint32_t f = 0; f < collision::BoxFaceCount(); ++f) {
        if (f == 1 || f == 4) continue;
        const uint32_t face = collision::BoxFace(box, f);
        if (*inside_a && DotTo(base, face + collision::kFaceNormal, a, frame + offset_a) > Float(base, face))
            *inside_a = false;
        if (*inside_b && DotTo(base, face + collision::kFaceNormal, b, frame + offset_b) > Float(base, face))
            *inside_b = false;
        if (!*inside_a && !*inside_b) return false;
    }
    return true;
}

}  // namespace track_collision
