// A car's model configuration: the 4,256-byte ModelConfig (a car model
// embeds one at its +32; the race's scene set-up and the front end keep
// standalone ones), the 3,696-byte ModelParams at its +16 with its 54
// ParamEntry records, and the five sub-blocks the pool-A kinds take as
// parameters; the title's constants the defaults read; and the cockpit
// dials' curve records and the small lookup tables of the title's data. All
// records big-endian; offsets are decimal, from each record's first byte.
//
// The blocks after "Engineers' blocks" below are kept by the engineers who
// build each part of the area; add a part's own words in its block.
#pragma once

#include <cstdint>

// ---------------------------------------------------------------------------
// ParamEntry (64 bytes): one layer of the car's composed livery texture.
namespace param_entry {
inline constexpr uint32_t kIndex = 0;  // s32, -1 = none
inline constexpr uint32_t kFlag = 4;   // u32
inline constexpr uint32_t kKind = 8;   // u32
inline constexpr uint32_t kUnset12 = 12;
inline constexpr uint32_t kRowA = 16;  // four f32; w (+28) = k30 after construction
inline constexpr uint32_t kValue = 32; // f32
inline constexpr uint32_t kUnset36 = 36;  // +36..+47 not set
inline constexpr uint32_t kRowB = 48;  // four f32; w (+60) = k30 after construction
inline constexpr uint32_t kSize = 64;
inline constexpr uint32_t kDefaultKind = 8;
static_assert(kRowB + 16 == kSize);
}  // namespace param_entry

// ---------------------------------------------------------------------------
// ModelParams (3,696 bytes): at ModelConfig +16 and at +32 of a pool-A
// kind-0 object.
namespace model_params {
inline constexpr uint32_t kModelNumber = 0;  // s32, -1 = none
inline constexpr uint32_t kUnset4 = 4;       // +4..+15 not set by the defaults
inline constexpr uint32_t kRows = 16;        // nine rows of four f32, +16..+159
inline constexpr uint32_t kRowCount = 9;
inline constexpr uint32_t kRowSize = 16;
inline constexpr uint32_t kCodeA = 160;      // u32
inline constexpr uint32_t kCodeB = 164;      // u32: the kind-0 set-up maps it with CodeToIndex
inline constexpr uint32_t kUnset168 = 168;   // +168..+175 not set
inline constexpr uint32_t kFirstEntries = 176;   // six ParamEntry: +176, +240, +304 keep kind 8
inline constexpr uint32_t kSecondEntries = 368;  // +368, +432, +496 get kind 0
inline constexpr uint32_t kFirstEntryCount = 3;  // per group of the first six
inline constexpr uint32_t kGroups = 560;         // eight groups of six ParamEntry
inline constexpr uint32_t kGroupCount = 8;
inline constexpr uint32_t kGroupEntries = 6;
inline constexpr uint32_t kGroupSize = kGroupEntries * param_entry::kSize;  // 384
inline constexpr uint32_t kEntryCount = 6 + kGroupCount * kGroupEntries;    // 54
inline constexpr uint32_t kCodes = 3632;         // sixteen u32 codes
inline constexpr uint32_t kCodeCount = 16;
inline constexpr uint32_t kPackageVariant = 3680;  // code 12
inline constexpr uint32_t kPaintTexture = 3692;    // code 15: 1 asks for the paint texture
inline constexpr uint32_t kSize = 3696;
static_assert(kRows + kRowCount * kRowSize == kCodeA);
static_assert(kSecondEntries == kFirstEntries + kFirstEntryCount * param_entry::kSize);
static_assert(kGroups == kSecondEntries + kFirstEntryCount * param_entry::kSize);
static_assert(kCodes == kGroups + kGroupCount * kGroupSize);
static_assert(kCodes + kCodeCount * 4 == kSize);
// The groups' kinds in group order, and the groups whose flag is 1.
inline constexpr uint32_t kGroupKinds[kGroupCount] = {8, 2, 1, 3, 4, 7, 6, 5};
inline constexpr uint32_t kFlaggedKindA = 1;  // from +1328
inline constexpr uint32_t kFlaggedKindB = 5;  // from +3248
// The sixteen default codes.
inline constexpr uint32_t kDefaultCodes[kCodeCount] = {0, 0, 1, 2, 3, 29, 36, 31, 32, 37, 34, 35, 0, 0, 0, 0};
}  // namespace model_params

// ---------------------------------------------------------------------------
// The five sub-blocks.
namespace block60 {  // the pool-A kind-1 parameters
inline constexpr uint32_t kWord52 = 52;  // 3 by default
inline constexpr uint32_t kSize = 60;
}  // namespace block60

namespace block120 {  // the kind-3 parameters
inline constexpr uint32_t kTriples = 20;       // four triples of u32, the third value 1, 2, 3, 4
inline constexpr uint32_t kTripleSize = 12;
inline constexpr uint32_t kTripleCount = 4;
inline constexpr uint32_t kTripleThird = 8;    // +28, +40, +52, +64
inline constexpr uint32_t kWord72 = 72;        // 1
inline constexpr uint32_t kWord84 = 84;        // 1
inline constexpr uint32_t kWord88 = 88;        // 1
inline constexpr uint32_t kWord112 = 112;      // 3
inline constexpr uint32_t kSize = 120;
}  // namespace block120

namespace record24 {  // the kind-2 parameters: five u32, then a block120 at +24
inline constexpr uint32_t kWords = 0;  // +0..+16
inline constexpr uint32_t kWordCount = 5;
inline constexpr uint32_t kBlock = 24;
inline constexpr uint32_t kSize = 144;
static_assert(kBlock + block120::kSize == kSize);
}  // namespace record24

namespace triplet {  // {s32 index, f32, f32}
inline constexpr uint32_t kIndex = 0;
inline constexpr uint32_t kFirst = 4;
inline constexpr uint32_t kSecond = 8;
inline constexpr uint32_t kSize = 12;
}  // namespace triplet

namespace block156 {  // the kind-5 parameters
inline constexpr uint32_t kWord0 = 0;      // 1
inline constexpr uint32_t kWords4 = 4;     // +4, +8, +12 = 0
inline constexpr uint32_t kTripletA = 16;  // (-1, c2568, c1BE4)
inline constexpr uint32_t kWord28 = 28;    // 0
inline constexpr uint32_t kTripletB = 32;  // (-1, c2568, c1BE4)
inline constexpr uint32_t kTripletC = 44;  // (-1, c1BE0, c1BE0): the car model's default triplet
inline constexpr uint32_t kTripletD = 56;  // (-1, c1BE0, c1BE0)
inline constexpr uint32_t kZeros = 68;     // six u32 0, +68..+88
inline constexpr uint32_t kZeroCount = 6;
inline constexpr uint32_t kPairs = 92;     // for k = 0, 1: +92+4k = 0, +100+4k = k34, +108+4k = 11, +116+4k = 0
inline constexpr uint32_t kPairCodeValue = 11;
inline constexpr uint32_t kWord124 = 124;  // -1
inline constexpr uint32_t kFloats = 128;   // seven f32 k34, +128..+152
inline constexpr uint32_t kFloatCount = 7;
inline constexpr uint32_t kSize = 156;
static_assert(kFloats + kFloatCount * 4 == kSize);
}  // namespace block156

namespace block52 {  // the kind-4 parameters (the blink modes)
inline constexpr uint32_t kWord0 = 0;
inline constexpr uint32_t kGroups = 4;      // +4, +20, +36: u32 0, then three f32 k30
inline constexpr uint32_t kGroupSize = 16;
inline constexpr uint32_t kGroupCount = 3;
inline constexpr uint32_t kSize = 52;
static_assert(kGroups + kGroupCount * kGroupSize == kSize);
}  // namespace block52

// ---------------------------------------------------------------------------
// ModelConfig (4,256 bytes; in a car model it occupies +32 to +4287).
namespace model_config {
inline constexpr uint32_t kState = 0;      // 1 after Init; 3 keeps the car model from pushing its params
inline constexpr uint32_t kUnset4 = 4;     // +4..+15 not set
inline constexpr uint32_t kParams = 16;    // ModelParams
inline constexpr uint32_t kBlock60 = 3712;
inline constexpr uint32_t kBlock120 = 3772;
inline constexpr uint32_t kRecord24 = 3892;
inline constexpr uint32_t kBlock156 = 4036;
inline constexpr uint32_t kBlock52 = 4192;
inline constexpr uint32_t kTripletA = kBlock156 + block156::kTripletC;  // 4080: reset by Prepare
inline constexpr uint32_t kTripletB = kBlock156 + block156::kTripletD;  // 4092: reset by Prepare
inline constexpr uint32_t kUsedEnd = 4244;  // where the last field ends; +4244..+4255 not used
inline constexpr uint32_t kSize = 4256;
inline constexpr uint32_t kInitState = 1;
inline constexpr uint32_t kNoPushState = 3;
inline constexpr uint32_t kInCarModel = 32;  // its offset inside the car model record
static_assert(kParams + model_params::kSize == kBlock60);
static_assert(kBlock60 + block60::kSize == kBlock120);
static_assert(kBlock120 + block120::kSize == kRecord24);
static_assert(kRecord24 + record24::kSize == kBlock156);
static_assert(kBlock156 + block156::kSize == kBlock52);
static_assert(kBlock52 + block52::kSize == kUsedEnd);
static_assert(kUsedEnd == 4244 && kSize == 4256);
static_assert(kInCarModel + kSize == 4288);  // the car model's next field
static_assert(kTripletA == 4080 && kTripletB == 4092);

// The title's float constants the defaults store, copied as stored.
namespace k {
inline constexpr uint32_t kA30 = 0x82000A30u;
inline constexpr uint32_t kA34 = 0x82000A34u;
inline constexpr uint32_t k1BE0 = 0x82001BE0u;
inline constexpr uint32_t k1BE4 = 0x82001BE4u;
inline constexpr uint32_t k2568 = 0x82002568u;
inline constexpr uint32_t k2A10 = 0x82002A10u;
inline constexpr uint32_t k2A88 = 0x82002A88u;
}  // namespace k

namespace fn {
inline constexpr uint32_t kInit = 0x820D9810u;               // ModelConfig::Init (r3 record)
inline constexpr uint32_t kPrepare = 0x820DB240u;            // ModelConfig::Prepare (r3 record) -> record
inline constexpr uint32_t kComputeParamFloats = 0x820D45B0u; // ModelDraw::ComputeParamFloats (r3 params)
inline constexpr uint32_t kInitFloatTables = 0x820D0A98u;    // ModelDraw::InitFloatTables (r3 params)
inline constexpr uint32_t kInitParamEntry = 0x820D0A20u;     // ModelDraw::InitParamEntry (r3 entry)
inline constexpr uint32_t kCopyParams3696 = 0x820D3C70u;     // ModelDraw::CopyParams3696 (r3 object, r4 source)
inline constexpr uint32_t kInitBlock60 = 0x820D3558u;        // ModelDraw::InitBlock60 (r3 block)
inline constexpr uint32_t kInitBlock120 = 0x820D3840u;       // ModelDraw::InitBlock120 (r3 block)
inline constexpr uint32_t kInitRecord24 = 0x820D34B8u;       // ModelDraw::InitRecord24 (r3 block)
inline constexpr uint32_t kInitBlock156 = 0x820D3900u;       // ModelDraw::InitBlock156 (r3 block)
inline constexpr uint32_t kInitBlock52 = 0x820D34E0u;        // ModelDraw::InitBlock52 (r3 block)
inline constexpr uint32_t kSetDefaultTriplet = 0x820D3B38u;  // ModelDraw::SetDefaultTriplet (r3 triplet)
inline constexpr uint32_t kClearPair36 = 0x820D0D50u;        // ModelDraw::ClearPair36 (r3 record): +36, +40 = 0
}  // namespace fn
inline constexpr uint32_t kParamsInObject = 32;  // CopyParams3696's destination: object + 32
}  // namespace model_config

// ---------------------------------------------------------------------------
// Cockpit dials' curve records and the small lookups.
namespace cockpit_dials {
// Range record (16 bytes): R0, R1 the input range, R2, R3 the outputs at and
// beyond its ends.
namespace range {
inline constexpr uint32_t kR0 = 0;
inline constexpr uint32_t kR1 = 4;
inline constexpr uint32_t kR2 = 8;
inline constexpr uint32_t kR3 = 12;
inline constexpr uint32_t kSize = 16;
}  // namespace range
// Curve pair record (48 bytes, twelve f32).
namespace curve_pair {
inline constexpr uint32_t kA0 = 0;        // first curve's a, b for mode 0
inline constexpr uint32_t kB0 = 4;
inline constexpr uint32_t kA1 = 8;        // ... for a mode other than 0
inline constexpr uint32_t kB1 = 12;
inline constexpr uint32_t kOutA = 16;     // first curve's output at a
inline constexpr uint32_t kOutB = 20;     // ... at b and beyond
inline constexpr uint32_t kPoint0 = 24;   // second curve: (input, output) x 3
inline constexpr uint32_t kPoint1 = 32;
inline constexpr uint32_t kPoint2 = 40;
inline constexpr uint32_t kSize = 48;
}  // namespace curve_pair
// The gauge source record's f32 inputs.
namespace gauge {
inline constexpr uint32_t kPairX = 696;
inline constexpr uint32_t kPairY = 700;
inline constexpr uint32_t kSelected0 = 704;
inline constexpr uint32_t kSelected1 = 712;
inline constexpr uint32_t kSelected2 = 716;
inline constexpr uint32_t kSelected3 = 720;
}  // namespace gauge
namespace k {
inline constexpr uint32_t kC0 = 0x82000A34u;
inline constexpr uint32_t kDialScale = 0x82002948u;
}  // namespace k
// The title's tables.
namespace table {
inline constexpr uint32_t kPairs = 0x82601A00u;   // 16-byte entries, four per 64-byte row
inline constexpr uint32_t kPairRow = 64;
inline constexpr uint32_t kPairEntry = 16;
inline constexpr uint32_t kHalves = 0x82003600u;  // 32-byte entries of two 16-byte halves
inline constexpr uint32_t kHalfEntry = 32;
inline constexpr uint32_t kHalf = 16;
inline constexpr uint32_t k48 = 0x82003680u;      // 48-byte entries
inline constexpr uint32_t k48Entry = 48;
}  // namespace table
namespace fn {
inline constexpr uint32_t kComputeValue = 0x820D3688u;      // CockpitDials::ComputeValue (range, selector, source) -> f1
inline constexpr uint32_t kComputeValues2 = 0x820D3740u;    // CockpitDials::ComputeValues2 (pair, source, mode, o1, o2)
inline constexpr uint32_t kLookupPair = 0x820D35D0u;        // ModelDraw::LookupPair (destination, i, j)
inline constexpr uint32_t kTableHalf32 = 0x820D3658u;       // ModelDraw::TableHalf32 (a, b) -> address
inline constexpr uint32_t kTable48 = 0x820D3728u;           // ModelDraw::Table48 (a) -> address
inline constexpr uint32_t kIsSpecialCode = 0x820D3600u;     // ModelDraw::IsSpecialCode (number) -> 0/1
inline constexpr uint32_t kIsEndChar = 0x820D3638u;         // ModelDraw::IsEndChar (number) -> 0/1
inline constexpr uint32_t kCodeToIndex = 0x820D3CF8u;       // ModelDraw::CodeToIndex (-, number) -> value
inline constexpr uint32_t kCodePair = 0x820D39D8u;          // ModelDraw::CodePair (number, o1, o2)
inline constexpr uint32_t kStoreMinus18Pair = 0x820D3A14u;  // ModelDraw::StoreMinus18Pair (-, o1, o2)
}  // namespace fn
}  // namespace cockpit_dials

// ---------------------------------------------------------------------------
// Engineers' blocks.
