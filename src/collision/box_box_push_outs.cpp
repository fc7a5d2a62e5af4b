// The box-box push-out search natively (see box_box.h): A's corners inside B
// and B's inside A pushed out along the push direction, then, when no corner
// gives a push-out, the pairs of edges that cross the other box's surface.
// Each writes the words of the title's function, with its temporaries in the
// guest frame the title's function would have had, every operation rounded
// to single precision.
#include <bit>
#include <cmath>

#include "collision/box_box.h"
#include "collision/shape_layout.h"
#include "collision/shapes.h"
#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "guest/fused_steps.h"
#include "vector_library/float_rules.h"
#include "vector_library/routines_inline.h"
#include "vector_library/vector_routines.h"

namespace collision {
namespace {

namespace vl = vector_library::inlined;

uint32_t Word(const uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }
void SetWord(uint8_t* base, uint32_t address, uint32_t value) { guest::store_be<uint32_t>(base, address, value); }
float Float(const uint8_t* base, uint32_t address) { return std::bit_cast<float>(Word(base, address)); }
void SetFloat(uint8_t* base, uint32_t address, float value) { SetWord(base, address, std::bit_cast<uint32_t>(value)); }
void SwapWords(uint8_t* base, uint32_t a, uint32_t b) {
    const uint32_t first = Word(base, a);
    SetWord(base, a, Word(base, b));
    SetWord(base, b, first);
}
// The record's word at +8 is the box at the current placement, the one push-outs are measured at.
uint32_t CurrentBox(const uint8_t* base, uint32_t query, uint32_t side) {
    return Word(base, Word(base, query + side) + 8);
}

// Corner stage temporaries (offsets from its F).
constexpr uint32_t kExit = 80, kExitFace = 84, kUnitDirection = 96, kScaledDirection = 112, kPush = 128;
constexpr uint32_t kPushZ = 144, kPushY = 160, kPushX = 176, kPushXY = 192;

// Edge stage temporaries.
constexpr uint32_t kNormal = 80, kMidGap = 96, kEdgeA = 112, kEdgeB = 128, kChosenNormal = 144;
constexpr uint32_t kChosenPoint = 160, kFlipped = 176, kGap = 192, kStartGap = 208, kPointOnB = 224;
constexpr uint32_t kSumA = 240, kSumB = 256, kFlagsA = 272, kFlagsB = 320;

// The accepted crossing of an edge's plane on `axis`: the segment from a to
// b meets the plane at `lead / span`; both other coordinates must lie within U.
bool CrossesFace(const uint8_t* base, uint32_t a, uint32_t b, uint32_t axis, bool upper, float one) {
    const float ak = Float(base, a + 4 * axis), bk = Float(base, b + 4 * axis);
    // For the upper plane with a = 3, b = 1 - 1 = 0 and one = 1, lead is 2 and the span 3, so t =
    // 2/3. For the lower plane with a = -2, b = 0, lead is -1 and the span -2, so t = 0.5. The
    // ends lie on different sides of the plane, which keeps the span from being zero.
    const float lead = upper ? vl::SubF(ak, one) : vl::AddF(one, ak);
    const float t = vl::DivF(lead, vl::SubF(ak, bk));
    for (uint32_t m = 0; m < 3; ++m) {
        if (m == axis) continue;
        const float am = Float(base, a + 4 * m), bm = Float(base, b + 4 * m);
        // A point exactly on the face's border still counts as a crossing.
        if (std::fabs(guest::Fmadds(vl::SubF(bm, am), t, am)) > one) return false;
    }
    return true;
}

}  // namespace

void BoxBoxPushOutCorners(uint8_t* base, uint32_t query, uint32_t sp, uint32_t& r3_left) {
    // The caller sees this value when the search declines; later exits overwrite it with the
    // address the title would have left.
    r3_left = query;
    if (!ImpactShapesAreBoxes(base, query)) return;
    QEL_LOG_ONCE("sub_820BE150 BoxBox::PushOutCorners");
    const uint32_t box_a = CurrentBox(base, query, kQueryRecordA);
    const uint32_t box_b = CurrentBox(base, query, kQueryRecordB);
    const float one = Float(base, kOneConstant), zero = Float(base, kZeroConstant);
    SetWord(base, sp + kUnitDirection + 12, Word(base, kZeroConstant));
    for (uint32_t k = 0; k < 3; ++k) {
        const float along = vl::Vec3DotOf(base, FaceNormal(box_b, k), query + kQueryPushDirection);
        // Projecting on B's first three normals and dividing by the half extents puts the push
        // direction in the frame of the block's corners, where B is the cube from -one to one.
        SetFloat(base, sp + kUnitDirection + 4 * k, vl::MulF(along, Float(base, box_b + kBoxInverseHalfExtents + 4 * k)));
    }
    r3_left = sp + kUnitDirection;
    // Without a direction no corner has an exit distance, so the search ends with the contact
    // untouched.
    if (vl::Vec3Dot(base, sp + kUnitDirection, sp + kUnitDirection) == zero) return;
    float best = zero;
    uint32_t best_face = 0xFFFFFFFFu, best_corner = 0xFFFFFFFFu;
    const uint32_t block = Word(base, query + 20);
    for (uint32_t i = 0; i < kCornerCount; ++i) {
        const uint32_t corner = block + kBlockCorners + kBlockCornerStride * i;
        // A nonzero outcode places the corner outside B, where there is nothing to push out.
        if (Word(base, corner + kBlockCornerOutcode) != 0) continue;
        // The exit distance starts high and shrinks to the nearest face along the direction. An
        // axis with no component of the direction leaves it alone.
        SetWord(base, sp + kExit, Word(base, kCornerExitStart));
        SetWord(base, sp + kExitFace, 0xFFFFFFFFu);
        for (uint32_t k = 0; k < 3; ++k) {
            const float d = Float(base, sp + kUnitDirection + 4 * k);
            const float c = Float(base, corner + 4 * k);
            const float p = Float(base, sp + kExit);
            if (d > zero) {
                const float w = vl::SubF(one, c);
                // Compares before dividing, as the exit shrinks. With c = 0.5 and d = 0.25, w is
                // 0.5 and the exit becomes 2 through face k.
                if (vl::MulF(p, d) > w) {
                    SetFloat(base, sp + kExit, vl::DivF(w, d));
                    SetWord(base, sp + kExitFace, k);
                }
            } else if (zero > d) {
                const float w = vl::AddF(one, c);
                // Mirrors the case above for the lower face. With c = 0.2, d = -0.8 and an exit of
                // 2 so far, 1.6 > 1.2 holds and the exit drops to 1.5 through face k + 3.
                if (-vl::MulF(d, p) > w) {
                    SetFloat(base, sp + kExit, -vl::DivF(w, d));
                    SetWord(base, sp + kExitFace, k + 3);
                }
            }
        }
        // Within a corner the smallest exit wins, but among corners the largest does: the push
        // must free the deepest one. Equal exits keep the lower corner index.
        if (Float(base, sp + kExit) > best) {
            best = Float(base, sp + kExit);
            best_face = Word(base, sp + kExitFace);
            best_corner = i;
        }
    }
    if (!(best > zero)) return;
    vl::Vec4Scaled(base, sp + kScaledDirection, sp + kUnitDirection, best);
    const uint32_t parts[3] = {kPushX, kPushY, kPushZ};
    for (uint32_t k = 3; k-- > 0;) {
        // Multiplying by the half extent undoes the normalisation, so the three parts add up to a
        // push in world units whose length can be compared with depths from the other role.
        const float scale = vl::MulF(Float(base, sp + kScaledDirection + 4 * k), Float(base, box_b + kBoxHalfExtents + 4 * k));
        vl::Vec4Scaled(base, sp + parts[k], FaceNormal(box_b, k), scale);
    }
    // Keep the order X + Y, then Z: each sum is rounded to single precision, so another grouping
    // could change the last bits.
    vl::Vec3Sum(base, sp + kPushXY, sp + kPushX, sp + kPushY);
    vl::Vec3Sum(base, sp + kPush, sp + kPushXY, sp + kPushZ);
    const float length = vl::Vec3Length(base, sp + kPush);
    r3_left = sp + kPush;
    const uint32_t contact = query + kQueryContact;
    // In the second role the depth already holds the first role's result, so a corner of the other
    // box replaces it just when its push is longer.
    if (!(length > Float(base, contact + kContactDepth))) return;
    if (best_face == 0xFFFFFFFFu) {
        // qel-fix: no axis bounded the deepest corner, so the title reads
        // "face -1", whose normal is the last corner of B's corner list. The
        // words are kept as the title writes them; the case is named once.
        QEL_LOG_ONCE("push-out corner without an exit face");
    }
    // Face -1 wraps to the word below face 0, inside the box record.
    const uint32_t normal = FaceNormal(box_b, 0) + kFaceStride * best_face;
    vl::Vec4Copy(base, contact + kContactPoint, Corner(box_a, best_corner));
    vl::Vec4Copy(base, contact + kContactNormal, normal);
    // Unlike ContactSet, this stores the push direction rather than a copy of the face normal.
    vl::Vec4Copy(base, contact + kContactDirection, query + kQueryPushDirection);
    SetFloat(base, contact + kContactDepth, length);
    SetWord(base, contact + kContactTime, Word(base, kZeroConstant));
    r3_left = contact + kContactDirection;
}

uint32_t BoxBoxSwapForPushOut(uint8_t* base, uint32_t query) {
    QEL_LOG_ONCE("sub_820BEBF0 BoxBox::SwapForPushOut");
    const double flip = Float(base, kFlipConstant);
    // With the roles exchanged the other box is the one to move, so the push direction turns round
    // as well as the contact.
    vl::Vec4ScaleTo(base, query + kQueryPushDirection, query + kQueryPushDirection, flip);
    ContactFlip(base, query + kQueryContact);
    SwapWords(base, query + kQueryRecordA, query + kQueryRecordB);
    // Just the blocks at the current placement change places, because the push-out stages read no
    // others. The pointers at +8 and +16 stay as they are, unlike in SwapForImpact.
    SwapWords(base, query + 12, query + 20);
    return query + 64;
}

uint32_t BoxBoxEdgesCrossing(uint8_t* base, uint32_t flags, uint32_t block) {
    QEL_LOG_ONCE("sub_820BF080 BoxBox::EdgesCrossing");
    const float one = Float(base, kOneConstant);
    uint32_t result = 0;
    for (uint32_t e = 0; e < kEdgeCount; ++e) {
        SetWord(base, flags + 4 * e, 0);
        const uint32_t a = block + kBlockCorners + kBlockCornerStride * BoxEdgesStart(base, e);
        const uint32_t b = block + kBlockCorners + kBlockCornerStride * BoxEdgesEnd(base, e);
        const uint32_t oa = Word(base, a + kBlockCornerOutcode), ob = Word(base, b + kBlockCornerOutcode);
        // Skips an edge with both ends beyond one plane, which cannot reach the box, and an edge
        // wholly inside, which crosses no face.
        if ((oa & ob) != 0 || (oa == 0 && ob == 0)) continue;
        SetWord(base, flags + 4 * e, 1);
        // The bits left are planes with exactly one end beyond them, the ones the edge must pass
        // through.
        const uint32_t bits = oa ^ ob;
        bool accepted = false;
        for (uint32_t bit = 0; bit < 6 && !accepted; ++bit) {
            // Bit 3, for example, gives axis 1 and the lower plane. One accepted face is enough,
            // so the remaining planes are not tried.
            if (bits & (1u << bit)) accepted = CrossesFace(base, a, b, bit / 2, bit % 2 == 0, one);
        }
        if (accepted) {
            result = 1;
        } else {
            // The edge passes through planes but misses the faces, so its flag is withdrawn and
            // the pair loop skips it.
            SetWord(base, flags + 4 * e, 0);
        }
    }
    return result;
}

void BoxBoxPushOutEdges(uint8_t* base, uint32_t query, uint32_t sp, uint32_t& r3_left) {
    r3_left = query;
    if (!ImpactShapesAreBoxes(base, query)) return;
    QEL_LOG_ONCE("sub_820BF320 BoxBox::PushOutEdges");
    const uint32_t box_a = CurrentBox(base, query, kQueryRecordA);
    const uint32_t box_b = CurrentBox(base, query, kQueryRecordB);
    // +20 holds A's corners seen from B, so these flags belong to A's edges; the ones from +12
    // belong to B's. If either box has no crossing edge there is no pair to test and the search
    // stops.
    r3_left = BoxBoxEdgesCrossing(base, sp + kFlagsA, Word(base, query + 20));
    if (r3_left == 0) return;
    r3_left = BoxBoxEdgesCrossing(base, sp + kFlagsB, Word(base, query + 12));
    if (r3_left == 0) return;
    const float zero = Float(base, kZeroConstant);
    const double flip = Float(base, kFlipConstant), mid = Float(base, kHalfConstant);
    const double least = std::bit_cast<double>(guest::load_be<uint64_t>(base, kEdgeSeparationLeast));
    float best = Float(base, kEdgeSeparationStart);
    SetWord(base, sp + kChosenNormal + 12, Word(base, kZeroConstant));
    SetWord(base, sp + kChosenPoint + 12, Word(base, kZeroConstant));
    for (uint32_t i = 0; i < kEdgeCount; ++i) {
        if (Word(base, sp + kFlagsA + 4 * i) == 0) continue;
        for (uint32_t j = 0; j < kEdgeCount; ++j) {
            if (Word(base, sp + kFlagsB + 4 * j) == 0) continue;
            const uint32_t a0 = Corner(box_a, BoxEdgeStart(base, i)), a1 = Corner(box_a, BoxEdgeEnd(base, i));
            const uint32_t b0 = Corner(box_b, BoxEdgeStart(base, j)), b1 = Corner(box_b, BoxEdgeEnd(base, j));
            vl::Vec3Difference(base, sp + kEdgeA, a1, a0);
            vl::Vec3Difference(base, sp + kEdgeB, b1, b0);
            vl::Vec3Cross(base, sp + kNormal, sp + kEdgeA, sp + kEdgeB);
            // Parallel edges have a zero cross product, which gives no separating normal and could
            // not be normalised.
            if (vl::Vec3Dot(base, sp + kNormal, sp + kNormal) == zero) continue;
            vl::Vec3NormalizeSelf(base, sp + kNormal);
            float unused = 0.0f;
            const uint32_t direction = BoxFaceDirection(base, box_b, j, sp - kFaceDirectionFrame, unused);
            // The cross product's sign depends on how the two edges happen to run. Turning the
            // normal against B's direction for edge j gives the separation below a consistent
            // sign.
            if (vl::Vec3DotOf(base, sp + kNormal, direction) > zero) {
                vl::Vec4Scaled(base, sp + kFlipped, sp + kNormal, flip);
                vl::Vec4Copy(base, sp + kNormal, sp + kFlipped);
            }
            vl::Vec3Difference(base, sp + kStartGap, b0, a0);
            // The normal is perpendicular to both edges, so the gap between any two of their
            // points has this same component along it; the start points serve as well as any.
            const float s = vl::Vec3DotOf(base, sp + kStartGap, sp + kNormal);
            // The bound is stored as a double, so the single-precision separation is widened for
            // the comparison.
            if (least > static_cast<double>(s)) continue;
            vl::Vec3Sum(base, sp + kSumB, b0, b1);
            vl::Vec3Sum(base, sp + kSumA, a0, a1);
            vl::Vec3Difference(base, sp + kGap, sp + kSumA, sp + kSumB);
            vl::Vec4Scaled(base, sp + kMidGap, sp + kGap, mid);
            const float gap = vl::Vec3Dot(base, sp + kMidGap, sp + kMidGap);
            // Drops pairs whose midpoints lie further apart than the length of both edges, in
            // squares. With edges of 2 and 4, a distance of 3 stays (9 > 4 but not > 16), while 5
            // is dropped (25 exceeds both).
            if (gap > vl::Vec3Dot(base, sp + kEdgeA, sp + kEdgeA) &&
                vl::Vec3Dot(base, sp + kMidGap, sp + kMidGap) > vl::Vec3Dot(base, sp + kEdgeB, sp + kEdgeB)) {
                continue;
            }
            // The normal must have a component along the push direction, and the smallest
            // separation wins. This is the reverse of the corner stage, which looks for the
            // largest exit among corners.
            if (vl::Vec3DotOf(base, query + kQueryPushDirection, sp + kNormal) > zero && best > s) {
                vl::Vec4Copy(base, sp + kChosenNormal, sp + kNormal);
                // The contact point is taken on B's edge, at the `mid` factor between its ends,
                // not at the closest approach of the two edges.
                vl::Vec3Lerp(base, sp + kPointOnB, b0, b1, mid);
                vl::Vec4Copy(base, sp + kChosenPoint, sp + kPointOnB);
                best = s;
            }
        }
    }
    const uint32_t contact = query + kQueryContact;
    r3_left = contact;
    // The first half fails when no pair was chosen, since `best` then still holds its start value.
    // The second keeps a deeper contact that is already there.
    if (Float(base, kEdgeSeparationStart) > best && best > Float(base, contact + kContactDepth)) {
        // ContactSet also copies the normal into the direction, so an edge contact carries the
        // edge normal there instead of the push direction.
        ContactSet(base, contact, sp + kChosenPoint, sp + kChosenNormal, best, Float(base, kZeroConstant));
        r3_left = contact + kContactDirection;
    }
}

bool BoxBoxFindPushOut(uint8_t* base, uint32_t query, uint32_t frame, uint32_t& r3_left) {
    if (!ImpactShapesAreBoxes(base, query)) return false;
    QEL_LOG_ONCE("sub_820BFB28 BoxBox::FindPushOut");
    r3_left = query;
    // A nonzero outcode for the whole seen box means one box lies beyond a face of the other at
    // the current placement. The search is then handled with nothing to push out, and the contact
    // stays as it was.
    if (Word(base, Word(base, query + 12) + kBlockOutcode) != 0) return true;
    if (Word(base, Word(base, query + 20) + kBlockOutcode) != 0) return true;
    uint32_t unused = 0;
    BoxBoxPushOutCorners(base, query, frame - kPushOutCornersFrame, unused);
    // The second corner pass runs with B in A's role. The swap after it restores records, blocks
    // and directions, which the edge stage needs because it reads A's corners through +20 again.
    BoxBoxSwapForPushOut(base, query);
    BoxBoxPushOutCorners(base, query, frame - kPushOutCornersFrame, unused);
    r3_left = BoxBoxSwapForPushOut(base, query);
    // Edges are a fallback: a positive depth from either corner pass ends the search.
    if (Float(base, query + kQueryContact + kContactDepth) > Float(base, kZeroConstant)) return true;
    BoxBoxPushOutEdges(base, query, frame - kPushOutEdgesFrame, r3_left);
    return true;
}

bool QueryFindPushOut(uint8_t* base, uint32_t query, uint32_t direction, uint32_t frame, uint32_t* found) {
    // While the table names another function, the native must not stand in for it. The test comes
    // before the first write so that the translated code can start from an unchanged query.
    if (!ImpactShapesAreBoxes(base, query) || Word(base, kBoxBoxPushOutWord) != kBoxBoxFindPushOut) return false;
    QEL_LOG_ONCE("sub_820BCDD0 Query::FindPushOut");
    const uint32_t contact = query + kQueryContact;
    vl::Vec4Copy(base, query + kQueryPushDirection, direction);
    // Zero depth is the value the stages have to exceed and also the mark for nothing found, so it
    // must be reset before the search.
    SetWord(base, contact + kContactDepth, Word(base, kZeroConstant));
    SetWord(base, contact + kContactTime, Word(base, kSpanConstant));
    SetWord(base, contact + kContactFirstTime, Word(base, kSpanConstant));
    uint32_t unused = 0;
    // Each frame is derived from the one above it: FindPushOut gets frame - 96, and its corner
    // stage works at frame - 96 - 304 = frame - 400.
    BoxBoxFindPushOut(base, query, frame - kFindPushOutFrame, unused);
    *found = Float(base, contact + kContactDepth) > Float(base, kZeroConstant) ? 1 : 0;
    return true;
}

}  // namespace collision
