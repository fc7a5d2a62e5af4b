// ActionMapper, 2,896 bytes: one per pad, turning its pad into the 30 actions
// (ids 151 to 180, index = id - 151); the client record it begins with, the
// input client list that holds the four mappers, their repeat, curve and
// stage records, the set-up's guest words and the configuration records.
// All guest records are big-endian; offsets in bytes from the record's start.
#pragma once

#include <cstdint>

namespace action_mappers {

// Actions.
inline constexpr uint32_t kActionCount = 30;
inline constexpr uint32_t kFirstActionId = 151;
inline constexpr uint32_t kLastActionId = 180;
inline constexpr uint32_t kNotMapped = 30;  // the index of any other id; also "no partner"

// Guest constants of the title image (f32), read at run time.
inline constexpr uint32_t kOneConstant = 0x82000A30;        // saturation of a fresh curve
inline constexpr uint32_t kZeroConstant = 0x82000A34;       // centre, dead zone, reset analog and stage values
inline constexpr uint32_t kDefaultOnConstant = 0x82002A10;  // a constructed mapper's on threshold
inline constexpr uint32_t kDefaultOffConstant = 0x8200296C; // a constructed mapper's off threshold

// Tables of virtual operations.
inline constexpr uint32_t kClientNodeTable = 0x82071380;
inline constexpr uint32_t kInputClientTable = 0x82007ED8;
inline constexpr uint32_t kMapperTable = 0x82007F78;
inline constexpr uint32_t kClientListTable = 0x820713C0;
inline constexpr uint32_t kInputClientListTable = 0x82007F18;
inline constexpr uint32_t kRepeatTable = 0x82007F68;
inline constexpr uint32_t kCurveTable = 0x82007F70;
// What slot 0 (reset) of the repeat and curve tables holds in the title image.
inline constexpr uint32_t kRepeatResetFunction = 0x8243DC88;
inline constexpr uint32_t kCurveResetFunction = 0x82106540;

// The engine's one client list.
inline constexpr uint32_t kEngineClientList = 0x82970C14;

// InputClient / ClientNode, the first 12 bytes of every client.
inline constexpr uint32_t kClientVtable = 0;
inline constexpr uint32_t kClientKind = 4;
inline constexpr uint32_t kClientNext = 8;
inline constexpr uint32_t kMapperClientKind = 2;

// InputClientList, 52 bytes (a ClientList of 36 bytes plus the owner).
inline constexpr uint32_t kClientListSize = 52;
inline constexpr uint32_t kListVtable = 0;
inline constexpr uint32_t kListFirstClient = 4;
inline constexpr uint32_t kListLastClient = 8;
inline constexpr uint32_t kListAdded = 12;  // u32[3], per kind 0 to 2
inline constexpr uint32_t kListBound = 24;  // u32[3], per kind 0 to 2
inline constexpr uint32_t kListOwner = 36;
inline constexpr uint32_t kOwnerManagerSlot = 9;  // the owner's slot returning the input manager

// ActionMapper.
inline constexpr uint32_t kMapperSize = 2896;
inline constexpr uint32_t kEnable = 12;           // u32[30]
inline constexpr uint32_t kAnalogKind = 132;      // u32[30]: 0 off, 1 unsigned, 2 centred
inline constexpr uint32_t kPartner = 252;         // u32[30]: 30 = none
inline constexpr uint32_t kEnablePointer = 372;   // -> kEnable
inline constexpr uint32_t kLockoutPartnerPointer = 376;  // -> kPartner
inline constexpr uint32_t kAnalogKindPointer = 380;      // -> kAnalogKind
inline constexpr uint32_t kAnalogPartnerPointer = 384;   // -> kPartner
inline constexpr uint32_t kRawInputs = 388;       // u16[30]
inline constexpr uint32_t kWords = 448;           // the words block
inline constexpr uint32_t kHeld = 448;
inline constexpr uint32_t kHeldBefore = 452;
inline constexpr uint32_t kPressed = 456;
inline constexpr uint32_t kReleased = 460;
inline constexpr uint32_t kFired = 464;
inline constexpr uint32_t kExtraPresses = 468;
inline constexpr uint32_t kRepeatPointers = 472;  // u32[30]
inline constexpr uint32_t kRepeats = 592;         // ActionRepeat[30]
inline constexpr uint32_t kAnalog = 1072;         // the analog block
inline constexpr uint32_t kRawAnalog = 1072;      // u16[30]
inline constexpr uint32_t kAnalogValues = 1132;   // f32[30]
inline constexpr uint32_t kCurvePointers = 1252;  // u32[30]
inline constexpr uint32_t kCurves = 1372;         // ActionCurve[30]
inline constexpr uint32_t kStages = 1852;         // ActionStage[30]
inline constexpr uint32_t kProcessor = 2464;      // the mapper's InputProcessor, 416 bytes
inline constexpr uint32_t kPadValues = 2880;      // address of the bound logical pad's values block
inline constexpr uint32_t kBound = 2884;          // u8
inline constexpr uint32_t kPad = 2888;
inline constexpr uint32_t kManager = 2892;

// Offsets inside the words block (mapper + 448) and the analog block (mapper + 1072).
inline constexpr uint32_t kWordsRepeatPointers = kRepeatPointers - kWords;  // 24
inline constexpr uint32_t kWordsRepeats = kRepeats - kWords;                // 144
inline constexpr uint32_t kWordsStages = kStages - kWords;                  // 1404
inline constexpr uint32_t kWordsToAnalog = kAnalog - kWords;                // 624
inline constexpr uint32_t kAnalogBlockValues = kAnalogValues - kAnalog;     // 60
inline constexpr uint32_t kAnalogBlockCurvePointers = kCurvePointers - kAnalog;  // 180
inline constexpr uint32_t kAnalogBlockCurves = kCurves - kAnalog;           // 300

// Mapper virtual slots.
inline constexpr uint32_t kSlotDeletingDestructor = 0;
inline constexpr uint32_t kSlotSetThreshold = 2;
inline constexpr uint32_t kSlotSetRepeat = 4;
inline constexpr uint32_t kSlotSetCurve = 7;

// ActionRepeat, 16 bytes.
inline constexpr uint32_t kRepeatSize = 16;
inline constexpr uint32_t kRepeatCounter = 4;
inline constexpr uint32_t kRepeatDelay = 8;
inline constexpr uint32_t kRepeatPeriod = 12;

// ActionCurve, 16 bytes.
inline constexpr uint32_t kCurveSize = 16;
inline constexpr uint32_t kCurveCentre = 4;
inline constexpr uint32_t kCurveDeadZone = 8;
inline constexpr uint32_t kCurveSaturation = 12;

// ActionStage, 20 bytes.
inline constexpr uint32_t kStageSize = 20;
inline constexpr uint32_t kStageOn = 0;
inline constexpr uint32_t kStageOff = 4;
inline constexpr uint32_t kStageLockout = 8;
inline constexpr uint32_t kStageCountdown = 12;
inline constexpr uint32_t kStageState = 16;  // u8

// Guest words of the set-up.
inline constexpr uint32_t kOwnerWord = 0x826BAB78;
inline constexpr uint32_t kClientListWord = 0x826BAB7C;
inline constexpr uint32_t kMapperTableWords = 0x826BAB80;  // entry p at +8p: {mapper, blocked}
inline constexpr uint32_t kMapperEntrySize = 8;
inline constexpr uint32_t kMapperEntryBlocked = 4;
inline constexpr uint32_t kMapperCount = 4;
inline constexpr uint32_t kConfigNumberWord = 0x82600B84;
inline constexpr uint32_t kConfigTable = 0x82600B88;

// ActionConfig, 32 bytes.
inline constexpr uint32_t kConfigSize = 32;
inline constexpr uint32_t kConfigOn = 0;
inline constexpr uint32_t kConfigOff = 4;
inline constexpr uint32_t kConfigLockout = 8;
inline constexpr uint32_t kConfigDelay = 12;
inline constexpr uint32_t kConfigPeriod = 16;
inline constexpr uint32_t kConfigCentre = 20;
inline constexpr uint32_t kConfigDeadZone = 24;
inline constexpr uint32_t kConfigSaturation = 28;

inline constexpr uint32_t MapperEntry(uint32_t pad) { return kMapperTableWords + kMapperEntrySize * pad; }
inline constexpr uint32_t RepeatOf(uint32_t mapper, uint32_t i) { return mapper + kRepeats + kRepeatSize * i; }
inline constexpr uint32_t CurveOf(uint32_t mapper, uint32_t i) { return mapper + kCurves + kCurveSize * i; }
inline constexpr uint32_t StageOf(uint32_t mapper, uint32_t i) { return mapper + kStages + kStageSize * i; }

// The partner of action index i (30 = none): pairs 2/3, 4/5, 16/17, 18/19,
// 20/21, 22/23.
inline constexpr uint32_t PartnerOf(uint32_t i) {
    if ((i >= 2 && i <= 5) || (i >= 16 && i <= 23)) return i ^ 1u;
    return kNotMapped;
}

}  // namespace action_mappers
