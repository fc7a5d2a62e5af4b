// The overrides of the car parameter tables. Each sub_<X> reads
// native_car_specs on every call: off, the translated function runs; on, its
// adapter (adapters.h). Params::Init's adapter also needs the native heap.
#include "car_specs/override_table.h"

#include "car_specs/flags.h"
#include "qel_pch.h"

// One list of address, printed name and adapter is expanded twice, first into the override
// definitions and then into the table rows, so both cover the same functions. Addresses carry no
// 0x because the digits are also pasted into symbol names.
#define QEL_CAR_SPECS_OVERRIDES(X)                                   \
    X(820C9960, "Params::Init", AdaptParamsInit)                     \
    X(820CC248, "Params::OnCarSpecsLoaded", AdaptOnCarSpecsLoaded)   \
    X(820CC0A8, "Params::OnWheelsLoaded", AdaptOnWheelsLoaded)       \
    X(820CBD90, "Params::OnTable83Loaded", AdaptOnTable83Loaded)     \
    X(820C9DF0, "Params::OnLoaded", AdaptOnLoaded)                   \
    X(820C9DD8, "Params::Exists", AdaptExists)                       \
    X(820C9E98, "Params::GetCarSpec", AdaptGetCarSpec)               \
    X(820C9EE0, "Params::FirstWheelOfModel", AdaptFirstWheelOfModel) \
    X(820C9E00, "Params::GetCarParts", AdaptGetCarParts)             \
    X(820C4998, "Car::Refresh", AdaptCarRefresh)                     \
    X(820CB9E0, "AeroParts::Get77", AdaptGet77)                      \
    X(820CBC90, "AeroParts::Get82", AdaptGet82)                      \
    X(820CBD20, "CountBodyKits", AdaptCountBodyKits)

// The adapter is fully qualified because this expands at global scope, outside car_specs.
#define QEL_CAR_SPECS_OVERRIDE(address, name, adapter) \
    QEL_OVERRIDE(sub_##address, native_car_specs, (&::car_specs::adapter))
QEL_CAR_SPECS_OVERRIDES(QEL_CAR_SPECS_OVERRIDE)
#undef QEL_CAR_SPECS_OVERRIDE

namespace car_specs {
namespace {

// 820C9DD8 gives 0x820C9DD8u, "sub_820C9DD8 Params::Exists" and __imp__sub_820C9DD8. The row holds
// the flag's address, not its value, so it can be constexpr.
#define QEL_CAR_SPECS_ROW(address, name, adapter) \
    guest::OverrideRow{0x##address##u, "sub_" #address " " name, &__imp__sub_##address, &adapter, \
                       &FLAGS_native_car_specs_storage_},
// A list longer than kOverrideCount fails to compile; a shorter one leaves empty rows at the end,
// so change both together.
constexpr std::array<guest::OverrideRow, kOverrideCount> kRows = {{QEL_CAR_SPECS_OVERRIDES(QEL_CAR_SPECS_ROW)}};
#undef QEL_CAR_SPECS_ROW
static_assert(guest::AddressesUnique(kRows));

}  // namespace

// The header's extern declaration gives this const array external linkage; kRows stays local for
// the compile-time check.
const std::array<guest::OverrideRow, kOverrideCount> kOverrides = kRows;

}  // namespace car_specs
