// The switch fixed for a run, the divide-by-zero warnings and the
// first-call lines of the natives.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

#include "base/log.h"
#include "base/log_testing.h"
#include "graphics_resources/resources_fixture.h"
#include "support/log_file_capture.h"
#include "support/once_log_child.h"
#include "support/temp_folder.h"

namespace resources_test {
namespace {
namespace QEL_TEST_UNIT {

// Texture::LevelOffset's translated body lays a frame below r1; the native
// writes nothing there. That tells which form a call ran.
bool RanTranslated(const GuestImage& image, uint32_t face) {
    PPCContext ctx = MakeContext();
    const uint32_t sp = static_cast<uint32_t>(ctx.r1);
    image.Write<uint32_t>(sp - 8, 0x5A5A5A5A);
    ctx.r3 = kTexture;
    ctx.r4 = face;
    ctx.r5 = 0;
    for (uint64_t* r : {&ctx.r6, &ctx.r7, &ctx.r8, &ctx.r9, &ctx.r10}) *r = kOutputs;
    for (uint32_t at : {0x54u, 0x5Cu, 0x64u}) WriteStackArgument(image, ctx, at, kOutputs);
    sub_822A4FF0(ctx, image.base());
    return image.Read<uint32_t>(sp - 8) != 0x5A5A5A5Au;
}

TEST_F(ResourcesTest, TheSwitchIsReadOnceAndKeptForTheRun) {
    WriteTexture(image_, kTexture, {});
    ScopedSwitch on(FLAGS_native_graphics_resources_storage_(), true);
    graphics::testing::ForgetResourcesSwitch();
    EXPECT_FALSE(RanTranslated(image_, 0));
    {
        ScopedSwitch off(FLAGS_native_graphics_resources_storage_(), false);
        EXPECT_FALSE(RanTranslated(image_, 1)) << "the flag changed mid-run and the form with it";
        graphics::testing::ForgetResourcesSwitch();  // a new run reads it again
        EXPECT_TRUE(RanTranslated(image_, 2));
        FLAGS_native_graphics_resources_storage_().set(true);
        EXPECT_TRUE(RanTranslated(image_, 3));
    }
}

int CountOf(const std::string& text, std::string_view line) {
    int count = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++count;
    return count;
}

constexpr std::string_view kLevelSizeWarning = "tw/td trap hit (type 0): TextureLayout::LevelSize's divide by 0";
constexpr std::string_view kSizesWarning = "tw/td trap hit (type 0): TextureLayout::Sizes's divide by 0";

// A linear one-bit format: one bit per block, fewer than eight.
void LevelSizeOfOneBitLinear() {
    uint32_t w = 1, h = 1, d = 1;
    graphics::TextureLevelSize(&w, &h, &d, 1, 1, 1, 0);
}
// A pitch for a format with no bits per texel (tiled, so only this warning).
void SizesWithAPitchAndNoBits() { graphics::TextureSizes(3, 16, 16, 1, 1, 0, 63 | (1u << 8), 0, 0, 512); }

TEST(DivideByZeroWarnings, AreLoggedEachTimeAtWarningLevel) {
    test_support::LogFileCapture capture;
    LevelSizeOfOneBitLinear();
    LevelSizeOfOneBitLinear();
    SizesWithAPitchAndNoBits();
    const std::string text = capture.Text();
    EXPECT_EQ(CountOf(text, kLevelSizeWarning), 2) << text;
    EXPECT_EQ(CountOf(text, kSizesWarning), 1) << text;
    const size_t at = text.find(kLevelSizeWarning);
    ASSERT_NE(at, std::string::npos);
    const std::string line = text.substr(text.rfind('\n', at) + 1, text.find('\n', at) - text.rfind('\n', at) - 1);
    EXPECT_NE(line.find("warn"), std::string::npos) << line;
}

TEST(DivideByZeroWarnings, AreNotLoggedWhenTheLevelIsAboveWarnings) {
    test_support::TempFolder folder("qel_res_log");
    base::testing::ResetLogForTest();
    base::StartLogFile((folder.path() / "log.txt").string(), "error");
    LevelSizeOfOneBitLinear();
    SizesWithAPitchAndNoBits();
    const std::string text = test_support::ReadAll(folder.path() / "log.txt");
    base::testing::ResetLogForTest();
    EXPECT_EQ(CountOf(text, "divide by 0"), 0) << text;
}

// Every native once, through its override where it has one.
void CallEveryNative(const GuestImage& image) {
    uint8_t* base = image.base();
    WriteTexture(image, kTexture, {.width = 64, .height = 64, .tiled = true, .packed = true});
    image.Write<uint32_t>(kSurface + 0, 0x40100004);
    image.Write<uint32_t>(kSurface + 24, kTexture);
    image.Write<uint32_t>(kSurface + 28, 1u << 28);
    graphics::XGSetTextureHeader(base, 64, 64, 0, 0, 6, kBaseData, graphics::kMipsAfterBase, 0, kParent, 0, 0);
    graphics::TextureLevelOffset(base, kTexture, 0, 3);  // reaches the tail
    graphics::SurfaceDesc(base, kSurface, kDesc);        // a level: LevelDesc and LevelLayout
    graphics::SurfaceEdramTiles(1280, 720, 6, 0);
    PPCContext ctx = MakeContext();
    ctx.r3 = kTexture;
    ctx.r4 = 1;
    ctx.r5 = kDesc;
    sub_822A5B78(ctx, base);
}

const char* const kLabels[] = {
    "sub_822A6180 Resource::GetType",
    "sub_822A44A8 Texture::Format",
    "sub_822A4410 GpuFormat::BlockSize",
    "sub_822A4348 Texture::BaseSize",
    "sub_822A4530 TextureLayout::LevelCount",
    "sub_8209AD68 Surface::EdramTiles",
    "sub_822A45B8 TextureLayout::LevelSize",
    "sub_822A4F60 Texture::LevelDesc",
    "sub_822A4B98 Texture::LevelLayout",
    "sub_822A5B78 Texture::GetLevelDesc",
    "sub_822A5F50 Surface::GetDesc",
    "sub_822A46C8 TextureLayout::Sizes",
    "sub_822A5608 TextureHeader::Set",
    "sub_822A4FF0 Texture::LevelOffset",
    "sub_822A4A40 TextureLayout::MipTailOffset",
    "sub_8235A920 XGSetTextureHeader",
    "sub_8235A720 XGSetTextureHeaderEx",
};

// The once-flags belong to the process: the calls run in a freshly started
// child, which runs this body again and takes the file name from the
// environment.
TEST(ResourcesOnceLog, EachNativeLogsItsExactLabelOnceOverTwoRounds) {
    const std::string text = test_support::LogOfAChild("QEL_GRAPHICS_RESOURCES_ONCE_LOG_FILE", "qel-resources-once", [] {
        GuestImage image;
        WriteFormatTable(image);
        FLAGS_native_graphics_resources_storage_().set(true);
        for (int round = 0; round < 2; ++round) CallEveryNative(image);
    });
    const std::map<std::string, int> lines = test_support::NativeLabelCounts(text);
    for (const char* label : kLabels) {
        const auto found = lines.find(label);
        EXPECT_TRUE(found != lines.end() && found->second == 1) << label << "\n" << text;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace resources_test
