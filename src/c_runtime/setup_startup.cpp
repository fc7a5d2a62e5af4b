// The standard library's start-up steps: the float-conversion hooks, the
// pointer setters and the multibyte table.
#include "c_runtime/setup_functions.h"
#include "guest/byte_order.h"
#include "guest/once_log.h"

namespace c_runtime {

// Fills in the guest C library's start-up state with big-endian stores at fixed guest addresses.
// The float hooks and the pointer setters are plain stores that replace whatever was there, so
// repeating them is harmless to their own words. InitMbcTable instead checks a done mark, then
// passes the record found through the info pointer to SetSbcs, which rebuilds it with the two byte
// helpers.
void InitFloatConversions(uint8_t* base) {
    QEL_LOG_ONCE("sub_825A6DB0 _cfltcvt_init");
    uint32_t address = kFloatConversionHooks;
    for (uint32_t hook : kFloatConversionHookValues) {
        guest::store_be<uint32_t>(base, address, hook);
        address += 4;
    }
}

void SetHandler82971170(uint8_t* base, uint32_t value) { guest::store_be<uint32_t>(base, kHandler82971170, value); }

void SetHandler82971178(uint8_t* base, uint32_t value) { guest::store_be<uint32_t>(base, kHandler82971178, value); }

void SetInvalidParameterHandler(uint8_t* base, uint32_t value) {
    guest::store_be<uint32_t>(base, kInvalidParameterHandler, value);
}

void SetCriticalSectionInitializer(uint8_t* base, uint32_t value) {
    guest::store_be<uint32_t>(base, kCriticalSectionInitializer, value);
}

void SetDefaultCriticalSectionInitializer(uint8_t* base) {
    guest::store_be<uint32_t>(base, kDefaultCriticalSectionInitializerWord, kDefaultCriticalSectionInitializer);
}

namespace {

// Byte by byte in guest addresses, so a record anywhere stays in the window.
void ClearBytes(uint8_t* base, uint32_t address, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) guest::store_be<uint8_t>(base, address + i, 0);
}
void CopyBytes(uint8_t* base, uint32_t destination, uint32_t source, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i)
        guest::store_be<uint8_t>(base, destination + i, guest::load_be<uint8_t>(base, source + i));
}

}  // namespace

void SetSbcs(uint8_t* base, uint32_t record) {
    QEL_LOG_ONCE("sub_825B68C8 setSBCS");
    // These 257 bytes are all written again by the first copy below, so their final content comes
    // from the default table.
    ClearBytes(base, record + kMbcInfoCharacterTypes, kCharacterTypesSize);
    // The words cover offsets 0x4 to 0xF and the half-words 0x10 to 0x1B, ending where the
    // character types begin; the record's first word is left as it was.
    for (uint32_t i = 0; i < 3; ++i) guest::store_be<uint32_t>(base, record + kMbcInfoWords + 4 * i, 0);
    for (uint32_t i = 0; i < 6; ++i) guest::store_be<uint16_t>(base, record + kMbcInfoHalfWords + 2 * i, 0);
    CopyBytes(base, record + kMbcInfoCharacterTypes, kDefaultCharacterTypes, kCharacterTypesSize);
    // The character types end at 0x1C + 257 = 0x11D, so the two tables adjoin without overlapping.
    CopyBytes(base, record + kMbcInfoCaseMap, kDefaultCaseMap, kCaseMapSize);
}

uint32_t InitMbcTable(uint8_t* base) {
    // Any nonzero mark returns before the record pointer is read, so later calls leave the
    // record's content alone.
    if (guest::load_be<uint32_t>(base, kMbcDoneMark) != 0) return 0;
    const uint32_t record = guest::load_be<uint32_t>(base, kMbcInfoPointer);
    guest::store_be<uint32_t>(base, kMbcCodePage, kMbcCodePageValue);
    guest::store_be<uint32_t>(base, kMbcLcid, 0);
    SetSbcs(base, record);
    // Set last, once the code page, the locale word and the record are written.
    guest::store_be<uint32_t>(base, kMbcDoneMark, 1);
    return 0;
}

}  // namespace c_runtime
