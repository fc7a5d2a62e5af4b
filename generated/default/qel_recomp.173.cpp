// The garage routines' bound reports and the car list's bounded walks: a
// corrupt save record is refused at the bound it would cross, with one error
// line per kind of bound and a count of every crossing.
#include <array>
#include <atomic>

#include "base/log.h"
#include "qel_pch.h"
#include "records/save_progress_garage.h"

namespace save_progress::garage {

namespace {

constexpr size_t kKinds = static_cast<size_t>(Bound::kCount);

constexpr std::array<const char*, kKinds> kLines = {
    "save progress: the garage car list is broken at node {}; the list is left as it is",
    "save progress: garage car slot {} is outside the 50 car records; the car is not touched",
    "save progress: garage car list position {} lies outside the list; the list is left as it is",
    "save progress: the garage car list has no free node (free list head {}); no car is added",
    "save progress: item index {} is outside the 400 item records; its run is not counted",
    "save progress: race choice word {} has no choice record; its run is not counted",
    "save progress: item bit {} is outside the 416 item bits; no bit is set",
    "save progress: car spec class code {} has no car class; the class is left as the model set it",
};

std::array<std::atomic<uint64_t>, kKinds> g_crossings{};
std::array<std::atomic<bool>, kKinds> g_reported{};

int16_t Half(uint8_t* base, uint32_t address) { return static_cast<int16_t>(PPC_LOAD_U16(address)); }
bool IsNode(int32_t node) { return node >= 0 && node < car_list::kNodes; }
uint32_t NextField(uint32_t list, int32_t node) {
    return list + car_list::kNodeSize * static_cast<uint32_t>(node) + car_list::kNext;
}

}  // namespace

void ReportBound(Bound bound, int64_t value) {
    const size_t kind = static_cast<size_t>(bound);
    if (kind >= kKinds) return;
    g_crossings[kind].fetch_add(1, std::memory_order_relaxed);
    if (g_reported[kind].exchange(true, std::memory_order_relaxed)) return;
    base::Log(base::LogLevel::kError, fmt::runtime(kLines[kind]), value);
}

uint64_t BoundCrossings(Bound bound) {
    const size_t kind = static_cast<size_t>(bound);
    return kind < kKinds ? g_crossings[kind].load(std::memory_order_relaxed) : 0;
}

void ResetBoundReports() {
    for (auto& reported : g_reported) reported.store(false, std::memory_order_relaxed);
}

// qel-fix: positions, node numbers and slots come from the save file; every
// walk is at most 50 steps (a position beyond 50 is refused before walking),
// so a cyclic chain terminates, and every node and slot is checked against
// the 50 nodes and records before it is used as an index.
uint32_t LinkBefore(uint8_t* base, uint32_t list, int32_t position) {
    if (position < 0 || position > car_list::kNodes) {
        ReportBound(Bound::kPosition, position);
        return 0;
    }
    uint32_t link = list + car_list::kHead;
    for (int32_t step = 0; step < position; ++step) {
        const int32_t node = Half(base, link);
        if (!IsNode(node)) {
            ReportBound(node == car_list::kEnd ? Bound::kPosition : Bound::kCarListNode,
                        node == car_list::kEnd ? position : node);
            return 0;
        }
        link = NextField(list, node);
    }
    return link;
}

int32_t NodeAt(uint8_t* base, uint32_t list, int32_t position) {
    const uint32_t link = LinkBefore(base, list, position);
    if (link == 0) return -1;
    const int32_t node = Half(base, link);
    if (!IsNode(node)) {
        ReportBound(node == car_list::kEnd ? Bound::kPosition : Bound::kCarListNode,
                    node == car_list::kEnd ? position : node);
        return -1;
    }
    return node;
}

int32_t SlotOf(uint8_t* base, uint32_t list, int32_t node) {
    if (!IsNode(node)) return -1;
    const int32_t slot = Half(base, list + car_list::kNodeSize * static_cast<uint32_t>(node) + car_list::kSlot);
    if (slot < 0 || slot >= car_list::kNodes) {
        ReportBound(Bound::kCarSlot, slot);
        return -1;
    }
    return slot;
}

uint32_t CarAt(uint8_t* base, uint32_t list, int32_t position) {
    const int32_t slot = SlotOf(base, list, NodeAt(base, list, position));
    if (slot < 0) return 0;
    return list + car_list::kRecords + garage_car::kSize * static_cast<uint32_t>(slot);
}

}  // namespace save_progress::garage
