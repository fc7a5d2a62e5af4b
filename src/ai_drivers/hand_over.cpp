// The hand-over of the car between the driver and whoever else drives it,
// natively: the parameter record's binding, the latch and the collision
// object's word, the skill's load, the mode resets and the start.
#include "ai_drivers/frames.h"
#include "ai_drivers/records.h"
#include "ai_drivers/reset_steps.h"
#include "ai_drivers/reset_words.h"
#include "ai_drivers/resets.h"
#include "ai_drivers/skill.h"
#include "vehicle_accessors/vehicle_members.h"

namespace ai_drivers {
namespace {

using namespace reset_words;
namespace dr = driver;
namespace ve = vehicle;

void ClearFlags(uint8_t* base, uint32_t d, uint32_t bits) {
    SetWord(base, d + dr::kFlags, Word(base, d + dr::kFlags) & ~bits);
}

// The s16 skill value 0 as the fixed target speed (exact: it fits a float).
void SkillValueZeroAsSpeed(uint8_t* base, uint32_t d) {
    const float speed = static_cast<float>(static_cast<int16_t>(Half(base, d + dr::kSkill + skill::kValues)));
    guest::store_be<float>(base, d + dr::kFixedTargetSpeed, speed);
}

}  // namespace

// sub_82138D00 AiDriver::SetParams(r3 driver, r4 parameter record or 0).
void SetParams(uint8_t* base, uint32_t d, uint32_t record) {
    LogRunning(kSetParamsLabel);
    SetWord(base, d + dr::kParams, record);
    SetSkillSource(base, d + dr::kSkill, record != 0 ? record + params::kSkillTable : 0);
}

// AiDriver::SetFlag2(r3 driver, r4 address of the value): the latch bit and
// the collision object's +114 (its low 16 bits) from one value.
uint32_t SetFlag2(uint8_t* base, uint32_t d, uint32_t value_address) {
    LogRunning(kSetFlag2Label);
    const uint32_t value = Word(base, value_address);
    const uint32_t flags = Word(base, d + dr::kFlags) & ~dr::kLatched;
    SetWord(base, d + dr::kFlags, flags | (value != 0 ? dr::kLatched : 0));
    const uint32_t car = Word(base, d + dr::kVehicle);
    if (car != 0) vehicle_accessors::VehicleSetObjectHalf114(base, car, value);
    return 1;
}

// AiDriver::SetSkill(r3 driver, r4 address of the word for `enabled`).
void SetSkill(uint8_t* base, uint32_t d, uint32_t word_address) {
    LogRunning(kSetSkillLabel);
    LoadSkill(base, d + dr::kSkill);
    CopyWord(base, d + dr::kSkill + skill::kEnabled, word_address);
    SkillValueZeroAsSpeed(base, d);
    const uint32_t car = Word(base, d + dr::kVehicle);
    if (car != 0) CopyWord(base, car + ve::kBonusOut, kOne);
}

// AiDriver::ResetToMode1(r3 driver), frame F: latched, lane mode, skill
// defaults, the handed-over speed.
void ResetToMode1(uint8_t* base, uint32_t d, uint32_t frame) {
    LogRunning(kResetToMode1Label);
    SetWord(base, frame + frames::kWord80, 1);
    SetFlag2(base, d, frame + frames::kWord80);
    ClearFlags(base, d, dr::kPathHold | dr::kDriving);
    SetWord(base, frame + frames::kWord84, 1);
    if (Word(base, d + dr::kVehicle) != 0) SetMode(base, d + dr::kPath, frame + frames::kWord84);
    SetWord(base, d + dr::kSkill + skill::kEnabled, 0);
    ResetSkill(base, d + dr::kSkill);
    CopyWord(base, d + dr::kFixedTargetSpeed, kHandedOverSpeed);
    const uint32_t car = Word(base, d + dr::kVehicle);
    if (car != 0) CopyWord(base, car + ve::kBonusOut, kOne);
}

// AiDriver::ResetToMode0(r3 driver), frame F: un-latched, branch mode, skill
// defaults; the vehicle's +2432 stays.
void ResetToMode0(uint8_t* base, uint32_t d, uint32_t frame) {
    LogRunning(kResetToMode0Label);
    SetWord(base, frame + frames::kWord80, 0);
    SetFlag2(base, d, frame + frames::kWord80);
    ClearFlags(base, d, dr::kPathHold | dr::kDriving);
    SetWord(base, frame + frames::kWord88, 0);
    if (Word(base, d + dr::kVehicle) != 0) SetMode(base, d + dr::kPath, frame + frames::kWord88);
    ResetSkill(base, d + dr::kSkill);
    SetWord(base, d + dr::kSkill + skill::kEnabled, 0);
    SkillValueZeroAsSpeed(base, d);
}

// sub_82139580 AiDriver::ResetControl(r3 driver), frame F: the driver gives
// the car up; the pace plan stays.
void ResetControl(uint8_t* base, uint32_t d, uint32_t frame) {
    LogRunning(kResetControlLabel);
    SetWord(base, frame + frames::kWord80, 1);
    ClearFlags(base, d, dr::kPathHold);
    SetFlag2(base, d, frame + frames::kWord80);
    ResetToMode1(base, d, frame - frames::kResetToMode1);
}

// sub_82139DA0 AiDriver::StartRace(r3 driver), frame F: the driver takes the
// car, latched unless it is a local player's.
void StartRace(uint8_t* base, uint32_t d, uint32_t frame) {
    LogRunning(kStartRaceLabel);
    ClearFlags(base, d, dr::kPathHold);
    // qel-fix: the title reads the vehicle's flag word (+6148) before it tests
    // the vehicle for 0, so a driver without a car read page 0; a missing
    // vehicle's flag word reads as 0 here, what a clean page 0 gives.
    const uint32_t car = Word(base, d + dr::kVehicle);
    const uint32_t car_flags = car != 0 ? Word(base, car + ve::kFlagWord) : 0;
    SetWord(base, frame + frames::kWord80, (car_flags & ve::kLocalPlayerBits) == 0 ? 1 : 0);
    SetFlag2(base, d, frame + frames::kWord80);
    SetWord(base, d + dr::kFlags, Word(base, d + dr::kFlags) | dr::kDriving);
    SetWord(base, frame + frames::kWord84, 0);
    if (Word(base, d + dr::kVehicle) != 0) SetMode(base, d + dr::kPath, frame + frames::kWord84);
    SetWord(base, frame + frames::kWord80, 1);
    SetSkill(base, d, frame + frames::kWord80);
    reset_steps::ClearPlan(base, d);
}

}  // namespace ai_drivers
