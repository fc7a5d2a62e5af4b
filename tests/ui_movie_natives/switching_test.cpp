// The switch flipped between any two calls of one movie's load (the
// container's check and entry, three copies each fixed up and its scene
// found, the walk to "TRM", the accessors over the copies): the same answers
// and guest words as either form alone. The first-call lines: each override's
// label once per process, whatever the switch did between the calls, and
// none while it is off.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "natives_fixture.h"
#include "qel_pch.h"
#include "support/first_difference.h"
#include "support/once_log_child.h"
#include "support/scoped_switch.h"
#include "ui_movies/flags.h"
#include "ui_movies/override_table.h"

namespace ui_movie_natives_test {
namespace {
namespace QEL_TEST_UNIT {

using Switching = NativeTest;

constexpr uint32_t kCopyBytes = 0x2000u;
constexpr uint32_t Copy(uint32_t k) { return test_support::kScratch + 0x200000u + kCopyBytes * k; }

// One movie's load and a few reads, the switch before call n given by
// `form(n)`; every answer in order.
std::vector<uint32_t> LoadSequence(const test_support::GuestImage& image, const std::function<bool(int)>& form) {
    std::vector<uint32_t> answers;
    int n = 0;
    const auto call = [&](PPCFunc* function, uint32_t r3, uint32_t r4 = 0) {
        test_support::ScopedSwitch s(FLAGS_native_ui_movies_storage_(), form(n++));
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kGarbage | r3;
        ctx.r4 = kGarbage | r4;
        function(ctx, image.base());
        answers.push_back(static_cast<uint32_t>(ctx.r3));
        return static_cast<uint32_t>(ctx.r3);
    };
    call(&sub_825A0CF8, kContainer);
    const uint32_t file = call(&sub_825A0CD0, kContainer, um::container::kFileEntry);
    const mf::MovieFile built = mf::BuildMovieFile(mf::SmallMovie());
    for (uint32_t k = 0; k < 3; ++k) {
        mf::Place(image, Copy(k), mf::Take(image, file, static_cast<uint32_t>(built.bytes.size())));
        call(&sub_825A0EF0, Copy(k));
        const uint32_t scene = call(&sub_825A0EB0, Copy(k));
        call(&sub_8259D5C8, Copy(k), mf::kEnd);
        for (uint32_t i = 0; i < 6; ++i) call(&sub_8259D658, scene, i);
        call(&sub_8259D670, scene, 0);
        const uint32_t animation = call(&sub_8259D670, scene, 1);
        call(&sub_825A6528, animation, 0);
        const uint32_t track = call(&sub_825A6540, animation, 0);
        call(&sub_825A6518, track, 1);
    }
    return answers;
}

TEST_P(Switching, TheSwitchFlippedBetweenCallsLeavesTheSameWords) {
    const mf::MovieFile file = mf::BuildMovieFile(mf::SmallMovie());
    mf::Place(image_, kContainer, mf::BuildContainer({file.bytes}));
    const test_support::GuestImage translated = image_.Clone();
    const std::vector<uint32_t> want = LoadSequence(translated, [](int) { return false; });
    ASSERT_EQ(want[0], 1u);
    ASSERT_EQ(test_support::FirstDifference(translated, Copy(1), mf::FixedUp(file.bytes, Copy(1))), -1);
    const std::map<std::string, std::function<bool(int)>> forms = {
        {"native", [](int) { return true; }},
        {"alternating from off", [](int n) { return n % 2 == 1; }},
        {"alternating from on", [](int n) { return n % 2 == 0; }},
        {"in threes", [](int n) { return n / 3 % 2 == 0; }},
    };
    for (const auto& [name, form] : forms) {
        SCOPED_TRACE(name);
        const test_support::GuestImage run = image_.Clone();
        EXPECT_EQ(LoadSequence(run, form), want);
        // Every word but the translated frames below the test stack's top.
        const auto outside_stack = [](uint32_t address) {
            return address < test_support::kStackTop - 0x10000u || address >= test_support::kStackTop;
        };
        EXPECT_EQ(test_support::ChangedAddresses(translated, run, 8, outside_stack), std::vector<uint32_t>{});
    }
}

INSTANTIATE_TEST_SUITE_P(BothSets, Switching, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);

// The override of each row by its address (every row is listed once).
PPCFunc* OverrideOf(uint32_t address) {
    static const std::map<uint32_t, PPCFunc*> overrides = {
        {0x8259D5C8u, &sub_8259D5C8}, {0x8259D600u, &sub_8259D600}, {0x8259D618u, &sub_8259D618},
        {0x8259D628u, &sub_8259D628}, {0x8259D648u, &sub_8259D648}, {0x8259D658u, &sub_8259D658},
        {0x8259D670u, &sub_8259D670}, {0x825A0CD0u, &sub_825A0CD0}, {0x825A0CF8u, &sub_825A0CF8},
        {0x825A0EB0u, &sub_825A0EB0}, {0x825A0EF0u, &sub_825A0EF0}, {0x825A6508u, &sub_825A6508},
        {0x825A6518u, &sub_825A6518}, {0x825A6528u, &sub_825A6528}, {0x825A6540u, &sub_825A6540},
        {0x825A6558u, &sub_825A6558},
    };
    return overrides.at(address);
}

// Every row's override called on the small movie's fixed copy (the
// container's rows on the container), the switch before each call given.
void CallEveryRow(const std::function<bool()>& next_form) {
    test_support::GuestImage image;
    test_support::physics::WriteTitleConstants(image, ConstantSet::kPlausible);
    const mf::MovieFile file = mf::BuildMovieFile(mf::SmallMovie());
    mf::Place(image, kContainer, mf::BuildContainer({file.bytes}));
    mf::Place(image, kFile, file.bytes);
    for (const guest::OverrideRow& row : ui_movies::kOverrides) {
        const bool container = row.address == 0x825A0CF8u || row.address == 0x825A0CD0u;
        const bool fix_up = row.address == 0x825A0EF0u;
        test_support::ScopedSwitch s(FLAGS_native_ui_movies_storage_(), next_form());
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = container ? kContainer : kFile;
        ctx.r4 = row.address == 0x8259D5C8u ? mf::kEnd : 0;
        if (fix_up) mf::Place(image, kFile, file.bytes);  // each fix-up on a fresh copy
        OverrideOf(row.address)(ctx, image.base());
    }
}

TEST(UiMovieOnceLines, EachOverrideLogsItsLabelOnceWhateverTheSwitchDidBetween) {
    const std::string log = test_support::LogOfAChild("QEL_UI_MOVIE_NATIVES_ONCE_LOG", "ui-movie-natives-once", [] {
        ui_movies::ForgetFirstCallsForTesting();
        int n = 0;
        for (int round = 0; round < 3; ++round) CallEveryRow([&n] { return n++ % 3 != 1; });
    });
    const std::map<std::string, int> labels = test_support::NativeLabelCounts(log);
    for (const guest::OverrideRow& row : ui_movies::kOverrides) {
        const auto it = labels.find(row.name);
        EXPECT_TRUE(it != labels.end() && it->second == 1) << row.name << " in:\n" << log;
    }
    EXPECT_EQ(labels.size(), ui_movies::kOverrides.size()) << log;
}

TEST(UiMovieOnceLines, TheSwitchOffLogsNoNativeLine) {
    const std::string log = test_support::LogOfAChild("QEL_UI_MOVIE_NATIVES_OFF_LOG", "ui-movie-natives-off", [] {
        ui_movies::ForgetFirstCallsForTesting();
        CallEveryRow([] { return false; });
    });
    EXPECT_TRUE(test_support::NativeLabelCounts(log).empty()) << log;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace ui_movie_natives_test
