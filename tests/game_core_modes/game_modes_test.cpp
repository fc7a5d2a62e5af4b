// The game mode factory by id, the constructed base and the destructors.
#include <gtest/gtest.h>

#include "modes_fixture.h"
#include "records/boot_mode.h"
#include "records/game_modes.h"
#include "records/guest_heap.h"
#include "records/message_tables.h"

namespace game_core_test {
namespace {
namespace QEL_TEST_UNIT {

using namespace game_core;

// One factory id with what it must produce. The class words are compared with the first word of
// the mode and the first word of its message record.
struct ModeCase {
    const char* name;
    uint32_t id;
    uint32_t size;          // 0: no object
    uint32_t mode_class, messages_class;
    bool clears_word = false;              // an 852-byte mode whose constructor clears +848
};

// Ids 0, 11, 13 and anything far out of range have no mode. In each row with an object the
// messages class lies 12 bytes below the mode class, as 0x82006B64 does for 0x82006B70, which
// helps when checking a new row.
const ModeCase kModeCases[] = {
    {"Id0", 0, 0, 0, 0},
    {"Race", 1, 167264, 0x82006D34u, 0x82006D28u},
    {"Mode2", 2, 852, 0x82006B9Cu, 0x82006B90u},
    {"Boot", 3, 10460, 0x82006B70u, 0x82006B64u},
    {"Mode4", 4, 852, 0x82006BE0u, 0x82006BD4u},
    {"Mode5", 5, 852, 0x82006C24u, 0x82006C18u},
    {"Mode6", 6, 852, 0x82010A48u, 0x82010A3Cu, true},
    {"Mode7", 7, 852, 0x82010FB0u, 0x82010FA4u},
    {"Mode8", 8, 87768, 0x82006D60u, 0x82006D54u},
    {"Mode9", 9, 852, 0x82006CACu, 0x82006CA0u},
    {"Mode10", 10, 852, 0x82006CF0u, 0x82006CE4u},
    {"Id11", 11, 0, 0, 0},
    {"Mode12", 12, 852, 0x82006C6Cu, 0x82006C60u},
    {"Id13", 13, 0, 0, 0},
    {"IdFar", 0xFFFFFFFFu, 0, 0, 0},
};

class GameModesCreate : public ModesTest, public testing::WithParamInterface<ModeCase> {
protected:
    // The binding is done in the constructor because the factory runs the mode's own constructor
    // at once, so whatever that calls has to be in place before the test body begins.
    GameModesCreate() { BindOtherAreas(); }
};

TEST_P(GameModesCreate, MakesTheModeOfItsId) {
    const ModeCase& c = GetParam();
    // The first argument is a marker value here and 0 in the other tests; the expected mode is the
    // same for both and depends on the id.
    const uint32_t mode = static_cast<uint32_t>(Call(&sub_821077A8, 0x12345678u, c.id));
    if (c.size == 0) {
        EXPECT_EQ(mode, 0u);
        // An id without a mode must be turned away before any memory is requested, not after.
        EXPECT_TRUE(allocations_.empty());
        return;
    }
    // This has to be an `ASSERT`, as the next lines read element 0 of the list.
    ASSERT_EQ(allocations_.size(), 1u);
    EXPECT_EQ(allocations_[0].second, c.size);
    EXPECT_EQ(mode, allocations_[0].first);
    EXPECT_EQ(Read<uint32_t>(mode + game_mode::kClass), c.mode_class);
    EXPECT_EQ(Read<uint32_t>(mode + game_mode::kMessages), c.messages_class);
    // The tick delegate is embedded in the mode and reached through a pointer. A fresh mode points
    // at its own base delegate, and starting the boot mode later puts another one in place.
    EXPECT_EQ(Read<uint32_t>(mode + game_mode::kTickDelegatePointer), mode + game_mode::kTickDelegate);
    EXPECT_EQ(Read<uint32_t>(mode + game_mode::kTickDelegate), game_mode::kBaseTickDelegateClass);
    const uint32_t record = mode + game_mode::kMessages;
    EXPECT_EQ(Read<uint32_t>(record + game_messages::kTableCount), 0u);
    EXPECT_EQ(Read<uint32_t>(record + game_messages::kPending), 0u);
    EXPECT_EQ(Read<uint32_t>(record + game_messages::kReadCounter), 0u);
    // The ring is 600 bytes: 50 messages of 12 bytes each. `ASSERT` stops at the first word that
    // is not zero, where `EXPECT` could print 150 failures.
    for (uint32_t w = 0; w < 600; w += 4) ASSERT_EQ(Read<uint32_t>(record + game_messages::kRing + w), 0u) << w;
    // 0xCDCDCDCD is what untouched memory of a new allocation holds here. Leaving the pointers
    // unset does no harm to a reader that goes by the table count, which is 0.
    EXPECT_EQ(Read<uint32_t>(record + game_messages::kTables), 0xCDCDCDCDu) << "the table pointers are left";
    if (c.id == mode_id::kBoot) {
        EXPECT_EQ(Read<uint32_t>(mode + boot_mode::kTable + message_handlers::kCount), 0u);
        EXPECT_EQ(Read<uint32_t>(mode + boot_mode::kTableState), 0u);
        EXPECT_EQ(Read<uint32_t>(mode + boot_mode::kTable + handler_entry::kDelegate), table_delegate::kEmptyClass);
    } else if (c.size == game_mode::kSmallModeSize) {
        // +848 is the last word of an 852-byte mode. Of these modes only id 6 clears it, so in the
        // others the allocation's fill pattern must still be there.
        EXPECT_EQ(Read<uint32_t>(mode + 848), c.clears_word ? 0u : 0xCDCDCDCDu) << "word +848";
    }
}

using GameModesFailedAllocation = GameModesCreate;

// The alias above gives the same fixture a second suite name, so these tests can have their own
// list of cases. A constructor run after the failed allocation would write its fields from address
// 0 on.
TEST_P(GameModesFailedAllocation, GivesNoModeAndNoConstructor) {
    const ModeCase& c = GetParam();
    FailAllocationsOf(c.size);
    EXPECT_EQ(Call(&sub_821077A8, 0, c.id), 0u);
}

std::string CaseName(const testing::TestParamInfo<ModeCase>& info) { return info.param.name; }
// Failing an allocation means something only for ids that make one, so the four rows of size 0 are
// dropped and eleven remain.
std::vector<ModeCase> ModesWithObjects() {
    std::vector<ModeCase> cases;
    for (const ModeCase& c : kModeCases)
        if (c.size != 0) cases.push_back(c);
    return cases;
}
INSTANTIATE_TEST_SUITE_P(ById, GameModesCreate, testing::ValuesIn(kModeCases), CaseName);
INSTANTIATE_TEST_SUITE_P(ById, GameModesFailedAllocation, testing::ValuesIn(ModesWithObjects()), CaseName);

class GameModeTeardown : public ModesTest, public testing::WithParamInterface<uint32_t> {};

// The flags 0 to 3 separate bit 0 from bit 1: 2 must not free, 3 must. Each destructor is run on a
// mode the factory has just made.
TEST_P(GameModeTeardown, RestoresTheBaseTablesAndFreesOnlyWithBitZero) {
    const uint32_t flags = GetParam();
    const uint32_t mode = static_cast<uint32_t>(Call(&sub_821077A8, 0, 4));
    EXPECT_EQ(Call(&sub_82106E38, mode, flags), mode);
    // With bit 0 set the mode has been freed by now, so these reads count on the test heap leaving
    // freed memory as it was.
    EXPECT_EQ(Read<uint32_t>(mode + game_mode::kClass), game_mode::kBaseClass);
    EXPECT_EQ(Read<uint32_t>(mode + game_mode::kMessages), game_mode::kBaseMessagesClass);
    EXPECT_EQ(Freed(), (flags & 1) ? std::vector<uint32_t>{mode} : std::vector<uint32_t>{});

    const uint32_t boot = static_cast<uint32_t>(Call(&sub_821077A8, 0, 3));
    Call(&sub_82106D68, boot, flags);
    EXPECT_EQ(Read<uint32_t>(boot + game_mode::kClass), game_mode::kBaseClass);
    EXPECT_EQ(Read<uint32_t>(boot + game_mode::kMessages), game_mode::kBaseMessagesClass);
    // `Freed` adds up over the whole test: the mode above and the boot mode make two when bit 0 is
    // set.
    EXPECT_EQ(Freed().size(), (flags & 1) ? 2u : 0u);
}
INSTANTIATE_TEST_SUITE_P(Flags, GameModeTeardown, testing::Values(0u, 1u, 2u, 3u));

// The lookup table holds every function of the program, as the program fills
// it: a call through CallUnbuilt finds a built callee and stops at the first
// unbuilt one.
class GameModesDeathTest : public ModesTest {
protected:
    GameModesDeathTest() {
        // The table has no length; an entry whose `host` is null ends it.
        for (const PPCFuncMapping* m = qel::kFunctionTable; m->host; ++m)
            image_.PlaceInLookupTable(static_cast<uint32_t>(m->guest), m->host);
    }
};

// Race mode 1 builds its race cameras task, the trackside object included,
// and reaches the race overlays' built Clear: the whole mode is made, its
// overlay slot table empty.
TEST_F(GameModesDeathTest, TheRaceModeIsBuiltWholeWithItsOverlaySlotsCleared) {
    const uint32_t mode = static_cast<uint32_t>(Call(&sub_821077A8, 0, mode_id::kRace));
    // Without a mode the loop below would read from low addresses near 0, so the test stops here.
    ASSERT_NE(mode, 0u);
    for (uint32_t n = 0; n < 25; ++n)
        EXPECT_EQ(Read<uint32_t>(mode + race_mode_layout::kModule8Overlays + 4 * n), 0u) << "slot " << n;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace game_core_test
