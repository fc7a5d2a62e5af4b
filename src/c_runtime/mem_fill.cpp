// Guest memory fills: memset's host fill and XMemSet, the platform's vector fill.
#include <algorithm>
#include <cstring>

#include "c_runtime/guest_views.h"
#include "c_runtime/mem_functions.h"
#include "c_runtime/mem_guest_access.h"
#include "guest/once_log.h"

namespace c_runtime {
namespace {

// The first guest address of the last view, where fills are split in two.
constexpr uint32_t kLastViewFirst = detail::kFillSplit;

// A fill that ends inside the window.
void FillInWindow(uint8_t* base, uint32_t destination, uint8_t value, uint64_t count) {
    const uint64_t end = destination + count;
    if (destination < kLastViewFirst && end > kLastViewFirst) {
        std::memset(base + destination, value, kLastViewFirst - destination);
        std::memset(base + kLastViewFirst, value, end - kLastViewFirst);
        return;
    }
    std::memset(base + destination, value, count);
}

// One 16-byte vector store at the block that holds the address.
void StoreBlock(uint8_t* base, uint32_t address, uint8_t value) { std::memset(base + (address & ~15u), value, 16); }

// One cache-line zeroing at the 128-byte line that holds the address.
void ZeroLine(uint8_t* base, uint32_t address) { std::memset(base + (address & ~127u), 0, 128); }

}  // namespace

void detail::FillInPieces(uint8_t* base, uint32_t destination, uint8_t value, uint32_t count) {
    if (count == 0) return;
    const uint64_t end = static_cast<uint64_t>(destination) + count;
    if (end <= kAddressSpaceEnd) {
        FillInWindow(base, destination, value, count);
        return;
    }
    // qel-fix: a fill that runs past the top of the 4 GiB window would write
    // host memory beyond it; the guest's addresses wrap to 0, so the part past
    // the top is filled from guest 0.
    FillInWindow(base, destination, value, kAddressSpaceEnd - destination);
    FillInWindow(base, 0, value, end - kAddressSpaceEnd);
}

void XMemSetVectorSteps(uint8_t* base, uint32_t destination, uint8_t value, uint32_t count, uint32_t step) {
    // Bytes up to the first 16-byte boundary.
    const uint32_t head = (0u - destination) & 15u;
    for (uint32_t i = 0; i < head; ++i) StoreByte(base, destination + i, value);
    uint32_t p = destination + head;
    uint32_t rest = count - head;

    // Blocks up to the 128-byte boundary after the destination as passed in.
    const uint32_t blocks = std::min(rest / 16, ((0u - destination) / 16) % 8);
    for (uint32_t i = 0; i < blocks; ++i) {
        StoreBlock(base, p, value);
        p += step;
    }
    rest -= 16 * blocks;

    // Whole lines: zeroed by the cache, or zeroed four lines ahead and filled.
    const uint32_t lines = rest / 128;
    if (value == 0) {
        for (uint32_t j = 0; j < lines; ++j) {
            ZeroLine(base, p);
            p += 128;
        }
    } else if (lines > 0) {
        const uint32_t first_line = p & ~127u;
        for (uint32_t i = 0; i < std::min(lines, 4u); ++i) ZeroLine(base, first_line + 128 * i);
        for (uint32_t j = 0; j < lines; ++j) {
            if (j + 4 < lines) ZeroLine(base, (p & ~127u) + 512);
            for (uint32_t b = 0; b < 8; ++b) StoreBlock(base, (p & ~15u) + 16 * b, value);
            p += 128;
        }
    }
    rest %= 128;

    // Blocks after the last line.
    for (uint32_t i = 0; i < rest / 16; ++i) {
        StoreBlock(base, p, value);
        p += step;
    }

    // The tail, stored downwards to the 16-byte boundary below its end.
    p += (count - head) % 16;
    for (uint32_t address = p; address != (p & ~15u);) StoreByte(base, --address, value);
}

void XMemSet(uint8_t* base, uint32_t destination, uint32_t value, uint32_t count) {
    QEL_LOG_ONCE("sub_822962B0 XMemSet");
    const auto byte = static_cast<uint8_t>(value);
    if (count < kXMemSetVectorCount) {
        for (uint32_t i = 0; i < count; ++i) StoreByte(base, destination + i, byte);
        return;
    }
    const uint32_t step = LoadWord(base, kFillStepWord);
    if (step == 16) {
        Fill(base, destination, byte, count);
        return;
    }
    XMemSetVectorSteps(base, destination, byte, count, step);
}

}  // namespace c_runtime
