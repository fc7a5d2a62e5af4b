#include "support/title_constants.h"

#include <gtest/gtest.h>

#include <bit>
#include <vector>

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
    k(w::kHeightTolerance, 2.0f, 2.3125f);
    k(w::kColourWeight, 1.0f, -0.9375f);
    k(w::kAveraging, 0.5f, 0.46875f);
    k(w::kWallSkin, 0.25f, 0.1875f);
    k(w::kIndexStep, 2.0f, 1.875f);
    k(w::kOutcodeMargin, 0.5f, 0.4375f);
    k(w::kSlicePointD1, 0.5f, 0.5625f);
    k(w::kSlicePointD4, 2.5f, 2.125f);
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

}  // namespace test_support::physics
