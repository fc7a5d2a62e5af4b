// What translated code needs of the runtime beyond memory: the indirect-call
// lookup table, the resolver behind it, the device-register handler, the
// external-interrupt lock and the guest time base.
#pragma once

#include <cstdint>
#include <mutex>

#include "kivo/ppc_context.h"

namespace kivo::runtime {

// The lookup table lives in guest memory: one host pointer (host byte order)
// per 4-byte instruction slot from the code base.
inline constexpr uint32_t kLookupTableAddress = 0x829B0000u;

// Fills the lookup table in the window at base from the image's function
// table. Answers the number of functions placed.
size_t BuildLookupTable(uint8_t* base, const PPCImageInfo& image);

// Host functions for guest addresses outside the table (or over its empty
// slots), consulted by the resolver. Tests bind fakes here.
void BindFunction(uint32_t guest, PPCFunc* host);
void UnbindFunction(uint32_t guest);
PPCFunc* FindBoundFunction(uint32_t guest);  // null when nothing is bound there

// Answers the host function for a guest address that the lookup table does not
// resolve: a bound function, else one that logs the address and ends the
// process. Never null.
PPCFunc* ResolveIndirectFunction(uint32_t guest);

// Device registers at 0x7F000000 to 0x7FFFFFFF. No device is emulated yet: a
// load reads 0 and a store is dropped; both answer whether a device took them.
class MMIOHandler {
public:
    static MMIOHandler* global_handler();
    bool CheckLoad(uint32_t guest, uint32_t* out_value);
    bool CheckStore(uint32_t guest, uint32_t value);
};

}  // namespace kivo::runtime

namespace kivo::thread::global_critical_region {
// Stands for the PowerPC's external-interrupt enable: taken where the guest disables interrupts.
std::recursive_mutex& mutex();
}  // namespace kivo::thread::global_critical_region

namespace kivo::chrono {
class Clock {
public:
    // The guest time base read by mftb: 49,875,000 ticks a second since the process started.
    static uint64_t QueryGuestTickCount();
    static constexpr uint64_t kGuestTickFrequency = 49'875'000;
};
}  // namespace kivo::chrono
