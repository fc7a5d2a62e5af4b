// The race scene module: its registration's eleven rows through the real
// pump (and every other state and message ignored), the race scene data's
// creation, construction and destruction, the scenery's set-up record, the
// build for a split screen against a single view, the effects switch's
// bookkeeping and the release.
#include <gtest/gtest.h>

#include <string>

#include "records/message_tables.h"
#include "scene_fixture.h"

namespace scene_test {
namespace {
namespace QEL_TEST_UNIT {

namespace gc = ::game_core;
namespace h = ::race_scene::handler;
namespace data = ::race_scene::data;

// A next_state of 0 leaves the module in the state it was in, so 0 can't serve as a target state
// in the table.
constexpr uint32_t kKeep = 0;
// Marks a row that has no handler: its delegate must hold the empty class with a zero object and
// function, and its message does nothing beyond the state change.
constexpr uint32_t kEmpty = 0;

// One registration entry. The pair of state and message is the key, handler is the guest address
// of the member function to run, and name goes into the generated test's name.
struct Row {
    uint32_t state, message, handler, next_state;
    const char* name;
};

// The order matters: the registration test compares row i with the i-th entry in guest memory.
// Messages 29 and 58 share one handler in state 38 but still need a row apiece.
constexpr Row kRows[] = {
    {1, 0, h::kOnStartScenery, 2, "StartsTheScenery"},
    {2, 3, h::kOnLoaded, 38, "Builds"},
    {38, 0, h::kOnUpdate, kKeep, "Updates"},
    {38, 1, h::kOnDraw, kKeep, "Draws"},
    {38, 29, h::kOnToggleEffects, kKeep, "TogglesTheEffects"},
    {38, 58, h::kOnToggleEffects, kKeep, "TogglesTheEffects"},
    {38, 44, kEmpty, 32, "Restarts"},
    {32, 3, h::kOnReloaded, 38, "UndoesAPendingToggle"},
    {38, 49, kEmpty, 37, "Closes"},
    {37, 0, h::kNothing, kKeep, "DoesNothing"},
    {37, 50, h::kOnReleased, 35, "Releases"},
};

// Returns a pointer into kRows, or null when the pair has no row. No pair occurs twice in the
// table, so taking the first match is enough.
const Row* FindRow(uint32_t state, uint32_t message) {
    for (const Row& row : kRows)
        if (row.state == state && row.message == message) return &row;
    return nullptr;
}

// Takes a zero-based index. The entries lie back to back from the start of the module, so entry 0
// is at kModule itself.
uint32_t Entry(uint32_t i) { return kModule + gc::handler_entry::kSize * i; }

TEST(SceneRegister, CreatesTheDataAndLeavesState1WithElevenEntriesInTableOrder) {
    SceneWorld scene;
    // Registration makes a single allocation, the scene data block. The build tests rely on this
    // when they look for the screen objects from allocation 1 onwards.
    ASSERT_EQ(scene.arena.Allocations().size(), 1u);
    EXPECT_EQ(scene.arena.Allocations()[0].size, data::kSize);
    EXPECT_EQ(scene.Data(), scene.arena.Allocations()[0].address);
    EXPECT_EQ(scene.State(), 1u);
    EXPECT_EQ(scene.Word(kModule + gc::message_handlers::kCount), 11u);
    for (uint32_t i = 0; i < std::size(kRows); ++i) {
        const Row& row = kRows[i];
        SCOPED_TRACE("row " + std::to_string(i + 1));
        const uint32_t entry = Entry(i);
        EXPECT_EQ(scene.Word(entry + gc::message_key::kState), row.state);
        EXPECT_EQ(scene.Word(entry + gc::message_key::kId), row.message);
        EXPECT_EQ(scene.Word(entry + gc::message_key::kA), 0u);
        EXPECT_EQ(scene.Word(entry + gc::message_key::kB), 0u);
        const uint32_t delegate = entry + gc::handler_entry::kDelegate;
        // The entry holds an absolute guest address that points at the delegate embedded in the
        // same entry, so the expected value differs from row to row.
        EXPECT_EQ(scene.Word(entry + gc::handler_entry::kDelegatePointer), delegate);
        if (row.handler != kEmpty) {
            EXPECT_EQ(scene.Word(delegate + gc::table_delegate::kClass), gc::table_delegate::kMemberFunctionClass);
            EXPECT_EQ(scene.Word(delegate + gc::table_delegate::kObject), kModule);
            EXPECT_EQ(scene.Word(delegate + gc::table_delegate::kFunction), row.handler);
        } else {
            EXPECT_EQ(scene.Word(delegate + gc::table_delegate::kClass), gc::table_delegate::kEmptyClass);
            EXPECT_EQ(scene.Word(delegate + gc::table_delegate::kObject), 0u);
            EXPECT_EQ(scene.Word(delegate + gc::table_delegate::kFunction), 0u);
        }
        // The delegate's words from byte 12 to its end must be zero for rows with and without a
        // handler.
        for (uint32_t w = 12; w < gc::table_delegate::kSize; w += 4) EXPECT_EQ(scene.Word(delegate + w), 0u);
        EXPECT_EQ(scene.Word(entry + gc::handler_entry::kNextState), row.next_state);
    }
}

// qel-fix: the title stored 0 and its handlers then wrote the race scene
// data's 31,168 bytes near guest 0.
TEST(SceneRegisterDeathTest, EndsTheTitleNamingTheRecordWhenItsAllocationFails) {
    // The world is built inside the statement, so it lives in the death test's child process.
    // Registration is held back until the arena refuses requests; otherwise the data block would
    // already have been served. The parentheses are escaped because the message is matched as a
    // regular expression.
    EXPECT_DEATH(
        {
            SceneWorld scene({.register_module = false});
            scene.arena.RefuseAll();
            scene.Register();
        },
        "race scene data could not be allocated \\(31168 bytes\\)");
}

class Rows : public testing::TestWithParam<Row> {};

// HandlerRan pairs the handler with the module's state while it ran, which is what proves the
// order. For the row from state 2 on message 3, the recorded state must be 38; a handler run
// before the move would record 2.
TEST_P(Rows, MoveTheModuleBeforeTheirHandlerRuns) {
    const Row& row = GetParam();
    SceneWorld scene;
    scene.answer_handlers = true;
    scene.SetState(row.state);
    scene.Send(row.message);
    const uint32_t expected = row.next_state == kKeep ? row.state : row.next_state;
    EXPECT_EQ(scene.State(), expected);
    if (row.handler == kEmpty) {
        EXPECT_TRUE(scene.handlers.empty());
        EXPECT_EQ(scene.empty_rows, 1u);
    } else {
        const std::vector<HandlerRan> once = {{row.handler, expected}};
        EXPECT_EQ(scene.handlers, once);
    }
}

// GoogleTest needs unique names made of letters, digits and underscores. State and message keep
// the two TogglesTheEffects rows apart. The first row becomes
// InState1Message0StartsTheSceneryAndGoesTo2.
std::string RowName(const testing::TestParamInfo<Row>& info) {
    const Row& row = info.param;
    return "InState" + std::to_string(row.state) + "Message" + std::to_string(row.message) + row.name +
           (row.next_state == kKeep ? std::string("AndKeepsItsState") : "AndGoesTo" + std::to_string(row.next_state));
}

INSTANTIATE_TEST_SUITE_P(SceneTable, Rows, testing::ValuesIn(kRows), RowName);

// Covers 41 states by 61 messages, 2,501 pairs, less the 11 that have a row. The ranges reach past
// the table's highest state, 38, and highest message, 58, so a new row beyond 40 or 60 needs wider
// loops.
TEST(SceneStateMachine, IgnoresEveryMessageWithoutARowInItsState) {
    SceneWorld scene;
    scene.answer_handlers = true;
    for (uint32_t state = 0; state <= 40; ++state) {
        for (uint32_t message = 0; message <= 60; ++message) {
            if (FindRow(state, message) != nullptr) continue;
            scene.SetState(state);
            scene.handlers.clear();
            scene.Send(message);
            ASSERT_EQ(scene.State(), state) << "message " << message << " in state " << state;
            ASSERT_TRUE(scene.handlers.empty()) << "message " << message << " in state " << state;
            ASSERT_EQ(scene.empty_rows, 0u) << "message " << message << " in state " << state;
        }
    }
}

// --- The race scene data.

TEST(SceneData, TheConstructorWritesOnlyTheLightVectorsWAndPreparesTheSevenModelConfigs) {
    SceneWorld scene({.register_module = false});
    constexpr uint32_t kBlock = 0x4D000000u;
    constexpr uint32_t kPattern = 0xA5C3E10Fu;
    // Fills the whole block with a known pattern first, so that a word the constructor leaves
    // alone can be told from one it sets, even one it sets to zero.
    for (uint32_t at = 0; at < data::kSize; at += 4) scene.image.Write<uint32_t>(kBlock + at, kPattern);
    const PPCContext ctx = test_support::race::Call(scene.image, &sub_8215D6C8, {kBlock});
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kBlock);

    std::vector<std::array<uint32_t, 3>> prepares;
    // The configs are 4,288 bytes apart from +48, so the seventh starts at +25,776 and ends at
    // +30,064, where the lights begin. The two zeros are padding: the list of seen calls is padded
    // the same way, so just the first argument is compared.
    for (uint32_t k = 0; k < 7; ++k) prepares.push_back({kBlock + 48 + 4288 * k, 0, 0});
    std::vector<std::array<uint32_t, 3>> seen;
    for (auto call : scene.CallsOf("ModelConfig::Prepare")) seen.push_back({call[0], 0, 0});
    EXPECT_EQ(seen, prepares);

    const uint32_t w = test_support::physics::TitleWordValue(gw::kLightW, ConstantSet::kScrambled);
    for (uint32_t at = 0; at < data::kSize; at += 4) {
        // Picks the w words of eleven 96-byte records that start at +30,080. Within a record these
        // are offsets 28, 44, 60, 76 and 92, which makes 55 words in all. The first is at +30,108;
        // offset 12 also ends a 16-byte vector but must keep the pattern.
        const bool light_w = at >= 30080 && at < 30080 + 96 * 11 && (at - 30080) % 96 >= 28 && (at - 30080) % 16 == 12;
        ASSERT_EQ(scene.Word(kBlock + at), light_w ? w : kPattern) << "+" << at;
    }
}

// The pointer word still holds the old address after the block is freed, so a non-zero word
// doesn't show that the data is alive.
TEST(SceneData, DestroyFreesTheBlockAndKeepsItsAddressInTheWord) {
    SceneWorld scene;
    const uint32_t block = scene.Data();
    test_support::race::Call(scene.image, &sub_8215D790, {});
    ASSERT_EQ(scene.arena.Frees().size(), 1u);
    EXPECT_EQ(scene.arena.Frees()[0], block);
    EXPECT_EQ(scene.Data(), block);
}

TEST(SceneData, DestroyDoesNothingWithoutAnObject) {
    SceneWorld scene({.register_module = false});
    scene.image.Write<uint32_t>(data::kPointer, 0);
    test_support::race::Call(scene.image, &sub_8215D790, {});
    EXPECT_TRUE(scene.arena.Frees().empty());
}

// --- The scenery.

struct SceneryCase {
    const char* name;
    uint32_t origin, key, word32;
    uint32_t split_flag, variant;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SceneryCase. Failures then show the case's name instead of its raw bytes.
void PrintTo(const SceneryCase& c, std::ostream* os) { *os << c.name; }

class Scenery : public testing::TestWithParam<SceneryCase> {};

TEST_P(Scenery, TheFirstUpdateCreatesTheSceneryWithItsVariantAndClearsTheToggle) {
    const SceneryCase& c = GetParam();
    SceneWorld scene({.origin = c.origin, .setup_key = c.key, .word32 = c.word32});
    // Starts from a non-zero toggle word so that the clear done by the first update is visible.
    scene.image.Write<uint32_t>(kModule + race_scene::module::kEffectsToggled, 0x77u);
    // Stale words below the stack pointer: the set-up record's unset words
    // must not carry them into the scenery.
    for (uint32_t at = test_support::kStackTop - test_support::kStackSize; at < test_support::kStackTop - 0x100;
         at += 4)
        scene.image.Write<uint32_t>(at, 0xA5C3E1F7u);
    scene.Send(0);
    EXPECT_EQ(scene.State(), 2u);
    EXPECT_EQ(scene.Toggled(), 0u);
    EXPECT_EQ(scene.Word(scene.Data() + data::kScenery), kSceneryRecord);
    const std::vector<std::string> order = {"Scenery::Create", "Scenery::CreateEntries", "Scenery::StartLoad"};
    EXPECT_EQ(scene.Calls(), order);
    EXPECT_EQ(scene.CallsOf("Scenery::CreateEntries")[0][0], kSceneryRecord);
    EXPECT_EQ(scene.CallsOf("Scenery::StartLoad")[0][0], kSceneryRecord);
    ASSERT_EQ(scene.scenery_setups.size(), 1u);
    const auto& record = scene.scenery_setups[0];
    using test_support::physics::TitleWordValue;
    // The set-up record's eleven words in order. Words 6 and 7 are a pair from a table with 8
    // bytes per variant, so variant 3 reads the words at +24 and +28. The remaining zeros must be
    // written explicitly, given the stale stack above.
    const std::array<uint32_t, 11> expected = {
        1, c.split_flag, 0, 0, 0, 0, TitleWordValue(gw::kCourseVariants + 8 * c.variant, ConstantSet::kScrambled),
        TitleWordValue(gw::kCourseVariants + 8 * c.variant + 4, ConstantSet::kScrambled), 0, 0, 0};
    EXPECT_EQ(record, expected);
}

// Keys 7 and 11 sit on either side of the range that forces variant 3. With word32 at 0, key 7
// gives variant 0 while key 10 still gives 3.
INSTANTIATE_TEST_SUITE_P(
    SceneScenery, Scenery,
    testing::Values(SceneryCase{"SplitScreenTakesWord32sVariant", 4, 2, 1, 1, 1},
                    SceneryCase{"SingleViewTakesWord32sVariant", 1, 2, 2, 0, 2},
                    SceneryCase{"Key8TakesVariant3", 3, 8, 0, 0, 3},
                    SceneryCase{"Key9TakesVariant3", 2, 9, 1, 0, 3},
                    SceneryCase{"Key10TakesVariant3WhateverWord32Holds", 4, 10, 0, 1, 3},
                    SceneryCase{"Key7TakesWord32sVariant", 6, 7, 0, 0, 0},
                    SceneryCase{"Key11TakesWord32sVariant", 1, 11, 2, 0, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The build.

struct BuildCase {
    const char* name;
    uint32_t origin, key, word32;
    std::vector<uint32_t> kinds;
    std::vector<std::array<uint32_t, 6>> inits;  // r4..r9
    // Runs parallel to inits: slots[i] is the index into kScreenSlots where the object initialised
    // with inits[i] must end up.
    std::vector<uint32_t> slots;
    uint32_t apply_r3, apply_r4;
};

void PrintTo(const BuildCase& c, std::ostream* os) { *os << c.name; }

class Build : public testing::TestWithParam<BuildCase> {};

TEST_P(Build, CreatesTheViewsPostEffectsThenItsScreenObjectsThenAppliesTheStageEffects) {
    const BuildCase& c = GetParam();
    SceneWorld scene({.origin = c.origin, .setup_key = c.key, .word32 = c.word32});
    const uint32_t d = scene.Data();
    // Puts stale non-zero words in the slots, so that a slot without an object passes the check
    // below just when the build has cleared it.
    for (uint32_t slot : data::kScreenSlots) scene.image.Write<uint32_t>(d + slot, 0xDEAD0000u + slot);
    scene.SetState(2);
    scene.Send(3);
    EXPECT_EQ(scene.State(), 38u);

    std::vector<std::string> order = {"RaceScene::SetUpCars", "RaceLights::SetUp"};
    for (size_t i = 0; i < c.kinds.size(); ++i) order.push_back("PostEffects::Create");
    for (size_t i = 0; i < c.inits.size(); ++i) order.push_back("ScreenObject::Init");
    order.push_back("StageEffects::Apply");
    EXPECT_EQ(scene.Calls(), order);
    EXPECT_EQ(scene.CallsOf("RaceScene::SetUpCars")[0][0], d + 16);
    EXPECT_EQ(scene.CallsOf("RaceLights::SetUp")[0][0], d + 30064);
    std::vector<uint32_t> kinds;
    for (auto call : scene.CallsOf("PostEffects::Create")) {
        EXPECT_EQ(call[0], 0u);
        kinds.push_back(call[1]);
    }
    EXPECT_EQ(kinds, c.kinds);

    // Each screen object: a 128,000-byte block, initialised with its words,
    // in its slot; the other slots cleared.
    ASSERT_EQ(scene.screen_inits.size(), c.inits.size());
    // Allocation 0 is the data block made by the registration, so screen object i is allocation 1
    // + i.
    const auto& allocations = scene.arena.Allocations();
    ASSERT_EQ(allocations.size(), 1 + c.inits.size());
    for (size_t i = 0; i < c.inits.size(); ++i) {
        EXPECT_EQ(allocations[1 + i].size, 128000u);
        EXPECT_EQ(scene.screen_inits[i][0], allocations[1 + i].address);
        const std::array<uint32_t, 6> words = {scene.screen_inits[i][1], scene.screen_inits[i][2],
                                               scene.screen_inits[i][3], scene.screen_inits[i][4],
                                               scene.screen_inits[i][5], scene.screen_inits[i][6]};
        EXPECT_EQ(words, c.inits[i]) << "screen object " << i;
    }
    // Maps a slot back to its object. For a split screen, slots {1, 2} mean that slot 0 must be 0,
    // slot 1 holds allocation 1 and slot 2 holds allocation 2.
    for (uint32_t k = 0; k < 3; ++k) {
        const auto at = std::find(c.slots.begin(), c.slots.end(), k);
        const uint32_t expected =
            at == c.slots.end() ? 0u : allocations[1 + static_cast<size_t>(at - c.slots.begin())].address;
        EXPECT_EQ(scene.Word(d + data::kScreenSlots[k]), expected) << "slot " << k;
    }
    const auto apply = scene.CallsOf("StageEffects::Apply");
    EXPECT_EQ(apply[0][0], c.apply_r3);
    EXPECT_EQ(apply[0][1], c.apply_r4);
}

// Origin 4 gives two objects, with 288 as second word where a single view has 576, and the second
// half has 288 again as its fourth word. The fifth word equals the slot index. Setup keys 8 to 10
// change just the arguments of StageEffects::Apply, from (0, word32) to (1, 0); the key 9 case
// still builds both halves.
const BuildCase kBuilds[] = {
    {"SplitScreenGetsSixEffectsAndTwoHalves", 4, 2, 5, {5, 9, 6, 7, 11, 10},
     {{1024, 288, 0, 0, 1, 599}, {1024, 288, 0, 288, 2, 601}}, {1, 2}, 0, 5},
    {"Origin1GetsThreeEffectsAndOneView", 1, 2, 5, {1, 2, 3}, {{1024, 576, 0, 0, 0, 599}}, {0}, 0, 5},
    {"Origin2GetsThreeEffectsAndOneView", 2, 3, 6, {1, 2, 3}, {{1024, 576, 0, 0, 0, 599}}, {0}, 0, 6},
    {"Origin3GetsThreeEffectsAndOneView", 3, 4, 0, {1, 2, 3}, {{1024, 576, 0, 0, 0, 599}}, {0}, 0, 0},
    {"Key8AppliesTheFixedStageEffects", 1, 8, 5, {1, 2, 3}, {{1024, 576, 0, 0, 0, 599}}, {0}, 1, 0},
    {"Key9AppliesTheFixedStageEffects", 4, 9, 5, {5, 9, 6, 7, 11, 10},
     {{1024, 288, 0, 0, 1, 599}, {1024, 288, 0, 288, 2, 601}}, {1, 2}, 1, 0},
    {"Key10AppliesTheFixedStageEffects", 2, 10, 5, {1, 2, 3}, {{1024, 576, 0, 0, 0, 599}}, {0}, 1, 0},
};

INSTANTIATE_TEST_SUITE_P(SceneBuild, Build, testing::ValuesIn(kBuilds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SceneBuildFailure, AScreenObjectThatCannotBeAllocatedLeavesItsSlot0AndIsNotInitialised) {
    SceneWorld scene({.origin = 4});
    // Requests count from 0, so number 2, the second half's block, is the first one refused. The
    // build must carry on regardless and still apply the stage effects once.
    scene.arena.RefuseFrom(2);  // the data block and the first half are served
    scene.SetState(2);
    scene.Send(3);
    const uint32_t d = scene.Data();
    EXPECT_EQ(scene.screen_inits.size(), 1u);
    EXPECT_EQ(scene.Word(d + data::kSplitView1), scene.arena.Allocations()[1].address);
    EXPECT_EQ(scene.Word(d + data::kSplitView2), 0u);
    EXPECT_EQ(scene.Count("StageEffects::Apply"), 1u);
}

// --- The effects switch's bookkeeping (the switch itself is faked by its callees).

TEST(SceneToggle, ATogglePairLeavesTheWordAt0AndTheEffectsAsTheyWere) {
    // Runs the pair once with 29 twice and once with 29 then 58, to show that either message
    // undoes a toggle made by the other.
    for (uint32_t second : {29u, 58u}) {
        SceneWorld scene;
        // The test jumps straight to state 38 without the first update, so the scenery's global is
        // filled in by hand.
        scene.image.Write<uint32_t>(gw::kSceneryGlobal, kSceneryRecord);
        scene.image.Write<uint32_t>(kModule + race_scene::module::kEffectsToggled, 0);  // as the first update leaves it
        scene.SetState(38);
        scene.Send(29);
        EXPECT_EQ(scene.Toggled(), 1u);
        EXPECT_TRUE(scene.no_history);
        scene.Send(second);
        EXPECT_EQ(scene.Toggled(), 0u) << second;
        EXPECT_FALSE(scene.no_history) << second;
        EXPECT_EQ(scene.Count("PostEffects::ToggleNoHistory"), 2u);
    }
}

TEST(SceneToggle, AnyNonZeroWordFlipsTo0) {
    SceneWorld scene;
    scene.image.Write<uint32_t>(gw::kSceneryGlobal, kSceneryRecord);
    scene.SetState(38);
    // Just the top bit is set. Testing the low bit, or treating the word as a signed number above
    // zero, would take this for off and fail to flip it to 0.
    scene.image.Write<uint32_t>(kModule + race_scene::module::kEffectsToggled, 0x80000000u);
    scene.Send(58);
    EXPECT_EQ(scene.Toggled(), 0u);
}

// Message 29 has no row in state 32, so the second one neither flips the word nor reaches the
// effects. Message 3 then finds the word still at 1 and switches back, which makes the second
// ToggleNoHistory call.
TEST(SceneToggle, IsIgnoredWhileRestartingAndAPendingToggleIsUndoneWhenTheLoadingEnds) {
    SceneWorld scene;
    scene.image.Write<uint32_t>(gw::kSceneryGlobal, kSceneryRecord);
    scene.image.Write<uint32_t>(kModule + race_scene::module::kEffectsToggled, 0);
    scene.SetState(38);
    scene.Send(29);
    scene.Send(44);
    EXPECT_EQ(scene.State(), 32u);
    scene.Send(29);
    EXPECT_EQ(scene.Toggled(), 1u) << "ignored in state 32";
    EXPECT_EQ(scene.Count("PostEffects::ToggleNoHistory"), 1u);
    scene.Send(3);
    EXPECT_EQ(scene.State(), 38u);
    EXPECT_EQ(scene.Toggled(), 0u);
    EXPECT_FALSE(scene.no_history) << "switched back";
    EXPECT_EQ(scene.Count("PostEffects::ToggleNoHistory"), 2u);
}

TEST(SceneToggle, TheLoadingsEndWithoutAPendingToggleSwitchesNothing) {
    SceneWorld scene;
    scene.SetState(32);
    scene.image.Write<uint32_t>(kModule + race_scene::module::kEffectsToggled, 0);
    scene.Send(3);
    EXPECT_EQ(scene.State(), 38u);
    EXPECT_EQ(scene.Count("PostEffects::ToggleNoHistory"), 0u);
}

// --- The release.

TEST(SceneRelease, ReleasesTheSceneryAndSceneFreesTheScreenObjectsAndThenTheData) {
    SceneWorld scene({.origin = 4});
    scene.SetState(2);
    scene.Send(3);
    const uint32_t d = scene.Data();
    const uint32_t half1 = scene.Word(d + data::kSplitView1);
    const uint32_t half2 = scene.Word(d + data::kSplitView2);
    scene.image.Write<uint32_t>(kSceneRecord + kSceneRefs, 0);
    // Drops the calls made by the build, so that the order compared below holds those of the
    // release alone.
    scene.race.ClearTrace();
    scene.SetState(37);
    scene.Send(50);
    EXPECT_EQ(scene.State(), 35u);
    // The values are the number of frees already made when each destructor ran. {0, 1} means
    // destroy, free, destroy, free; running both destructors before any free would give {0, 0}.
    EXPECT_EQ(scene.frees_at_destroy, (std::vector<size_t>{0, 1})) << "each object destroyed, then freed";

    std::vector<std::string> order = {"RaceScene::FreeScenery", "Scene::Reset"};
    // All 50 release calls are made even though the scene goes away at the third, which leaves 50
    // - 3 = 47 calls that run without a scene.
    for (int i = 0; i < 50; ++i) order.push_back("Scene::Release");
    order.insert(order.end(), {"PostEffects::DestroyRace", "ScreenObject::~ScreenObject", "ScreenObject::~ScreenObject"});
    EXPECT_EQ(scene.Calls(), order);
    EXPECT_TRUE(scene.scene_freed) << "the third release frees the scene";
    EXPECT_EQ(scene.Word(gw::kSceneRecord), 0u);
    EXPECT_EQ(scene.scene_steps_without_scene, 47u);
    const auto destroyed = scene.CallsOf("ScreenObject::~ScreenObject");
    EXPECT_EQ(destroyed[0][0], half1);
    EXPECT_EQ(destroyed[1][0], half2);
    // The data block goes last because it holds the slots that name the two halves.
    const std::vector<uint32_t> freed = {half1, half2, d};
    EXPECT_EQ(scene.arena.Frees(), freed);
    for (uint32_t slot : data::kScreenSlots) EXPECT_EQ(scene.Word(d + slot), 0u);
    EXPECT_EQ(scene.Data(), d) << "the word keeps the freed block's address";
}

// A single view fills just the first slot. The empty ones must cause neither a destructor call nor
// a free, which leaves two frees: the view's object, then the data block.
TEST(SceneRelease, ASlotWithoutAnObjectIsOnlyCleared) {
    SceneWorld scene({.origin = 1});
    scene.SetState(2);
    scene.Send(3);
    const uint32_t d = scene.Data();
    const uint32_t single = scene.Word(d + data::kSingleView);
    scene.image.Write<uint32_t>(d + data::kSplitView1, 0);
    scene.image.Write<uint32_t>(d + data::kSplitView2, 0);
    scene.SetState(37);
    scene.Send(50);
    EXPECT_EQ(scene.Count("ScreenObject::~ScreenObject"), 1u);
    const std::vector<uint32_t> freed = {single, d};
    EXPECT_EQ(scene.arena.Frees(), freed);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace scene_test
