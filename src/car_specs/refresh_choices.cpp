#include "car_specs/refresh_choices.h"

#include "car_specs/car_record.h"
#include "car_specs/records.h"
#include "guest/byte_order.h"

namespace car_specs::refresh_choices {
namespace {

uint32_t Word(const unsigned char* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }

}  // namespace

// qel-fix: the title copies from whatever each choice makes of the tables;
// a choice outside its table is taken as its stand-in here and named in the
// mask, so that the refresh copies only from the tables.
Choices Read(const unsigned char* base, uint32_t car, uint32_t params) {
    Choices c;
    const uint32_t spec_count = Word(base, params + params::kSpecCount);
    const uint32_t wheel_count = Word(base, params + params::kWheelCount);

    c.model = Word(base, car + car::kModel);
    if (!ModelInRange(c.model, spec_count)) {
        c.model = 0;
        c.bad |= cf::kBadModel;
    }
    c.engine_stage = Word(base, car + car::kEngineStage);
    if (!EngineStageInRange(c.engine_stage)) {
        c.engine_stage = 0;
        c.bad |= cf::kBadEngineStage;
    }
    const uint32_t groups[2] = {car::kTireGroup0, car::kTireGroup1};
    for (uint32_t set = 0; set < 2; ++set) {
        const TireChoice stored{Word(base, car + groups[set]), Word(base, car + groups[set] + 4)};
        c.tires[set] = Tire(stored);
        if (!TireChoiceInRange(stored.group, stored.index)) c.bad |= cf::kBadTire0 << set;
    }
    const uint32_t wheels[2] = {car::kWheelId0, car::kWheelId1};
    for (uint32_t k = 0; k < 2; ++k) {
        c.wheels[k] = static_cast<int32_t>(Word(base, car + wheels[k]));
        if (!WheelIdInRange(c.wheels[k], wheel_count)) {
            c.wheels[k] = 0;
            c.bad |= cf::kBadWheel0 << k;
        }
    }
    for (uint32_t slot = 0; slot < cf::kPartSlots.size(); ++slot) {
        const int32_t stored = static_cast<int32_t>(Word(base, car + cf::kPartSlots[slot].id));
        c.parts[slot] = PartId(slot, stored);
        if (!PartIdInRange(slot, stored)) c.bad |= cf::BadPart(slot);
    }
    c.selector = Word(base, car + car::kPart79Selector);
    return c;
}

// qel-fix: the title copies a chosen part from its table's block for the
// model wherever the block lies; a block outside its table is taken as no
// part.
void CheckBlocks(const unsigned char* base, uint32_t params, const unsigned int* parts, Choices& c) {
    for (uint32_t slot = 0; slot < cf::kPartSlots.size(); ++slot) {
        const int32_t id = c.parts[slot];
        const bool chosen = slot == cf::kTable77Slot ? id > 0 : id != 0;
        if (!chosen) continue;
        const uint32_t index = cf::TableIndexOf(slot, c.selector);
        if (cf::BlockInTable(base, params, index, parts[index])) continue;
        c.parts[slot] = 0;
        c.bad |= cf::ShortTable(slot);
    }
}

}  // namespace car_specs::refresh_choices
