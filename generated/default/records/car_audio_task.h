// The race's car audio task: a message-handler module the race builds once
// per race. Its record (the handler table, then the shared wave bank view,
// the shared bank's block, the pause word, the flag word, the car sound
// phase, the race mode and the restart hold-off), the flag bits, the task's
// globals (seven entries each, car i at + 4i or + i), the handler table by
// state, message and race mode, and the functions the task calls.
// Big-endian guest memory.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/message_tables.h"
#include "records/sounds.h"

namespace car_audio_task {

// The module record.
inline constexpr uint32_t kEntryCount = ::game_core::message_handlers::kCount;  // +9600
inline constexpr uint32_t kState = ::game_core::message_handlers::kState;       // +9604
inline constexpr uint32_t kSharedView = 9608;    // 24-byte wave bank view over the shared bank
inline constexpr uint32_t kSharedBlock = 9632;   // the shared bank's physical block (resource 22889)
inline constexpr uint32_t kSpareWord = 9636;     // cleared by the set-up, read by nobody
inline constexpr uint32_t kPaused = 9640;        // 1 while the per-car update holds the cars paused
inline constexpr uint32_t kFlags = 9644;
inline constexpr uint32_t kPhase = 9648;         // 1 the cars are to be started, 2 they run
inline constexpr uint32_t kRaceMode = 9652;      // copied from the race data's +670448
inline constexpr uint32_t kHoldOff = 9656;       // i32: ticks before single cars are restarted
inline constexpr uint32_t kSize = 9660;
static_assert(kSharedView == ::game_core::message_handlers::kSize);

inline constexpr uint32_t kPhaseStart = 1;
inline constexpr uint32_t kPhaseRunning = 2;
inline constexpr int32_t kHoldOffTicks = 10;

// The flag word's bits.
namespace flag {
inline constexpr uint32_t kWaitSlotEmpty = 0x02;
inline constexpr uint32_t kLoadNext = 0x04;
inline constexpr uint32_t kCueStarted = 0x10;
inline constexpr uint32_t kWaitCueStopped = 0x20;
inline constexpr uint32_t kRequest40 = 0x40, kRequest80 = 0x80, kRequest100 = 0x100, kRequest200 = 0x200;
inline constexpr uint32_t kRequest400 = 0x400, kRequest800 = 0x800, kRequest1000 = 0x1000, kRequest2000 = 0x2000;
inline constexpr uint32_t kRequests = 0x3FC0;
inline constexpr uint32_t kCarsStoppedByFade = 0x4000;
inline constexpr uint32_t kFading = 0x8000;
inline constexpr uint32_t kStoppedByMessage10 = 0x10000;
inline constexpr uint32_t kCarsStarted = 0x20000;
}  // namespace flag

// The task's globals; car i's entry at + 4i (the count bytes at + i).
namespace g {
inline constexpr uint32_t kCars = 7;
inline constexpr uint32_t kContexts = 0x826D8334u;     // u32: the number i, the loads' context word
inline constexpr uint32_t kLoadCounts = 0x826D8350u;   // u8: the car's completed bank loads
inline constexpr uint32_t kLayer1Blocks = 0x826D8358u; // u32: the 381,648-byte block
inline constexpr uint32_t kLayer0Blocks = 0x826D8374u; // u32: the 438,400-byte block
inline constexpr uint32_t kRestart = 0x826D8390u;      // u32: 1 while the car's sounds are to be (re)started
inline constexpr uint32_t kLoaded = 0x826D83ACu;       // u32: 1 once both of the car's loads completed
inline constexpr uint32_t kViews = 0x826D82FCu;        // u32 pairs at + 8i: layer 1's view, layer 0's view
inline constexpr uint32_t kSharedLoaded = 0x826D83C8u; // u32: 1 once the shared bank has been read
inline constexpr uint32_t kMusicNames = 0x826193D4u;   // u32 [11]: the music banks' name texts
inline constexpr uint32_t kMusicNameCount = 11;
inline constexpr uint32_t kPlayerMusicNames[2] = {0x82619400u, 0x82619404u};
inline constexpr uint32_t kFadeByte = ::sounds::kByteA;          // u8 0x826C5C84
inline constexpr uint32_t kEngineSetRows = ::sounds::kEngineSetRows;
inline constexpr uint32_t kEngineSetColumns = ::sounds::kEngineSetColumns;
inline constexpr uint32_t kOnlineWord = 0x826C7824u;   // the race mode 6 choice of the player music
inline constexpr uint32_t kNotices[2] = {0x826C7960u, 0x826C7964u};
inline constexpr uint32_t kRaceRules = 0x826D82E8u;    // the race rules task's record
inline constexpr uint32_t kLayer0Bytes = 438400;
inline constexpr uint32_t kLayer1Bytes = 381648;
inline constexpr uint32_t kViewBytes = 24;
inline constexpr uint32_t kBlockAlignment = 2048;
inline constexpr uint32_t kSharedResource = 22889;
constexpr uint32_t Word(uint32_t table, uint32_t i) { return table + 4 * i; }
constexpr uint32_t Layer1View(uint32_t i) { return kViews + 8 * i; }
constexpr uint32_t Layer0View(uint32_t i) { return kViews + 8 * i + 4; }
static_assert(kLayer1Blocks == kLoadCounts + 8 && kLoadCounts == kContexts + 4 * kCars);
static_assert(kLayer0Blocks == kLayer1Blocks + 4 * kCars && kRestart == kLayer0Blocks + 4 * kCars);
static_assert(kLoaded == kRestart + 4 * kCars && Layer0View(kCars - 1) + 4 == kContexts);
}  // namespace g

// The title image's words the task reads.
namespace words {
inline constexpr uint32_t kOne = ::sounds::data::kOne;  // 0x82000A30: the full volume
inline constexpr uint32_t kZero = 0x82000A34u;
inline constexpr uint32_t kFadeStep = 0x82001FBCu;
inline constexpr uint32_t kMusicCategory = 0x82008348u;  // the music category's name text
}  // namespace words

// The bank slot and cue of the music.
inline constexpr uint32_t kMusicSlot = 2;
inline constexpr uint32_t kMusicCue = 0;

// The sound object's slots the task calls.
namespace slot {
inline constexpr uint32_t kReleaseBank = 5, kIsBankLoading = 6, kIsBankSlotEmpty = 8, kPlaySound = 10;
inline constexpr uint32_t kStopCue = 13, kIsCuePlaying = 14, kListenerPosition = 25, kListenerOrientation = 26;
inline constexpr uint32_t kListenerVelocity = 27, kGetCategory = 29, kSetCategoryVolume = 30;
inline constexpr uint32_t kPauseCategory = 31, kResumeCategory = 32;
}  // namespace slot

// The task's functions.
namespace fn {
inline constexpr uint32_t kPlayFullVolume = 0x82175850u;   // Sounds::PlayFullVolume(r3 slot word, r4 cue word)
inline constexpr uint32_t kSetListener = 0x821758A0u;      // (r3 position, r4 front, r5 top, r6 velocity)
inline constexpr uint32_t kFadeMusicStep = 0x82175908u;    // -> r3 1 when the fade is over
inline constexpr uint32_t kRestoreMusicVolume = 0x821759C8u;
inline constexpr uint32_t kTickEnd = 0x82175A40u;
inline constexpr uint32_t kPauseAll = 0x82175AE8u;
inline constexpr uint32_t kResumeAll = 0x82175B80u;
inline constexpr uint32_t kPauseCars = 0x82175C00u;
inline constexpr uint32_t kResumeCars = 0x82175C58u;
inline constexpr uint32_t kStopCarsAndFade = 0x82175CA0u;
inline constexpr uint32_t kResetPhase = 0x82175CF8u;       // message 4 of state 32
inline constexpr uint32_t kResetPhase17 = 0x82175D20u;     // message 26 of state 17
inline constexpr uint32_t kStopCars = 0x82175D48u;
inline constexpr uint32_t kLoadRaceMusic = 0x82175DB0u;
inline constexpr uint32_t kOnSharedBankLoaded = 0x82175ED0u;
inline constexpr uint32_t kOnCarBankLoaded = 0x82175EE0u;  // (r3 context word's address, ...)
inline constexpr uint32_t kUpdateCars = 0x82175F20u;
inline constexpr uint32_t kStartCars = 0x82176188u;
inline constexpr uint32_t kLoadRequestedMusic = 0x821762F8u;
inline constexpr uint32_t kClassifyPlayerCar = 0x821764F0u;
inline constexpr uint32_t kSetUpRace = 0x82176618u;
inline constexpr uint32_t kTickRaceCars = 0x821767A8u;
inline constexpr uint32_t kFadeOnMessage26 = 0x82176968u;
inline constexpr uint32_t kTickState23 = 0x821769D0u;
inline constexpr uint32_t kDropGain = 0x82176BA0u;
inline constexpr uint32_t kTickPlayerMusic = 0x82176C10u;
inline constexpr uint32_t kBackToRaceMusic = 0x82176E60u;
inline constexpr uint32_t kStopCarsForRequest = 0x82176EC8u;
inline constexpr uint32_t kTickRequestedMusic = 0x82176F28u;
inline constexpr uint32_t kStartCarsAndFade = 0x821770C0u;
inline constexpr uint32_t kTickState10 = 0x82177130u;
inline constexpr uint32_t kRelease = 0x821772D8u;
inline constexpr uint32_t kRegister = 0x82177378u;         // CarAudio::Register (r3 module)
// Other areas'.
inline constexpr uint32_t kNothing = 0x82106540u;          // EmptyDestructor
inline constexpr uint32_t kHandlersAdd = 0x82106158u;      // MessageHandlers::Add
inline constexpr uint32_t kXPhysicalAlloc = 0x822964C8u;   // (size, highest, alignment, protection)
inline constexpr uint32_t kXPhysicalFree = 0x822965C8u;
inline constexpr uint32_t kMemset = 0x825A71D0u;
inline constexpr uint32_t kCarSoundsCreate = 0x8210FE00u;
inline constexpr uint32_t kCarSoundsRelease = 0x8210F750u;
inline constexpr uint32_t kCarSoundsStopAll = 0x8210F7C8u;
inline constexpr uint32_t kCarSoundStop = 0x8210E218u;
inline constexpr uint32_t kCarSoundStart = 0x8210E030u;
inline constexpr uint32_t kCarSoundPause = 0x8210E2B8u;
inline constexpr uint32_t kCarSoundResume = 0x8210E350u;
inline constexpr uint32_t kCarSoundSetEngineSet = 0x8210CB48u;
inline constexpr uint32_t kCarSoundUpdate = 0x82110048u;
inline constexpr uint32_t kLoadBankByName = ::sounds::fn::kLoadBankByName;  // (r3 slot word, r4 name, r5 flag byte)
inline constexpr uint32_t kResourceById = 0x8209DE48u;
inline constexpr uint32_t kArchiveCancel = 0x8209DB20u;
inline constexpr uint32_t kRand = 0x825A9BB8u;
inline constexpr uint32_t kSaveDataOf = 0x82105620u;
inline constexpr uint32_t kRacerRecordsAt = 0x820FFE58u;
}  // namespace fn

// The race states.
namespace state {
inline constexpr uint32_t kSetUp = 1, kCaution = 10, kRequested = 17, kStarted = 23, kPaused = 24;
inline constexpr uint32_t kStartedPaused = 25, kPlayerMusic = 30, kStopped = 32, kReleased = 35, kEnd = 37;
inline constexpr uint32_t kRunning = 38;
inline constexpr uint32_t kKeep = 0;
}  // namespace state

// The race modes a row is registered for: a mask of 1 << mode; kAllModes
// for the rows every race registers.
inline constexpr uint32_t kAllModes = 0xFFFFFFFFu;
constexpr uint32_t Modes(uint32_t a) { return 1u << a; }
constexpr uint32_t Modes(uint32_t a, uint32_t b, uint32_t c) { return (1u << a) | (1u << b) | (1u << c); }
constexpr uint32_t Modes(uint32_t a, uint32_t b, uint32_t c, uint32_t d) { return Modes(a, b, c) | (1u << d); }
inline constexpr uint32_t kSpecialRaceMode = 5;  // message 4 of state 1 leads to the paused state
inline constexpr uint32_t kFullRaceMode = 1;

struct Row {
    uint32_t state, message;
    uint32_t handler;  // 0: the empty delegate
    uint32_t next_state;
    uint32_t modes;    // race modes registering the row (a mode above 31 only the kAllModes rows)
};

namespace s = state;
// The table in registration order. Two rows depend on the race mode beyond
// being left out: message 4 of state 1 leads to 24 in race mode 5, message
// 26 of state 17 to 23 in race mode 1; the registration writes those states.
inline constexpr Row kRows[] = {
    {s::kSetUp, 4, fn::kSetUpRace, s::kRunning, kAllModes},
    {s::kRunning, 0, fn::kTickRaceCars, s::kKeep, kAllModes},
    {s::kRunning, 29, fn::kPauseAll, s::kPaused, kAllModes},
    {s::kRunning, 31, fn::kPauseCars, s::kPaused, kAllModes},
    {s::kRunning, 49, 0, s::kEnd, kAllModes},
    {s::kRunning, 44, fn::kStopCarsAndFade, s::kStopped, kAllModes},
    {s::kRunning, 14, fn::kStartCarsAndFade, s::kCaution, Modes(1)},
    {s::kRunning, 26, fn::kFadeOnMessage26, s::kStarted, Modes(1)},
    {s::kStarted, 0, fn::kTickState23, s::kKeep, Modes(1)},
    {s::kStarted, 34, fn::kDropGain, s::kPlayerMusic, Modes(1)},
    {s::kStarted, 36, fn::kDropGain, s::kPlayerMusic, Modes(1)},
    {s::kStarted, 19, fn::kDropGain, s::kRunning, Modes(1)},
    {s::kStarted, 29, fn::kPauseAll, s::kStartedPaused, Modes(1)},
    {s::kStarted, 31, fn::kPauseCars, s::kStartedPaused, Modes(1)},
    {s::kStarted, 58, fn::kPauseCars, s::kStartedPaused, Modes(1)},
    {s::kRunning, 36, fn::kDropGain, s::kPlayerMusic, Modes(2, 4, 6)},
    {s::kRunning, 34, fn::kDropGain, s::kPlayerMusic, Modes(2, 4, 6)},
    {s::kPlayerMusic, 0, fn::kTickPlayerMusic, s::kKeep, kAllModes},
    {s::kPlayerMusic, 40, fn::kBackToRaceMusic, s::kRunning, kAllModes},
    {s::kPlayerMusic, 49, 0, s::kEnd, kAllModes},
    {s::kPlayerMusic, 44, fn::kStopCarsAndFade, s::kStopped, kAllModes},
    {s::kPlayerMusic, 42, fn::kStopCarsForRequest, s::kRequested, kAllModes},
    {s::kPlayerMusic, 31, fn::kPauseCars, s::kKeep, kAllModes},
    {s::kEnd, 0, fn::kTickEnd, s::kKeep, kAllModes},
    {s::kEnd, 50, fn::kRelease, s::kReleased, kAllModes},
    {s::kPaused, 0, fn::kNothing, s::kKeep, kAllModes},
    {s::kPaused, 29, fn::kResumeAll, s::kRunning, kAllModes},
    {s::kPaused, 32, fn::kResumeCars, s::kRunning, kAllModes},
    {s::kPaused, 44, fn::kStopCarsAndFade, s::kStopped, kAllModes},
    {s::kPaused, 49, 0, s::kEnd, kAllModes},
    {s::kPaused, 14, fn::kStartCarsAndFade, s::kCaution, kAllModes},
    {s::kStartedPaused, 0, fn::kNothing, s::kKeep, kAllModes},
    {s::kStartedPaused, 29, fn::kResumeAll, s::kStarted, kAllModes},
    {s::kStartedPaused, 32, fn::kResumeCars, s::kStarted, kAllModes},
    {s::kStartedPaused, 58, fn::kResumeCars, s::kStarted, kAllModes},
    {s::kStartedPaused, 44, fn::kStopCarsAndFade, s::kStopped, kAllModes},
    {s::kStartedPaused, 49, 0, s::kEnd, kAllModes},
    {s::kStartedPaused, 14, fn::kStartCarsAndFade, s::kCaution, kAllModes},
    {s::kStopped, 4, fn::kResetPhase, s::kRunning, kAllModes},
    {s::kRequested, 0, fn::kTickRequestedMusic, s::kKeep, Modes(1, 2, 4, 6)},
    {s::kRequested, 26, fn::kResetPhase17, s::kRunning, Modes(1, 2, 4, 6)},
    {s::kCaution, 0, fn::kTickState10, s::kKeep, kAllModes},
    {s::kCaution, 10, fn::kStopCars, s::kStarted, kAllModes},
    {s::kCaution, 31, fn::kPauseCars, s::kKeep, kAllModes},
    {s::kCaution, 32, fn::kResumeCars, s::kKeep, kAllModes},
};
inline constexpr size_t kRowCount = std::size(kRows);
static_assert(kRowCount == 45);

// The row's next state in race mode `mode`.
constexpr uint32_t NextState(const Row& row, uint32_t mode) {
    if (row.state == s::kSetUp && row.message == 4 && mode == kSpecialRaceMode) return s::kPaused;
    if (row.state == s::kRequested && row.message == 26 && mode == kFullRaceMode) return s::kStarted;
    return row.next_state;
}
constexpr bool Registers(const Row& row, uint32_t mode) {
    return row.modes == kAllModes || (mode < 32 && (row.modes & (1u << mode)) != 0);
}
constexpr uint32_t RowsFor(uint32_t mode) {
    uint32_t n = 0;
    for (const Row& row : kRows) n += Registers(row, mode) ? 1 : 0;
    return n;
}
static_assert(RowsFor(0) == 32 && RowsFor(1) == 43 && RowsFor(2) == 36 && RowsFor(5) == 32);

}  // namespace car_audio_task
