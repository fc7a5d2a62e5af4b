// Taking and giving back ranges of EDRAM tiles. The record is made on first
// use and published with one compare-and-exchange on the title's global word;
// the free count and the bitmap are then guarded by one host mutex for the
// whole process, which stands in for the title's critical section at the
// record's start (the natives neither initialise nor take that one).
#include <atomic>
#include <mutex>

#include "base/log.h"
#include "graphics/edram/edram_map.h"
#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "memory/crt_allocators.h"

namespace graphics::edram {
namespace {

std::mutex& MapMutex() {
    static std::mutex mutex;
    return mutex;
}

std::atomic_ref<uint32_t> MapWord(uint8_t* base) {
    return std::atomic_ref<uint32_t>(*reinterpret_cast<uint32_t*>(base + kMapWord));
}

uint32_t LoadMapWord(uint8_t* base) { return guest::byteswap(MapWord(base).load(std::memory_order_acquire)); }

// The record's address, made when there is none yet; 0 when it cannot be made.
uint32_t MakeOrFindRecord(uint8_t* base) {
    if (const uint32_t map = LoadMapWord(base); map != 0) return map;
    const uint32_t made = memory::crt::XMemAlloc(base, map::kSize, kRecordAttributes);
    if (made == 0) return 0;
    guest::store_be<uint32_t>(base, made + map::kFreeUnits, kUnitCount);
    guest::store_be<uint32_t>(base, made + map::kEndMarker, kEndMarkerValue);
    uint32_t expected = 0;
    if (MapWord(base).compare_exchange_strong(expected, guest::byteswap(made), std::memory_order_acq_rel)) {
        return made;
    }
    // Another thread published its record first: use that one.
    memory::crt::XMemFree(made, kRecordAttributes);
    return guest::byteswap(expected);
}

uint32_t FreeUnits(const uint8_t* base, uint32_t map) { return guest::load_be<uint32_t>(base, map + map::kFreeUnits); }

void SetFreeUnits(uint8_t* base, uint32_t map, uint32_t units) {
    guest::store_be<uint32_t>(base, map + map::kFreeUnits, units);
}

}  // namespace

AllocResult Alloc(uint8_t* base, uint32_t count) {
    QEL_LOG_ONCE("sub_822B5EF8 Edram::Alloc");
    const uint32_t map = MakeOrFindRecord(base);
    if (map == 0) return {false, false, 0};

    std::lock_guard lock(MapMutex());
    if (FreeUnits(base, map) < count) return {true, false, 0};
    uint32_t best_start = 0, best_length = 0xFFFFFFFFu;
    bool found = false;
    uint32_t position = 0;
    for (uint32_t run = NextRun(base, map, position); run != 0; run = NextRun(base, map, position)) {
        if (count <= run && run < best_length) {
            best_start = position;
            best_length = run;
            found = true;
        }
        position += run;
    }
    if (!found) return {true, false, 0};
    SetFreeUnits(base, map, FreeUnits(base, map) - count);
    Mark(base, map, best_start, best_start + count, true);
    return {true, true, best_start};
}

void Free(uint8_t* base, uint32_t start, uint32_t count) {
    QEL_LOG_ONCE("sub_822B5EA8 Edram::Free");
    const uint32_t map = LoadMapWord(base);
    // qel-fix: a range given back before any was taken, or one reaching past
    // the map's last unit, would write through address 0 or over the end
    // marker and the memory after the record; it is refused with an error line.
    if (map == 0 || start > kUnitCount || count > kUnitCount - start) {
        base::Log(base::LogLevel::kError, "EDRAM: range of {} units from unit {} given back outside the map (ignored)",
                  count, start);
        return;
    }
    std::lock_guard lock(MapMutex());
    SetFreeUnits(base, map, FreeUnits(base, map) + count);
    Mark(base, map, start, start + count, false);
}

}  // namespace graphics::edram
