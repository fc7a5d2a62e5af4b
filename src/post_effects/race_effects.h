// The operations the race runs on all post effects at once: the updated
// marks, the race's display toggle (with the screen objects' hidden bytes
// and the no-history switches inside it) and the teardown at race end.
#pragma once

#include <cstdint>
#include <functional>

namespace post_effects {

// PostEffects::MarkUpdated (0x82133A08): +48 = 1 on every live effect of
// slots 0 to 14.
void MarkUpdated(uint8_t* base);

// ScreenObject::ToggleHidden (0x8212EDE0): the object's byte +25 becomes 1
// when it was 0, else 0.
void ToggleScreenObjectHidden(uint8_t* base, uint32_t object);

// Race::ToggleEffects (0x8215B690) on the race record: the three screen
// objects' hidden bytes, every live effect's no-history switch
// (PostEffects::ToggleNoHistory, 0x82133A38), the scenery's bit 0x4000 and
// the scene's word +5048. Returns the race record's word +31160.
uint32_t ToggleRaceEffects(uint8_t* base, uint32_t race);

// Calls the translated function at `function` with (effect, 1) and returns
// what it leaves in r3.
using DestroyCallback = std::function<uint32_t(uint32_t function, uint32_t effect)>;

// PostEffects::DestroyRace (0x82133A70): every live effect of slots 0 to 14
// without the keep bit is destroyed through its table's slot 1, in slot
// order, and its slot cleared. Returns what the loop leaves of slot 14, as
// the translated loop leaves it in r3: its word, or its destructor's result
// when it was destroyed.
uint32_t DestroyRace(uint8_t* base, const DestroyCallback& destroy);

}  // namespace post_effects
