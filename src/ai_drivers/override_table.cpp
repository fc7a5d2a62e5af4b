// The overrides of the AI drivers. Each sub_<X> reads native_ai_drivers on
// every call: off, the translated function runs; on, its adapter (adapters.h).
//
#include "ai_drivers/override_table.h"

#include "ai_drivers/flags.h"
#include "qel_pch.h"

// Keeps one list of the guest functions the AI drivers replace and expands it twice: first into
// the override definitions, then into the rows of the table that other files read. Both come from
// the same entry, so an address, its adapter and its write-back rule can't drift apart. Addresses
// are bare hex digits because the expansions paste them into names and literals; a 0x prefix would
// break both.
#define QEL_AI_OVERRIDES(X)                                                                  \
    X(820C96E8, "CarInput::Clear", AdaptClearCarInput, kNothing)                             \
    X(82101760, "RaceTime::FromTicks", AdaptTimeFromTicks, kZeroExtended)                    \
    X(82139728, "AiDriver::Of", AdaptOf, kZeroExtended)                                      \
    X(82139750, "AiDrivers::ResetAll", AdaptResetAll, kZeroExtended)                         \
    X(8213A000, "AiDrivers::StartGroup", AdaptStartGroup, kZeroExtended)                     \
    X(8213A140, "AiDrivers::ClearAll", AdaptClearAll, kZeroExtended)                         \
    X(8213A8B0, "AiDrivers::StartRanked", AdaptStartRanked, kZeroExtended)                   \
    X(8213ADF8, "AiDrivers::AllSettled", AdaptAllSettled, kMayDecline)                       \
    X(8213AAA8, "AiDriver::Reset", AdaptResetDriver, kZeroExtended)                          \
    X(8213B1E0, "AiDrivers::Create", AdaptCreate, kMayDecline)                               \
    X(8213B2B8, "AiDrivers::Destroy", AdaptDestroy, kMayDecline)                             \
    X(8213B428, "AiPath::NormalizeByLane", AdaptNormalizeByLane, kZeroExtended)              \
    X(8213C908, "AiPath::NormalizeByBranch", AdaptNormalizeByBranch, kZeroExtended)          \
    X(8213D378, "AiPath::BranchMasksFor", AdaptBranchMasksFor, kSignExtended)                \
    X(8213FCF8, "AiSkill::Update", AdaptUpdateSkill, kSkillValue)                            \
    X(82144EF8, "AiDriver::UpdateLane", AdaptUpdateLane, kLaneFrame)                         \
    X(82144F50, "AiDriver::ReadCar", AdaptReadCar, kZeroExtended)                            \
    X(821467F0, "AiDriver::ReadVehicle", AdaptReadVehicle, kZeroExtended)                    \
    X(821469D0, "AiDriver::ReadVehicleOwnSlice", AdaptReadVehicleOwnSlice, kZeroExtended)   \
    X(82139628, "AiDrivers::UpdateAll", AdaptUpdateAll, kWide)                               \
    X(821399A8, "AiDriver::UpdateIdle", AdaptUpdateIdle, kMayDecline)                        \
    X(8215F678, "AiDriver::DriveCar", AdaptDriveCar, kKeepR3WithF1)

// Expanded outside the namespace, hence the fully qualified adapter. The name and write-back rule
// are unused here; only the table carries them.
#define QEL_AI_OVERRIDE(address, name, adapter, rule) \
    QEL_OVERRIDE(sub_##address, native_ai_drivers, (&::ai_drivers::adapter))
QEL_AI_OVERRIDES(QEL_AI_OVERRIDE)
#undef QEL_AI_OVERRIDE

namespace ai_drivers {
namespace {

// For 82139728 this gives the address 0x82139728u, the text "sub_82139728 AiDriver::Of" and a
// pointer to __imp__sub_82139728.
#define QEL_AI_ROW(address, name, adapter, rule)                                                             \
    AiOverrideRow{{0x##address##u, "sub_" #address " " name, &__imp__sub_##address, &adapter,                \
                   &FLAGS_native_ai_drivers_storage_},                                                        \
                  WriteBack::rule},
// Change kAiOverrideCount together with the list: an extra entry fails to compile, but a shortfall
// just leaves value-initialized rows at the end.
constexpr std::array<AiOverrideRow, kAiOverrideCount> kRows = {{QEL_AI_OVERRIDES(QEL_AI_ROW)}};
#undef QEL_AI_ROW

// Compares every pair, not just neighbours, because the list isn't in address order: 8213ADF8
// stands before 8213AAA8.
template <size_t N>
constexpr bool RowsUnique(const std::array<AiOverrideRow, N>& rows) {
    for (size_t i = 0; i < N; ++i)
        for (size_t j = i + 1; j < N; ++j)
            if (rows[i].row.address == rows[j].row.address) return false;
    return true;
}
// A repeated address stops the build here, which is why kRows has to be constexpr.
static_assert(RowsUnique(kRows));

}  // namespace

// The header's extern declaration gives this const array external linkage; kRows stays private to
// this file.
const std::array<AiOverrideRow, kAiOverrideCount> kAiOverrides = kRows;

}  // namespace ai_drivers
