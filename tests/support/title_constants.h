// The title's constant words as tests write them into a guest image: one
// table of every word the suites share, each with its value in two sets. The
// plausible set holds values a course and a car would have, for checks of
// meaning; the scrambled set holds values no code would keep as literals, each
// new word's differing from its plausible value and from every other's, so
// that a constant copied into the code shows. Every area's fixture writes
// these through WriteTitleConstants; a test that needs another value for a
// meaning check writes it itself with WriteK.
#pragma once

#include <cstdint>
#include <span>

#include "support/guest_image.h"

namespace test_support::physics {

enum class ConstantSet {
    kPlausible,  // K30 = 1, K34 = 0, V0 = 0, V1 = (1, 0, 0, 0), M0 = identity; the course's words as below
    kScrambled,  // none of them what its name says, V0's w a signalling NaN
};

// The words the physics reads on every use.
inline constexpr uint32_t kOneWord = 0x82000A30u;     // K30, the one
inline constexpr uint32_t kZeroWord = 0x82000A34u;    // K34, the zero
inline constexpr uint32_t kZeroVector = 0x82953790u;  // V0
inline constexpr uint32_t kAxisVector = 0x82638270u;  // V1
inline constexpr uint32_t kIdentity = 0x82953740u;    // M0

// The course's words: the mesh lookups, the ground, the route, the wall query
// and the course's world (plausible values in the comments).
namespace course_words {
inline constexpr uint32_t kHeightTolerance = 0x82001BDCu;   // 2: a point within this of a slice's height
inline constexpr uint32_t kColourWeight = 0x82001BE0u;      // 1: colour weights' numerator; the wall's direction factor
inline constexpr uint32_t kAveraging = 0x82001BE4u;         // 0.5: averages a bent quad's two heights and normals
inline constexpr uint32_t kWallSkin = 0x82001FBCu;          // 0.25: taken off a corner's distance to a wall
inline constexpr uint32_t kIndexStep = 0x82001FC0u;         // 2: the route length of one index step
inline constexpr uint32_t kOutcodeMargin = 0x82001FD8u;     // 0.5: widens a section's box
inline constexpr uint32_t kSlicePointD1 = 0x820021E4u;      // 0.5
inline constexpr uint32_t kSlicePointD4 = 0x820021E8u;      // 2.5
inline constexpr uint32_t kSlicePointD6 = 0x820021F4u;      // 1.25
inline constexpr uint32_t kDepthBase = 0x8200222Cu;         // 0.0078125: the base of a ground hit's depth
inline constexpr uint32_t kRouteMargin = 0x82002568u;       // 1: widens a route section's box
inline constexpr uint32_t kSlicePointD5 = 0x82002674u;      // 3
inline constexpr uint32_t kSlicePointD2 = 0x820027A8u;      // 1.5
inline constexpr uint32_t kFarDistance = 0x82002814u;       // 1e9: a search's first best; no chain's distance
inline constexpr uint32_t kQuarter = 0x82002968u;           // 0.25: the centroid of four ends; the open ground's value
inline constexpr uint32_t kSlicePointD3 = 0x820029D4u;      // 0.75
inline constexpr uint32_t kEdgeTolerance = 0x820029D8u;     // 0.001: the corner test's tolerance
inline constexpr uint32_t kWallDepthFactor = 0x820029DCu;   // 1: a wall hit's depth factor
inline constexpr uint32_t kHeightLift = 0x82002A08u;        // 0.0625: added to every ground height
inline constexpr uint32_t kVerticalWindow = 0x82002A0Cu;    // 3: the ground moves a point only this close
inline constexpr uint32_t kCentroidAxisLimit = 0x82002A28u; // 64: per axis, from a slice's centroid
inline constexpr uint32_t kPreviousCorner = 0x82002CB0u;    // 1.5: the previous-corner test's approach factor
inline constexpr uint32_t kKindFourDrop = 0x82002FB0u;      // 0.25: lowers a lone kind-4 or kind-20 polygon
inline constexpr uint32_t kSliceOffsets = 0x8200680Cu;      // four s32: -1, 1, -2, 2, the neighbours tried
inline constexpr uint32_t kCentroidLimitSquared = 0x8200681Cu;  // 4096
inline constexpr uint32_t kColourScale = 0x82006820u;       // 1/256: a colour channel's scale
inline constexpr uint32_t kGlobalBest = 0x82006824u;        // 1e8: the global cell search's first best
inline constexpr uint32_t kOnSliceHeight = 0x82006844u;     // 0.25: squared height gaps below it count as 0
inline constexpr uint32_t kCornerOrder = 0x82006900u;       // 8 bytes: 0 to 7, the box corners in test order
inline constexpr uint32_t kLeastApproach = 0x82006908u;     // -0.01: an edge end's least approach
inline constexpr uint32_t kProbeReach = 0x8200690Cu;        // 4: the probes' length from a wall's ends
inline constexpr uint32_t kMainRoadMasks = 0x82008A00u;     // u32 masks ended by 0: groups 0-6, then every main-road group
inline constexpr uint32_t kWorldStep = 0x8260327Cu;         // 1/60: the course world's step
inline constexpr uint32_t kNoGroundNormal = 0x82638280u;    // vec4 (0, 1, 0, 0): the normal where there is no ground
inline constexpr uint32_t kUpVector = 0x826382B0u;          // vec4 (0, 1, 0, 0): a wall's normal is direction x up
inline constexpr uint32_t kLowerCorners = 0x82002B0Cu;      // four u32 0, 1, 4, 5: one corner of each vertical box edge (the other is it xor 2)
}  // namespace course_words

// One 32-bit word of the sets (a vector or a table is several).
struct TitleWord {
    uint32_t address;
    uint32_t plausible, scrambled;
    // The words of the first sets keep the values they had before the rule
    // that a scrambled word differs from every other (V1's lanes, M0's
    // diagonal, a list's closing zero): tests of the sets leave them out.
    bool distinct = true;
};
// Every word WriteTitleConstants writes, in address order within each group.
std::span<const TitleWord> TitleWords();

// Writes every word of the set.
void WriteTitleConstants(const GuestImage& image, ConstantSet set);
// The set's value of one of its words (a test failure and 0 for an address
// outside the sets), and that word written alone, for fixtures that write a
// few chosen words.
uint32_t TitleWordValue(uint32_t address, ConstantSet set);
float TitleK(uint32_t address, ConstantSet set);
void WriteTitleWord(const GuestImage& image, uint32_t address, ConstantSet set);

}  // namespace test_support::physics
