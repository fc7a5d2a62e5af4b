// The course's texture animations, translated: one tick of an animation,
// the set stepping every animation in index order, the course area model's
// advance, and the look-up of an animation by its first frame's texture key,
// against a host model of the tick on a seeded set, at the top of the guest
// window, and with the writes outside the set's animations checked.
#include <cstdint>
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data_load_scene.h"
#include "qel_pch.h"
#include "records/course_scenery.h"
#include "support/differential.h"
#include "support/guest_image.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace course_scenery_test;
namespace cs = ::course_scenery;
namespace anim = cs::animation;
namespace aset = cs::animation_set;

constexpr uint32_t kSet = 0x4AEB0000u;
constexpr uint32_t kModel = 0x4AEA0000u;  // a course area model record (only its +1060 is read)

// Writes a test looks for: anywhere but the guest stack.
bool OffStack(uint32_t a) { return a < test_support::kStackTop - 0x10000u || a >= test_support::kStackTop; }

// The translated TextureAnimations::Advance on the model (its override
// belongs to the frame pacing).
void AdvanceModel(const test_support::GuestImage& image, uint32_t model) {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = model;
    ctx.lr = 0x82100004u;
    __imp__sub_820F11A8(ctx, image.base());
}

// One animation as the host model holds it.
struct Animation {
    int32_t frames = 0, current = 0, counter = 0, last = 0;
    std::vector<int32_t> starts;  // frames entries
    std::vector<uint32_t> keys;   // frames entries: each frame record's word +4

    // One tick, as the course's animations step.
    void Advance() {
        if (last < counter) counter = current = 0;
        if (current + 1 < frames && counter >= starts[static_cast<size_t>(current + 1)]) ++current;
        counter = static_cast<int32_t>(static_cast<uint32_t>(counter) + 1);
    }
    uint32_t Bytes() const { return anim::kStarts + (anim::kStartSize + anim::kFrameSize) * starts.size(); }
};

// A set written at `at`: the count, the offset table, then the animations
// in `order` (a permutation of their indices, so that offsets matter).
// Answers each animation's address.
std::vector<uint32_t> WriteSet(const test_support::GuestImage& image, uint32_t at, const std::vector<Animation>& set,
                               const std::vector<size_t>& order = {}) {
    const uint32_t n = static_cast<uint32_t>(set.size());
    image.Write<uint32_t>(at + aset::kCount, n);
    const uint32_t first = at + aset::kOffsets + aset::kOffsetSize * n;
    std::vector<uint32_t> where(n);
    uint32_t cursor = first;
    for (size_t k = 0; k < n; ++k) {
        const size_t i = order.empty() ? k : order[k];
        where[i] = cursor;
        cursor += set[i].Bytes();
    }
    for (uint32_t i = 0; i < n; ++i) {
        const Animation& a = set[i];
        image.Write<uint32_t>(at + aset::kOffsets + aset::kOffsetSize * i, where[i] - first);
        image.Write<int32_t>(where[i] + anim::kFrames, a.frames);
        image.Write<int32_t>(where[i] + anim::kCurrent, a.current);
        image.Write<int32_t>(where[i] + anim::kCounter, a.counter);
        image.Write<int32_t>(where[i] + anim::kLastTick, a.last);
        const uint32_t records = where[i] + anim::kStarts + anim::kStartSize * static_cast<uint32_t>(a.starts.size());
        for (size_t j = 0; j < a.starts.size(); ++j) {
            image.Write<int32_t>(where[i] + anim::kStarts + anim::kStartSize * static_cast<uint32_t>(j), a.starts[j]);
            image.Write<uint32_t>(records + anim::kFrameSize * static_cast<uint32_t>(j), 0xF0000000u + static_cast<uint32_t>(j));
            image.Write<uint32_t>(records + anim::kFrameSize * static_cast<uint32_t>(j) + anim::kFrameKey,
                                  j < a.keys.size() ? a.keys[j] : 0);
        }
    }
    return where;
}

void ExpectAnimation(const test_support::GuestImage& image, uint32_t at, const Animation& want, const std::string& what) {
    EXPECT_EQ(image.Read<int32_t>(at + anim::kFrames), want.frames) << what;
    EXPECT_EQ(image.Read<int32_t>(at + anim::kCurrent), want.current) << what;
    EXPECT_EQ(image.Read<int32_t>(at + anim::kCounter), want.counter) << what;
    EXPECT_EQ(image.Read<int32_t>(at + anim::kLastTick), want.last) << what;
}

Animation Make(std::vector<int32_t> starts, int32_t last, int32_t counter = 0, int32_t current = 0) {
    Animation a;
    a.frames = static_cast<int32_t>(starts.size());
    a.starts = std::move(starts);
    a.last = last;
    a.counter = counter;
    a.current = current;
    return a;
}

class TextureAnimations : public testing::TestWithParam<ConstantSet> {
protected:
    CourseSceneryImage s{GetParam()};

    void AdvanceAnimation(uint32_t at) { s.Run(cs::load_fn::kAnimationAdvance, at); }
    void AdvanceSet(uint32_t at) { s.Run(cs::load_fn::kAnimationSetAdvance, at); }
    PPCContext Find(uint32_t set, uint32_t key) { return s.Run(cs::load_fn::kAnimationSetFind, set, key); }
};

// The tick's edges: (after this many advances) the current frame and the
// counter.
struct TickCase {
    const char* name;
    Animation start;
    uint32_t advances;
    int32_t current, counter;
};

const TickCase kTicks[] = {
    {"StaysOnFrameZeroUntilItsSuccessorsStart", Make({0, 10, 20}, 29), 10, 0, 10},
    {"TheEleventhTickMakesFrameOneCurrent", Make({0, 10, 20}, 29), 11, 1, 11},
    {"ThirtyTicksReachTheLastFrame", Make({0, 10, 20}, 29), 30, 2, 30},
    {"TheTickAfterTheLastStartsAgain", Make({0, 10, 20}, 29), 31, 0, 1},
    {"OneFrameNeverChangesItsFrame", Make({0}, 4), 13, 0, 3},
    {"AFarBehindCounterStepsOneFrameATick", Make({0, 1, 2, 3, 4}, 1000, 500), 3, 3, 503},
    {"ACounterPastTheLastTickIsResetFirst", Make({0, 5}, 3, 9, 1), 1, 0, 1},
    {"ACounterAtTheLastTickIsNotReset", Make({0, 5}, 9, 9, 1), 1, 1, 10},
    {"NoFramesOnlyCounts", Make({}, 100), 7, 0, 7},
    {"AStartBelowTheCounterStillWaitsItsTurn", Make({0, -50, -40}, 100), 2, 2, 2},
};

class Ticks : public testing::TestWithParam<std::tuple<TickCase, ConstantSet>> {
protected:
    CourseSceneryImage s{std::get<1>(GetParam())};
};

TEST_P(Ticks, AnAnimationAdvancesOneTickAtATime) {
    const TickCase& c = std::get<0>(GetParam());
    const uint32_t at = WriteSet(s.image, kSet, {c.start})[0];
    const test_support::GuestImage before = s.image.Clone();
    for (uint32_t k = 0; k < c.advances; ++k) s.Run(cs::load_fn::kAnimationAdvance, at);
    EXPECT_EQ(s.image.Read<int32_t>(at + anim::kCurrent), c.current);
    EXPECT_EQ(s.image.Read<int32_t>(at + anim::kCounter), c.counter);
    const auto changed = test_support::ChangedAddresses(before, s.image, 64, [&](uint32_t a) {
        return a < at + anim::kCurrent || a >= at + anim::kLastTick;
    });
    EXPECT_TRUE(changed.empty()) << "a tick wrote outside the frame and counter words, first at 0x" << std::hex
                                 << changed.front();
}

INSTANTIATE_TEST_SUITE_P(
    Edges, Ticks,
    testing::Combine(testing::ValuesIn(kTicks), testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled)),
    [](const auto& info) { return CaseOnSet(info.param); });

// A seeded set, its animations laid out out of index order, stepped 1,000
// times through the course area model against the host model.
TEST_P(TextureAnimations, ASeededSetSteppedAThousandTimesFollowsTheHostModel) {
    std::mt19937 rng(0x5EED0129u);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::vector<Animation> set(24);
    for (Animation& a : set) {
        const int frames = pick(0, 6);
        int32_t tick = pick(-3, 2);
        for (int j = 0; j < frames; ++j) {
            a.starts.push_back(tick);
            tick += pick(0, 9);  // ties and gaps
        }
        a.frames = frames;
        a.last = pick(-2, 70);
        a.counter = pick(-5, 90);
        a.current = frames > 0 ? pick(0, frames - 1) : 0;
    }
    std::vector<size_t> order(set.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), rng);
    const std::vector<uint32_t> where = WriteSet(s.image, kSet, set, order);
    s.Put(kModel + cs::course_area_model::kAnimationSet, kSet);
    for (int step = 1; step <= 1000; ++step) {
        AdvanceModel(s.image, kModel);
        for (Animation& a : set) a.Advance();
        if (step % 97 == 0 || step == 1000) {
            for (size_t i = 0; i < set.size(); ++i) {
                ExpectAnimation(s.image, where[i], set[i], "animation " + std::to_string(i) + " step " +
                                                               std::to_string(step));
            }
            if (HasFailure()) return;
        }
    }
}

TEST_P(TextureAnimations, ASetWithNoPositiveCountAndAModelWithNoSetAdvanceNothing) {
    const std::vector<Animation> one = {Make({0, 3}, 8)};
    for (const int32_t count : {0, -1, INT32_MIN}) {
        SCOPED_TRACE(count);
        WriteSet(s.image, kSet, one);
        s.image.Write<int32_t>(kSet + aset::kCount, count);
        const test_support::GuestImage before = s.image.Clone();
        AdvanceSet(kSet);
        EXPECT_TRUE(test_support::ChangedAddresses(before, s.image, 4, OffStack).empty());
    }
    WriteSet(s.image, kSet, one);
    s.Put(kModel + cs::course_area_model::kAnimationSet, 0);
    const test_support::GuestImage before = s.image.Clone();
    AdvanceModel(s.image, kModel);
    EXPECT_TRUE(test_support::ChangedAddresses(before, s.image, 4, OffStack).empty()) << "a model with no set";
    s.Put(kModel + cs::course_area_model::kAnimationSet, kSet);
    AdvanceModel(s.image, kModel);
    EXPECT_EQ(s.image.Read<int32_t>(kSet + aset::kOffsets + aset::kOffsetSize + anim::kCounter), 1)
        << "a model with a set advances it";
}

// The set's count is read again every round: animation 0 lies so that its
// counter word is the set's count (2) and its last tick the first offset
// word; its tick resets and counts it to 1, so animation 1 is not reached.
TEST_P(TextureAnimations, TheCountIsReadAgainEveryRound) {
    const uint32_t first = kSet + aset::kOffsets + 2 * aset::kOffsetSize;
    const uint32_t zero = kSet - anim::kCounter;  // its +8 is the count, its +12 the first offset
    const int32_t offset0 = static_cast<int32_t>(zero - first);
    s.image.Write<int32_t>(kSet + aset::kCount, 2);
    s.image.Write<int32_t>(kSet + aset::kOffsets, offset0);
    s.image.Write<int32_t>(kSet + aset::kOffsets + aset::kOffsetSize, 0);
    s.image.Write<int32_t>(zero + anim::kFrames, 0);
    s.image.Write<int32_t>(zero + anim::kCurrent, 0);
    const Animation one = Make({0}, 100, 5);
    s.image.Write<int32_t>(first + anim::kFrames, one.frames);
    s.image.Write<int32_t>(first + anim::kCurrent, 0);
    s.image.Write<int32_t>(first + anim::kCounter, one.counter);
    s.image.Write<int32_t>(first + anim::kLastTick, one.last);
    s.image.Write<int32_t>(first + anim::kStarts, 0);
    AdvanceSet(kSet);
    EXPECT_EQ(s.image.Read<int32_t>(kSet + aset::kCount), 1) << "animation 0's tick: past its last tick, reset, +1";
    EXPECT_EQ(s.image.Read<int32_t>(first + anim::kCounter), 5) << "the walk read the count once";
}

// Find: the first animation whose first frame record's key is the key.
struct FindCase {
    const char* name;
    std::vector<Animation> set;
    uint32_t key;
    uint64_t index;
};

Animation Keyed(std::vector<uint32_t> keys) {
    Animation a = Make(std::vector<int32_t>(keys.size(), 0), 10);
    a.keys = std::move(keys);
    return a;
}

const FindCase kFinds[] = {
    {"TheFirstAnimation", {Keyed({0x11}), Keyed({0x22})}, 0x11, 0},
    {"ALaterAnimation", {Keyed({0x11}), Keyed({0x22, 0x11})}, 0x22, 1},
    {"OnlyTheFirstFramesKeyCounts", {Keyed({0x11, 0x33}), Keyed({0x22})}, 0x33, 0xFFFFFFFFFFFFFFFFull},
    {"TheFirstOfTwoEqualKeys", {Keyed({0x5}), Keyed({0x44}), Keyed({0x44})}, 0x44, 1},
    {"NoKeyMatches", {Keyed({0x11}), Keyed({0x22})}, 0x99, 0xFFFFFFFFFFFFFFFFull},
    {"AnEmptySet", {}, 0, 0xFFFFFFFFFFFFFFFFull},
};

class Finds : public testing::TestWithParam<std::tuple<FindCase, ConstantSet>> {
protected:
    CourseSceneryImage s{std::get<1>(GetParam())};
};

TEST_P(Finds, TheLookUpAnswersTheFirstMatchingIndex) {
    const FindCase& c = std::get<0>(GetParam());
    WriteSet(s.image, kSet, c.set);
    EXPECT_EQ(s.Run(cs::load_fn::kAnimationSetFind, kSet, c.key).r3, c.index);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, Finds,
    testing::Combine(testing::ValuesIn(kFinds), testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled)),
    [](const auto& info) { return CaseOnSet(info.param); });

// An animation with no frames has no first frame record: the word where it
// would lie (here the next animation's first word) never matches, and a
// negative count finds nothing.
TEST_P(TextureAnimations, AnAnimationWithNoFramesNeverMatches) {
    // Animation 0 has no frames: its key would be read at its +20, which is
    // animation 1's +4 (its current frame, 0x77).
    std::vector<Animation> set = {Make({}, 10), Keyed({0x77})};
    set[1].current = 0x77;
    const std::vector<uint32_t> where = WriteSet(s.image, kSet, set);
    ASSERT_EQ(where[1], where[0] + anim::kStarts);
    EXPECT_EQ(Find(kSet, 0x77).r3, 1u) << "the frameless animation matched the word after it";
    s.image.Write<int32_t>(where[0] + anim::kFrames, -2);
    EXPECT_EQ(Find(kSet, 0x77).r3, 1u) << "an animation with a negative frame count matched";
    s.image.Write<int32_t>(kSet + aset::kCount, -1);
    EXPECT_EQ(Find(kSet, 0x77).r3, 0xFFFFFFFFFFFFFFFFull);
}

// A set whose last animation's last frame record ends at 2^32.
TEST_P(TextureAnimations, ASetEndingAtTheTopOfTheWindowAdvancesAndIsFound) {
    std::vector<Animation> set = {Keyed({0x10, 0x20}), Keyed({0x30, 0x40})};
    set[0].starts = {0, 1};
    set[1].starts = {0, 2};
    uint32_t bytes = aset::kOffsets + 2 * aset::kOffsetSize;
    for (const Animation& a : set) bytes += a.Bytes();
    const uint32_t at = static_cast<uint32_t>(0x100000000ull - bytes);
    const std::vector<uint32_t> where = WriteSet(s.image, at, set);
    for (int k = 0; k < 3; ++k) {
        AdvanceSet(at);
        for (Animation& a : set) a.Advance();
    }
    for (size_t i = 0; i < set.size(); ++i) ExpectAnimation(s.image, where[i], set[i], "animation " + std::to_string(i));
    EXPECT_EQ(s.image.Read<uint32_t>(0xFFFFFFFCu), 0x40u) << "the last frame record's key";
    EXPECT_EQ(Find(at, 0x30).r3, 1u);
    EXPECT_EQ(Find(at, 0x40).r3, 0xFFFFFFFFFFFFFFFFull);
}

INSTANTIATE_TEST_SUITE_P(BothSets, TextureAnimations,
                         testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         [](const auto& info) {
                             return std::string(info.param == ConstantSet::kPlausible ? "Plausible" : "Scrambled");
                         });

}  // namespace QEL_TEST_UNIT
}  // namespace
