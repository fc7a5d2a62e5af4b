// The refresh over a damaged archive whose part tables hold one model block
// each while six car specifications load: a car of model 5 would copy its
// parts from blocks past its tables (table 82's past the tables' buffer).
// Both forms take every part whose table lacks the model's block as none,
// fill that slot with the empty part, name it in the one error line, and
// agree word for word. A car of model 0, or one whose specification shares
// model 0's parts, copies its parts as before.
#include <gtest/gtest.h>

#include <cstdint>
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

namespace rs = car_specs::resolved;
namespace physics = test_support::physics;

constexpr uint32_t kCar = cr::CarEntry(0);

// Six specifications, one block in each part table.
const ct::Tables& ShortTables() {
    static const ct::Tables tables = cr::MakeTables(kSpecCount, kWheelCount, 1);
    return tables;
}

GuestImage ShortImage(ConstantSet set, uint32_t model, uint8_t shared_parts = 0) {
    GuestImage image;
    cr::PlaceLoaded(image, ShortTables(), set);
    for (uint32_t m = 0; m < kSpecCount; ++m) cr::SetSharedParts(image, ShortTables(), m, 0);
    cr::SetSharedParts(image, ShortTables(), model, shared_parts);
    cr::Choices c;
    c.model = model;
    c.engine_stage = 2;
    c.wheel = {1, 0};
    c.parts = {4, 5, 6, 7, 2, 3, 1, 2};
    c.selector = 1;
    cr::WriteCar(image, kCar, c);
    return image;
}

// The eight slots in the order of Choices::parts: where they lie, their
// records' sizes and the table each reads (78 or 79 by the selector, here
// 79).
struct Slot {
    uint32_t at;
    uint32_t size;
    uint32_t table;
};
constexpr Slot kSlots[8] = {{rs::kPart74, 28, 74},     {rs::kPart75, 28, 75}, {rs::kPart76, 28, 76},
                            {rs::kPart77, 28, 77},     {rs::kPart78Or79, 28, 79}, {rs::kPart80, 28, 80},
                            {rs::kPart81, 36, 81},     {rs::kPart82, 36, 82}};

struct FormRun {
    GuestImage image;
    std::vector<std::string> lines;
};

FormRun RunForm(const GuestImage& source, bool native) {
    FormRun run{source.Clone(), {}};
    test_support::LogFileCapture log("qel_refresh_short_tables");
    {
        test_support::ScopedSwitch form{Switch(), native};
        PPCContext ctx = RefreshContext(kCar);
        sub_820C4998(ctx, run.image.base());
    }
    std::istringstream in(log.Text());
    for (std::string line; std::getline(in, line);)
        if (const size_t at = line.find("car refresh: "); at != std::string::npos) run.lines.push_back(line.substr(at));
    return run;
}

std::string PartLine(uint32_t table, int32_t id) {
    return "table-" + std::to_string(table) + " part " + std::to_string(id) +
           " as none, the table holding 1 model blocks and not this model's";
}

class ShortPartTables : public testing::TestWithParam<ConstantSet> {};

TEST_P(ShortPartTables, TakeEveryPartOfAModelPastThemAsNoneInBothForms) {
    const ConstantSet set = GetParam();
    const GuestImage image = ShortImage(set, 5);
    const std::vector<uint8_t> spec_block = Bytes(image, cr::SpecAddress(ShortTables(), 5), rs::kSpecBlock1Size);
    EXPECT_TRUE(Differences(image, RefreshContext(kCar)).empty());
    const uint32_t k30 = physics::TitleWordValue(physics::kOneWord, set);
    const uint32_t k34 = physics::TitleWordValue(physics::kZeroWord, set);
    const int32_t ids[8] = {4, 5, 6, 7, 2, 3, 1, 2};
    for (const bool native : {false, true}) {
        const FormRun run = RunForm(image, native);
        for (uint32_t k = 0; k < 8; ++k)
            EXPECT_EQ(Bytes(run.image, kCar + kSlots[k].at, kSlots[k].size),
                      car_record_values::EmptyPartBytes(k30, k34, kSlots[k].size))
                << "table " << kSlots[k].table << (native ? " native" : " translated");
        EXPECT_EQ(Bytes(run.image, kCar + rs::kSpecBlock1, rs::kSpecBlock1Size), spec_block)
            << "the car keeps model 5's specification";
        ASSERT_EQ(run.lines.size(), 1u) << (native ? "native" : "translated");
        for (uint32_t k = 0; k < 8; ++k)
            EXPECT_NE(run.lines[0].find(PartLine(kSlots[k].table, ids[k])), std::string::npos)
                << run.lines[0];
        EXPECT_EQ(run.lines[0], RunForm(image, !native).lines.at(0)) << "the same line in both forms";
    }
}

struct HeldCase {
    const char* name;
    uint32_t model;
    uint8_t shared_parts;
};
void PrintTo(const HeldCase& c, std::ostream* os) { *os << c.name; }
class PartsInTheTables : public testing::TestWithParam<HeldCase> {};

// Model 0's block, the only one, is inside every table: its parts are copied
// (each entry swapped to the title's order, so compared by the forms'
// agreement and against the empty part), with no line.
TEST_P(PartsInTheTables, AreCopiedWithNoLine) {
    const HeldCase& c = GetParam();
    const GuestImage image = ShortImage(ConstantSet::kScrambled, c.model, c.shared_parts);
    EXPECT_TRUE(Differences(image, RefreshContext(kCar)).empty());
    for (const bool native : {false, true}) {
        const FormRun run = RunForm(image, native);
        EXPECT_TRUE(run.lines.empty()) << run.lines.at(0);
        const uint32_t k30 = physics::TitleWordValue(physics::kOneWord, ConstantSet::kScrambled);
        const uint32_t k34 = physics::TitleWordValue(physics::kZeroWord, ConstantSet::kScrambled);
        for (uint32_t k = 0; k < 8; ++k)
            EXPECT_NE(Bytes(run.image, kCar + kSlots[k].at, kSlots[k].size),
                      car_record_values::EmptyPartBytes(k30, k34, kSlots[k].size))
                << "table " << kSlots[k].table << " holds model 0's part";
    }
}

INSTANTIATE_TEST_SUITE_P(BothSets, ShortPartTables, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         [](const auto& info) {
                             return std::string(info.param == ConstantSet::kPlausible ? "Plausible" : "Scrambled");
                         });
INSTANTIATE_TEST_SUITE_P(Models, PartsInTheTables,
                         testing::Values(HeldCase{"ModelZero", 0, 0}, HeldCase{"ModelFiveSharingModelZerosParts", 5, 0x80}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace refresh_test
