/*
 * Runs one guest function twice from the same start, once per setting of the native flag, and
 * lists how the two results differ. A test seeds the device record, adjusts dirty words and binds
 * ring writers first; RunDeviceForms then clones the image for each run, and the image passed in
 * serves as the "before" state. Registers are compared first, then the device record by words,
 * then the remaining written memory by bytes, all through one reporter that caps the list. The
 * native flag and the host's floating-point control word are shared by the whole run, so both are
 * saved and put back.
 */
#include "support/device_forms.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <map>

#include <fmt/format.h>
#include <xmmintrin.h>

#include "graphics/device_state/register_shadow.h"
#include "graphics/flags.h"
#include "guest/fp_mode.h"
#include "guest/image_layout.h"
#include "guest/indirect_call.h"
#include "qel_pch.h"

namespace test_support {
namespace {

namespace ds = graphics::device_state;

constexpr size_t kMaxReported = 24;
constexpr uint32_t kSeededStack = 0x1000;  // bytes below the entry r1
constexpr uint32_t kRingEntrySize = 24;

constexpr const char* kDirtyNames[5] = {"VertexConstantsDirty", "PixelConstantsDirty", "RegistersDirty word 0",
                                        "RegistersDirty word 1", "RegistersDirty word 2"};

uint32_t NextSeeded(uint32_t& state) {  // xorshift32: never 0 from a non-zero state
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

// Keeps the first 24 lines but counts every difference. With 30 of them the list ends up with 24
// lines and a closing one that gives 30, so Close must come after the last Add.
struct Reporter {
    std::vector<std::string>& out;
    size_t total = 0;
    void Add(std::string line) {
        if (total++ < kMaxReported) out.push_back(std::move(line));
    }
    void Close() {
        if (total > kMaxReported) out.push_back(fmt::format("... {} differences in all", total));
    }
};

void CompareRecord(const GuestImage& translated, const GuestImage& native, uint32_t device, Reporter& report) {
    for (uint32_t i = 0; i < 5; ++i) {
        const uint64_t t = translated.Read<uint64_t>(device + 8 * i);
        const uint64_t n = native.Read<uint64_t>(device + 8 * i);
        if (t != n) {
            report.Add(fmt::format("{} (+0x{:02X}): translated 0x{:016X}, native 0x{:016X} (bits differing 0x{:016X})",
                                   kDirtyNames[i], 8 * i, t, n, t ^ n));
        }
    }
    // The five 64-bit dirty words take up 0x00 to 0x27, so the 32-bit words start at 0x28 and no
    // difference is reported twice.
    for (uint32_t offset = 0x28; offset < ds::kDeviceRecordSize; offset += 4) {
        const uint32_t t = translated.Read<uint32_t>(device + offset);
        const uint32_t n = native.Read<uint32_t>(device + offset);
        if (t != n) {
            report.Add(fmt::format("device +0x{:04X}: translated 0x{:08X}, native 0x{:08X}", offset, t, n));
        }
    }
}

void CompareOtherMemory(const GuestImage& before, const GuestImage& translated, const GuestImage& native,
                        uint32_t device, uint32_t entry_sp, const ScratchMask& exempt, Reporter& report) {
    const uint32_t stack_low = kStackTop - kStackSize;
    std::vector<uint8_t> left, right;
    uint64_t covered_until = 0;
    for (const auto& [start, end] : WrittenRanges(translated, native)) {
        // Ranges may overlap, and only the part past the last covered end is compared: after [0,
        // 0x3000), a range [0x1000, 0x5000) is read from 0x3000. This counts on the ranges coming
        // in ascending order of start.
        const uint64_t offset = std::max(start, covered_until);
        if (offset >= end) continue;
        covered_until = end;
        const uint64_t length = end - offset;
        left.resize(length);
        right.resize(length);
        translated.window().ReadBacking(offset, left.data(), length);
        native.window().ReadBacking(offset, right.data(), length);
        ForEachDifferingByte(left.data(), right.data(), length, [&](uint64_t i) {
            const uint32_t address = kivo::memory::GuestWindow::GuestAddressOfBacking(offset + i);
            // The unsigned subtraction tests both ends at once: an address below the device wraps
            // to a huge value and fails the comparison. The ring and stack tests below work the
            // same way.
            if (address - device < ds::kDeviceRecordSize) return true;  // compared word by word
            if (address - kFakeRing < kFakeRingSize || exempt.Covers(address)) return true;
            if (address - stack_low < entry_sp - stack_low) {
                const uint8_t was = before.base()[address];
                // If the byte was 0xC5 and only one form changed it, it is skipped; if the forms
                // left 0x00 and 0x01, both wrote it and it is reported. Bytes at or above the
                // entry r1 get no such allowance.
                if (left[i] == was || right[i] == was) return true;  // a temporary of one form only
            }
            report.Add(fmt::format("guest byte 0x{:08X}: translated 0x{:02X}, native 0x{:02X}", address, left[i],
                                   right[i]));
            return true;
        });
    }
}

// The function at a guest address as the program would reach it: a function
// placed in the image's lookup table (a test's fake), the program's function
// table, then the runtime's resolver.
PPCFunc* FunctionAt(PPCContext& ctx, const GuestImage& image, uint32_t address) {
    // The range test must come first, since an address outside the code range has no slot to read.
    // The slot holds a host pointer, so it is copied as it stands, without a byte swap.
    if (address - guest::kCodeBase <= guest::kLookupLastOffset) {
        PPCFunc* slot;
        std::memcpy(&slot, image.base() + guest::LookupSlotAddress(address), sizeof(slot));
        if (slot) return slot;
    }
    for (const PPCFuncMapping* m = qel::kFunctionTable; m->host; ++m) {
        if (m->guest == address) return m->host;
    }
    return guest::FindFunction(ctx, image.base(), address);
}

}  // namespace

void SeedDeviceRecord(const GuestImage& image, uint32_t seed, uint32_t device) {
    // The generator would stay at 0 for ever from a zero state, so seed 0 gets a fixed start of
    // its own.
    uint32_t state = seed ? seed * 0x9E3779B9u : 0x2545F491u;
    if (!state) state = 1;
    for (uint32_t offset = 0; offset < ds::kDeviceRecordSize; offset += 4) image.Write<uint32_t>(device + offset, NextSeeded(state));
    const uint32_t entry_sp = DeviceContext(device).r1;
    // Each word carries its own offset, from 0xC5C50000 at the lowest address to 0xC5C50FFC just
    // below the entry r1. CompareOtherMemory needs this known content to tell which form touched a
    // byte.
    for (uint32_t offset = 0; offset < kSeededStack; offset += 4) {
        image.Write<uint32_t>(entry_sp - kSeededStack + offset, 0xC5C50000u | offset);
    }
}

PPCContext DeviceContext(uint32_t device) {
    PPCContext ctx = MakeContext();
    ctx.r3 = device;
    return ctx;
}

void PrintTo(const DirtyWords& dirty, std::ostream* out) {
    *out << fmt::format("{{0x{:X}, 0x{:X}, 0x{:X}, 0x{:X}, 0x{:X}}}", dirty.words[0], dirty.words[1], dirty.words[2],
                        dirty.words[3], dirty.words[4]);
}

DirtyWords ReadDirtyWords(const GuestImage& image, uint32_t device) {
    DirtyWords dirty{};
    for (uint32_t i = 0; i < 5; ++i) dirty.words[i] = image.Read<uint64_t>(device + 8 * i);
    return dirty;
}

void WriteDirtyWords(const GuestImage& image, const DirtyWords& dirty, uint32_t device) {
    for (uint32_t i = 0; i < 5; ++i) image.Write<uint64_t>(device + 8 * i, dirty.words[i]);
}

FakeCallees::Behaviour FakeRing::Append(uint32_t address, std::optional<uint64_t> result) {
    // The count and the entries live in the image the call runs on, so each form fills the ring of
    // its own clone and the two can be compared afterwards.
    return [address, result](PPCContext& ctx, uint8_t* base) {
        const uint32_t count = guest::load_be<uint32_t>(base, kFakeRing);
        const uint32_t at = kFakeRing + 4 + kRingEntrySize * count;
        // The ring holds 2730 entries (4 + 24 * 2730 = 65524 of 65536 bytes). Later calls are
        // dropped and the count stays at 2730, but the result is still answered.
        if (at + kRingEntrySize <= kFakeRing + kFakeRingSize) {
            guest::store_be<uint32_t>(base, at, address);
            guest::store_be<uint32_t>(base, at + 4, static_cast<uint32_t>(ctx.r3));
            guest::store_be<uint64_t>(base, at + 8, ctx.r4);
            guest::store_be<uint32_t>(base, at + 16, static_cast<uint32_t>(ctx.r5));
            guest::store_be<uint32_t>(base, at + 20, static_cast<uint32_t>(ctx.r6));
            guest::store_be<uint32_t>(base, kFakeRing, count + 1);
        }
        // Set only after the entry is stored, because r3 is also the first argument being
        // recorded.
        if (result) ctx.r3 = *result;
    };
}

void FakeRing::BindWriterBody(uint32_t address, std::optional<uint64_t> result) {
    fakes_.BindBody(address, Append(address, result));
}

void FakeRing::BindWriter(uint32_t address, std::optional<uint64_t> result) {
    fakes_.Bind(address, Append(address, result));
}

std::vector<RingEntry> FakeRing::Entries(const GuestImage& image) {
    std::vector<RingEntry> entries;
    // The count is limited to what fits, so a stray value in the count word cannot carry the reads
    // past the ring.
    const uint32_t count = std::min(image.Read<uint32_t>(kFakeRing), (kFakeRingSize - 4) / kRingEntrySize);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t at = kFakeRing + 4 + kRingEntrySize * i;
        entries.push_back({image.Read<uint32_t>(at), image.Read<uint32_t>(at + 4), image.Read<uint64_t>(at + 8),
                           image.Read<uint32_t>(at + 16), image.Read<uint32_t>(at + 20)});
    }
    return entries;
}

DeviceFormsOutcome RunDeviceForms(const GuestImage& image, const PPCContext& ctx, uint32_t function,
                                  const ScratchMask& exempt, uint32_t device) {
    kivo::cvar::BoolValue& flag = FLAGS_native_device_state_storage_();
    const bool saved = flag.get();
    const unsigned host_control = _mm_getcsr();
    // Both runs get their own copy of the context and the image, so nothing the first writes is
    // seen by the second.
    DeviceFormsOutcome outcome{{}, ctx, ctx, image.Clone(), image.Clone()};

    flag.set(false);
    FunctionAt(outcome.translated, outcome.translated_image, function)(outcome.translated,
                                                                       outcome.translated_image.base());

    _mm_setcsr(host_control);  // each form starts from the same host mode
    flag.set(true);
    FunctionAt(outcome.native, outcome.native_image, function)(outcome.native, outcome.native_image.base());
    // Restored before the comparison, so later tests find the setting they had.
    flag.set(saved);
    _mm_setcsr(host_control);

    Reporter report{outcome.differences};
    const PPCContext& t = outcome.translated;
    const PPCContext& n = outcome.native;
    if (t.r3 != n.r3) report.Add(fmt::format("r3: translated 0x{:016X}, native 0x{:016X}", t.r3, n.r3));
    // Compared as bits: equal NaNs would differ as doubles, while 0.0 and -0.0 would pass as the
    // same.
    const uint64_t f1_t = std::bit_cast<uint64_t>(t.f1);
    const uint64_t f1_n = std::bit_cast<uint64_t>(n.f1);
    if (f1_t != f1_n) report.Add(fmt::format("f1: translated 0x{:016X}, native 0x{:016X}", f1_t, f1_n));
    const uint32_t flush_t = t.fp_control & guest::kFlushBits;
    const uint32_t flush_n = n.fp_control & guest::kFlushBits;
    if (flush_t != flush_n) {
        report.Add(fmt::format("flush bits: translated 0x{:04X}, native 0x{:04X}", flush_t, flush_n));
    }
    if (t.r1 != n.r1) report.Add(fmt::format("r1: translated 0x{:08X}, native 0x{:08X}", t.r1, n.r1));
    CompareRecord(outcome.translated_image, outcome.native_image, device, report);
    // The stack limit is the r1 both runs started from, not the one either left behind.
    CompareOtherMemory(image, outcome.translated_image, outcome.native_image, device, static_cast<uint32_t>(ctx.r1),
                       exempt, report);
    report.Close();
    return outcome;
}

}  // namespace test_support
