// racer_controllers::DestroyInputs, the native release of the car-input
// table: on the native heap it frees all seven records when each non-zero
// pointer is a heap block of the layer, leaving the same words and r3 as the
// translated CarInputs::Destroy; a pointer that is anything else, or a
// thread the layer does not serve, makes it refuse with nothing freed, and
// the translated destroy then frees all seven, the foreign block through the
// title's own free. A block named by two slots refuses too.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

#include "guest/thread_switch.h"
#include "memory/crt_allocators.h"
#include "memory/flags.h"
#include "memory/heap_testing.h"
#include "memory/native_heap.h"
#include "qel_pch.h"
#include "racer_controllers/recordings.h"
#include "records/race_data.h"
#include "support/differential.h"
#include "support/fake_callees.h"
#include "support/fresh_heap.h"
#include "support/log_file_capture.h"
#include "support/physics_fixture.h"
#include "support/race_image.h"
#include "support/scoped_switch.h"

namespace recordings_test {
namespace {
namespace QEL_TEST_UNIT {

namespace ci = race_data::car_input;
namespace race = test_support::race;
using test_support::GuestImage;

constexpr uint32_t kFree = 0x825A9B58u;
constexpr uint32_t kCallerLr = 0x8215F5F4u;
constexpr uint32_t kUntouchedR3 = 0x0BADF00Du;
constexpr uint32_t kDestroyFrame = 112;

using Records = std::array<uint32_t, ci::kTableSlots>;

// Seven 20-byte blocks of the native heap, stored in the table.
Records AllocateTable(uint8_t* base) {
    Records records{};
    for (uint32_t k = 0; k < ci::kTableSlots; ++k) {
        records[k] = memory::crt::OperatorNew(base, ci::kSize).value_or(0);
        EXPECT_TRUE(memory::IsHeapBlock(records[k])) << "slot " << k;
        guest::store_be<uint32_t>(base, race_data::kCarInputTable + 4 * k, records[k]);
    }
    return records;
}

void SetSlot(uint8_t* base, uint32_t slot, uint32_t record) {
    guest::store_be<uint32_t>(base, race_data::kCarInputTable + 4 * slot, record);
}

PPCContext CallContext() {
    PPCContext ctx = test_support::MakeContext();
    ctx.lr = kCallerLr;
    ctx.r3 = kUntouchedR3;
    return ctx;
}

// The native as the native race flow calls it: r3 from the out word.
void RunNative(PPCContext& ctx, uint8_t* base) {
    unsigned int r3 = 0;
    ASSERT_TRUE(racer_controllers::DestroyInputs(base, &r3));
    ctx.r3 = r3;
}

struct AcceptCase {
    const char* name;
    std::function<void(uint8_t*, const Records&)> change;  // after the seven blocks are in the table
};

void PrintTo(const AcceptCase& c, std::ostream* os) { *os << c.name; }

class Accepted : public testing::TestWithParam<AcceptCase> {};

// Both forms free the same blocks (the heap's free ranges and every word
// compared) and leave the same r3: slot 6's pointer.
TEST_P(Accepted, FreesAllSevenAsTheTranslatedDestroyDoes) {
    const GuestImage image = race::MakeRaceImage();
    test_support::FreshHeap heap(image);
    const PPCContext ctx = CallContext();
    const auto mask = test_support::physics::FrameWords(static_cast<uint32_t>(ctx.r1), {{0, kDestroyFrame, 16}});
    std::vector<std::pair<uint32_t, uint32_t>> free_ranges[2];
    const auto run = [&](int form, PPCContext& c, uint8_t* base) {
        heap.Over(base);
        GetParam().change(base, AllocateTable(base));
        Records records{};
        for (uint32_t k = 0; k < ci::kTableSlots; ++k)
            records[k] = guest::load_be<uint32_t>(base, race_data::kCarInputTable + 4 * k);
        if (form == 0) {
            sub_82102300(c, base);
        } else {
            RunNative(c, base);
        }
        for (const uint32_t record : records)
            if (record != 0) {
                EXPECT_FALSE(memory::IsHeapBlock(record)) << "form " << form;
            }
        free_ranges[form] = memory::testing::FreeRanges();
    };
    const auto outcome = test_support::RunTwoForms(
        image, ctx, [&](PPCContext& c, uint8_t* base) { run(0, c, base); },
        [&](PPCContext& c, uint8_t* base) { run(1, c, base); }, mask);
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    EXPECT_EQ(free_ranges[0], free_ranges[1]);
    EXPECT_EQ(outcome.native.r3, outcome.translated.r3);
}

INSTANTIATE_TEST_SUITE_P(
    Recordings, Accepted,
    testing::Values(AcceptCase{"SevenHeapBlocks", [](uint8_t*, const Records&) {}},
                    AcceptCase{"AZeroInSlotZero", [](uint8_t* base, const Records&) { SetSlot(base, 0, 0); }},
                    AcceptCase{"AZeroInTheLastSlot", [](uint8_t* base, const Records&) { SetSlot(base, 6, 0); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The native's r3 is slot 6's pointer, 0 when slot 6 is 0.
TEST(DestroyInputs, LeavesTheLastSlotsPointerInR3) {
    const GuestImage image = race::MakeRaceImage();
    test_support::FreshHeap heap(image);
    const Records records = AllocateTable(image.base());
    unsigned int r3 = kUntouchedR3;
    ASSERT_TRUE(racer_controllers::DestroyInputs(image.base(), &r3));
    EXPECT_EQ(r3, records[6]);
}

struct RefusalCase {
    const char* name;
    // The pointer slot 3 gets in place of its heap block.
    std::function<uint32_t(uint8_t*, uint32_t block)> foreign;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class Refused : public testing::TestWithParam<RefusalCase> {};

// One slot naming no heap block of the layer: false, r3 left alone, the six
// blocks still taken and the table as it was.
TEST_P(Refused, FreesNothingWhenOneSlotIsNoHeapBlockOfTheLayer) {
    const GuestImage image = race::MakeRaceImage();
    test_support::FreshHeap heap(image);
    Records records = AllocateTable(image.base());
    records[3] = GetParam().foreign(image.base(), records[3]);
    SetSlot(image.base(), 3, records[3]);
    const auto ranges = memory::testing::FreeRanges();
    unsigned int r3 = kUntouchedR3;
    EXPECT_FALSE(racer_controllers::DestroyInputs(image.base(), &r3));
    EXPECT_EQ(r3, kUntouchedR3);
    EXPECT_EQ(memory::testing::FreeRanges(), ranges);
    for (uint32_t k = 0; k < ci::kTableSlots; ++k) {
        EXPECT_EQ(image.Read<uint32_t>(race_data::kCarInputTable + 4 * k), records[k]);
        if (k != 3) {
            EXPECT_TRUE(memory::IsHeapBlock(records[k])) << "slot " << k;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Recordings, Refused,
    testing::Values(
        RefusalCase{"ABlockOfTheGuestsOwnHeap",
                    [](uint8_t*, uint32_t) {
                        EXPECT_FALSE(memory::InRange(race::CarInput(3)));
                        return race::CarInput(3);
                    }},
        RefusalCase{"APageAllocation", [](uint8_t*, uint32_t) { return memory::AllocPages(0x1000, 0); }},
        RefusalCase{"APlaceInsideABlock",
                    [](uint8_t* base, uint32_t) { return memory::crt::OperatorNew(base, 64).value_or(0) + 16; }},
        RefusalCase{"AFreedBlock",
                    [](uint8_t*, uint32_t block) {
                        memory::crt::OperatorDelete(block);
                        return block;
                    }},
        // qel-fix: slot 2's block again, which freeing all seven would free
        // twice.
        RefusalCase{"SlotTwosBlockAgain",
                    [](uint8_t* base, uint32_t) {
                        return guest::load_be<uint32_t>(base, race_data::kCarInputTable + 4 * 2);
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

// After the refusal the translated destroy frees all seven: the six blocks
// of the layer through the native heap, the guest heap's block through the
// title's own free.
TEST(DestroyInputs, RefusedForAGuestHeapBlockLeavesAllSevenToTheTranslatedDestroy) {
    const GuestImage image = race::MakeRaceImage();
    test_support::FreshHeap heap(image);
    test_support::FakeCallees fakes(image);
    fakes.BindBody(kFree);
    Records records = AllocateTable(image.base());
    records[3] = race::CarInput(3);
    SetSlot(image.base(), 3, records[3]);
    unsigned int r3 = 0;
    ASSERT_FALSE(racer_controllers::DestroyInputs(image.base(), &r3));

    PPCContext ctx = CallContext();
    sub_82102300(ctx, image.base());
    const auto title_frees = fakes.CallsTo(kFree);
    ASSERT_EQ(title_frees.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(title_frees[0].at_entry.r3), race::CarInput(3));
    for (uint32_t k = 0; k < ci::kTableSlots; ++k)
        if (k != 3) {
            EXPECT_FALSE(memory::IsHeapBlock(records[k])) << "slot " << k;
        }
}

// After the refusal of a repeated block the translated destroy frees it once;
// its second free is no block any more, which the free override takes with
// the heap's one error line and never hands to the title's own free. Slot
// 3's own block, which the table no longer names, stays taken.
TEST(DestroyInputs, RefusedForARepeatedBlockLeavesItsSecondFreeToTheHeapsReport) {
    const GuestImage image = race::MakeRaceImage();
    test_support::FreshHeap heap(image);
    test_support::FakeCallees fakes(image);
    fakes.BindBody(kFree);
    Records records = AllocateTable(image.base());
    const uint32_t lost = records[3];
    records[3] = records[2];
    SetSlot(image.base(), 3, records[3]);
    unsigned int r3 = kUntouchedR3;
    ASSERT_FALSE(racer_controllers::DestroyInputs(image.base(), &r3));
    EXPECT_EQ(r3, kUntouchedR3);
    ASSERT_TRUE(memory::IsHeapBlock(records[2])) << "nothing freed by the refusal";

    test_support::LogFileCapture log;
    PPCContext ctx = CallContext();
    sub_82102300(ctx, image.base());
    EXPECT_TRUE(fakes.CallsTo(kFree).empty());
    for (uint32_t k = 0; k < ci::kTableSlots; ++k) EXPECT_FALSE(memory::IsHeapBlock(records[k])) << "slot " << k;
    EXPECT_TRUE(memory::IsHeapBlock(lost));
    const std::string line =
        fmt::format("native heap: HeapFree of {:#x}, not a heap block of the layer's", records[2]);
    const std::string text = log.Text();
    const size_t first = text.find(line);
    EXPECT_NE(first, std::string::npos) << text;
    EXPECT_EQ(text.find(line, first + 1), std::string::npos) << text;
}

// The layer does not serve the thread: native_heap off, or the thread
// keeping the game's own heap. Nothing is freed.
TEST(DestroyInputs, DeclinesWhileTheNativeHeapDoesNotServeTheThread) {
    const GuestImage image = race::MakeRaceImage();
    test_support::FreshHeap heap(image);
    const Records records = AllocateTable(image.base());
    unsigned int r3 = kUntouchedR3;
    {
        test_support::ScopedSwitch heap_off(FLAGS_native_heap_storage_(), false);
        EXPECT_FALSE(racer_controllers::DestroyInputs(image.base(), &r3));
    }
    guest::t_native_switch |= guest::kKeepOwnHeap;
    EXPECT_FALSE(racer_controllers::DestroyInputs(image.base(), &r3));
    guest::t_native_switch &= static_cast<uint8_t>(~guest::kKeepOwnHeap);
    EXPECT_EQ(r3, kUntouchedR3);
    for (const uint32_t record : records) EXPECT_TRUE(memory::IsHeapBlock(record));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace recordings_test
