// The native inch-up's first-call line: three calls, one with a count of
// zero, write "sub_820C46B8 Tire::InchUp" once; the translated form writes
// none.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "inchup_fixture.h"
#include "support/once_log_child.h"

namespace inchup_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr const char* kLogVariable = "QEL_CAR_SPECS_INCHUP_ONCE_LOG";
constexpr const char* kLabel = "sub_820C46B8 Tire::InchUp";

// How often the label stands in what a child running `run` three times logged.
int LabelLines(const char* stem, void (*run)(PPCContext&, uint8_t*)) {
    const std::string log = test_support::LogOfAChild(kLogVariable, stem, [run] {
        const GuestImage image = TireImage(ConstantSet::kPlausible, kPlausibleTire);
        for (const int32_t n : {1, 0, -2}) {
            PPCContext ctx = CallContext(kTire, n);
            run(ctx, image.base());
        }
    });
    const auto lines = test_support::NativeLabelCounts(log);
    const auto found = lines.find(kLabel);
    return found == lines.end() ? 0 : found->second;
}

TEST(InchUpOnceLog, TheNativeWritesItsLabelOnce) { EXPECT_EQ(LabelLines("inchup-once", RunNative), 1); }

TEST(InchUpOnceLog, TheTranslatedFormWritesNoLabel) {
    EXPECT_EQ(LabelLines("inchup-once-translated", RunTranslated), 0);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace inchup_test
