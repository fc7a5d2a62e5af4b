// The overrides of the racer controllers. Each sub_<X> reads
// native_racer_controllers on every call: off, the translated function runs; on, its
// adapter (adapters.h).
#include "racer_controllers/override_table.h"

#include "racer_controllers/flags.h"
#include "qel_pch.h"

// One list feeds both the override definitions and the table rows, so the two can't drift apart.
// Addresses are bare hex because they are pasted into names and literals. A new entry also needs
// kOverrideCount raised: too many rows fail to compile, too few leave value-initialised rows at
// the end.
#define QEL_RACER_CONTROLLERS_OVERRIDES(X)                   \
    X(82102968, "InputRecording::HasRoom", AdaptRecordingHasRoom) \
    X(8215F728, "RaceFlow::OnSetUp", AdaptOnSetUp)                \
    X(8215F5E8, "RaceFlow::OnEnd", AdaptOnEnd)                    \
    X(8215FC28, "RaceFlow::OnHold", AdaptOnHold)                  \
    X(8215FB90, "RaceFlow::OnState16", AdaptOnState16)            \
    X(8215FC38, "RaceFlow::OnState34", AdaptOnState34)            \
    X(82160940, "RaceFlow::OnState7", AdaptOnState7)              \
    X(82160948, "RaceFlow::OnState22", AdaptOnState22)            \
    X(821609E0, "RaceFlow::OnState23", AdaptOnState23)            \
    X(82170FF8, "AiDriver::Setup", AdaptSetup)

// Expanded at global scope, hence the adapter's full qualification.
#define QEL_RACER_CONTROLLERS_OVERRIDE(address, name, adapter) \
    QEL_OVERRIDE(sub_##address, native_racer_controllers, (&::racer_controllers::adapter))
QEL_RACER_CONTROLLERS_OVERRIDES(QEL_RACER_CONTROLLERS_OVERRIDE)
#undef QEL_RACER_CONTROLLERS_OVERRIDE

namespace racer_controllers {
namespace {

// For 8215F728 this gives 0x8215F728u and "sub_8215F728 RaceFlow::OnSetUp". The row holds the
// switch's address, not its value at start-up.
#define QEL_RACER_CONTROLLERS_ROW(address, name, adapter) \
    guest::OverrideRow{0x##address##u, "sub_" #address " " name, &__imp__sub_##address, &adapter, \
                       &FLAGS_native_racer_controllers_storage_},
constexpr std::array<guest::OverrideRow, kOverrideCount> kRows = {{QEL_RACER_CONTROLLERS_OVERRIDES(QEL_RACER_CONTROLLERS_ROW)}};
#undef QEL_RACER_CONTROLLERS_ROW
// Needs kRows to be constexpr; a repeated address stops the build.
static_assert(guest::AddressesUnique(kRows));

}  // namespace

// The header's extern declaration gives this const array external linkage.
const std::array<guest::OverrideRow, kOverrideCount> kOverrides = kRows;

}  // namespace racer_controllers
