// The checks both forms of XACTSoundBank::Load make on a sound bank image
// before they store or allocate anything, and their error line. After an
// image passed them, the readers may hand out its cue records and wave bank
// names as they do.
#pragma once

#include <cstdint>

#include "base/log.h"
#include "records/xact_sound_bank.h"

namespace xact_bank_checks {

inline constexpr uint32_t kOutOfMemory = 0x8007000Eu;
// The header up to and including the name table's offset.
inline constexpr uint32_t kHeaderSize = ::xact::bank_file::kWaveBankNames + 4;

// qel-fix: the image comes from the disc, and the readers hand out cue
// records and wave bank names from its offsets and counts unchecked. The
// first check the image of `size` bytes at `image` fails, or nullptr.
inline const char* FirstFailedCheck(const uint8_t* base, uint32_t image, uint32_t size) {
    namespace h = ::xact::bank_file;
    if (size == 0) return "the image is empty";
    if (uint64_t{image} + size > (uint64_t{1} << 32)) return "the image runs past the top of the guest window";
    const auto inside = [&](uint64_t offset, uint64_t length) { return offset + length <= size; };
    if (!inside(0, kHeaderSize)) return "the header runs past the image";
    const auto u8 = [&](uint64_t at) { return static_cast<uint32_t>(base[static_cast<uint32_t>(image + at)]); };
    const auto u16 = [&](uint64_t at) { return (u8(at) << 8) | u8(at + 1); };
    const auto u32 = [&](uint64_t at) { return (u16(at) << 16) | u16(at + 2); };
    if (!inside(u32(h::kSimpleCues), uint64_t{h::kSimpleCueSize} * u16(h::kSimpleCueCount))) {
        return "the simple cue table runs past the image";
    }
    const uint64_t names = u32(h::kWaveBankNames);
    const uint32_t wave_banks = u8(h::kWaveBankCount);
    if (!inside(names, uint64_t{h::kWaveBankNameSize} * wave_banks)) return "the wave bank name table runs past the image";
    for (uint32_t k = 0; k < wave_banks; ++k) {
        const uint64_t name = names + uint64_t{h::kWaveBankNameSize} * k;
        uint32_t length = 0;
        while (length < h::kWaveBankNameSize && u8(name + length) != 0) ++length;
        if (length == h::kWaveBankNameSize) return "a wave bank name does not end within its entry";
    }
    return nullptr;
}

inline void Report(uint32_t image, uint32_t size, const char* check) {
    base::Log(base::LogLevel::kError, "XACTSoundBank::Load: the sound bank image at 0x{:08X} ({} bytes) is refused: {}",
              image, size, check);
}

}  // namespace xact_bank_checks
