/*
 * Works out, from a guest image alone, the list of 16-byte slots that drawing a text should
 * produce. Draw builds one Writer, whose Run places the text box and makes one pass, or two when
 * the style asks for a second. A pass counts glyphs per channel, reserves vertex blocks of that
 * size, fills them through Glyph, and only then writes the draw slots, because clipping may have
 * lowered the counts. The first pass also records the pen positions that the second one draws
 * from, so their order is fixed.
 */
#include "font_draw_model.h"

#include <bit>
#include <cmath>

#include "guest/truncate_to_integer.h"
#include "support/processor_floats.h"

namespace strings_font_test::draw_model {
namespace {

namespace pf = test_support::processor_floats;
using test_support::GuestImage;

// These are addresses in the image, not values. kOriginK and kTurnTest are read as 64-bit doubles,
// the others as floats.
constexpr uint32_t kZeroWord = 0x82000A34u, kColourScale = 0x82000C44u, kOriginK = 0x82002250u;
constexpr uint32_t kSecondDepth = 0x82006808u, kTurnTest = 0x82007C78u;

float Whole(float x) { return static_cast<float>(::guest::TruncateToInt32(x)); }
// Truncates first and masks afterwards, so large values wrap instead of saturating: 300.9 with
// mask 0xFF gives 44.
uint32_t LowBits(float x, uint32_t mask) { return static_cast<uint32_t>(::guest::TruncateToInt64(x)) & mask; }

// Written out as 24 big-endian bytes in this order. Six vertices make a glyph, which is 144 bytes
// or nine slots.
struct Vertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};

// Good for one Run: used_ and out_ are never reset. The image is held by reference and must
// outlive the writer.
class Writer {
public:
    Writer(const GuestImage& image, uint32_t font, uint32_t style, uint32_t write_base, std::vector<uint8_t> before,
           const std::optional<std::array<float, 16>>& turn)
        : image_(image), font_(font), style_(style), base_(write_base), turn_(turn) {
        // The list starts with the bytes already in memory, so places the model does not write
        // keep their earlier contents in the result.
        out_.slots = std::move(before);
    }

    Drawn Run(uint32_t text) {
        // The style current: the box's origin and the spacings.
        const double k = std::bit_cast<double>(image_.Read<uint64_t>(kOriginK));
        // Computes position - (scale - k) * pivot with one fused rounding in double, then rounds
        // to float and truncates. With scale - k at 0.5, pivot 10 and position 100, the origin is
        // 95.
        auto origin = [&](uint32_t at, uint32_t pivot, uint32_t scale) {
            const float p = static_cast<float>(I32(style_ + pivot)), c = static_cast<float>(I32(style_ + at));
            return Whole(static_cast<float>(-std::fma(static_cast<double>(F(style_ + scale)) - k, p, -c)));
        };
        left_ = origin(0, 8, 28);
        top_ = origin(4, 12, 32);
        letter_ = static_cast<float>(I32(style_ + 84));
        line_spacing_ = static_cast<float>(I32(style_ + 88));
        Pass(text, 0, W(style_ + 60));
        if (W(style_ + 112) != 0) Pass(text, 1, W(style_ + 108));
        return out_;
    }

private:
    uint32_t W(uint32_t at) const { return image_.Read<uint32_t>(at); }
    int32_t I32(uint32_t at) const { return static_cast<int32_t>(W(at)); }
    float F(uint32_t at) const { return image_.Read<float>(at); }
    uint8_t B(uint32_t at) const { return image_.Read<uint8_t>(at); }
    uint16_t Unit(uint32_t text, uint32_t i) const { return image_.Read<uint16_t>(text + 2 * i); }
    // An entry is two halfwords: the cell number, then the advance in the upper 14 bits and the
    // channel in the low two. A second halfword of 81 means advance 20, channel 1.
    uint32_t Entry(uint32_t code) const { return W(face_ + 4) + 4 * code; }
    uint32_t Channel(uint32_t code) const { return image_.Read<uint16_t>(Entry(code) + 2) & 3u; }
    float Advance(uint32_t code) const {
        const float a = static_cast<float>(image_.Read<uint16_t>(Entry(code) + 2) >> 2);
        return static_cast<float>(LowBits(pf::Mul(a, F(style_ + 36)), 0xFFFF));
    }

    // A slot's bytes at the list's next place.
    uint32_t Take(uint32_t slots) {
        const uint32_t at = base_ + used_;
        used_ += 16 * slots;
        out_.used_slots += slots;
        // Growth adds zero bytes, but slots inside the given contents are not cleared. Put32 and
        // Put16 do no growing, so Take must come first.
        if (out_.slots.size() < used_) out_.slots.resize(used_, 0);
        return at;
    }
    void Put32(uint32_t at, uint32_t value) {
        for (int b = 0; b < 4; ++b) out_.slots[at - base_ + b] = static_cast<uint8_t>(value >> (24 - 8 * b));
    }
    void Put16(uint32_t at, uint32_t value) {
        out_.slots[at - base_] = static_cast<uint8_t>(value >> 8);
        out_.slots[at - base_ + 1] = static_cast<uint8_t>(value);
    }
    void PutF(uint32_t at, float value) { Put32(at, std::bit_cast<uint32_t>(value)); }
    // Fills one slot from its start. At most four words fit, and words not given keep the slot's
    // earlier bytes.
    void Words(std::initializer_list<uint32_t> words) {
        const uint32_t at = Take(1);
        uint32_t k = 0;
        for (uint32_t w : words) Put32(at + 4 * k++, w);
    }

    float LineY(uint32_t line) const {
        const uint32_t cell_height = image_.Read<uint16_t>(W(face_) + 2);
        const float h = static_cast<float>(LowBits(pf::Mul(static_cast<float>(cell_height), F(style_ + 40)), 0xFFFF));
        const float step = pf::Add(h, line_spacing_);
        return std::fmaf(pf::Mul(static_cast<float>(line), step), F(style_ + 32), top_);
    }

    // The style counts as turned when its scaled value is not a whole number. A NaN compares
    // unequal to everything and so counts as turned.
    bool Turned() const {
        const double test = std::bit_cast<double>(image_.Read<uint64_t>(kTurnTest));
        const float r = static_cast<float>(static_cast<double>(F(style_ + 16)) * test);
        return !(r == Whole(r));
    }

    void Pass(uint32_t text, uint32_t pass, uint32_t part) {
        face_ = W(font_ + 20 + 4 * part);
        if (text == 0) return;
        counts_ = {};
        uint32_t n = 0;
        for (; Unit(text, n) != 0; ++n) {
            const uint32_t c = Unit(text, n);
            // The codes left out here must be the ones First and Second do not draw, since the
            // vertex blocks are sized from these counts.
            if (c != 0x000A && c != 0x0020 && c != 0xFFD6 && c < 0xFFF6) ++counts_[Channel(c)];
        }
        // A null or empty text leaves before any slot is taken, so it adds neither bytes nor a
        // hand-over.
        if (n == 0) return;
        const uint32_t head = Take(1);
        Put16(head + 2, 5);
        Put32(head + 4, 0);
        // In these leading slots the second word says how many slots follow, so adding or removing
        // a slot means changing it. The one starting with 21 gives bytes instead.
        Words({4, 1, 0});
        Words({0, W(face_ + 12)});
        Words({1, 5, 0});
        for (auto [setter, value] : {std::pair{60u, 1u}, {72u, 6u}, {76u, 7u}, {304u, 0u}, {56u, 0u}})
            Words({setter, value});
        const uint32_t clip[4] = {W(style_ + 44), W(style_ + 48), W(style_ + 52), W(style_ + 56)};
        if ((clip[0] | clip[1] | clip[2] | clip[3]) == 0) {
            Words({1, 1, 0});
            Words({200, 0});
        } else {
            Words({31, 1, 0});
            const uint32_t at = Take(1);
            for (uint32_t k = 0; k < 4; ++k) Put16(at + 2 * k, clip[k] & 0xFFFF);
        }
        Words({2, 3, 0});
        Words({0, 24, 2});
        Words({0, 20, 1});
        Words({0, 16, 1});
        Words({10, 1, 0});
        Words({W(font_ + 16560)});
        Words({8, 1, 0});
        Words({W(font_ + 16564)});
        for (uint32_t c = 0; c < 4; ++c) {
            starts_[c] = cursors_[c] = 0;
            if (counts_[c] == 0) continue;
            // Two glyphs reserve 288 bytes, or 18 slots. starts_ stays at the block's beginning
            // for the draw slot, while cursors_ moves on with each glyph kept.
            Words({21, counts_[c] * 144, 0});
            starts_[c] = cursors_[c] = Take(9 * counts_[c]);
        }
        if (pass == 0)
            First(text, n);
        else
            Second(text, n);
        for (uint32_t c = 0; c < 4; ++c) {
            // Read after the glyphs are written: a channel whose glyphs were all dropped keeps its
            // reserved block but gets no draw.
            if (counts_[c] == 0) continue;
            Words({9, 1, 0});
            Words({W(font_ + 16568 + 4 * c)});
            Words({19, 1, 0});
            const uint32_t at = Take(1);
            Put32(at, 4);
            Put16(at + 4, (counts_[c] * 6) & 0xFFFF);
            Put16(at + 6, 24);
            Put32(at + 8, starts_[c]);
        }
        Words({1, 1, 0});
        Words({304, 1});
        Words({36, 0, 0});
        // Widened to 64 bits before the 1 is added, so the largest 32-bit value does not overflow.
        out_.hand_overs.push_back({head, static_cast<int64_t>(I32(style_ + 116)) + 1,
                                   image_.Read<float>(pass == 0 ? kZeroWord : kSecondDepth)});
        out_.counts = counts_;
    }

    uint32_t Colour(uint32_t rgb, uint32_t opacity) const {
        // Opacity keeps only its low eight bits, so a product of 256 wraps to 0. A product of
        // 127.5 with bytes 10, 20, 30 in hex gives 0x7F102030.
        const uint32_t alpha = LowBits(pf::Mul(image_.Read<float>(kColourScale), F(style_ + opacity)), 0xFF);
        return alpha << 24 | uint32_t{B(style_ + rgb)} << 16 | uint32_t{B(style_ + rgb + 1)} << 8 | B(style_ + rgb + 2);
    }

    void First(uint32_t text, uint32_t n) {
        const uint32_t base_colour = Colour(20, 24);
        uint32_t colour = base_colour, line = 0;
        float x = left_, y = LineY(0);
        const bool second = W(style_ + 112) != 0;
        for (uint32_t i = 0; i < n; ++i) {
            const uint32_t c = Unit(text, i);
            if (c == 0xFFD6) {
                colour = base_colour;
                continue;
            }
            if (c == 0x000A) {
                x = left_;
                y = LineY(++line);
                continue;
            }
            if (c >= 0xFFF6) {
                // Codes 0xFFF6 to 0xFFFF choose one of ten 3-byte colours, counted down from the
                // top: 0xFFFD is index 2, at offset 6. Opacity stays that of the base colour, and
                // the pen does not move.
                const uint32_t e = font_ + 16528 + 3 * (0xFFFF - c);
                colour = (base_colour & 0xFF000000u) | uint32_t{B(e)} << 16 | uint32_t{B(e + 1)} << 8 | B(e + 2);
                continue;
            }
            if (c != 0x0020) {
                Glyph(c, x, y, colour);
                // Stored by position in the text, not by glyph number, and also for glyphs the
                // clip dropped, since the shifted copy may still be visible.
                if (second && i < pens_.size())
                    pens_[i] = {std::fmaf(F(style_ + 96), F(style_ + 28), x),
                                std::fmaf(F(style_ + 100), F(style_ + 32), y)};
            }
            x = std::fmaf(pf::Add(Advance(c), letter_), F(style_ + 28), x);
        }
    }

    void Second(uint32_t text, uint32_t n) {
        const uint32_t colour = Colour(92, 104);
        for (uint32_t i = 0; i < n; ++i) {
            const uint32_t c = Unit(text, i);
            if (c == 0x0020 || c == 0x000A || c == 0xFFD6 || c >= 0xFFF6) continue;
            // Positions past the recorded pens are not drawn. Their count is taken back so that
            // the draw slot covers only vertices written.
            if (i >= pens_.size()) {
                --counts_[Channel(c)];
                continue;
            }
            Glyph(c, pens_[i][0], pens_[i][1], colour);
        }
    }

    void Glyph(uint32_t code, float x, float y, uint32_t colour) {
        const uint32_t cw = image_.Read<uint16_t>(W(face_)), ch = image_.Read<uint16_t>(W(face_) + 2);
        const uint32_t tw = W(face_ + 16), th = W(face_ + 20);
        const uint32_t k = image_.Read<uint16_t>(Entry(code)), channel = Channel(code);
        // With a 256-wide texture and 16-wide cells there are 16 columns, so cell 35 is row 2,
        // column 3. The zero checks avoid an integer division by zero.
        const uint32_t columns = cw == 0 ? 0 : (tw / cw) & 0xFFFF;
        const uint32_t row = columns == 0 ? 0 : (k / columns) & 0xFFFF;
        const uint32_t column = k - columns * row;
        const float gw = pf::Mul(pf::Mul(F(style_ + 36), F(style_ + 28)), static_cast<float>(cw));
        const float gh = pf::Mul(pf::Mul(F(style_ + 40), F(style_ + 32)), static_cast<float>(ch));
        const float lu = pf::Div(static_cast<float>(column * cw), static_cast<float>(tw));
        const float tv = pf::Div(static_cast<float>(row * ch), static_cast<float>(th));
        const float ru = pf::Add(lu, pf::Div(static_cast<float>(cw), static_cast<float>(tw)));
        const float bv = pf::Add(tv, pf::Div(static_cast<float>(ch), static_cast<float>(th)));
        const float rx = pf::Add(x, gw), by = pf::Add(y, gh);
        const float z = image_.Read<float>(kZeroWord);
        // Two triangles sharing the diagonal from top right to bottom left. Clip relies on v[0]
        // being top left, v[1] at the right edge and v[2] at the bottom.
        Vertex v[6] = {{x, y, z, colour, lu, tv},   {rx, y, z, colour, ru, tv},  {x, by, z, colour, lu, bv},
                       {x, by, z, colour, lu, bv},  {rx, y, z, colour, ru, tv},  {rx, by, z, colour, ru, bv}};
        bool kept = true;
        if (Turned()) {
            // A turned style needs the caller to have supplied the matrix. Such glyphs are not
            // clipped.
            const std::array<float, 16>& m = *turn_;
            const float one = image_.Read<float>(0x82000A30u);
            for (Vertex& p : v) {
                // The sums are paired on purpose, since float addition rounds differently in
                // another order. All three results are ready before the vertex changes, as each
                // needs the old x, y and z.
                float r[3];
                for (uint32_t j = 0; j < 3; ++j)
                    r[j] = pf::Add(pf::Add(pf::Mul(one, m[12 + j]), pf::Mul(p.z, m[8 + j])),
                                   pf::Add(pf::Mul(p.y, m[4 + j]), pf::Mul(p.x, m[j])));
                p.x = r[0], p.y = r[1], p.z = r[2];
            }
        } else {
            kept = Clip(v, tw, th);
        }
        // A dropped glyph is still written, but the cursor stays, so the channel's next glyph
        // overwrites it. If the second of three is dropped, the third lands at offset 144 and the
        // last 144 bytes are not touched.
        const uint32_t at = cursors_[channel];
        for (uint32_t q = 0; q < 6; ++q) {
            const uint32_t a = at + 24 * q;
            PutF(a, v[q].x);
            PutF(a + 4, v[q].y);
            PutF(a + 8, v[q].z);
            Put32(a + 12, v[q].colour);
            PutF(a + 16, v[q].u);
            PutF(a + 20, v[q].v);
        }
        if (kept)
            cursors_[channel] += 144;
        else
            --counts_[channel];
    }

    // The clip against the style's rectangle; false when the glyph is dropped
    // (the vertices as written before the clip).
    bool Clip(Vertex (&v)[6], uint32_t tw, uint32_t th) const {
        const uint32_t cx = W(style_ + 44), cy = W(style_ + 48), cw = W(style_ + 52), ch = W(style_ + 56);
        if ((cx | cy | cw | ch) == 0) return true;
        const float left = static_cast<float>(static_cast<int32_t>(cx)), right = static_cast<float>(static_cast<int32_t>(cx + cw));
        const float top = static_cast<float>(static_cast<int32_t>(cy)), bottom = static_cast<float>(static_cast<int32_t>(cy + ch));
        // The comparisons are strict: a glyph that only touches an edge is kept.
        if (v[0].y > bottom || top > v[2].y || v[0].x > right || left > v[1].x) return false;
        const float sx = F(style_ + 28), sy = F(style_ + 32);
        const float fw = static_cast<float>(tw), fh = static_cast<float>(th);
        for (Vertex& p : v) {
            // The texture coordinate is moved before x, because it needs the old distance. With
            // left 10, x 4, scale 2 and width 256, u grows by 3/256.
            if (left > p.x) {
                p.u = pf::Add(p.u, pf::Div(pf::Div(pf::Sub(left, p.x), sx), fw));
                p.x = left;
            } else if (p.x > right) {
                p.u = pf::Sub(p.u, pf::Div(pf::Div(pf::Sub(p.x, right), sx), fw));
                p.x = right;
            }
            if (top > p.y) {
                p.v = pf::Add(p.v, pf::Div(pf::Div(pf::Sub(top, p.y), sy), fh));
                p.y = top;
            } else if (p.y > bottom) {
                p.v = pf::Sub(p.v, pf::Div(pf::Div(pf::Sub(p.y, bottom), sy), fh));
                p.y = bottom;
            }
        }
        return true;
    }

    const GuestImage& image_;
    uint32_t font_, style_, base_, used_ = 0, face_ = 0;
    std::optional<std::array<float, 16>> turn_;
    float left_ = 0, top_ = 0, letter_ = 0, line_spacing_ = 0;
    std::array<uint32_t, 4> counts_{}, cursors_{}, starts_{};
    std::vector<std::array<float, 2>> pens_ = std::vector<std::array<float, 2>>(2048);
    Drawn out_;
};

}  // namespace

// Each call uses a fresh Writer and only reads the image. For a text address of 0 the slots come
// back as passed in.
Drawn Draw(const GuestImage& image, uint32_t font, uint32_t style, uint32_t text, uint32_t write_base,
           std::vector<uint8_t> before, const std::optional<std::array<float, 16>>& turn) {
    return Writer(image, font, style, write_base, std::move(before), turn).Run(text);
}

}  // namespace strings_font_test::draw_model
