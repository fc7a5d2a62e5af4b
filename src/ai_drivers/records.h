// The AI driver records in guest memory: the driver table of seven records and
// the sub-records inside each (path, path entries, corners, what a driver
// keeps about the other cars, the skill block). Translated and native code
// read and write the same big-endian words at these offsets.
#pragma once

#include <cstdint>

namespace ai_drivers {

// The driver table: seven records of 6,160 bytes in one block whose address
// the guest word at 0x826C6074 holds (0 while there is none).
inline constexpr uint32_t kDriverTableWord = 0x826C6074u;
inline constexpr uint32_t kDriverCount = 7;
inline constexpr uint32_t kDriverSize = 6160;
inline constexpr uint32_t kDriverTableSize = kDriverCount * kDriverSize;  // 43,120

// AiDriver: offsets from the record.
namespace driver {
inline constexpr uint32_t kSlot = 0;               // u32 racer slot 0..6
inline constexpr uint32_t kRouteSection = 4;       // u16; with +6 one route position word
inline constexpr uint32_t kRouteSlice = 6;         // u16
inline constexpr uint32_t kLane = 8;               // s16, -1 none
inline constexpr uint32_t kFixedTargetSpeed = 12;  // f32 km/h
inline constexpr uint32_t kFlags = 16;             // u32, the bits below
inline constexpr uint32_t kState = 32;             // s32 pace state 0..6
inline constexpr uint32_t kPreviousState = 36;     // s32
inline constexpr uint32_t kTargetMask = 40;        // u16
inline constexpr uint32_t kPlanPair = 42;          // 2 x s16, stored as one (unaligned) word
inline constexpr uint32_t kPlanVectorA = 48;       // 4 x f32
inline constexpr uint32_t kPlanVectorB = 64;       // 4 x f32
inline constexpr uint32_t kPosition = 80;          // 4 x f32, w = one
inline constexpr uint32_t kHeading = 96;
inline constexpr uint32_t kSpeedKmh = 100;
inline constexpr uint32_t kYawTerm = 104;
inline constexpr uint32_t kCarValue320 = 108;
inline constexpr uint32_t kCarValue316 = 112;
inline constexpr uint32_t kCrossHalfWidth = 116;
inline constexpr uint32_t kHalfWidth = 120;
inline constexpr uint32_t kHalfLength = 124;
inline constexpr uint32_t kReach = 128;
inline constexpr uint32_t kCarFactor132 = 132;
inline constexpr uint32_t kCarFactor136 = 136;
inline constexpr uint32_t kCarFactor140 = 140;
inline constexpr uint32_t kLateralOffset = 144;
inline constexpr uint32_t kHeadingError = 148;
inline constexpr uint32_t kSteeringDemand = 152;
inline constexpr uint32_t kAlongOffset = 156;
inline constexpr uint32_t kVehicle = 160;          // u32 guest address, 0 none
inline constexpr uint32_t kSpeedCapA = 164;
inline constexpr uint32_t kSpeedCapB = 168;
inline constexpr uint32_t kOthers = 172;           // 7 x AiOther (40 bytes), slot k at +172 + 40k
inline constexpr uint32_t kReactionList = 452;     // 7 x s32, ended by -1
inline constexpr uint32_t kTargetIndex = 480;      // s32
inline constexpr uint32_t kPassedByPlayer = 484;   // u16
inline constexpr uint32_t kPassedPlayer = 486;     // u16
inline constexpr uint32_t kGapToPlayer = 488;      // f32
inline constexpr uint32_t kStuckCount = 492;       // s16
inline constexpr uint32_t kTargetInCorner = 496;   // u32
inline constexpr uint32_t kParams = 500;           // u32 parameter record, 0 none
inline constexpr uint32_t kPath = 512;             // AiPath, 5,536 bytes
inline constexpr uint32_t kSkill = 6048;           // AiSkill, 40 bytes
inline constexpr uint32_t kTargetSpeed = 6088;
inline constexpr uint32_t kWord6092 = 6092;        // not used by the drivers
inline constexpr uint32_t kTargetPoint = 6096;     // 4 x f32
inline constexpr uint32_t kCourseError = 6112;
inline constexpr uint32_t kTargetAngle = 6116;
inline constexpr uint32_t kSteeringOutput = 6120;
inline constexpr uint32_t kThrottleOutput = 6124;
inline constexpr uint32_t kBrakeOutput = 6128;
inline constexpr uint32_t kHandbrakeRequest = 6132;  // u8
inline constexpr uint32_t kSteerAccumulator = 6136;
inline constexpr uint32_t kThrottleDemand = 6140;
inline constexpr uint32_t kBrakeDemand = 6144;
inline constexpr uint32_t kUpdateEntry = 6148;     // u32 guest address of the per-tick step

// The flag bits.
inline constexpr uint32_t kPathHold = 0x1;
inline constexpr uint32_t kLatched = 0x2;
inline constexpr uint32_t kDriving = 0x4;
inline constexpr uint32_t kStuck = 0x20;
}  // namespace driver

// AiPath: offsets from the path block (driver + 512).
namespace path {
inline constexpr uint32_t kOwner = 0;              // u32 the owning driver record
inline constexpr uint32_t kRing = 16;              // 80 x AiPathEntry (64 bytes)
inline constexpr uint32_t kRingEntries = 80;
inline constexpr uint32_t kEntryCount = 5136;      // s16
inline constexpr uint32_t kHeadIndex = 5138;       // s16
inline constexpr uint32_t kLineCount = 5140;       // s16
inline constexpr uint32_t kTargetEntry = 5142;     // s16
inline constexpr uint32_t kSectionCount = 5144;    // s16
inline constexpr uint32_t kSections = 5146;        // 8 x s16
inline constexpr uint32_t kSectionSlots = 8;
inline constexpr uint32_t kCornerCount = 5162;     // s16
inline constexpr uint32_t kCorners = 5164;         // 8 x AiCorner (44 bytes)
inline constexpr uint32_t kCornerSlots = 8;
inline constexpr uint32_t kStepTime = 5516;        // f32
inline constexpr uint32_t kPlanMode = 5520;        // u32: 1 lane normalizer, 0 branch normalizer
inline constexpr uint32_t kGroupBranchKind = 5524; // s32, -1 none
inline constexpr uint32_t kLeaderBranchKind = 5528;
inline constexpr uint32_t kNormalizer = 5532;      // u32 guest address of the normalizer
}  // namespace path

// AiPathEntry (64 bytes).
namespace entry {
inline constexpr uint32_t kSize = 64;
inline constexpr uint32_t kPoint = 0;        // 3 x f32
inline constexpr uint32_t kEntryFactor = 12; // f32
inline constexpr uint32_t kSection = 16;     // s16; with +18 one route position word
inline constexpr uint32_t kSlice = 18;       // s16
inline constexpr uint32_t kEntryLane = 20;   // s32, -1 none
inline constexpr uint32_t kLineOffset = 24;  // f32 x 7 to +48: line offset, frame shift, low and high limit, low and high bound, lane offset
inline constexpr uint32_t kLaneOffset = 48;
inline constexpr uint32_t kFrameShift = 28;  // f32: the previous entry's slice centre across this slice
inline constexpr uint32_t kLowLimit = 32;    // f32 x 4: the limits, then the bounds (low, high each)
inline constexpr uint32_t kHighLimit = 36;
inline constexpr uint32_t kLowBound = 40;
inline constexpr uint32_t kHighBound = 44;
inline constexpr uint32_t kSliceRecord = 52; // u32 the entry's RouteSlice
}  // namespace entry

// AiCorner (44 bytes).
namespace corner {
inline constexpr uint32_t kSize = 44;
inline constexpr uint32_t kProfile = 0;      // u32
inline constexpr uint32_t kPoints = 4;       // u32
inline constexpr uint32_t kCornerId = 8;     // s16 x 4: id, start, end, next point
inline constexpr uint32_t kTurnSign = 16;    // f32
inline constexpr uint32_t kCornerRoom = 20;  // f32
inline constexpr uint32_t kWord24 = 24;      // u32
inline constexpr uint32_t kEntrySlope = 28;  // f32
inline constexpr uint32_t kExitSlope = 32;   // f32
inline constexpr uint32_t kEntryJoined = 36; // u8
inline constexpr uint32_t kExitJoined = 37;  // u8
inline constexpr uint32_t kCornerKind = 40;  // u32
}  // namespace corner

// AiOther (40 bytes): what a driver keeps about the car of another slot.
namespace other {
inline constexpr uint32_t kSize = 40;
inline constexpr uint32_t kGap = 0;            // f32
inline constexpr uint32_t kClosingRate = 4;
inline constexpr uint32_t kGapStep = 8;
inline constexpr uint32_t kReactionScale = 12;
inline constexpr uint32_t kOtherSpeed = 16;
inline constexpr uint32_t kContactTime = 20;
inline constexpr uint32_t kRelation = 24;      // u16
inline constexpr uint32_t kMeetEntry = 26;     // s16
inline constexpr uint32_t kReactionFlags = 28; // u16
inline constexpr uint32_t kPassTimer = 30;     // u16
inline constexpr uint32_t kBothMarked = 32;    // u8: 1 when both drivers have the driving bit
inline constexpr uint32_t kByte33 = 33;        // u8
inline constexpr uint32_t kRelationFlags = 34; // u16: 0x2 behind to ahead this tick, 0x4 ahead to behind
inline constexpr uint32_t kHalf36 = 36;        // u16
}  // namespace other

// AiSkill (40 bytes at driver + 6048).
namespace skill {
inline constexpr uint32_t kSource = 0;     // u32 the skill table, 0 none
inline constexpr uint32_t kValues = 4;     // 7 x s16
inline constexpr uint32_t kValueCount = 7;
inline constexpr uint32_t kBonus = 20;     // f32
inline constexpr uint32_t kTriggers = 24;  // 3 x {u16 countdown, u8 running, u8 unused}
inline constexpr uint32_t kTriggerCount = 3;
inline constexpr uint32_t kEnabled = 36;   // u32
// The skill table (40 bytes at +120 of a parameter record).
inline constexpr uint32_t kTableTriggers = 16;  // 3 x {u32 kind, s16 value, 2 bytes}
}  // namespace skill

// The parameter record: an item of the title's data tables.
namespace params {
inline constexpr uint32_t kDriverNumber = 0;  // s16
inline constexpr uint32_t kBranchKind = 36;   // s8
inline constexpr uint32_t kPathMode = 88;     // s16
inline constexpr uint32_t kPreferredSide = 90;// s8
inline constexpr uint32_t kSkillTable = 120;  // 40 bytes
}  // namespace params

// The vehicle record's fields the drivers use.
namespace vehicle {
inline constexpr uint32_t kSpeed = 48;           // f32 m/s
inline constexpr uint32_t kSteerAngle = 92;
inline constexpr uint32_t kSteerRange316 = 316;
inline constexpr uint32_t kSteerRange320 = 320;
inline constexpr uint32_t kBody = 336;           // u32 rigid body
inline constexpr uint32_t kCollisionObject = 344;// u32, 0 none
inline constexpr uint32_t kEngineValue = 2228;
inline constexpr uint32_t kStarted = 2249;       // u8
inline constexpr uint32_t kYawFactor = 2356;
inline constexpr uint32_t kPlayerByte = 2424;    // u8
inline constexpr uint32_t kBonusOut = 2432;      // f32
inline constexpr uint32_t kCarData3444 = 3444;
inline constexpr uint32_t kCarData3508 = 3508;
inline constexpr uint32_t kCarData3512 = 3512;
inline constexpr uint32_t kCarData3900 = 3900;
// The box bounds: the lower at +5136 and +5144, the upper that pairs with
// each at +5152 and +5160.
inline constexpr uint32_t kBoxLowA = 5136;
inline constexpr uint32_t kBoxLowB = 5144;
inline constexpr uint32_t kBoxHighA = 5152;
inline constexpr uint32_t kBoxHighB = 5160;
inline constexpr uint32_t kTrackPosition = 5232; // Vehicle::Identity
inline constexpr uint32_t kCarEntry = 5712;
inline constexpr uint32_t kFlagWord = 6148;      // low byte 0x01 / 0x80: a local player's car
inline constexpr uint32_t kFlagWord6152 = 6152;
inline constexpr uint32_t kWord6168 = 6168;
inline constexpr uint32_t kLocalPlayerBits = 0x81;
inline constexpr uint32_t kSize = 6272;
}  // namespace vehicle

}  // namespace ai_drivers
