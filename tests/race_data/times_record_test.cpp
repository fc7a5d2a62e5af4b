// The 76-byte time record: clearing and presetting it over garbage (its
// neighbours untouched), its total of clamped times clamped again, the count
// from the save data taken as at most fifteen times however large, the count
// read again after every time, and the adjusted total; in both constant sets
// where the limits matter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "support/differential.h"
#include "support/fake_callees.h"
#include "support/stand_in.h"
#include "times_image.h"

// RaceTime::Clamp, faked where a test changes the count from inside the total.
QEL_TEST_STAND_IN(820FF790)

namespace times_test {
namespace {
namespace QEL_TEST_UNIT {

namespace entry76 = race_data::entry76;

constexpr uint32_t kRecord = Record(4);  // with records 3 and 5 around it

constexpr uint32_t kOneSecond = Time(false, 0, 1, 0);

// The record's 19 words.
std::vector<uint32_t> Words(const TimesImage& times, uint32_t record) {
    std::vector<uint32_t> words;
    for (uint32_t k = 0; k < entry76::kSize; k += 4) words.push_back(times.image.Read<uint32_t>(record + k));
    return words;
}

std::vector<uint32_t> ClearedWords() { return std::vector<uint32_t>(entry76::kSize / 4, 0u); }

std::vector<uint32_t> PresetWords() {
    std::vector<uint32_t> words(entry76::kTimeCount, 0x000A0000u);
    words.insert(words.end(), {15u, 0x8009EFE7u, 99u, 99u});
    return words;
}

class TimeRecord : public testing::TestWithParam<ConstantSet> {
protected:
    void SetUp() override {
        for (uint32_t n = 3; n <= 5; ++n) times_.FillRecordWithGarbage(Record(n));
        times_.image.Write<uint32_t>(kResult, 0xEEEEEEEEu);
    }
    // A record of times, its count, adjustment and words set.
    void WriteRecord(const std::vector<uint32_t>& list, uint32_t count, uint32_t adjustment = 0) const {
        for (uint32_t i = 0; i < list.size(); ++i) times_.image.Write<uint32_t>(TimeAt(kRecord, i), list[i]);
        times_.image.Write<uint32_t>(kRecord + entry76::kCount, count);
        times_.image.Write<uint32_t>(kRecord + entry76::kAdjustment, adjustment);
    }
    uint32_t Total() const {
        times_.Run(&sub_820FF4D0, kResult, kRecord);
        return times_.image.Read<uint32_t>(kResult);
    }
    uint32_t AdjustedTotal() const {
        times_.Run(&sub_820FF628, kResult, kRecord);
        return times_.image.Read<uint32_t>(kResult);
    }
    bool Scrambled() const { return GetParam() == ConstantSet::kScrambled; }

    TimesImage times_{GetParam()};
};

TEST_P(TimeRecord, ClearZeroesTheRecordAndKeepsR3) {
    const std::vector<uint32_t> before = Words(times_, Record(3)), after = Words(times_, Record(5));
    const PPCContext ctx = times_.Run(&sub_820FF558, kRecord);
    EXPECT_EQ(Words(times_, kRecord), ClearedWords());
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kRecord);
    EXPECT_EQ(Words(times_, Record(3)), before) << "the record before is untouched";
    EXPECT_EQ(Words(times_, Record(5)), after) << "the record after is untouched";
}

TEST_P(TimeRecord, PresetWritesFifteenTenMinuteTimesAndItsWords) {
    const std::vector<uint32_t> before = Words(times_, Record(3)), after = Words(times_, Record(5));
    times_.Run(&sub_820FF5A0, kRecord);
    EXPECT_EQ(Words(times_, kRecord), PresetWords());
    EXPECT_EQ(Words(times_, Record(3)), before) << "the record before is untouched";
    EXPECT_EQ(Words(times_, Record(5)), after) << "the record after is untouched";
}

TEST_P(TimeRecord, TheTotalOfAClearedRecordIsZeroClamped) {
    times_.Run(&sub_820FF558, kRecord);
    EXPECT_EQ(Total(), Clamped(0, times_.Lowest(), times_.Highest()));
    EXPECT_EQ(Total(), 0u) << "0 lies within both sets' limits";
}

TEST_P(TimeRecord, TheTotalClampsEachTimeBeforeAddingIt) {
    // 60:00 above both upper limits, -1:00 below both lower limits.
    WriteRecord({Time(false, 60, 0, 0), Time(true, 1, 0, 0), Time(false, 0, 10, 500)}, 3);
    // Plausible: 60:00.000 within 99:59.999, -1:00 to 0, so 60:10.500;
    // scrambled: 49:42.241 - 0:15.043 + 0:10.500 = 49:37.698.
    EXPECT_EQ(Total(), Scrambled() ? Time(false, 49, 37, 698) : Time(false, 60, 10, 500));
}

TEST_P(TimeRecord, TheTotalIsClampedAgain) {
    WriteRecord({Time(false, 45, 0, 0), Time(false, 45, 0, 0), Time(false, 45, 0, 0)}, 3);
    EXPECT_EQ(Total(), times_.Highest()) << "135:00 lies above both upper limits";
}

TEST_P(TimeRecord, ThePresetTotalIsTheUpperLimitAndItsAdjustedTotalTakesOffTheAdjustment) {
    times_.Run(&sub_820FF5A0, kRecord);
    EXPECT_EQ(Total(), times_.Highest()) << "150:00 lies above both upper limits";
    // 99:59.999 - 9:59.999 = 90:00.000; scrambled 49:42.241 - 9:59.999.
    EXPECT_EQ(AdjustedTotal(), Scrambled() ? Time(false, 39, 42, 242) : Time(false, 90, 0, 0));
}

TEST_P(TimeRecord, TheAdjustedTotalIsClamped) {
    WriteRecord({kOneSecond}, 1, Time(true, 2, 0, 0));  // 0:01 - 2:00
    EXPECT_EQ(AdjustedTotal(), times_.Lowest());
}

TEST_P(TimeRecord, TheTotalWritesOnlyItsResultBesideItsFrame) {
    WriteRecord({kOneSecond, kOneSecond}, 2);
    const test_support::GuestImage before = times_.image.Clone();
    Total();
    const auto changed = test_support::ChangedAddresses(before, times_.image, 64, [](uint32_t address) {
        return address - (test_support::kStackTop - test_support::kStackSize) >= test_support::kStackSize;
    });
    EXPECT_EQ(changed, (std::vector<uint32_t>{kResult, kResult + 1, kResult + 2, kResult + 3}));
}

INSTANTIATE_TEST_SUITE_P(Sets, TimeRecord, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         [](const auto& info) { return SetName(info.param); });

// The count comes from the save data: whatever it says, the total takes at
// most the fifteen times, never the record's own words after them or the
// next record's (a count of 0xFFFFFFFF would be four billion steps). The
// count is compared unsigned: 0x80000000 is a large count, not a negative one.
struct Count {
    const char* name;
    uint32_t count;
    uint32_t total;  // of fifteen one-second times
};

class TimeRecordCount : public testing::TestWithParam<Count> {};

TEST_P(TimeRecordCount, TakesAtMostTheFifteenTimes) {
    const TimesImage times{ConstantSet::kPlausible};
    for (uint32_t i = 0; i < entry76::kTimeCount; ++i) times.image.Write<uint32_t>(TimeAt(kRecord, i), kOneSecond);
    times.image.Write<uint32_t>(kRecord + entry76::kCount, GetParam().count);
    // Words a count past fifteen would take as times: the record's own, then
    // the next record's.
    times.image.Write<uint32_t>(kRecord + entry76::kAdjustment, Time(false, 7, 0, 0));
    times.image.Write<uint32_t>(kRecord + entry76::kWord68, Time(false, 9, 0, 0));
    times.image.Write<uint32_t>(kRecord + entry76::kWord72, Time(false, 11, 0, 0));
    for (uint32_t i = 0; i < entry76::kTimeCount; ++i)
        times.image.Write<uint32_t>(TimeAt(Record(5), i), Time(false, 13, 0, 0));

    test_support::FakeCallees fakes(times.image);
    fakes.BindBody(kClamp, [](PPCContext& ctx, uint8_t* base) { __imp__sub_820FF790(ctx, base); });
    times.Run(&sub_820FF4D0, kResult, kRecord);
    EXPECT_EQ(times.image.Read<uint32_t>(kResult), GetParam().total);
    const uint32_t taken = std::min(GetParam().count, entry76::kTimeCount);
    EXPECT_EQ(fakes.CallCount(kClamp), taken + 1) << "one clamp a time taken, one for the sum";
}

INSTANTIATE_TEST_SUITE_P(
    Counts, TimeRecordCount,
    testing::Values(Count{"NoTimes", 0, 0}, Count{"ThreeTimes", 3, Time(false, 0, 3, 0)},
                    Count{"FifteenTimes", 15, Time(false, 0, 15, 0)},
                    Count{"SixteenTakesTheFifteen", 16, Time(false, 0, 15, 0)},
                    Count{"TheLargestPositiveCountTakesTheFifteen", 0x7FFFFFFFu, Time(false, 0, 15, 0)},
                    Count{"TwoToTheThirtyOneIsALargeCount", 0x80000000u, Time(false, 0, 15, 0)},
                    Count{"AllOnesTakesTheFifteen", 0xFFFFFFFFu, Time(false, 0, 15, 0)}),
    [](const auto& info) { return std::string(info.param.name); });

// The count is read again after every time: a count that changes while the
// total runs (here from the clamp of a time) moves the end.
struct CountChange {
    const char* name;
    uint32_t count;        // at the start
    uint32_t after_clamp;  // the clamp call after which the count changes (1 = the first)
    uint32_t new_count;
    uint32_t total;        // of one-second times
};

class TimeRecordCountChange : public testing::TestWithParam<CountChange> {};

TEST_P(TimeRecordCountChange, TheNewCountEndsTheLoop) {
    const CountChange& c = GetParam();
    const TimesImage times{ConstantSet::kPlausible};
    for (uint32_t i = 0; i < entry76::kTimeCount; ++i) times.image.Write<uint32_t>(TimeAt(kRecord, i), kOneSecond);
    times.image.Write<uint32_t>(kRecord + entry76::kCount, c.count);

    test_support::FakeCallees fakes(times.image);
    uint32_t calls = 0;
    fakes.BindBody(kClamp, [&](PPCContext& ctx, uint8_t* base) {
        __imp__sub_820FF790(ctx, base);
        if (++calls == c.after_clamp) guest::store_be<uint32_t>(base, kRecord + entry76::kCount, c.new_count);
    });
    times.Run(&sub_820FF4D0, kResult, kRecord);
    EXPECT_EQ(times.image.Read<uint32_t>(kResult), c.total);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, TimeRecordCountChange,
    testing::Values(CountChange{"ALoweredCountStopsAtIt", 10, 2, 4, Time(false, 0, 4, 0)},
                    CountChange{"ACountLoweredBelowTheTimesTakenStopsAtOnce", 10, 5, 1, Time(false, 0, 5, 0)},
                    CountChange{"ARaisedCountGoesOn", 2, 1, 6, Time(false, 0, 6, 0)},
                    CountChange{"ACountRaisedPastFifteenStopsAtFifteen", 2, 2, 40, Time(false, 0, 15, 0)}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace times_test
