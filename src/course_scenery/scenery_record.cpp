/*
 * Sets up and reads guest structures in place through big-endian loads and stores: one routine
 * makes a scenery record current and clears its state, another drops the current pointer, a third
 * turns an area and model number into a resource id, and the last chains a list's nodes. The
 * routines share no host state; the global word in guest memory holds the current record.
 */
#include "course_scenery/scenery_record.h"

#include <cstring>

#include "course_scenery/guest_words.h"
#include "course_scenery/once_lines.h"
#include "guest/byte_order.h"
#include "qel_pch.h"
#include "records/course_scenery.h"

namespace course_scenery {
namespace {

using detail::SetWord;
using detail::Word;
void SetHalf(uint8_t* base, uint32_t address, uint16_t value) { guest::store_be<uint16_t>(base, address, value); }

// Zeroes `length` bytes at a guest address, a byte at a time so that a
// record at the top of the window stays inside it.
void Clear(uint8_t* base, uint32_t address, uint32_t length) {
    for (uint32_t n = 0; n < length; ++n) base[static_cast<uint32_t>(address + n)] = 0;
}

}  // namespace

uint32_t InitScenery(uint8_t* base, uint32_t record) {
    namespace r = ::course_scenery::record;
    // The global is set before the clears and read back for the return value, which is the address
    // of the object list in the current record.
    SetWord(base, global::kCurrent, record);
    SetWord(base, record + r::kCleared52, 0);
    SetWord(base, record + r::kCleared56, 0);
    // +60 up to the area count, and the two counts +92 and +100, as the
    // title's six 8-byte fills leave them.
    Clear(base, record + r::kClearedBlock, r::kClearedBlockSize);
    Clear(base, record + r::kAreas, 8);
    Clear(base, record + r::kModels, 8);
    SetWord(base, record + r::kKind0Object, 0);
    SetWord(base, record + r::kAreaModel, 0);
    SetWord(base, record + r::kKind0Buffer, 0);
    SetWord(base, record + r::kSharedBuffer, 0);
    Clear(base, record + r::kAreaList, list::kSize);
    Clear(base, record + r::kObjectList, list::kSize);
    // Kind and index get the none marker because 0 would pass for a real kind or index.
    SetWord(base, record + r::kLastKind, r::kNone);
    SetWord(base, record + r::kLastIndex, r::kNone);
    SetWord(base, record + r::kLoading, 0);
    guest::LogRunning(once::kSceneryInit);
    return Word(base, global::kCurrent) + r::kObjectList;
}

void ClearGlobal(uint8_t* base) {
    SetWord(base, global::kCurrent, 0);
    guest::LogRunning(once::kClearGlobal);
}

// An area owns the ids first to last inclusive: with first 40 and last 44, m = 4 gives 44 and m =
// 5 gives 0xFFFFFFFF. Testing last >= first keeps last - first from wrapping to a huge range, and
// comparing m with the difference avoids overflow in first + m.
uint32_t ModelAsset(uint8_t* base, uint32_t config, uint32_t a, uint32_t m) {
    namespace t = resource_table;
    const uint32_t table = Word(base, config + config::kResourceTable);
    uint32_t result = 0xFFFFFFFFu;
    if (a < Word(base, table + t::kAreaCount)) {
        const uint32_t area = table + t::Area(a);
        const uint32_t first = Word(base, area + t::kAreaFirstModel);
        const uint32_t last = Word(base, area + t::kAreaLastModel);
        // An open area (last 0xFFFFFFFF) takes every model number.
        if (last == t::kOpenLast || (last >= first && m <= last - first)) result = first + m;
    }
    guest::LogRunning(once::kModelAsset);
    return result;
}

void ModelListInit(uint8_t* base, uint32_t list) {
    namespace ml = model_list;
    for (uint32_t j = 0; j < ml::kNodeCount; ++j) {
        SetHalf(base, list + ml::Next(j), static_cast<uint16_t>(j + 1));
        SetHalf(base, list + ml::Slot(j), static_cast<uint16_t>(j));
    }
    // The loop pointed the last node at index kNodeCount, one past the array, so its link is
    // overwritten with the end marker.
    SetHalf(base, list + ml::Next(ml::kNodeCount - 1), ml::kEnd);
    // Node 0 heads the free chain, while the list of nodes in use starts empty.
    SetHalf(base, list + ml::kFirstFree, 0);
    SetHalf(base, list + ml::kWord262, ml::kEnd);
    SetHalf(base, list + ml::kFirst, ml::kEnd);
    SetHalf(base, list + ml::kWord266, ml::kEnd);
    SetHalf(base, list + ml::kWord268, 0);
    SetWord(base, list + ml::kCount, 0);
    guest::LogRunning(once::kModelListInit);
}

}  // namespace course_scenery
