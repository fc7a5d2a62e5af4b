#include "support/title_constants.h"

#include "support/part_name_tables.h"
#include "support/progress_placement_words.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "records/race_flow.h"
#include "records/render_buckets.h"

namespace test_support::physics {
namespace {

uint32_t F(float value) { return std::bit_cast<uint32_t>(value); }
uint32_t S(int32_t value) { return static_cast<uint32_t>(value); }

std::vector<TitleWord> BuildTitleWords() {
    namespace w = course_words;
    std::vector<TitleWord> words;
    auto word = [&](uint32_t address, uint32_t plausible, uint32_t scrambled, bool distinct = true) {
        words.push_back({address, plausible, scrambled, distinct});
    };
    auto k = [&](uint32_t address, float plausible, float scrambled) { word(address, F(plausible), F(scrambled)); };
    // A double: two words, high first; the low word outside the
    // distinctness test (its scrambled low bits are lost by a copy rounded
    // to single).
    auto k64 = [&](uint32_t address, double plausible, double scrambled) {
        const uint64_t p = std::bit_cast<uint64_t>(plausible), q = std::bit_cast<uint64_t>(scrambled);
        word(address, static_cast<uint32_t>(p >> 32), static_cast<uint32_t>(q >> 32));
        word(address + 4, static_cast<uint32_t>(p), static_cast<uint32_t>(q), false);
    };
    auto vec4 = [&](uint32_t address, const float (&plausible)[4], const float (&scrambled)[4], bool distinct) {
        for (uint32_t lane = 0; lane < 4; ++lane)
            word(address + 4 * lane, F(plausible[lane]), F(scrambled[lane]), distinct);
    };

    // The physics' first words, as they always were.
    k(kOneWord, 1.0f, 1.0625f);
    k(kZeroWord, 0.0f, -0.03125f);
    for (const auto& [lane, scrambled] : {std::pair{0u, 0x3E000000u}, {1u, 0xBD800000u}, {2u, 0x3C800000u},
                                          {3u, 0x7F800001u}})
        word(kZeroVector + 4 * lane, F(0.0f), scrambled, false);
    vec4(kAxisVector, {1.0f, 0.0f, 0.0f, 0.0f}, {0.6f, 0.0f, -0.8f, 0.25f}, false);
    for (uint32_t e = 0; e < 16; ++e)
        word(kIdentity + 4 * e, F(e % 5 == 0 ? 1.0f : 0.0f), F(e % 5 == 0 ? 0.96875f : 0.0078125f * (e + 1)), false);

    // The course's words. Where the collision's shape tests read a word too,
    // the scrambled value is theirs (0x82001BE0, 0x82001BE4, 0x820021E8).
    // A word read by several areas holds one value that serves them all:
    // 0x82001BE0 is the title's -1 (the lower clamps, the mirror, the
    // reversed normals, and the colour weights' numerator), 0x820021E8 its 2
    // (the quaternions' and the Hermite basis's 2, the spring and damper
    // terms' scale, the two wheels of an axle); 0x82002568 is 1 (the route
    // sections' margin, the lowest target speed in km/h, the bump stop's
    // stiffness over the spring's, the brakes' ambient temperature) and
    // 0x82002A28 64 (the centroid limit, the active racers' first offset and
    // the engine pulses' strength, which takes the torque curve's share of
    // its peak: a shake of tens of newtons).
    k(w::kHeightTolerance, 2.0f, 2.3125f);
    k(w::kColourWeight, -1.0f, -0.9375f);
    k(w::kAveraging, 0.5f, 0.46875f);
    k(w::kWallSkin, 0.25f, 0.1875f);
    k(w::kIndexStep, 2.0f, 1.875f);
    k(w::kOutcodeMargin, 0.5f, 0.4375f);
    k(w::kSlicePointD1, 0.5f, 0.5625f);
    k(w::kSlicePointD4, 2.0f, 2.125f);
    k(w::kSlicePointD6, 1.25f, 1.3125f);
    k(w::kDepthBase, 0.0078125f, 0.01171875f);
    k(w::kRouteMargin, 1.0f, 1.1875f);
    k(w::kSlicePointD5, 3.0f, 3.125f);
    k(w::kSlicePointD2, 1.5f, 1.4375f);
    k(w::kFarDistance, 1.0e9f, 7.5e8f);
    k(w::kQuarter, 0.25f, 0.28125f);
    k(w::kSlicePointD3, 0.75f, 0.6875f);
    k(w::kEdgeTolerance, 0.001f, 0.0015f);
    k(w::kWallDepthFactor, 1.0f, 0.90625f);
    k(w::kHeightLift, 0.0625f, 0.08203125f);
    k(w::kVerticalWindow, 3.0f, 2.75f);
    k(w::kCentroidAxisLimit, 64.0f, 56.0f);
    k(w::kPreviousCorner, 1.5f, 1.375f);
    k(w::kKindFourDrop, 0.25f, 0.3125f);
    // The neighbour slices tried: the one before, after, two before, two after.
    const int32_t offsets[2][4] = {{-1, 1, -2, 2}, {3, -3, 1, -2}};
    for (uint32_t i = 0; i < 4; ++i) word(w::kSliceOffsets + 4 * i, S(offsets[0][i]), S(offsets[1][i]));
    k(w::kCentroidLimitSquared, 4096.0f, 3600.0f);
    k(w::kColourScale, 1.0f / 256, 0.00439453125f);
    k(w::kGlobalBest, 1.0e8f, 8.5e7f);
    k(w::kOnSliceHeight, 0.25f, 0.34375f);
    // Eight corner numbers, one byte each: in order; scrambled, none in its own place.
    word(w::kCornerOrder, 0x00010203u, 0x05020700u);
    word(w::kCornerOrder + 4, 0x04050607u, 0x03060104u);
    k(w::kLeastApproach, -0.01f, -0.0125f);
    k(w::kProbeReach, 4.0f, 3.75f);
    // Bit g selects road group g: groups 0 to 6 first, then every main-road
    // group (all but 7, 8 and 29); scrambled, the side roads' groups first.
    word(w::kMainRoadMasks, 0x0000007Fu, 0x20000180u);
    word(w::kMainRoadMasks + 4, 0xDFFFFE7Fu, 0x00000055u);
    word(w::kMainRoadMasks + 8, 0, 0, false);
    k(w::kWorldStep, 1.0f / 60, 0.01953125f);
    vec4(w::kNoGroundNormal, {0.0f, 1.0f, 0.0f, 0.0f}, {-0.375f, 0.921875f, 0.15625f, 0.046875f}, true);
    vec4(w::kUpVector, {0.0f, 1.0f, 0.0f, 0.0f}, {0.28f, 0.96f, -0.125f, 0.75f}, true);
    // The box's bottom corner pairs: a corner of each vertical edge, its
    // partner the number xor 2; scrambled, each edge named by its other
    // corner or out of place. Corner numbers are too few to differ from every
    // other word (the slice offsets hold 1 and 3).
    const uint32_t lower_corners[2][4] = {{0, 1, 4, 5}, {6, 3, 0, 7}};
    for (uint32_t i = 0; i < 4; ++i)
        word(w::kLowerCorners + 4 * i, lower_corners[0][i], lower_corners[1][i], false);

    // The AI drivers' words. Scrambled, each keeps the order its readers
    // rely on (the three state-2 gaps ahead, the trusted gap window, the
    // engine band) and the pair of bounds that look alike differ in size
    // (pi and -pi), so that a native that negates one for the other shows.
    // Many of these words are read by the car physics and the collision too,
    // whose whole-car and seven-car worlds take the plausible set: a word's
    // plausible value suits every reader (the engine band's cut-off is the
    // box impacts' end word, 1 as their tests take it; the wrap bounds and
    // period are the wheel loads').
    namespace a = ai_words;
    k(a::kLowestCornerSpeed, 40.0f, 37.625f);
    k(a::kWaitSpeed, 60.0f, 57.3125f);
    k(a::kApproachScale, 0.75f, 0.7109375f);
    k(a::kStuckSteer, -0.5f, -0.59375f);
    k(a::kTwoPi, 6.2831855f, 6.1875f);
    k(a::kThrottleAngleHigh, 1.0f, 1.09375f);
    k(a::kCornerTermHigh, 4.0f, 3.8125f);
    k(a::kCarFactorNumerator, 1.2f, 1.171875f);
    k(a::kSlideGain, 0.1f, 0.1015625f);
    k(a::kYawGain, 0.1f, 0.0859375f);
    k(a::kPi, 3.1415927f, 3.0625f);
    k(a::kUnlimitedGapBehind, 10.0f, 10.75f);
    k(a::kMeetWindow, 30.0f, 27.5f);
    k(a::kClearedGap, 100.0f, 93.5f);
    k(a::kOverSpeedSoft, 5.0f, 4.625f);
    k(a::kShortestLookAhead, 8.0f, 7.1875f);
    k(a::kBrakeRelease, 0.125f, 0.140625f);
    k(a::kMinusPi, -3.1415927f, -3.25f);
    k(a::kStuckSpeed, 3.0f, 2.5625f);
    k(a::kKmhPerMetrePerSecond, 3.6f, 3.53125f);
    k(a::kOverSpeedBrake, 1.0f, 0.828125f);
    k(a::kLeastClosingRate, -1.0f, -1.15625f);
    k(a::kYawBand, 0.05f, 0.0546875f);
    k(a::kBodyMargin, 0.5f, 0.5390625f);
    k(a::kHeldSpeedRatio, 0.9f, 0.8828125f);
    k(a::kEngineBandLow, 0.85f, 0.8046875f);
    k(a::kContactStep, 0.1f, 0.1171875f);
    k(a::kThrottleAngleLow, -1.0f, -0.953125f);
    k(a::kEngineBandHigh, 1.0f, 0.9609375f);
    k(a::kKmhToMetres, 1.0f / 3.6f, 0.265625f);
    k(a::kYawLow, -0.25f, -0.296875f);
    k(a::kStepTimeScale, 3.6f, 3.4375f);
    k(a::kCarFactorBase, 0.8f, 0.765625f);
    k(a::kSkillPoint, 0.01f, 0.0107421875f);
    k(a::kInputScale, 32767.0f, 31744.0f);
    k(a::kStuckClearSpeed, 10.0f, 9.5f);
    k(a::kEntryValueScale, 0.01f, 0.009765625f);
    k(a::kStuckCount, 90.0f, 83.0f);
    k(a::kSettledSpeed, 5.0f, 5.375f);
    k(a::kLookAheadSlow, 0.2f, 0.2265625f);
    k(a::kLookAhead, 0.35f, 0.3203125f);
    k(a::kGivenUpTargetSpeed, 120.0f, 113.0f);
    k(a::kSlideAllowance0, 0.2f, 0.2109375f);
    k(a::kSlideAllowance1, 0.3f, 0.2890625f);
    k(a::kSlideAllowance, 0.4f, 0.4296875f);
    k(a::kEngineBandMiddle, 0.92f, 0.8984375f);
    k(a::kFarGapAhead, -200.0f, -187.5f);
    k(a::kCornerTermLow, 0.125f, 0.1328125f);
    k(a::kPlayerGapAhead, -50.0f, -46.5f);
    k(a::kLinesBehind, -20.0f, -18.75f);
    k(a::kLeastGapBehind, -100.0f, -91.25f);
    k(a::kCappedGapAhead, -25.0f, -23.5f);
    k(a::kUnlimitedGapAhead, -40.0f, -38.5f);
    k(a::kFollowGapAhead, -6.0f, -5.5f);
    k(a::kCloseUpGapAhead, -30.0f, -27.75f);
    k(a::kCloseUpGapAhead3, -15.0f, -14.25f);
    k(a::kState3GapLow, -10.0f, -9.125f);
    k(a::kYawScale, 1.0f, 0.9453125f);
    k(a::kTickTime, 1.0f / 60, 0.0185546875f);

    // The car records' words. A double is two words, high first; the
    // scrambled doubles' low words are small, their high words distinct.
    namespace c = car_words;
    k(c::kTireRootScale, 0.5f, 0.53515625f);
    k(c::kTireRimScale, 0.0254f, 0.02734375f);
    k(c::kTireCircleScale, 3.14159274f, 3.0078125f);
    k(c::kTireDiameterScale, 0.0254f, 0.0302734375f);
    k(c::kTireWidthLimit, 0.2f, 0.22265625f);
    k(c::kTireWidthBase, 0.3f, 0.31640625f);
    word(c::kTireStepDouble, 0x3FE00000u, 0x3FDD8000u);  // 0.5; scrambled 0.4609375 and 2 ulps
    word(c::kTireStepDouble + 4, 0, 2, false);
    word(c::kTireBaseDouble, 0x40300000u, 0x402EE000u);  // 16; scrambled 15.4375 and 2 ulps
    word(c::kTireBaseDouble + 4, 0, 2, false);
    k(c::kCurveStep, 500.0f, 487.5f);
    k(c::kCurveProductScale, 1.0f / 7120, 0.000152587890625f);
    k(c::kCurveLowerLimit, 1000.0f, 937.5f);

    // The race data's words: two packed times (a sign bit, minutes, seconds,
    // milliseconds), then floats. Scrambled, the bounds keep their order.
    namespace r = race_words;
    word(r::kLowestTime, 0x00000000u, 0x80003C2Bu);   // 0:00.000; scrambled -0:15.043
    word(r::kHighestTime, 0x0063EFE7u, 0x0031A8F1u);  // 99:59.999; scrambled 49:42.241
    k(r::kStartFloat, 8.0f, 7.4375f);
    k(r::kSetupFloatA, 1.0f, 1.0859375f);
    k(r::kSetupFloatB, 1.1f, 1.15625f);
    k(r::kSetupFloatC, 0.9f, 0.84375f);
    k(r::kSetupFloatD, 1.05f, 1.015625f);

    // The racers' route words.
    k(racer_route_words::kAheadBound, 60.0f, 57.5625f);

    // The extra racers' words.
    k(extra_racer_words::kSpawnSpeed, 50.0f, 47.8125f);
    k(extra_racer_words::kSettleStep, 1.0f / 60.0f, 0.0146484375f);

    // The active-racer choice's words.
    k(choose_words::kStartNear, 250.0f, 236.8125f);
    k(choose_words::kStartFar, 500.0f, 471.4375f);

    // The active-racer windows' and the virtual racers' words.
    namespace win = window_words;
    k(win::kSecondOffset, 200.0f, 181.25f);
    k(win::kSecondLimited, 300.0f, 283.75f);
    k(win::kLimitedBound, 400.0f, 371.5f);
    k(win::kLeastDistance, 10000.0f, 9216.5f);
    k(win::kPaceFactor, 1.0f, 0.9296875f);
    k(win::kDistancePerTick, 1.0f / 30.0f, 0.03076171875f);

    // The branch mask lists, masks of road groups (bit g: group g) ended by
    // 0: kind 0 the main road, 1 to 3 the side roads of groups 7, 8 and 29
    // before it, 4 to 7 the leader's groups, 8 the side roads of the three
    // special models. Scrambled, other groups, a third mask where the
    // plausible list has two, and words after the closing zero that a reader
    // must not reach.
    const uint32_t masks[2][9][4] = {
        {{0x0000007Fu, 0xDFFFFE7Fu, 0, 0}, {0x00000080u, 0x0000007Fu, 0, 0}, {0x00000100u, 0x0000007Fu, 0, 0},
         {0x20000000u, 0x0000007Fu, 0, 0}, {0x00000044u, 0x0000007Fu, 0, 0}, {0x00000022u, 0x0000007Fu, 0, 0},
         {0x00004090u, 0x0000007Fu, 0, 0}, {0x00002108u, 0x0000007Fu, 0, 0}, {0x00000180u, 0xDFFFFE7Fu, 0, 0}},
        {{0x00000A05u, 0x00300000u, 0, 0x00000FFFu}, {0x00100000u, 0x00000030u, 0x00C00000u, 0},
         {0x00000600u, 0, 0x000003FFu, 0x00FF0000u}, {0x40000000u, 0x00000006u, 0, 0x01000000u},
         {0x00000011u, 0x00050000u, 0, 0x02000000u}, {0x00000300u, 0x00060000u, 0x08000000u, 0},
         {0x00000009u, 0, 0x0000FFFFu, 0x04000000u}, {0x00001800u, 0x00008000u, 0, 0x10000000u},
         {0x00006000u, 0x00020001u, 0, 0x80000000u}}};
    for (uint32_t kind = 0; kind < a::kBranchMaskKinds; ++kind)
        for (uint32_t i = 0; i < 4; ++i) {
            const uint32_t plausible = masks[0][kind][i], scrambled = masks[1][kind][i];
            word(a::kBranchMasks + 16 * kind + 4 * i, plausible, scrambled, scrambled != 0);
        }

    // The preferred section lists: list 2(k - 4) + side for racer kinds 4 to
    // 9, s16 sections of a short course ended by -1. Scrambled, other
    // sections, another negative end, and sections after the end that a
    // reader must not reach. List 0's first word is the main-road masks'
    // closing zero above (sections 0 and 0).
    for (uint32_t list = 0; list < a::kPreferredSectionLists; ++list) {
        const uint32_t side = list % 2, kind = list / 2;
        std::vector<int16_t> sections[2];
        sections[0] = {static_cast<int16_t>(1 + side), static_cast<int16_t>(3 + kind % 3),
                       static_cast<int16_t>(5 + side), -1};
        sections[1] = {static_cast<int16_t>(6 - side), static_cast<int16_t>(2 + list % 4), static_cast<int16_t>(list),
                       static_cast<int16_t>(-2 - static_cast<int16_t>(list)), static_cast<int16_t>(4 + list),
                       static_cast<int16_t>(0x100 + list)};
        const uint32_t start = a::kPreferredSections + a::kPreferredSectionListSize * list;
        for (uint32_t w16 = 0; w16 < a::kPreferredSectionListSize / 2; w16 += 2) {
            if (start + 2 * w16 == course_words::kMainRoadMasks + 8) continue;
            uint32_t values[2];
            for (int set = 0; set < 2; ++set) {
                const auto half = [&](uint32_t at) {
                    return at < sections[set].size() ? static_cast<uint16_t>(sections[set][at]) : uint16_t{0};
                };
                values[set] = (uint32_t{half(w16)} << 16) | half(w16 + 1);
            }
            // Lists of one shape hold words alike: only the scrambled words
            // that no other list can hold take part in the distinctness test.
            word(start + 2 * w16, values[0], values[1], false);
        }
    }

    // The racers' start set-up's words.
    k(setup_words::kExtraSpan, 1600.0f, 1588.6875f);

    // The library camera's and the camera passes' words. The scrambled
    // series terms are the Taylor terms each moved by a few parts in a
    // thousand, so that a series summed from copied constants shows.
    {
        namespace cw = camera_words;
        // The term of x^p: (-1)^(p/2) / p!, the sine's for odd p, the cosine's for even p.
        const auto term = [](uint32_t p) {
            double factorial = 1.0;
            for (uint32_t q = 2; q <= p; ++q) factorial *= q;
            return static_cast<float>(((p / 2) % 2 == 0 ? 1.0 : -1.0) / factorial);
        };
        for (uint32_t i = 0; i < 12; ++i) {
            const float odd = term(2 * i + 1), even = term(2 * i);
            k(cw::kOddSeries + 4 * i, odd, odd * (1.0f + 0.00390625f * (i + 1)));
            k(cw::kEvenSeries + 4 * i, even, even * (1.0f - 0.001953125f * (i + 1)));
        }
        k(cw::kReductionScale, 0.15915494f, 0.15917969f);
        k(cw::kFieldOfViewScale, 0.017453292f, 0.017456055f);
        k(cw::kDefaultWidth, 640.0f, 656.0f);
        k(cw::kDefaultHeight, 480.0f, 488.0f);
        k(cw::kDefaultAspect, 1.3333334f, 1.34375f);
        k(cw::kDefaultFar, 1000.0f, 1012.5f);
        k(cw::kZoomAtSetUp, 1.0f, 1.0234375f);
        k(cw::kPass0Word524, 0.75f, 0.7578125f);
        k(cw::kPass0Far, 5000.0f, 5037.5f);
        k(cw::kPass4FarMode0, 300.0f, 296.25f);
        k(cw::kFarOrFieldOfView, 2000.0f, 1987.5f);
        k(cw::kPass7Far, 800.0f, 806.5f);
        k(cw::kPass19Far, 150.0f, 151.25f);
        k(cw::kMode1FieldOfView, 1.5707964f, 1.5546875f);
        word(cw::kTarget1Size, S(256), S(128));
    }

    // The model drawing's lower view bound and blend-control words.
    k(model_drawing_words::kClipLow, -1.0f, -1.0703125f);
    for (uint32_t m = 0; m < model_drawing_words::kBlendModes; ++m)
        word(model_drawing_words::kBlendControls + 4 * m, 0x00010000u * (m + 1) + 0x0101u,
             0x3B7D0000u + 0x0203u * (m + 1));

    // The race mode's fade lengths (integers).
    word(race_mode_words::kFallingFadeLength, S(30), S(37));
    word(race_mode_words::kFadeToBlackLength, S(20), S(53));

    {
        namespace ew = energy_words;
        k(ew::kGapScale, 0.1f, 0.1162109375f);
        k(ew::kDrainScale, 10.0f, 10.6875f);
        k(ew::kGapLimit, 100.0f, 97.375f);
        k(ew::kHitThreshold, 20.0f, 21.8125f);
    }

    // The speed the race rules place a moved rival with.
    k(placing_words::kRivalSpeed, 80.0f, 77.4375f);

    // The race clock's tick length in milliseconds.
    k(clock_words::kTickLength, 1000.0f / 30.0f, 31.6875f);

    // Free roaming's challenge angle (a double; its low word outside the
    // distinctness test) and speed window.
    word(roam_words::kChallengeAngle, 0x3FE00000u, 0x3FE14000u);  // 0.5; scrambled 0.5390625 and 3 ulps
    word(roam_words::kChallengeAngle + 4, 0, 3, false);
    k(roam_words::kLeastSpeed, 20.0f, 31.3125f);
    k(roam_words::kMostSpeed, 150.0f, 146.5625f);
    vec4(roam_words::kFourthRow, {0.0f, 0.0f, 0.0f, 1.0f}, {0.013671875f, -0.0107421875f, 0.0205078125f, 0.953125f},
         true);

    // The race lights' further x and the cone's two angles (doubles; their
    // low words outside the distinctness test).
    k(light_words::kFurtherX, 0.25f, 0.2734375f);
    word(light_words::kInnerAngle, 0x3FD921FBu, 0x3FDA8000u);  // pi / 8; scrambled 0.4140625 and 5 ulps
    word(light_words::kInnerAngle + 4, 0x54442D18u, 5, false);
    word(light_words::kOuterAngle, 0x3FE921FBu, 0x3FEA8000u);  // pi / 4; scrambled 0.828125 and 7 ulps
    word(light_words::kOuterAngle + 4, 0x54442D18u, 7, false);

    // The cars for display.
    k(car_display_words::kColourScale, 1.0f / 255.0f, 0.0040893555f);
    k(car_display_words::kSingleW, 1.0f, 1.0908203125f);
    k(car_display_words::kSkidHigh, 0.6f, 0.6337890625f);
    k(car_display_words::kSkidLow, 0.3f, 0.3212890625f);

    // The course models' colour the scene's creation hands on.
    k(scene_record_words::kCourseColour, 0.5f, 0.4619140625f);

    // The day report's multiplier for a counter of 15 to 19.
    k(day_report_words::kMultiplier15, 2.0f, 1.8447265625f);

    // The solver nodes' epsilon and the twist's least spread (a double: its
    // high word first).
    k(solver_words::kEpsilon, 1.0e-6f, 1.3113021850585938e-6f);
    {
        const uint64_t plausible = std::bit_cast<uint64_t>(1.0e-6), scrambled = std::bit_cast<uint64_t>(3.0517578125e-5 + 1.0e-9);
        word(solver_words::kTwistSpread, static_cast<uint32_t>(plausible >> 32), static_cast<uint32_t>(scrambled >> 32));
        word(solver_words::kTwistSpread + 4, static_cast<uint32_t>(plausible), static_cast<uint32_t>(scrambled));
    }

    // The race scene's speed scale and course variant rows.
    k(scene_words::kSpeedScale, 0.0125f, 0.01318359375f);
    for (uint32_t v = 0; v < scene_words::kCourseVariantCount; ++v) {
        word(scene_words::kCourseVariants + 8 * v, 0x100u + v, 0x5C3A0110u + 2 * v);
        word(scene_words::kCourseVariants + 8 * v + 4, 0x200u + v, 0x5C3A0111u + 2 * v);
    }

    // The soft-node step's gravity step (a double; its low word outside the
    // distinctness test).
    word(skeleton_words::kGravityStep, 0x3F664CE9u, 0x3F680020u);  // 9.8 / 3600; scrambled as the header says
    word(skeleton_words::kGravityStep + 4, 0xED57275Eu, 0x00200000u, false);

    // The scene camera's words; the post-projection's scrambled elements
    // have a diagonal near 1 and small terms elsewhere, each its own.
    {
        namespace sw = scene_camera_words;
        k(sw::kWidthFactor, -1.0f, -0.9609375f);
        k(sw::kBoxMaxStart, -3.4028235e38f, -2.75e37f);
        k(sw::kBoxMinStart, 3.4028235e38f, 1.25e36f);
        k(sw::kLineEpsilon, 1.0e-6f, 3.0517578125e-5f);
        k(sw::kDepthOffset, 0.5f, 0.5478515625f);
        for (uint32_t e = 0; e < 16; ++e) {
            const float scrambled = e % 5 == 0 ? 0.9013671875f + 0.0400390625f * static_cast<float>(e / 5)
                                               : 0.0009765625f - 0.04296875f * static_cast<float>(e + 1);
            k(sw::kPostProjection + 4 * e, e % 5 == 0 ? 1.0f : 0.0f, scrambled);
        }
    }

    // The skinning's starting vector.
    vec4(skinning_words::kSkinBias, {0.0f, 0.0f, 0.0f, 0.0f},
         {0.01470947265625f, -0.02642822265625f, 0.03814697265625f, -0.04986572265625f}, true);

    // The game camera's own words.
    k(game_camera_words::kParam808, 0.2f, 0.2158203125f);
    k(game_camera_words::kParam804, 0.8f, 0.7822265625f);
    k(game_camera_words::kParam812, 3.0f, 2.8349609375f);
    k(game_camera_words::kFollowDt, 1.0f / 30.0f, 0.0380859375f);

    // PlayerInput::Control's switch table, four bytes a word in guest byte
    // order: the same true table in both sets, and so outside the
    // distinctness test.
    namespace cs = ::race_flow::control_switch;
    static_assert(control_switch_bytes::kTable == cs::kTable && control_switch_bytes::kEntries == cs::kEntries);
    static_assert(control_switch_bytes::kTable + 4 * control_switch_bytes::kWords <= cs::kNextTitleWord);
    for (uint32_t w = 0; w < control_switch_bytes::kWords; ++w) {
        uint32_t packed = 0;
        for (uint32_t c = 4 * w; c < 4 * w + 4; ++c)
            packed = (packed << 8) | (c < cs::kEntries ? cs::OffsetOf(c) : 0u);
        word(control_switch_bytes::kTable + 4 * w, packed, packed, false);
    }
    // The camera controllers.
    k(controller_words::kSwingAligned, 0.999f, 0.98876953f);
    k(controller_words::kSwingStep, 0.1f, 0.11279297f);
    k(controller_words::kSwingGain, 1.0f, 1.0361328f);
    k(controller_words::kGoalGain, 0.5f, 0.47753906f);
    k(controller_words::kSettleAligned, 0.99f, 0.96337891f);
    k(updater_words::kFieldOfView, 0.785398f, 0.8212890625f);
    // The race cameras.
    namespace rw = race_camera_words;
    k(rw::kSetUpNear, 0.3f, 0.3276367f);
    k(rw::kViewAngle, 60.0f, 61.359375f);
    for (uint32_t i = 0; i < rw::kPitchCount; ++i)
        k(rw::kPitchTable + 4 * i, 5.0f * static_cast<float>(i + 1), 5.1416016f + 5.0625f * static_cast<float>(i));
    k(rw::kLookBackDistance, 6.0f, 6.2109375f);
    k(rw::kDollyLowest, -2.0f, -2.0830078f);
    k(rw::kFixedEyeX, -0.3f, -0.3125977f);
    k(rw::kTurnScale, 1.5707964f, 1.6171875f);
    k(rw::kShakeScale, 0.01f, 0.010864258f);
    k(rw::kCarSizedThirdX, 0.5f, 0.5107421875f);
    k(rw::kFixedZ, 0.1f, 0.1064453125f);
    k(rw::kAxisScale, 1.0f / 32767.0f, 3.2305717e-05f);
    k(rw::kChaseLength, 3.0f, 3.1513672f);
    k(rw::kLookBackHeight, 1.5f, 1.5419922f);
    k(rw::kFollowRate, 0.25f, 0.2631836f);
    k(rw::kPivotY, 1.0f, 0.9433594f);
    // The camera animations.
    k(camera_anim_words::kZoomNumerator, 1.0f, 1.0419922f);
    k(camera_anim_words::kBlendA, 3.0f, 2.8876953f);
    k(camera_anim_words::kBlendB, 3.0f, 3.1015625f);
    // The trackside shots.
    k(trackside_shot_words::kBasisFour, 4.0f, 4.1337891f);
    k(trackside_shot_words::kBasisMinusThree, -3.0f, -3.0693359f);
    k(trackside_shot_words::kZoomNumerator, 1.0f, 1.0263672f);
    k(trackside_shot_words::kRollUnit, 0.017453292f, 0.01824951f);
    // The trackside cameras object's looks.
    k(trackside_object_words::kLook1Strength, 0.35f, 0.36914062f);
    k(trackside_object_words::kLook2Strength, 0.6f, 0.62402344f);
    k(trackside_object_words::kLook3Colour, 0.9f, 0.9326172f);
    k(trackside_object_words::kLook3Strength, 0.8f, 0.8286133f);
    // The mesh-entry colour conversion.
    k(mesh_entry_words::kHueScale, 1.0f / 60.0f, 0.017578125f);
    // The part frames' words; the double's two words high first.
    k(part_frame_words::kDepthFactor, 0.02f, 0.0206298828125f);
    const uint64_t radians[2] = {std::bit_cast<uint64_t>(0.017453292519943295),
                                 std::bit_cast<uint64_t>(0.0168359375000001)};
    for (uint32_t half = 0; half < 2; ++half)
        word(part_frame_words::kDegreesToRadians + 4 * half, static_cast<uint32_t>(radians[0] >> (32 - 32 * half)),
             static_cast<uint32_t>(radians[1] >> (32 - 32 * half)));
    // The model configuration.
    k(model_config_words::kRowDepth, 0.5f, 0.5239258f);
    // The car models: the sound slot's skip word, the bank table's P1 and P2
    // words and the id rows they point at. An id row pair holds the ids of
    // the table row whose plausible words point at it; the scrambled words
    // of row W point at row 47 - W's pair.
    namespace cm = car_model_words;
    word(cm::kSoundSkip, 0u, 0x5C3A1203u);
    for (uint32_t w = 0; w < cm::kBankRows; ++w)
        for (uint32_t h = 0; h < 2; ++h)
            word(cm::kBankTable + cm::kBankRowSize * w + 4 * h, cm::BankIdRow(w, h, ConstantSet::kPlausible),
                 cm::BankIdRow(w, h, ConstantSet::kScrambled));
    for (uint32_t w = 0; w < cm::kBankRows; ++w)
        for (uint32_t h = 0; h < 2; ++h)
            for (uint32_t e = 0; e < cm::kBankIdsPerRow; ++e)
                word(cm::BankIdRow(w, h, ConstantSet::kPlausible) + 4 * e, cm::BankId(w, h, e, ConstantSet::kPlausible),
                     cm::BankId(w, h, e, ConstantSet::kScrambled));
    // The car's model parts.
    k(model_parts_words::kEntryValue, 0.35f, 0.3601074f);
    // The car's lit model.
    k(lit_model_words::kEntryValue, 0.6f, 0.6123047f);
    // The course's shared model.
    {
        namespace w = shared_model_words;
        word(w::kSelectors, 0, 1, false);
        word(w::kSelectors + 4, 1, 0, false);
        word(w::kNodeName, 0x7069766Fu, 0x4B71397Au);  // "pivo", "Kq9z"
        word(w::kNodeName + 4, 0x74000000u, 0x57000000u);  // "t", "W"
        k(w::kFollowFilterB, 0.05f, 0.0537109375f);
        word(w::kHeightBase, 0x3FF80000u, 0x3FF70000u);
        word(w::kHeightBase + 4, 0, 0x00001000u, false);
        k(w::kSwingStep, 1.0f / 60, 0.0172119140625f);
    }
    // The cockpit dials' signed formula; the double's low word outside the
    // distinctness test.
    k(cockpit_dial_words::kSignedScale, -1.0f, -0.90234375f);
    k(cockpit_dial_words::kSignedBottom, -1.0471976f, -1.1171875f);
    word(cockpit_dial_words::kSignedLimit, 0xBFF00000u, 0xBFEF4000u);  // -1; scrambled -0.9765625 and 9 ulps
    word(cockpit_dial_words::kSignedLimit + 4, 0, 9, false);
    k(cockpit_dial_words::kSignedTop, 2.0943952f, 1.9609375f);
    // The blink lights; the doubles' two words high first.
    {
        namespace w = blink_light_words;
        k(w::kPeriodScale, 60.0f, 58.6875f);
        k(w::kFall, 2.0f, 2.1171875f);
        k64(w::kPeriodOffsetD, 0.5, std::bit_cast<double>(0x3FE0A000000123A5ull));  // 0.51953125 and low bits
        k64(w::kPeriodScaleD, 60.0, std::bit_cast<double>(0x404E500000045B17ull));  // 60.625 and low bits
        k64(w::kPeriodFactorD, 1.0, std::bit_cast<double>(0x3FF0600000067C29ull));  // 1.0234375 and low bits
    }
    // The car's part groups; the double's low word outside the distinctness
    // test (its scrambled low bits are lost by a copy rounded to single).
    {
        namespace w = part_group_words;
        const uint64_t place = std::bit_cast<uint64_t>(0.0625);
        const uint64_t scrambled = std::bit_cast<uint64_t>(0.0712890625) | 0x5D3ull;
        word(w::kPlaceDouble, static_cast<uint32_t>(place >> 32), static_cast<uint32_t>(scrambled >> 32));
        word(w::kPlaceDouble + 4, static_cast<uint32_t>(place), static_cast<uint32_t>(scrambled), false);
        k(w::kPlaceOffset, 1.0f, 0.9482421875f);
        k(w::kSkinFactor, 0.1f, 0.11651611328125f);
        k(w::kAngleOffset, 0.5f, 0.5419921875f);
    }
    // The car model's draw.
    k(car_model_draw_words::kNearW, 0.1f, 0.10546875f);
    k(car_model_draw_words::kHeightWindow, 25.0f, 23.6875f);
    // The scene's colour table: its constants from 0x82003590 to
    // 0x820035F0 and set 10's +48; the light block's cone angles (doubles,
    // their scrambled low words carrying bits a copy rounded to single loses,
    // outside the distinctness test) and fourth floats.
    {
        namespace w = scene_colour_words;
        const float colours[][2] = {
            {0.8f, 0.8109588623046875f},  {0.55f, 0.5650787353515625f}, {0.6f, 0.6246795654296875f},
            {0.9f, 0.9493255615234375f},  {0.58f, 0.6197357177734375f}, {0.62f, 0.6709747314453125f},
            {0.35f, 0.3835601806640625f}, {0.15f, 0.1664581298828125f}, {0.45f, 0.5054779052734375f},
            {0.7f, 0.7959136962890625f},  {0.85f, 0.9781036376953125f}, {0.4f, 0.4657745361328125f},
            {0.3f, 0.3534393310546875f},  {0.2f, 0.2383575439453125f},  {0.05f, 0.0602874755859375f},
            {0.65f, 0.7924957275390625f}, {0.92f, 1.1342620849609375f}, {0.95f, 1.1842803955078125f},
            {0.12f, 0.1512298583984375f}, {0.08f, 0.1019134521484375f}, {1.5f, 1.9315643310546875f},
            {1.8f, 2.3425140380859375f},  {2.0f, 2.6302032470703125f},  {0.02f, 0.0265960693359375f},
            {0.98f, 1.3156585693359375f}};
        static_assert(sizeof(colours) / sizeof(colours[0]) == (w::kLast - w::kFirst) / 4 + 1);
        for (uint32_t i = 0; i < sizeof(colours) / sizeof(colours[0]); ++i)
            k(w::kFirst + 4 * i, colours[i][0], colours[i][1]);
        k(w::kSetTenRow, 0.64f, 0.8679656982421875f);
    }
    {
        namespace w = scene_light_words;
        k(w::kSpotAngle, 0.6f, 0.8383941650390625f);
        k(w::kOtherCarsFourth, 0.7f, 0.9685211181640625f);
        k(w::kLampFourth, 0.5f, 0.6849517822265625f);
        k64(w::kCourseAngle, 0.75, std::bit_cast<double>(0x3FE8C00000071C4Bull));  // 0.7734375 and low bits
        k64(w::kOtherCarsAngle, 1.0471975511965976, std::bit_cast<double>(0x3FF0E000000385A7ull));  // 1.0546875 and low bits
        k64(w::kLampAngle, 0.7853981633974483, std::bit_cast<double>(0x3FE9A00000052D39ull));  // 0.80078125 and low bits
    }
    {
        namespace w = car_passes_words;
        k(w::kFrontFar, 100.0f, 97.4375f);
        k(w::kProjectorFar, 50.0f, 53.8125f);
        k(w::kRaceScale, 1.0f, 1.0478515625f);
        k(w::kVerticalLastB, 0.05f, 0.0551605224609375f);
    }
    {
        namespace w = course_object_words;
        k(w::kColourG, 1.0f, 0.7310943603515625f);
        k(w::kLowestY, -1000.0f, -873.4140625f);
    }
    {
        namespace w = model_recording_words;
        for (uint32_t i = 0; i < w::kBlendWords; ++i) {
            word(w::kBlendTable + 4 * i, 0x00010001u + 0x00100000u * i, 0x3A6C1D05u + 0x01010100u * i);
            word(w::kSceneryBlendTable + 4 * i, 0x00050004u + 0x00010000u * i, 0x4B7D2E13u + 0x01000101u * i);
        }
        vec4(w::kRangeDefault, {0.0f, 1.0f, 1.0f, 0.0f},
             {0.4174346923828125f, -1.1563873291015625f, 7.3439483642578125f, 0.0859527587890625f}, true);
        vec4(w::kPixelDefault, {1.0f, 1.0f, 1.0f, 1.0f},
             {-0.6563568115234375f, 2.2813873291015625f, 0.1719512939453125f, -3.4376983642578125f}, true);
        vec4(w::kObjectVector, {0.0f, 0.0f, 0.0f, 1.0f},
             {5.1563873291015625f, -0.2969512939453125f, 0.0234527587890625f, 1.9063873291015625f}, true);
    }
    {
        namespace w = scenery_words;
        k(w::kFloat212, 0.5f, 0.5831298828125f);
        k(w::kFloat204, 2.0f, 2.2193603515625f);
        k(w::kFloat200, 400.0f, 437.16015625f);
    }
    {
        namespace w = minimap_words;
        static constexpr float a[w::kShapeACount][2] = {
            {-2.0f, -2.1337890625f}, {0.9f, 0.9617919921875f},   {-0.6f, -0.6571044921875f}, {-0.9f, -0.8590087890625f},
            {2.0f, 2.1964111328125f},  {0.7f, 0.7467041015625f},  {-1.2f, -1.2818603515625f}, {-0.7f, -0.7735595703125f}};
        for (uint32_t i = 0; i < w::kShapeACount; ++i) k(w::kShapeA + 4 * i, a[i][0], a[i][1]);
        static constexpr float c[w::kShapeCCount][2] = {
            {3.0f, 3.2127685546875f},  {2.6f, 2.4512939453125f},  {-3.0f, -3.1456298828125f}, {-2.6f, -2.7391357421875f},
            {1.5f, 1.6217041015625f},  {2.1f, 2.2369384765625f},  {-2.1f, -1.9542236328125f}, {-1.5f, -1.4068603515625f},
            {1.05f, 1.1331787109375f}, {-1.05f, -1.1097412109375f}};
        for (uint32_t i = 0; i < w::kShapeCCount; ++i) k(w::kShapeC + 4 * i, c[i][0], c[i][1]);
        k(w::kShapeC10, 0.4f, 0.4356689453125f);
    }
    {
        namespace w = post_effects_words;
        k(w::kOne, 1.0f, 0.9443359375f);
        k(w::kQuadValue, 1.0f, 1.0732421875f);
        k(w::kHalf, 0.5f, 0.537353515625f);
    }
    {
        namespace w = motion_blur_words;
        k(w::kParamY, 0.5f, 0.5161285400390625f);
    }
    {
        namespace w = color_filter_words;
        k(w::kUpperBound, 1.0f, 1.2314453125f);
        k(w::kLowerBound, -1.0f, -0.8837890625f);
        k64(w::kAngle, 0.5, 0.4384765625);
    }
    {
        namespace w = glow_words;
        k(w::kStrength, 0.6f, 0.6478271484375f);
        k(w::kHistoryScale, 0.3f, 0.3214111328125f);
        k(w::kSpeedScale, 0.005f, 0.0053253173828125f);
        k(w::kWhite, 0.9f, 0.8712158203125f);
        k64(w::kFalloffAngle, 1.0, 1.1093597412109375);
        k(w::kParam8448, 0.7f, 0.7293701171875f);
        k(w::kFadeScale, 0.5f, 0.4639892578125f);
        k(w::kStarTurn, 360.0f, 347.3125f);
    }
    {
        namespace w = scenery_update_words;
        k(w::kAreaReach, 150.0f, 143.375f);
        k(w::kFar, 100000.0f, 98304.5f);
    }
    {
        namespace w = overlay_words;
        k(w::kAngleScale, 57.2957795f, 53.8671875f);
        k(w::kEdgeRange, 12.0f, 11.796875f);
        k(w::kFaceRange, 6.0f, 5.703125f);
        k(w::kSpeedScale, 1.0f, 0.9140625f);
        k(w::kPhaseA, 0.0f, 2.71875f);
        k(w::kPhaseB, 3.0f, 9.40625f);
        k(w::kPhaseC, 5.0f, 13.15625f);
        k(w::kPhaseD, 6.0f, 17.84375f);
        k(w::kPhaseE, 7.0f, 21.53125f);
        k(w::kPhaseF, 8.0f, 26.21875f);
        k(w::kPulseSpacing, 0.35f, 0.3759765625f);
        k(w::kGridOffset, 0.2f, 0.2283935546875f);
        k(w::kSlipScale, 0.25f, 0.27392578125f);
        for (const auto& [lane, plausible, scrambled] :
             {std::tuple{0u, 0.0f, 0.01080322265625f}, {1u, 0.05f, 0.0576171875f}, {2u, 0.0f, -0.0087890625f}})
            k(w::kWorldOffset + 4 * lane, plausible, scrambled);
        for (const auto& [lane, plausible, scrambled] :
             {std::tuple{0u, 0.0f, 0.0068359375f}, {1u, 0.02f, 0.0263671875f}, {2u, 0.0f, -0.0048828125f},
              {3u, 0.0f, 0.0029296875f}})
            k(w::kTrailOffset + 4 * lane, plausible, scrambled);
        k(w::kMarkBase, 0.2f, 0.2197265625f);
        k(w::kMarkFactor, 0.5f, 0.5341796875f);
        k(w::kMarkSpread, 0.4f, 0.4130859375f);
        k(w::kSmokeSlip, 0.1f, 0.1123046875f);
        k(w::kKind8Factor, 0.6f, 0.63385009765625f);
        k(w::kDustFactor, 0.3f, 0.3193359375f);
        k(w::kKind8Spread, 0.7f, 0.7236328125f);
        k(w::kKind12Factor, 0.45f, 0.46197509765625f);
        k(w::kKind12Spread, 0.55f, 0.5791015625f);
        k(w::kTrailSlip, 0.15f, 0.1611328125f);
        word(w::kFirstMarkTick, 3, 4);
        word(w::kLastMarkTick, 10, 13);
    }
    {
        namespace w = particle_list_words;
        k(w::kAlphaSpeedFactor, 0.02f, 0.0217437744140625f);
        k(w::kLinkSpeedFactor, 0.01f, 0.0093994140625f);
    }
    {
        namespace w = screen_object_words;
        k(w::kPhaseRate, 2.5f, 2.376953125f);
        k(w::kFanIndexFactor, -4.0f, -3.96875f);
        k(w::kFanEdgeStep, 1.0f / 180.0f, 0.0054931640625f);
        k(w::kFanTopAngle, 110.0f, 107.8125f);
        k(w::kFanRightAngle, 200.0f, 203.4375f);
        k(w::kFanEndAngle, 380.0f, 377.1875f);
        k(w::kFanRandomScale, 3.814697265625e-06f, 3.5762786865234375e-06f);
        k(w::kFanRandomOffset, 0.0625f, 0.0595703125f);
        word(w::kKeyScale, 0x40100000u, 0x400F0000u);  // 4; scrambled 3.875 and 5 ulps
        word(w::kKeyScale + 4, 0, 5, false);
        word(w::kKeyStep, 0x3FD00000u, 0x3FD08000u);  // 0.25; scrambled 0.2578125 and 7 ulps
        word(w::kKeyStep + 4, 0, 7, false);
    }
    {
        namespace w = screen_object_draw_words;
        k(w::kDrawsPerUnit, 60.0f, 58.8125f);
        k(w::kJitterScale, 9.5367431640625e-07f, 1.0728836059570312e-06f);
    }
    {
        namespace w = trail_words;
        k(w::kPeakCap, 255.0f, 243.65625f);
        k(w::kMarkerLargest, 64.0f, 61.53125f);
    }
    {
        namespace w = ui_movie_words;
        word(w::kSeparator, 0x5F000000u, 0x7C3A2E00u);  // "_"; scrambled "|:."
        k(w::kTangentScale, 0.33333334f, 0.3134765625f);
        const uint32_t plausible[w::kColourEntries][3] = {{255, 255, 255}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
        for (uint32_t e = 0; e < w::kColourEntries; ++e)
            for (uint32_t c = 0; c < 3; ++c)
                word(w::kColourTable + 12 * e + 4 * c, plausible[e][c], 0x5C3A0107u + 0x10203u * (3 * e + c));
    }
    {
        namespace w = ui_movie_recorder_words;
        k(w::kClipResetDepth, 0.75f, 0.7265625f);
        k(w::kStateResetDepth, 0.5f, -0.4921875f);
    }
    {
        namespace w = smoke_words;
        k(w::kGrowthFactor, 0.01f, 0.0103759765625f);
        k(w::kFraction, 0.6f, 0.58203125f);
        k(w::kSpreadFactor, 0.004f, 0.00433349609375f);
    }
    {
        namespace w = spark_words;
        k(w::kSquareFall, -0.05f, -0.0537109375f);
        k(w::kLooseFall, -0.08f, -0.0771484375f);
        k(w::kBoundBelow, -0.1f, -0.0966796875f);
        k(w::kSpreadHigh, 0.4f, 0.3857421875f);
    }
    {
        namespace w = string_table_words;
        for (uint32_t b = 0; b < w::kBanks; ++b)
            word(w::kBankResources + 4 * b, w::Resource(b, false), w::Resource(b, true), false);
        for (uint32_t b = 0; b <= w::kBanks; ++b)
            word(w::kBankBounds + 4 * b, w::Bound(b, false), w::Bound(b, true), false);
        word(w::kEmptyString, 0, 0x00004B1Du, false);  // a 0 unit; the scrambled unit after it shows a read past
        for (uint32_t f = 0; f < 6; ++f)
            for (uint32_t n = 0; n < w::kFormatWords[f]; ++n) {
                auto pair = [&](const char16_t* text) {
                    // Units 2n and 2n + 1, 0 past the text's end.
                    uint32_t units[2] = {0, 0};
                    bool ended = false;
                    for (uint32_t u = 0; u < 2 * n + 2; ++u) {
                        const uint32_t unit = ended ? 0u : static_cast<uint32_t>(text[u]);
                        if (unit == 0) ended = true;
                        if (u >= 2 * n) units[u - 2 * n] = unit;
                    }
                    return (units[0] << 16) | units[1];
                };
                word(w::kFormatAddresses[f] + 4 * n, pair(w::kPlausibleFormats[f]), pair(w::kScrambledFormats[f]),
                     false);
            }
    }
    {
        namespace w = ui_movie_quad_words;
        k(w::kDepthScale, 0.001f, 0.00115966796875f);
    }
    {
        namespace w = font_draw_words;
        k64(w::kOriginScale, 1.0, 0.9716796875);
        k64(w::kTurnTest, 0.01, 0.015625);
    }
    {
        namespace w = font_face_words;
        for (uint32_t i = 0; i < w::kFaces; ++i) word(w::kFaceResources + 4 * i, w::Resource(i, false), w::Resource(i, true));
    }
    {
        // The vehicle body's set-up words a race's build reads: the gearbox's
        // shift-point scan runs from K(0x82000A34) to its top by its step, so
        // a word left 0 never ends the scan.
        k(0x8200297Cu, 60.0f, 57.1640625f);   // the scan's top speed, the body's speed limit too
        k(0x82002A68u, 0.5f, 0.5166015625f);  // the scan's step
    }
    {
        namespace w = ui_movie_text_words;
        k(w::kSecondScale, 0.75f, 0.6845703125f);
    }
    {
        namespace w = audio_engine_words;
        k(w::kSpeedOfSound, 343.5f, 338.9140625f);
    }
    {
        namespace w = xact_words;
        for (uint32_t b = 0; b < w::kVolumeEntries; ++b) {
            const float plausible = b == 0 ? 0.0f : std::pow(10.0f, (static_cast<float>(b) - 180.0f) / 40.0f);
            word(w::kVolumeTable + 4 * b, F(plausible), 0x3E1B3C07u + 0x00012345u * b);
        }
    }
    {
        namespace w = sound_words;
        k(w::kSpeedOfSound, 343.0f, 337.3046875f);
    }
    {
        namespace w = sound_effect_words;
        k64(w::kThresholdBase, 10.0, std::bit_cast<double>(0x4023800000031A7Bull));       // 9.75 and low bits
        k64(w::kThresholdExponent, 0.0, std::bit_cast<double>(0x3FA4000000029C15ull));   // 0.0390625 and low bits
        k(w::kTableOffset, 0.5f, 0.4609375f);
        k(w::kTableStep, 0.024543693f, 0.0234375f);
        k(w::kTableScale, 0.5f, 0.5361328125f);
        k(w::kLevelThreshold, 0.5f, 0.4306640625f);
        k(w::kLevelScale, 0.00390625f, 0.0048828125f);
        k(w::kRotation, 0.70710677f, 0.6962890625f);
        k(w::kRotationCos8, 0.9238795f, 0.9111328125f);
        k(w::kRotationSin8, 0.38268343f, 0.3935546875f);
        k(w::kMagnitudeScale, 0.0078125f, 0.0081787109375f);
    }
    {
        namespace w = race_hud_words;
        k(w::kDecimalTop, 99.9f, 87.3828125f);
        k(w::kNeedleOffset, -135.0f, -131.2265625f);
        k(w::kBarStep, 0.025f, 0.02691650390625f);
        k64(w::kSpeedUnit, 1.0, 0.62109375);
        k(w::kLevelStep, 0.05f, 0.0478515625f);
    }
    {
        namespace w = fft_words;
        k(w::kRotationCos16, 0.98078528f, 0.9713134765625f);
        k(w::kRotationSin16, 0.19509032f, 0.2030029296875f);
        k(w::kRotationCos316, 0.83146961f, 0.8221435546875f);
        k(w::kRotationSin316, 0.55557023f, 0.5660400390625f);
        k64(w::kHalfTurn, 3.14159265358979323846, std::bit_cast<double>(0x4008A00000017C3Dull));  // 3.078125 and low bits
        k(w::kNegRotation, -0.70710677f, -0.7174072265625f);
        k64(w::kQuarterTurn, 1.57079632679489661923, std::bit_cast<double>(0x3FF8C00000026B1Full));  // 1.546875 and low bits
        k(w::kTwiddleStart, 0.0f, 0.0035400390625f);
    }
    {
        namespace w = voice_pool_words;
        k(w::kRatioBase, 1.0f, 1.0302734375f);
        k(w::kRatioScale, 12.0f, 11.68359375f);
        k(w::kRateScale, 0.000625f, 0.00067138671875f);
        k(w::kPitchBias, 1.0f, 0.9853515625f);  // also car_sound_words::kOne
    }
    {
        namespace w = car_sound_words;
        k(w::kCurvePoint, 0.5f, 0.5263671875f);
        k(w::kFlyByDrop, 0.05f, 0.0574951171875f);
    }
    {
        namespace w = race_hud_mode_words;
        k(w::kTrailScale, 0.5f, 0.4599609375f);
        k64(w::kShownShare, 0.25, 0.27734375);
    }
    {
        // The tables' words are indexes, counts and points that repeat
        // across templates: outside the distinctness test.
        namespace w = race_hud_gauge_words;
        struct Template {
            uint32_t count;
            float points[8][2];
        };
        const Template templates[2][4] = {
            {{4, {{0, -120}, {60, -40}, {120, 40}, {180, 120}}},
             {2, {{0, -100}, {200, 100}}},
             {8, {{0, -135}, {20, -100}, {40, -60}, {60, -20}, {80, 20}, {100, 60}, {120, 100}, {140, 135}}},
             {2, {{0, -90}, {1, 90}}}},
            {{4, {{0.5f, -117.25f}, {61.5f, -41.125f}, {118.75f, 38.5f}, {183.25f, 122.5f}}},
             {2, {{-2.5f, -97.5f}, {205.5f, 101.25f}}},
             {8, {{1.5f, -131.5f}, {19.25f, -103.5f}, {41.75f, -58.25f}, {58.5f, -22.5f}, {83.25f, 17.5f},
                  {98.5f, 63.25f}, {123.5f, 97.75f}, {137.25f, 138.5f}}},
             {2, {{0.25f, -87.5f}, {1.125f, 93.25f}}}},
        };
        const uint32_t at[4] = {w::kTemplates, w::kTemplates + w::kTemplateBytes, w::kTemplates + 2 * w::kTemplateBytes,
                                w::kSecondTemplate};
        for (uint32_t t = 0; t < 4; ++t) {
            const Template& p = templates[0][t];
            const Template& q = templates[1][t];
            for (uint32_t i = 0; i < 11; ++i)
                for (uint32_t c = 0; c < 2; ++c)
                    word(at[t] + 8 * i + 4 * c, F(i < p.count ? p.points[i][c] : 0.0f),
                         F(i < q.count ? q.points[i][c] : 0.0f), false);
            word(at[t] + 88, F(p.points[0][0]), F(q.points[0][0]), false);                    // lowest input
            word(at[t] + 92, F(p.points[p.count - 1][0]), F(q.points[q.count - 1][0]), false);  // highest input
            for (uint32_t off : {96u, 100u, 104u}) word(at[t] + off, 0, 0, false);
            word(at[t] + 108, p.count, q.count, false);
        }
        for (uint32_t m = 0; m < w::kModelRowCount; ++m) {
            const uint32_t row = w::kModelRows + 16 * m;
            word(row, m % 3, (m + 2) % 3, false);
            for (uint32_t c = 0; c < 3; ++c) word(row + 4 + 4 * c, 100 + 3 * m + c, 400 + 5 * m + c, false);
        }
        k(w::kInputBarScale, 64.0f, 61.4375f);
    }
    {
        namespace w = car_sound_unit_words;
        k(w::kEngineTop, 8000.0f, 7813.5f);
        k(w::kUpperBase, 0.8f, 0.7823486328125f);
        k(w::kUpperKnee, 6000.0f, 6133.25f);
        k(w::kUpperSpan, 2000.0f, 1931.75f);
        k(w::kVolume, 0.9f, 0.8798828125f);
        k(w::kSlipArgument, 0.1f, 0.1131591796875f);
        k(w::kHoldOffPerClass, 8.0f, 7.3125f);
        k(w::kUpperGain, 1.0f / 4096.0f, 0.000253677368164f);
        k(w::kUpperScale, 0.0005f, 0.000531196594238f);
        k(w::kTyrePitchBias, 1.0f, 1.0712890625f);
        k(w::kRatio, 1.0f, 1.0479736328125f);
        k(w::kSpeedSteps, 1000.0f, 1037.25f);
        k(w::kSpeedSquare, 1.0f / 40000.0f, 0.0000263452529907f);
        k(w::kHitKb, 0.7f, 0.6689453125f);
        k(w::kHitKa, 0.05f, 0.0538330078125f);
        k(w::kHitClassScale, 0.1f, 0.1077880859375f);
        k(w::kSpoolVolumeTop, 0.8f, 0.8125732421875f);
        k(w::kSpoolRamp, 0.01f, 0.0107574462890625f);
        k(w::kSwellStart, 5.0f, 5.2109375f);
        // The hit volume's base is also the engine's torque curve position
        // scale (p = 34 x the normalised engine speed over 33 points): 34.
        // At 0.3 every car's idle lay before the curve's first point and
        // the torque read the word before it.
        k(w::kHitKc, 34.0f, 33.6875f);
        k(w::kSlideArgument, 2.0f, 2.1416015625f);
        k(w::kSpoolRise, 512.0f, 497.375f);
    }
    // A text in both sets: its characters of `width` bytes each, big-endian,
    // four bytes to a word, then zeros to the last word.
    auto text = [&](uint32_t address, uint32_t words_long, auto plausible_text, auto scrambled_text) {
        const std::basic_string_view plausible(plausible_text), scrambled(scrambled_text);
        using Unit = typename decltype(plausible)::value_type;
        constexpr uint32_t width = sizeof(Unit);
        if ((plausible.size() + 1) * width > 4 * words_long || (scrambled.size() + 1) * width > 4 * words_long) {
            ADD_FAILURE() << "a title text at " << std::hex << address << " is longer than its words";
        }
        auto byte = [](decltype(plausible) t, uint32_t i) -> uint32_t {
            const uint32_t unit = i / width, lane = i % width;
            if (unit >= t.size()) return 0;
            const auto c = static_cast<uint32_t>(static_cast<std::make_unsigned_t<Unit>>(t[unit]));
            return (c >> (8 * (width - 1 - lane))) & 0xFFu;
        };
        for (uint32_t n = 0; n < words_long; ++n) {
            uint32_t p = 0, q = 0;
            for (uint32_t b = 0; b < 4; ++b) {
                p = (p << 8) | byte(plausible, 4 * n + b);
                q = (q << 8) | byte(scrambled, 4 * n + b);
            }
            word(address + 4 * n, p, q, false);
        }
    };
    {
        namespace w = save_words;
        text(w::kSystemContentName, w::kContentNameWords, w::kPlausibleContentName, w::kScrambledContentName);
        text(w::kSavePath, w::kSavePathWords, w::kPlausibleSavePath, w::kScrambledSavePath);
    }
    {
        namespace w = race_hud_panel_words;
        // Curve c: kCurvePoints rising pairs, the bounds +88 and +92, input
        // and output 0, the count at +108.
        for (uint32_t c = 0; c <= w::kCurveCount; ++c) {
            const uint32_t at = c < w::kCurveCount ? w::kCurves + w::kCurveBytes * c : w::kSecondCurve;
            const float cf = static_cast<float>(c);
            for (uint32_t j = 0; j < 11; ++j) {
                const float jf = static_cast<float>(j);
                k(at + 8 * j, 2000.0f * jf + 10.0f * cf, 1937.25f * jf + 13.375f * cf + 0.70361328125f);
                k(at + 8 * j + 4, -120.0f + (60.0f + 5.0f * cf) * jf,
                  -113.5f - 1.8125f * cf + (57.125f + 6.25f * cf) * jf + 0.0390625f);
            }
            k(at + 88, 0.0f - 5.0f * cf, -41.75f - 3.5f * cf);
            k(at + 92, 6000.0f + 500.0f * cf, 5811.5f + 471.25f * cf);
            word(at + 96, 0, F(0.2109375f + 0.125f * cf), false);
            word(at + 100, 0, F(-0.3359375f - 0.125f * cf), false);
            word(at + 104, 0, 0, false);
            word(at + 108, w::kCurvePoints, w::kCurvePoints - (c & 1u), false);
        }
        for (uint32_t m = 0; m < w::kDialRows; ++m) {
            const uint32_t row = w::kDialTable + w::kDialRowBytes * m;
            word(row, w::DialCurve(m, false), w::DialCurve(m, true), false);
            for (uint32_t cls = 0; cls < 3; ++cls)
                word(row + 4 + 4 * cls, w::DialFace(m, cls, false), w::DialFace(m, cls, true), false);
        }
        const uint32_t colours[2][6] = {{80, 80, 80, 255, 210, 0}, {3, 141, 59, 26, 53, 97}};
        for (uint32_t i = 0; i < 6; ++i) word(w::kColours + 4 * i, colours[0][i], colours[1][i], false);
        for (uint32_t z = 0; z < w::kZoneIconZones; ++z)
            for (uint32_t s = 0; s < 3; ++s)
                word(w::kZoneIcons + 12 * z + 4 * s, w::ZoneIcon(z, s, false), w::ZoneIcon(z, s, true), false);
    }
    {
        namespace w = save_make_words;
        word(w::kRootName, w::kPlausibleRootName, w::kScrambledRootName, false);
    }
    {
        namespace r = save_request_words;
        text(r::kRootName, r::kRootNameWords, r::kPlausibleRootName, r::kScrambledRootName);
        namespace t = save_status_words;
        text(t::kDisplayFormat, t::kDisplayFormatWords, t::kPlausibleDisplayFormat, t::kScrambledDisplayFormat);
        text(t::kDisplayTitle, t::kDisplayTitleWords, t::kPlausibleDisplayTitle, t::kScrambledDisplayTitle);
        text(t::kLoadDisplayName, t::kLoadDisplayNameWords, t::kPlausibleLoadDisplayName,
             t::kScrambledLoadDisplayName);
    }
    {
        namespace w = replay_words;
        text(w::kFileFormat, w::kFileFormatWords, w::kPlausibleFileFormat, w::kScrambledFileFormat);
        text(w::kDisplayFormat, w::kDisplayFormatWords, w::kPlausibleDisplayFormat, w::kScrambledDisplayFormat);
        text(w::kDisplayPrefix, w::kDisplayPrefixWords, w::kPlausibleDisplayPrefix, w::kScrambledDisplayPrefix);
        for (uint32_t k = 0; k < w::kKinds; ++k) {
            const uint32_t name = w::kKindTexts + w::kKindTextBytes * k;
            word(w::kKindNames + 4 * k, name, name, false);
            text(name, w::kKindTextBytes / 4, w::kPlausibleKindNames[k], w::kScrambledKindNames[k]);
        }
    }
    {
        namespace w = two_player_hud_words;
        // Curve c: kCurvePoints rising pairs, the bounds +88 and +92, input
        // and output, the count at +108.
        for (uint32_t c = 0; c < w::kCurveCount; ++c) {
            const uint32_t at = w::kCurves + w::kCurveBytes * c;
            const float cf = static_cast<float>(c);
            for (uint32_t j = 0; j < 11; ++j) {
                const float jf = static_cast<float>(j);
                k(at + 8 * j, 40.0f * jf + 3.0f * cf + 0.5f, 37.75f * jf + 4.125f * cf + 0.8671875f);
                k(at + 8 * j + 4, -90.0f + (30.0f + 2.0f * cf) * jf + 0.25f,
                  -84.375f - 1.53125f * cf + 0.25f * cf * cf + (29.515625f + 3.2578125f * cf) * jf + 0.01953125f);
            }
            k(at + 88, -1.5f - 2.0f * cf, -7.25f - 1.75f * cf);
            k(at + 92, 300.5f + 20.0f * cf, 287.125f + 18.5f * cf);
            word(at + 96, 0, F(0.4609375f + 0.125f * cf), false);
            word(at + 100, 0, F(-0.5859375f - 0.125f * cf), false);
            word(at + 104, 0, 0, false);
            word(at + 108, w::kCurvePoints, w::kCurvePoints - 1 + (c & 1u), false);
        }
        for (uint32_t m = 0; m < w::kDialRows; ++m) {
            const uint32_t row = w::kDialTable + w::kDialRowBytes * m;
            word(row, w::DialCurve(m, false), w::DialCurve(m, true), false);
            for (uint32_t cls = 0; cls < 3; ++cls)
                word(row + 4 + 4 * cls, w::DialFace(m, cls, false), w::DialFace(m, cls, true), false);
        }
    }
    {
        // The transition overlay's named animation of each of its three
        // movies (records/transition_overlay.h names the table).
        constexpr uint32_t kAnimationIds = 0x8263799Cu;
        constexpr uint32_t kPlausible[3] = {0, 1, 2}, kScrambled[3] = {0x17u, 0x0Bu, 0x41u};
        for (uint32_t i = 0; i < 3; ++i) word(kAnimationIds + 4 * i, kPlausible[i], kScrambled[i], false);
    }
    {
        // The system prompt's three movie resources, in load order
        // (records/system_prompt.h names the table).
        namespace pw = system_prompt_words;
        constexpr uint32_t kPlausible[pw::kMovies] = {22580, 22581, 22582};
        constexpr uint32_t kScrambled[pw::kMovies] = {0x0E3B7u, 0x1A9C5u, 0x2D4F1u};
        for (uint32_t i = 0; i < pw::kMovies; ++i) word(pw::kResourceIds + 4 * i, kPlausible[i], kScrambled[i], false);
    }
    {
        // The race UI's movie set: word d of the table at 0x8200D158 is the
        // archive resource id of UI movie d (0 to 22). Both sets' ids lie in
        // the second archive's index (23011 and up) as a title's do: an id
        // past any index an archive can hold is never loaded.
        constexpr uint32_t kMovieResources = 0x8200D158u, kMovies = 23;
        for (uint32_t d = 0; d < kMovies; ++d) word(kMovieResources + 4 * d, 23100u + 10u * d, 27007u + 13u * d);
    }
    {
        // The race cameras' caption entries {movie id, named animation id,
        // the movie's resource id} and the package resource ids
        // (records/camera_movie.h names both tables).
        namespace cw = camera_movie_words;
        for (uint32_t e = 0; e < cw::kEntryCount; ++e) {
            const uint32_t at = cw::kEntries + cw::kEntryBytes * e;
            word(at, cw::EntryMovie(e, false), cw::EntryMovie(e, true), false);
            word(at + 4, cw::EntryAnimation(e, false), cw::EntryAnimation(e, true), false);
            word(at + 8, cw::EntryResource(e, false), cw::EntryResource(e, true), false);
        }
        for (uint32_t p = 0; p < cw::kPackageCount; ++p)
            word(cw::kPackageIds + 4 * p, cw::PackageId(p, false), cw::PackageId(p, true), false);
    }
    {
        // The pause menus' level and adjustment marks: the factor K of a
        // mark's position 16 - trunc(float(v + 10) x K), and the movie-5
        // pause menu's row table, two sets of six row codes (-1 ends a set;
        // small codes, outside the distinctness test). Plausibly the first
        // set has four rows and the second six; scrambled, the first five.
        namespace w = pause_menu_words;
        k(w::kMarkFactor, 9.5f, 7.3828125f + 0x1p-20f);
        for (uint32_t set = 0; set < 2; ++set)
            for (uint32_t i = 0; i < w::kRowsPerSet; ++i)
                word(w::kRowTable + 24 * set + 4 * i, static_cast<uint32_t>(w::kPlausibleRows[set][i]),
                     static_cast<uint32_t>(w::kScrambledRows[set][i]), false);
    }
    {
        // The pause menu's upper bounds of vehicle 0's two shown floats (the
        // lower bound is K(0x82000A34)).
        k(0x8200CCF4u, 9999.0f, 77.75f);
        k(0x8200CCF8u, 999.0f, 1234.5f);
        // The pause menu's row codes: six per menu kind 0 to 8, -1 ending a
        // kind's rows (0 resume, 1 to 3 the sub-screens, 4 to 10 questions).
        constexpr uint32_t kRowCodes = 0x8200CBF0u, kEnd = 0xFFFFFFFFu;
        constexpr uint32_t kPlausible[9][6] = {
            {0, 1, 2, 3, 5, kEnd}, {0, 1, 2, 3, 4, 10}, {0, 1, 2, 3, 6, kEnd},
            {0, 1, 2, 3, 7, kEnd}, {0, 1, 2, 3, 8, kEnd}, {0, 2, 3, kEnd, kEnd, kEnd},
            {0, 1, 2, 3, 9, kEnd}, {0, 1, 2, 3, 4, kEnd}, {0, 2, 3, 5, kEnd, kEnd}};
        constexpr uint32_t kScrambled[9][6] = {
            {4, 0, 10, 1, kEnd, 2}, {9, 4, 3, 4, 0, 1}, {1, kEnd, 0, 0, 0, 0},
            {kEnd, 0, 0, 0, 0, 0}, {3, 2, 1, 0, 8, 4}, {6, 5, 7, 0, 2, kEnd},
            {11, 0, 1, kEnd, 9, 9}, {2, 3, 4, 4, 4, 0}, {0, 7, 6, 5, 4, 3}};
        for (uint32_t kind = 0; kind < 9; ++kind)
            for (uint32_t row = 0; row < 6; ++row)
                word(kRowCodes + 24 * kind + 4 * row, kPlausible[kind][row], kScrambled[kind][row], false);
    }
    {
        // The online layer's voice processing modes B and A (plausibly small
        // mode numbers).
        namespace w = online_voice_words;
        word(w::kModeB, 2u, 0x6D0DE2B7u);
        word(w::kModeA, 1u, 0x6D0DE1A5u);
    }
    {
        // The achievement checks' entries, target times and count thresholds.
        namespace aw = achievement_words;
        for (uint32_t k = 0; k < aw::kEntries; ++k) {
            word(aw::kTable + 8 * k, aw::kPlausibleTriggers[k], aw::kScrambledTriggers[k], false);
            word(aw::kTable + 8 * k + 4, aw::kPlausibleIds[k], aw::kScrambledIds[k], false);
        }
        for (uint32_t e = 0; e < aw::kTargetTimeEntries; ++e) {
            word(aw::kTargetTimes + 8 * e, aw::kPlausibleKeys[e], aw::kScrambledKeys[e], false);
            word(aw::kTargetTimes + 8 * e + 4, aw::kPlausibleTimes[e], aw::kScrambledTimes[e], false);
        }
        for (uint32_t t = 0; t < aw::kThresholdWords; ++t)
            word(aw::kThresholds + 4 * (aw::kFirstThreshold + t), aw::kPlausibleThresholds[t],
                 aw::kScrambledThresholds[t], false);
    }
    {
        // The render buckets' largest sort depth and the submission
        // counter's step (its start is K(0x82000A34), its smallest depth
        // K(0x82001C00), the UI recorder's clip reset depth).
        k(render_buckets::kLargestDepth, 1000.0f, 3989.21875f);
        k(render_buckets::kCounterStep, 1.0f, 0.5234375f);
    }
    {
        // The rival placement's spacing, start distance and far-point tables,
        // two 16-bit entries a word.
        namespace pw = placement_words;
        k(pw::kSpacing, 40.0f, 37.375f);
        k(pw::kStart, 120.0f, 113.625f);
        auto pair = [](auto a, auto b) {
            return (static_cast<uint32_t>(static_cast<uint16_t>(a)) << 16) | static_cast<uint16_t>(b);
        };
        for (uint32_t j = 0; j < pw::kCases; j += 2) {
            word(pw::kFarIndex + 2 * j, pair(pw::kPlausibleFarIndex[j], pw::kPlausibleFarIndex[j + 1]),
                 pair(pw::kScrambledFarIndex[j], pw::kScrambledFarIndex[j + 1]), false);
            word(pw::kFarSections + 2 * j, pair(pw::kPlausibleFarSections[j], pw::kPlausibleFarSections[j + 1]),
                 pair(pw::kScrambledFarSections[j], pw::kScrambledFarSections[j + 1]), false);
        }
    }
    {
        // The physical pad read's own factors.
        namespace w = pad_read_words;
        k(w::kNegatedThumbScale, -1.0f / 32767.0f, -3.7193298e-05f);
        k(w::kMotorScale, 65535.0f, 60000.5f);
    }
    {
        // The progress conditions load's mode masks, kept-count limits (two
        // a word) and level gates (four a word, the last word's two low
        // bytes 0); the condition evaluators' selection table and fixed
        // value.
        namespace lw = load_words;
        for (uint32_t j = 0; j < lw::kMasks; ++j)
            word(lw::kModeMasks + 4 * j, lw::kPlausibleMasks[j], lw::kScrambledMasks[j], false);
        auto pair = [](uint16_t a, uint16_t b) { return (static_cast<uint32_t>(a) << 16) | b; };
        for (uint32_t j = 0; j < lw::kLimits; j += 2)
            word(lw::kKeptLimits + 2 * j, pair(lw::kPlausibleLimits[j], lw::kPlausibleLimits[j + 1]),
                 pair(lw::kScrambledLimits[j], lw::kScrambledLimits[j + 1]), false);
        auto bytes = [](const int8_t* g, uint32_t j) {
            uint32_t w = 0;
            for (uint32_t b = 0; b < 4; ++b)
                w = (w << 8) | (j + b < lw::kGates ? static_cast<uint8_t>(g[j + b]) : 0u);
            return w;
        };
        for (uint32_t j = 0; j < lw::kGates; j += 4)
            word(lw::kLevelGates + j, bytes(lw::kPlausibleGates, j), bytes(lw::kScrambledGates, j), false);
        for (uint32_t j = 0; j < lw::kMasks; ++j)
            word(lw::kSelectionTable + 4 * j, S(lw::kPlausibleSelections[j]), S(lw::kScrambledSelections[j]), false);
        word(lw::kFixedValue, S(lw::kPlausibleFixed), S(lw::kScrambledFixed));
    }
    {
        // The group conditions' item-kind class table, two entries a word.
        namespace kw = class_words;
        auto pair = [](int16_t a, int16_t b) {
            return (static_cast<uint32_t>(static_cast<uint16_t>(a)) << 16) | static_cast<uint16_t>(b);
        };
        for (uint32_t j = 0; j < kw::kKinds; j += 2)
            word(kw::kClassTable + 2 * j, pair(kw::kPlausibleClasses[j], kw::kPlausibleClasses[j + 1]),
                 pair(kw::kScrambledClasses[j], kw::kScrambledClasses[j + 1]));
    }
    {
        // The car body's composed texture: a square power of two in the
        // plausible set, an odd-sized one in the scrambled set (the clear's
        // rows still inside the texture).
        namespace ct = composed_texture_words;
        word(ct::kWidth, 256, 232);
        word(ct::kHeight, 256, 88);
        word(ct::kClearWidth, 64, 52);
        word(ct::kClearRows, 8, 7);
    }
    {
        // The route heading's wrong-way hysteresis (doubles, radians): the
        // flag rises once the car's heading is more than pi less the on
        // angle (color_filter_words::kAngle's word, 0.5) from the route's
        // way, and falls once it is less than pi less the off angle (here)
        // from it. The off angle is the larger on both sets, so that the
        // flag holds between the two; at 0 the flag would fall on the tick
        // after it rose, every tick the car faces back.
        constexpr uint32_t kWrongWayOff = 0x82002CE0u;
        k64(kWrongWayOff, 1.0, 1.0927734375);
    }
    // The viewports' first zoom angle (a double; the scrambled low word
    // outside the distinctness test).
    k64(viewport_words::kInitAngle, 0.5235987755982988, std::bit_cast<double>(0x3FE0C80000029A31ull));
    return words;
}

const TitleWord* Find(uint32_t address) {
    for (const TitleWord& word : TitleWords())
        if (word.address == address) return &word;
    return nullptr;
}

uint32_t Value(const TitleWord& word, ConstantSet set) {
    return set == ConstantSet::kPlausible ? word.plausible : word.scrambled;
}

}  // namespace

std::span<const TitleWord> TitleWords() {
    static const std::vector<TitleWord> words = BuildTitleWords();
    return words;
}

void WriteTitleConstants(const GuestImage& image, ConstantSet set) {
    for (const TitleWord& word : TitleWords()) image.Write<uint32_t>(word.address, Value(word, set));
}

uint32_t TitleWordValue(uint32_t address, ConstantSet set) {
    const TitleWord* word = Find(address);
    if (word == nullptr) {
        ADD_FAILURE() << "no title word at 0x" << std::hex << address << " in the shared sets";
        return 0;
    }
    return Value(*word, set);
}

float TitleK(uint32_t address, ConstantSet set) { return std::bit_cast<float>(TitleWordValue(address, set)); }

void WriteTitleWord(const GuestImage& image, uint32_t address, ConstantSet set) {
    image.Write<uint32_t>(address, TitleWordValue(address, set));
}

void WriteGearboxTable(const GuestImage& image, ConstantSet set, uint32_t records) {
    const bool plausible = set == ConstantSet::kPlausible;
    for (uint32_t r = 0; r < kGearboxRows; ++r) {
        const uint32_t record = records + kGearboxRecordSize * r;
        const float row = static_cast<float>(r);
        image.Write<uint32_t>(kGearboxTable + 4 * r, record);
        image.Write<uint32_t>(record, r);
        // The speed scale (its reciprocal is taken by the car's unit
        // conversion) and the gain.
        image.Write<float>(record + 4, (plausible ? 20.0f : 19.375f) + row);
        image.Write<float>(record + 8, (plausible ? 0.5f : 0.46875f) + row / 16.0f);
        // The curve rises from 0 to 1 over its 16 points.
        for (uint32_t k = 0; k < 16; ++k)
            image.Write<float>(record + 12 + 4 * k, static_cast<float>(k) / (plausible ? 15.0f : 15.5f));
        image.Write<float>(record + 76, plausible ? 1.0f : 1.03125f);
        image.Write<float>(record + 80, (plausible ? 0.25f : 0.28125f) + row / 32.0f);
    }
}

void WriteCarSetUpWords(const GuestImage& image, ConstantSet set) {
    const bool plausible = set == ConstantSet::kPlausible;
    image.Write<float>(kAnchorHalf, plausible ? 0.5f : 0.484375f);
    image.Write<float>(kAeroFactorScale, plausible ? 0.5f : 0.53125f);
    image.Write<float>(kBodyKitWidthUnit, plausible ? 0.001f : 0.0009765625f);
    image.Write<float>(kPhysicsStep, plausible ? 1.0f / 60.0f : 0.0166015625f);
}

void WriteDeviceDefaultWords(const GuestImage& image, ConstantSet set) {
    const bool plausible = set == ConstantSet::kPlausible;
    const uint32_t viewport[4] = {plausible ? 0u : 3u, plausible ? 0u : 5u, plausible ? 8192u : 4093u,
                                  plausible ? 8192u : 4091u};
    for (uint32_t k = 0; k < 4; ++k) image.Write<uint32_t>(kDefaultViewport + 4 * k, viewport[k]);
    image.Write<float>(kDefaultViewport + 16, plausible ? 0.0f : 0.125f);
    image.Write<float>(kDefaultViewport + 20, plausible ? 1.0f : 0.875f);
    const int32_t scissor[4] = {plausible ? 0 : 7, plausible ? 0 : 9, plausible ? 8192 : 4001, plausible ? 8192 : 3003};
    for (uint32_t k = 0; k < 4; ++k) image.Write<int32_t>(kDefaultScissorRect + 4 * k, scissor[k]);
}

uint32_t DataTable56Id(uint32_t table, ConstantSet set) {
    return set == ConstantSet::kPlausible ? 0x5D40u + table : 0x6E83u + 7 * table;
}

void WriteDataTable56Ids(const GuestImage& image, ConstantSet set) {
    for (uint32_t t = 0; t < kDataTable56Count; ++t) image.Write<uint32_t>(kDataTable56Ids + 4 * t, DataTable56Id(t, set));
}

ScreenServiceData ScreenServices(ConstantSet set) {
    if (set == ConstantSet::kPlausible) {
        return {{200, 202},
                "float4x4 m : register(c0); float4 main(float4 p : POSITION) : POSITION { return mul(p, m); }",
                "sampler s; float4 main(float2 t : TEXCOORD0, float4 c : COLOR0) : COLOR { return tex2D(s, t) * c; }",
                "main",
                "vs_3_0",
                "ps_3_0",
                "float4 main(float4 p : POSITION, float2 t : TEXCOORD0) : POSITION { return p; }"};
    }
    return {{0x37, 0xC5},
            "float4 vq(float4 q : POSITION) : POSITION { return q.wzyx; }",
            "float4 vq() : COLOR { return 0.375; }",
            "vq",
            "vs_2_a",
            "ps_2_b",
            "float4 vq(float4 q : POSITION) : POSITION { return -q; }"};
}

void WriteFadeBuckets(const GuestImage& image, ConstantSet set) {
    const ScreenServiceData data = ScreenServices(set);
    for (uint32_t s = 0; s < 2; ++s) image.Write<uint32_t>(kFadeBuckets + 4 * s, data.fade_buckets[s]);
}

namespace {
void WriteText(const GuestImage& image, uint32_t at, const char* text) {
    for (uint32_t k = 0;; ++k) {
        image.Write<uint8_t>(at + k, static_cast<uint8_t>(text[k]));
        if (text[k] == 0) return;
    }
}
uint32_t Padded(const char* text) { return (static_cast<uint32_t>(std::strlen(text)) + 1 + 15) & ~15u; }
}  // namespace

uint32_t BillboardTextBytes(ConstantSet set) {
    const ScreenServiceData data = ScreenServices(set);
    return Padded(data.vertex_text) + Padded(data.pixel_text);
}

uint32_t FontVertexTextBytes(ConstantSet set) { return Padded(ScreenServices(set).font_vertex_text); }

void WriteFontVertexText(const GuestImage& image, ConstantSet set, uint32_t text, uint32_t vertex_entry) {
    const char* vertex = ScreenServices(set).font_vertex_text;
    WriteText(image, text, vertex);
    image.Write<uint32_t>(vertex_entry, text);
    image.Write<uint32_t>(vertex_entry + 4, static_cast<uint32_t>(std::strlen(vertex)));
    image.Write<uint32_t>(vertex_entry + 8, 0);
}

void WriteBillboardTexts(const GuestImage& image, ConstantSet set, uint32_t texts) {
    const ScreenServiceData data = ScreenServices(set);
    const uint32_t pixel = texts + Padded(data.vertex_text);
    WriteText(image, texts, data.vertex_text);
    WriteText(image, pixel, data.pixel_text);
    image.Write<uint32_t>(kBillboardVertexTextWord, texts);
    image.Write<uint32_t>(kBillboardPixelTextWord, pixel);
    WriteText(image, kBillboardEntry, data.entry);
    WriteText(image, kBillboardVertexProfile, data.vertex_profile);
    WriteText(image, kBillboardPixelProfile, data.pixel_profile);
}

const char* SoundBankName(ConstantSet set, uint32_t k) {
    static constexpr const char* kPlausible[kSoundBankNameCount] = {
        "music_menu", "frontend", "garage", "results", "race_start", "race_end", "crowd", "pit_lane",
        "weather", "tunnel", "rival", "online", "trophy", "replay", "pause", "credits", "intro", "tutorial"};
    // Name 12 is searched just before name 11 and begins with its text.
    static constexpr const char* kScrambled[kSoundBankNameCount] = {
        "qz7", "Kx", "vv0", "m3", "T", "pp", "o9o", "zk", "r", "Ya", "uu", "qxv", "qxvq", "w", "bbb", "e", "Ln", "j4j"};
    // One return per set: the compiler's sanitizing build (GCC, -O1 with the
    // bounds check) indexed the scrambled table at 0 for every k when the
    // table was chosen by a conditional expression.
    const uint32_t i = k % kSoundBankNameCount;
    if (set == ConstantSet::kPlausible) return kPlausible[i];
    return kScrambled[i];
}

uint32_t MenuSoundBank(ConstantSet set) { return set == ConstantSet::kPlausible ? 1 : 11; }

void WriteSoundBankNames(const GuestImage& image, ConstantSet set) {
    for (uint32_t k = 0; k < kSoundBankNameCount; ++k)
        WriteText(image, kSoundBankNames + kSoundBankNameStride * k, SoundBankName(set, k));
    WriteText(image, kMenuSoundBankName, SoundBankName(set, MenuSoundBank(set)));
}

}  // namespace test_support::physics

namespace test_support::physics {
const char* Slot0PartName(ConstantSet set, uint32_t k) {
    static constexpr const char* kPlausible[kSlot0PartCount] = {
        "body",     "bumper_std", "bumper_alt", "spoiler",  "mirrors",  "sills",
        "lamp_ref", "badge",      "plate",      "exhaust",  "aerial"};
    static constexpr const char* kScrambled[kSlot0PartCount] = {
        "qx_k0", "zr_m14", "zr_m15", "vv_3a", "pt_2", "ww_ww9", "lk_06", "j_7", "nn_88", "ce_9z", "y_10q"};
    return (set == ConstantSet::kPlausible ? kPlausible : kScrambled)[k % kSlot0PartCount];
}

void WriteSlot0PartNames(const GuestImage& image, ConstantSet set, uint32_t texts) {
    for (uint32_t k = 0; k < kSlot0PartCount; ++k) {
        WriteText(image, texts + kPartNameBytes * k, Slot0PartName(set, k));
        image.Write<uint32_t>(kSlot0PartNames + 4 * k, texts + kPartNameBytes * k);
    }
}
}  // namespace test_support::physics
