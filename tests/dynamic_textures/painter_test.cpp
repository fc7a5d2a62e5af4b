// The software painter against the host model (paint_model.h), bit for bit:
// the point transform with sine and cosine under both settings of their
// switch, the bilinear sample over a seeded sweep of positions, the pixel
// blend over every alpha, whole images drawn into canary-filled destinations
// for angles, scales, mirroring, offsets and every rectangle, the spans'
// ends and clipping, the rectangle index guard, and an image at the top of
// the guest window. On both constant sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <iterator>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "c_runtime/flags.h"
#include "paint_model.h"
#include "qel_pch.h"
#include "records/dynamic_texture.h"
#include "support/guest_image.h"
#include "support/scoped_switch.h"
#include "support/title_constants.h"
#include "texture_fixture.h"

namespace dynamic_textures_test {
namespace {

namespace pm = paint_model;
namespace tp = texture_paint;
namespace tk = dynamic_texture_k;
using test_support::physics::ConstantSet;

constexpr ConstantSet kSets[] = {ConstantSet::kPlausible, ConstantSet::kScrambled};
std::string SetName(ConstantSet set) { return set == ConstantSet::kPlausible ? "plausible" : "scrambled"; }

uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

// The painter's guest world: the title's constants, the rectangle table and
// the destination's row length written, images placed in guest memory.
class PainterWorld : public TextureWorld {
public:
    explicit PainterWorld(ConstantSet set) : set_(set) {
        test_support::physics::WriteTitleConstants(image_, set);
        k_.centre = test_support::physics::TitleK(tk::kCentre, set);
        k_.zero = test_support::physics::TitleK(tk::kZero, set);
        k_.weight = test_support::physics::TitleK(tk::kWeightScale, set);
    }

    // The table's ten rectangles inside a destination of `row_length` pixels.
    void WriteRectangles(const pm::Rectangle (&rects)[tp::kRectangleCount], uint32_t row_length) {
        for (uint32_t i = 0; i < tp::kRectangleCount; ++i) {
            const uint32_t at = tk::kRectangles + tp::kEntrySize * i;
            PutW(at + tp::kEntryX0, static_cast<uint32_t>(rects[i].x0));
            PutW(at + tp::kEntryY0, static_cast<uint32_t>(rects[i].y0));
            PutW(at + tp::kEntryX1, static_cast<uint32_t>(rects[i].x1));
            PutW(at + tp::kEntryY1, static_cast<uint32_t>(rects[i].y1));
        }
        PutW(tk::kRowLength, row_length);
    }

    // A source record: the pixels' address, width, height and pitch 4 x width.
    void PutSourceRecord(uint32_t record, uint32_t pixels, uint32_t width, uint32_t height) const {
        PutW(record + tp::kSourcePixels, pixels);
        PutW(record + tp::kSourceWidth, width);
        PutW(record + tp::kSourceHeight, height);
        PutW(record + tp::kSourcePitch, 4 * width);
    }

    void PutImage(uint32_t address, const pm::Image& image) const {
        for (int32_t y = 0; y < image.height; ++y)
            for (int32_t x = 0; x < image.width; ++x)
                PutW(address + 4u * static_cast<uint32_t>(y * image.pitch + x), image.At(x, y));
    }
    pm::Image GetImage(uint32_t address, int32_t width, int32_t height) const {
        pm::Image out{width, height, width, std::vector<uint32_t>(static_cast<size_t>(width) * height)};
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) out.At(x, y) = W(address + 4u * static_cast<uint32_t>(y * width + x));
        return out;
    }

    // DrawImage with its records by value: the header's width and height in
    // r6's low half and r7's upper half, the offset in r8, the scale, the
    // source and the destination in the caller's stack words; the words the
    // function does not read hold garbage.
    void DrawImage(uint32_t index, uint32_t mirror, uint16_t width, uint16_t height, pm::Point offset,
                   pm::Point scale, float angle, uint32_t source, uint32_t destination) {
        const uint32_t sp = test_support::kStackTop - 0x400;
        PPCContext ctx = test_support::MakeContext(sp);
        for (uint32_t at = 0; at < 160; at += 4) PutW(sp + at, 0xDEAD0000u | at);
        ctx.r3 = index;
        ctx.r4 = mirror;
        ctx.r5 = 0x0000020000000000ull;                           // bytes 0-7: type 2
        ctx.r6 = 0x0000000000000000ull | width;                   // bytes 8-15: width at 14
        ctx.r7 = (uint64_t{height} << 48) | (uint64_t{32} << 40) | 0x5A5A5A5Aull;  // bytes 16-19
        ctx.r8 = (uint64_t{Bits(offset.x)} << 32) | Bits(offset.y);
        ctx.r9 = 0x7FC0DEAD7FC0BEEFull;
        ctx.f1 = angle;
        PutW(sp + tp::kArgScale, Bits(scale.x));
        PutW(sp + tp::kArgScale + 4, Bits(scale.y));
        PutW(sp + tp::kArgSource, source);
        PutW(sp + tp::kArgDestination, destination);
        sub_820EE638(ctx, image_.base());
        EXPECT_EQ(static_cast<uint32_t>(ctx.r1), sp) << "the frame is closed once";
    }

    ConstantSet set_;
    pm::Constants k_;
};

// Source pixels with alphas across the range (0 and 255 included).
pm::Image MakeSource(int32_t width, int32_t height, uint32_t seed) {
    std::mt19937 random(seed);
    pm::Image image{width, height, width, std::vector<uint32_t>(static_cast<size_t>(width) * height)};
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        const uint32_t alpha = i % 7 == 0 ? 0u : i % 5 == 0 ? 255u : random() & 0xFFu;
        image.pixels[i] = (alpha << 24) | (random() & 0x00FFFFFFu);
    }
    return image;
}

// A destination whose every pixel differs from its neighbours (the canary).
pm::Image MakeCanary(int32_t width, int32_t height) {
    pm::Image image{width, height, width, std::vector<uint32_t>(static_cast<size_t>(width) * height)};
    for (size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = 0xC5000000u ^ static_cast<uint32_t>(i * 2654435761u);
    return image;
}

// The first pixel where two images differ, as text ("" when none does).
std::string FirstDifference(const pm::Image& got, const pm::Image& want) {
    for (int32_t y = 0; y < want.height; ++y)
        for (int32_t x = 0; x < want.width; ++x)
            if (got.At(x, y) != want.At(x, y))
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is 0x" +
                       TextureWorld::Hex(got.At(x, y)) + ", the model's 0x" + TextureWorld::Hex(want.At(x, y));
    return "";
}

constexpr uint32_t kSourceAt = test_support::kScratch + 0x10000;
constexpr uint32_t kDestinationAt = test_support::kScratch + 0x100000;
constexpr int32_t kRowLength = 64, kRows = 48;

// Ten rectangles of different shapes, none touching the destination's edge,
// so that the pixels around each one are canaries that must stay.
constexpr pm::Rectangle kRects[tp::kRectangleCount] = {
    {2, 2, 30, 22},  {33, 1, 61, 19},  {4, 25, 20, 45},  {22, 24, 40, 46}, {42, 22, 62, 30},
    {42, 32, 62, 46}, {10, 10, 12, 40}, {1, 1, 63, 47},  {8, 6, 56, 42},   {17, 13, 47, 35},
};

// ---------------------------------------------------------------------------
// The leaves.

// BlendPixel on a 1 x 1 source (the sample is the pixel): every alpha against
// the model, alpha 0 leaving colour and alpha, 255 keeping 1/256 per lane.
TEST(PainterBlend, EveryAlphaAgainstTheModelAndTheEnds) {
    PainterWorld world(ConstantSet::kScrambled);
    const uint32_t source = kSourceAt, record = kSourceAt + 0x100, origin = record + 16, rect = origin + 16,
                   uv = rect + 16, destination = kDestinationAt;
    world.PutSourceRecord(record, source, 1, 1);
    world.PutW(origin, destination);
    world.PutW(rect + tp::kRectPitch, 40);
    world.PutW(uv, Bits(0.0f));
    world.PutW(uv + 4, Bits(0.0f));
    for (uint32_t alpha = 0; alpha < 256; ++alpha) {
        const uint32_t colour = (alpha << 24) | 0x00F0810Fu;
        const uint32_t d = 0x9C3FE071u;
        world.PutW(source, colour);
        world.PutW(destination + 3 * 40 + 4 * 2, d);  // pixel (2, 3)
        world.Call(&sub_820ED498, {record, origin, rect, 2, 3, uv, uv, 0});
        const uint32_t got = world.W(destination + 3 * 40 + 4 * 2);
        ASSERT_EQ(got, pm::BlendPixel(d, colour)) << "alpha " << alpha;
        if (alpha == 0) {
            EXPECT_EQ(got, d) << "alpha 0 leaves the pixel whatever the colour";
        }
        if (alpha == 255) {
            // red and blue: (d * 1 >> 8) + (c * 255 >> 8) per lane; alpha and green: (d + c * 255) >> 8.
            const uint32_t rb = (((d & 0x00FF00FFu) >> 8) + (((colour & 0x00FF00FFu) * 255u) >> 8)) & 0x00FF00FFu;
            const uint32_t ag = (((d >> 8) & 0x00FF00FFu) + ((colour >> 8) & 0x00FF00FFu) * 255u) & 0xFF00FF00u;
            EXPECT_EQ(got, rb | ag);
        }
    }
}

// SampleBilinear over a seeded sweep of positions, the ends and the
// non-numbers included, on a 5 x 4 source.
TEST(PainterSample, SeededSweepAgainstTheModel) {
    for (ConstantSet set : kSets) {
        PainterWorld world(set);
        const pm::Image source = MakeSource(5, 4, 17);
        world.PutImage(kSourceAt, source);
        const uint32_t record = kSourceAt + 0x200;
        world.PutSourceRecord(record, kSourceAt, 5, 4);
        const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
        std::vector<float> us = {nan, inf, -inf, -0.5f, 4.5f, 5.0f, 4.0f, 3.999f, 0.0f, -0.0f, 1e10f, -1e10f, 2.25f};
        std::vector<float> vs = {nan, inf, -inf, -0.5f, 3.5f, 4.0f, 3.0f, 0.75f, 1e30f, -3.0f, 2.5f};
        std::mt19937 random(99);
        std::uniform_real_distribution<float> spread(-2.0f, 7.0f);
        for (int i = 0; i < 200; ++i) {
            us.push_back(spread(random));
            vs.push_back(spread(random));
        }
        for (float u : us)
            for (float v : vs) {
                PPCContext ctx = test_support::MakeContext(test_support::kStackTop - 0x400);
                ctx.r3 = 0xA5A5000000000000ull | record;
                ctx.f1 = u;
                ctx.f2 = v;
                sub_820ED2A0(ctx, world.image_.base());
                ASSERT_EQ(static_cast<uint32_t>(ctx.r3), pm::SampleBilinear(source, u, v, world.k_))
                    << SetName(set) << " u " << u << " v " << v;
            }
    }
}

// The clamping reads the last column (row) for both neighbours at and past
// the last, and the first below 0: at integral positions (weight 0) the
// sample is that pixel itself.
TEST(PainterSample, NeighboursClampToTheImage) {
    PainterWorld world(ConstantSet::kPlausible);
    world.PutW(tk::kWeightScale, Bits(256.0f));
    world.k_.weight = 256.0f;
    const pm::Image source = MakeSource(5, 4, 3);
    world.PutImage(kSourceAt, source);
    const uint32_t record = kSourceAt + 0x200;
    world.PutSourceRecord(record, kSourceAt, 5, 4);
    struct Case {
        float u, v;
        int32_t x, y;
    };
    // 2^31 truncates to 2^31 - 1, whose next column would wrap to -2^31 in
    // 32 bits: it reads the last column too. (Integral positions: weight 0.)
    for (const Case& c : {Case{2147483648.0f, 1.0f, 4, 1}, Case{1.0f, 2147483648.0f, 1, 3}, Case{4.0f, 0.0f, 4, 0},
                          Case{9.0f, 3.0f, 4, 3}, Case{-1.0f, 1.0f, 0, 1}, Case{2.0f, 5.0f, 2, 3},
                          Case{-7.0f, -7.0f, 0, 0}}) {
        PPCContext ctx = test_support::MakeContext(test_support::kStackTop - 0x400);
        ctx.r3 = record;
        ctx.f1 = c.u;
        ctx.f2 = c.v;
        sub_820ED2A0(ctx, world.image_.base());
        EXPECT_EQ(static_cast<uint32_t>(ctx.r3), source.At(c.x, c.y)) << c.u << ", " << c.v;
    }
}

// TransformPoint over a seeded sweep, with the runtime's sine and cosine
// native and translated: the same words, the model's.
TEST(PainterTransform, SeededSweepSameWordsUnderBothSwitchSettings) {
    PainterWorld world(ConstantSet::kPlausible);
    const uint32_t point = kSourceAt, pivot = point + 16, scale = pivot + 16, offset = scale + 16;
    std::mt19937 random(5);
    std::uniform_real_distribution<float> coordinate(-300.0f, 300.0f), factor(-4.0f, 4.0f), angle(-7.0f, 7.0f);
    for (int i = 0; i < 300; ++i) {
        const pm::Point in{coordinate(random), coordinate(random)}, pv{coordinate(random), coordinate(random)},
            sc{factor(random), factor(random)}, of{coordinate(random), coordinate(random)};
        const float a = i == 0 ? 0.0f : i == 1 ? -1.0f : i == 2 ? 1.5707964f : angle(random);
        uint32_t words[2][2];
        for (bool native : {true, false}) {
            test_support::ScopedSwitch math(FLAGS_native_math_storage_(), native);
            world.PutW(point, Bits(in.x));
            world.PutW(point + 4, Bits(in.y));
            world.PutW(pivot, Bits(pv.x));
            world.PutW(pivot + 4, Bits(pv.y));
            world.PutW(scale, Bits(sc.x));
            world.PutW(scale + 4, Bits(sc.y));
            world.PutW(offset, Bits(of.x));
            world.PutW(offset + 4, Bits(of.y));
            PPCContext ctx = test_support::MakeContext(test_support::kStackTop - 0x400);
            ctx.r3 = 0xA5A5000000000000ull | point;
            ctx.r4 = 0x5A5A000000000000ull | point;
            ctx.r5 = pivot;
            ctx.r6 = scale;
            ctx.r8 = offset;
            ctx.f1 = a;
            sub_820ED1E8(ctx, world.image_.base());
            words[native][0] = world.W(point);
            words[native][1] = world.W(point + 4);
        }
        const pm::Point want = pm::TransformPoint(in, pv, sc, of, a);
        ASSERT_EQ(words[1][0], words[0][0]) << "case " << i;
        ASSERT_EQ(words[1][1], words[0][1]) << "case " << i;
        ASSERT_EQ(words[1][0], Bits(want.x)) << "case " << i;
        ASSERT_EQ(words[1][1], Bits(want.y)) << "case " << i;
    }
}

// ---------------------------------------------------------------------------
// Whole images.

struct DrawCase {
    float angle;
    pm::Point scale;
    bool mirror;
    bool half_out;  // the offset moves the image half out of the rectangle
};

std::vector<DrawCase> DrawCases() {
    std::vector<DrawCase> cases;
    for (float angle : {0.0f, 0.5235988f, 1.5707964f, -1.0f})
        for (pm::Point scale : {pm::Point{1.0f, 1.0f}, pm::Point{2.0f, 0.5f}, pm::Point{0.25f, 3.0f}})
            for (bool mirror : {false, true})
                for (bool half_out : {false, true}) cases.push_back({angle, scale, mirror, half_out});
    return cases;
}

// Every case into every rectangle (9 through the continuation), against the
// host rasteriser on a canary-filled destination: every pixel the model's,
// every pixel outside the rectangle unchanged.
TEST(PainterDraw, WholeImagesAgainstTheHostRasteriser) {
    const pm::Image source = MakeSource(13, 9, 41);
    for (ConstantSet set : kSets) {
        PainterWorld world(set);
        world.WriteRectangles(kRects, kRowLength);
        world.PutImage(kSourceAt, source);
        const pm::Image canary = MakeCanary(kRowLength, kRows);
        size_t drawn = 0;
        for (const DrawCase& c : DrawCases())
            for (uint32_t index = 0; index < tp::kRectangleCount; ++index) {
                const pm::Rectangle& r = kRects[index];
                const pm::Point offset = c.half_out ? pm::Point{0.5f * (r.x1 - r.x0), -0.5f * (r.y1 - r.y0)}
                                                    : pm::Point{1.25f, -0.75f};
                world.PutImage(kDestinationAt, canary);
                world.DrawImage(index, c.mirror ? 0xFF00u : 0u, 13, 9, offset, c.scale, c.angle, kSourceAt,
                                kDestinationAt);
                pm::Image want = canary;
                pm::DrawImage(want, r, source, c.mirror, c.angle, offset, c.scale, world.k_);
                const pm::Image got = world.GetImage(kDestinationAt, kRowLength, kRows);
                ASSERT_EQ(FirstDifference(got, want), "")
                    << SetName(set) << " rectangle " << index << " angle " << c.angle << " scale " << c.scale.x
                    << "," << c.scale.y << " mirror " << c.mirror << " half out " << c.half_out;
                for (int32_t y = 0; y < kRows; ++y)
                    for (int32_t x = 0; x < kRowLength; ++x) {
                        const bool inside = x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1;
                        if (!inside) {
                            ASSERT_EQ(got.At(x, y), canary.At(x, y)) << x << ", " << y;
                        }
                        if (inside && got.At(x, y) != canary.At(x, y)) ++drawn;
                    }
            }
        EXPECT_GT(drawn, 10000u) << SetName(set) << ": the draws reach the rectangles";
    }
}

// Each of the four lanes of two pixels within 1 of the other's.
bool LanesWithinOne(uint32_t a, uint32_t b) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int la = static_cast<int>((a >> shift) & 0xFFu), lb = static_cast<int>((b >> shift) & 0xFFu);
        if (la - lb > 1 || lb - la > 1) return false;
    }
    return true;
}

// With angle 0 and scale (1, 1), the weight scale 256 and the centre 0.5, an
// opaque image lands unturned with its pivot at (W/2 + px, H/2 + py): every
// pixel of the image's footprint is its source pixel blended (mirrored or
// not), within the one step the coordinates' rounding gives a weight; a
// pixel one column off would differ by far more.
TEST(PainterDraw, UnturnedImageLandsAtItsPlaceMirroredOrNot) {
    PainterWorld world(ConstantSet::kPlausible);
    world.PutW(tk::kWeightScale, Bits(256.0f));
    world.k_.weight = 256.0f;
    pm::Image source = MakeSource(8, 6, 7);
    for (uint32_t& p : source.pixels) p |= 0xFF000000u;
    world.WriteRectangles(kRects, kRowLength);
    world.PutImage(kSourceAt, source);
    const pm::Image canary = MakeCanary(kRowLength, kRows);
    for (bool mirror : {false, true}) {
        world.PutImage(kDestinationAt, canary);
        // Rectangle 8: 48 x 36 from (8, 6); the pivot (4, 3) at (24 + 2, 18 + 1).
        world.DrawImage(8, mirror, 8, 6, {2.0f, 1.0f}, {1.0f, 1.0f}, 0.0f, kSourceAt, kDestinationAt);
        const pm::Image got = world.GetImage(kDestinationAt, kRowLength, kRows);
        for (int32_t y = 0; y < 6; ++y)
            for (int32_t x = 0; x < 8; ++x) {
                const uint32_t want = pm::BlendPixel(canary.At(8 + 22 + x, 6 + 16 + y), source.At(mirror ? 7 - x : x, y));
                ASSERT_TRUE(LanesWithinOne(got.At(8 + 22 + x, 6 + 16 + y), want))
                    << "mirror " << mirror << " at " << x << ", " << y << ": 0x"
                    << TextureWorld::Hex(got.At(8 + 22 + x, 6 + 16 + y)) << ", the pixel blended 0x"
                    << TextureWorld::Hex(want);
            }
        EXPECT_EQ(got.At(8 + 21, 6 + 16), canary.At(8 + 21, 6 + 16)) << "left of the image";
        EXPECT_EQ(got.At(8 + 30, 6 + 16), canary.At(8 + 30, 6 + 16)) << "right of it";
        EXPECT_EQ(got.At(8 + 22, 6 + 15), canary.At(8 + 22, 6 + 15)) << "above it";
        EXPECT_EQ(got.At(8 + 22, 6 + 22), canary.At(8 + 22, 6 + 22)) << "below it";
    }
}

// Rectangle 9 runs through the continuation inside DrawImage's frame: with
// entry 2 set to entry 9's rectangle, both indexes draw the same pixels, and
// the mirror flag and the angle reach the continuation.
TEST(PainterDraw, RectangleNineDrawsAsAnyOtherIndex) {
    PainterWorld world(ConstantSet::kScrambled);
    pm::Rectangle rects[tp::kRectangleCount];
    std::copy(std::begin(kRects), std::end(kRects), rects);
    rects[2] = rects[9];
    world.WriteRectangles(rects, kRowLength);
    world.PutImage(kSourceAt, MakeSource(13, 9, 23));
    const pm::Image canary = MakeCanary(kRowLength, kRows);
    for (const DrawCase& c : {DrawCase{0.5235988f, {2.0f, 0.5f}, true, false}, DrawCase{-1.0f, {1.0f, 1.0f}, false, true}}) {
        pm::Image drawn[2];
        for (uint32_t i = 0; i < 2; ++i) {
            world.PutImage(kDestinationAt, canary);
            world.DrawImage(i == 0 ? 2 : 9, c.mirror, 13, 9, {3.0f, -2.0f}, c.scale, c.angle, kSourceAt,
                            kDestinationAt);
            drawn[i] = world.GetImage(kDestinationAt, kRowLength, kRows);
        }
        EXPECT_EQ(FirstDifference(drawn[1], drawn[0]), "") << "angle " << c.angle;
        EXPECT_NE(FirstDifference(drawn[1], canary), "") << "the draw reaches the rectangle";
    }
}

// An index above 9 has no rectangle: nothing is drawn, the frame closes.
TEST(PainterDraw, IndexAboveNineDrawsNothing) {
    PainterWorld world(ConstantSet::kPlausible);
    world.WriteRectangles(kRects, kRowLength);
    // Words past the table that a load of entry 10 would find.
    for (uint32_t at = 0; at < 64; at += 4) world.PutW(tk::kRectangles + 16 * tp::kRectangleCount + at, 4);
    world.PutImage(kSourceAt, MakeSource(13, 9, 1));
    const pm::Image canary = MakeCanary(kRowLength, kRows);
    for (uint32_t index : {10u, 11u, 0x80000000u, 0xFFFFFFFFu}) {
        world.PutImage(kDestinationAt, canary);
        world.DrawImage(index, 0, 13, 9, {0.0f, 0.0f}, {1.0f, 1.0f}, 0.0f, kSourceAt, kDestinationAt);
        EXPECT_EQ(FirstDifference(world.GetImage(kDestinationAt, kRowLength, kRows), canary), "") << index;
    }
}

// ---------------------------------------------------------------------------
// Triangles and spans.

// FillSpan with the mode's centring bit clear and a 1 x 1 source sampled
// at (0, 0) (the pixel itself, blended): the pixels left .. right - 1 (either order of the ends), clipped at both
// sides of the rectangle, none for equal ends or rows outside.
TEST(PainterSpan, CoversLeftToRightMinusOneClippedToTheRectangle) {
    PainterWorld world(ConstantSet::kScrambled);
    const uint32_t record = kSourceAt + 0x100, origin = record + 16, rect = origin + 16, ends = rect + 16;
    world.PutW(kSourceAt, 0xFF123456u);
    world.PutSourceRecord(record, kSourceAt, 1, 1);
    constexpr int32_t kW = 10, kH = 3, kPitch = 16;  // pixels
    world.PutW(origin, kDestinationAt + 4 * (kPitch + 2));
    world.PutW(rect + tp::kRectWidth, kW);
    world.PutW(rect + tp::kRectHeight, kH);
    world.PutW(rect + tp::kRectPitch, 4 * kPitch);
    for (uint32_t at = 0; at < 16; at += 4) world.PutW(ends + at, Bits(0.0f));
    struct Case {
        int32_t a, b, y, first, end;  // the pixels first .. end - 1 of row y change
    };
    const Case cases[] = {{2, 7, 1, 2, 7}, {7, 2, 1, 2, 7}, {-4, 3, 0, 0, 3}, {5, 40, 2, 5, kW},
                          {-9, 99, 1, 0, kW}, {4, 4, 1, 0, 0}, {1, 8, -1, 0, 0}, {1, 8, kH, 0, 0}};
    for (const Case& c : cases) {
        const pm::Image canary = MakeCanary(kPitch, 6);
        world.PutImage(kDestinationAt, canary);
        const uint32_t sp = test_support::kStackTop - 0x400;
        world.PutW(sp + tp::kArgSpanMode, 0x1234u);
        world.Call(&sub_820EDE00, {origin, rect, static_cast<uint32_t>(c.a), static_cast<uint32_t>(c.b),
                                   static_cast<uint32_t>(c.y), ends, ends + 8, record},
                   sp);
        const pm::Image got = world.GetImage(kDestinationAt, kPitch, 6);
        for (int32_t y = 0; y < 6; ++y)
            for (int32_t x = 0; x < kPitch; ++x) {
                const bool drawn = y == c.y + 1 && x >= c.first + 2 && x < c.end + 2;
                ASSERT_EQ(got.At(x, y), drawn ? pm::BlendPixel(canary.At(x, y), 0xFF123456u) : canary.At(x, y))
                    << "span " << c.a << ".." << c.b << " row " << c.y << " at " << x << ", " << y;
            }
    }
}

// A triangle whose three vertices fall into one row draws nothing; vertices
// at non-numbers and infinities finish at once and draw what the model
// draws.
TEST(PainterTriangle, OneRowDrawsNothingNonNumbersAsTheModel) {
    PainterWorld world(ConstantSet::kPlausible);
    const pm::Image source = MakeSource(4, 4, 2);
    world.PutImage(kSourceAt, source);
    const uint32_t record = kSourceAt + 0x100, origin = record + 16, rect = origin + 16, verts = rect + 16,
                   coords = verts + 48;
    world.PutSourceRecord(record, kSourceAt, 4, 4);
    world.PutW(origin, kDestinationAt);
    world.PutW(rect + tp::kRectWidth, kRowLength);
    world.PutW(rect + tp::kRectHeight, kRows);
    world.PutW(rect + tp::kRectPitch, 4 * kRowLength);
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case {
        float y0, y1, y2;
    };
    for (const Case& c : {Case{3.1f, 3.4f, 2.6f}, Case{nan, 5.0f, inf}, Case{-inf, 2.0f, inf},
                          Case{inf, nan, -inf}}) {
        const float ys[3] = {c.y0, c.y1, c.y2};
        const float xs[3] = {1.0f, 40.0f, 9.0f};
        for (uint32_t i = 0; i < 3; ++i) {
            world.PutW(verts + 16 * i, Bits(xs[i]));
            world.PutW(verts + 16 * i + 4, Bits(ys[i]));
            world.PutW(coords + 16 * i, Bits(static_cast<float>(i)));
            world.PutW(coords + 16 * i + 4, Bits(1.0f));
        }
        const pm::Image canary = MakeCanary(kRowLength, kRows);
        world.PutImage(kDestinationAt, canary);
        world.Call(&sub_820EE0C8, {origin, rect, verts, coords, record, 0});
        const pm::Image got = world.GetImage(kDestinationAt, kRowLength, kRows);
        if (c.y0 == 3.1f) {
            EXPECT_EQ(FirstDifference(got, canary), "") << "one row";
        }
        pm::Image want = canary;
        const pm::Vertex v[3] = {{xs[0], ys[0], {0.0f, 1.0f}}, {xs[1], ys[1], {1.0f, 1.0f}}, {xs[2], ys[2], {2.0f, 1.0f}}};
        pm::FillTriangle(want, {0, 0, kRowLength, kRows}, source, v, world.k_);
        EXPECT_EQ(FirstDifference(got, want), "") << c.y0 << " " << c.y1 << " " << c.y2;
    }
}

// ---------------------------------------------------------------------------
// The top of the window: a destination whose last row and a source whose
// last row end at 2^32, painted without a host access past the window.
TEST(PainterDraw, ImagesEndingAtTheTopOfTheWindow) {
    for (ConstantSet set : kSets) {
        PainterWorld world(set);
        constexpr int32_t kLength = 24, kHigh = 20;
        const uint32_t destination = static_cast<uint32_t>(0x100000000ull - 4ull * kLength * kHigh);
        const pm::Image source = MakeSource(10, 7, 8);
        const uint32_t source_at = destination - 4u * 10 * 7;
        pm::Rectangle rects[tp::kRectangleCount];
        for (auto& r : rects) r = {0, 0, kLength, kHigh};
        rects[4] = {3, 5, kLength, kHigh};  // the rectangle's last row is the image's
        world.WriteRectangles(rects, kLength);
        world.PutImage(source_at, source);
        const pm::Image canary = MakeCanary(kLength, kHigh);
        for (float angle : {0.0f, 0.5235988f}) {
            world.PutImage(destination, canary);
            world.DrawImage(4, 0, 10, 7, {3.0f, 6.0f}, {2.0f, 2.0f}, angle, source_at, destination);
            pm::Image want = canary;
            pm::DrawImage(want, rects[4], source, false, angle, {3.0f, 6.0f}, {2.0f, 2.0f}, world.k_);
            EXPECT_EQ(FirstDifference(world.GetImage(destination, kLength, kHigh), want), "")
                << SetName(set) << " angle " << angle;
        }
    }
}

}  // namespace
}  // namespace dynamic_textures_test
