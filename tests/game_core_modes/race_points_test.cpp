// The race points award: the walk over the racer records and its bound, the
// trap of the divide by no records, and the factor boundaries of the title's
// table.
#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "kivo/logging.h"
#include "modes_fixture.h"
#include "records/race_points.h"
#include "support/category_lines.h"

namespace game_core_test {
namespace {
namespace QEL_TEST_UNIT {

using namespace game_core;

struct Racer {
    uint32_t measure_a, measure_b, side;
};


class RacePoints : public ModesTest {
protected:
    RacePoints() {
        points_ = Scratch(16);
        records_ = Scratch(racer_record::kArrayCount + racer_record::kSize);
    }
    void Racers(const std::vector<Racer>& racers, int32_t count, bool terminate = true) {
        for (size_t k = 0; k < racers.size(); ++k) {
            const uint32_t at = records_ + racer_record::kSize * static_cast<uint32_t>(k);
            Write<uint32_t>(at + racer_record::kMeasureA, racers[k].measure_a);
            Write<uint32_t>(at + racer_record::kMeasureB, racers[k].measure_b);
            Write<uint32_t>(at + racer_record::kSide, racers[k].side);
            Write<uint32_t>(at + racer_record::kPresent, 1);
        }
        if (terminate)
            Write<uint32_t>(records_ + racer_record::kSize * static_cast<uint32_t>(racers.size()) + racer_record::kPresent, 0);
        Write<int32_t>(records_ + racer_record::kArrayCount, count);
    }
    int32_t Award(bool side_one, int32_t total, int32_t reference, uint32_t counted = 0) {
        Write<int32_t>(points_ + points_record::kTotal, total);
        Write<uint32_t>(points_ + points_record::kCounted, counted);
        return static_cast<int32_t>(static_cast<uint32_t>(
            Call(&sub_821059D0, points_, records_, side_one ? 0x100 : 0, static_cast<uint32_t>(reference))));
    }
    int32_t Total() const { return Read<int32_t>(points_ + points_record::kTotal); }
    uint32_t Counted() const { return Read<uint32_t>(points_ + points_record::kCounted); }

    uint32_t points_ = 0, records_ = 0;
};

// With no records: n = 0, the average 0, e = 100 and side 2's bonus 300, so
// the award is 3b.
struct StandingCase {
    const char* name;
    int32_t d;
    int32_t b;
};

class Standing : public RacePoints, public testing::WithParamInterface<StandingCase> {};

TEST_P(Standing, NoRecordsAwardThreeTimesTheStandingFactor) {
    Racers({}, 0);
    const int32_t reference = 40000;
    const int32_t points = Award(false, reference + GetParam().d, reference, 6);
    EXPECT_EQ(points, 3 * GetParam().b);
    EXPECT_EQ(Total(), reference + GetParam().d + points);
    EXPECT_EQ(Counted(), 6u);
}
INSTANTIATE_TEST_SUITE_P(
    Boundaries, Standing,
    testing::Values(StandingCase{"Minus10000", -10000, 200}, StandingCase{"Minus9999", -9999, 150},
                    StandingCase{"Minus5000", -5000, 150}, StandingCase{"Minus4999", -4999, 130},
                    StandingCase{"Minus3000", -3000, 130}, StandingCase{"Minus2999", -2999, 110},
                    StandingCase{"Minus1000", -1000, 110}, StandingCase{"Minus999", -999, 100},
                    StandingCase{"Zero", 0, 100}, StandingCase{"Plus999", 999, 100},
                    StandingCase{"Plus1000", 1000, 95}, StandingCase{"Plus2999", 2999, 95},
                    StandingCase{"Plus3000", 3000, 90}, StandingCase{"Plus4999", 4999, 90},
                    StandingCase{"Plus5000", 5000, 80}, StandingCase{"Plus9999", 9999, 80},
                    StandingCase{"Plus10000", 10000, 70}),
    [](const testing::TestParamInfo<StandingCase>& info) { return info.param.name; });

// One racer on side 1, side 1 selected: m = 1, bonus 300 (1 > 0), b = 100,
// so the award is e x 400 / 100 = 4e; the average is measure B x 100 / 12000.
struct SkillCase {
    const char* name;
    uint32_t measure_b;
    int32_t e;
};

class Skill : public RacePoints, public testing::WithParamInterface<SkillCase> {};

TEST_P(Skill, TheAverageChoosesTheSkillFactor) {
    Racers({{999999, GetParam().measure_b, 1}}, 1);
    EXPECT_EQ(Award(true, 0, 0), 4 * GetParam().e);
    EXPECT_EQ(Counted(), 1u);
}
INSTANTIATE_TEST_SUITE_P(Averages, Skill,
                         testing::Values(SkillCase{"Avg100", 12000, 150}, SkillCase{"Avg101", 12120, 130},
                                         SkillCase{"Avg99", 11999 + 1 - 120, 130}, SkillCase{"Avg80", 9600, 130},
                                         SkillCase{"Avg79", 9599, 110}, SkillCase{"Avg60", 7200, 110},
                                         SkillCase{"Avg59", 7199, 100}),
                         [](const testing::TestParamInfo<SkillCase>& info) { return info.param.name; });

TEST_F(RacePoints, TheWalkStopsAtTheFirstAbsentRecordWhateverTheCount) {
    // Side 2 selected: X = sum of measure A = 2 x 6000 -> q = 100, avg 50 -> e 100;
    // m = side2 = 1, side1 = 1 <= 1 -> bonus 300: 100 x 100 x 400 / 10000 = 400.
    Racers({{6000, 0, 1}, {6000, 0, 2}}, 5);
    Write<uint32_t>(records_ + 3 * racer_record::kSize + racer_record::kPresent, 1);
    Write<uint32_t>(records_ + 3 * racer_record::kSize + racer_record::kMeasureA, 500000);
    EXPECT_EQ(Award(false, 0, 0, 10), 400);
    EXPECT_EQ(Counted(), 12u);
}

TEST_F(RacePoints, ANegativeCountWalksNothing) {
    Racers({{12000, 12000, 1}}, -3, false);
    EXPECT_EQ(Award(true, 0, 0), 0) << "m = 0 and side1 = side2 = 0 gives no bonus for side 1";
    EXPECT_EQ(Counted(), 0u);
}

TEST_F(RacePoints, TheSideBonusGoesToTheSelectedSideThatLeads) {
    Racers({{0, 0, 2}, {0, 0, 2}, {0, 0, 7}}, 3);
    // Side 1 selected, side1 = 0 < side2 = 2: no bonus, m = 0.
    EXPECT_EQ(Award(true, 0, 0), 0);
    // Side 2 selected: m = 2, side1 <= side2: (200 + 300) x 100 x 100 / 10000.
    EXPECT_EQ(Award(false, 0, 0), 500);
}

TEST_F(RacePoints, ProductsWrapInThirtyTwoBitsAndTheQuotientTruncatesTowardZero) {
    // A measure B whose x 100 wraps negative.
    Racers({{0, 0x02000000u, 1}}, 1);
    const uint32_t x = 0x02000000u;
    const int32_t q = static_cast<int32_t>(x * 100u) / 12000;
    const int32_t e = q == 100 ? 150 : q >= 80 ? 130 : q >= 60 ? 110 : 100;
    EXPECT_LT(q, 0);
    EXPECT_EQ(Award(true, 0, 0), e * 100 * 400 / 10000);
}

TEST_F(RacePoints, NoRecordsTrapOnTheAverageDivideAndGoOn) {
    test_support::CategoryLines cpu("cpu");
    Racers({}, 4);
    EXPECT_EQ(Award(false, 0, 0), 300);
    const std::vector<std::pair<spdlog::level::level_enum, std::string>> expected = {
        {spdlog::level::warn, "tw/td trap hit (type 0)"}};
    EXPECT_EQ(cpu.Lines(), expected);
}

TEST_F(RacePoints, ARecordToDivideByLogsNoTrap) {
    test_support::CategoryLines cpu("cpu");
    Racers({{6000, 0, 2}}, 1);
    Award(false, 0, 0);
    EXPECT_TRUE(cpu.Lines().empty());
}

// A count past the array's 77 records, and no record ending the walk within
// them: the walk ends with the last record of the array.
TEST_F(RacePoints, TheWalkEndsWithTheArraysLastRecord) {
    std::vector<Racer> full(racer_record::kCapacity, Racer{12000, 0, 2});
    Racers(full, 1200, false);
    // Past the array, where the count word lies, and further on: records that
    // would count if the walk went on.
    const uint32_t beyond = records_ + racer_record::kSize * racer_record::kCapacity;
    Write<uint32_t>(beyond + racer_record::kPresent, 1);
    Write<uint32_t>(beyond + racer_record::kSide, 2);
    Write<uint32_t>(beyond + racer_record::kMeasureA, 12000);
    // Side 2: X = 77 x 12000, q = 77 x 100, avg 100 -> e 150; m = 77, bonus
    // 300 (0 <= 77); b = 100 at d = 0: 100 x 150 x (7700 + 300) / 10000.
    EXPECT_EQ(Award(false, 0, 0, 3), 12000);
    EXPECT_EQ(Counted(), 3u + racer_record::kCapacity);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace game_core_test
