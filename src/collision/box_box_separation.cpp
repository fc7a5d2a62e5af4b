// The box-box separation tests natively (see box_box.h): each writes the
// words of the title's function, the temporaries of its frame included,
// through the same vector routines, with every operation rounded to single
// precision in the title's grouping.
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

// Addresses are 32-bit offsets from base and words are big-endian, so every access goes through
// these helpers. The float pair only reinterprets bits: a value passes through unchanged.
uint32_t Word(const uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }
void SetWord(uint8_t* base, uint32_t address, uint32_t value) { guest::store_be<uint32_t>(base, address, value); }
float Float(const uint8_t* base, uint32_t address) { return std::bit_cast<float>(Word(base, address)); }
void SetFloat(uint8_t* base, uint32_t address, float value) { SetWord(base, address, std::bit_cast<uint32_t>(value)); }

// n counts from 1, so block 1 is the first word of the table; n = 0 would read the word before it.
uint32_t Block(const uint8_t* base, uint32_t query, uint32_t n) { return Word(base, query + kQueryBlocks + 4 * (n - 1)); }
uint32_t CornerOf(uint32_t block, uint32_t i) { return block + kBlockCorners + kBlockCornerStride * i; }

// x, y, z of `from` and the zero word, into `to`.
void CopyWithZero(uint8_t* base, uint32_t to, uint32_t from) {
    for (uint32_t k = 0; k < 12; k += 4) SetWord(base, to + k, Word(base, from + k));
    SetWord(base, to + 12, Word(base, kZeroConstant));
}

// The outcode of one corner: per coordinate, above U or below L.
uint32_t CornerOutcode(const uint8_t* base, uint32_t corner) {
    // Each axis owns two bits: bit 2k for above, bit 2k + 1 for below. A corner above on x and
    // below on z gives 1 | 32 = 33. A coordinate equal to a bound sets nothing, and neither does a
    // NaN, since both comparisons are strict.
    const float upper = Float(base, kOneConstant);
    const float lower = Float(base, kLowerBoundConstant);
    uint32_t code = 0;
    for (uint32_t k = 0; k < 3; ++k) {
        const float c = Float(base, corner + 4 * k);
        if (c > upper) {
            code |= 1u << (2 * k);
        } else if (lower > c) {
            code |= 2u << (2 * k);
        }
    }
    return code;
}

// The face a cached byte names: the lowest of bits 1, 2, 4, 8, 16 that is
// set, in that order, else face 5.
uint32_t CachedFace(uint32_t bits) {
    // The table undoes the outcode layout: the "above" bit of axis j names face j and the "below"
    // bit names face j + 3. For 0x0A, bits 2 and 8 are set, the lower one wins and the face is 3.
    // Zero would also fall through to 5, so callers first check that one of the six bits is set.
    constexpr uint32_t kFaces[5] = {0, 3, 1, 4, 2};
    for (uint32_t n = 0; n < 5; ++n) {
        if (bits & (1u << n)) return kFaces[n];
    }
    return 5;
}

// A record holds three shape addresses, and all must carry the box vtable, because the tests read
// box-only fields from the shapes at +4 and +8.
bool RecordIsBoxes(const uint8_t* base, uint32_t record) {
    return IsBox(base, Word(base, record)) && IsBox(base, Word(base, record + 4)) &&
           IsBox(base, Word(base, record + 8));
}

// RelativePlacement with the outcode stored at +64.
void PlaceBlock(uint8_t* base, uint32_t a, uint32_t block, uint32_t b) {
    // The outcode is computed from the rows and centre in the block, so the placement has to be
    // written first.
    BoxRelativePlacement(base, a, block, b);
    SetWord(base, block + kBlockOutcode, BoxBoxOutcode(base, block));
}

// B's centre in A's normalised frame (the first step of the placement).
void Center(uint8_t* base, uint32_t a, uint32_t block, uint32_t b) {
    // The offset from face j's plane is scaled by the inverse half extent, then one is added,
    // which puts A's faces at 1 and -1 and its centre at 0. With A at the origin, half extent 2
    // and B's centre at 5, the offset is 3 and the result 3 * 0.5 + 1 = 2.5. The multiply-add is
    // fused, so splitting it could change the last bit.
    const float one = Float(base, kOneConstant);
    for (uint32_t j = 0; j < 3; ++j) {
        const float along = vl::Vec3DotOf(base, b + kShapeCenter, FaceNormal(a, j));
        const float offset = vl::SubF(along, Float(base, Face(a, j)));
        SetFloat(base, block + kBlockCenter + 4 * j,
                 guest::Fmadds(offset, Float(base, a + kBoxInverseHalfExtents + 4 * j), one));
    }
}

}  // namespace

// Rewrites the centre alone and leaves the block's rows as they were, which holds only while
// neither box has turned since the full placement.
void BoxRelativeCenter(uint8_t* base, uint32_t a, uint32_t block, uint32_t b) {
    QEL_LOG_ONCE("sub_820BA5D8 BoxShape::RelativeCenter");
    Center(base, a, block, b);
}

void BoxRelativePlacement(uint8_t* base, uint32_t a, uint32_t block, uint32_t b) {
    QEL_LOG_ONCE("sub_820BA408 BoxShape::RelativePlacement");
    Center(base, a, block, b);
    // Which two factors are multiplied first: the half extent and the
    // inverse, the half extent and the dot, or the inverse and the dot.
    enum Grouping { kExtents, kExtentDot, kInverseDot };
    // Indexed by B's axis i, then A's axis j. The three groupings are equal on paper but round
    // differently, so unifying them would change stored words.
    constexpr Grouping kGrouping[3][3] = {{kExtents, kExtentDot, kExtents},
                                          {kInverseDot, kExtentDot, kInverseDot},
                                          {kInverseDot, kExtentDot, kInverseDot}};
    // Row i becomes B's half axis i measured in A's half extents: the half extent times the cosine
    // between the normals, divided by A's extent. For h = 3, s = 0.5 and parallel normals the
    // entry is 1.5.
    for (uint32_t i = 0; i < 3; ++i) {
        const float h = Float(base, b + kBoxHalfExtents + 4 * i);
        for (uint32_t j = 0; j < 3; ++j) {
            const float s = Float(base, a + kBoxInverseHalfExtents + 4 * j);
            const float d = vl::Vec3DotOf(base, FaceNormal(b, i), FaceNormal(a, j));
            float m = 0.0f;
            switch (kGrouping[i][j]) {
                case kExtents: m = vl::MulF(vl::MulF(h, s), d); break;
                case kExtentDot: m = vl::MulF(s, vl::MulF(h, d)); break;
                case kInverseDot: m = vl::MulF(h, vl::MulF(s, d)); break;
            }
            SetFloat(base, block + 16 * i + 4 * j, m);
        }
    }
}

// Tests A's three axes in its normalised frame, where A reaches from -1 to 1. B's reach along axis
// j is the sum of the absolute entries in column j. With a centre at 2.5 and a reach of 1, the
// extent is 2 and 2.5 - 2 > 0 sets the "above" bit. Boxes that just touch set no bit.
uint32_t BoxBoxOutcode(uint8_t* base, uint32_t block) {
    QEL_LOG_ONCE("sub_820BD0C8 BoxBox::Outcode");
    const float one = Float(base, kOneConstant);
    const float zero = Float(base, kZeroConstant);
    uint32_t code = 0;
    for (uint32_t j = 0; j < 3; ++j) {
        const float m0 = std::fabs(Float(base, block + 4 * j));
        const float m1 = std::fabs(Float(base, block + 16 + 4 * j));
        const float m2 = std::fabs(Float(base, block + 32 + 4 * j));
        // The order of the additions, rows 1 and 2, then row 0, then one, decides the rounding and
        // must stay.
        const float extent = vl::AddF(vl::AddF(vl::AddF(m1, m2), m0), one);
        const float t = Float(base, block + kBlockCenter + 4 * j);
        if (vl::SubF(t, extent) > zero) {
            code |= 1u << (2 * j);
        } else if (zero > vl::AddF(t, extent)) {
            code |= 2u << (2 * j);
        }
    }
    return code;
}

void BoxBoxBlockCorners(uint8_t* base, uint32_t block, uint32_t sp) {
    QEL_LOG_ONCE("sub_820BC978 BoxBox::BlockCorners");
    // Corner 0 is the centre plus all three rows; the other corners are reached from it.
    vl::Vec3AddCopy(base, sp + 240, block + kBlockCenter, block + 0);
    vl::Vec3AddCopy(base, sp + 96, sp + 240, block + 16);
    vl::Vec3AddCopy(base, sp + 80, sp + 96, block + 32);
    CopyWithZero(base, sp + 176, sp + 80);
    vl::Vec4Copy(base, CornerOf(block, 0), sp + 176);
    // The walk from corner 0: from, row, subtracted, the slot, to.
    struct Step {
        uint32_t from, row;
        bool minus;
        uint32_t slot, to;
    };
    // Bit k of a corner's index means row k is subtracted, the same numbering as in BoxSetCorners.
    // Each step changes one bit, as in 0, 1, 3, 2, 6, 4, 5, 7 with 6 to 4 adding row 1 back. A
    // step reads a corner written by an earlier one, so the order is fixed. Rounding also builds
    // up along the walk, so computing a corner directly from the centre could give other bits.
    constexpr Step kSteps[7] = {{0, 0, true, 224, 1},  {1, 1, true, 208, 3},  {3, 0, false, 192, 2},
                                {2, 2, true, 160, 6},  {6, 1, false, 112, 4}, {4, 0, true, 128, 5},
                                {5, 1, true, 144, 7}};
    const double factor = Float(base, kSpanConstant);
    for (const Step& step : kSteps) {
        vl::Vec3ScaledCopy(base, sp + 80, block + 16 * step.row, factor);
        CopyWithZero(base, sp + step.slot, sp + 80);
        if (step.minus) {
            vl::Vec3Difference(base, sp + 96, CornerOf(block, step.from), sp + step.slot);
        } else {
            vl::Vec3Sum(base, sp + 96, CornerOf(block, step.from), sp + step.slot);
        }
        vl::Vec4Copy(base, CornerOf(block, step.to), sp + 96);
    }
    // The outcodes wait until the walk has finished, and are taken from the stored, rounded
    // coordinates.
    for (uint32_t i = 0; i < kCornerCount; ++i)
        SetWord(base, CornerOf(block, i) + kBlockCornerOutcode, CornerOutcode(base, CornerOf(block, i)));
}

// Shifts the corners in place and refreshes each outcode from the moved coordinates. The shift is
// read again for every corner, so it must not lie inside the corner array.
void BoxBoxMoveCorners(uint8_t* base, uint32_t corners, uint32_t shift) {
    QEL_LOG_ONCE("sub_820BCCE8 BoxBox::MoveCorners");
    for (uint32_t i = 0; i < kCornerCount; ++i) {
        const uint32_t corner = corners + kBlockCornerStride * i;
        vl::Vec3Add(base, corner, corner, shift);
        SetWord(base, corner + kBlockCornerOutcode, CornerOutcode(base, corner));
    }
}

// One face plane is tested against the other box at both poses, and both must pass for a result of
// 1.
uint32_t BoxBoxFaceSeparates(uint8_t* base, uint32_t face_previous, uint32_t face_current, uint32_t b_previous,
                             uint32_t b_current) {
    QEL_LOG_ONCE("sub_820BB300 BoxBox::FaceSeparates");
    // B's radius along the face's normal and its centre's distance from the plane.
    auto measure = [base](uint32_t face, uint32_t box, float& radius, float& distance) {
        const uint32_t normal = face + kFaceNormal;
        float along[3];
        for (uint32_t k = 0; k < 3; ++k) along[k] = std::fabs(vl::Vec3DotOf(base, FaceNormal(box, k), normal));
        const float h0 = Float(base, box + kBoxHalfExtents);
        const float h1 = Float(base, box + kBoxHalfExtents + 4);
        const float h2 = Float(base, box + kBoxHalfExtents + 8);
        // Only the h1 product is rounded by itself; the h2 and h0 terms are fused onto it in that
        // order.
        radius = guest::Fmadds(h0, along[0], guest::Fmadds(h2, along[2], vl::MulF(h1, along[1])));
        distance = vl::SubF(vl::Vec3DotOf(base, box + kShapeCenter, normal), Float(base, face));
    };
    float radius = 0.0f, distance = 0.0f;
    measure(face_previous, b_previous, radius, distance);
    // The two poses treat a tie differently: with radius 1 and distance 1 the previous pose passes
    // here, while the current pose below needs the distance to be strictly greater.
    if (radius > distance) return 0;
    measure(face_current, b_current, radius, distance);
    return distance > radius ? 1 : 0;
}

// The return value says whether the pair was handled, and *result holds the answer. On false,
// nothing has been written and *result is untouched.
bool BoxBoxSeparated(uint8_t* base, uint32_t query, uint32_t faces, uint32_t sp, uint32_t* result) {
    const uint32_t record_a = Word(base, query + kQueryRecordA);
    const uint32_t record_b = Word(base, query + kQueryRecordB);
    if (!RecordIsBoxes(base, record_a) || !RecordIsBoxes(base, record_b)) return false;
    QEL_LOG_ONCE("sub_820BD280 BoxBox::Separated");
    const uint32_t previous_a = Word(base, record_a + 4), current_a = Word(base, record_a + 8);
    const uint32_t previous_b = Word(base, record_b + 4), current_b = Word(base, record_b + 8);
    // The cached word keeps A's face bits in bits 0 to 5 and B's in bits 8 to 13. A's are tried
    // first, and B's only when A has none.
    const uint32_t cached = Word(base, faces);
    if (cached != 0) {
        uint32_t hit = 0;
        if (cached & 0x3F) {
            const uint32_t f = CachedFace(cached);
            hit = BoxBoxFaceSeparates(base, Face(previous_a, f), Face(current_a, f), previous_b, current_b);
        } else if (cached & 0x3F00) {
            const uint32_t f = CachedFace(cached >> 8);
            hit = BoxBoxFaceSeparates(base, Face(previous_b, f), Face(current_b, f), previous_a, current_a);
        }
        // A hit on the cached face leaves the cache word and all four blocks as they were, so the
        // blocks may still describe earlier poses.
        if (hit) {
            *result = 1;
            return true;
        }
    }
    const uint32_t blocks[4] = {Block(base, query, 1), Block(base, query, 2), Block(base, query, 3),
                                Block(base, query, 4)};
    PlaceBlock(base, previous_a, blocks[0], previous_b);
    PlaceBlock(base, current_a, blocks[1], current_b);
    // A shared bit means the same face separates the boxes at both poses. Outcodes 5 and 4 give 4,
    // which CachedFace reads as face 1; outcodes 1 and 4 share nothing, although each pose is
    // separated by itself.
    uint32_t common = Word(base, blocks[0] + kBlockOutcode) & Word(base, blocks[1] + kBlockOutcode);
    if (common != 0) {
        SetWord(base, faces, common);
        *result = 1;
        return true;
    }
    // The same test with the roles swapped, using B's faces. It runs only if A's faces failed, so
    // blocks 3 and 4 are not refreshed after a hit above.
    PlaceBlock(base, previous_b, blocks[2], previous_a);
    PlaceBlock(base, current_b, blocks[3], current_a);
    common = Word(base, blocks[2] + kBlockOutcode) & Word(base, blocks[3] + kBlockOutcode);
    if (common != 0) {
        // The shift marks the bits as B's: a common value of 0x10 is stored as 0x1000 and is read
        // back next time as face 2 of B.
        SetWord(base, faces, common << 8);
        *result = 1;
        return true;
    }
    // With no separating face the cache is cleared, so the next call goes straight to the
    // placements.
    SetWord(base, faces, 0);
    // Corners are built only for a pair that was not separated, from rows and centres placed
    // above. All four calls share one scratch frame.
    for (uint32_t block : blocks) BoxBoxBlockCorners(base, block, sp - kBlockCornersFrame);
    *result = 0;
    return true;
}

// Relies on blocks that BoxBoxSeparated has filled: it reads the previous-pose outcodes in blocks
// 1 and 3 and the rows in blocks 2 and 4 without recomputing them. Only the current centres,
// outcodes and corners are brought up to date, so the move must be a pure translation.
bool BoxBoxSeparatedAfterMove(uint8_t* base, uint32_t query, uint32_t sp, uint32_t* result) {
    const uint32_t record_a = Word(base, query + kQueryRecordA);
    const uint32_t record_b = Word(base, query + kQueryRecordB);
    if (!IsBox(base, Word(base, record_a)) || !IsBox(base, Word(base, record_b))) return false;
    QEL_LOG_ONCE("sub_820BD578 BoxBox::SeparatedAfterMove");
    const uint32_t current_a = Word(base, record_a + 8), current_b = Word(base, record_b + 8);
    const uint32_t block1 = Block(base, query, 1), block2 = Block(base, query, 2);
    const uint32_t block3 = Block(base, query, 3), block4 = Block(base, query, 4);
    // The old centre has to be saved before the next call overwrites it, because the corner shift
    // is measured from it.
    CopyWithZero(base, sp + 80, block2 + kBlockCenter);
    BoxRelativeCenter(base, current_a, block2, current_b);
    SetWord(base, block2 + kBlockOutcode, BoxBoxOutcode(base, block2));
    // Block 2 already has its new centre and outcode here, but a return at this point leaves its
    // corners unmoved and block 4 untouched.
    if (Word(base, block1 + kBlockOutcode) & Word(base, block2 + kBlockOutcode)) {
        *result = 1;
        return true;
    }
    CopyWithZero(base, sp + 112, block4 + kBlockCenter);
    BoxRelativeCenter(base, current_b, block4, current_a);
    SetWord(base, block4 + kBlockOutcode, BoxBoxOutcode(base, block4));
    if (Word(base, block3 + kBlockOutcode) & Word(base, block4 + kBlockOutcode)) {
        *result = 1;
        return true;
    }
    // The shift is the new centre minus the saved one: from 2.5 to 2.25 on x, every corner moves
    // by -0.25. Moving the existing corners avoids repeating the walk in BoxBoxBlockCorners.
    vl::Vec3SubCopy(base, sp + 144, block2 + kBlockCenter, sp + 80);
    CopyWithZero(base, sp + 96, sp + 144);
    BoxBoxMoveCorners(base, CornerOf(block2, 0), sp + 96);
    vl::Vec3SubCopy(base, sp + 144, block4 + kBlockCenter, sp + 112);
    CopyWithZero(base, sp + 128, sp + 144);
    BoxBoxMoveCorners(base, CornerOf(block4, 0), sp + 128);
    *result = 0;
    return true;
}

// Adds only the outer stack frame, so that the temporaries land at the expected addresses below
// sp. The log line is reached only when the pair was handled.
bool QuerySeparated(uint8_t* base, uint32_t query, uint32_t faces, uint32_t sp, uint32_t* result) {
    if (!BoxBoxSeparated(base, query, faces, sp - kSeparatedFrame, result)) return false;
    QEL_LOG_ONCE("sub_820BD508 Query::Separated");
    return true;
}

bool QuerySeparatedAfterMove(uint8_t* base, uint32_t query, uint32_t sp, uint32_t* result) {
    // As above, false means the pair was not two boxes and *result was not set.
    if (!BoxBoxSeparatedAfterMove(base, query, sp - kSeparatedAfterMoveFrame, result)) return false;
    QEL_LOG_ONCE("sub_820BD6E0 Query::SeparatedAfterMove");
    return true;
}

}  // namespace collision
