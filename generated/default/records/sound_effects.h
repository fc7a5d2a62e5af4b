// The engine library's sound effects: the spectrum analyser, the ten-band
// equaliser and the level meter, which the console's audio library creates,
// drives and releases through their class tables. Guest records, big-endian.
#pragma once

#include <cstdint>

namespace sound_effects {

inline constexpr uint32_t kGenericFailure = 0x80004005u;
inline constexpr uint32_t kTakeLock = 0x10001u;
inline constexpr uint32_t kGiveLock = 0x10003u;
inline constexpr uint32_t kAllocateSlot = 5;    // EffectAllocator's slot: (allocator, size) -> address or 0
inline constexpr uint32_t kInitializeSlot = 7;  // the level meter's initialise operation

// The class tables in the title image's data.
inline constexpr uint32_t kSpectrumTable = 0x82072240u;
inline constexpr uint32_t kEqualizerTable = 0x82072264u;
inline constexpr uint32_t kLevelMeterTable = 0x8207229Cu;

// EffectInit (16 bytes).
namespace effect_init {
inline constexpr uint32_t kWord0 = 0, kInitWord = 4, kCountA = 8, kCountB = 12;
}
// EffectInfo (4 bytes): +0 kind, +2 value.
namespace effect_info {
inline constexpr uint32_t kKind = 0, kValue = 2;
inline constexpr uint32_t kSpectrumKind = 2, kEqualizerKind = 1, kValueOne = 1;
}
// EffectParam (8 bytes): +0 the caller's buffer, +4 a word.
namespace effect_param {
inline constexpr uint32_t kBuffer = 0, kWord = 4, kSize = 8;
}
// FrameData (12 bytes): +8 the frame's samples.
namespace frame_data {
inline constexpr uint32_t kInfo = 0, kWord = 4, kSamples = 8, kSize = 12;
inline constexpr uint32_t kChannelsByte = 1;
inline constexpr uint32_t kSamplesPerFrame = 256;
}

// The records the two block effects share: +0 class table, +4 init word,
// +8 reference count.
namespace effect {
inline constexpr uint32_t kTable = 0, kInitWord = 4, kReferences = 8;
}

namespace spectrum {
inline constexpr uint32_t kSize = 2092;
inline constexpr uint32_t kCosineTable = 12;  // 256 floats
inline constexpr uint32_t kBlock0 = 1036, kBlock0Bytes = 1024;
inline constexpr uint32_t kBlock1 = 2060, kBlock1Bytes = 32, kBands = 8;
inline constexpr uint32_t kBins = 128;
}

namespace equalizer {
inline constexpr uint32_t kSize = 332;
inline constexpr uint32_t kSections = 12, kSectionBytes = 28, kSectionCount = 10;
// A section's floats.
inline constexpr uint32_t kA = 0, kB = 4, kH = 8, kX1 = 12, kX2 = 16, kY1 = 20, kY2 = 24;
inline constexpr uint32_t kGains = 292, kGainsBytes = 40;
}

namespace level_meter {
inline constexpr uint32_t kSize = 52;  // plus three buffers of 4 * channels * history bytes
inline constexpr uint32_t kReferences = 4;
inline constexpr uint32_t kInitWords = 8;  // the EffectInit's four words at +8 .. +20
inline constexpr uint32_t kChannels = 16, kHistory = 20, kFrames = 24;
inline constexpr uint32_t kOver = 28, kPeak = 32, kRms = 36, kUnused = 40, kFilled = 44, kAllocator = 48;
// The result record of its get operation.
inline constexpr uint32_t kSampleBytes = 1024;  // a channel's 256 samples in the frame
inline constexpr uint32_t kFoldChannels = 8, kFoldActive = 6;
inline constexpr uint32_t kResultFilled = 0, kResultFrames = 4, kResultOver = 8, kResultPeak = 40, kResultRms = 72;
}

// The title's words the effects read.
namespace words {
inline constexpr uint32_t kOne = 0x82000A30u;
inline constexpr uint32_t kZero = 0x82000A34u;    // also the get operation's first word
inline constexpr uint32_t kHalf = 0x82001BE4u;
// The equaliser.
inline constexpr uint32_t kTangents = 0x82970FA8u;  // T, ten floats
inline constexpr uint32_t kCosines = 0x82970FD0u;   // N, ten floats
inline constexpr uint32_t kThresholdBase = 0x8200F728u;      // D1, a double
inline constexpr uint32_t kThresholdExponent = 0x82002258u;  // D2, a double
// The spectrum analyser's table.
inline constexpr uint32_t kTableOffset = 0x82069284u;  // P
inline constexpr uint32_t kTableStep = 0x8207223Cu;    // Q
inline constexpr uint32_t kTableScale = 0x82002C8Cu;   // R
inline constexpr uint32_t kMagnitudeScale = 0x82008028u;  // S
inline constexpr uint32_t kBandBase = 0x820021E8u;        // B
// The FFT's leaves: cos pi/4, then the cosines and sines of pi/8, pi/16 and 3 pi/16.
inline constexpr uint32_t kRotation = 0x82072214u;
inline constexpr uint32_t kRotationCos8 = 0x82072218u, kRotationSin8 = 0x8207221Cu;
inline constexpr uint32_t kRotationCos16 = 0x82072220u, kRotationSin16 = 0x82072224u;
inline constexpr uint32_t kRotationCos316 = 0x82072228u, kRotationSin316 = 0x8207222Cu;
// The radix-4 passes: the quarter turn (a double), -cos pi/4 (the middle
// butterfly's three eighths), and the title's 1, 0, 2 and 4.
inline constexpr uint32_t kQuarterTurn = 0x8204E848u;
inline constexpr uint32_t kNegRotation = 0x82072238u;
inline constexpr uint32_t kTwo = 0x820021E8u;   // also the spectrum's band base B
inline constexpr uint32_t kFour = 0x820021F8u;
// The real transform's post-processing: the half turn (a double) and the
// running twiddle's start.
inline constexpr uint32_t kHalfTurn = 0x82072230u;
inline constexpr uint32_t kTwiddleStart = 0x82000A38u;
// The level meter.
inline constexpr uint32_t kLevelThreshold = 0x82072298u;  // T, also what a sample above it adds
inline constexpr uint32_t kLevelScale = 0x82008058u;      // K
inline constexpr uint32_t kCentreWeight = 0x8200295Cu;    // kC
inline constexpr uint32_t kSurroundWeight = 0x82001BE4u;  // kS
}

// The guest functions.
namespace fn {
inline constexpr uint32_t kLock = 0x8245ED60u;
inline constexpr uint32_t kFrame = 0x8245F718u;
inline constexpr uint32_t kPow = 0x825A8ED0u;
inline constexpr uint32_t kCos = 0x825A8978u;
inline constexpr uint32_t kSin = 0x825A88A0u;
inline constexpr uint32_t kSpectrumGetInfo = 0x825A2238u;
inline constexpr uint32_t kSpectrumGetParam = 0x825A2250u;
inline constexpr uint32_t kSpectrumSetParam = 0x825A22E8u;
inline constexpr uint32_t kSpectrumGetContextSize = 0x825A2360u;
inline constexpr uint32_t kAddRef = 0x825A2370u;
inline constexpr uint32_t kRelease = 0x825A2388u;
inline constexpr uint32_t kSpectrumConstructor = 0x825A5020u;
inline constexpr uint32_t kSpectrumCreate = 0x825A50E0u;
inline constexpr uint32_t kEqualizerGetInfo = 0x825A5778u;
inline constexpr uint32_t kEqualizerGetParam = 0x825A5790u;
inline constexpr uint32_t kGetInitWord = 0x825A5818u;
inline constexpr uint32_t kEqualizerGetContextSize = 0x825A5828u;
inline constexpr uint32_t kEqualizerProcess = 0x825A5838u;
inline constexpr uint32_t kEqualizerUpdate = 0x825A5BF0u;
inline constexpr uint32_t kEqualizerConstructor = 0x825A5CC0u;
inline constexpr uint32_t kEqualizerSetParam = 0x825A5D48u;
inline constexpr uint32_t kEqualizerCreate = 0x825A5DB8u;
inline constexpr uint32_t kLevelMeterGetParameters = 0x825A5E28u;
inline constexpr uint32_t kLevelMeterSetParam = 0x825A6070u;
inline constexpr uint32_t kLevelMeterGetContextSize = 0x825A60E0u;
inline constexpr uint32_t kLevelMeterRelease = 0x825A6110u;
inline constexpr uint32_t kLevelMeterInitialize = 0x825A6138u;
inline constexpr uint32_t kLevelMeterProcess = 0x825A6210u;
inline constexpr uint32_t kLevelMeterCreate = 0x825A6460u;
inline constexpr uint32_t kForward = 0x825A54C0u;
inline constexpr uint32_t kRealForwardPost = 0x825A3B80u;
inline constexpr uint32_t kSpectrumProcess = 0x825A5610u;
inline constexpr uint32_t kBitReverse = 0x825A23A0u;
inline constexpr uint32_t kLeaf16 = 0x825A2CD8u;
inline constexpr uint32_t kLeaf8 = 0x825A31F0u;
inline constexpr uint32_t kLeaf16Odd = 0x825A3408u;
inline constexpr uint32_t kLeaf8Odd = 0x825A3980u;
inline constexpr uint32_t kRadix4Pass = 0x825A3E18u;
inline constexpr uint32_t kFourLeaves = 0x825A4600u;
inline constexpr uint32_t kRadix4PassOdd = 0x825A4680u;
inline constexpr uint32_t kLeaves = 0x825A5150u;
inline constexpr uint32_t kTreeStep = 0x825A5320u;
inline constexpr uint32_t kRecursive = 0x825A5408u;
}

// Guest stack frames of the translated functions.
namespace frames {
inline constexpr uint32_t kSmall = 160;  // the locals at +80 stay clear of the saved registers
inline constexpr uint32_t kLocalParam = 80;  // the get operation's 8-byte record
inline constexpr uint32_t kFrameData = 80;   // the process operations' FrameData
}

}  // namespace sound_effects
