// The driver table: seven AiDriver records in one guest block whose address
// the word at 0x826C6074 holds.
#include "ai_drivers/table.h"

#include <atomic>
#include <cstdlib>
#include <optional>

#include "ai_drivers/adapters.h"
#include "ai_drivers/guest_globals.h"
#include "ai_drivers/records.h"
#include "ai_drivers/resets.h"
#include "ai_drivers/skill.h"
#include "base/log.h"
#include "c_runtime/mem_functions.h"
#include "c_runtime/setup_functions.h"
#include "guest/byte_order.h"
#include "guest/fp_mode.h"
#include "guest/register_words.h"
#include "memory/crt_allocators.h"
#include "memory/override_support.h"
#include "vehicle_accessors/vehicle_members.h"

namespace ai_drivers {
namespace {

using guest::load_be;
using guest::store_be;

constexpr uint32_t kOneWord = 0x82000A30u;  // K(0x82000A30)
constexpr uint32_t kRing = driver::kPath + path::kRing;  // record + 528

// InitPath's words: the w of the two plan vectors and of the position.
constexpr uint32_t kInitWords[] = {driver::kPlanVectorA + 12, driver::kPlanVectorB + 12, driver::kPosition + 12};
constexpr uint32_t kInitLastWord = 6108;  // the target point's w

// The element call of the rings' array destructor: never reached, since the
// iterator skips the empty destructor and the rings have no other.
void NoElementCall(void*, uint32_t routine, uint32_t element) {
    base::Log(base::LogLevel::kError, "AiDrivers::DestroyRings: element destructor 0x{:08X} called for 0x{:08X}",
              routine, element);
    std::abort();
}

}  // namespace

void ReportTableNotCreated() {
    base::Log(base::LogLevel::kError,
              "AiDrivers::Create: no memory for the driver table ({} bytes asked); no driver record exists",
              kDriverTableSize);
}

void NoteTableLeaked(uint32_t old_block) {
    static constinit std::atomic<uint8_t> once{0};
    if (once.exchange(1, std::memory_order_acq_rel) != 0) return;
    base::Log(base::LogLevel::kWarning,
              "AiDrivers::Create: the driver table at 0x{:08X} was not destroyed; it stays allocated and a new "
              "one replaces it",
              old_block);
}

// void AiDrivers::Create(): the block from operator new, the constructor step
// on each record, the table word, the block zeroed, then each slot's skill
// block cleared, its parameter record dropped, the record reset, its slot and
// its car bound.
bool Create(uint8_t* base, uint64_t* result) {
    const std::optional<uint32_t> served = memory::crt::OperatorNew(base, kDriverTableSize);
    if (!served) return false;
    LogRunning(kCreateLabel);
    // The native heap serves no block at 0 (it declines instead), so the
    // constructor loop always runs here and the allocation failure's line
    // comes from the translated form, which the declining heap reaches.
    const uint32_t block = *served;
    // qel-fix: the title replaces a table still held without a word; it is
    // kept as the title keeps it (the racers' set-up pairs Create with
    // Destroy), and the leak is logged once.
    if (const uint32_t previous = load_be<uint32_t>(base, kDriverTableWord); previous != 0) NoteTableLeaked(previous);
    for (uint32_t i = 0; i < kDriverCount; ++i) InitPath(base, block + i * kDriverSize);
    store_be<uint32_t>(base, kDriverTableWord, block);
    c_runtime::Fill(base, block, 0, kDriverTableSize);
    uint32_t last = 0;
    for (uint32_t i = 0; i < kDriverCount; ++i) {
        const uint32_t vehicle = vehicle_accessors::VehicleGet(base, i);
        const uint32_t record = load_be<uint32_t>(base, kDriverTableWord) + i * kDriverSize;
        ClearSkill(base, record + driver::kSkill);
        store_be<uint32_t>(base, record + driver::kParams, 0);
        last = ResetDriver(base, record);
        store_be<uint32_t>(base, record + driver::kSlot, i);
        if (vehicle != 0) store_be<uint32_t>(base, record + driver::kVehicle, vehicle);
    }
    *result = last;  // what the last record's reset left in r3
    return true;
}

// void AiDrivers::Destroy(): the rings' destructor and the block released
// when there is a table, then the table word cleared.
bool Destroy(uint8_t* base, uint64_t* result) {
    const uint32_t block = load_be<uint32_t>(base, kDriverTableWord);
    if (block != 0) {
        // A block the native heap does not own goes to the title's operator
        // delete: decline before the rings run, so that they run once.
        if (!memory::OwnedByNativeHeap(block)) return false;
        DestroyRings(base, block);
        if (!memory::crt::OperatorDelete(block)) return false;
        *result = block;  // operator delete leaves its argument in r3
    }
    LogRunning(kDestroyLabel);
    store_be<uint32_t>(base, kDriverTableWord, 0);
    return true;
}

// void AiDrivers::DestroyRings(block): records 6 to 0, each ring's 80 entries
// of 64 bytes through the array destructor with the title's empty destructor
// (the path entries' own destructor, which does nothing, has no address).
void DestroyRings(uint8_t* base, uint32_t block) {
    LogRunning(kDestroyRingsLabel);
    for (uint32_t k = kDriverCount; k-- > 0;)
        c_runtime::VectorDestruct(base, block + k * kDriverSize + kRing, entry::kSize, path::kRingEntries,
                                  kEmptyDestructor, &NoElementCall, nullptr);
}

// void AiDriver::InitPath(record): the words the record's constructor sets.
// The one moves as its word, as the title's load and store of a single keep it.
void InitPath(uint8_t* base, uint32_t record) {
    LogRunning(kInitPathLabel);
    const uint32_t one = load_be<uint32_t>(base, kOneWord);
    store_be<uint16_t>(base, record + driver::kRouteSection, 0);
    store_be<uint16_t>(base, record + driver::kRouteSlice, 0);
    for (uint32_t word : kInitWords) store_be<uint32_t>(base, record + word, one);
    for (uint32_t k = 0; k < path::kRingEntries; ++k) {
        const uint32_t ring_entry = record + kRing + k * entry::kSize;
        store_be<uint32_t>(base, ring_entry + entry::kEntryFactor, one);
        store_be<uint16_t>(base, ring_entry + entry::kSection, 0);
        store_be<uint16_t>(base, ring_entry + entry::kSlice, 0);
    }
    store_be<uint32_t>(base, record + kInitLastWord, one);
}

// AiDriver* AiDriver::Of(const uint32_t* slot): the slot's record, 0 without
// a table (the slot word is then not read).
namespace {
// Inline in both the native and the adapter. A table is set up for every
// race: the record's path is laid out straight on, the empty table's 0 is
// the jump.
[[gnu::always_inline]] inline uint32_t RecordOf(const uint8_t* base, uint32_t slot_word) {
    const uint32_t table = load_be<uint32_t>(base, kDriverTableWord);
    if (table != 0) [[likely]] return table + load_be<uint32_t>(base, slot_word) * kDriverSize;
    return 0;
}
}  // namespace

uint32_t Of(uint8_t* base, uint32_t slot_word) {
    const uint32_t record = RecordOf(base, slot_word);
    LogRunning(kOfLabel);
    return record;
}

// The first call's line last, after r3: then it is a jump, and the adapter
// needs no stack frame.
void AdaptOf(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    ctx.r3 = RecordOf(base, guest::Low(ctx.r3));
    LogRunning(kOfLabel);
}

uint32_t OfIndex(uint8_t* base, uint32_t slot) {
    const uint32_t table = load_be<uint32_t>(base, kDriverTableWord);
    LogRunning(kOfLabel);
    return table == 0 ? 0 : table + slot * kDriverSize;
}

}  // namespace ai_drivers
