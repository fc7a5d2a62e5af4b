// One collision pair solved for one step natively: when the pair next needs
// looking at, the pair's query built in the solve's guest frame, the
// separation test, up to ten impacts and three push-outs of the box-box
// narrow phase, each answered by the response (a mass-weighted push-apart,
// the contact impulse between the two bodies and a contact on each object).
// "scratch" is the guest frame the title's function would have had (the
// caller's r1 minus the frame size), where the same temporaries are written.
#pragma once

#include <cstdint>

namespace collision {

// Title words of the pair solve.
inline constexpr uint32_t kPushSlopConstant = 0x8200222C;  // floor of the push direction; added to a depth
inline constexpr uint32_t kImpulseScale = 0x82600E84;      // the contact impulse's scale (a data word)
inline constexpr uint32_t kCollisionClock = 0x826C2D80;
inline constexpr uint32_t kStepTime = 0x826C2D84;

// The collision pair and object words the solve reads.
inline constexpr uint32_t kPairObjectA = 16;
inline constexpr uint32_t kPairObjectB = 20;
inline constexpr uint32_t kPairSeparatingFaces = 24;
inline constexpr uint32_t kObjectBody = 16;
inline constexpr uint32_t kObjectShape = 20;
inline constexpr uint32_t kObjectShapeRecord = 32;
inline constexpr uint32_t kObjectWeights = 208;
inline constexpr uint32_t kObjectGroups = 244;
inline constexpr uint32_t kObjectImpulseMask = 256;
inline constexpr uint32_t kObjectPushOutMask = 260;
inline constexpr uint32_t kObjectFullStep = 272;  // and +276

// The query in the solve's frame, and the frames.
inline constexpr uint32_t kQuerySize = 1456;
inline constexpr uint32_t kSolveQuery = 128;
inline constexpr uint32_t kSolveFrame = 1632;
inline constexpr uint32_t kNextCheckTimeFrame = 160;
inline constexpr uint32_t kRespondFrame = 240;

// sub_820BD1C8 Query::Query(r3 query): the w words, the records cleared,
// the four block pointers.
void QueryConstruct(uint8_t* base, uint32_t query);
// sub_820BC848 Query::SetShapes(r3 query, r4 record A, r5 record B).
void QuerySetShapes(uint8_t* base, uint32_t query, uint32_t a, uint32_t b);
// sub_820BBB20 CollisionPair::NextCheckTime(r3 pair) -> f1, the collision
// clock's time at which the two bounding spheres could first touch;
// `out_r3` receives what the title leaves in r3.
float CollisionPairNextCheckTime(uint8_t* base, uint32_t pair, uint32_t scratch, uint32_t* out_r3);
// sub_820BB868 CollisionPair::Respond(r3 A, r4 B, r5 the query's contact);
// `out_r3` receives B's new contact + 16, or 0 when B got none.
void CollisionPairRespond(uint8_t* base, uint32_t a, uint32_t b, uint32_t contact, uint32_t scratch,
                          uint32_t* out_r3);
// True when the native solve serves the pair: the shape and both placed
// copies of both objects are boxes, the narrow phase's two table words
// still name the box-box searches, and the pair exchanges no impulse with a
// fixed body.
bool PairSolvable(const uint8_t* base, uint32_t pair);
// sub_820BBE30 CollisionPair::Solve(r3 pair) -> handled, with 1 (a response
// applied) or 0 in `out_r3`. Declines, writing nothing, unless
// PairSolvable.
bool CollisionPairSolve(uint8_t* base, uint32_t pair, uint32_t scratch, uint32_t* out_r3);

}  // namespace collision
