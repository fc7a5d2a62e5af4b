// The refresh's checks of a car's choices against the tables, in both forms:
// one value outside its table per field is refreshed as its stand-in (the
// block equals that of the same car holding the stand-in), the refresh writes
// one error line naming it, the same line in both forms, and the car's record
// keeps every byte it held. Values at the tables' ends are the title's: no
// line, and the copy they choose. A car with every field outside writes one
// line naming them all.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "car_specs/car_record.h"
#include "qel_pch.h"
#include "refresh_suite.h"
#include "support/log_file_capture.h"
#include "support/scoped_switch.h"

namespace refresh_test {
namespace {

namespace k = car_specs::car;
namespace rs = car_specs::resolved;

constexpr const char* kLinePrefix = "car refresh: ";

// The refresh lines of a log, each from its prefix on.
std::vector<std::string> RefreshLines(const std::string& log) {
    std::vector<std::string> lines;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        const size_t at = line.find(kLinePrefix);
        if (at != std::string::npos) lines.push_back(line.substr(at));
    }
    return lines;
}

struct FormRun {
    GuestImage image;
    std::vector<std::string> lines;
};

// One form's refresh of the car on a copy of the image, with its log.
FormRun RunForm(const GuestImage& source, uint32_t car, bool native) {
    FormRun run{source.Clone(), {}};
    test_support::LogFileCapture log("qel_refresh_fields");
    {
        test_support::ScopedSwitch form{Switch(), native};
        PPCContext ctx = RefreshContext(car);
        sub_820C4998(ctx, run.image.base());
    }
    run.lines = RefreshLines(log.Text());
    return run;
}

cr::Choices AGoodCar() {
    cr::Choices c;
    c.model = 3;
    c.engine_stage = 7;
    c.tire_group = {2, 3};
    c.tire_index = {4, 2};
    c.wheel = {5, 2};
    c.inch_up = {1, 2};
    c.parts = {4, 5, 6, 7, 2, 3, 1, 2};
    c.selector = 1;
    return c;
}

struct OutsideCase {
    const char* name;
    std::function<void(cr::Choices&)> outside;   // one field past its table
    std::function<void(cr::Choices&)> stand_in;  // the same field as the refresh takes it
    const char* named;                           // how the line names it
};

void PrintTo(const OutsideCase& c, std::ostream* os) { *os << c.name; }

std::vector<OutsideCase> OutsideCases() {
    const auto part = [](int slot, int32_t id) { return [=](cr::Choices& c) { c.parts[slot] = id; }; };
    return {
        {"AModelAtTheCount", [](cr::Choices& c) { c.model = kSpecCount; }, [](cr::Choices& c) { c.model = 0; },
         "model 6 of 6 car specifications as model 0"},
        {"AModelFarBeyond", [](cr::Choices& c) { c.model = 0x80000001u; }, [](cr::Choices& c) { c.model = 0; },
         "model 2147483649 of 6 car specifications as model 0"},
        {"AnEngineStageOf16", [](cr::Choices& c) { c.engine_stage = 16; }, [](cr::Choices& c) { c.engine_stage = 0; },
         "engine stage 16 as stage 0"},
        {"ASet0TireGroupOf6",
         [](cr::Choices& c) {
             c.tire_group[0] = 6;
             c.tire_index[0] = 0;
         },
         [](cr::Choices& c) {
             c.tire_group[0] = 0;
             c.tire_index[0] = 0;
         },
         "set-0 tire group 6 index 0 as group 0"},
        {"ASet1TireJustPast20",
         [](cr::Choices& c) {
             c.tire_group[1] = 5;
             c.tire_index[1] = 1;
         },
         [](cr::Choices& c) {
             c.tire_group[1] = 0;
             c.tire_index[1] = 1;
         },
         "set-1 tire group 5 index 1 as group 0"},
        {"ASet0TireWithANegativeIndex",
         [](cr::Choices& c) {
             c.tire_group[0] = 2;
             c.tire_index[0] = 0xFFFFFFFFu;
         },
         [](cr::Choices& c) { c.tire_group[0] = 0; }, "set-0 tire group 2 index 4294967295 as group 0"},
        {"AWheel0IdPastTheCount", [](cr::Choices& c) { c.wheel[0] = kWheelCount + 1; },
         [](cr::Choices& c) { c.wheel[0] = 0; }, "wheel id 0 10 of 9 wheels as the model's own wheel"},
        {"ANegativeWheel1Id", [](cr::Choices& c) { c.wheel[1] = -1; }, [](cr::Choices& c) { c.wheel[1] = 0; },
         "wheel id 1 -1 of 9 wheels as the model's own wheel"},
        {"ATable74PartPastTen", part(0, 11), part(0, 0), "table-74 part 11 of 10 as none"},
        {"ANegativeTable75Part", part(1, -1), part(1, 0), "table-75 part -1 of 10 as none"},
        {"ATable76PartFarBeyond", part(2, 100000), part(2, 0), "table-76 part 100000 of 10 as none"},
        {"ATable77PartPastTen", part(3, 11), part(3, 0), "table-77 part 11 of 10 as none"},
        {"ATable79PartPastSix", part(4, 7), part(4, 0), "table-79 part 7 of 6 as none"},
        {"ATable80PartPastThree", part(5, 4), part(5, 0), "table-80 part 4 of 3 as none"},
        {"ANegativeTable81Part", part(6, -2), part(6, 0), "table-81 part -2 of 3 as none"},
        {"ATable82PartPastTwo", part(7, 3), part(7, 0), "table-82 part 3 of 2 as none"},
    };
}

class AChoiceOutsideItsTable : public testing::TestWithParam<OutsideCase> {};

TEST_P(AChoiceOutsideItsTable, IsRefreshedAsItsStandInWithOneLineAndTheRecordKept) {
    const OutsideCase& c = GetParam();
    const uint32_t car = cr::CarEntry(0);
    for (const ConstantSet set : {ConstantSet::kPlausible, ConstantSet::kScrambled}) {
        cr::Choices outside = AGoodCar();
        c.outside(outside);
        cr::Choices stand_in = AGoodCar();
        c.stand_in(stand_in);
        const GuestImage image = LoadedImage(set);
        cr::WriteCar(image, car, outside);
        const GuestImage reference = LoadedImage(set);
        cr::WriteCar(reference, car, stand_in);

        for (const std::string& difference : Differences(image, RefreshContext(car))) ADD_FAILURE() << difference;
        ASSERT_TRUE(NativeGoesAhead(image, car));
        const FormRun translated = RunForm(image, car, false);
        const FormRun native = RunForm(image, car, true);
        const FormRun expected = RunForm(reference, car, false);

        ASSERT_EQ(translated.lines.size(), 1u);
        ASSERT_EQ(native.lines.size(), 1u);
        EXPECT_EQ(native.lines[0], translated.lines[0]);
        EXPECT_NE(translated.lines[0].find(c.named), std::string::npos) << translated.lines[0];
        EXPECT_TRUE(expected.lines.empty());
        EXPECT_EQ(Bytes(translated.image, car + rs::kStart, rs::kSize),
                  Bytes(expected.image, car + rs::kStart, rs::kSize));
        EXPECT_EQ(Bytes(native.image, car + rs::kStart, rs::kSize), Bytes(expected.image, car + rs::kStart, rs::kSize));
        EXPECT_EQ(Bytes(translated.image, car, k::kSize), Bytes(image, car, k::kSize));
        EXPECT_EQ(Bytes(native.image, car, k::kSize), Bytes(image, car, k::kSize));
    }
}

INSTANTIATE_TEST_SUITE_P(Fields, AChoiceOutsideItsTable, testing::ValuesIn(OutsideCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A value at its table's end, and the bytes it must copy.
struct EndCase {
    const char* name;
    std::function<void(cr::Choices&)> at_the_end;
    uint32_t slot;  // in the car entry
    uint32_t length;
    std::function<uint32_t()> source;  // the table bytes the slot must hold
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

uint32_t Spec(uint32_t model, uint32_t offset) { return cr::SpecAddress(Tables(), model) + offset; }

std::vector<EndCase> EndCases() {
    return {
        {"TheLastModel", [](cr::Choices& c) { c.model = kSpecCount - 1; }, rs::kSpecBlock1, 640,
         [] { return Spec(kSpecCount - 1, 0); }},
        {"EngineStage15", [](cr::Choices& c) { c.engine_stage = 15; }, rs::kEngineStage, 204,
         [] { return Spec(3, 980 + 15 * 204); }},
        {"Group4Index5ReachingTire20",
         [](cr::Choices& c) {
             c.tire_group[0] = 4;
             c.tire_index[0] = 5;
         },
         rs::kTire0, 92, [] { return Spec(3, 4244 + 20 * 92); }},
        {"Group1Index20ReachingTire20",
         [](cr::Choices& c) {
             c.tire_group[1] = 1;
             c.tire_index[1] = 20;
             c.inch_up[1] = 0;
         },
         rs::kTire1, 92, [] { return Spec(3, 6176 + 20 * 92); }},
        {"Group0WithAnyIndex",
         [](cr::Choices& c) {
             c.tire_group[1] = 0;
             c.tire_index[1] = 0xFFFFFFFFu;
             c.inch_up[1] = 0;
         },
         rs::kTire1, 92, [] { return Spec(3, 6176); }},
        {"TheLastWheel", [](cr::Choices& c) { c.wheel[1] = kWheelCount; }, rs::kWheel1, 48,
         [] { return cr::TableAddress(Tables(), ct::kWheelsId) + 48 * (kWheelCount - 1); }},
        {"ANegativeTable77PartAsNone", [](cr::Choices& c) { c.parts[3] = -100; }, 0, 0, [] { return 0u; }},
    };
}

class AChoiceAtItsTablesEnd : public testing::TestWithParam<EndCase> {};

TEST_P(AChoiceAtItsTablesEnd, IsTheTitlesWithNoLine) {
    const EndCase& c = GetParam();
    const uint32_t car = cr::CarEntry(1);
    cr::Choices choices = AGoodCar();
    choices.inch_up[0] = 0;
    c.at_the_end(choices);
    const GuestImage image = LoadedImage(ConstantSet::kScrambled);
    cr::WriteCar(image, car, choices);
    for (const bool native : {false, true}) {
        const FormRun run = RunForm(image, car, native);
        EXPECT_TRUE(run.lines.empty()) << (native ? "native: " : "translated: ") << run.lines[0];
        if (c.length != 0) {
            EXPECT_EQ(Bytes(run.image, car + c.slot, c.length), Bytes(image, c.source(), c.length))
                << (native ? "native" : "translated");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fields, AChoiceAtItsTablesEnd, testing::ValuesIn(EndCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ACarWithEveryChoiceOutside, WritesOneLineNamingThemAllInEitherForm) {
    const uint32_t car = cr::CarEntry(2);
    cr::Choices c;
    c.model = 7;
    c.engine_stage = 20;
    c.tire_group = {9, 3};
    c.tire_index = {0, 11};
    c.wheel = {-5, 12};
    c.parts = {11, 12, -3, 13, 9, 4, 5, 6};
    c.selector = 0;
    const GuestImage image = LoadedImage(ConstantSet::kPlausible);
    cr::WriteCar(image, car, c);
    const std::string want =
        "car refresh: the car at 0x48001EC0 holds choices outside the car tables; refreshed with stand-ins, the "
        "record keeps its values: model 7 of 6 car specifications as model 0; engine stage 20 as stage 0; set-0 "
        "tire group 9 index 0 as group 0; set-1 tire group 3 index 11 as group 0; wheel id 0 -5 of 9 wheels as "
        "the model's own wheel; wheel id 1 12 of 9 wheels as the model's own wheel; table-74 part 11 of 10 as "
        "none; table-75 part 12 of 10 as none; table-76 part -3 of 10 as none; table-77 part 13 of 10 as none; "
        "table-78 part 9 of 6 as none; table-80 part 4 of 3 as none; table-81 part 5 of 3 as none; table-82 part "
        "6 of 2 as none";
    for (const bool native : {false, true}) {
        const FormRun run = RunForm(image, car, native);
        ASSERT_EQ(run.lines.size(), 1u) << (native ? "native" : "translated");
        EXPECT_EQ(run.lines[0], want) << (native ? "native" : "translated");
    }
}

// The native declines a car in the physical view; the translated refresh it
// hands the car to writes the one line.
TEST(ACarTheNativeDeclines, GetsItsLineFromTheTranslatedRefreshOnly) {
    const uint32_t car = 0xA0100000u;
    cr::Choices c = AGoodCar();
    c.engine_stage = 99;
    const GuestImage image = LoadedImage(ConstantSet::kScrambled);
    cr::WriteCar(image, car, c);
    const FormRun run = RunForm(image, car, true);
    ASSERT_EQ(run.lines.size(), 1u);
    EXPECT_NE(run.lines[0].find("the car at 0xA0100000"), std::string::npos) << run.lines[0];
}

}  // namespace
}  // namespace refresh_test
