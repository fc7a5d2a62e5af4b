// The refresh's checks of a car's choices against the tables, in both forms:
// a value outside its table (just past it, far past it, or negative when
// taken signed) is refreshed as its stand-in: the block equals that of the
// same car holding the stand-in, and the stand-in's slot holds the table's
// bytes (or the empty part). The refresh writes one error line naming it,
// the same line in both forms, on every call, and the car's record keeps
// every byte it held. Values at the tables' ends are the title's: no line,
// and the copy they choose. A car with every field outside writes one line
// naming them all.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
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
namespace QEL_TEST_UNIT {

namespace k = car_specs::car;
namespace rs = car_specs::resolved;
using test_support::physics::TitleWordValue;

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

// One form's refresh of the car on a copy of the image, `calls` times in a
// row, with its log.
FormRun RunForm(const GuestImage& source, uint32_t car, bool native, int calls = 1) {
    FormRun run{source.Clone(), {}};
    test_support::LogFileCapture log("qel_refresh_fields");
    {
        test_support::ScopedSwitch form{Switch(), native};
        for (int call = 0; call < calls; ++call) {
            PPCContext ctx = RefreshContext(car);
            sub_820C4998(ctx, run.image.base());
        }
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

// The slot a choice fills and what it must hold afterwards: `length` table
// bytes from `source`, or the empty part when there is no source.
struct SlotBytes {
    uint32_t slot;  // in the car entry
    uint32_t length;
    std::function<uint32_t()> source;
};

uint32_t Spec(uint32_t model, uint32_t offset) { return cr::SpecAddress(Tables(), model) + offset; }

// Table bytes of the loaded image, or the empty part of the constant set.
std::vector<uint8_t> Expected(const SlotBytes& want, const GuestImage& image, ConstantSet set) {
    if (!want.source) {
        return car_record_values::EmptyPartBytes(TitleWordValue(test_support::physics::kOneWord, set),
                                                 TitleWordValue(test_support::physics::kZeroWord, set), want.length);
    }
    return Bytes(image, want.source(), want.length);
}

// The eight aero slots in the order of Choices::parts, and their records'
// sizes.
constexpr uint32_t kPartSlots[8] = {rs::kPart74,     rs::kPart75, rs::kPart76, rs::kPart77,
                                    rs::kPart78Or79, rs::kPart80, rs::kPart81, rs::kPart82};
constexpr uint32_t kPartSizes[8] = {28, 28, 28, 28, 28, 28, 36, 36};

struct OutsideCase {
    std::string name;
    std::function<void(cr::Choices&)> outside;   // one field past its table
    std::function<void(cr::Choices&)> stand_in;  // the same field as the refresh takes it
    std::string named;                           // how the line names it
    SlotBytes want;                              // the slot the stand-in fills, from the tables
};

void PrintTo(const OutsideCase& c, std::ostream* os) { *os << c.name; }

// A stored tire choice of a set with no inch-up on that set, so that the
// tire slot holds the table's tire as it is; the stand-in is group 0, the
// set's tire 0.
OutsideCase TireCase(std::string name, int set, uint32_t group, uint32_t index) {
    const auto choose = [=](uint32_t g) {
        return [=](cr::Choices& c) {
            c.tire_group[set] = g;
            c.tire_index[set] = index;
            c.inch_up[set] = 0;
        };
    };
    const std::string named =
        "set-" + std::to_string(set) + " tire group " + std::to_string(group) + " index " + std::to_string(index);
    const SlotBytes tire_0{rs::kTire0, 92, [] { return Spec(3, 4244); }};
    const SlotBytes tire_1{rs::kTire1, 92, [] { return Spec(3, 6176); }};
    return {std::move(name), choose(group), choose(0), named + " as group 0", set == 0 ? tire_0 : tire_1};
}

// A stored wheel id past the table: the stand-in is the model's own wheel.
OutsideCase WheelCase(std::string name, int k, int32_t id) {
    return {std::move(name),
            [=](cr::Choices& c) { c.wheel[k] = id; },
            [=](cr::Choices& c) { c.wheel[k] = 0; },
            "wheel id " + std::to_string(k) + " " + std::to_string(id) + " of 9 wheels as the model's own wheel",
            {k == 0 ? rs::kWheel0 : rs::kWheel1, 48, [] { return Spec(3, 8380); }}};
}

// A stored part id past its block: the stand-in is none, the empty part.
// AGoodCar's selector chooses table 79 for the shared slot.
OutsideCase PartCase(std::string name, int slot, int32_t id, std::string named) {
    return {std::move(name),
            [=](cr::Choices& c) { c.parts[slot] = id; },
            [=](cr::Choices& c) { c.parts[slot] = 0; },
            std::move(named),
            {kPartSlots[slot], kPartSizes[slot], nullptr}};
}

OutsideCase EngineStageCase(std::string name, uint32_t stage) {
    return {std::move(name),
            [=](cr::Choices& c) { c.engine_stage = stage; },
            [](cr::Choices& c) { c.engine_stage = 0; },
            "engine stage " + std::to_string(stage) + " as stage 0",
            {rs::kEngineStage, 204, [] { return Spec(3, 980); }}};
}

OutsideCase ModelCase(std::string name, uint32_t model) {
    return {std::move(name),
            [=](cr::Choices& c) { c.model = model; },
            [](cr::Choices& c) { c.model = 0; },
            "model " + std::to_string(model) + " of 6 car specifications as model 0",
            {rs::kSpecBlock1, 640, [] { return Spec(0, 0); }}};
}

constexpr int32_t kTopBitOnly = std::numeric_limits<int32_t>::min();  // 0x80000000, negative if signed

std::vector<OutsideCase> OutsideCases() {
    return {
        ModelCase("AModelAtTheCount", kSpecCount),
        ModelCase("AModelFarBeyond", 0x80000001u),
        EngineStageCase("AnEngineStageOf16", 16),
        EngineStageCase("AnEngineStageOf0xFFFFFFFF", 0xFFFFFFFFu),
        EngineStageCase("AnEngineStageOf0x80000000", 0x80000000u),
        TireCase("ASet0TireGroupOf6", 0, 6, 0),
        TireCase("ASet1TireJustPast20", 1, 5, 1),
        TireCase("ASet0TireWithANegativeIndex", 0, 2, 0xFFFFFFFFu),
        TireCase("ASet0TireGroupOf0xFFFFFFFF", 0, 0xFFFFFFFFu, 0),
        TireCase("ASet1TireOfGroup1WithIndex0xFFFFFFFF", 1, 1, 0xFFFFFFFFu),
        WheelCase("AWheel0IdPastTheCount", 0, kWheelCount + 1),
        WheelCase("ANegativeWheel1Id", 1, -1),
        WheelCase("AWheel0IdOf0x80000000", 0, kTopBitOnly),
        PartCase("ATable74PartPastTen", 0, 11, "table-74 part 11 of 10 as none"),
        PartCase("ANegativeTable75Part", 1, -1, "table-75 part -1 of 10 as none"),
        PartCase("ATable76PartFarBeyond", 2, 100000, "table-76 part 100000 of 10 as none"),
        PartCase("ATable77PartPastTen", 3, 11, "table-77 part 11 of 10 as none"),
        PartCase("ATable79PartPastSix", 4, 7, "table-79 part 7 of 6 as none"),
        PartCase("ATable80PartPastThree", 5, 4, "table-80 part 4 of 3 as none"),
        PartCase("ANegativeTable81Part", 6, -2, "table-81 part -2 of 3 as none"),
        PartCase("ATable82PartPastTwo", 7, 3, "table-82 part 3 of 2 as none"),
        PartCase("ATable74PartOf0x80000000", 0, kTopBitOnly, "table-74 part -2147483648 of 10 as none"),
        PartCase("ATable75PartOf0x80000000", 1, kTopBitOnly, "table-75 part -2147483648 of 10 as none"),
        PartCase("ATable76PartOf0x80000000", 2, kTopBitOnly, "table-76 part -2147483648 of 10 as none"),
        PartCase("ATable79PartOf0x80000000", 4, kTopBitOnly, "table-79 part -2147483648 of 6 as none"),
        PartCase("ATable80PartOf0x80000000", 5, kTopBitOnly, "table-80 part -2147483648 of 3 as none"),
        PartCase("ATable81PartOf0x80000000", 6, kTopBitOnly, "table-81 part -2147483648 of 3 as none"),
        PartCase("ATable82PartOf0x80000000", 7, kTopBitOnly, "table-82 part -2147483648 of 2 as none"),
    };
}

class AChoiceOutsideItsTable : public testing::TestWithParam<OutsideCase> {};

// Each form's block equals the translated refresh's of the car that holds
// the stand-in, and the stand-in's slot holds the table's bytes themselves.
TEST_P(AChoiceOutsideItsTable, IsRefreshedAsItsStandInWithOneLineAndTheRecordKept) {
    const OutsideCase& c = GetParam();
    const uint32_t car = cr::CarEntry(0);
    for (const ConstantSet set : {ConstantSet::kPlausible, ConstantSet::kScrambled}) {
        SCOPED_TRACE(set == ConstantSet::kPlausible ? "plausible constants" : "scrambled constants");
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
        const std::vector<uint8_t> want = Expected(c.want, image, set);
        EXPECT_EQ(Bytes(translated.image, car + c.want.slot, c.want.length), want) << "translated";
        EXPECT_EQ(Bytes(native.image, car + c.want.slot, c.want.length), want) << "native";
        EXPECT_EQ(Bytes(translated.image, car, k::kSize), Bytes(image, car, k::kSize));
        EXPECT_EQ(Bytes(native.image, car, k::kSize), Bytes(image, car, k::kSize));
    }
}

INSTANTIATE_TEST_SUITE_P(Fields, AChoiceOutsideItsTable, testing::ValuesIn(OutsideCases()),
                         [](const auto& info) { return info.param.name; });

// A value at its table's end, and the bytes it must copy.
struct EndCase {
    const char* name;
    std::function<void(cr::Choices&)> at_the_end;
    SlotBytes want;
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

std::vector<EndCase> EndCases() {
    return {
        {"TheLastModel",
         [](cr::Choices& c) { c.model = kSpecCount - 1; },
         {rs::kSpecBlock1, 640, [] { return Spec(kSpecCount - 1, 0); }}},
        {"EngineStage15",
         [](cr::Choices& c) { c.engine_stage = 15; },
         {rs::kEngineStage, 204, [] { return Spec(3, 980 + 15 * 204); }}},
        {"Group4Index5ReachingTire20",
         [](cr::Choices& c) {
             c.tire_group[0] = 4;
             c.tire_index[0] = 5;
         },
         {rs::kTire0, 92, [] { return Spec(3, 4244 + 20 * 92); }}},
        {"Group1Index20ReachingTire20",
         [](cr::Choices& c) {
             c.tire_group[1] = 1;
             c.tire_index[1] = 20;
             c.inch_up[1] = 0;
         },
         {rs::kTire1, 92, [] { return Spec(3, 6176 + 20 * 92); }}},
        {"Group0WithAnyIndex",
         [](cr::Choices& c) {
             c.tire_group[1] = 0;
             c.tire_index[1] = 0xFFFFFFFFu;
             c.inch_up[1] = 0;
         },
         {rs::kTire1, 92, [] { return Spec(3, 6176); }}},
        {"TheLastWheel",
         [](cr::Choices& c) { c.wheel[1] = kWheelCount; },
         {rs::kWheel1, 48, [] { return cr::TableAddress(Tables(), ct::kWheelsId) + 48 * (kWheelCount - 1); }}},
        {"ANegativeTable77PartAsNone", [](cr::Choices& c) { c.parts[3] = -100; }, {rs::kPart77, 28, nullptr}},
        {"ATable77PartOf0x80000000AsNone",
         [](cr::Choices& c) { c.parts[3] = kTopBitOnly; },
         {rs::kPart77, 28, nullptr}},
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
    const std::vector<uint8_t> want = Expected(c.want, image, ConstantSet::kScrambled);
    for (const bool native : {false, true}) {
        const FormRun run = RunForm(image, car, native);
        EXPECT_TRUE(run.lines.empty()) << (native ? "native: " : "translated: ") << run.lines[0];
        EXPECT_EQ(Bytes(run.image, car + c.want.slot, c.want.length), want) << (native ? "native" : "translated");
    }
}

INSTANTIATE_TEST_SUITE_P(Fields, AChoiceAtItsTablesEnd, testing::ValuesIn(EndCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The line comes with every refresh of a car that holds a bad choice, not
// once for the car: a second refresh writes it again.
TEST(ACarRefreshedTwice, WritesItsLineOnEachRefreshInEitherForm) {
    const uint32_t car = cr::CarEntry(3);
    cr::Choices c = AGoodCar();
    c.wheel[0] = -3;
    const GuestImage image = LoadedImage(ConstantSet::kPlausible);
    cr::WriteCar(image, car, c);
    for (const bool native : {false, true}) {
        const FormRun run = RunForm(image, car, native, 2);
        ASSERT_EQ(run.lines.size(), 2u) << (native ? "native" : "translated");
        EXPECT_EQ(run.lines[0], run.lines[1]);
    }
}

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

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace refresh_test
