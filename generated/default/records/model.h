// The engine model: its record, the model file it loads (header words, the
// shader section), the part records (MeshPart), the mesh blocks with their
// entries, the weight tables and vertex source blocks, the shader table, the
// title's words the model code reads, the limits, and the guest functions of
// the model's loading, drawing, skinning and morphing with the ones they call.
#pragma once

#include <cstdint>

namespace model {

// ---------------------------------------------------------------------------
// Model (guest memory).
inline constexpr uint32_t kVtable = 0;
inline constexpr uint32_t kDescription = 16;  // description block (engine virtual memory), 0 when unloaded
inline constexpr uint32_t kPhysical = 20;     // physical block, 0 when unloaded or without parts
inline constexpr uint32_t kShaderTable = 24;  // n shader table entries, 0 when none
inline constexpr uint32_t kLoaded = 28;       // the description block again; 0: nothing is drawn
inline constexpr uint32_t kArray20 = 32;      // description block + description word 20
inline constexpr uint32_t kArray24 = 36;      // + word 24
inline constexpr uint32_t kParts = 40;        // MeshPart records: + word 28
inline constexpr uint32_t kArray32 = 44;      // + word 32
inline constexpr uint32_t kPackageList = 48;  // model + kPackages once a package is loaded, else 0
inline constexpr uint32_t kPackage = 56;      // ResourcePackage (24 bytes)
inline constexpr uint32_t kPackages = 80;     // PtrVector (20 bytes), 64 entries; entry 0 = model + kPackage
inline constexpr uint32_t kSkeleton = 112;    // Skeleton
inline constexpr uint32_t kFloat4Tracks = 304;  // TrackSet of float4 slots
inline constexpr uint32_t kFloatTracks = 324;   // TrackSet of float slots
inline constexpr uint32_t kFloatTracks2 = 344;  // TrackSet of float slots
inline constexpr uint32_t kTracks32 = 364;      // TrackSet of 32-byte slots
inline constexpr uint32_t kTracks208 = 384;     // TrackSet of 208-byte slots
inline constexpr uint32_t kWord4 = 404;         // description word 4
inline constexpr uint32_t kNodeCount = 408;     // description word 8
inline constexpr uint32_t kPartCount = 412;     // description word 12
inline constexpr uint32_t kWord16 = 416;        // description word 16
inline constexpr uint32_t kPairCount = 420;     // shader pair count n
inline constexpr uint32_t kSize = 424;
static_assert(kPackage + 24 == kPackages && kPackages + 20 <= kSkeleton);
static_assert(kTracks208 + 20 == kWord4 && kPairCount + 4 == kSize);

inline constexpr uint32_t kEngineVtable = 0x8206CD18u;  // title data
inline constexpr uint32_t kSlotDeletingDestructor = 0;
inline constexpr uint32_t kSlotEntryHook = 1;  // (model, part, entry, c13 address, {blend mode, +16 c67})
inline constexpr uint32_t kPackageCapacity = 64;
inline constexpr uint32_t kPackageVectorSetSlot = 4;  // PtrVector::Set, the fifth operation
inline constexpr uint32_t kPackageVectorResourceSlot = 5;
inline constexpr uint32_t kPackageVectorSpecialSlot = 6;

// The words the constructor zeroes, and the ones the unload zeroes (in the
// title's order).
inline constexpr uint32_t kConstructZeroed[] = {kDescription, kPhysical, kShaderTable, kLoaded, kParts,
                                                kPackageList, kWord4,    kNodeCount,   kPartCount, kWord16,
                                                kPairCount};
inline constexpr uint32_t kUnloadZeroed[] = {kDescription, kPhysical, kShaderTable, kPairCount, kLoaded, kParts,
                                             kPackageList, kWord4,    kPartCount,   kNodeCount, kWord16};
// The track sets, in the order the destructor releases them, and whether each
// is an array with a header (ReleaseArray) or a plain one (Release).
struct TrackSetRelease {
    uint32_t offset;
    bool array;
};
inline constexpr TrackSetRelease kTrackSetReleases[] = {
    {kTracks208, true}, {kTracks32, true}, {kFloatTracks2, false}, {kFloatTracks, false}, {kFloat4Tracks, true}};
inline constexpr uint32_t kTrackSetOffsets[] = {kFloat4Tracks, kFloatTracks, kFloatTracks2, kTracks32,
                                                kTracks208};

// ---------------------------------------------------------------------------
// The model file. Word k is the big-endian word at byte k.
inline constexpr uint32_t kFileVersion = 0;
inline constexpr uint32_t kVersion = 0x00150000u;
inline constexpr uint32_t kFileWord4 = 4;    // to model +404
inline constexpr uint32_t kFileNodes = 8;    // to +408
inline constexpr uint32_t kFilePartCount = 12;  // to +412
inline constexpr uint32_t kFileWord16 = 16;  // to +416
inline constexpr uint32_t kFileArray20 = 20;  // offsets within the description block
inline constexpr uint32_t kFileArray24 = 24;
inline constexpr uint32_t kFileParts = 28;
inline constexpr uint32_t kFileArray32 = 32;
inline constexpr uint32_t kFileSkeleton = 36;           // skeleton data, 0 none
inline constexpr uint32_t kFileSkeletonAnimation = 40;  // its animation block, 0 none
inline constexpr uint32_t kFileFloat4Tracks = 44;       // always set up
inline constexpr uint32_t kFileFloatTracks = 48;        // 0 none
inline constexpr uint32_t kFileFloatTracks2 = 52;
inline constexpr uint32_t kFileTracks32 = 56;
inline constexpr uint32_t kFileTracks208 = 60;
inline constexpr uint32_t kFileDescriptionSize = 64;  // S: the file's first S bytes
inline constexpr uint32_t kFilePhysicalSize = 68;     // follows at file offset S
inline constexpr uint32_t kFileShaders = 72;          // file offset of the shader section
inline constexpr uint32_t kFileAnimated = 76;         // non-zero: skeleton and the tracks of 36 to 60
inline constexpr uint32_t kFileHeaderSize = 80;

// Shader section: n, then from +32 the entries, each a 32-byte head, v bytes of
// vertex shader and p bytes of pixel shader.
inline constexpr uint32_t kSectionCount = 0;
inline constexpr uint32_t kSectionEntries = 32;
inline constexpr uint32_t kShaderHeadVertexSize = 4;
inline constexpr uint32_t kShaderHeadPixelSize = 8;
inline constexpr uint32_t kShaderHeadSize = 32;

// Shader table entry (16 bytes, at model +24).
inline constexpr uint32_t kPairVertexObject = 0;
inline constexpr uint32_t kPairPixelObject = 4;
inline constexpr uint32_t kPairVertexMicrocode = 8;  // engine physical memory
inline constexpr uint32_t kPairPixelMicrocode = 12;
inline constexpr uint32_t kPairSize = 16;
inline constexpr uint32_t kPairWords = kPairSize / 4;

// The microcode's physical memory: anywhere, 32-byte aligned, write-combined;
// the physical block's: anywhere, 4-byte aligned.
inline constexpr uint32_t kAnyLowest = 0;
inline constexpr uint32_t kAnyHighest = 0xFFFFFFFFu;
inline constexpr uint32_t kMicrocodeAlignment = 32;
inline constexpr uint32_t kPhysicalAlignment = 4;
inline constexpr uint32_t kProtection = 0x404;

// ---------------------------------------------------------------------------
// MeshPart (544 bytes).
inline constexpr uint32_t kPartSize = 544;
inline constexpr uint32_t kPartCorners = 96;  // 8 x (x, y, z, w)
inline constexpr uint32_t kCornerCount = 8;
inline constexpr uint32_t kCornerSize = 16;
inline constexpr uint32_t kPartStream0 = 240;  // stream descriptors, 16 bytes each
inline constexpr uint32_t kPartStream1 = 256;
inline constexpr uint32_t kPartStream2 = 272;
inline constexpr uint32_t kStreamCode = 4;    // layout code
inline constexpr uint32_t kStreamStride = 8;  // bytes a vertex
inline constexpr uint32_t kStreamBytes = 12;  // byte size of the stream's vertex data
inline constexpr uint32_t kPartCode0 = kPartStream0 + kStreamCode;      // 244
inline constexpr uint32_t kPartStride0 = kPartStream0 + kStreamStride;  // 248
inline constexpr uint32_t kPartCode1 = kPartStream1 + kStreamCode;      // 260
inline constexpr uint32_t kPartStride1 = kPartStream1 + kStreamStride;  // 264
inline constexpr uint32_t kPartBytes1 = kPartStream1 + kStreamBytes;    // 268
inline constexpr uint32_t kPartCode2 = kPartStream2 + kStreamCode;      // 276
inline constexpr uint32_t kPartStride2 = kPartStream2 + kStreamStride;  // 280
inline constexpr uint32_t kPartBytes2 = kPartStream2 + kStreamBytes;    // 284
inline constexpr uint32_t kPartBuffer0 = 288;  // buffer headers (32 bytes) of streams 0, 1, 2
inline constexpr uint32_t kPartBuffer1 = 320;
inline constexpr uint32_t kPartBuffer2 = 352;
inline constexpr uint32_t kBufferHeaderSize = 32;
inline constexpr uint32_t kBufferLastWord = 28;  // bits 28-29 become 01 at build
inline constexpr uint32_t kBufferLastMask = 0x30000000u;
inline constexpr uint32_t kBufferLastBits = 0x10000000u;
inline constexpr uint32_t kPartData0 = 384;  // physical addresses (file offsets in the file)
inline constexpr uint32_t kPartData1 = 388;
inline constexpr uint32_t kPartData2 = 392;
inline constexpr uint32_t kPartMeshes = 396;   // mesh block
inline constexpr uint32_t kPartSource1 = 400;  // source block of stream 1 (skinning, morphing)
inline constexpr uint32_t kPartSource2 = 404;  // source block of stream 2
inline constexpr uint32_t kPartWeights = 408;  // weight table
inline constexpr uint32_t kPartSkinned1 = 412;  // buffer header used for stream 1 by a computed part
inline constexpr uint32_t kPartSkinnedData1 = 416;
inline constexpr uint32_t kPartSkinned2 = 420;  // for stream 2
inline constexpr uint32_t kPartSkinnedData2 = 424;
inline constexpr uint32_t kPartKind = 428;  // 1: computed (skinned or morphed)
inline constexpr uint32_t kPartSampler = 432;  // sampler state 28 of the full draw
inline constexpr uint32_t kKindSkinned = 1;
static_assert(kPartBuffer0 + 3 * kBufferHeaderSize == kPartData0);

// Mesh block: total count, list counts, then the entries (list 0 first).
inline constexpr uint32_t kMeshTotal = 0;
inline constexpr uint32_t kMeshList0 = 8;
inline constexpr uint32_t kMeshList1 = 12;
inline constexpr uint32_t kMeshEntries = 16;

// MeshEntry (512 bytes).
inline constexpr uint32_t kEntrySize = 512;
inline constexpr uint32_t kEntryVector = 0;  // vertex c13
inline constexpr uint32_t kEntryPixel16 = 16;
inline constexpr uint32_t kEntryPixel32 = 32;
inline constexpr uint32_t kEntryPixel64 = 64;
inline constexpr uint32_t kEntryPixel80 = 80;
inline constexpr uint32_t kEntryPixelFloat = 88;
inline constexpr uint32_t kEntryPair = 96;       // the model's shader pair
inline constexpr uint32_t kEntryFlags = 104;     // bits 1 and 2: the special texture
inline constexpr uint32_t kEntryBlend = 108;     // index into the blend-control table
inline constexpr uint32_t kEntryState100 = 112;  // render state 100 (list 0)
inline constexpr uint32_t kEntrySpecialResource = 120;  // -1 none
inline constexpr uint32_t kEntrySpecialPackage = 124;   // -1 none
inline constexpr uint32_t kEntryTextureCount = 128;     // t, 0 to 4
inline constexpr uint32_t kEntryTexturePackages = 144;  // + 4k
inline constexpr uint32_t kEntryTextureResources = 176;
inline constexpr uint32_t kEntryTextureTracks = 208;    // float4 track index, -1 none
inline constexpr uint32_t kEntryTextureScalars = 240;   // default scalar
inline constexpr uint32_t kEntrySampler0 = 272;         // sampler state 0 of sampler k
inline constexpr uint32_t kEntrySampler4 = 304;         // sampler state 4 of sampler k
inline constexpr uint32_t kEntryPrimitiveCount = 340;
inline constexpr uint32_t kEntryState56 = 344;
inline constexpr uint32_t kEntryPrimitiveType = 348;
inline constexpr uint32_t kEntryIndices = 352;  // 32-byte index-buffer header
inline constexpr uint32_t kEntryAddress = 384;  // an address in the description block
inline constexpr uint32_t kEntryMarked = 388;
inline constexpr uint32_t kEntryLibraryShader = 392;  // 0: the model's own pair
inline constexpr uint32_t kEntryTrack32 = 396;        // 32-byte track for c13, -1 none
inline constexpr uint32_t kEntryMask = 404;
inline constexpr uint32_t kTexturesMost = 4;
inline constexpr int32_t kNoIndex = -1;

// Weight table (skinned parts).
inline constexpr uint32_t kWeightVertices = 0;  // V
inline constexpr uint32_t kWeightCounts = 8;    // V u32 influence counts
inline constexpr uint32_t kWeightRecords = 12;  // 16-byte records, one per influence
inline constexpr uint32_t kWeightBones = 16;    // u32 bone index per influence
inline constexpr uint32_t kWeightWait = 20;     // wait handle, 0 when done at once
inline constexpr uint32_t kWeightTableSize = 24;
inline constexpr uint32_t kWeightRecordSize = 16;
inline constexpr uint32_t kWeightComponents = 3;  // the normalised floats of a record
inline constexpr uint32_t kBoneIndexSize = 4;
inline constexpr uint32_t kInfluenceCountSize = 4;

// Vertex source block (part +400, +404).
inline constexpr uint32_t kSourceVertices = 0;
inline constexpr uint32_t kSourceCode = 4;
inline constexpr uint32_t kSourceBytes = 12;  // size of the computed stream
inline constexpr uint32_t kSourceData = 16;

// The title's words.
inline constexpr uint32_t kQuantScale = 0x82001BDCu;  // Fa
inline constexpr uint32_t kQuantBias = 0x82001BE4u;   // Fb
inline constexpr uint32_t kQuantStep = 0x820029D8u;   // Fc
inline constexpr uint32_t kOneWord = 0x82000A30u;     // Fu, C1
inline constexpr uint32_t kZeroWord = 0x82000A34u;    // Fz, C0
inline constexpr uint32_t kVersionText = 0x8206CDE8u;     // the version's format (the runtime's print)
inline constexpr uint32_t kPhysicalText = 0x8206CDC8u;    // no physical block
inline constexpr uint32_t kVertexCodeText = 0x8206CDA0u;  // no vertex microcode
inline constexpr uint32_t kPixelCodeText = 0x8206CD7Cu;   // no pixel microcode
inline constexpr uint32_t kMorphCountText = 0x8206CD20u;  // a target's vertex count differs
inline constexpr uint32_t kMorphCodeText = 0x8206CD4Cu;   // a target's stream-2 layout differs

// Drawing's words of the title.
inline constexpr uint32_t kProjectScale = 0x82001BE0u;  // K1
inline constexpr uint32_t kClipHigh = 0x82002B90u;      // Xmax
inline constexpr uint32_t kClipLow = 0x8206CDC4u;       // Xmin
inline constexpr uint32_t kExtrasMatrix = 0x8265ECA0u;
inline constexpr uint32_t kObjectVector = 0x8265ECE0u;  // c8 of the object block, c4 of the lighting block
inline constexpr uint32_t kSimpleVector = 0x8265ED10u;  // pixel c43 of the reduced draw
inline constexpr uint32_t kRangeReset = 0x8265ED20u;
inline constexpr uint32_t kPixelReset = 0x8265ED30u;
inline constexpr uint32_t kBlendControls = 0x8265EEB4u;
inline constexpr uint32_t kSimpleDeclaration = 0x8296B8CCu;
inline constexpr uint32_t kSimpleDeclaration11 = 0x8296B8D0u;
// The two engine state words: the second (RecordSimple's bucket of the
// reduced draw) and the first; the draws that switch state (the second
// view, the lit passes) save, set and restore both.
inline constexpr uint32_t kEngineState0 = 0x8296B8F8u;
inline constexpr uint32_t kEngineState1 = 0x8296B8FCu;  // RecordSimple
inline constexpr uint32_t kBucketList1 = 0x8296B900u;
inline constexpr uint32_t kBucketBlendWait = 0x8296B904u;
inline constexpr uint32_t kBucketSimplePass = 0x8296B908u;
inline constexpr uint32_t kBucketList0 = 0x8296B90Cu;
inline constexpr uint32_t kSkinQueue = 0x8296B910u;
inline constexpr uint32_t kMorphQueue = 0x8296B914u;
inline constexpr uint32_t kDrawQueue = 0x8296B91Cu;
inline constexpr uint32_t kLightVectors = 0x8296B950u;  // three, 16 bytes apart
inline constexpr uint32_t kLightCopied = 0x8296B9E0u;   // 256 bytes
inline constexpr uint32_t kLightMore = 0x8296BBE0u;     // eight vectors
inline constexpr uint32_t kLightCopied2 = 0x8296BC60u;  // 128 bytes
inline constexpr uint32_t kSkinBias = 0x8206BF80u;      // K of the blend routines
inline constexpr uint32_t kMorphTargetsMost = 7;

// ---------------------------------------------------------------------------
// The model's guest functions.
inline constexpr uint32_t kConstruct = 0x825948C0u;           // Model::Model
inline constexpr uint32_t kDestruct = 0x82594F58u;            // Model::~Model
inline constexpr uint32_t kDeletingDestructor = 0x825968D0u;  // Model deleting destructor
inline constexpr uint32_t kLoad = 0x82596920u;                // Model::Load
inline constexpr uint32_t kUnload = 0x82594970u;              // Model::Unload
inline constexpr uint32_t kBuild = 0x825963F0u;               // Model::Build
inline constexpr uint32_t kCreateShaders = 0x82594D20u;       // Model::CreateShaders
inline constexpr uint32_t kPartWord268 = 0x82594A78u;         // Model::PartWord268
inline constexpr uint32_t kPartWord284 = 0x82594AA8u;         // Model::PartWord284
inline constexpr uint32_t kPartWord388 = 0x82594A60u;         // Model::PartWord388
inline constexpr uint32_t kPartWord392 = 0x82594A90u;         // Model::PartWord392
inline constexpr uint32_t kPartMeshCount = 0x82594AC0u;       // Model::PartMeshCount
inline constexpr uint32_t kPartMeshWord = 0x82594AD8u;        // Model::PartMeshWord
inline constexpr uint32_t kPartMeshEntryAt = 0x82594B00u;     // Model::PartMeshEntryAt
inline constexpr uint32_t kPartMeshEntry = 0x82594B20u;       // Model::PartMeshEntry
inline constexpr uint32_t kRecord = 0x82596B18u;              // Model::Record
inline constexpr uint32_t kRecordSimple = 0x82596D48u;        // Model::RecordSimple
inline constexpr uint32_t kRecordPart = 0x82595550u;          // Model::RecordPart
inline constexpr uint32_t kRecordPartSimple = 0x825960D0u;    // Model::RecordPartSimple
inline constexpr uint32_t kRecordTransforms = 0x825953D0u;    // Model::RecordTransforms
inline constexpr uint32_t kRecordPartExtras = 0x82595490u;    // Model::RecordPartExtras
inline constexpr uint32_t kIsPartVisible = 0x825951E0u;       // Model::IsPartVisible
inline constexpr uint32_t kFillLighting = 0x8258B980u;        // Lighting::FillBlock
inline constexpr uint32_t kSkinPartBones = 0x82594FD0u;       // Model::SkinPartBones
inline constexpr uint32_t kPrepareSkinJob = 0x82594C18u;      // Model::PrepareSkinJob
inline constexpr uint32_t kSkinPart = 0x82595110u;            // Model::SkinPart
inline constexpr uint32_t kRunPart = 0x82594D10u;             // Skinning::RunPart
inline constexpr uint32_t kRecordBlendFence = 0x82594E88u;    // Model::RecordBlendFence
inline constexpr uint32_t kBlendVertices = 0x8258BCD8u;       // Skinning::BlendVertices
inline constexpr uint32_t kBlendJobVertices = 0x8258BD28u;    // Skinning::BlendJobVertices
inline constexpr uint32_t kBlend5And6 = 0x8258AC58u;          // Skinning::Blend5And6
inline constexpr uint32_t kBlend5And7 = 0x8258ADA0u;          // Skinning::Blend5And7
inline constexpr uint32_t kBlend5And8 = 0x8258AF80u;          // Skinning::Blend5And8
inline constexpr uint32_t kBlend9 = 0x8258B1C0u;              // Skinning::Blend9
inline constexpr uint32_t kBlend10 = 0x8258B368u;             // Skinning::Blend10
inline constexpr uint32_t kMorph6 = 0x8258B578u;              // Skinning::Morph6
inline constexpr uint32_t kMorph7 = 0x8258B678u;              // Skinning::Morph7
inline constexpr uint32_t kMorph8 = 0x8258B7E0u;              // Skinning::Morph8
inline constexpr uint32_t kSkinningJobRun = 0x820AC998u;      // the game core's skinning job

// The guest functions the model code calls.
inline constexpr uint32_t kAllocVirtual = 0x8258DFF0u;    // EngineMemory::AllocVirtual
inline constexpr uint32_t kAllocPhysical = 0x8258E098u;   // EngineMemory::AllocPhysical
inline constexpr uint32_t kFree = 0x8258E410u;            // EngineMemory::Free
inline constexpr uint32_t kEngineDebugPrint = 0x825A1318u;  // EngineDebug::Print
inline constexpr uint32_t kMemcpy = 0x825A7410u;
inline constexpr uint32_t kOperatorDelete = 0x825A70E8u;
inline constexpr uint32_t kPackageConstruct = 0x82596E68u;  // ResourcePackage::ResourcePackage
inline constexpr uint32_t kPackageLoad = 0x82596F68u;       // ResourcePackage::Load
inline constexpr uint32_t kPackageRelease = 0x825970A8u;    // ResourcePackage::Release
inline constexpr uint32_t kPackageDestruct = 0x82597148u;   // ResourcePackage::~ResourcePackage
inline constexpr uint32_t kVectorConstruct = 0x82594850u;   // PtrVector::PtrVector
inline constexpr uint32_t kVectorDestruct = 0x825943E0u;    // PtrVector::~PtrVector
inline constexpr uint32_t kVectorResourceAt = 0x825941D0u;  // PtrVector::ResourceAt
inline constexpr uint32_t kShaderHeader = 0x822A8568u;      // the platform's shader header reader
inline constexpr uint32_t kVertexSetUp = 0x822A9FD8u;
inline constexpr uint32_t kVertexBind = 0x822A8740u;
inline constexpr uint32_t kPixelSetUp = 0x822A9EA8u;
inline constexpr uint32_t kPixelBind = 0x822A85B8u;
inline constexpr uint32_t kMatrixMultiply = 0x8209BD50u;  // Matrix::Multiply (out, a, b)
inline constexpr uint32_t kMatrixCopy = 0x820A0AC0u;      // Matrix::Copy (out, in)
inline constexpr uint32_t kOpenChunk = 0x8258C9D0u;       // CommandList::OpenChunk
inline constexpr uint32_t kCloseChunk = 0x8258CA50u;      // CommandList::CloseChunk
inline constexpr uint32_t kAllocateSlots = 0x8258CAA0u;   // CommandList::AllocateSlots
inline constexpr uint32_t kCurrentList = 0x8296B918u;     // the command list the recorders write
inline constexpr uint32_t kDeclarationLookup = 0x82589728u;  // CommandTables::Lookup
inline constexpr uint32_t kShaderFirst = 0x825896D8u;        // ShaderTables::First
inline constexpr uint32_t kShaderSecond = 0x82589700u;       // ShaderTables::Second
inline constexpr uint32_t kSecondLighting = 0x82589B58u;     // EngineRender::CopyConstants
inline constexpr uint32_t kFrameTexturesAlloc = 0x8258A9E8u;  // FrameTextures::Alloc
inline constexpr uint32_t kBlendWaitExecutor = 0x82591798u;  // command 22's executor
// Skeleton and track set functions: records/skeleton.h and records/track_sets.h.

}  // namespace model
