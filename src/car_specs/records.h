// The car parameter tables' guest records: the Params record that holds the
// twelve tables' addresses and counts, the tables' archive ids and their
// order in the one buffer, and the records inside the tables. All words are
// big-endian guest words; offsets are from the record's start.
#pragma once

#include <cstdint>

namespace car_specs {

// The word holding the Params record's address (0 while none exists).
inline constexpr uint32_t kParamsPointer = 0x826C2E48;

// Params (468 bytes, from the title's operator new).
namespace params {
inline constexpr uint32_t kSize = 468;
inline constexpr uint32_t kPending = 0;      // u32 tables still arriving (12 after the set-up)
inline constexpr uint32_t kBuffer = 4;       // u32 the one table buffer (operator new[]), 0 until allocated
inline constexpr uint32_t kWheels = 8;       // u32 table 73
inline constexpr uint32_t kCarSpecs = 12;    // u32 table 72
inline constexpr uint32_t kPartTables = 16;  // 9 x u32 tables 74 to 82, in id order
inline constexpr uint32_t kTable83 = 52;     // u32 table 83
inline constexpr uint32_t kSpecCount = 56;   // s32 size of table 72 / 8,432
inline constexpr uint32_t kWheelCount = 60;  // s32 size of table 73 / 48
inline constexpr uint32_t kFirstWheel = 64;  // 100 x u32 first wheel of model m at +64 + 4m
inline constexpr uint32_t kFirstWheelEntries = 100;
inline constexpr uint32_t kModelEnd = 464;  // u32 one past the last wheel model
}  // namespace params

// The twelve tables: archive resources 72 to 83, laid back to back in id order.
namespace tables {
inline constexpr uint32_t kFirstId = 72;
inline constexpr uint32_t kCount = 12;
inline constexpr uint32_t kCarSpecsId = 72;
inline constexpr uint32_t kWheelsId = 73;
inline constexpr uint32_t kFirstPartId = 74;  // 74 to 82
inline constexpr uint32_t kTable83Id = 83;

// The Params word that holds table `id`'s address (72 <= id <= 83).
constexpr uint32_t AddressWord(uint32_t id) {
    if (id == kCarSpecsId) return params::kCarSpecs;
    if (id == kWheelsId) return params::kWheels;
    if (id == kTable83Id) return params::kTable83;
    return params::kPartTables + 4 * (id - kFirstPartId);
}
static_assert(AddressWord(72) == 12 && AddressWord(73) == 8 && AddressWord(74) == 16 && AddressWord(82) == 48 &&
              AddressWord(83) == 52);

inline constexpr uint32_t kCarSpecSize = 8432;
inline constexpr uint32_t kWheelSize = 48;
inline constexpr uint32_t kRecord83Size = 40;
// Per-model block sizes of the part tables 74 to 82.
inline constexpr uint32_t kPartBlockSizes[9] = {280, 280, 280, 280, 168, 168, 84, 108, 72};
}  // namespace tables

// The load callbacks' guest addresses, as the load request hands them over.
namespace callbacks {
inline constexpr uint32_t kOnCarSpecsLoaded = 0x820CC248;
inline constexpr uint32_t kOnWheelsLoaded = 0x820CC0A8;
inline constexpr uint32_t kOnLoaded = 0x820C9DF0;
inline constexpr uint32_t kOnTable83Loaded = 0x820CBD90;
}  // namespace callbacks

// CarSpec (8,432 bytes, one per model in table 72): the parts as its byte
// order swap lays them out. Block offsets are from the record's start; the
// parts' own offsets are from the part's start.
namespace car_spec {
inline constexpr uint32_t kSize = 8432;
inline constexpr uint32_t kVectors = 16;       // 5 vectors of 16 bytes: words +0, +4, +8; +12 = K30
inline constexpr uint32_t kVectorCount = 5;
inline constexpr uint32_t kVectorSize = 16;
inline constexpr uint32_t kMatrix0 = 96;       // 16 words
inline constexpr uint32_t kMatrix1 = 160;      // 16 words
inline constexpr uint32_t kFive0 = 224;        // 5 words
inline constexpr uint32_t kFive1 = 244;        // 5 words
inline constexpr uint32_t kBlock1At264 = 264;  // three at +0 and +16, 15 words at +32
inline constexpr uint32_t kThreeAt356 = 356;   // 3 words
inline constexpr uint32_t kBlock1At368 = 368;  // 40 words
inline constexpr uint32_t kBlock1Words = 528;  // 28 words
inline constexpr uint32_t kBlock2 = 640;       // 340 bytes
inline constexpr uint32_t kBlock2At8 = 8;      // from block 2: 5 words, 9 words = K34, 1 word
inline constexpr uint32_t kBlock2Words = 72;   // from block 2: 14 words
inline constexpr uint32_t kBlock2At132 = 132;  // from block 2: 10 words, three fives at +40, +60, +80, 17 words at +100
inline constexpr uint32_t kBlock2Four = 300;   // from block 2: 4 words
inline constexpr uint32_t kSharedPartsByte = 771;  // u8: non-zero: the refresh takes model 0's aero parts
inline constexpr uint32_t kEngineStages = 980;  // 16 x 204 bytes: words +8 to +199
inline constexpr uint32_t kEngineStageCount = 16;
inline constexpr uint32_t kEngineStageSize = 204;
inline constexpr uint32_t kTireSet0 = 4244;  // 21 x 92 bytes: words +8 to +91
inline constexpr uint32_t kTireSet1 = 6176;
inline constexpr uint32_t kTireCount = 21;
inline constexpr uint32_t kTireSize = 92;
inline constexpr uint32_t kPaint = 8108;  // 8 bytes, 13 paints of 5 colours at +8 + 20p, a word at +268
inline constexpr uint32_t kPaintCount = 13;
inline constexpr uint32_t kPaintSize = 20;
inline constexpr uint32_t kPaintWord = 268;
inline constexpr uint32_t kWheel = 8380;  // a Wheel
static_assert(kTireSet1 + kTireCount * kTireSize == kPaint && kPaint + 272 == kWheel && kWheel + 48 + 4 == kSize);
}  // namespace car_spec

// Wheel (48 bytes).
namespace wheel {
inline constexpr uint32_t kModel = 40;  // u32 0-based in the file, 1-based after the load
// The byte order: bytes +0 to +7 as stored; two colour pairs (a colour is a
// 16-bit field and two bytes; a pair is two colours and a word); words.
inline constexpr uint32_t kColorPairs[2] = {8, 20};
inline constexpr uint32_t kWords[4] = {32, 36, 40, 44};
// Inside a colour pair: the two colours' 16-bit fields, then the pair's word.
inline constexpr uint32_t kPairHalves[2] = {0, 4};
inline constexpr uint32_t kPairWord = 8;
inline constexpr uint32_t kPairSize = 12;
}  // namespace wheel

// A part entry of tables 74 to 80: seven words. Tables 81 and 82 hold 36-byte
// entries, the 28 bytes then two words.
namespace aero_part {
inline constexpr uint32_t kSize = 28;
inline constexpr uint32_t kWords = 7;
inline constexpr uint32_t kSize36 = 36;
inline constexpr uint32_t kExtraWords[2] = {28, 32};

// The entry size of part table `id` (74 to 82).
constexpr uint32_t EntrySize(uint32_t id) { return id >= 81 ? kSize36 : kSize; }
// The entries of a model's block in part table `id`: the block's bytes over
// the entry's.
constexpr uint32_t BlockEntries(uint32_t id) {
    return tables::kPartBlockSizes[id - tables::kFirstPartId] / EntrySize(id);
}
constexpr bool BlocksHoldWholeEntries() {
    for (uint32_t id = tables::kFirstPartId; id < tables::kFirstPartId + 9; ++id)
        if (tables::kPartBlockSizes[id - tables::kFirstPartId] % EntrySize(id) != 0) return false;
    return true;
}
static_assert(BlocksHoldWholeEntries());
}  // namespace aero_part

// A table-83 record: ten words.
namespace record83 {
inline constexpr uint32_t kSize = 40;
inline constexpr uint32_t kWords = 10;
}  // namespace record83

}  // namespace car_specs
