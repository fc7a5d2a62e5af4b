// The title's entry, run over fakes of the title functions it calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hooks/heap_setup.h"
#include "qel_pch.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"

namespace {
namespace QEL_TEST_UNIT {

using test_support::FakeCallees;
using test_support::GuestImage;
using test_support::MakeContext;

// Guest word that decides whether the entry asks for a command line: 1 makes it call the getter, 0
// skips the call.
constexpr uint32_t kCommandLineFlag = 0x829537B8;
constexpr uint32_t kGetCommandLine = 0x822979D0;
constexpr uint32_t kMain = 0x82090108;
constexpr uint32_t kText = 0x40000000;

class XstartTest : public testing::Test {
protected:
    // Binds a fake for each callee before the entry runs. The lambdas capture this, so values a
    // test sets later, such as text_address_, are read at the time of the call.
    void SetUp() override {
        // These five callees only log their address, which lets a test compare the order of the
        // calls.
        for (uint32_t address : {0x82297B38u, 0x825AA708u, 0x82297AC0u, 0x822979E0u, 0x825AA388u}) {
            fakes_.Bind(address, [this, address](PPCContext&, uint8_t*) { order_.push_back(address); });
        }
        fakes_.Bind(hooks::kHeapCreator, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0x00A00000; });
        fakes_.Bind(kGetCommandLine, [this](PPCContext& ctx, uint8_t*) { ctx.r3 = text_address_; });
        // Copies what main receives while the entry's frame is still live, since the argument
        // array and its text lie in that frame.
        fakes_.Bind(kMain, [this](PPCContext& ctx, uint8_t* base) {
            main_argc_ = static_cast<uint32_t>(ctx.r3);
            main_argv_ = static_cast<uint32_t>(ctx.r4);
            main_r5_ = ctx.r5;
            main_lr_ = ctx.lr;
            // Reads argc + 1 words: the last one must be the zero terminator, the earlier ones are
            // guest addresses of strings. A null argv skips the loop and leaves terminated_ false.
            for (uint32_t i = 0; main_argv_ && i <= main_argc_; ++i) {
                uint32_t arg = guest::load_be<uint32_t>(base, main_argv_ + 4 * i);
                if (i == main_argc_) {
                    terminated_ = arg == 0;
                    break;
                }
                args_.emplace_back(reinterpret_cast<const char*>(base + arg));
            }
            // A recognisable result, looked for in r30 once the entry has returned.
            ctx.r3 = 7;
        });
    }

    // Sets the flag and the getter's answer, then runs the entry. A null text makes the getter
    // answer 0, which differs from an empty string at a valid address.
    void RunWithCommandLine(const char* text) {
        image_.Write<uint32_t>(kCommandLineFlag, 1);
        if (text) {
            image_.WriteText(kText, text);
            text_address_ = kText;
        } else {
            text_address_ = 0;
        }
        Run();
    }
    void Run() {
        // A marker for the caller's return address; tests look for it in the save slot below the
        // starting stack pointer.
        ctx_.lr = 0x12345678;
        __imp__xstart(ctx_, image_.base());
    }

    // Must be declared before fakes_, which is constructed from it.
    GuestImage image_;
    FakeCallees fakes_{image_};
    // The argument is the starting stack address from which the frame checks count down.
    PPCContext ctx_ = MakeContext(0x7000F000);
    uint32_t text_address_ = 0;
    std::vector<uint32_t> order_;
    std::vector<std::string> args_;
    // Starts at 99 so that a main that was never called can't pass for one that got zero and null.
    uint32_t main_argc_ = 99, main_argv_ = 99;
    uint64_t main_r5_ = 99, main_lr_ = 0;
    bool terminated_ = false;
};

// The frame is 496 bytes, so it starts at 0x7000EE10 and the argument array lies 112 bytes above
// that, at 0x7000EE80.
TEST_F(XstartTest, MakesTheHeapSetsUpAndRunsMainWithItsFrame) {
    RunWithCommandLine("game.exe");
    EXPECT_EQ(image_.Read<uint32_t>(hooks::kProcessHeapHandle), 0x00A00000u);
    EXPECT_EQ(image_.Read<uint32_t>(0x82978330), 0xFFFFFFFFu);
    EXPECT_EQ(image_.Read<uint32_t>(0x82978334), 0xFFFFFFFFu);
    EXPECT_EQ(order_, (std::vector<uint32_t>{0x82297B38, 0x825AA708, 0x82297AC0, 0x822979E0, 0x825AA388}));
    const uint32_t frame = 0x7000F000 - 496;
    EXPECT_EQ(image_.Read<uint32_t>(frame), 0x7000F000u) << "back chain";
    EXPECT_EQ(image_.Read<uint32_t>(0x7000F000 - 8), 0x12345678u) << "caller's lr saved with r28 to r31";
    EXPECT_EQ(main_argv_, frame + 112);
    EXPECT_EQ(main_r5_, 0u);
    EXPECT_EQ(main_lr_, 0x82296E18u);
    EXPECT_EQ(ctx_.r30, 7u) << "main's result is kept for the debug print";
}

struct SplitCase {
    const char* name;
    const char* text;  // null: the text getter answers 0
    std::vector<std::string> args;
};

// Takes WithParamInterface rather than TestWithParam because XstartTest already derives from
// testing::Test, which must be a base only once.
class CommandLineSplit : public XstartTest, public testing::WithParamInterface<SplitCase> {};

TEST_P(CommandLineSplit, GivesMainItsArguments) {
    RunWithCommandLine(GetParam().text);
    EXPECT_EQ(main_argc_, GetParam().args.size());
    EXPECT_EQ(args_, GetParam().args);
    EXPECT_TRUE(terminated_) << "the array ends with a zero word";
}

std::vector<std::string> Words(int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back("w" + std::to_string(i));
    return out;
}
std::string Joined(int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += "w" + std::to_string(i) + " ";
    return out;
}
// Kept at namespace scope because a SplitCase stores only a pointer to its text, which must stay
// valid until the test runs.
const std::string kTwentyWords = Joined(20);

// Quotes toggle whether blanks separate, without ending a word: ab"c d"e is the single argument
// abc de. Of twenty words only w0 to w16 arrive; the last three are dropped.
INSTANTIATE_TEST_SUITE_P(
    Texts, CommandLineSplit,
    testing::Values(SplitCase{"QuotesHoldBlanksAndAreDropped", "a \"b c\" d", {"a", "b c", "d"}},
                    SplitCase{"TabsAndRunsOfBlanksSeparate", "  x\t\ty  ", {"x", "y"}},
                    SplitCase{"QuotesInsideAWordJoinIt", "ab\"c d\"e", {"abc de"}},
                    SplitCase{"AnEmptyTextGivesNoArguments", "", {}},
                    SplitCase{"NoTextGivesNoArguments", nullptr, {}},
                    SplitCase{"TwentyWordsGiveSeventeen", kTwentyWords.c_str(), Words(17)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(XstartTest, WithoutACommandLineMainGetsZeroAndNull) {
    image_.Write<uint32_t>(kCommandLineFlag, 0);
    Run();
    EXPECT_EQ(main_argc_, 0u);
    EXPECT_EQ(main_argv_, 0u);
    EXPECT_TRUE(fakes_.CallsTo(kGetCommandLine).empty());
}

// Sixteen words of 40 letters and a blank make 656 characters, more than the 496-byte frame holds.
// The split must stop early instead of writing over the saved registers.
TEST_F(XstartTest, ALongCommandLineStaysInsideTheFrame) {
    std::string text;
    for (int i = 0; i < 16; ++i) text += std::string(40, static_cast<char>('a' + i)) + " ";
    RunWithCommandLine(text.c_str());
    // The saved link word sits just above the frame, with the saved registers.
    EXPECT_EQ(image_.Read<uint32_t>(0x7000F000 - 8), 0x12345678u);
    // The limit on length shows that a word was not run together with its neighbour when the text
    // area filled up.
    for (const std::string& arg : args_) EXPECT_LE(arg.size(), 40u);
    EXPECT_GT(main_argc_, 0u);
    EXPECT_LT(main_argc_, 16u) << "the text area ends the split";
}

// The statement runs in a child process, so its exit with code 1 leaves the test program running.
// Heap creation fails here because the fake answers a zero handle.
TEST(XstartDeathTest, AHeapThatCannotBeMadeEndsTheProcess) {
    GuestImage image;
    FakeCallees fakes(image);
    fakes.Bind(hooks::kHeapCreator, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; });
    PPCContext ctx = MakeContext(0x7000F000);
    EXPECT_EXIT(__imp__xstart(ctx, image.base()), testing::ExitedWithCode(1), "");
}

}  // namespace QEL_TEST_UNIT
}  // namespace
