// The scene and what it owns: the 5,536-byte scene record (its address in the
// word at guest 0x826C2E44), the 44-byte set-up block, pool A's 140-byte
// record (the word at guest 0x826C2E40) with its dynamic-texture slot table,
// the 24-byte resource block through which the scene and the pool-A objects
// read archive resources, the 464-byte game model, the scene's colour table
// and the functions of the scene core. All words big-endian; offsets in bytes.
#pragma once

#include <array>
#include <cstdint>

namespace scene_core {

// ---------------------------------------------------------------------------
// Guest globals.
namespace global {
inline constexpr uint32_t kPoolA = 0x826C2E40u;       // u32 pool A's record, 0 for none
inline constexpr uint32_t kScene = 0x826C2E44u;       // u32 the scene record, 0 for none
inline constexpr uint32_t kGroupKeyA = 0x82601854u;   // u32 the default group key of 0x8296B90C
inline constexpr uint32_t kGroupKeyB = 0x82601858u;   // u32 the default group key of 0x8296B900
inline constexpr uint32_t kCountdown = 0x8260185Cu;   // u32 3 after every release pass, lowered once a tick
inline constexpr uint32_t kStagingAddress = 0x826A5134u;  // u32 the title's staging buffer
inline constexpr uint32_t kStagingSize = 0x826A5130u;     // u32 its size in bytes
inline constexpr uint32_t kGroupKeyAValue = 167;
inline constexpr uint32_t kGroupKeyBValue = 270;
inline constexpr uint32_t kCountdownValue = 3;
}  // namespace global

// ---------------------------------------------------------------------------
// An engine list (head, tail, count) and the pool object's header.
namespace list {
inline constexpr uint32_t kSize = 12;
inline constexpr uint32_t kHead = 0, kTail = 4, kCount = 8;
}  // namespace list
namespace pool_object {
inline constexpr uint32_t kClassTable = 0, kOwner = 4, kNext = 8, kPrevious = 12;
inline constexpr uint32_t kState = 16;  // 0 free, 3 claimed
inline constexpr uint32_t kIndex = 20;  // the object's number within its kind
inline constexpr uint32_t kFree = 0, kClaimed = 3;
}  // namespace pool_object

// ---------------------------------------------------------------------------
// The scene record (5,536 bytes, committed read-write pages).
namespace record {
inline constexpr uint32_t kSize = 5536;
inline constexpr uint32_t kState = 0;    // 0 created, 3 set up, 4 shared
inline constexpr uint32_t kCreated = 0, kSetUp = 3, kShared = 4;
inline constexpr uint32_t kParams = 4;   // p0 .. p10 of the set-up block, as kept: +4 p0 (the mode word)
inline constexpr uint32_t kMode = 4;
inline constexpr uint32_t kKindCounts = 8;  // eight u32: kinds 0, 1, 3, 2, 4, 5, 7, 6 (CountWord)
inline constexpr uint32_t kStagingParam = 40;      // p9
inline constexpr uint32_t kStagingParamSize = 44;  // p10
inline constexpr uint32_t kHolders = 48;           // extra holders of a shared scene
inline constexpr uint32_t kSharedHolders = 2;
inline constexpr uint32_t kResources = 64;         // the resource area, up to the pool-B lists
inline constexpr uint32_t kPoolB = 4944;           // kind k's list at + 12k
inline constexpr uint32_t kPoolBKinds = 8;
inline constexpr uint32_t kCarModelKind = 7;
inline constexpr uint32_t kPoolA = 5040;           // u32 pool A's record
inline constexpr uint32_t kSetUpWord = 5044;       // SetUp's r5
inline constexpr uint32_t kEffects = 5048;
inline constexpr uint32_t kLighting = 5052;
inline constexpr uint32_t kStaging = 5056;         // u32 the staging buffer in use
inline constexpr uint32_t kStagingSize = 5060;     // u32 its size
inline constexpr uint32_t kView = 5072;            // the current 64-byte view record
inline constexpr uint32_t kViewSize = 64;
inline constexpr uint32_t kGroupKeySaves = 5136;   // three u32
inline constexpr uint32_t kBasis = 5168;           // five 16-byte vectors
inline constexpr uint32_t kBasisVectors = 5;
inline constexpr uint32_t kLights = 5248;          // the light block: seventeen vectors, then a float
inline constexpr uint32_t kLightVectors = 17;
inline constexpr uint32_t kLightScale = 5520;
inline constexpr uint32_t kVectorW = 12;           // the w word of a 16-byte vector

constexpr uint32_t PoolBList(uint32_t kind) { return kPoolB + list::kSize * kind; }
// The scene's count word of pool-B kind k.
constexpr uint32_t CountWord(uint32_t kind) {
    constexpr std::array<uint32_t, kPoolBKinds> kWords{8, 12, 20, 16, 24, 28, 36, 32};
    return kWords[kind];
}
static_assert(PoolBList(kPoolBKinds) == kPoolA && kLights + 16 * kLightVectors == kLightScale);
static_assert(kBasis + 16 * kBasisVectors == kLights && kLightScale + 16 == kSize);
static_assert(kView + kViewSize == kGroupKeySaves && PoolBList(kCarModelKind) + list::kCount == 5036);
}  // namespace record

// ---------------------------------------------------------------------------
// The set-up block (44 bytes, p0 .. p10).
namespace params {
inline constexpr uint32_t kSize = 44;
inline constexpr uint32_t kWords = 11;
constexpr uint32_t P(uint32_t n) { return 4 * n; }
inline constexpr uint32_t kMode = P(0);
inline constexpr uint32_t kStagingAddress = P(9);
inline constexpr uint32_t kStagingSize = P(10);
static_assert(P(kWords) == kSize && record::kParams + kStagingAddress == record::kStagingParam);
}  // namespace params

// ---------------------------------------------------------------------------
// Pool B: kind k's record size and constructor (r3 object, r4 list).
namespace pool_b {
inline constexpr std::array<uint32_t, record::kPoolBKinds> kRecordSize{3744,  37296, 4320, 11680,
                                                                       13168, 16800, 9808, 5120};
inline constexpr std::array<uint32_t, record::kPoolBKinds> kConstructor{
    0x820DB770u, 0x820E2F18u, 0x820DC3E8u, 0x820E5340u, 0x820DE030u, 0x820ECE40u, 0x820E6E70u, 0x820DB330u};
}  // namespace pool_b

// ---------------------------------------------------------------------------
// Pool A's record (140 bytes).
namespace pool_a {
inline constexpr uint32_t kSize = 140;
inline constexpr uint32_t kHolders = 0;
inline constexpr uint32_t kState = 4;  // 0 created, 3 set up, 4 shared
inline constexpr uint32_t kCreated = 0, kSetUp = 3, kShared = 4;
inline constexpr uint32_t kSharedHolders = 2;
inline constexpr uint32_t kMode = 8;
inline constexpr uint32_t kKind0Count = 12;   // p1
inline constexpr uint32_t kKind1Count = 16;   // p2
inline constexpr uint32_t kKind3Count = 20;   // p3 + p4 + p8
inline constexpr uint32_t kKind2Count = 24;   // p4
inline constexpr uint32_t kKind4Count = 28;   // p5
inline constexpr uint32_t kKind5Count = 32;   // p6 + p7 + p8
inline constexpr uint32_t kCarModelCount = 36;  // p7 + p8
inline constexpr uint32_t kKind6Count = 40;   // p8
inline constexpr uint32_t kSlotTable = 52;    // u32 the dynamic-texture slot table
inline constexpr uint32_t kLists = 56;        // kind k's list at + 12k
inline constexpr uint32_t kKinds = 7;
constexpr uint32_t List(uint32_t kind) { return kLists + list::kSize * kind; }
inline constexpr std::array<uint32_t, kKinds> kCountWord{kKind0Count, kKind1Count, kKind2Count, kKind3Count,
                                                         kKind4Count, kKind5Count, kKind6Count};
inline constexpr std::array<uint32_t, kKinds> kObjectSize{7264, 106016, 3520, 3104, 592, 3280, 7408};
inline constexpr std::array<uint32_t, kKinds> kConstructor{0x820D5890u, 0x820D7428u, 0x820D63A0u, 0x820D78B8u,
                                                           0x820D6A70u, 0x820D9570u, 0x820D8908u};
static_assert(List(kKinds) == kSize);
}  // namespace pool_a

// A dynamic-texture slot of pool A's table (20 bytes): two textures' header
// and data words, then the use count. The table holds (p1 + p8) x 4 slots.
namespace texture_slot {
inline constexpr uint32_t kSize = 20;
inline constexpr uint32_t kFirstHeader = 0, kFirstData = 4, kSecondHeader = 8, kSecondData = 12;
inline constexpr uint32_t kUses = 16;   // i32: 0 free, 2 when filled, one off per release pass
inline constexpr int32_t kFilledUses = 2;
inline constexpr uint32_t kPerCount = 4;  // slots per unit of p1 + p8
}  // namespace texture_slot

// ---------------------------------------------------------------------------
// A resource block (24 bytes).
namespace resource_block {
inline constexpr uint32_t kSize = 24;
inline constexpr uint32_t kId = 0;        // the archive resource id
inline constexpr uint32_t kRequest = 4;   // the read's handle; -1 after initialisation
inline constexpr uint32_t kBytes = 8;     // the resource's size in bytes
inline constexpr uint32_t kBorrowed = 12;  // 1: the scene's staging buffer; 0: the block owns its pages
inline constexpr uint32_t kBuffer = 16;   // the block's buffer, 0 for none
inline constexpr uint32_t kState = 20;
inline constexpr uint32_t kInitialised = 0, kNoBlock = 1, kReading = 2, kUsed = 3;
inline constexpr uint32_t kNoRequest = 0xFFFFFFFFu;
}  // namespace resource_block

// The scene's resource blocks (scene offsets) and the ids they read.
namespace resources {
inline constexpr uint32_t kFirstBlock = 112;        // 586, shared
inline constexpr uint32_t kFrontEndBlock = 64;      // 141: p0 = 0 or +5044 non-zero
inline constexpr uint32_t kOwnBlock = 452;          // 142, own pages
inline constexpr uint32_t kFrontEndOwnBlock = 4112;  // 108, own pages, p0 = 0
inline constexpr uint32_t kFrontEndSharedBlock = 4136;  // 109, p0 = 0
inline constexpr uint32_t kCarOwnBlocks = 1152;     // four: 133 + k (race) or 129 + k, own pages
inline constexpr uint32_t kCarSharedBlocks = 3104;  // four: 137 + k
inline constexpr uint32_t kTextureBlocks = 3200;    // nineteen: 110 + k
inline constexpr uint32_t kTextureBlockCount = 19;
inline constexpr uint32_t kLastBlocks = 4672;       // four: 101 + k (race) or 97 + k
}  // namespace resources

// ---------------------------------------------------------------------------
// The game model (464 bytes): an engine model (432 bytes) whose class table
// is the title's at 0x8200338C, then eight words of drawing overrides.
namespace game_model {
inline constexpr uint32_t kSize = 464;
inline constexpr uint32_t kModelSize = 432;
inline constexpr uint32_t kClassTable = 0x8200338Cu;
inline constexpr uint32_t kOverrideSwitch = 432;   // u32 0
inline constexpr uint32_t kReplacedNumber = 436;   // s32 -1
inline constexpr uint32_t kShaderOverride = 440;   // u32 0
inline constexpr uint32_t kSpecialTexture = 444;   // u32 0
inline constexpr uint32_t kSpecialPair = 448;      // u32 0, set with +444
inline constexpr uint32_t kSource3Texture = 452;   // u32 0
inline constexpr uint32_t kOverrideTexture = 456;  // u32 0
inline constexpr uint32_t kReplacement = 460;      // u32 0
inline constexpr uint32_t kNoNumber = 0xFFFFFFFFu;
static_assert(kReplacement + 4 == kSize);
}  // namespace game_model

// ---------------------------------------------------------------------------
// The scene's colour table: sixteen 64-byte sets; word +60 of a set is never
// written.
namespace colour_table {
inline constexpr uint32_t kAddress = 0x826C5110u;
inline constexpr uint32_t kSets = 16;
inline constexpr uint32_t kSetSize = 64;
inline constexpr uint32_t kUnwritten = 60;
inline constexpr uint32_t kWrittenWords = 15;  // +0 .. +56
static_assert(kWrittenWords * 4 == kUnwritten);
}  // namespace colour_table

// ---------------------------------------------------------------------------
// The scene's light block (record::kLights, 288 bytes), as SceneLights::Init
// fills it: vectors of four floats at + 16 n, the three cone records among
// them (the two cosines, one over their difference, a fourth float), then one
// float at +272; +276 .. +287 are not written.
namespace lights {
inline constexpr uint32_t kSize = 288;
inline constexpr uint32_t kVectors = 17;
inline constexpr uint32_t kLampCone = 176;       // a car lamp's cone; +12 the projector's first parameter
inline constexpr uint32_t kOtherCarsCone = 192;  // the other cars' light slots' cone
inline constexpr uint32_t kCourseCone = 240;     // S1, the course lights' cone; +12 the spot angle
inline constexpr uint32_t kWeightScale = 272;    // f32 I
inline constexpr uint32_t kWritten = 276;
inline constexpr uint32_t kConeFirst = 0, kConeSecond = 4, kConeQuotient = 8, kConeFourth = 12;
// The cos calls' return addresses in SceneLights::Init, two per cone (the
// first angle's, then the second's), in block order.
inline constexpr uint32_t kInit = 0x820C8528u;
inline constexpr uint32_t kAfterCos[3][2] = {
    {kInit + 0x148, kInit + 0x158}, {kInit + 0x1A8, kInit + 0x1B8}, {kInit + 0x248, kInit + 0x258}};
static_assert(kVectors * 16 == kWeightScale && kSize == record::kSize - record::kLights);
static_assert(kInit + 0x258 < 0x820C8950u);  // inside Init, before the next function
}  // namespace lights

// ---------------------------------------------------------------------------
// The cars' auxiliary camera passes and the other cars' light slots: two
// steps of Scene::Draw (records below; generated/default/scene_draw_parts.h
// declares them).

// A pass entry (60 bytes, fifteen u32): three of them at 0x82002D40, title
// data. A pass index selects a camera pass (records/camera_pass.h), a
// render-target index goes through CameraPasses::RenderTarget.
namespace pass_entry {
inline constexpr uint32_t kTable = 0x82002D40u;
inline constexpr uint32_t kSize = 60;
inline constexpr uint32_t kCount = 3;
inline constexpr uint32_t kViewPass = 0;        // the entry is used only while this pass is enabled
inline constexpr uint32_t kProjectorPass = 4;
inline constexpr uint32_t kVerticalPassA = 8;
inline constexpr uint32_t kVerticalPassB = 12;
inline constexpr uint32_t kLightPass = 16;
inline constexpr uint32_t kProjectorTarget = 20;  // render-target indices
inline constexpr uint32_t kVerticalTargetA = 24;
inline constexpr uint32_t kVerticalTargetB = 28;
inline constexpr uint32_t kLightTarget = 32;
inline constexpr uint32_t kCarIndex = 36;       // in the scene's car-model list
inline constexpr uint32_t kProjectorKey = 40;   // group keys
inline constexpr uint32_t kTextureKey = 44;
inline constexpr uint32_t kVerticalKeyA = 48;
inline constexpr uint32_t kVerticalKeyB = 52;
inline constexpr uint32_t kLightKey = 56;
constexpr uint32_t At(uint32_t n) { return kTable + kSize * n; }
static_assert(kLightKey + 4 == kSize);
}  // namespace pass_entry

// The engine's light slots: six arrays of eight 16-byte vectors (slot s at
// the array + 16 s). Slots 0 and 1 are the course lights' (SceneLights::
// ForObject), slots 2 to 7 the other cars' (Scene::FillCarLightSlots, and
// the scenery view's car lights).
namespace light_slots {
inline constexpr uint32_t kPositions = 0x8296B9E0u;      // a point in world space
inline constexpr uint32_t kSecondVectors = 0x8296BA60u;  // the light's car's CarModel::SceneVectorB
inline constexpr uint32_t kFirstColours = 0x8296BAE0u;
inline constexpr uint32_t kSecondColours = 0x8296BB60u;
inline constexpr uint32_t kDirections = 0x8296BBE0u;     // unit length, or zero
inline constexpr uint32_t kCones = 0x8296BC60u;          // the cone record (the scene's +5440)
inline constexpr uint32_t kSlots = 8;
inline constexpr uint32_t kSlotSize = 16;
inline constexpr uint32_t kArraySize = kSlots * kSlotSize;
inline constexpr uint32_t kFirstCarSlot = 2;
inline constexpr std::array<uint32_t, 6> kArrays{kPositions, kSecondVectors, kFirstColours,
                                                 kSecondColours, kDirections, kCones};
constexpr uint32_t Slot(uint32_t array, uint32_t s) { return array + kSlotSize * s; }
// The car model's draw fills slots 2 to 5 of the five arrays after the
// positions before its parts draw: four vectors from each of these.
inline constexpr uint32_t kCarDrawFirstSlot = 2;
inline constexpr uint32_t kCarDrawSlots = 4;
inline constexpr uint32_t kCarDrawSecondVectors = 0x8296BA80u;
inline constexpr uint32_t kCarDrawFirstColours = 0x8296BB00u;
inline constexpr uint32_t kCarDrawSecondColours = 0x8296BB80u;
inline constexpr uint32_t kCarDrawDirections = 0x8296BC00u;
inline constexpr uint32_t kCarDrawCones = 0x8296BC80u;
static_assert(kSecondVectors == kPositions + kArraySize && kFirstColours == kSecondVectors + kArraySize);
static_assert(kSecondColours == kFirstColours + kArraySize && kDirections == kSecondColours + kArraySize);
static_assert(kCones == kDirections + kArraySize);
static_assert(kCarDrawSecondVectors == Slot(kSecondVectors, kCarDrawFirstSlot) &&
              kCarDrawFirstColours == Slot(kFirstColours, kCarDrawFirstSlot) &&
              kCarDrawSecondColours == Slot(kSecondColours, kCarDrawFirstSlot) &&
              kCarDrawDirections == Slot(kDirections, kCarDrawFirstSlot) &&
              kCarDrawCones == Slot(kCones, kCarDrawFirstSlot));
}  // namespace light_slots

// An inline group as the car passes record it, in one chunk: a header slot
// (halfword +2 = 5, word +4 = 0, its other bytes left as they were), command
// slots (word 0 the id, words 1 and 2 its arguments) with their payload or
// item slots, and the end slot (36, 0, 0). After the chunk is closed the
// header goes to the group collector under the group's key with f1 = K34.
// Every chunk operation asks for the current list anew: the graphics
// component's slot 8 gives the render context, whose slot 1 is the current
// list and slot 2 the group collector; the collector's slot 4 takes the group.
namespace inline_group {
inline constexpr uint32_t kHeaderKind = 2;   // u16
inline constexpr uint32_t kHeaderLink = 4;   // u32
inline constexpr uint16_t kGroupKind = 5;
inline constexpr uint32_t kShaderConstants = 7;  // (7, rows, f) and `rows` payload slots
inline constexpr uint32_t kSamplerStates = 2;    // (2, 3, 0) and three items (sampler, setter, value)
inline constexpr uint32_t kTextures = 4;         // (4, 1, 0) and one item (sampler, texture)
inline constexpr uint32_t kEnd = 36;             // (36, 0, 0)
inline constexpr uint32_t kMatrixRows = 4;
inline constexpr uint32_t kSamplerItems = 3;
inline constexpr uint32_t kSamplerSetters[kSamplerItems] = {20, 16, 24};
// The shader-constant words (stage, 1, first register, count).
inline constexpr uint32_t kLightMatrix = 0x00010E04u;
inline constexpr uint32_t kProjectorMatrix = 0x00015704u;
inline constexpr uint32_t kVerticalMatrixA = 0x00014604u;
inline constexpr uint32_t kVerticalMatrixB = 0x00014A04u;
inline constexpr uint32_t kTargetSize = 0x01014D01u;   // (W, H, K34, K34) of the light or projector pass
inline constexpr uint32_t kVerticalPlaneA = 0x01014401u;
inline constexpr uint32_t kVerticalPlaneB = 0x01014501u;
// The samplers.
inline constexpr uint32_t kLightSampler = 7;
inline constexpr uint32_t kProjectorSampler = 8;
inline constexpr uint32_t kVerticalSamplerA = 9;
inline constexpr uint32_t kVerticalSamplerB = 10;
inline constexpr uint32_t kFirstTextureSampler = 11;  // 11 .. 15: the scene's texture
inline constexpr uint32_t kTextureSamplers = 5;
// The graphics component and the virtual slots (slot s at table + 4 s).
inline constexpr uint32_t kGraphicsComponent = 0x826BABA0u;
inline constexpr uint32_t kComponentContextSlot = 8;
inline constexpr uint32_t kContextListSlot = 1;
inline constexpr uint32_t kContextCollectorSlot = 2;
inline constexpr uint32_t kCollectorAddSlot = 4;
}  // namespace inline_group

// The scene's words the car passes and the light slots read.
namespace car_passes_scene {
inline constexpr uint32_t kCarModels = 5028;     // the kind-7 list
inline constexpr uint32_t kBasisBlock = 5072;    // Scene::BuildOffsetMatrix's output (it writes from +5168)
inline constexpr uint32_t kTextureSource = 432;  // the engine object whose slot 3 gives the texture package
inline constexpr uint32_t kTextureSourceSlot = 3;
inline constexpr uint32_t kFirstFactor = 5248;   // the light block's vectors
inline constexpr uint32_t kSecondFactor = 5264;
inline constexpr uint32_t kLampOffset = 5376;
inline constexpr uint32_t kOtherCarsCone = 5440;
inline constexpr uint32_t kLampParameter = 5436;  // f32 the lamp cone's fourth word
static_assert(kFirstFactor == record::kLights && kOtherCarsCone == record::kLights + lights::kOtherCarsCone);
static_assert(kLampParameter == record::kLights + lights::kLampCone + lights::kConeFourth);
static_assert(kBasisBlock == record::kView);
}  // namespace car_passes_scene

// The car model's words they read (records/car_model.h names them too).
namespace car_passes_car {
inline constexpr uint32_t kState = 16;       // 3 claimed
inline constexpr uint32_t kConfigState = 32;  // 3 takes no light slot
inline constexpr uint32_t kUnlit = 3;
inline constexpr uint32_t kWorld = 4304;     // the car's 4 x 4 world matrix
inline constexpr uint32_t kBody = 5048;      // its kind-0 record, 0 for none
}  // namespace car_passes_car

// The title's floats (K(a) the f32 at a).
namespace car_passes_k {
inline constexpr uint32_t kOne = 0x82000A30u;          // e
inline constexpr uint32_t kZero = 0x82000A34u;         // z; also every group's depth
inline constexpr uint32_t kFrontBasis = 0x82002FB0u;   // the front end's BuildOffsetMatrix distance
inline constexpr uint32_t kFrontEyeDistance = 0x820021E4u;  // d: the eye at pos + d D
inline constexpr uint32_t kHalfHeight = 0x820021F4u;   // the look-at's width and height; the height bounds
inline constexpr uint32_t kFrontFar = 0x82000C34u;     // the look-at's fourth float
inline constexpr uint32_t kRaceScale = 0x82002FACu;    // k = this over the view pass's +368
inline constexpr uint32_t kProjectorFar = 0x82002FA8u;
inline constexpr uint32_t kVerticalTopA = 0x82001FD8u;
inline constexpr uint32_t kVerticalSizeA = 0x82002C38u;
inline constexpr uint32_t kVerticalLastA = 0x82002204u;  // also the race light's basis distance
inline constexpr uint32_t kVerticalSizeB = 0x82002A0Cu;
inline constexpr uint32_t kVerticalApexB = 0x82002CACu;
inline constexpr uint32_t kVerticalLastB = 0x82002A1Cu;
inline constexpr uint32_t kLightSize = 0x82000D44u;
inline constexpr uint32_t kLightApex = 0x82002674u;
inline constexpr uint32_t kLightLast = 0x8200222Cu;
}  // namespace car_passes_k

// The order of a group's chunk operations: each has its own return
// addresses from the group's first (Op below), whether or not a group of
// that kind makes it (the texture group makes no matrix or size command, the
// race's light group no size command).
namespace group_ops {
inline constexpr uint32_t kOpen = 0, kHeader = 1, kMatrixCommand = 2, kMatrixRows = 3, kSamplerCommand = 4,
                          kSamplerItems = 5, kTextureCommand = 6, kTextureItem = 7, kVectorCommand = 8,
                          kVectorRow = 9, kEnd = 10, kClose = 11, kAdd = 12, kCount = 13;
inline constexpr uint32_t kStride = 0x20;
// The calls of operation `op`: a lookup before it (the texture's render
// target or entry), the graphics component's slot 8, the context's slot (1
// or 2), the operation itself, then the matrix copy into a matrix's rows.
constexpr uint32_t LookupReturn(uint32_t first, uint32_t op) { return first + kStride * op + 0x04; }
constexpr uint32_t ComponentReturn(uint32_t first, uint32_t op) { return first + kStride * op + 0x08; }
constexpr uint32_t ContextReturn(uint32_t first, uint32_t op) { return first + kStride * op + 0x10; }
constexpr uint32_t OpReturn(uint32_t first, uint32_t op) { return first + kStride * op + 0x18; }
constexpr uint32_t FollowReturn(uint32_t first, uint32_t op) { return first + kStride * op + 0x1C; }
constexpr uint32_t End(uint32_t first) { return first + kStride * kCount; }
}  // namespace group_ops

// The return addresses of the car passes' calls (Scene::Draw's range;
// chosen, in the order of the calls).
namespace car_passes_sites {
inline constexpr uint32_t kDrawFirst = 0x820C5DE8u;  // Scene::Draw
inline constexpr uint32_t kDrawLast = 0x820C847Fu;
inline constexpr uint32_t kFirst = 0x820C7000u;
inline constexpr uint32_t kAfterMode6 = 0x820C7010u;   // RaceData::IsMode6TwoPlayers
inline constexpr uint32_t kAfterListAt = 0x820C7020u;  // List::At
// A car position: the stack copy of the car's matrix, then Vec4::Transform.
struct Position {
    uint32_t copy, transform;
};
// The front end's light pass.
inline constexpr uint32_t kFrontAfterBasis = 0x820C7040u;   // Scene::BuildOffsetMatrix
inline constexpr Position kFrontPosition{0x820C7050u, 0x820C7060u};
inline constexpr uint32_t kFrontAfterLookAt = 0x820C7070u;  // SceneCamera::SetOrthoLookAt
inline constexpr uint32_t kFrontAfterCopy = 0x820C7080u;    // Matrix::Copy into the light pass
inline constexpr uint32_t kFrontGroup = 0x820C7100u;
// The race's projector pass.
inline constexpr uint32_t kProjectorAfterPick = 0x820C7410u;      // CarModel::SceneVectorA
inline constexpr uint32_t kProjectorAfterCopy = 0x820C7420u;      // memcpy of the car's matrix
inline constexpr uint32_t kProjectorAfterEye = 0x820C7430u;       // Vec4::Transform: P
inline constexpr uint32_t kProjectorAfterAim = 0x820C7440u;       // Vec4::Transform: G
inline constexpr uint32_t kProjectorAfterUp = 0x820C7450u;        // Vec4::Transform: U
inline constexpr uint32_t kProjectorAfterLookAt = 0x820C7460u;    // SceneCamera::SetPerspectiveLookAt
inline constexpr uint32_t kProjectorAfterPassCopy = 0x820C7470u;  // Matrix::Copy into the projector pass
inline constexpr uint32_t kProjectorGroup = 0x820C7500u;
// The texture group and its lookups (the texture source's slot 3 and
// ResourcePackage::ResourceAt).
inline constexpr uint32_t kTextureGroup = 0x820C7700u;
inline constexpr uint32_t kTextureAfterAsk = 0x820C78C0u;
inline constexpr uint32_t kTextureAfterSecondAsk = 0x820C78D0u;
inline constexpr uint32_t kTextureAfterEntry = 0x820C78E0u;
inline constexpr uint32_t kTextureAfterThirdAsk = 0x820C78F0u;
inline constexpr uint32_t kTextureAfterSecondEntry = 0x820C7900u;
// A vertical pass: its position, SceneCamera::Prepare, Matrix::Copy.
struct Vertical {
    Position position;
    uint32_t prepare, copy, group;
};
inline constexpr Vertical kVerticalA{{0x820C7910u, 0x820C7920u}, 0x820C7930u, 0x820C7940u, 0x820C7A00u};
inline constexpr Vertical kVerticalB{{0x820C7C10u, 0x820C7C20u}, 0x820C7C30u, 0x820C7C40u, 0x820C7D00u};
// The race's light pass.
inline constexpr uint32_t kLightAfterBasis = 0x820C7F00u;  // Scene::BuildOffsetMatrix
inline constexpr Vertical kLight{{0x820C7F10u, 0x820C7F20u}, 0x820C7F30u, 0x820C7F40u, 0x820C8000u};
static_assert(group_ops::End(kFrontGroup) <= 0x820C7400u && group_ops::End(kProjectorGroup) <= kTextureGroup);
static_assert(group_ops::End(kTextureGroup) <= kTextureAfterAsk && kTextureAfterSecondEntry < kVerticalA.position.copy);
static_assert(group_ops::End(kVerticalA.group) <= kVerticalB.position.copy);
static_assert(group_ops::End(kVerticalB.group) <= kLightAfterBasis);
static_assert(kFirst > kDrawFirst && group_ops::End(kLight.group) <= 0x820C8300u);
}  // namespace car_passes_sites

// The return addresses of the light slots' calls (after the car passes').
namespace light_slots_sites {
inline constexpr uint32_t kAfterListAt = 0x820C8310u;       // List::At
inline constexpr uint32_t kAfterPickA = 0x820C8320u;        // CarModel::SceneVectorA
inline constexpr uint32_t kAfterCopy = 0x820C8330u;         // memcpy of the car's matrix
inline constexpr uint32_t kAfterPosition = 0x820C8340u;     // Vec4::Transform: the position
inline constexpr uint32_t kAfterDirection = 0x820C8350u;    // Vec4::Transform: G
inline constexpr uint32_t kAfterPickB = 0x820C8360u;        // CarModel::SceneVectorB
inline constexpr uint32_t kAfterFirstColour = 0x820C8370u;  // CarModel::DrawStepTable
inline constexpr uint32_t kAfterSecondColour = 0x820C8380u;  // CarModel::DrawStepTable
static_assert(kAfterSecondColour <= car_passes_sites::kDrawLast);
}  // namespace light_slots_sites

// The guest functions the two steps call.
namespace car_passes_fn {
inline constexpr uint32_t kMode6 = 0x820C4FB8u;         // RaceData::IsMode6TwoPlayers (r3 index) -> index
inline constexpr uint32_t kBasis = 0x820C4EB8u;         // Scene::BuildOffsetMatrix (r3 out, r4 direction, f1)
inline constexpr uint32_t kListAt = 0x82593FC0u;        // List::At (r3 list, r4 n) -> node
inline constexpr uint32_t kTransform = 0x820AB560u;     // Vec4::Transform (r3 out, r4 matrix, r5 vector)
inline constexpr uint32_t kMatrixCopy = 0x820A0AC0u;    // Matrix::Copy (r3 out, r4 source)
inline constexpr uint32_t kMemcpy = 0x825A7410u;
inline constexpr uint32_t kOrthoLookAt = 0x82597518u;   // SceneCamera::SetOrthoLookAt
inline constexpr uint32_t kPerspectiveLookAt = 0x82597610u;
inline constexpr uint32_t kPrepare = 0x82598768u;       // SceneCamera::Prepare
inline constexpr uint32_t kResourceAt = 0x82597118u;    // ResourcePackage::ResourceAt (r3 package, r4 entry)
inline constexpr uint32_t kSceneVectorA = 0x820DAAC8u;  // (r3 out, r4 car model)
inline constexpr uint32_t kSceneVectorB = 0x820DAB10u;
inline constexpr uint32_t kDrawStepTable = 0x820DAA38u;  // (r3 out, r4 car model)
inline constexpr uint32_t kRenderTarget = 0x8209F7A8u;  // CameraPasses::RenderTarget (r3 index) -> texture
inline constexpr uint32_t kOpenChunk = 0x8258C9D0u;
inline constexpr uint32_t kAllocateSlots = 0x8258CAA0u;
inline constexpr uint32_t kCloseChunk = 0x8258CA50u;
}  // namespace car_passes_fn

// ---------------------------------------------------------------------------
// The functions of the scene core.
namespace fn {
// The scene record.
inline constexpr uint32_t kSceneConstruct = 0x820C89A8u;   // Scene::Scene (r3 record)
inline constexpr uint32_t kCreate = 0x820C8A50u;           // Scene::Create ()
inline constexpr uint32_t kLoadResources = 0x820C8B40u;    // Scene::LoadResources (r3 scene)
inline constexpr uint32_t kSetUp = 0x820C8DE8u;            // Scene::SetUp (r3 scene, r4 params, r5 word)
inline constexpr uint32_t kSceneDestruct = 0x820C9110u;    // Scene::~Scene (r3 scene, r4 flags)
inline constexpr uint32_t kRelease = 0x820C9608u;          // Scene::Release ()
inline constexpr uint32_t kRecordEngineModel = 0x820C8480u;  // ModelDraw::RecordEngineModel (r3, r4 matrix, r5)
inline constexpr uint32_t kSetListFlag = 0x820C8950u;      // CarModel::SetListFlag11616 (r3 scene, r4 word)
inline constexpr uint32_t kBuildColourTable = 0x820D2330u;  // Scene::BuildColourTable ()
inline constexpr uint32_t kLightsInit = 0x820C8528u;       // SceneLights::Init (r3 scene + 5248)
// Pool A.
inline constexpr uint32_t kPoolACreate = 0x820C3C40u;
inline constexpr uint32_t kPoolAReset = 0x820C3C80u;
inline constexpr uint32_t kPoolAAllocPages = 0x820C3CA0u;  // (r3 -, r4 slot, r5 size)
inline constexpr uint32_t kPoolAFreePages = 0x820C3CE0u;   // (r3 -, r4 slot)
inline constexpr uint32_t kPoolAFreeObjects = 0x820C3CF8u;  // (r3 record)
inline constexpr uint32_t kPoolARelease = 0x820C3DA0u;     // ()
inline constexpr uint32_t kPoolAAddTextures = 0x820C3F50u;  // (r3 record, r4..r7 the two pairs)
inline constexpr uint32_t kPoolASetUp = 0x820C3FD8u;       // (r3 record, r4 params)
// The game model, the resource blocks and the small operations.
inline constexpr uint32_t kGameModelConstruct = 0x820CE928u;  // (r3 object) -> object
inline constexpr uint32_t kGameModelDestruct = 0x820CE990u;   // (r3 object)
inline constexpr uint32_t kGameModelClearExtra = 0x820CE9C8u;  // (r3 object)
inline constexpr uint32_t kGameModelSetPair444 = 0x820CE9F8u;  // (r3 object, r4 a, r5 b)
inline constexpr uint32_t kGameModelDelete = 0x820CEC20u;      // (r3 object, r4 flags) -> object
inline constexpr uint32_t kEmptyStub = 0x820D0728u;
inline constexpr uint32_t kInitBlock = 0x820D0730u;       // (r3 block)
inline constexpr uint32_t kReleaseBlock = 0x820D0758u;    // (r3 block)
inline constexpr uint32_t kLoadBlock = 0x820D07C8u;       // (r3 block, r4 id, r5 context, r6 callback) -> 1/0
inline constexpr uint32_t kLoadBlockShared = 0x820D0860u;  // the same into the staging buffer
inline constexpr uint32_t kFillDefaultIndexes = 0x820D0900u;  // (r3 table of twelve words)
inline constexpr uint32_t kAllocPages = 0x820D0960u;      // (r3 slot, r4 size)
inline constexpr uint32_t kFreePages = 0x820D09A0u;       // (r3 slot)
inline constexpr uint32_t kClearPair36 = 0x820D0D50u;     // (r3 record): the set-up block's constructor
// What the scene core calls.
inline constexpr uint32_t kVirtualAlloc = 0x82295398u;
inline constexpr uint32_t kVirtualFree = 0x82295330u;
inline constexpr uint32_t kResourceSize = 0x820A0678u;    // Archive::ResourceSize (r3 id) -> size
inline constexpr uint32_t kResourceById = 0x8209DE48u;    // Archive::ResourceById (r3 id, r4 buffer, r5 callback, r6 context, r7 0, r8 0)
inline constexpr uint32_t kCancel = 0x8209DB20u;          // Archive::Cancel (r3 handle) -> 1 withdrawn
inline constexpr uint32_t kQueueCount = 0x8209D7B0u;      // Archive::QueueCount () -> queued
inline constexpr uint32_t kModelConstruct = 0x825948C0u;  // Model::Model
inline constexpr uint32_t kModelDestruct = 0x82594F58u;   // Model::~Model
inline constexpr uint32_t kOperatorDelete = 0x825A9B58u;
inline constexpr uint32_t kOnResourceLoaded = 0x820C52A0u;  // the scene's completion callback
}  // namespace fn

// The return addresses of the calls the game model and the resource blocks
// make, inside each caller's range.
namespace sites {
inline constexpr uint32_t kGameModelAfterModel = fn::kGameModelConstruct + 0x18;  // Model::Model
inline constexpr uint32_t kDeleteAfterDestruct = fn::kGameModelDelete + 0x1C;     // GameModel::~GameModel
inline constexpr uint32_t kDeleteAfterFree = fn::kGameModelDelete + 0x30;         // operator delete
inline constexpr uint32_t kAllocAfterAlloc = fn::kAllocPages + 0x24;             // VirtualAlloc
inline constexpr uint32_t kReleaseAfterCancel = fn::kReleaseBlock + 0x2C;        // Archive::Cancel
inline constexpr uint32_t kReleaseAfterFree = fn::kReleaseBlock + 0x50;          // VirtualFree
inline constexpr uint32_t kLoadAfterSize = fn::kLoadBlock + 0x28;                // Archive::ResourceSize
inline constexpr uint32_t kLoadAfterAlloc = fn::kLoadBlock + 0x58;               // VirtualAlloc
inline constexpr uint32_t kLoadAfterRead = fn::kLoadBlock + 0x7C;                // Archive::ResourceById
inline constexpr uint32_t kLoadAfterGiveBack = fn::kLoadBlock + 0x8C;            // VirtualFree of a refused read
inline constexpr uint32_t kSharedAfterSize = fn::kLoadBlockShared + 0x30;        // Archive::ResourceSize
inline constexpr uint32_t kSharedAfterRead = fn::kLoadBlockShared + 0x7C;        // Archive::ResourceById
static_assert(kGameModelAfterModel < fn::kGameModelDestruct && kLoadAfterGiveBack < fn::kLoadBlockShared);
static_assert(kReleaseAfterFree < fn::kLoadBlock && kSharedAfterRead < fn::kFillDefaultIndexes);
static_assert(kAllocAfterAlloc < fn::kFreePages);
}  // namespace sites

// The return addresses of pool A's calls, inside each caller's range
// (SetUp's kind k at its own block of 0x3C bytes: VirtualAlloc, then the
// kind's constructor).
namespace pool_a_sites {
inline constexpr uint32_t kAllocAfterAlloc = fn::kPoolAAllocPages + 0x28;       // VirtualAlloc
inline constexpr uint32_t kFreeObjectsAfterAt = fn::kPoolAFreeObjects + 0x34;   // List::At
inline constexpr uint32_t kFreeObjectsAfterDestruct = fn::kPoolAFreeObjects + 0x48;  // slot 0 (r4 = 0)
inline constexpr uint32_t kFreeObjectsAfterOrphan = fn::kPoolAFreeObjects + 0x50;    // the range's reads
inline constexpr uint32_t kFreeObjectsAfterFree = fn::kPoolAFreeObjects + 0x5C;      // VirtualFree
inline constexpr uint32_t kReleaseAfterFreeObjects = fn::kPoolARelease + 0x48;  // ScenePoolsA::FreeObjects
inline constexpr uint32_t kReleaseAfterDestroyFirst = fn::kPoolARelease + 0x9C;   // DynamicTexture::Destroy
inline constexpr uint32_t kReleaseAfterDestroySecond = fn::kPoolARelease + 0xAC;  // DynamicTexture::Destroy
inline constexpr uint32_t kReleaseAfterFreeTable = fn::kPoolARelease + 0xE0;      // ModelDraw::FreePages
inline constexpr uint32_t kReleaseAfterFreeRecord = fn::kPoolARelease + 0xF4;     // VirtualFree
inline constexpr uint32_t kPassAfterDestroyFirst = fn::kPoolARelease + 0x160;     // DynamicTexture::Destroy
inline constexpr uint32_t kPassAfterDestroySecond = fn::kPoolARelease + 0x170;    // DynamicTexture::Destroy
inline constexpr uint32_t kSetUpAfterTable = fn::kPoolASetUp + 0x7C;              // ModelDraw::AllocPages
constexpr uint32_t SetUpAfterAlloc(uint32_t kind) { return fn::kPoolASetUp + 0xA0 + 0x3C * kind + 0x24; }
constexpr uint32_t SetUpAfterConstruct(uint32_t kind) { return fn::kPoolASetUp + 0xA0 + 0x3C * kind + 0x34; }
inline constexpr uint32_t kClaimA = 0x820C42C8u;  // the function after SetUp
static_assert(kAllocAfterAlloc < fn::kPoolAFreePages && kFreeObjectsAfterFree < fn::kPoolARelease);
static_assert(kPassAfterDestroySecond < fn::kPoolAAddTextures && SetUpAfterConstruct(pool_a::kKinds - 1) < kClaimA);
}  // namespace pool_a_sites
// ---------------------------------------------------------------------------
// The scene record's functions: what they call and the return addresses of
// their calls, each inside its caller's range.
namespace scene_calls {
inline constexpr uint32_t kListInit = 0x82593FB0u;        // List::Init (r3 list)
inline constexpr uint32_t kListAt = 0x82593FC0u;          // List::At (r3 list, r4 n) -> node
inline constexpr uint32_t kListDeleteAll = 0x82594188u;   // slot 0 with 1 for every object left
inline constexpr uint32_t kModelRecord = 0x82596B18u;     // Model::Record
inline constexpr uint32_t kCourseCreate = 0x820F1038u;    // CourseResources::Create ()
inline constexpr uint32_t kCourseGet = 0x820F0E50u;       // CourseResources::Get () -> record
inline constexpr uint32_t kCourseSetValue = 0x820F0F00u;  // CourseResources::SetValue (r3 record, r4 16 bytes)
inline constexpr uint32_t kCourseDestroy = 0x820F1078u;   // CourseResources::Destroy ()
inline constexpr uint32_t kCourseColour = 0x82002FE8u;    // f32 the course models' colour c of (c, c, c, one)
inline constexpr uint32_t kEngineModel = 4160;            // the scene's engine model
inline constexpr uint32_t kEngineModelParts = 4160 + 412;  // u32 its part count
inline constexpr uint32_t kEngineCamera = 0x826BAC90u;    // the first camera pass's view (+144)
inline constexpr uint32_t kKind3Record = 5068;            // CarModel: u32 its kind-3 record
inline constexpr uint32_t kKind3InUse = 5072;             // CarModel: non-zero while it is in use
inline constexpr uint32_t kListFlag = 11616;              // the kind-3 record's word the list flag sets
}  // namespace scene_calls

namespace scene_sites {
// Scene::Scene.
inline constexpr uint32_t kConstructAfterParams = fn::kSceneConstruct + 0x18;   // ModelDraw::ClearPair36
inline constexpr uint32_t kConstructAfterMembers = fn::kSceneConstruct + 0x24;  // ScenePools::ConstructResources
constexpr uint32_t ConstructAfterListInit(uint32_t kind) { return fn::kSceneConstruct + 0x34 + 8 * kind; }
// Scene::Create.
inline constexpr uint32_t kCreateAfterAlloc = fn::kCreate + 0x28;         // VirtualAlloc
inline constexpr uint32_t kCreateAfterConstruct = fn::kCreate + 0x3C;     // Scene::Scene
inline constexpr uint32_t kCreateAfterPoolA = fn::kCreate + 0x60;         // ScenePoolsA::Create
inline constexpr uint32_t kCreateAfterLights = fn::kCreate + 0x78;        // SceneLights::Init
inline constexpr uint32_t kCreateAfterResources = fn::kCreate + 0x84;     // ScenePools::ResetResources
inline constexpr uint32_t kCreateAfterColours = fn::kCreate + 0x9C;       // Scene::BuildColourTable
inline constexpr uint32_t kCreateAfterCourse = fn::kCreate + 0xA0;        // CourseResources::Create
inline constexpr uint32_t kCreateAfterCourseGet = fn::kCreate + 0xC8;     // CourseResources::Get
inline constexpr uint32_t kCreateAfterSetValue = fn::kCreate + 0xD8;      // CourseResources::SetValue
// Scene::LoadResources: one call per row of steps 1 to 13, then the loops'.
constexpr uint32_t LoadAfterRow(uint32_t step) { return fn::kLoadResources + 0x24 + 0x24 * (step - 1); }
inline constexpr uint32_t kLoadAfterCarOwn = fn::kLoadResources + 0x1F0;      // step 14, own pages
inline constexpr uint32_t kLoadAfterCarShared = fn::kLoadResources + 0x210;   // step 14, shared
inline constexpr uint32_t kLoadAfterTextures = fn::kLoadResources + 0x24C;    // step 15
inline constexpr uint32_t kLoadAfterLast = fn::kLoadResources + 0x288;        // step 16
// Scene::SetUp.
inline constexpr uint32_t kSetUpAfterColours = fn::kSetUp + 0x70;      // Scene::BuildColourTable
inline constexpr uint32_t kSetUpAfterLoad = fn::kSetUp + 0xA8;         // Scene::LoadResources
constexpr uint32_t SetUpAfterAlloc(uint32_t kind) { return fn::kSetUp + 0xE0 + 0x2C * kind; }      // VirtualAlloc
constexpr uint32_t SetUpAfterConstruct(uint32_t kind) { return fn::kSetUp + 0xF4 + 0x2C * kind; }  // the kind's constructor
inline constexpr uint32_t kSetUpAfterPoolA = fn::kSetUp + 0x30C;       // ScenePoolsA::SetUp
// Scene::~Scene.
constexpr uint32_t DestructAfterDeleteAll(uint32_t kind) { return fn::kSceneDestruct + 0x40 + 0x10 * (7 - kind); }
inline constexpr uint32_t kDestructAfterMembers = fn::kSceneDestruct + 0xC8;    // ScenePools::Destroy
inline constexpr uint32_t kDestructAfterFree = fn::kSceneDestruct + 0xE8;       // free
// The drain of a list the title would have deleted (objects of pages).
inline constexpr uint32_t kDestructAfterListAt = fn::kSceneDestruct + 0x100;    // List::At
inline constexpr uint32_t kDestructAfterDestroy = fn::kSceneDestruct + 0x110;   // slot 0 with 0
inline constexpr uint32_t kDestructAfterPages = fn::kSceneDestruct + 0x120;     // VirtualFree
// Scene::Release.
inline constexpr uint32_t kReleaseAfterFreeB = fn::kRelease + 0x48;             // ScenePools::FreeB
inline constexpr uint32_t kReleaseAfterResources = fn::kRelease + 0x68;         // ScenePools::ReleaseResources
inline constexpr uint32_t kReleaseAfterOrphans = fn::kRelease + 0x6C;           // the reads of the record's range
inline constexpr uint32_t kReleaseAfterDestruct = fn::kRelease + 0x78;          // Scene::~Scene
inline constexpr uint32_t kReleaseAfterFree = fn::kRelease + 0x8C;              // VirtualFree
inline constexpr uint32_t kReleaseAfterCarModels = fn::kRelease + 0xA8;         // ScenePools::ReleaseCarModels
inline constexpr uint32_t kReleaseAfterPoolA = fn::kRelease + 0xC0;             // ScenePoolsA::Release
inline constexpr uint32_t kReleaseAfterCourseGet = fn::kRelease + 0xD8;         // CourseResources::Get
inline constexpr uint32_t kReleaseAfterCourseDestroy = fn::kRelease + 0xE4;     // CourseResources::Destroy
// ModelDraw::RecordEngineModel and CarModel::SetListFlag11616.
inline constexpr uint32_t kEngineModelAfterRecord = fn::kRecordEngineModel + 0x88;  // Model::Record
inline constexpr uint32_t kListFlagAfterAt = fn::kSetListFlag + 0x30;               // List::At
static_assert(ConstructAfterListInit(7) < fn::kCreate && kCreateAfterSetValue < fn::kLoadResources);
static_assert(kLoadAfterLast < fn::kSetUp && kSetUpAfterPoolA < fn::kSceneDestruct);
static_assert(kDestructAfterPages < fn::kRelease && kEngineModelAfterRecord < fn::kLightsInit);
static_assert(kListFlagAfterAt < fn::kSceneConstruct && LoadAfterRow(13) < kLoadAfterCarOwn);
static_assert(SetUpAfterConstruct(7) < kSetUpAfterPoolA);
}  // namespace scene_sites

// VirtualAlloc's and VirtualFree's arguments as the scene core passes them.
inline constexpr uint32_t kMemCommit = 0x1000u;
inline constexpr uint32_t kPageReadWrite = 4u;
inline constexpr uint32_t kMemRelease = 0x8000u;

}  // namespace scene_core
