// The cars' sound records: the array of seven 1,264-byte CarSound records
// (its address at guest 0x826C5C3C), the reverb submix voice every car voice
// also sends to, and each record's layout: the 3D-audio listener, emitter,
// cone and results, the channel maps and the output set built from them, the
// previous positions, the car, the engine sound and the ten units with their
// voice pools, the volume curve and the active word. Big-endian guest memory;
// offsets from the record's start.
#pragma once

#include <cstdint>

#include "records/camera_pass.h"
#include "records/race_data.h"
#include "records/sounds.h"
#include "records/vehicle.h"
#include "records/viewport.h"

namespace car_sounds {

// Globals.
inline constexpr uint32_t kArrayWord = 0x826C5C3Cu;    // the first record, 0 while there is no array
inline constexpr uint32_t kClearedWord = 0x826C5C40u;  // cleared by CarSounds::Create
inline constexpr uint32_t kSubmixWord = 0x826C5C44u;   // the reverb submix voice
inline constexpr uint32_t kAzimuthWord = 0x826C5C38u;  // f32: the single channel azimuth of every emitter
inline constexpr uint32_t kEngineSetTable = 0x82616318u;  // 16-byte rows; word 0 of a row: a table of set pointers
inline constexpr uint32_t kEngineSetRow = 16;
inline constexpr uint32_t kFirstPreset = 0x82616638u;   // the reverb parameter blocks (48 bytes each)
inline constexpr uint32_t kSecondPreset = 0x826166F8u;
inline constexpr uint32_t kPresetBytes = 48;
inline constexpr uint32_t kMasterGain = sounds::kCarsGain;    // f32 0x82616C38
inline constexpr uint32_t k3DHandle = sounds::k3DInstance;    // 0x826C5C90
inline constexpr uint32_t kSubmixFormat = 0x82008010u;       // the creation record's +12

// The array: a 16-byte header whose first word is the count, then the records.
inline constexpr uint32_t kRecordCount = 7;
inline constexpr uint32_t kRecordSize = 1264;
inline constexpr uint32_t kArrayHeader = 16;
inline constexpr uint32_t kRecordsBytes = kRecordCount * kRecordSize;   // 8,848
inline constexpr uint32_t kArrayBytes = kArrayHeader + kRecordsBytes;   // 8,864
constexpr uint32_t Record(uint32_t array, uint32_t i) { return array + kRecordSize * i; }
static_assert(kArrayBytes == 8864 && kRecordSize % 16 == 0);

// The voice pool every unit begins with (40 bytes): its class table and nine
// words (four slots, the count, four paused marks).
namespace pool {
inline constexpr uint32_t kClass = 0x82010B5Cu;
inline constexpr uint32_t kSize = 40;
inline constexpr uint32_t kSlots = 4;
inline constexpr uint32_t kCount = 20;
inline constexpr uint32_t kMarks = 24;
inline constexpr uint32_t kWords = 9;  // +4 to +36, cleared by the constructor
inline constexpr uint32_t kBank = 40;  // the unit's wave bank view, right after the pool
inline constexpr uint32_t kIndex = 44;  // u8 the record's index
}  // namespace pool

// An engine layer (84 bytes) and the engine sound (two layers, the throttle
// and a start value).
namespace layer {
inline constexpr uint32_t kClass = 0x82008018u;
inline constexpr uint32_t kSize = 84;
inline constexpr uint32_t kSet = 4;         // u32 and +8: the engine sound set
inline constexpr uint32_t kSetCopy = 8;
inline constexpr uint32_t kSetWord = 12;    // u32 and +16: the set's first word
inline constexpr uint32_t kSetWordCopy = 16;
inline constexpr uint32_t kPool = 44;
inline constexpr uint32_t kSecondSet = 820;  // layer 0's set follows layer 1's
}  // namespace layer
namespace engine {
inline constexpr uint32_t kLayer0 = 0;
inline constexpr uint32_t kLayer1 = 84;
inline constexpr uint32_t kThrottle = 168;  // f32
inline constexpr uint32_t kStartValue = 172;  // f32
}  // namespace engine

// The tyre unit: 24 bytes of state, then its pool.
namespace tyre {
inline constexpr uint32_t kPool = 24;
inline constexpr uint32_t kBank = 64;
inline constexpr uint32_t kIndex = 68;
inline constexpr uint32_t kHalf70 = 70, kFloat72 = 72, kHalf76 = 76, kFloat80 = 80;
inline constexpr uint32_t kWave = 0;
}  // namespace tyre

namespace record {
inline constexpr uint32_t kPresetState = 0;  // 0 first reverb preset applied, 1 the second
// The listener.
inline constexpr uint32_t kListener = 4;
inline constexpr uint32_t kListenerFront = 4, kListenerTop = 16, kListenerPosition = 28, kListenerVelocity = 40;
// The emitter.
inline constexpr uint32_t kEmitter = 52;
inline constexpr uint32_t kConePointer = 52;
inline constexpr uint32_t kEmitterFront = 56, kEmitterTop = 68, kEmitterPosition = 80, kEmitterVelocity = 92;
inline constexpr uint32_t kChannelCount = 104, kChannelRadius = 108, kAzimuthPointer = 112;
inline constexpr uint32_t kVolumeCurvePointer = 116;
inline constexpr uint32_t kOtherCurves = 120;  // four u32 0: low-frequency, direct and reverb low-pass, reverb
inline constexpr uint32_t kDistanceScaler = 136, kDopplerScaler = 140;
inline constexpr uint32_t kCone = 144;  // 8 f32
// The 3D results.
inline constexpr uint32_t kResults = 176;
inline constexpr uint32_t kMatrixPointer = 176;  // 24-byte block from operator new
inline constexpr uint32_t kSourceChannels = 184, kDestinationChannels = 188;
inline constexpr uint32_t kReverbLevel = 200, kDoppler = 204;
// The channel maps, the output entries and the output set.
inline constexpr uint32_t kReverbEntries = 224;  // 6 x {u8 channel, u8 0, f32 gain at +4}
inline constexpr uint32_t kDirectEntries = 272;
inline constexpr uint32_t kReverbMap = 320;      // u8 count, u32 entries at +4
inline constexpr uint32_t kDirectMap = 328;
inline constexpr uint32_t kOutputEntries = 336;  // two {u8 output, u32 map at +4}
inline constexpr uint32_t kOutputSet = 352;      // u8 count, u32 entries at +4: 8 bytes by value
inline constexpr uint32_t kPreviousEmitter = 368;   // 3 x f32
inline constexpr uint32_t kPreviousListener = 384;  // 3 x f32
inline constexpr uint32_t kVehicle = 400;
inline constexpr uint32_t kIndex = 404;  // u8
inline constexpr uint32_t kEngine = 408;
inline constexpr uint32_t kLayer0 = kEngine + engine::kLayer0, kLayer1 = kEngine + engine::kLayer1;
inline constexpr uint32_t kLayer0Pool = kLayer0 + layer::kPool, kLayer1Pool = kLayer1 + layer::kPool;  // 452, 536
// The units (each begins with its pool, but the tyre unit).
inline constexpr uint32_t kImpact = 584, kTyre = 652, kTurboValve = 736, kSpeedLoop = 792, kBackfire = 840;
inline constexpr uint32_t kBoost = 888, kTurboSpool = 952, kWheelContact = 1016, kInputLoop = 1072, kFlyBy = 1136;
inline constexpr uint32_t kTyrePool = kTyre + tyre::kPool;  // 676
inline constexpr uint32_t kVolumeCurve = 1192;  // six (distance, volume) pairs
inline constexpr uint32_t kCurveHeader = 1240;  // u32 points, u32 count at +4
inline constexpr uint32_t kActive = 1248;
inline constexpr uint32_t kEngineFactor = 1252;
inline constexpr uint32_t kPreviousDoppler = 1256;
inline constexpr uint32_t kFlyByFlag = 1260;
static_assert(kFlyByFlag + 4 == kRecordSize && kLayer0Pool == 452 && kLayer1Pool == 536 && kTyrePool == 676);
}  // namespace record

// The twelve pools in the orders the record's functions walk them.
inline constexpr uint32_t kStopOrder[12] = {452, 536, 584, 676, 736, 840, 792, 888, 952, 1016, 1072, 1136};
inline constexpr uint32_t kPauseOrder[12] = {452, 536, 952, 584, 676, 736, 840, 792, 888, 1016, 1072, 1136};
// The ten units' pools in the order the constructor builds them.
inline constexpr uint32_t kUnitPools[10] = {584, 676, 736, 792, 840, 888, 952, 1016, 1072, 1136};

// The fields CarSound::Start sets besides each unit's bank and index.
namespace start {
inline constexpr uint32_t kImpactWords[5] = {632, 636, 640, 644, 648};  // 0, 0, -1, 0, -1
inline constexpr uint32_t kValveHoldOff = 784, kValveSlot = 788;
inline constexpr uint32_t kBackfireGuard = 885;  // u8
inline constexpr uint32_t kBoostState = 936, kBoostSlot = 940, kBoostFade = 944, kBoostSwell = 948;
inline constexpr uint32_t kSpoolSlot = 1000, kSpoolLevel = 1004, kSpoolHalf = 1008, kSpoolByte0 = 1010;
inline constexpr uint32_t kSpoolByte1 = 1011, kSpoolPitch = 1012;
inline constexpr uint32_t kContactState = 1064, kContactSlot = 1068;
inline constexpr uint32_t kInputSlotA = 1120, kInputSlotB = 1124, kInputWordA = 1128, kInputWordB = 1132;
inline constexpr uint32_t kFlyBySlot = 1184, kFlyByWord = 1188;
inline constexpr uint32_t kSpeedLoopWave = 1;
}  // namespace start

// The placement's inputs.
namespace place {
inline constexpr uint32_t kRaceData = race_data::kPointer;       // 0x826C5B2C
inline constexpr uint32_t kSetupOrigin = race_data::kSetupOrigin;  // +670448: 4 may take camera pass 1
inline constexpr uint32_t kRaceMode = race_data::kRaceMode;      // +670452: 8 tests the flag bits
inline constexpr uint32_t kSecondPassOrigin = 4;
inline constexpr uint32_t kFlagTestMode = 8;
inline constexpr uint32_t kViewports = viewport::kTableWord;     // 0x826C2CE8
inline constexpr uint32_t kThirdViewport = 8;
inline constexpr uint32_t kViewKind = viewport::kViewKind;       // +1860
inline constexpr uint32_t kInCarView = 1;
inline constexpr uint32_t kPass0 = camera_pass::Pass(0), kPass1 = camera_pass::Pass(1);
inline constexpr uint32_t kPassPosition = camera_pass::kEye;     // +400
inline constexpr uint32_t kPassFrontX = camera_pass::kDirection, kPassFrontZ = camera_pass::kDirection + 8;
inline constexpr uint32_t kOnlineWord = 0x826C7824u;  // not 0: bit 0 of the flags, 0: bit 7
inline constexpr uint32_t kVehicleFlags = vehicles::record::kCarFlags;  // +6148
inline constexpr uint32_t kLocalBits = vehicles::record::kLocalPlayerBits;  // 0x81
inline constexpr uint32_t kVehicleBody = vehicles::record::kBody;  // +336
inline constexpr uint32_t kPresetHalf = 5314;  // u16: bit 0x0002 selects the second reverb preset
inline constexpr uint32_t kPresetBit = 0x0002;
inline constexpr uint32_t kCalculateFlags = 61;
inline constexpr uint32_t kChannels = 6;
static_assert(kPass1 == 0x826BAE50u);
}  // namespace place

// The title image's floats.
namespace words {
inline constexpr uint32_t kZero = 0x82000A34u;
inline constexpr uint32_t kOne = 0x82007FC8u;           // O: also the fly-by's crossing value
inline constexpr uint32_t kListenerHeight = 0x8200277Cu;
inline constexpr uint32_t kDistanceScaler = 0x82002A20u;
inline constexpr uint32_t kCurve1 = 0x82002208u, kCurve2 = 0x82002A10u, kCurve3 = 0x82002C50u;
inline constexpr uint32_t kCurve4 = 0x82007FD4u, kCurve5 = 0x82001070u, kCurve6 = 0x82001FBCu;
inline constexpr uint32_t kEngineStart = 0x82003384u;
inline constexpr uint32_t kBoostLevel = 0x82001BE0u;
inline constexpr uint32_t kDopplerLow = 0x82001070u, kDopplerHigh = 0x820029D4u;
inline constexpr uint32_t kVelocityScale = 0x82001FD8u, kVelocityScale2 = 0x820021E4u;
inline constexpr uint32_t kOwnViewGain = 0x82002A10u;
inline constexpr uint32_t kFlyByDistance = 0x82002568u, kFlyByDrop = 0x8200806Cu;
}  // namespace words

// The submix creation's records on the creator's stack.
namespace submix {
inline constexpr uint32_t kSampleRate = 48000;
inline constexpr uint32_t kChannels = 6;
inline constexpr uint32_t kMixFirst = 0, kMixSecond = 1, kMixThird = 3;  // the output-mix call's three words
inline constexpr uint32_t kSilentChannel = 2;  // its channel map's level is the zero word
}  // namespace submix

namespace fn {
inline constexpr uint32_t kEngineSoundConstruct = 0x8210CBA0u;
inline constexpr uint32_t kConstruct = 0x8210CC18u;
inline constexpr uint32_t kSetEngineSet = 0x8210CB48u;
inline constexpr uint32_t kVectorDelete = 0x8210DCA8u;
inline constexpr uint32_t kInitEmitter = 0x8210DDC8u;
inline constexpr uint32_t kStart = 0x8210E030u;
inline constexpr uint32_t kStop = 0x8210E218u;
inline constexpr uint32_t kPause = 0x8210E2B8u;
inline constexpr uint32_t kResume = 0x8210E350u;
inline constexpr uint32_t kRelease = 0x8210F750u;
inline constexpr uint32_t kStopAll = 0x8210F7C8u;
inline constexpr uint32_t kUpdate3D = 0x8210F820u;
inline constexpr uint32_t kCreate = 0x8210FE00u;
inline constexpr uint32_t kUpdate = 0x82110048u;
inline constexpr uint32_t kEngineSoundStart = 0x8210D6C0u;
inline constexpr uint32_t kTyreSoundStart = 0x8210D7F8u;
// The voice pools' functions.
inline constexpr uint32_t kAddWave = 0x8210CE38u;
inline constexpr uint32_t kPoolPause = 0x8210D240u, kPoolResume = 0x8210D2C0u, kPoolStopAll = 0x8210D320u;
inline constexpr uint32_t kLayerStart = 0x8210D410u;
// The units' updates.
inline constexpr uint32_t kEngineUpdate = 0x8210E470u, kTyreUpdate = 0x8210E5C0u, kImpactUpdate = 0x8210FD78u;
inline constexpr uint32_t kFlyByUpdate = 0x8210F088u, kSpoolUpdate = 0x8210F4E8u, kValveUpdate = 0x8210EBF0u;
inline constexpr uint32_t kBackfireUpdate = 0x8210ECF0u, kBoostUpdate = 0x8210EEE0u;
inline constexpr uint32_t kSpeedLoopUpdate = 0x8210DB60u, kContactUpdate = 0x8210EDB0u;
inline constexpr uint32_t kInputLoopUpdate = 0x8210F118u;
// Neighbours.
inline constexpr uint32_t kBodyPosition = 0x820B67D8u;  // RigidBody::Position
inline constexpr uint32_t kOperatorNew = 0x825A6880u, kOperatorDelete = 0x825A70E8u;
inline constexpr uint32_t kArrayNew = 0x825A6940u, kArrayDelete = 0x825A71C0u;
// The platform's.
inline constexpr uint32_t kCreateSubmix = 0x8245A7C8u;
inline constexpr uint32_t kOutputMix = 0x82459E80u;
inline constexpr uint32_t kVoiceRelease = 0x82459E18u;
inline constexpr uint32_t kCalculate3D = 0x82481880u;
}  // namespace fn

}  // namespace car_sounds
