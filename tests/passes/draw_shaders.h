// The draws' test objects: where the title's device, surfaces, shader
// objects and buffers go in a test image, microcode the translator accepts
// (and one it refuses), and the registers a 1280 x 720 draw wants.
#pragma once

#include <cstdint>
#include <vector>

#include "native/rariv_register_file.h"
#include "support/guest_image.h"

namespace passes_test {

// Where the fixture keeps the title's objects (guest addresses) and the
// microcode and indices (physical addresses).
inline constexpr uint32_t kDrawDevice = test_support::kScratch + 0x10000u;
inline constexpr uint32_t kDrawColorSurface = test_support::kScratch + 0x20000u;
inline constexpr uint32_t kDrawDepthSurface = test_support::kScratch + 0x20100u;
inline constexpr uint32_t kVertexObject = test_support::kScratch + 0x21000u;
inline constexpr uint32_t kPixelObject = test_support::kScratch + 0x22000u;
inline constexpr uint32_t kIndexObject = test_support::kScratch + 0x23000u;
inline constexpr uint32_t kVertexMicrocode = 0x00100000u;
inline constexpr uint32_t kPixelMicrocode = 0x00101000u;
inline constexpr uint32_t kIndexData = 0x00200000u;
inline constexpr uint32_t kVertexData = 0x00300000u;
inline constexpr uint32_t kVertexFetchSlot = 0;  // vertex fetch constant 0

// The microcode of a vertex shader that fetches a 4-float position from
// vertex fetch constant 0 and exports it, and of a pixel shader that exports
// float constant 0 as colour 0; big-endian words as guest memory holds them.
std::vector<uint8_t> PositionVertexShader();
std::vector<uint8_t> ConstantColorPixelShader();
// A pixel shader that exports, as colour 0, the 2D texture of one fetch
// constant sampled at its first interpolator.
std::vector<uint8_t> TexturedPixelShader(uint32_t fetch_constant);
// A vertex shader whose one ALU instruction has no vector operation the
// translator knows.
std::vector<uint8_t> UntranslatableVertexShader();

// Writes the device's registers into the register file as the fixture's draw
// wants them: a 1280 x 720 viewport, colour writes on, no blending.
void WriteDrawRegisters(kivo::graphics::RegisterFile& registers);

// Writes the registers of `registers` that the draw reads into the device
// record's shadow (and marks every register for the next read).
void WriteShadowRegisters(uint8_t* base, uint32_t device, const kivo::graphics::RegisterFile& registers);

}  // namespace passes_test
