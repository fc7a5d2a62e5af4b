/*
 * Copies registers from the big-endian device record into a renderer register file, with dirty
 * bits choosing what to copy. Two readers live here, each built on constant tables that turn a bit
 * into a register number and a record offset. The first takes the dirty words from the record
 * itself, clears them there and fills the file that Registers() returns. The second never looks at
 * the record's dirty words: callers leave bits in g_marks, and the next read drains them into the
 * file it is given.
 */
#include "native/register_reader.h"

#include <array>

#include "graphics/device_state/register_shadow.h"
#include "guest/byte_order.h"
#include "native/register_file.h"
#include "qel_pch.h"

namespace native {
namespace {

namespace ds = graphics::device_state;

// The dirty words lie 8 bytes apart, so an offset 16 past kRegistersDirty0 gives index 2.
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
    // This test comes before the words are taken below, so any dirty bits the update sets or
    // clears count for this same draw.
    if (guest::load_be<uint64_t>(base, device + ds::kRegistersDirty0) & kUpdateFlags) {
        ctx.r3 = device;
        sub_822AED18(ctx, base);
    }
    RegisterFile& file = Registers();
    uint64_t read[3];
    for (uint32_t i = 0; i < 3; ++i) {
        const uint64_t word = guest::load_be<uint64_t>(base, device + ds::kRegistersDirty0 + 8 * i);
        read[i] = word & kReadMasks[i];
        // The file gets the whole word, while the copy below sees just the bits that kReadMasks
        // lets through.
        file.Accumulate(i, word);
    }
    // qel-fix: the Wrap8-Wrap15 setters write register 0x2184 but set the dirty
    // bit of 0x2183, so 0x2184 would never reach the renderer; a set bit 45
    // now copies both registers (the record's words and bits stay as the
    // title leaves them).
    if (read[0] & kWrapLowBit) {
        // The bit is added after the masking above, so 0x2184 is copied whatever kReadMask0 holds
        // for bit 44.
        read[0] |= kWrapHighBit;
        file.Accumulate(0, kWrapHighBit);
    }
    // The words must be in read[] by now, as the copy below works from that array alone. The upper
    // bound is inclusive, so kRegistersDirty2 is cleared too.
    for (uint32_t word = ds::kVertexConstantsDirty; word <= ds::kRegistersDirty2; word += 8) {
        guest::store_be<uint64_t>(base, device + word, 0);
    }
    for (const ReadBlock& block : kReadBlocks) {
        for (uint32_t i = 0; i < block.bits; ++i) {
            if (!((read[block.word] >> (block.first_bit - i)) & 1)) continue;
            // Bits run down while registers run up. Fetch constant 2 has bit 43 - 2 = 41 and
            // covers six registers from 0x4800 + 12 = 0x480C, found 48 bytes into the block.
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

// ---- The draw-time reader over the pending marks ----

namespace native {
namespace {

// What one device dirty bit copies: `words` words from device + offset into
// registers from `first_register`; words = 0 for a bit that copies nothing.
struct DeviceBit {
    uint32_t first_register;
    uint32_t words;
    uint32_t offset;
};

using DeviceBitTable = std::array<std::array<DeviceBit, 64>, 3>;

// Turns the block list round, so that a reader holding a bit number finds its registers without a
// search. Entries no block claims stay zero, and their words = 0 makes the copy do nothing.
constexpr DeviceBitTable MakeDeviceBits() {
    DeviceBitTable table{};
    for (uint32_t b = 0; b < kRegisterMarkBlockCount; ++b) {
        const RegisterMarkBlock& block = kRegisterMarkBlocks[b];
        // These two blocks share one device bit of width 1 but hold 8 and 32 marks, so the formula
        // below would run past bit 0 at k = 2.
        if (b == kBoolConstantBlock || b == kLoopConstantBlock) continue;
        for (uint32_t k = 0; k < block.marks; ++k) {
            const uint32_t bit = block.first_bit + block.width - 1 - k;
            table[block.word][bit] = {block.first_register + k * block.words_a_mark, block.words_a_mark,
                                      block.device_offset + 4 * k * block.words_a_mark};
        }
    }
    // Bit 1 of word 1: the 8 boolean and 32 loop constant words in one go.
    table[1][1] = {0x4900, 40, 0x2700};
    return table;
}

constexpr DeviceBitTable kDeviceBits = MakeDeviceBits();

static_assert(kDeviceBits[0][12].first_register == 0x4800 + 6 * 31);
static_assert(kDeviceBits[0][0].first_register == 0x220B && kDeviceBits[0][48].first_register == 0x2180);
// Bit 41 of word 2 lies in a gap between blocks, which shows that unclaimed bits copy nothing.
static_assert(kDeviceBits[2][45].first_register == 0x2380 && kDeviceBits[2][41].words == 0);

constexpr uint32_t TotalShadowedWords() {
    uint32_t words = 0;
    for (const RegisterMarkBlock& block : kRegisterMarkBlocks) words += block.marks * block.words_a_mark;
    return words;
}
// The statistics read fills an array of kShadowedWords entries by walking these blocks with no
// bounds check, so the two totals must agree.
static_assert(TotalShadowedWords() == kShadowedWords);

constexpr uint32_t kAllBlocks = (1u << kRegisterMarkBlockCount) - 1;

// Work waiting for the next read. Bit j of blocks[b] is mark j of that block, lowest register
// first, the reverse of the device words. A block with marks to copy must have its bit in summary,
// or the read passes it over.
struct PendingMarks {
    uint64_t device[3] = {};
    uint64_t blocks[kRegisterMarkBlockCount];
    uint32_t summary = kAllBlocks;

    PendingMarks() {
        // Sets more bits than a block has marks; readers cut them back with LowBits(block.marks).
        for (uint64_t& marks : blocks) marks = ~uint64_t{0};
    }
};

PendingMarks g_marks;

// A shift by 64 is undefined in C++, hence the separate case for a full word.
constexpr uint64_t LowBits(uint32_t count) { return count >= 64 ? ~uint64_t{0} : (uint64_t{1} << count) - 1; }

// Swaps neighbouring bits, then pairs, then half bytes, and last the bytes, so bit 63 becomes bit
// 0.
uint64_t ReverseBits(uint64_t value) {
    value = ((value >> 1) & 0x5555555555555555ull) | ((value & 0x5555555555555555ull) << 1);
    value = ((value >> 2) & 0x3333333333333333ull) | ((value & 0x3333333333333333ull) << 2);
    value = ((value >> 4) & 0x0F0F0F0F0F0F0F0Full) | ((value & 0x0F0F0F0F0F0F0F0Full) << 4);
    return __builtin_bswap64(value);
}

void CopyWords(const uint8_t* base, uint32_t at, uint32_t first_register, uint32_t words,
               kivo::graphics::RegisterFile& registers) {
    for (uint32_t i = 0; i < words; ++i) {
        registers[first_register + i] = guest::load_be<uint32_t>(base, at + 4 * i);
    }
}

// The device dirty field of a block brought to the block's mark order.
uint64_t DeviceFieldAsMarks(const RegisterMarkBlock& block, const uint64_t device[3]) {
    const uint64_t field = (device[block.word] >> block.first_bit) & LowBits(block.width);
    // For 0x2380-0x2383 (bits 42-45), a set bit 45 gives field 8, which reverses to bit 60 and
    // shifts down by 60 to mark 0, register 0x2380.
    return ReverseBits(field) >> (64 - block.width);  // highest field bit -> mark 0
}

}  // namespace

void MarkDeviceDirty(uint64_t a, uint64_t b, uint64_t c) {
    // Bits gather over several calls until a read takes them; kDeviceMarkMasks is applied there,
    // not here.
    g_marks.device[0] |= a;
    g_marks.device[1] |= b;
    g_marks.device[2] |= c;
}

void AddRegisterMarks(uint32_t first, uint64_t mask) {
    const uint64_t reversed = ReverseBits(mask);  // bit k: register first + k
    for (uint32_t b = 0; b < kRegisterMarkBlockCount; ++b) {
        // A fetch constant mark stands for six registers, so a mask with one bit a register
        // doesn't fit it; MarkFetchConstantsDirty serves that block.
        if (b == kFetchConstantBlock) continue;
        const RegisterMarkBlock& block = kRegisterMarkBlocks[b];
        const uint32_t origin = block.first_register;
        uint64_t marks = 0;
        // Lines the mask up with the block. With origin 0x2380, a first of 0x2382 shifts left by
        // 2, so its top bit becomes mark 2; a first of 0x237F shifts right by 1, dropping the
        // register before the block. Distances of 64 or more can't overlap and would be undefined
        // shifts.
        if (first > origin) {
            if (first - origin < 64) marks = reversed << (first - origin);
        } else if (origin - first < 64) {
            marks = reversed >> (origin - first);
        }
        marks &= LowBits(block.marks);
        if (marks) {
            g_marks.blocks[b] |= marks;
            g_marks.summary |= 1u << b;
        }
    }
}

void MarkFetchConstantsDirty(uint64_t mask) {
    g_marks.blocks[kFetchConstantBlock] |= ReverseBits(mask);
    if (mask) g_marks.summary |= 1u << kFetchConstantBlock;
}

void ReadRegisters(uint8_t* base, uint32_t device, kivo::graphics::RegisterFile& registers) {
    for (uint32_t word = 0; word < 3; ++word) {
        uint64_t bits = g_marks.device[word] & kDeviceMarkMasks[word];
        g_marks.device[word] = 0;
        while (bits) {
            const DeviceBit& bit = kDeviceBits[word][__builtin_ctzll(bits)];
            CopyWords(base, device + bit.offset, bit.first_register, bit.words, registers);
            // Clears the lowest set bit, so the loop runs once for each bit set.
            bits &= bits - 1;
        }
    }
    uint32_t summary = g_marks.summary;
    while (summary) {
        const uint32_t b = static_cast<uint32_t>(__builtin_ctz(summary));
        summary &= summary - 1;
        const RegisterMarkBlock& block = kRegisterMarkBlocks[b];
        uint64_t marks = g_marks.blocks[b] & LowBits(block.marks);
        g_marks.blocks[b] = 0;
        while (marks) {
            const uint32_t j = static_cast<uint32_t>(__builtin_ctzll(marks));
            marks &= marks - 1;
            // Mark 3 of the fetch constants copies six words from 72 bytes into the block to
            // registers from 0x4812.
            CopyWords(base, device + block.device_offset + 4 * j * block.words_a_mark,
                      block.first_register + j * block.words_a_mark, block.words_a_mark, registers);
        }
    }
    g_marks.summary = 0;
}

bool ReadRegisters(uint8_t* base, uint32_t device, kivo::graphics::RegisterFile& registers,
                   RegisterReadStats& stats) {
    // Holds the shadowed registers in block order; the comparison after the read must walk the
    // blocks in the same order for `at` to match.
    std::array<uint32_t, kShadowedWords> before;
    uint32_t at = 0;
    for (const RegisterMarkBlock& block : kRegisterMarkBlocks) {
        for (uint32_t i = 0; i < block.marks * block.words_a_mark; ++i) before[at++] = registers[block.first_register + i];
    }
    // Taken before the read below, which clears the marks.
    const uint64_t device_marks[3] = {g_marks.device[0] & kDeviceMarkMasks[0], g_marks.device[1] & kDeviceMarkMasks[1],
                                      g_marks.device[2] & kDeviceMarkMasks[2]};
    const bool constants_marked = (device_marks[1] >> 1) & 1;
    for (uint32_t b = 0; b < kRegisterMarkBlockCount; ++b) {
        const RegisterMarkBlock& block = kRegisterMarkBlocks[b];
        uint64_t marks = (g_marks.summary >> b) & 1 ? g_marks.blocks[b] & LowBits(block.marks) : 0;
        if (b == kBoolConstantBlock || b == kLoopConstantBlock) {
            // DeviceFieldAsMarks would yield just mark 0 for a field one bit wide, yet the bit
            // copies all 40 words, so both blocks count in full.
            if (constants_marked) marks = LowBits(block.marks);
        } else {
            // A register marked both ways is copied twice by the read but counted once here.
            marks |= DeviceFieldAsMarks(block, device_marks);
        }
        stats.words_copied += static_cast<uint64_t>(__builtin_popcountll(marks)) * block.words_a_mark;
    }
    ReadRegisters(base, device, registers);
    stats.reads += 1;
    stats.words_shadowed += kShadowedWords;
    bool changed = false;
    at = 0;
    for (uint32_t b = 0; b < kRegisterMarkBlockCount; ++b) {
        const RegisterMarkBlock& block = kRegisterMarkBlocks[b];
        uint32_t differing = 0;
        for (uint32_t i = 0; i < block.marks * block.words_a_mark; ++i) {
            differing += before[at++] != registers[block.first_register + i];
        }
        stats.words_changed += differing;
        if (differing) {
            stats.block_changed[b] += 1;
            changed = true;
        }
    }
    if (changed) stats.reads_changed += 1;
    return changed;
}

// Drops pending device bits as well; the next read copies every shadowed block again.
void ResetRegisterMarks() { g_marks = PendingMarks{}; }

}  // namespace native
