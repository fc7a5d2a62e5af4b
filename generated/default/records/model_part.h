// The model drawing helpers' records, other than the model configuration
// (model_config.h): the 240-byte model part and what binding reads of the
// engine model, its skeleton and a resource package; the words of a mesh
// entry that the setters and the colour sets write; the entry overrides and
// the scene's colour table; the record the part frames read. All records are
// big-endian guest records; offsets are decimal, from each record's first
// byte. Every guest function of these helpers is named in a fn block.
//
// The blocks after "Engineers' blocks" below are kept by the engineers who
// build each part of the area; add a part's own words in its block.
#pragma once

#include <cstdint>

// ---------------------------------------------------------------------------
// ModelPart: one named piece of a loaded model (240 bytes).
namespace model_part {
inline constexpr uint32_t kSkeleton = 0;       // model + 112 when bound by bone name, else 0
inline constexpr uint32_t kModel = 4;          // the bound model; 0 = unbound
inline constexpr uint32_t kPartRecord = 8;     // the model's 544-byte part record when bound by part name
inline constexpr uint32_t kKept12 = 12;        // not used by the helpers (keeps its value)
inline constexpr uint32_t kBindMatrix = 16;    // 4x4 f32, rows of 16 bytes; row 3 (+64) the translation
inline constexpr uint32_t kInverseBind = 80;   // 4x4 f32
inline constexpr uint32_t kPosition = 144;     // x, y, z, w: the bind matrix's row 3
inline constexpr uint32_t kBoneName = 160;     // 32 bytes, NUL-terminated
inline constexpr uint32_t kPartName = 192;     // 32 bytes, NUL-terminated
inline constexpr uint32_t kBoneIndex = 224;    // s32, -1 = none
inline constexpr uint32_t kPartIndex = 228;    // s32, -1 = none
inline constexpr uint32_t kKept232 = 232;      // 8 bytes not used by the helpers
inline constexpr uint32_t kSize = 240;
inline constexpr uint32_t kMatrixSize = 64;
inline constexpr uint32_t kRowSize = 16;
inline constexpr uint32_t kNameSize = 32;       // at most 31 characters and the terminator
inline constexpr uint32_t kConstructedRows = 9;  // the rows +16..+159 whose w the constructor sets
static_assert(kBindMatrix + 2 * kMatrixSize == kPosition);
static_assert(kPosition + kRowSize == kBoneName && kBoneName + kNameSize == kPartName);
static_assert(kBindMatrix + kConstructedRows * kRowSize == kBoneName);
static_assert(kKept232 + 8 == kSize);

// What binding reads of the engine model.
namespace model {
inline constexpr uint32_t kNodes = 36;          // node table, 192-byte nodes
inline constexpr uint32_t kParts = 40;          // part table, 544-byte records beginning with their name
inline constexpr uint32_t kSkeleton = 112;      // the embedded skeleton
inline constexpr uint32_t kNodeCount = 408;     // s32
inline constexpr uint32_t kPartCount = 412;     // s32
inline constexpr uint32_t kNodeSize = 192;
inline constexpr uint32_t kNodePartIndex = 40;  // s32 of a node: its part record's index, -1 = none
inline constexpr uint32_t kPartRecordSize = 544;
}  // namespace model

// What the bone binding reads of the skeleton.
namespace skeleton {
inline constexpr uint32_t kBones = 84;          // bone table, 160-byte records beginning with their name
inline constexpr uint32_t kBoneMatrices = 148;  // 64 bytes per bone, same index
inline constexpr uint32_t kBoneSize = 160;
inline constexpr uint32_t kBoneMatrixSize = 64;
}  // namespace skeleton

// The title's words the part operations read.
namespace k {
inline constexpr uint32_t kOne = 0x82000A30u;        // f32 (k30): the rows' fourth component
inline constexpr uint32_t kZero = 0x82000A34u;       // f32 (k34): the reset position's x, y, z
inline constexpr uint32_t kBindAngle = 0x82002A50u;  // f32: the bone binding's turn about Y
inline constexpr uint32_t kBindScale = 0x82001FBCu;  // f32: the bone binding's translation factor
inline constexpr uint32_t kNodeDrawMode = 0x826C5104u;  // u32 the node recorder's draw mode (0 or 1)
}  // namespace k

namespace fn {
inline constexpr uint32_t kConstruct = 0x820D0270u;             // ModelPart::ModelPart (r3 part) -> part
inline constexpr uint32_t kReset = 0x820CEA08u;                 // ModelPart::Reset (r3 part)
inline constexpr uint32_t kSetName = 0x820CE900u;               // ModelPart::SetName (r3 part, r4 name)
inline constexpr uint32_t kSetName2 = 0x820CE8D8u;              // ModelPart::SetName2 (r3 part, r4 bone name)
inline constexpr uint32_t kNameMatches = 0x820CE800u;           // ModelPart::NameMatches (r3 a, r4 b) -> 0/1
inline constexpr uint32_t kBindToNode = 0x820CEB30u;            // ModelPart::BindToNode (r3 part, r4 model) -> 0/1
inline constexpr uint32_t kBindToNodeWithMatrix = 0x820D02D0u;  // ModelPart::BindToNodeWithMatrix (r3, r4) -> 0/1
inline constexpr uint32_t kFindNamedEntry = 0x820D09B8u;        // ModelDraw::FindNamedEntry (r3 package, r4 name) -> i/-1
inline constexpr uint32_t kDraw = 0x820D06F0u;                  // ModelPart::Draw (r3 part, r4 view, r5 world, r6, r7 reduced)
}  // namespace fn
}  // namespace model_part

// ---------------------------------------------------------------------------
// The engine's functions the helpers call, and the resource package's words.
namespace model_draw_callees {
inline constexpr uint32_t kPartMeshCount = 0x82594AC0u;   // Model::PartMeshCount (model, part) -> entries of both lists
inline constexpr uint32_t kPartMeshWord = 0x82594AD8u;    // Model::PartMeshWord (model, part, list) -> count
inline constexpr uint32_t kPartMeshEntryAt = 0x82594B00u; // Model::PartMeshEntryAt (model, part, index over both lists)
inline constexpr uint32_t kPartMeshEntry = 0x82594B20u;   // Model::PartMeshEntry (r3 model, r4 part, r5 list, r6 index)
inline constexpr uint32_t kPackageCount = 0x82596F20u;    // ResourcePackage::Count (package) -> count
inline constexpr uint32_t kPackageNameAt = 0x82596F40u;   // ResourcePackage::NameAt (package, i) -> name or 0
inline constexpr uint32_t kNodeCount = 0x82599880u;       // Skeleton::NodeCount (skeleton) -> bones
inline constexpr uint32_t kBuildNodeMatrices = 0x82599AF0u;  // Skeleton::BuildNodeMatrices (skeleton)
inline constexpr uint32_t kPoseBones = 0x82599C58u;          // Skeleton::PoseBones (skeleton)
inline constexpr uint32_t kUpdateMatrices = 0x825998A0u;     // Skeleton::UpdateMatrices (skeleton)
inline constexpr uint32_t kMatrixMultiply = 0x8209BD50u;     // Matrix::Multiply (out, a, b)
inline constexpr uint32_t kMatrixCopy = 0x820A0AC0u;         // Matrix::Copy (out, in)
inline constexpr uint32_t kMatrixMultiplyTranslation = 0x820B0D68u;  // Matrix::MultiplyTranslation
inline constexpr uint32_t kMatrixInverse = 0x820A9988u;      // Matrix::Inverse
inline constexpr uint32_t kMatrixRotateY = 0x820A67F8u;      // Matrix::RotateY
inline constexpr uint32_t kVec4Transform = 0x820AB560u;      // Vec4::Transform
inline constexpr uint32_t kMemcpy = 0x825A7410u;
inline constexpr uint32_t kMemset = 0x825A71D0u;

// A resource package's named entries.
namespace package {
inline constexpr uint32_t kEntries = 16;    // 16-byte entries; 0 = none
inline constexpr uint32_t kCount = 20;
inline constexpr uint32_t kEntrySize = 16;
inline constexpr uint32_t kEntryName = 12;  // the entry's name address
}  // namespace package
}  // namespace model_draw_callees

// ---------------------------------------------------------------------------
// Mesh entries (512 bytes): the words the setters and the colour sets write
// or test.
namespace mesh_entry {
inline constexpr uint32_t kRow0 = 0;          // red, green, blue, fourth (opacity at +12)
inline constexpr uint32_t kRed = 0;
inline constexpr uint32_t kGreen = 4;
inline constexpr uint32_t kBlue = 8;
inline constexpr uint32_t kOpacity = 12;
inline constexpr uint32_t kRow1 = 16;
inline constexpr uint32_t kRow2 = 32;
inline constexpr uint32_t kRow4 = 64;
inline constexpr uint32_t kMaterial0 = 80;    // three f32
inline constexpr uint32_t kMaterial1 = 84;
inline constexpr uint32_t kMaterial2 = 88;
inline constexpr uint32_t kBlendIndex = 108;  // u32
inline constexpr uint32_t kStage0Word = 144;  // u32 texture word of stage 0
inline constexpr uint32_t kStage0Number = 176;  // u32 texture number of stage 0
inline constexpr uint32_t kCull = 344;        // 2 and 6: the two face orders
inline constexpr uint32_t kKind = 392;        // s32
inline constexpr uint32_t kId = 408;          // s32
inline constexpr uint32_t kSize = 512;
inline constexpr uint32_t kRowSize = 16;
static_assert(kId + 4 <= kSize);
inline constexpr uint32_t kCullA = 2;
inline constexpr uint32_t kCullB = 6;
inline constexpr int32_t kKind1000 = 1000;
inline constexpr int32_t kKind1001 = 1001;
inline constexpr int32_t kKind1002 = 1002;
inline constexpr int32_t kKind1004 = 1004;
inline constexpr uint32_t kSetWordBlend = 2;  // the blend index SetEntryValueAndWord stores
}  // namespace mesh_entry

// A colour given as hue, saturation and value (three f32 at +0, +4, +8), and
// the four f32 of the row it becomes.
namespace colour {
inline constexpr uint32_t kHue = 0;
inline constexpr uint32_t kSaturation = 4;
inline constexpr uint32_t kValue = 8;
inline constexpr uint32_t kTripleSlot = 16;  // triples passed by value sit in 16-byte slots
inline constexpr uint32_t kHueScale = 0x820029E8u;        // f32 kh
inline constexpr uint32_t kThreshold = 0x82002CB0u;       // f32: SetEntryValueAndWord's red threshold
inline constexpr uint32_t kSectors = 6;
}  // namespace colour

// The scene's colour table: 16 records of 64 bytes; record n holds triples
// X (+0), Y (+16), Z (+32) and three floats (+48, +52, +56).
namespace colour_table {
inline constexpr uint32_t kTable = 0x826C5110u;
inline constexpr uint32_t kRecordSize = 64;
inline constexpr uint32_t kRecords = 16;
inline constexpr uint32_t kX = 0;
inline constexpr uint32_t kY = 16;
inline constexpr uint32_t kZ = 32;
inline constexpr uint32_t kFloats = 48;
inline constexpr int32_t kFirstId = 1;    // ids 1..10 take record id
inline constexpr int32_t kLastId = 10;
inline constexpr uint32_t kKindRecords = 11;  // kind 1000 + i takes X, Y and the floats of record 11 + i
inline constexpr uint32_t kKindCount = 5;     // ... and Z of record i
}  // namespace colour_table

// An override passed by value: the six flags (24 bytes) and the values
// (64 bytes).
namespace entry_override {
inline constexpr uint32_t kFlagR1 = 0;
inline constexpr uint32_t kFlagR2 = 4;
inline constexpr uint32_t kFlagR3 = 8;
inline constexpr uint32_t kFlagF1 = 12;
inline constexpr uint32_t kFlagF2 = 16;
inline constexpr uint32_t kFlagF3 = 20;
inline constexpr uint32_t kFlagsSize = 24;
inline constexpr uint32_t kR1 = 0;   // written to entry +0
inline constexpr uint32_t kR2 = 16;  // written to entry +32
inline constexpr uint32_t kR3 = 32;  // written to entry +16
inline constexpr uint32_t kF1 = 48;  // written to entry +80
inline constexpr uint32_t kF2 = 52;  // written to entry +84
inline constexpr uint32_t kF3 = 56;  // written to entry +88
inline constexpr uint32_t kSize = 64;
inline constexpr int32_t kSelectorAll = -1;  // ApplyNodeBlock works only with selector -1
}  // namespace entry_override

// The functions that rewrite mesh entries, convert colours and build the
// rotation-only matrix.
namespace mesh_entry::fn {
inline constexpr uint32_t kSetEntryValue = 0x820D1C00u;         // ModelDraw::SetEntryValue (model, part, f1)
inline constexpr uint32_t kSetKind1002Value = 0x820D1B38u;      // ModelDraw::SetKind1002Value (model, part, f1)
inline constexpr uint32_t kSetEntryValueAndWord = 0x820D1A68u;  // ModelDraw::SetEntryValueAndWord (model, part, f1)
inline constexpr uint32_t kSetEntryWords144 = 0x820D17D8u;      // ModelDraw::SetEntryWords144 (model, number, part)
inline constexpr uint32_t kSetEntryFlags = 0x820D1950u;         // ModelDraw::SetEntryFlags (model)
inline constexpr uint32_t kUnpackBytes = 0x820D0D60u;           // ModelDraw::UnpackBytes (out, in)
inline constexpr uint32_t kCopyBlock = 0x820D1CB0u;             // ModelDraw::CopyBlock (destination, source)
inline constexpr uint32_t kPaintEntries = 0x820D0EA8u;          // ModelDraw::PaintEntries (model, three triples)
inline constexpr uint32_t kPaintEntriesBase = 0x820D1378u;      // ModelDraw::PaintEntriesBase (model, three triples)
inline constexpr uint32_t kApplyColourTable = 0x820D2EA8u;      // ModelDraw::ApplyColourTable (model)
inline constexpr uint32_t kApplyNodeBlock = 0x820D3318u;        // ModelDraw::ApplyNodeBlock
inline constexpr uint32_t kApplyEntryOverride = 0x820D3250u;    // ModelDraw::ApplyEntryOverride
inline constexpr uint32_t kWalkEntries = 0x820D2270u;           // ModelDraw::WalkEntries (model)
}  // namespace mesh_entry::fn

// ---------------------------------------------------------------------------
// Part frames: the record with the part matrix at +16 and the plane normal
// at +464, and the title's constants the computation reads.
namespace part_frames {
inline constexpr uint32_t kPartMatrix = 16;   // 4x4 f32
inline constexpr uint32_t kPlaneNormal = 464; // x, y, z (w not read)
namespace k {
inline constexpr uint32_t kK0 = 0x82000A34u;
inline constexpr uint32_t kK1 = 0x82000A30u;
inline constexpr uint32_t kKA = 0x82001BE0u;
inline constexpr uint32_t kKB = 0x82001BE4u;
inline constexpr uint32_t kKC = 0x82001FC0u;
inline constexpr uint32_t kKD = 0x82001FD8u;
inline constexpr uint32_t kKE = 0x82001FCCu;
inline constexpr uint32_t kKF = 0x82002CC4u;
inline constexpr uint32_t kKG = 0x82003588u;  // f64
inline constexpr uint32_t kKH = 0x82002A10u;
inline constexpr uint32_t kKI = 0x82002A14u;
inline constexpr uint32_t kKJ = 0x82001070u;
inline constexpr uint32_t kKL = 0x82002828u;
inline constexpr uint32_t kKU = 0x820027A8u;
}  // namespace k
namespace fn {
inline constexpr uint32_t kLookFrame = 0x820D1D70u;            // ModelDraw::LookFrame (out, P, A, B)
inline constexpr uint32_t kComputePartMatrices = 0x820D1EB8u;  // ModelDraw::ComputePartMatrices -> 0/1
}  // namespace fn
}  // namespace part_frames

// ---------------------------------------------------------------------------
// Engineers' blocks.
