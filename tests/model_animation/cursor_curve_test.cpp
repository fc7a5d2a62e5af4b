// The cursor's remembered-segment curve against a host model of it: times
// stepping forward one tick at a time and backward (wrapping through the
// end), on key times, at and before the first key, at and after the last,
// the stored index's repair, and a key time that is not a number.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "skeleton_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace model_animation_test;

constexpr uint32_t kKeys = kScratch + 0x3000;
constexpr uint32_t kIndex = kScratch + 0x2F00;  // the remembered index word

struct HostKey {
    float time, value;
};

struct Sampled {
    uint32_t value;  // bits
    int32_t index;   // the stored index after the call
};

// A linear segment as the title computes it: the difference of values over
// the difference of times, then one fused step.
float Linear(const HostKey& k0, const HostKey& k1, float t) {
    const float slope = (k1.value - k0.value) / (k1.time - k0.time);
    return std::fmaf(slope, t - k0.time, k0.value);
}

// The curve as described: the ends clamp; the search starts at the stored
// segment (repaired to 1 when out of range), moves on one segment a test,
// wrapping from K to 1, for at most K tests; with none found the last key.
Sampled HostSample(const std::vector<HostKey>& keys, int32_t index, float t) {
    const auto k = static_cast<int32_t>(keys.size());
    if (k < 2) return {Bits(keys[0].value), index};
    if (!(t < keys[k - 1].time)) return {Bits(keys[k - 1].value), index};
    if (t <= keys[0].time) return {Bits(keys[0].value), index};
    int32_t c = (index <= 0 || index >= k) ? 1 : index;
    for (int32_t tests = 0; tests < k; ++tests) {
        if (keys[c - 1].time <= t && t < keys[c].time) return {Bits(Linear(keys[c - 1], keys[c], t)), c};
        c = c + 1 == k ? 1 : c + 1;
    }
    return {Bits(keys[k - 1].value), c};
}

class CursorCurve : public SkeletonWorld {
protected:
    void WriteKeys(const std::vector<HostKey>& keys) {
        keys_ = keys;
        for (uint32_t i = 0; i < keys.size(); ++i) {
            const uint32_t at = kKeys + ts::kKeySize * i;
            image_.Write<uint32_t>(at + ts::kKeyTime, Bits(keys[i].time));
            image_.Write<uint32_t>(at + ts::kKeyFlags, ts::kLinearFlag);
            image_.Write<uint32_t>(at + ts::kKeyValue, Bits(keys[i].value));
            image_.Write<uint32_t>(at + ts::kKeyInTangent, Bits(0.5f));
            image_.Write<uint32_t>(at + ts::kKeyOutTangent, Bits(-0.5f));
        }
    }
    // Samples at t with the index word as it stands; checks value and index
    // against the model.
    void SampleAndCompare(float t) {
        const auto stored = image_.Read<int32_t>(kIndex);
        const Sampled expected = HostSample(keys_, stored, t);
        const PPCContext ctx =
            Run(&__imp__sub_825A20E8, {kKeys, kIndex, static_cast<uint32_t>(keys_.size())}, static_cast<double>(t));
        EXPECT_EQ(SingleBits(ctx.f1), expected.value) << "t = " << t << ", stored " << stored;
        EXPECT_EQ(image_.Read<int32_t>(kIndex), expected.index) << "t = " << t << ", stored " << stored;
    }
    // Eight keys at 0, 1.5, 2, 3.25, ... with values that differ per key.
    void EightKeys() {
        std::vector<HostKey> keys;
        const float times[] = {0.0f, 1.5f, 2.0f, 3.25f, 4.0f, 5.5f, 6.0f, 7.0f};
        for (uint32_t i = 0; i < 8; ++i)
            keys.push_back({times[i], 1.0f + 0.75f * static_cast<float>(i * i) - 2.0f * i});
        WriteKeys(keys);
    }

    std::vector<HostKey> keys_;
};

TEST_F(CursorCurve, ForwardOneTickAtATimeFindsEachSegmentFromTheLastOne) {
    EightKeys();
    image_.Write<int32_t>(kIndex, 0);
    for (float t = -1.0f; t <= 8.0f; t += 0.25f) SampleAndCompare(t);
    // The index followed the time to the last segment.
    EXPECT_EQ(image_.Read<int32_t>(kIndex), 7);
}

TEST_F(CursorCurve, BackwardWrapsThroughTheEndToFindEarlierSegments) {
    EightKeys();
    image_.Write<int32_t>(kIndex, 7);
    for (float t = 6.875f; t > 0.0f; t -= 0.375f) SampleAndCompare(t);
    EXPECT_EQ(image_.Read<int32_t>(kIndex), 1);
}

TEST_F(CursorCurve, AKeysOwnTimeUsesTheSegmentThatStartsThere) {
    EightKeys();
    for (uint32_t i = 1; i < 7; ++i) {
        image_.Write<int32_t>(kIndex, 1);
        SampleAndCompare(keys_[i].time);
        EXPECT_EQ(image_.Read<int32_t>(kIndex), static_cast<int32_t>(i + 1));
        // On the key the value is the key's own.
        EXPECT_EQ(SingleBits(Run(&__imp__sub_825A20E8, {kKeys, kIndex, 8}, keys_[i].time).f1), Bits(keys_[i].value));
    }
}

struct EndCase {
    const char* name;
    float t;
    uint32_t key;  // whose value answers
};

TEST_F(CursorCurve, TheEndsClampAndLeaveTheStoredIndex) {
    EightKeys();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const EndCase cases[] = {
        {"OnKeyZero", 0.0f, 0},    {"BeforeKeyZero", -3.0f, 0},  {"FarBefore", -1e30f, 0},
        {"OnTheLastKey", 7.0f, 7}, {"AfterTheLastKey", 9.5f, 7}, {"NotANumber", nan, 7},
    };
    for (const EndCase& c : cases) {
        image_.Write<int32_t>(kIndex, 5);
        EXPECT_EQ(SingleBits(Run(&__imp__sub_825A20E8, {kKeys, kIndex, 8}, c.t).f1), Bits(keys_[c.key].value))
            << c.name;
        EXPECT_EQ(image_.Read<int32_t>(kIndex), 5) << c.name;
    }
}

TEST_F(CursorCurve, OneKeyAnswersItsValueAtEveryTime) {
    WriteKeys({{2.0f, 9.25f}});
    for (float t : {-5.0f, 2.0f, 100.0f}) {
        image_.Write<int32_t>(kIndex, 3);
        EXPECT_EQ(SingleBits(Run(&__imp__sub_825A20E8, {kKeys, kIndex, 1}, t).f1), Bits(9.25f));
        EXPECT_EQ(image_.Read<int32_t>(kIndex), 3);
    }
}

struct StoredCase {
    const char* name;
    int32_t stored;
};

// A stored index of 0, of K or above, or negative is repaired to 1 before
// the search, which then moves on from segment (0, 1).
TEST_F(CursorCurve, AStoredIndexOutOfRangeStartsTheSearchAtTheFirstSegment) {
    EightKeys();
    const StoredCase cases[] = {{"Zero", 0}, {"K", 8}, {"AboveK", 1000}, {"MinusOne", -1}, {"Lowest", INT32_MIN}};
    for (const StoredCase& c : cases) {
        for (float t : {0.5f, 3.5f, 6.5f}) {
            image_.Write<int32_t>(kIndex, c.stored);
            SampleAndCompare(t);
        }
        image_.Write<int32_t>(kIndex, c.stored);
        Run(&__imp__sub_825A20E8, {kKeys, kIndex, 8}, 0.5);
        EXPECT_EQ(image_.Read<int32_t>(kIndex), 1) << c.name;
    }
}

// Keys [0, NaN, 10] at t = 5 pass the end tests, but no segment has
// key c - 1 <= t < key c: the search gives up after K tests and answers the
// last key's value.
TEST_F(CursorCurve, AKeyTimeThatIsNotANumberEndsTheSearchAtTheLastKey) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    WriteKeys({{0.0f, 1.0f}, {nan, 2.0f}, {10.0f, 3.0f}});
    for (int32_t stored : {0, 1, 2}) {
        image_.Write<int32_t>(kIndex, stored);
        SampleAndCompare(5.0f);
        EXPECT_EQ(SingleBits(Run(&__imp__sub_825A20E8, {kKeys, kIndex, 3}, 5.0).f1), Bits(3.0f));
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
