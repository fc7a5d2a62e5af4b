// The string functions translated against their natives: each call runs with
// the string switch (and the standard library's copy switches) off and with
// them on, each on its own copy of one image over a native heap brought back
// to the same state, and both must leave the same bytes everywhere, the same
// registers, and the same heap blocks handed out.
#include <algorithm>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "c_runtime/flags.h"
#include "memory/heap_testing.h"
#include "memory/native_heap.h"
#include "qel_pch.h"
#include "std_string/flags.h"
#include "std_string/string_natives.h"
#include "string_fixture.h"
#include "support/differential.h"
#include "support/scoped_switch.h"

namespace string_test {
namespace {
namespace QEL_TEST_UNIT {

using std_string::kInlineCapacity;

// A 15-character text with its zero just below the last string object the
// window holds (kTopString; kTopText ends at 2^32).
constexpr uint32_t kBelowTopString = kTopString - 16;
// A string object in the physical views, where the natives write no data.
constexpr uint32_t kPhysicalString = 0xA0001000;
// A buffer the native heap did not make.
constexpr uint32_t kForeignBuffer = test_support::kScratch + 0x8000;
constexpr uint32_t kOperatorDelete = 0x825A70E8;
// What the stack below the caller's r1 holds afterwards is the translated
// frames' scratch, which the natives have no frames for.
constexpr uint32_t kStackScratch = 0x800;
// An allocator argument the constructor does not read.
constexpr uint32_t kAllocatorWord = 0x0BADA110;

using Blocks = std::vector<std::pair<uint32_t, uint32_t>>;  // {address, size asked}

// The blocks the native heap has handed out, ascending: the spans between its
// free ranges, walked a block at a time.
Blocks LiveBlocks() {
    Blocks blocks;
    const uint64_t start = memory::testing::RangeBase();
    if (start == 0) return blocks;
    auto walk = [&](uint64_t from, uint64_t to) {
        while (from < to) {
            const uint32_t size = memory::Size(static_cast<uint32_t>(from));
            if (size == 0xFFFFFFFFu) {
                ADD_FAILURE() << "no block at 0x" << std::hex << from;
                return;
            }
            blocks.emplace_back(static_cast<uint32_t>(from), size);
            from += std::max<uint64_t>(memory::kHeapGranule, (uint64_t{size} + 15) & ~uint64_t{15});
        }
    };
    uint64_t at = start;
    for (const auto& [free_start, free_length] : memory::testing::FreeRanges()) {
        walk(at, free_start);
        at = uint64_t{free_start} + free_length;
    }
    walk(at, start + memory::kRangeSize);
    return blocks;
}

// Gives every block back, so that the next run's allocations fall where the
// last run's did.
void EmptyHeap() {
    for (const auto& block : LiveBlocks()) memory::Free(block.first);
    ASSERT_TRUE(LiveBlocks().empty());
}

enum class Op { kAssignText, kAssignFrom, kAppend, kConstruct, kFromText, kFromTextWithAllocator, kFrom };

// A string's state: capacity 15 inline, more on a native heap block of
// capacity + 1 bytes, 0 for raw bytes no constructor has seen.
struct Str {
    uint32_t capacity;
    std::string text;
};

struct FormsCase {
    const char* name;
    Op op;
    Str before;
    std::string argument;  // the text (at `text_at`), or the other string's characters
    uint32_t offset;       // into the other string
    uint32_t count;
    Str after;
    uint32_t str = kString;
    uint32_t text_at = kText;
    Str other = {kInlineCapacity, ""};  // the other string's capacity (its text is the argument)
};

void PrintTo(const FormsCase& c, std::ostream* os) { *os << c.name; }

// Copies of one string every case's forms build alike: on the image `at`,
// with blocks from the (emptied) native heap.
struct Builder {
    uint8_t* at;

    void Raw(uint32_t str) const {
        guest::store_be<uint32_t>(at, str, kLeadingWord);
        for (uint32_t i = 4; i < std_string::kObjectSize; ++i) guest::store_be<uint8_t>(at, str + i, 0xCD);
    }
    void Text(uint32_t address, const std::string& text) const {
        for (uint32_t i = 0; i <= text.size(); ++i)
            guest::store_be<uint8_t>(at, address + i, i < text.size() ? text[i] : 0);
    }
    void String(uint32_t str, const Str& s, uint32_t buffer = 0) const {
        if (s.capacity == 0) return Raw(str);
        guest::store_be<uint32_t>(at, str, kLeadingWord);
        for (uint32_t i = 0; i < std_string::kBufferBytes; ++i) guest::store_be<uint8_t>(at, str + 4 + i, 0xCC);
        uint32_t data = str + std_string::kBufferOffset;
        if (s.capacity > kInlineCapacity) {
            data = buffer != 0 ? buffer : *memory::crt::OperatorNew(at, s.capacity + 1);
            guest::store_be<uint32_t>(at, str + std_string::kBufferOffset, data);
        }
        Text(data, s.text);
        guest::store_be<uint32_t>(at, str + std_string::kSizeOffset, static_cast<uint32_t>(s.text.size()));
        guest::store_be<uint32_t>(at, str + std_string::kCapacityOffset, s.capacity);
    }
};

// Both runs: the string switch and the standard library's copies (memcpy_s
// and memcpy) off for the translated run, on for the native one.
using Forms = StringSwitches;

struct RunResult {
    uint64_t r3 = 0;
    Blocks blocks;
    uint32_t capacity = 0;
    std::string text;
    bool terminated = false;
    uint32_t leading = 0;
    uint32_t data = 0;
};

class StringFormsTest : public StringTest {
public:
    // The heap's range is taken before the image is copied, so that both
    // copies see it alike.
    void SetUp() override {
        StringTest::SetUp();
        memory::crt::OperatorDelete(*memory::crt::OperatorNew(base(), 1));
    }

    static RunResult Read(uint8_t* at, uint32_t str) {
        RunResult r;
        r.blocks = LiveBlocks();
        r.capacity = std_string::CapacityOf(at, str);
        r.data = std_string::DataOf(at, str);
        const uint32_t size = std_string::SizeOf(at, str);
        if (size < 0x10000) r.text.assign(reinterpret_cast<const char*>(at + r.data), size);
        r.terminated = guest::load_be<uint8_t>(at, r.data + size) == 0;
        r.leading = guest::load_be<uint32_t>(at, str);
        return r;
    }

    // Runs `call` both ways from `ctx`, each after `arrange` built the objects
    // on its image copy over an emptied heap; fails on every difference.
    std::pair<RunResult, RunResult> Compare(const PPCContext& ctx, uint32_t str,
                                            const std::function<void(const Builder&)>& arrange,
                                            const std::function<void(PPCContext&, uint8_t*)>& call) {
        RunResult translated, native;
        auto run = [&](bool form, RunResult& out) {
            return [&, form](PPCContext& run_ctx, uint8_t* at) {
                EmptyHeap();
                arrange(Builder{at});
                const Forms forms(form);
                call(run_ctx, at);
                out = Read(at, str);
                out.r3 = run_ctx.r3;
            };
        };
        const uint32_t sp = static_cast<uint32_t>(ctx.r1);
        const test_support::ScratchMask mask{{{sp - kStackScratch, kStackScratch}}};
        const auto outcome = test_support::RunTwoForms(image_, ctx, run(false, translated), run(true, native), mask);
        for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
        EXPECT_EQ(outcome.translated.lr, ctx.lr) << "the translated form's link register";
        EXPECT_EQ(outcome.native.lr, ctx.lr);
        EXPECT_EQ(translated.blocks, native.blocks) << "the heap blocks handed out differ";
        return {translated, native};
    }

    // Saved registers with garbage in their upper halves, so that a form
    // that loses one is seen.
    PPCContext CallContext(uint64_t r3, uint64_t r4 = 0, uint64_t r5 = 0, uint64_t r6 = 0) const {
        PPCContext ctx = Context(0);
        ctx.r3 = r3;
        ctx.r4 = r4;
        ctx.r5 = r5;
        ctx.r6 = r6;
        for (unsigned n = 14; n < 32; ++n) ctx.gpr(n) = 0xC0DE000000000000ull | (uint64_t{n} << 32) | (0x1111u * n);
        return ctx;
    }
};

class OperationFormsTest : public StringFormsTest, public testing::WithParamInterface<FormsCase> {};

TEST_P(OperationFormsTest, BothFormsLeaveTheSameStringBytesRegistersAndBlocks) {
    const FormsCase& c = GetParam();
    const bool from_other = c.op == Op::kAssignFrom || c.op == Op::kFrom;
    PPCContext ctx;
    PPCFunc* function = nullptr;
    // r3 carries garbage in its upper half: the forms hand it back whole.
    const uint64_t r3 = 0xFEED000000000000ull | c.str;
    switch (c.op) {
        case Op::kAssignText: ctx = CallContext(r3, c.text_at, c.count), function = &sub_82091808; break;
        case Op::kAppend: ctx = CallContext(r3, c.text_at, c.count), function = &sub_820A6F60; break;
        case Op::kAssignFrom: ctx = CallContext(r3, kOther, c.offset, c.count), function = &sub_82091720; break;
        case Op::kConstruct: ctx = CallContext(r3), function = &sub_825929E8; break;
        case Op::kFromText: ctx = CallContext(r3, c.text_at), function = &sub_825931D0; break;
        case Op::kFromTextWithAllocator:
            ctx = CallContext(r3, c.text_at, kAllocatorWord), function = &sub_82593248;
            break;
        case Op::kFrom: ctx = CallContext(r3, kOther, c.offset, c.count), function = &sub_82593040; break;
    }
    uint32_t before_block = 0;
    const auto [translated, native] = Compare(
        ctx, c.str,
        [&](const Builder& b) {
            b.String(c.str, c.before);
            if (c.before.capacity > kInlineCapacity) before_block = std_string::HeapBufferOf(b.at, c.str);
            if (from_other) {
                b.String(kOther, {c.other.capacity, c.argument});
            } else {
                b.Text(c.text_at, c.argument);
            }
        },
        [&](PPCContext& run, uint8_t* at) { function(run, at); });

    // What both left (they agree): the expected characters, their zero, and
    // the capacity; a heap capacity in a live block of one more byte.
    EXPECT_EQ(native.capacity, c.after.capacity);
    EXPECT_EQ(native.text, c.after.text);
    EXPECT_TRUE(native.terminated);
    EXPECT_EQ(native.leading, kLeadingWord) << "the word at +0 changed";
    if (c.after.capacity > kInlineCapacity) {
        EXPECT_TRUE(std::count(native.blocks.begin(), native.blocks.end(),
                               std::make_pair(native.data, c.after.capacity + 1)) == 1)
            << "the characters are in no block of capacity + 1";
    } else {
        EXPECT_EQ(native.data, c.str + std_string::kBufferOffset);
    }
    if (before_block != 0 && native.data != before_block) {
        EXPECT_TRUE(std::none_of(native.blocks.begin(), native.blocks.end(),
                                 [&](const auto& block) { return block.first == before_block; }))
            << "the old buffer was not given back";
    }
}

const std::string k15(15, 'a');
const std::string k31(31, 'b');
const std::string k47(47, 'c');
const std::string k70(70, 'd');

INSTANTIATE_TEST_SUITE_P(
    Cases, OperationFormsTest,
    testing::Values(
        // The growth of the capacity: the new size rounded up to 16n - 1, or
        // half as much again.
        FormsCase{"AppendingToAFullInlineBufferGives31", Op::kAppend, {15, k15}, "x", 0, 1, {31, k15 + "x"}},
        FormsCase{"AppendingPast31Gives47", Op::kAppend, {31, k31}, "x", 0, 1, {47, k31 + "x"}},
        FormsCase{"AppendingPast47GivesHalfAgain70", Op::kAppend, {47, k47}, "x", 0, 1, {70, k47 + "x"}},
        FormsCase{"AppendingPast70GivesHalfAgain105", Op::kAppend, {70, k70}, "x", 0, 1, {105, k70 + "x"}},
        FormsCase{"AppendingFarPast31TakesTheRequestRoundedUp", Op::kAppend, {31, "abc"}, std::string(197, 'y'), 0,
                  197, {207, "abc" + std::string(197, 'y')}},
        FormsCase{"AppendingWithinTheInlineBuffer", Op::kAppend, {15, "abc"}, "def", 0, 3, {15, "abcdef"}},
        FormsCase{"AppendingWithinAHeapBuffer", Op::kAppend, {31, "abc"}, "defgh", 0, 5, {31, "abcdefgh"}},
        FormsCase{"AppendingPartOfATextTakesOnlyTheCount", Op::kAppend, {15, "ab"}, "cdefg", 0, 2, {15, "abcd"}},
        FormsCase{"AppendingNothingChangesNothing", Op::kAppend, {15, "abc"}, "def", 0, 0, {15, "abc"}},
        FormsCase{"AppendingNothingToAHeapString", Op::kAppend, {31, k31}, "def", 0, 0, {31, k31}},
        // Assignment: inline to heap, and a heap string keeps its buffer
        // for a short text.
        FormsCase{"AssigningFifteenKeepsTheInlineBuffer", Op::kAssignText, {15, "old"}, "fifteen chars!!", 0, 15,
                  {15, "fifteen chars!!"}},
        FormsCase{"AssigningSixteenMovesToABlockOf32", Op::kAssignText, {15, "old"}, "sixteen chars!!!", 0, 16,
                  {31, "sixteen chars!!!"}},
        FormsCase{"AssigningAShortTextToAHeapStringKeepsItsBuffer", Op::kAssignText, {31, "twenty one characters"},
                  "abc", 0, 3, {31, "abc"}},
        FormsCase{"AssigningALongerTextToAHeapStringGrowsIt", Op::kAssignText, {31, "abc"}, k47, 0, 47, {47, k47}},
        FormsCase{"AssigningNothingEmptiesAnInlineString", Op::kAssignText, {15, "abc"}, "xyz", 0, 0, {15, ""}},
        FormsCase{"AssigningNothingEmptiesAHeapStringInItsBuffer", Op::kAssignText, {31, k31}, "xyz", 0, 0,
                  {31, ""}},
        FormsCase{"AssigningFromAnotherTakesFromTheOffset", Op::kAssignFrom, {15, "old"}, "hello world", 6, 100,
                  {15, "world"}},
        FormsCase{"AssigningFromAnotherOnTheHeapTakesTheCount", Op::kAssignFrom, {15, "old"}, k31 + k15, 10, 25,
                  {31, std::string(21, 'b') + std::string(4, 'a')}, kString, kText, {47, ""}},
        FormsCase{"AssigningFromTheEndOfAnotherEmpties", Op::kAssignFrom, {31, k31}, "hello", 5, 3, {31, ""}},
        // The constructors start from raw bytes.
        FormsCase{"TheDefaultConstructorLeavesAnEmptyInlineString", Op::kConstruct, {0, ""}, "", 0, 0, {15, ""}},
        FormsCase{"ConstructingFromAShortText", Op::kFromText, {0, ""}, "label", 0, 0, {15, "label"}},
        FormsCase{"ConstructingFromALongText", Op::kFromText, {0, ""}, "game:\\media\\textures", 0, 0,
                  {31, "game:\\media\\textures"}},
        FormsCase{"ConstructingFromAnEmptyText", Op::kFromText, {0, ""}, "", 0, 0, {15, ""}},
        FormsCase{"ConstructingWithAnAllocatorFromAText", Op::kFromTextWithAllocator, {0, ""},
                  "sixteen chars!!!", 0, 0, {31, "sixteen chars!!!"}},
        FormsCase{"ConstructingFromPartOfAnotherString", Op::kFrom, {0, ""}, "path/file.ext", 5, 4, {15, "file"}},
        // At the top of the window: the object ends at 2^32, its text just
        // below; or the text ends there. The inline characters of the top
        // object are in the physical views, which the natives decline: both
        // runs take the translated functions there.
        FormsCase{"AssigningAtTheTopOfTheWindow", Op::kAssignText, {15, "old"}, "fifteen chars!!", 0, 15,
                  {15, "fifteen chars!!"}, kTopString, kBelowTopString},
        FormsCase{"AppendingAtTheTopOfTheWindowMovesToTheHeap", Op::kAppend, {15, "abc"}, "fifteen chars!!", 0, 15,
                  {31, "abcfifteen chars!!"}, kTopString, kBelowTopString},
        FormsCase{"ConstructingAtTheTopOfTheWindow", Op::kFromText, {0, ""}, "fifteen chars!!", 0, 0,
                  {15, "fifteen chars!!"}, kTopString, kBelowTopString},
        FormsCase{"AppendingATextThatEndsAtTheTopOfTheWindow", Op::kAppend, {15, "abc"}, "fifteen chars!!", 0, 15,
                  {31, "abcfifteen chars!!"}, kString, kTopText},
        FormsCase{"ConstructingFromATextThatEndsAtTheTopOfTheWindow", Op::kFromText, {0, ""}, "fifteen chars!!", 0,
                  0, {15, "fifteen chars!!"}, kString, kTopText},
        // Calls the natives decline: the override runs the translated form,
        // which must give what the translated run gives.
        FormsCase{"AssigningIntoThePhysicalViews", Op::kAssignText, {15, "old"}, "xyz", 0, 3, {15, "xyz"},
                  kPhysicalString},
        FormsCase{"AppendingATextThatLeavesItsView", Op::kAppend, {15, "abc"}, "wxyz", 0, 4, {15, "abcwxyz"},
                  kString, 0x3FFFFFFE}),
    [](const auto& info) { return info.param.name; });

// A buffer the native heap did not make: the natives decline the growth and
// the translated forms give it back through the title's operator delete
// (recorded here); both runs call it once, on that buffer.
TEST_F(StringFormsTest, GrowingABufferTheNativeHeapDidNotMakeRunsTheTranslatedForms) {
    image_.WriteText(kText, std::string(20, 'z'));
    const PPCContext ctx = CallContext(kString, kText, 20);
    std::vector<uint32_t> deleted;
    fakes_.BindBody(kOperatorDelete, [&](PPCContext& run, uint8_t*) { deleted.push_back(static_cast<uint32_t>(run.r3)); });
    const auto [translated, native] = Compare(
        ctx, kString, [&](const Builder& b) { b.String(kString, {31, "not the native heap's"}, kForeignBuffer); },
        [&](PPCContext& run, uint8_t* at) { sub_820A6F60(run, at); });
    EXPECT_EQ(deleted, (std::vector<uint32_t>{kForeignBuffer, kForeignBuffer}));
    EXPECT_EQ(native.capacity, 47u);
    EXPECT_EQ(native.text, "not the native heap's" + std::string(20, 'z'));
}

// _Grow on its own (no override: the natives run it inside): its answer in
// r3 and what it does to the string.
struct GrowCase {
    const char* name;
    Str before;
    uint32_t new_size;
    uint32_t more;  // r3
    Str after;
};

void PrintTo(const GrowCase& c, std::ostream* os) { *os << c.name; }

class GrowFormsTest : public StringFormsTest, public testing::WithParamInterface<GrowCase> {};

TEST_P(GrowFormsTest, BothFormsAnswerAndGrowAlike) {
    const GrowCase& c = GetParam();
    const PPCContext ctx = CallContext(kString, c.new_size, 0);
    const auto [translated, native] = Compare(
        ctx, kString, [&](const Builder& b) { b.String(kString, c.before); },
        [&](PPCContext& run, uint8_t* at) {
            if (FLAGS_native_std_string_storage_().get()) {
                const std::optional<bool> more =
                    std_string::Grow(at, static_cast<uint32_t>(run.r3), static_cast<uint32_t>(run.r4), false);
                ASSERT_TRUE(more.has_value());
                run.r3 = *more ? 1 : 0;
            } else {
                sub_82091540(run, at);
            }
        });
    EXPECT_EQ(translated.r3, c.more);
    EXPECT_EQ(native.capacity, c.after.capacity);
    EXPECT_EQ(native.text, c.after.text);
    EXPECT_TRUE(native.terminated);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GrowFormsTest,
    testing::Values(GrowCase{"GrowingAnEmptyStringTo16Gives31", {15, ""}, 16, 1, {31, ""}},
                    GrowCase{"GrowingKeepsTheCharacters", {31, k31}, 32, 1, {47, k31}},
                    GrowCase{"GrowingTo47Fits47", {31, "abc"}, 47, 1, {47, "abc"}},
                    GrowCase{"GrowingWithinTheCapacityChangesNothing", {31, "abc"}, 20, 1, {31, "abc"}},
                    GrowCase{"GrowingToZeroEmptiesInPlace", {31, k31}, 0, 0, {31, ""}},
                    GrowCase{"GrowingAnInlineStringToZero", {15, "abc"}, 0, 0, {15, ""}}),
    [](const auto& info) { return info.param.name; });

// The title's own error paths, which nothing here handles: with the switch
// on the natives decline them and the translated forms end the process with a
// line naming the error, never returning.
struct ErrorCase {
    const char* name;
    PPCFunc* function;
    uint32_t r4, r5, r6;
    const char* line;
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

class ErrorPathTest : public StringTest, public testing::WithParamInterface<ErrorCase> {};

TEST_P(ErrorPathTest, EndsTheProcessWithALineNamingTheError) {
    const ErrorCase& c = GetParam();
    WriteInline(kString, "abcdef");
    WriteInline(kOther, "short");
    image_.WriteText(kText, "x");
    PPCContext ctx = Context(kString, c.r4, c.r5, c.r6);
    EXPECT_DEATH(c.function(ctx, base()), c.line);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ErrorPathTest,
    testing::Values(
        ErrorCase{"AssigningAStringToItself", &sub_82091720, kString, 1, 2, "raises its substring path on itself"},
        ErrorCase{"AssigningTextInsideItsOwnCharacters", &sub_82091808, kString + 6, 3, 0,
                  "raises its substring path on itself"},
        ErrorCase{"AnOffsetBeyondTheOtherString", &sub_82091720, kOther, 6, 1,
                  "raises its range error \\(offset 6 of a string of 5\\)"},
        ErrorCase{"AppendingTextInsideItsOwnCharacters", &sub_820A6F60, kString + 4, 3, 0,
                  "raises its append of its own characters"},
        ErrorCase{"AppendingTooMuch", &sub_820A6F60, kText, 0xFFFFFFFF - 6, 0, "raises its length error"},
        ErrorCase{"AssigningNposCharacters", &sub_82091808, kText, 0xFFFFFFFF, 0, "_Grow raises its length error"},
        ErrorCase{"ConstructingFromBeyondAnotherString", &sub_82593040, kOther, 9, 1, "raises its range error"}),
    [](const auto& info) { return info.param.name; });

// memcpy_s, translated: a count of 0 answers 0 whatever the rest; a copy
// goes through memcpy and answers 0; a bad argument ends the process.
TEST_F(StringTest, TheTranslatedMemcpySCopiesThroughMemcpyAndAnswersZero) {
    const test_support::ScopedSwitch off(FLAGS_native_c_runtime_storage_(), false);
    image_.WriteText(kText, "abcdefgh");
    image_.WriteText(kOther, "--------");
    PPCContext ctx = Context(kOther, 8, kText, 5);
    const uint64_t lr = ctx.lr;
    sub_825A7270(ctx, base());
    EXPECT_EQ(ctx.r3, 0u);
    EXPECT_EQ(ctx.lr, lr);
    EXPECT_EQ(Bytes(kOther, 8), "abcde---");

    PPCContext nothing = Context(0, 0, 0, 0);
    nothing.r3 = 0x1234;
    sub_825A7270(nothing, base());
    EXPECT_EQ(nothing.r3, 0u);
}

TEST_F(StringTest, TheTranslatedMemcpySEndsTheProcessOnABadArgument) {
    const test_support::ScopedSwitch off(FLAGS_native_c_runtime_storage_(), false);
    PPCContext small = Context(kOther, 4, kText, 8);
    EXPECT_DEATH(sub_825A7270(small, base()), "memcpy_s\\(0x40001100, 4, 0x40002000, 8\\) raises");
    PPCContext null_source = Context(kOther, 8, 0, 8);
    EXPECT_DEATH(sub_825A7270(null_source, base()), "invalid-parameter report");
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace string_test
