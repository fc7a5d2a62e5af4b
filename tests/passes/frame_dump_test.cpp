// Writing a captured frame: the PFM files' bytes (header, rows from the
// bottom up, each format's red, green and blue), the images' places in the
// dump buffer, the draws.txt lines of recorded draws, and what a failed or
// unsafe write leaves behind.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <bit>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "graphics/passes/state.h"
#include "kept_passes.h"
#include "support/log_file_capture.h"
#include "support/temp_folder.h"
#include "support/text_count.h"

namespace {
namespace QEL_TEST_UNIT {

using Dumped = native::Passes::State::Dumped;
using RecordedDraw = native::Passes::State::RecordedDraw;

// Lays the values out one after another in the host's byte order, as an image's texels are held. T
// is named at the call so that a plain integer gets the width the format needs:
// Bytes<uint16_t>({0x3C00, 0xC000}) is 4 bytes.
template <class T>
std::vector<uint8_t> Bytes(std::initializer_list<T> values) {
    std::vector<uint8_t> bytes(values.size() * sizeof(T));
    std::memcpy(bytes.data(), std::data(values), bytes.size());
    return bytes;
}

// Stands in for an image already read back from the GPU: its bytes are there, and offset keeps its
// default. Nothing checks data against the format, so the caller must give width x height texels
// of the right size.
Dumped Image(const std::string& name, VkFormat format, uint32_t width, uint32_t height, std::vector<uint8_t> data) {
    Dumped d;
    d.name = name;
    d.format = format;
    d.width = width;
    d.height = height;
    d.data = std::move(data);
    return d;
}

// In a PFM the negative scale on the third line says that the floats are little-endian. For 2 x 1
// the header is 3 + 4 + 5 = 12 bytes.
std::string Header(uint32_t width, uint32_t height) {
    return "PF\n" + std::to_string(width) + " " + std::to_string(height) + "\n-1.0\n";
}

// The floats after a PFM header of the given size.
std::vector<float> Floats(const std::string& file, uint32_t width, uint32_t height) {
    const std::string header = Header(width, height);
    // A file that is too short or has another header gives an empty list, so the comparison in the
    // test fails and the size subtraction below cannot wrap round.
    if (file.compare(0, header.size(), header) != 0) return {};
    // The division drops one to three odd bytes at the end, which is why the tests of the layout
    // check the file's size as well.
    std::vector<float> floats((file.size() - header.size()) / 4);
    std::memcpy(floats.data(), file.data() + header.size(), floats.size() * 4);
    return floats;
}

// The tests fill the state's dumped and recorded_draws by hand, in place of a captured frame, and
// then call WriteDump. GoogleTest builds the fixture anew for each test, but passes_ is only a
// reference to what KeptPasses returns, so a test should leave both lists empty. state_ is read
// through passes_ and must stay declared after it.
class FrameDumpTest : public testing::Test {
protected:
    native::Passes& passes_ = passes_test::KeptPasses();
    native::Passes::State& state_ = passes_.state();
    test_support::TempFolder folder_{"qel_frame_dump"};
    test_support::LogFileCapture log_{"qel_frame_dump_log"};
};

// The bottom row 0, 12 comes first in the file and then the top row, each value repeated for red,
// green and blue. The ID 0xFFFFFFFF, which marks no draw, becomes -1.
TEST_F(FrameDumpTest, APfmIsItsHeaderThenTheRowsFromTheBottomUp) {
    // 2 x 2 draw IDs: the top row 7 and none, the bottom row 0 and 12.
    state_.dumped.push_back(Image("draw_ids", VK_FORMAT_R32_UINT, 2, 2, Bytes<uint32_t>({7, 0xFFFFFFFFu, 0, 12})));
    state_.dumped.push_back(Image("wide", VK_FORMAT_R32_SFLOAT, 2, 1, Bytes<float>({0.25f, -3.0f})));
    passes_.WriteDump(folder_.path().string());

    const std::string ids = test_support::ReadAll(folder_.path() / "draw_ids.pfm");
    // After the header come 4 texels of 3 floats of 4 bytes, 48 bytes in all.
    EXPECT_EQ(ids.size(), Header(2, 2).size() + 4 * 3 * 4);
    EXPECT_EQ(Floats(ids, 2, 2), (std::vector<float>{0, 0, 0, 12, 12, 12, 7, 7, 7, -1, -1, -1}));
    const std::string wide = test_support::ReadAll(folder_.path() / "wide.pfm");
    // Floats compares the file with the Header helper, so the header is spelled out once here; a
    // mistake in the helper can't hide behind itself.
    EXPECT_EQ(wide.substr(0, 12), "PF\n2 1\n-1.0\n") << "three short lines";
    EXPECT_EQ(wide.size(), 12u + 24u);
    EXPECT_EQ(Floats(wide, 2, 1), (std::vector<float>{0.25f, 0.25f, 0.25f, -3, -3, -3}));
    EXPECT_EQ(
        test_support::Occurrences(log_.Text(), "native renderer: dumped 2 images into " + folder_.path().string()), 1u);
    // WriteDump without its second argument empties the list, so the next dump starts with no
    // images.
    EXPECT_TRUE(state_.dumped.empty());
}

// One texel in the format's own bytes and the floats expected from it. A PFM has no alpha, so rgb
// has three entries; the four-channel texels still carry a nonzero alpha, which would show if it
// were taken for a colour.
struct FormatCase {
    const char* name;
    VkFormat format;
    std::vector<uint8_t> texel;
    std::array<float, 3> rgb;
};

class Formats : public FrameDumpTest, public testing::WithParamInterface<FormatCase> {};

TEST_P(Formats, GiveTheirRedGreenAndBlue) {
    const FormatCase& c = GetParam();
    state_.dumped.push_back(Image("texel", c.format, 1, 1, c.texel));
    passes_.WriteDump(folder_.path().string());
    const std::vector<float> rgb = Floats(test_support::ReadAll(folder_.path() / "texel.pfm"), 1, 1);
    // Floats returns an empty list for a wrong header, so the test must stop here before the loop
    // indexes it.
    ASSERT_EQ(rgb.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // EXPECT_FLOAT_EQ allows a few units in the last place, and the largest finite float is
        // one unit from infinity. Only an exact comparison tells a clamped value from a kept
        // infinity.
        if (std::isinf(c.rgb[i])) {
            EXPECT_EQ(rgb[i], c.rgb[i]) << "channel " << i;
        } else {
            EXPECT_FLOAT_EQ(rgb[i], c.rgb[i]) << "channel " << i;
        }
    }
}

const float kInfinity = std::numeric_limits<float>::infinity();

// The expected values follow from the bits. In the ten-bit texel red is bits 0 to 9 (1023, so 1),
// green bits 10 to 19 (0) and blue bits 20 to 29 (511 of 1023). 51 / 255 and 13107 / 65535 are
// both 0.2. Of the half floats, 0x3C00 is 1, 0xC000 is -2, 0x3800 is 0.5, 0x7C00 is infinity and
// 0x0001 is the smallest subnormal, 2^-24. The names become test names, so they must be unique and
// made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Dump, Formats,
    testing::Values(FormatCase{"EightBitChannels", VK_FORMAT_R8G8B8A8_UNORM, {255, 0, 51, 7}, {1.0f, 0.0f, 0.2f}},
                    FormatCase{"TenBitChannels",
                               VK_FORMAT_A2B10G10R10_UNORM_PACK32,
                               Bytes<uint32_t>({1023u | 511u << 20 | 3u << 30}),
                               {1.0f, 0.0f, 511.0f / 1023.0f}},
                    FormatCase{"TwoSixteenBitChannelsLeaveBlueZero",
                               VK_FORMAT_R16G16_UNORM,
                               Bytes<uint16_t>({65535, 13107}),
                               {1.0f, 0.2f, 0.0f}},
                    FormatCase{"TwoHalfFloatsLeaveBlueZero",
                               VK_FORMAT_R16G16_SFLOAT,
                               Bytes<uint16_t>({0x3C00, 0xC000}),
                               {1.0f, -2.0f, 0.0f}},
                    FormatCase{"FourSixteenBitChannels",
                               VK_FORMAT_R16G16B16A16_UNORM,
                               Bytes<uint16_t>({0, 32768, 65535, 9}),
                               {0.0f, 32768.0f / 65535.0f, 1.0f}},
                    FormatCase{"HalfFloatsKeepInfinitiesAndSubnormals",
                               VK_FORMAT_R16G16B16A16_SFLOAT,
                               Bytes<uint16_t>({0x7C00, 0x3800, 0x0001, 0x3C00}),
                               {kInfinity, 0.5f, 0x1p-24f}},
                    FormatCase{"ADrawIdInAllThree", VK_FORMAT_R32_UINT, Bytes<uint32_t>({7}), {7.0f, 7.0f, 7.0f}},
                    FormatCase{
                        "NoDrawAsMinusOne", VK_FORMAT_R32_UINT, Bytes<uint32_t>({0xFFFFFFFFu}), {-1.0f, -1.0f, -1.0f}},
                    FormatCase{"AFloatInAllThree", VK_FORMAT_R32_SFLOAT, Bytes<float>({0.75f}), {0.75f, 0.75f, 0.75f}},
                    FormatCase{"AnyOtherFormatAsBlack", VK_FORMAT_R8_UNORM, {200}, {0.0f, 0.0f, 0.0f}}),
    [](const auto& info) { return std::string(info.param.name); });

// Each image starts where the last one ended, rounded up to 16: 9 bytes end at 16, 32 more at 48,
// 16 more at 64, and the last 20 end at 84, which becomes 96. The final dump_offset shows that the
// rounding is done after an image is placed, not before the next one.
TEST_F(FrameDumpTest, ImagesArePlacedBySizeAtSixteenByteSteps) {
    state_.dumped.clear();
    state_.dump_offset = 0;
    state_.RecordDump("a", VK_FORMAT_R8_UNORM, {3, 3});             // 9 bytes
    state_.RecordDump("b", VK_FORMAT_R16G16B16A16_SFLOAT, {2, 2});  // 32
    state_.RecordDump("c", VK_FORMAT_R32G32B32A32_SFLOAT, {1, 1});  // 16
    state_.RecordDump("d", VK_FORMAT_B8G8R8A8_UNORM, {5, 1});       // 20
    ASSERT_EQ(state_.dumped.size(), 4u);
    EXPECT_EQ(state_.dumped[0].offset, 0u);
    EXPECT_EQ(state_.dumped[1].offset, 16u);
    EXPECT_EQ(state_.dumped[2].offset, 48u);
    EXPECT_EQ(state_.dumped[3].offset, 64u);
    EXPECT_EQ(state_.dump_offset, 96u);
    // These entries were only recorded and hold no pixels, so they must not stay for a later
    // WriteDump.
    state_.dumped.clear();
}

// A draw with nearly every field set, to values that differ enough to be told apart in the line of
// text. Floats are stored as their bit patterns, as registers hold them; 1/3 is there to show the
// rounding to 0.333.
RecordedDraw MainViewDraw() {
    RecordedDraw d;
    d.main_view = 1;
    d.has_color = 1;
    d.pitch = 1040;
    d.msaa = 1;
    d.format = 7;
    d.vertex_hash = 0xDEADBEEF;
    d.pixel_hash = 0x0123456789ABCDEFull;
    d.primitive = 4;
    d.count = 12;
    d.depth_control = 0x00700072;
    d.blend_control = 0x00010001;
    d.mode_control = 4;
    d.color_mask = 0xF;
    d.blend_constant = {std::bit_cast<uint32_t>(0.5f), std::bit_cast<uint32_t>(1.0f), 0,
                        std::bit_cast<uint32_t>(1.0f / 3.0f)};
    d.alpha_ref = std::bit_cast<uint32_t>(0.125f);
    // The low two bits of both words are not part of the address or size: 0x1A2B3C07 gives address
    // 1A2B3C04, and 0x04000012 gives 16 bytes, with bit 26 left out too.
    d.vertex_fetches.push_back({95, 0x1A2B3C07, 0x04000012});
    RecordedDraw::Texture t;
    t.stage = 1;
    t.fetch_constant = 3;
    t.view_type = 1;
    // The view type is printed as "declared", apart from the "dim" taken from the words, and the
    // flag adds the "s" after the fetch constant's number.
    t.flag = 1;
    // Word 1 holds the address 1F000000 and, in its low bits, format 6. Word 2 holds width and
    // height less one, 255 and 127, so 256x128 is printed. Bit 9 of word 5 gives dim 1.
    t.words = {0x00000002, 0x1F000006, 255u | 127u << 13, 0, 0, 1u << 9};
    d.textures.push_back(t);
    return d;
}

// The opposite of MainViewDraw: depth without colour, drawn inline, no vertex fetch and the rest
// at its defaults. The texture's words are all zero, which reads as 1x1 because sizes are stored
// less one, while view type 3 shows that "declared" does not come from the words.
RecordedDraw InlineDraw() {
    RecordedDraw d;
    d.has_depth = 1;
    d.inline_draw = 1;
    d.pitch = 640;
    d.vertex_hash = 1;
    d.primitive = 8;
    d.count = 4;
    RecordedDraw::Texture t;
    t.view_type = 3;
    d.textures.push_back(t);
    return d;
}

TEST_F(FrameDumpTest, DrawsTxtDescribesEachRecordedDrawOnALine) {
    // WriteDump writes the draws only along with an image, so one is needed even though its
    // contents don't matter here.
    state_.dumped.push_back(Image("shown", VK_FORMAT_R16G16B16A16_SFLOAT, 1, 1, Bytes<uint16_t>({0, 0, 0, 0})));
    state_.recorded_draws = {MainViewDraw(), InlineDraw()};
    passes_.WriteDump(folder_.path().string());
    // The whole file is compared, so a change to the wording, the order or the number formats of a
    // line has to be made here too. The second line has no vfetch part, since that draw has no
    // vertex fetches.
    EXPECT_EQ(test_support::ReadAll(folder_.path() / "draws.txt"),
              "draw 0: main view target pitch 1040 MSAA 1 format 7, color true, depth false; vs 00000000DEADBEEF "
              "ps 0123456789ABCDEF; primitive 4 x12; depthcontrol 00700072 blendcontrol 00010001 colorcontrol "
              "00000000 modecontrol 00000004 color mask 0000000F blend constant 0.5 1 0 0.333 alpha ref 0.125; "
              "vfetch 95: 1A2B3C07 04000012 (address 1A2B3C04, 16 bytes); ps tex 3s: 1F000000 format 6 256x128 "
              "dim 1 declared 1 words 00000002 1F000006 000FE0FF 00000000 00000000 00000200\n"
              "draw 1: other target pitch 640 MSAA 0 format 0, color false, depth true; vs 0000000000000001 ps "
              "0000000000000000; primitive 8 x4 inline; depthcontrol 00000000 blendcontrol 00000000 colorcontrol "
              "00000000 modecontrol 00000000 color mask 00000000 blend constant 0 0 0 0 alpha ref 0; vs tex 0: "
              "00000000 format 0 1x1 dim 0 declared 3 words 00000000 00000000 00000000 00000000 00000000 "
              "00000000\n");
    EXPECT_TRUE(state_.recorded_draws.empty());
}

// A dump without images writes no draws.txt but must still drop the recorded draws. The second
// draw is appended, not assigned, so a draw left over from before would come first and make two
// lines.
TEST_F(FrameDumpTest, DrawsRecordedForAFrameWithoutImagesNeverReachALaterDump) {
    state_.recorded_draws = {InlineDraw()};
    passes_.WriteDump(folder_.path().string());  // no image was captured
    EXPECT_FALSE(std::filesystem::exists(folder_.path() / "draws.txt"));
    state_.dumped.push_back(Image("shown", VK_FORMAT_R16G16B16A16_SFLOAT, 1, 1, Bytes<uint16_t>({0, 0, 0, 0})));
    state_.recorded_draws.push_back(MainViewDraw());  // as the next recorded frame's draw appends it
    passes_.WriteDump(folder_.path().string());
    const std::string text = test_support::ReadAll(folder_.path() / "draws.txt");
    EXPECT_EQ(test_support::Occurrences(text, "\n"), 1u) << text;
    // Searching backwards from position 0 can only match at the start of the text, so this checks
    // the first line's beginning.
    EXPECT_EQ(text.rfind("draw 0: main view", 0), 0u) << text;
}

// With false as its second argument WriteDump keeps the images and draws, so the next call writes
// the same files elsewhere; that call, with the default, empties both lists.
TEST_F(FrameDumpTest, AKeptFrameCanBeWrittenIntoASecondFolder) {
    test_support::TempFolder second{"qel_frame_dump_second"};
    state_.dumped.push_back(Image("00_none", VK_FORMAT_R32_SFLOAT, 1, 1, Bytes<float>({2.0f})));
    state_.recorded_draws = {InlineDraw()};
    passes_.WriteDump(folder_.path().string(), false);
    passes_.WriteDump(second.path().string());
    for (const auto* where : {&folder_.path(), &second.path()}) {
        EXPECT_EQ(Floats(test_support::ReadAll(*where / "00_none.pfm"), 1, 1), (std::vector<float>{2, 2, 2}));
        EXPECT_TRUE(std::filesystem::exists(*where / "draws.txt"));
    }
    EXPECT_TRUE(state_.dumped.empty());
    EXPECT_TRUE(state_.recorded_draws.empty());
}

// The name would lead out of the folder given. The dump goes into a subfolder so that the escaped
// file, if written, would land in the test's own temporary folder, where it can be looked for.
TEST_F(FrameDumpTest, ANameThatIsNotAPlainFileNameIsNotWritten) {
    const std::filesystem::path inside = folder_.path() / "inside";
    std::filesystem::create_directories(inside);
    state_.dumped.push_back(Image("../escaped", VK_FORMAT_R32_SFLOAT, 1, 1, Bytes<float>({1.0f})));
    state_.dumped.push_back(Image("kept", VK_FORMAT_R32_SFLOAT, 1, 1, Bytes<float>({1.0f})));
    passes_.WriteDump(inside.string());
    EXPECT_FALSE(std::filesystem::exists(folder_.path() / "escaped.pfm"));
    EXPECT_TRUE(std::filesystem::exists(inside / "kept.pfm"));
    // The log gives the path as it was put together, with the ".." still in it.
    EXPECT_EQ(test_support::Occurrences(log_.Text(),
                                        "native renderer: couldn't write " + inside.string() + "/../escaped.pfm"),
              1u)
        << log_.Text();
}

TEST_F(FrameDumpTest, AFailedWriteLogsItsPathAndLeavesWhatWasThereAlone) {
    // A folder where the file would go: the write cannot replace it.
    std::filesystem::create_directories(folder_.path() / "shown.pfm" / "mine");
    // The stream is a temporary, so the file is closed and its text written by the end of this
    // statement.
    std::ofstream(folder_.path() / "draws.txt") << "the user's notes";
    state_.dumped.push_back(Image("shown", VK_FORMAT_R32_SFLOAT, 1, 1, Bytes<float>({1.0f})));
    state_.dumped.push_back(Image("next", VK_FORMAT_R32_SFLOAT, 1, 1, Bytes<float>({1.0f})));
    passes_.WriteDump(folder_.path().string());

    EXPECT_TRUE(std::filesystem::is_directory(folder_.path() / "shown.pfm" / "mine"));
    EXPECT_TRUE(std::filesystem::exists(folder_.path() / "next.pfm")) << "the other files are still written";
    EXPECT_EQ(test_support::Occurrences(log_.Text(), "native renderer: couldn't write " + folder_.File("shown.pfm")),
              1u)
        << log_.Text();
    // Nothing half-written is left beside them.
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder_.path())) ++entries;
    // The three are the folder shown.pfm, next.pfm and draws.txt. The iterator doesn't go into
    // subfolders, so "mine" is not counted.
    EXPECT_EQ(entries, 3u);
    EXPECT_EQ(test_support::ReadAll(folder_.path() / "draws.txt"), "the user's notes") << "no draws were recorded";
}

TEST_F(FrameDumpTest, AWriteCutShortLeavesTheFileThatWasThereWhole) {
    std::ofstream(folder_.path() / "shown.pfm") << "the user's own picture";
    state_.dumped.push_back(
        Image("shown", VK_FORMAT_R32_SFLOAT, 64, 64, std::vector<uint8_t>(size_t{64} * 64 * 4, 0x3F)));
    // Files may not grow past 4 KiB while it writes (about 48 KiB are due).
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that WriteDump can handle.
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    // Only the soft limit is lowered; the hard limit stays, so the old value can be put back
    // without privileges.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    passes_.WriteDump(folder_.path().string());
    // The limit holds for every file this process writes, so it is lifted before the checks, whose
    // own output might need more.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, old_handler);

    EXPECT_EQ(test_support::ReadAll(folder_.path() / "shown.pfm"), "the user's own picture");
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder_.path())) ++entries;
    EXPECT_EQ(entries, 1u) << "no partial file is left";
    EXPECT_EQ(test_support::Occurrences(log_.Text(), "native renderer: couldn't write " + folder_.File("shown.pfm")),
              1u)
        << log_.Text();
}

// WriteDump doesn't create its folder. Both levels of the path are missing, and each image gets
// its own log line because one failure doesn't end the dump.
TEST_F(FrameDumpTest, AMissingFolderLogsEachFileAndWritesNothing) {
    const std::string missing = folder_.File("not/there");
    state_.dumped.push_back(Image("shown", VK_FORMAT_R32_SFLOAT, 1, 1, Bytes<float>({1.0f})));
    state_.dumped.push_back(Image("draw_ids", VK_FORMAT_R32_UINT, 1, 1, Bytes<uint32_t>({1})));
    passes_.WriteDump(missing);
    EXPECT_EQ(test_support::Occurrences(log_.Text(), "native renderer: couldn't write " + missing + "/shown.pfm"), 1u);
    EXPECT_EQ(test_support::Occurrences(log_.Text(), "native renderer: couldn't write " + missing + "/draw_ids.pfm"),
              1u);
    EXPECT_FALSE(std::filesystem::exists(missing));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
