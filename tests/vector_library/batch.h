// Differential runs of many guest calls at once. A batch makes every call of
// a table in order on one guest image and writes each call's r3, f1 and flush
// bits into a results area, so that one comparison of the two forms' guest
// memory covers every call's outcome. Differences are named by the call whose
// operand block or result record they fall in.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include "guest/fp_mode.h"
#include "kivo/cvar.h"
#include "support/differential.h"
#include "support/guest_image.h"

namespace test_support {

inline constexpr uint32_t kOperandBlocks = 0x40000000u;  // call i's operands at + kBlockSize * i
inline constexpr uint32_t kBlockSize = 512;
inline constexpr uint32_t kResults = 0x50000000u;        // call i's outcome at + 32 * i

inline uint32_t BlockOf(size_t call) { return kOperandBlocks + kBlockSize * static_cast<uint32_t>(call); }

struct GuestCall {
    std::string name;
    uint64_t r3 = 0, r4 = 0, r5 = 0, r6 = 0;
    double f1 = 0.0, f2 = 0.0, f3 = 0.0;
    bool flush_on_entry = false;
};

struct Batch {
    PPCFunc* function = nullptr;
    std::vector<GuestCall> calls;
    bool record_f1 = true;      // false where the translated form leaves scratch in f1
    bool alternate = false;     // the native run flips the switch before every call
    kivo::cvar::BoolValue* flag = nullptr;
};

namespace detail {
inline const Batch*& RunningBatch() {
    static const Batch* batch = nullptr;
    return batch;
}

inline void RunBatch(PPCContext& ctx, uint8_t* base) {
    const Batch& batch = *RunningBatch();
    const PPCContext start = ctx;
    const bool native_run = batch.flag->get();
    for (size_t i = 0; i < batch.calls.size(); ++i) {
        const GuestCall& call = batch.calls[i];
        PPCContext c = start;
        c.r3 = call.r3, c.r4 = call.r4, c.r5 = call.r5, c.r6 = call.r6;
        c.f1 = call.f1, c.f2 = call.f2, c.f3 = call.f3;
        c.fp_control = call.flush_on_entry ? (start.fp_control | guest::kFlushBits) : start.fp_control;
        _mm_setcsr(c.fp_control);  // the host register matches the image on entry
        if (batch.alternate) batch.flag->set(native_run && i % 2 == 0);
        batch.function(c, base);
        const uint32_t record = kResults + 32 * static_cast<uint32_t>(i);
        uint64_t f1_bits;
        std::memcpy(&f1_bits, &c.f1, 8);
        guest::store_be<uint64_t>(base, record, c.r3);
        guest::store_be<uint64_t>(base, record + 8, batch.record_f1 ? f1_bits : 0);
        guest::store_be<uint32_t>(base, record + 16, c.fp_control & guest::kFlushBits);
        guest::store_be<uint32_t>(base, record + 20, static_cast<uint32_t>(c.r1));
    }
    batch.flag->set(native_run);
    ctx = start;
}

// "guest byte 0x40000A10: ..." -> "Add.PlusZero/OutIsA: guest byte ..."
inline std::string Attribute(const Batch& batch, const std::string& difference) {
    const auto at = difference.find("0x");
    if (difference.rfind("guest byte", 0) != 0 || at == std::string::npos) return difference;
    const uint32_t address = static_cast<uint32_t>(std::stoul(difference.substr(at + 2, 8), nullptr, 16));
    size_t call = batch.calls.size();
    if (address >= kOperandBlocks && address < BlockOf(batch.calls.size())) call = (address - kOperandBlocks) / kBlockSize;
    if (address >= kResults && address < kResults + 32 * batch.calls.size()) call = (address - kResults) / 32;
    if (call >= batch.calls.size()) return difference;
    const char* what = address >= kResults ? " (r3, f1 or flush bits)" : "";
    return fmt::format("{}{}: {}", batch.calls[call].name, what, difference);
}
}  // namespace detail

// Both forms over every call of the batch; each difference fails the test.
inline void ExpectSameForms(const GuestImage& image, Batch batch, kivo::cvar::BoolValue& flag,
                            const ScratchMask& mask = {}) {
    batch.flag = &flag;
    detail::RunningBatch() = &batch;
    const auto outcome = RunBothForms(image, MakeContext(), &detail::RunBatch, flag, mask);
    detail::RunningBatch() = nullptr;
    for (const auto& difference : outcome.differences) ADD_FAILURE() << detail::Attribute(batch, difference);
}

// The stack range [r1 - bytes, r1) of a call made with MakeContext()'s r1.
inline ScratchMask BelowStackPointer(uint32_t bytes) {
    const uint32_t r1 = static_cast<uint32_t>(MakeContext().r1);
    return ScratchMask{{{r1 - bytes, bytes}}};
}

}  // namespace test_support
