// The comparison the device-state tables rely on: a fake function bound at a
// guest address acts differently with native_device_state off and on, and
// the runner must name each difference that matters and pass over the fake
// ring and a temporary only one form writes on its stack.
#include <functional>

#include <gtest/gtest.h>

#include "graphics/flags.h"
#include "guest/fp_mode.h"
#include "guest/indirect_call.h"
#include "support/device_forms.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;

// Binds two small functions as the translated and native form of one guest address, has
// RunDeviceForms run both over a seeded record, and compares the start of its first report with
// the expected text. The bound fake reads the switch at every call, so the runner selects the form
// just by setting the switch. Two further tests check the helpers themselves: that FakeRing
// records calls in guest memory, and that seeded records hold no zero word and share none between
// two seeds.
constexpr uint32_t kFunction = 0x825FFF00u;  // no function of the title's is here

using Form = std::function<void(PPCContext& ctx, uint8_t* base)>;

struct FormsCase {
    const char* name;
    Form translated;
    Form native;
    const char* reported;  // the start of the first line reported; nullptr when the forms agree
};

void PrintTo(const FormsCase& c, std::ostream* out) { *out << c.name; }

void Nothing(PPCContext&, uint8_t*) {}

class DeviceFormsTest : public testing::TestWithParam<FormsCase> {};

TEST_P(DeviceFormsTest, ReportsWhatDiffers) {
    const FormsCase& c = GetParam();
    GuestImage image;
    SeedDeviceRecord(image, 3);
    // Seeding fills these words too; cleared, they make sure that the bit OrDirtyWord1 sets is a
    // real change and not one the seed already had.
    WriteDirtyWords(image, {});
    FakeCallees fakes(image);
    // The switch is read inside the lambda, not when it is bound, because one binding has to serve
    // both runs.
    fakes.Bind(kFunction, [&](PPCContext& ctx, uint8_t* base) {
        (FLAGS_native_device_state_storage_().get() ? c.native : c.translated)(ctx, base);
    });
    const auto outcome = RunDeviceForms(image, DeviceContext(), kFunction);
    if (!c.reported) {
        // The streamed message is evaluated only on failure, so front() is not reached on an empty
        // list.
        EXPECT_TRUE(outcome.differences.empty()) << outcome.differences.front();
    } else {
        ASSERT_FALSE(outcome.differences.empty());
        // rfind from position 0 is a prefix test, which leaves the differing values at the end of
        // the line out of the expectation.
        EXPECT_EQ(outcome.differences.front().rfind(c.reported, 0), 0u) << outcome.differences.front();
    }
}

void StoreRecordWord(PPCContext&, uint8_t* base) { guest::store_be<uint32_t>(base, kDevice + 0x3068, 5); }
void OrDirtyWord1(PPCContext&, uint8_t* base) {
    guest::store_be<uint64_t>(base, kDevice + 0x18, guest::load_be<uint64_t>(base, kDevice + 0x18) | 4);
}
void StoreSeededValueAgain(PPCContext&, uint8_t* base) {  // a store of the value already there
    guest::store_be<uint32_t>(base, kDevice + 0x3068, guest::load_be<uint32_t>(base, kDevice + 0x3068));
}
void StackTemporary(PPCContext& ctx, uint8_t* base) {
    guest::store_be<uint32_t>(base, static_cast<uint32_t>(ctx.r1) - 8, 0x11111111u);
}
// Differs from StackTemporary in every byte, so the first byte reported is the word's own: r1 is
// 0x7000FF00, less 8 gives 0x7000FEF8.
void OtherStackTemporary(PPCContext& ctx, uint8_t* base) {
    guest::store_be<uint32_t>(base, static_cast<uint32_t>(ctx.r1) - 8, 0x22222222u);
}
void CallerFrameWord(PPCContext& ctx, uint8_t* base) {  // at and above the entry r1: the caller's
    guest::store_be<uint32_t>(base, static_cast<uint32_t>(ctx.r1) + 4, 0x33333333u);
}
void RingWord(PPCContext&, uint8_t* base) { guest::store_be<uint32_t>(base, kFakeRing + 0x40, 9); }
// Stored big-endian, the 1 lands in the last of the four bytes, which is why the case expects
// 0x40020003 and not the word's address.
void WordOutsideTheRecord(PPCContext&, uint8_t* base) { guest::store_be<uint32_t>(base, kDeviceResources, 1); }
void ResultOne(PPCContext& ctx, uint8_t*) { ctx.r3 = 1; }
void ClearFlush(PPCContext& ctx, uint8_t*) { guest::ClearFlushMode(ctx); }
// Paired with ClearFlush, so the two forms end in opposite modes whatever the mode at entry was.
void SetFlush(PPCContext& ctx, uint8_t*) { ctx.fp_control |= guest::kFlushBits; }
void HalfInF1(PPCContext& ctx, uint8_t*) { ctx.f1 = 0.5; }

// The translated form comes first in each row, the native second; Nothing stands for a form that
// lacks the other's effect.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeviceFormsTest,
    testing::Values(
        FormsCase{"TheSameWritesAgree", StoreRecordWord, StoreRecordWord, nullptr},
        FormsCase{"ARecordWordTheNativeMissesIsNamedByOffset", StoreRecordWord, Nothing, "device +0x3068:"},
        FormsCase{"ADirtyBitTheNativeMissesIsNamedByItsWord", OrDirtyWord1, Nothing, "RegistersDirty word 1"},
        FormsCase{"AStoreOfTheSeededValueEqualsNoStore", StoreSeededValueAgain, Nothing, nullptr},
        FormsCase{"AStackTemporaryOfOneFormIsPassedOver", StackTemporary, Nothing, nullptr},
        FormsCase{"AStackTemporaryBothWriteMustAgree", StackTemporary, OtherStackTemporary, "guest byte 0x7000FEF8"},
        FormsCase{"AWordOfTheCallersFrameCounts", CallerFrameWord, Nothing, "guest byte 0x7000FF04"},
        FormsCase{"TheFakeRingIsPassedOver", RingWord, Nothing, nullptr},
        FormsCase{"AGuestWordOutsideTheRecordCounts", Nothing, WordOutsideTheRecord, "guest byte 0x40020003"},
        FormsCase{"R3Counts", ResultOne, Nothing, "r3:"},
        FormsCase{"F1Counts", HalfInF1, Nothing, "f1:"},
        FormsCase{"TheFlushBitsCount", SetFlush, ClearFlush, "flush bits:"}),
    [](const auto& info) { return info.param.name; });

TEST(FakeRing, AppendsEachCallInTheImageItRunsOnAndAnswersItsResult) {
    GuestImage image;
    FakeCallees fakes(image);
    FakeRing ring(fakes);
    // The answer has its set bits in the upper half, so a result cut to 32 bits would read as 0
    // and fail.
    ring.BindWriter(kFunction, 0x0000123400000000ull);
    PPCContext ctx = DeviceContext();
    ctx.r4 = 0xF000000000000001ull, ctx.r5 = 0x2180, ctx.r6 = kDevice + 0x28A0;
    guest::FindFunction(ctx, image.base(), kFunction)(ctx, image.base());
    // The first call left its answer in r3, so the device has to be put back before r3 serves as
    // an argument again.
    ctx.r3 = kDevice;
    ctx.r5 = 0x2203;
    guest::FindFunction(ctx, image.base(), kFunction)(ctx, image.base());
    EXPECT_EQ(ctx.r3, 0x0000123400000000ull);
    // Entries is given nothing but the image, so the calls must have been recorded in guest
    // memory.
    const auto entries = FakeRing::Entries(image);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], (RingEntry{kFunction, kDevice, 0xF000000000000001ull, 0x2180, kDevice + 0x28A0}));
    EXPECT_EQ(entries[1].r5, 0x2203u);
}

TEST(SeedDeviceRecord, LeavesNoWordOfTheRecordZeroAndDiffersBySeed) {
    GuestImage one, two;
    SeedDeviceRecord(one, 1);
    SeedDeviceRecord(two, 2);
    uint32_t same = 0;
    for (uint32_t offset = 0; offset < 0x4E50; offset += 4) {
        // With no zero in the record, a form that stores 0 to a word always leaves a visible
        // change.
        ASSERT_NE(one.Read<uint32_t>(kDevice + offset), 0u) << "offset 0x" << std::hex << offset;
        // Adds 1 for each offset where both seeds gave the same word.
        same += one.Read<uint32_t>(kDevice + offset) == two.Read<uint32_t>(kDevice + offset);
    }
    EXPECT_EQ(same, 0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
