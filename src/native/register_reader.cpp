#include "native/register_reader.h"

#include <array>

#include "graphics/device_state/register_shadow.h"
#include "guest/byte_order.h"
#include "native/register_file.h"
#include "qel_pch.h"

namespace native {
namespace {

namespace ds = graphics::device_state;

constexpr uint32_t WordIndex(uint32_t dirty_word) { return (dirty_word - ds::kRegistersDirty0) / 8; }

constexpr ReadBlock FromRenderBlock(const ds::RegisterBlock& block) {
    return {block.first, block.count, 1, block.offset, WordIndex(block.dirty_word), block.first_bit};
}

constexpr std::array<ReadBlock, 9> kReadBlocks = {{
    FromRenderBlock(ds::kRegisterBlocks[0]),
    FromRenderBlock(ds::kRegisterBlocks[1]),
    FromRenderBlock(ds::kRegisterBlocks[2]),
    FromRenderBlock(ds::kRegisterBlocks[3]),
    FromRenderBlock(ds::kRegisterBlocks[4]),
    FromRenderBlock(ds::kRegisterBlocks[5]),
    FromRenderBlock(ds::kRegisterBlocks[6]),
    {0x4800, ds::kFetchConstantCount, 6, ds::kFetchConstants, 0, 43},  // fetch constant k: bit 43 - k
    {0x4900, 1, 40, ds::kBoolConstants, 1, ds::kConstantsDirtyBit},   // 8 boolean and 32 loop words
}};

constexpr uint64_t kReadMasks[3] = {ds::kReadMask0, ds::kReadMask1, ds::kReadMask2};
constexpr uint64_t kUpdateFlags = 0xFull << ds::kUpdateDepthStencilBit;  // word 0 bits 49-52

// Register 0x2183 (Wrap0-Wrap7) owns word 0 bit 45 and 0x2184 (Wrap8-Wrap15)
// bit 44; the title's Wrap setters set bit 45 for all sixteen.
constexpr uint64_t kWrapLowBit = uint64_t{1} << (ds::PlaceOf(0x2183).bit);
constexpr uint64_t kWrapHighBit = uint64_t{1} << (ds::PlaceOf(0x2184).bit);
static_assert(kWrapLowBit == uint64_t{1} << 45 && kWrapHighBit == uint64_t{1} << 44);

}  // namespace

void ReadRegisters(PPCContext& ctx, uint8_t* base, uint32_t device) {
    if (guest::load_be<uint64_t>(base, device + ds::kRegistersDirty0) & kUpdateFlags) {
        ctx.r3 = device;
        sub_822AED18(ctx, base);
    }
    RegisterFile& file = Registers();
    uint64_t read[3];
    for (uint32_t i = 0; i < 3; ++i) {
        const uint64_t word = guest::load_be<uint64_t>(base, device + ds::kRegistersDirty0 + 8 * i);
        read[i] = word & kReadMasks[i];
        file.Accumulate(i, word);
    }
    // qel-fix: the Wrap8-Wrap15 setters write register 0x2184 but set the dirty
    // bit of 0x2183, so 0x2184 would never reach the renderer; a set bit 45
    // now copies both registers (the record's words and bits stay as the
    // title leaves them).
    if (read[0] & kWrapLowBit) {
        read[0] |= kWrapHighBit;
        file.Accumulate(0, kWrapHighBit);
    }
    for (uint32_t word = ds::kVertexConstantsDirty; word <= ds::kRegistersDirty2; word += 8) {
        guest::store_be<uint64_t>(base, device + word, 0);
    }
    for (const ReadBlock& block : kReadBlocks) {
        for (uint32_t i = 0; i < block.bits; ++i) {
            if (!((read[block.word] >> (block.first_bit - i)) & 1)) continue;
            const uint32_t first = block.first_register + block.registers_per_bit * i;
            const uint32_t at = device + block.offset + 4 * block.registers_per_bit * i;
            for (uint32_t r = 0; r < block.registers_per_bit; ++r) {
                file.SetValue(first + r, guest::load_be<uint32_t>(base, at + 4 * r));
                file.MarkDirty(first + r);
            }
        }
    }
}

}  // namespace native
