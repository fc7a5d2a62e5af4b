// The platform routines the pair relies on: the kernel's physical free, the
// header-to-data link and the block-compressing copy at the top of the
// guest window.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "dynamic_textures/pair_world.h"
#include "graphics/resources/resource_header.h"
#include "graphics/resources/texture_data.h"
#include "kivo/kernel_imports.h"
#include "kivo/memory.h"
#include "memory/native_heap.h"
#include "support/category_lines.h"

namespace dynamic_textures_test {
namespace {

namespace th = graphics::texture_header;

void FreePhysical(TextureWorld& w, uint32_t type, uint32_t address) {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = 0xA5A5000000000000ull | type;
    ctx.r4 = 0xA5A5000000000000ull | address;
    __imp__MmFreePhysicalMemory(ctx, w.image_.base());
}

TEST(KernelPhysicalFree, GivesTheBlockBackToItsHeap) {
    PairWorld w;
    const uint32_t block = memory::AllocPhysical(0x3000, 0, 0xFFFFFFFF, 0, 0x404);
    const uint32_t other = memory::AllocPhysical(0x1000, 0, 0xFFFFFFFF, 0, 0x404);
    FreePhysical(w, 0, block);
    EXPECT_FALSE(PhysicalBlock(block));
    EXPECT_TRUE(PhysicalBlock(other));
    // The same place is handed out again.
    EXPECT_EQ(memory::AllocPhysical(0x3000, 0, 0xFFFFFFFF, 0, 0x404), block);
}

TEST(KernelPhysicalFree, LeavesWhatIsNoPhysicalBlockAndWarnsOnce) {
    PairWorld w;
    const uint32_t pages = memory::AllocPages(0x1000, 0);
    const uint32_t block = memory::AllocPhysical(0x2000, 0, 0xFFFFFFFF, 0, 0x404);
    test_support::CategoryLines core("core");
    for (const uint32_t address : {0u, pages, block + 0x1000}) FreePhysical(w, 0, address);
    EXPECT_TRUE(memory::IsPages(pages));
    EXPECT_TRUE(PhysicalBlock(block));
    size_t warnings = 0;
    for (const auto& [level, text] : core.Lines()) {
        if (level == spdlog::level::warn && text.find("MmFreePhysicalMemory") != std::string::npos) ++warnings;
    }
    EXPECT_EQ(warnings, 3u);
}

struct LinkCase {
    const char* name;
    uint32_t fetch1, fetch5, data;
    uint32_t want1, want5;
};

class LinkTest : public ::testing::TestWithParam<LinkCase> {};

// The base and (when there is one) the mip address move by the data's
// address; their low twelve bits (format, endian, sizes) stay.
TEST_P(LinkTest, MovesTheAddressesAndKeepsTheirLowBits) {
    const LinkCase c = GetParam();
    PairWorld w;
    const uint32_t header = kScratch;
    for (uint32_t k = 0; k < th::kSize; k += 4) w.PutW(header + k, 0x01010101u * (k + 1));
    w.PutW(header + graphics::resource_header::kCommon, graphics::kKindTexture | 0x00200000u);
    w.PutW(header + th::kFetch + 4, c.fetch1);
    w.PutW(header + th::kFetch + 20, c.fetch5);
    const auto before = w.Bytes(header, th::kSize);

    EXPECT_TRUE(graphics::LinkTextureData(w.image_.base(), header, c.data));

    EXPECT_EQ(w.W(header + th::kFetch + 4), c.want1);
    EXPECT_EQ(w.W(header + th::kFetch + 20), c.want5);
    for (uint32_t k = 0; k < th::kSize; ++k) {
        if (k / 4 == (th::kFetch + 4) / 4 || k / 4 == (th::kFetch + 20) / 4) continue;
        EXPECT_EQ(w.B(header + k), before[k]) << "byte +" << k;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Headers, LinkTest,
    ::testing::Values(LinkCase{"NoMips", 0x00000086u, 0x00000A00u, 0xA0123000u, 0xA0123086u, 0x00000A00u},
                      LinkCase{"WithMips", 0x00002054u, 0x00005A00u, 0xA0010000u, 0xA0012054u, 0xA0015A00u},
                      LinkCase{"Wraps", 0xFFFFF086u, 0x00000000u, 0x00002000u, 0x00001086u, 0x00000000u}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HeaderDataLink, RefusesAHeaderThatIsNoTexture) {
    PairWorld w;
    const uint32_t header = kScratch;
    w.Fill(header, th::kSize);
    w.PutW(header + graphics::resource_header::kCommon, 1);  // a vertex buffer
    EXPECT_FALSE(graphics::LinkTextureData(w.image_.base(), header, 0xA0000000u));
    for (uint32_t k = 4; k < th::kSize; ++k) EXPECT_EQ(w.B(header + k), kCanary) << k;
}

// A caller's link of a vertex-buffer header (the frame memory's, which
// reaches the address through its lookup-table slot) ends loudly, as an
// unbuilt callee does, naming the caller's call site.
TEST(HeaderDataLinkDeathTest, AVertexBufferHeaderEndsWithTheUnresolvedCallLine) {
    PairWorld w;
    const uint32_t header = kScratch;
    w.PutW(header + graphics::resource_header::kCommon, 1);  // a vertex buffer
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = header;
    ctx.r4 = 0xA0000000u;
    ctx.lr = 0x8258AA80u;
    EXPECT_DEATH(sub_8235A9F8(ctx, w.image_.base()), "\\[FATAL\\] Unresolved call from 0x8258AA7C to 0x8235A9F8");
}

// Blocks and pixels at the top of the window: rows whose addresses wrap to
// the bottom, a pixel word across 2^32 and a block ending at 2^32 are read
// and written byte by byte within the window.
TEST(SurfaceCopy, AtTheTopOfTheWindowWrapsItsAddresses) {
    PairWorld w;
    constexpr uint32_t kSource = 0xFFFFFFF2u, kPitch = 16, kDestination = 0xFFFFFFF0u - 16;
    // Row 0 at the top (its first pixel across 2^32 after two bytes), rows 1
    // to 3 wrapped to guest 2, 18 and 34.
    // Four greys and two alphas the block holds exactly, in a pattern that
    // differs from row to row.
    auto pixel = [](uint32_t x, uint32_t y) {
        const uint32_t grey = 85 * ((x + 3 * y) % 4);
        return (y < 2 ? 0xFFu : 0x40u) << 24 | grey * 0x010101u;
    };
    for (uint32_t y = 0; y < 4; ++y) {
        for (uint32_t x = 0; x < 4; ++x) {
            const uint32_t at = kSource + y * kPitch + 4 * x, word = pixel(x, y);
            for (uint32_t b = 0; b < 4; ++b) {
                w.image_.Write<uint8_t>(static_cast<uint32_t>(at + b), static_cast<uint8_t>(word >> (24 - 8 * b)));
            }
        }
    }
    w.Fill(0xFFFFFFF0u - 48, 32);
    ASSERT_TRUE(graphics::ConvertSurface(w.image_.base(), kDestination, 64, 4, 4, graphics::kFormatLinearBlocks,
                                         kSource, kPitch, graphics::kFormatLinearArgb));
    EXPECT_EQ(w.FirstChanged(0xFFFFFFF0u - 48, 32), "");
    for (uint32_t y = 0; y < 4; ++y) {
        for (uint32_t x = 0; x < 4; ++x) {
            const Rgba got = DecodeTexel(w, kDestination, 64, x, y);
            const Rgba want = Argb(pixel(x, y));
            EXPECT_EQ(got.a, want.a) << x << "," << y;
            EXPECT_EQ(got.r, want.r) << x << "," << y;
            EXPECT_EQ(got.g, want.g) << x << "," << y;
            EXPECT_EQ(got.b, want.b) << x << "," << y;
        }
    }
}

TEST(SurfaceCopy, RefusesOtherFormats) {
    PairWorld w;
    w.Fill(kScratch, 64);
    EXPECT_FALSE(graphics::ConvertSurface(w.image_.base(), kScratch, 16, 4, 4, graphics::kFormatLinearArgb,
                                          kScratch + 0x100, 16, graphics::kFormatLinearArgb));
    EXPECT_FALSE(graphics::ConvertSurface(w.image_.base(), kScratch, 16, 4, 4, graphics::kFormatLinearBlocks,
                                          kScratch + 0x100, 16, graphics::kFormatLinearBlocks));
    EXPECT_EQ(w.FirstChanged(kScratch, 64), "");
}

}  // namespace
}  // namespace dynamic_textures_test
