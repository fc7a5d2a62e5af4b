// The first-call lines of the native refresh: refreshing cars twice writes
// the refresh's, its two steps' and every getter's label once, the getter of
// table 78 or 79 by the car's selector; the switch off writes none.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "refresh_suite.h"
#include "support/once_log_child.h"
#include "support/scoped_switch.h"

namespace refresh_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr const char* kLogVariable = "QEL_CAR_SPECS_REFRESH_ONCE_LOG";

// The labels the refresh's natives write, less the table 78 and 79 getters'.
const std::vector<std::string>& RefreshLabels() {
    static const std::vector<std::string> labels = {
        "sub_820C4998 Car::Refresh",     "sub_820C4888 Car::CopySpec",      "sub_820C4568 Car::CopyAeroParts",
        "sub_820CB848 AeroParts::Get74", "sub_820CB8D0 AeroParts::Get75",   "sub_820CB958 AeroParts::Get76",
        "sub_820CB9E0 AeroParts::Get77", "sub_820CBB78 AeroParts::Get80",   "sub_820CBC00 AeroParts::Get81",
        "sub_820CBC90 AeroParts::Get82", "sub_820C9E98 Params::GetCarSpec", "sub_820C9E00 Params::GetCarParts",
        "sub_820C9EB0 Params::GetWheel", "sub_820C9928 CarSpec::GetTire",   "sub_820C46B8 Tire::InchUp",
    };
    return labels;
}

bool OfTheRefresh(const std::string& label) {
    for (const char* kind : {" Car::", " AeroParts::", " Params::", " CarSpec::", " Tire::"})
        if (label.find(kind) != std::string::npos) return true;
    return false;
}

// Two cars (one with parts, wheels and inch-ups, one with none), both with
// the selector given, each refreshed twice in the one form.
void RefreshTwice(bool native, uint32_t selector) {
    const GuestImage image = LoadedImage(ConstantSet::kPlausible);
    cr::Choices full;
    full.model = 1;
    full.wheel = {2, 3};
    full.inch_up = {1, 1};
    full.parts = {1, 1, 1, 1, 1, 1, 1, 1};
    full.selector = selector;
    cr::WriteCar(image, cr::CarEntry(0), full);
    cr::Choices none;
    none.selector = selector;
    cr::WriteCar(image, cr::CarEntry(1), none);
    test_support::ScopedSwitch form{Switch(), native};
    for (int k = 0; k < 2; ++k)
        for (const uint32_t car : {cr::CarEntry(0), cr::CarEntry(1)}) {
            PPCContext ctx = RefreshContext(car);
            sub_820C4998(ctx, image.base());
        }
}

std::map<std::string, int> RefreshLines(const std::string& log) {
    std::map<std::string, int> lines;
    for (const auto& [label, count] : test_support::NativeLabelCounts(log))
        if (OfTheRefresh(label)) lines[label] = count;
    return lines;
}

TEST(RefreshOnceLog, WritesEveryLabelOnceWithTable78sGetterForSelectorZero) {
    const std::string log =
        test_support::LogOfAChild(kLogVariable, "car-refresh-once-78", [] { RefreshTwice(true, 0); });
    std::map<std::string, int> want;
    for (const std::string& label : RefreshLabels()) want[label] = 1;
    want["sub_820CBA68 AeroParts::Get78"] = 1;
    EXPECT_EQ(RefreshLines(log), want) << log;
}

TEST(RefreshOnceLog, WritesTable79sGetterForASelectorSet) {
    const std::string log =
        test_support::LogOfAChild(kLogVariable, "car-refresh-once-79", [] { RefreshTwice(true, 5); });
    std::map<std::string, int> want;
    for (const std::string& label : RefreshLabels()) want[label] = 1;
    want["sub_820CBAF0 AeroParts::Get79"] = 1;
    EXPECT_EQ(RefreshLines(log), want) << log;
}

TEST(RefreshOnceLog, WritesNoLineWithTheSwitchOff) {
    const std::string log =
        test_support::LogOfAChild(kLogVariable, "car-refresh-once-off", [] { RefreshTwice(false, 0); });
    EXPECT_TRUE(RefreshLines(log).empty()) << log;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace refresh_test
