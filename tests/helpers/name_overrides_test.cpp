// The object-name records, the debug output and the file-open log.
#include <gtest/gtest.h>

#include <string>

#include "hooks/flags.h"
#include "qel_pch.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "child_log.h"

namespace {
namespace QEL_TEST_UNIT {

using test_support::FakeCallees;
using test_support::GuestImage;
using test_support::kScratch;

constexpr uint32_t kAttributes = kScratch + 0x100;
constexpr uint32_t kName = kScratch + 0x200;
constexpr uint32_t kText = kScratch + 0x300;

class NameRecordsTest : public testing::Test {
protected:
    GuestImage image_;
    PPCContext ctx_ = test_support::MakeContext();

    // Passes the attributes in r3, the counted text in r4 and the name in r5, where zero means no
    // name.
    void Init(uint32_t text) {
        ctx_.r3 = kAttributes;
        ctx_.r4 = kName;
        ctx_.r5 = text;
        sub_822970A8(ctx_, image_.base());
    }
};

// The counted text takes 8 bytes: a 16-bit length, a 16-bit length with the terminator, and the
// text's address. This name has 17 characters, hence 17 and 18. The attributes take three words,
// the middle one pointing to the counted text.
TEST_F(NameRecordsTest, ANameFillsTheCountedTextAndTheAttributes) {
    image_.WriteText(kText, "game:\\media\\x.dat");
    Init(kText);
    EXPECT_EQ(image_.Read<uint16_t>(kName), 17u);
    EXPECT_EQ(image_.Read<uint16_t>(kName + 2), 18u);
    EXPECT_EQ(image_.Read<uint32_t>(kName + 4), kText);
    EXPECT_EQ(image_.Read<uint32_t>(kAttributes), 0xFFFFFFFCu);
    EXPECT_EQ(image_.Read<uint32_t>(kAttributes + 4), kName);
    EXPECT_EQ(image_.Read<uint32_t>(kAttributes + 8), 0x80u);
    EXPECT_EQ(ctx_.r3, kAttributes);
}

TEST_F(NameRecordsTest, NoTextGivesAnEmptyCountedText) {
    // Filled with ones first, so the zeros read back must have been written by the call.
    image_.Write<uint32_t>(kName, 0xFFFFFFFF);
    image_.Write<uint32_t>(kName + 4, 0xFFFFFFFF);
    Init(0);
    EXPECT_EQ(image_.Read<uint32_t>(kName), 0u);
    EXPECT_EQ(image_.Read<uint32_t>(kName + 4), 0u);
    EXPECT_EQ(image_.Read<uint32_t>(kAttributes + 4), kName);
}

TEST_F(NameRecordsTest, RecordsAtTheTopOfGuestMemoryContinueAtGuestZero) {
    image_.WriteText(kText, "ab");
    // The counted text's address word lands at guest 0.
    ctx_.r3 = kAttributes;
    // Four bytes remain from here: the two lengths fill them, and the address word at +4 wraps to
    // 0.
    ctx_.r4 = 0xFFFFFFFC;
    ctx_.r5 = kText;
    sub_822970A8(ctx_, image_.base());
    EXPECT_EQ(image_.Read<uint16_t>(0xFFFFFFFC), 2u);
    EXPECT_EQ(image_.Read<uint16_t>(0xFFFFFFFE), 3u);
    EXPECT_EQ(image_.Read<uint32_t>(0), kText);

    // The attributes' last word lands at guest 0.
    ctx_.r3 = 0xFFFFFFF8;
    ctx_.r4 = kName;
    ctx_.r5 = kText;
    sub_822970A8(ctx_, image_.base());
    EXPECT_EQ(image_.Read<uint32_t>(0xFFFFFFF8), 0xFFFFFFFCu);
    EXPECT_EQ(image_.Read<uint32_t>(0xFFFFFFFC), kName);
    // The first call left kText in this word, so 0x80 shows that the second call wrote it.
    EXPECT_EQ(image_.Read<uint32_t>(0), 0x80u);
}

TEST_F(NameRecordsTest, TheDebugOutputsLeaveTheContextAsItCame) {
    image_.WriteText(kText, "hello");
    ctx_.r3 = kText;
    ctx_.lr = 0x82001234;
    // The whole context is compared after each call, so a changed result or link register fails
    // too.
    for (PPCFunc* output : {&sub_82296270, &sub_825BA4A0}) {
        PPCContext before = ctx_;
        output(ctx_, image_.base());
        EXPECT_EQ(std::memcmp(&before, &ctx_, sizeof(PPCContext)), 0);
    }
}

// The flag is global to the process, so TearDown clears it for later tests. image_ must stay
// declared before fakes_, which is constructed from it.
class FileOpenLogTest : public testing::Test {
protected:
    GuestImage image_;
    FakeCallees fakes_{image_};
    PPCContext ctx_ = test_support::MakeContext();
    void TearDown() override { FLAGS_log_file_opens_storage_().set(false); }

    // lr plays the guest's return address, which the log line shows as the caller.
    void Open(const std::string& name) {
        image_.WriteText(kText, name);
        ctx_.r3 = kText;
        ctx_.r4 = 0x80000000;
        ctx_.lr = 0x82123450;
        sub_82295508(ctx_, image_.base());
    }
};

TEST_F(FileOpenLogTest, TheTitlesOwnCallRunsWithTheContextAsItCame) {
    // This is the address of the overridden function itself: the fake takes the place of the
    // title's body that the override calls.
    fakes_.BindBody(0x82295508, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0x1234; });
    // Copied before the call and given the same three registers that Open sets, so it equals what
    // the override receives.
    const PPCContext before = [&] {
        PPCContext c = ctx_;
        c.r3 = kText;
        c.r4 = 0x80000000;
        c.lr = 0x82123450;
        return c;
    }();
    Open("game:\\a.dat");
    const auto calls = fakes_.CallsTo(0x82295508);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(std::memcmp(&calls[0].at_entry, &before, sizeof(PPCContext)), 0);
    EXPECT_EQ(ctx_.r3, 0x1234u);
}

TEST_F(FileOpenLogTest, TheNameIsLoggedOnlyWithTheFlag) {
    fakes_.BindBody(0x82295508);
    const std::string quiet = test_support::LinesLoggedBy([&] { Open("game:\\quiet.dat"); });
    EXPECT_EQ(quiet.find("file open"), std::string::npos) << quiet;
    // The flag is set inside the child process, so it does not reach this one.
    const std::string logged = test_support::LinesLoggedBy([&] {
        FLAGS_log_file_opens_storage_().set(true);
        Open("game:\\loud.dat");
    });
    EXPECT_EQ(test_support::CountOf(logged, "file open: game:\\loud.dat (from 82123450)"), 1u) << logged;
}

TEST_F(FileOpenLogTest, ALongNameIsCutAt260Characters) {
    fakes_.BindBody(0x82295508);
    const std::string name(300, 'n');
    const std::string logged = test_support::LinesLoggedBy([&] {
        FLAGS_log_file_opens_storage_().set(true);
        Open(name);
    });
    // The needle ties the prefix to the first letter and " (from" to the last, so 259 or 261
    // letters would not match.
    EXPECT_EQ(test_support::CountOf(logged, "file open: " + std::string(260, 'n') + " (from"), 1u) << logged;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
