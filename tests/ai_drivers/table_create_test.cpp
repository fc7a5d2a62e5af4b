// AiDrivers::Create: the table made by the native heap or, when it declines,
// by the translated function over the title's operator new; the records'
// starting state; the allocation failure and the leaked table.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ai_drivers/flags.h"
#include "ai_drivers/guest_globals.h"
#include "ai_drivers/records.h"
#include "ai_drivers/resets.h"
#include "ai_drivers/skill.h"
#include "ai_drivers/table.h"
#include "c_runtime/flags.h"
#include "memory/flags.h"
#include "memory/heap_testing.h"
#include "memory/native_heap.h"
#include "qel_pch.h"
#include "support/ai_image.h"
#include "support/fake_callees.h"
#include "support/fresh_heap.h"
#include "support/once_log_child.h"
#include "support/physics_fixture.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

using test_support::FakeCallees;
using test_support::ScopedSwitch;
using test_support::ai::AiImage;
namespace d = ai_drivers::driver;

constexpr uint32_t kOperatorNew = 0x825A6880u;
constexpr uint32_t kArenaBlock = 0x45000000u;  // what the title's operator new hands out in these tests

kivo::cvar::BoolValue& Switch() { return FLAGS_native_ai_drivers_storage_(); }

// The vehicle table word when the table is made. Vehicle::Get answers the
// table plus 6,272 x slot, 0 only while there is no table; a table placed
// 6,272 x k below 2^32 makes slot k's car address wrap to 0, so that slot
// alone has no vehicle.
struct CarsCase {
    const char* name;
    uint32_t vehicle_table;
};

void PlaceCars(const AiImage& ai, const CarsCase& c) {
    if (c.vehicle_table == test_support::ai::kVehicleTable) {
        for (uint32_t slot = 0; slot < ai_drivers::kDriverCount; ++slot) ai.PlaceCar(slot);
    } else {
        ai.image().Write<uint32_t>(ai_drivers::kVehicleTableWord, c.vehicle_table);
    }
}

uint32_t ExpectedVehicle(const CarsCase& c, uint32_t slot) {
    return c.vehicle_table == 0 ? 0 : c.vehicle_table + ai_drivers::vehicle::kSize * slot;
}

constexpr uint32_t WrapsAt(uint32_t slot) { return 0u - ai_drivers::vehicle::kSize * slot; }

// The words of two tables agree, where an address into a table counts as its
// offset from the table (the path's owner word, for one).
void ExpectSameTables(const AiImage& a, uint32_t block_a, const AiImage& b, uint32_t block_b) {
    int reported = 0;
    for (uint32_t k = 0; k < ai_drivers::kDriverTableSize && reported < 8; k += 4) {
        const uint32_t wa = a.image().Read<uint32_t>(block_a + k);
        const uint32_t wb = b.image().Read<uint32_t>(block_b + k);
        if (wa == wb) continue;
        if (wa - block_a < ai_drivers::kDriverTableSize && wa - block_a == wb - block_b) continue;
        ADD_FAILURE() << "record " << k / ai_drivers::kDriverSize << " +" << k % ai_drivers::kDriverSize << ": 0x"
                      << std::hex << wa << " against 0x" << wb;
        ++reported;
    }
}

// A block's bytes as a used block leaves them: no word of the table that
// neither the constructor step, the skill block's clear nor the reset writes
// then reads 0 unless Create fills the block.
void Scramble(const AiImage& ai, uint32_t block) {
    for (uint32_t k = 0; k < ai_drivers::kDriverTableSize; k += 4) ai.image().Write<uint32_t>(block + k, 0xA5C3A5C3u ^ k);
}

class CreateTable : public testing::TestWithParam<CarsCase> {
protected:
    ScopedSwitch c_runtime_{FLAGS_native_c_runtime_storage_(), true};
    ScopedSwitch on_{Switch(), true};
};

// The native heap serves the block: every record is reset, bound to its slot
// and, where a car exists, to its car.
TEST_P(CreateTable, TheNativeHeapsTableHoldsSevenResetRecords) {
    const CarsCase& c = GetParam();
    AiImage ai;
    PlaceCars(ai, c);
    test_support::FreshHeap heap(ai.image());
    PPCContext ctx = AiImage::Context();
    ctx.r3 = 0xDEADBEEF00000000ull;
    sub_8213B1E0(ctx, ai.base());
    const uint32_t block = ai.image().Read<uint32_t>(ai_drivers::kDriverTableWord);
    ASSERT_NE(block, 0u);
    EXPECT_GE(block, heap.RangeBase()) << "the block is the native heap's";
    for (uint32_t slot = 0; slot < ai_drivers::kDriverCount; ++slot) {
        const uint32_t record = block + slot * ai_drivers::kDriverSize;
        EXPECT_EQ(ai.image().Read<uint32_t>(record + d::kSlot), slot);
        EXPECT_EQ(ai.image().Read<uint32_t>(record + d::kVehicle), ExpectedVehicle(c, slot)) << slot;
        EXPECT_EQ(ai.image().Read<uint32_t>(record + d::kParams), 0u);
        EXPECT_EQ(ai.image().Read<uint32_t>(record + d::kUpdateEntry), ai_drivers::kObserveFirst) << "reset";
        EXPECT_EQ(ai.image().Read<uint32_t>(record + d::kPath), record) << "the path's owner";
    }
    EXPECT_EQ(ctx.r3 >> 32, 0u);
}

// Both forms on fresh heaps, word for word: the same block, the same
// records, the same r3. Below Create's frame the translated callees' frames
// differ only in their back chains, saved LRs and saved registers.
TEST_P(CreateTable, BothFormsMakeTheSameTableOnFreshHeaps) {
    using test_support::physics::GuestFrame;
    const CarsCase& c = GetParam();
    AiImage ai;
    PlaceCars(ai, c);
    test_support::FreshHeap heap;
    PPCContext ctx = AiImage::Context();
    ctx.r3 = 0xDEADBEEF00000000ull;
    const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
    namespace rf = ai_drivers::reset_frames;
    constexpr uint32_t kCreate = ai_drivers::kCreateFrame;
    const auto mask = test_support::physics::FrameWords(
        r1, {GuestFrame{0, kCreate, 24},
             GuestFrame{kCreate, ai_drivers::skill_frames::kCall, ai_drivers::skill_frames::kCallSaved},
             GuestFrame{kCreate, rf::kReset.size, 8 * rf::kReset.saved},
             GuestFrame{kCreate + rf::kReset.size, rf::kPathReset.size, 8 * rf::kPathReset.saved}});
    const auto outcome =
        test_support::RunBothFormsOnFreshHeaps(heap, ai.image(), ctx, &sub_8213B1E0, Switch(), mask);
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    EXPECT_EQ(outcome.native.r3 >> 32, 0u);
}

// The native heap declines: the translated function makes the table over
// the title's operator new, with the same records (their callees still
// native) as the native heap's table.
TEST_P(CreateTable, ADecliningHeapStillCreatesTheSameTable) {
    const CarsCase& c = GetParam();
    AiImage served;
    PlaceCars(served, c);
    uint32_t served_block = 0;
    {
        test_support::FreshHeap heap(served.image());
        PPCContext ctx = AiImage::Context();
        sub_8213B1E0(ctx, served.base());
        served_block = served.image().Read<uint32_t>(ai_drivers::kDriverTableWord);
    }

    AiImage declined;  // no process heap: the native heap serves nothing
    PlaceCars(declined, c);
    Scramble(declined, kArenaBlock);  // the block held something before: the fill must clear it
    FakeCallees fakes(declined.image());
    fakes.BindBody(kOperatorNew, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kArenaBlock; });
    PPCContext ctx = AiImage::Context();
    sub_8213B1E0(ctx, declined.base());
    const auto calls = fakes.CallsTo(kOperatorNew);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r3), ai_drivers::kDriverTableSize);
    ASSERT_EQ(declined.image().Read<uint32_t>(ai_drivers::kDriverTableWord), kArenaBlock);
    ExpectSameTables(served, served_block, declined, kArenaBlock);
    EXPECT_EQ(ctx.r1, AiImage::Context().r1);
}

// The native heap hands out a block that a freed block's bytes still fill:
// the table is the same, word for word, as over a fresh block.
TEST_P(CreateTable, TheNativeFormClearsAReusedBlock) {
    const CarsCase& c = GetParam();
    AiImage fresh;
    PlaceCars(fresh, c);
    uint32_t fresh_block = 0;
    {
        test_support::FreshHeap heap(fresh.image());
        PPCContext ctx = AiImage::Context();
        sub_8213B1E0(ctx, fresh.base());
        fresh_block = fresh.image().Read<uint32_t>(ai_drivers::kDriverTableWord);
    }

    AiImage reused;
    PlaceCars(reused, c);
    test_support::FreshHeap heap(reused.image());
    const uint32_t used = memory::Alloc(ai_drivers::kDriverTableSize, 0);
    Scramble(reused, used);
    ASSERT_TRUE(memory::Free(used));
    PPCContext ctx = AiImage::Context();
    sub_8213B1E0(ctx, reused.base());
    ASSERT_EQ(reused.image().Read<uint32_t>(ai_drivers::kDriverTableWord), used) << "the freed block is served again";
    ExpectSameTables(fresh, fresh_block, reused, used);
}

INSTANTIATE_TEST_SUITE_P(
    Vehicles, CreateTable,
    testing::Values(CarsCase{"NoVehicleTable", 0}, CarsCase{"SevenCars", test_support::ai::kVehicleTable},
                    CarsCase{"SlotOneWithoutACar", WrapsAt(1)}, CarsCase{"SlotThreeWithoutACar", WrapsAt(3)},
                    CarsCase{"SlotSixWithoutACar", WrapsAt(6)}),
    [](const auto& info) { return info.param.name; });

// Operator new answers 0: the table word is 0, no record is made, and the
// failure is logged in either form.
TEST(CreateFailure, BothFormsLeaveNoTableAndLogTheFailure) {
    for (bool native : {false, true}) {
        SCOPED_TRACE(native ? "switch on" : "switch off");
        ScopedSwitch on{Switch(), native};
        AiImage ai;
        ai.PlaceVehicleTable();
        ai.image().Write<uint32_t>(ai_drivers::kDriverTableWord, 0);
        FakeCallees fakes(ai.image());
        fakes.BindBody(kOperatorNew, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; });
        // One variable per child: the child runs the whole test again.
        const char* variable = native ? "QEL_AI_TABLE_FAILURE_ON_LOG" : "QEL_AI_TABLE_FAILURE_OFF_LOG";
        const std::string log = test_support::LogOfAChild(variable, "ai_table_failure", [&] {
            std::vector<uint32_t> page_zero;
            for (uint32_t k = 0; k < 0x1000; k += 4) page_zero.push_back(ai.image().Read<uint32_t>(k));
            PPCContext ctx = AiImage::Context();
            sub_8213B1E0(ctx, ai.base());
            for (uint32_t k = 0; k < 0x1000; k += 4)
                if (ai.image().Read<uint32_t>(k) != page_zero[k / 4]) std::exit(6);  // nothing written through 0
            if (ai.image().Read<uint32_t>(ai_drivers::kDriverTableWord) != 0) std::exit(3);
            if (ctx.r3 != 0) std::exit(4);
            if (ai.image().Read<uint32_t>(kArenaBlock) != 0) std::exit(5);
        });
        EXPECT_NE(log.find("AiDrivers::Create: no memory for the driver table (43120 bytes asked)"),
                  std::string::npos)
            << log;
    }
}

size_t CountOf(const std::string& log, const std::string& text) {
    size_t count = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++count;
    return count;
}

// A second Create without Destroy: the first table stays allocated (as the
// title leaves it), the new one replaces it, and the leak is logged once.
TEST(CreateTwice, KeepsTheFirstTableAndLogsTheLeakOnce) {
    ScopedSwitch c_runtime{FLAGS_native_c_runtime_storage_(), true};
    AiImage ai;
    const std::string log = test_support::LogOfAChild("QEL_AI_TABLE_LEAK_LOG", "ai_table_leak", [&] {
        ScopedSwitch on{Switch(), true};
        test_support::FreshHeap heap(ai.image());
        PPCContext ctx = AiImage::Context();
        sub_8213B1E0(ctx, ai.base());
        const uint32_t first = ai.image().Read<uint32_t>(ai_drivers::kDriverTableWord);
        sub_8213B1E0(ctx, ai.base());
        const uint32_t second = ai.image().Read<uint32_t>(ai_drivers::kDriverTableWord);
        Switch().set(false);  // the translated form's check shares the line
        FakeCallees fakes(ai.image());
        fakes.BindBody(0x825A6880u, [](PPCContext& c, uint8_t*) { c.r3 = 0; });
        ScopedSwitch title_heap{FLAGS_native_c_runtime_heap_storage_(), false};
        sub_8213B1E0(ctx, ai.base());
        if (first == 0 || second == 0 || first == second) std::exit(3);
        for (const auto& [start, length] : memory::testing::FreeRanges())
            if (first - start < length) std::exit(5);  // the heap holds the first block as free
        // The first table was not released: its records still name it.
        if (ai.image().Read<uint32_t>(first + 6 * ai_drivers::kDriverSize + d::kPath) !=
            first + 6 * ai_drivers::kDriverSize)
            std::exit(4);
    });
    EXPECT_EQ(CountOf(log, "was not destroyed"), 1u) << log;
}

// The translated form alone, two Creates over the title's operator new: the
// second replaces the first, and the leak is logged once.
TEST(CreateTwice, TheTranslatedFormLogsTheLeakOnce) {
    AiImage ai;
    const std::string log = test_support::LogOfAChild("QEL_AI_TABLE_LEAK_OFF_LOG", "ai_table_leak_off", [&] {
        ScopedSwitch off{Switch(), false};
        FakeCallees fakes(ai.image());
        uint32_t next = kArenaBlock;
        fakes.BindBody(kOperatorNew, [&next](PPCContext& c, uint8_t*) {
            c.r3 = next;
            next += 0x10000;
        });
        PPCContext ctx = AiImage::Context();
        sub_8213B1E0(ctx, ai.base());
        sub_8213B1E0(ctx, ai.base());
        if (ai.image().Read<uint32_t>(ai_drivers::kDriverTableWord) != kArenaBlock + 0x10000) std::exit(3);
    });
    EXPECT_EQ(CountOf(log, "AiDrivers::Create: the driver table at 0x45000000 was not destroyed"), 1u) << log;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
