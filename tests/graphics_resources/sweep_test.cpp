// A sweep over small textures of every GPU format: the header set up by
// each form of XGSetTextureHeaderEx, then every level (and one past the
// chain) placed and described by each form, on a pair of images compared
// word by word at the end.
#include "graphics_resources/resources_fixture.h"

namespace resources_test {
namespace {
namespace QEL_TEST_UNIT {

// The header's four-bit level field allows 16 levels, so 17 levels by two faces make at most 34
// calls: 0x880 bytes here, well short of kLevelDescs.
constexpr uint32_t kLevelOutputs = 0x40100000u;  // 0x40 bytes a call
constexpr uint32_t kLevelDescs = 0x40110000u;    // 0x20 bytes a call
constexpr uint32_t kTiled = 1u << 8;
constexpr uint32_t kEndian = 2u << 6;

// The switch chooses between the forms at XGSetTextureHeaderEx's callers:
// this stands for such a caller, with the description at r3.
void SetHeaderFromDescription(PPCContext& ctx, uint8_t* base) {
    if (!graphics::ResourcesNative()) {
        __imp__sub_8235A720(ctx, base);
        return;
    }
    graphics::XgTextureHeader h{};
    // All sixteen words are filled through the address of width, so the fields must stay
    // consecutive 32-bit words in the record's order. load_be turns each from the guest's byte
    // order.
    uint32_t* words = &h.width;
    for (uint32_t n = 0; n < 16; ++n) words[n] = guest::load_be<uint32_t>(base, static_cast<uint32_t>(ctx.r3) + 4 * n);
    ctx.r3 = graphics::XGSetTextureHeaderEx(base, h);
}

// faces does not enter the description: it only gives the last face or slice to place, and equals
// depth in the cube, stack and volume rows.
struct Shape {
    const char* name;
    uint32_t type, width, height, depth, levels, tiled, packed_mode, border, pitch, faces;
};
void PrintTo(const Shape& s, std::ostream* out) { *out << s.name; }

constexpr Shape kShapes[] = {
    {"ALinearTwoDimensionalChain", 3, 32, 16, 1, 0, 0, 0, 0, 0, 1},
    {"ATiledPackedChain", 3, 64, 32, 1, 0, kTiled, 2, 0, 0, 1},
    {"ALinearPackedChain", 3, 32, 64, 1, 0, 0, 1, 0, 0, 1},
    {"ASingleLevelWithAPitch", 3, 20, 8, 1, 1, 0, 0, 0, 1024, 1},
    {"ATiledCube", 18, 16, 16, 6, 0, kTiled, 2, 0, 0, 6},
    {"AStackOfThree", 19, 16, 8, 3, 0, kTiled, 0, 0, 0, 3},
    {"APackedVolume", 17, 16, 8, 4, 0, kTiled, 1, 0, 0, 4},
    {"ALine", 20, 64, 1, 1, 0, 0, 0, 0, 0, 1},
    {"ABorderedTexture", 3, 18, 10, 1, 0, kTiled, 0, 1, 0, 1},
};

class FormatSweepTest : public ResourcesTest, public ::testing::WithParamInterface<Shape> {};

TEST_P(FormatSweepTest, EveryFormatAndLevelLeavesTheSameWordsInBothForms) {
    const Shape& s = GetParam();
    for (uint32_t format = 0; format < 64; ++format) {
        SCOPED_TRACE(::testing::Message() << "format " << format);
        // Bits 0 to 5 hold the format, 6 and 7 the endian value, 8 the tiled flag, and 9 to 16 a
        // byte that differs for each format because 0x25 is odd: format 7 gives 259 & 0xFF = 3.
        const uint32_t format_word = format | kEndian | s.tiled | ((format * 0x25u & 0xFF) << 9);
        const graphics::XgTextureHeader h{s.width,   s.height,  s.depth, s.levels, 0x204,         format_word,
                                          s.packed_mode, s.border, 3,    kBaseData, graphics::kMipsAfterBase,
                                          s.pitch,   s.type,    kTexture, kOutputs,  kOutputs + 4};
        const uint32_t* words = &h.width;
        for (uint32_t n = 0; n < 16; ++n) image_.Write<uint32_t>(kRecord + 4 * n, words[n]);
        // Cloned after the record is written, so both images hold it; a new pair for each format
        // keeps results from carrying over.
        FormPair pair(image_);

        PPCContext ctx = MakeContext();
        ctx.r3 = kRecord;
        auto [translated, native] = pair.Run(&SetHeaderFromDescription, ctx);
        EXPECT_EQ(translated.r3, native.r3);

        // The chain's length comes from the header just set up, as most shapes give levels as 0. A
        // field of 5 makes levels 6, and the loop runs 0 to 6.
        const uint32_t levels = ((pair.native().Read<uint32_t>(kTexture + 44) >> 6) & 0xF) + 1;
        uint32_t call = 0;
        for (uint32_t level = 0; level <= levels; ++level) {
            // With one face both entries are 0, and the same call runs twice into separate slots.
            for (const uint32_t face : {0u, s.faces - 1}) {
                const uint32_t out = kLevelOutputs + 0x40 * call;
                PPCContext offset = MakeContext();
                offset.r3 = kTexture;
                offset.r4 = face;
                offset.r5 = level;
                offset.r6 = out;
                offset.r7 = out + 4;
                offset.r8 = out + 8;
                offset.r9 = out + 12;
                offset.r10 = out + 16;
                // Run hands over registers only, so the stack words must be put in each image's
                // own guest stack.
                for (const GuestImage* image : {&pair.translated(), &pair.native()}) {
                    WriteStackArgument(*image, offset, 0x54, out + 20);
                    WriteStackArgument(*image, offset, 0x5C, out + 24);
                    WriteStackArgument(*image, offset, 0x64, out + 28);
                }
                auto [t, n] = pair.Run(&sub_822A4FF0, offset);
                EXPECT_EQ(t.r3, n.r3) << "level " << level << " face " << face;

                PPCContext desc = MakeContext();
                desc.r3 = kTexture;
                desc.r4 = level;
                desc.r5 = kLevelDescs + 0x20 * call;
                auto [dt, dn] = pair.Run(&sub_822A5B78, desc);
                EXPECT_EQ(dt.r3, dn.r3) << "level " << level;
                // Each call has its own slots, so no later call overwrites a difference before
                // Compare sees it.
                ++call;
            }
        }
        // Leaves out the stack below r1, where the translated bodies lay frames that the natives
        // do not.
        for (const auto& difference : pair.Compare(kStackTop - kStackSize, static_cast<uint32_t>(ctx.r1))) {
            ADD_FAILURE() << difference;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, FormatSweepTest, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return info.param.name; });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace resources_test
