// The text system's files as a test world's archive holds them, and the
// platform's texture layer beneath a face's package, answered: the font's
// faces (a packed table of the face's glyph table and its texture entry,
// whose first word names the face) and the string banks (a packed table of
// big-endian 16-bit texts, one for every id the bank's bounds give it).
// A face's texture package stand-ins hand out one texture record a face,
// `stride` bytes apart from the world's `textures` address; the texture's
// level 0 has the face's size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kivo/ppc_context.h"

namespace test_support::text_files {

// A face's shape: its glyph cell and its texture's size in texels (the row
// holds whole cells, so the face is taken).
struct FaceShape {
    uint32_t cell_width, cell_height, texture_width, texture_height;
};
FaceShape FaceShapeOf(uint32_t face);
// The strings of bank b as the bank files hold them: one for every id the
// bank's bounds give it.
std::u16string BankString(uint32_t bank, uint32_t k);

// Text::Load's banks: 0 and 15.
inline constexpr uint32_t kBanksLoaded = 0x8001;
// Face `face`'s file, and bank `bank`'s under the bounds of the set.
std::vector<uint8_t> FaceFile(uint32_t face);
std::vector<uint8_t> BankFile(uint32_t bank, bool scrambled);

// Face `face`'s file with its texture entry a resource package the
// platform's texture layer reads for real: entry 0 a record of another
// kind, entry 1 (the one the font binds) a 2D texture header of the face's
// size in 32-bit texels (format word 6, one level, dimension bits 1), its
// base address the data part's start, which holds the texels.
std::vector<uint8_t> FacePackageFile(uint32_t face);
inline constexpr uint32_t kFaceTextureFormat = 6, kFaceTexelBytes = 4;

// The texture layer beneath a face's package (its load, its resource and
// the size of its first level), translated functions a suite stands in for.
inline constexpr uint32_t kPackageLoad = 0x82596F68u, kResourceAt = 0x82597118u, kLevelDesc = 0x822A4F60u;
inline constexpr uint32_t kTextureStride = 0x40;
// ResourcePackage::Load: the holder (r3) keeps the texture of the face the
// entry (r4) names; answers 0.
void AnswerPackageLoad(PPCContext& ctx, uint8_t* base, uint32_t textures);
// ResourcePackage::ResourceAt: the texture the holder keeps.
void AnswerResourceAt(PPCContext& ctx, uint8_t* base);
// Texture::LevelDesc: the face's texture size into the description (r5); answers 0.
void AnswerLevelDesc(PPCContext& ctx, uint8_t* base, uint32_t textures);

}  // namespace test_support::text_files
