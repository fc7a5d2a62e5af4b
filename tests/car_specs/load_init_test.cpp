// The set-up in both forms: the layout words it leaves, the two forms word
// for word on the native heap, the native's declines, and the endings for
// sizes no buffer can hold and for allocations that fail.
#include <gtest/gtest.h>

#include "load_tables.h"
#include "support/differential.h"
#include "support/fake_callees.h"
#include "support/fresh_heap.h"
#include "support/physics_fixture.h"
#include "support/scoped_switch.h"

#include "car_specs/flags.h"
#include "memory/flags.h"

namespace load_test {
namespace {
namespace QEL_TEST_UNIT {

namespace p = car_specs::params;
using test_support::MakeContext;

std::array<uint32_t, 12> Entries(uint8_t* base) {
    std::array<uint32_t, 12> entries{};
    for (uint32_t k = 0; k < 12; ++k) {
        PPCContext ctx = MakeContext();
        ctx.r3 = 72 + k;
        sub_8209D868(ctx, base);
        entries[k] = static_cast<uint32_t>(ctx.r3);
    }
    return entries;
}

// The native set-up as its adapter runs it: the twelve index tables, then
// r3 = the out word when it accepts.
bool RunNative(PPCContext& ctx, uint8_t* base) {
    const auto entries = Entries(base);
    unsigned int out = 0;
    if (!car_specs::ParamsInit(base, entries.data(), &out)) return false;
    ctx.r3 = out;
    return true;
}

void RunTranslated(PPCContext& ctx, uint8_t* base) {
    ctx.lr = 0x82106700;
    __imp__sub_820C9960(ctx, base);
}

struct LayoutCase {
    const char* name;
    Sizes sizes;
};

class Layout : public testing::TestWithParam<LayoutCase> {};

// Both forms lay the tables back to back in id order and agree word for
// word, r3 included (the index table of resource 83).
TEST_P(Layout, BothFormsLayTheTablesBackToBack) {
    const Sizes& sizes = GetParam().sizes;
    GuestImage image;
    WriteIndex(image, sizes);
    image.Write<uint32_t>(0x826A5128, 0x50800000);  // the second archive's table, not read
    test_support::FreshHeap heap(image);
    PPCContext ctx = MakeContext();
    ctx.r27 = 0x2727272727272727ull;
    ctx.r31 = 0x3131313131313131ull;
    const uint32_t entry_r1 = static_cast<uint32_t>(ctx.r1);
    const auto mask = test_support::physics::FrameWords(entry_r1, {{0, 128, 40}});
    const auto outcome = test_support::RunTwoForms(
        image, ctx,
        [&](PPCContext& c, uint8_t* base) {
            heap.Over(base);
            RunTranslated(c, base);
        },
        [&](PPCContext& c, uint8_t* base) {
            heap.Over(base);
            ASSERT_TRUE(RunNative(c, base));
        },
        mask);
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;

    // The words themselves, on the native run's image (the heap serves it).
    const PPCContext& native = outcome.native;
    EXPECT_EQ(native.r3, kIndexTable);
    EXPECT_EQ(outcome.translated.r3, kIndexTable);
    GuestImage check = image.Clone();
    heap.Over(check);
    PPCContext run = MakeContext();
    ASSERT_TRUE(RunNative(run, check.base()));
    const uint32_t record = check.Read<uint32_t>(car_specs::kParamsPointer);
    ASSERT_NE(record, 0u);
    auto word = [&](uint32_t offset) { return check.Read<uint32_t>(record + offset); };
    const uint32_t buffer = word(p::kBuffer);
    ASSERT_NE(buffer, 0u);
    const auto at = load_test::Layout(buffer, sizes);
    for (uint32_t k = 0; k < 12; ++k)
        EXPECT_EQ(word(car_specs::tables::AddressWord(72 + k)), at[k]) << "table " << 72 + k;
    EXPECT_EQ(word(p::kPending), 12u);
    EXPECT_EQ(word(p::kSpecCount), 0u);
    EXPECT_EQ(word(p::kWheelCount), 0u);
    for (uint32_t m = 0; m < 100; ++m) EXPECT_EQ(word(p::kFirstWheel + 4 * m), 0xFFFFFFFFu) << m;

    // +464 is the wheels' load's to write: the set-up leaves it as the heap
    // gave it, in both forms (a fresh heap gives the same record again).
    for (const bool native : {false, true}) {
        GuestImage marked = image.Clone();
        marked.Write<uint32_t>(record + p::kModelEnd, 0x5EEDC0DEu);
        heap.Over(marked);
        PPCContext c = MakeContext();
        if (native)
            ASSERT_TRUE(RunNative(c, marked.base()));
        else
            RunTranslated(c, marked.base());
        ASSERT_EQ(marked.Read<uint32_t>(car_specs::kParamsPointer), record) << native;
        EXPECT_EQ(marked.Read<uint32_t>(record + p::kModelEnd), 0x5EEDC0DEu) << (native ? "native" : "translated");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Layout,
                         testing::Values(LayoutCase{"SmallTables", {8432, 48 * 3, 280, 280, 280, 280, 168, 168, 84,
                                                                    108, 72, 80}},
                                         LayoutCase{"EmptyTablesTakeNoRoom", {0, 48, 0, 0, 280, 0, 0, 0, 0, 0, 0, 0}},
                                         LayoutCase{"OddSizes", {8431, 47, 1, 2, 3, 5, 7, 11, 13, 17, 19, 39}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Through the guest entry point, the switch off and on (with the native
// heap on): the adapter's twelve index calls, the native and its r3 against
// the translated set-up, each on a fresh heap.
TEST(SetUp, BothFormsThroughTheEntryPoint) {
    const Sizes sizes = {2 * 8432, 48 * 6, 280, 560, 0, 280, 168, 336, 84, 108, 144, 120};
    GuestImage image;
    WriteIndex(image, sizes);
    test_support::FreshHeap heap(image);
    PPCContext ctx = MakeContext();
    ctx.r3 = 0x3333333333333333ull;
    ctx.lr = 0x82106700;
    const auto mask = test_support::physics::FrameWords(static_cast<uint32_t>(ctx.r1), {{0, 128, 40}});
    const auto outcome = test_support::RunBothFormsOnFreshHeaps(heap, image, ctx, &sub_820C9960,
                                                                FLAGS_native_car_specs_storage_(), mask);
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    EXPECT_EQ(outcome.native.r3, kIndexTable);
}

struct DeclineCase {
    const char* name;
    Sizes sizes;
    bool heap;
};

class NativeDeclines : public testing::TestWithParam<DeclineCase> {};

// Declining writes nothing: the translated set-up then runs.
TEST_P(NativeDeclines, WritesNothing) {
    const DeclineCase& c = GetParam();
    GuestImage image;
    WriteIndex(image, c.sizes);
    std::unique_ptr<test_support::FreshHeap> heap;
    if (c.heap) heap = std::make_unique<test_support::FreshHeap>(image);
    const GuestImage before = image.Clone();
    const auto entries = Entries(image.base());
    unsigned int out = 0xAAAAAAAAu;
    EXPECT_FALSE(car_specs::ParamsInit(image.base(), entries.data(), &out));
    EXPECT_EQ(out, 0xAAAAAAAAu);
    EXPECT_TRUE(test_support::ChangedAddresses(before, image).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NativeDeclines,
    testing::Values(DeclineCase{"SumOfZero", {}, true},
                    DeclineCase{"SumAboveTheLimit", {0xFFFFF001u, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, true},
                    DeclineCase{"SumWrappingPastTwoToThe32", {0xFFFFFF00u, 0x200, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, true},
                    DeclineCase{"NoProcessHeap", {8432, 48, 0, 0, 0, 0, 0, 0, 0, 0, 0, 40}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The translated set-up ends the title, with one line, for sizes no buffer
// can hold and for a record or a buffer the allocator does not give; the
// native ends the program for a buffer its heap refuses after the checks (a
// size the heap declines). The heap itself ends the program when it runs
// out, so the native record's allocation of 468 bytes has no refusal a test
// can bring about.
class Endings : public testing::Test {
protected:
};

void TranslatedOver(const Sizes& sizes, bool buffer_fails, bool record_fails = false) {
    GuestImage image;
    WriteIndex(image, sizes);
    test_support::ScopedSwitch heap_off(FLAGS_native_heap_storage_(), false);
    test_support::FakeCallees fakes(image);
    fakes.BindBody(0x825A6880, [record_fails](PPCContext& ctx, uint8_t*) { ctx.r3 = record_fails ? 0 : kParams; });
    fakes.BindBody(0x825A6940, [buffer_fails](PPCContext& ctx, uint8_t*) { ctx.r3 = buffer_fails ? 0 : kBuffer; });
    PPCContext ctx = MakeContext();
    RunTranslated(ctx, image.base());
}

TEST_F(Endings, TranslatedSumOfZero) {
    EXPECT_EXIT(TranslatedOver({}, false), testing::ExitedWithCode(1),
                "car parameter tables: the twelve sizes add up to 0 bytes");
}

TEST_F(Endings, TranslatedWrappedSum) {
    EXPECT_EXIT(TranslatedOver({0xFFFFFF00u, 0x200, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false), testing::ExitedWithCode(1),
                "car parameter tables: the twelve sizes add up to 4294967552 bytes");
}

TEST_F(Endings, TranslatedRecordNotGiven) {
    EXPECT_EXIT(TranslatedOver({8432, 48, 0, 0, 0, 0, 0, 0, 0, 0, 0, 40}, false, true), testing::ExitedWithCode(1),
                "car parameter tables: operator new\\(468\\) gave no record; ending the program");
}

TEST_F(Endings, TranslatedBufferNotGiven) {
    EXPECT_EXIT(TranslatedOver({8432, 48, 0, 0, 0, 0, 0, 0, 0, 0, 0, 40}, true), testing::ExitedWithCode(1),
                "car parameter tables: operator new\\[\\]\\(8520\\) gave no buffer");
}

TEST_F(Endings, NativeBufferRefused) {
    EXPECT_DEATH(
        {
            GuestImage image;
            WriteIndex(image, {0xFFFFF000u, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
            test_support::FreshHeap heap(image);
            PPCContext ctx = MakeContext();
            RunNative(ctx, image.base());
        },
        "car specs: operator new\\[\\]\\(4294963200\\) failed after its checks");
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace load_test
