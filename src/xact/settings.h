// XACT's global settings object natively (records/xact.h): its constructors
// and its plain readers of the settings file. The readers decline, with an
// empty optional, when the object's class table does not hold the readers
// they short-cut.
#pragma once

#include <cstdint>
#include <optional>

namespace xact {

void GlobalSettingsBaseConstruct(uint8_t* base, uint32_t settings, uint32_t engine);
void GlobalSettingsConstruct(uint8_t* base, uint32_t settings, uint32_t engine);

uint32_t SettingsGetBuffer(uint8_t* base, uint32_t settings);
std::optional<uint32_t> SettingsGetNameBuckets(uint8_t* base, uint32_t settings);
std::optional<uint32_t> SettingsGetNameEntry(uint8_t* base, uint32_t settings, uint32_t index);
std::optional<uint32_t> SettingsGetPointer(uint8_t* base, uint32_t settings, uint32_t offset);
std::optional<uint32_t> SettingsGetCategoryRecord(uint8_t* base, uint32_t settings, uint32_t index);
std::optional<uint32_t> SettingsGetVariableRecord(uint8_t* base, uint32_t settings, uint32_t index);
std::optional<uint32_t> SettingsGetNameEntryIndex(uint8_t* base, uint32_t settings, uint32_t entry);
// Load with MakeState's work: 0, or 0x8007000E when an allocation failed or
// the file failed its checks (nothing kept then, one error line). Declined
// for a buffer the native heap does not own.
std::optional<uint32_t> SettingsLoad(uint8_t* base, uint32_t settings, uint32_t buffer, uint32_t a3, uint32_t a4,
                                     uint32_t a5);
// 0 when there is nothing to set up; otherwise declined to XACT's own set-up.
std::optional<uint32_t> SettingsSetUpDspPreset(uint8_t* base, uint32_t settings);
std::optional<uint32_t> SettingsSetUpRpcs(uint8_t* base, uint32_t settings);

}  // namespace xact
