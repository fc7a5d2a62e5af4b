// The post effects' guest records: the table of 16 words that holds every
// live effect and the shared vertex declaration, the effect descriptors in
// the title image, the base record every effect begins with, the classes
// built by kind with their sizes, constructors and tables, the render
// textures (the shared table of 20 and the private records), and the frame
// words the translated functions and their natives both keep.
#pragma once

#include <cstdint>

namespace post_effects {

// ---------------------------------------------------------------------------
// The table: words 0 to 14 the effect of each slot (0 = empty), word 15 the
// vertex declaration every effect draws its quads with.
namespace table {
inline constexpr uint32_t kAddress = 0x826C5D80u;
inline constexpr uint32_t kEffectSlots = 15;                 // slots 0 to 14
inline constexpr uint32_t kWords = 16;
inline constexpr uint32_t kDeclarationWord = 15;
inline constexpr uint32_t kDeclaration = kAddress + 4u * kDeclarationWord;  // 0x826C5DBC
static_assert(kDeclaration == 0x826C5DBCu);
constexpr uint32_t Slot(uint32_t slot) { return kAddress + 4u * slot; }
}  // namespace table

// ---------------------------------------------------------------------------
// Effect descriptors: 15 records of 36 bytes in the title image, read only.
namespace descriptor {
inline constexpr uint32_t kTable = 0x826174A8u;
inline constexpr uint32_t kSize = 36;
inline constexpr uint32_t kCount = 15;
inline constexpr uint32_t kKind = 0;        // u32, kind below
inline constexpr uint32_t kKeyA = 4;        // u32, first ordering key
inline constexpr uint32_t kKeyB = 8;        // u32, second ordering key
inline constexpr uint32_t kWidth = 12;      // u32, pixels
inline constexpr uint32_t kHeight = 16;     // u32
inline constexpr uint32_t kX = 20;          // u32, the area's origin
inline constexpr uint32_t kY = 24;          // u32
inline constexpr uint32_t kFlags = 28;      // u32, kKeepFlag
inline constexpr uint32_t kCameraPass = 32; // u32, index of the camera pass
// The flag bit that keeps an effect alive through DestroyRace: the bit of
// value 4 of the big-endian word, not 0x04000000.
inline constexpr uint32_t kKeepFlag = 4;
constexpr uint32_t At(uint32_t slot) { return kTable + kSize * slot; }
}  // namespace descriptor

// The descriptors' kinds, the class PostEffects::Create builds for each.
enum class DescriptorKind : uint32_t {
    kGlow = 0,
    kDepthBlur = 1,
    kColorFilter = 2,
    kMotionBlur = 3,
    kScreenCopy = 4,
    kTargetFilter = 5,
};
inline constexpr uint32_t kDescriptorKinds = 6;  // 6 and above build nothing

// The kinds the native deleting destructor (post_effects::DeleteEffect)
// tells apart; not the descriptors' numbering.
enum class DeleteKind : uint32_t {
    kGlow = 0,
    kColorFilter = 1,
    kMotionBlur = 2,
};

// ---------------------------------------------------------------------------
// The base record every effect begins with.
namespace effect {
inline constexpr uint32_t kTable = 0;            // u32, virtual table
inline constexpr uint32_t kDescriptor = 4;       // 36 bytes, the descriptor's copy
inline constexpr uint32_t kKind = 4;             // descriptor +0
inline constexpr uint32_t kKeyA = 8;
inline constexpr uint32_t kKeyB = 12;
inline constexpr uint32_t kWidth = 16;
inline constexpr uint32_t kHeight = 20;
inline constexpr uint32_t kX = 24;
inline constexpr uint32_t kY = 28;
inline constexpr uint32_t kFlags = 32;           // descriptor +28
inline constexpr uint32_t kCameraPass = 36;      // descriptor +32
inline constexpr uint32_t kFirstRecord = 40;     // u32, 1 from every constructor
inline constexpr uint32_t kNoHistory = 44;       // u32, flipped by ToggleNoHistory
inline constexpr uint32_t kUpdated = 48;         // u32, 1 from MarkUpdated
inline constexpr uint32_t kOff = 52;             // u32, not 0: not recorded
inline constexpr uint32_t kVertices = 56;        // 2 banks x 100 x 40 bytes
inline constexpr uint32_t kVertexSize = 40;
inline constexpr uint32_t kBankVertices = 100;
inline constexpr uint32_t kVerticesUsed = 8056;  // u32
inline constexpr uint32_t kBank = 8060;          // u32, 0 or 1
inline constexpr uint32_t kBaseSize = 8064;      // derived classes' fields from here
static_assert(kDescriptor + 36 == kFirstRecord);
static_assert(kVertices + 2 * kBankVertices * kVertexSize == kVerticesUsed);

inline constexpr uint32_t kBaseClassTable = 0x82008838u;
inline constexpr uint32_t kSlotRecord = 0;       // (effect, ...) records the frame
inline constexpr uint32_t kSlotDelete = 1;       // (effect, flags) deleting destructor
inline constexpr uint32_t kDeleteFree = 1;       // flags bit 0: free the object
inline constexpr uint32_t kFirstRecordValue = 1;
}  // namespace effect

// The screen copy (kind 4): the base and the frame copy's render texture.
namespace screen_copy {
inline constexpr uint32_t kFrameCopy = 8064;     // u32, a RenderTexture
inline constexpr uint32_t kSize = 8068;
inline constexpr uint32_t kRenderTexture = 1;    // the shared entry it asks for
inline constexpr uint32_t kFormat = 0x1A20015Au;
static_assert(kFrameCopy == effect::kBaseSize);
}  // namespace screen_copy

// ---------------------------------------------------------------------------
// The classes built by kind: size, constructor, own table, deleting destructor.
struct EffectClass {
    uint32_t size;
    uint32_t constructor;
    uint32_t table;
    uint32_t deleting_destructor;
};
inline constexpr EffectClass kClasses[kDescriptorKinds] = {
    {8480, 0x82138610u, 0x820088B0u, 0x821389C8u},  // glow
    {8112, 0x82134410u, 0x82008850u, 0x82138520u},  // depth blur
    {8128, 0x82135008u, 0x82008860u, 0x82138570u},  // colour filter
    {8224, 0x82136130u, 0x820088A4u, 0x821385C0u},  // motion blur
    {8068, 0x82133B10u, 0x82008848u, 0x82133BB0u},  // screen copy
    {8068, 0x82135AA8u, 0x8200889Cu, 0x82136DC8u},  // target filter
};
static_assert(kClasses[static_cast<uint32_t>(DescriptorKind::kScreenCopy)].size == screen_copy::kSize);

// The base's own deleting destructor.
inline constexpr uint32_t kBaseDeletingDestructor = 0x82133C18u;

// ---------------------------------------------------------------------------
// Render textures: 36-byte records, 20 in the shared table, 20 = private.
namespace render_texture {
inline constexpr uint32_t kFormat = 0;      // u32
inline constexpr uint32_t kWidth = 4;       // u32
inline constexpr uint32_t kHeight = 8;      // u32
inline constexpr uint32_t kKeyA = 12;       // u32, compared only
inline constexpr uint32_t kKeyB = 16;       // u32, compared only
inline constexpr uint32_t kCount = 20;      // u32, references
inline constexpr uint32_t kHeader = 24;     // u32, the 52-byte texture header
inline constexpr uint32_t kMemory = 28;     // u32, the physical memory
inline constexpr uint32_t kIndex = 32;      // u32, 0..19 shared, 20 private
inline constexpr uint32_t kSize = 36;
inline constexpr uint32_t kHeaderSize = 52;
inline constexpr uint32_t kPrivate = 20;

inline constexpr uint32_t kSharedTable = 0x826C5DC8u;
inline constexpr uint32_t kSharedCount = 20;
constexpr uint32_t Shared(uint32_t index) { return kSharedTable + kSize * index; }

inline constexpr uint32_t kProtection = 0x404u;      // XPhysicalAlloc's
inline constexpr uint32_t kHighestAddress = 0xFFFFFFFFu;
}  // namespace render_texture

// The EDRAM base word the effects' surfaces are placed from.
inline constexpr uint32_t kEdramBase = 0x826C5DC0u;

// The vertex element list of the shared declaration: 12-byte elements ended
// by stream 0xFF.
namespace elements {
inline constexpr uint32_t kList = 0x826176C4u;
inline constexpr uint32_t kSize = 12;
inline constexpr uint32_t kEndStream = 0xFF;
}  // namespace elements

// ---------------------------------------------------------------------------
// The functions.
namespace fn {
inline constexpr uint32_t kGet = 0x82133AE8u;               // (slot) -> effect
inline constexpr uint32_t kCreate = 0x82138A18u;            // (device or 0, slot)
inline constexpr uint32_t kCreateShared = 0x82138C38u;      // (device or 0)
inline constexpr uint32_t kMarkUpdated = 0x82133A08u;
inline constexpr uint32_t kToggleNoHistory = 0x82133A38u;
inline constexpr uint32_t kDestroyRace = 0x82133A70u;
inline constexpr uint32_t kRecordAll = 0x82133960u;
inline constexpr uint32_t kToggleEffects = 0x8215B690u;     // Race::ToggleEffects (race record)
inline constexpr uint32_t kRenderTexturesGet = 0x82133190u;
inline constexpr uint32_t kRenderTextureCreate = 0x821330D0u;
inline constexpr uint32_t kRenderTextureRelease = 0x82133070u;
inline constexpr uint32_t kRenderTexturesRelease = 0x821332F0u;
inline constexpr uint32_t kReleaseSurface = 0x82133C60u;
inline constexpr uint32_t kScreenCopyConstruct = 0x82133B10u;
inline constexpr uint32_t kScreenCopyDelete = 0x82133BB0u;
inline constexpr uint32_t kPostEffectDelete = kBaseDeletingDestructor;
inline constexpr uint32_t kToggleHidden = 0x8212EDE0u;      // ScreenObject::ToggleHidden
inline constexpr uint32_t kCreateDeclaration = 0x822A8980u; // VertexDeclaration::Create (elements)
inline constexpr uint32_t kOperatorNew = 0x825A6880u;
inline constexpr uint32_t kFree = 0x825A9B58u;
inline constexpr uint32_t kMemcpy = 0x825A7410u;
inline constexpr uint32_t kLockDevice = 0x8258D8C8u;        // VideoOutput::LockDevice
inline constexpr uint32_t kUnlockDevice = 0x8258D908u;      // VideoOutput::UnlockDevice
}  // namespace fn

// The application object's chain to the video output: slot 7, then slot 3.
namespace application {
inline constexpr uint32_t kWord = 0x8266D088u;
inline constexpr uint32_t kSlotServices = 7;
inline constexpr uint32_t kSlotVideoOutput = 3;
}  // namespace application

// The screen object's hidden byte (ScreenObject::ToggleHidden).
namespace screen_object {
inline constexpr uint32_t kHidden = 25;  // u8, 0 or 1
}  // namespace screen_object

// ---------------------------------------------------------------------------
// Frames and return addresses. The words both forms keep below r1 are the
// ones named here; a differential test masks the rest of the callee frames.
namespace frames {
// PostEffects::DestroyRace lowers r1 by 112 and calls each destructor with
// this return address.
inline constexpr uint32_t kDestroyRace = 112;
inline constexpr uint32_t kDestroyReturn = 0x82133ABCu;
// PostEffect::ReleaseSurface: 112 bytes, the device word at frame + 80.
inline constexpr uint32_t kReleaseSurface = 112;
inline constexpr uint32_t kReleaseSurfaceDevice = 80;
// The deleting destructors' adapter: 112 bytes, a zero return address.
inline constexpr uint32_t kDelete = 112;
// PostEffects::Create / CreateShared: 128 bytes, the device word at +80.
inline constexpr uint32_t kCreate = 128;
inline constexpr uint32_t kCreateDevice = 80;
inline constexpr uint32_t kCreateShared = 112;
inline constexpr uint32_t kCreateSharedDevice = 80;
// ScreenCopy's constructor and deleting destructor, the base's destructor.
inline constexpr uint32_t kScreenCopy = 112;
inline constexpr uint32_t kScreenCopyDelete = 96;
inline constexpr uint32_t kPostEffectDelete = 96;
}  // namespace frames

// The return addresses of the calls (each inside its caller's range).
namespace sites {
// PostEffects::Create (0x82138A18..0x82138C38).
inline constexpr uint32_t kCreateLockServices = 0x82138A4Cu;
inline constexpr uint32_t kCreateLockVideoOutput = 0x82138A5Cu;
inline constexpr uint32_t kCreateLock = 0x82138A64u;
inline constexpr uint32_t kCreateNew = 0x82138AC4u;           // + 0x30 x kind
inline constexpr uint32_t kCreateConstruct = 0x82138AD8u;     // + 0x30 x kind
inline constexpr uint32_t kCreateKindStep = 0x30u;
inline constexpr uint32_t kCreateUnlockServices = 0x82138BF0u;
inline constexpr uint32_t kCreateUnlockVideoOutput = 0x82138C00u;
inline constexpr uint32_t kCreateUnlock = 0x82138C10u;
// PostEffects::CreateShared (0x82138C38..0x82138D00).
inline constexpr uint32_t kSharedLockServices = 0x82138C6Cu;
inline constexpr uint32_t kSharedLockVideoOutput = 0x82138C7Cu;
inline constexpr uint32_t kSharedLock = 0x82138C84u;
inline constexpr uint32_t kSharedDeclaration = 0x82138C98u;
inline constexpr uint32_t kSharedCreate = 0x82138CA8u;
inline constexpr uint32_t kSharedUnlockServices = 0x82138CC0u;
inline constexpr uint32_t kSharedUnlockVideoOutput = 0x82138CD0u;
inline constexpr uint32_t kSharedUnlock = 0x82138CDCu;
// ScreenCopy::ScreenCopy (0x82133B10..0x82133BB0).
inline constexpr uint32_t kScreenCopyMemcpy = 0x82133B44u;
inline constexpr uint32_t kScreenCopyTexture = 0x82133B88u;
// ScreenCopy::~ScreenCopy (0x82133BB0..0x82133C18).
inline constexpr uint32_t kScreenCopyRelease = 0x82133BE0u;
inline constexpr uint32_t kScreenCopyFree = 0x82133BF8u;
// PostEffect::~PostEffect (0x82133C18..0x82133C60).
inline constexpr uint32_t kPostEffectFree = 0x82133C44u;
}  // namespace sites

// ---------------------------------------------------------------------------
// The render textures' and the surface release's calls, frames and return
// addresses.
//
// Empty words: a release given a word that holds 0 (a private request that
// failed, a surface creation that answered 0, a destructor releasing every
// word it has) leaves it alone and calls nothing, in both forms:
// RenderTextures::Release of a word holding 0, RenderTexture::Release of
// record 0 and PostEffect::ReleaseSurface of a word holding 0 return at once,
// without the device lock. A texture header that operator new could not give
// makes RenderTexture::Create return 0 with +24 and +28 0 and call nothing
// more; RenderTextures::Get still returns and counts the record.
namespace render_texture_calls {
inline constexpr uint32_t kSetTextureHeader = 0x8235A920u;  // (width, height, 1, 0, format, 0, 0, 0; stack) -> size
inline constexpr uint32_t kLinkData = 0x8235A9F8u;          // (header, memory): the header pointed at it
inline constexpr uint32_t kPhysicalAlloc = 0x822964C8u;     // (size, 0xFFFFFFFF, 0, 0x404) -> memory
inline constexpr uint32_t kPhysicalFree = 0x822965C8u;      // (memory): MmFreePhysicalMemory(0, memory)
inline constexpr uint32_t kResourceRelease = 0x822A67B0u;   // (surface)
inline constexpr uint32_t kLevels = 1;
}  // namespace render_texture_calls

// RenderTexture::Create's stack argument words for the header routine (its
// pitch, header and the two size outputs) and the registers it keeps (r28
// format, r29 height, r30 width, r31 record); RenderTextures::Get keeps r25
// (the result) to r31; the releases keep r31.
namespace render_texture_frames {
inline constexpr uint32_t kRecordRelease = 96;
inline constexpr unsigned kRecordReleaseSaved = 1;
inline constexpr uint32_t kCreate = 160;
inline constexpr unsigned kCreateSaved = 4;
inline constexpr uint32_t kCreatePitch = 84, kCreateHeaderArg = 92;
inline constexpr uint32_t kCreateBaseSizeOut = 100, kCreateMipSizeOut = 108;
static_assert(kCreateMipSizeOut + 4 <= kCreate - 8 - 8 * kCreateSaved);
inline constexpr uint32_t kGet = 176;
inline constexpr unsigned kGetSaved = 7;
static_assert(112 <= kGet - 8 - 8 * kGetSaved);
inline constexpr uint32_t kRelease = 96;
inline constexpr unsigned kReleaseSaved = 1;
}  // namespace render_texture_frames

namespace render_texture_sites {
// RenderTexture::Release (0x82133070..0x821330D0).
inline constexpr uint32_t kRecordFreeMemory = 0x821330A8u;  // XPhysicalFree(+28)
inline constexpr uint32_t kRecordFreeHeader = 0x821330B0u;  // free(+24)
static_assert(kRecordFreeHeader < fn::kRenderTextureCreate);
// RenderTexture::Create (0x821330D0..0x82133190).
inline constexpr uint32_t kCreateHeader = 0x8213311Cu;     // operator new(52)
inline constexpr uint32_t kCreateSetHeader = 0x82133154u;  // XGSetTextureHeader
inline constexpr uint32_t kCreateMemory = 0x82133164u;     // XPhysicalAlloc
inline constexpr uint32_t kCreateLink = 0x8213317Cu;       // the header pointed at the memory
static_assert(kCreateLink < fn::kRenderTexturesGet);
// RenderTextures::Get (0x82133190..0x821332F0).
inline constexpr uint32_t kGetCreateShared = 0x82133238u;   // RenderTexture::Create of the entry
inline constexpr uint32_t kGetNew = 0x82133244u;            // operator new(36)
inline constexpr uint32_t kGetCreatePrivate = 0x82133280u;  // RenderTexture::Create of the private record
static_assert(kGetCreatePrivate < fn::kRenderTexturesRelease);
// RenderTextures::Release (0x821332F0..0x82133340).
inline constexpr uint32_t kReleaseRecord = 0x8213330Cu;  // RenderTexture::Release
inline constexpr uint32_t kReleaseFree = 0x82133320u;    // free of a private record
static_assert(kReleaseFree < 0x82133340u);
}  // namespace render_texture_sites

// PostEffect::ReleaseSurface (0x82133C60..0x82133D00): it keeps r31 (the
// word's address) above the device word; the video output's two fetches
// (application slot 7, then slot 3) before the lock and again before the
// unlock, the lock, the release and the unlock.
namespace frames {
inline constexpr unsigned kReleaseSurfaceSaved = 1;
static_assert(kReleaseSurfaceDevice + 4 <= kReleaseSurface - 8 - 8 * kReleaseSurfaceSaved);
}  // namespace frames
namespace surface_sites {
inline constexpr uint32_t kLockServices = 0x82133C8Cu;
inline constexpr uint32_t kLockVideoOutput = 0x82133C9Cu;
inline constexpr uint32_t kLock = 0x82133CA0u;
inline constexpr uint32_t kRelease = 0x82133CACu;
inline constexpr uint32_t kUnlockServices = 0x82133CCCu;
inline constexpr uint32_t kUnlockVideoOutput = 0x82133CDCu;
inline constexpr uint32_t kUnlock = 0x82133CE4u;
static_assert(kUnlock < 0x82133D00u);
}  // namespace surface_sites

// ---------------------------------------------------------------------------
// What Race::ToggleEffects switches besides the effects: the race record's
// three screen objects, the scenery's effects bit and the scene's word.
namespace race_record {
inline constexpr uint32_t kScreenObjects[3] = {31152, 31156, 31160};  // u32 each, 0 = none
inline constexpr uint32_t kSceneryWord = 0x826C551Cu;                   // u32, the scenery record
inline constexpr uint32_t kSceneryFlags = 196;                          // u32 in the scenery
inline constexpr uint32_t kSceneryEffectsBit = 0x4000u;
inline constexpr uint32_t kSceneWord = 0x826C2E44u;                     // u32, the scene record
inline constexpr uint32_t kSceneEffectsWord = 5048;                     // u32 in the scene, 0 or 1
}  // namespace race_record


// ---------------------------------------------------------------------------
// The recording helpers every effect records its passes with: the commands
// and items they write, their slot counts, frames and the return addresses
// of their slot requests (each inside its helper's range).
namespace recording {
inline constexpr uint32_t kSlot = 16;  // bytes, four words w0..w3
inline constexpr uint32_t kW0 = 0, kW1 = 4, kW2 = 8;

inline constexpr uint32_t kRenderStates = 1;
inline constexpr uint32_t kSamplerStates = 2;
inline constexpr uint32_t kBlendControl = 3;
inline constexpr uint32_t kShaderConstants = 7;
inline constexpr uint32_t kRenderTargets = 23;
inline constexpr uint32_t kDepthSurface = 24;
inline constexpr uint32_t kResolve = 25;
inline constexpr uint32_t kSaveTargets = 34;
inline constexpr uint32_t kRestoreTargets = 35;

struct StatePair {
    uint32_t setter, value;
};
inline constexpr StatePair kBeginStates[8] = {{96, 0},  {40, 0},  {304, 0}, {324, 1},
                                              {308, 0}, {312, 0}, {316, 0}, {320, 0}};
inline constexpr StatePair kEndStates[8] = {{60, 0},  {40, 1},  {304, 1}, {324, 0},
                                            {308, 1}, {312, 1}, {316, 1}, {320, 1}};
inline constexpr uint32_t kSamplers = 5;          // samplers 0..4, setters 0 and 4 each
inline constexpr uint32_t kSamplerSetterStep = 4;
inline constexpr uint32_t kSamplerValue = 2;
inline constexpr uint32_t kBlendValue = 0x00010001u;
inline constexpr uint32_t kTargets = 4;           // render targets 0..3, one surface

inline constexpr uint32_t kFloatConstants = 0x01010000u;  // pixel shader, float constants
inline constexpr uint32_t kBoolConstants = 0x01020001u;   // pixel shader, booleans, count 1
inline constexpr uint32_t kRegisterShift = 8;
inline constexpr uint32_t kTexelRegister = 32;
inline constexpr uint32_t kOne = 0x8200882Cu;     // F, the texel size's and quad's one
inline constexpr uint32_t kZero = 0x82000A34u;    // word, copied as it is

inline constexpr uint32_t kBeginSlots = 24;
inline constexpr uint32_t kEndSlots = 13;
inline constexpr uint32_t kTargetSlots = 7;
inline constexpr uint32_t kConstantSlots = 2;
inline constexpr uint32_t kResolveSlots = 6;

// The quad vertex: ten floats.
namespace vertex {
inline constexpr uint32_t kX = 0, kY = 4, kZ = 8, kW = 12;
inline constexpr uint32_t kRed = 16, kGreen = 20, kBlue = 24, kAlpha = 28;
inline constexpr uint32_t kU = 32, kV = 36;
}  // namespace vertex
inline constexpr uint32_t kQuadVertices = 3;
inline constexpr uint32_t kLastQuadStart = effect::kBankVertices - kQuadVertices;  // 97
static_assert(vertex::kV + 4 == effect::kVertexSize);
// AddQuad converts its four unsigned words through this doubleword below r1.
inline constexpr int32_t kQuadConversion = -16;

// What AddQuad says when a quad would run past its bank (once per run).
inline constexpr const char* kQuadPastBankLine =
    "PostEffect::AddQuad: the effect at {:#010x} has used {} vertices of its bank; the quad is written at {}";

// The resolve's 80-byte parameter block.
namespace resolve {
inline constexpr uint32_t kSize = 80;
inline constexpr uint32_t kSource = 0;            // 2, or 3 with the effect's area
inline constexpr uint32_t kWholeSource = 2;
inline constexpr uint32_t kAreaSource = 3;
inline constexpr uint32_t kFlags = 4;             // flags | exponent << 26
inline constexpr uint32_t kExponentShift = 26;
inline constexpr uint32_t kLeft = 8, kTop = 12, kRight = 16, kBottom = 20;
inline constexpr uint32_t kTexture = 24;
inline constexpr uint32_t kWord36 = 36, kWord40 = 40;
inline constexpr uint32_t kColour = 44;           // bytes 0, 0, 0, 255
inline constexpr uint32_t kColourValue = 0x000000FFu;
inline constexpr uint32_t kDepth = 48;            // the ZERO word
inline constexpr uint32_t kWord52 = 52;
inline constexpr uint32_t kWord56 = 56;
inline constexpr uint32_t kWord56Value = 0x18280186u;
inline constexpr uint32_t kExponent = 60;
inline constexpr uint32_t kWord64 = 64;
inline constexpr uint32_t kWord64Value = 0x1A220197u;
}  // namespace resolve

// The helpers' frames and the registers each saves from r31 down (LR at
// caller r1 - 8, the registers below it); the texel size's four floats at
// frame + 80.
inline constexpr uint32_t kStatesFrame = 96, kStatesGprs = 1;        // begin and end blocks
inline constexpr uint32_t kTargetsFrame = 96, kTargetsGprs = 3;
inline constexpr uint32_t kConstantsFrame = 112, kConstantsGprs = 4;
inline constexpr uint32_t kBoolFrame = 96, kBoolGprs = 3;
inline constexpr uint32_t kTexelFrame = 112, kTexelGprs = 0;
inline constexpr uint32_t kTexelData = 80;
inline constexpr uint32_t kResolveFrame = 112, kResolveGprs = 6;

namespace fn {
inline constexpr uint32_t kBeginStates = 0x82133340u;
inline constexpr uint32_t kEndStates = 0x82133608u;
inline constexpr uint32_t kTargets = 0x82133790u;
inline constexpr uint32_t kPixelConstants = 0x82133D00u;
inline constexpr uint32_t kPixelBool = 0x82133D70u;
inline constexpr uint32_t kTexelSize = 0x82133DD8u;
inline constexpr uint32_t kAddQuad = 0x82133E30u;
inline constexpr uint32_t kResolve = 0x82133F58u;
}  // namespace fn

// The return address of slot request i of each helper: first + step x i.
namespace sites {
inline constexpr uint32_t kStep = 0x1Cu;
inline constexpr uint32_t kBeginFirst = 0x82133360u;
inline constexpr uint32_t kEndFirst = 0x82133628u;
inline constexpr uint32_t kTargetsFirst = 0x821337B0u;
inline constexpr uint32_t kPixelConstantsFirst = 0x82133D2Cu;
inline constexpr uint32_t kPixelBoolFirst = 0x82133D9Cu;
inline constexpr uint32_t kTexelSizeCall = 0x82133E1Cu;  // PostEffect::RecordPixelConstants
inline constexpr uint32_t kResolveFirst = 0x82133F8Cu;
constexpr uint32_t At(uint32_t first, uint32_t i) { return first + kStep * i; }
static_assert(At(kBeginFirst, kBeginSlots - 1) < fn::kEndStates);
static_assert(At(kEndFirst, kEndSlots - 1) < fn::kTargets);
static_assert(At(kTargetsFirst, kTargetSlots - 1) < ::post_effects::fn::kRecordAll);
static_assert(At(kPixelConstantsFirst, 1) < fn::kPixelBool);
static_assert(At(kPixelBoolFirst, 1) < fn::kTexelSize);
static_assert(kTexelSizeCall < fn::kAddQuad);
}  // namespace sites
}  // namespace recording
// PostEffects::RecordAll (0x82133960..0x82133A08): 128 bytes keeping r28 (the
// effect across its record call) to r31; each record call returns here.
namespace frames {
inline constexpr uint32_t kRecordAll = 128;
inline constexpr unsigned kRecordAllSaved = 4;
inline constexpr uint32_t kRecordAllReturn = 0x821339C4u;
static_assert(80 <= kRecordAll - 8 - 8 * kRecordAllSaved);
}  // namespace frames

// ---------------------------------------------------------------------------
// ScreenCopy::Record (0x821356B0; slot 0 of the screen copy's table): one
// sequence resolving the frame into +8064's texture and drawing it back over
// the whole video output with shader pair 7, submitted under the first key.
namespace screen_copy_record {
inline constexpr uint32_t kFunction = 0x821356B0u;
inline constexpr uint32_t kRenderContextWord = 0x826BABA0u;
inline constexpr uint32_t kContextFrameSlot = 8;    // RenderContext -> frame object
inline constexpr uint32_t kFrameListSlot = 1;       // frame object -> CommandList
inline constexpr uint32_t kFrameQueueSlot = 2;      // frame object -> DrawQueue
inline constexpr uint32_t kQueueSubmitSlot = 4;     // DrawQueue::Submit(head, key, depth)
inline constexpr uint32_t kVideoWidth = 296, kVideoHeight = 300;  // u32 in the video output
inline constexpr uint32_t kHeadKind = 2;            // u16 at +2 of the head slot: 5
inline constexpr uint32_t kHeadKindValue = 5;
inline constexpr uint32_t kHeadLink = 4;            // u32, 0
inline constexpr uint32_t kTargetSet = 143;         // the target set word
inline constexpr uint32_t kShaderPair = 7;
inline constexpr uint32_t kPrimitive = 8;
inline constexpr uint32_t kDrawCountStride = (3u << 16) | 40u;
inline constexpr uint32_t kBlendControl = 0x00010001u;
inline constexpr uint32_t kColour = 0x8200882Cu;    // F: the quad's colour value
inline constexpr uint32_t kDepth = 0x82000A34u;     // F: the submission's depth
// Commands (w0 of a first slot).
inline constexpr uint32_t kRenderStates = 1, kSamplerStates = 2, kBlend = 3, kTextures = 4, kVertexShader = 8,
                          kPixelShader = 9, kDeviceWord = 10, kInlineDraw = 19, kTargetSetCommand = 29, kEnd = 36;
// The sampler items (sampler 0, setter offset, value) and the render state.
inline constexpr uint32_t kSamplerItems[3][2] = {{20, 1}, {16, 1}, {24, 2}};
inline constexpr uint32_t kRenderState[2] = {60, 0};
// The helpers it calls (the effect in r3, the list in r4).
inline constexpr uint32_t kRecordBeginStates = 0x82133340u;
inline constexpr uint32_t kRecordEndStates = 0x82133608u;
inline constexpr uint32_t kAddQuad = 0x82133E30u;
inline constexpr uint32_t kRecordResolve = 0x82133F58u;
inline constexpr uint32_t kShaderFirst = 0x825896D8u, kShaderSecond = 0x82589700u;
inline constexpr uint32_t kOpenChunk = 0x8258C9D0u, kCloseChunk = 0x8258CA50u;

// Frame: 128 bytes keeping r28 to r31 (r31 effect, r30 list, r29 head, r28
// the width).
inline constexpr uint32_t kFrame = 128;
inline constexpr unsigned kSaved = 4;
inline constexpr uint32_t kDrawItemWord = 80;  // u32, the draw's item slot across the quad's calls
static_assert(kDrawItemWord + 4 <= kFrame - 8 - 8 * kSaved);

// Return addresses, one per call in the order of the record: each step's
// calls from kStep + 0x20 x step, the chain's two calls at +0 and +4, the
// call itself at +8 (OpenChunk, a helper, a reservation or Submit).
inline constexpr uint32_t kFirstSite = 0x821356D0u;
inline constexpr uint32_t kSiteStep = 0x20u;
constexpr uint32_t Site(uint32_t step, uint32_t call) { return kFirstSite + kSiteStep * step + 4u * call; }
inline constexpr uint32_t kSteps = 30;
static_assert(Site(kSteps - 1, 7) < 0x82135AA8u);  // below TargetFilter::TargetFilter
}  // namespace screen_copy_record
// The depth blur (kind 1) and the target filter (kind 5): their own fields,
// the words their constructors copy, the surfaces' formats, frames and the
// return addresses of their constructors' and destructors' calls.
namespace depth_blur {
inline constexpr uint32_t kFrameCopy = 8064;       // u32, render texture of shared slot 1
inline constexpr uint32_t kDepthTexture = 8068;    // u32, slot 2
inline constexpr uint32_t kHalfTexture = 8072;     // u32, slot 4
inline constexpr uint32_t kQuarterTexture = 8076;  // u32, slot 5, not drawn
inline constexpr uint32_t kEighthTexture = 8080;   // u32, slot 6, not drawn
inline constexpr uint32_t kHalfSurface = 8084;     // u32, EDRAM colour surface
inline constexpr uint32_t kQuarterSurface = 8088;  // u32, not drawn
inline constexpr uint32_t kEighthSurface = 8092;   // u32, not drawn
inline constexpr uint32_t kDepthParams = 8096;     // 3 floats, c35.xyz
inline constexpr uint32_t kSpare = 8108;           // float, not read by the record
inline constexpr uint32_t kSize = 8112;
static_assert(kFrameCopy == effect::kBaseSize && kSpare + 4 == kSize);
inline constexpr uint32_t kTable = 0x82008850u;
// The words copied into depthParams x, y, z and +8108.
inline constexpr uint32_t kParamWords[3] = {0x82001FB0u, 0x82008034u, 0x82002FA8u};
inline constexpr uint32_t kSpareWord = 0x82000A34u;
inline constexpr uint32_t kColourFormat = 0x1A20015Au;
inline constexpr uint32_t kDepthFormat = 0x1A220197u;
inline constexpr uint32_t kSurfaceFormat = 0x1A2201BFu;
// The render textures in field order: (shared slot, format, size shift).
struct TextureRequest {
    uint32_t field, slot, format, shift;
};
inline constexpr TextureRequest kTextures[5] = {
    {kFrameCopy, 1, kColourFormat, 0},   {kDepthTexture, 2, kDepthFormat, 0}, {kHalfTexture, 4, kColourFormat, 1},
    {kQuarterTexture, 5, kColourFormat, 2}, {kEighthTexture, 6, kColourFormat, 3},
};
// The surfaces in field order; surface i has the size shifted by i + 1.
inline constexpr uint32_t kSurfaces[3] = {kHalfSurface, kQuarterSurface, kEighthSurface};
}  // namespace depth_blur

namespace target_filter {
inline constexpr uint32_t kSurface = 8064;         // u32, filterSurface
inline constexpr uint32_t kSize = 8068;
static_assert(kSurface == effect::kBaseSize && kSurface + 4 == kSize);
inline constexpr uint32_t kTable = 0x8200889Cu;
inline constexpr uint32_t kSurfaceFormat = 0x18280186u;
}  // namespace target_filter

namespace fn {
inline constexpr uint32_t kCreateSurface = 0x822A5E28u;      // Device::CreateSurface (w, h, format, 0, parameters)
inline constexpr uint32_t kDepthBlurConstruct = 0x82134410u;
inline constexpr uint32_t kDepthBlurDestruct = 0x82134618u;
inline constexpr uint32_t kTargetFilterConstruct = 0x82135AA8u;
inline constexpr uint32_t kTargetFilterDelete = 0x82136DC8u;
}  // namespace fn

// The surfaces' 12-byte parameter block {EDRAM base, 0, 0} at frame + 80.
namespace frames {
inline constexpr uint32_t kDepthBlur = 144;
inline constexpr unsigned kDepthBlurSaved = 4;     // r28..r31
inline constexpr uint32_t kTargetFilter = 112;
inline constexpr unsigned kTargetFilterSaved = 1;  // r31
inline constexpr uint32_t kSurfaceParams = 80;
inline constexpr uint32_t kSurfaceParamsSize = 12;
static_assert(kSurfaceParams + kSurfaceParamsSize <= kDepthBlur - 8 - 8 * kDepthBlurSaved);
static_assert(kSurfaceParams + kSurfaceParamsSize <= kTargetFilter - 8 - 8 * kTargetFilterSaved);
inline constexpr uint32_t kDepthBlurDestruct = 96;
inline constexpr unsigned kDepthBlurDestructSaved = 1;
inline constexpr uint32_t kTargetFilterDelete = 96;
inline constexpr unsigned kTargetFilterDeleteSaved = 2;
}  // namespace frames

namespace effect_sites {
// DepthBlur::DepthBlur (0x82134410..0x82134618).
inline constexpr uint32_t kDepthBlurMemcpy = 0x82134444u;
inline constexpr uint32_t kDepthBlurTextures[5] = {0x821344D8u, 0x82134504u, 0x82134534u,
                                                   0x82134564u, 0x82134594u};
inline constexpr uint32_t kDepthBlurSurfaces[3] = {0x821345C8u, 0x821345E4u, 0x82134600u};
static_assert(kDepthBlurSurfaces[2] < fn::kDepthBlurDestruct);
// DepthBlur::~DepthBlur (0x82134618..0x82134698): surfaces from the last,
// then the textures from the last.
inline constexpr uint32_t kDepthBlurReleaseSurfaces[3] = {0x82134638u, 0x82134640u, 0x82134648u};
inline constexpr uint32_t kDepthBlurReleaseTextures[5] = {0x82134650u, 0x82134658u, 0x82134660u,
                                                          0x82134668u, 0x82134670u};
static_assert(kDepthBlurReleaseTextures[4] < 0x82134698u);
// TargetFilter::TargetFilter (0x82135AA8..0x82135B50); the memcpy's return
// is the address the native's override sets as LR.
inline constexpr uint32_t kTargetFilterMemcpy = 0x82135AD4u;
inline constexpr uint32_t kTargetFilterSurface = 0x82135B30u;
static_assert(kTargetFilterSurface < 0x82135B50u);
// TargetFilter::~TargetFilter (deleting) (0x82136DC8..).
inline constexpr uint32_t kTargetFilterRelease = 0x82136DF0u;
inline constexpr uint32_t kTargetFilterFree = 0x82136E10u;
}  // namespace effect_sites

// ---------------------------------------------------------------------------
// What the effects' record functions write: the recording helpers, the
// render context's chain to the frame's command list and draw queue, the
// commands of their own slots and the target filter's choice of target.
namespace recording {
inline constexpr uint32_t kRecordBeginStates = 0x82133340u;    // (effect, list) -> last slot
inline constexpr uint32_t kRecordEndStates = 0x82133608u;      // (effect, list) -> last slot
inline constexpr uint32_t kRecordTargets = 0x82133790u;        // (effect, list, surface, depth) -> last slot
inline constexpr uint32_t kRecordPixelConstants = 0x82133D00u; // (effect, list, data, first, count)
inline constexpr uint32_t kRecordTexelSize = 0x82133DD8u;      // (effect, list, f1 width, f2 height)
inline constexpr uint32_t kAddQuad = 0x82133E30u;              // (effect, width, height, -, use-origin, f1 value)
inline constexpr uint32_t kRecordResolve = 0x82133F58u;        // (effect, list, texture, flags, exponent, use-area)
inline constexpr uint32_t kShaderFirst = 0x825896D8u;          // ShaderTables::First (pair) -> vertex shader
inline constexpr uint32_t kShaderSecond = 0x82589700u;         // ShaderTables::Second (pair) -> pixel shader
inline constexpr uint32_t kOpenChunk = 0x8258C9D0u;
inline constexpr uint32_t kCloseChunk = 0x8258CA50u;
inline constexpr uint32_t kRenderTarget = 0x8209F7A8u;         // CameraPasses::RenderTarget (index)
// The render owner's slot 8 the render context; its slot 1 the frame's
// command list, slot 2 the draw queue, whose slot 4 is Submit (r4 head, r5
// key, f1 depth).
inline constexpr uint32_t kRenderOwner = 0x826BABA0u;
inline constexpr uint32_t kOwnerContextSlot = 8;
inline constexpr uint32_t kContextListSlot = 1;
inline constexpr uint32_t kContextQueueSlot = 2;
inline constexpr uint32_t kQueueSubmitSlot = 4;
inline constexpr uint32_t kSubmitDepthWord = 0x82000A34u;
inline constexpr uint32_t kOneWord = 0x8200882Cu;              // K: the quads' colour value
// Commands: {id, w1, w2} in a 16-byte slot.
inline constexpr uint32_t kHeadKind = 5;                       // u16 at byte 2 of a head slot
inline constexpr uint32_t kEnd = 36;
// (kSamplerStates 2 and kQuadVertices 3 are the helpers' above.)
inline constexpr uint32_t kTextures = 4, kVertexShader = 8, kPixelShader = 9;
inline constexpr uint32_t kDeviceWord = 10, kInlineDraw = 19;
inline constexpr uint32_t kRectList = 8, kVertexStride = 40;
// The sampler items every target-filter sequence sets: {sampler, setter, value}.
inline constexpr uint32_t kFilterSamplerItems[3][3] = {{0, 20, 0}, {0, 16, 0}, {0, 24, 2}};
}  // namespace recording

namespace target_filter {
// Flags +32: bit 1 target 4 of pass 12, else bit 2 target 3 of pass 11;
// bit 2 also picks shader pairs 28 and 29 over 24 and 25.
inline constexpr uint32_t kTargetFourBit = 1, kTargetThreeBit = 2;
inline constexpr uint32_t kPassFour = 12, kPassThree = 11;
inline constexpr uint32_t kIndexFour = 4, kIndexThree = 3;
inline constexpr uint32_t kPairs[2][2] = {{24, 25}, {28, 29}};
}  // namespace target_filter

namespace frames {
// TargetFilter::Record keeps r26..r31.
inline constexpr uint32_t kTargetFilterRecord = 144;
inline constexpr unsigned kTargetFilterRecordSaved = 6;
}  // namespace frames

namespace effect_sites {
// TargetFilter::Record (0x82135B50..0x82136130): its calls return to
// kTargetFilterRecord + 8 n, n the call's place in the function.
inline constexpr uint32_t kTargetFilterRecord = 0x82135B80u;
inline constexpr uint32_t kTargetFilterRecordCalls = 64;
constexpr uint32_t TargetFilterRecordSite(uint32_t n) { return kTargetFilterRecord + 8u * n; }
static_assert(TargetFilterRecordSite(kTargetFilterRecordCalls) < 0x82136130u);
}  // namespace effect_sites

// ---------------------------------------------------------------------------
// The colour filter (kind 2): its fields after the base, the words its
// constructor and record read, its class table's slots, frames and return
// addresses.
namespace color_filter {
inline constexpr uint32_t kFrameCopy = 8064;      // u32, render texture of shared slot 1
inline constexpr uint32_t kBool0 = 8068;          // u32, pixel boolean b0
inline constexpr uint32_t kBool1 = 8072;          // u32, pixel boolean b1
inline constexpr uint32_t kColor0 = 8080;         // 3 floats, c37 = ONE / each
inline constexpr uint32_t kColor0W = 8092;        // float, ZERO's word from SetColor0; not read
inline constexpr uint32_t kColor1 = 8096;         // 3 floats, c39.xyz
inline constexpr uint32_t kColor1W = 8108;        // float, ZERO's word from SetColor1; not read
inline constexpr uint32_t kFactor = 8112;         // float, clamped into c38.y
inline constexpr uint32_t kFactorZ = 8116;        // float, c38.z
inline constexpr uint32_t kFactorX = 8120;        // float, c38.x
inline constexpr uint32_t kSize = 8128;
static_assert(kFrameCopy == effect::kBaseSize && kFactorX + 8 == kSize);
inline constexpr uint32_t kTable = 0x82008860u;
inline constexpr uint32_t kRenderTexture = 1;
inline constexpr uint32_t kFormat = 0x1A20015Au;
// Title words: ONE (the colours' and c37's numerator), ZERO (the fourth
// components), the factor's bounds and the angle whose tangent scales it.
inline constexpr uint32_t kOneWord = 0x8200882Cu;
inline constexpr uint32_t kZeroWord = 0x82000A34u;
inline constexpr uint32_t kUpperBound = 0x82002A30u;   // F: above it +8112 records it
inline constexpr uint32_t kLowerBound = 0x82008898u;   // F: below it +8112 records it
inline constexpr uint32_t kAngle = 0x82002CD8u;        // double: t = tan of it, rounded to single
static_assert(kLowerBound == kTable + 4 * 14);          // just past the table's 14 slots
// The record's registers, shader pair and states.
inline constexpr uint32_t kInverseColourRegister = 37, kFactorRegister = 38, kColourRegister = 39;
inline constexpr uint32_t kBool0Register = 0, kBool1Register = 1;
inline constexpr uint32_t kShaderPair = 31;
inline constexpr uint32_t kRenderState[2] = {60, 0};
inline constexpr uint32_t kBlendControl = 0x00010001u;

// The class table's slots, in the title's order: the stage settings call
// slot 8, the race cameras slots 4, 6 and 7, the screen objects 4 and 9.
enum Slot : uint32_t {
    kSlotRecord = 0,
    kSlotDelete = 1,
    kSlotSetBool0 = 2,
    kSlotSetBool1 = 3,
    kSlotSetColor0 = 4,
    kSlotSetColor1 = 5,
    kSlotSet8112 = 6,
    kSlotSet8116 = 7,
    kSlotSet8120 = 8,
    kSlotGetColor0 = 9,
    kSlotGetColor1 = 10,
    kSlotGet8112 = 11,
    kSlotGet8116 = 12,
    kSlotGet8120 = 13,
};
inline constexpr uint32_t kSlots = 14;

namespace fn {
inline constexpr uint32_t kConstruct = 0x82135008u;
inline constexpr uint32_t kSetBool0 = 0x821350E8u;
inline constexpr uint32_t kSetBool1 = 0x821350F0u;
inline constexpr uint32_t kSetColor0 = 0x821350F8u;
inline constexpr uint32_t kSetColor1 = 0x82135118u;
inline constexpr uint32_t kSet8112 = 0x82135138u;
inline constexpr uint32_t kSet8116 = 0x82135140u;
inline constexpr uint32_t kSet8120 = 0x82135148u;
inline constexpr uint32_t kGetColor0 = 0x82135150u;
inline constexpr uint32_t kGetColor1 = 0x82135170u;
inline constexpr uint32_t kGet8112 = 0x82135190u;
inline constexpr uint32_t kGet8116 = 0x82135198u;
inline constexpr uint32_t kGet8120 = 0x821351A0u;
inline constexpr uint32_t kDestruct = 0x821351A8u;
inline constexpr uint32_t kRecord = 0x821351F0u;
inline constexpr uint32_t kDelete = 0x82138570u;
inline constexpr uint32_t kTan = 0x825A8A50u;
}  // namespace fn
// The guest function of each class-table slot.
inline constexpr uint32_t kSlotFunctions[kSlots] = {
    fn::kRecord,    fn::kDelete,    fn::kSetBool0,  fn::kSetBool1,  fn::kSetColor0,
    fn::kSetColor1, fn::kSet8112,   fn::kSet8116,   fn::kSet8120,   fn::kGetColor0,
    fn::kGetColor1, fn::kGet8112,   fn::kGet8116,   fn::kGet8120,
};

// Frames: the constructor keeps r31; the destructor r31; the deleting
// destructor r30 and r31; the record r28 to r31 (the effect, the list, the
// head, 1 while every slot was given) and f30, f31 (t and the clamped
// factor), its three constant blocks from frame + 80.
namespace frames {
inline constexpr uint32_t kConstruct = 112;
inline constexpr unsigned kConstructSaved = 1;
inline constexpr uint32_t kDestruct = 96;
inline constexpr unsigned kDestructSaved = 1;
inline constexpr uint32_t kDelete = 96;
inline constexpr unsigned kDeleteSaved = 2;
inline constexpr uint32_t kRecord = 192;
inline constexpr unsigned kRecordSaved = 4;
inline constexpr unsigned kRecordSavedFloats = 2;
inline constexpr uint32_t kConstants = 80;        // 3 blocks of 16 bytes: c37, c38, c39
static_assert(kConstants + 48 <= kRecord - 8 - 8 * kRecordSaved - 8 * kRecordSavedFloats);
}  // namespace frames

// Return addresses, each inside its caller.
namespace sites {
inline constexpr uint32_t kConstructMemcpy = 0x8213503Cu;
inline constexpr uint32_t kConstructTexture = 0x821350C8u;
static_assert(kConstructTexture < fn::kSetBool0);
inline constexpr uint32_t kDestructRelease = 0x821351D0u;
static_assert(kDestructRelease < fn::kRecord);
inline constexpr uint32_t kDeleteDestruct = 0x82138590u;
inline constexpr uint32_t kDeleteFree = 0x821385A4u;
static_assert(kDeleteFree < 0x821385C0u);
// The record's calls return to kRecord + 8 n, n the call's place.
inline constexpr uint32_t kRecordFirst = 0x82135210u;
inline constexpr uint32_t kRecordCalls = 80;
constexpr uint32_t Record(uint32_t n) { return kRecordFirst + 8u * n; }
static_assert(Record(kRecordCalls) < 0x821356B0u);  // below ScreenCopy::Record
}  // namespace sites
}  // namespace color_filter

// ---------------------------------------------------------------------------
// The stage's effect settings: rows of three 44-byte entries of eleven
// floats, the default entry just before them, and the effects they go to by
// the viewports table's third word.
namespace stage_effects {
inline constexpr uint32_t kTable = 0x82637CC0u;
inline constexpr uint32_t kDefaultEntry = 0x82637C94u;
inline constexpr uint32_t kEntrySize = 44;
inline constexpr uint32_t kColumns = 3;
inline constexpr uint32_t kRows = 8;              // rows 8 and above take the default
inline constexpr uint32_t kEntries = kColumns * kRows;
inline constexpr uint32_t kSettings = 11;         // s0 .. s10, one float each
static_assert(kDefaultEntry + kEntrySize == kTable && kSettings * 4 == kEntrySize);
constexpr uint32_t Entry(uint32_t index) { return kTable + kEntrySize * index; }
inline constexpr uint32_t kViewportsWord = 0x826C2CE8u;  // -> {first, second, third viewport}
inline constexpr uint32_t kThirdViewport = 8;
inline constexpr uint32_t kFurtherValue = 0x82002204u;   // F: the value slot 8 gets
// Virtual slots: the settings go to slots 2 + i, the further value to 8.
inline constexpr uint32_t kFirstSettingSlot = 2;
inline constexpr uint32_t kFurtherSlot = 8;
// Effect slots: one view, then more views.
inline constexpr uint32_t kOneViewSettings = 1, kOneViewFurther = 2;
inline constexpr uint32_t kSplitSettings[2] = {5, 9};
inline constexpr uint32_t kSplitFurther[2] = {6, 10};

namespace fn {
inline constexpr uint32_t kSet = 0x8228F0B0u;     // (entry)
inline constexpr uint32_t kApply = 0x8228F5C0u;   // (s32 row, u32 column)
}  // namespace fn

// Frames: Set keeps r29 to r31 (the entry, the effect, the effect's place in
// the pair); Apply keeps r30 and r31 (row, column).
namespace frames {
inline constexpr uint32_t kSet = 112;
inline constexpr unsigned kSetSaved = 3;
inline constexpr uint32_t kApply = 112;
inline constexpr unsigned kApplySaved = 2;
}  // namespace frames

// Return addresses: Set's Get of effect k (0 or 1) and its setter call i;
// Apply's Set call, its Get of effect k and the further value's call.
namespace sites {
constexpr uint32_t SetGet(uint32_t k) { return 0x8228F0E8u + 0x100u * k; }
constexpr uint32_t SetCall(uint32_t k, uint32_t i) { return SetGet(k) + 0x14u + 0x14u * i; }
static_assert(SetCall(1, kSettings - 1) < fn::kApply);
inline constexpr uint32_t kApplySet = 0x8228F620u;
constexpr uint32_t ApplyGet(uint32_t k) { return 0x8228F648u + 0x20u * k; }
constexpr uint32_t ApplyCall(uint32_t k) { return ApplyGet(k) + 0x14u; }
}  // namespace sites
}  // namespace stage_effects

// ---------------------------------------------------------------------------
// The motion blur (kind 3): the velocity pass's textures and surfaces, the
// view-projection of the last two updates and the blur's constants.
namespace motion_blur {
inline constexpr uint32_t kVelocityTexture = 8064;       // u32, private render texture (request 20)
inline constexpr uint32_t kFrameCopy = 8068;             // u32, render texture of shared slot 1
inline constexpr uint32_t kVelocitySurface = 8072;       // u32, EDRAM colour surface
inline constexpr uint32_t kVelocityDepthSurface = 8076;  // u32, EDRAM depth-stencil surface
inline constexpr uint32_t kViewProjection = 8080;        // 16 floats: noted at the last update
inline constexpr uint32_t kPreviousViewProjection = 8144;  // 16 floats: noted at the update before
inline constexpr uint32_t kBlurParams = 8208;            // 3 floats, c40.xyz
inline constexpr uint32_t kBlurScale = 8220;             // float, feeds c41.x
inline constexpr uint32_t kSize = 8224;
inline constexpr uint32_t kMatrixSize = 64;
static_assert(kVelocityTexture == effect::kBaseSize && kBlurScale + 4 == kSize);
static_assert(kViewProjection + kMatrixSize == kPreviousViewProjection);
static_assert(kPreviousViewProjection + kMatrixSize == kBlurParams);
inline constexpr uint32_t kTable = 0x820088A4u;
inline constexpr uint32_t kIdentityOne = 0x3F800000u;    // 1.0f, stored as a word

// blurParams and blurScale: (x, y, z, scale) from these words; a descriptor
// naming a camera pass other than 0 takes x, y and scale from the split words.
inline constexpr uint32_t kParamWords[3] = {0x82002A10u, 0x82008810u, 0x82008834u};
inline constexpr uint32_t kScaleWord = 0x82008828u;
inline constexpr uint32_t kSplitXWord = 0x82008834u;
inline constexpr uint32_t kSplitYWord = 0x82002CBCu;
inline constexpr uint32_t kSplitScaleWord = 0x820021F8u;

// The render textures: the private velocity texture at half size (x offset
// 0, no y offset), the shared frame copy at the effect's size and origin.
inline constexpr uint32_t kVelocityRequest = 20;
inline constexpr uint32_t kVelocityFormat = 0x2D200199u;
inline constexpr uint32_t kFrameCopyRequest = 1;
inline constexpr uint32_t kFrameCopyFormat = 0x1A20015Au;
// The surfaces, both at half size: colour from EDRAM 0, depth-stencil from
// the EDRAM base word.
inline constexpr uint32_t kVelocitySurfaceFormat = 0x2D20AB8Du;
inline constexpr uint32_t kVelocityDepthFormat = 0x1A220197u;
}  // namespace motion_blur

namespace fn {
inline constexpr uint32_t kMotionBlurConstruct = 0x82136130u;
inline constexpr uint32_t kMotionBlurDestruct = 0x82136390u;
inline constexpr uint32_t kMotionBlurRecord = 0x821363F0u;
inline constexpr uint32_t kMotionBlurDelete = 0x821385C0u;
}  // namespace fn
static_assert(kClasses[static_cast<uint32_t>(DescriptorKind::kMotionBlur)].size == motion_blur::kSize);
static_assert(kClasses[static_cast<uint32_t>(DescriptorKind::kMotionBlur)].table == motion_blur::kTable);
static_assert(kClasses[static_cast<uint32_t>(DescriptorKind::kMotionBlur)].constructor == fn::kMotionBlurConstruct);
static_assert(kClasses[static_cast<uint32_t>(DescriptorKind::kMotionBlur)].deleting_destructor ==
              fn::kMotionBlurDelete);

namespace frames {
// MotionBlur::MotionBlur keeps r29 (height), r30 (width), r31 (object); the
// surfaces' parameter block at frame + 80 (kSurfaceParams).
inline constexpr uint32_t kMotionBlur = 128;
inline constexpr unsigned kMotionBlurSaved = 3;
static_assert(kSurfaceParams + kSurfaceParamsSize <= kMotionBlur - 8 - 8 * kMotionBlurSaved);
// MotionBlur::~MotionBlur keeps r31; the deleting destructor r30 (flags)
// and r31.
inline constexpr uint32_t kMotionBlurDestruct = 96;
inline constexpr unsigned kMotionBlurDestructSaved = 1;
inline constexpr uint32_t kMotionBlurDelete = 96;
inline constexpr unsigned kMotionBlurDeleteSaved = 2;
}  // namespace frames

namespace effect_sites {
// MotionBlur::MotionBlur (0x82136130..0x82136390).
inline constexpr uint32_t kMotionBlurMemcpy = 0x82136164u;
inline constexpr uint32_t kMotionBlurTextures[2] = {0x82136304u, 0x82136334u};  // velocity, frame copy
inline constexpr uint32_t kMotionBlurSurfaces[2] = {0x82136360u, 0x82136384u};  // colour, depth
static_assert(kMotionBlurSurfaces[1] < fn::kMotionBlurDestruct);
// MotionBlur::~MotionBlur (0x82136390..0x821363F0): the depth surface, the
// colour surface, the frame copy, the velocity texture.
inline constexpr uint32_t kMotionBlurReleases[4] = {0x821363B8u, 0x821363C0u, 0x821363C8u, 0x821363D0u};
static_assert(kMotionBlurReleases[3] < fn::kMotionBlurRecord);
// The deleting destructor (0x821385C0..0x82138610).
inline constexpr uint32_t kMotionBlurDestructCall = 0x821385E4u;
inline constexpr uint32_t kMotionBlurFree = 0x821385F8u;
static_assert(kMotionBlurFree < 0x82138610u);
}  // namespace effect_sites


// MotionBlur::Record (0x821363F0; slot 0 of the motion blur's table): four
// sequences. Slot A is reserved before the first chunk opens; OpenChunk puts
// the write pointer back to the write base, so sequence 1's head lands on A
// and the list's used count ends one higher than the slots written. A is
// submitted under the second key - 2, then H2 under the same key, H3 under
// the second key and H4 under the first.
namespace motion_blur_record {
inline constexpr uint32_t kFunction = 0x821363F0u;
// Sequence 1: the uploaded view-projection, vertex constants c100 to c103.
inline constexpr uint32_t kVertexConstants = 0x00016404u;  // float constants, first register 100, four
inline constexpr uint32_t kMatrixSlots = 4;
inline constexpr uint32_t kCopy = 0x820A0AC0u;             // Matrix::Copy (destination, source)
inline constexpr uint32_t kCopySite = 0x8213653Cu;         // frame pacing knows the copy by this return
// Sequence 2: the velocity target cleared.
inline constexpr uint32_t kTargetStates[3][2] = {{40, 1}, {48, 1}, {44, 6}};
inline constexpr uint32_t kClear = 26;
inline constexpr uint32_t kClearBytes = 280;
inline constexpr uint32_t kClearFlags = 8, kClearFlagsValue = 49;
inline constexpr uint32_t kClearColour = 268, kClearColourValue = 0x80808000u;
inline constexpr uint32_t kClearDepth = 272;               // F(0x82000A34)
inline constexpr uint32_t kClearStencil = 276;
inline constexpr uint32_t kVelocityPair = 32;
// Sequence 4: the frame resolved (exponent -3, the effect's area) and blurred.
inline constexpr uint32_t kFrameExponent = 0xFFFFFFFDu;    // -3
inline constexpr uint32_t kBlurStates[5][2] = {{60, 1}, {308, 1}, {312, 1}, {316, 1}, {320, 1}};
inline constexpr uint32_t kBlurSamplers[8][3] = {{0, 0, 2},  {0, 4, 2},  {0, 20, 1}, {0, 16, 1},
                                                 {0, 24, 2}, {1, 20, 1}, {1, 16, 1}, {1, 24, 2}};
inline constexpr uint32_t kParamsRegister = 40, kScaleRegister = 41;
inline constexpr uint32_t kBlendControl = 0x00010706u;
inline constexpr uint32_t kBlurPair = 33;
inline constexpr uint32_t kBlendCommand = 3;
// The keys: the second ordering key less this for A and H2.
inline constexpr uint32_t kKeyStep = 2;

// Frame: 192 bytes keeping r24 to r31 (r31 the list, r30 1 while every slot
// was given, r29 the effect (the copy's override reads the effect there),
// r28 A, r27 H2, r26 H3, r25 H4, r24 a slot or word across a call); c40's
// data at frame + 80, c41's at + 96.
inline constexpr uint32_t kFrame = 192;
inline constexpr unsigned kSaved = 8;
inline constexpr uint32_t kParamsData = 80, kScaleData = 96;
static_assert(kScaleData + 16 <= kFrame - 8 - 8 * kSaved);

// Return addresses: the calls before the copy at kFirstSite + 0x18 n (n 0
// to 8), the copy at kCopySite, the calls after it at kAfterCopy + 8 m in
// their order.
inline constexpr uint32_t kFirstSite = 0x82136418u;
inline constexpr uint32_t kCallsBeforeCopy = 9;
inline constexpr uint32_t kAfterCopy = 0x82136548u;
inline constexpr uint32_t kCallsAfterCopy = 120;
constexpr uint32_t Site(uint32_t n) {
    return n < kCallsBeforeCopy ? kFirstSite + 0x18u * n : kAfterCopy + 8u * (n - kCallsBeforeCopy);
}
static_assert(Site(kCallsBeforeCopy - 1) < kCopySite && kCopySite < kAfterCopy);
static_assert(Site(kCallsBeforeCopy + kCallsAfterCopy) < 0x82136DC8u);  // below the target filter's destructor
}  // namespace motion_blur_record

}  // namespace post_effects
