// TGA files written into new textures (DynamicTexture::Write): both types at
// both depths into linear 32-bit textures whose lock reports a pitch above
// 4 x width (each row's bytes past the image stay zero), the converted
// pixels freed after the copy, a refused file (a zero width) making no
// texture, and a texture that cannot be made taking no lock and no rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "entry_run.h"
#include "memory/native_heap.h"
#include "pair_world.h"
#include "qel_pch.h"
#include "records/tga_image.h"
#include "support/log_file_capture.h"
#include "support/text_count.h"
#include "tga_files.h"

namespace dynamic_textures_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr uint32_t kFile = kScratch + 0x10000;
constexpr uint32_t kPair = kScratch + 0x100;
constexpr uint32_t kScratchRecords = kScratch + 0x1000;

struct WriteCase {
    const char* name;
    uint8_t type, depth;
    uint16_t width, height;
};

class TextureWrite : public testing::TestWithParam<WriteCase> {};

TgaPlan Plan(const WriteCase& c) {
    TgaPlan s = TrueColour(c.width, c.height, c.depth, c.width);
    if (c.type != tga_header::kTypeTrueColour) {
        const uint32_t p = c.depth / 8;
        const std::vector<uint8_t> pixels = std::move(s.body);
        s.type = c.type;
        s.body.clear();
        // Raw packets of up to 7 pixels, then a run of the last pixel's twin.
        const uint32_t n = c.width * c.height;
        uint32_t at = 0;
        while (at + 1 < n) {
            const uint32_t k = std::min(7u, n - 1 - at);
            AppendRaw(s.body, {pixels.begin() + at * p, pixels.begin() + (at + k) * p}, p);
            at += k;
        }
        AppendRun(s.body, n - at, {pixels.end() - p, pixels.end()});
    }
    return s;
}

TEST_P(TextureWrite, RowsGoInWithTheTexturesPitch) {
    const WriteCase& c = GetParam();
    PairWorld w;
    std::vector<PageBlock> blocks;
    RecordPageBlocks(w.fakes_, blocks);
    const std::vector<uint8_t> file = TgaBytes(Plan(c));
    w.PutBytes(kFile, file);
    w.Call(&sub_820ED528, {static_cast<uint32_t>(file.size()), kFile, kPair, kPair + 4});
    const uint32_t header = w.W(kPair), data = w.W(kPair + 4);
    ASSERT_NE(header, 0u);
    ASSERT_NE(data, 0u);
    const Level0 level = ReadLevel0(w, header, kScratchRecords);
    EXPECT_EQ(level.width, c.width);
    EXPECT_EQ(level.height, c.height);
    ASSERT_GT(level.pitch, 4u * c.width) << "the case needs a pitch beyond the row";
    EXPECT_EQ(level.bits, data);
    const HostEntry host = HostDecode(file, static_cast<uint32_t>(file.size()), kFile, 0);
    ASSERT_FALSE(host.refused);
    for (uint32_t y = 0; y < c.height; ++y) {
        for (uint32_t x = 0; x < c.width; ++x)
            ASSERT_EQ(w.W(data + y * level.pitch + 4 * x), host.argb[y * c.width + x]) << x << "," << y;
        for (uint32_t b = 4 * c.width; b < level.pitch; ++b) ASSERT_EQ(w.B(data + y * level.pitch + b), 0) << y;
    }
    // The header's pages stay; the decoded and converted pixels went back.
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[2].address, header);
    EXPECT_TRUE(memory::IsPages(header));
    // The decoded pixels went back before the header was taken, which may
    // have their pages now.
    if (blocks[0].address != header) {
        EXPECT_FALSE(memory::IsPages(blocks[0].address)) << "the decoded pixels";
    }
    EXPECT_FALSE(memory::IsPages(blocks[1].address)) << "the converted pixels";
    EXPECT_EQ(blocks[1].size, 4u * c.width * c.height);
    EXPECT_EQ(w.Bytes(kFile, static_cast<uint32_t>(file.size())), file) << "the file is the caller's";
}

INSTANTIATE_TEST_SUITE_P(Files, TextureWrite,
                         testing::Values(WriteCase{"Uncompressed24", 2, 24, 5, 3},
                                         WriteCase{"Uncompressed32", 2, 32, 17, 4},
                                         WriteCase{"RunLength24", 10, 24, 9, 6},
                                         WriteCase{"RunLength32", 10, 32, 3, 7}),
                         [](const testing::TestParamInfo<WriteCase>& info) { return info.param.name; });

// A file of zero width is refused: no texture, nothing freed, the pair's
// words as they were.
TEST(TextureWriteRefused, AZeroWidthMakesNoTexture) {
    PairWorld w;
    const std::vector<uint8_t> file = TgaBytes(TrueColour(0, 4, 32));
    w.PutBytes(kFile, file);
    w.PutW(kPair, 0x0BADF00Du);
    w.PutW(kPair + 4, 0x0BADF00Du);
    test_support::LogFileCapture log("qel_tga_write");
    w.fakes_.BindBody(0x820ECF08u);
    w.Call(&sub_820ED528, {static_cast<uint32_t>(file.size()), kFile, kPair, kPair + 4});
    EXPECT_EQ(w.W(kPair), 0x0BADF00Du);
    EXPECT_EQ(w.W(kPair + 4), 0x0BADF00Du);
    EXPECT_EQ(w.fakes_.CallCount(0x820ECF08u), 0u);
    EXPECT_EQ(test_support::Occurrences(log.Text(), "refused: a width or height of 0"), 1u) << log.Text();
}

// A texture that cannot be made (no physical memory) leaves the pair empty:
// no lock, no rows, and the converted pixels still go back.
TEST(TextureWriteRefused, NoTextureTakesNoLockAndNoRows) {
    PairWorld w;
    const std::vector<uint8_t> file = TgaBytes(Plan({"", 2, 32, 4, 4}));
    w.PutBytes(kFile, file);
    std::vector<PageBlock> blocks;
    RecordPageBlocks(w.fakes_, blocks);
    w.fakes_.BindBody(0x822964C8u, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; });
    w.Fill(0, 0x1000);
    w.Call(&sub_820ED528, {static_cast<uint32_t>(file.size()), kFile, kPair, kPair + 4});
    EXPECT_EQ(w.W(kPair), 0u);
    EXPECT_EQ(w.W(kPair + 4), 0u);
    EXPECT_EQ(w.FirstChanged(0, 0x1000), "") << "nothing written from guest 0";
    for (const PageBlock& b : blocks) EXPECT_FALSE(memory::IsPages(b.address)) << b.size;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace dynamic_textures_test
