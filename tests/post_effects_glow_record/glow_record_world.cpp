/*
 * Runs a guest recorder that fills a command list for a glow effect, and predicts that list
 * independently so the two can be compared. The constructor binds fakes for the recorder's
 * helpers, Write lays out the effect's state in guest memory, and Record executes the guest
 * function on it. Model reads the same memory through Writer and appends the expected slots,
 * helper calls and quad addresses in recording order. Both sides share the helper table and the
 * marker, shader and texture word functions, so a fake's output and its prediction agree by
 * construction. Check then compares slot words and logged calls, relying on the list storage
 * having held its address-based pattern before the recording.
 */
#include "glow_record_world.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <fmt/format.h>

#include "c_runtime/logpow_functions.h"
#include "c_runtime/trig_functions.h"
#include "command_list/checked_slots.h"
#include "command_list/list_record.h"
#include "matrix_math/inverse.h"
#include "matrix_math/transforms.h"
#include "qel_pch.h"
#include "records/camera_pass.h"
#include "records/post_effects.h"
#include "refined_rsqrt.h"

namespace glow_record_test {

namespace pe = ::post_effects;
namespace fx = ::post_effects::effect;
namespace gl = ::post_effects::glow;
namespace st = ::post_effects::star;
namespace cl = ::command_list;
namespace cam = test_support::camera;

namespace {

// Keeps the low 32 bits of a 64-bit guest register, which is where addresses and words sit.
uint32_t U(uint64_t r) { return static_cast<uint32_t>(r); }

// The helpers and what each is handed that matters.
enum class Kind { kPlain, kTargets, kConstants, kTexel, kResolve, kMainTargets };
// One guest function to replace and the number of list slots its fake reserves. The fakes and the
// Writer take the count from this one table, so changing it moves both sides together.
struct HelperFake {
    uint32_t address, slots;
    Kind kind;
};
constexpr uint32_t kBegin = 0x82133340u, kEndStates = 0x82133608u, kTargets = 0x82133790u;
constexpr uint32_t kConstants = 0x82133D00u, kTexel = 0x82133DD8u, kResolve = 0x82133F58u;
constexpr uint32_t kMainTargets = 0x8209B058u;
constexpr HelperFake kHelperFakes[] = {
    {kBegin, 24, Kind::kPlain},     {kEndStates, 13, Kind::kPlain}, {kTargets, 7, Kind::kTargets},
    {kConstants, 2, Kind::kConstants}, {kTexel, 2, Kind::kTexel},   {kResolve, 6, Kind::kResolve},
    {kMainTargets, kMainTargetsSlots, Kind::kMainTargets},
};
// An address not in the table gives 0, so the Writer would log such a call without laying any
// marker slots for it.
uint32_t SlotsOf(uint32_t helper) {
    for (const HelperFake& h : kHelperFakes)
        if (h.address == helper) return h.slots;
    return 0;
}

// Floats are compared as bit patterns, which makes the check exact and tells -0 from 0.
uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }
// Floating-point registers hold singles widened to double, so an expected argument has to be
// widened before its bits can match the register's.
uint64_t DoubleBits(float f) { return std::bit_cast<uint64_t>(static_cast<double>(f)); }
// A fused multiply-add of singles: one double fma, rounded to single.
float Fma(float a, float b, float c) {
    // The double product of two singles is exact, so rounding happens only at the sum and at the
    // cast. Writing a * b + c in single precision would also round the product and could change
    // the last bit.
    return static_cast<float>(std::fma(static_cast<double>(a), static_cast<double>(b), static_cast<double>(c)));
}

// The writer of one recording, step by step as the glow's rules give it.
class Writer {
public:
    // The vertex count and bank are copied here, so handing out quads advances the copy and never
    // touches the image. The image and the Expected are held by reference and must outlive the
    // Writer.
    Writer(const test_support::GuestImage& image, uint32_t glow, Expected& out,
           std::optional<std::pair<uint32_t, uint32_t>> kept_direction)
        : image_(image), glow_(glow), e_(out), kept_direction_(kept_direction) {
        used_ = W(glow + fx::kVerticesUsed);
        bank_ = W(glow + fx::kBank);
        width_ = W(glow + fx::kWidth);
        height_ = W(glow + fx::kHeight);
    }

    void Record(uint32_t head) {
        const uint32_t head_word0 = cam::ListWordPattern(head);
        // Only the low half of the first word is expected to change. If the pattern at head were
        // ABCD1234, the expected word would be ABCD0005.
        e_.slots.push_back({{(head_word0 & 0xFFFF0000u) | 5u, 0, kLeft, kLeft}});
        Helper({kBegin});
        Resolve(Texture(gl::kFullTexture), 0, 0xFFFFFFFDu, 1);
        States({60}, 0);
        Blend(0x00010001u);
        Constants({W(glow_ + gl::kParam8444), W(glow_ + gl::kParam8448), W(kZeroWord), W(kZeroWord)}, 34);
        Helper({.helper = kTargets, .r5 = W(glow_ + gl::kQuarterSurface), .r6 = 0});
        Command(10, 1);
        Word(W(pe::table::kDeclaration));
        // The two bright passes.
        Textures({Texture(gl::kFullTexture)});
        Samplers({{0, 20, 1}, {0, 16, 1}, {0, 24, 2}, {1, 20, 1}, {1, 16, 1}, {1, 24, 2}});
        Shader(10);
        // The source here is the full texture, so the texel helper gets the full size, while the
        // draw covers a quarter of each side. At 1280 by 720 that is 320 by 180, and the shift
        // drops any remainder.
        Texel(width_, height_);
        Constants({W(glow_ + gl::kParam8440), W(glow_ + gl::kStrength), W(glow_ + gl::kParam8456),
                   W(glow_ + gl::kParam8476)},
                  33);
        Draw(width_ >> 2, height_ >> 2, false);
        Textures({Texture(gl::kFullTexture)});
        Shader(10);
        Texel(width_, height_);
        Constants({W(glow_ + gl::kParam8436), W(glow_ + gl::kStrength), W(glow_ + gl::kParam8456),
                   W(glow_ + gl::kParam8476)},
                  33);
        Draw(width_ >> 2, height_ >> 2, false);
        // The history blend: the quad first, then its draw.
        Textures({Texture(gl::kHistoryTexture)});
        States({60, 308, 312, 316, 320}, 1);
        Blend(0x00010706u);
        Shader(7);
        // Draw is written out by hand here because the quad's address must also be kept in the
        // result, next to the colour and alpha words expected for its vertices.
        e_.history_quad = Quad(width_ >> 2, height_ >> 2, false);
        e_.history_rgb = W(kQuadColour);
        // A nonzero first-record field replaces the history weight with the zero word.
        e_.history_alpha = W(glow_ + fx::kFirstRecord) == 0 ? W(glow_ + gl::kHistoryWeight) : W(kZeroWord);
        Command(19, 1);
        e_.slots.push_back({{8, (3u << 16) | 40u, e_.history_quad, kLeft}});
        States({60, 308, 312, 316, 320}, 0);
        Blend(0x00010001u);
        // Both conditions are needed for the copy into the history texture. When it is left out,
        // its six marker slots vanish too and every later slot moves up by six.
        if (W(glow_ + fx::kNoHistory) == 0 && W(glow_ + fx::kUpdated) != 0)
            Resolve(Texture(gl::kHistoryTexture), 0, 0xFFFFFFFDu, 0);
        Passes();
        Helper({kMainTargets});
        // The composite.
        Blend(0x00010001u);
        Samplers({{2, 16, 1}});
        // The third texture is the streak result, which Passes has resolved by now, so the
        // composite has to come after it.
        Textures({Texture(gl::kFullTexture), Texture(gl::kSecondTexture1), Texture(gl::kStreakTexture)});
        Shader(21);
        Draw(width_, height_, true);
        Helper({kEndStates});
        Command(36, 0);
    }

private:
    // These are guest addresses, not values. W reads the raw word there and F the same word as a
    // float, so expectations follow whatever constants the image holds.
    static constexpr uint32_t kZeroWord = 0x82000A34u, kOneWord = 0x8200882Cu, kQuadColour = 0x82008828u;

    uint32_t W(uint32_t a) const { return image_.Read<uint32_t>(a); }
    float F(uint32_t a) const { return image_.Read<float>(a); }
    // Two loads: the glow's field holds the address of a texture record, and the record's header
    // holds the word that goes into the list. With the records set up by this world, entry i ends
    // as TextureWord(i).
    uint32_t Texture(uint32_t field) const { return W(W(glow_ + field) + pe::render_texture::kHeader); }

    // Words set to kLeft are ones the recording must not write. Check expects to find the storage
    // pattern in them.
    void Command(uint32_t id, uint32_t n, uint32_t w2 = 0) { e_.slots.push_back({{id, n, w2, kLeft}}); }
    void Word(uint32_t w0) { e_.slots.push_back({{w0, kLeft, kLeft, kLeft}}); }
    // Remembers the index of the helper's first slot, then lays one marker per slot, numbered from
    // 0. The fake writes the same markers, so a helper that runs at the wrong place shows up as a
    // slot difference as well as a call difference.
    void Helper(HelperCall call) {
        e_.helper_slots.push_back(static_cast<uint32_t>(e_.slots.size()));
        for (uint32_t i = 0; i < SlotsOf(call.helper); ++i)
            e_.slots.push_back({{Marker(call.helper, i), kLeft, kLeft, kLeft}});
        e_.helpers.push_back(call);
    }
    void Resolve(uint32_t texture, uint32_t flags, uint32_t exponent, uint32_t area) {
        Helper({.helper = kResolve, .r5 = texture, .r6 = flags, .r7 = exponent, .r8 = area});
    }
    void Texel(uint32_t w, uint32_t h) {
        Helper({.helper = kTexel,
                .f1_bits = DoubleBits(static_cast<float>(w)),
                .f2_bits = DoubleBits(static_cast<float>(h))});
    }
    void Constants(std::array<uint32_t, 4> data, uint32_t first) {
        Helper({.helper = kConstants, .r6 = first, .r7 = 1, .data = {data[0], data[1], data[2], data[3]}});
    }
    // A header slot carrying the count, then one slot per setter, all with the same value. Five
    // setters therefore take six slots.
    void States(std::initializer_list<uint32_t> setters, uint32_t value) {
        Command(1, static_cast<uint32_t>(setters.size()));
        for (uint32_t s : setters) e_.slots.push_back({{s, value, kLeft, kLeft}});
    }
    void Blend(uint32_t value) {
        Command(3, 1);
        e_.slots.push_back({{0, value, kLeft, kLeft}});
    }
    void Samplers(std::initializer_list<std::array<uint32_t, 3>> items) {
        Command(2, static_cast<uint32_t>(items.size()));
        for (const auto& i : items) e_.slots.push_back({{i[0], i[1], i[2], kLeft}});
    }
    void Textures(std::initializer_list<uint32_t> textures) {
        Command(4, static_cast<uint32_t>(textures.size()));
        uint32_t k = 0;
        for (uint32_t t : textures) e_.slots.push_back({{k++, t, kLeft, kLeft}});
    }
    // Takes four slots, a header and a word for each of the two shaders. The words equal what the
    // two bound shader fakes return for the same pair number.
    void Shader(uint32_t pair) {
        Command(8, 1);
        Word(VertexShader(pair));
        Command(9, 1);
        Word(PixelShader(pair));
    }
    uint32_t Quad(uint32_t, uint32_t, bool) {
        // Vertices lie in banks of kBankVertices, and each quad takes three. In bank 1 with 6
        // used, the quad starts at vertex kBankVertices + 6 and the next one at kBankVertices + 9.
        // The order of Quad calls therefore decides every address.
        const uint32_t at = glow_ + fx::kVertices + fx::kVertexSize * (fx::kBankVertices * bank_ + used_);
        used_ += 3;
        ++e_.quads;
        return at;
    }
    void Draw(uint32_t w, uint32_t h, bool origin) {
        Command(19, 1);
        const uint32_t quad = Quad(w, h, origin);
        // The second word packs 3 above 40, which gives 00030028.
        e_.slots.push_back({{8, (3u << 16) | 40u, quad, kLeft}});
    }

    // The streaks.
    void Passes() {
        const float zero = F(kZeroWord), one = F(kOneWord);
        States({60}, 0);
        Command(26, 1);
        // One command is followed by 18 slots, 288 bytes, of which only a few words are written.
        // The offsets in the remarks below count from the first of these slots: slot 16, word 3 is
        // 16 * 16 + 12 = 268.
        for (uint32_t s = 0; s < 18; ++s) {
            Slot slot{{kLeft, kLeft, kLeft, kLeft}};
            if (s == 0) slot = {{0, 0, 1, kLeft}};
            if (s == 16) slot.w[3] = 0xFF000000u;  // +268
            if (s == 17) slot = {{W(kZeroWord), 0, kLeft, kLeft}};  // +272, +276
            e_.slots.push_back(slot);
        }
        const float a0 = static_cast<float>(c_runtime::Atan(image_.Read<double>(0x82008920u)));

        // The colours: two rows of eight.
        float colours[2][8][3];
        const float white = F(0x82008918u), tint = F(glow_ + gl::kTint);
        for (uint32_t p = 0; p < 2; ++p) {
            // The blend amount grows with the row, so the second row uses twice the factor of the
            // first.
            const float q = static_cast<float>(p + 1) * F(0x82008834u);
            for (uint32_t s = 0; s < 8; ++s)
                for (uint32_t c = 0; c < 3; ++c) {
                    const float col = F(glow_ + gl::kStar + st::Tint(s) + 4 * c);
                    // Moves the colour towards white by q, then the next line blends white towards
                    // that result by the tint, so a tint of 0 leaves plain white. With white 1,
                    // colour 0.5, q 0.5 and tint 0.5, m is 0.75 and the result 0.875.
                    const float m = Fma(white - col, q, col);
                    colours[p][s][c] = Fma(m - white, tint, white);
                }
        }

        // The rotation from the pass's view direction.
        float r0 = zero;
        const uint32_t pass = camera_pass::Pass(W(glow_ + fx::kCameraPass));
        // A disabled pass leaves the rotation at zero, and the streaks then turn only by the star
        // angle and the inclination.
        if (W(pass + camera_pass::kEnabled) != 0) {
            // The matrix routines write their results into guest memory. Working on a clone keeps
            // the world's image untouched, as the const Model requires.
            const test_support::GuestImage scratch = image_.Clone();
            constexpr uint32_t kAt = 0x46F00000u;
            matrix_math::Inverse(scratch.base(), kAt, pass + camera_pass::kView);
            // The scratch block holds the inverse at 0, this axis at 64 and the transformed vector
            // at 80. The axis has zero as its fourth component, so the view's translation does not
            // enter the direction.
            const uint32_t axis[4] = {W(kZeroWord), W(kZeroWord), W(kOneWord), W(kZeroWord)};
            for (uint32_t k = 0; k < 4; ++k) scratch.Write<uint32_t>(kAt + 64 + 4 * k, axis[k]);
            matrix_math::Vec4Transform(scratch.base(), kAt + 80, kAt, kAt + 64);
            float x = scratch.Read<float>(kAt + 80), z = scratch.Read<float>(kAt + 88);
            // A caller can supply the raw bits of x and z, which then replace the computed ones
            // and carry through the rest of the angle calculation.
            if (kept_direction_) {
                x = std::bit_cast<float>(kept_direction_->first);
                z = std::bit_cast<float>(kept_direction_->second);
            }
            const float y = zero;
            const float q = Fma(z, z, Fma(y, y, x * x));
            float nx = 0, ny = 0, nz = 0;
            // Height is dropped, so a view straight up or down has no length left and skips the
            // normalisation. All components stay 0, the arc cosine of 0 is a quarter turn, and the
            // test below leaves it alone because 0 is not less than 0.
            if (q != 0.0f) {
                const float r = static_cast<float>(ppc_ops::RefinedRsqrt(q));
                nx = x * r;
                ny = y * r;
                nz = z * r;
            }
            r0 = static_cast<float>(c_runtime::Acos(Fma(nz, zero, Fma(ny, zero, nx * one))));
            // An arc cosine cannot tell a direction from its mirror image across the x axis, so
            // the sign of z decides which half of the circle is meant.
            if (Fma(nz, one, Fma(ny, zero, nx * zero)) < zero) r0 = F(0x82001FA8u) - r0;
        }
        // The two stored angles are summed first. Regrouping these single-precision additions
        // could change the last bit, and with it every offset.
        const float o = r0 + (F(glow_ + gl::kStarAngle) + F(glow_ + gl::kInclination));

        // A count above kMaxLines is clamped. Zero skips the streak passes altogether, but the
        // merge and blurs below are still recorded.
        const uint32_t lines = std::min(W(glow_ + gl::kLineCount), st::kMaxLines);
        if (lines != 0) {
            const float w = static_cast<float>(width_), h = static_cast<float>(height_);
            const float s = h + w, du = one / w, dv = one / h;
            const float f = (a0 + F(0x82001FBCu)) * F(0x82008914u) / s;
            const float f0 = f * F(0x820029D4u);
            for (uint32_t d = 0; d < lines; ++d) {
                const uint32_t line = glow_ + gl::kStar + st::Line(d);
                // The pass count indexes the colour rows further down, so kMaxPasses must not
                // exceed the two rows of colours.
                const uint32_t passes = std::min(W(line + st::kLinePasses), st::kMaxPasses);
                const float a = F(line + st::kLineAngle) + o;
                const float step = F(glow_ + gl::kStreakStep);
                // The sine is multiplied by the texel width in double, rounded to single, and only
                // then multiplied by the step. The order of these roundings is part of the
                // expected bits.
                float su = static_cast<float>(c_runtime::Sin(a) * static_cast<double>(du)) * step;
                float sv = static_cast<float>(c_runtime::Cos(a) * static_cast<double>(dv)) * step;
                float scale = f0;
                for (uint32_t p = 0; p < passes; ++p) {
                    // The first pass reads the history texture, and later passes read the line's
                    // own texture, which the previous pass has just resolved. The rows are used in
                    // reverse: with two passes, pass 0 takes row 1 and pass 1 takes row 0.
                    const uint32_t source = Texture(p == 0 ? gl::kHistoryTexture : gl::LineTexture(d));
                    StarPass(source, Texture(gl::LineTexture(d)), colours[passes - 1 - p], p, scale, su, sv);
                    const float decay = F(kQuadColour);
                    // Offsets and falloff exponent shrink or grow by the same factor after each
                    // pass, so the next pass samples the previous result at a different spacing.
                    su = su * decay;
                    sv = sv * decay;
                    scale = scale * decay;
                }
            }
        }

        // The merge and the two blurs.
        Samplers({{0, 16, 1}, {1, 16, 1}, {2, 16, 1}, {3, 16, 1}, {4, 16, 1}});
        // All four line textures are bound whatever the line count, so the merge occupies the same
        // number of slots even with no lines.
        Textures({Texture(gl::LineTexture(0)), Texture(gl::LineTexture(1)), Texture(gl::LineTexture(2)),
                  Texture(gl::LineTexture(3))});
        Shader(18);
        Draw(width_ >> 2, height_ >> 2, false);
        Resolve(Texture(gl::kStreakTexture), 0, 0, 0);
        Textures({Texture(gl::kStreakTexture)});
        Samplers({{0, 20, 1}, {0, 16, 1}, {0, 24, 2}});
        Shader(23);
        Texel(width_ >> 2, height_ >> 2);
        Draw(width_ >> 2, height_ >> 2, false);
        Resolve(Texture(gl::kStreakTexture), 0, 0, 0);
        // The second blur records no texture, sampler or texel commands of its own. Only the
        // shader changes before the draw and the resolve back into the streak texture.
        Shader(22);
        Draw(width_ >> 2, height_ >> 2, false);
        Resolve(Texture(gl::kStreakTexture), 0, 0, 0);
        States({60}, 1);
        Blend(0x00010101u);
    }

    void StarPass(uint32_t source, uint32_t destination, const float (&row)[8][3], uint32_t p, float scale,
                  float su, float sv) {
        ++e_.star_passes;
        const float zero = F(kZeroWord), one = F(kOneWord);
        const float attenuation = F(glow_ + gl::kStreakAttenuation), limit = F(0x82002A2Cu);
        uint32_t offsets[16][4], weights[16][4];
        // Both tables have 16 entries, but the loop below fills only the first eight. The rest
        // keep zero in three words and one in the last, and the last word stays one in the filled
        // entries as well.
        for (uint32_t i = 0; i < 16; ++i)
            for (uint32_t c = 0; c < 4; ++c) offsets[i][c] = weights[i][c] = c == 3 ? W(kOneWord) : W(kZeroWord);
        const float p1 = static_cast<float>(p) + one;
        for (uint32_t i = 0; i < 8; ++i) {
            const float fi = static_cast<float>(i);
            // Sample i is weighted by the attenuation raised to i * scale, so sample 0 gets a
            // factor of 1 and sits at offset 0. The weight also grows with the pass: the second
            // pass has a p1 of 2.
            const float lum = static_cast<float>(c_runtime::Pow(attenuation, fi * scale));
            float ox = fi * su, oy = fi * sv;
            float w[3];
            for (uint32_t c = 0; c < 3; ++c) w[c] = row[i][c] * lum * p1 * F(0x82008834u);
            // A sample is dropped if either offset reaches the limit. The negated form also drops
            // NaN offsets, which fail both comparisons.
            if (!(std::fabs(ox) < limit && std::fabs(oy) < limit)) {
                ox = oy = zero;
                // Multiplied by zero rather than set to it, so a negative weight becomes -0 and
                // its sign bit shows in the expected word.
                for (float& v : w) v = v * zero;
                ++e_.dropped_samples;
            }
            offsets[i][0] = Bits(ox);
            offsets[i][1] = Bits(oy);
            for (uint32_t c = 0; c < 3; ++c) weights[i][c] = Bits(w[c]);
        }
        // The sixteen offset slots go out before the sixteen weight slots. The two headers differ
        // only in their third word.
        Command(7, 16, 0x01010010u);
        for (const auto& o : offsets) e_.slots.push_back({{o[0], o[1], o[2], o[3]}});
        Command(7, 16, 0x01011010u);
        for (const auto& w : weights) e_.slots.push_back({{w[0], w[1], w[2], w[3]}});
        Textures({source});
        Shader(17);
        Draw(width_ >> 2, height_ >> 2, false);
        Resolve(destination, 256, 0xFFFFFFFDu, 0);
    }

    const test_support::GuestImage& image_;
    uint32_t glow_;
    Expected& e_;
    std::optional<std::pair<uint32_t, uint32_t>> kept_direction_;
    uint32_t used_, bank_, width_, height_;
};

}  // namespace

std::string Describe(const HelperCall& c) {
    return fmt::format("helper {:08X} r5 {:08X} r6 {:08X} r7 {:08X} r8 {:08X} f1 {:016X} f2 {:016X} data {:08X} {:08X} "
                       "{:08X} {:08X}",
                       c.helper, c.r5, c.r6, c.r7, c.r8, c.f1_bits, c.f2_bits, c.data[0], c.data[1], c.data[2],
                       c.data[3]);
}

GlowWorld::GlowWorld(ConstantSet constants, bool fake_helpers) : world_(constants), constants_(constants) {
    for (const HelperFake& h : kHelperFakes) {
        // The main targets helper is faked in either mode. With fake_helpers false nothing else in
        // the table is bound, while the Model still expects markers and calls for every helper, so
        // Check fits only a world built with the fakes.
        if (!fake_helpers && h.kind != Kind::kMainTargets) continue;
        // The body captures this, so the world must stay at the same address for as long as the
        // fakes can run.
        world_.fakes().BindBody(h.address, [this, h](PPCContext& ctx, uint8_t* base) {
            HelperCall call{.helper = h.address};
            switch (h.kind) {
                case Kind::kPlain:
                case Kind::kMainTargets:
                    break;
                case Kind::kTargets:
                    call.r5 = U(ctx.r5);
                    call.r6 = U(ctx.r6);
                    break;
                case Kind::kConstants:
                    call.r6 = U(ctx.r6);
                    call.r7 = U(ctx.r7);
                    // Logs the four words behind the pointer rather than the pointer itself, so
                    // the place where the caller keeps them does not matter to the comparison.
                    for (uint32_t k = 0; k < 4; ++k) call.data[k] = PPC_LOAD_U32(U(ctx.r5) + 4 * k);
                    break;
                case Kind::kTexel:
                    call.f1_bits = std::bit_cast<uint64_t>(ctx.f1);
                    call.f2_bits = std::bit_cast<uint64_t>(ctx.f2);
                    break;
                case Kind::kResolve:
                    call.r5 = U(ctx.r5);
                    call.r6 = U(ctx.r6);
                    call.r7 = U(ctx.r7);
                    // Only the low byte counts as the argument. Other bits of the register are
                    // ignored.
                    call.r8 = U(ctx.r8) & 0xFFu;
                    break;
            }
            // Logged before any slot is reserved, so a call is recorded even when the list has no
            // room.
            helper_calls_.push_back(call);
            // The main targets helper receives the list in its first argument, the others in their
            // second. List and return address are read before the loop because ReserveSlots is
            // handed the context as well.
            const uint32_t list = h.kind == Kind::kMainTargets ? U(ctx.r3) : U(ctx.r4);
            const uint32_t lr = U(ctx.lr);
            uint32_t last = 0;
            bool all = true;
            for (uint32_t i = 0; i < h.slots; ++i) {
                // Slots are reserved one at a time. A zero result means no slot was obtained: the
                // marker is skipped and the loop goes on with the next.
                last = cl::ReserveSlots(ctx, base, list, 1, lr);
                if (last != 0) PPC_STORE_U32(last, Marker(h.address, i));
                all = all && last != 0;
            }
            // Main targets reports 1 only if every reservation succeeded. The others return the
            // last slot's address, or 0 if that last reservation failed.
            ctx.r3 = h.kind == Kind::kMainTargets ? (all ? 1u : 0u) : last;
        });
    }
    world_.fakes().BindBody(0x825896D8u, [](PPCContext& ctx, uint8_t*) { ctx.r3 = VertexShader(U(ctx.r3)); });
    world_.fakes().BindBody(0x82589700u, [](PPCContext& ctx, uint8_t*) { ctx.r3 = PixelShader(U(ctx.r3)); });
    const auto& image = world_.image();
    image.Write<uint32_t>(pe::table::kDeclaration, kDeclaration);
    for (uint32_t a = cam::kRecordingStorage; a < cam::kRecordingStorage + kBufferSlots * cl::kSlotSize; a += 4)
        image.Write<uint32_t>(a, cam::ListWordPattern(a));
    // Records lie 64 bytes apart, and each header gets its own word. Write stores these record
    // addresses in the glow's texture fields.
    for (uint32_t i = 0; i < gl::kTextureWords; ++i)
        image.Write<uint32_t>(kTextureRecords + 64 * i + pe::render_texture::kHeader, TextureWord(i));
}

void GlowWorld::Write(const GlowSetup& s, uint32_t glow) {
    const auto& image = world_.image();
    image.Write<uint32_t>(glow + fx::kTable, gl::kClassTable);
    image.Write<uint32_t>(glow + fx::kKeyA, s.key);
    image.Write<uint32_t>(glow + fx::kKeyB, 0x5678u);
    image.Write<uint32_t>(glow + fx::kWidth, s.width);
    image.Write<uint32_t>(glow + fx::kHeight, s.height);
    image.Write<uint32_t>(glow + fx::kX, s.x);
    image.Write<uint32_t>(glow + fx::kY, s.y);
    image.Write<uint32_t>(glow + fx::kCameraPass, s.camera_pass);
    image.Write<uint32_t>(glow + fx::kFirstRecord, s.first_record);
    image.Write<uint32_t>(glow + fx::kNoHistory, s.no_history);
    image.Write<uint32_t>(glow + fx::kUpdated, s.updated);
    image.Write<uint32_t>(glow + fx::kOff, 0);
    image.Write<uint32_t>(glow + fx::kVerticesUsed, s.used);
    image.Write<uint32_t>(glow + fx::kBank, s.bank);
    image.Write<float>(glow + gl::kStarAngle, s.star_angle);
    image.Write<float>(glow + gl::kTint, s.tint);
    image.Write<uint32_t>(glow + gl::kLineCount, s.line_count_word);
    for (uint32_t d = 0; d < s.lines.size(); ++d) {
        const uint32_t line = glow + gl::kStar + st::Line(d);
        image.Write<uint32_t>(line + st::kLinePasses, s.lines[d].passes);
        image.Write<float>(line + st::kLineValueA, 0.75f + d);
        image.Write<float>(line + st::kLineValueB, -0.5f - d);
        image.Write<float>(line + st::kLineAngle, s.lines[d].angle);
    }
    // With more lines than kMaxLines the inclination is not written, so that field keeps whatever
    // it held after the loop above.
    if (s.lines.size() <= st::kMaxLines) image.Write<float>(glow + gl::kInclination, s.inclination);
    for (uint32_t c = 0; c < st::kTintCount; ++c)
        for (uint32_t k = 0; k < 4; ++k)
            image.Write<float>(glow + gl::kStar + st::Tint(c) + 4 * k, 0.125f + 0.09375f * c + 0.2109375f * k);
    for (uint32_t i = 0; i < gl::kTextureWords; ++i) image.Write<uint32_t>(glow + gl::kFullTexture + 4 * i,
                                                                           kTextureRecords + 64 * i);
    image.Write<uint32_t>(glow + gl::kQuarterSurface, kQuarterSurface);
    for (uint32_t k = 0; k < gl::kParameterCount; ++k) image.Write<float>(glow + gl::Parameter(k), s.parameters[k]);

    // The camera pass: enabled or not, its view matrix a yaw about the
    // vertical with a translation (or a view straight down).
    const uint32_t pass = camera_pass::Pass(s.camera_pass);
    image.Write<uint32_t>(pass + camera_pass::kEnabled, s.pass_enabled ? 1 : 0);
    const double radians = s.yaw_degrees * 3.14159265358979323846 / 180.0;
    const float c = static_cast<float>(std::cos(radians)), n = static_cast<float>(std::sin(radians));
    // The rotation fills the first three rows and the translation the last. At a yaw of 90 degrees
    // the third row is about (1, 0, 0).
    float m[16] = {c, 0, -n, 0, 0, 1, 0, 0, n, 0, c, 0, 12.5f, -3.25f, 40.0f, 1};
    if (s.look_down) {
        // Inverting this view turns the forward axis fully vertical, so x and z come out as 0 and
        // the model takes its zero-length branch.
        const float down[16] = {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 2, -7.5f, 1};
        std::copy(std::begin(down), std::end(down), std::begin(m));
    }
    for (uint32_t k = 0; k < 16; ++k) image.Write<float>(pass + camera_pass::kView + 4 * k, m[k]);
}

PPCContext GlowWorld::Record(uint32_t glow) { return world_.Run(&__imp__sub_821379D8, world_.Context(glow)); }

// Reads the image as it stands at the call, including the used vertex count and the history flags,
// so the result describes a recording that starts from that state.
Expected GlowWorld::Model(uint32_t glow, uint32_t head,
                          std::optional<std::pair<uint32_t, uint32_t>> kept_direction) const {
    Expected e;
    Writer(world_.image(), glow, e, kept_direction).Record(head);
    return e;
}

// An empty result means a match. The argument calls_from is the size of the helper log before the
// recording, which keeps calls of earlier recordings out of the comparison.
std::vector<std::string> GlowWorld::Check(const Expected& want, uint32_t head, size_t calls_from) const {
    std::vector<std::string> differences;
    const auto& image = world_.image();
    for (uint32_t i = 0; i < want.slots.size(); ++i) {
        for (uint32_t w = 0; w < 4; ++w) {
            // Slots are 16 bytes, so slot 2, word 3 is read at head + 44.
            const uint32_t at = head + 16 * i + 4 * w;
            const uint32_t expected =
                want.slots[i].w[w] == kLeft ? cam::ListWordPattern(at) : U(want.slots[i].w[w]);
            const uint32_t got = image.Read<uint32_t>(at);
            if (got != expected) differences.push_back(fmt::format("slot {} word {}: {:08X}, want {:08X}", i, w, got, expected));
        }
    }
    const uint32_t after = head + 16 * static_cast<uint32_t>(want.slots.size());
    // One word after the last expected slot must still hold its pattern, which catches a recording
    // that runs on.
    if (image.Read<uint32_t>(after) != cam::ListWordPattern(after)) differences.push_back("a word past the end slot");
    const std::vector<HelperCall> calls = HelperCallsSince(calls_from);
    if (calls.size() != want.helpers.size())
        differences.push_back(fmt::format("{} helper calls, want {}", calls.size(), want.helpers.size()));
    // Compares the common part even when the counts differ, so the first wrong call is still
    // reported.
    for (size_t i = 0; i < std::min(calls.size(), want.helpers.size()); ++i)
        if (!(calls[i] == want.helpers[i]))
            differences.push_back(fmt::format("helper call {}: {}\n want {}", i, Describe(calls[i]), Describe(want.helpers[i])));
    return differences;
}

std::vector<HelperCall> GlowWorld::HelperCallsSince(size_t from) const {
    // A start beyond the end of the log is clamped and gives an empty list.
    return {helper_calls_.begin() + static_cast<std::ptrdiff_t>(std::min(from, helper_calls_.size())),
            helper_calls_.end()};
}

uint32_t GlowWorld::Used() const { return world_.image().Read<uint32_t>(world_.list() + cl::kUsed); }

// Empties the list and restores the pattern, which Check needs to recognise unwritten words after
// a second recording. The helper log is left as it is.
void GlowWorld::ResetList() const {
    const uint32_t first = cam::kRecordingStorage;
    world_.SetUsed(0);
    world_.SetWriteBase(first);
    for (uint32_t a = first; a < first + kBufferSlots * cl::kSlotSize; a += 4)
        world_.image().Write<uint32_t>(a, cam::ListWordPattern(a));
}

}  // namespace glow_record_test
