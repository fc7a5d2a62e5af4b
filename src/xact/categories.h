// XACT's categories natively (records/xact.h): the record readers, the walks
// up the category tree, the instance counts, a category's volume and the
// engine's entries. Each declines, with an empty optional, when the settings'
// class table does not hold the readers it short-cuts.
#pragma once

#include <cstdint>
#include <optional>

namespace xact {

std::optional<uint32_t> SettingsGetMaxInstances(uint8_t* base, uint32_t settings, uint32_t category);
std::optional<uint32_t> SettingsGetInstanceBehavior(uint8_t* base, uint32_t settings, uint32_t category);
std::optional<uint32_t> SettingsGetParentCategory(uint8_t* base, uint32_t settings, uint32_t category);
std::optional<uint32_t> SettingsGetVolumeByte(uint8_t* base, uint32_t settings, uint32_t category);
std::optional<uint32_t> SettingsGetCategoryFlag(uint8_t* base, uint32_t settings, uint32_t category);
std::optional<uint32_t> SettingsIsInCategory(uint8_t* base, uint32_t settings, uint32_t category, uint32_t ancestor);
// The r3 value: the settings' address for the category 0xFFFF, else 0xFFFF.
std::optional<uint32_t> SettingsAddInstance(uint8_t* base, uint32_t settings, uint32_t category);
std::optional<uint32_t> SettingsRemoveInstance(uint8_t* base, uint32_t settings, uint32_t category);
// The r3 value: the category's volume byte.
std::optional<uint32_t> SettingsSetCategoryVolume(uint8_t* base, uint32_t settings, uint32_t category, double volume);
std::optional<uint32_t> EngineGetCategoryFlag(uint8_t* base, uint32_t engine, uint32_t category);
std::optional<uint32_t> EngineAddInstance(uint8_t* base, uint32_t engine, uint32_t category);
std::optional<uint32_t> EngineRemoveInstance(uint8_t* base, uint32_t engine, uint32_t category);

}  // namespace xact
