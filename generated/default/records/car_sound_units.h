// The car sound record's units as their per-tick updates read them: the
// engine sound's layers and sets, the tyre unit's channels, the impact,
// turbo valve, backfire, boost, turbo spool, speed loop, wheel contact, input
// loop and fly-by units' words (offsets from each unit's start), the Vehicle
// fields they read, the title's words and the functions' addresses. The
// record's own layout is in records/car_sounds.h, the pools' in
// records/voice_pools.h.
#pragma once

#include <cstdint>

#include "records/car_sounds.h"

namespace car_sound_units {

// The Vehicle's fields the units read.
namespace car {
inline constexpr uint32_t kEngineData = 272;      // u32: its f32 +1280 is the full-scale engine speed
inline constexpr uint32_t kFullScale = 1280;
inline constexpr uint32_t kThrottle = 284;        // f32
inline constexpr uint32_t kReverseThrottle = 288; // f32
inline constexpr uint32_t kCollisionObject = 340; // u32, 0 when none
inline constexpr uint32_t kWheelContact = 433;    // u8, + kWheelStride w: the wheel touches the ground
inline constexpr uint32_t kWheelStride = 368;
inline constexpr uint32_t kWheelCount = 4;
inline constexpr uint32_t kAtLimit = 2248;        // u8: the engine held at its limit
inline constexpr uint32_t kGear = 2252;           // s32: 0 neutral, -1 reverse
inline constexpr uint32_t kTurboState = 2256;     // s32
inline constexpr uint32_t kTurboValue = 2268;     // f32
inline constexpr uint32_t kBoostFlag = 2424;      // u8
inline constexpr uint32_t kBackfireFlag = 2504;   // u8
inline constexpr uint32_t kBoostValue = 2944;     // f32: the turbo's boost
inline constexpr uint32_t kBlowOffFlag = 2948;    // u8
inline constexpr uint32_t kBlowOff = 2952;        // f32
inline constexpr uint32_t kTurboEvent = 2960;     // u8: the turbo's second event
inline constexpr uint32_t kContactFlags = 5410;   // u16, + 96 k (k = 0 to 4): bit 0x100 a wheel contact
inline constexpr uint32_t kContactStride = 96;
inline constexpr uint32_t kContactRecords = 5;
inline constexpr uint32_t kContactBit = 0x100;
inline constexpr uint32_t kCarEntry = 5712;       // u32: byte +2019, words +1656 and +1796
inline constexpr uint32_t kFlags = 6148;          // bits 0x80 and 0x01: the local players
inline constexpr uint32_t kImpactFlags = 6152;    // bit 0 a hit, bit 1 scraping, bit 2 a landing
inline constexpr uint32_t kLocalBits = 0x81, kFirstPlayerBit = 0x80, kSecondPlayerBit = 0x01;
inline constexpr uint32_t kHit = 1, kScraping = 2, kLanding = 4;
}  // namespace car

// The car entry's fields.
namespace entry {
inline constexpr uint32_t kClass = 1656;      // u32
inline constexpr uint32_t kLoopWave = 1796;   // u32: its low 8 bits pick the input loop's wave
inline constexpr uint32_t kClassByte = 2019;  // u8: 1 takes the factor O whatever the class
}  // namespace entry

// An engine layer (records/car_sounds.h layer::) and its set.
namespace layer {
inline constexpr uint32_t kSet = car_sounds::layer::kSet;
inline constexpr uint32_t kVolumes = 20;   // f32 per entry n at +20 + 4n
inline constexpr uint32_t kPool = car_sounds::layer::kPool;
inline constexpr uint32_t kVoices = kPool + 4;  // the pool's four slots
inline constexpr uint32_t kVoiceCount = 4;
}  // namespace layer
namespace set {
inline constexpr uint32_t kBytes = 820;
inline constexpr uint32_t kScale = 0;       // u32, converted to float
inline constexpr uint32_t kEntries = 4;
inline constexpr uint32_t kEntryBytes = 136;
inline constexpr uint32_t kEntryCount = 6;  // what 820 bytes hold
inline constexpr uint32_t kId = 0;          // s32, negative ends the list
inline constexpr uint32_t kRate = 4;        // s32
inline constexpr uint32_t kVolumeCurve = 8;
inline constexpr uint32_t kRatioCurve = 72;
inline constexpr uint32_t kCurvePoints = 8;  // 64 bytes of {x, y}
static_assert(kEntries + kEntryCount * kEntryBytes == kBytes && kRatioCurve + 8 * kCurvePoints == kEntryBytes);
}  // namespace set

// The tyre unit (record +652).
namespace tyre {
inline constexpr uint32_t kSlot = 0;          // s32 per channel
inline constexpr uint32_t kWasSliding = 4;    // u32
inline constexpr uint32_t kSlideTicks = 8;    // u8
inline constexpr uint32_t kFadeTicks = 9;     // u8
inline constexpr uint32_t kFadeLength = 10;   // u8
inline constexpr uint32_t kChannel1 = 12;
inline constexpr uint32_t kPool = car_sounds::tyre::kPool;
inline constexpr uint32_t kSliding = 70;      // u16
inline constexpr uint32_t kTime = 72;         // f32
inline constexpr uint32_t kPitch = 76;        // s16
inline constexpr uint32_t kLevel = 80;        // f32
inline constexpr int32_t kPitchLimit = 1170;
inline constexpr int32_t kRisingTarget = 8192, kRisingStep = 14, kRisingTicks = 6;
inline constexpr int32_t kFadePitchStep = 128, kFadePitchTop = 0x3FFF;
inline constexpr uint32_t kFadeLengthLeast = 10;
}  // namespace tyre

// The units that begin with their pool, bank view (+40) and index (+44).
namespace impact {
inline constexpr uint32_t kHoldOff = 48, kScrapeAge = 52, kScrapeSlot = 56, kStrength = 60, kSinceHit = 64;
inline constexpr uint32_t kHitWave = 7, kLandingWave = 9, kScrapeWave = 10;
inline constexpr int32_t kRecent = 32, kLandingHoldOff = 32, kScrapeHoldOff = 4, kScrapeLastAge = 2;
inline constexpr uint32_t kHitMask = 0xFFFFFF, kScrapeMask = 0xFF000000u;
}  // namespace impact
namespace valve {
inline constexpr uint32_t kHoldOff = 48, kSlot = 52;
inline constexpr uint32_t kWave = 4;
inline constexpr int32_t kReleaseHoldOff = 32;
inline constexpr uint32_t kFirstClass = 2, kLastClass = 4;  // 2 to 4 the middle factor
}  // namespace valve
namespace backfire {
inline constexpr uint32_t kGuard = 45;  // s8
inline constexpr uint32_t kPopWave = 6, kEventWave = 18;
inline constexpr int32_t kGuardTicks = 2;
}  // namespace backfire
namespace boost {
inline constexpr uint32_t kState = 48, kSlot = 52, kFade = 56, kSwell = 60;
inline constexpr uint32_t kWave = 17;
}  // namespace boost
namespace spool {
inline constexpr uint32_t kSlot = 48, kPrevious = 52, kPitch = 56, kHoldOff = 58, kTicks = 59, kVolume = 60;
inline constexpr uint32_t kWave = 3;
inline constexpr int32_t kPitchTop = 3072, kPitchBase = 8192, kPitchFall = 255, kStartHoldOff = 16;
}  // namespace spool
namespace speed_loop {
inline constexpr uint32_t kVoice = 4;  // the pool's slot 0
}  // namespace speed_loop
namespace input_loop {
inline constexpr uint32_t kSlotA = 48, kSlotB = 52, kStateA = 56, kStateB = 60;
inline constexpr uint32_t kFirstWave = 11;
inline constexpr uint32_t kHeldBit = 0x20000;
inline constexpr uint32_t kRateScale = 1600;
inline constexpr uint32_t kInputBytes = 20;
inline constexpr uint32_t kInputTable = 0x826C5B30u;   // CarInput pointers, entries 0 and 1
inline constexpr uint32_t kSecondInput = 0x826C62CCu;  // the second loop's CarInput
inline constexpr uint32_t kOnlineWord = car_sounds::place::kOnlineWord;
inline constexpr uint32_t kTwoPlayerMode = 8;
}  // namespace input_loop
namespace contact {
inline constexpr uint32_t kSound = 40, kState = 48;
inline constexpr uint32_t kWave = 5;
}  // namespace contact
namespace fly_by {
inline constexpr uint32_t kWave = 15;
}  // namespace fly_by

// The title image's words (plausible values in tests/support/title_constants.h).
namespace words {
inline constexpr uint32_t kZero = 0x82000A34u;              // Z
inline constexpr uint32_t kOne = 0x82007FC8u;               // O
inline constexpr uint32_t kLevelBase = 0x82001BE0u;         // B: a curve's end marker, the boost's rest level
inline constexpr uint32_t kRatio = 0x8200803Cu;             // R: every effect wave's frequency ratio
// The engine (R+0 .. R+40 of the record at 0x82007FC4).
inline constexpr uint32_t kEngineTop = 0x82007FC4u;         // the engine value's full scale
inline constexpr uint32_t kSmoothing = 0x82002968u;
inline constexpr uint32_t kLayerFactor = 0x82007FD4u;       // also the class factor below 2
inline constexpr uint32_t kSetVolume = 0x82008028u;         // also the hit volume's Kd
inline constexpr uint32_t kUpperKnee = 0x82007FE0u;         // R+28
inline constexpr uint32_t kUpperBase = 0x82007FD8u;         // R+20; also the loops' volume
inline constexpr uint32_t kUpperSpan = 0x82007FE8u;         // R+36
inline constexpr uint32_t kUpperScale = 0x82008030u;
inline constexpr uint32_t kUpperExponent = 0x820056D8u;     // f64
inline constexpr uint32_t kUpperGain = 0x8200802Cu;
inline constexpr uint32_t kThrottleGain = 0x82002A3Cu;
// The tyres.
inline constexpr uint32_t kSlideArgument = 0x82002BCCu;
inline constexpr uint32_t kSlipArgument = 0x82007FF0u;
inline constexpr uint32_t kRiseTime = 0x820067B0u;
inline constexpr uint32_t kRiseRate = 0x82002A60u;
inline constexpr uint32_t kStillDecay = 0x8200295Cu;        // also the middle class factor
inline constexpr uint32_t kSlideScale = 0x8200801Cu;
inline constexpr uint32_t kVolume = 0x82007FEC;             // every unit's volume factor; the tyre's negating bound
inline constexpr uint32_t kPitchBias = 0x82008038u;
inline constexpr uint32_t kPerTick = 0x820029ECu;
inline constexpr uint32_t kFadeShortest = 0x82001FD8u;      // also the scrape's lower bound
inline constexpr uint32_t kFadeLongest = 0x82008034u;
// The impacts.
inline constexpr uint32_t kHitKa = 0x82008050u, kHitKb = 0x8200804Cu, kHitKc = 0x820029CCu;
inline constexpr uint32_t kHitClassScale = 0x82008054u, kHitClassTop = 0x820021E8u;
inline constexpr uint32_t kFirstHit = 0x82002A0Cu, kNextHit = 0x82001FC0u;
inline constexpr uint32_t kHoldOffPerClass = 0x82008000u;
inline constexpr uint32_t kScrapeScale = 0x8200805Cu, kScrapeVolume = 0x82008058u;
// The turbo units.
inline constexpr uint32_t kReleaseVolume = 0x82002C50u;     // also the boost's volume
inline constexpr uint32_t kFadeStart = 0x820029D0u, kSwellStart = 0x82007FB8u, kFadeVolume = 0x82008060u;
inline constexpr uint32_t kSpoolRamp = 0x82008068u, kSpoolVolumeTop = 0x82008064u;
inline constexpr uint32_t kSpoolStop = 0x82002A2Cu, kSpoolRise = 0x820021ECu;
// The loops.
inline constexpr uint32_t kSpeedSquare = 0x82008044u, kSpeedSteps = 0x82008040u;
// The wheel contact and the fly-by.
inline constexpr uint32_t kContactSpeed = 0x8200257Cu, kContactScale = 0x82002A08u;
inline constexpr uint32_t kInCarGain = 0x820021F4u, kOtherGain = 0x820021E4u, kContactVolume = 0x82001FBCu;
inline constexpr uint32_t kFlyByVolume = 0x82002A10u;
}  // namespace words

namespace fn {
inline constexpr uint32_t kUpdateLevels = 0x8210CA28u;   // TyreSound::UpdateLevels
inline constexpr uint32_t kLayerUpdate = 0x8210D478u;    // EngineLayer::Update
inline constexpr uint32_t kUpperLayer = 0x8210D718u;     // EngineSound::UpdateUpperLayer
inline constexpr uint32_t kTyreVoice = 0x8210D890u;      // TyreSound::UpdateVoice
inline constexpr uint32_t kSpeedLoop = 0x8210DB60u;
inline constexpr uint32_t kEngine = 0x8210E470u;
inline constexpr uint32_t kTyre = 0x8210E5C0u;
inline constexpr uint32_t kHit = 0x8210E778u, kScrape = 0x8210E938u, kLanding = 0x8210EB90u;
inline constexpr uint32_t kValve = 0x8210EBF0u, kBackfire = 0x8210ECF0u, kContact = 0x8210EDB0u;
inline constexpr uint32_t kBoost = 0x8210EEE0u, kFlyBy = 0x8210F088u, kInputLoop = 0x8210F118u;
inline constexpr uint32_t kSpool = 0x8210F4E8u, kImpact = 0x8210FD78u;
// Neighbours.
inline constexpr uint32_t kFloat2224 = 0x820C0140u;      // Vehicle::Float2224
inline constexpr uint32_t kMaxWheelSlip = 0x820C0290u;
inline constexpr uint32_t kSlideValue = 0x820C0310u;     // Vehicle::MaxSlipWheelValue
inline constexpr uint32_t kSpeedKmh = 0x820C0128u;       // Vehicle::GetSpeedKmh
inline constexpr uint32_t kFirstContact = 0x820B7C90u;
inline constexpr uint32_t kStrength = 0x820B8D08u;
inline constexpr uint32_t kPow = 0x825A8ED0u;
}  // namespace fn

// The frames' state block for the platform's state call (16 bytes at +80).
inline constexpr uint32_t kStateBlock = 80;
inline constexpr uint32_t kStateBytes = 16;

}  // namespace car_sound_units
