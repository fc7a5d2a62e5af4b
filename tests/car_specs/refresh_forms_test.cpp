// The car refresh in both forms on copies of one image: seeded cars whose
// models, engine stages, tire choices, wheel ids, inch-ups, part ids and
// table selector range over the tables and a little past them, on car
// specifications with and without the shared-parts byte, under both constant
// sets; the tires' adjusted float at every shared edge value. Every word
// written, r3 and the flush bits agree, and the native does the work itself
// (it does not decline) for every one of these cars.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "car_specs/car_fields.h"
#include "car_specs/car_record.h"
#include "qel_pch.h"
#include "refresh_suite.h"
#include "support/edge_values.h"

namespace refresh_test {
namespace {
namespace QEL_TEST_UNIT {

// One field's draw: mostly a value its table holds, now and then one just
// past the table or far from it.
class ChoiceDraw {
public:
    explicit ChoiceDraw(uint32_t seed) : rng_(seed) {}

    cr::Choices Next() {
        cr::Choices c;
        c.model = Pick(Below(kSpecCount), {kSpecCount, kSpecCount + 1, 0xFFFFFFFFu, 1000});
        c.engine_stage = Pick(Below(16), {16, 31, 0x80000000u});
        for (int set = 0; set < 2; ++set) {
            const uint32_t group = Below(6);
            c.tire_group[set] = group;
            c.tire_index[set] = group == 0 ? Below(30) : Below(26 - 5 * group);
            if (Rare()) c.tire_group[set] = Pick(6, {7, 0xFFFFFFFFu});
            if (Rare() && group != 0) c.tire_index[set] = Pick(26 - 5 * group, {0xFFFFFFFFu, 40});
        }
        for (int k = 0; k < 2; ++k) {
            c.wheel[k] =
                static_cast<int32_t>(Pick(Below(kWheelCount + 1), {kWheelCount + 1, 0xFFFFFFFFu, 0xFFFFFFFBu}));
            c.inch_up[k] = static_cast<int32_t>(Below(7)) - 3;
        }
        for (uint32_t slot = 0; slot < 8; ++slot) {
            const uint32_t entries = car_specs::car_fields::kPartSlots[slot].entries;
            c.parts[slot] = static_cast<int32_t>(Pick(Below(entries + 1), {entries + 1, 0xFFFFFFFFu, 1000}));
            if (slot == 3 && Rare()) c.parts[slot] = -1;  // table 77: -1 is none too
        }
        c.selector = Pick(Below(2), {0x80000000u});
        return c;
    }

private:
    uint32_t Below(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(rng_); }
    bool Rare() { return Below(8) == 0; }
    uint32_t Pick(uint32_t usual, std::initializer_list<uint32_t> past) {
        if (!Rare()) return usual;
        return past.begin()[Below(static_cast<uint32_t>(past.size()))];
    }
    std::mt19937 rng_;
};

struct SeededCase {
    const char* name;
    ConstantSet set;
};

void PrintTo(const SeededCase& c, std::ostream* os) { *os << c.name; }

class SeededCars : public testing::TestWithParam<SeededCase> {};

TEST_P(SeededCars, LeaveTheSameWordsInBothForms) {
    const GuestImage image = LoadedImage(GetParam().set);
    ChoiceDraw draw(0x5EED0000u + static_cast<uint32_t>(GetParam().set));
    for (uint32_t n = 0; n < 48; ++n) {
        const uint32_t car = cr::CarEntry(n % 4);
        const cr::Choices choices = draw.Next();
        cr::WriteCar(image, car, choices, 0x20 + n);
        SCOPED_TRACE(testing::Message() << "car " << n << ": model " << choices.model << ", stage "
                                        << choices.engine_stage << ", wheels " << choices.wheel[0] << " "
                                        << choices.wheel[1] << ", selector " << choices.selector);
        ASSERT_TRUE(NativeGoesAhead(image, car));
        for (const std::string& difference : Differences(image, RefreshContext(car))) ADD_FAILURE() << difference;
    }
}

INSTANTIATE_TEST_SUITE_P(Draws, SeededCars,
                         testing::Values(SeededCase{"PlausibleConstants", ConstantSet::kPlausible},
                                         SeededCase{"ScrambledConstants", ConstantSet::kScrambled}),
                         [](const auto& info) { return std::string(info.param.name); });

// The float the inch-up adjusts (+48) of both chosen tires at each edge
// value, with no inch-up (the change is the value minus itself) and with
// one.
struct EdgeCase {
    test_support::EdgeFloat value;
    int32_t inch_up;
};

void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.value.name << " inch-up " << c.inch_up; }

class TireFloatAtAnEdge : public testing::TestWithParam<EdgeCase> {};

TEST_P(TireFloatAtAnEdge, GivesTheSameChangeInBothForms) {
    for (const ConstantSet set : {ConstantSet::kPlausible, ConstantSet::kScrambled}) {
        const GuestImage image = LoadedImage(set);
        const uint32_t spec = cr::SpecAddress(Tables(), 1);
        // Group 2 index 1: tire 6 of each set.
        image.Write<uint32_t>(spec + 4244 + 6 * 92 + 48, GetParam().value.bits);
        image.Write<uint32_t>(spec + 6176 + 6 * 92 + 48, GetParam().value.bits);
        cr::Choices c;
        c.model = 1;
        c.tire_group = {2, 2};
        c.tire_index = {1, 1};
        c.inch_up = {GetParam().inch_up, -GetParam().inch_up};
        cr::WriteCar(image, cr::CarEntry(0), c);
        for (const std::string& difference : Differences(image, RefreshContext(cr::CarEntry(0))))
            ADD_FAILURE() << difference;
    }
}

std::vector<EdgeCase> EdgeCases() {
    std::vector<EdgeCase> cases;
    for (const test_support::EdgeFloat& value : test_support::kEdgeFloats)
        for (const int32_t inch_up : {0, 2}) cases.push_back({value, inch_up});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EdgeValues, TireFloatAtAnEdge, testing::ValuesIn(EdgeCases()), [](const auto& info) {
    return std::string(info.param.value.name) + (info.param.inch_up == 0 ? "NoInchUp" : "InchUp");
});

// The car entry at garbage-laden r3 comes back as car + 3316, zero-extended,
// in both forms.
TEST(RefreshResult, IsTheSecondWheelsSlotZeroExtended) {
    const GuestImage image = LoadedImage(ConstantSet::kScrambled);
    cr::Choices c;
    c.model = 3;
    c.wheel = {2, 0};
    cr::WriteCar(image, cr::CarEntry(1), c);
    const auto outcome = test_support::RunBothForms(image, RefreshContext(cr::CarEntry(1)), &sub_820C4998, Switch(),
                                                    TranslatedStackWords());
    for (const std::string& difference : outcome.differences) ADD_FAILURE() << difference;
    EXPECT_EQ(outcome.translated.r3, uint64_t{cr::CarEntry(1) + 3316});
    EXPECT_EQ(outcome.native.r3, uint64_t{cr::CarEntry(1) + 3316});
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace refresh_test
