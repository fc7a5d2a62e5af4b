/*
 * Calls functions through qel::kFunctionTable by guest address, so the tests see what the table
 * holds rather than what a symbol names. With its switch off, each row of kMemoryStringOverrides
 * must pass the call on exactly once, with the context unchanged on the way in and afterwards. The
 * stack probe must leave the context alone with the switch on and off. A fake body bound at the
 * row's address records the call, and SameContext compares whole register states.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "c_runtime/flags.h"
#include "c_runtime/mem_overrides.h"
#include "memory_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using memory_tests::MemoryTest;
using memory_tests::SwitchSetting;

PPCFunc* FunctionTableEntry(uint32_t address) {
    // The table ends at the entry with a null host, so an unknown address gives null, which both
    // tests rule out before they call.
    for (const PPCFuncMapping* entry = qel::kFunctionTable; entry->host; ++entry) {
        if (entry->guest == address) return entry->host;
    }
    return nullptr;
}

bool SameContext(const PPCContext& a, const PPCContext& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; }

class OverrideRows : public MemoryTest, public testing::WithParamInterface<guest::OverrideRow> {};

TEST_P(OverrideRows, WithTheSwitchOffTheTableEntryRunsTheTranslatedFunctionUntouched) {
    const guest::OverrideRow& row = GetParam();
    PPCFunc* entry = FunctionTableEntry(row.address);
    ASSERT_NE(entry, nullptr) << row.name << " is not in the function table";
    EXPECT_NE(entry, row.translated) << row.name << ": the table holds the translated body, not the override";

    SwitchSetting off(row.flag(), false);
    fakes_.BindBody(row.address);
    ctx_.r3 = 0x40000010;
    ctx_.r4 = 0x40000020;
    ctx_.r5 = 0x30;
    ctx_.r6 = 0x40;
    ctx_.lr = 0x82000404;
    const PPCContext before = ctx_;
    entry(ctx_, image_.base());

    const auto calls = fakes_.CallsTo(row.address);
    ASSERT_EQ(calls.size(), 1u) << row.name;
    EXPECT_TRUE(SameContext(calls[0].at_entry, before)) << row.name;
    EXPECT_TRUE(SameContext(ctx_, before)) << row.name << " changed the context itself";
}

INSTANTIATE_TEST_SUITE_P(Table, OverrideRows, testing::ValuesIn(c_runtime::kMemoryStringOverrides),
                         [](const testing::TestParamInfo<guest::OverrideRow>& info) {
                             std::string name = info.param.name;
                             for (char& c : name) {
                                 // GoogleTest allows only letters, digits and underscores in these
                                 // names, and isalnum is undefined for a negative char, hence the
                                 // cast.
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

TEST_F(MemoryTest, TheStackProbeChangesNothingWhateverTheSwitches) {
    for (bool on : {true, false}) {
        SwitchSetting runtime(FLAGS_native_c_runtime_storage_(), on);
        ctx_.r0 = 0x1234;
        ctx_.r11 = 0x5678;
        // Becomes 0xFFFFFFFFFFFFD000, so a change to either half of the register shows.
        ctx_.r12 = static_cast<uint64_t>(-0x3000);
        ctx_.ctr = 0x9ABC;
        const PPCContext before = ctx_;
        PPCFunc* probe = FunctionTableEntry(0x825A9934);
        ASSERT_NE(probe, nullptr);
        probe(ctx_, image_.base());
        EXPECT_TRUE(SameContext(ctx_, before));
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
