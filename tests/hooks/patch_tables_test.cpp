// Every patch is what the function table holds at its guest address, so that
// translated callers, indirect calls and the runtime all reach it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/overrides.h"
#include "helpers/overrides.h"
#include "hooks/game_patches.h"
#include "kivo/kernel_imports.h"
#include "last_error/overrides.h"
#include "qel_pch.h"
#include "time_hooks/overrides.h"
#include "user/overrides.h"

namespace {
namespace QEL_TEST_UNIT {

PPCFunc* TableEntry(uint32_t address) {
    for (const PPCFuncMapping* m = qel::kFunctionTable; m->host != nullptr; ++m)
        if (m->guest == address) return m->host;
    return nullptr;
}

template <size_t N>
void ExpectInTheFunctionTable(const std::array<guest::OverrideRow, N>& rows) {
    for (const auto& row : rows) {
        EXPECT_EQ(TableEntry(row.address), row.native) << row.name;
        EXPECT_EQ(row.flag, nullptr) << row.name << " has no switch";
    }
}

TEST(PatchTables, EveryPatchIsInTheFunctionTable) {
    ExpectInTheFunctionTable(time_hooks::kOverrides);
    ExpectInTheFunctionTable(helpers::kOverrides);
    ExpectInTheFunctionTable(last_error::kOverrides);
    ExpectInTheFunctionTable(user::kOverrides);
    ExpectInTheFunctionTable(display::kOverrides);
    ExpectInTheFunctionTable(hooks::kGamePatches);
}

TEST(PatchTables, TheSemaphoreImportIsAtItsThunk) {
    EXPECT_EQ(TableEntry(0x825DB4A4 + 16 * 156), &__imp__KeReleaseSemaphore);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
