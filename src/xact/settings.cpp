// XACT's global settings object natively: the same words as the translated
// functions of qel_recomp.1401.cpp, frames aside.
#include "xact/settings.h"

#include <utility>

#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "memory/crt_allocators.h"
#include "records/xact.h"
#include "xact/guest_words.h"
#include "xact/categories.h"
#include "xact/variables.h"
#include "xact_settings_checks.h"

namespace xact {
namespace {

// The readers below take the buffer straight from its field where the translated code goes through
// this class table slot. If the slot holds another function, that short-cut could give a different
// buffer, so they decline.
bool BufferSlotMatches(const uint8_t* base, uint32_t s) {
    return SlotHolds(base, s, settings::kSlotBuffer, fn::kSettingsGetBuffer);
}

// buffer + the table's offset (at `table` in the header) + stride x the
// index's low 16 bits.
uint32_t RecordOf(uint8_t* base, uint32_t s, uint32_t table, uint32_t stride, uint32_t index) {
    const uint32_t buffer = SettingsGetBuffer(base, s);
    // Tables are found by offsets from the start of the buffer, not by guest addresses. With a
    // stride of 10 and a table offset of 0x40, index 0x10002 keeps its low half, 2, and gives
    // buffer + 0x40 + 20. The table's count is not consulted, so the index has to be in range
    // already.
    return buffer + Word(base, buffer + table) + stride * (index & 0xFFFFu);
}

}  // namespace

void GlobalSettingsBaseConstruct(uint8_t* base, uint32_t s, uint32_t engine) {
    Put(base, s + settings::kEngine, engine);
    Put(base, s, settings::kBaseClassTable);
    Put(base, s + settings::kDspPreset, 0);
    // This count is a halfword, so a 32-bit store here would also overwrite the two bytes after
    // it.
    guest::store_be<uint16_t>(base, s + settings::kRpcObjects, 0);
    // Zero stands for "not made yet". SettingsLoad later puts its five arrays in the matching
    // fields, and the variable array stays 0 when the file has no variables.
    for (const uint32_t at : {settings::kInstanceCounts, settings::kArray108, settings::kArray112, settings::kWord116,
                              settings::kVolumes, settings::kVariableArray, settings::kRpcRuntime}) {
        Put(base, s + at, 0);
    }
    QEL_LOG_ONCE("sub_825C3508 XACTGlobalSettingsBase::XACTGlobalSettingsBase");
}

void GlobalSettingsConstruct(uint8_t* base, uint32_t s, uint32_t engine) {
    QEL_LOG_ONCE("sub_825C21B0 XACTGlobalSettings::XACTGlobalSettings");
    GlobalSettingsBaseConstruct(base, s, engine);
    // The base constructor writes its own class table to this same word, so this store has to
    // follow it.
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
    // Two slots are short-cut here, so both are tested. The buffer test is also the one
    // GetNameBuckets makes, which is why its result can be dereferenced without a check.
    if (!SlotHolds(base, s, settings::kSlotNameBuckets, fn::kSettingsGetNameBuckets) || !BufferSlotMatches(base, s)) {
        return std::nullopt;
    }
    QEL_LOG_ONCE("sub_825C2548 XACTGlobalSettings::GetNameEntryIndex");
    const uint32_t buckets = *SettingsGetNameBuckets(base, s);
    const uint32_t count = Half(base, SettingsGetBuffer(base, s) + file::kBucketCount);
    // The inverse of GetNameEntry, taking the name entries to begin right after the last bucket.
    // An address three entry sizes past that point gives 3, and one inside an entry rounds down to
    // that entry.
    return ((entry - (buckets + file::kBucketSize * count)) / file::kNameEntrySize) & 0xFFFFu;
}

std::optional<uint32_t> SettingsLoad(uint8_t* base, uint32_t s, uint32_t buffer, uint32_t a3, uint32_t a4,
                                     uint32_t a5) {
    // Declining has to happen before the first store, because the translated function then runs
    // the whole load on the same object. The work below calls the native readers directly and
    // dereferences their optionals unchecked, relying on these slot tests.
    if (!BufferSlotMatches(base, s) || !SlotHolds(base, s, settings::kSlotVolumeByte, fn::kSettingsGetVolumeByte) ||
        !SlotHolds(base, s, settings::kSlotCategoryRecord, fn::kSettingsGetCategoryRecord) ||
        !SlotHolds(base, s, settings::kSlotVariableRecord, fn::kSettingsGetVariableRecord)) {
        return std::nullopt;
    }
    // The size the translated form asks the heap for; a buffer the native
    // heap does not own goes to the title's own query there.
    const std::optional<uint32_t> size = memory::crt::Msize(buffer);
    if (!size) return std::nullopt;
    QEL_LOG_ONCE("sub_825C26E0 XACTGlobalSettings::Load");
    if (const char* failed = xact_settings_checks::FirstFailedCheck(base, buffer, *size)) {
        xact_settings_checks::Report(buffer, *size, failed);
        return xact_settings_checks::kOutOfMemory;
    }
    Put(base, s + settings::kArgument4, a4);
    Put(base, s + settings::kArgument5, a5);
    Put(base, s + settings::kArgument3, a3);
    // GetBuffer and the record readers used further down go through this field, so it must be set
    // before MakeState's part begins.
    Put(base, s + settings::kBuffer, buffer);
    if (const uint32_t rpcs = Half(base, buffer + file::kRpcCount); rpcs != 0) {
        uint32_t objects = 0;
        uint32_t at = buffer + Word(base, buffer + file::kRpcs);
        // RPC records vary in length: 5 bytes, then 9 for each item counted by the byte at +2. A
        // record with 4 items is 5 + 36 = 41 bytes long, and the next starts there. Records whose
        // halfword at +3 is 3 or more are counted, and SettingsSetUpRpcs later tests that count.
        for (uint32_t r = 0; r < rpcs; ++r) {
            if (Half(base, at + 3) >= 3) ++objects;
            at += 5 + 9 * static_cast<uint32_t>(base[at + 2]);
        }
        guest::store_be<uint16_t>(base, s + settings::kRpcObjects, static_cast<uint16_t>(objects));
    }

    QEL_LOG_ONCE("sub_825C3B68 XACTGlobalSettings::MakeState");
    const uint32_t file_image = SettingsGetBuffer(base, s);
    const uint32_t c = Half(base, file_image + file::kCategoryCount);
    const uint32_t v = Half(base, file_image + file::kVariableCount);
    uint32_t arrays[4] = {};  // counts, volumes, +112, +108
    // Frees the arrays made so far, with the attributes they were allocated with. A failure at k =
    // 2 passes 2, which frees arrays 0 and 1.
    const auto give_back = [&](unsigned made) {
        for (unsigned k = 0; k < made; ++k) memory::crt::XMemFree(arrays[k], kChunkAttributes);
        return xact_settings_checks::kOutOfMemory;
    };
    // Each of the four arrays has one word per category.
    for (unsigned k = 0; k < 4; ++k) {
        arrays[k] = memory::crt::XMemAlloc(base, 4 * c, kChunkAttributes);
        if (arrays[k] == 0) return give_back(k);
    }
    uint32_t vars = 0;
    if (v != 0) {
        // The block starts with a word holding the element count, and the objects follow it. For 3
        // variables it is 3 * kSize + 4 bytes, with the first object at block + 4. The settings
        // keep that inner address, so freeing the block means stepping back 4 bytes.
        const uint32_t block = memory::crt::XMemAlloc(base, variable::kSize * v + 4, variable::kArrayAttributes);
        if (block == 0) return give_back(4);
        Put(base, block, v);
        vars = block + 4;
        for (uint32_t k = 0; k < v; ++k) VariableConstruct(base, vars + variable::kSize * k);
    }
    // The names follow the order of the allocation loop. Swapping two of them would put the arrays
    // in the wrong fields.
    const auto [counts, volumes, array112, array108] = arrays;
    // These three start at zero. The volumes are left out because their first values come from the
    // file.
    for (const auto& [array, field] : {std::pair{counts, settings::kInstanceCounts}, std::pair{array112, settings::kArray112},
                                       std::pair{array108, settings::kArray108}}) {
        for (uint32_t i = 0; i < c; ++i) Put(base, array + 4 * i, 0);
        Put(base, s + field, array);
    }
    for (uint32_t i = 0; i < c; ++i) {
        const uint32_t b = *SettingsGetVolumeByte(base, s, i);
        // The category's volume byte selects a word from a guest table: byte 2 reads the word at
        // kVolumeTable + 8.
        Put(base, volumes + 4 * i, Word(base, kVolumeTable + 4 * b));
    }
    Put(base, s + settings::kVolumes, volumes);
    const uint32_t engine = Word(base, s + settings::kEngine);
    for (uint32_t k = 0; k < v; ++k) {
        // k serves both as the variable's index and as the number of its record in the file, so
        // array order and file order stay the same.
        VariableInit(base, vars + variable::kSize * k, engine, 0, k, *SettingsGetVariableRecord(base, s, k));
    }
    // Stored once the variables are initialised. With no variables, vars is still 0 and the field
    // says so.
    Put(base, s + settings::kVariableArray, vars);
    return 0u;
}

std::optional<uint32_t> SettingsSetUpDspPreset(uint8_t* base, uint32_t s) {
    if (!BufferSlotMatches(base, s)) return std::nullopt;
    // This reads through the buffer field, so a settings file must have been loaded first.
    const bool presets = Half(base, Word(base, s + settings::kBuffer) + file::kDspPresetCount) != 0;
    const bool object = Word(base, s + settings::kDspPreset) != 0;
    // Nothing is left to do when the two agree: no presets and no object, or presets with the
    // object already made. Presets without an object, or an object without presets, goes to the
    // translated function.
    if (presets != object) return std::nullopt;
    QEL_LOG_ONCE("sub_825C27C0 XACTGlobalSettings::SetUpDspPreset");
    return 0u;
}

std::optional<uint32_t> SettingsSetUpRpcs(uint8_t* base, uint32_t s) {
    // SettingsLoad leaves this count at 0 when no RPC record qualifies. No slot test is needed,
    // since the object's own field is read directly.
    if (Half(base, s + settings::kRpcObjects) != 0) return std::nullopt;
    QEL_LOG_ONCE("sub_825C2910 XACTGlobalSettings::SetUpRpcs");
    return 0u;
}

}  // namespace xact
