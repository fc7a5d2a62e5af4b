// XACT's global settings object natively: the same words as the translated
// functions of qel_recomp.1401.cpp, frames aside.
#include "xact/settings.h"

#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "records/xact.h"

namespace xact {
namespace {

uint32_t Word(const uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }
uint32_t Half(const uint8_t* base, uint32_t address) { return guest::load_be<uint16_t>(base, address); }
void Put(uint8_t* base, uint32_t address, uint32_t value) { guest::store_be<uint32_t>(base, address, value); }

// True when the object's class table holds `function` at byte offset `slot`.
bool SlotHolds(const uint8_t* base, uint32_t object, uint32_t slot, uint32_t function) {
    return Word(base, Word(base, object) + slot) == function;
}
bool BufferSlotMatches(const uint8_t* base, uint32_t s) {
    return SlotHolds(base, s, settings::kSlotBuffer, fn::kSettingsGetBuffer);
}

// buffer + the table's offset (at `table` in the header) + stride x the
// index's low 16 bits.
uint32_t RecordOf(uint8_t* base, uint32_t s, uint32_t table, uint32_t stride, uint32_t index) {
    const uint32_t buffer = SettingsGetBuffer(base, s);
    return buffer + Word(base, buffer + table) + stride * (index & 0xFFFFu);
}

}  // namespace

void GlobalSettingsBaseConstruct(uint8_t* base, uint32_t s, uint32_t engine) {
    Put(base, s + settings::kEngine, engine);
    Put(base, s, settings::kBaseClassTable);
    Put(base, s + settings::kDspPreset, 0);
    guest::store_be<uint16_t>(base, s + settings::kRpcObjects, 0);
    for (const uint32_t at : {settings::kInstanceCounts, settings::kArray108, settings::kArray112, settings::kWord116,
                              settings::kVolumes, settings::kVariableArray, settings::kRpcRuntime}) {
        Put(base, s + at, 0);
    }
    QEL_LOG_ONCE("sub_825C3508 XACTGlobalSettingsBase::XACTGlobalSettingsBase");
}

void GlobalSettingsConstruct(uint8_t* base, uint32_t s, uint32_t engine) {
    QEL_LOG_ONCE("sub_825C21B0 XACTGlobalSettings::XACTGlobalSettings");
    GlobalSettingsBaseConstruct(base, s, engine);
    Put(base, s, settings::kClassTable);
    for (const uint32_t at : {settings::kBuffer, settings::kArgument5, settings::kArgument3, settings::kArgument4}) {
        Put(base, s + at, 0);
    }
}

uint32_t SettingsGetBuffer(uint8_t* base, uint32_t s) {
    QEL_LOG_ONCE("sub_825C2200 XACTGlobalSettings::GetBuffer");
    return Word(base, s + settings::kBuffer);
}

std::optional<uint32_t> SettingsGetNameBuckets(uint8_t* base, uint32_t s) {
    if (!BufferSlotMatches(base, s)) return std::nullopt;
    QEL_LOG_ONCE("sub_825C2208 XACTGlobalSettings::GetNameBuckets");
    const uint32_t buffer = SettingsGetBuffer(base, s);
    return buffer + Word(base, buffer + file::kBuckets);
}

std::optional<uint32_t> SettingsGetNameEntry(uint8_t* base, uint32_t s, uint32_t index) {
    if (!BufferSlotMatches(base, s)) return std::nullopt;
    QEL_LOG_ONCE("sub_825C2268 XACTGlobalSettings::GetNameEntry");
    return RecordOf(base, s, file::kNames, file::kNameEntrySize, index);
}

std::optional<uint32_t> SettingsGetPointer(uint8_t* base, uint32_t s, uint32_t offset) {
    if (!BufferSlotMatches(base, s)) return std::nullopt;
    QEL_LOG_ONCE("sub_825C22C8 XACTGlobalSettings::GetPointer");
    return SettingsGetBuffer(base, s) + offset;
}

std::optional<uint32_t> SettingsGetCategoryRecord(uint8_t* base, uint32_t s, uint32_t index) {
    if (!BufferSlotMatches(base, s)) return std::nullopt;
    QEL_LOG_ONCE("sub_825C23C8 XACTGlobalSettings::GetCategoryRecord");
    return RecordOf(base, s, file::kCategories, file::kCategorySize, index);
}

std::optional<uint32_t> SettingsGetVariableRecord(uint8_t* base, uint32_t s, uint32_t index) {
    if (!BufferSlotMatches(base, s)) return std::nullopt;
    QEL_LOG_ONCE("sub_825C2428 XACTGlobalSettings::GetVariableRecord");
    return RecordOf(base, s, file::kVariables, file::kVariableSize, index);
}

std::optional<uint32_t> SettingsGetNameEntryIndex(uint8_t* base, uint32_t s, uint32_t entry) {
    if (!SlotHolds(base, s, settings::kSlotNameBuckets, fn::kSettingsGetNameBuckets) || !BufferSlotMatches(base, s)) {
        return std::nullopt;
    }
    QEL_LOG_ONCE("sub_825C2548 XACTGlobalSettings::GetNameEntryIndex");
    const uint32_t buckets = *SettingsGetNameBuckets(base, s);
    const uint32_t count = Half(base, SettingsGetBuffer(base, s) + file::kBucketCount);
    return ((entry - (buckets + file::kBucketSize * count)) / file::kNameEntrySize) & 0xFFFFu;
}

std::optional<uint32_t> SettingsSetUpDspPreset(uint8_t* base, uint32_t s) {
    if (!BufferSlotMatches(base, s)) return std::nullopt;
    const bool presets = Half(base, Word(base, s + settings::kBuffer) + file::kDspPresetCount) != 0;
    const bool object = Word(base, s + settings::kDspPreset) != 0;
    if (presets != object) return std::nullopt;
    QEL_LOG_ONCE("sub_825C27C0 XACTGlobalSettings::SetUpDspPreset");
    return 0u;
}

std::optional<uint32_t> SettingsSetUpRpcs(uint8_t* base, uint32_t s) {
    if (Half(base, s + settings::kRpcObjects) != 0) return std::nullopt;
    QEL_LOG_ONCE("sub_825C2910 XACTGlobalSettings::SetUpRpcs");
    return 0u;
}

}  // namespace xact
