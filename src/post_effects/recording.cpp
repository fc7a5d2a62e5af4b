#include "post_effects/recording.h"

#include <atomic>

#include "base/log.h"
#include "command_list/list_record.h"
#include "command_list/reports.h"
#include "command_list/slot_diagnostics.h"
#include "command_list/slot_words.h"
#include "guest/byte_order.h"
#include "post_effects/once_lines.h"
#include "ppc_float_ops.h"
#include "records/post_effects.h"

namespace post_effects {
namespace {

using command_list::LoadWord;
namespace cl = command_list;

// The title words the helpers write: ONE as the quads' and the texel size's
// one, ZERO copied as it is.
constexpr uint32_t kOneWord = 0x8200882Cu;
constexpr uint32_t kZeroWord = 0x82000A34u;

// The commands.
constexpr uint32_t kRenderStates = 1;
constexpr uint32_t kSamplerStates = 2;
constexpr uint32_t kBlendControl = 3;
constexpr uint32_t kShaderConstants = 7;
constexpr uint32_t kRenderTargets = 23;
constexpr uint32_t kDepthSurface = 24;
constexpr uint32_t kResolve = 25;
constexpr uint32_t kSaveTargets = 34;
constexpr uint32_t kRestoreTargets = 35;

constexpr uint32_t kBlendValue = 0x00010001u;
// Shader constant words: pixel shader in the top byte, then the kind.
constexpr uint32_t kPixelFloats = 0x01010000u;
constexpr uint32_t kPixelBools = 0x01020000u;
constexpr uint32_t kTexelRegister = 32;

// The {setter offset, value} pairs of the begin and end blocks.
constexpr uint32_t kBeginStates[8][2] = {{96, 0},  {40, 0},  {304, 0}, {324, 1},
                                         {308, 0}, {312, 0}, {316, 0}, {320, 0}};
constexpr uint32_t kEndStates[8][2] = {{60, 0},   {40, 1},  {304, 1}, {324, 0},
                                       {308, 1}, {312, 1}, {316, 1}, {320, 1}};

constexpr uint32_t kBeginSlots = 24;
constexpr uint32_t kEndSlots = 13;
constexpr uint32_t kTargetSlots = 7;
constexpr uint32_t kConstantSlots = 2;
constexpr uint32_t kResolveSlots = 6;

// The resolve block's words.
constexpr uint32_t kResolveCopy = 2;
constexpr uint32_t kResolveCopyArea = 3;
constexpr uint32_t kResolveWordA = 0x18280186u;
constexpr uint32_t kResolveWordB = 0x1A220197u;
constexpr uint32_t kExponentShift = 26;

// A word at any guest address: one that would cross 2^32 wraps to the
// bottom of the window byte by byte, as the guest's addresses do.
void StoreWord(uint8_t* base, uint32_t address, uint32_t word) {
    if (address <= 0xFFFFFFFCu) {
        guest::store_be<uint32_t>(base, address, word);
        return;
    }
    for (uint32_t i = 0; i < 4; ++i) base[static_cast<uint32_t>(address + i)] = static_cast<uint8_t>(word >> (24 - 8 * i));
}

// The list's slots for a whole helper, taken at once: the first slot's
// address, or 0 when used + slots does not stay below the capacity (no wrap)
// or a slot diagnostic has to see the requests one by one. 0 either when a
// slot would lie at guest 0 (a list without storage, or one whose slots run
// past 2^32): the allocator answers such a slot as refused, and the
// translated helper then leaves it unwritten. The used count and the write
// pointer advance here, from the words already read, as the allocator
// advances them (a plain word, not an optional, and no second read: the
// helpers are called a few dozen times a frame).
[[gnu::always_inline]] inline uint32_t Take(uint8_t* base, uint32_t list, uint32_t slots) {
    if (cl::SlotDiagnosticsOn()) return 0;
    const uint32_t used = LoadWord(base, list + cl::kUsed);
    if (uint64_t{used} + slots >= LoadWord(base, list + cl::kCapacity)) return 0;
    const uint32_t at = LoadWord(base, list + cl::kWritePointer);
    if (at == 0 || at + uint64_t{slots} * cl::kSlotSize > (uint64_t{1} << 32)) return 0;
    StoreWord(base, list + cl::kUsed, used + slots);
    StoreWord(base, list + cl::kWritePointer, at + slots * cl::kSlotSize);
    return at;
}

// Words 0 and 1 of a slot; words 2 and 3 as they were.
void Put(uint8_t* base, uint32_t slot, uint32_t w0, uint32_t w1) {
    StoreWord(base, slot, w0);
    StoreWord(base, slot + 4, w1);
}

// Words 0 to 2 of a slot; word 3 as it was.
void Put(uint8_t* base, uint32_t slot, uint32_t w0, uint32_t w1, uint32_t w2) {
    Put(base, slot, w0, w1);
    StoreWord(base, slot + 8, w2);
}

// A command 1 with the eight pairs of `states` from `slot`: nine slots.
void RenderStates(uint8_t* base, uint32_t slot, const uint32_t (&states)[8][2]) {
    Put(base, slot, kRenderStates, 8, 0);
    for (uint32_t i = 0; i < 8; ++i) Put(base, slot + cl::kSlotSize * (1 + i), states[i][0], states[i][1]);
}

// The blend control's two slots from `slot`; the second one's address.
uint32_t BlendControl(uint8_t* base, uint32_t slot) {
    Put(base, slot, kBlendControl, 1, 0);
    Put(base, slot + cl::kSlotSize, 0, kBlendValue);
    return slot + cl::kSlotSize;
}

// The float constant command and its data slot from `slot`, the 16 bytes at
// `data` copied word by word; the data slot's address.
uint32_t FloatConstants(uint8_t* base, uint32_t slot, uint32_t data, uint32_t first, uint32_t count) {
    Put(base, slot, kShaderConstants, count, kPixelFloats | (first << 8) | count);
    const uint32_t at = slot + cl::kSlotSize;
    for (uint32_t i = 0; i < 16; i += 4) StoreWord(base, at + i, LoadWord(base, data + i));
    return at;
}

std::atomic<uint32_t> g_quads_past_bank{0};

}  // namespace

uint32_t word_answers::RecordBeginStates(uint8_t* base, uint32_t list) {
    guest::LogRunning(once::kRecordBeginStates);
    const uint32_t first = Take(base, list, kBeginSlots);
    if (first == 0) return 0;
    uint32_t slot = first;
    Put(base, slot, kSaveTargets, 1, 0);
    slot += 2 * cl::kSlotSize;  // the save command's item is reserved, not written
    Put(base, slot, kSamplerStates, 10, 0);
    for (uint32_t i = 0; i < 10; ++i) Put(base, slot + cl::kSlotSize * (1 + i), i / 2, 4 * (i % 2), 2);
    slot += 11 * cl::kSlotSize;
    RenderStates(base, slot, kBeginStates);
    return BlendControl(base, slot + 9 * cl::kSlotSize);
}

uint32_t word_answers::RecordEndStates(uint8_t* base, uint32_t list) {
    guest::LogRunning(once::kRecordEndStates);
    const uint32_t first = Take(base, list, kEndSlots);
    if (first == 0) return 0;
    Put(base, first, kRestoreTargets, 1, 0);
    RenderStates(base, first + 2 * cl::kSlotSize, kEndStates);
    return BlendControl(base, first + 11 * cl::kSlotSize);
}

uint32_t word_answers::RecordTargets(uint8_t* base, uint32_t list, uint32_t surface, uint32_t depth) {
    guest::LogRunning(once::kRecordTargets);
    const uint32_t first = Take(base, list, kTargetSlots);
    if (first == 0) return 0;
    Put(base, first, kRenderTargets, 4, 0);
    for (uint32_t target = 0; target < 4; ++target) Put(base, first + cl::kSlotSize * (1 + target), target, surface);
    Put(base, first + 5 * cl::kSlotSize, kDepthSurface, 1, 0);
    const uint32_t last = first + 6 * cl::kSlotSize;
    StoreWord(base, last, depth);
    return last;
}

uint32_t word_answers::RecordPixelConstants(uint8_t* base, uint32_t list, uint32_t data, uint32_t first,
                                            uint32_t count) {
    guest::LogRunning(once::kRecordPixelConstants);
    const uint32_t slot = Take(base, list, kConstantSlots);
    if (slot == 0) return 0;
    return FloatConstants(base, slot, data, first, count);
}

uint32_t word_answers::RecordPixelBool(uint8_t* base, uint32_t list, uint32_t value, uint32_t reg) {
    guest::LogRunning(once::kRecordPixelBool);
    const uint32_t slot = Take(base, list, kConstantSlots);
    if (slot == 0) return 0;
    Put(base, slot, kShaderConstants, 1, kPixelBools | (reg << 8) | 1u);
    const uint32_t at = slot + cl::kSlotSize;
    StoreWord(base, at, value);
    return at;
}

uint32_t word_answers::RecordTexelSize(uint8_t* base, uint32_t list, double width, double height) {
    guest::LogRunning(once::kRecordTexelSize);
    const uint32_t slot = Take(base, list, kConstantSlots);
    if (slot == 0) return 0;
    const double one = ppc_ops::SingleBitsToDouble(LoadWord(base, kOneWord));
    const uint32_t zero = LoadWord(base, kZeroWord);
    Put(base, slot, kShaderConstants, 1, kPixelFloats | (kTexelRegister << 8) | 1u);
    const uint32_t at = slot + cl::kSlotSize;
    StoreWord(base, at, ppc_ops::DoubleToSingleBits(ppc_ops::Fdivs(one, width)));
    StoreWord(base, at + 4, ppc_ops::DoubleToSingleBits(ppc_ops::Fdivs(one, height)));
    StoreWord(base, at + 8, zero);
    StoreWord(base, at + 12, zero);
    return at;
}

uint32_t word_answers::RecordResolve(uint8_t* base, uint32_t effect, uint32_t list, uint32_t destination,
                                     uint32_t flags, uint32_t exponent, bool use_area) {
    guest::LogRunning(once::kRecordResolve);
    const uint32_t slot = Take(base, list, kResolveSlots);
    if (slot == 0) return 0;
    Put(base, slot, kResolve, 1, 0);
    const uint32_t block = slot + cl::kSlotSize;
    StoreWord(base, block + 0, use_area ? kResolveCopyArea : kResolveCopy);
    StoreWord(base, block + 4, flags | (exponent << kExponentShift));
    if (use_area) {
        const uint32_t x = LoadWord(base, effect + effect::kX), y = LoadWord(base, effect + effect::kY);
        StoreWord(base, block + 8, x);
        StoreWord(base, block + 12, y);
        StoreWord(base, block + 16, x + LoadWord(base, effect + effect::kWidth));
        StoreWord(base, block + 20, y + LoadWord(base, effect + effect::kHeight));
    }
    StoreWord(base, block + 24, destination);
    StoreWord(base, block + 36, 0);
    StoreWord(base, block + 40, 0);
    StoreWord(base, block + 44, 0x000000FFu);  // the bytes 0, 0, 0, 255
    StoreWord(base, block + 48, LoadWord(base, kZeroWord));
    StoreWord(base, block + 52, 0);
    StoreWord(base, block + 56, kResolveWordA);
    StoreWord(base, block + 60, exponent);
    StoreWord(base, block + 64, kResolveWordB);
    return block;
}

uint32_t AddQuad(uint8_t* base, uint32_t effect, uint32_t width, uint32_t height, double value, bool use_origin) {
    guest::LogRunning(once::kAddQuad);
    constexpr uint32_t kLastQuad = effect::kBankVertices - 3;
    uint32_t n = LoadWord(base, effect + effect::kVerticesUsed);
    // qel-fix: the store's bank holds 100 vertices and nothing bounds the
    // count, so a 34th quad between two recordings wrote into the other bank
    // and then over the count, the bank and the effect's own fields; past the
    // bank the quad takes the bank's last three vertices.
    if (n > kLastQuad) {
        if (cl::AdmitReport(g_quads_past_bank, "quads past a vertex bank")) {
            base::Log(base::LogLevel::kError,
                      "PostEffect::AddQuad: effect 0x{:08X} has used {} vertices of its bank of {}; the quad is "
                      "written over the bank's last three",
                      effect, n, effect::kBankVertices);
        }
        n = kLastQuad;
    }
    const uint32_t bank = LoadWord(base, effect + effect::kBank);
    StoreWord(base, effect + effect::kVerticesUsed, n + 3);
    const uint32_t vertex = effect + effect::kVertices + (bank * effect::kBankVertices + n) * effect::kVertexSize;

    // Unsigned words to float: exact in double, then one rounding to single.
    const auto to_float = [](uint32_t word) { return ppc_ops::Frsp(static_cast<double>(word)); };
    const double x0 = use_origin ? to_float(LoadWord(base, effect + effect::kX)) : 0.0;
    const double y0 = use_origin ? to_float(LoadWord(base, effect + effect::kY)) : 0.0;
    const double x1 = ppc_ops::Fadds(x0, to_float(width));
    const double y1 = ppc_ops::Fadds(y0, to_float(height));
    const uint32_t one = LoadWord(base, kOneWord), zero = LoadWord(base, kZeroWord);
    const uint32_t shade = ppc_ops::DoubleToSingleBits(value);
    const uint32_t corners[3][4] = {
        {ppc_ops::DoubleToSingleBits(x0), ppc_ops::DoubleToSingleBits(y0), zero, zero},
        {ppc_ops::DoubleToSingleBits(x1), ppc_ops::DoubleToSingleBits(y0), one, zero},
        {ppc_ops::DoubleToSingleBits(x0), ppc_ops::DoubleToSingleBits(y1), zero, one},
    };
    for (uint32_t i = 0; i < 3; ++i) {
        const uint32_t at = vertex + i * effect::kVertexSize;
        const uint32_t words[10] = {corners[i][0], corners[i][1], one, one, shade, shade, shade, one,
                                    corners[i][2], corners[i][3]};
        for (uint32_t k = 0; k < 10; ++k) StoreWord(base, at + 4 * k, words[k]);
    }
    return vertex;
}

}  // namespace post_effects
