// Loading the title image: the header checks, the entry point and the title id.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime_kernel/core_log_capture.h"
#include "runtime_kernel/kernel_fixture.h"
#include "runtime_kernel/xex_builder.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace runtime_kernel_test;
using ::testing::AllOf;
using ::testing::Contains;
using ::testing::HasSubstr;

// Feeds built title images to LoadXexImage and checks the status, entry point, title id and log
// lines that result. Load writes the bytes as default.xex in the test folder and loads them
// through the game device, so each test differs mainly in the bytes it passes. Good images come
// straight from XexBuilder; bad ones are mostly its output cut short or with one word replaced,
// and run as rows of a table. After each refused load the entry point must read zero.
class XexImageTest : public RuntimeFixture {
protected:
    void SetUp() override { SetUpWith({}); }

    uint32_t Load(const std::vector<uint8_t>& file) {
        folder_.Write("default.xex", file);
        return runtime_->LoadXexImage("game:\\default.xex");
    }
};

TEST_F(XexImageTest, AMissingFileIsNotFound) {
    // Nothing has been written to the folder yet, so the path is valid but names no file.
    EXPECT_EQ(runtime_->LoadXexImage("game:\\default.xex"), kivo::kStatusNotFound);
    EXPECT_EQ(runtime_->entry_point(), 0u);
}

TEST_F(XexImageTest, ZeroOptionalHeadersLoadWithTheTitlesEntry) {
    EXPECT_EQ(Load(XexBuilder().Build()), kivo::kStatusSuccess);
    EXPECT_EQ(runtime_->entry_point(), kTitleEntry);
    EXPECT_EQ(runtime_->kernel_state()->title_id(), 0u);
}

TEST_F(XexImageTest, AnEntryPointHeaderOverridesTheEntry) {
    // The record is empty, so the builder stores the value itself in the table, and that is the
    // entry address.
    EXPECT_EQ(Load(XexBuilder().Add({kEntryPointHeader, 0x82100000u, {}}).Build()), kivo::kStatusSuccess);
    EXPECT_EQ(runtime_->entry_point(), 0x82100000u);
}

TEST_F(XexImageTest, TheExecutionInfoGivesTheTitleId) {
    // Two table entries end at 24 + 2 * 8 = 40, so the record starts at 40 and its title id is at
    // 52. The unrelated header comes first to show that the search goes on past it.
    const auto file = XexBuilder()
                          .Add({0x00010001u, 0x12345678u, {}})  // a header the runtime passes over
                          .Add({kExecutionInfoHeader, 0, ExecutionInfoRecord(0x4D5307E6u)})
                          .Build();
    EXPECT_EQ(Load(file), kivo::kStatusSuccess);
    EXPECT_EQ(runtime_->kernel_state()->title_id(), 0x4D5307E6u);
    EXPECT_EQ(runtime_->entry_point(), kTitleEntry);
}

TEST_F(XexImageTest, AFailedLoadLeavesNoEntry) {
    EXPECT_EQ(Load({'X', 'E', 'X', '1'}), kivo::kStatusInvalidImageFormat);
    EXPECT_EQ(runtime_->entry_point(), 0u);
    // Without a loaded image there is no thread to launch, and the result is empty.
    EXPECT_FALSE(runtime_->PrepareModuleLaunch());
}

// Files the runtime must refuse, with the status and a word of the log line.
struct BadImageCase {
    const char* name;
    std::vector<uint8_t> file;
    uint32_t status;
    // Text that must appear in the same log line as the image's path.
    const char* logged;
};

std::vector<uint8_t> Cut(std::vector<uint8_t> file, size_t length) {
    file.resize(length);
    return file;
}

// Works on a copy, so the shared images stay unchanged for the other rows. The word is written
// big-endian, and the file must have four bytes from that offset on.
std::vector<uint8_t> WithWord(std::vector<uint8_t> file, size_t at, uint32_t value) {
    XexBuilder::Put(file, at, value);
    return file;
}

class BadImageTest : public XexImageTest, public ::testing::WithParamInterface<BadImageCase> {};

TEST_P(BadImageTest, IsRefusedWithAClearLine) {
    // Made before the load, so that the refusal's line is captured.
    CoreLogCapture log;
    EXPECT_EQ(Load(GetParam().file), GetParam().status);
    // Checks the row itself: the expected status must be one that counts as a failure.
    EXPECT_TRUE(kivo::StatusFailed(GetParam().status));
    EXPECT_THAT(log.Lines(), Contains(AllOf(HasSubstr("error: Image game:\\default.xex"), HasSubstr(GetParam().logged))));
    EXPECT_EQ(runtime_->entry_point(), 0u);
}

// No headers and no payload: 24 bytes of header words and 16 of security info, 40 in all.
const std::vector<uint8_t> kPlain = XexBuilder().Build();
// 24 bytes of words, 8 of table, 24 of record and 16 of security info make 72, which is also its
// PE data offset.
const std::vector<uint8_t> kWithTitleId = XexBuilder().Add({kExecutionInfoHeader, 0, ExecutionInfoRecord(7)}).Build();

// Each row breaks one thing. Cutting to 13 ends inside the 24 bytes of header words, and cutting
// to 40 ends short of the PE data offset, 72. A count of 100 headers needs 24 + 800 bytes where
// the header has 40. Offset 28 is the value word of the first table entry, here the record's
// offset. The last two rows are well formed but ask for something not supported, so their status
// differs.
INSTANTIATE_TEST_SUITE_P(
    Files, BadImageTest,
    ::testing::Values(
        BadImageCase{"EmptyFile", {}, kivo::kStatusInvalidImageFormat, "truncated"},
        BadImageCase{"CutInsideTheHeaderWords", Cut(kPlain, 13), kivo::kStatusInvalidImageFormat, "truncated"},
        BadImageCase{"WrongMagic", WithWord(kPlain, 0, 0x58455831u), kivo::kStatusInvalidImageFormat, "XEX2"},
        BadImageCase{"CutBeforeThePeDataOffset", Cut(kWithTitleId, 40), kivo::kStatusInvalidImageFormat,
                     "truncated"},
        BadImageCase{"TableRunsPastThePeData", WithWord(kPlain, 20, 100), kivo::kStatusInvalidImageFormat,
                     "optional headers"},
        BadImageCase{"SecurityInfoOutsideTheHeader", WithWord(kPlain, 16, 0x10000), kivo::kStatusInvalidImageFormat,
                     "security info"},
        BadImageCase{"RecordOffsetOutsideTheHeader", WithWord(kWithTitleId, 28, 0x7FFFFFF0u),
                     kivo::kStatusInvalidImageFormat, "outside the header"},
        BadImageCase{"BaseFileFormatHeader",
                     XexBuilder().Add({kBaseFileFormatHeader, 0, {0, 0, 0, 8, 0, 1, 0, 2}}).Build(),
                     kivo::kStatusNotImplemented, "base file"},
        BadImageCase{"PePayloadAfterTheHeader", XexBuilder().WithPayload(64).Build(), kivo::kStatusNotImplemented,
                     "PE payload"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
