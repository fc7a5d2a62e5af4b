// The box-box separation tests natively. A query (+0 and +4 the two shapes'
// collision shape records, +8 to +20 pointers to its four blocks) asks whether
// two boxes stay apart over a step; when they do not, the blocks hold each box
// seen from the other at both placements, with the seen box's corners and
// their outcodes, for the impact and push-out searches. None of these natives
// has an adapter: the pair solve's native calls them under native_collision.
// "sp" is the guest frame the title's function would have had, where the same
// temporaries are written.
#pragma once

#include <cstdint>

namespace collision {

// Title constant: the lower bound of the corner outcode cube (the upper
// bound is the one word, the step factor of the corner walk the span word).
inline constexpr uint32_t kLowerBoundConstant = 0x82001BE0;

// Query.
inline constexpr uint32_t kQueryRecordA = 0;
inline constexpr uint32_t kQueryRecordB = 4;
inline constexpr uint32_t kQueryBlocks = 8;  // four pointers: blocks 1 to 4

// Block (336 bytes): B seen from A in A's normalised frame.
inline constexpr uint32_t kBlockSize = 336;
inline constexpr uint32_t kBlockCenter = 48;
inline constexpr uint32_t kBlockOutcode = 64;
inline constexpr uint32_t kBlockCorners = 80;
inline constexpr uint32_t kBlockCornerStride = 32;
inline constexpr uint32_t kBlockCornerOutcode = 16;  // within a corner

// Frames of the translated functions.
inline constexpr uint32_t kQuerySeparatedFrame = 112;
inline constexpr uint32_t kQuerySeparatedAfterMoveFrame = 96;
inline constexpr uint32_t kSeparatedFrame = 160;
inline constexpr uint32_t kBlockCornersFrame = 320;
inline constexpr uint32_t kSeparatedAfterMoveFrame = 240;

// sub_820BA408 BoxShape::RelativePlacement(r3 a, r4 block, r5 b).
void BoxRelativePlacement(uint8_t* base, uint32_t a, uint32_t block, uint32_t b);
// sub_820BA5D8 BoxShape::RelativeCenter(r3 a, r4 block, r5 b): the centre only.
void BoxRelativeCenter(uint8_t* base, uint32_t a, uint32_t block, uint32_t b);
// sub_820BD0C8 BoxBox::Outcode(r3 block) -> the whole seen box's outcode.
uint32_t BoxBoxOutcode(uint8_t* base, uint32_t block);
// sub_820BC978 BoxBox::BlockCorners(r3 block), sp = the caller's r1 - 320.
void BoxBoxBlockCorners(uint8_t* base, uint32_t block, uint32_t sp);
// sub_820BCCE8 BoxBox::MoveCorners(r3 corner 0 of a block, r4 shift).
void BoxBoxMoveCorners(uint8_t* base, uint32_t corners, uint32_t shift);
// sub_820BB300 BoxBox::FaceSeparates(r3 face at the previous placement, r4
// the same face at the current one, r5 and r6 the other box at both) -> 1 / 0.
uint32_t BoxBoxFaceSeparates(uint8_t* base, uint32_t face_previous, uint32_t face_current,
                             uint32_t b_previous, uint32_t b_current);
// sub_820BD280 BoxBox::Separated(r3 query, r4 the pair's separating faces),
// sp = the caller's r1 - 160. False, with nothing written, unless the six
// shapes of the two records are boxes; true with 1 / 0 in `result`.
bool BoxBoxSeparated(uint8_t* base, uint32_t query, uint32_t faces, uint32_t sp, uint32_t* result);
// sub_820BD578 BoxBox::SeparatedAfterMove(r3 query), sp = the caller's r1 -
// 240. Asks only that the shapes at +0 of the two records are boxes.
bool BoxBoxSeparatedAfterMove(uint8_t* base, uint32_t query, uint32_t sp, uint32_t* result);
// sub_820BD508 Query::Separated(r3 query, r4 faces), sp = the caller's r1 - 112.
bool QuerySeparated(uint8_t* base, uint32_t query, uint32_t faces, uint32_t sp, uint32_t* result);
// sub_820BD6E0 Query::SeparatedAfterMove(r3 query), sp = the caller's r1 - 96.
bool QuerySeparatedAfterMove(uint8_t* base, uint32_t query, uint32_t sp, uint32_t* result);

}  // namespace collision

namespace collision {

// Title constants of the impact search.
inline constexpr uint32_t kImpactEndConstant = 0x82002B90;  // an impact is found below it
inline constexpr uint32_t kFlipConstant = 0x82001BE0;       // the factor of a contact's flip

// The query's contact (at query + 32).
inline constexpr uint32_t kQueryContact = 32;
inline constexpr uint32_t kContactPoint = 0;
inline constexpr uint32_t kContactNormal = 16;
inline constexpr uint32_t kContactDirection = 32;
inline constexpr uint32_t kContactDepth = 48;
inline constexpr uint32_t kContactTime = 52;
inline constexpr uint32_t kContactFirstTime = 56;

// The impact dispatch table and its box-box word.
inline constexpr uint32_t kImpactTable = 0x82600EB4;
inline constexpr uint32_t kBoxBoxImpactWord = 0x82600ED4;
inline constexpr uint32_t kBoxBoxFindImpact = 0x820BF038;

// sub_820BC908 Contact::Set(r3 contact, r4 point, r5 normal, f1 depth, f2 time).
void ContactSet(uint8_t* base, uint32_t contact, uint32_t point, uint32_t normal, double depth, double time);
// sub_820BC858 Contact::Flip(r3 contact): the normal and direction scaled by the flip factor.
void ContactFlip(uint8_t* base, uint32_t contact);
// sub_820BE490 BoxBox::SwapForImpact(r3 query): the roles of the two shapes exchanged.
void BoxBoxSwapForImpact(uint8_t* base, uint32_t query);
// sub_820BECA0 BoxBox::CornerImpacts(r3 query): A's corners against B's faces;
// `r3_left` receives what the title leaves in r3. Changes nothing unless the
// four shape words are boxes.
void BoxBoxCornerImpacts(uint8_t* base, uint32_t query, uint32_t& r3_left);
// True when the shapes at +0 and +8 of both of the query's records are boxes.
bool ImpactShapesAreBoxes(const uint8_t* base, uint32_t query);
// sub_820BF038 BoxBox::FindImpact(r3 query) -> handled.
bool BoxBoxFindImpact(uint8_t* base, uint32_t query);
// sub_820BCE80 Query::FindImpact(r3 query) -> handled, with 1 / 0 in `found`.
// Declines, writing nothing, unless the shapes are boxes and the table's
// box-box word still names BoxBox::FindImpact.
bool QueryFindImpact(uint8_t* base, uint32_t query, uint32_t* found);

}  // namespace collision

namespace collision {

// Title constants of the push-out search.
inline constexpr uint32_t kCornerExitStart = 0x82002A90;  // a corner's starting exit distance
inline constexpr uint32_t kEdgeSeparationStart = 0x82002B94;
inline constexpr uint32_t kEdgeSeparationLeast = 0x82002B98;  // a double
inline constexpr uint32_t kQueryPushDirection = 96;

// The push-out dispatch table and its box-box word.
inline constexpr uint32_t kPushOutTable = 0x82600E90;
inline constexpr uint32_t kBoxBoxPushOutWord = 0x82600EB0;
inline constexpr uint32_t kBoxBoxFindPushOut = 0x820BFB28;

// Frames of the translated push-out functions.
inline constexpr uint32_t kFindPushOutFrame = 96;
inline constexpr uint32_t kPushOutCornersFrame = 304;
inline constexpr uint32_t kPushOutEdgesFrame = 544;
inline constexpr uint32_t kQueryFindPushOutFrame = 112;

// sub_820BE150 BoxBox::PushOutCorners(r3 query), F = the caller's r1 - 304:
// A's corners inside B pushed out along the push direction. `r3_left`
// receives what the title leaves in r3.
void BoxBoxPushOutCorners(uint8_t* base, uint32_t query, uint32_t sp, uint32_t& r3_left);
// sub_820BEBF0 BoxBox::SwapForPushOut(r3 query) -> query + 64 (r3 left).
uint32_t BoxBoxSwapForPushOut(uint8_t* base, uint32_t query);
// sub_820BF080 BoxBox::EdgesCrossing(r3 flags, r4 block) -> 1 when an edge
// of the seen box crosses the other box's surface.
uint32_t BoxBoxEdgesCrossing(uint8_t* base, uint32_t flags, uint32_t block);
// sub_820BF320 BoxBox::PushOutEdges(r3 query), F = the caller's r1 - 544.
void BoxBoxPushOutEdges(uint8_t* base, uint32_t query, uint32_t sp, uint32_t& r3_left);
// sub_820BFB28 BoxBox::FindPushOut(r3 query), frame = its own r1 (the
// caller's r1 - 96) -> handled; false, with nothing written, unless the four
// shapes are boxes. `r3_left` receives what the title leaves in r3.
bool BoxBoxFindPushOut(uint8_t* base, uint32_t query, uint32_t frame, uint32_t& r3_left);
// sub_820BCDD0 Query::FindPushOut(r3 query, r4 direction), frame = its own
// r1 (the caller's r1 - 112) -> handled, with 1 / 0 in `found`. Declines, writing
// nothing, unless the shapes are boxes and the table's box-box word still
// names BoxBox::FindPushOut.
bool QueryFindPushOut(uint8_t* base, uint32_t query, uint32_t direction, uint32_t frame, uint32_t* found);

}  // namespace collision
