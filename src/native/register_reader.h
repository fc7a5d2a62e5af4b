// The renderer's reader of the device record: before a draw it takes the
// register dirty words, clears the record's five dirty words and copies every
// dirty register block into its register file.
#pragma once

#include <cstdint>

#include "graphics/device_state/register_shadow.h"
#include "kivo/ppc_context.h"
#include "native/rariv_register_file.h"

namespace native {

// The title's pre-draw state update, run first when dirty word 0 has any of
// the update flags 49 to 52 set.
inline constexpr uint32_t kPreDrawUpdate = 0x822AED18u;

// A unit of the reader's copy: `bits` dirty bits from `first_bit` down, each
// standing for `registers_per_bit` registers that lie word after word in the
// record from `offset`.
struct ReadBlock {
    uint32_t first_register;
    uint32_t bits;
    uint32_t registers_per_bit;
    uint32_t offset;
    uint32_t word;  // 0, 1 or 2: RegistersDirty word
    uint32_t first_bit;
};

// Reads the device at `device` for a draw (r3 = the device when the pre-draw
// update runs; the other registers of `ctx` are the title's to change).
void ReadRegisters(PPCContext& ctx, uint8_t* base, uint32_t device);

// The renderer's draw-time reader. It copies only what is marked: the device
// dirty words handed over with MarkDeviceDirty and the per-block register
// marks that the register writers leave. The marks are process-wide and used
// on the render thread only; they start with every register marked, so the
// first read copies the whole shadow.

// One shadowed block as the marks see it. Register first + k of the block
// owns bit (first_bit + width - 1 - k) of device dirty word `word`; a mark
// stands for `words_a_mark` words (six for a fetch constant).
struct RegisterMarkBlock {
    uint32_t first_register;
    uint32_t marks;  // register marks the block holds
    uint32_t words_a_mark;
    uint32_t device_offset;
    uint32_t word;
    uint32_t first_bit;
    uint32_t width;
};

inline constexpr uint32_t kRegisterMarkBlockCount = 10;
inline constexpr uint32_t kFetchConstantBlock = 7;
inline constexpr uint32_t kBoolConstantBlock = 8;
inline constexpr uint32_t kLoopConstantBlock = 9;
inline constexpr uint32_t kShadowedWords = 349;

// The render-register blocks as the device record's layout gives them (their
// dirty bits run down from the block's first bit), then the constants.
constexpr RegisterMarkBlock MarkBlockOf(const graphics::device_state::RegisterBlock& block) {
    return {block.first, block.count, 1, block.offset, (block.dirty_word - graphics::device_state::kRegistersDirty0) / 8,
            block.first_bit + 1 - block.count, block.count};
}

inline constexpr RegisterMarkBlock kRegisterMarkBlocks[kRegisterMarkBlockCount] = {
    MarkBlockOf(graphics::device_state::kRegisterBlocks[0]),
    MarkBlockOf(graphics::device_state::kRegisterBlocks[1]),
    MarkBlockOf(graphics::device_state::kRegisterBlocks[2]),
    MarkBlockOf(graphics::device_state::kRegisterBlocks[3]),
    MarkBlockOf(graphics::device_state::kRegisterBlocks[4]),
    MarkBlockOf(graphics::device_state::kRegisterBlocks[5]),
    MarkBlockOf(graphics::device_state::kRegisterBlocks[6]),  // 0x2380-0x2383, bits 42-45
    {0x4800, graphics::device_state::kFetchConstantCount, 6, graphics::device_state::kFetchConstants, 0, 12, 32},
    {0x4900, 8, 1, graphics::device_state::kBoolConstants, 1, 1, 1},
    {0x4908, 32, 1, graphics::device_state::kLoopConstants, 1, 1, 1},
};

// The device dirty-word bits the reader copies; the rest (the shader-load
// bits 49-52 of word 0 among them) are never copied.
inline constexpr uint64_t kDeviceMarkMasks[3] = {0x1FFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFEull, 0x3C3FFFFFFFFFull};

struct RegisterReadStats {
    uint64_t reads = 0;
    uint64_t reads_changed = 0;
    uint64_t words_shadowed = 0;
    uint64_t words_copied = 0;
    uint64_t words_changed = 0;
    uint64_t block_changed[kRegisterMarkBlockCount] = {};
};

// ORs device dirty words (in number form) into the pending ones.
void MarkDeviceDirty(uint64_t a, uint64_t b, uint64_t c);
// Adds register marks from a guest mask whose most significant bit stands for
// `first` (MarkRegistersDirty, register_file.h, calls this too); registers
// outside the shadowed blocks are ignored.
void AddRegisterMarks(uint32_t first, uint64_t mask);
// A guest mask whose most significant bit stands for fetch constant 0.
void MarkFetchConstantsDirty(uint64_t mask);

// Copies every marked register of the device at guest `device` into
// `registers` and clears every mark.
void ReadRegisters(uint8_t* base, uint32_t device, kivo::graphics::RegisterFile& registers);
// The same, adding the read to `stats`; true when any word changed.
bool ReadRegisters(uint8_t* base, uint32_t device, kivo::graphics::RegisterFile& registers,
                   RegisterReadStats& stats);

// The marks as the process starts: every register marked, no device word.
void ResetRegisterMarks();

}  // namespace native
