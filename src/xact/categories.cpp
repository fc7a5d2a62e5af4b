// XACT's categories natively: the same words as the translated functions of
// qel_recomp.1402.cpp, frames aside.
#include "xact/categories.h"

#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/xact.h"
#include "xact/guest_words.h"
#include "xact/settings.h"

namespace xact {
namespace {

// The record readers' slots: +4 GetCategoryRecord and +44 GetBuffer.
bool RecordSlotsMatch(const uint8_t* base, uint32_t s) {
    // The readers below go straight to the native record lookup, which is exact just while both
    // slots hold the expected functions.
    return SlotHolds(base, s, settings::kSlotCategoryRecord, fn::kSettingsGetCategoryRecord) &&
           SlotHolds(base, s, settings::kSlotBuffer, fn::kSettingsGetBuffer);
}
// The walks' slots: +24 GetParentCategory and the record readers'.
bool WalkSlotsMatch(const uint8_t* base, uint32_t s) {
    return SlotHolds(base, s, settings::kSlotParentCategory, fn::kSettingsGetParentCategory) &&
           RecordSlotsMatch(base, s);
}

// The result is dereferenced without a test, so callers must have passed RecordSlotsMatch or
// WalkSlotsMatch first.
uint32_t Record(uint8_t* base, uint32_t s, uint32_t c) { return *SettingsGetCategoryRecord(base, s, c); }
// SettingsGetParentCategory tests the record slots again at each step; WalkSlotsMatch includes
// that test, so a caller that passed it gets a value here.
uint32_t Parent(uint8_t* base, uint32_t s, uint32_t c) { return *SettingsGetParentCategory(base, s, c); }

// The counts of c and its ancestors changed by step; the r3 value.
uint32_t CountUp(uint8_t* base, uint32_t s, uint32_t category, uint32_t step) {
    // Categories are 16-bit numbers, and the upper half of the argument is dropped before the end
    // marker is compared.
    uint32_t c = category & 0xFFFFu;
    if (c == category::kNone) return s;
    uint32_t last;
    // The category itself is counted first, then its ancestors. With 5 under 2 and 2 at the top,
    // the words at offsets 20 and 8 change and the result is 0xFFFF. The walk ends only at that
    // marker, so the parent links must not form a loop.
    do {
        const uint32_t at = Word(base, s + settings::kInstanceCounts) + 4 * c;
        // The addition wraps at 32 bits, which lets a step of 0xFFFFFFFF subtract one: 3 becomes
        // 2.
        Put(base, at, Word(base, at) + step);
        last = Parent(base, s, c);
        c = last & 0xFFFFu;
    } while (c != category::kNone);
    return last;
}

}  // namespace

std::optional<uint32_t> SettingsGetMaxInstances(uint8_t* base, uint32_t s, uint32_t c) {
    if (!RecordSlotsMatch(base, s)) return std::nullopt;
    QEL_LOG_ONCE("sub_825C2480 XACTGlobalSettings::GetMaxInstances");
    // The limit is a single byte, so the result lies between 0 and 255.
    return base[Record(base, s, c) + category::kLimit];
}

std::optional<uint32_t> SettingsGetInstanceBehavior(uint8_t* base, uint32_t s, uint32_t c) {
    if (!RecordSlotsMatch(base, s)) return std::nullopt;
    QEL_LOG_ONCE("sub_825C24B0 XACTGlobalSettings::GetInstanceBehavior");
    // The behaviour is held in bits 3 to 5: a byte of 0xED shifts to 29, and the mask leaves 5.
    return (base[Record(base, s, c) + category::kBehaviour] >> 3) & 7u;
}

std::optional<uint32_t> SettingsGetParentCategory(uint8_t* base, uint32_t s, uint32_t c) {
    if (!RecordSlotsMatch(base, s)) return std::nullopt;
    QEL_LOG_ONCE("sub_825C24E8 XACTGlobalSettings::GetParentCategory");
    // The halfword is widened without sign, so a top category gives 0x0000FFFF, the value the
    // walks stop at.
    return guest::load_be<uint16_t>(base, Record(base, s, c) + category::kParent);
}

std::optional<uint32_t> SettingsGetVolumeByte(uint8_t* base, uint32_t s, uint32_t c) {
    if (!RecordSlotsMatch(base, s)) return std::nullopt;
    QEL_LOG_ONCE("sub_825C2518 XACTGlobalSettings::GetVolumeByte");
    return base[Record(base, s, c) + category::kVolume];
}

std::optional<uint32_t> SettingsGetCategoryFlag(uint8_t* base, uint32_t s, uint32_t c) {
    if (!RecordSlotsMatch(base, s)) return std::nullopt;
    QEL_LOG_ONCE("sub_825C2618 XACTGlobalSettings::GetCategoryFlag");
    return base[Record(base, s, c) + category::kFlags] & 1u;
}

std::optional<uint32_t> SettingsIsInCategory(uint8_t* base, uint32_t s, uint32_t category, uint32_t ancestor) {
    if (!WalkSlotsMatch(base, s)) return std::nullopt;
    QEL_LOG_ONCE("sub_825C3548 XACTGlobalSettings::IsInCategory");
    uint32_t c = category & 0xFFFFu;
    const uint32_t a = ancestor & 0xFFFFu;
    if (c == category::kNone) return 0u;
    for (;;) {
        // The comparison comes before the climb, so a category counts as being in itself. An
        // ancestor of 0xFFFF never matches, because the walk leaves as soon as it reaches that
        // marker.
        if (c == a) return 1u;
        c = Parent(base, s, c) & 0xFFFFu;
        if (c == category::kNone) return 0u;
    }
}

std::optional<uint32_t> SettingsAddInstance(uint8_t* base, uint32_t s, uint32_t c) {
    if (!WalkSlotsMatch(base, s)) return std::nullopt;
    QEL_LOG_ONCE("sub_825C3F90 XACTGlobalSettings::AddInstance");
    // Ancestors are counted too, so a parent's count includes the instances of the categories
    // below it.
    return CountUp(base, s, c, 1);
}

std::optional<uint32_t> SettingsRemoveInstance(uint8_t* base, uint32_t s, uint32_t c) {
    if (!WalkSlotsMatch(base, s)) return std::nullopt;
    QEL_LOG_ONCE("sub_825C4000 XACTGlobalSettings::RemoveInstance");
    // Adding 0xFFFFFFFF takes one from the same chain of counts that SettingsAddInstance raises,
    // so the two must be called with the same category to balance.
    return CountUp(base, s, c, 0xFFFFFFFFu);
}

std::optional<uint32_t> SettingsSetCategoryVolume(uint8_t* base, uint32_t s, uint32_t category, double volume) {
    // The volume reader's slot is tested as well, since its native form is called directly below.
    if (!SlotHolds(base, s, settings::kSlotVolumeByte, fn::kSettingsGetVolumeByte) || !RecordSlotsMatch(base, s)) {
        return std::nullopt;
    }
    QEL_LOG_ONCE("sub_825C4070 XACTGlobalSettings::SetCategoryVolume");
    const uint32_t c = category & 0xFFFFu;
    const uint32_t b = *SettingsGetVolumeByte(base, s, c);
    // The volume byte picks a 4-byte float from the table: byte 10 reads offset 40.
    const double entry = ppc_ops::Lfs(base, kVolumeTable + 4 * b);
    // The product is rounded to single precision before it is stored in the category's word of the
    // volume array. The record's own byte stays unchanged.
    ppc_ops::Stfs(base, Word(base, s + settings::kVolumes) + 4 * c, ppc_ops::Frsp(ppc_ops::Fmul(volume, entry)));
    return b;
}

std::optional<uint32_t> EngineGetCategoryFlag(uint8_t* base, uint32_t engine, uint32_t c) {
    const uint32_t s = Word(base, engine + kEngineSettings);
    // Without a settings object there is no class table to test, and the flag reads as 0.
    if (s == 0) {
        QEL_LOG_ONCE("sub_825C0708 XACTEngine::GetCategoryFlag");
        return 0u;
    }
    if (!SlotHolds(base, s, settings::kSlotCategoryFlag, fn::kSettingsGetCategoryFlag) || !RecordSlotsMatch(base, s)) {
        return std::nullopt;
    }
    QEL_LOG_ONCE("sub_825C0708 XACTEngine::GetCategoryFlag");
    return SettingsGetCategoryFlag(base, s, c);
}

std::optional<uint32_t> EngineAddInstance(uint8_t* base, uint32_t engine, uint32_t c) {
    const uint32_t s = Word(base, engine + kEngineSettings);
    // The slots are tested here so that a decline comes before the log entry; a null settings
    // address must skip the test, which would read through it.
    if (s != 0 && !WalkSlotsMatch(base, s)) return std::nullopt;
    QEL_LOG_ONCE("sub_825C0598 XACTEngine::AddInstance");
    if (s == 0) return 0u;
    return SettingsAddInstance(base, s, c);
}

std::optional<uint32_t> EngineRemoveInstance(uint8_t* base, uint32_t engine, uint32_t c) {
    const uint32_t s = Word(base, engine + kEngineSettings);
    if (s != 0 && !WalkSlotsMatch(base, s)) return std::nullopt;
    QEL_LOG_ONCE("sub_825C05B0 XACTEngine::RemoveInstance");
    // With no settings there are no counts to lower, and 0 is returned as an answer, not as a
    // decline.
    if (s == 0) return 0u;
    return SettingsRemoveInstance(base, s, c);
}

}  // namespace xact
