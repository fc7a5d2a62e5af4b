// The native refresh's checks of a car's choices against the car tables
// (the rules are in car_fields.h): each stored field, or the stand-in the
// refresh copies from when the field lies outside its table, and the mask of
// the fields that did.
#pragma once

#include <array>
#include <cstdint>

#include "car_specs/car_fields.h"

namespace car_specs::refresh_choices {

namespace cf = car_fields;

constexpr bool ModelInRange(uint32_t model, uint32_t spec_count) { return model < spec_count; }

constexpr bool EngineStageInRange(uint32_t stage) { return stage <= cf::kLastEngineStage; }

constexpr bool TireChoiceInRange(uint32_t group, uint32_t index) {
    if (group == 0) return true;
    if (group > cf::kLastTireGroup) return false;
    return index <= cf::kLastTire - cf::kTiresPerGroup * (group - 1);
}

constexpr bool WheelIdInRange(int32_t id, uint32_t wheel_count) { return static_cast<uint32_t>(id) <= wheel_count; }

constexpr bool PartIdInRange(uint32_t slot, int32_t id) {
    const cf::PartSlot& part = cf::kPartSlots[slot];
    if (slot == cf::kTable77Slot) return id <= static_cast<int32_t>(part.entries);
    return static_cast<uint32_t>(id) <= part.entries;
}

static_assert(TireChoiceInRange(0, 0xFFFFFFFFu) && TireChoiceInRange(1, 20) && !TireChoiceInRange(1, 21));
static_assert(TireChoiceInRange(4, 5) && TireChoiceInRange(5, 0) && !TireChoiceInRange(5, 1));
static_assert(!TireChoiceInRange(6, 0) && !TireChoiceInRange(0xFFFFFFFFu, 0) && !TireChoiceInRange(2, 0xFFFFFFFFu));
static_assert(WheelIdInRange(0, 0) && WheelIdInRange(8, 8) && !WheelIdInRange(9, 8) && !WheelIdInRange(-1, 8));
static_assert(PartIdInRange(3, -7) && PartIdInRange(3, 10) && !PartIdInRange(3, 11));
static_assert(PartIdInRange(7, 2) && !PartIdInRange(7, 3) && !PartIdInRange(0, -1));

struct TireChoice {
    uint32_t group;
    uint32_t index;
};

// The stand-ins of the choices: a tire choice outside the tires as group 0,
// an id outside its block as none (0).
inline TireChoice Tire(TireChoice stored) {
    return TireChoiceInRange(stored.group, stored.index) ? stored : TireChoice{0, stored.index};
}
inline int32_t PartId(uint32_t slot, int32_t stored) { return PartIdInRange(slot, stored) ? stored : 0; }

// Every choice the refresh uses, as it uses it.
struct Choices {
    uint32_t model = 0;
    uint32_t engine_stage = 0;
    std::array<TireChoice, 2> tires{};
    std::array<int32_t, 2> wheels{};
    std::array<int32_t, cf::kPartSlots.size()> parts{};  // in the order of cf::kPartSlots
    uint32_t selector = 0;                               // +1764: table 79 when non-zero
    uint32_t bad = 0;                                    // the car_fields mask
};

// The car's choices checked against the counts of the Params record.
Choices Read(const unsigned char* base, uint32_t car, uint32_t params);

// The parts checked against their tables: a part whose table does not hold
// the model's block (parts, Params::GetCarParts of the model the parts come
// from) is taken as none and named in the mask.
void CheckBlocks(const unsigned char* base, uint32_t params, const unsigned int* parts, Choices& c);

}  // namespace car_specs::refresh_choices
