// The race menus' creation on the first update: the set-up origin copied,
// the UI kind chosen from it and the current stage's type (the game kind
// deciding origin 1's types 1 and 3), RaceUi::Create with that kind, and the
// UI's pointer copied; a pair that selects no kind creates nothing and says
// so once.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "menus_fixture.h"
#include "support/log_file_capture.h"

namespace menus_test {
namespace {
namespace QEL_TEST_UNIT {

// One row of the selection table: three inputs and the kind RaceUi::Create must receive.
struct KindCase {
    uint32_t origin;
    int32_t stage_type;
    uint32_t game_kind;
    std::optional<uint32_t> kind;  // none: no UI
};

// Spells the sign out because gtest names cannot hold a minus. The 64-bit parameter lets the
// lowest 32-bit integer be negated without overflow: origin 0x80000000 becomes "Minus2147483648".
std::string Signed(int64_t v) { return v < 0 ? "Minus" + std::to_string(-v) : std::to_string(v); }

std::string KindName(const testing::TestParamInfo<KindCase>& info) {
    const KindCase& c = info.param;
    return "Origin" + Signed(static_cast<int32_t>(c.origin)) + "StageType" + Signed(c.stage_type) + "GameKind" +
           std::to_string(c.game_kind) + (c.kind ? "CreatesKind" + std::to_string(*c.kind) : std::string("CreatesNoUi"));
}

class UiKind : public testing::TestWithParam<KindCase> {};

TEST_P(UiKind, IsChosenFromTheOriginAndTheCurrentStagesType) {
    const KindCase& c = GetParam();
    test_support::LogFileCapture log;
    // Created() is not used here: the module must still be in its initial state for the first
    // update to run the creation.
    MenusModule menus({.setup_origin = c.origin, .stage_type = c.stage_type, .game_kind = c.game_kind});

    menus.Send(0);

    EXPECT_EQ(menus.State(), rm::state::kIdle);
    EXPECT_EQ(menus.Word(kModule + rm::module::kSetupOrigin), c.origin);
    const auto type_calls = menus.CallsOf("Stages::Type");
    // One call is expected for each origin, including those such as 0 and 3 whose kind does not
    // depend on the type.
    ASSERT_EQ(type_calls.size(), 1u);
    EXPECT_EQ(type_calls[0][0], menus.race.RaceData(::race_data::kStages));
    EXPECT_EQ(type_calls[0][1], 0xFFFFFFFFu) << "the current stage";
    const auto creates = menus.CallsOf("RaceUi::Create");
    const std::string line = "race menus: no in-race UI for set-up origin " +
                             std::to_string(static_cast<int32_t>(c.origin)) + ", stage type " +
                             std::to_string(c.stage_type);
    if (c.kind) {
        ASSERT_EQ(creates.size(), 1u);
        EXPECT_EQ(creates[0][0], *c.kind);
        EXPECT_EQ(menus.Word(kModule + rm::module::kUi), kUi);
        EXPECT_EQ(log.Text().find("no in-race UI"), std::string::npos);
    } else {
        EXPECT_TRUE(creates.empty());
        // The fixture zeroes the global pointer word, while the module's own word starts as the
        // heap pattern, so a 0 here shows that the copy is made even when nothing is created.
        EXPECT_EQ(menus.Word(kModule + rm::module::kUi), 0u) << "the pointer word as the last race left it";
        const std::string text = log.Text();
        const size_t at = text.find(line);
        ASSERT_NE(at, std::string::npos) << text;
        // Searching on from one character past the first match finds a repeated line.
        EXPECT_EQ(text.find(line, at + 1), std::string::npos) << "once";
    }
}

// Origin 1 gives kind 0 for types 0, 2 and 4; for types 1 and 3 it gives 2 when the game kind is 0
// and 1 otherwise, with 0x80000000 checking that a set top bit counts as nonzero. Origins 4 and 6
// split on types 0 and 2 against 1 and 3, and select nothing for the other types tried. Origins 7,
// 9 and the negative ones fall through to kind 10.
INSTANTIATE_TEST_SUITE_P(
    MenusCreate, UiKind,
    testing::Values(KindCase{0, 7, 0, 8}, KindCase{0, -1, 1, 8},
                    KindCase{1, 0, 0, 0}, KindCase{1, 2, 1, 0}, KindCase{1, 4, 0, 0},
                    KindCase{1, 1, 0, 2}, KindCase{1, 1, 5, 1}, KindCase{1, 3, 0, 2}, KindCase{1, 3, 0x80000000u, 1},
                    KindCase{1, 5, 0, std::nullopt}, KindCase{1, -1, 1, std::nullopt},
                    KindCase{2, 9, 0, 2}, KindCase{3, -4, 0, 3},
                    KindCase{4, 0, 0, 4}, KindCase{4, 2, 0, 4}, KindCase{4, 1, 0, 5}, KindCase{4, 3, 1, 5},
                    KindCase{4, 4, 0, std::nullopt}, KindCase{4, -1, 0, std::nullopt},
                    KindCase{5, 6, 0, 9},
                    KindCase{6, 0, 0, 7}, KindCase{6, 2, 0, 7}, KindCase{6, 1, 0, 6}, KindCase{6, 3, 0, 6},
                    KindCase{6, 4, 0, std::nullopt}, KindCase{6, -2, 0, std::nullopt},
                    KindCase{7, 0, 0, 10}, KindCase{9, 4, 0, 10}, KindCase{0xFFFFFFFFu, 0, 0, 10},
                    KindCase{0x80000000u, 1, 0, 10}),
    KindName);

TEST(MenusCreate, CopiesWhateverThePointerWordHoldsAfterTheCreation) {
    MenusModule menus({.setup_origin = 3});
    const uint32_t elsewhere = kUi + 0x800;
    // The Create fake reads this member when it is called, so setting it after construction still
    // takes effect. An address other than kUi tells a copy of the pointer word from a fixed
    // address.
    menus.created_ui = elsewhere;
    menus.Send(0);
    EXPECT_EQ(menus.Word(kModule + rm::module::kUi), elsewhere);
    EXPECT_EQ(menus.Word(kModule + rm::module::kSubMenuFlag), kStale) << "the creation leaves the flag as it was";
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace menus_test
