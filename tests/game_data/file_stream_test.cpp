// The game's file stream end to end: a name built with the device prefix and
// opened through the file class over the game data folder.
#include <string>

#include "folder_fixture.h"
#include "game_data/handles.h"
#include "qel_pch.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"

namespace game_data_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::kScratch;

// Follows a name from the stream's opener through the built path to the open handle, all on
// objects in guest memory. The set-up writes the path formats and runs the stream's constructor,
// and both must be done before an open. The stream record has its handle at +4 and its size at
// +12; the file name object keeps its text from +4 on.
constexpr uint32_t kStream = kScratch + 0x100;
constexpr uint32_t kName = kScratch + 0x400;
constexpr uint32_t kFileName = kScratch + 0x2000;

class FileStreamTest : public FolderTest {
protected:
    void SetUp() override {
        FolderTest::SetUp();
        // The translated openers read their formats from these two addresses, so the text must be
        // in the image before a path is built.
        image_.WriteText(0x8206CC48, "game:\\%s");
        image_.WriteText(0x8206CC54, "game:\\k1\\%s");
        fakes_.Bind(0x8209AC78);  // the damaged-disc error
        Call(&sub_820A6A00, kStream);
    }
    void TearDown() override {
        const uint32_t handle = image_.Read<uint32_t>(kStream + 4);
        if (game_data::IsGameDataHandle(handle)) game_data::Close(handle);
        FolderTest::TearDown();
    }
    // Functions that take only the object leave r4 at its default of 0.
    uint32_t Call(PPCFunc* function, uint32_t r3, uint32_t r4 = 0) {
        ctx_.r3 = r3;
        ctx_.r4 = r4;
        function(ctx_, image_.base());
        return static_cast<uint32_t>(ctx_.r3);
    }

    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    PPCContext ctx_ = test_support::MakeContext();
};

TEST_F(FileStreamTest, OpenReadsTheGameFolder) {
    EXPECT_EQ(image_.Read<uint32_t>(kStream), 0x82002270u);
    folder_.Write("Sound/Bank.XWB", Pattern(300));
    image_.WriteText(kName, "sound\\bank.xwb");
    // The guest stack pointer must come back unchanged; a difference would mean that the opener
    // did not release its frame.
    const uint64_t r1 = ctx_.r1;
    // The path becomes game:\sound\bank.xwb, which has to find Sound/Bank.XWB despite the case and
    // the backslash.
    EXPECT_EQ(Call(&sub_820A6AB8, kStream, kName), 1u);
    EXPECT_EQ(ctx_.r1, r1);
    EXPECT_TRUE(game_data::IsGameDataHandle(image_.Read<uint32_t>(kStream + 4)));
    EXPECT_EQ(image_.Read<uint32_t>(kStream + 12), 300u);
}

TEST_F(FileStreamTest, MissingFileFailsWithTheDiscError) {
    image_.WriteText(kName, "none.bin");
    EXPECT_EQ(Call(&sub_820A6AB8, kStream, kName), 0u);
    EXPECT_EQ(fakes_.CallsTo(0x8209AC78).size(), 1u);
}

TEST_F(FileStreamTest, LongNameStaysInsideTheOpenersFrame) {
    // The caller's frame words just above the opener's frame survive.
    const uint32_t above = static_cast<uint32_t>(ctx_.r1);
    // The stack grows down, so the words from r1 upwards belong to the caller. An unbounded copy
    // of the 3000 characters would run up into them. Each word holds a different value, so a
    // shifted copy shows too.
    for (uint32_t at = 0; at < 64; at += 4) image_.Write<uint32_t>(above + at, 0xC0DE0000 + at);
    image_.WriteText(kName, std::string(3000, 'x'));
    EXPECT_EQ(Call(&sub_820A6AB8, kStream, kName), 0u);
    for (uint32_t at = 0; at < 64; at += 4) ASSERT_EQ(image_.Read<uint32_t>(above + at), 0xC0DE0000 + at) << at;
}

TEST_F(FileStreamTest, FileNameKeepsTheBuiltPath) {
    image_.WriteText(kName, "movie.wmv");
    Call(&sub_820A6BE0, kFileName);
    EXPECT_EQ(image_.Read<uint32_t>(kFileName), 0x820022A0u);
    Call(&sub_820A6BF0, kFileName, kName);
    std::string text;
    for (uint32_t at = kFileName + 4; image_.Read<uint8_t>(at) != 0; ++at) text.push_back(static_cast<char>(image_.Read<uint8_t>(at)));
    EXPECT_EQ(text, "game:\\movie.wmv");
    Call(&sub_820A6C68, kFileName, kName);
    // The second call writes its path into the same object, so the text is collected afresh.
    text.clear();
    for (uint32_t at = kFileName + 4; image_.Read<uint8_t>(at) != 0; ++at) text.push_back(static_cast<char>(image_.Read<uint8_t>(at)));
    EXPECT_EQ(text, "game:\\k1\\movie.wmv");
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace game_data_test
