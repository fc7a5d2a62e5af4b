#include "support/text_files.h"

#include "guest/byte_order.h"
#include "records/font_lifetime.h"
#include "records/strings_font.h"
#include "support/package_file.h"
#include "support/packed_table.h"
#include "support/title_constants.h"

namespace test_support::text_files {
namespace {

namespace sf = strings_font;
namespace fl = font_lifetime;
namespace tw = test_support::physics::string_table_words;

// The first word of a face's texture entry: the face's number after it.
constexpr uint32_t kTextureMark = 0x7E570000u;

// A face's glyph table: the cell size, then a map entry for every code unit;
// the units of the printable ASCII range have cells of the cell's width.
std::vector<uint8_t> GlyphTable(const FaceShape& shape) {
    std::vector<uint8_t> bytes(fl::kGlyphTableBytes, 0);
    const auto put = [&bytes](uint32_t at, uint32_t word) {
        for (uint32_t k = 0; k < 4; ++k) bytes[at + k] = static_cast<uint8_t>(word >> (24 - 8 * k));
    };
    put(0, (shape.cell_width << 16) | shape.cell_height);
    for (uint32_t unit = 0x20; unit < 0x7F; ++unit)
        put(4 + sf::glyph::kBytes * unit, ((unit - 0x20) << 16) | (shape.cell_width << sf::glyph::kAdvanceShift));
    return bytes;
}

}  // namespace

FaceShape FaceShapeOf(uint32_t face) { return {12 + 2 * face, 16 + 2 * face, 256, 128 + 64 * face}; }

std::u16string BankString(uint32_t bank, uint32_t k) {
    std::u16string text = u"bank ";
    for (const char c : std::to_string(bank) + " text " + std::to_string(k)) text.push_back(static_cast<char16_t>(c));
    return text;
}

std::vector<uint8_t> FaceFile(uint32_t face) {
    PackedTable table;
    table.Add(GlyphTable(FaceShapeOf(face)));
    table.AddWords({kTextureMark + face, 0x11223344u});
    return table.Bytes();
}

std::vector<uint8_t> FacePackageFile(uint32_t face) {
    const FaceShape shape = FaceShapeOf(face);
    // The 13 words of the texture header: the resource word (type 3), the
    // fetch constant's format and base (+32), its size (+36: width - 1,
    // height - 1 from bit 13), one level (+44) and dimension 1 (+48 bits 9-10).
    std::vector<uint32_t> header(13, 0);
    header[0] = 3;
    header[8] = kFaceTextureFormat;
    header[9] = (shape.texture_width - 1) | (shape.texture_height - 1) << 13;
    header[12] = 1u << 9;
    const PackageBytes package = BuildPackageFile(
        {{"GLYF", "cells", {shape.cell_width, shape.cell_height}}, {"TX2D", "face" + std::to_string(face), header}},
        shape.texture_width * shape.texture_height * kFaceTexelBytes);
    PackedTable table;
    table.Add(GlyphTable(shape));
    table.Add(package.bytes);
    return table.Bytes();
}

std::vector<uint8_t> BankFile(uint32_t bank, bool scrambled) {
    PackedTable table;
    const uint32_t count = tw::Bound(bank + 1, scrambled) - tw::Bound(bank, scrambled);
    for (uint32_t k = 0; k < count; ++k) {
        std::vector<uint8_t> units;
        for (const char16_t unit : BankString(bank, k)) {
            units.push_back(static_cast<uint8_t>(unit >> 8));
            units.push_back(static_cast<uint8_t>(unit));
        }
        units.insert(units.end(), {0, 0});
        table.Add(units);
    }
    return table.Bytes();
}

void AnswerPackageLoad(PPCContext& ctx, uint8_t* base, uint32_t textures) {
    const uint32_t face = guest::load_be<uint32_t>(base, static_cast<uint32_t>(ctx.r4)) - kTextureMark;
    // The holder's first word keeps the face's texture (the package's own
    // words are the platform's).
    guest::store_be<uint32_t>(base, static_cast<uint32_t>(ctx.r3), textures + kTextureStride * face);
    ctx.r3 = 0;
}

void AnswerResourceAt(PPCContext& ctx, uint8_t* base) {
    ctx.r3 = guest::load_be<uint32_t>(base, static_cast<uint32_t>(ctx.r3));
}

void AnswerLevelDesc(PPCContext& ctx, uint8_t* base, uint32_t textures) {
    const FaceShape shape = FaceShapeOf((static_cast<uint32_t>(ctx.r3) - textures) / kTextureStride);
    const uint32_t desc = static_cast<uint32_t>(ctx.r5);
    for (uint32_t k = 0; k < fl::level_desc::kBytes; k += 4) guest::store_be<uint32_t>(base, desc + k, 0);
    guest::store_be<uint32_t>(base, desc + fl::level_desc::kWidth, shape.texture_width);
    guest::store_be<uint32_t>(base, desc + fl::level_desc::kHeight, shape.texture_height);
    ctx.r3 = 0;
}

}  // namespace test_support::text_files
