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
inline constexpr uint32_t kColourWeight = 0x82001BE0u;      // -1: colour weights' numerator; the wall's direction factor
inline constexpr uint32_t kAveraging = 0x82001BE4u;         // 0.5: averages a bent quad's two heights and normals
inline constexpr uint32_t kWallSkin = 0x82001FBCu;          // 0.25: taken off a corner's distance to a wall
inline constexpr uint32_t kIndexStep = 0x82001FC0u;         // 2: the route length of one index step
inline constexpr uint32_t kOutcodeMargin = 0x82001FD8u;     // 0.5: widens a section's box
inline constexpr uint32_t kSlicePointD1 = 0x820021E4u;      // 0.5
inline constexpr uint32_t kSlicePointD4 = 0x820021E8u;      // 2 (also the quaternions' and the axles' 2)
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

// The AI drivers' words (plausible values in the comments). The drivers also
// read words above that other areas named: K(0x82000A30), K(0x82000A34),
// K(0x82001BE0) (-1: a left turn's sign, the side bias's lower clamp,
// the contact time of a car that does not close), K(0x82001BE4) (0.5), K(0x82001FBC), K(0x82001FC0),
// K(0x82001FD8), K(0x820021E4), K(0x820021E8), K(0x820021F4),
// K(0x8200222C), K(0x82002568), K(0x82002674), K(0x820027A8),
// K(0x82002814), K(0x82002968), K(0x820029D4), K(0x82002A08),
// K(0x82002A0C) (the skill block's starting bonus, copied as a raw word),
// K(0x82002FB0) and K(0x82006908). Gaps to a car ahead are negative.
namespace ai_words {
inline constexpr uint32_t kLowestCornerSpeed = 0x82000D44u;   // 40: the least corner speed
inline constexpr uint32_t kWaitSpeed = 0x82000F14u;           // 60: the highest speed held waiting for a car behind
inline constexpr uint32_t kApproachScale = 0x82001070u;       // 0.75: scales the approach target and the exit phase
inline constexpr uint32_t kStuckSteer = 0x82001BE8u;          // -0.5: the steering factor while stuck
inline constexpr uint32_t kTwoPi = 0x82001FA8u;               // 2 pi: the wrap period
inline constexpr uint32_t kThrottleAngleHigh = 0x82001FB4u;   // 1: the target angle's upper bound for throttle
inline constexpr uint32_t kCornerTermHigh = 0x82001FC4u;      // 4: the corner-point term's upper bound
inline constexpr uint32_t kCarFactorNumerator = 0x82001FD4u;  // 1.2: car factor 140's numerator
inline constexpr uint32_t kSlideGain = 0x82002204u;           // 0.1: car factor 136's gain; the slide gain
inline constexpr uint32_t kYawGain = 0x82002208u;             // 0.1: the extra yaw correction's gain; the steering's rise
inline constexpr uint32_t kPi = 0x82002240u;                  // pi: a wrapped angle's upper bound
inline constexpr uint32_t kUnlimitedGapBehind = 0x8200257Cu;  // 10: state 4, the gap behind for the unlimited speed
inline constexpr uint32_t kMeetWindow = 0x8200277Cu;          // 30: the meeting window's far end
inline constexpr uint32_t kClearedGap = 0x820027A4u;          // 100: a cleared gap; the boost's speed (km/h)
inline constexpr uint32_t kOverSpeedSoft = 0x82002824u;       // 5: the over-speed of the proportional throttle
inline constexpr uint32_t kShortestLookAhead = 0x82002834u;   // 8: the shortest look-ahead
inline constexpr uint32_t kBrakeRelease = 0x8200296Cu;        // 0.125: brake taken off per tick; the upper band's throttle
inline constexpr uint32_t kMinusPi = 0x820029C4u;             // -pi: a wrapped angle's lower bound
inline constexpr uint32_t kStuckSpeed = 0x820029D0u;          // 3: the stuck count's speed (km/h)
inline constexpr uint32_t kKmhPerMetrePerSecond = 0x820029E0u;  // 3.6: the speed read from a car in km/h
inline constexpr uint32_t kOverSpeedBrake = 0x820029F0u;      // 1: the brake demand when over speed
inline constexpr uint32_t kLeastClosingRate = 0x820029F8u;    // -1: the closing rate of a car met ahead
inline constexpr uint32_t kYawBand = 0x82002A10u;             // 0.05: the yaw damping's half-band; car factor 132's offset
inline constexpr uint32_t kBodyMargin = 0x82002A14u;          // 0.5: the body's margin; car factor 132's gain
inline constexpr uint32_t kHeldSpeedRatio = 0x82002A2Cu;      // 0.9: the target car's speed held behind it
inline constexpr uint32_t kEngineBandLow = 0x82002A34u;       // 0.85
inline constexpr uint32_t kContactStep = 0x82002A3Cu;         // 0.1: a contact step's time
inline constexpr uint32_t kThrottleAngleLow = 0x82002A50u;    // -1: the target angle's lower bound for throttle
inline constexpr uint32_t kEngineBandHigh = 0x82002B90u;      // 1: the engine band's cut-off; the box impacts' end word
inline constexpr uint32_t kKmhToMetres = 0x82002BD8u;         // 1 / 3.6
inline constexpr uint32_t kYawLow = 0x82002C00u;              // -0.25: the yaw term's lower bound
inline constexpr uint32_t kStepTimeScale = 0x82002C78u;       // 3.6
inline constexpr uint32_t kCarFactorBase = 0x82002CB8u;       // 0.8: car factor 136's base
inline constexpr uint32_t kSkillPoint = 0x82002CE8u;          // 0.01: the skill factor per point
inline constexpr uint32_t kInputScale = 0x82007F58u;          // 32767: an output's 16-bit input field
inline constexpr uint32_t kStuckClearSpeed = 0x82008034u;     // 10: below it a free car's stuck count falls
inline constexpr uint32_t kEntryValueScale = 0x8200805Cu;     // 0.01: the race rules value's scale
inline constexpr uint32_t kStuckCount = 0x82008238u;          // 90: the count that sets stuck
inline constexpr uint32_t kSettledSpeed = 0x82008930u;        // 5: the settled speed's cap
inline constexpr uint32_t kLookAheadSlow = 0x82008940u;       // 0.2: the look-ahead time when slow
inline constexpr uint32_t kLookAhead = 0x82008944u;           // 0.35
inline constexpr uint32_t kGivenUpTargetSpeed = 0x82008948u;  // 120: the target speed of a driver who gave the car up
inline constexpr uint32_t kSlideAllowance0 = 0x8200894Cu;     // 0.2: kind word 0
inline constexpr uint32_t kSlideAllowance1 = 0x82008950u;     // 0.3: kind word 1
inline constexpr uint32_t kSlideAllowance = 0x82008954u;      // 0.4: other kinds, and no vehicle
inline constexpr uint32_t kEngineBandMiddle = 0x82008958u;    // 0.92
inline constexpr uint32_t kFarGapAhead = 0x8200895Cu;         // -200: a best gap's start; state 3's gap for the unlimited speed
inline constexpr uint32_t kCornerTermLow = 0x82008960u;       // 0.125: the corner-point term's lower bound
inline constexpr uint32_t kPlayerGapAhead = 0x82008D40u;      // -50: following the player's branch; state 4's lowest speed
inline constexpr uint32_t kLinesBehind = 0x82008D44u;         // -20: state 2's gap; the path's lines behind
inline constexpr uint32_t kLeastGapBehind = 0x82008E38u;      // -100: a trusted gap's lower end
inline constexpr uint32_t kCappedGapAhead = 0x82008E48u;      // -25: state 5's gap for the target car's speed
inline constexpr uint32_t kUnlimitedGapAhead = 0x82008E4Cu;   // -40: state 2
inline constexpr uint32_t kFollowGapAhead = 0x82008E50u;      // -6: state 2
inline constexpr uint32_t kCloseUpGapAhead = 0x82008E54u;     // -30: state 2
inline constexpr uint32_t kCloseUpGapAhead3 = 0x82008E58u;    // -15: state 3
inline constexpr uint32_t kState3GapLow = 0x82008E5Cu;        // -10
inline constexpr uint32_t kYawScale = 0x82008E60u;            // 1: the yaw term's scale
inline constexpr uint32_t kTickTime = 0x82617730u;            // 1/60: one tick's time
// Nine branch mask lists of 16 bytes (masks ended by 0), kind k at + 16k;
// list 9 would be the course's main-road masks (0x82008A00).
inline constexpr uint32_t kBranchMasks = 0x82008970u;
inline constexpr uint32_t kBranchMaskKinds = 9;
// Twelve preferred section lists of 64 bytes (s16 sections ended by a
// negative one), list i at + 64i. List 0's first word is the main-road
// masks' closing zero: sections 0 and 0 in both sets.
inline constexpr uint32_t kPreferredSections = 0x82008A08u;
inline constexpr uint32_t kPreferredSectionLists = 12;
inline constexpr uint32_t kPreferredSectionListSize = 64;

// Two words the drivers share with the course. The shared sets hold the
// drivers' reading of the first; a whole race of AI cars writes the
// drivers' reading of the second over the course's:
// - K(0x82001BE0), the steering output's lower clamp (and a left turn's
//   sign): -1, the mirror of its upper clamp K(0x82000A30);
// - K(0x82006908), the step by which the steering output falls when it
//   must fall by more than its rise K(0x82002208): as large as that rise.
//   With the course's -0.01 the steering turned into a bend ten times faster
//   than it came out of it, and the cars ran off the road on the side their
//   lingering lock turned them to.
inline constexpr uint32_t kLowestSteering = 0x82001BE0u;
inline constexpr float kRaceLowestSteering = -1.0f;
inline constexpr uint32_t kSteeringFall = 0x82006908u;
inline constexpr float kRaceSteeringFall = -0.1f;
// A race on the real cars' world, where the words the drivers pool with the
// vehicle step hold the step's values (K(0x82002208) 0.3 and others), writes
// two words over them:
// - K(0x82006908) as large as the rise K(0x82002208) again (the rule above);
// - K(0x82008E60), the yaw term's scale: minus the step's time, 1/60. The
//   yaw term is the body's yaw rate times the vehicle's +2356, the step's
//   inverse time, times this scale, and the drivers read it as a yaw rate in
//   radians a second, positive when the car turns the way a positive
//   steering output turns it (the heading atan2(x, z) falling, a turn about
//   -y): the steering subtracts it to damp the turn, its bands are a
//   twentieth and a quarter, and it eases a throttle demand of about one.
//   With a scale of the real body's sense (+1/60) the damping pushed the
//   steering further into the turn and the karts ran off the road and
//   stopped; at -0.1 (six times the yaw rate) the yaw term alone took a
//   bend's throttle demand to zero, and the cars ran wide and fell short of
//   four laps.
inline constexpr uint32_t kSteeringRise = 0x82002208u;
inline constexpr float kRealCarYawScale = -1.0f / 60.0f;
}  // namespace ai_words

// The engine model's weight normalisation reads words above: K(0x82001BDC)
// (Fa, its scale), K(0x82001BE4) (Fb, its bias), K(0x820029D8) (Fc, its
// step), K(0x82000A30) (Fu) and K(0x82000A34) (Fz); the plausible set's 2,
// 0.5 and 0.001 are the course's, which the model's tests take as they are.

// The engine model drawing's words (plausible values in the comments). It
// also reads K(0x82000A30), K(0x82000A34), K(0x82001BE0) (the projected
// x and y of a corner behind the eye are scaled by it) and K(0x82002B90)
// (the view's upper bound, 1).
namespace model_drawing_words {
inline constexpr uint32_t kClipLow = 0x8206CDC4u;       // -1: the view's lower bound
inline constexpr uint32_t kBlendControls = 0x8265EEB4u;  // seven blend-control words by blend mode (the post-projection follows)
inline constexpr uint32_t kBlendModes = 7;
}  // namespace model_drawing_words

// The car records' words: the tire inch-up's, the curve pair's and the model
// set-up's (plausible values in the comments). They also read words above:
// K(0x82000A30), K(0x82000A34), K(0x82001BDC), K(0x82001BE4), K(0x82001FBC),
// K(0x82001FD4), K(0x820021E8), K(0x82002204), K(0x8200222C),
// K(0x82002568), K(0x820029D8), K(0x820029DC) and K(0x82002A0C).
namespace car_words {
inline constexpr uint32_t kTireRootScale = 0x82002D10u;   // 0.5: the inch-up's root factor (Q3)
inline constexpr uint32_t kTireRimScale = 0x82002D0Cu;    // 0.0254: the rim's inches to metres (Q5)
inline constexpr uint32_t kTireCircleScale = 0x82002CCCu; // pi: the inch-up's circle factor (Q6)
inline constexpr uint32_t kTireDiameterScale = 0x82002D28u;  // 0.0254: the new rim's inches (Q9)
inline constexpr uint32_t kTireWidthLimit = 0x82002D24u;  // 0.2: the width below which the extra step is taken off (Q13)
inline constexpr uint32_t kTireWidthBase = 0x82002D20u;   // 0.3: taken off the scaled width (Q14)
inline constexpr uint32_t kTireStepDouble = 0x820022B8u;  // double 0.5: the step's factor and the one taken off (D1)
inline constexpr uint32_t kTireBaseDouble = 0x82002D18u;  // double 16: the step's base (D2)
inline constexpr uint32_t kCurveStep = 0x82003314u;       // 500: the curve pair's position step (P1)
inline constexpr uint32_t kCurveProductScale = 0x82003380u;  // 1/7120: the products' scale (P2)
inline constexpr uint32_t kCurveLowerLimit = 0x82003384u; // 1000: the lower position limit
}  // namespace car_words

// The race data's words (plausible values in the comments). The set-up table
// also reads K(0x82001FD4) (1.2), and the stage set-up K(0x82000A34).
namespace race_words {
inline constexpr uint32_t kLowestTime = 0x82006924u;     // packed 0:00.000: the time clamp's lower bound
inline constexpr uint32_t kHighestTime = 0x82006928u;    // packed 99:59.999: its upper bound
inline constexpr uint32_t kStartFloat = 0x8200692Cu;     // 8: the ordinary start float
inline constexpr uint32_t kSetupFloatA = 0x82006960u;    // 1: set-up entries 6 and 7
inline constexpr uint32_t kSetupFloatB = 0x82006964u;    // 1.1: set-up entries 4 and 5
inline constexpr uint32_t kSetupFloatC = 0x82006968u;    // 0.9: set-up entries 0 and 1
inline constexpr uint32_t kSetupFloatD = 0x82002810u;    // 1.05: set-up entries 2 and 3
}  // namespace race_words

// The racers' route words (plausible values in the comments). The far-racer
// test also reads K(0x82000A34), the split between behind and ahead, and
// K(0x82001FC0), its behind bound (course_words::kIndexStep).
namespace racer_route_words {
inline constexpr uint32_t kAheadBound = 0x82009798u;  // 60: a racer farther ahead than this is far
}  // namespace racer_route_words

// The extra racers' words (plausible values in the comments). The spawn also
// reads K(0x82000A30), K(0x82000A34), K(0x820027A8) (the speed factor,
// course_words::kSlicePointD2) and K(0x82002568) (the least distance from an
// active racer, course_words::kRouteMargin).
namespace extra_racer_words {
inline constexpr uint32_t kSpawnSpeed = 0x82009974u;  // 50: below it a spawn goes behind; the placement's speed
inline constexpr uint32_t kSettleStep = 0x826193C8u;  // 1/60: the settling physics step
}  // namespace extra_racer_words

// The active-racer choice's words (plausible values in the comments). The
// choice also reads K(0x82000A34) (the followed racers' key and the height
// of a difference), K(0x82000A30) (added to every distance; the difference's
// w) and K(0x8200222C) (the fixed-rank key, course_words::kDepthBase).
namespace choose_words {
inline constexpr uint32_t kStartNear = 0x8200996Cu;  // 250: nearer than this at the start, a racer gets a vehicle
inline constexpr uint32_t kStartFar = 0x82009970u;   // 500: farther than this at the start, it loses it
}  // namespace choose_words

// The active-racer windows' and the virtual racers' words (plausible values
// in the comments). The windows also read K(0x820021E8) (the second window's
// speed factor, course_words::kSlicePointD4), K(0x82002A28) (the bounds'
// first offset, course_words::kCentroidAxisLimit), K(0x820021F4) (the first
// window's speed factor, course_words::kSlicePointD6) and K(0x82003384) (the
// first window's limit, car_words::kCurveLowerLimit); the virtual racers
// K(0x82000A30), K(0x82000A34), K(0x820021E8), K(0x82001070) and
// K(0x820029F0) (the far racers' pace multipliers).
namespace window_words {
inline constexpr uint32_t kSecondOffset = 0x82008914u;     // 200: the bounds' second offset
inline constexpr uint32_t kSecondLimited = 0x820099C8u;    // 300: the second window's first bound when limited
inline constexpr uint32_t kLimitedBound = 0x820099CCu;     // 400: the first window's first bound when limited; the second's limit
inline constexpr uint32_t kLeastDistance = 0x820099D0u;    // 10000: the least squared distance of a relocation
inline constexpr uint32_t kPaceFactor = 0x820099D4u;       // 1: the route's pace per slice length
inline constexpr uint32_t kDistancePerTick = 0x820029ECu;  // 1/30: a speed's distance per tick
}  // namespace window_words

// The racers' start set-up's words (plausible values in the comments). The
// set-up also reads K(0x82000A30) (divided by the slice length), K(0x82000A34)
// (the player's key and the height of a difference), K(0x8200996C) (the
// distance limit for a vehicle at the start, choose_words::kStartNear) and
// K(0x820029D0) (taken off the base step, ai_words::kStuckSpeed).
namespace setup_words {
inline constexpr uint32_t kExtraSpan = 0x82009968u;  // 1600: the stretch the extra racers are spread over
}  // namespace setup_words

// The library camera's and the camera passes' words (words these read that
// an earlier group holds keep that group's values: 0x82001BE4, 0x82001FA8,
// 0x8200277C, 0x82008E48, 0x82001FBC, 0x82001FC4, 0x82001FD8, 0x82001FD4,
// 0x82001FC0, 0x82001FB4). The series coefficients are four-lane vectors:
// the odd series (powers 1, 3, ... 23) from kOddSeries, the even series
// (powers 0, 2, ... 22) from kEvenSeries; plausible holds the Taylor terms.
namespace camera_words {
inline constexpr uint32_t kOddSeries = 0x820009C0u;
inline constexpr uint32_t kEvenSeries = 0x820009F0u;
inline constexpr uint32_t kSeriesWords = 24;
inline constexpr uint32_t kReductionScale = 0x82001FA4u;  // 1 / (2 pi)
inline constexpr uint32_t kFieldOfViewScale = 0x82002948u;  // pi / 180
inline constexpr uint32_t kDefaultWidth = 0x82009EB8u;    // 640
inline constexpr uint32_t kDefaultHeight = 0x8200B5CCu;   // 480
inline constexpr uint32_t kDefaultAspect = 0x8204D2FCu;   // 4 / 3
inline constexpr uint32_t kDefaultFar = 0x82001FC8u;      // 1000
inline constexpr uint32_t kZoomAtSetUp = 0x82001FDCu;     // 1
inline constexpr uint32_t kPass0Word524 = 0x82001FD0u;    // 0.75
inline constexpr uint32_t kPass0Far = 0x82001FCCu;        // 5000
inline constexpr uint32_t kPass4FarMode0 = 0x82001FB8u;   // 300
inline constexpr uint32_t kFarOrFieldOfView = 0x82001E8Cu;  // 2000: most passes' far plane; pass 4's mode-0 field of view
inline constexpr uint32_t kPass7Far = 0x82001FB0u;        // 800
inline constexpr uint32_t kPass19Far = 0x82001FACu;       // 150
inline constexpr uint32_t kMode1FieldOfView = 0x82001E88u;  // 1.5707964
inline constexpr uint32_t kTarget1Size = 0x82001EF0u;     // s32 256
}  // namespace camera_words

// PlayerInput::Control's switch table (race_flow::control_switch): 31 bytes
// at 0x82006978, byte c the offset of control c's case from the cases' base.
// The table decides which code runs, not a value a test may choose, so both
// sets hold the title's true table. It holds bytes so that it fits before
// the next title word used (0x8200699C, a float of the static initialisers):
// the sets write it as eight words, the byte after the table (0x82006997)
// 0, so it covers none of the words other areas name beyond it (0x8200699C
// and 0x820069C4 as floats, 0x820069BC and 0x820069EC as class tables).
namespace control_switch_bytes {
inline constexpr uint32_t kTable = 0x82006978u;
inline constexpr uint32_t kEntries = 31;
inline constexpr uint32_t kWords = (kEntries + 3) / 4;
}  // namespace control_switch_bytes

// The race mode's words: the lengths in ticks of the overlay fades that the
// race starts and ends with.
namespace race_mode_words {
inline constexpr uint32_t kFallingFadeLength = 0x82001BECu;  // 30: the fade out of black
inline constexpr uint32_t kFadeToBlackLength = 0x82001BF0u;  // 20: the fade into black
}  // namespace race_mode_words

// The race rules' energy and hit words (the others they read are shared:
// 0x82001FB0, 0x82001FD8, 0x820029D8, 0x8200257C and 0x820021E8).
namespace energy_words {
inline constexpr uint32_t kGapLimit = 0x82009808u;     // 100: the largest gap behind that drains energy
inline constexpr uint32_t kHitThreshold = 0x82009814u; // 20: the speed from which a contact marks the racer
inline constexpr uint32_t kGapScale = 0x82002C6Cu;     // 0.1: the gap beyond the threshold times it
inline constexpr uint32_t kDrainScale = 0x82008540u;   // 10: then times it, plus 0x820021E8
}  // namespace energy_words

// The race rules' placing word (the placement also reads 0x82000A34).
namespace placing_words {
inline constexpr uint32_t kRivalSpeed = 0x820097FCu;  // 80: the speed a moved rival is placed with
}  // namespace placing_words

// The race clock's word (the crossing time also reads 0x82000A30, 0x82000A34,
// 0x820029EC and 0x82001BDC, which earlier groups hold).
namespace clock_words {
inline constexpr uint32_t kTickLength = 0x826193A4u;  // 1000 / 30: the milliseconds of one tick
}  // namespace clock_words

// The race rules' free-roaming words (plausible values in the comments).
// Free roaming also reads K(0x820021F4) (the slow speed of the slow tick
// count, course_words::kSlicePointD6), K(0x82000A34) (the height the heading
// and the positions are flattened to), K(0x820029D0) (the challenge reach,
// exclusive, ai_words::kStuckSpeed), K(0x82000D44) and K(0x82008E48) (the
// exclusive upper and lower bounds of the player's speed minus the rival's,
// ai_words::kLowestCornerSpeed and kCappedGapAhead).
namespace roam_words {
inline constexpr uint32_t kChallengeAngle = 0x82009850u;  // double 0.5: radians either side of the heading
inline constexpr uint32_t kLeastSpeed = 0x82002564u;      // 20: the player's least speed for a challenge (km/h)
inline constexpr uint32_t kMostSpeed = 0x8200825Cu;       // 150: its greatest (km/h)
// vec4 (0, 0, 0, 1): the fourth row Quaternion::XAxis gives the car's
// rotation before it projects the x axis through it (the heading).
inline constexpr uint32_t kFourthRow = 0x826382D0u;
}  // namespace roam_words

// The race lights' words (plausible values in the comments). The set-up also
// reads K(0x82000A30) (every vector's w), K(0x82000A34), K(0x82001FC0) and
// K(0x82009798) (the directions' two components, course_words::kIndexStep and
// racer_route_words::kAheadBound), K(0x82001070) (a directional light's first
// colour, ai_words::kApproachScale), K(0x82001BE4) (the second kind's first
// colour, course_words::kAveraging) and K(0x8200222C) (the further vector's y,
// course_words::kDepthBase).
namespace light_words {
inline constexpr uint32_t kFurtherX = 0x82002578u;    // 0.25: the second kind's further vector's x
inline constexpr uint32_t kInnerAngle = 0x82002FE0u;  // double pi / 8: the cone's first cosine is its cos
inline constexpr uint32_t kOuterAngle = 0x82009790u;  // double pi / 4: the second cosine's
}  // namespace light_words

// The cars for display: a car entry's colour bytes are scaled by
// kColourScale; kSingleW is the third float of the single colour's mode 0;
// the wheels' skid thresholds (greater than T2 level 2, than T1 level 1). The
// configuration also reads K(0x82001BDC), K(0x82002A0C), K(0x82000A34),
// K(0x82001070) and K(0x82002A14); the placement K(0x82000A30),
// K(0x82000A34) and K(0x820021E8).
namespace car_display_words {
inline constexpr uint32_t kColourScale = 0x82002200u;  // 1/255
inline constexpr uint32_t kSingleW = 0x82009788u;      // 1
inline constexpr uint32_t kSkidHigh = 0x8200979Cu;     // T2 0.6
inline constexpr uint32_t kSkidLow = 0x820097A0u;      // T1 0.3
}  // namespace car_display_words

// The scene record's creation: the course models' colour c of the vector (c,
// c, c, K(0x82000A30)) the scene hands to the course resources.
namespace scene_record_words {
inline constexpr uint32_t kCourseColour = 0x82002FE8u;  // 0.5
}  // namespace scene_record_words

// The day report's multiplier for a counter of 15 to 19 (the other
// multipliers and factors are words of the sets already: K(0x820021E8),
// K(0x820027A8), K(0x820029F0), K(0x820029D4), K(0x82002CB0), K(0x82000A30),
// K(0x82000A34), K(0x82001BE0) and K(0x82001FD8)).
namespace day_report_words {
inline constexpr uint32_t kMultiplier15 = 0x82002CF0u;  // 2
}  // namespace day_report_words

// The race scene's words: the screen objects' speed per km/h, and the course
// variants' rows (two words each, variants 0 to 3) that the scenery's set-up
// record takes. The scene data's constructor also reads K(0x82000A30) (every
// light vector's w).
namespace scene_words {
inline constexpr uint32_t kSpeedScale = 0x820086ECu;     // 0.0125: a car's km/h to its screen objects' speed
inline constexpr uint32_t kCourseVariants = 0x82602EA0u; // eight-byte rows: the variant's two scenery words
inline constexpr uint32_t kCourseVariantCount = 4;
}  // namespace scene_words

// The post effects' words. Their ONE is the word below, not K(0x82000A30)
// (their ONE_A) nor K(0x82000A34) (their ZERO, copied as a word); its
// scrambled value is unlike both, so that a swap of the two ones shows.
namespace post_effects_words {
inline constexpr uint32_t kOne = 0x8200882Cu;  // 1: the quads' z, w, alpha and far texture coordinate
// Two words with several readers, written once: the quads' value (the
// glow's quad colour and star step factor, the depth blur's M, its half-size
// quads' colour and the composite's texel height, the motion blur's scale,
// c40.w), and a half (the glow's +8440 and history weight default and its
// ratio, the motion blur's c40.z and a split view's c40.x).
inline constexpr uint32_t kQuadValue = 0x82008828u;  // 1
inline constexpr uint32_t kHalf = 0x82008834u;       // 0.5
inline constexpr uint32_t kDepthBlurM = kQuadValue;
}  // namespace post_effects_words

// The motion blur's words: its blur constants. It also reads K(0x82002A10)
// (c40.x), K(0x82002CBC) (a split view's c40.y) and K(0x820021F8) (a split
// view's scale), words of other areas.
namespace motion_blur_words {
inline constexpr uint32_t kParamY = 0x82008810u;  // 0.5: c40.y
inline constexpr uint32_t kParamZ = post_effects_words::kHalf;  // c40.z; a split view's c40.x
inline constexpr uint32_t kScale = post_effects_words::kDepthBlurM;  // the blur's scale, c40.w
}  // namespace motion_blur_words

// The colour filter's words: the bounds its record clamps the factor +8112
// to, and the angle (a double) whose tangent scales it. It also reads
// post_effects_words::kOne and K(0x82000A34); the stage settings read
// K(0x82002204) (ai_words::kSlideGain), the further value they set.
namespace color_filter_words {
inline constexpr uint32_t kUpperBound = 0x82002A30u;  // 1: above it the factor records it
inline constexpr uint32_t kLowerBound = 0x82008898u;  // -1: below it the factor records it
inline constexpr uint32_t kAngle = 0x82002CD8u;       // double 0.5: t = tan of it, rounded to single
}  // namespace color_filter_words

// The glow's words (plausible values in the comments). The glow also reads
// K(0x8200882C) (post_effects_words::kOne), K(0x82002D14), K(0x82002C40),
// K(0x82002A3C), K(0x82002208), K(0x82002C38) (its speed floor, 60),
// K(0x82002574), K(0x82001BE4), K(0x82001070), K(0x8200296C), K(0x82002A14),
// K(0x82002948) (pi / 180), K(0x82001FBC), K(0x82008914), K(0x820029D4),
// K(0x82002A2C) and K(0x82001FA8), which earlier groups hold.
namespace glow_words {
inline constexpr uint32_t kQuadColour = post_effects_words::kQuadValue;  // the quads' colour; each star pass's step factor
inline constexpr uint32_t kStrength = 0x82008830u;       // 0.6: the strength's default and base
inline constexpr uint32_t kHalf = post_effects_words::kHalf;  // +8440's and the history weight's default; the ratio
inline constexpr uint32_t kHistoryScale = 0x82008840u;   // 0.3: the history weight's speed gain
inline constexpr uint32_t kSpeedScale = 0x82008844u;     // 0.005: per km/h above the floor
inline constexpr uint32_t kWhite = 0x82008918u;          // 0.9: the streak colours' white value
inline constexpr uint32_t kFalloffAngle = 0x82008920u;   // double 1: atan of it scales the falloff
inline constexpr uint32_t kParam8448 = 0x82008928u;      // 0.7: +8448's default
inline constexpr uint32_t kFadeScale = 0x82002A64u;      // 0.5: +8436 = 1 - t x this
inline constexpr uint32_t kStarTurn = 0x82002244u;       // 360: a star's whole turn, in degrees
}  // namespace glow_words

// The skeleton's solver nodes' words (plausible values in the comments).
// The solvers also read K(0x82000A30) (c1), K(0x82000A34) (c0),
// K(0x82001BE0) (the cosines' lower clamp, -1),
// K(0x82001BE4) (0.5, the half angle), K(0x820021E8) (2: the up vector's y
// and the law of cosines' factor), K(0x82001FA4) and K(0x82001FA8) (the wrap),
// K(0x82002240) (pi, the half turn) and the camera's series.
namespace solver_words {
inline constexpr uint32_t kEpsilon = 0x82002A44u;      // 1e-6: a length at or below it counts as none
inline constexpr uint32_t kTwistSpread = 0x8206CE70u;  // double 1e-6: the least spread the twist turns by
}  // namespace solver_words

// The skeleton's posing and soft nodes. The posing's angle wrap reads
// K(0x82001FA4) (camera_words::kReductionScale) and K(0x82001FA8)
// (ai_words::kTwoPi); the soft-node step K(0x82002204) (its position step
// factor, ai_words::kSlideGain), K(0x82001070) (its velocity damping,
// ai_words::kApproachScale), K(0x82000A30) and K(0x82000A34).
namespace skeleton_words {
// double: the gravity step subtracted from a soft node's height (plausible
// 9.8 / 3600). Scrambled 3 / 1024 + 2^-24 + 2^-40: rounded to single first it
// loses the 2^-40 that decides the height's rounding below -1.
inline constexpr uint32_t kGravityStep = 0x82002A58u;
}  // namespace skeleton_words

// The scene camera's words (plausible values in the comments). It also reads
// K(0x82000A30), K(0x82000A34), K(0x82001BE0) (the light fitting's axis
// factor k), K(0x82001BE4) (the field of view's factor h, 0.5),
// K(0x82001BE8) and K(0x820027A8) (the axis exchange's offsets q1, q2) and
// K(0x820021E8) (the orthographic numerator), which earlier groups hold; a
// meaning check that needs 2 for the numerator writes it with WriteK.
namespace scene_camera_words {
inline constexpr uint32_t kWidthFactor = 0x82001EE8u;   // w2 -1: the light view's y scale
inline constexpr uint32_t kBoxMaxStart = 0x8206CE40u;   // -FLT_MAX: a started box's max
inline constexpr uint32_t kBoxMinStart = 0x8206CE44u;   // FLT_MAX: a started box's min
inline constexpr uint32_t kLineEpsilon = 0x8206CE48u;   // 1e-6: a line meets a plane from this |den|
inline constexpr uint32_t kDepthOffset = 0x8206CE4Cu;   // q3 0.5: the light view's depth offset
// ScenePostProjection, 64 bytes: the identity; scrambled, no element 0 or 1
// and no two alike, so that a product in the wrong order shows.
inline constexpr uint32_t kPostProjection = 0x8265EED0u;
}  // namespace scene_camera_words

// The engine models' skinning word (the morphs also read K(0x82000A34),
// the fourth lane of every target's weight vector): the vector every skinned
// output vector starts from, zero in the plausible set.
namespace skinning_words {
inline constexpr uint32_t kSkinBias = 0x8206BF80u;  // vec4 K of the blend routines
}  // namespace skinning_words

// The camera controllers' words (plausible values in the comments). They
// also read K(0x82000A30), K(0x82000A34), K(0x82000F14) (the settle timer's
// limit), K(0x82001FA4) and K(0x82001FA8) (the bearing wrap), K(0x82001FBC)
// (the tether's flat nudge), K(0x82001FD8) and K(0x820021E8) (the dolly's
// scales), K(0x8200222C) (the settle's step), K(0x82002564) (the settle's
// field of view), K(0x82002568) (the height above the goal), K(0x82002578)
// (the approach's limit), K(0x8200257C) (the follow distance) and
// K(0x82002674) (the settle's gain), which earlier groups hold.
namespace controller_words {
inline constexpr uint32_t kSwingAligned = 0x82002248u;   // 0.999: the swing's alignment threshold
inline constexpr uint32_t kSwingStep = 0x8200256Cu;      // 0.1: the swing's step
inline constexpr uint32_t kSwingGain = 0x82002570u;      // 1: the swing's gain and the approach's c
inline constexpr uint32_t kGoalGain = 0x82002574u;       // 0.5: the approach's goal-speed gain
inline constexpr uint32_t kSettleAligned = 0x82002678u;  // 0.99: the settle's alignment threshold
}  // namespace controller_words
// The game camera's words that no other group has: its follow step's time
// step and three parameters its constructor copies (plausible values in the
// comments).
namespace game_camera_words {
inline constexpr uint32_t kParam808 = 0x82002798u;   // 0.2: +808 at construction
inline constexpr uint32_t kParam804 = 0x8200279Cu;   // 0.8: +804 at construction
inline constexpr uint32_t kParam812 = 0x820027A0u;   // 3: +812 at construction
inline constexpr uint32_t kFollowDt = 0x820027ACu;   // 1/30: the follow step's time step
}  // namespace game_camera_words

// The camera updater's own word (plausible value in the comment). Create
// also reads K(0x82000A30), K(0x82000A34) and K(0x8200277C) (the eye's
// start height and distance), which earlier groups hold.
namespace updater_words {
inline constexpr uint32_t kFieldOfView = 0x8200267Cu;  // 0.785398: the game camera's field of view
}  // namespace updater_words
// The race cameras' words that no earlier group holds (plausible values in
// the comments). They also read K(0x82000A30), K(0x82000A34), K(0x82000D44)
// (the chase view's follow angle), K(0x82001070), K(0x82001BE0),
// K(0x82001BE4), K(0x82001FA4) and K(0x82001FA8) (the lens's wrap),
// K(0x82001FB8), K(0x82001FBC), K(0x82001FCC), K(0x82001FD8),
// K(0x820021E8) (the quaternions' 2), K(0x8200222C), K(0x8200256C),
// K(0x82002948) (degrees to radians), K(0x820029D8), K(0x820029F0),
// K(0x820029F8), K(0x82002C00), K(0x82002CB0) and K(0x82002FB0), which
// earlier groups hold.
namespace race_camera_words {
inline constexpr uint32_t kSetUpNear = 0x8200295Cu;    // 0.3: the near plane at set-up; the chase pivot's x
inline constexpr uint32_t kViewAngle = 0x82009300u;    // 60: the views' lens angle (degrees)
inline constexpr uint32_t kPitchTable = 0x8200930Cu;   // four f32 5, 10, 15, 20: the chase view's pitches (degrees)
inline constexpr uint32_t kPitchCount = 4;
inline constexpr uint32_t kLookBackDistance = 0x820093B0u;  // 6: the look-back eye's distance
inline constexpr uint32_t kDollyLowest = 0x820093B4u;  // -2: the dolly accumulator's lower bound
inline constexpr uint32_t kFixedEyeX = 0x820093B8u;    // -0.3: the fixed view's eye offset x
inline constexpr uint32_t kTurnScale = 0x820093CCu;    // 1.5707964: the fixed view's turn at a full look axis
inline constexpr uint32_t kShakeScale = 0x8200939Cu;   // 0.01: the shake's step per rand unit
inline constexpr uint32_t kCarSizedThirdX = 0x820029C8u;  // 0.5: the car-sized view's third offset x; also the righting's upright agreement
inline constexpr uint32_t kFixedZ = 0x82002A00u;       // 0.1: the fixed view's offsets' z; also the tyres' load ratio floor
inline constexpr uint32_t kAxisScale = 0x82002BD4u;    // the nearest single to 1/32767, the title's (shared with the pads' thumb factor): the look axis to a fraction
inline constexpr uint32_t kChaseLength = 0x82002C40u;  // 3: added to the chase distance
inline constexpr uint32_t kLookBackHeight = 0x82002CACu;  // 1.5: the look-back eye's height factor
inline constexpr uint32_t kFollowRate = 0x82002CBCu;   // 0.25: the chase view's smoothing rate
inline constexpr uint32_t kPivotY = 0x82008290u;       // 1: the chase pivot's y
}  // namespace race_camera_words

// The camera animations' words (the others they read an earlier group holds:
// K(0x82001BE4), K(0x820021E8), K(0x82002D0C) the lens ratio's factor,
// K(0x82002948) the rotation unit, K(0x82001FB4) the transforms' first turn).
namespace camera_anim_words {
inline constexpr uint32_t kZoomNumerator = 0x82002C30u;  // 1: zoom = K / lens
inline constexpr uint32_t kBlendA = 0x820092ACu;         // 3: the blend's ease, u (1 - u)^2's weight
inline constexpr uint32_t kBlendB = 0x820092B0u;         // 3: u^2 (1 - u)'s weight
}  // namespace camera_anim_words

// The trackside shots' words (the others they read an earlier group holds:
// K(0x82001BE0) the spline basis's -1 and an unplaced point's z factor,
// K(0x82001BE4) the spline's half, K(0x820021E4) its 3, K(0x820021E8) its 2,
// K(0x82002824) its -5, K(0x82002834) a scaled parameter's unit; a meaning
// check that needs the basis's true values writes them with WriteK).
namespace trackside_shot_words {
inline constexpr uint32_t kBasisFour = 0x820021F8u;        // 4: the spline basis's row 1, column 2
inline constexpr uint32_t kBasisMinusThree = 0x82002828u;  // -3: its row 0, column 2
inline constexpr uint32_t kZoomNumerator = 0x82002838u;    // 1: a shot's zoom = K / its zoom parameter
inline constexpr uint32_t kRollUnit = 0x8200283Cu;         // pi / 180: a shot's roll = K x its roll parameter
}  // namespace trackside_shot_words
// The trackside cameras object: the words of its four looks for post effect
// 2 that no earlier group holds (plausible values in the comments). The looks
// also read K(0x82000A30), K(0x82000A34), K(0x820027A8), K(0x820029F0) and
// K(0x82001BE4), which earlier groups hold.
namespace trackside_object_words {
inline constexpr uint32_t kLook1Strength = 0x82002D14u;  // 0.35: look 1's slot 6 value
inline constexpr uint32_t kLook2Strength = 0x82002BF8u;  // 0.6: look 2's slot 6 value
inline constexpr uint32_t kLook3Colour = 0x82009394u;    // 0.9: look 3's second slot 4 value
inline constexpr uint32_t kLook3Strength = 0x82009398u;  // 0.8: look 3's slot 6 value
}  // namespace trackside_object_words

// The mesh-entry setters and the colour conversion (plausible value in the
// comment). They also read K(0x82000A30) (the opacity word they store, the
// conversion's one), K(0x82000A34) (the saturation of a grey) and
// K(0x82002CB0) (the red below which a colour is scaled), which earlier
// groups hold. The hue scale's word is also the car physics' dt word and the
// stage view's swing rate: its values suit all three.
namespace mesh_entry_words {
inline constexpr uint32_t kHueScale = 0x820029E8u;  // 1/60: a hue in degrees to its sector 0..6
}  // namespace mesh_entry_words

// The model drawing helpers' part frames: the words no earlier group holds
// (plausible values in the comments). The model parts and part frames also
// read K(0x82000A30), K(0x82000A34), K(0x82002A50) (the bone binding's turn
// about y), K(0x82001FBC) (its translation factor), K(0x82001BE0),
// K(0x82001BE4), K(0x82001FC0), K(0x82001FD8), K(0x82001FCC),
// K(0x82002A10), K(0x82002A14), K(0x82001070), K(0x82002828) and
// K(0x820027A8), which earlier groups hold.
namespace part_frame_words {
inline constexpr uint32_t kDepthFactor = 0x82002CC4u;  // 0.02: the scale's first factor on the point's depth
inline constexpr uint32_t kDegreesToRadians = 0x82003588u;  // the double pi / 180 (two words)
}  // namespace part_frame_words
// The model configuration's word that no earlier group holds (plausible
// value in the comment). Its defaults also read K(0x82000A30), K(0x82000A34),
// K(0x82001BE0), K(0x82001BE4), K(0x82002568) and K(0x82002A10), which
// earlier groups hold.
namespace model_config_words {
inline constexpr uint32_t kRowDepth = 0x82002A88u;  // 0.5: the third value of the sixth and ninth rows
}  // namespace model_config_words

// The car models' words that no earlier group holds. The sound slot's
// skip word (5: no slot is prepared; neither set holds 5, a test that wants
// the skip writes it with WriteK) and the sound bank table: 48 rows of 16
// bytes, row W = {P1, P2, ...}, P1 and P2 the addresses of five-word id
// rows in the title's data (kBankIds, 40 bytes a table row: P1's ids, then
// P2's). The plausible rows point at their own id rows; the scrambled ones
// at row 47 - W's with P1 and P2 swapped, so that a row or a half read in
// the wrong place shows. The car models also read K(0x82000A30),
// K(0x82000A34), K(0x8200296C), K(0x82001FBC), K(0x82002A10) and
// K(0x82002208), which earlier groups hold.
namespace car_model_words {
inline constexpr uint32_t kSoundSkip = 0x826032DCu;  // 0
inline constexpr uint32_t kBankTable = 0x82616320u;
inline constexpr uint32_t kBankRows = 48;
inline constexpr uint32_t kBankRowSize = 16;
inline constexpr uint32_t kBankIds = 0x82616700u;    // id row pair W at + 40W
inline constexpr uint32_t kBankIdPairSize = 40;
inline constexpr uint32_t kBankIdsPerRow = 5;
// The id at row W, half h (0 P1's, 1 P2's), variant e, in either set.
constexpr uint32_t BankId(uint32_t w, uint32_t h, uint32_t e, ConstantSet set) {
    return set == ConstantSet::kPlausible ? 0x00010000u + 0x100u * w + 0x10u * h + e
                                          : 0x5C3B0000u + 0x100u * w + 0x10u * h + e;
}
// The address of the id row half h of table row W holds in the set.
constexpr uint32_t BankIdRow(uint32_t w, uint32_t h, ConstantSet set) {
    return set == ConstantSet::kPlausible ? kBankIds + kBankIdPairSize * w + 20u * h
                                          : kBankIds + kBankIdPairSize * (kBankRows - 1 - w) + 20u * (1 - h);
}
static_assert(kBankTable + kBankRows * kBankRowSize <= kBankIds);
}  // namespace car_model_words
// The car's model parts: the word no earlier group holds (plausible value in
// the comment). The part sets also read K(0x82000A30) (the rows' fourth value
// and slot 2's part-1 value), which an earlier group holds.
namespace model_parts_words {
inline constexpr uint32_t kEntryValue = 0x82005FE4u;  // 0.35: the mesh-entry value the binders hand on
}  // namespace model_parts_words

// The car's lit model.
namespace lit_model_words {
inline constexpr uint32_t kEntryValue = 0x82006420u;  // 0.6: the mesh-entry value the group binders hand on
}  // namespace lit_model_words

// The course's shared model: the words no earlier group holds (plausible
// values in the comments). Its pose also reads K(0x82000A30), K(0x82000A34),
// K(0x82001BE4) (the velocity damping), K(0x82001FB4) (the heading base
// angle), K(0x820029F0) (the movement gain), K(0x82001070) (the speed
// scale), K(0x820029D4) and K(0x82002A14) (the follow gains), K(0x82002A2C)
// (the follow filter's factor on A and the swing damping), K(0x82002208)
// (the swing gravity) and K(0x820021E4) (the swing stiffness), which earlier
// groups hold.
namespace shared_model_words {
// Two u32: the entry lists' selectors, 0 and 1; swapped in the scrambled set
// (list numbers, outside the distinctness test), so that a list taken from
// the wrong word or a selector written into the code shows.
inline constexpr uint32_t kSelectors = 0x820066D0u;
// Text: the named node's name holds it ("pivot"; scrambled "Kq9zW"). Eight
// bytes with its terminating zero.
inline constexpr uint32_t kNodeName = 0x82006710u;
inline constexpr uint32_t kFollowFilterB = 0x82006718u;  // 0.05: the follow filter's factor on B'
// double: the height factor's base (plausible 1.5; scrambled 1.4375 +
// 2^-40, which a copy rounded to single loses).
inline constexpr uint32_t kHeightBase = 0x82006720u;
inline constexpr uint32_t kSwingStep = 0x82008800u;      // 1/60: the swinging points' step
}  // namespace shared_model_words
// The cockpit dials' words that no earlier group holds (plausible values in
// the comments): dial 1's signed formula for a kind-5 car. The dials also
// read K(0x82000A30), K(0x82000A34) and K(0x82002948) (the dial curves'
// scale), which earlier groups hold.
namespace cockpit_dial_words {
inline constexpr uint32_t kSignedScale = 0x820062CCu;   // -1: gauge value 2's factor below the zero
inline constexpr uint32_t kSignedBottom = 0x820062D0u;  // -1.0471976 (-pi / 3): the angle below the limit
inline constexpr uint32_t kSignedLimit = 0x820062D8u;   // double -1 (two words, high first)
inline constexpr uint32_t kSignedTop = 0x820062E0u;     // 2.0943952 (2 pi / 3): the angle above the one
}  // namespace cockpit_dial_words

// The blink lights' words that no earlier group holds (plausible values in
// the comments): the periods' scale and the row value's fall, and the three
// doubles of the timers' and the row value's periods (two words each, high
// first; the scrambled ones carry low bits that a copy rounded to single
// loses). The blink lights also read K(0x82000A30), K(0x82000A34),
// K(0x82000D44) (the periods' offset), K(0x82002A3C) and K(0x82002A10) (the
// two scales), K(0x82002208) (the row value's knee), K(0x820021F4) (its
// rise), K(0x82001BE4) (the row draw's turning point), K(0x820021E8) (the
// triangle's slope) and K(0x820029D8) (the front end's row 3, column 1),
// which earlier groups hold.
namespace blink_light_words {
inline constexpr uint32_t kPeriodScale = 0x82002C38u;   // 60: frames per unit of a mode's c
inline constexpr uint32_t kFall = 0x82002A40u;          // 2: the row value's fall past the knee
inline constexpr uint32_t kPeriodOffsetD = 0x820056C8u; // double 0.5
inline constexpr uint32_t kPeriodScaleD = 0x820056D0u;  // double 60
inline constexpr uint32_t kPeriodFactorD = 0x820056D8u; // double 1
}  // namespace blink_light_words

// The car's part groups: the words no earlier group holds (plausible values
// in the comments). The groups also read K(0x82000A30), K(0x82000A34),
// K(0x82001BE0) (the triples' default, the mirror's z), K(0x82001BE4),
// K(0x8200222C), K(0x820021E8), K(0x82002D0C), K(0x82002A0C), K(0x82002A88),
// K(0x8200257C), K(0x820029D8), K(0x82002240) (the second instance's turn),
// K(0x820021E4), K(0x82002948) (D's angle factor) and K(0x82002568), which
// earlier groups hold.
namespace part_group_words {
inline constexpr uint32_t kPlaceDouble = 0x82006628u;  // double 0.0625 (two words, high first): the placement's factor
inline constexpr uint32_t kPlaceOffset = 0x82006630u;  // 1: taken off an entry's ratio and scaled value
inline constexpr uint32_t kSkinFactor = 0x82006634u;   // 0.1: D's weight per count above 9
inline constexpr uint32_t kAngleOffset = 0x82002C34u;  // 0.5: D's second-instance angle offset
}  // namespace part_group_words

// The car model's draw: the culling's near w and the view-height window
// (the alternate colour's factor is the course's 0x820029D4).
namespace car_model_draw_words {
inline constexpr uint32_t kNearW = 0x82002A24u;         // 0.1: a view w below this culls the car
inline constexpr uint32_t kHeightWindow = 0x82002DF4u;  // 25: the car's greatest height off the followed racer
}  // namespace car_model_draw_words
// The course's fixed objects: the object colour's second float and the
// placements' lowest y (plausible values in the comments). The objects also
// read K(0x82002814) (the colour's first float), K(0x82000A34) (its third
// and fourth), K(0x82000A30) (a placement point's w), K(0x82002948) (a
// placement's turn to radians) and K(0x82002A50) (every placement's base
// turn), which earlier groups hold.
namespace course_object_words {
inline constexpr uint32_t kColourG = 0x82006804u;  // 1: the object colour's second float
inline constexpr uint32_t kLowestY = 0x82006808u;  // -1000: a placement below it is not drawn
}  // namespace course_object_words
// The scene's colour table and light block: the words no earlier group
// holds (plausible values in the comments: hue, saturation and value of the
// colour sets; the cones' angles in radians). The colour table also reads
// K(0x82000A30), K(0x82000A34), K(0x82001070), K(0x82001BE4), K(0x82001FBC),
// K(0x82001FD8), K(0x820021E4), K(0x820021E8), K(0x82002208), K(0x82002568),
// K(0x82002968), K(0x8200296C), K(0x820029D4), K(0x82002A0C), K(0x82002A14)
// and K(0x82002A88); the light block K(0x82002674), K(0x820021F4),
// K(0x820021F8), K(0x820029F8), K(0x82002CCC), K(0x8200222C), K(0x82002578),
// K(0x82002A08), K(0x82002CC4), K(0x8200256C) and the double at 0x82002FE0
// (light_words::kInnerAngle, every cone's first angle), which earlier groups
// hold.
namespace scene_colour_words {
inline constexpr uint32_t kFirst = 0x82003590u;  // 0x82003590 .. 0x820035F0, one float every four bytes
inline constexpr uint32_t kLast = 0x820035F0u;
inline constexpr uint32_t kSetTenRow = 0x82002228u;  // 0.64: set 10's word +48
}  // namespace scene_colour_words
namespace scene_light_words {
inline constexpr uint32_t kLampAngle = 0x82002FD8u;       // double pi / 4: the lamp cone's second angle
inline constexpr uint32_t kLampFourth = 0x82002FD0u;      // 0.5: the lamp projector's first parameter
inline constexpr uint32_t kOtherCarsAngle = 0x82002FC8u;  // double pi / 3: the other cars' cone's second angle
inline constexpr uint32_t kOtherCarsFourth = 0x82002FC0u; // 0.7
inline constexpr uint32_t kCourseAngle = 0x82002FB8u;     // double 0.75: the course lights' cone's second angle
inline constexpr uint32_t kSpotAngle = 0x82002FB4u;       // 0.6: the course lights' spot angle A
}  // namespace scene_light_words
// The scene draw's car passes: the words no earlier group holds (plausible
// values in the comments). The passes also read K(0x82000A30),
// K(0x82000A34), K(0x82001FD8), K(0x820021E4), K(0x820021F4),
// K(0x82002204), K(0x8200222C), K(0x82002674), K(0x82002A0C),
// K(0x82002C38), K(0x82002CAC), K(0x82000D44) and K(0x82002FB0), which
// earlier groups hold.
namespace car_passes_words {
inline constexpr uint32_t kFrontFar = 0x82000C34u;      // 100: the front end's look-at's fourth float
inline constexpr uint32_t kProjectorFar = 0x82002FA8u;  // 50: the projector's fourth float
inline constexpr uint32_t kRaceScale = 0x82002FACu;     // 1: k = this over the view pass's field of view
inline constexpr uint32_t kVerticalLastB = 0x82002A1Cu;  // 0.05: vertical pass B's fifth float
}  // namespace car_passes_words

// The pool-A car body reads K(0x82000A30) and K(0x82000A34) (its C1 and C0),
// K(0x82001FBC) (the named points' scale) and K(0x82002A50) (their turn about
// y), which earlier groups hold; it needs no word of its own.
// The model recorders' tables: the scene recorder's and the scenery's blend
// words (eight each; an entry's blend index picks one), the two default rows
// the scenery restores after a draw, and the object vector of the transforms
// chunk (plausible values: device blend words and rows of small numbers).
namespace model_recording_words {
inline constexpr uint32_t kBlendTable = 0x826018A4u;         // u32 [8]
inline constexpr uint32_t kSceneryBlendTable = 0x82008E6Cu;  // u32 [8]
inline constexpr uint32_t kBlendWords = 8;
inline constexpr uint32_t kRangeDefault = 0x8265ED20u;  // vec4
inline constexpr uint32_t kPixelDefault = 0x8265ED30u;  // vec4
inline constexpr uint32_t kObjectVector = 0x8265ECE0u;  // vec4
}  // namespace model_recording_words
// The scenery record's four floats (+200 .. +212, plausible values in the
// comments; their meaning is not settled). +208 takes K(0x82001FAC), which
// the camera passes name (camera_words::kPass19Far, 150).
namespace scenery_words {
inline constexpr uint32_t kFloat212 = 0x820067B0u;  // 0.5: the record's +212
inline constexpr uint32_t kFloat204 = 0x820067B4u;  // 2: the record's +204
inline constexpr uint32_t kFloat200 = 0x820067B8u;  // 400: the record's +200
}  // namespace scenery_words
// The scenery views' car lights need no word of their own: their projector
// camera takes K(0x82000A30), K(0x82001FBC) and K(0x82002FA8) (the car
// passes' projector's fourth float), which earlier groups hold.
// Nor does the scenery's draw step: its backdrop's four parameters are
// K(0x82001FCC), K(0x82006804) and K(0x82000A34) twice, and its local
// matrices' w K(0x82000A30), which earlier groups hold.

// The scenery's per-frame update: its start distance and the areas' extra
// reach. It also reads K(0x82000A34) (the distance inside a rectangle),
// K(0x82001BE4) (0.5, the probe factor) and K(0x8200257C) (10, the objects'
// extra reach), which earlier groups hold.
namespace scenery_update_words {
inline constexpr uint32_t kFar = 0x82002A90u;        // 100000: the distance before any corner
inline constexpr uint32_t kAreaReach = 0x82002A20u;  // 150: added to the view distance for areas
}  // namespace scenery_update_words

// The minimap's marker shapes: the racer marker's floats a0 .. a7 and the
// placement marker's c0 .. c10 (plausible values: a small arrow and a ring,
// in metres). The minimap also reads K(0x82000A30), K(0x82000A34),
// K(0x82002A0C) (the markers' horizontal scale), K(0x82001FB4) (the car
// markers' turn), K(0x82002814) and K(0x82006804) (the object colour) and
// K(0x82006808) (the placement markers' height limit), which earlier groups
// hold.
namespace minimap_words {
inline constexpr uint32_t kShapeA = 0x820067BCu;  // a0 .. a7, one float every four bytes
inline constexpr uint32_t kShapeACount = 8;
inline constexpr uint32_t kShapeC = 0x820067DCu;  // c0 .. c9
inline constexpr uint32_t kShapeCCount = 10;
inline constexpr uint32_t kShapeC10 = 0x82002C1Cu;
}  // namespace minimap_words

// The car overlays' words (plausible values in the comments). The views
// also read K(0x82000A30) (ONE), K(0x82000A34) (ZERO) and K(0x82001FBC) (the
// factor of the axle value +3384, course_words::kWallSkin).
namespace overlay_words {
inline constexpr uint32_t kAngleScale = 0x82002BDCu;  // 180 / pi: AngleBetween's radians to degrees
// RandomRange's scale of one draw: the race cameras' look-axis scale, one
// word with one value.
inline constexpr uint32_t kRandomScale = race_camera_words::kAxisScale;
// The particle emitter shapes' words; they also read K(0x82001BE0) (the
// negative sign, -1), K(0x82001BE4) (0.5), K(0x82001BE8)
// (-0.5), K(0x82002240) (pi), K(0x820029C4) (-pi), K(0x82002948) (pi / 180)
// and K(0x82002A0C) (3: the square's side number's range).
inline constexpr uint32_t kEdgeRange = 0x82008650u;   // 12: the cube's edge number's range
inline constexpr uint32_t kFaceRange = 0x82008654u;   // 6: the cube's face number's range
inline constexpr uint32_t kSpeedScale = 0x8261710Cu;  // 1: a data word of the title, every emitted speed's scale
// The model sprite placement's phases, ticks added to a burst's count by
// sub-mode (the tables also use K(0x82002568), K(0x82001FD8), K(0x82000D44)).
inline constexpr uint32_t kPhaseA = 0x820084E4u;  // 0: sub-mode 0
inline constexpr uint32_t kPhaseB = 0x820084E0u;  // 3: sub-mode 4 of kinds 1 and 4, 2 of kind 2
inline constexpr uint32_t kPhaseC = 0x820084DCu;  // 5: sub-mode 5
inline constexpr uint32_t kPhaseD = 0x820084D8u;  // 6: sub-mode 6
inline constexpr uint32_t kPhaseE = 0x820084D4u;  // 7: sub-mode 7
inline constexpr uint32_t kPhaseF = 0x820084D0u;  // 8: sub-mode 8
// The model sprite builders' words. They also read K(0x82001BE4) (s, the
// corner factor), K(0x820029D4), K(0x82001070) and K(0x82002A2C) (the
// sparkle's k1, k2, k3), K(0x820029F0) and K(0x82002968) (the bursts' width
// and spacing) and K(0x820027A8) (the pulse's width), which earlier groups
// hold.
inline constexpr uint32_t kPulseSpacing = 0x82002958u;  // 0.35: the pulse's quads along the axis
// The marker, model-sprite and spark steps' word that no earlier group
// holds. They also read K(0x82002A10) (the marker's lift and the grid
// corners'), K(0x82002A14) and K(0x82002A3C) (the edge midpoints' and the
// centre's lifts), K(0x82001BE4) (the grid's edge share, the sparks' height
// factor), K(0x82001FB8) (the sparks' strength floor), K(0x82008540) (the
// scrape burst's scale), K(0x82001FCC) (the hit burst's floor),
// K(0x82002CC4) and K(0x820021F4) (its scale and base) and K(0x82001FD8)
// (its most).
inline constexpr uint32_t kGridOffset = 0x82002C4Cu;    // 0.2: the model-sprite grid's offsets
// The sparkle's colour records (0x82616E30 and 0x82616E40) lie among the
// car models' bank id rows (car_model_words::kBankIds); the model sprite
// suites write them themselves.
// The tyre-mark, smoke and particle steps' words. They also read
// K(0x82001BE4) (the region ends' factor, 0.5), K(0x82001FBC) (the light
// points' offset), K(0x820021E8) (the trail width factor, 2),
// K(0x820029D0) (the slip cap, 3), K(0x82002C38) (the spin cap, 60) and
// K(0x8200805C) (the spin scale, 0.01), which earlier groups hold.
inline constexpr uint32_t kSlipScale = 0x82008060u;     // 0.25: the capped slip's factor
inline constexpr uint32_t kWorldOffset = 0x826C5D40u;   // x, y, z (0, 0.05, 0): added to every wheel position
inline constexpr uint32_t kTrailOffset = 0x82616F40u;   // vec4 (0, 0.02, 0, 0): added to trail points
// The overlay parameter block (0x82616F50), the words the steps read.
inline constexpr uint32_t kParameters = 0x82616F50u;
inline constexpr uint32_t kMarkBase = kParameters + 8;        // 0.2
inline constexpr uint32_t kMarkFactor = kParameters + 12;     // 0.5
inline constexpr uint32_t kMarkSpread = kParameters + 16;     // 0.4
inline constexpr uint32_t kSmokeSlip = kParameters + 20;      // 0.1: the smoke's slip threshold
inline constexpr uint32_t kKind8Factor = kParameters + 24;    // 0.6
inline constexpr uint32_t kDustFactor = kParameters + 28;     // 0.3
inline constexpr uint32_t kKind8Spread = kParameters + 44;    // 0.7
inline constexpr uint32_t kKind12Factor = kParameters + 68;   // 0.45
inline constexpr uint32_t kKind12Spread = kParameters + 80;   // 0.55
inline constexpr uint32_t kTrailSlip = kParameters + 152;     // 0.15: the trails' slip threshold
inline constexpr uint32_t kFirstMarkTick = kParameters + 156; // u32 3
inline constexpr uint32_t kLastMarkTick = kParameters + 160;  // u32 10
}  // namespace overlay_words

// The particle lists' words. They also read K(0x82000A30) (ONE),
// K(0x82000A34) (ZERO), K(0x82001BE4) (0.5: the emission offset's and the
// corners' factor), K(0x820029C4) (-pi) and K(0x82002240) (pi: the
// emission angle's bounds), K(0x82006908) and K(0x82002208) (the emission
// radius's bounds), K(0x82008540) (the rate's scale), K(0x82002A34) (the
// drift factor's cap) and K(0x82002A3C) (its constant term), which earlier
// groups hold.
namespace particle_list_words {
inline constexpr uint32_t kAlphaSpeedFactor = 0x82002BF0u;  // 0.02: list C's alpha per unit of speed, up to ONE
inline constexpr uint32_t kLinkSpeedFactor = 0x8200874Cu;   // 0.01: list C's link length per unit of speed
}  // namespace particle_list_words

// The screen object's lifecycle words. Its blend also reads K(0x82000A30)
// and K(0x82000A34), T0 K(0x82001FBC) (course_words::kWallSkin, 0.25), LO
// K(0x82002208) (ai_words::kYawGain, 0.1) and HI K(0x82002A14)
// (ai_words::kBodyMargin, 0.5), and its set-up's effect targets
// K(0x82002968), K(0x82008810), K(0x82002A14), K(0x82002A34) and
// K(0x820029DC), which earlier groups hold.
namespace screen_object_words {
inline constexpr uint32_t kPhaseRate = 0x82008804u;  // 2.5: 1 / (HI - LO), the blend-in's rate
// The fan: PHI0 K(0x82002564) (roam_words::kLeastSpeed, 20) and PHI1
// K(0x82002D20) (0.3) leave the bottom edge empty in the plausible set; the
// left edge to PHI2, the top to PHI3 and the right to PHIE then make 720
// triangles by steps of K (0.5); S0 is K(0x82002C34) (0.5), G K(0x82001BE8)
// (-0.5). The rings: RS K(0x82008810) (0.5), DR K(0x82002948) (pi / 180);
// the keys' OF the double at 0x820022B8 (0.5).
inline constexpr uint32_t kFanIndexFactor = 0x820087E0u;  // -4: a triangle's direction entry, -8k bytes
inline constexpr uint32_t kFanEdgeStep = 0x820087E4u;     // 1/180: a step along an edge
inline constexpr uint32_t kFanTopAngle = 0x820087E8u;     // 110: PHI2
inline constexpr uint32_t kFanRightAngle = 0x820087ECu;   // 200: PHI3
inline constexpr uint32_t kFanEndAngle = 0x820087F0u;     // 380: PHIE
inline constexpr uint32_t kFanRandomScale = 0x820087F4u;  // 2^-18: R1, a rand's scale
inline constexpr uint32_t kFanRandomOffset = 0x820087F8u; // 0.0625: R2
inline constexpr uint32_t kKeyScale = 0x82008808u;        // double 4: SC, a ring point's key scale
inline constexpr uint32_t kKeyStep = 0x82002B98u;         // double 0.25: IN, a key's step
}  // namespace screen_object_words

// The screen object's draw words. It also reads K(0x82002A14) (HI, 0.5),
// K(0x82008810) (RS, 0.5), K(0x82002948) (DR, pi / 180), K(0x82002568) (WS,
// 1, the ring wave's reach in rings), K(0x820029D8) (SW, 0.001, the radial
// swing step) and K(0x82008800) (J2, 1/60, the jitter's offset), which
// earlier groups hold.
namespace screen_object_draw_words {
inline constexpr uint32_t kDrawsPerUnit = 0x820087DCu;  // 60: N0, draws per unit of the durations
inline constexpr uint32_t kJitterScale = 0x820087FCu;   // 2^-20: J1, a rand's share of the fan's stretch
}  // namespace screen_object_draw_words

// The tyre-mark trails' and the marker's words (plausible values in the
// comments). The trail also reads K(0x82000A30), K(0x82000A34),
// K(0x82001BE4) (0.5, the edge points' share of the side offset) and
// K(0x82001FBC) (0.25, the peak alpha per km/h); the marker's screen-mode
// size K(0x82002FB0) (0.25, its scale) and K(0x82002568) (1, its smallest),
// which earlier groups hold. The car overlays' trail and marker settings
// records (0x82616E64, 0x82616EC8) lie among the car models' bank id rows;
// the suites hand the trail and the marker settings of their own.
namespace trail_words {
inline constexpr uint32_t kPeakCap = 0x82000C44u;        // 255: the highest peak alpha
inline constexpr uint32_t kMarkerLargest = 0x82002C3Cu;  // 64: the screen-mode size's largest value
}  // namespace trail_words

// The UI movies' words. The movie's construction and its text items also
// read K(0x82000A30) (the draw context's colour scale) and K(0x82000A34)
// (the items' start value), which earlier groups hold.
// The animation lists' step is
// K(0x820021E8) (course_words::kSlicePointD4, 2), the start value
// K(0x82000A34) and a time query's answer for an animation on neither list
// K(0x82001BE0) (course_words::kColourWeight, -1), which earlier groups hold.
namespace ui_movie_words {
// The text whose first character joins a scene's and an animation's names:
// "_" (plausible), "|:." (scrambled, its first character another).
inline constexpr uint32_t kSeparator = 0x82001DE8u;
// Four 12-byte entries of red, green, blue: white, red, green, blue.
inline constexpr uint32_t kColourTable = 0x82008410u;
inline constexpr uint32_t kColourEntries = 4;
// The scale of a cubic key's tangent (KT). The track sampling also reads
// K(0x82000A30) (ONE), K(0x82000A34) (ZERO), K(0x82002A44)
// (solver_words::kEpsilon, the step tolerance) and K(0x820021E4)
// (course_words::kSlicePointD1, the inner control weight).
inline constexpr uint32_t kTangentScale = 0x82002A38u;
}  // namespace ui_movie_words

// The depths the movie library's two reset chunks are handed to the renderer
// with: the clip reset's (UiMovie::ResetAfterMovie passes it in f1 too) and
// the state reset's.
namespace ui_movie_recorder_words {
inline constexpr uint32_t kClipResetDepth = 0x82001C00u;
inline constexpr uint32_t kStateResetDepth = 0x82001BFCu;
}  // namespace ui_movie_recorder_words

// The tyre smoke's words (plausible values in the comments). The smoke also
// reads K(0x82000A30), K(0x82000A34), K(0x82002A90) (the emitted amount's
// reset value), K(0x82002C4C) and K(0x820021E8) (the base size's draw bound
// and axle factor), K(0x820029D4) (the growth's draw bound), K(0x8200222C)
// (the spread's constant part), K(0x820029EC) (the particle count per unit
// of speed, 1/30), K(0x820086EC) (the radius bound per unit of speed),
// K(0x820029C4) and K(0x82002240) (the angle draw's bounds), K(0x82001BE4)
// (the quads' half width) and K(0x82002D14) (the cap factor of mode 2),
// which earlier groups hold.
namespace smoke_words {
inline constexpr uint32_t kGrowthFactor = 0x820029E4u;  // 0.01: the growth per unit of speed
inline constexpr uint32_t kFraction = 0x82002C48u;      // 0.6: the displacement's fraction's bound
inline constexpr uint32_t kSpreadFactor = 0x820086F0u;  // 0.004: the spread per unit of speed
}  // namespace smoke_words

// The sparks' words (plausible values in the comments). They also read
// K(0x82000A30), K(0x82000A34), K(0x82001BE4) (0.5: the size ratio, the
// scatter's and the draw's factor), K(0x820021E4) and K(0x820021E8) (0.5
// and 2: the tether's bounds, 2 the scatter radius's), K(0x82006908)
// and K(0x82002208) (-0.01 and 0.1: a square's start height), K(0x82002674)
// (3: the push), K(0x820029C4) and K(0x82002240) (-pi and pi: the scatter
// angle), K(0x82002204) (0.1: the velocity bound above), K(0x82001FBC)
// (0.25: the least spread) and K(0x820035B0) (the streak's offsets' scale
// in mode 1, one of scene_colour_words' floats), which earlier groups hold. The car overlays'
// spark settings (0x82616E98) lie among the car models' bank id rows; the
// suites hand settings of their own.
namespace spark_words {
inline constexpr uint32_t kSquareFall = 0x820087B0u;     // -0.05: a square's vertical bound below its origin
inline constexpr uint32_t kLooseFall = 0x820087B4u;      // -0.08: a loose streak's vertical bound below its origin
inline constexpr uint32_t kBoundBelow = 0x820087B8u;     // -0.1: the velocity bound of an axis below the origin
// The streak's spread per km/h is the smoke's growth factor's word (one word,
// written once, with the smoke's values).
inline constexpr uint32_t kSpreadPerSpeed = smoke_words::kGrowthFactor;
inline constexpr uint32_t kSpreadHigh = 0x82002C50u;     // 0.4: the streak's largest spread
}  // namespace spark_words

// The string table's words: each bank's resource id and first string id,
// the empty string and the six wide formats (16-bit texts, two units to a
// word, outside the distinctness test). Plausible formats: the negative form
// "-%s", the leading group "%d", a further group ",%03d", the templates
// "%%%dd" (a width), "%%.%df" (decimals) and "%%0%dd" (zero-padded digits);
// the scrambled set's differ in what they print. The grouping's scale is the
// course's 0x820029D8, the one 0x82000A30; the centring factor 0x82001BE4.
namespace string_table_words {
inline constexpr uint32_t kBankResources = 0x82007DD0u;  // 17 u32: 23000 + b; scrambled 31000 + 7b
inline constexpr uint32_t kBankBounds = 0x82007E18u;     // 18 u32: 64b; scrambled 61b + b*b mod 7
inline constexpr uint32_t kEmptyString = 0x82007E60u;    // a 0 unit
inline constexpr uint32_t kNegativeFormat = 0x82007E8Cu; // 2 words
inline constexpr uint32_t kLeadingGroup = 0x82007E94u;   // 2 words
inline constexpr uint32_t kFurtherGroup = 0x82007E9Cu;   // 3 words
inline constexpr uint32_t kTemplateA = 0x82007EA8u;      // 3 words
inline constexpr uint32_t kTemplateFloat = 0x82007EB4u;  // 4 words
inline constexpr uint32_t kTemplateC = 0x82007EC4u;      // 4 words
inline constexpr uint32_t kBanks = 17;
// The formats of each set, as written.
inline constexpr char16_t kPlausibleFormats[6][8] = {u"-%s", u"%d", u",%03d", u"%%%dd", u"%%.%df", u"%%0%dd"};
inline constexpr char16_t kScrambledFormats[6][8] = {u"(%s", u"<%d", u".%03X", u"%%%dX", u"%%+.%df", u"%%0%dX"};
inline constexpr uint32_t kFormatAddresses[6] = {kNegativeFormat, kLeadingGroup, kFurtherGroup,
                                                 kTemplateA,      kTemplateFloat, kTemplateC};
inline constexpr uint32_t kFormatWords[6] = {2, 2, 3, 3, 4, 4};
constexpr uint32_t Bound(uint32_t b, bool scrambled) { return scrambled ? 61 * b + (b * b) % 7 : 64 * b; }
constexpr uint32_t Resource(uint32_t b, bool scrambled) { return scrambled ? 31000 + 7 * b : 23000 + b; }
}  // namespace string_table_words

// The UI movies' quads' words (plausible values in the comments). The quads
// also read K(0x82000A30) and K(0x82000A34), K(0x82002200) (the colour
// factor, 1/255), K(0x82000C44) (the channel scale, 255) and K(0x82001070)
// (the render-target primitive's scale, 0.75), which earlier groups hold.
namespace ui_movie_quad_words {
inline constexpr uint32_t kDepthScale = 0x82071520u;  // 0.001: a quad's depth per unit of its depth sum
}  // namespace ui_movie_quad_words
// The font's draw: the origin's scale offset K (a double; SetParams reads
// it), and the double whose product with a style's rotation, when whole,
// draws the text straight (plausible 0.01: 100 is whole; scrambled 1/64:
// 64 is whole). The draw also reads K(0x82000A30), K(0x82000A34),
// K(0x82000C44), K(0x82002948) and K(0x82006808).
namespace font_draw_words {
inline constexpr uint32_t kOriginScale = 0x82002250u;  // a double: 1; scrambled 0.9716796875
inline constexpr uint32_t kTurnTest = 0x82007C78u;     // a double: 0.01; scrambled 0.015625
}  // namespace font_draw_words
// The font's faces: the resource id of each of its four faces.
namespace font_face_words {
inline constexpr uint32_t kFaceResources = 0x82007C5Cu;  // 4 u32: 22000 + i; scrambled 30500 + 11i
inline constexpr uint32_t kFaces = 4;
constexpr uint32_t Resource(uint32_t i, bool scrambled) { return scrambled ? 30500 + 11 * i : 22000 + i; }
}  // namespace font_face_words
// The movie texts' words (plausible values in the comments): the second
// glyph scale of a text without a face bit and with bit 4, and the double
// the scroll origin takes from the scale (K). The texts also read
// K(0x82000A30) (ONE), K(0x82000A34) (Z, a new record's speed),
// K(0x820021F8) (4: the scroll switch's speed, basis_words' kBasisFour),
// K(0x820021E8) (2: the style's second offsets), K(0x82002200) (1/255, the
// colour's scale) and K(0x82000C44) (255, the trail's peak cap), which
// earlier groups hold. The empty text at 0x82008434 lies inside the UI
// movies' colour table of these sets (its entry 3), and is not written here.
namespace ui_movie_text_words {
inline constexpr uint32_t kSecondScale = 0x82002A04u;  // 0.75
inline constexpr uint32_t kScaleOffset = font_draw_words::kOriginScale;  // 1.0, a double (the font draw writes it)
}  // namespace ui_movie_text_words
// The UI movies' draw walk's words. The walk also reads K(0x82000A30)
// (ONE), K(0x82000A34) (ZERO), K(0x82002A44) (solver_words::kEpsilon, the
// size threshold), K(0x82002200) (the colour factor, 1/255) and
// K(0x82002948) (the rotation factor, pi / 180), which earlier groups hold.
namespace ui_movie_walk_words {
inline constexpr uint32_t kDepthScale = ui_movie_quad_words::kDepthScale;  // a queued text's depth per unit of its layer sum
}  // namespace ui_movie_walk_words

// The sound wrapper's words: the speed of sound of the engine's 3D-audio
// start (the sound object's start reads a word of its own, below). The
// wrapper's records also copy K(0x82000A30) (One), K(0x82000A34) (Z) and the
// listener's K(0x82001FD8), K(0x82002A0C) and K(0x820027A4), which earlier
// groups hold.
namespace audio_engine_words {
inline constexpr uint32_t kSpeedOfSound = 0x8207145Cu;  // 343.5 (m/s)
}  // namespace audio_engine_words
// XACT's words: the category volume table, 256 floats indexed by a
// category's volume byte (plausible: a decibel curve with 1 at byte 180, 0 at
// byte 0). The category volume also reads K(0x82000A30) (ONE, its starting
// value) and K(0x82000A34) (ZERO, a silenced category's), which the first
// group holds.
namespace xact_words {
inline constexpr uint32_t kVolumeTable = 0x82075418u;
inline constexpr uint32_t kVolumeEntries = 256;
}  // namespace xact_words
// The sound object's start-up words (plausible value in the comment); it
// also reads K(0x82000A30), the volume.
namespace sound_words {
inline constexpr uint32_t kSpeedOfSound = 0x820080F8u;  // 343: the 3D audio's speed of sound
}  // namespace sound_words

// The sound effects' words. The equaliser's threshold P = pow(D1, D2),
// also the gain its constructor sets (plausibly 1, which leaves a frame
// unchanged); the spectrum analyser's table P - cos(i Q) R; the level
// meter's threshold and scale, and its fold-down's centre weight
// K(0x8200295C) (0.3 in these sets); the spectrum's band base
// K(0x820021E8) (course_words::kSlicePointD4, 2). The effects also
// read K(0x82000A30) (ONE), K(0x82000A34) (Z, the get operation's first
// word) and K(0x82001BE4) (HALF), which earlier groups hold.
namespace sound_effect_words {
inline constexpr uint32_t kThresholdBase = 0x8200F728u;      // a double: 10
inline constexpr uint32_t kThresholdExponent = 0x82002258u;  // a double: 0
inline constexpr uint32_t kTableOffset = 0x82069284u;        // 0.5
inline constexpr uint32_t kTableStep = 0x8207223Cu;          // 2 pi / 256
inline constexpr uint32_t kTableScale = 0x82002C8Cu;         // 0.5
inline constexpr uint32_t kLevelThreshold = 0x82072298u;     // 0.5: the level meter's over threshold and step
inline constexpr uint32_t kLevelScale = 0x82008058u;         // 1/256: its mean square's and over ratio's scale
inline constexpr uint32_t kRotation = 0x82072214u;           // cos pi/4: the FFT leaves' rotation
inline constexpr uint32_t kRotationCos8 = 0x82072218u;       // cos pi/8
inline constexpr uint32_t kRotationSin8 = 0x8207221Cu;       // sin pi/8
inline constexpr uint32_t kMagnitudeScale = 0x82008028u;     // 1/128: the spectrum's bin magnitude scale
}  // namespace sound_effect_words

// The in-race HUD's words (plausible values in the comments). The HUD also
// reads K(0x82000A34) (the empty value), K(0x82001FD8) (the tenths
// multiplier and the slot decimal's limit: 10 in the title; a meaning check
// writes it with WriteK) and K(0x82002A0C) (the hundredths multiplier: 100),
// which earlier groups hold.
namespace race_hud_words {
inline constexpr uint32_t kDigitBase = sound_effect_words::kThresholdBase;  // the same double, 10: the leading-zero test's base
inline constexpr uint32_t kDecimalTop = 0x8200F740u;   // 99.9: the decimal readout's upper clamp
inline constexpr uint32_t kNeedleOffset = 0x8200F720u; // -135: added to the main needle's angle
inline constexpr uint32_t kBarStep = 0x8200F724u;      // 0.025: a two-player bar's trail step per unit
inline constexpr uint32_t kSpeedUnit = 0x8200A510u;    // a double: 1, km/h to the shown unit
inline constexpr uint32_t kLevelStep = 0x82002A60u;    // 0.05: a two-player bar's level step per unit
}  // namespace race_hud_words

// The FFT stages' words beyond the sound effects' (plausible values in the
// comments). The passes and the post-processing also read K(0x82000A30) (1),
// K(0x82000A34) (0), K(0x82001BE4) (0.5), K(0x820021F8) (4) and
// K(0x820021E8), their 2, which earlier groups hold.
namespace fft_words {
inline constexpr uint32_t kRotationCos16 = 0x82072220u;   // cos pi/16
inline constexpr uint32_t kRotationSin16 = 0x82072224u;   // sin pi/16
inline constexpr uint32_t kRotationCos316 = 0x82072228u;  // cos 3 pi/16
inline constexpr uint32_t kRotationSin316 = 0x8207222Cu;  // sin 3 pi/16
inline constexpr uint32_t kHalfTurn = 0x82072230u;        // a double: pi, the post-processing's angle over n
inline constexpr uint32_t kNegRotation = 0x82072238u;     // -cos pi/4: the passes' middle butterfly
inline constexpr uint32_t kQuarterTurn = 0x8204E848u;     // a double: pi / 2, the passes' angle over mh
inline constexpr uint32_t kTwiddleStart = 0x82000A38u;    // 0: the post-processing's first twiddle
}  // namespace fft_words
// The voice pools' pitch words (plausible values in the comments). The pools
// also read K(0x82000A34) (Z: a ratio of Z means the floor, and every output
// channel's gain), K(0x82001BE0) (course_words::kColourWeight, -1: the floor
// for choice 0) and K(0x82002A24) (car_model_draw_words::kNearW, 0.1: the
// floor for other choices), which earlier groups hold.
namespace voice_pool_words {
inline constexpr uint32_t kRatioBase = 0x8200801Cu;   // 1: taken off a frequency ratio
inline constexpr uint32_t kRatioScale = 0x82008020u;  // 12: the ratio's scale into a pitch
inline constexpr uint32_t kRateScale = 0x82008024u;   // 1/1600: the scaled pitch's factor of the rate word
inline constexpr uint32_t kPitchBias = 0x82007FC8u;   // 1: taken off the scaled pitch (the car sounds' one)
}  // namespace voice_pool_words
// The car sound records' words. They also read K(0x82000A34) (Z),
// K(0x8200277C) (the listener's height), K(0x82002A20) (the curve distance
// scaler), K(0x82002208), K(0x82002A10), K(0x82002C50), K(0x82001070) and
// K(0x82001FBC) (volume curve points; 0x82002A10 also the in-car view's
// gain, 0x82001070 the Doppler factor's lower clamp), K(0x82003384) (the
// engine's start value), K(0x82001BE0) (the boost unit's levels),
// K(0x820029D4) (the Doppler factor's upper clamp), K(0x82001FD8) and
// K(0x820021E4) (the velocity factors) and K(0x82002568) (the fly-by's
// squared distance; a meaning check that needs a wider one writes it with
// WriteK).
namespace car_sound_words {
inline constexpr uint32_t kOne = voice_pool_words::kPitchBias;  // 0x82007FC8, 1: the emitters' one, the engine factor, the Doppler crossing
inline constexpr uint32_t kCurvePoint = 0x82007FD4u; // 0.5: the volume curve's fourth distance
inline constexpr uint32_t kFlyByDrop = 0x8200806Cu;  // 0.05: the Doppler factor's least drop in a fly-by tick
}  // namespace car_sound_words
// The panel's mode layouts: the racer bars' parts and trail segment.
namespace race_hud_mode_words {
inline constexpr uint32_t kTrailScale = 0x8200F730u;  // 0.5: the trail segment's position per unit of fill
inline constexpr uint32_t kShownShare = 0x8200F738u;  // a double, 0.25: the share of the highest value
}  // namespace race_hud_mode_words
// The car sound units' words (plausible values in the comments). They also
// read K(0x82000A34) (Z), K(0x82007FC8) (O), K(0x82001BE0) (B, -1: a curve's
// end marker, the boost's rest level), K(0x82002968) (0.25: the throttle's
// smoothing), K(0x82007FD4) (0.5), K(0x82008028) (1/128: a set's volume
// scale, the hit volume's Kd), K(0x820056D8) (a double, 1: the upper
// layer's exponent), K(0x82002A3C) (0.1: the throttle's share of the upper
// gain), K(0x820067B0) (0.5), K(0x82002A60) (0.05), K(0x8200295C) (0.3),
// K(0x8200801C) (1), K(0x820029EC) (1/30), K(0x82001FD8) (0.5),
// K(0x82008034) (10), K(0x820021E8) (2: the hit class's top),
// K(0x82002A0C) (3: the first hit's strength), K(0x82001FC0) (2: a hit
// within 32 ticks), K(0x8200805C) (0.01), K(0x82008058) (1/256),
// K(0x82002C50) (0.4), K(0x820029D0) (3: the boost fade's start),
// K(0x82008060) (0.25), K(0x82002A2C) (0.9), K(0x8200257C) (10),
// K(0x82002A08) (0.0625), K(0x820021F4) (1.25), K(0x820021E4) (0.5),
// K(0x82001FBC) (0.25), K(0x82002A10) (0.05) and K(0x82002BD8) (1/3.6),
// which earlier groups hold.
namespace car_sound_unit_words {
inline constexpr uint32_t kEngineTop = 0x82007FC4u;      // 8000: the engine value's full scale (R+0)
inline constexpr uint32_t kUpperBase = 0x82007FD8u;      // 0.8: the upper gain's base (R+20); the loops' volume
inline constexpr uint32_t kUpperKnee = 0x82007FE0u;      // 6000: the upper layer's knee (R+28)
inline constexpr uint32_t kUpperSpan = 0x82007FE8u;      // 2000: the power curve's span (R+36)
inline constexpr uint32_t kVolume = 0x82007FECu;         // 0.9: every unit's volume factor
inline constexpr uint32_t kSlipArgument = 0x82007FF0u;   // 0.1: MaxWheelSlip's argument
inline constexpr uint32_t kHoldOffPerClass = 0x82008000u; // 8: a hit's hold-off per class
inline constexpr uint32_t kUpperGain = 0x8200802Cu;      // 1/4096: the upper layer's gain per unit
inline constexpr uint32_t kUpperScale = 0x82008030u;     // 0.0005: into the power curve
inline constexpr uint32_t kTyrePitchBias = 0x82008038u;  // 1: added to the tyre's pitch offset
inline constexpr uint32_t kRatio = 0x8200803Cu;          // 1: every effect wave's ratio (R)
inline constexpr uint32_t kSpeedSteps = 0x82008040u;     // 1000: the speed loop's pitch steps
inline constexpr uint32_t kSpeedSquare = 0x82008044u;    // 1/40000: the speed loop's level per (km/h)^2
inline constexpr uint32_t kHitKb = 0x8200804Cu;          // 0.7: the hit volume's slope
inline constexpr uint32_t kHitKa = 0x82008050u;          // 0.05: the hit volume's strength scale
inline constexpr uint32_t kHitClassScale = 0x82008054u;  // 0.1: a hit's class per unit of strength
inline constexpr uint32_t kSpoolVolumeTop = 0x82008064u; // 0.8: the spool's loudest
inline constexpr uint32_t kSpoolRamp = 0x82008068u;      // 0.01: the spool's swell per tick
inline constexpr uint32_t kSwellStart = 0x82007FB8u;     // 5: the boost's first swell
inline constexpr uint32_t kHitKc = 0x820029CCu;          // 34: the hit volume's base; the spool pitch's offset; the torque curve's scale
inline constexpr uint32_t kSlideArgument = 0x82002BCCu;  // 2: SlideValue's argument
inline constexpr uint32_t kSpoolRise = 0x820021ECu;      // 512: the spool pitch per unit of boost rise
}  // namespace car_sound_unit_words

// The gauge cluster's tables and words (plausible values in the comments):
// three needle templates and the second needle's (HudGauge records of 112
// bytes), the model rows (16 bytes each: template index, dial faces of
// classes 0 to 2) and the third input bar's scale. The cluster also reads
// K(0x82000A34), K(0x8200F720), K(0x82001FD8), D(0x8200F728), D(0x8200A510),
// K(0x820029F0) (1: the class-1 share), K(0x82002C40) (3: the class-2 share)
// and K(0x82002BD4) (1/32767: an input's bar scale), which earlier groups hold.
namespace race_hud_gauge_words {
inline constexpr uint32_t kTemplates = 0x8200FD28u;       // three templates, 112 bytes apart
inline constexpr uint32_t kSecondTemplate = 0x8200FE78u;  // the second needle's template
inline constexpr uint32_t kModelRows = 0x8200FEE8u;       // 72 rows of 16 bytes
inline constexpr uint32_t kModelRowCount = 72, kTemplateBytes = 112;
inline constexpr uint32_t kInputBarScale = 0x82010368u;   // 64: the third input bar's position per unit
}  // namespace race_hud_gauge_words

// The saves' texts, bytes four to a word and zero after the text (outside
// the distinctness test): the system save's content name and the save path
// every save passes, whose last part is the system save's file.
namespace save_words {
inline constexpr uint32_t kSystemContentName = 0x826380E8u;  // 4 words (the replay kind names' table follows)
inline constexpr uint32_t kSavePath = 0x82011EC8u;           // 5 words
inline constexpr uint32_t kContentNameWords = 4;
inline constexpr uint32_t kSavePathWords = 5;  // the next word begins the save's display format
inline constexpr const char* kPlausibleContentName = "SystemData.bin";
inline constexpr const char* kScrambledContentName = "Zq4GameRec.sv";
inline constexpr const char* kPlausibleSavePath = "save:\\SaveData01";
inline constexpr const char* kScrambledSavePath = "dv7:/a:\\Pq8Rw2Lm4K";
inline constexpr const char* kPlausibleSaveFile = "SaveData01";
inline constexpr const char* kScrambledSaveFile = "Pq8Rw2Lm4K";
}  // namespace save_words
// The single-screen panel's tables: the first dial's three candidate curves
// and the second dial's (112-byte curve records), the dial table (16-byte
// rows by car model: the curve index, then the faces of classes 0 to 2), the
// zone icons' off and on colours and their icon table (three icons per zone,
// -1 none). The panel also reads K(0x82000A34) (the empty value),
// K(0x82002A60) and K(0x8200F724) (race_hud_words), which earlier groups
// hold.
namespace race_hud_panel_words {
inline constexpr uint32_t kCurves = 0x8200D1F8u, kCurveBytes = 112, kCurveCount = 3;
inline constexpr uint32_t kSecondCurve = 0x8200D348u;
inline constexpr uint32_t kCurvePoints = 4;  // the pairs each curve uses of its eleven
inline constexpr uint32_t kDialTable = 0x8200D3B8u, kDialRowBytes = 16, kDialRows = 72;
inline constexpr uint32_t kColours = 0x8200D838u;
inline constexpr uint32_t kZoneIcons = 0x8200D850u, kZoneIconZones = 32;
// The plausible and scrambled curve of a dial table row (0 to 2) and its
// face for class k.
constexpr uint32_t DialCurve(uint32_t row, bool scrambled) { return scrambled ? (2 * row + 1) % 3 : row % 3; }
constexpr uint32_t DialFace(uint32_t row, uint32_t k, bool scrambled) {
    return scrambled ? 0x51u + 0x150u * k + (3 + 2 * k) * row : 20u + 100u * k + row;
}
// A zone's icon of slot s (0xFFFFFFFF: none).
constexpr uint32_t ZoneIcon(uint32_t zone, uint32_t s, bool scrambled) {
    const uint32_t mix = scrambled ? zone * 5 + s * 3 + 1 : zone * 3 + s * 5;
    if (mix % 7 == 0) return 0xFFFFFFFFu;
    if ((zone + s) % 6 == (scrambled ? 1u : 0u) && s != 1) return 13;
    return (scrambled ? zone * 11 + s * 7 + 3 : zone * 7 + s * 3) % 16;
}
}  // namespace race_hud_panel_words
// The save-game object's first content root name: three characters and the
// NUL, in the one word before K(0x820021E4).
namespace save_make_words {
inline constexpr uint32_t kRootName = 0x820021E0u;
inline constexpr uint32_t kPlausibleRootName = 0x53415600u;  // "SAV"
inline constexpr uint32_t kScrambledRootName = 0x71377A00u;  // "q7z"
}  // namespace save_make_words
// The save manager's content root name (a string of 5 characters and the
// NUL in two words), which its set-up hands the save-game object.
namespace save_request_words {
inline constexpr uint32_t kRootName = 0x82001ED4u;
inline constexpr uint32_t kRootNameWords = 2;
inline constexpr const char* kPlausibleRootName = "Saves";
inline constexpr const char* kScrambledRootName = "r9Qx2";
}  // namespace save_request_words
// The system save's wide strings: the display name's format (a string and
// year, month, day, hour and minute), the string it is printed with, and the
// display name of a load (16-bit characters, zeros to each string's end).
namespace save_status_words {
inline constexpr uint32_t kDisplayFormat = 0x82011EDCu;  // 12 words
inline constexpr uint32_t kDisplayFormatWords = 12;
inline constexpr uint32_t kDisplayTitle = 0x82011F0Cu;   // 5 words
inline constexpr uint32_t kDisplayTitleWords = 5;
inline constexpr uint32_t kLoadDisplayName = 0x82011F20u;  // 2 words
inline constexpr uint32_t kLoadDisplayNameWords = 2;
inline constexpr const char16_t* kPlausibleDisplayFormat = u"%s %d/%d/%d %d:%02d";
inline constexpr const char16_t* kScrambledDisplayFormat = u"[%s] %d-%d-%d %d.%02d";
inline constexpr const char16_t* kPlausibleDisplayTitle = u"Progress";
inline constexpr const char16_t* kScrambledDisplayTitle = u"Zx9Kq";
inline constexpr const char16_t* kPlausibleLoadDisplayName = u"Sav";
inline constexpr const char16_t* kScrambledLoadDisplayName = u"Q7w";
}  // namespace save_status_words

// The replay saves' texts (outside the distinctness test): the content file
// name format (bytes four to a word), the display name's wide format and
// prefix (two units to a word), and the table of the four kinds' wide names
// with the names after it. Both formats take the id, the five 16-bit values,
// the three words and the time's minutes, seconds and milliseconds; the
// scrambled one prints in other bases and with other separators.
namespace replay_words {
inline constexpr uint32_t kFileFormat = 0x82011F84u;     // 11 words
inline constexpr uint32_t kDisplayFormat = 0x82011F28u;  // 12 words
inline constexpr uint32_t kDisplayPrefix = 0x82011F6Cu;  // 4 words
inline constexpr uint32_t kKindNames = 0x826380F8u;      // 4 addresses
// The texts' place is the tests' choice, clear of the system prompt's words
// (0x82638128 to 0x8263813F).
inline constexpr uint32_t kKindTexts = 0x8263A000u;      // 16 bytes each
inline constexpr uint32_t kFileFormatWords = 11, kDisplayFormatWords = 12, kDisplayPrefixWords = 4;
inline constexpr uint32_t kKinds = 4, kKindTextBytes = 16;
inline constexpr const char* kPlausibleFileFormat = "rep%d_%hd_%hd_%hd_%hd_%hd_%d_%d_%d_%d_%d_%d";
inline constexpr const char* kScrambledFileFormat = "rep%X-%hu-%hx-%hu-%hX-%hu-%x-%u-%X-%u-%x-%u";
inline constexpr const char16_t* kPlausibleDisplayFormat = u"%s%d %s %d.%d.%d.%d.%d";
inline constexpr const char16_t* kScrambledDisplayFormat = u"%s[%x]%s/%x/%d/%x/%d/%x";
inline constexpr const char16_t* kPlausibleDisplayPrefix = u"Replay ";
inline constexpr const char16_t* kScrambledDisplayPrefix = u"Qz9 ";
inline constexpr const char16_t* kPlausibleKindNames[4] = {u"Circuit", u"Sprint", u"Drift", u"Time"};
inline constexpr const char16_t* kScrambledKindNames[4] = {u"Qa1", u"Wb2z", u"Ec3", u"Rd4y"};
}  // namespace replay_words
// The two-player HUD's tables: its dial's three candidate curves (112-byte
// curve records) and its dial table (16-byte rows by car model: the curve
// index, then the faces of classes 0 to 2). It also reads K(0x82000A30),
// K(0x82000A34), K(0x8200F720), K(0x8200F730), D(0x8200F728), D(0x8200F738)
// and D(0x8200A510), which earlier groups hold.
namespace two_player_hud_words {
inline constexpr uint32_t kCurves = 0x8200F750u, kCurveBytes = 112, kCurveCount = 3;
inline constexpr uint32_t kCurvePoints = 5;  // the pairs each curve uses of its eleven
inline constexpr uint32_t kDialTable = 0x8200F8A0u, kDialRowBytes = 16, kDialRows = 72;
// The plausible and scrambled curve of a dial table row and its face for
// class k.
constexpr uint32_t DialCurve(uint32_t row, bool scrambled) { return scrambled ? (row + 2) % 3 : (row / 2) % 3; }
constexpr uint32_t DialFace(uint32_t row, uint32_t k, bool scrambled) {
    return scrambled ? 0x63u + 0x120u * k + (5 + k) * row : 40u + 100u * k + row;
}
}  // namespace two_player_hud_words

// The race cameras' caption movies: the caption entries at 0x8200CD70 (12
// bytes: movie id, named animation id, the movie's resource id) and the
// package resource ids at 0x8200CEA0.
namespace camera_movie_words {
inline constexpr uint32_t kEntries = 0x8200CD70u, kEntryBytes = 12, kEntryCount = 4;
inline constexpr uint32_t kPackageIds = 0x8200CEA0u, kPackageCount = 4;
constexpr uint32_t EntryMovie(uint32_t e, bool scrambled) { return scrambled ? 19u - e : 15u + e; }
constexpr uint32_t EntryAnimation(uint32_t e, bool scrambled) { return scrambled ? 0x2Bu + 7u * e : 2u + e; }
constexpr uint32_t EntryResource(uint32_t e, bool scrambled) {
    return scrambled ? 0x5A3C0011u + 0x101u * e : 23400u + e;
}
// Plausibly ids of the second index (23011 and up).
constexpr uint32_t PackageId(uint32_t p, bool scrambled) { return scrambled ? 0x4E6A0203u + 0x33u * p : 23013u + p; }
}  // namespace camera_movie_words
// The pause menus' words: the mark position factor K and the movie-5 pause
// menu's row table (two sets of six codes, -1 ending a set).
namespace pause_menu_words {
inline constexpr uint32_t kMarkFactor = 0x8200A6ACu;
inline constexpr uint32_t kRowTable = 0x8200CD08u, kRowsPerSet = 6;
inline constexpr int32_t kPlausibleRows[2][6] = {{0, 2, 5, 6, -1, -1}, {0, 2, 4, 10, 8, 7}};
inline constexpr int32_t kScrambledRows[2][6] = {{9, 3, 1, 8, 11, -1}, {10, 7, 4, 6, 5, 2}};
}  // namespace pause_menu_words
// The system prompt's three movie resources, in load order (data of the
// title's image; records/system_prompt.h names the table).
namespace system_prompt_words {
inline constexpr uint32_t kResourceIds = 0x82638134u, kMovies = 3;
}  // namespace system_prompt_words
// The online layer's two voice processing modes, which the voice engine's
// creation hands over in its mode arrays.
namespace online_voice_words {
inline constexpr uint32_t kModeB = 0x82067528u, kModeA = 0x8206752Cu;
}  // namespace online_voice_words

// The achievement checks' title data (records/achievements.h names the
// tables): 27 entries {trigger, achievement id}, 8 target times {key, packed
// race time} and one count threshold per entry. Plausibly the entries hold
// ids 2 to 28 in order, the race-result trigger 0 for ids 2 to 24 and the
// online trigger 2 for ids 25 to 28, keys 0 to 7 and rising thresholds. The
// scrambled set reorders the ids, gives a few entries trigger 2 or a trigger
// no caller uses (7), repeats a key with another time behind its first entry
// and uses odd thresholds.
namespace achievement_words {
inline constexpr uint32_t kTable = 0x82011FB8u, kEntries = 27;
inline constexpr uint32_t kTargetTimes = 0x82012090u, kTargetTimeEntries = 8;
inline constexpr uint32_t kThresholds = 0x82012074u;
inline constexpr uint32_t kUnusedTrigger = 7;
// The packed race time of minutes:seconds.milliseconds.
constexpr uint32_t PackedTime(uint32_t minutes, uint32_t seconds, uint32_t ms) {
    return (minutes << 16) | (seconds << 10) | ms;
}
inline constexpr uint32_t kPlausibleIds[kEntries] = {2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                                     16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28};
inline constexpr uint32_t kScrambledIds[kEntries] = {27, 9,  17, 2,  24, 13, 5,  28, 10, 20, 3,  16, 25, 7,
                                                     22, 11, 4,  19, 26, 14, 8,  21, 6,  15, 18, 12, 23};
inline constexpr uint32_t kPlausibleTriggers[kEntries] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                          0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 2, 2};
inline constexpr uint32_t kScrambledTriggers[kEntries] = {0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 7, 0, 0, 0,
                                                          0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0};
inline constexpr uint32_t kPlausibleKeys[kTargetTimeEntries] = {0, 1, 2, 3, 4, 5, 6, 7};
inline constexpr uint32_t kScrambledKeys[kTargetTimeEntries] = {5, 3, 7, 0, 6, 3, 1, 4};
inline constexpr uint32_t kPlausibleTimes[kTargetTimeEntries] = {
    PackedTime(1, 30, 0), PackedTime(1, 45, 0), PackedTime(2, 0, 0),  PackedTime(2, 10, 0),
    PackedTime(2, 30, 0), PackedTime(3, 0, 0),  PackedTime(3, 20, 0), PackedTime(4, 0, 0)};
inline constexpr uint32_t kScrambledTimes[kTargetTimeEntries] = {
    PackedTime(0, 59, 123), PackedTime(2, 7, 901), PackedTime(1, 2, 3),  PackedTime(3, 33, 333),
    PackedTime(0, 41, 7),   PackedTime(9, 1, 1),   PackedTime(1, 11, 111), PackedTime(5, 5, 555)};
// The count thresholds are the words at 0x82012074 + 4k for entry k: in the
// title only entries 23 to 26 (ids 25 to 28) read them, and the words
// before those are the tables' own, so only those four are written here;
// the scrambled ids put count entries elsewhere, whose thresholds are then
// words of the tables.
inline constexpr uint32_t kFirstThreshold = 23, kThresholdWords = 4;
inline constexpr uint32_t kPlausibleThresholds[kThresholdWords] = {10, 50, 100, 500};
inline constexpr uint32_t kScrambledThresholds[kThresholdWords] = {0x3D1, 0x2B3, 0x1C5, 0x0A7};
}  // namespace achievement_words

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

// The engine library's pad updates: a physical pad's read takes its negated
// thumb factor and its motor factor from these two words (the title's values
// in the comments); it also reads K(0x82002BD4) (the thumb factor, the
// nearest single to 1/32767, the plausible set's value too), K(0x82002200)
// (the trigger factor, 1/255), K(0x82000A30)
// (a pressed button's value and the logical pads' upper bound) and
// K(0x82000A34) (a finished rumble's level); a logical pad's update reads
// K(0x82000A30) and K(0x82001BE0) (its sticks' lower bound, -1). A comparison with the native
// forms, which hold the title's values as literals, writes them with WriteK.
namespace pad_read_words {
inline constexpr uint32_t kThumbScale = 0x82002BD4u;         // the title's 1/32767
inline constexpr uint32_t kNegatedThumbScale = 0x8206CBFCu;  // -1/32767
inline constexpr uint32_t kTriggerScale = 0x82002200u;       // 1/255
inline constexpr uint32_t kMotorScale = 0x8200223Cu;         // 65535: a rumble level to a motor speed
inline constexpr uint32_t kLowerBound = 0x82001BE0u;         // the title's -1
inline constexpr float kTitleThumbScale = 1.0f / 32767.0f;
inline constexpr float kTitleLowerBound = -1.0f;
}  // namespace pad_read_words
// The car body's composed texture (pool A kind 0's dynamic texture): its
// width and height in pixels, and the width and the number of the last rows
// that its clear empties (plausible values in the comments).
namespace composed_texture_words {
inline constexpr uint32_t kWidth = 0x82602570u;       // 256: also the row length a layer is composed into
inline constexpr uint32_t kHeight = 0x82602574u;      // 256
inline constexpr uint32_t kClearWidth = 0x82602578u;  // 64
inline constexpr uint32_t kClearRows = 0x8260257Cu;   // 8
}  // namespace composed_texture_words
// The viewports' set-up: entry 0's first zoom is the back buffer's width
// times the tangent of this angle (a double, radians) times a half; the
// whole view's near plane follows (+1868 / +1864) x zoom, so with the word
// left 0 the first zoom is 0 and the near plane infinite (plausible value in
// the comment).
namespace viewport_words {
inline constexpr uint32_t kInitAngle = 0x82002818u;  // double pi / 6: half the first view's angle
}  // namespace viewport_words
// ---- The gearbox table ------------------------------------------------------
// The title's table of the seven gearbox records at 0x8260181C (a car's
// field selects its row) and the records it points to: the centre
// differential's speed scale and gain, its 16-point curve and the two words
// after it. The records lie at `records`, kGearboxRecordSize apart; row r's
// values differ by row and by set.
inline constexpr uint32_t kGearboxTable = 0x8260181Cu, kGearboxRows = 7, kGearboxRecordSize = 96;
void WriteGearboxTable(const GuestImage& image, ConstantSet set, uint32_t records);
// The words a car's set-up from its car entry reads besides the sets' (the
// set-up's own, none of them shared with the course's): the half that
// places the front axle's anchor and the mass along the wheelbase
// (0x82002BC0), the aerodynamic factors' scale (0x82002954) and the body
// kit's width unit (0x82002BFC), and the physics step every vehicle update
// takes twice a tick (0x82601838, right after the gearbox table; at 0 the
// step's rate is infinite and the car's state NaN).
inline constexpr uint32_t kAnchorHalf = 0x82002BC0u, kAeroFactorScale = 0x82002954u, kBodyKitWidthUnit = 0x82002BFCu;
inline constexpr uint32_t kPhysicsStep = 0x82601838u;
void WriteCarSetUpWords(const GuestImage& image, ConstantSet set);
// The device's defaults that a change of render target 0 (or of the depth
// surface with no target 0) puts back: the viewport (x, y, width and height
// as u32, the least and most depth as f32; the binding cuts it to the
// surface) and the scissor rectangle (left, top, right, bottom as s32). The
// plausible set's cover any surface; the scrambled set's are odd and cover
// a part of each.
inline constexpr uint32_t kDefaultViewport = 0x82013600u, kDefaultScissorRect = 0x82013618u;
void WriteDeviceDefaultWords(const GuestImage& image, ConstantSet set);
// ---- The data tables' resource ids ------------------------------------------
// The eight words of the title's image at 0x82616C64: the resource ids of the
// data tables' eight tables of 56-byte entries, in table order. The ids
// differ by table and by set and lie apart from every other file's.
inline constexpr uint32_t kDataTable56Ids = 0x82616C64u, kDataTable56Count = 8;
uint32_t DataTable56Id(uint32_t table, ConstantSet set);
void WriteDataTable56Ids(const GuestImage& image, ConstantSet set);

// ---- The boot's screen services ---------------------------------------------
// The title data the screen fades and the light billboards' start-up read
// besides the shared words (the fades' alpha scale K(0x82000C44) and their
// two sort depths K(0x82001C00), K(0x82001BFC); the billboards' glow word,
// copied from K(0x82000A34)): the fades' bucket of each slot (two u32 at
// 0x82001BF4, the quad going to the bucket after it), the billboards' two
// HLSL texts (zero-terminated, named by the words 0x82600A54 and 0x82600A60),
// their entry name (0x82001BCC) and their vertex and pixel profiles
// (0x82001BD4, 0x82001BC4), each string within the 8 bytes before the next
// word of the image. The sets' texts and buckets differ.
inline constexpr uint32_t kFadeBuckets = 0x82001BF4u;
inline constexpr uint32_t kBillboardVertexTextWord = 0x82600A54u, kBillboardPixelTextWord = 0x82600A60u;
inline constexpr uint32_t kBillboardEntry = 0x82001BCCu, kBillboardVertexProfile = 0x82001BD4u,
                          kBillboardPixelProfile = 0x82001BC4u;
// The font's vertex shader text, whose entry (a record {text, length, 0})
// lies at a mark of the project's (font_shaders::kVertexEntry: its place in
// the title is not known); its pixel shaders' texts are the start-up's.
struct ScreenServiceData {
    uint32_t fade_buckets[2];
    const char* vertex_text;
    const char* pixel_text;
    const char* entry;
    const char* vertex_profile;
    const char* pixel_profile;
    const char* font_vertex_text;
};
ScreenServiceData ScreenServices(ConstantSet set);
// The fades' buckets; the billboards' strings, their two texts placed at
// `texts` (one after the other, each 16-byte aligned) and named by their
// words; the font's vertex text placed at `text` and its entry written at
// `vertex_entry`.
void WriteFadeBuckets(const GuestImage& image, ConstantSet set);
void WriteBillboardTexts(const GuestImage& image, ConstantSet set, uint32_t texts);
void WriteFontVertexText(const GuestImage& image, ConstantSet set, uint32_t text, uint32_t vertex_entry);
// Bytes WriteBillboardTexts and WriteFontVertexText place at their text address.
uint32_t BillboardTextBytes(ConstantSet set);
uint32_t FontVertexTextBytes(ConstantSet set);

// The sound banks' names the title's named sounds are looked up among:
// eighteen zero-terminated texts of at most 11 characters at 0x82006A18 +
// 12k (k = 0 ... 17; the menu music's name is name 0 itself), and the menu
// sounds' bank name at 0x820080FC, the same text as name MenuSoundBank(set)
// at an address of its own. In the scrambled set the name searched just
// before the menu bank's begins with the menu bank's text, so that a
// comparison that stops at either string's end finds the wrong one. The
// sets' texts differ.
inline constexpr uint32_t kSoundBankNames = 0x82006A18u, kSoundBankNameStride = 12, kSoundBankNameCount = 18;
inline constexpr uint32_t kMenuSoundBankName = 0x820080FCu;
const char* SoundBankName(ConstantSet set, uint32_t k);
uint32_t MenuSoundBank(ConstantSet set);
void WriteSoundBankNames(const GuestImage& image, ConstantSet set);

}  // namespace test_support::physics
