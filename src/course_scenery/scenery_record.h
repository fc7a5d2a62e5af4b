// The scenery record's small functions natively: making a record current and
// clearing its lists and load state, clearing the current global, the model
// asset lookup of the scenery configuration and the model list's set-up.
#pragma once

#include <cstdint>

namespace course_scenery {

// Scenery::Init(record): the record current (0x826C5514), its lists and
// load state cleared. Answers what the title's function leaves in r3: the
// current scenery + 144.
uint32_t InitScenery(uint8_t* base, uint32_t record);
// Scenery::ClearGlobal(): the current scenery global 0.
void ClearGlobal(uint8_t* base);
// SceneryConfig::ModelAsset(config, a, m) -> the resource id of model m of
// area a, or 0xFFFFFFFF.
uint32_t ModelAsset(uint8_t* base, uint32_t config, uint32_t a, uint32_t m);
// ModelList::Init(list): the 64 nodes chained, no first node, count 0.
void ModelListInit(uint8_t* base, uint32_t list);

}  // namespace course_scenery
