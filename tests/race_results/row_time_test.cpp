// A leaderboard row's time split into minutes, seconds and milliseconds,
// translated, against a host model of the rule: rows of the leaderboard
// object, no object or a time of 0 writing nothing, an hour or more shown
// as 59:59.999, unsigned 64-bit divisions.
#include <array>
#include <optional>

#include "results_world.h"

PPC_FUNC(sub_8221D808);  // ResultsFlow::RowTime

namespace race_results_test {
namespace {

namespace rw = rr::rows;


constexpr uint32_t kObject = test_support::kScratch + 0x6000;
constexpr uint32_t kRecord = test_support::kScratch + 0x6100;
constexpr uint32_t kRows = test_support::kScratch + 0x6200;
constexpr uint32_t kTimes = test_support::kScratch + 0x7000;
constexpr uint32_t kSeed = 0xC0C0C0C0u;

// The host model: {minutes, seconds, milliseconds}, none when nothing is
// written.
std::optional<std::array<uint32_t, 3>> Split(uint64_t t) {
    if (t == 0) return std::nullopt;
    const uint64_t m = t / 60000;
    if (m >= 60) return std::array<uint32_t, 3>{59, 59, 999};
    return std::array<uint32_t, 3>{static_cast<uint32_t>(m), static_cast<uint32_t>((t / 1000) % 60),
                                   static_cast<uint32_t>(t % 1000)};
}

class RowTimes : public ResultsWorld {
protected:
    // Four rows whose time records hold `times`.
    void PlaceRows(const std::array<uint64_t, 4>& times) const {
        SetWord(rr::statics::kLeaderboard, kObject);
        SetWord(kObject + rw::kRecord, kRecord);
        SetWord(kRecord + rw::kRows, kRows);
        for (uint32_t i = 0; i < 4; ++i) {
            SetWord(kRows + i * rw::kRowBytes + rw::kRowTime, kTimes + 0x40 * i);
            image_.Write<uint64_t>(kTimes + 0x40 * i + rw::kTime, times[i]);
        }
    }
    std::array<uint32_t, 3> RunRow(uint32_t row, uint32_t out) {
        for (uint32_t k = 0; k < 3; ++k) SetWord(out + 4 * k, kSeed);
        Run(&sub_8221D808, {row, out, out + 4, out + 8});
        return {Word(out), Word(out + 4), Word(out + 8)};
    }
};

TEST_P(RowTimes, TheRowsTimeSplitsIntoItsDigits) {
    const uint64_t times[] = {0,       1,        999,          1000,    59999,          60000,
                              61234,   3599999,  3600000,      3600001, 0x100000000ull, 0xFFFFFFFFFFFFFFFFull,
                              1234567, 60000000, 0x8000000000000000ull};
    constexpr uint32_t kTop = 0xFFFFFFF4u;  // the outputs' last word ends at 2^32
    for (uint64_t t : times) {
        for (uint32_t row : {0u, 3u}) {
            SCOPED_TRACE(testing::Message() << "time " << t << " row " << row);
            std::array<uint64_t, 4> all{111, 222, 333, 444};
            all[row] = t;
            PlaceRows(all);
            const auto expected = Split(t).value_or(std::array<uint32_t, 3>{kSeed, kSeed, kSeed});
            EXPECT_EQ(RunRow(row, test_support::kScratch + 0x8000), expected);
            EXPECT_EQ(RunRow(row, kTop), expected);
        }
    }
}

TEST_P(RowTimes, NoLeaderboardWritesNothing) {
    PlaceRows({61234, 1, 2, 3});
    SetWord(rr::statics::kLeaderboard, 0);
    EXPECT_EQ(RunRow(0, test_support::kScratch + 0x8000), (std::array<uint32_t, 3>{kSeed, kSeed, kSeed}));
}

INSTANTIATE_TEST_SUITE_P(BothSets, RowTimes, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

}  // namespace
}  // namespace race_results_test
