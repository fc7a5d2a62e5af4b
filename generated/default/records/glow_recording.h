// What the glow's recording writes and calls: Glow::Record (slot 0 of the
// glow's table), Glow::RecordPasses and Glow::RecordStarPass. The commands
// and items of their own slots, the title's constants they read, the
// callees, their frames (the words each keeps in its own frame) and the
// return addresses of their calls, each inside its function's range. The
// glow's fields are records/glow.h's.
//
// Both inner functions answer r3 = 1 when every slot they asked for was
// given and 0 when one was refused, after which they ask for nothing more;
// Glow::Record then closes its chunk and submits nothing.
#pragma once

#include <cstdint>

#include "records/glow.h"
#include "records/post_effects.h"

namespace post_effects::glow_recording {

// ---------------------------------------------------------------------------
// The functions and their callees.
// (glow::fn::kRecord, kRecordPasses and kRecordStarPass are the three.)
inline constexpr uint32_t kRecord = glow::fn::kRecord;
inline constexpr uint32_t kRecordPasses = glow::fn::kRecordPasses;
inline constexpr uint32_t kRecordStarPass = glow::fn::kRecordStarPass;
inline constexpr uint32_t kRecordEnd = 0x82138520u;       // the next function after Glow::Record
inline constexpr uint32_t kRecordPassesEnd = kRecord;
inline constexpr uint32_t kRecordStarPassEnd = 0x82134410u;  // DepthBlur::DepthBlur
static_assert(kRecordStarPassEnd == fn::kDepthBlurConstruct);

inline constexpr uint32_t kMatrixInverse = 0x820A9988u;   // (r3 out, r4 matrix)
inline constexpr uint32_t kVec4Transform = 0x820AB560u;   // (r3 out, r4 matrix, r5 v)
inline constexpr uint32_t kAtan = 0x825A8688u;            // f1 -> f1
inline constexpr uint32_t kAcos = 0x825A8170u;            // f1 -> f1 (the kernel with acos set)
inline constexpr uint32_t kSin = 0x825A88A0u;             // f1 -> f1
inline constexpr uint32_t kCos = 0x825A8978u;             // f1 -> f1
inline constexpr uint32_t kPow = 0x825A8ED0u;             // f1, f2 -> f1
inline constexpr uint32_t kRecordSetMain = 0x8209B058u;   // RenderTargets::RecordSetMain (r3 list) -> 1 or 0
inline constexpr uint32_t kMainTargets = 143;             // r4 of that call

// ---------------------------------------------------------------------------
// The title's constants (F: a float read at run time; word: copied as it is).
inline constexpr uint32_t kOne = 0x8200882Cu;             // F and word: ONE
inline constexpr uint32_t kZero = 0x82000A34u;            // F and word: ZERO
inline constexpr uint32_t kQuadColour = 0x82008828u;      // F: the quads' value, the history colour k, the pass decay
inline constexpr uint32_t kWhite = 0x82008918u;           // F: the streak colours' white value W
inline constexpr uint32_t kRowRatio = 0x82008834u;        // F: q = (p + 1) x this
inline constexpr uint32_t kAtanArgument = 0x82008920u;    // double: a0 = atan of it
inline constexpr uint32_t kFalloffAdd = 0x82001FBCu;      // F: f = (a0 + this) x kFalloffMul / S
inline constexpr uint32_t kFalloffMul = 0x82008914u;      // F
inline constexpr uint32_t kFalloffScale = 0x820029D4u;    // F: f0 = f x this
inline constexpr uint32_t kReflect = 0x82001FA8u;         // F: r0 = this - r0 behind the viewer
inline constexpr uint32_t kOffsetLimit = 0x82002A2Cu;     // F: |offset| at or past it drops the sample
inline constexpr uint32_t kWeightScale = 0x82008834u;     // F: the weights' last factor

// ---------------------------------------------------------------------------
// Commands (w0 of a first slot) and their items.
inline constexpr uint32_t kRenderStates = 1, kSamplerStates = 2, kBlend = 3, kTextures = 4, kConstants = 7,
                          kVertexShader = 8, kPixelShader = 9, kDeviceWord = 10, kInlineDraw = 19, kClear = 26,
                          kEnd = 36;
inline constexpr uint32_t kHeadKind = 5;                  // u16 at byte 2 of the head slot; its word 1 is 0
inline constexpr uint32_t kPrimitive = 8;
inline constexpr uint32_t kDrawCountStride = (3u << 16) | 40u;
inline constexpr uint32_t kAlphaEnable = 60;              // render state 60
inline constexpr uint32_t kBlendOpaque = 0x00010001u;
inline constexpr uint32_t kBlendHistory = 0x00010706u;
inline constexpr uint32_t kBlendAdd = 0x00010101u;
// The history blend's render states {setter, 1}, then {setter, 0} after it.
inline constexpr uint32_t kHistoryStates[5] = {60, 308, 312, 316, 320};
// Sampler items {sampler, setter, value}.
struct SamplerItem {
    uint32_t sampler, setter, value;
};
inline constexpr SamplerItem kBrightSamplers[6] = {{0, 20, 1}, {0, 16, 1}, {0, 24, 2},
                                                   {1, 20, 1}, {1, 16, 1}, {1, 24, 2}};
inline constexpr SamplerItem kMergeSamplers[5] = {{0, 16, 1}, {1, 16, 1}, {2, 16, 1}, {3, 16, 1}, {4, 16, 1}};
inline constexpr SamplerItem kBlurSamplers[3] = {{0, 20, 1}, {0, 16, 1}, {0, 24, 2}};
inline constexpr SamplerItem kCompositeSampler = {2, 16, 1};
// Shader pairs.
inline constexpr uint32_t kBrightPair = 10, kHistoryPair = 7, kStarPair = 17, kMergePair = 18, kBlurPair1 = 23,
                          kBlurPair2 = 22, kCompositePair = 21;
// Pixel constants: c34 and c33 from the glow, the star pass's c0..c15 and
// c16..c31 as two commands of 16 slots each.
inline constexpr uint32_t kC34 = 34, kC33 = 33;
inline constexpr uint32_t kStarSamples = 16;              // float4 entries of each block
inline constexpr uint32_t kOffsetsWord = 0x01010010u;     // {7, 16, this}: c0..c15
inline constexpr uint32_t kWeightsWord = 0x01011010u;     // {7, 16, this}: c16..c31
inline constexpr uint32_t kStarCount = 8;                 // the sample count RecordPasses passes
// The resolves: (flags, exponent) of each kind.
inline constexpr uint32_t kCopyExponent = 0xFFFFFFFDu;    // -3
inline constexpr uint32_t kStarFlags = 256;
// The clear after the bright passes: flags word, colour, the ZERO depth.
inline constexpr uint32_t kClearFlagsValue = 1;
inline constexpr uint32_t kClearColourValue = 0xFF000000u;

// The merge reads the first four line textures (star::kMaxLines and
// star::kMaxPasses bound the lines and passes recorded).
inline constexpr uint32_t kMergedLines = 4;

// ---------------------------------------------------------------------------
// Frames. Each opens its frame with the registers it keeps saved from r31
// down (floating-point ones from f31 down below them).
//
// Glow::Record: r31 glow, r30 list, r29 head, r28 a quad or slot across a
// call, r27 the size words; c34 and c33 (four words each) built at +80 and
// +96, the draw's item slot at +112 across AddQuad.
inline constexpr uint32_t kRecordFrame = 176;
inline constexpr unsigned kRecordGprs = 5;
inline constexpr uint32_t kC34Data = 80, kC33Data = 96, kRecordItem = 112;
static_assert(kRecordItem + 4 <= kRecordFrame - 8 - 8 * kRecordGprs);

// Glow::RecordPasses: r31 glow, r30 list, r29 line d, r28 pass p, r27 the
// line count, r26 the line's pass count; f31 a0,
// f30 o, f29 du, f28 dv, f27 f0, f26 su, f25 sv, f24 the scale. The streak
// colours (two rows of eight float4) at +80, the inverse at +336, the
// vector (ZERO, ZERO, ONE, ZERO) at +400, its transform at +416 and the
// draws' item slot at +432 across AddQuad.
inline constexpr uint32_t kPassesFrame = 576;
inline constexpr unsigned kPassesGprs = 6, kPassesFprs = 8;
inline constexpr uint32_t kColours = 80, kColourRow = 128, kInverse = 336, kAxis = 400, kDirection = 416;
inline constexpr uint32_t kPassesItem = 432;
static_assert(kColours + 2 * kColourRow == kInverse && kInverse + 64 == kAxis && kDirection + 16 == kPassesItem);
static_assert(kPassesItem + 4 <= kPassesFrame - 8 - 8 * (kPassesGprs + kPassesFprs));
static_assert(kInverse % 16 == 0 && kAxis % 16 == 0 && kDirection % 16 == 0);

// Glow::RecordStarPass: r31 glow, r30 list, r29 source, r28 n, r27
// destination, r26 row, r25 p then i; f31 attenuation, f30 scale, f29 su,
// f28 sv, f27 p + ONE, f26 the sample index. The 16 offsets at +80, the 16
// weights at +336, the draw's item slot at +592.
inline constexpr uint32_t kStarFrame = 720;
inline constexpr unsigned kStarGprs = 7, kStarFprs = 6;
inline constexpr uint32_t kOffsets = 80, kWeights = 336, kStarItem = 592;
static_assert(kOffsets + 16 * kStarSamples == kWeights && kWeights + 16 * kStarSamples == kStarItem);
static_assert(kStarItem + 4 <= kStarFrame - 8 - 8 * (kStarGprs + kStarFprs));

// ---------------------------------------------------------------------------
// Return addresses: call k of step s returns to first + 0x20 s + 4 k.
inline constexpr uint32_t kSiteStep = 0x20u;
constexpr uint32_t Site(uint32_t first, uint32_t step, uint32_t call) { return first + kSiteStep * step + 4u * call; }
inline constexpr uint32_t kRecordFirstSite = kRecord + 0x20u;
inline constexpr uint32_t kPassesFirstSite = kRecordPasses + 0x20u;
inline constexpr uint32_t kStarFirstSite = kRecordStarPass + 0x20u;
inline constexpr uint32_t kRecordSteps = 48, kPassesSteps = 40, kStarSteps = 16;
static_assert(Site(kRecordFirstSite, kRecordSteps - 1, 7) < kRecordEnd);
static_assert(Site(kPassesFirstSite, kPassesSteps - 1, 7) < kRecordPassesEnd);
static_assert(Site(kStarFirstSite, kStarSteps - 1, 7) < kRecordStarPassEnd);

}  // namespace post_effects::glow_recording
