/*
 * Walks a fixed guest table of effect slots, taking each word as an object's address and zero as
 * an empty slot, to mark, toggle or destroy what it finds. The slots are read afresh on every
 * walk, so an effect whose slot DestroyRace has cleared is passed over by later ones. Destructors
 * are reached through the caller's callback; the other work is done directly on guest memory.
 */
#include "post_effects/race_effects.h"

#include "guest/byte_order.h"
#include "post_effects/once_lines.h"
#include "records/post_effects.h"

namespace post_effects {

namespace {

using guest::load_be;
using guest::store_be;

uint32_t SlotEffect(const uint8_t* base, uint32_t slot) { return load_be<uint32_t>(base, table::Slot(slot)); }

// Not a bitwise flip: a word of 5 becomes 0, and 1 on the next call.
void ToggleWord(uint8_t* base, uint32_t address) {
    store_be<uint32_t>(base, address, load_be<uint32_t>(base, address) == 0 ? 1u : 0u);
}

}  // namespace

void MarkUpdated(uint8_t* base) {
    for (uint32_t slot = 0; slot < table::kEffectSlots; ++slot) {
        const uint32_t object = SlotEffect(base, slot);
        if (object != 0) store_be<uint32_t>(base, object + effect::kUpdated, 1u);
    }
    guest::LogRunning(once::kMarkUpdated);
}

void ToggleScreenObjectHidden(uint8_t* base, uint32_t object) {
    guest::LogRunning(once::kToggleHidden);
    const uint32_t hidden = object + screen_object::kHidden;
    store_be<uint8_t>(base, hidden, load_be<uint8_t>(base, hidden) == 0 ? 1 : 0);
}

uint32_t ToggleRaceEffects(uint8_t* base, uint32_t race) {
    guest::LogRunning(once::kToggleEffects);
    for (uint32_t offset : race_record::kScreenObjects) {
        const uint32_t object = load_be<uint32_t>(base, race + offset);
        if (object != 0) ToggleScreenObjectHidden(base, object);
    }
    guest::LogRunning(once::kToggleNoHistory);
    for (uint32_t slot = 0; slot < table::kEffectSlots; ++slot) {
        const uint32_t object = SlotEffect(base, slot);
        if (object != 0) ToggleWord(base, object + effect::kNoHistory);
    }
    // The scenery word holds an address, and the XOR keeps the other bits of the flags word found
    // from it.
    const uint32_t scenery_flags = load_be<uint32_t>(base, race_record::kSceneryWord) + race_record::kSceneryFlags;
    store_be<uint32_t>(base, scenery_flags, load_be<uint32_t>(base, scenery_flags) ^ race_record::kSceneryEffectsBit);
    ToggleWord(base, load_be<uint32_t>(base, race_record::kSceneWord) + race_record::kSceneEffectsWord);
    return load_be<uint32_t>(base, race + race_record::kScreenObjects[2]);
}

uint32_t DestroyRace(uint8_t* base, const DestroyCallback& destroy) {
    guest::LogRunning(once::kDestroyRace);
    uint32_t last = 0;
    for (uint32_t slot = 0; slot < table::kEffectSlots; ++slot) {
        const uint32_t object = SlotEffect(base, slot);
        // Set ahead of both skips, so a kept effect in the last slot yields its address and an
        // empty one 0, whatever earlier destructors returned.
        last = object;
        if (object == 0) continue;
        if ((load_be<uint32_t>(base, object + effect::kFlags) & descriptor::kKeepFlag) != 0) continue;
        const uint32_t class_table = load_be<uint32_t>(base, object + effect::kTable);
        last = destroy(load_be<uint32_t>(base, class_table + 4u * effect::kSlotDelete), object);
        // Cleared after the call, so the slot still holds the effect when its destructor starts.
        store_be<uint32_t>(base, table::Slot(slot), 0u);
    }
    return last;
}

}  // namespace post_effects
