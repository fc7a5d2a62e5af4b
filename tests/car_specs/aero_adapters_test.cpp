// The adapters of AeroParts::Get77, AeroParts::Get82 and CountBodyKits: the
// flush bits a call leaves, in both forms (the translated getters are the
// reference: the empty part is float code and clears them, a copied part is
// integer code and leaves them, a declined copy runs the translated copy;
// the count compares floats and clears them); and the first-call lines,
// each label once however often the natives run, none with the switch off
// and none for the getters that only the native refresh reaches.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <functional>
#include <map>
#include <ostream>
#include <string>

#include "aero_image.h"
#include "guest/fp_mode.h"
#include "qel_pch.h"
#include "support/once_log_child.h"
#include "support/scoped_switch.h"

namespace aero_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::ScopedSwitch;

struct FlushCase {
    const char* name;
    PPCFunc* function;
    std::function<PPCContext()> context;
    bool clears;
};

void PrintTo(const FlushCase& c, std::ostream* os) { *os << c.name; }

const FlushCase kFlushCases[] = {
    {"Get77WritingTheEmptyPartClearsThem", &sub_820CB9E0, [] { return GetterContext(kOut, 0); }, true},
    {"Get77WritingTheEmptyPartForANegativeIdClearsThem", &sub_820CB9E0, [] { return GetterContext(kOut, -3); },
     true},
    {"Get77CopyingAPartLeavesThem", &sub_820CB9E0, [] { return GetterContext(kOut, 1); }, false},
    {"Get77DecliningACopyLeavesThem", &sub_820CB9E0, [] { return GetterContext(0xA0001000u, 1); }, false},
    {"Get82WritingTheEmptyPartClearsThem", &sub_820CBC90, [] { return GetterContext(kOut, 0); }, true},
    {"Get82CopyingAPartForANegativeIdLeavesThem", &sub_820CBC90, [] { return GetterContext(kOut, -1); }, false},
    {"Get82CopyingAPartLeavesThem", &sub_820CBC90, [] { return GetterContext(kOut, 2); }, false},
    {"Get82DecliningACopyLeavesThem", &sub_820CBC90, [] { return GetterContext(0xA0001000u, 2); }, false},
    {"CountBodyKitsClearsThem", &sub_820CBD20, [] { return CountContext(); }, true},
};

class AdapterFlushBits : public testing::TestWithParam<FlushCase> {
protected:
    ~AdapterFlushBits() override { _mm_setcsr(saved_csr_); }
    unsigned saved_csr_ = _mm_getcsr();
};

// Both flush bits set in the context's image and the host's register on
// entry; each form leaves both as documented, in the image and the register.
TEST_P(AdapterFlushBits, AreLeftAsDocumentedInBothForms) {
    const FlushCase& c = GetParam();
    for (const bool native : {false, true}) {
        SCOPED_TRACE(native ? "native" : "translated");
        ScopedSwitch form{Switch(), native};
        const GuestImage image = PartsImage(ConstantSet::kScrambled);
        PPCContext ctx = c.context();
        SetFlushBits(ctx);
        _mm_setcsr(ctx.fp_control);
        c.function(ctx, image.base());
        const uint32_t left = c.clears ? 0u : guest::kFlushBits;
        EXPECT_EQ(ctx.fp_control & guest::kFlushBits, left);
        EXPECT_EQ(_mm_getcsr() & guest::kFlushBits, left);
    }
}

INSTANTIATE_TEST_SUITE_P(Adapters, AdapterFlushBits, testing::ValuesIn(kFlushCases),
                         [](const auto& info) { return std::string(info.param.name); });

constexpr const char* kLogVariable = "QEL_CAR_SPECS_AERO_ONCE_LOG";

// Every call of the three overrides twice, through both paths of each getter
// (the empty part, a copy, a declined copy) and the count.
void CallEveryPathTwice(bool native) {
    ScopedSwitch form{Switch(), native};
    const GuestImage image = PartsImage(ConstantSet::kScrambled);
    for (int k = 0; k < 2; ++k) {
        for (PPCFunc* getter : {&sub_820CB9E0, &sub_820CBC90}) {
            for (const auto& [out, id] : {std::pair{kOut, 0}, std::pair{kOut, 1}, std::pair{0xA0001000u, 1}}) {
                PPCContext ctx = GetterContext(out, id);
                getter(ctx, image.base());
            }
        }
        PPCContext ctx = CountContext();
        sub_820CBD20(ctx, image.base());
    }
}

// The lines of the getters, the count and the part swaps.
std::map<std::string, int> AeroLines(const std::string& log) {
    std::map<std::string, int> lines;
    for (const auto& [label, count] : test_support::NativeLabelCounts(log))
        if (label.find(" AeroParts::") != std::string::npos || label.find(" AeroPart::") != std::string::npos ||
            label.find(" CountBodyKits") != std::string::npos)
            lines[label] = count;
    return lines;
}

TEST(AeroOnceLog, WritesEachLabelOnceAndNoneForTheRefreshsGetters) {
    const std::string log =
        test_support::LogOfAChild(kLogVariable, "car-specs-aero-once", [] { CallEveryPathTwice(true); });
    const std::map<std::string, int> want = {
        {"sub_820CB9E0 AeroParts::Get77", 1},
        {"sub_820CBC90 AeroParts::Get82", 1},
        {"sub_820CBD20 CountBodyKits", 1},
        {"sub_820CB6C8 AeroPart::Swap", 1},
        {"sub_820CB7E8 AeroPart::Swap36", 1},
    };
    EXPECT_EQ(AeroLines(log), want) << log;
}

TEST(AeroOnceLog, WritesNoLineWithTheSwitchOff) {
    const std::string log =
        test_support::LogOfAChild(kLogVariable, "car-specs-aero-once-off", [] { CallEveryPathTwice(false); });
    EXPECT_TRUE(AeroLines(log).empty()) << log;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace aero_test
