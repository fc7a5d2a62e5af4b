// The font's first draw pass, native. Single precision with each operation
// rounded as the guest rounds it (the translated functions' instruction
// helpers), conversions to 16 and 8 bits the low bits of a saturated 64-bit
// conversion. The slots are taken and the chunk opened and closed as the
// title's list functions do; every check that can decline comes before the
// first write, and once they pass every request fits.
#include "strings_and_font/font_draw.h"

#include "c_runtime/string_functions.h"
#include "command_list/allocation.h"
#include "command_list/chunks.h"
#include "command_list/list_record.h"
#include "font_steps.h"
#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "guest/truncate_to_integer.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/font_draw.h"
#include "records/strings_font.h"
#include "strings_and_font/font.h"
#include "strings_and_font/guest_words.h"

namespace strings_and_font {
namespace {

namespace sf = strings_font;
namespace fo = strings_font::font;
namespace sy = strings_font::style;
namespace un = strings_font::unit;
namespace fd = font_draw;
namespace cm = font_draw::command;
namespace st = font_draw::state;
namespace vx = font_draw::vertex;
namespace cl = command_list;

using ppc_ops::Fadds;
using ppc_ops::Fdivs;
using ppc_ops::Fmuls;
using ppc_ops::Fsubs;
using ppc_ops::Lfs;
using ppc_ops::Stfs;
using ppc_ops::UnsignedWordToSingle;
using ppc_ops::WordToSingle;

constexpr uint32_t kChannels = st::kChannels;

uint32_t Low8(double x) { return static_cast<uint8_t>(guest::TruncateToInt64(x)); }
uint32_t Low16(double x) { return static_cast<uint16_t>(guest::TruncateToInt64(x)); }

// The glyph map entry's packed halfword of unit u in the current part.
uint32_t Packed(const uint8_t* base, uint32_t font, uint32_t u) {
    const uint32_t glyphs = Word(base, Word(base, font + fo::kCurrentPart) + sf::part::kGlyphs);
    return Unit(base, glyphs + 4 * u + sf::glyph::kPacked);
}

// Units the counts and the layout pass over without a glyph.
bool NoGlyph(uint32_t u) { return u == un::kLineFeed || u == un::kSpace || font_steps::NoRoom(u); }

// Whether the style turns its text: r = rotation x the double at 0x82007C78
// (rounded) is not float(r truncated to int); a NaN turns.
bool Turned(uint8_t* base, uint32_t style) {
    const double r = Fmuls(Lfs(base, style + sy::kRotation), ppc_ops::Lfd(base, fd::data::kRotationTest));
    const double whole = WordToSingle(static_cast<uint32_t>(guest::TruncateToInt32(r)));
    return !(r == whole);
}

// One slot of the list with words {a, b} or {a, b, c}; the rest as it was.
class Recorder {
public:
    Recorder(uint8_t* base, uint32_t list) : base_(base), list_(list) {}
    uint32_t Take() { return cl::TakeSlots(base_, list_, 1); }
    uint32_t Words(uint32_t a, uint32_t b) {
        const uint32_t slot = Take();
        SetWord(base_, slot + 0, a);
        SetWord(base_, slot + 4, b);
        return slot;
    }
    uint32_t Words(uint32_t a, uint32_t b, uint32_t c) {
        const uint32_t slot = Words(a, b);
        SetWord(base_, slot + 8, c);
        return slot;
    }
    void One(uint32_t a) { SetWord(base_, Take(), a); }

private:
    uint8_t* base_;
    uint32_t list_;
};

// The edges of the style's clip rectangle as singles (the sums in 32 bits).
struct Clip {
    Clip(uint8_t* base, uint32_t style)
        : x(Word(base, style + sy::kClipX)),
          y(Word(base, style + sy::kClipY)),
          width(Word(base, style + sy::kClipWidth)),
          height(Word(base, style + sy::kClipHeight)),
          left(WordToSingle(x)),
          right(WordToSingle(x + width)),
          top(WordToSingle(y)),
          bottom(WordToSingle(y + height)) {}
    bool Off() const { return x == 0 && y == 0 && width == 0 && height == 0; }
    // Font::OutCode of (px, py): 1 left, 2 right, else 4; 8 above, 16 below,
    // else 32. A NaN counts as inside.
    uint32_t Code(double px, double py) const {
        const uint32_t h = left > px ? 1u : px > right ? 2u : 4u;
        return h | (top > py ? 8u : py > bottom ? 16u : 32u);
    }
    uint32_t x, y, width, height;
    double left, right, top, bottom;
};

// One axis of a clipped vertex, its coordinate at `at` and its texture
// coordinate at `tex`: with the code's bit `before` (left of or above the
// rectangle) moved onto `low`, the texture coordinate raised by the distance
// / the layout scale / the texture's size; with the next bit (right of or
// below) onto `high`, lowered.
void ClampAxis(uint8_t* base, uint32_t at, uint32_t tex, uint32_t code, uint32_t before, double low, double high,
               double scale, uint32_t size) {
    const double p = Lfs(base, at);
    const double texels = UnsignedWordToSingle(size);
    if (code & before) {
        Stfs(base, tex, Fadds(Lfs(base, tex), Fdivs(Fdivs(Fsubs(low, p), scale), texels)));
        Stfs(base, at, low);
    } else if (code & (before << 1)) {
        Stfs(base, tex, Fsubs(Lfs(base, tex), Fdivs(Fdivs(Fsubs(p, high), scale), texels)));
        Stfs(base, at, high);
    }
}

// Font::ClipGlyph of the six vertices at `at`: false, nothing written, for a
// glyph wholly outside; else each vertex moved onto the edges it passes,
// its texture coordinate by the clipped distance / the layout scale / the
// texture size.
bool ClipGlyph(uint8_t* base, uint32_t font, uint32_t style, uint32_t at) {
    const Clip clip(base, style);
    if (clip.Off()) return true;
    constexpr uint32_t k = vx::kBytes;
    if (Lfs(base, at + vx::kY) > clip.bottom || clip.top > Lfs(base, at + 2 * k + vx::kY) ||
        Lfs(base, at + vx::kX) > clip.right || clip.left > Lfs(base, at + k + vx::kX))
        return false;
    QEL_LOG_ONCE("sub_821082A0 Font::OutCode");
    const uint32_t part = Word(base, font + fo::kCurrentPart);
    for (uint32_t v = at; v != at + vx::kGlyphBytes; v += k) {
        const uint32_t code = clip.Code(Lfs(base, v + vx::kX), Lfs(base, v + vx::kY));
        ClampAxis(base, v + vx::kX, v + vx::kU, code, 1, clip.left, clip.right, Lfs(base, style + sy::kScaleX),
                  Word(base, part + sf::part::kWidth));
        ClampAxis(base, v + vx::kY, v + vx::kV, code, 8, clip.top, clip.bottom, Lfs(base, style + sy::kScaleY),
                  Word(base, part + sf::part::kHeight));
    }
    return true;
}

// Font::AddGlyph of unit u at (x, y) in `colour`, the text not turned: the
// cell's quad at the channel's cursor, clipped; a dropped glyph gives its
// place back.
void AddGlyph(uint8_t* base, uint32_t font, uint32_t style, uint32_t u, double x, double y, uint32_t colour) {
    const uint32_t part = Word(base, font + fo::kCurrentPart);
    const uint32_t entry = Word(base, part + sf::part::kGlyphs) + 4 * u;
    const uint32_t cell = Unit(base, entry + sf::glyph::kCell);
    const uint32_t channel = Unit(base, entry + sf::glyph::kPacked) & sf::glyph::kChannelMask;
    const uint32_t header = Word(base, part + sf::part::kHeader);
    const uint32_t cw = Unit(base, header + 0), ch = Unit(base, header + 2);
    const uint32_t tw = Word(base, part + sf::part::kWidth), th = Word(base, part + sf::part::kHeight);
    const uint32_t columns = (cw == 0 ? 0u : tw / cw) & 0xFFFFu;
    const uint32_t row = (columns == 0 ? 0u : cell / columns) & 0xFFFFu;
    const uint32_t column = cell - columns * row;

    const double fcw = UnsignedWordToSingle(cw), fch = UnsignedWordToSingle(ch);
    const double gw = Fmuls(Fmuls(Lfs(base, style + sy::kGlyphScaleX), Lfs(base, style + sy::kScaleX)), fcw);
    const double gh = Fmuls(Fmuls(Lfs(base, style + sy::kGlyphScaleY), Lfs(base, style + sy::kScaleY)), fch);
    const double ftw = UnsignedWordToSingle(tw), fth = UnsignedWordToSingle(th);
    const double left_u = Fdivs(UnsignedWordToSingle(column * cw), ftw);
    const double top_v = Fdivs(UnsignedWordToSingle(row * ch), fth);
    const double right_u = Fadds(left_u, Fdivs(fcw, ftw));
    const double bottom_v = Fadds(top_v, Fdivs(fch, fth));
    const double right_x = Fadds(x, gw), bottom_y = Fadds(y, gh);

    const uint32_t cursor_word = st::kCursors + 4 * channel;
    const uint32_t at = Word(base, cursor_word);
    const double z = Lfs(base, fd::data::kZero);
    const double corners[vx::kPerGlyph][4] = {{x, y, left_u, top_v},
                                              {right_x, y, right_u, top_v},
                                              {x, bottom_y, left_u, bottom_v},
                                              {x, bottom_y, left_u, bottom_v},
                                              {right_x, y, right_u, top_v},
                                              {right_x, bottom_y, right_u, bottom_v}};
    for (uint32_t k = 0; k < vx::kPerGlyph; ++k) {
        const uint32_t v = at + vx::kBytes * k;
        Stfs(base, v + vx::kX, corners[k][0]);
        Stfs(base, v + vx::kY, corners[k][1]);
        Stfs(base, v + vx::kZ, z);
        SetWord(base, v + vx::kColour, colour);
        Stfs(base, v + vx::kU, corners[k][2]);
        Stfs(base, v + vx::kV, corners[k][3]);
    }
    QEL_LOG_ONCE("sub_82108C90 Font::ClipGlyph");
    if (ClipGlyph(base, font, style, at)) {
        SetWord(base, cursor_word, at + vx::kGlyphBytes);
    } else {
        const uint32_t count = st::kCounts + 4 * channel;
        SetWord(base, count, Word(base, count) - 1);
        SetWord(base, cursor_word, at);
    }
}

// Font::LineCount: 1 plus the line feeds before the first 0 or 0xFFD1, 16 bits.
uint32_t LineCount(const uint8_t* base, uint32_t text) {
    uint32_t lines = 1;
    for (uint32_t at = text;; at += 2) {
        const uint32_t u = Unit(base, at);
        if (u == un::kEnd || u == un::kPageBreak) return lines;
        if (u == un::kLineFeed) lines = (lines + 1) & 0xFFFFu;
    }
}

// (alpha << 24) | red << 16 | green << 8 | blue of the style's colour, alpha
// the opacity times the factor at 0x82000C44 kept to 8 bits.
uint32_t StyleColour(uint8_t* base, uint32_t style) {
    const uint32_t alpha = Low8(Fmuls(Lfs(base, fd::data::kColourScale), Lfs(base, style + sy::kOpacity)));
    const uint32_t at = style + sy::kColour;
    return alpha << 24 | guest::load_be<uint8_t>(base, at) << 16 | guest::load_be<uint8_t>(base, at + 1) << 8 |
           guest::load_be<uint8_t>(base, at + 2);
}

// Font::BuildVertices of an unturned text of `length` units: line by line,
// each glyph added, and its pen record for the second pass when the style
// asks for one.
void BuildVertices(uint8_t* base, uint32_t font, uint32_t text, uint32_t length) {
    const uint32_t style = Word(base, font + fo::kParams);
    const uint32_t plain = StyleColour(base, style);
    uint32_t colour = plain;
    const uint32_t lines = LineCount(base, text);
    uint32_t line = 0;
    double x = FontLineX(base, font, text);
    double y = FontLineY(base, font, lines, 0, x);
    bool first = true;
    for (uint32_t i = 0; i < length; ++i) {
        const uint32_t u = Unit(base, text + 2 * i);
        if (u == un::kColourReset) {
            colour = plain;
            continue;
        }
        if (u == un::kLineFeed) {
            line = (line + 1) & 0xFFFFu;
            x = FontLineX(base, font, text + 2 * (i + 1));
            y = FontLineY(base, font, lines, line, x);
            continue;
        }
        if (u >= un::kFirstColour) {
            const uint32_t entry = font + fo::kColours + 3 * (0xFFFFu - u);
            colour = (plain & 0xFF000000u) | guest::load_be<uint8_t>(base, entry) << 16 |
                     guest::load_be<uint8_t>(base, entry + 1) << 8 | guest::load_be<uint8_t>(base, entry + 2);
            continue;
        }
        if (u != un::kSpace) {
            if (first) QEL_LOG_ONCE("sub_82109560 Font::AddGlyph");
            first = false;
            AddGlyph(base, font, style, u, x, y, colour);
            // qel-fix: as the translation, no pen record past the 2,048 the
            // font holds (the title writes over its spacings and shaders).
            if (Word(base, style + sy::kSecondPass) != 0 && i < fd::kPenCount) {
                const uint32_t pen = font + fo::kPens + 8 * i;
                Stfs(base, pen + 0,
                     ppc_ops::Fmadds(Lfs(base, style + sy::kSecondOffsetX), Lfs(base, style + sy::kScaleX), x));
                Stfs(base, pen + 4,
                     ppc_ops::Fmadds(Lfs(base, style + sy::kSecondOffsetY), Lfs(base, style + sy::kScaleY), y));
            }
        }
        const double scale = Lfs(base, style + sy::kGlyphScaleX);
        const double advance =
            UnsignedWordToSingle(Low16(Fmuls(UnsignedWordToSingle(Packed(base, font, u) >> sf::glyph::kAdvanceShift), scale)));
        const double step = Fadds(advance, Lfs(base, font + fo::kLetterSpacing));
        x = ppc_ops::Fmadds(step, Lfs(base, style + sy::kScaleX), x);
    }
}

}  // namespace

uint64_t FontDrawPass(uint8_t* base, uint32_t font, uint32_t text) {
    if (text == 0) return kDrawNothing;
    QEL_LOG_ONCE("sub_82108210 Font::CountGlyphs");
    const uint32_t length = c_runtime::Wcslen(base, text);
    uint32_t counts[kChannels] = {};
    for (uint32_t i = 0; i < length; ++i) {
        const uint32_t u = Unit(base, text + 2 * i);
        if (!NoGlyph(u)) ++counts[Packed(base, font, u) & sf::glyph::kChannelMask];
    }
    if (length == 0) {
        for (uint32_t c = 0; c < kChannels; ++c) SetWord(base, st::kCounts + 4 * c, 0);
        return kDrawNothing;
    }
    const uint32_t style = Word(base, font + fo::kParams);
    const uint32_t list = Word(base, font + fo::kCommandList);
    if (Turned(base, style)) return kDrawDeclined;
    const bool open = guest::load_be<uint8_t>(base, list + cl::kOpenFlag) != 0;
    if (!open && Word(base, cl::kOpenChunkCount) != 0) return kDrawDeclined;
    uint64_t slots = cm::kFixedSlots;
    for (uint32_t c = 0; c < kChannels; ++c)
        if (counts[c] != 0) slots += uint64_t{vx::kGlyphSlots} * counts[c] + cm::kChannelSlots;
    if (Word(base, list + cl::kUsed) + slots >= Word(base, list + cl::kCapacity)) return kDrawDeclined;

    QEL_LOG_ONCE("sub_82109EF0 Font::DrawPass");
    for (uint32_t c = 0; c < kChannels; ++c) SetWord(base, st::kCounts + 4 * c, counts[c]);
    cl::OpenChunk(base, list);
    Recorder put(base, list);
    const uint32_t head = put.Take();
    guest::store_be<uint16_t>(base, head + cm::kHeadKind, cm::kHeadKindValue);
    SetWord(base, head + cm::kHeadLink, 0);
    SetWord(base, st::kHead, head);

    put.Words(cm::kTexture, 1, 0);
    put.Words(0, Word(base, Word(base, font + fo::kCurrentPart) + sf::part::kTexture));
    put.Words(cm::kRenderStates, 5, 0);
    for (const auto& state : cm::kStates) put.Words(state[0], state[1]);
    const Clip clip(base, style);
    if (clip.Off()) {
        put.Words(cm::kRenderStates, 1, 0);
        put.Words(cm::kScissorOff[0], cm::kScissorOff[1]);
    } else {
        put.Words(cm::kScissor, 1, 0);
        const uint32_t rect = put.Take();
        const uint32_t edges[4] = {clip.x, clip.y, clip.width, clip.height};
        for (uint32_t k = 0; k < 4; ++k) guest::store_be<uint16_t>(base, rect + 2 * k, static_cast<uint16_t>(edges[k]));
    }
    put.Words(cm::kSamplerStates, 3, 0);
    for (const auto& sampler : cm::kSamplers) put.Words(sampler[0], sampler[1], sampler[2]);
    put.Words(cm::kDeclaration, 1, 0);
    put.One(Word(base, font + fo::kDeclaration));
    put.Words(cm::kVertexShader, 1, 0);
    put.One(Word(base, font + fo::kVertexShader));

    for (uint32_t c = 0; c < kChannels; ++c) {
        uint32_t vertices = 0;
        if (counts[c] != 0) {
            const uint32_t bytes = counts[c] * vx::kGlyphBytes;
            put.Words(cm::kRawBytes, bytes, 0);
            vertices = cl::AllocateBytes(base, list, bytes, false);
        }
        SetWord(base, st::kCursors + 4 * c, vertices);
        SetWord(base, st::kStarts + 4 * c, vertices);
    }

    QEL_LOG_ONCE("sub_82109AA8 Font::BuildVertices");
    BuildVertices(base, font, text, length);

    for (uint32_t c = 0; c < kChannels; ++c) {
        const uint32_t count = Word(base, st::kCounts + 4 * c);
        if (count == 0) continue;
        put.Words(cm::kPixelShader, 1, 0);
        put.One(Word(base, font + fo::kPixelShaders + 4 * c));
        put.Words(cm::kDraw, 1, 0);
        const uint32_t draw = put.Take();
        SetWord(base, draw + 0, cm::kTriangleList);
        guest::store_be<uint16_t>(base, draw + 4, static_cast<uint16_t>(count * vx::kPerGlyph));
        guest::store_be<uint16_t>(base, draw + 6, static_cast<uint16_t>(vx::kBytes));
        SetWord(base, draw + 8, Word(base, st::kStarts + 4 * c));
    }
    put.Words(cm::kRenderStates, 1, 0);
    put.Words(cm::kRestore[0], cm::kRestore[1]);
    put.Words(cm::kClose, 0, 0);
    cl::CloseChunk(base, list);
    return kDrawn | uint64_t{Word(base, st::kHead)} << 32;
}

void FontDrawSetUp(uint8_t* base, uint32_t font, uint32_t params) {
    QEL_LOG_ONCE("sub_8210A400 Font::Draw");
    FontSetParams(base, font, params);
    const uint32_t face = Word(base, params + sy::kPart);
    SetWord(base, font + fo::kCurrentPart, Word(base, font + fo::kParts + 4 * face));
}

uint32_t TextDrawSetUp(uint8_t* base, uint32_t params) {
    QEL_LOG_ONCE("sub_8210A758 Text::Draw");
    const uint32_t font = Word(base, sf::kFontWord);
    FontDrawSetUp(base, font, params);
    return font;
}

}  // namespace strings_and_font
