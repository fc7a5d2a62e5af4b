// The animation track sets: the 20-byte view a set's owner embeds, the
// keyframe block it views (tracks, channels, keys), the four kinds of slot a
// set-up allocates, the title's floats the code reads at every use, and the
// guest addresses of the functions that work on them.
#pragma once

#include <cstdint>

namespace track_sets {

// The title's floats, read from these addresses at every use.
inline constexpr uint32_t kOneWord = 0x82000A30u;    // F30: the slots' fourth floats, the model's time step
inline constexpr uint32_t kZeroWord = 0x82000A34u;   // F34: an empty set's times, a float4 slot's first two components
inline constexpr uint32_t kCubicWord = 0x820021E8u;  // F21E8: the cubic segment's factor
inline constexpr uint32_t kConstantsHigh = 0x82000000u;  // lis r11,-32256
inline constexpr uint32_t kOneLow = kOneWord - kConstantsHigh;
inline constexpr uint32_t kZeroLow = kZeroWord - kConstantsHigh;
inline constexpr uint32_t kCubicLow = kCubicWord - kConstantsHigh;

// TrackSet (20 bytes, inside its owner). Empty while +0 is 0.
inline constexpr uint32_t kBlock = 0;       // the TrackSetData block, or 0
inline constexpr uint32_t kCountWord = 4;   // block + 16
inline constexpr uint32_t kFirstTrack = 8;  // block + 20
inline constexpr uint32_t kStart = 12;      // f32: the block's start time; F34 when empty
inline constexpr uint32_t kSlots = 16;      // the first slot, or 0
inline constexpr uint32_t kSetSize = 20;

// TrackSetData (read only).
inline constexpr uint32_t kDataStart = 4;    // f32
inline constexpr uint32_t kDataEnd = 8;      // f32
inline constexpr uint32_t kDataCount = 16;   // u32 track count
inline constexpr uint32_t kDataTracks = 20;  // the track records
static_assert(kDataCount + 4 == kDataTracks);

// TrackRecord (80 bytes; the float, float4 and 32-byte kinds).
inline constexpr uint32_t kTrackSize = 80;
inline constexpr uint32_t kTrackChannelCount = 64;  // s32
inline constexpr uint32_t kTrackChannels = 68;      // the first channel, from the block's start
inline constexpr uint32_t kTrackStart = 72;         // f32
inline constexpr uint32_t kTrackEnd = 76;           // f32

// TrackRecord352 (352 bytes; the 208-byte kind).
inline constexpr uint32_t kTrack352Size = 352;
inline constexpr uint32_t kTrack352Copied = 64;  // 128 bytes copied into the slot's +64
inline constexpr uint32_t kTrack352CopiedBytes = 128;
inline constexpr uint32_t kTrack352Start = 204;   // f32
inline constexpr uint32_t kTrack352First = 212;   // to the slot's +192
inline constexpr uint32_t kTrack352Second = 216;  // to the slot's +200

// CurveChannel: the key count, the slot component it writes, the keys. The
// next channel follows the last key.
inline constexpr uint32_t kChannelKeyCount = 0;
inline constexpr uint32_t kChannelTarget = 4;
inline constexpr uint32_t kChannelKeys = 8;

// Key (20 bytes).
inline constexpr uint32_t kKeySize = 20;
inline constexpr uint32_t kKeyTime = 0;
inline constexpr uint32_t kKeyFlags = 4;
inline constexpr uint32_t kKeyValue = 8;
inline constexpr uint32_t kKeyInTangent = 12;
inline constexpr uint32_t kKeyOutTangent = 16;
inline constexpr uint32_t kLinearFlag = 2;  // wins over the step flag
inline constexpr uint32_t kStepFlag = 8;

// Slots. The kinds with a header are one block: the count word, twelve bytes
// not written, then the slots; the set holds the first slot's address.
inline constexpr uint32_t kArrayHeader = 16;
inline constexpr uint32_t kFloatSlotSize = 4;    // +0 the time
inline constexpr uint32_t kFloat4SlotSize = 16;  // components 0-2, +12 the time (component 3)
inline constexpr uint32_t kSlot32Size = 32;      // components 0-3, +16 the time, +20 the mask
inline constexpr uint32_t kSlot208Size = 208;
inline constexpr uint32_t kFloatTime = 0;
inline constexpr uint32_t kFloat4Time = 12;
inline constexpr uint32_t kFloat4Components = 4;  // the components a float4 slot holds, the time the last
inline constexpr uint32_t kSlot32Time = 16;
inline constexpr uint32_t kSlot32Mask = 20;
inline constexpr uint32_t kSlot32Components = 8;  // component 4 the time, 5 the mask
inline constexpr uint32_t kSlot32NoMaskBit = 32;  // a target with this bit sets no mask bit
inline constexpr uint32_t kSlotFourth = 12;       // the float set to F30 in each new float4 and 32-byte slot
inline constexpr uint32_t kSlot208Vectors = 11;   // their fourth floats (+12, +28, ... +172) set to F30
inline constexpr uint32_t kSlot208Copied = 64;    // +64..+191 from the record's +64
inline constexpr uint32_t kSlot208First = 192;
inline constexpr uint32_t kSlot208Time = 196;
inline constexpr uint32_t kSlot208Second = 200;
static_assert(kSlot208Copied + kTrack352CopiedBytes == kSlot208First);

// The request a set-up makes. An array with a header is asked for as
// 16 + n * size bytes while n * size stays below 0xFFFFFFF0, a plain array as
// n * size bytes while that fits in 32 bits; any larger count asks for
// 0xFFFFFFFF bytes, which no allocator gives. The largest counts follow from
// that one rule; each kind's code tests its own.
inline constexpr uint32_t kRefusedRequest = 0xFFFFFFFFu;
inline constexpr uint64_t kHeaderedBytesBound = 0xFFFFFFF0u;  // n * size must stay below it
inline constexpr uint32_t LargestHeaderedCount(uint32_t size) {
    return static_cast<uint32_t>((kHeaderedBytesBound - 1) / size);
}
inline constexpr uint32_t LargestPlainCount(uint32_t size) { return 0xFFFFFFFFu / size; }
inline constexpr uint32_t HeaderedRequest(uint32_t count, uint32_t size) {
    return uint64_t{count} * size < kHeaderedBytesBound ? count * size + kArrayHeader : kRefusedRequest;
}
inline constexpr uint32_t PlainRequest(uint32_t count, uint32_t size) {
    return count <= LargestPlainCount(size) ? count * size : kRefusedRequest;
}
inline constexpr uint32_t kLargestFloat = LargestPlainCount(kFloatSlotSize);
inline constexpr uint32_t kLargestFloat4 = LargestHeaderedCount(kFloat4SlotSize);
inline constexpr uint32_t kLargest32 = LargestHeaderedCount(kSlot32Size);
inline constexpr uint32_t kLargest208 = LargestHeaderedCount(kSlot208Size);
static_assert(kLargestFloat == 0x3FFFFFFFu && kLargestFloat4 == 0x0FFFFFFEu);
static_assert(kLargest32 == 0x07FFFFFFu && kLargest208 == 0x013B13B1u);
// A float4 count of 0x0FFFFFFF is 0xFFFFFFF0 bytes: not below the bound, so
// "at most 0x0FFFFFFE" and "at most 0x0FFFFFFF with the bytes below the
// bound" are the same test.
static_assert(HeaderedRequest(0x0FFFFFFEu, kFloat4SlotSize) == 0xFFFFFFF0u);
static_assert(HeaderedRequest(0x0FFFFFFFu, kFloat4SlotSize) == kRefusedRequest);
static_assert(HeaderedRequest(0x10000000u, kFloat4SlotSize) == kRefusedRequest);
static_assert(PlainRequest(0x40000000u, kFloatSlotSize) == kRefusedRequest);

// The guest functions.
inline constexpr uint32_t kConstruct = 0x825A1B70u;     // TrackSet::TrackSet
inline constexpr uint32_t kClear = 0x825A6670u;         // TrackSet::Clear
inline constexpr uint32_t kView = 0x825A6690u;          // TrackSet::View
inline constexpr uint32_t kCount = 0x825A66D8u;         // TrackSet::Count
inline constexpr uint32_t kTrack = 0x825A2000u;         // TrackSet::Track
inline constexpr uint32_t kChannels = 0x825A2030u;      // TrackSet::Channels
inline constexpr uint32_t kStartTime = 0x825A1F08u;     // TrackSet::StartTime
inline constexpr uint32_t kEndTime = 0x825A1F50u;       // TrackSet::EndTime
inline constexpr uint32_t kTrack352 = 0x825A6648u;      // TrackSet::Track352
inline constexpr uint32_t kStartTime352 = 0x825A6608u;  // TrackSet::StartTime352
inline constexpr uint32_t kInterpolate = 0x825A66F8u;   // Key::Interpolate
inline constexpr uint32_t kSample = 0x825A1F98u;        // Curve::Sample
inline constexpr uint32_t kSampleFloat4 = 0x825A1C88u;  // TrackSet::SampleFloat4
inline constexpr uint32_t kSample32 = 0x825A0FE0u;      // TrackSet::Sample32
inline constexpr uint32_t kAdvance = 0x825A1D68u;       // TrackSet::Advance
inline constexpr uint32_t kAdvance32 = 0x825A10A8u;     // TrackSet::Advance32
inline constexpr uint32_t kCopyMasked32 = 0x825A1148u;  // TrackSet::CopyMasked32
inline constexpr uint32_t kSetupFloat4 = 0x825A1E08u;   // TrackSet::SetupFloat4
inline constexpr uint32_t kSetup32 = 0x825A1218u;       // TrackSet::Setup32
inline constexpr uint32_t kSetupFloat = 0x825A1BE8u;    // TrackSet::SetupFloat
inline constexpr uint32_t kSetup208 = 0x825A1A38u;      // TrackSet::Setup208
inline constexpr uint32_t kInit208 = 0x825A1938u;       // TrackSet::Init208
inline constexpr uint32_t kReleaseArray = 0x825A11D0u;  // TrackSet::ReleaseArray
inline constexpr uint32_t kRelease = 0x825A1BA8u;       // TrackSet::Release
inline constexpr uint32_t kModelAnimate = 0x82594B60u;  // Model::Animate
// The title's allocator the translated forms call.
inline constexpr uint32_t kOperatorNewArray = 0x825A6940u;
inline constexpr uint32_t kOperatorDeleteArray = 0x825A71C0u;

}  // namespace track_sets
