// The title's graphics device record in guest memory: the image of the GPU's
// constant and render registers, five 64-bit dirty masks and the device's
// bookkeeping. Every word is big-endian; offsets are from the device's guest
// address. The setters write registers and OR dirty bits; only the renderer's
// reader and the GPR flush clear them.
#pragma once

#include <cstdint>
#include <iterator>

#include "guest/byte_order.h"

namespace graphics::device_state {

// Dirty masks: 64-bit words, bit 0 the value's least significant bit.
inline constexpr uint32_t kVertexConstantsDirty = 0x00;
inline constexpr uint32_t kPixelConstantsDirty = 0x08;
inline constexpr uint32_t kRegistersDirty0 = 0x10;  // blocks 2180, 2200, the fetch constants, update flags
inline constexpr uint32_t kRegistersDirty1 = 0x18;  // blocks 2000, 2100, 2280, the boolean and loop constants
inline constexpr uint32_t kRegistersDirty2 = 0x20;  // blocks 2300, 2380

// Register image.
inline constexpr uint32_t kFetchConstants = 0x400;          // 32 texture fetch constants of 6 words
inline constexpr uint32_t kFetchConstantSize = 24;
inline constexpr uint32_t kFetchConstantCount = 32;
inline constexpr uint32_t kVertexFloatConstants = 0x700;    // 256 x 16 bytes
inline constexpr uint32_t kPixelFloatConstants = 0x1700;    // 256 x 16 bytes
inline constexpr uint32_t kFloatConstantSize = 16;
inline constexpr uint32_t kBoolConstants = 0x2700;          // 8 words, 256 booleans
inline constexpr uint32_t kPixelBoolConstants = 0x2710;     // pixel booleans 0-127
inline constexpr uint32_t kLoopConstants = 0x2720;          // 32 words
inline constexpr uint32_t kRenderRegisters = 0x2800;        // the seven blocks, to +0x29DF

// The dirty bit shared by every boolean and loop constant (word 1).
inline constexpr uint32_t kConstantsDirtyBit = 1;

// Update flags in word 0 that the setters set.
inline constexpr uint32_t kUpdateDepthStencilBit = 49;  // blend control, depth surface, depth and stencil states
inline constexpr uint32_t kUpdateAlphaTestBit = 50;
inline constexpr uint32_t kUpdateVertexFormatBit = 51;  // vertex stride or declaration changed
inline constexpr uint32_t kUpdateAfterGprFlushBit = 52;

// What the renderer copies of each dirty word (the update flags masked off).
inline constexpr uint64_t kReadMask0 = 0x1FFFFFFFFFFFFull;
inline constexpr uint64_t kReadMask1 = 0xFFFFFFFFFFFFFFEull;
inline constexpr uint64_t kReadMask2 = 0x3C3FFFFFFFFFull;

// A block of render registers: register r lies at offset + 4 (r - first) and
// owns dirty bit first_bit - (r - first) of its dirty word.
struct RegisterBlock {
    uint32_t first;       // first register number
    uint32_t count;
    uint32_t offset;      // device-record offset of the first register
    uint32_t dirty_word;  // kRegistersDirty0/1/2
    uint32_t first_bit;
};

inline constexpr RegisterBlock kRegisterBlocks[] = {
    {0x2000, 16, 0x2800, kRegistersDirty1, 38},
    {0x2100, 21, 0x284C, kRegistersDirty1, 22},
    {0x2180, 5, 0x28A0, kRegistersDirty0, 48},
    {0x2200, 12, 0x28B4, kRegistersDirty0, 11},
    {0x2280, 21, 0x28E4, kRegistersDirty1, 59},
    {0x2300, 38, 0x2938, kRegistersDirty2, 37},
    {0x2380, 4, 0x29D0, kRegistersDirty2, 45},
};

// Where a render register lies and which dirty bit it owns.
struct RegisterPlace {
    uint32_t offset;
    uint32_t dirty_word;
    uint32_t bit;
};

// The place of register `reg` within `block`, which holds it.
constexpr RegisterPlace PlaceIn(const RegisterBlock& block, uint32_t reg) {
    const uint32_t index = reg - block.first;
    return {block.offset + 4 * index, block.dirty_word, block.first_bit - index};
}
constexpr bool Holds(const RegisterBlock& block, uint32_t reg) { return reg - block.first < block.count; }

// The place of render register `reg`; {0, 0, 0} for a number outside the
// seven blocks (no register of the record has offset 0). Written out block by
// block, not as a loop, so that a constant register folds to its place.
constexpr RegisterPlace PlaceOf(uint32_t reg) {
    return Holds(kRegisterBlocks[0], reg)   ? PlaceIn(kRegisterBlocks[0], reg)
           : Holds(kRegisterBlocks[1], reg) ? PlaceIn(kRegisterBlocks[1], reg)
           : Holds(kRegisterBlocks[2], reg) ? PlaceIn(kRegisterBlocks[2], reg)
           : Holds(kRegisterBlocks[3], reg) ? PlaceIn(kRegisterBlocks[3], reg)
           : Holds(kRegisterBlocks[4], reg) ? PlaceIn(kRegisterBlocks[4], reg)
           : Holds(kRegisterBlocks[5], reg) ? PlaceIn(kRegisterBlocks[5], reg)
           : Holds(kRegisterBlocks[6], reg) ? PlaceIn(kRegisterBlocks[6], reg)
                                            : RegisterPlace{0, 0, 0};
}
static_assert(std::size(kRegisterBlocks) == 7);

static_assert(PlaceOf(0x2200).offset == 0x28B4);
static_assert(PlaceOf(0x2294).bit == 39 && PlaceOf(0x2294).dirty_word == kRegistersDirty1);
static_assert(PlaceOf(0x2380).bit == 45 && PlaceOf(0x2380).dirty_word == kRegistersDirty2);
static_assert(PlaceOf(0x2383).offset == 0x29DC);

// Offset of texture fetch constant k and its dirty bit in word 0 (43 - k).
constexpr uint32_t FetchConstantOffset(uint32_t k) { return kFetchConstants + kFetchConstantSize * k; }
// The PowerPC's 64-bit right shift of the top bit by k + 20: nothing for a
// shift of 64 or more (bit 6 of k + 20 set).
constexpr uint64_t FetchConstantDirtyMask(uint32_t k) {
    const uint32_t shift = (k + 20) & 0x7F;
    return shift & 0x40 ? 0 : (0x8000000000000000ull >> shift);
}
static_assert(FetchConstantDirtyMask(5) == 0x0000004000000000ull);

// ORs `bits` into the 64-bit dirty word at `word` of the device.
inline void MarkDirty(uint8_t* base, uint32_t device, uint32_t word, uint64_t bits) {
    const uint32_t at = device + word;
    guest::store_be<uint64_t>(base, at, guest::load_be<uint64_t>(base, at) | bits);
}

// Render register `reg`: its word and its dirty bit.
inline uint32_t LoadRegister(const uint8_t* base, uint32_t device, uint32_t reg) {
    return guest::load_be<uint32_t>(base, device + PlaceOf(reg).offset);
}
inline void StoreRegister(uint8_t* base, uint32_t device, uint32_t reg, uint32_t value) {
    const RegisterPlace place = PlaceOf(reg);
    guest::store_be<uint32_t>(base, device + place.offset, value);
    MarkDirty(base, device, place.dirty_word, uint64_t{1} << place.bit);
}
// Replaces the bits of `mask` in register `reg` with those of `value`.
inline void StoreRegisterField(uint8_t* base, uint32_t device, uint32_t reg, uint32_t mask, uint32_t value) {
    const uint32_t word = LoadRegister(base, device, reg);
    StoreRegister(base, device, reg, (word & ~mask) | (value & mask));
}

// Device bookkeeping read or written by the setters.
inline constexpr uint32_t kRenderStateSetters = 0x38;          // 96 x u32
inline constexpr uint32_t kSamplerStateSetters = 0x1B8;        // 20 x u32
inline constexpr uint32_t kRenderStateSecondWords = 0x208;     // 96 x u32
inline constexpr uint32_t kSamplerStateSecondWords = 0x388;    // 20 x u32
inline constexpr uint32_t kCurrentFence = 0x2A1C;
inline constexpr uint32_t kFenceMask = 0x2A20;
inline constexpr uint32_t kRegisterF01 = 0x2A24;
inline constexpr uint32_t kShaderGprAllocation = 0x2A28;
inline constexpr uint32_t kClearedWord0 = 0x2A30;              // cleared by SetDefaultState
inline constexpr uint32_t kClearedWord1 = 0x2A34;
inline constexpr uint32_t kTilingFlag = 0x2A38;                // byte
inline constexpr uint32_t kDepthFlag0 = 0x2A3A;                // byte
inline constexpr uint32_t kDepthFlag1 = 0x2A3B;                // byte
inline constexpr uint32_t kVertexDeclaration = 0x2D20;
inline constexpr uint32_t kShaderStreamStrides = 0x2D30;       // u8 per stream
inline constexpr uint32_t kPendingBlendControl = 0x2D48;
inline constexpr uint32_t kBlendFlags = 0x2D4C;
inline constexpr uint32_t kScissorTestEnable = 0x2D50;
inline constexpr uint32_t kColorWriteEnableValues = 0x2D54;    // 4 x u32
inline constexpr uint32_t kZEnableValue = 0x2D64;
inline constexpr uint32_t kStencilEnableValue = 0x2D68;
inline constexpr uint32_t kPointSpriteEnableValue = 0x2D6C;
inline constexpr uint32_t kPointSizeValue = 0x2D74;
inline constexpr uint32_t kPointSizeMinValue = 0x2D78;
inline constexpr uint32_t kPointSizeMaxValue = 0x2D7C;
inline constexpr uint32_t kSamplerMaxAnisotropy = 0x2D94;      // u8 x 26
inline constexpr uint32_t kSamplerMaxMipLevel = 0x2DAE;        // u8 x 26
inline constexpr uint32_t kSamplerMinMipLevel = 0x2DC8;        // u8 x 26
inline constexpr uint32_t kSamplerZFilter = 0x2DE2;            // u8 x 26
inline constexpr uint32_t kHighPrecisionBlendValues = 0x2DFC;  // 4 x u32
inline constexpr uint32_t kBuiltInDeclaration = 0x2EA0;        // 76 bytes
inline constexpr uint32_t kFvf = 0x2F90;
inline constexpr uint32_t kIndexBuffer = 0x2F94;
inline constexpr uint32_t kRenderTargets = 0x2F98;             // 4 pointers
inline constexpr uint32_t kDepthStencilSurface = 0x2FA8;
inline constexpr uint32_t kStreamBuffers = 0x2FAC;             // pointer per stream
inline constexpr uint32_t kStreamStrides = 0x2FF0;             // u8 per stream, in words
inline constexpr uint32_t kSamplerTextures = 0x3000;           // pointer per sampler
inline constexpr uint32_t kViewport = 0x3068;                  // X, Y, Width, Height, MinZ, MaxZ
inline constexpr uint32_t kScissorRect = 0x3080;               // left, top, right, bottom
inline constexpr uint32_t kVertexShader = 0x3094;
inline constexpr uint32_t kDefaultWord0 = 0x30A0;              // 0xFFFFFFFF after SetDefaultState
inline constexpr uint32_t kDefaultWord1 = 0x30A4;
inline constexpr uint32_t kDefaultWord2 = 0x30A8;
inline constexpr uint32_t kTilingTargets = 0x30B4;             // 5 pointers
inline constexpr uint32_t kTileCount = 0x30C8;                 // tiles of predicated tiling
inline constexpr uint32_t kTilingDepthWord = 0x3270;
inline constexpr uint32_t kTilingWidthLimit = 0x3274;
inline constexpr uint32_t kTilingHeightLimit = 0x3278;
inline constexpr uint32_t kPendingFenceWrite = 0x3370;
inline constexpr uint32_t kPendingFenceEnd = 0x3374;
inline constexpr uint32_t kPresentIntervalValue = 0x33B8;
inline constexpr uint32_t kGammaRamp = 0x3528;                 // 3 x 256 x u16: red, green, blue
inline constexpr uint32_t kDeviceRecordSize = 0x4E50;

inline constexpr uint32_t kSamplerCount = 26;

}  // namespace graphics::device_state
