// Camera animations: authored camera moves loaded from archive resources into
// the title's table of 256 entries, sampled into camera poses and object
// matrices, and blended between two frames of one animation; and the small
// fixed-capacity lists (16 and 40 nodes with 16-bit links) the race cameras
// keep their shots, fade events, cars and trackside indices in. All records
// are big-endian guest records; offsets are from each record's first byte.
//
// The records of the camera sequence, its shots and fade events, and of the
// stage view and its cars are race_cameras.h's (their block at its end).
#pragma once

#include <cstdint>

namespace camera_anims {

// ---------------------------------------------------------------------------
// The resource: a chain of chunks, each a header and its channels.
namespace file {
// Chunk header (the parser copies its first 48 bytes, 12 words).
inline constexpr uint32_t kChunkType = 0;
inline constexpr uint32_t kChunkHeaderSize = 4;  // from the chunk's start to its first channel
inline constexpr uint32_t kChunkBodySize = 8;    // bytes of channels behind the header
inline constexpr uint32_t kChunkChannels = 12;   // channel count
inline constexpr uint32_t kChunkHeaderCopy = 48;
inline constexpr uint32_t kChunkHeaderWords = kChunkHeaderCopy / 4;
// Channel header (the parser copies its first five words).
inline constexpr uint32_t kChannelId = 0;
inline constexpr uint32_t kChannelHeaderSize = 4;  // from the channel's start to its samples
inline constexpr uint32_t kChannelDataSize = 8;    // bytes of samples, one f32 per frame
inline constexpr uint32_t kChannelWord12 = 12;
inline constexpr uint32_t kChannelLength = 16;     // f32, CameraAnims::Length's answer
inline constexpr uint32_t kChannelHeaderCopy = 20;
inline constexpr uint32_t kChannelHeaderWords = kChannelHeaderCopy / 4;
}  // namespace file

// Chunk types; any other is kept and skipped when sampling.
namespace chunk_type {
inline constexpr uint32_t kTransform = 1;
inline constexpr uint32_t kCamera = 6;
inline constexpr uint32_t kTarget = 7;
inline constexpr uint32_t kEnd = 14;  // parsed and stored; ends loading and sampling
}  // namespace chunk_type

// Channel ids, by chunk type.
namespace channel_id {
inline constexpr uint32_t kX = 0;  // translation, eye or target x
inline constexpr uint32_t kY = 1;
inline constexpr uint32_t kZ = 2;  // negated when read
inline constexpr uint32_t kRotateX = 3;  // transform chunks
inline constexpr uint32_t kRotateY = 4;
inline constexpr uint32_t kRotateZ = 5;  // negated when read
inline constexpr uint32_t kLensA = 101;  // camera chunks: the field-of-view ratio's denominator
inline constexpr uint32_t kLensB = 102;  // its numerator
inline constexpr uint32_t kRoll = 109;   // negated when read
}  // namespace channel_id

// ---------------------------------------------------------------------------
// The table: 256 entries, then the entry count.
inline constexpr uint32_t kTable = 0x826C79B8u;
inline constexpr uint32_t kCapacity = 256;
inline constexpr uint32_t kCount = 0x826D81B8u;  // u32

// CameraAnimEntry (264 bytes). CameraAnims::Find hands out entry + kChunks.
namespace entry {
inline constexpr uint32_t kSize = 264;
inline constexpr uint32_t kId = 0;        // the archive resource id
inline constexpr uint32_t kChunks = 4;    // 64 CameraAnimChunk pointers, in resource order
inline constexpr uint32_t kChunkCapacity = 64;
inline constexpr uint32_t kChunkCount = 260;  // the end chunk included
// From the chunk array Find hands out.
inline constexpr uint32_t kCountFromChunks = kChunkCount - kChunks;  // +256
static_assert(kChunks + 4 * kChunkCapacity == kChunkCount && kChunkCount + 4 == kSize);
}  // namespace entry
static_assert(kTable + kCapacity * entry::kSize == kCount);

inline constexpr uint32_t Slot(uint32_t index) { return kTable + index * entry::kSize; }

// CameraAnimChunk (340 bytes, one page allocation).
namespace chunk {
inline constexpr uint32_t kSize = 340;
inline constexpr uint32_t kHeader = 0;       // the file's 48 header bytes
inline constexpr uint32_t kZeroed = 48;      // eight words set to 0
inline constexpr uint32_t kZeroedWords = 8;
inline constexpr uint32_t kChannels = 80;    // 64 CameraAnimChannel pointers
inline constexpr uint32_t kChannelCapacity = 64;
inline constexpr uint32_t kChannelCount = 336;
static_assert(kZeroed + 4 * kZeroedWords == kChannels && kChannels + 4 * kChannelCapacity == kChannelCount);
static_assert(kChannelCount + 4 == kSize);
}  // namespace chunk

// CameraAnimChannel (64 bytes, one page allocation).
namespace channel {
inline constexpr uint32_t kSize = 64;
inline constexpr uint32_t kHeader = 0;    // the file's first five channel words
inline constexpr uint32_t kZeroed = 20;   // +20..+59 zero
inline constexpr uint32_t kSamples = 60;  // its own copy of the samples (data size bytes), 0 once freed
}  // namespace channel

// CameraPose (40 bytes, the caller's record).
namespace pose {
inline constexpr uint32_t kSize = 40;
inline constexpr uint32_t kTarget = 0;  // vec4
inline constexpr uint32_t kEye = 16;    // vec4
inline constexpr uint32_t kRoll = 32;   // f32
inline constexpr uint32_t kZoom = 36;   // f32
inline constexpr uint32_t kTargetW = kTarget + 12;
inline constexpr uint32_t kEyeW = kEye + 12;
}  // namespace pose

// CameraAnimBlend: the globals SetParams fills and Update advances.
namespace blend {
inline constexpr uint32_t kFrameA = 0x826C79A0u;    // u32
inline constexpr uint32_t kFrameB = 0x826C79A4u;    // u32
inline constexpr uint32_t kElapsed = 0x826C79A8u;   // f32 ticks
inline constexpr uint32_t kDuration = 0x826C79ACu;  // f32 ticks
inline constexpr uint32_t kId = 0x826C79B0u;        // u32
}  // namespace blend

// The page allocations: VirtualAlloc(0, size, commit, read-write), freed
// with VirtualFree(address, 0, release).
namespace pages {
inline constexpr uint32_t kCommit = 0x1000u;
inline constexpr uint32_t kReadWrite = 4;
inline constexpr uint32_t kRelease = 0x8000u;
inline constexpr uint32_t kCookieSize = 4;  // the load's cookie: the id
}  // namespace pages

// The title words (K[...] floats).
namespace k {
inline constexpr uint32_t kOne = 0x82000A30u;         // w components; the blend's step
inline constexpr uint32_t kZero = 0x82000A34u;        // an absent channel's value; Length's answer without one
inline constexpr uint32_t kHalf = 0x82001BE4u;        // the lens: tan(K x angle)
inline constexpr uint32_t kTwo = 0x820021E8u;         // the lens: K x atan((K2D0C x B) / (K x A))
inline constexpr uint32_t kLensRatio = 0x82002D0Cu;   // the lens ratio's numerator factor
inline constexpr uint32_t kZoomNumerator = 0x82002C30u;  // zoom = K / lens
inline constexpr uint32_t kRotationUnit = 0x82002948u;   // a transform's rotation channels to the rotation unit
inline constexpr uint32_t kBaseTurn = 0x82001FB4u;    // SampleTransform's first RotateY angle
inline constexpr uint32_t kBlendA = 0x820092ACu;      // s = KA u (1-u)^2 + KB u^2 (1-u) + u^3
inline constexpr uint32_t kBlendB = 0x820092B0u;
inline constexpr uint32_t kIdentity = 0x82953740u;    // the identity matrix SampleTransform copies (64 bytes)
}  // namespace k

// ---------------------------------------------------------------------------
// The functions.
namespace fn {
inline constexpr uint32_t kLoad = 0x82150B10u;          // (r3 id)
inline constexpr uint32_t kOnLoaded = 0x82150878u;      // archive completion: r4 buffer, r6 cookie
inline constexpr uint32_t kParseChunk = 0x82150100u;    // (r3 file chunk) -> r3 CameraAnimChunk
inline constexpr uint32_t kFind = 0x82150300u;          // (r3 id) -> r3 entry + 4, or 0
inline constexpr uint32_t kSample = 0x82150960u;        // (r3 pose, r4 id, r5 frame) -> r3 1 loaded
inline constexpr uint32_t kSampleCamera = 0x82150350u;  // (r3 chunk, r5 pose, r6 frame)
inline constexpr uint32_t kSampleTarget = 0x821504E0u;  // (r3 chunk, r5 pose, r6 frame)
inline constexpr uint32_t kApplyToMatrix = 0x82150A10u; // (r3 matrix, r4 id, r5 frame) -> r3 1 loaded
inline constexpr uint32_t kSampleTransform = 0x82150590u;  // (r3 chunk, r5 matrix, r6 frame)
inline constexpr uint32_t kLength = 0x82150A98u;        // (r3 id) -> f1
inline constexpr uint32_t kSetParams = 0x82150040u;     // (r3 frame A, r4 frame B, f1 duration, r5 id)
inline constexpr uint32_t kUpdate = 0x82150B80u;        // (r3 pose) -> r3 1 at the duration
inline constexpr uint32_t kClear = 0x82150078u;
inline constexpr uint32_t kReleaseAll = 0x821507D8u;
inline constexpr uint32_t kFreeChunk = 0x82150098u;     // (r3 CameraAnimChunk)
inline constexpr uint32_t kFreeSamples = 0x8214FFF0u;   // (r3 CameraAnimChannel)
// The platform library's block copy (r3 destination, r4 source, r5 bytes).
inline constexpr uint32_t kBlockCopy = 0x82295890u;
// Built functions of other areas they call.
inline constexpr uint32_t kResourceSize = 0x820A0678u;  // Archive::ResourceSize(r3 id) -> r3
inline constexpr uint32_t kResourceById = 0x8209DE48u;  // (r3 id, r4 buffer, r5 routine, r6 cookie, r7 0, r8 0)
inline constexpr uint32_t kVirtualAlloc = 0x82295398u;  // (r3 0, r4 size, r5 type, r6 protect) -> r3
inline constexpr uint32_t kVirtualFree = 0x82295330u;   // (r3 address, r4 0, r5 release)
inline constexpr uint32_t kXMemSet = 0x822962B0u;       // (r3 destination, r4 byte, r5 bytes)
inline constexpr uint32_t kAtan = 0x825A8688u;          // f1 -> f1, doubles
inline constexpr uint32_t kTan = 0x825A8A50u;
inline constexpr uint32_t kMemcpy = 0x825A7410u;        // the chunk array, the entry and the identity
inline constexpr uint32_t kRotateX = 0x820A65F0u;       // (r3 out, r4 in, r5 angle address)
inline constexpr uint32_t kRotateY = 0x820A67F8u;
inline constexpr uint32_t kRotateZ = 0x820A2D30u;
inline constexpr uint32_t kMultiply = 0x8209BD50u;      // Matrix::Multiply(r3 out, r4 a, r5 b)
}  // namespace fn

}  // namespace camera_anims

// ---------------------------------------------------------------------------
// The small lists: node i {u16 next (-1 the end), u16 slot (always i)}, a free
// head and a used head laid out like nodes, the used count, then the payloads.
namespace small_lists {

inline constexpr uint16_t kEnd = 0xFFFFu;
inline constexpr uint32_t kNodeSize = 4;
inline constexpr uint32_t kNodeNext = 0;  // u16
inline constexpr uint32_t kNodeSlot = 2;  // u16

// List16 (payload size by user).
namespace list16 {
inline constexpr uint32_t kNodes = 0;
inline constexpr uint32_t kCapacity = 16;
inline constexpr uint32_t kFreeHead = 64;   // u16 first free node, then u16 -1
inline constexpr uint32_t kUsedHead = 68;   // u16 first used node (-1 empty), then u16 -1
inline constexpr uint32_t kCount = 72;      // u16
inline constexpr uint32_t kPayloads = 76;
inline constexpr uint32_t Size(uint32_t payload) { return kPayloads + kCapacity * payload; }
static_assert(kNodes + kCapacity * kNodeSize == kFreeHead);
}  // namespace list16

// List40 (4-byte payloads; the trackside cameras').
namespace list40 {
inline constexpr uint32_t kNodes = 0;
inline constexpr uint32_t kCapacity = 40;
inline constexpr uint32_t kFreeHead = 160;
inline constexpr uint32_t kUsedHead = 164;
inline constexpr uint32_t kCount = 168;
inline constexpr uint32_t kPayloads = 172;
inline constexpr uint32_t kPayloadSize = 4;
inline constexpr uint32_t kSize = kPayloads + kCapacity * kPayloadSize;  // 332
static_assert(kNodes + kCapacity * kNodeSize == kFreeHead);
}  // namespace list40

// The payload sizes of the typed inserts.
inline constexpr uint32_t kFadePayload = 32;   // ScreenFadeEvent
inline constexpr uint32_t kShotPayload = 608;  // CameraShot
inline constexpr uint32_t kCarPayload = 20;    // StageViewCar

namespace fn {
inline constexpr uint32_t kList16Link = 0x821531C0u;  // (r3 list, r4 s16 position); built with the track zones
inline constexpr uint32_t kList40Link = 0x82153228u;  // (r3 list, r4 s16 position)
inline constexpr uint32_t kFadeInsert = 0x82154378u;  // (r3 list, r4 source, r5 position)
inline constexpr uint32_t kFadeGet = 0x82154300u;     // (r3 destination, r4 list, r5 index) -> r3
inline constexpr uint32_t kShotInsert = 0x821543E8u;  // (r3 list, r4 source, r5 position)
inline constexpr uint32_t kCarInsert = 0x82154458u;   // (r3 list, r4 source, r5 position)
inline constexpr uint32_t kList40Insert = 0x821544E0u;  // (r3 list, r4 source, r5 position)
}  // namespace fn

}  // namespace small_lists
