// The byte map of a racer snapshot block (5,232 bytes), written from the
// block's stored format and not from the code that copies it: every field
// the block mirrors, where it lies in the block and in which live record.
//
//   Fields()              every field Save and Copy write, one entry per
//                         copy step (the copy routines' fields spelled out:
//                         a wheel's words, bytes and vectors, a track
//                         position's three runs), in block order.
//   WrittenBlockBytes()   the block bytes Save and Copy write (4,627 of them).
//   RestoredLiveBytes(r)  the bytes of live record r that Restore writes.
//   SavedBlockValue(...)  the block byte Save writes from given live records.
//   LaneThreeWords(c)     the block offsets of the lane-3 words the
//                         constructor fills from K30 (the five track
//                         records' 20 vectors) or K34 (the 123 others).
//
// Offsets are from the block's start (block) and from the live record's
// start (live). The collision flag (block +4080) has no live record: Save
// writes 1 when the car has a collision object, else 0 and nothing more of
// the collision section.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace test_support::snapshot_map {

inline constexpr uint32_t kBlockSize = 5232;
inline constexpr uint32_t kCollisionFlag = 4080;
inline constexpr uint32_t kCollisionSection = 4080;  // every field from here on belongs to the collision part

enum class Live { kVehicle, kBody, kObject, kShapeA, kShapeB, kFlag };

enum class Kind {
    kWord,              // lwz/stw
    kF32,               // through a float register
    kByte,
    kHalf,              // a track position's half-words
    kDword,             // 64-bit words
    kVector,            // 16 bytes, lane 3 at +12
    kMatrix,            // four rows of 16 bytes
    kBytes,             // one run of bytes
    kHalfZeroExtended,  // a shape's u16 +112 held as the block's word
    kFlag,              // the collision flag Save writes
};

struct Field {
    uint32_t block;       // block offset
    uint32_t width;       // block bytes
    Live live;
    uint32_t live_offset;
    Kind kind;
    uint32_t LiveWidth() const { return kind == Kind::kHalfZeroExtended ? 2 : kind == Kind::kFlag ? 0 : width; }
};

const std::vector<Field>& Fields();

// 5,232 flags, true where Save and Copy write.
std::vector<bool> WrittenBlockBytes();

// `size` flags for live record `record`, true where Restore writes.
std::vector<bool> RestoredLiveBytes(Live record, uint32_t size);

// The byte Save writes at block offset `at` (one of WrittenBlockBytes()),
// with `live_byte(record, offset)` reading the live records and
// `has_object` saying whether the car has a collision object.
uint8_t SavedBlockValue(uint32_t at, const std::function<uint8_t(Live, uint32_t)>& live_byte, bool has_object);

enum class LaneConstant { kK30, kK34 };
std::vector<uint32_t> LaneThreeWords(LaneConstant constant);

}  // namespace test_support::snapshot_map
