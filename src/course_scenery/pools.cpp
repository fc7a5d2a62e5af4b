// The object pools natively. Every operation writes the words the title's
// function writes, in guest memory and in the guest stack frames it keeps
// where it calls back into title code (records/course_scenery.h, the stack
// words), so that either form may continue what the other began.
#include "course_scenery/pools.h"

#include <algorithm>

#include "c_runtime/mem_functions.h"
#include "course_scenery/guest_words.h"
#include "course_scenery/once_lines.h"
#include "game_data/orphan_range.h"
#include "guest/byte_order.h"
#include "guest_atomic_flags.h"
#include "kivo/memory.h"
#include "memory/native_heap.h"
#include "memory/override_support.h"
#include "qel_pch.h"

namespace course_scenery {
namespace {

namespace po = pool_object;
namespace desc = descriptor;

using detail::DescriptorOf;
using detail::ObjectOf;
using detail::SetWord;
using detail::Word;

// The flag word (+32).
// qel-fix: the archive's streaming thread runs the load completions
// (MarkLoaded) while the main thread updates the same word without a lock,
// so one side's update could undo the other's bit. Every read-modify-write
// here is one atomic update of the guest word, the helper the translated
// functions use too.
uint32_t LoadFlags(uint8_t* base, uint32_t object) { return guest_atomic_flags::Load(base, object + po::kFlags); }
void UpdateFlags(uint8_t* base, uint32_t object, uint32_t clear, uint32_t set, uint32_t require = 0) {
    guest_atomic_flags::Update(base, object + po::kFlags, clear, set, require);
}

constexpr uint32_t RoundUp64(uint32_t size) { return (size + (po::kAlign - 1)) & ~(po::kAlign - 1); }

// The function in slot `slot` of the object's class table.
uint32_t Method(const uint8_t* base, uint32_t object, uint32_t slot) {
    return Word(base, Word(base, object + po::kVtable) + 4 * slot);
}

// Slot 0 of the object's class: the key's address, its length in *length.
// The title's three Key functions run here; any other is called back with
// the length word in the caller's frame, zeroed first, as the translated
// SetKey and KeyEquals do. `outer` is the r1 of SetKey's or KeyEquals's
// caller.
uint32_t KeyOf(uint8_t* base, const Calls& calls, uint32_t outer, const StackCall& site, uint32_t object,
               uint32_t* length) {
    const uint32_t length_word = outer - site.length_word;
    SetWord(base, outer - site.stack, outer - site.back_chain);  // the back chain of SetKey's / KeyEquals's frame
    SetWord(base, length_word, 0);
    const uint32_t method = Method(base, object, po::kKeySlot);
    uint32_t key = 0;
    if (method == fn::kAreaModelKey) {
        key = AreaModelKey(base, object, length);
    } else if (method == fn::kAreaLightsKey) {
        key = AreaLightsKey(base, object, length);
    } else if (method == fn::kKey) {
        key = PoolObjectKey(base, object, length);
    } else {
        key = CallFromFrame(calls, base, outer, site, method, {object, length_word});
        *length = Word(base, length_word);
        return key;
    }
    SetWord(base, length_word, *length);
    return key;
}

}  // namespace

// PoolObject::AllocData(area, size): area +0 the data start, +8 the bytes used.
uint32_t AllocData(uint8_t* base, uint32_t area, uint32_t size) {
    const uint32_t used = Word(base, area + po::kAreaUsed);
    const uint32_t at = Word(base, area + po::kAreaStart) + used;
    SetWord(base, area + po::kAreaUsed, used + RoundUp64(size));
    guest::LogRunning(once::kAllocData);
    return at;
}

uint32_t InUse(uint8_t* base, uint32_t object) {
    const uint32_t result = LoadFlags(base, object) & po::kInUse;
    guest::LogRunning(once::kInUse);
    return result;
}

uint32_t IsLoaded(uint8_t* base, uint32_t object) {
    const uint32_t result = (LoadFlags(base, object) & po::kLoadedInUse) == po::kLoadedInUse ? 1 : 0;
    guest::LogRunning(once::kIsLoaded);
    return result;
}

uint32_t IsVisible(uint8_t* base, uint32_t object) {
    const uint32_t result = (LoadFlags(base, object) & po::kVisibleInUse) == po::kVisibleInUse ? 1 : 0;
    guest::LogRunning(once::kIsVisible);
    return result;
}

uint32_t IsExpiring(uint8_t* base, uint32_t object) {
    const uint32_t result = (LoadFlags(base, object) & po::kExpiringInUse) == po::kExpiringInUse ? 1 : 0;
    guest::LogRunning(once::kIsExpiring);
    return result;
}


void SetVisible(uint8_t* base, uint32_t object, uint32_t on) {
    if (on != 0) {
        // Only a loaded object in use; it shows one of the two states, never both.
        UpdateFlags(base, object, po::kShown, po::kVisible, po::kLoadedInUse);
    } else {
        UpdateFlags(base, object, po::kVisible, 0);
    }
    guest::LogRunning(once::kSetVisible);
}

void SetExpiring(uint8_t* base, uint32_t object, uint32_t on) {
    if (on != 0) {
        UpdateFlags(base, object, po::kShown, po::kExpiring, po::kLoadedInUse);
    } else {
        UpdateFlags(base, object, po::kExpiring, 0);
    }
    guest::LogRunning(once::kSetExpiring);
}

void ClearLoadFlags(uint8_t* base, uint32_t object) {
    UpdateFlags(base, object, po::kLoadFlags, 0);
    guest::LogRunning(once::kClearLoadFlags);
}

void MarkLoaded(uint8_t* base, uint32_t object) {
    UpdateFlags(base, object, po::kPending, po::kLoaded);
    guest::LogRunning(once::kMarkLoaded);
}

void ResetObject(uint8_t* base, uint32_t object) {
    guest_atomic_flags::Store(base, object + po::kFlags, 0);
    SetWord(base, object + po::kExpiry, po::kNotExpiring);
    SetWord(base, object + po::kUsed, 0);
    guest::LogRunning(once::kReset);
}

void ResetThroughClass(uint8_t* base, const Calls& calls, uint32_t r1, const StackCall& site, uint32_t object) {
    SetWord(base, r1 - site.stack, r1 - site.back_chain);
    const uint32_t method = Method(base, object, po::kResetSlot);
    if (method == fn::kReset) {
        ResetObject(base, object);
    } else {
        CallFromFrame(calls, base, r1, site, method, {object});
    }
}

uint32_t PoolObjectKey(uint8_t*, uint32_t, uint32_t* length) {
    *length = 0;
    guest::LogRunning(once::kKey);
    return 0;
}

uint32_t AreaLightsKey(uint8_t*, uint32_t object, uint32_t* length) {
    *length = keys::kLength;
    guest::LogRunning(once::kAreaLightsKey);
    return object + keys::kAreaLightsKey;
}

uint32_t AreaModelKey(uint8_t*, uint32_t object, uint32_t* length) {
    *length = keys::kLength;
    guest::LogRunning(once::kAreaModelKey);
    return object + keys::kAreaModelKey;
}

// PoolObject::PoolObject leaves the previous link (+20) to the pool's Init.
void ConstructObject(uint8_t* base, uint32_t object, uint32_t header_size, uint32_t data_size, uint32_t index) {
    SetWord(base, object + po::kVtable, po::kBaseVtableWord);
    SetWord(base, object + po::kData, object + header_size);
    SetWord(base, object + po::kCapacity, data_size);
    SetWord(base, object + po::kUsed, 0);
    SetWord(base, object + po::kIndex, index);
    SetWord(base, object + po::kNext, object + header_size + data_size);
    SetWord(base, object + po::kReserved, 0);
    SetWord(base, object + po::kFlags, 0);
    SetWord(base, object + po::kExpiry, po::kNotExpiring);
    guest::LogRunning(once::kConstruct);
}

uint32_t SetKey(uint8_t* base, const Calls& calls, uint32_t r1, uint32_t object, uint32_t source) {
    const StackCall& key_site = stack_words::kAcquireKey;
    const uint32_t outer = r1 + key_site.back_chain;
    uint32_t length = 0;
    const uint32_t key = KeyOf(base, calls, outer, key_site, object, &length);
    if (length != 0 && key != 0 && !c_runtime::Memcpy(base, key, source, length)) {
        // Ranges the direct copy declines (across regions, or sharing memory):
        // the title's memcpy, so that whatever watches it sees the copy.
        CallFromFrame(calls, base, outer, stack_words::kAcquireMemcpy, fn::kMemcpy, {key, source, length});
    }
    guest::LogRunning(once::kSetKey);
    return key;
}

uint32_t KeyEquals(uint8_t* base, const Calls& calls, uint32_t r1, uint32_t object, uint32_t given) {
    const StackCall& key_site = stack_words::kFindKey;
    uint32_t length = 0;
    const uint32_t key = KeyOf(base, calls, r1 + key_site.back_chain, key_site, object, &length);
    uint32_t equal = 1;
    if (length != 0 && key != 0) {
        for (uint32_t n = 0; n < length; ++n) {
            if (base[static_cast<uint32_t>(key + n)] != base[static_cast<uint32_t>(given + n)]) {
                equal = 0;
                break;
            }
        }
    }
    guest::LogRunning(once::kKeyEquals);
    return equal;
}

uint32_t Pool(uint8_t* base, uint32_t pools, uint32_t i) {
    const uint32_t result = DescriptorOf(base, pools, i);
    guest::LogRunning(once::kPool);
    return result;
}

uint32_t PoolObjectAt(uint8_t* base, uint32_t pools, uint32_t i, uint32_t j) {
    const uint32_t result = ObjectOf(base, pools, i, j);
    guest::LogRunning(once::kObject);
    return result;
}

uint32_t Acquire(uint8_t* base, const Calls& calls, uint32_t r1, uint32_t pools, uint32_t i, uint32_t key) {
    SetWord(base, r1 - frames::kAcquire, r1);
    const uint32_t d = DescriptorOf(base, pools, i);
    const uint32_t object = Word(base, d + desc::kFreeHead);
    uint32_t result = 0xFFFFFFFFu;
    if (object != 0) {
        SetWord(base, object + po::kExpiry, po::kNotExpiring);
        UpdateFlags(base, object, 0, po::kInUse);
        SetKey(base, calls, r1 - frames::kAcquire, object, key);
        // Off the free list ...
        const uint32_t next_free = Word(base, object + po::kNext);
        SetWord(base, d + desc::kFreeHead, next_free);
        if (next_free != 0) SetWord(base, next_free + po::kPrevious, 0);
        // ... onto the head of the in-use list.
        const uint32_t head = Word(base, d + desc::kInUseHead);
        SetWord(base, object + po::kNext, head);
        SetWord(base, object + po::kPrevious, 0);
        if (head != 0) SetWord(base, head + po::kPrevious, object);
        SetWord(base, d + desc::kInUseHead, object);
        result = Word(base, object + po::kIndex);
    }
    guest::LogRunning(once::kAcquire);
    return result;
}

uint32_t Find(uint8_t* base, const Calls& calls, uint32_t r1, uint32_t pools, uint32_t i, uint32_t key) {
    SetWord(base, r1 - frames::kFind, r1);
    const uint32_t d = DescriptorOf(base, pools, i);
    uint32_t result = 0xFFFFFFFFu;
    for (uint32_t object = Word(base, d + desc::kInUseHead); object != 0; object = Word(base, object + po::kNext)) {
        if ((LoadFlags(base, object) & po::kInUse) != 0 && KeyEquals(base, calls, r1 - frames::kFind, object, key)) {
            result = Word(base, object + po::kIndex);
            break;
        }
    }
    guest::LogRunning(once::kFind);
    return result;
}

uint32_t LoadObject(uint8_t* base, const Calls& calls, uint32_t r1, uint32_t pools, uint32_t i, uint32_t j) {
    const StackCall& site = stack_words::kLoadObject;
    SetWord(base, r1 - site.stack, r1 - site.back_chain);
    const uint32_t object = ObjectOf(base, pools, i, j);
    if (object != 0) CallFromFrame(calls, base, r1, site, Method(base, object, po::kLoadSlot), {object});
    guest::LogRunning(once::kLoad);
    return object;
}

uint32_t Release(uint8_t* base, const Calls& calls, uint32_t r1, uint32_t pools, uint32_t i, uint32_t j) {
    const StackCall& site = stack_words::kReleaseReset;
    const uint32_t d = DescriptorOf(base, pools, i);
    const uint32_t object = ObjectOf(base, pools, i, j);
    const uint32_t next = Word(base, object + po::kNext);
    ResetThroughClass(base, calls, r1 + site.back_chain, site, object);
    // Out of the in-use list ...
    const uint32_t previous = Word(base, object + po::kPrevious);
    SetWord(base, previous != 0 ? previous + po::kNext : d + desc::kInUseHead, next);
    if (next != 0) SetWord(base, next + po::kPrevious, previous);
    // ... onto the head of the free list.
    const uint32_t free_head = Word(base, d + desc::kFreeHead);
    SetWord(base, object + po::kPrevious, 0);
    SetWord(base, object + po::kNext, free_head);
    if (free_head != 0) SetWord(base, free_head + po::kPrevious, object);
    SetWord(base, d + desc::kFreeHead, object);
    guest::LogRunning(once::kRelease);
    return next;
}

}  // namespace course_scenery
