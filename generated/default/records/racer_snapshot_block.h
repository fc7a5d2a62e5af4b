// The fields of a racer snapshot block (5,232 bytes; its sections' places
// are in records/racer_snapshots.h): for each section the rows of fields it
// mirrors, each row {offset in the section, offset in the live record, how
// the field moves, how many}. Save moves every row from the live record to
// the section, Restore back, Copy from section to section at the same
// offset; the rows are the stored format, so they are kept byte for byte.
// The constructors give lane 3 (bytes +12..+15) of every vector member a
// title constant: K30 (ppc_ops::kOne) in the five track records, K34
// (ppc_ops::kZero) everywhere else.
#pragma once

#include <cstdint>

#include "records/racer_snapshots.h"
#include "records/vehicle.h"

namespace racer_snapshot_block {

enum class Move : uint8_t {
    kWord,           // lwz/stw, count words
    kF32,            // lfs/stfs, count floats
    kByte,           // lbz/stb, count bytes
    kDword,          // ld/std, count 64-bit words
    kVector,         // Vec4::Copy, count vectors 16 bytes apart
    kMatrix,         // Matrix::CopyRows, one matrix
    kRun,            // memcpy, count bytes
    kTrackPosition,  // TrackPosition::Copy, one 84-byte track position
    kWheel,          // Wheel::Copy, one 368-byte wheel
    kWheelRecord2,   // WheelRecord2::Copy, one 128-byte wheel record
};

struct Row {
    uint32_t at;    // in the section (for the shape record: in the record)
    uint32_t live;  // in the live record
    Move move;
    uint32_t count = 1;
};

// The byte offset of a vector's lane 3.
inline constexpr uint32_t kLaneThree = 12;

// The vector members of the records the copy routines move: lane 3 of each
// is a vector lane in the block, whichever way the routine copies it.
inline constexpr uint32_t kTrackPositionVectors[] = {16, 32, 48, 64};
inline constexpr uint32_t kWheelVectors[] = {64, 80, 112, 128, 144, 160, 336};
inline constexpr uint32_t kWheelRecord2Vectors[] = {0, 16, 32, 48, 64, 80};

// TrackSnapshot (block +0): the vehicle's words, its route state to the
// record's end, its own track position and the four wheel track positions.
namespace track {
namespace vr = vehicles::record;
inline constexpr uint32_t kSection = racer_snapshot::kTrack;
// The route state and the record's last word, in one memcpy.
inline constexpr uint32_t kRouteStateRun = vehicles::kRecordSize - vr::kRouteState;
inline constexpr Row kRows[] = {
    {0, vr::kCarFlags, Move::kWord},  // the car's flags: non-zero marks a block that holds a racer
    {4, 6152, Move::kWord},
    {16, vr::kRouteState, Move::kRun, kRouteStateRun},
    {128, vr::kTrackPosition, Move::kTrackPosition},  // the vehicle's own track position
    {224, vr::kWheelContacts + 0 * vr::kContactSize, Move::kTrackPosition},  // the four wheels'
    {320, vr::kWheelContacts + 1 * vr::kContactSize, Move::kTrackPosition},
    {416, vr::kWheelContacts + 2 * vr::kContactSize, Move::kTrackPosition},
    {512, vr::kWheelContacts + 3 * vr::kContactSize, Move::kTrackPosition},
};
static_assert(kRouteStateRun == 112);
// The track records whose vectors the constructor fills with K30.
inline constexpr uint32_t kRecords[] = {128, 224, 320, 416, 512};
}  // namespace track

// BodySnapshot (block +608): the rigid body at its own offsets.
namespace body {
inline constexpr uint32_t kSection = racer_snapshot::kBody;
inline constexpr Row kRows[] = {
    {0, 0, Move::kByte},          {4, 4, Move::kWord},          {8, 8, Move::kF32},
    {16, 16, Move::kVector, 2},   {48, 48, Move::kF32},         {64, 64, Move::kVector},
    {80, 80, Move::kDword, 2},    {96, 96, Move::kVector},      {112, 112, Move::kF32},
    {128, 128, Move::kVector, 2}, {160, 160, Move::kWord},      {164, 164, Move::kF32},
    {176, 176, Move::kVector, 3}, {224, 224, Move::kMatrix},    {288, 288, Move::kMatrix},  // the world matrix
    {352, 352, Move::kVector, 2}, {384, 384, Move::kF32},       {400, 400, Move::kVector},
    {416, 416, Move::kMatrix},    {480, 480, Move::kVector, 2}, {512, 512, Move::kF32},
};
}  // namespace body

// VehicleSnapshot (block +1136): the vehicle's physics fields, packed.
namespace vehicle {
inline constexpr uint32_t kSection = racer_snapshot::kVehicle;
// A row by its block offset.
constexpr Row At(uint32_t block, uint32_t live, Move move, uint32_t count = 1) {
    return {block - kSection, live, move, count};
}
inline constexpr Row kRows[] = {
    At(1136, 0, Move::kVector, 3),     At(1184, 48, Move::kWord),          At(1188, 52, Move::kF32),
    At(1200, 64, Move::kVector),       At(1216, 80, Move::kWord, 3),       At(1228, 92, Move::kF32),
    At(1232, 96, Move::kVector, 3),    At(1280, 144, Move::kMatrix),       At(1344, 208, Move::kMatrix),
    At(1408, 276, Move::kByte),        At(1412, 280, Move::kWord, 13),     At(1464, 332, Move::kF32),
    At(1468, 348, Move::kWord),        At(1472, 352, Move::kVector, 4),
    At(1536, 416, Move::kWheel),       At(1904, 784, Move::kWheel),        At(2272, 1152, Move::kWheel),
    At(2640, 1520, Move::kWheel),      At(3008, 1888, Move::kWheelRecord2), At(3136, 2016, Move::kWheelRecord2),
    At(3264, 2176, Move::kWord, 6),    At(3288, 2200, Move::kF32),         At(3292, 2204, Move::kRun, 144),
    At(3436, 2348, Move::kWord, 8),    At(3468, 2380, Move::kByte, 8),     At(3476, 2388, Move::kWord, 3),
    At(3488, 2400, Move::kByte, 2),    At(3492, 2404, Move::kWord, 3),
    At(3504, 2428, Move::kWord, 3),    At(3516, 2416, Move::kWord, 2),     At(3524, 2424, Move::kByte),  // +2428 first
    At(3528, 2440, Move::kWord),       At(3532, 2444, Move::kByte, 2),     At(3536, 2448, Move::kWord),
    At(3540, 2452, Move::kF32),        At(3544, 2456, Move::kByte),        At(3552, 2464, Move::kVector, 2),
    At(3584, 2496, Move::kWord, 2),    At(3592, 2504, Move::kByte),        At(3596, 2508, Move::kWord),
    At(3600, 2512, Move::kByte),       At(3604, 2516, Move::kWord),        At(3608, 2520, Move::kF32),
    At(3612, 2524, Move::kWord),       At(3616, 2528, Move::kVector, 6),   At(3712, 2624, Move::kByte, 2),
    At(3716, 2628, Move::kF32, 9),     At(3752, 2664, Move::kByte),        At(3756, 2924, Move::kWord),
    At(3760, 2928, Move::kByte),       At(3764, 2932, Move::kWord, 4),     At(3780, 2948, Move::kByte),
    At(3784, 2952, Move::kWord, 2),    At(3792, 2960, Move::kByte),        At(3796, 2964, Move::kWord, 4),
    At(3812, 2980, Move::kF32),
    At(3816, 2984, Move::kWord),  // the pointer to the vehicle's own track position
    At(3820, 2988, Move::kRun, 60),    At(3880, 3048, Move::kRun, 60),     At(3940, 3108, Move::kWord, 5),
    At(3960, 3128, Move::kF32),        At(3964, 3132, Move::kByte),        At(3968, 3136, Move::kF32, 5),
    At(3988, 3156, Move::kWord),       At(4000, 3168, Move::kVector, 4),   At(4064, 3232, Move::kWord),
    At(4068, 3236, Move::kF32),        At(4072, 3240, Move::kByte, 2),
};
}  // namespace vehicle

// ShapeSnapshot (464 bytes, at collision section +16 and +480): one
// collision shape.
namespace shape {
inline constexpr uint32_t kSize = 464;
inline constexpr Row kRows[] = {
    {0, 128, Move::kVector, 2}, {32, 176, Move::kVector, 8},
    {160, 304, Move::kF32},     {176, 320, Move::kVector},
    {192, 336, Move::kF32},     {208, 352, Move::kVector},
    {224, 368, Move::kF32},     {240, 384, Move::kVector},
    {256, 400, Move::kF32},     {272, 416, Move::kVector},
    {288, 432, Move::kF32},     {304, 448, Move::kVector},
    {320, 464, Move::kF32},     {336, 480, Move::kVector},
    {352, 16, Move::kWord, 4},  {368, 32, Move::kF32},
    {384, 48, Move::kVector, 4},
};
// The shape's unsigned half-word, held zero-extended in a word.
inline constexpr uint32_t kHalfWord = 448;
inline constexpr uint32_t kShapeHalf = 112;
}  // namespace shape

// CollisionSnapshot (block +4080): the flag, the two shape records and the
// collision object's fields.
namespace collision {
inline constexpr uint32_t kSection = racer_snapshot::kCollision;
inline constexpr uint32_t kFlag = 0;     // 1 when the car had a collision object when saved
inline constexpr uint32_t kShapeA = 16;  // ShapeSnapshot of the shape at object +36
inline constexpr uint32_t kShapeB = 480; // of the shape at object +40
inline constexpr uint32_t kShapes = kShapeA;  // CopyShapes' range: +16..+1043
// The object's words.
inline constexpr uint32_t kObjectOwnShape = 20;
inline constexpr uint32_t kObjectCurrentShape = 32;
inline constexpr uint32_t kObjectShapeA = 36;
inline constexpr uint32_t kObjectShapeB = 40;
// Saved and restored before the shapes (and copied by CopyShapes after them).
inline constexpr Row kHeadRows[] = {
    {944, 48, Move::kVector, 2},
    {976, 80, Move::kMatrix},
    {1040, 144, Move::kF32},
};
// After the shapes.
inline constexpr Row kTailRows[] = {
    {1056, 160, Move::kVector, 2}, {1088, 192, Move::kWord}, {1104, 208, Move::kVector},
    {1120, 224, Move::kF32},
    {1124, 288, Move::kWord},  // the object's placed flag
    {1136, 304, Move::kVector},
};
static_assert(kShapeB == kShapeA + shape::kSize);
}  // namespace collision

}  // namespace racer_snapshot_block
