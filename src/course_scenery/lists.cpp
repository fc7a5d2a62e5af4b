// The scenery lists and the texture animations natively (lists.h).
#include "course_scenery/lists.h"

#include <atomic>
#include <bit>

#include "base/log.h"
#include "course_scenery/guest_words.h"
#include "course_scenery/once_lines.h"
#include "course_scenery/pools.h"
#include "guest/byte_order.h"

namespace course_scenery {
namespace {

using detail::SetWord;
using detail::Word;
namespace po = pool_object;

// The course area model's animation set (0 when none).
constexpr uint32_t kAreaModelAnimations = 1060;

// The distance is an item's first word, kept as the bits of a float; a plain integer conversion
// would give a wrong number.
float ItemDistance(const uint8_t* base, uint32_t item) { return std::bit_cast<float>(Word(base, item)); }
uint32_t Half(const uint8_t* base, uint32_t address) { return guest::load_be<uint16_t>(base, address); }

void LogListFull(uint32_t list, uint32_t count, uint32_t key) {
    static constinit std::atomic<uint8_t> once{0};
    // The exchange lets one caller through even when several threads arrive together. The flag is
    // shared by all lists, so after the first full list the others stay silent.
    if (once.exchange(1, std::memory_order_acq_rel) != 0) return;
    base::Log(base::LogLevel::kError, lists::kFullListLine, list, count, key);
}

// One call is one tick. Words 0 to 12 hold the frame count, current frame, tick counter and last
// tick, and the switch ticks start at offset 20. With 3 frames, last tick 9 and switch ticks 4 and
// 7, frame 1 starts at tick 4 and frame 2 at tick 7. Tick 9 stores 10, so the next call starts
// again at tick 0, a cycle of 10 calls.
void AdvanceAnimation(uint8_t* base, uint32_t a) {
    const int32_t frames = static_cast<int32_t>(Word(base, a + 0));
    int32_t current = static_cast<int32_t>(Word(base, a + 4));
    int32_t counter = static_cast<int32_t>(Word(base, a + 8));
    const int32_t last = static_cast<int32_t>(Word(base, a + 12));
    if (last < counter) {
        counter = 0;
        current = 0;
    }
    // The frame check comes first, so no switch tick is read for the final frame. At most one
    // frame is passed per call, even when the counter is beyond several switch ticks.
    if (current + 1 < frames &&
        counter >= static_cast<int32_t>(Word(base, a + 20 + 4 * static_cast<uint32_t>(current)))) {
        current += 1;
    }
    SetWord(base, a + 4, static_cast<uint32_t>(current));
    SetWord(base, a + 8, static_cast<uint32_t>(counter + 1));
    guest::LogRunning(once::kAnimation);
}

}  // namespace

// Items and pointers keep their old contents; with the count at 0, ListAdd starts again from slot
// 0 and overwrites them.
void ListClear(uint8_t* base, uint32_t list) {
    SetWord(base, list + list::kBound, 0);
    SetWord(base, list + list::kCount, 0);
    guest::LogRunning(once::kListClear);
}

// A key appears once in a list. Adding it again merges into the item already there, which keeps
// the smaller distance and the union of the flags.
uint32_t ListAdd(uint8_t* base, uint32_t list, double distance, uint32_t high, uint32_t low, uint32_t flags,
                 uint32_t scenery) {
    // High 2 and low 24 give the key 0x00020018.
    const uint32_t key = (high & 0xFFFFu) << 16 | (low & 0xFFFFu);
    const uint32_t count = Word(base, list + list::kCount);
    const uint32_t pointers = Word(base, list + list::kPointers);
    const float single = static_cast<float>(distance);
    for (uint32_t p = count; p-- > 0;) {
        const uint32_t item = Word(base, pointers + list::kPointerSize * p);
        if (Word(base, item + 8) != key) continue;
        // The unrounded double is compared with the stored float, but the rounded single is what
        // gets stored.
        if (distance < static_cast<double>(ItemDistance(base, item))) {
            SetWord(base, item + 0, std::bit_cast<uint32_t>(single));
        }
        SetWord(base, item + 4, Word(base, item + 4) | flags);
        guest::LogRunning(once::kListAdd);
        return scenery;
    }
    // qel-fix: the title writes the new item past the storage of a full
    // list (the object list's capacity is the course's model assets, its
    // items come from the areas' object counts); a full list takes nothing.
    if (count >= Word(base, list + list::kCapacity)) {
        // The duplicate search has already run, so a full list still updates the items it holds
        // and turns away new keys only.
        LogListFull(list, count, key);
        guest::LogRunning(once::kListAdd);
        return scenery;
    }
    // The slot comes from the count and not from the pointer order, so new items stay clear of
    // used slots even after a sort has rearranged the pointers.
    const uint32_t item = Word(base, list + list::kItems) + list::kItemSize * count;
    SetWord(base, item + 0, std::bit_cast<uint32_t>(single));
    SetWord(base, item + 4, flags);
    // Two big-endian halves side by side read back as the single key word that the duplicate
    // search compares at offset 8.
    guest::store_be<uint16_t>(base, item + 8, static_cast<uint16_t>(high));
    guest::store_be<uint16_t>(base, item + 10, static_cast<uint16_t>(low));
    SetWord(base, pointers + list::kPointerSize * count, item);
    SetWord(base, list + list::kCount, count + 1);
    guest::LogRunning(once::kListAdd);
    return scenery;
}

// A quicksort on distance that moves only the pointers. Distances 5, 1, 3 take pivot 1 and become
// 1, 5, 3; the loop then sorts the last two into 1, 3, 5. Items with equal distances may change
// places.
void Sort(uint8_t* base, uint32_t pointers, int32_t first, int32_t last) {
    auto at = [&](int32_t i) { return pointers + list::kPointerSize * static_cast<uint32_t>(i); };
    auto distance = [&](int32_t i) { return ItemDistance(base, Word(base, at(i))); };
    while (first < last) {
        const float pivot = distance((first + last) / 2);
        int32_t i = first, j = last;
        // Both scans compare strictly, so they stop at an element equal to the pivot. That keeps
        // them inside the range without an index check.
        for (;;) {
            while (distance(i) < pivot) i += 1;
            while (pivot < distance(j)) j -= 1;
            if (i >= j) break;
            const uint32_t a = Word(base, at(i)), b = Word(base, at(j));
            SetWord(base, at(i), b);
            SetWord(base, at(j), a);
            i += 1;
            j -= 1;
        }
        // The left part recurses and the right part goes round the outer loop, with last
        // unchanged.
        if (first < i - 1) Sort(base, pointers, first, i - 1);
        first = j + 1;
    }
}

// The last index is inclusive and signed: 0xFFFFFFFF, the count minus one of an empty list,
// becomes -1 and nothing is sorted.
void ListSort(uint8_t* base, uint32_t list, uint32_t first, uint32_t last) {
    Sort(base, Word(base, list + list::kPointers), static_cast<int32_t>(first), static_cast<int32_t>(last));
    guest::LogRunning(once::kListSort);
}

// Nothing is removed and the count stays the same: surplus large items within the first
// kModelsKept places are swapped with items further back. This breaks the nearest-first order, so
// sorting afterwards would undo it.
void LimitLargeModels(uint8_t* base, uint32_t scenery, uint32_t r1) {
    const uint32_t limit = Word(base, scenery + record::kLastView) == 1 ? 10 : 5;
    const uint32_t table = r1 - kThresholdWords;
    // The thresholds go into guest memory even when no trimming follows, and the test below reads
    // them back from there.
    for (uint32_t a = 0; a < 5; ++a) SetWord(base, table + 4 * a, kLargeThresholds[a]);
    const uint32_t list = scenery + record::kObjectList;
    const uint32_t count = Word(base, list + list::kCount);
    const uint32_t cap = Word(base, scenery + record::kModelsKept);
    // A cap of 0 means no trimming, and a list that fits within the cap needs none.
    if (cap != 0 && cap < count) {
        const uint32_t pointers = Word(base, list + list::kPointers);
        auto large = [&](uint32_t p) {
            const uint32_t item = Word(base, pointers + list::kPointerSize * p);
            const uint32_t area = Half(base, item + 8);
            // qel-fix: the title reads the threshold of area 5 or more
            // beyond its five-word table; such an item is not large.
            if (area >= 5) return false;
            // In area 1 the threshold is 11, so object 11 is large and object 10 is not.
            return Half(base, item + 10) >= Word(base, table + 4 * area);
        };
        uint32_t kept = 0;
        for (uint32_t i = 0; i < Word(base, scenery + record::kModelsKept); ++i) {
            if (!large(i)) continue;
            // The comparison comes before the increment, so a limit of 5 lets the first six large
            // items stay.
            if (kept <= limit) {
                kept += 1;
                continue;
            }
            // Takes the first item behind i that is not large; if the search finds none, the large
            // item keeps its place.
            for (uint32_t k = i + 1; k + 1 < count; ++k) {
                if (large(k)) continue;
                const uint32_t a = Word(base, pointers + 4 * i), b = Word(base, pointers + 4 * k);
                SetWord(base, pointers + 4 * i, b);
                SetWord(base, pointers + 4 * k, a);
                break;
            }
        }
    }
    guest::LogRunning(once::kLimitLargeModels);
}

// Walks the objects in use of the list's kind and releases those left unmarked for several passes.
// A loaded object that stays invisible gets countdown 2 on the first pass, goes to 1 and 0 on the
// next two and is released on the fourth.
uint32_t ReleaseUnused(uint8_t* base, const Calls& calls, uint32_t r1, uint32_t scenery, uint32_t list) {
    const uint32_t kind = Word(base, list + list::kKind);
    const uint32_t own = r1 - frames::kReleaseUnused;
    // Stores the back chain of this function's own frame; Release gets own as its caller's stack
    // pointer, so its frame is laid out from there.
    SetWord(base, own, r1);
    uint32_t object = Word(base, Pool(base, scenery, kind) + descriptor::kInUseHead);
    while (object != 0) {
        if (IsLoaded(base, object) == 0 || IsVisible(base, object) != 0) {
            // Clearing the mark on each pass means an object has to be marked visible again before
            // the next one to avoid expiring.
            SetVisible(base, object, 0);
            object = Word(base, object + po::kNext);
            continue;
        }
        if (IsExpiring(base, object) == 0) {
            SetExpiring(base, object, 1);
            SetWord(base, object + po::kExpiry, 2);
            object = Word(base, object + po::kNext);
            continue;
        }
        const int32_t countdown = static_cast<int32_t>(Word(base, object + po::kExpiry));
        if (countdown <= 0) {
            // The walk goes on from Release's answer, where the other branches read the object's
            // own next word.
            object = Release(base, calls, own, scenery, kind, Word(base, object + po::kIndex));
            continue;
        }
        SetWord(base, object + po::kExpiry, static_cast<uint32_t>(countdown - 1));
        object = Word(base, object + po::kNext);
    }
    guest::LogRunning(once::kReleaseUnused);
    return 0;
}

namespace {

// One object of `kind` acquired with key address 0 and its load started, as
// StartLoad does for the course area model and the kind-0 object; false,
// with nothing loaded, when the pool has none left.
bool StartObject(uint8_t* base, const Calls& calls, uint32_t r1, uint32_t scenery, uint32_t kind, uint32_t& index,
                 uint32_t& object) {
    // After a failure index holds 0xFFFFFFFF and object keeps its earlier value, so both are
    // usable only when the result is true.
    index = Acquire(base, calls, r1, scenery, kind, 0);
    // qel-fix: the title loads object -1 when the pool is used up (a second
    // StartLoad without a new data load); that loads nothing here and the
    // record's words stay as they were.
    if (index == 0xFFFFFFFFu) return false;
    LoadObject(base, calls, r1, scenery, kind, index);
    object = PoolObjectAt(base, scenery, kind, index);
    return true;
}

// Every catalogue entry of the list added at `distance`; false when it has none.
bool AddCatalogue(uint8_t* base, uint32_t scenery, uint32_t list, double distance) {
    // The capacity is also the number of catalogue entries, so a list that starts empty has room
    // for all of them.
    const uint32_t entries = Word(base, list + list::kCapacity);
    const uint32_t catalogue = Word(base, list + list::kCatalogue);
    for (uint32_t e = 0; e < entries; ++e) {
        const uint32_t entry = catalogue + catalogue::kSize * e;
        ListAdd(base, list, distance, Half(base, entry + catalogue::kHigh), Half(base, entry + catalogue::kLow), 0,
                scenery);
    }
    return entries != 0;
}

}  // namespace

void StartLoad(uint8_t* base, const Calls& calls, uint32_t r1, uint32_t scenery, StartLoadRegisters& registers) {
    // Kept at full width, because r3 gets all 64 bits back after the catalogue adds.
    const uint64_t scenery_register = registers.r3;
    const uint32_t own = r1 - frames::kStartLoad;
    SetWord(base, own, r1);
    // r3 after an acquisition and its object's look-up.
    auto answered = [&](bool started, uint32_t object) { registers.r3 = started ? object : ~uint64_t{0}; };
    uint32_t index = 0, object = 0;
    const bool model = StartObject(base, calls, own, scenery, kinds::kCourseAreaModel, index, object);
    answered(model, object);
    if (model) {
        SetWord(base, scenery + record::kLastIndex, index);
        SetWord(base, scenery + record::kAreaModel, object);
        SetWord(base, scenery + record::kLastKind, kinds::kCourseAreaModel);
    }
    if (Word(base, scenery + record::kMode) == 0) {
        // Emptied first, so items left from before cannot take the room the catalogue needs.
        for (uint32_t list : {scenery + record::kAreaList, scenery + record::kObjectList}) {
            SetWord(base, list + list::kBound, 0);
            SetWord(base, list + list::kCount, 0);
        }
        const double d = std::bit_cast<float>(Word(base, kCatalogueDistanceWord));
        registers.f1 = d;
        // The single | makes both calls run; || would leave the object list empty whenever the
        // area list had entries.
        const bool added = AddCatalogue(base, scenery, scenery + record::kAreaList, d) |
                           AddCatalogue(base, scenery, scenery + record::kObjectList, d);
        // With both catalogues empty no add has run, so r3 keeps the area model's answer.
        if (added) registers.r3 = scenery_register;
    }
    if (Word(base, scenery + record::kHasKind0) != 0) {
        const bool kind0 = StartObject(base, calls, own, scenery, kinds::kBufferObject, index, object);
        answered(kind0, object);
        if (kind0) {
            // Replaces the last kind and index stored for the area model, so after two successful
            // starts they describe the kind-0 object.
            SetWord(base, scenery + record::kLastKind, kinds::kBufferObject);
            SetWord(base, scenery + record::kLastIndex, index);
            SetWord(base, scenery + record::kKind0Object, object);
        }
    }
    // Set even when neither pool had an object left.
    SetWord(base, scenery + record::kLoading, 1);
    guest::LogRunning(once::kStartLoad);
}

uint32_t AdvanceAnimationSet(uint8_t* base, uint32_t set) {
    uint32_t last = set;
    for (int32_t i = 0; i < static_cast<int32_t>(Word(base, set)); ++i) {
        const uint32_t n = Word(base, set);
        // The offsets count from the end of the offset table, not from the set. With the set at
        // 0x1000 and two animations the table ends at 0x100C, so offset 0x20 leads to 0x102C.
        const uint32_t table_end = set + 4 + 4 * n;
        last = table_end + Word(base, set + 4 + 4 * static_cast<uint32_t>(i));
        AdvanceAnimation(base, last);
    }
    guest::LogRunning(once::kAnimationSet);
    return last;
}

uint32_t AdvanceTextureAnimations(uint8_t* base, uint32_t model) {
    const uint32_t set = Word(base, model + kAreaModelAnimations);
    const uint32_t result = set != 0 ? AdvanceAnimationSet(base, set) : set;
    guest::LogRunning(once::kTextureAnimations);
    return result;
}

}  // namespace course_scenery
