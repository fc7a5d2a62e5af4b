// std::string::_Tidy translated against its native, each on its own copy of
// one image with a native heap made afresh in the same way for each: the
// same object, the same r3, and the same fate of the heap buffer.
#include <string>

#include "memory/native_heap.h"
#include "qel_pch.h"
#include "std_string/flags.h"
#include "string_fixture.h"
#include "support/differential.h"

namespace string_test {
namespace {
namespace QEL_TEST_UNIT {

// The last string object the window holds: it ends at 2^32.
constexpr uint32_t kTopString = 0xFFFFFFE4;
static_assert(kTopString + std_string::kObjectSize == 0);

struct TidyCase {
    const char* name;
    uint32_t str;
    uint32_t capacity;  // 15: inline; more: on a native heap block
    std::string text;
    bool built;
    uint32_t new_size;
    std::string kept;  // the characters left, new_size of them
};

class TidyFormsTest : public StringTest, public testing::WithParamInterface<TidyCase> {
public:
    // Builds the case's string on `at` and runs _Tidy; answers whether the
    // block is still live afterwards. Each run takes the block anew, and
    // the heap, with the earlier run's block given back, hands out the same
    // one.
    bool Run(PPCContext& ctx, uint8_t* at, bool native) {
        const TidyCase& c = GetParam();
        if (c.capacity == std_string::kInlineCapacity) {
            WriteInlineOn(at, c.str, c.text);
        } else {
            if (block_ != 0 && memory::IsHeapBlock(block_)) memory::crt::OperatorDelete(block_);
            const uint32_t block = *memory::crt::OperatorNew(at, c.capacity + 1);
            EXPECT_TRUE(block_ == 0 || block == block_) << "the heap gave another block";
            block_ = block;
            guest::store_be<uint32_t>(at, c.str + std_string::kBufferOffset, block_);
            for (uint32_t i = 0; i <= c.text.size(); ++i)
                guest::store_be<uint8_t>(at, block_ + i, i < c.text.size() ? c.text[i] : 0);
            guest::store_be<uint32_t>(at, c.str + std_string::kSizeOffset, static_cast<uint32_t>(c.text.size()));
            guest::store_be<uint32_t>(at, c.str + std_string::kCapacityOffset, c.capacity);
        }
        FLAGS_native_std_string_storage_().set(native);
        sub_82091328(ctx, at);
        FLAGS_native_std_string_storage_().set(true);
        return block_ != 0 && memory::IsHeapBlock(block_);
    }

    static void WriteInlineOn(uint8_t* at, uint32_t str, const std::string& text) {
        guest::store_be<uint32_t>(at, str, kLeadingWord);
        for (uint32_t i = 0; i < std_string::kBufferBytes; ++i)
            guest::store_be<uint8_t>(at, str + 4 + i, i < text.size() ? text[i] : (i == text.size() ? 0 : 0xCC));
        guest::store_be<uint32_t>(at, str + std_string::kSizeOffset, static_cast<uint32_t>(text.size()));
        guest::store_be<uint32_t>(at, str + std_string::kCapacityOffset, std_string::kInlineCapacity);
    }

    uint32_t block_ = 0;
};

TEST_P(TidyFormsTest, BothFormsLeaveTheSameObjectRegisterAndBuffer) {
    const TidyCase& c = GetParam();
    image_.Write<uint32_t>(c.str, kLeadingWord);
    bool live_translated = false, live_native = false;
    const PPCContext ctx = Context(c.str, c.built ? 0xFFFFFF01u : 0xFFFFFF00u, c.new_size);
    // The translated form's back-chain word, which the native has no frame for.
    const test_support::ScratchMask mask{{{static_cast<uint32_t>(ctx.r1) - 112, 4}}};
    const auto outcome = test_support::RunTwoForms(
        image_, ctx, [&](PPCContext& run, uint8_t* at) { live_translated = Run(run, at, false); },
        [&](PPCContext& run, uint8_t* at) { live_native = Run(run, at, true); }, mask);
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;

    const bool releases = c.built && c.capacity > std_string::kInlineCapacity;
    EXPECT_EQ(live_translated, !releases && block_ != 0);
    EXPECT_EQ(live_native, live_translated);
    EXPECT_EQ(static_cast<uint32_t>(outcome.translated.r3), releases ? block_ : c.str);

    // What both left (they agree): capacity 15, the kept characters in place
    // and their zero.
    test_support::GuestImage after = image_.Clone();
    PPCContext again = ctx;
    Run(again, after.base(), true);
    EXPECT_EQ(std_string::CapacityOf(after.base(), c.str), std_string::kInlineCapacity);
    EXPECT_EQ(std_string::SizeOf(after.base(), c.str), c.new_size);
    EXPECT_EQ(guest::load_be<uint8_t>(after.base(), c.str + 4 + c.new_size), 0);
    if (releases) {
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(after.base() + c.str + 4), c.new_size), c.kept);
    }
    EXPECT_EQ(guest::load_be<uint32_t>(after.base(), c.str), kLeadingWord);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TidyFormsTest,
    testing::Values(
        TidyCase{"ReleasingAHeapBufferEmptiesTheString", kString, 31, "twenty one characters", true, 0, ""},
        TidyCase{"KeepingFiveCharactersCopiesThemIn", kString, 31, "twenty one characters", true, 5, "twent"},
        // The sixteenth character's zero lands on the size field's first
        // byte, which holds 0 for the size 16.
        TidyCase{"KeepingSixteenFillsTheInlineBuffer", kString, 47, "thirty two characters long, more", true, 16,
                 "thirty two chara"},
        TidyCase{"WithBuiltClearTheBufferIsLeftAlone", kString, 31, "twenty one characters", false, 0, ""},
        TidyCase{"AnInlineStringIsOnlyReset", kString, 15, "short", true, 3, "sho"},
        TidyCase{"AtTheTopOfTheWindowReleasing", kTopString, 31, "twenty one characters", true, 0, ""},
        // The inline buffer is in the physical views there: the native
        // declines and the translation runs in both.
        TidyCase{"AtTheTopOfTheWindowKeepingFour", kTopString, 31, "twenty one characters", true, 4, "twen"}),
    [](const auto& info) { return info.param.name; });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace string_test
