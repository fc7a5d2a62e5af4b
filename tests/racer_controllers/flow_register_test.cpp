// RaceFlow::Register: the module's words and its 53 handler entries, read
// back from the table MessageHandlers::Add filled, against the flow's state
// machine as flow_table.h writes it out.
#include <gtest/gtest.h>

#include <string>

#include "flow_fixture.h"
#include "flow_table.h"
#include "records/message_tables.h"
#include "records/race_flow.h"

namespace flow_test {
namespace {
namespace QEL_TEST_UNIT {

namespace gc = ::game_core;
namespace mod = ::race_flow::module;
using test_support::race_flow::kModule;
using test_support::race_flow::MakeRaceFlowImage;

// Entries are counted from 0 and start at the module's own base address, so Entry(0) is kModule
// and Entry(kTableSize) is the first slot past the table.
uint32_t Entry(uint32_t i) { return kModule + gc::handler_entry::kSize * i; }

class Built : public testing::Test {
protected:
    // The origin goes into the image before RegisterModule runs, because registration derives the
    // second player's number from it. The default lets the plain tests build the fixture without
    // an argument.
    explicit Built(uint32_t origin = 1) : image_(MakeRaceFlowImage({.origin = origin})), fakes_(image_) {
        PrepareModule(image_, fakes_);
        RegisterModule(image_);
    }
    uint32_t Word(uint32_t at) const { return image_.Read<uint32_t>(at); }

    // Must stay declared before fakes_, which is constructed from it: members initialise in
    // declaration order.
    GuestImage image_;
    FakeCallees fakes_;
};

TEST_F(Built, TheModuleIsInState1WithTheTable) {
    // The literal repeats the static_assert on kTableSize, so adding a row means changing both.
    EXPECT_EQ(Word(kModule + mod::kEntryCount), 53u);
    EXPECT_EQ(ModuleState(image_), 1u);
    EXPECT_EQ(Word(kModule + mod::kFlags), 0u) << "the held-start bit starts clear";
}

TEST_F(Built, EveryEntryHoldsItsKeyHandlerAndNextStateInTableOrder) {
    for (uint32_t i = 0; i < kTableSize; ++i) {
        const Row& row = kTable[i];
        const uint32_t entry = Entry(i);
        // The trace counts from 1 while i counts from 0: i = 0 reports "entry 1: state 1 message
        // 0".
        SCOPED_TRACE("entry " + std::to_string(i + 1) + ": state " + std::to_string(row.state) + " message " +
                     std::to_string(row.message));
        EXPECT_EQ(Word(entry + gc::message_key::kState), row.state);
        EXPECT_EQ(Word(entry + gc::message_key::kId), row.message);
        EXPECT_EQ(Word(entry + gc::message_key::kA), 0u);
        EXPECT_EQ(Word(entry + gc::message_key::kB), 0u);
        const uint32_t delegate = entry + gc::handler_entry::kDelegate;
        // The entry points at the delegate embedded in itself, so its bytes copied elsewhere would
        // still point at the old place.
        EXPECT_EQ(Word(entry + gc::handler_entry::kDelegatePointer), delegate);
        // State 37's tick names kEmptyFunction, a real address, so it takes this branch. A kNone
        // row such as {3, 5, kNone, 5} only changes the state.
        if (row.handler != kNone) {
            EXPECT_EQ(Word(delegate + gc::table_delegate::kClass), gc::table_delegate::kMemberFunctionClass);
            EXPECT_EQ(Word(delegate + gc::table_delegate::kObject), kModule);
            EXPECT_EQ(Word(delegate + gc::table_delegate::kFunction), row.handler);
        } else {
            EXPECT_EQ(Word(delegate + gc::table_delegate::kClass), gc::table_delegate::kEmptyClass);
            EXPECT_EQ(Word(delegate + gc::table_delegate::kObject), 0u);
            EXPECT_EQ(Word(delegate + gc::table_delegate::kFunction), 0u);
        }
        // The delegate's last two words and the description's word after it.
        for (uint32_t w = 12; w < gc::table_delegate::kSize; w += 4) EXPECT_EQ(Word(delegate + w), 0u) << "+" << w;
        // A stored 0 (kKeep) means the state stays, which is unambiguous because no row uses state
        // 0.
        EXPECT_EQ(Word(entry + gc::handler_entry::kNextState), row.next_state);
    }
}

TEST_F(Built, NoEntryFollowsTheTable) {
    // Every row has a nonzero state, so one entry too many would show in this slot's key.
    const uint32_t after = Entry(kTableSize);
    for (uint32_t w = 0; w < gc::message_key::kSize; w += 4) EXPECT_EQ(Word(after + w), 0u);
    EXPECT_EQ(Word(after + gc::handler_entry::kDelegate), gc::table_delegate::kEmptyClass);
}

// The second player's car takes local player number 1 unless the race was
// set up by the online lobby (origin 6); the first player's is always 0.
struct OriginCase {
    const char* name;
    uint32_t origin;
    uint32_t second_player;
};

void PrintTo(const OriginCase& c, std::ostream* os) { *os << c.name; }

class Origins : public Built, public testing::WithParamInterface<OriginCase> {
protected:
    // GetParam() is static and set before construction, so it can feed the base's constructor.
    Origins() : Built(GetParam().origin) {}
};

TEST_P(Origins, SetTheSecondPlayersNumber) {
    EXPECT_EQ(Word(kModule + mod::kFirstPlayer), 0u);
    EXPECT_EQ(Word(kModule + mod::kSecondPlayer), GetParam().second_player);
}

// Origins 5 and 7 bracket the special 6, and 0x106 fails if only the low byte is compared. The
// names become test names, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Flow, Origins,
    testing::Values(OriginCase{"AFrontEndRaceGivesOne", 1, 1}, OriginCase{"TheOnlineLobbyGivesZero", 6, 0},
                    OriginCase{"TheOriginAfterAResetGivesOne", 7, 1}, OriginCase{"OriginFiveGivesOne", 5, 1},
                    OriginCase{"ANumberWhoseLowByteIsSixGivesOne", 0x106, 1},
                    OriginCase{"ZeroGivesOne", 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace flow_test
