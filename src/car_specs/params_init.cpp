// The native set-up of the car parameter tables: the Params record and the
// one buffer for all twelve tables, from the native heap.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/log.h"
#include "base/title_end.h"
#include "car_specs/params.h"
#include "memory/crt_allocators.h"

namespace car_specs {

namespace {

// The twelve sizes as the index entries give them, added in 64 bits.
uint64_t SumOfSizes(const unsigned char* base, unsigned int const* entries) {
    uint64_t total = 0;
    for (uint32_t k = 0; k < tables::kCount; ++k) total += ResourceSize(base, entries[k], tables::kFirstId + k);
    return total;
}

[[noreturn]] void AbortWith(const std::string& line) {
    if (base::LevelEnabled(base::LogLevel::kError)) base::Log(base::LogLevel::kError, "{}", line);
    // The line also on the console: the log file may not be read before the end.
    std::fprintf(stderr, "%s\n", line.c_str());
    std::abort();
}

// One pass of the layout over buffer `buffer` (0: every address 0), the
// sizes read afresh: the table words and the pending-load count.
void LayOut(unsigned char* base, uint32_t record, uint32_t buffer, unsigned int const* entries) {
    uint32_t offset = 0;
    uint32_t previous = buffer;
    for (uint32_t k = 0; k < tables::kCount; ++k) {
        const uint32_t id = tables::kFirstId + k;
        const uint32_t address = previous != 0 ? buffer + offset : 0;
        guest::store_be<uint32_t>(base, record + tables::AddressWord(id), address);
        previous = address;
        offset += ResourceSize(base, entries[k], id);
    }
    StorePending(base, record, tables::kCount);
}

}  // namespace

// sub_820C9960 Params::Init (no arguments; r3 = the index table of
// resource 83).
bool ParamsInit(unsigned char* base, unsigned int const* entries, unsigned int* out) {
    // qel-fix: the title adds the twelve sizes in 32 bits, so a sum past
    // 2^32 wraps to a small total that passed this check, and a small buffer
    // then received the whole resources; the sum is taken in 64 bits, and a
    // wrapped one is declined like one above 0xFFFFF000.
    const uint64_t total = SumOfSizes(base, entries);
    if (total == 0 || total > 0xFFFFF000ull) return false;
    if (memory::crt::GetProcessHeap(base) == 0) return false;
    guest::LogRunning(kParamsInitLabel);

    const std::optional<uint32_t> record = memory::crt::OperatorNew(base, params::kSize);
    if (!record || *record == 0) AbortWith("car specs: operator new(468) failed after its checks");
    const uint32_t p = *record;
    guest::store_be<uint32_t>(base, kParamsPointer, p);
    guest::store_be<uint32_t>(base, p + params::kBuffer, 0);
    guest::store_be<uint32_t>(base, p + params::kSpecCount, 0);
    guest::store_be<uint32_t>(base, p + params::kWheelCount, 0);
    for (uint32_t m = 0; m < params::kFirstWheelEntries; ++m)
        guest::store_be<uint32_t>(base, p + params::kFirstWheel + 4 * m, 0xFFFFFFFFu);
    StorePending(base, p, 0);
    LayOut(base, p, 0, entries);

    const uint32_t size = static_cast<uint32_t>(total);
    const std::optional<uint32_t> buffer = memory::crt::OperatorNewArray(base, size);
    if (!buffer || *buffer == 0)
        AbortWith(fmt::format("car specs: operator new[]({}) failed after its checks", size));
    guest::store_be<uint32_t>(base, p + params::kBuffer, *buffer);
    LayOut(base, p, *buffer, entries);
    *out = entries[tables::kCount - 1];
    return true;
}

void EndForRecord() {
    base::EndTitle(1, "car parameter tables: operator new(468) gave no record; ending the program");
}

void EndForTableSizes(uint64_t total) {
    base::EndTitle(1, fmt::format("car parameter tables: the twelve sizes add up to {} bytes, which no buffer can "
                                  "hold; ending the program",
                                  total));
}

void EndForTableBuffer(uint64_t total) {
    base::EndTitle(1, fmt::format("car parameter tables: operator new[]({}) gave no buffer for the tables; ending "
                                  "the program",
                                  total));
}

}  // namespace car_specs
