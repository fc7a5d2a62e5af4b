/*
 * Predicts on the host what guest records must hold after the glare and glow routines run, and
 * supplies the fixture that runs them. A test fills a record with the address pattern, lets a
 * model overwrite the words the routine should write, and compares the result with guest memory,
 * so a word left alone must still show its pattern. The models read constants and tables from the
 * same image as the code under test. The resource fakes and the glow model share the two answer
 * functions, which makes every texture and surface word predictable from its request.
 */
#include "glow_fixture.h"

#include <bit>

#include <fmt/format.h>

#include "memory/flags.h"
#include "records/post_effects.h"
#include "support/effect_call_log.h"
#include "support/run_from.h"

namespace glow_test {

namespace pe = ::post_effects;
namespace pi = test_support::post_effects_image;

// The address counts bytes and the count is in words, so word i is read from at + 4 * i.
Words ReadWords(const GuestImage& image, uint32_t at, uint32_t count) {
    Words words(count);
    for (uint32_t i = 0; i < count; ++i) words[i] = image.Read<uint32_t>(at + 4 * i);
    return words;
}

void WriteWords(const GuestImage& image, uint32_t at, const Words& words) {
    for (uint32_t i = 0; i < words.size(); ++i) image.Write<uint32_t>(at + 4 * i, words[i]);
}

// The multiplier is odd, so different addresses always give different words modulo 2^32; Fill(4),
// for example, is 0xB803E6C4. A word copied from the wrong place in a filled record therefore
// shows.
uint32_t Fill(uint32_t address) { return 0xC0DE0000u ^ (address * 0x9E3779B1u); }

void FillRecord(const GuestImage& image, uint32_t at, uint32_t bytes) {
    for (uint32_t i = 0; i < bytes; i += 4) image.Write<uint32_t>(at + i, Fill(at + i));
}

namespace {
uint32_t W(const GuestImage& image, uint32_t address) { return image.Read<uint32_t>(address); }
float F(const GuestImage& image, uint32_t address) { return std::bit_cast<float>(W(image, address)); }
// These are addresses, not values: the models read through them and so follow whichever constant
// set the image holds.
constexpr uint32_t kZero = 0x82000A34u, kOneA = 0x82000A30u;
}  // namespace

// Words 3, 10 and 11 and the colours' red, green and blue are not touched, so the caller must pass
// the record's words as they were before the run.
void ModelGlareConstruct(const GuestImage& image, Words& g) {
    for (const uint32_t word : {0u, 1u, 2u, 4u, 5u, 6u, 7u, 8u, 9u}) g[word] = W(image, kZero);
    for (uint32_t c = 0; c < 8; ++c) g[(48 + 112 + 16 * c + 12) / 4] = W(image, kOneA);
    g[48 / 4] = 0;
    g[148 / 4] = W(image, kZero);
    g[152 / 4] = 0;
}

// The entry is 44 bytes: its word at +20 is the star's index and is not copied, so the words from
// +24 on land at g[5]. The star's entry is then found at 28 bytes per index.
void ModelGlareInit(const GuestImage& image, Words& g, uint32_t kind) {
    const uint32_t entry = 0x82617280u + 44 * kind;
    for (uint32_t i = 0; i < 5; ++i) g[i] = W(image, entry + 4 * i);
    for (uint32_t i = 0; i < 5; ++i) g[5 + i] = W(image, entry + 24 + 4 * i);
    const uint32_t star = 0x826171D8u + 28 * W(image, entry + 20);
    const uint32_t n = W(image, star);
    g[(48 + 104) / 4] = W(image, star + 24);
    g[(48 + 100) / 4] = W(image, star + 20);
    g[48 / 4] = n;
    volatile float count = static_cast<float>(n);  // each step rounded to single on its own
    // With no lines this divides by zero, but the loop below then never uses the step.
    volatile float step = F(image, 0x82002244u) / count;
    step = step * F(image, 0x82002948u);
    // The count is stored uncapped above while the lines stop at six. A seventh would start at
    // word (48 + 4 + 96) / 4 = 37, which already holds the inclination.
    for (uint32_t i = 0; i < n && i < 6; ++i) {
        const uint32_t line = (48 + 4 + 16 * i) / 4;
        g[line] = W(image, star + 4);
        g[line + 1] = W(image, star + 8);
        g[line + 2] = W(image, star + 12);
        // Multiplying by the index, not adding the step repeatedly, keeps rounding from building
        // up. Four lines give 0, 1, 2 and 3 steps.
        const float angle = static_cast<float>(i) * step;
        g[line + 3] = std::bit_cast<uint32_t>(angle);
    }
    const uint32_t k1 = 0x82001BE4u, k2 = 0x82001070u, k3 = 0x8200296Cu, k4 = 0x82002208u, k5 = 0x82002A14u,
                   k6 = 0x82002A3Cu;
    // Each row holds the addresses of red, green, blue and alpha. Every alpha is ZERO, replacing
    // the ONE_A the constructor put there.
    const uint32_t tints[8][4] = {{k1, k1, k1, kZero},   {k2, k3, k3, kZero}, {kOneA, k4, k4, kZero},
                                  {k1, k4, k5, kZero},   {k4, k4, kOneA, kZero}, {k4, k3, k6, kZero},
                                  {k4, k5, k4, kZero},   {k3, k1, k3, kZero}};
    for (uint32_t c = 0; c < 8; ++c)
        for (uint32_t j = 0; j < 4; ++j) g[(48 + 112 + 16 * c) / 4 + j] = W(image, tints[c][j]);
}

// The size bits stay below 0x1000, so two indices cannot share an answer. Index 14 at 64 x 64
// gives 0x4710E840.
uint32_t TextureAnswer(uint32_t index, uint32_t width, uint32_t height) {
    return 0x47100000u + 0x1000u * index + ((width ^ (height << 5)) & 0xFF0u);
}

// Width fills the bits from 10 up and the height and format mix stays below them. A 64 x 64
// surface of format 0x2DA2ABA4 gives 0x478103E0.
uint32_t SurfaceAnswer(uint32_t width, uint32_t height, uint32_t format) {
    return 0x47800000u + ((width & 0x3FFu) << 10) + ((height ^ format) & 0x3F0u);
}

// Members are initialised in the order they are declared, so set_ must stay declared before
// image_, which is built from it.
GlowTest::GlowTest()
    : heap_off_(FLAGS_native_heap_storage_(), false),
      c_runtime_heap_off_(FLAGS_native_c_runtime_heap_storage_(), false),
      set_(GetParam()), image_(pi::MakeEffectsImage({set_})) {
    pi::WriteGlowClassTable(image_);
    image_.Write<uint32_t>(pe::kEdramBase, kEdram);
}

void GlowTest::WriteDescriptor(uint32_t width, uint32_t height) {
    const uint32_t words[9] = {0, 0x11110001u, 0x22220002u, width, height, 0x33, 0x44, 3, 1};
    for (uint32_t i = 0; i < 9; ++i) image_.Write<uint32_t>(kDescriptor + 4 * i, words[i]);
}

// The descriptor is read from guest memory, so WriteDescriptor must come first. Words that no step
// below assigns keep the fill and are expected unwritten.
Words GlowTest::ModelConstructed(uint32_t object) const {
    Words g(8480 / 4);
    for (uint32_t i = 0; i < g.size(); ++i) g[i] = Fill(object + 4 * i);
    g[0] = 0x820088B0u;
    for (uint32_t i = 0; i < 9; ++i) g[1 + i] = image_.Read<uint32_t>(kDescriptor + 4 * i);
    g[40 / 4] = 1;
    for (const uint32_t offset : {44u, 48u, 52u, 8056u, 8060u}) g[offset / 4] = 0;
    // The glare models count from the record's own start, so its 72 words are copied out and put
    // back. Construction must precede initialisation, which overwrites the count, inclination and
    // alphas.
    Words glare(g.begin() + 8064 / 4, g.begin() + 8352 / 4);
    ModelGlareConstruct(image_, glare);
    ModelGlareInit(image_, glare, 4);
    std::copy(glare.begin(), glare.end(), g.begin() + 8064 / 4);
    // The nine descriptor words begin at +4, which puts the descriptor's +12 and +16 at +16 and
    // +20 here.
    const uint32_t w = g[16 / 4], h = g[20 / 4];
    // Shifts drop remainders: 1280 x 720 gives 320 x 180 and 160 x 90. The indices skip 19 though
    // the offsets run on without a gap.
    const struct {
        uint32_t index, width, height, offset;
    } textures[] = {{1, w, h, 8352},           {6, w >> 3, h >> 3, 8356},  {7, w >> 2, h >> 2, 8360},
                    {8, w >> 2, h >> 2, 8364}, {9, w >> 2, h >> 2, 8368},  {10, w >> 2, h >> 2, 8372},
                    {11, w >> 2, h >> 2, 8376}, {12, w >> 2, h >> 2, 8380}, {13, w >> 2, h >> 2, 8384},
                    {14, 64, 64, 8388},        {15, 16, 16, 8392},         {16, 4, 4, 8396},
                    {17, 1, 1, 8400},          {18, 1, 1, 8404},           {20, w >> 2, h >> 2, 8408}};
    for (const auto& t : textures) g[t.offset / 4] = TextureAnswer(t.index, t.width, t.height);
    const struct {
        uint32_t width, height, format, offset;
    } surfaces[] = {{w >> 2, h >> 2, 0x1A2201BFu, 8412}, {w >> 3, h >> 3, 0x1A2201BFu, 8416},
                    {64, 64, 0x2DA2ABA4u, 8420},         {16, 16, 0x2DA2ABA4u, 8424},
                    {4, 4, 0x2DA2ABA4u, 8428},           {1, 1, 0x2DA2ABA4u, 8432}};
    for (const auto& s : surfaces) g[s.offset / 4] = SurfaceAnswer(s.width, s.height, s.format);
    const uint32_t defaults[11] = {0x8200882Cu, 0x82008834u, 0x82002D14u, 0x82008928u, 0x82008830u, 0x82002C40u,
                                   0x82008834u, 0x82002A3Cu, 0x8200882Cu, 0x82002208u, 0x82000A34u};
    // Eleven words from +8436 end exactly at the record's 8,480 bytes.
    for (uint32_t k = 0; k < 11; ++k) g[8436 / 4 + k] = image_.Read<uint32_t>(defaults[k]);
    return g;
}

PPCContext GlowTest::Run(PPCFunc* function, uint64_t r3, uint64_t r4, uint64_t r5) {
    return test_support::RunFrom(function, image_, r3, r4, r5);
}

void GlowTest::BindResourceFakes() {
    const auto u = [](uint64_t r) { return static_cast<uint32_t>(r); };
    test_support::effect_calls::LogTextureGets(fakes_, log_, [u](const PPCContext& ctx) {
        return TextureAnswer(u(ctx.r3), u(ctx.r5), u(ctx.r6));
    });
    // The three parameter words are read during the call, while the caller's block is still in
    // place. Its address is logged relative to r1, so the text does not depend on where the stack
    // lies.
    fakes_.BindBody(pe::fn::kCreateSurface, [this, u](PPCContext& ctx, uint8_t*) {
        const uint32_t p = u(ctx.r7);
        log_.push_back(fmt::format("surface {} {} {:08X} {} params at r1{:+} {:08X} {:08X} {:08X} lr {:08X}",
                                   u(ctx.r3), u(ctx.r4), u(ctx.r5), u(ctx.r6), static_cast<int32_t>(p - u(ctx.r1)),
                                   image_.Read<uint32_t>(p), image_.Read<uint32_t>(p + 4),
                                   image_.Read<uint32_t>(p + 8), u(ctx.lr)));
        // r3 carries the width in and the answer out, so it is overwritten only after the log line
        // is made.
        ctx.r3 = SurfaceAnswer(u(ctx.r3), u(ctx.r4), u(ctx.r5));
    });
}

}  // namespace glow_test
