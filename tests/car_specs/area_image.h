// What the area's tests share: guest images holding the car tables in the
// states the overrides meet them in (the index and the tables written, the
// Params record as the set-up or the load leaves it), the rows' calls, and a
// whole load run call by call with the switch chosen for each call.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "car_record_values.h"
#include "kivo/cvar.h"
#include "kivo/ppc_context.h"
#include "support/car_tables.h"
#include "support/differential.h"
#include "support/guest_image.h"

namespace area_test {

namespace tables = test_support::car_tables;
using test_support::GuestImage;

using car_record_values::kGarbageHigh;

// Where the records of a placed load lie.
inline constexpr uint32_t kParams = 0x44000000u;
inline constexpr uint32_t kBuffer = 0x44100000u;
// Where the getters' results are kept for the comparison of two loads.
inline constexpr uint32_t kResults = 0x47000000u;
// A stack of the area's calls' own, away from the test stack: the translated
// callbacks' frames lie in it, and a comparison masks it whole.
inline constexpr uint32_t kCallStackTop = 0x4F000000u;
inline constexpr uint32_t kCallStackSize = 0x4000u;

kivo::cvar::BoolValue& Switch();      // native_car_specs
kivo::cvar::BoolValue& HeapSwitch();  // native_heap

// The stack of the area's calls, masked.
test_support::ScratchMask CallStackMask();
// A context on the area's stack.
PPCContext CallContext();

// An image with the scrambled title constants and the fake index of
// `tables`.
GuestImage IndexedImage(const tables::Tables& tables);

// The Params record as Params::Init leaves it at kParams, the buffer at
// kBuffer holding the tables as the archive delivered them (little-endian).
void PlaceInitialised(const GuestImage& image, const tables::Tables& tables);

// The callback the request of table `id` names.
uint32_t CallbackOf(uint32_t id);
// A callback's registers as the archive calls it: r3 the ticket, r4 the
// destination, r5 the size, r6 the Params record, each with garbage above.
PPCContext CallbackContext(uint32_t params, uint32_t destination, uint32_t size);

// One step of a load: the table's callback with the switch as given.
struct LoadStep {
    uint32_t id;
    bool native;
};

// A whole load: Params::Init with the switch `init_native`, the tables
// written into the buffer it laid out, then the callbacks in the steps'
// order, then the getters, whose results go to kResults. Every call runs on
// a context of its own on the area's stack.
void RunLoad(uint8_t* base, const tables::Tables& tables, bool init_native, const std::vector<LoadStep>& steps);

// The twelve ids in the order given, each with the same switch.
std::vector<LoadStep> Steps(const std::vector<uint32_t>& ids, bool native);
std::vector<uint32_t> IdOrder();

}  // namespace area_test
