// The engine's diagnostic print: what it writes (its frame and the caller's
// parameter area, nothing else), the bound on the text, and the lines it logs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qel_pch.h"
#include "records/engine_debug.h"
#include "support/guest_image.h"
#include "support/log_file_capture.h"

namespace engine_graphics_test {
namespace {
namespace QEL_TEST_UNIT {

namespace ed = engine_debug;
using test_support::kScratch;
using test_support::kStackSize;
using test_support::kStackTop;

constexpr uint32_t kFormat = kScratch + 0x1000;
// The two texts are 8192 bytes apart, enough for the 3000 characters the overflow test writes to
// each.
constexpr uint32_t kTextA = kScratch + 0x3000;
constexpr uint32_t kTextB = kScratch + 0x5000;
constexpr uint32_t kCallerR1 = kStackTop - 0x4000;  // room above for the caller's frame
constexpr uint64_t kCallerLr = 0x82123458u;
// ChangedStack finds a write only by its difference from this value. A stored 0x5C, which is a
// backslash in text, would read as untouched, so the messages here avoid that character.
constexpr uint8_t kPattern = 0x5C;

// Print runs the guest function on a stack filled with the pattern, and the tests then read what
// it left there and in the log. The frame is below the caller's r1 after the return, but its bytes
// stay in the image until the next print, which is why Buffer can still find the text.
class EnginePrint : public testing::Test {
protected:
    EnginePrint() {
        // The count of logged prints outlives a single test. Without the restart, earlier tests in
        // the same process could use up the eight lines that a later one expects.
        ed::RestartPrintReports();
        for (uint32_t a = kStackTop - kStackSize; a < kStackTop; ++a) image_.Write<uint8_t>(a, kPattern);
    }
    // Runs the print with the format and up to seven word arguments; the
    // registers it leaves are checked against the caller's.
    void Print(const std::string& format, std::vector<uint64_t> arguments = {}) {
        image_.WriteText(kFormat, format);
        PPCContext ctx = test_support::MakeContext(kCallerR1);
        ctx.lr = kCallerLr;
        ctx.r3 = kFormat;
        // Registers without an argument get a filler with bits in both halves, so a stray read
        // would show in the text. The resize also cuts a longer list, and the loop below relies on
        // kArgumentCount being no more than the seven registers listed.
        arguments.resize(ed::kArgumentCount, 0xDEAD0000DEAD0000ull);
        uint64_t* registers[] = {&ctx.r4, &ctx.r5, &ctx.r6, &ctx.r7, &ctx.r8, &ctx.r9, &ctx.r10};
        for (size_t i = 0; i < arguments.size(); ++i) *registers[i] = arguments[i];
        sub_825A1318(ctx, image_.base());
        EXPECT_EQ(ctx.r1, kCallerR1);
        EXPECT_EQ(ctx.lr, kCallerLr);
    }
    // The frame starts kFrameSize below the caller's r1, and the buffer lies at a fixed offset
    // inside it.
    uint32_t Buffer() const { return kCallerR1 - ed::kFrameSize + ed::kBufferOffset; }
    std::string BufferText() const {
        std::string text;
        for (uint32_t a = Buffer(); a < Buffer() + ed::kBufferSize; ++a) {
            const auto c = image_.Read<uint8_t>(a);
            if (c == 0) return text;
            text.push_back(static_cast<char>(c));
        }
        // Reached only if kBufferSize bytes went by without a zero. The test is marked as failed,
        // but the text read so far is still returned for the comparison's message.
        ADD_FAILURE() << "the buffer has no terminating zero";
        return text;
    }
    // The stack bytes the call changed, as address ranges [first, last].
    std::vector<std::pair<uint32_t, uint32_t>> ChangedStack() const {
        std::vector<std::pair<uint32_t, uint32_t>> ranges;
        for (uint32_t a = kStackTop - kStackSize; a < kStackTop; ++a) {
            if (image_.Read<uint8_t>(a) == kPattern) continue;
            // A gap starts a new range, and the line after it extends the last one. Changes at 10,
            // 11 and 13 give [10, 11] and [13, 13].
            if (ranges.empty() || ranges.back().second + 1 != a) ranges.emplace_back(a, a);
            ranges.back().second = a;
        }
        return ranges;
    }
    static size_t Count(const std::string& text, const std::string& what) {
        size_t n = 0;
        // The search resumes one character after the last hit, so overlapping matches count
        // separately: "aa" is found twice in "aaa".
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }

    test_support::GuestImage image_;
    test_support::LogFileCapture log_{"qel_engine_print"};
};

TEST_F(EnginePrint, AHundredCharacterMessageLandsInTheStackAreaOnly) {
    image_.WriteText(kTextA, "depth is out of range for bucket");
    Print("%s: bucket %u of %d, depth %d, list %#X, id '%c' (%08x)",
          {kTextA, 1234, 4096, static_cast<uint32_t>(-77), 0x8296B918u, 'Q', 0xBEEFu});
    const std::string expected =
        "depth is out of range for bucket: bucket 1234 of 4096, depth -77, list 0X8296B918, id 'Q' (0000beef)";
    // The checks below depend on this length: with 100 characters the zero is at Buffer() + 100,
    // and + 101 is the first byte that must keep the pattern.
    ASSERT_EQ(expected.size(), 100u);
    EXPECT_EQ(BufferText(), expected);

    // The buffer with its zero, the return address word, the back-chain word,
    // and the seven argument slots in the caller's parameter area.
    const uint32_t frame = kCallerR1 - ed::kFrameSize;
    const auto changed = ChangedStack();
    // A range has to lie wholly in the frame or wholly in the argument slots, which span +32 to
    // +87 from the caller's r1. One that runs across r1 itself fits neither and fails.
    for (const auto& [first, last] : changed) {
        const bool in_frame = first >= frame && last < kCallerR1;
        const bool in_home = first >= kCallerR1 + 32 && last < kCallerR1 + 32 + 8 * 7;
        EXPECT_TRUE(in_frame || in_home) << std::hex << first << ".." << last;
    }
    EXPECT_EQ(image_.Read<uint32_t>(frame), kCallerR1);
    EXPECT_EQ(image_.Read<uint32_t>(kCallerR1 - 8), static_cast<uint32_t>(kCallerLr));
    // Slots are 8 bytes wide and start with r4 at +32, which puts r10, the seventh, at +80. The
    // whole 64-bit register is stored, so the read is 64 bits wide too.
    EXPECT_EQ(image_.Read<uint64_t>(kCallerR1 + 32), kTextA);
    EXPECT_EQ(image_.Read<uint64_t>(kCallerR1 + 32 + 8 * 6), 0xBEEFu) << "r10's slot";
    EXPECT_EQ(image_.Read<uint8_t>(Buffer() + 101), kPattern) << "nothing past the text's zero";
    EXPECT_EQ(Count(log_.Text(), "EngineDebug::Print: " + expected), 1u) << log_.Text();
}

TEST_F(EnginePrint, AFormatWithoutPlaceholdersOrArgumentsIsCopied) {
    Print("CommandList: a chunk is already open\n");
    EXPECT_EQ(BufferText(), "CommandList: a chunk is already open\n");
    const std::string text = log_.Text();
    EXPECT_EQ(Count(text, "EngineDebug::Print: CommandList: a chunk is already open\n"), 1u)
        << "the line ends where the message does: " << text;
}

TEST_F(EnginePrint, AMessageLongerThanTheBufferStopsAtItsEnd) {
    const std::string a(3000, 'a'), b(3000, 'b');
    image_.WriteText(kTextA, a);
    image_.WriteText(kTextB, b);
    Print("%s%s and more", {kTextA, kTextB});

    // One byte is set aside for the zero: the text is the 3000 a's and then as many b's as fit in
    // kBufferSize - 1. The sum holds only for a buffer of more than 3000 bytes.
    const std::string kept = a + b.substr(0, ed::kBufferSize - 1 - a.size());
    EXPECT_EQ(BufferText(), kept);
    EXPECT_EQ(image_.Read<uint8_t>(Buffer() + ed::kBufferSize - 1), 0u);
    // Between the buffer's end and the caller's r1 only the return address
    // word changes; the caller's frame keeps all but its argument slots.
    for (uint32_t a = Buffer() + ed::kBufferSize; a < kCallerR1 - 8; ++a) {
        ASSERT_EQ(image_.Read<uint8_t>(a), kPattern) << std::hex << a;
    }
    for (uint32_t a = kCallerR1; a < kCallerR1 + 32; ++a) ASSERT_EQ(image_.Read<uint8_t>(a), kPattern) << std::hex << a;
    // +88 is the first byte after the argument slots, 32 + 7 * 8. The slots themselves are skipped
    // because the print stores its registers there.
    for (uint32_t a = kCallerR1 + 88; a < kStackTop; ++a) ASSERT_EQ(image_.Read<uint8_t>(a), kPattern) << std::hex << a;
    const std::string text = log_.Text();
    EXPECT_EQ(Count(text, "EngineDebug::Print: " + kept + "\n"), 1u) << "the line is the kept text";
    EXPECT_EQ(Count(text, "and more"), 0u);
}

TEST_F(EnginePrint, OnlyTheFirstPrintsAreLogged) {
    for (uint32_t i = 0; i < 20; ++i) Print("full list, request %u", {i});
    EXPECT_EQ(BufferText(), "full list, request 19") << "every print formats";
    const std::string text = log_.Text();
    for (uint32_t i = 0; i < 20; ++i) {
        // The newline is part of the search, otherwise the line for request 1 would also match
        // those for 10 to 19.
        const std::string line = "EngineDebug::Print: full list, request " + std::to_string(i) + "\n";
        // Requests 0 to 7 get a line of their own. From 8 on the text is still formatted into the
        // buffer, but the log gains only the single closing notice.
        EXPECT_EQ(Count(text, line), i < 8 ? 1u : 0u) << i;
    }
    EXPECT_EQ(Count(text, "further reports of engine diagnostic prints are not logged"), 1u) << text;
}

TEST_F(EnginePrint, NothingIsLoggedBelowTheLogsLevel) {
    base::testing::ResetLogForTest();
    test_support::TempFolder folder("qel_engine_print_info");
    base::StartLogFile((folder.path() / "log.txt").string(), "info");
    // Ten prints are more than the eight that get a line, so the closing notice would appear if
    // dropped prints were counted.
    for (uint32_t i = 0; i < 10; ++i) Print("quiet %u", {i});
    EXPECT_EQ(BufferText(), "quiet 9");
    EXPECT_EQ(Count(test_support::ReadAll(folder.path() / "log.txt"), "EngineDebug::Print"), 0u);
    EXPECT_EQ(Count(test_support::ReadAll(folder.path() / "log.txt"), "further reports"), 0u)
        << "prints the level drops do not use up the lines";
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace engine_graphics_test
