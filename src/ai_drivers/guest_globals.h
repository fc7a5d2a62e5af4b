// The guest words the AI drivers read their neighbours through, and the code
// addresses they store or return to.
#pragma once

#include <cstdint>

namespace ai_drivers {

// Words holding the addresses of the records of other areas.
inline constexpr uint32_t kRouteWord = 0x826C5B10u;          // the course's route
inline constexpr uint32_t kVehicleTableWord = 0x826C2E34u;   // the vehicle records
inline constexpr uint32_t kRaceObjectWord = 0x826D82F4u;     // the race object
inline constexpr uint32_t kRaceDataWord = 0x826C5B2Cu;       // the race data
inline constexpr uint32_t kRaceRulesWord = 0x826D82E8u;      // the race rules record
inline constexpr uint32_t kCarInputsWord = 0x826C5B30u;      // CarInput addresses, one word per racer
inline constexpr uint32_t kProgressConditionsWord = 0x826C6078u;
inline constexpr uint32_t kDataTablesWord = 0x826C5CA0u;

// The race object: racer i's entry address at +2308 + 4i, the racer count at +2364.
namespace race {
inline constexpr uint32_t kEntries = 2308;
inline constexpr uint32_t kRacerCount = 2364;
inline constexpr uint32_t kActiveSlots = 7;  // the race keeps seven active racer slots
// A racer entry (28 bytes).
inline constexpr uint32_t kEntryFlags = 0;   // 0x10 the AI start group; 0x04, 0x08 marked
inline constexpr uint32_t kEntrySlot = 20;   // s32 vehicle index = driver slot, negative none
inline constexpr uint32_t kStartGroupBit = 0x10;
}  // namespace race

// The race data: the set-up origin and the race mode, as the race data names them.
namespace race_data {
inline constexpr uint32_t kSetUpKey = 4;
inline constexpr uint32_t kSetUpFlags = 20;
inline constexpr uint32_t kSetUpOrigin = 670448;  // the word the skill load reads
inline constexpr uint32_t kRaceMode = 670452;
}  // namespace race_data

// The race rules record (7,248 bytes).
namespace race_rules {
inline constexpr uint32_t kEntryCount = 2184;  // s32
inline constexpr uint32_t kEntries = 2188;     // 972-byte racer entries
inline constexpr uint32_t kEntrySize = 972;
inline constexpr uint32_t kEntryCapacity = 4;  // +6100 lies where a fifth would
inline constexpr uint32_t kEntryDriver = 4;    // s32 driver number
inline constexpr uint32_t kEntryValue = 784;   // s32
inline constexpr uint32_t kEntryWord = 824;    // f32
inline constexpr uint32_t kSidesWord = 6100;   // s32
inline constexpr uint32_t kClock = 6116;       // u32 race clock in ticks
}  // namespace race_rules

// The data tables: items of 3,008 bytes from the address at the object's +16.
inline constexpr uint32_t kDataTableItems = 16;
inline constexpr uint32_t kDataTableItemSize = 3008;

// Code addresses stored in the records or used as return addresses.
inline constexpr uint32_t kObserveFirst = 0x8213A1B8u;       // AiDriver::ObserveFirst, the first update step
inline constexpr uint32_t kObserve = 0x821398C0u;            // AiDriver::Observe
inline constexpr uint32_t kNormalizeByLane = 0x8213B428u;    // AiPath::NormalizeByLane
inline constexpr uint32_t kNormalizeByBranch = 0x8213C908u;  // AiPath::NormalizeByBranch
inline constexpr uint32_t kEmptyDestructor = 0x82106540u;    // the title's empty destructor
inline constexpr uint32_t kDriverUpdateReturn = 0x82139684u; // in AiDrivers::UpdateAll
inline constexpr uint32_t kNormalizerReturn = 0x8213EEDCu;   // in AiPath::Extend

}  // namespace ai_drivers
