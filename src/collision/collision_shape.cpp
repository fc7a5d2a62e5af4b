// The collision shape record's natives (see collision_shape.h). They write
// the words of the title's functions, the temporaries of its frames
// included, and call the box natives where the title calls the box's slots.
#include "collision/collision_shape.h"

#include <bit>

#include "collision/shape_layout.h"
#include "collision/shapes.h"
#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "matrix_math/setup.h"
#include "memory/crt_allocators.h"
#include "vector_library/float_rules.h"
#include "vector_library/routines_inline.h"
#include "vector_library/vector_routines.h"

namespace collision {
namespace {

namespace vl = vector_library::inlined;

// Keeps a collision shape's two placed copies, and the motion and bounds derived from them, up to
// date in guest memory. SetUp clones the shape twice and places both copies alike; after that
// Place swaps the two copy words and places the older copy anew, while Translate shifts the
// current copy where it stands. Both then rebuild the motion from the copies and finish with the
// bounds, so the copies must be in place before either step runs. The functions that can decline
// test their boxes before the first write, so the caller can still run the translated function on
// an unchanged record.
uint32_t Word(const uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }
void SetWord(uint8_t* base, uint32_t address, uint32_t value) { guest::store_be<uint32_t>(base, address, value); }
float Float(const uint8_t* base, uint32_t address) { return std::bit_cast<float>(Word(base, address)); }
void SetFloat(uint8_t* base, uint32_t address, float value) { SetWord(base, address, std::bit_cast<uint32_t>(value)); }

// A copy the record may delete natively: 0, or a box that is a block of the
// native heap.
bool CopyDeletable(const uint8_t* base, uint32_t copy) {
    return copy == 0 || (IsBox(base, copy) && Deletable(copy));
}

bool CopiesDeletable(const uint8_t* base, uint32_t record) {
    const uint32_t previous = Word(base, record + kRecordPrevious);
    const uint32_t current = Word(base, record + kRecordCurrent);
    if (!CopyDeletable(base, previous) || !CopyDeletable(base, current)) return false;
    // Two equal non-zero words would make DeleteCopies delete one block twice. Both words 0 pass,
    // as does one copy beside a 0.
    return previous == 0 || previous != current;
}

// Slot 0 with flags 1 of each non-zero copy, +4 then +8, each word cleared.
void DeleteCopies(uint8_t* base, uint32_t record) {
    for (uint32_t word : {kRecordPrevious, kRecordCurrent}) {
        const uint32_t copy = Word(base, record + word);
        if (copy == 0) continue;
        ShapeDeletingDestructor(base, copy, 1);
        // Clearing the word right after the delete means a second pass finds 0 and skips it.
        SetWord(base, record + word, 0);
    }
}

// The rotation part of the motion: +48 + 16i + 4j = row i of cur . row j of
// prev, i outer.
void MotionRotation(uint8_t* base, uint32_t record) {
    const uint32_t previous = Word(base, record + kRecordPrevious);
    const uint32_t current = Word(base, record + kRecordCurrent);
    for (uint32_t i = 0; i < 3; ++i) {
        for (uint32_t j = 0; j < 3; ++j) {
            // For i = 1, j = 2 the dot of current row 1 and previous row 2 goes to +48 + 16 + 8 =
            // +72. When both copies have the same orthonormal rows the nine values form an
            // identity. The fourth word of each row is not written here.
            const float dot = vl::Vec3Dot(base, current + kShapeRow0 + 16 * i, previous + kShapeRow0 + 16 * j);
            SetFloat(base, record + kRecordMotion + 16 * i + 4 * j, dot);
        }
    }
}

}  // namespace

bool CollisionShapePrevious(uint8_t* base, uint32_t record, uint32_t& out) {
    // The test is on the shape at +0, not on the copy handed out, which may be 0. On false `out`
    // keeps the caller's value.
    if (!IsBox(base, Word(base, record + kRecordShape))) return false;
    QEL_LOG_ONCE("sub_820BADF8 CollisionShape::Previous");
    out = Word(base, record + kRecordPrevious);
    return true;
}

bool CollisionShapeCurrent(uint8_t* base, uint32_t record, uint32_t& out) {
    if (!IsBox(base, Word(base, record + kRecordShape))) return false;
    QEL_LOG_ONCE("sub_820BAE38 CollisionShape::Current");
    out = Word(base, record + kRecordCurrent);
    return true;
}

// Returns the address of the centre inside the current copy, not its value. Place swaps the
// copies, so an address taken before it belongs to the previous copy afterwards.
uint32_t CollisionShapeCurrentCenter(uint8_t* base, uint32_t record) {
    QEL_LOG_ONCE("sub_820BAB20 CollisionShape::CurrentCenter");
    return Word(base, record + kRecordCurrent) + kShapeCenter;
}

uint32_t CollisionShapePreviousCenter(uint8_t* base, uint32_t record) {
    QEL_LOG_ONCE("sub_820BAB30 CollisionShape::PreviousCenter");
    return Word(base, record + kRecordPrevious) + kShapeCenter;
}

bool CollisionShapeDestroyable(uint8_t* base, uint32_t record) { return CopiesDeletable(base, record); }

bool CollisionShapeDestroy(uint8_t* base, uint32_t record, uint32_t& out) {
    if (!CopiesDeletable(base, record)) return false;
    QEL_LOG_ONCE("sub_820BAAA0 CollisionShape::~CollisionShape");
    // Read before DeleteCopies clears the word. A non-zero value then names a copy that has
    // already been deleted, so it serves as a register result and not as a box.
    out = Word(base, record + kRecordCurrent);
    DeleteCopies(base, record);
    return true;
}

float CollisionShapeUpdateBounds(uint8_t* base, uint32_t record) {
    QEL_LOG_ONCE("sub_820BAC00 CollisionShape::UpdateBounds");
    // The bounds enclose a sphere of the shape's radius at both centres. With radius 2 and centres
    // at x = 1 and x = 4, the lower bound is 1 - 2 = -1 and the upper 4 + 2 = 6. Both copy words
    // must be non-zero here, as nothing tests them.
    const float radius = ShapeRadius(base, Word(base, record + kRecordShape));
    const uint32_t previous = Word(base, record + kRecordPrevious) + kShapeCenter;
    const uint32_t current = Word(base, record + kRecordCurrent) + kShapeCenter;
    for (uint32_t i = 0; i < 3; ++i) {
        const float a = Float(base, previous + 4 * i);
        const float b = Float(base, current + 4 * i);
        // A library minimum and maximum could pick the other operand for a NaN or for zeros of
        // opposite sign, which would change the words stored.
        const bool ordered_up = b > a;  // equal or unordered: b is the low one
        const float low = ordered_up ? a : b;
        const float high = ordered_up ? b : a;
        SetFloat(base, record + kRecordLowerBounds + 4 * i, vl::SubF(low, radius));
        SetFloat(base, record + kRecordUpperBounds + 4 * i, vl::AddF(high, radius));
    }
    return radius;
}

// Row 3 is written twice: first as the plain difference of the centres, then as the current centre
// negated, transformed by the motion and added back. With an identity rotation, current x = 5 and
// previous x = 3, the difference is 2, the transform gives -5 + 2 = -3, and adding 5 gives 2
// again. The rotation rows must already be right.
void MotionRow(uint8_t* base, uint32_t record, uint32_t frame) {
    const uint32_t previous = Word(base, record + kRecordPrevious);
    const uint32_t current = Word(base, record + kRecordCurrent);
    const uint32_t one = Word(base, kOneConstant);
    const uint32_t row3 = record + kRecordMotionRow3;
    // The centres' difference, then the row as (x, y, z, U).
    vl::Vec3Difference(base, frame + 144, current + kShapeCenter, previous + kShapeCenter);
    SetWord(base, frame + 80, Word(base, frame + 144));
    SetWord(base, frame + 88, Word(base, frame + 152));
    SetWord(base, frame + 84, Word(base, frame + 148));
    SetWord(base, frame + 92, one);
    // This first store must come before the transform below, which reads row 3 as part of the
    // matrix at +48.
    for (uint32_t k = 0; k < 16; k += 4) SetWord(base, row3 + k, Word(base, frame + 80 + k));
    // The current centre negated, under the whole motion, plus the centre.
    for (uint32_t k = 0; k < 12; k += 4) SetWord(base, frame + 96 + k, Word(base, current + kShapeCenter + k) ^ 0x80000000u);
    SetWord(base, frame + 108, Word(base, kZeroConstant));
    vl::MatrixTransformPoint(base, frame + 128, record + kRecordMotion, frame + 96);
    vl::Vec3Sum(base, frame + 144, frame + 128, current + kShapeCenter);
    SetWord(base, frame + 112, Word(base, frame + 144));
    SetWord(base, frame + 124, one);
    SetWord(base, frame + 120, Word(base, frame + 152));
    SetWord(base, frame + 116, Word(base, frame + 148));
    for (uint32_t k = 0; k < 16; k += 4) SetWord(base, row3 + k, Word(base, frame + 112 + k));
}

bool CollisionShapeSetUp(uint8_t* base, uint32_t record, uint32_t shape, uint32_t matrix, uint32_t memory,
                         uint32_t scratch, float& f1_left) {
    // Every reason to decline is checked before DeleteCopies, because the translated function
    // could not start over from a record whose copies are gone. The process heap matters only when
    // the caller passes no memory of its own.
    if (!IsBox(base, shape) || !CopiesDeletable(base, record)) return false;
    if (memory == 0 && memory::crt::GetProcessHeap(base) == 0) return false;
    QEL_LOG_ONCE("sub_820BB580 CollisionShape::SetUp");
    // The shape is cloned after this, so it must not be one of the record's own copies.
    DeleteCopies(base, record);
    for (uint32_t word : {kRecordPrevious, kRecordCurrent}) {
        uint32_t copy = 0;
        float clone_f1 = 0.0f;
        // qel-fix: the allocation layer was asked before anything was
        // written (the process heap's handle); should it still refuse the
        // 496 bytes after the old copies are gone, there is no translated
        // remainder to hand over to, and the title ends with the line that a
        // failed clone allocation gives.
        if (!BoxClone(base, shape, memory, scratch - kCloneFrame, copy, clone_f1)) FailCloneAllocation(shape);
        SetWord(base, record + word, copy);
    }
    for (uint32_t word : {kRecordPrevious, kRecordCurrent}) {
        float place_f1 = 0.0f;
        // Both copies get the same matrix, so the record starts with no movement between them,
        // which agrees with the identity stored below.
        BoxPlace(base, Word(base, record + word), matrix, shape, scratch - kPlaceFrame, place_f1);
    }
    // UpdateBounds takes the radius from this word, so it has to be stored before that call.
    SetWord(base, record + kRecordShape, shape);
    matrix_math::SetIdentity(base, record + kRecordMotion);
    SetWord(base, record + kRecordHeightOffset, Word(base, kZeroConstant));
    f1_left = CollisionShapeUpdateBounds(base, record);
    return true;
}

bool CollisionShapePlace(uint8_t* base, uint32_t record, uint32_t matrix, uint32_t scratch, float& f1_left) {
    const uint32_t shape = Word(base, record + kRecordShape);
    // The copies trade places: with +4 = A and +8 = B, the record ends with +4 = B and +8 = A, and
    // A receives the new placement. No allocation is needed.
    const uint32_t current = Word(base, record + kRecordPrevious);  // becomes current
    if (!IsBox(base, current) || !IsBox(base, shape)) return false;
    const float offset = Float(base, record + kRecordHeightOffset);
    const bool lowered = !(offset == Float(base, kZeroConstant));  // a NaN counts as not equal
    const uint32_t copy = scratch + 80;
    // Asked before the swap, so that a refusal leaves the record as it was.
    if (lowered && !BoxCopyFits(copy, shape)) return false;
    QEL_LOG_ONCE("sub_820BB758 CollisionShape::Place");
    const uint32_t previous = Word(base, record + kRecordCurrent);
    SetWord(base, record + kRecordPrevious, previous);
    SetWord(base, record + kRecordCurrent, current);
    float place_f1 = 0.0f;
    if (lowered) {
        BoxCopyConstruct(base, copy, shape);
        const uint32_t corner7_y = copy + kBoxCorners + 7 * kCornerStride + 4;  // scratch + 372
        // The offset comes off the y of corner 7 in a temporary box, leaving the shape itself
        // alone: 1.25 with an offset of 0.5 becomes 0.75. BoxSetCorners then takes the changed
        // corner together with corner 0.
        SetFloat(base, corner7_y, vl::SubF(Float(base, corner7_y), Float(base, record + kRecordHeightOffset)));
        BoxSetCorners(base, copy, Corner(copy, 7), Corner(copy, 0), scratch - kSetCornersFrame);
        BoxPlace(base, current, matrix, copy, scratch - kPlaceFrame, place_f1);
        SetWord(base, copy, kShapeVtable);
    } else {
        BoxPlace(base, current, matrix, shape, scratch - kPlaceFrame, place_f1);
    }
    BoxCopyCache(base, current, previous);
    QEL_LOG_ONCE("sub_820BAE78 CollisionShape::UpdateMotion");
    // The rotation must be renewed before MotionRow, which transforms a point by it.
    MotionRotation(base, record);
    MotionRow(base, record, scratch - kUpdateMotionFrame);
    f1_left = CollisionShapeUpdateBounds(base, record);
    return true;
}

bool CollisionShapeTranslate(uint8_t* base, uint32_t record, uint32_t vector, uint32_t scratch, float& f1_left) {
    const uint32_t current = Word(base, record + kRecordCurrent);
    if (!IsBox(base, current)) return false;
    QEL_LOG_ONCE("sub_820BACD0 CollisionShape::Translate");
    // The previous copy stays where it is, so the shift becomes part of the motion. The rotation
    // rows are kept as stored; only row 3 and the bounds are rebuilt.
    BoxTranslate(base, current, vector);
    MotionRow(base, record, scratch);
    f1_left = CollisionShapeUpdateBounds(base, record);
    return true;
}

}  // namespace collision
