// The compiler's vector constructor and destructor iterators: which elements
// are visited and in what order, the known constructors run natively, and
// the frame and return address every other element routine sees.
#include <cstring>
#include <string>
#include <vector>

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

// Guest address of element 0 in these tests; with the default size of 64, element 1 is at
// 0x40001040 and element 2 at 0x40001080.
constexpr uint32_t kArray = 0x40001000;
constexpr uint32_t kR1 = 0x7000F000;
constexpr uint32_t kConstructor = 0x82345678;  // an element routine with no native form
constexpr uint32_t kDestructor = 0x82345700;
// The link register value an element routine must see while the array is being built;
// kDestructReturn is its counterpart for destruction.
constexpr uint32_t kConstructReturn = 0x820911D4;
constexpr uint32_t kDestructReturn = 0x820900F4;
// Not the float 1.0, so that a copy of a hard-coded 1.0 shows.
constexpr uint32_t kOneWord = 0x3F80ABCD;

// Compares the raw bytes of both contexts, so a change in one register is enough to make them
// differ.
bool SameContext(const PPCContext& a, const PPCContext& b) { return std::memcmp(&a, &b, sizeof(PPCContext)) == 0; }

// What one call of a bound element routine saw on entry. The back chain has to be read during the
// call, because the iterator's frame is gone once it returns.
struct SeenCall {
    uint32_t element;  // r3
    uint64_t lr;
    uint64_t r1;
    uint32_t back_chain;  // the word at r1
};

class VectorIteratorTest : public testing::Test {
public:
    // The native constructors are expected to copy this guest word into the elements, so it must
    // be in place before a test runs. Big-endian, it is the bytes 3F 80 AB CD.
    void SetUp() override { image_.Write<uint32_t>(0x82000A30, kOneWord); }
    // Turns the native routines back on after each test, even one that stopped at a failed ASSERT,
    // so the test that switches them off cannot affect later ones.
    void TearDown() override { FLAGS_native_c_runtime_storage_().set(true); }

    // Binds a recording element routine; it clobbers r4 as any callee may.
    void BindElementRoutine(uint32_t address) {
        fakes_.Bind(address, [this](PPCContext& ctx, uint8_t* base) {
            seen_.push_back({static_cast<uint32_t>(ctx.r3), ctx.lr, ctx.r1,
                             guest::load_be<uint32_t>(base, static_cast<uint32_t>(ctx.r1))});
            ctx.r4 = 0xC10BBE4;
        });
    }

    // Sets up the iterators' arguments: array in r3, element size in r4, count in r5, element
    // routine in r6. The lr value differs from both expected return addresses, so a routine that
    // sees one of those got it from the iterator.
    PPCContext Context(uint32_t count, uint32_t routine, uint32_t size = 64) const {
        PPCContext ctx = test_support::MakeContext(kR1);
        ctx.r3 = kArray;
        ctx.r4 = size;
        ctx.r5 = count;
        ctx.r6 = routine;
        ctx.lr = 0x82111110;
        return ctx;
    }
    // Copies guest memory as it lies, without byte swapping, so that one EXPECT_EQ can compare a
    // whole range.
    std::string Bytes(uint32_t address, uint32_t count) const {
        return std::string(reinterpret_cast<const char*>(image_.base() + address), count);
    }

    GuestImage image_;
    // Built from image_, so it must stay declared after it.
    FakeCallees fakes_{image_};
    std::vector<SeenCall> seen_;
};

TEST_F(VectorIteratorTest, ConstructionVisitsTheElementsInAscendingOrderEachInAFrameOfItsOwn) {
    BindElementRoutine(kConstructor);
    PPCContext ctx = Context(3, kConstructor);
    sub_820911A8(ctx, image_.base());
    ASSERT_EQ(seen_.size(), 3u);
    const uint32_t expected[] = {kArray, kArray + 64, kArray + 128};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(seen_[i].element, expected[i]) << i;
        EXPECT_EQ(seen_[i].lr, kConstructReturn);
        // The frame is 128 bytes: 0x7000F000 - 0x80 = 0x7000EF80. The same value for all three
        // calls shows that frames do not pile up from one element to the next.
        EXPECT_EQ(seen_[i].r1, kR1 - 128);
        EXPECT_EQ(seen_[i].back_chain, kR1);
    }
    EXPECT_EQ(ctx.r1, kR1);
    // The recorder overwrote r4, which held the element size on entry. The addresses above still
    // step by 64, so the iterator must not rely on r4 surviving a call.
    EXPECT_EQ(ctx.r4, 0xC10BBE4u) << "registers other than r1 are what the callee left";
}

TEST_F(VectorIteratorTest, DestructionVisitsTheElementsInDescendingOrder) {
    BindElementRoutine(kDestructor);
    PPCContext ctx = Context(3, kDestructor);
    sub_820900C0(ctx, image_.base());
    ASSERT_EQ(seen_.size(), 3u);
    // The last element comes first: 0x40001000 + 2 * 64 = 0x40001080, then down to the array's
    // start.
    const uint32_t expected[] = {kArray + 128, kArray + 64, kArray};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(seen_[i].element, expected[i]) << i;
        EXPECT_EQ(seen_[i].lr, kDestructReturn);
        EXPECT_EQ(seen_[i].r1, kR1 - 128);
        EXPECT_EQ(seen_[i].back_chain, kR1);
    }
    EXPECT_EQ(ctx.r1, kR1);
}

TEST_F(VectorIteratorTest, TheMatrixConstructorRunsNativelyOnEveryElement) {
    // The recorder sits at the known constructor's own address, so a call into translated code
    // would show up in seen_.
    BindElementRoutine(c_runtime::kSetWsToOneConstructor);
    // Fills the three elements and 16 bytes beyond them, 208 bytes in all, so that a write past
    // the last element shows as well.
    for (uint32_t i = 0; i < 3 * 64 + 16; i += 4) image_.Write<uint32_t>(kArray + i, 0x11111111);
    const std::string before = Bytes(kArray, 3 * 64 + 16);
    PPCContext ctx = Context(3, c_runtime::kSetWsToOneConstructor);
    sub_820911A8(ctx, image_.base());
    EXPECT_TRUE(seen_.empty()) << "translated code was entered";
    std::string expected = before;
    for (uint32_t element = 0; element < 3; ++element)
        for (uint32_t row = 0; row < 4; ++row) {
            // The last word of each 16-byte row; element 1, row 2 gives 64 + 32 + 12 = 108.
            const uint32_t at = element * 64 + row * 16 + 0xC;
            const uint8_t one[] = {0x3F, 0x80, 0xAB, 0xCD};
            std::memcpy(expected.data() + at, one, 4);
        }
    // Comparing the whole range also proves that the other twelve words of each matrix kept their
    // fill.
    EXPECT_EQ(Bytes(kArray, 3 * 64 + 16), expected);
}

TEST_F(VectorIteratorTest, TheParticleConstructorRunsNativelyOnEveryElement) {
    BindElementRoutine(c_runtime::kParticleConstructor);
    PPCContext ctx = Context(2, c_runtime::kParticleConstructor, 0x30);
    sub_820911A8(ctx, image_.base());
    EXPECT_TRUE(seen_.empty());
    // With elements of 0x30 bytes the second starts at 0x40001030. The last words of the first two
    // rows take the copied word, while that of the third is zero.
    for (uint32_t element : {kArray, kArray + 0x30}) {
        EXPECT_EQ(image_.Read<uint32_t>(element + 0xC), kOneWord);
        EXPECT_EQ(image_.Read<uint32_t>(element + 0x1C), kOneWord);
        EXPECT_EQ(image_.Read<uint32_t>(element + 0x2C), 0u);
    }
}

// The count is 3, so the absence of calls comes from the routine's address and not from an empty
// array.
TEST_F(VectorIteratorTest, TheEmptyDestructorIsNeverCalled) {
    BindElementRoutine(c_runtime::kEmptyDestructor);
    PPCContext ctx = Context(3, c_runtime::kEmptyDestructor);
    sub_820900C0(ctx, image_.base());
    EXPECT_TRUE(seen_.empty());
}

struct CountCase {
    const char* name;
    uint32_t count;
};

class EmptyCountTest : public VectorIteratorTest, public testing::WithParamInterface<CountCase> {};

// The count is taken as signed: 0x80000000 is -2147483648 and 0xFFFFFFFF is -1, and both must act
// like zero. Read as unsigned, they would send the loop through billions of elements.
TEST_P(EmptyCountTest, BuildsAndDestroysNothing) {
    BindElementRoutine(kConstructor);
    BindElementRoutine(kDestructor);
    PPCContext ctx = Context(GetParam().count, kConstructor);
    sub_820911A8(ctx, image_.base());
    // Built anew, since the first iterator may have changed the argument registers.
    ctx = Context(GetParam().count, kDestructor);
    sub_820900C0(ctx, image_.base());
    EXPECT_TRUE(seen_.empty());
}

INSTANTIATE_TEST_SUITE_P(Counts, EmptyCountTest,
                         testing::Values(CountCase{"Zero", 0}, CountCase{"NegativeAsASignedNumber", 0x80000000},
                                         CountCase{"MinusOne", 0xFFFFFFFF}),
                         [](const auto& info) { return info.param.name; });

TEST_F(VectorIteratorTest, WithTheSwitchOffTheTranslatedIteratorsRun) {
    FLAGS_native_c_runtime_storage_().set(false);
    BindElementRoutine(kConstructor);
    for (uint32_t address : {0x820911A8u, 0x820900C0u}) {
        // Puts a recording fake in place of the translated body, so the test can see that control
        // reached it and with which registers.
        fakes_.BindBody(address);
        const PPCContext ctx_in = Context(3, kConstructor);
        PPCContext ctx = ctx_in;
        (address == 0x820911A8u ? sub_820911A8 : sub_820900C0)(ctx, image_.base());
        const auto calls = fakes_.CallsTo(address);
        ASSERT_EQ(calls.size(), 1u);
        // The switch must be checked before any register is touched: the translated body has to
        // start from exactly the caller's context.
        EXPECT_TRUE(SameContext(calls[0].at_entry, ctx_in));
    }
    // The bodies are fakes, so a recorded element here would mean that the native loop ran as
    // well.
    EXPECT_TRUE(seen_.empty());
}

// Native callers pass no callback when every element routine is one the
// iterators handle themselves.
TEST_F(VectorIteratorTest, NativeCallersOfKnownRoutinesNeedNoCallback) {
    c_runtime::VectorConstruct(image_.base(), kArray, 64, 2, c_runtime::kSetWsToOneConstructor, nullptr, nullptr);
    c_runtime::VectorDestruct(image_.base(), kArray, 64, 2, c_runtime::kEmptyDestructor, nullptr, nullptr);
    // The last word of the second matrix, 64 + 0x30 + 0xC from the array's start, shows that
    // construction reached the end of the array.
    EXPECT_EQ(image_.Read<uint32_t>(kArray + 64 + 0x3C), kOneWord);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
