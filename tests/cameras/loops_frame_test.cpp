// A whole frame of the camera passes' recording: CameraPasses::RecordBegins
// then RecordEnds through their overrides, with the real begin and end
// recorders in a recording world, native_cameras on against off on copies of
// one image. The list's words, the open-chunk count, every virtual call of
// the render owner, context and queue (callee, r3 to r7, f1, LR, r1) and the
// flush bits at each Submit must agree; so must a frame whose switch flips
// between the begins and the ends. The stack below the caller's r1 is left
// out of the memory comparison (the translated frames' LR and saved
// registers); the r1 of every call is compared through the call log.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "cameras/flags.h"
#include "qel_pch.h"
#include "records/camera_pass.h"
#include "support/camera_recording.h"
#include "support/scoped_switch.h"

namespace loops_frame_test {
namespace {
namespace QEL_TEST_UNIT {

namespace cp = camera_pass;
namespace tc = test_support::camera;

using tc::ConstantSet;

constexpr uint32_t kStackBelow = 0x10000;  // the frames' depth, generously

// Which records are enabled and the pass number each holds at +584.
struct FrameCase {
    std::string name;
    std::vector<std::pair<uint32_t, uint32_t>> records;  // record, its pass number
    ConstantSet constants;
};

std::vector<FrameCase> FrameCases() {
    std::vector<FrameCase> cases;
    for (ConstantSet constants : {ConstantSet::kPlausible, ConstantSet::kScrambled}) {
        const std::string set = constants == ConstantSet::kPlausible ? "Plausible" : "Scrambled";
        for (uint32_t number = 0; number <= 21; ++number) {
            // The number in a record of its own place where there is one, so
            // that the pass's own words back it; 21 in the last record.
            const uint32_t record = number < cp::kCount ? number : cp::kCount - 1;
            cases.push_back({"Pass" + std::to_string(number) + "Alone" + set, {{record, number}}, constants});
        }
        auto numbered = [](std::initializer_list<uint32_t> passes) {
            std::vector<std::pair<uint32_t, uint32_t>> out;
            for (uint32_t n : passes) out.push_back({n, n});
            return out;
        };
        cases.push_back({"TheRacesSingleView" + set, numbered({0, 3, 4, 10, 11, 12, 19, 20}), constants});
        cases.push_back({"TheRacesSplitScreen" + set, numbered({1, 2, 4, 13, 14, 15, 16, 17, 18, 20}), constants});
    }
    return cases;
}

void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

class WholeFrame : public testing::TestWithParam<FrameCase> {
protected:
    void SetUp() override {
        world_ = std::make_unique<tc::RecordingWorld>(GetParam().constants);
        for (uint32_t n = 0; n < cp::kCount; ++n) world_->SetPassWord(n, cp::kEnabled, 0);
        for (const auto& [record, number] : GetParam().records) {
            world_->SetPassWord(record, cp::kEnabled, 1);
            world_->SetPassWord(record, cp::kNumber, number);
        }
    }

    // A frame with the switch set as given for the begins and for the ends.
    static auto Frame(bool native_begins, bool native_ends) {
        return [native_begins, native_ends](PPCContext& ctx, uint8_t* base) {
            {
                const test_support::ScopedSwitch flag(FLAGS_native_cameras_storage_(), native_begins);
                sub_8209F8A0(ctx, base);  // CameraPasses::RecordBegins
            }
            const test_support::ScopedSwitch flag(FLAGS_native_cameras_storage_(), native_ends);
            sub_8209F900(ctx, base);  // CameraPasses::RecordEnds
        };
    }

    tc::RecordingForms Compare(bool native_begins, bool native_ends) {
        const PPCContext start = world_->Context();
        const uint32_t r1 = static_cast<uint32_t>(start.r1);
        const test_support::ScratchMask stack{{{r1 - kStackBelow, kStackBelow}}};
        return world_->RunForms(start, Frame(false, false), Frame(native_begins, native_ends), stack);
    }

    std::unique_ptr<tc::RecordingWorld> world_;
};

TEST_P(WholeFrame, NativeRecordsTheWordsAndCallsOfTheTranslatedFrame) {
    const tc::RecordingForms forms = Compare(true, true);
    for (const std::string& d : forms.differences) ADD_FAILURE() << d;
    EXPECT_EQ(forms.translated_calls.size(), forms.native_calls.size());
    EXPECT_EQ(forms.translated_submits, forms.native_submits);
}

TEST_P(WholeFrame, FlippingTheSwitchBetweenBeginsAndEndsChangesNothing) {
    for (const auto& [begins, ends] : {std::pair{true, false}, std::pair{false, true}}) {
        const tc::RecordingForms forms = Compare(begins, ends);
        for (const std::string& d : forms.differences)
            ADD_FAILURE() << (begins ? "native begins: " : "native ends: ") << d;
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, WholeFrame, testing::ValuesIn(FrameCases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace loops_frame_test
