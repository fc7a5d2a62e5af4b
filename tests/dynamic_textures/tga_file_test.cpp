// The TGA file record on its own: construction, Open's results and what it
// keeps (a second Open, an unsupported type keeping its buffer until the
// destructor, an unsupported depth taking none), the destructor's releases,
// the conversion of an image without pixels, and the header clear that
// leaves two bytes alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "memory/native_heap.h"
#include "qel_pch.h"
#include "records/tga_image.h"
#include "support/log_file_capture.h"
#include "support/text_count.h"
#include "texture_fixture.h"
#include "tga_files.h"

namespace dynamic_textures_test {
namespace {
namespace QEL_TEST_UNIT {

namespace tf = tga_file;
namespace ti = tga_image;
namespace th = tga_header;

constexpr uint32_t kRecord = kScratch + 0x100;
constexpr uint32_t kImage = kRecord + tf::kImage;
constexpr uint32_t kWord = kScratch + 0x400;

class TgaFileTest : public testing::Test, public TextureWorld {
protected:
    TgaFileTest() {
        Fill(kRecord - 16, tf::kSize + 32);
        Call(&sub_820EEB58, {kRecord});
    }
    // A file in pages of its own, as a caller that hands it to the record
    // would hold it.
    uint32_t PlaceFile(const TgaPlan& plan) {
        const std::vector<uint8_t> file = TgaBytes(plan);
        const uint32_t at = memory::AllocPages(static_cast<uint32_t>(file.size()), 0x1000);
        PutBytes(at, file);
        size_ = static_cast<uint32_t>(file.size());
        return at;
    }
    uint32_t Open(uint32_t file) { return static_cast<uint32_t>(Call(&sub_820EEA78, {kRecord, size_, file}).r3); }

    uint32_t size_ = 0;
};

TgaPlan Image(uint8_t type, uint8_t depth) {
    TgaPlan s;
    s.type = type;
    s.width = 3;
    s.height = 2;
    s.depth = depth;
    s.body = DistinctPixels(3, 2, 4, 2);
    return s;
}

TEST_F(TgaFileTest, ConstructionLeavesAnEmptyRecord) {
    EXPECT_EQ(W(kRecord + tf::kData), 0u);
    for (uint32_t o = ti::kData; o < ti::kSize; o += 4) EXPECT_EQ(W(kImage + o), 0u) << o;
    EXPECT_EQ(W(kRecord + tf::kFileSize), 0xC5C5C5C5u) << "the size word is Open's";
    EXPECT_EQ(W(kImage + ti::kWord0), 0xC5C5C5C5u);
    EXPECT_EQ(FirstChanged(kRecord - 16, 16), "");
    EXPECT_EQ(FirstChanged(kRecord + tf::kSize, 16), "");
}

TEST_F(TgaFileTest, ASecondOpenAnswers5AndKeepsTheFirstData) {
    const uint32_t first = PlaceFile(Image(th::kTypeTrueColour, 32));
    EXPECT_EQ(Open(first), tga_result::kDecoded);
    const uint32_t pixels = W(kImage + ti::kPixels);
    ASSERT_NE(pixels, 0u);
    const uint32_t second = PlaceFile(Image(th::kTypeRunLength, 24));
    EXPECT_EQ(Open(second), tga_result::kAlreadyOpen);
    EXPECT_EQ(W(kRecord + tf::kData), first);
    EXPECT_EQ(W(kImage + ti::kPixels), pixels);
    EXPECT_EQ(B(kRecord + tf::kHeader + th::kDepth), 32);
    // The destructor releases the data it was given and the pixels.
    Call(&sub_820EEAE8, {kRecord});
    EXPECT_FALSE(memory::IsPages(first));
    EXPECT_FALSE(memory::IsPages(pixels));
    EXPECT_TRUE(memory::IsPages(second));
    EXPECT_EQ(W(kRecord + tf::kData), 0u);
    EXPECT_EQ(W(kImage + ti::kPixels), 0u);
}

// An unsupported type answers 4 with its buffer allocated until the
// destructor, yet converts to no pixels; an unsupported depth takes no
// buffer. One error line each.
TEST_F(TgaFileTest, UnsupportedTypesAndDepths) {
    struct Case {
        uint8_t type, depth;
        bool buffer;
    };
    for (const Case c : {Case{1, 32, true}, Case{3, 24, true}, Case{9, 32, true}, Case{2, 16, false},
                         Case{10, 8, false}, Case{2, 0, false}}) {
        Call(&sub_820EEB58, {kRecord});
        test_support::LogFileCapture log("qel_tga_types");
        const uint32_t file = PlaceFile(Image(c.type, c.depth));
        EXPECT_EQ(Open(file), tga_result::kRefused);
        EXPECT_EQ(test_support::Occurrences(log.Text(), "refused: "), 1u) << log.Text();
        const uint32_t pixels = W(kImage + ti::kPixels);
        EXPECT_EQ(pixels != 0, c.buffer) << int{c.type} << "/" << int{c.depth};
        PutW(kWord, 0xC5C5C5C5u);
        Call(&sub_820EEF08, {kImage, kWord});
        EXPECT_EQ(W(kWord), 0u) << "no pixels converted";
        if (c.buffer) {
            EXPECT_TRUE(memory::IsPages(pixels));
        }
        Call(&sub_820EEAE8, {kRecord});
        if (c.buffer) {
            EXPECT_FALSE(memory::IsPages(pixels));
        }
    }
}

// The conversion of an image never decoded stores 0 and allocates nothing.
TEST_F(TgaFileTest, ConvertingNothingGivesNoBuffer) {
    PutW(kWord, 0xC5C5C5C5u);
    const uint32_t before = memory::AllocPages(0x1000, 0x1000);
    Call(&sub_820EEF08, {kImage, kWord});
    EXPECT_EQ(W(kWord), 0u);
    EXPECT_EQ(memory::AllocPages(0x1000, 0x1000), before + 0x1000) << "no block was taken between";
}

TEST_F(TgaFileTest, TheHeaderClearLeavesBytes3And9) {
    constexpr uint32_t kHeader = kScratch + 0x800;
    Fill(kHeader - 4, th::kSize + 8, 0x6B);
    Call(&sub_820EEBC0, {kHeader});
    for (uint32_t i = 0; i < th::kSize; ++i)
        EXPECT_EQ(B(kHeader + i), i == th::kUnwritten3 || i == th::kUnwritten9 ? 0x6B : 0) << i;
    EXPECT_EQ(FirstChanged(kHeader - 4, 4, 0x6B), "");
    EXPECT_EQ(FirstChanged(kHeader + th::kSize, 4, 0x6B), "");
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace dynamic_textures_test
