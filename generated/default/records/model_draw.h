// The game's own model recording: the command shapes that the mesh-entry
// recorders (the scene's and the scenery's) write, their constant-row
// packings, the mesh-entry, part-record and model words they read, the
// reference groups that the part draws hand to the group collector with
// their key words, the title's tables and globals they read, the functions'
// guest addresses and each call site's return address. The engine's own part
// drawing is model_drawing.h; the model record, part records and mesh blocks
// are model.h. Big-endian guest records; offsets are decimal.
//
// The blocks after "Engineers' blocks" below are kept by the engineers who
// build each recorder; add a recorder's own words in its block.
#pragma once

#include <cstdint>

namespace model_draw {

// ---------------------------------------------------------------------------
// Command slots: word 0 the id (its low halfword at +2), word 1 the item
// count, word 2 the third word; word 3 is never written and keeps what the
// buffer held. Items follow in slots of their own, one per item.
inline constexpr uint32_t kSlotSize = 16;
inline constexpr uint32_t kWord0 = 0;
inline constexpr uint32_t kWord1 = 4;
inline constexpr uint32_t kWord2 = 8;
inline constexpr uint32_t kWord3 = 12;

namespace command {
inline constexpr uint32_t kRenderStates = 1;   // items {setter offset, value}
inline constexpr uint32_t kSamplerStates = 2;  // items {stage, setter offset, value}
inline constexpr uint32_t kBlendControl = 3;   // item {0, word}
inline constexpr uint32_t kTextures = 4;       // items {stage, texture}
inline constexpr uint32_t kConstants = 7;      // word 1 the rows, word 2 the packing; rows follow
inline constexpr uint32_t kVertexShader = 8;   // item {shader}
inline constexpr uint32_t kPixelShader = 9;    // item {shader}
inline constexpr uint32_t kDeviceWord = 10;    // item {device state word}
inline constexpr uint32_t kStreams = 11;       // items {stream, buffer header, 0, stride}
inline constexpr uint32_t kIndices = 12;       // item {index-buffer header}
inline constexpr uint32_t kDraw = 18;          // item {type, u16 0, u16 0, primitive count}
inline constexpr uint32_t kPartDraw = 22;      // item {-, skin word, 1}
inline constexpr uint32_t kEnd = 36;           // {36, 0, 0}: the end of a referenced chunk
}  // namespace command

// The draw item's two halfwords.
inline constexpr uint32_t kDrawHalf0 = 4;
inline constexpr uint32_t kDrawHalf1 = 6;

// Word 2 of a constants command: stage (0 vertex, 1 pixel), 1, the first
// register, the register count, from the most significant byte.
namespace packing {
inline constexpr uint32_t kEntryVertex = 0x00010905u;  // vertex registers 9 to 13
inline constexpr uint32_t kEntryPixel = 0x01013F05u;   // pixel registers 63 to 67
inline constexpr uint32_t kRange = 0x00015601u;        // vertex register 86
inline constexpr uint32_t kPixelVector = 0x01014C01u;  // pixel register 76
inline constexpr uint32_t kEntryRows = 5;
constexpr uint32_t Pack(uint32_t stage, uint32_t first, uint32_t count) {
    return stage << 24 | 1u << 16 | first << 8 | count;
}
static_assert(Pack(0, 9, 5) == kEntryVertex && Pack(1, 63, 5) == kEntryPixel);
static_assert(Pack(0, 86, 1) == kRange && Pack(1, 76, 1) == kPixelVector);
}  // namespace packing

// Render-state setter offsets and sampler-state setter offsets.
namespace state {
inline constexpr uint32_t kDrawMode = 48;   // 1 when the word at 0x826C5104 is 0
inline constexpr uint32_t kCull = 56;
inline constexpr uint32_t kMarked = 96;     // list 0 only
inline constexpr uint32_t kValue100 = 100;
inline constexpr uint32_t kMarkedValue = 64;  // the scenery's render state 100 of a marked entry
inline constexpr uint32_t kSampler0 = 0;
inline constexpr uint32_t kSampler4 = 4;
inline constexpr uint32_t kSampler16 = 16;
inline constexpr uint32_t kSampler20 = 20;
inline constexpr uint32_t kSampler24 = 24;
inline constexpr uint32_t kSampler28 = 28;
inline constexpr uint32_t kSampler36 = 36;
inline constexpr uint32_t kCullA = 2;  // the two face orders, exchanged when mirrored
inline constexpr uint32_t kCullB = 6;
}  // namespace state

// Stage 6: its stage index and the three sampler items that follow its
// texture in the scene recorder: (6, 16, 4), (6, 20, 4), (6, 36, 3).
namespace stage6 {
inline constexpr uint32_t kStage = 6;
struct SamplerItem {
    uint32_t setter, value;
};
inline constexpr SamplerItem kSamplers[] = {{16, 4}, {20, 4}, {36, 3}};
inline constexpr uint32_t kSamplerCount = 3;
}  // namespace stage6

// ---------------------------------------------------------------------------
// Mesh-entry words the recorders read (512-byte entries).
namespace entry {
inline constexpr uint32_t kColour = 0;      // 4 x f32, vertex row 4
inline constexpr uint32_t kPixel16 = 16;    // 3 x f32 of pixel row 2
inline constexpr uint32_t kPixel32 = 32;    // 4 x f32, pixel row 3
inline constexpr uint32_t kPixel64 = 64;    // 4 x f32, pixel row 0
inline constexpr uint32_t kPixel80 = 80;    // 4 x f32, pixel row 1 (+88 also row 2's fourth)
inline constexpr uint32_t kPixel88 = 88;
inline constexpr uint32_t kMaterial = 96;   // index into the model's shader pairs
inline constexpr uint32_t kFlags = 104;     // 0x2, 0x4: the stage-6 texture
inline constexpr uint32_t kBlend = 108;     // index into the blend table
inline constexpr uint32_t kState100 = 112;
inline constexpr uint32_t kStage6Second = 120;  // the stage-6 lookup's second argument
inline constexpr uint32_t kStage6First = 124;   // ... and its first
inline constexpr uint32_t kStages = 128;    // s32 n, at most 4
inline constexpr uint32_t kTextureWords = 144;    // + 4j
inline constexpr uint32_t kTextureNumbers = 176;  // + 4j
inline constexpr uint32_t kTracks = 208;    // s32 + 4j, -1 none
inline constexpr uint32_t kScalars = 240;   // f32 + 4j
inline constexpr uint32_t kSampler0 = 272;  // + 4j
inline constexpr uint32_t kSampler4 = 304;  // + 4j
inline constexpr uint32_t kPrimitiveCount = 340;
inline constexpr uint32_t kCull = 344;
inline constexpr uint32_t kPrimitiveType = 348;
inline constexpr uint32_t kIndices = 352;   // embedded index-buffer header
inline constexpr uint32_t kMarked = 388;
inline constexpr uint32_t kKind = 392;
inline constexpr uint32_t kColourTrack = 396;  // s32, -1 none (the scenery's)
inline constexpr uint32_t kSource = 408;    // a kind-0 entry's texture source (0, 3, 5; 1, 2, 7, 9, 10)
inline constexpr uint32_t kSize = 512;
inline constexpr uint32_t kStagesMost = 4;
inline constexpr uint32_t kForceStage6 = 0x4u;  // flag of the scene recorder
inline constexpr uint32_t kStage6Seventh = 0x2u;  // flags of the scenery recorder
inline constexpr uint32_t kStage6Sixth = 0x4u;
static_assert(kSampler4 + 4 * kStagesMost <= kPrimitiveCount && kSource + 4 <= kSize);
}  // namespace entry

// Entry kinds and sources the texture step tells apart.
namespace kind {
inline constexpr uint32_t kPlain = 0;
inline constexpr uint32_t k1000 = 1000;
inline constexpr uint32_t k1001 = 1001;
inline constexpr uint32_t k1002 = 1002;
inline constexpr uint32_t k1003 = 1003;
inline constexpr uint32_t k1004 = 1004;
inline constexpr uint32_t kShaderOverride = 1005;  // the shaders of a game model whose +440 is set
inline constexpr uint32_t kSource3 = 3;
inline constexpr uint32_t kSource5 = 5;
// Sources that ask for the stage-6 texture.
inline constexpr uint32_t kStage6Sources[] = {1, 2, 7, 9, 10};
}  // namespace kind

// Part-record words (544-byte records of the model's part table).
namespace part {
inline constexpr uint32_t kLookupIndex = 244;
inline constexpr uint32_t kStride0 = 248;
inline constexpr uint32_t kBlockA = 256;  // +4 kind, +8 stride of stream 1
inline constexpr uint32_t kBlockB = 272;  // +4 variant, +8 stride of stream 2
inline constexpr uint32_t kBlockKind = 4;
inline constexpr uint32_t kBlockStride = 8;
inline constexpr uint32_t kBuffer0 = 288;
inline constexpr uint32_t kBuffer1 = 320;
inline constexpr uint32_t kBuffer2 = 352;
inline constexpr uint32_t kMeshes = 396;
inline constexpr uint32_t kSkin = 408;       // the skin record; its +20 the part-draw word
inline constexpr uint32_t kSkinWord = 20;
inline constexpr uint32_t kExternal1 = 412;
inline constexpr uint32_t kExternal2 = 420;
inline constexpr uint32_t kUsesExternal = 428;  // 1: the external buffers and the skin record
inline constexpr uint32_t kSampler28 = 432;     // the scenery's sampler state 28
inline constexpr uint32_t kSize = 544;
inline constexpr uint32_t kTwoStreamKinds[] = {9, 10};
inline constexpr uint32_t kTwoStreamVariant = 6;
}  // namespace part

// Engine model and game-model words.
namespace model {
inline constexpr uint32_t kVtable = 0;
inline constexpr uint32_t kShaderPairs = 24;   // 16-byte pairs: +0 vertex, +4 pixel
inline constexpr uint32_t kLoaded = 28;        // 0: nothing to draw
inline constexpr uint32_t kParts = 40;
inline constexpr uint32_t kTextureSource = 48; // 0 = none
inline constexpr uint32_t kTrackValues = 320;  // u32 the float4 track values (16 bytes a track)
inline constexpr uint32_t kTrackSet = 304;     // the float4 track set (its count bounds the indexes)
inline constexpr uint32_t kColourTracks = 364; // the 32-byte track set
inline constexpr uint32_t kPartCount = 412;    // s32
inline constexpr uint32_t kPairCount = 420;    // u32
inline constexpr uint32_t kPairSize = 16;
inline constexpr uint32_t kTrackSize = 16;
inline constexpr uint32_t kHookSlot = 1;       // (model, part, entry index, row 4, blend word address)
// The game model's words (the scenery's models use +432 and +436 as below).
inline constexpr uint32_t kOverrideSwitch = 432;
inline constexpr uint32_t kReplacedNumber = 436;
inline constexpr uint32_t kShaderOverride = 440;
inline constexpr uint32_t kSpecialTexture = 444;
inline constexpr uint32_t kSource3Texture = 452;
inline constexpr uint32_t kOverrideTexture = 456;
inline constexpr uint32_t kReplacement = 460;
inline constexpr uint32_t kSceneryStateValue = 432;  // a scenery model's sampler state 24
inline constexpr uint32_t kAnimationSet = 436;       // a scenery model's animation set, 0 none
}  // namespace model

// The texture source object's virtual operations.
namespace texture_source {
inline constexpr uint32_t kByNumber = 5;  // the sixth: (source, word, number) -> texture
inline constexpr uint32_t kStage6 = 6;    // the seventh: (source, +124, +120) -> texture
}  // namespace texture_source

// ---------------------------------------------------------------------------
// Reference groups: slots whose halfword +2 is 3 (more follow) or 4 (the
// last), whose word +4 is the first slot of a recorded chunk; nothing else
// of the slot is written.
namespace group {
inline constexpr uint32_t kKind = 2;   // u16
inline constexpr uint32_t kChunk = 4;  // u32
inline constexpr uint16_t kMore = 3;
inline constexpr uint16_t kLast = 4;
inline constexpr uint32_t kMeshSlots = 3;   // (3, T), (3, X), (4, mesh chunk)
inline constexpr uint32_t kPlainSlots = 2;  // (3, T), (4, plain chunk)
// An inline group's first slot: halfword +2 = 5, word +4 = 0.
inline constexpr uint16_t kInline = 5;
// The depth handed with a group: the f32 at +72 of the transforms chunk.
inline constexpr uint32_t kDepth = 72;
inline constexpr uint32_t kCollectorAdd = 4;  // the collector's fifth operation (r4 group, r5 key, f1 depth)
}  // namespace group

// ---------------------------------------------------------------------------
// The title's globals and tables.
namespace global {
inline constexpr uint32_t kCurrentList = 0x8296B918u;
inline constexpr uint32_t kCollector = 0x8296B91Cu;
inline constexpr uint32_t kKeyList0 = 0x8296B90Cu;
inline constexpr uint32_t kKeyList1 = 0x8296B900u;
inline constexpr uint32_t kKeyPlain = 0x8296B908u;
inline constexpr uint32_t kSceneTexture = 0x8296B8F0u;  // the stage-6 texture when non-zero
inline constexpr uint32_t kMirrored = 0x826C5100u;      // non-zero: exchange the face orders
inline constexpr uint32_t kDrawMode = 0x826C5104u;      // selects render state 48
inline constexpr uint32_t kBlendTable = 0x826018A4u;    // the scene recorder's blend words
inline constexpr uint32_t kSceneryBlendTable = 0x82008E6Cu;
inline constexpr uint32_t kRangeDefault = 0x8265ED20u;  // 16 bytes, vertex register 86 after a draw
inline constexpr uint32_t kPixelDefault = 0x8265ED30u;  // 16 bytes, pixel register 76 after a draw
inline constexpr uint32_t kOne = 0x82000A30u;           // k30
inline constexpr uint32_t kZero = 0x82000A34u;          // k34
}  // namespace global

// ---------------------------------------------------------------------------
// Guest functions.
namespace fn {
inline constexpr uint32_t kRecordSkinned = 0x820CECA0u;   // ModelDraw::RecordSkinned (model, part, list, withShaders)
inline constexpr uint32_t kRecordNode = 0x820D04E8u;      // ModelDraw::RecordNode (model, camera, object, part, plainToo)
inline constexpr uint32_t kPartDraw = 0x820D06F0u;        // ModelPart::Draw (part, camera, object, plainToo, simple)
inline constexpr uint32_t kSceneryDrawModel = 0x82147D88u;    // Scenery::DrawModel (model, V, W, part, plain, a, params, b)
inline constexpr uint32_t kSceneryRecordModel = 0x82146BD0u;  // Scenery::RecordModel (model, part, list, 1, a, params, b)
inline constexpr uint32_t kAnimationFrame = 0x82146B80u;  // AnimationSet::Frame (set, index) -> frame or 0
// The engine's and the graphics layer's.
inline constexpr uint32_t kOpenChunk = 0x8258C9D0u;
inline constexpr uint32_t kAllocateSlots = 0x8258CAA0u;
inline constexpr uint32_t kCloseChunk = 0x8258CA50u;
inline constexpr uint32_t kCommandLookup = 0x82589728u;  // CommandTables::Lookup (index, kind, variant)
inline constexpr uint32_t kShaderFirst = 0x825896D8u;    // ShaderTables::First (index)
inline constexpr uint32_t kShaderSecond = 0x82589700u;   // ShaderTables::Second (index)
inline constexpr uint32_t kRenderTarget = 0x8209F7A8u;   // CameraPasses::RenderTarget (index), a draw step
inline constexpr uint32_t kPartVisible = 0x825951E0u;    // Model::IsPartVisible (model, camera, object, part) -> byte
inline constexpr uint32_t kRecordTransforms = 0x825953D0u;  // (model, camera, object) -> chunk
inline constexpr uint32_t kRecordPartExtras = 0x82595490u;  // (model, object) -> chunk
inline constexpr uint32_t kRecordPartSimple = 0x825960D0u;  // (model, part, 0, 1, 0, 0) -> chunk
inline constexpr uint32_t kRecordSimple = 0x82596D48u;      // (model, camera, object, part, 0, 0, 0)
inline constexpr uint32_t kPartMeshWord = 0x82594AD8u;      // (model, part, list) -> count
inline constexpr uint32_t kPartMeshEntry = 0x82594B20u;     // (model, part, list, index) -> entry
inline constexpr uint32_t kTrackCount = 0x825A66D8u;        // TrackSet::Count (set) -> tracks
inline constexpr uint32_t kCopyMasked32 = 0x825A1148u;      // TrackSet::CopyMasked32 (set, vector, track)
}  // namespace fn

}  // namespace model_draw

// ---------------------------------------------------------------------------
// Engineers' blocks.

// The texture step of a mesh entry and the part draws (ModelPart::Draw,
// ModelDraw::RecordNode): their return addresses, chosen inside each
// function and increasing with the call's place in it. The texture step is
// a step of ModelDraw::RecordSkinned that no guest address names; its calls
// return inside RecordSkinned (0x820CF800..0x820CF8FF is kept for them).
namespace model_draw_parts {
inline constexpr uint32_t kTextureProvider = 0x820CF810u;   // the sixth operation, one site for every stage
inline constexpr uint32_t kTextureRenderTarget = 0x820CF830u;
inline constexpr uint32_t kTextureStage6 = 0x820CF850u;     // the seventh operation
inline constexpr uint32_t kTextureCommand = 0x820CF870u;    // the reservations: the textures,
inline constexpr uint32_t kSamplerCommand = 0x820CF880u;    // their sampler states,
inline constexpr uint32_t kStage6Texture = 0x820CF890u;     // stage 6's texture
inline constexpr uint32_t kStage6Samplers = 0x820CF8A0u;    // and its sampler states
inline constexpr uint32_t kTextureSitesEnd = 0x820CF900u;

// ModelDraw::RecordNode (0x820D04E8 .. 0x820D06EF).
namespace node {
inline constexpr uint32_t kVisible = 0x820D0528u;
inline constexpr uint32_t kOpenGroups = 0x820D0540u;
inline constexpr uint32_t kReserveG1 = 0x820D0550u;
inline constexpr uint32_t kReserveG2 = 0x820D0560u;
inline constexpr uint32_t kCloseGroups = 0x820D0570u;
inline constexpr uint32_t kRecordTransforms = 0x820D0588u;  // the frame pacing pairs products by this
inline constexpr uint32_t kRecordPartExtras = 0x820D0598u;
inline constexpr uint32_t kCountList0 = 0x820D05B0u;
inline constexpr uint32_t kRecordList0 = 0x820D05D0u;
inline constexpr uint32_t kHandG1 = 0x820D05F0u;
inline constexpr uint32_t kCountList1 = 0x820D0600u;
inline constexpr uint32_t kRecordList1 = 0x820D0620u;
inline constexpr uint32_t kHandG2 = 0x820D0640u;
inline constexpr uint32_t kOpenPlain = 0x820D0650u;
inline constexpr uint32_t kReserveG3 = 0x820D0660u;
inline constexpr uint32_t kClosePlain = 0x820D0670u;
inline constexpr uint32_t kCountPlain = 0x820D0680u;
inline constexpr uint32_t kRecordPlain = 0x820D06A0u;
inline constexpr uint32_t kHandG3 = 0x820D06C0u;
inline constexpr uint32_t kEnd = 0x820D06F0u;
static_assert(kVisible > 0x820D04E8u && kHandG3 < kEnd);
}  // namespace node

// ModelPart::Draw (0x820D06F0 .. 0x820D0727).
namespace part_draw {
inline constexpr uint32_t kRecordSimple = 0x820D0714u;
inline constexpr uint32_t kRecordNode = 0x820D0724u;
inline constexpr uint32_t kEnd = 0x820D0728u;
static_assert(kRecordSimple > 0x820D06F0u && kRecordNode < kEnd);
}  // namespace part_draw
}  // namespace model_draw_parts
// ModelDraw::RecordSkinned (0x820CECA0): its calls' return addresses, one
// every 32 bytes from the function's first call by the call's number, below
// the texture step's (model_draw_parts).
namespace model_draw_skinned {
enum Call : uint32_t {
    kCount,             // Model::PartMeshWord, before the chunk
    kOpen,              // CommandList::OpenChunk
    kDeviceSlot,        // the reservations, one site per command
    kLookup,            // CommandTables::Lookup
    kStreams,
    kPartDraw,
    kEntryCount,        // Model::PartMeshWord, before each entry
    kEntry,             // Model::PartMeshEntry
    kFirstTable,        // ShaderTables::First
    kSecondTable,       // ShaderTables::Second
    kVertexShaderSlot,
    kPixelShaderSlot,
    kBlendSlot,
    kVertexRows,
    kTrackCount,        // TrackSet::Count of the float4 tracks
    kPixelRows,
    kListState,
    kEntryStates,
    kIndices,
    kDraw,
    kEndSlot,
    kClose,             // CommandList::CloseChunk
    kCalls,
};
constexpr uint32_t Site(uint32_t call) { return 0x820CED00u + 0x20u * call; }
static_assert(Site(0) > model_draw::fn::kRecordSkinned && Site(kCalls) <= model_draw_parts::kTextureProvider);
// Part word +428: 1 = the external buffers and the skin's part draw.
inline constexpr uint32_t kUsesExternal = 1;
}  // namespace model_draw_skinned

// The course scenery's part draw and mesh recorder (Scenery::DrawModel,
// Scenery::RecordModel) and the animation set's frame lookup they ask for
// texture numbers: the recorder's own values, the set's layout, the frames
// and each call's return address, chosen inside each function (one every
// eight instructions in RecordModel, every four in DrawModel).
namespace scenery_model {

inline constexpr uint32_t kExternal = 1;  // part +428: the external buffers and the skin record
inline constexpr int32_t kNone = -1;      // a track index of none
inline constexpr uint32_t kTrackShift = 4;   // 16 bytes a float4 track
inline constexpr uint32_t kTrackScalar = 8;  // a track's third word, the stage's scalar
static_assert(1u << kTrackShift == model_draw::model::kTrackSize);
// Sampler states 16, 20 and 36 of stages 0 to 3 before the entries, 16 and
// 20 after them.
inline constexpr uint32_t kBefore16 = 4, kBefore20 = 4, kBefore36 = 3;
inline constexpr uint32_t kAfter = 1;

// AnimationSet (title data): +0 s32 n, +4 + 4i the offset of animation i from
// set + 4 + 4n. Animation: +0 s32 frame count c, +4 s32 current frame, +16
// c start ticks, then c 8-byte frame records (texture word, texture number).
inline constexpr uint32_t kSetCount = 0;
inline constexpr uint32_t kSetOffsets = 4;
inline constexpr uint32_t kAnimFrames = 0;
inline constexpr uint32_t kAnimCurrent = 4;
inline constexpr uint32_t kAnimTicks = 16;
inline constexpr uint32_t kFrameRecordSize = 8;

// RecordModel's frame: r16 to r31 saved; the hook's block at +96 (the blend
// index word at +0, the scalar vector S at +16).
inline constexpr uint32_t kRecordFrame = 272;
inline constexpr unsigned kRecordSaved = 16;
inline constexpr uint32_t kHookBlock = 96;
inline constexpr uint32_t kHookBlend = 0;
inline constexpr uint32_t kHookScalars = 16;
static_assert(kHookBlock + kHookScalars + 16 <= kRecordFrame - 8 * (kRecordSaved + 1));
// DrawModel's frame: r20 to r31 saved.
inline constexpr uint32_t kDrawFrame = 176;
inline constexpr unsigned kDrawSaved = 12;

constexpr uint32_t RecordSite(uint32_t call) { return 0x82146C10u + 0x20u * call; }
constexpr uint32_t DrawSite(uint32_t call) { return 0x82147DD0u + 0x10u * call; }
enum RecordCall : uint32_t {
    kCount,
    kOpen,
    kDeviceWord,
    kLookup,
    kStreams,
    kPartDraw,
    kSamplers28,
    kEntryBase,
    kSamplersBefore,
    kEntryCount,
    kVertexShader,
    kFirst,
    kPixelShader,
    kSecond,
    kVertexRows,
    kTrackValueCount,
    kColourTrackCount,
    kColourTrack,
    kHook,
    kPixelRows,
    kBlend,
    kListStates,
    kCullState,
    kTextures,
    kFrame,
    kSource,
    kStageSamplers,
    kNoTextures,
    kStage6Second,
    kStage6SecondLookup,
    kStage6First,
    kStage6FirstLookup,
    kRange,
    kPixelVector,
    kIndices,
    kDraw,
    kRangeAgain,
    kPixelAgain,
    kSamplersAfter,
    kEndSlot,
    kClose,
    kRecordCalls,
};
static_assert(model_draw::fn::kAnimationFrame + 0x50u == model_draw::fn::kSceneryRecordModel);
static_assert(RecordSite(0) > model_draw::fn::kSceneryRecordModel && RecordSite(kRecordCalls) < 0x82147850u);
enum DrawCall : uint32_t {
    kVisible,
    kGroupsOpen,
    kGroupOne,
    kGroupTwo,
    kGroupsClose,
    kTransforms,  // the frame pacing pairs the object's products by this one
    kExtras,
    kListZeroCount,
    kListZeroRecord,
    kListZeroHand,
    kListOneCount,
    kListOneRecord,
    kListOneHand,
    kPlainOpen,
    kPlainGroup,
    kPlainClose,
    kPlainCount,
    kPlainRecord,
    kPlainHand,
    kDrawCalls,
};
static_assert(DrawSite(0) > model_draw::fn::kSceneryDrawModel && DrawSite(kDrawCalls) < 0x82148058u);
inline constexpr uint32_t kTransformsReturn = DrawSite(kTransforms);

}  // namespace scenery_model
