// RaceRules::Register: the race progress record it creates, keeps and
// resets, the module's state, and its 87 handler entries read back from the
// table MessageHandlers::Add filled, against the rules' table as
// rules_table.h writes it out.
#include <gtest/gtest.h>

#include <string>

#include "records/message_tables.h"
#include "records/race_tasks.h"
#include "rules_fixture.h"
#include "rules_table.h"

namespace rules_test {
namespace {
namespace QEL_TEST_UNIT {

namespace gc = ::game_core;

// Entries are packed from the module's own base with no header before them, so Entry(0) is kModule
// itself and Entry(kTableSize) is the slot just past the last row.
uint32_t Entry(uint32_t i) { return kModule + gc::handler_entry::kSize * i; }

// Constructing RulesModule is the whole action in this suite: the registration has already run
// when the constructor returns, so the cases only read what it left.
TEST(RulesRegister, LeavesTheModuleInState1With87Entries) {
    RulesModule rules;
    EXPECT_EQ(rules.Word(kModule + gc::message_handlers::kCount), 87u);
    EXPECT_EQ(rules.State(), 1u);
}

TEST(RulesRegister, EveryEntryHoldsItsKeyHandlerAndNextStateInTableOrder) {
    RulesModule rules;
    for (uint32_t i = 0; i < kTableSize; ++i) {
        const Row& row = kTable[i];
        const uint32_t entry = Entry(i);
        SCOPED_TRACE("row " + std::to_string(i + 1) + ": state " + std::to_string(row.state) + " message " +
                     std::to_string(row.message) + " " + row.handler_name);
        EXPECT_EQ(rules.Word(entry + gc::message_key::kState), row.state);
        EXPECT_EQ(rules.Word(entry + gc::message_key::kId), row.message);
        // Both extra key words are zero in every row, so a message sent with a nonzero a or b
        // finds no row, whatever its id and the state.
        EXPECT_EQ(rules.Word(entry + gc::message_key::kA), 0u);
        EXPECT_EQ(rules.Word(entry + gc::message_key::kB), 0u);
        const uint32_t delegate = entry + gc::handler_entry::kDelegate;
        // The entry refers to its delegate by absolute address, and that must be the delegate
        // inside this same entry. A pointer carried over from another copy of the entry fails
        // here.
        EXPECT_EQ(rules.Word(entry + gc::handler_entry::kDelegatePointer), delegate);
        if (row.handler != kNone) {
            EXPECT_EQ(rules.Word(delegate + gc::table_delegate::kClass), gc::table_delegate::kMemberFunctionClass);
            EXPECT_EQ(rules.Word(delegate + gc::table_delegate::kObject), kModule) << "the module is the object";
            EXPECT_EQ(rules.Word(delegate + gc::table_delegate::kFunction), row.handler);
        } else {
            // A row without a handler still holds a delegate of the empty class rather than a null
            // pointer, so the pump can invoke it like any other.
            EXPECT_EQ(rules.Word(delegate + gc::table_delegate::kClass), gc::table_delegate::kEmptyClass);
            EXPECT_EQ(rules.Word(delegate + gc::table_delegate::kObject), 0u);
            EXPECT_EQ(rules.Word(delegate + gc::table_delegate::kFunction), 0u);
        }
        // From byte 12 to the delegate's end each word must be zero in both kinds of row, so stale
        // bytes left in an entry show up.
        for (uint32_t w = 12; w < gc::table_delegate::kSize; w += 4)
            EXPECT_EQ(rules.Word(delegate + w), 0u) << "delegate +" << w;
        EXPECT_EQ(rules.Word(entry + gc::handler_entry::kNextState), row.next_state);
    }
}

TEST(RulesRegister, AddsNoEntryAfterTheTable) {
    RulesModule rules;
    const uint32_t after = Entry(kTableSize);
    // The unused slot has a zero key but a delegate of the empty class, so it is not expected to
    // be blank memory throughout.
    for (uint32_t w = 0; w < gc::message_key::kSize; w += 4) EXPECT_EQ(rules.Word(after + w), 0u) << "+" << w;
    EXPECT_EQ(rules.Word(after + gc::handler_entry::kDelegate), gc::table_delegate::kEmptyClass);
}

TEST(RulesRegister, KeepsTheCreatedRecordInTheProgressWordAndTheModuleAndResetsIt) {
    RulesModule rules;
    EXPECT_EQ(rules.creates, 1u);
    EXPECT_EQ(rules.Word(::race_tasks::kRaceProgressWord), kProgressRecord) << "Create's store stays";
    EXPECT_EQ(rules.Word(kModule + ::race_rules::module::kProgress), kProgressRecord)
        << "the word is read after Create, not the one it held before (" << std::hex << kOldProgressWord << ")";
    // This has to be an ASSERT: with no reset recorded, the next line would index an empty vector.
    ASSERT_EQ(rules.resets.size(), 1u);
    EXPECT_EQ(rules.resets[0], kProgressRecord);
}

TEST(RulesRegister, LeavesTheHandlersSharedWordsAsTheyWere) {
    RulesModule rules;
    // The progress word is skipped because the registration fills it; a registration that starts
    // to write another word in this range fails with that word's offset.
    for (uint32_t at = 9608; at < ::race_rules::module::kSize; at += 4) {
        if (at == ::race_rules::module::kProgress) continue;
        EXPECT_EQ(rules.Word(kModule + at), kStaleWord) << "+" << at << " is the handlers' to set";
    }
}

// qel-fix: a failed allocation leaves 0 in the progress word; the record at
// guest address 0 is not reset (which would write over the bottom of guest
// memory), and the module is registered all the same.
TEST(RulesRegister, DoesNotResetARecordThatCouldNotBeCreated) {
    RulesModule rules({.created_record = 0});
    EXPECT_EQ(rules.creates, 1u);
    EXPECT_TRUE(rules.resets.empty()) << "Reset was given the record at guest address 0";
    EXPECT_EQ(rules.Word(kModule + ::race_rules::module::kProgress), 0u);
    EXPECT_EQ(rules.State(), 1u);
    EXPECT_EQ(rules.Word(kModule + gc::message_handlers::kCount), 87u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace rules_test
