// The Params record's natives: the set-up behind Params::Init, the four load
// callbacks that the archive's streaming thread calls as each table arrives,
// and Params::Exists. Each takes the guest memory base first, then 32-bit
// guest addresses or numbers, and leaves the same guest words as the title's
// code.
#pragma once

#include <atomic>
#include <cstdint>

#include "car_specs/records.h"
#include "guest/byte_order.h"
#include "guest/shared_words.h"
#include "guest/once_log.h"

namespace car_specs {

QEL_ONCE_LABEL(kParamsInitLabel, "sub_820C9960 Params::Init")
QEL_ONCE_LABEL(kOnCarSpecsLoadedLabel, "sub_820CC248 Params::OnCarSpecsLoaded")
QEL_ONCE_LABEL(kOnWheelsLoadedLabel, "sub_820CC0A8 Params::OnWheelsLoaded")
QEL_ONCE_LABEL(kSwapWheelsLabel, "sub_820CBE10 Params::SwapWheels")
QEL_ONCE_LABEL(kOnLoadedLabel, "sub_820C9DF0 Params::OnLoaded")
QEL_ONCE_LABEL(kOnTable83LoadedLabel, "sub_820CBD90 Params::OnTable83Loaded")
QEL_ONCE_LABEL(kExistsLabel, "sub_820C9DD8 Params::Exists")

// Params::Init (0x820C9960; no arguments; r3 = the index-table address of
// resource 83). `entries[k]` is Archive::IndexFor(72 + k). Declines (false,
// nothing written) when the twelve sizes add up to 0, to more than
// 0xFFFFF000 or past 2^32, or when the title has no process heap yet; else
// lays out the record and the buffer, stores entries[11] in `out` and
// answers true. An allocation the heap then refuses ends the program.
bool ParamsInit(unsigned char* base, unsigned int const* entries, unsigned int* out);

// Params::OnCarSpecsLoaded (0x820CC248; r6 = Params): `index` is
// Archive::IndexFor(72). Answers the r3 the title leaves.
unsigned int OnCarSpecsLoaded(unsigned char* base, unsigned int params, unsigned int index);
// Params::OnWheelsLoaded (0x820CC0A8; r6 = Params), `index` for 73.
unsigned int OnWheelsLoaded(unsigned char* base, unsigned int params, unsigned int index);
// Params::OnTable83Loaded (0x820CBD90; r6 = Params), `index` for 83.
unsigned int OnTable83Loaded(unsigned char* base, unsigned int params, unsigned int index);
// Params::OnLoaded (0x820C9DF0; r6 = Params; r3 unchanged).
void OnLoaded(unsigned char* base, unsigned int params);
// Params::Exists (0x820C9DD8): 1 when a Params record exists, else 0.
unsigned int Exists(unsigned char* base);

// The size of archive resource `id` as its index entry gives it, `table`
// being the index table Archive::IndexFor answered: the unpacked size when
// that word is non-zero, else the stored size.
inline uint32_t ResourceSize(const unsigned char* base, uint32_t table, uint32_t id) {
    const uint32_t entry = table + (id + 1) * 16;
    const uint32_t unpacked = guest::load_be<uint32_t>(base, entry + 8);
    return unpacked != 0 ? unpacked : guest::load_be<uint32_t>(base, entry + 4);
}

// The pending-load count (Params +0): the streaming thread lowers it while
// the main thread may look, so both forms reach it with relaxed atomics.
inline uint32_t LoadPending(unsigned char* base, uint32_t params) {
    return guest::LoadSharedWord(base, params + params::kPending);
}
inline void StorePending(unsigned char* base, uint32_t params, uint32_t value) {
    guest::StoreSharedWord(base, params + params::kPending, value);
}

// The first-wheel store of the wheels' load, at +68 + 4o for the file's
// model o, kept inside the record's table words +64 to +467: the 1-based
// model m = o + 1 (32 bits) reaches entry m at +64 + 4m, so m from 0 (a file
// value of 0xFFFFFFFF) to 100 (+464, which the load then writes again) fits.
inline bool FirstWheelStoreFits(uint32_t model) { return model <= params::kFirstWheelEntries; }

// The error line of a skipped first-wheel store.
void ReportWheelModelOutside(uint32_t wheel, uint32_t model);

// The set-up's end when the record, or a buffer for the sizes, cannot be
// had: one line, then the program ends.
[[noreturn]] void EndForRecord();
[[noreturn]] void EndForTableSizes(uint64_t total);
[[noreturn]] void EndForTableBuffer(uint64_t total);

}  // namespace car_specs
