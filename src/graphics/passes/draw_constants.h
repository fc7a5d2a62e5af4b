// The draw constants' layout and reports: the five blocks every draw hands
// its shaders through set 1 (system, vertex floats, pixel floats, bool/loop,
// fetch), placed in the rings' 64 MiB constant blocks at dynamic offsets.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/passes/state.h"

namespace native {

inline constexpr uint64_t kConstantBlockSize = 0x4000000;  // 64 MiB
inline constexpr uint32_t kConstantBlocks = 5;
// The bytes each binding covers, in block order.
inline constexpr std::array<uint32_t, kConstantBlocks> kConstantRanges = {512, 4096, 4096, 160, 768};
inline constexpr uint32_t kDrawConstantBytes = 512 + 4096 + 4096 + 160 + 768;  // 9632
inline constexpr uint32_t kSystemBlock = 0, kVertexFloatBlock = 1, kPixelFloatBlock = 2, kBoolLoopBlock = 3,
                          kFetchBlock = 4;

// Where the device record keeps the float constants (16 bytes each, 256 per
// stage, big-endian) and the register file the bool/loop and fetch words.
inline constexpr uint32_t kVertexFloatConstants = 0x0700;
inline constexpr uint32_t kPixelFloatConstants = 0x1700;
inline constexpr uint32_t kBoolLoopRegisters = 0x4900;  // 8 boolean words, 32 loop words
inline constexpr uint32_t kFetchRegisters = 0x4800;     // 32 fetch constants of 6 words

// The float constant registers (0-255) a translation reads, ascending; the
// k-th is at bytes 16k to 16k + 15 of its packed block. Empty for none.
std::vector<uint32_t> FloatRegisters(const TranslatedShader* shader);

// Where a fetch block that differs from the last one written differs, for
// the constant-changes log: in a 6-word fetch constant that a texture or
// sampler of either shader names, in a 2-word vertex fetch constant the
// vertex shader reads (and whether only their first words differ).
struct FetchDifference {
    bool texture_read = false;
    bool vertex_read = false;
    bool vertex_address_only = false;  // every differing read vertex fetch constant differs in word 0 alone
};
FetchDifference CompareFetchBlocks(const uint32_t* last, const uint32_t* now, const TranslatedShader* vertex,
                                   const TranslatedShader* pixel);

// The periodic report's lines of the constants, "" when their condition
// does not hold: over `frames` frames; the repeated sets' percentages are of
// the draws that followed another draw.
std::string ConstantsReuseLine(const ConstantStats& stats, double frames);
std::string FetchDifferencesLine(const ConstantStats& stats);
std::string RepeatedSetOffsetsLine(const ConstantStats& stats, uint64_t following_draws);

}  // namespace native
