// The collision shape record natively: the record at +32 of every collision
// object, with the object's shape (+0), its two placed copies (+4 previous,
// +8 current), the bounds around both (+16, +32), the motion from the
// previous to the current placement (+48, four rows) and the height offset
// (+112). The natives serve boxes only and decline before writing anything
// otherwise; "scratch" is the guest frame the title's function would have had.
#pragma once

#include <cstdint>

namespace collision {

// Record layout.
inline constexpr uint32_t kRecordShape = 0;
inline constexpr uint32_t kRecordPrevious = 4;
inline constexpr uint32_t kRecordCurrent = 8;
inline constexpr uint32_t kRecordLowerBounds = 16;
inline constexpr uint32_t kRecordUpperBounds = 32;
inline constexpr uint32_t kRecordMotion = 48;
inline constexpr uint32_t kRecordMotionRow3 = 96;
inline constexpr uint32_t kRecordHeightOffset = 112;

// Frames of the translated functions.
inline constexpr uint32_t kRecordSetUpFrame = 128;
inline constexpr uint32_t kRecordPlaceFrame = 608;
inline constexpr uint32_t kUpdateMotionFrame = 240;
inline constexpr uint32_t kRecordTranslateFrame = 192;

// sub_820BADF8 CollisionShape::Previous(r3 record) -> r3 = +4; declines when
// the shape at +0 is no box (the title then calls its slot 4).
bool CollisionShapePrevious(uint8_t* base, uint32_t record, uint32_t& out);
// sub_820BAE38 CollisionShape::Current(r3 record) -> r3 = +8, the same way.
bool CollisionShapeCurrent(uint8_t* base, uint32_t record, uint32_t& out);
// sub_820BAB20 CollisionShape::CurrentCenter(r3 record) -> +8 plus 48.
uint32_t CollisionShapeCurrentCenter(uint8_t* base, uint32_t record);
// sub_820BAB30 CollisionShape::PreviousCenter(r3 record) -> +4 plus 48.
uint32_t CollisionShapePreviousCenter(uint8_t* base, uint32_t record);

// The teardown's pre-check: each copy 0 or a deletable box, and not both the
// same non-zero address.
bool CollisionShapeDestroyable(uint8_t* base, uint32_t record);
// sub_820BAAA0 CollisionShape::~CollisionShape(r3 record) -> handled, with
// the old +8 in `out`.
bool CollisionShapeDestroy(uint8_t* base, uint32_t record, uint32_t& out);

// sub_820BB580 CollisionShape::SetUp(r3 record, r4 shape, r5 matrix, r6
// memory) -> handled; scratch = r1 - 128. The title leaves r3 = the shape
// and f1 = its radius, reported in `f1_left`.
bool CollisionShapeSetUp(uint8_t* base, uint32_t record, uint32_t shape, uint32_t matrix, uint32_t memory,
                         uint32_t scratch, float& f1_left);
// sub_820BB758 CollisionShape::Place(r3 record, r4 matrix) -> handled;
// scratch = r1 - 608. Leaves as SetUp does.
bool CollisionShapePlace(uint8_t* base, uint32_t record, uint32_t matrix, uint32_t scratch, float& f1_left);
// sub_820BACD0 CollisionShape::Translate(r3 record, r4 vector) -> handled;
// scratch = the caller's r1 - 192. Leaves as SetUp does.
bool CollisionShapeTranslate(uint8_t* base, uint32_t record, uint32_t vector, uint32_t scratch, float& f1_left);
// sub_820BAC00 CollisionShape::UpdateBounds(r3 record) -> the shape's
// radius, which the title leaves in f1 (and the shape in r3).
float CollisionShapeUpdateBounds(uint8_t* base, uint32_t record);

// The motion's row 3 from the two centres, with the temporaries of the
// title's frame at `frame` (+80 to +159).
void MotionRow(uint8_t* base, uint32_t record, uint32_t frame);

}  // namespace collision
