// The start-up steps behind native_c_runtime: the float-conversion hooks, the
// pointer setters and the multibyte table, with the switch on and off.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "c_runtime/flags.h"
#include "c_runtime/setup_functions.h"
#include "qel_pch.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"

namespace {
namespace QEL_TEST_UNIT {

using test_support::FakeCallees;
using test_support::GuestImage;

// Compares raw bytes, so every register counts, including those a test does not name.
bool SameContext(const PPCContext& a, const PPCContext& b) { return std::memcmp(&a, &b, sizeof(PPCContext)) == 0; }

class StartupTest : public testing::Test {
public:
    // The switch is shared by the whole process, so a test that turns it off must not leave it off
    // for the next one.
    void TearDown() override { FLAGS_native_c_runtime_storage_().set(true); }

    // r10 and r11 get recognisable values so that a test can tell whether a routine changed them.
    PPCContext Context(uint64_t r3) const {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = r3;
        ctx.r10 = 0x1010;
        ctx.r11 = 0x1111;
        ctx.lr = 0x82296CC0;
        return ctx;
    }

    GuestImage image_;
    // Must stay declared after image_, since members are initialised in declaration order and this
    // one is built from the image.
    FakeCallees fakes_{image_};
};

TEST_F(StartupTest, TheFloatConversionSetUpWritesTheTenHooksInOrder) {
    PPCContext ctx = Context(0);
    sub_825A6E48(ctx, image_.base());
    for (uint32_t i = 0; i < 10; ++i) {
        EXPECT_EQ(image_.Read<uint32_t>(c_runtime::kFloatConversionHooks + 4 * i),
                  c_runtime::kFloatConversionHookValues[i])
            << i;
    }
    // Spelled as a literal address and value, so this check does not depend on the constants used
    // in the loop.
    EXPECT_EQ(image_.Read<uint32_t>(0x8266BA74), 0x825AEB20u) << "the %f dispatcher";
    EXPECT_EQ(image_.Read<uint32_t>(0x8266BA84), 0u) << "nothing after the table";
}

TEST_F(StartupTest, WithTheSwitchOffTheFloatConversionSetUpRunsTheTranslatedRoutine) {
    FLAGS_native_c_runtime_storage_().set(false);
    // The fake stands in for the routine at 0x825A6DB0, not for the entry point called below, so
    // the test also covers the hand-over between the two.
    fakes_.BindBody(0x825A6DB0);
    const PPCContext ctx_in = Context(0x55);
    PPCContext ctx = ctx_in;
    sub_825A6E48(ctx, image_.base());
    const auto calls = fakes_.CallsTo(0x825A6DB0);
    ASSERT_EQ(calls.size(), 1u);
    // The context must arrive exactly as the caller set it, link register included. The hooks stay
    // zero because the fake body writes none.
    EXPECT_TRUE(SameContext(calls[0].at_entry, ctx_in));
    EXPECT_EQ(image_.Read<uint32_t>(c_runtime::kFloatConversionHooks), 0u);
}

struct SetterCase {
    const char* name;
    PPCFunc* setter;
    uint32_t word;
    bool stores_r3;       // else the default initialiser's address
    uint64_t r10_off;     // r10 and r11 as the translated setter leaves them
    uint64_t r11_off;
};

class SetterTest : public StartupTest, public testing::WithParamInterface<SetterCase> {};

TEST_P(SetterTest, StoresItsWordTheSameWayWithTheSwitchOnAndOff) {
    const SetterCase& c = GetParam();
    const uint32_t value = 0x825C0DE4;
    const uint32_t expected = c.stores_r3 ? value : c_runtime::kDefaultCriticalSectionInitializer;
    for (bool native : {true, false}) {
        SCOPED_TRACE(native ? "switch on" : "switch off");
        FLAGS_native_c_runtime_storage_().set(native);
        // The target starts as all ones and the word after it holds a marker, so a store that is
        // missing, too wide or misplaced shows up. Refilling on each pass keeps the first form's
        // result from hiding a failure in the second.
        image_.Write<uint32_t>(c.word, 0xFFFFFFFF);
        image_.Write<uint32_t>(c.word + 4, 0xABABABAB);
        PPCContext ctx = Context(0xFFFFFFFF00000000ull | value);  // only the low word is stored
        c.setter(ctx, image_.base());
        EXPECT_EQ(image_.Read<uint32_t>(c.word), expected);
        EXPECT_EQ(image_.Read<uint32_t>(c.word + 4), 0xABABABABu);
        EXPECT_EQ(image_.Read<uint32_t>(c.word - 4), 0u);
        // The native form leaves both registers as Context set them, while the translated form
        // leaves its address arithmetic in them.
        EXPECT_EQ(ctx.r10, native ? 0x1010u : c.r10_off);
        EXPECT_EQ(ctx.r11, native ? 0x1111u : c.r11_off);
    }
}

// The r11 values are upper address halves, sign-extended to 64 bits. For 0x82978320 the half is
// 0x8298, not 0x8297: the low part 0x8320 is a negative signed displacement, and 0x82980000 -
// 0x7CE0 gives the address.
INSTANTIATE_TEST_SUITE_P(
    PointerSetters, SetterTest,
    testing::Values(
        SetterCase{"HandlerAt82971170", &sub_825AD140, 0x82971170, true, 0x1010, 0xFFFFFFFF82970000ull},
        SetterCase{"HandlerAt82971178", &sub_825AEE18, 0x82971178, true, 0x1010, 0xFFFFFFFF82970000ull},
        SetterCase{"InvalidParameterHandler", &sub_825AFCB8, 0x82978320, true, 0x1010, 0xFFFFFFFF82980000ull},
        SetterCase{"CriticalSectionInitializer", &sub_825B3560, 0x8297132C, true, 0x1010, 0xFFFFFFFF82970000ull},
        SetterCase{"DefaultCriticalSectionInitializer", &sub_825B3548, 0x82971328, false, 0xFFFFFFFF82970000ull,
                   0xFFFFFFFF825B3498ull}),
    [](const auto& info) { return info.param.name; });

// The multibyte table set-up on a record at a place of the test's choosing,
// with default tables whose bytes differ from any fill.
class MbcTableTest : public StartupTest {
public:
    static constexpr uint32_t kRecord = test_support::kScratch + 0x3000;

    void SetUp() override {
        image_.Write<uint32_t>(c_runtime::kMbcInfoPointer, kRecord);
        // The fill runs to 0x220, three bytes past the end of the tables at 0x21D, so a copy that
        // is too long shows.
        for (uint32_t i = 0; i < 0x220; ++i) image_.Write<uint8_t>(kRecord + i, 0xEE);
        WriteDefaults(0);
    }
    // A different salt changes every byte of both tables, which makes a repeated copy visible.
    void WriteDefaults(uint8_t salt) const {
        for (uint32_t i = 0; i < c_runtime::kCharacterTypesSize; ++i)
            image_.Write<uint8_t>(c_runtime::kDefaultCharacterTypes + i, static_cast<uint8_t>(i * 7 + 1 + salt));
        for (uint32_t i = 0; i < c_runtime::kCaseMapSize; ++i)
            image_.Write<uint8_t>(c_runtime::kDefaultCaseMap + i, static_cast<uint8_t>(255 - i + salt));
    }
    // The explicit count keeps zero bytes in the string instead of ending at the first one.
    std::string Bytes(uint32_t address, uint32_t count) const {
        return std::string(reinterpret_cast<const char*>(image_.base() + address), count);
    }
};

TEST_F(MbcTableTest, SetsTheCodePageClearsTheRecordAndCopiesTheDefaultTables) {
    // Both default tables are saved before the call, so the comparison would also notice a routine
    // that altered its source.
    const std::string types = Bytes(c_runtime::kDefaultCharacterTypes, 257);
    const std::string case_map = Bytes(c_runtime::kDefaultCaseMap, 256);
    PPCContext ctx = Context(0x99);
    sub_825B6958(ctx, image_.base());
    EXPECT_EQ(ctx.r3, 0u);
    EXPECT_EQ(image_.Read<uint32_t>(0x8297136C), 0xFFFFFFFDu);
    EXPECT_EQ(image_.Read<uint32_t>(0x8297135C), 0u);
    EXPECT_EQ(image_.Read<uint32_t>(0x82978338), 1u);
    EXPECT_EQ(image_.Read<uint32_t>(kRecord), 0xEEEEEEEEu) << "the record's first word is not touched";
    // The areas follow one another without a gap: zeros from 4 to 0x1B, 257 type bytes from 0x1C
    // to 0x11C, then 256 case-map bytes from 0x11D to 0x21C.
    EXPECT_EQ(Bytes(kRecord + 4, 0x18), std::string(0x18, '\0'));
    EXPECT_EQ(Bytes(kRecord + 0x1C, 257), types);
    EXPECT_EQ(Bytes(kRecord + 0x11D, 256), case_map);
    EXPECT_EQ(image_.Read<uint8_t>(kRecord + 0x21D), 0xEE) << "nothing after the tables";
}

TEST_F(MbcTableTest, ASecondCallCopiesNothing) {
    PPCContext ctx = Context(0);
    sub_825B6958(ctx, image_.base());
    const std::string record = Bytes(kRecord, 0x220);
    WriteDefaults(3);
    // The first call set this word to 0xFFFFFFFD, so the 5 survives only if the second call skips
    // the code page as well as the tables.
    image_.Write<uint32_t>(0x8297136C, 5);
    ctx = Context(0x99);
    sub_825B6958(ctx, image_.base());
    EXPECT_EQ(ctx.r3, 0u);
    EXPECT_EQ(Bytes(kRecord, 0x220), record);
    EXPECT_EQ(image_.Read<uint32_t>(0x8297136C), 5u);
}

TEST_F(MbcTableTest, WithTheSwitchOffTheTranslatedRoutineRuns) {
    FLAGS_native_c_runtime_storage_().set(false);
    fakes_.BindBody(0x825B6958);
    const PPCContext ctx_in = Context(0x99);
    PPCContext ctx = ctx_in;
    sub_825B6958(ctx, image_.base());
    const auto calls = fakes_.CallsTo(0x825B6958);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(SameContext(calls[0].at_entry, ctx_in));
    // The done mark is still zero, so the native set-up did not run alongside the fake body.
    EXPECT_EQ(image_.Read<uint32_t>(0x82978338), 0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
