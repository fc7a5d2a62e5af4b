// TGA files turned into image entries (DynamicTexture::BuildEntry): both
// types at both depths against the host decoder, with an ID field, a colour
// map and the origin bit, the run-length packets at their limits, streams
// that end early or overshoot, the pixels' order spelled out, the caller's
// file bytes left alone, allocations that fail, the top of guest memory,
// and the scene's image table reaching it through its resource callback.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "c_runtime/flags.h"
#include "entry_run.h"
#include "memory/native_heap.h"
#include "qel_pch.h"
#include "records/tga_image.h"
#include "support/log_file_capture.h"
#include "support/scoped_switch.h"
#include "support/text_count.h"
#include "tga_files.h"

namespace dynamic_textures_test {
namespace {
namespace QEL_TEST_UNIT {

std::vector<uint8_t> Pixel(uint32_t p, uint8_t v) {
    std::vector<uint8_t> px;
    for (uint32_t i = 0; i < p; ++i) px.push_back(static_cast<uint8_t>(v + 17 * i));
    return px;
}

// A run-length image built from packets: each entry is a count n, a run
// when positive, a raw packet of distinct pixels when negative.
TgaPlan Rle(uint16_t w, uint16_t h, uint8_t depth, const std::vector<int>& packets) {
    TgaPlan s;
    s.type = tga_header::kTypeRunLength;
    s.width = w;
    s.height = h;
    s.depth = depth;
    const uint32_t p = depth / 8;
    uint32_t seed = 3;
    for (int n : packets) {
        if (n > 0) AppendRun(s.body, static_cast<uint32_t>(n), Pixel(p, static_cast<uint8_t>(seed++ * 29)));
        else AppendRaw(s.body, DistinctPixels(static_cast<uint32_t>(-n), 1, p, seed++), p);
    }
    return s;
}

struct FileCase {
    const char* name;
    TgaPlan plan;
};

std::vector<FileCase> ValidFiles() {
    std::vector<FileCase> cases;
    cases.push_back({"Uncompressed24IsOpaque", TrueColour(3, 2, 24)});
    cases.push_back({"Uncompressed32KeepsAlpha", TrueColour(3, 2, 32)});
    cases.push_back({"OddSize24", TrueColour(7, 5, 24, 9)});
    TgaPlan id = TrueColour(4, 3, 32, 4);
    id.id_length = 5;  // the ID bytes are taken as pixels, as in the title
    id.body.insert(id.body.begin(), {'Q', 'E', 'L', '!', '?'});
    cases.push_back({"IdFieldNotSkipped", id});
    TgaPlan map = TrueColour(3, 3, 24, 5);
    map.map_type = 1;
    map.map_first = 2;
    map.map_length = 2;
    map.map_entry = 24;
    map.body.insert(map.body.begin(), {1, 2, 3, 4, 5, 6});
    cases.push_back({"ColourMapNotSkipped", map});
    TgaPlan origin = TrueColour(2, 3, 32, 6);
    origin.descriptor = 0x28;  // top-left origin, 8 alpha bits: not consulted
    origin.x = 0x1234;
    origin.y = 0x8765;
    cases.push_back({"OriginBitNotConsulted", origin});
    cases.push_back({"RunOfOne0x80", Rle(3, 1, 24, {1, 1, -1})});
    cases.push_back({"RunOf128With0xFF", Rle(16, 8, 32, {128})});
    cases.push_back({"RawOf128With0x7F", Rle(32, 4, 24, {-128})});
    cases.push_back({"MixedPackets", Rle(5, 3, 32, {2, -3, 4, -1, 5})});
    cases.push_back({"StreamEndsEarly", Rle(4, 4, 24, {3, -2})});
    cases.push_back({"RunOvershootsLastPacket", Rle(3, 3, 32, {-4, 128})});
    cases.push_back({"RawOvershootsLastPacket", Rle(2, 2, 24, {1, -128})});
    TgaPlan cut = Rle(4, 2, 32, {2, -6});
    cut.body.resize(cut.body.size() - 6);  // the raw packet loses a pixel and a half
    cases.push_back({"RawCutByTheFilesEnd", cut});
    TgaPlan cut_run = Rle(4, 2, 24, {3, 5});
    cut_run.body.resize(cut_run.body.size() - 1);  // the run's pixel is cut
    cases.push_back({"RunCutByTheFilesEnd", cut_run});
    return cases;
}

class ValidFile : public testing::TestWithParam<FileCase> {};

TEST_P(ValidFile, DecodesAsTheHostDecoderDoes) {
    EntryWorld w;
    const std::vector<uint8_t> file = TgaBytes(GetParam().plan);
    EXPECT_EQ(w.Check(file, static_cast<uint32_t>(file.size())), "");
    // A size word of 0 gives no size: the file is read as it says.
    if (GetParam().plan.type == tga_header::kTypeTrueColour) {
        EXPECT_EQ(w.Check(file, 0), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Files, ValidFile, testing::ValuesIn(ValidFiles()),
                         [](const testing::TestParamInfo<FileCase>& info) { return info.param.name; });

// The words spelled out: the first converted row is the file's last, bytes
// B, G, R (A) become A << 24 | R << 16 | G << 8 | B, 24 bits opaque.
TEST(TgaEntry, ConvertedWordsAreTopDownArgb) {
    EntryWorld w;
    TgaPlan s24 = TrueColour(2, 2, 24);
    s24.body = {0x01, 0x02, 0x03, 0x11, 0x12, 0x13, 0x21, 0x22, 0x23, 0x31, 0x32, 0x33};
    EntryWorld::Outcome o = w.Run(TgaBytes(s24), 30);
    EXPECT_EQ(o.outside, "");
    EXPECT_EQ(o.argb, (std::vector<uint32_t>{0xFF232221u, 0xFF333231u, 0xFF030201u, 0xFF131211u}));
    TgaPlan s32 = TrueColour(1, 2, 32);
    s32.body = {0x01, 0x02, 0x03, 0x00, 0x11, 0x12, 0x13, 0x7F};
    o = w.Run(TgaBytes(s32), 26);
    EXPECT_EQ(o.argb, (std::vector<uint32_t>{0x7F131211u, 0x00030201u}));
    EXPECT_EQ(o.header[tga_header::kWidth + 1], 1);
    EXPECT_EQ(o.header[tga_header::kHeight + 1], 2);
    EXPECT_EQ(o.header[tga_header::kDepth], 32);
}

// The file's bytes stay allocated and whole: the entry builder clears the
// record's data word before the destructor.
TEST(TgaEntry, TheCallersFileBytesStayAllocated) {
    EntryWorld w;
    const std::vector<uint8_t> file = TgaBytes(TrueColour(5, 4, 32));
    const uint32_t at = memory::AllocPages(static_cast<uint32_t>(file.size()), 0x1000);
    w.PutBytes(at, file);
    w.PutW(EntryWorld::kSizeWord, static_cast<uint32_t>(file.size()));
    w.Call32(&sub_820ED020, {EntryWorld::kEntry, at, EntryWorld::kSizeWord, EntryWorld::kPixelWord});
    EXPECT_TRUE(memory::IsPages(at));
    EXPECT_EQ(w.Bytes(at, static_cast<uint32_t>(file.size())), file);
    EXPECT_NE(w.W(EntryWorld::kPixelWord), 0u);
    EXPECT_TRUE(memory::IsPages(w.W(EntryWorld::kPixelWord))) << "the pixels are the caller's";
}

// No memory for the decoded pixels refuses the file; none for the converted
// words leaves the pixel word 0 with its own line; either way the decoded
// buffer goes back.
TEST(TgaEntry, AllocationsThatFailGiveNoPixels) {
    struct Case {
        int fail;
        const char* line;
    };
    for (const Case c : {Case{0, "refused: no memory for its pixels"}, Case{1, "no memory for its converted pixels"}}) {
        EntryWorld w;
        w.FailAllocation(c.fail);
        const std::vector<uint8_t> file = TgaBytes(TrueColour(4, 4, 24));
        test_support::LogFileCapture log("qel_tga_alloc");
        w.PutW(EntryWorld::kSizeWord, static_cast<uint32_t>(file.size()));
        w.PutBytes(EntryWorld::kFile, file);
        w.PutW(EntryWorld::kPixelWord, 0xC5C5C5C5u);
        EXPECT_EQ(w.Call32(&sub_820ED020, {EntryWorld::kEntry, EntryWorld::kFile, EntryWorld::kSizeWord,
                                           EntryWorld::kPixelWord}),
                  1u);
        EXPECT_EQ(w.W(EntryWorld::kPixelWord), 0u) << c.fail;
        EXPECT_EQ(test_support::Occurrences(log.Text(), c.line), 1u) << log.Text();
        for (const PageBlock& b : w.Blocks()) EXPECT_FALSE(memory::IsPages(b.address)) << "freed by the destructor";
    }
}

// A file whose last byte is guest 0xFFFFFFFF, decoded into blocks that end
// there too: nothing is read or written past the window, and the canary
// before the blocks holds.
TEST(TgaEntry, FilesAndBlocksAtTheTopOfMemory) {
    for (const TgaPlan& plan : {TrueColour(6, 5, 32), Rle(6, 5, 24, {7, -9, 14}), Rle(6, 5, 32, {3, -27})}) {
        EntryWorld w;
        const std::vector<uint8_t> file = TgaBytes(plan);
        const uint32_t p = plan.depth / 8;
        const uint32_t decoded = 6 * 5 * p, converted = 6 * 5 * 4;
        const uint32_t at = static_cast<uint32_t>(0x100000000ull - file.size());
        const uint32_t decode_block = at - 0x1000 - decoded, convert_block = decode_block - 0x1000 - converted;
        w.Fill(convert_block - 0x100, at - convert_block + 0x100);
        w.PlaceBlocks({decode_block, convert_block});
        EXPECT_EQ(w.Check(file, static_cast<uint32_t>(file.size()), at), "");
        EXPECT_EQ(w.FirstChanged(convert_block - 0x100, 0x100), "");
        EXPECT_EQ(w.FirstChanged(convert_block + converted, decode_block - convert_block - converted), "");
        EXPECT_EQ(w.FirstChanged(decode_block + decoded, at - decode_block - decoded), "");
        // A size word of 0 reads no further than the window's end either.
        EXPECT_EQ(w.Check(file, 0, at), "");
    }
    // Bytes that would pass the top, and a header that would, are refused.
    EntryWorld w;
    const std::vector<uint8_t> file = TgaBytes(TrueColour(2, 2, 32));
    EXPECT_EQ(w.Check(file, static_cast<uint32_t>(file.size()) + 1, static_cast<uint32_t>(0x100000000ull - file.size())), "");
    EXPECT_EQ(w.Check({file.begin(), file.begin() + 10}, 0, 0xFFFFFFF6u), "");
}

// A copy of nothing writes nothing and returns, with the native copy and
// with the title's.
TEST(TgaEntry, CopiesOfNothingWriteNothing) {
    for (bool native : {true, false}) {
        TextureWorld w;
        test_support::ScopedSwitch flag(FLAGS_native_memcpy_storage_(), native);
        w.Fill(0xFFFFFF00u, 0x100);
        w.Fill(kScratch, 0x100, 0x3C);
        const PPCContext ctx = w.Call(&sub_825A7410, {0xFFFFFFF0u, kScratch, 0});
        EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 0xFFFFFFF0u) << native;
        EXPECT_EQ(w.FirstChanged(0xFFFFFF00u, 0x100), "") << native;
    }
}

// The scene's image table: the resource callback calls the entry builder
// directly for a delivered texture row, with a frame word of 0 as the size
// (the file is read as its header says), and the real decoder fills the
// row's entry and pixel word, leaves the delivered bytes alone, releases the
// row's slot and marks it delivered. The paint entry and the last of the
// nineteen texture rows.
TEST(TgaEntry, TheScenesResourceCallbackBuildsItsEntry) {
    constexpr uint32_t kScene = kScratch + 0x80000;
    constexpr uint32_t kId = 0x51E7u;
    constexpr uint32_t kReleaseBlock = 0x820D0758u;
    struct Row {
        uint32_t id_word, entry, data_word, pixels, slot, state;
    };
    constexpr uint32_t r = 18;
    for (const Row& row : {Row{972, 992, 976, 1012, 968, 988},
                           Row{3204 + 24 * r, 3732 + 20 * r, 3208 + 24 * r, 3656 + 4 * r, 3200 + 24 * r, 3220 + 24 * r}}) {
        for (const TgaPlan& plan : {TrueColour(9, 7, 24), Rle(9, 7, 32, {40, -23})}) {
            SCOPED_TRACE(row.entry);
            EntryWorld w;
            const std::vector<uint8_t> file = TgaBytes(plan);
            w.PutBytes(EntryWorld::kFile, file);
            w.Fill(kScene + row.entry, tga_header::kSize);
            w.PutW(kScene + row.id_word, kId);
            w.PutW(kScene + row.data_word, EntryWorld::kFile);
            w.fakes_.BindBody(kReleaseBlock);
            PPCContext ctx = test_support::MakeContext();
            ctx.r3 = kId;
            ctx.r4 = EntryWorld::kFile;
            ctx.r6 = kScene;
            sub_820C52A0(ctx, w.image_.base());
            const HostEntry host = HostDecode(file, 0, EntryWorld::kFile, 0);
            ASSERT_FALSE(host.refused);
            for (uint32_t i : {0u, 1u, 2u, 14u, 15u, 16u, 17u, 18u})
                EXPECT_EQ(w.B(kScene + row.entry + i), host.header[i]) << i;
            const uint32_t pixels = w.W(kScene + row.pixels);
            ASSERT_NE(pixels, 0u);
            for (uint32_t i = 0; i < host.argb.size(); ++i) ASSERT_EQ(w.W(pixels + 4 * i), host.argb[i]) << i;
            EXPECT_EQ(w.Bytes(EntryWorld::kFile, static_cast<uint32_t>(file.size())), file);
            EXPECT_EQ(w.W(kScene + row.state), 3u);
            ASSERT_EQ(w.fakes_.CallsTo(kReleaseBlock).size(), 1u);
            EXPECT_EQ(static_cast<uint32_t>(w.fakes_.CallsTo(kReleaseBlock)[0].at_entry.r3), kScene + row.slot);
        }
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace dynamic_textures_test
