// The callable names the function lists give: an overridden function's name
// is its override, every other one forwards to its body, and no name of the
// program library is weak, so no link can put a forward in an override's
// place.
#include <elf.h>
#include <gtest/gtest.h>

#include <vector>

#include "c_runtime/flags.h"
#include "qel_pch.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/program_library.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

using test_support::FakeCallees;
using test_support::GuestImage;
using test_support::MakeContext;
using test_support::ScopedSwitch;

constexpr uint32_t kR1 = 0x7000F000;
constexpr uint32_t kMemcpy = 0x825A7410;         // overridden (native_memcpy)
constexpr uint32_t kPoolsReset = 0x820C3C80;     // translated, no override
constexpr uint32_t kSource = 0x40001000, kDestination = 0x40002000;

// Walks the table linearly up to the row with a null host. An address without a row gives nullptr,
// which callers must check before calling the entry.
PPCFunc* TableEntry(uint32_t address) {
    for (const PPCFuncMapping* row = qel::kFunctionTable; row->host != nullptr; ++row)
        if (row->guest == address) return row->host;
    return nullptr;
}

TEST(FunctionLists, AnOverriddenFunctionsEntryIsItsOverride) {
    GuestImage image;
    FakeCallees fakes(image);
    // The fake takes the place of the body only, not of the table's entry, so its call count tells
    // whether the entry went on to the body.
    fakes.BindBody(kMemcpy);  // the translated memcpy, as a recording fake
    for (uint32_t k = 0; k < 16; ++k) image.Write<uint8_t>(kSource + k, static_cast<uint8_t>(0xA0 + k));
    PPCFunc* entry = TableEntry(kMemcpy);
    ASSERT_NE(entry, nullptr);
    // Each call starts from a fresh context, so registers changed by the first run can't affect
    // the second. The arguments follow memcpy: destination, source, size.
    auto call = [&] {
        PPCContext ctx = MakeContext(kR1);
        ctx.r3 = kDestination;
        ctx.r4 = kSource;
        ctx.r5 = 16;
        entry(ctx, image.base());
    };
    {
        ScopedSwitch native(FLAGS_native_memcpy_storage_(), true);
        call();
        EXPECT_EQ(fakes.CallCount(kMemcpy), 0u) << "a forward would have run the body";
        // The body was not called, so the bytes 0xA0 to 0xAF can only have been copied by the
        // override itself.
        for (uint32_t k = 0; k < 16; ++k) EXPECT_EQ(image.Read<uint8_t>(kDestination + k), 0xA0 + k);
    }
    {
        ScopedSwitch translated(FLAGS_native_memcpy_storage_(), false);
        call();
        // The same entry with the flag off hands over to the body, taking the count from 0 to 1.
        // That the flag matters at all shows the entry is the override.
        EXPECT_EQ(fakes.CallCount(kMemcpy), 1u);
    }
}

TEST(FunctionLists, AFunctionWithoutAnOverrideForwardsToItsBody) {
    GuestImage image;
    FakeCallees fakes(image);
    // The fake leaves a mark in r3, which shows below that the forward passes on the caller's own
    // context.
    fakes.BindBody(kPoolsReset, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0x5EED; });
    PPCFunc* entry = TableEntry(kPoolsReset);
    ASSERT_NE(entry, nullptr);
    // The row holds the callable name, not the body's address, so indirect and direct calls take
    // the same path.
    EXPECT_EQ(entry, &sub_820C3C80);
    PPCContext ctx = MakeContext(kR1);
    entry(ctx, image.base());
    EXPECT_EQ(fakes.CallCount(kPoolsReset), 1u);
    EXPECT_EQ(ctx.r3, 0x5EEDu);
}

TEST(FunctionLists, NoCallableNameOfTheLibraryIsWeak) {
    const std::vector<test_support::LibrarySymbol> symbols = test_support::ReadProgramLibrary().symbols;
    size_t callable = 0;
    bool memcpy_found = false;
    for (const test_support::LibrarySymbol& s : symbols) {
        // Undefined symbols are mere references. rfind with position 0 matches only at the start
        // of the name, making it a prefix test.
        if (!s.defined || s.name.rfind("sub_", 0) != 0) continue;
        ++callable;
        EXPECT_NE(s.binding, static_cast<unsigned>(STB_WEAK)) << s.name;
        if (s.name == "sub_825A7410") memcpy_found = true;
    }
    // Without a lower bound, an empty symbol list would pass the loop unchecked.
    EXPECT_GT(callable, 1000u) << "the library's dynamic symbols were not read";
    // Makes sure that the names checked include an overridden function, not only forwards.
    EXPECT_TRUE(memcpy_found);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
