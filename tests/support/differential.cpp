/*
 * Runs two forms of one function from the same context on separate clones of a guest image and
 * turns disagreements into lines of text. RunBothForms wraps the two settings of a switch as
 * callables and hands them to RunTwoForms, which makes both runs, compares registers and then has
 * CompareMemory check guest memory. CompareMemory and ChangedAddresses take their candidate ranges
 * from WrittenRanges, so they read back only what a window has recorded as written. The host's
 * floating-point control register is shared by both runs, so it is loaded before each and put back
 * before the comparison.
 */
#include "support/differential.h"

#include <algorithm>
#include <bit>
#include <map>

#include <fmt/format.h>
#include <xmmintrin.h>

#include "guest/fp_mode.h"

namespace test_support {
namespace {

// Caps the lines for memory only; register differences are listed in full.
constexpr size_t kMaxReported = 16;


void CompareMemory(const GuestImage& translated, const GuestImage& native, const ScratchMask& mask,
                   std::vector<std::string>& out) {
    std::vector<uint8_t> left, right;
    uint64_t covered_until = 0;
    size_t reported = 0, total = 0;
    for (const auto& [start, end] : WrittenRanges(translated, native)) {
        // Ranges come by rising start but may overlap, so the part already compared is skipped and
        // no byte is counted twice. After 0x1000 to 0x3000, a range 0x2000 to 0x4000 is read from
        // 0x3000 on, and one that ends at 0x2800 is passed over.
        const uint64_t offset = std::max(start, covered_until);
        if (offset >= end) continue;
        covered_until = end;
        const uint64_t length = end - offset;
        left.resize(length);
        right.resize(length);
        translated.window().ReadBacking(offset, left.data(), length);
        native.window().ReadBacking(offset, right.data(), length);
        ForEachDifferingByte(left.data(), right.data(), length, [&](uint64_t i) {
            // The mask holds guest addresses, so the backing offset has to be converted before it
            // is tested.
            const uint32_t address = kivo::memory::GuestWindow::GuestAddressOfBacking(offset + i);
            if (mask.Covers(address)) return true;
            ++total;
            // The total keeps counting past the cap: 20 differing bytes give 16 lines and a
            // closing one that says 20.
            if (reported++ < kMaxReported) {
                out.push_back(fmt::format("guest byte 0x{:08X}: translated 0x{:02X}, native 0x{:02X}", address,
                                          left[i], right[i]));
            }
            return true;
        });
    }
    if (total > kMaxReported) out.push_back(fmt::format("... {} differing bytes in all", total));
}

}  // namespace

bool ScratchMask::Covers(uint32_t address) const {
    return std::any_of(ranges.begin(), ranges.end(), [&](const Range& r) {
        // One unsigned comparison checks both ends. For a range at 0x1000 of length 0x20, 0x101F
        // gives 0x1F and is covered, while 0x0FFF wraps to 0xFFFFFFFF and is not. A length of 0
        // covers nothing.
        return address - r.address < r.length;
    });
}

// Every written range of either window, merged.
std::map<uint64_t, uint64_t> WrittenRanges(const GuestImage& a, const GuestImage& b) {
    std::map<uint64_t, uint64_t> ranges;
    auto add = [&](uint64_t offset, uint64_t length) {
        // A new key starts with end 0, so max takes the range's own end. When both windows wrote
        // from the same start, the longer range wins; ranges with different starts stay separate
        // entries.
        auto& end = ranges[offset];
        end = std::max(end, offset + length);
    };
    a.window().ForEachWrittenRange(add);
    b.window().ForEachWrittenRange(add);
    return ranges;
}

std::vector<uint32_t> ChangedAddresses(const GuestImage& before, const GuestImage& after, size_t most,
                                       const std::function<bool(uint32_t)>& keep) {
    std::vector<uint32_t> changed;
    // Kept from call to call: a long race compares megabytes after each of
    // thousands of calls, and fresh buffers cost as much as the comparison.
    static thread_local std::vector<uint8_t> left, right;
    for (const auto& [start, end] : WrittenRanges(before, after)) {
        // The visitor tests the limit only after adding an address, so this check is what keeps
        // the list empty when `most` is 0.
        if (changed.size() >= most) break;
        left.resize(end - start);
        right.resize(end - start);
        before.window().ReadBacking(start, left.data(), end - start);
        after.window().ReadBacking(start, right.data(), end - start);
        ForEachDifferingByte(left.data(), right.data(), end - start, [&](uint64_t i) {
            const uint32_t address = kivo::memory::GuestWindow::GuestAddressOfBacking(start + i);
            // `keep` runs while the shared buffers are being scanned, so it must not call
            // ChangedAddresses itself.
            if (!keep || keep(address)) changed.push_back(address);
            return changed.size() < most;
        });
    }
    return changed;
}

DifferentialOutcome RunBothForms(const GuestImage& image, const PPCContext& ctx, PPCFunc* function,
                                 kivo::cvar::BoolValue& flag, const ScratchMask& mask) {
    const bool saved = flag.get();
    auto outcome = RunTwoForms(
        image, ctx,
        [&](PPCContext& c, uint8_t* base) {
            // Both callables use the same flag, so each sets it right before its own call.
            flag.set(false);
            function(c, base);
        },
        [&](PPCContext& c, uint8_t* base) {
            flag.set(true);
            function(c, base);
        },
        mask);
    flag.set(saved);
    return outcome;
}

DifferentialOutcome RunTwoForms(const GuestImage& image, const PPCContext& ctx,
                                const std::function<void(PPCContext&, uint8_t*)>& translated,
                                const std::function<void(PPCContext&, uint8_t*)>& native, const ScratchMask& mask) {
    const unsigned host_control = _mm_getcsr();
    DifferentialOutcome outcome;
    GuestImage translated_image = image.Clone();
    GuestImage native_image = image.Clone();

    // Each form starts with the host in the mode the context gives, as a
    // guest caller leaves it (fp_control is the host image of that mode).
    outcome.translated = ctx;
    _mm_setcsr(ctx.fp_control);
    translated(outcome.translated, translated_image.base());

    outcome.native = ctx;
    // Loaded again because the first form may have left the host in another mode.
    _mm_setcsr(ctx.fp_control);
    native(outcome.native, native_image.base());
    _mm_setcsr(host_control);

    auto& out = outcome.differences;
    if (outcome.translated.r3 != outcome.native.r3) {
        out.push_back(fmt::format("r3: translated 0x{:016X}, native 0x{:016X}", outcome.translated.r3,
                                  outcome.native.r3));
    }
    // Comparing bits rather than values lets identical NaNs agree and makes +0 differ from -0.
    const uint64_t f1_t = std::bit_cast<uint64_t>(outcome.translated.f1);
    const uint64_t f1_n = std::bit_cast<uint64_t>(outcome.native.f1);
    if (f1_t != f1_n) out.push_back(fmt::format("f1: translated 0x{:016X}, native 0x{:016X}", f1_t, f1_n));
    // Other bits of fp_control may differ without being reported.
    const uint32_t flush_t = outcome.translated.fp_control & guest::kFlushBits;
    const uint32_t flush_n = outcome.native.fp_control & guest::kFlushBits;
    if (flush_t != flush_n) {
        out.push_back(fmt::format("flush bits: translated 0x{:04X}, native 0x{:04X}", flush_t, flush_n));
    }
    // The registers a called function keeps for its caller: the stack
    // pointer, r14 to r31 and f14 to f31 come back as they went in.
    for (unsigned n : {1u, 14u, 15u, 16u, 17u, 18u, 19u, 20u, 21u, 22u, 23u, 24u, 25u, 26u, 27u, 28u, 29u, 30u, 31u}) {
        // The two forms are compared with each other, not with ctx, so a change that both make
        // alike gives no line.
        if (outcome.translated.gpr(n) != outcome.native.gpr(n)) {
            out.push_back(fmt::format("r{}: translated 0x{:016X}, native 0x{:016X}", n, outcome.translated.gpr(n),
                                      outcome.native.gpr(n)));
        }
    }
    for (unsigned n = 14; n < 32; ++n) {
        const uint64_t t = std::bit_cast<uint64_t>(outcome.translated.fpr(n));
        const uint64_t v = std::bit_cast<uint64_t>(outcome.native.fpr(n));
        if (t != v) out.push_back(fmt::format("f{}: translated 0x{:016X}, native 0x{:016X}", n, t, v));
    }
    CompareMemory(translated_image, native_image, mask, out);
    return outcome;
}

}  // namespace test_support
