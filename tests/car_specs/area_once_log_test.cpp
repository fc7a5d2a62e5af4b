// The first-call lines of the car tables' natives: a whole load and the
// getters run twice write every label of the table once, a native that does
// another function's work writing that function's label too; the switch off
// writes none; a part done inline that does not run writes no line.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "area_image.h"
#include "car_specs/getters.h"
#include "car_specs/record_swaps.h"
#include "support/fresh_heap.h"
#include "support/once_log_child.h"
#include "support/scoped_switch.h"

namespace area_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr const char* kLogVariable = "QEL_CAR_SPECS_AREA_ONCE_LOG";

// Every label of the area, as its natives write them.
const std::vector<std::string>& Labels() {
    static const std::vector<std::string> labels = {
        "sub_820C9960 Params::Init",
        "sub_820CC248 Params::OnCarSpecsLoaded",
        "sub_820CC0A8 Params::OnWheelsLoaded",
        "sub_820CBE10 Params::SwapWheels",
        "sub_820C9DF0 Params::OnLoaded",
        "sub_820CBD90 Params::OnTable83Loaded",
        "sub_820CC1F0 Params::SwapCarSpecs",
        "sub_820CC168 CarSpec::Swap",
        "sub_820CA5D0 CarSpec::SwapBlock1",
        "sub_820CA2F8 CarSpec::SwapBlock1At264",
        "sub_820CA198 CarSpec::SwapBlock1At368",
        "sub_820CBE70 CarSpec::SwapBlock2",
        "sub_820CAFF0 CarSpec::SwapBlock2At8",
        "sub_820CB0C0 CarSpec::SwapBlock2At132",
        "sub_820CB3B0 CarSpec::Swap4",
        "sub_820CB458 Paint::Swap",
        "sub_820C9750 CarSpec::SwapVector",
        "sub_820C9F10 CarSpec::SwapMatrix",
        "sub_820CA480 CarSpec::Swap5",
        "sub_820CA550 CarSpec::Swap3",
        "sub_820CAAB0 EngineStage::Swap",
        "sub_820CAD78 Tire::Swap",
        "sub_820CB588 Wheel::Swap",
        "sub_820CB530 Wheel::SwapColor",
        "sub_820CB658 Params::SwapTable83Record",
        "sub_820CB6C8 AeroPart::Swap",
        "sub_820CB7E8 AeroPart::Swap36",
        "sub_820C9E98 Params::GetCarSpec",
        "sub_820C9EB0 Params::GetWheel",
        "sub_820C9EE0 Params::FirstWheelOfModel",
        "sub_820C9E00 Params::GetCarParts",
        "sub_820C9928 CarSpec::GetTire",
        "sub_820C9DD8 Params::Exists",
    };
    return labels;
}

// A line of this area: a label of a Params, CarSpec, EngineStage, Tire,
// Wheel, AeroPart or Paint function.
bool OfTheArea(const std::string& label) {
    for (const char* kind : {" Params::", " CarSpec::", " EngineStage::", " Tire::", " Wheel::", " AeroPart::",
                             " Paint::"})
        if (label.find(kind) != std::string::npos) return true;
    return false;
}

// A load of `description` and its getters, twice, in one form. The part
// entries and the natives that only the car record's natives call run
// directly, twice.
void LoadTwice(const tables::TablesDescription& description, bool native) {
    const tables::Tables t = tables::Generate(description);
    test_support::FreshHeap heap;
    for (int k = 0; k < 2; ++k) {
        const GuestImage image = IndexedImage(t);
        heap.Over(image);
        RunLoad(image.base(), t, native, Steps(IdOrder(), native));
        if (!native) continue;
        const uint32_t part = kBuffer;  // any 36 bytes do
        car_specs::SwapAeroPart(image.base(), part);
        car_specs::SwapAeroPart36(image.base(), part);
        car_specs::GetWheel(image.base(), 1);
        car_specs::GetTire(0x40000000u, 2, 1, 1);
    }
}

std::map<std::string, int> AreaLines(const std::string& log) {
    std::map<std::string, int> lines;
    for (const auto& [label, count] : test_support::NativeLabelCounts(log))
        if (OfTheArea(label)) lines[label] = count;
    return lines;
}

TEST(AreaOnceLog, WritesEveryLabelOnceAndNoOther) {
    const std::string log = test_support::LogOfAChild(kLogVariable, "car-specs-once",
                                                      [] { LoadTwice(tables::Typical(), true); });
    std::map<std::string, int> want;
    for (const std::string& label : Labels()) want[label] = 1;
    EXPECT_EQ(AreaLines(log), want) << log;
}

TEST(AreaOnceLog, WritesNoLineWithTheSwitchOff) {
    const std::string log = test_support::LogOfAChild(kLogVariable, "car-specs-once-off",
                                                      [] { LoadTwice(tables::Typical(), false); });
    EXPECT_TRUE(AreaLines(log).empty()) << log;
}

// Too few bytes for one specification: the swap loop runs no record, so the
// specification's own parts write no line, while the loop itself does.
TEST(AreaOnceLog, AnInlinedPartThatDoesNotRunWritesNoLine) {
    tables::TablesDescription description = tables::Typical();
    description.car_specs.clear();
    description.trailing[0] = tables::kCarSpecSize - 1;
    const std::string log =
        test_support::LogOfAChild(kLogVariable, "car-specs-once-short", [&] { LoadTwice(description, true); });
    const std::map<std::string, int> lines = AreaLines(log);
    EXPECT_EQ(lines.count("sub_820CC1F0 Params::SwapCarSpecs"), 1u) << log;
    for (const char* inlined : {"sub_820CC168 CarSpec::Swap", "sub_820CA5D0 CarSpec::SwapBlock1",
                                "sub_820CBE70 CarSpec::SwapBlock2", "sub_820CB458 Paint::Swap",
                                "sub_820C9750 CarSpec::SwapVector", "sub_820CAD78 Tire::Swap"})
        EXPECT_EQ(lines.count(inlined), 0u) << inlined << " in:\n" << log;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace area_test
