// What each mode gets when it is created: the seven controls enable words
// and the render-target set's mode word.
#include <gtest/gtest.h>

#include <array>

#include "records/boot_mode.h"
#include "records/game_systems.h"
#include "systems_fixture.h"

namespace game_systems_test {
namespace {
namespace QEL_TEST_UNIT {

using namespace game_core;
namespace gs = game_systems;
namespace svc = system_services;

using Words = std::array<uint32_t, 7>;
// The words are listed from W0 to W6, in the order they lie in memory.
constexpr Words kAllOn = {1, 1, 1, 1, 1, 1, 1};
constexpr Words kFrontEnd = {0, 0, 0, 0, 1, 1, 1};
// Differs from kFrontEnd only in W4, so a stage-typed race and a front-end mode are told apart by
// that one word.
constexpr Words kStageTyped = {0, 0, 0, 0, 0, 1, 1};
constexpr Words kAllOff = {0, 0, 0, 0, 0, 0, 0};

// One row of inputs and the seven words expected from them. Fields that an id is not meant to read
// are still written to memory, so a row can also show that they have no effect.
struct FlagsCase {
    const char* name;
    uint32_t id;
    uint32_t setup_origin;  // read for id 1
    uint32_t stage_type;  // the copied stage's first word, for id 1
    uint32_t boot_first;  // the boot list's first word, for id 3
    Words words;
};

class ModeFlags : public SystemsTest, public testing::WithParamInterface<FlagsCase> {
protected:
    ModeFlags() {
        Write<uint32_t>(race_flags::kRaceDataPointer, race_);
        // The fake copy puts the case's stage type in the first word of the destination and 1 in
        // the words after it. With stage type 2, a read from a wrong offset would see 1 and give
        // kStageTyped where kAllOff is expected.
        Service(svc::kStagesCopy, "Stages::Copy", [this](PPCContext& c, uint8_t*) {
            Write<uint32_t>(static_cast<uint32_t>(c.r3), GetParam().stage_type);
            for (uint32_t i = 4; i < race_flags::kStageRecordSize; i += 4) Write<uint32_t>(static_cast<uint32_t>(c.r3) + i, 1);
        });
    }
    // The member initializer runs before the constructor's body, which already stores this address
    // in the race data pointer.
    const uint32_t race_ = test_support::kScratch + 0x01000000u;
};

TEST_P(ModeFlags, SetsTheSevenEnableWords) {
    const FlagsCase& c = GetParam();
    Write<uint32_t>(race_ + race_flags::kSetupOrigin, c.setup_origin);
    Write<uint32_t>(movie_list::kEntries, c.boot_first);
    // 0xEE is neither 0 nor 1, so a word that the call leaves unwritten shows up in the
    // comparison. The two words around the block get the same value to catch a write one place too
    // far: 28 is 4 * 7, the first byte after W6.
    for (uint32_t w = 0; w < 7; ++w) Write<uint32_t>(gs::kEnableWords + 4 * w, 0xEEu);
    Write<uint32_t>(gs::kEnableWords - 4, 0xEEu);
    Write<uint32_t>(gs::kEnableWords + 28, 0xEEu);

    Call(&sub_82106868, Scratch(8), c.id);

    Words words{};
    for (uint32_t w = 0; w < 7; ++w) words[w] = Read<uint32_t>(gs::kEnableWords + 4 * w);
    EXPECT_EQ(words, c.words);
    EXPECT_EQ(Read<uint32_t>(gs::kEnableWords - 4), 0xEEu) << "the word before W0 is not one of them";
    EXPECT_EQ(Read<uint32_t>(gs::kEnableWords + 28), 0xEEu) << "nor the word after W6";
    if (c.id == 1) {
        // This has to be an ASSERT, because the next line indexes the first recorded call. The
        // copy is expected for id 1 whatever the setup origin is, including 0 and 3.
        ASSERT_EQ(fakes_.CallsTo(svc::kStagesCopy).size(), 1u);
        const PPCContext copy = fakes_.CallsTo(svc::kStagesCopy)[0].at_entry;
        EXPECT_EQ(static_cast<uint32_t>(copy.r4), race_ + race_flags::kStageList);
        EXPECT_EQ(static_cast<uint32_t>(copy.r5), 0xFFFFFFFFu) << "the current stage";
    } else {
        EXPECT_TRUE(fakes_.CallsTo(svc::kStagesCopy).empty());
    }
}

// For id 1 the origin decides first: 0 gives kAllOn, 3 gives kFrontEnd, and 6 goes on to the stage
// type, where 1 gives kStageTyped and 0 or 2 gives kAllOff. "Five" carries a boot list word of 10
// and still expects kFrontEnd, so that word matters to id 3 and not to id 5. Ids 0, 13 and
// 0xFFFFFFFF, on either side of the 1 to 12 range, expect kAllOn.
INSTANTIATE_TEST_SUITE_P(
    ByMode, ModeFlags,
    testing::Values(FlagsCase{"SetupOriginZero", 1, 0, 0, 0, kAllOn}, FlagsCase{"SetupOriginSixStageType1", 1, 6, 1, 0, kStageTyped},
                    FlagsCase{"SetupOriginSixStageType2", 1, 6, 2, 0, kAllOff},
                    FlagsCase{"SetupOriginSixStageType0", 1, 6, 0, 0, kAllOff},
                    FlagsCase{"SetupOriginThree", 1, 3, 1, 0, kFrontEnd}, FlagsCase{"Two", 2, 0, 0, 0, kFrontEnd},
                    FlagsCase{"BootListAtTen", 3, 0, 0, 10, kAllOn}, FlagsCase{"BootListAtSix", 3, 0, 0, 6, kFrontEnd},
                    FlagsCase{"Four", 4, 0, 0, 0, kAllOn}, FlagsCase{"Five", 5, 0, 0, 10, kFrontEnd},
                    FlagsCase{"Six", 6, 0, 0, 0, kFrontEnd}, FlagsCase{"Seven", 7, 0, 0, 0, kFrontEnd},
                    FlagsCase{"Eight", 8, 0, 0, 0, kFrontEnd}, FlagsCase{"Nine", 9, 0, 0, 0, kFrontEnd},
                    FlagsCase{"Ten", 10, 0, 0, 0, kFrontEnd}, FlagsCase{"Eleven", 11, 0, 0, 0, kAllOn},
                    FlagsCase{"Twelve", 12, 0, 0, 0, kFrontEnd}, FlagsCase{"Zero", 0, 0, 0, 0, kAllOn},
                    FlagsCase{"Thirteen", 13, 0, 0, 0, kAllOn}, FlagsCase{"MinusOne", 0xFFFFFFFFu, 0, 0, 0, kAllOn}),
    [](const testing::TestParamInfo<FlagsCase>& info) { return std::string(info.param.name); });

struct TargetCase {
    const char* name;
    uint32_t id;
    uint32_t value;
};

class TargetMode : public SystemsTest, public testing::WithParamInterface<TargetCase> {};

// All 16 words of the set start with a pattern, and afterwards only the mode word may differ. The
// pattern matches no expected value, so a case expecting 0 also proves that 0 was really written.
TEST_P(TargetMode, WritesTheModeWordOfTheRenderTargetSet) {
    const uint32_t set = Scratch(64);
    for (uint32_t i = 0; i < 64; i += 4) Write<uint32_t>(set + i, 0xEEEEEEEEu);
    Write<uint32_t>(target_mode::kSetPointer, set);
    Call(&sub_82106740, Scratch(8), GetParam().id);
    EXPECT_EQ(Read<uint32_t>(set + target_mode::kModeWord), GetParam().value);
    for (uint32_t i = 0; i < 64; i += 4) {
        if (i == target_mode::kModeWord) continue;
        EXPECT_EQ(Read<uint32_t>(set + i), 0xEEEEEEEEu) << i;
    }
}

// Ids outside 1 to 12 expect 0. "Large" has the low bits of id 3 and a sign bit: it must give 0
// and not the 3 of "Boot", so the id has to be compared in full width and a negative reading must
// not pass the range check.
INSTANTIATE_TEST_SUITE_P(
    ByMode, TargetMode,
    testing::Values(TargetCase{"Zero", 0, 0}, TargetCase{"Race", 1, 1}, TargetCase{"Two", 2, 4}, TargetCase{"Boot", 3, 3},
                    TargetCase{"Four", 4, 0}, TargetCase{"Five", 5, 4}, TargetCase{"Six", 6, 4},
                    TargetCase{"Seven", 7, 4}, TargetCase{"Eight", 8, 4}, TargetCase{"Nine", 9, 0},
                    TargetCase{"Ten", 10, 0}, TargetCase{"Eleven", 11, 0}, TargetCase{"Twelve", 12, 4},
                    TargetCase{"Thirteen", 13, 0}, TargetCase{"Large", 0x80000003u, 0}),
    [](const testing::TestParamInfo<TargetCase>& info) { return std::string(info.param.name); });

TEST_F(SystemsTest, TargetModeWithoutARenderTargetSetWritesNothing) {
    game_core_test::LogCapture capture;
    Write<uint32_t>(target_mode::kSetPointer, 0);
    // With a null set pointer, an unchecked write would land at address 0 plus the mode word's
    // offset. The pattern placed there would then be overwritten.
    Write<uint32_t>(target_mode::kModeWord, 0xEEEEEEEEu);
    // Ids 1 and 3 have the non-zero values 1 and 3 in the table above, so they are ids for which a
    // set would receive a real mode.
    for (uint32_t id : {1u, 3u}) Call(&sub_82106740, Scratch(8), id);
    EXPECT_EQ(Read<uint32_t>(target_mode::kModeWord), 0xEEEEEEEEu);
    EXPECT_NE(capture.Text().find("GameSystems::SetTargetMode: there is no render-target set"), std::string::npos);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace game_systems_test
