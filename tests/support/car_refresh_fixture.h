// Car entries and the car tables as the refresh meets them: the tables
// written as the load leaves them (car specifications and wheels swapped,
// the part tables as stored), a Params record with the counts, and car
// entries whose choices a test states field by field, every other byte of
// the entry a pattern so that a stray write shows. Header-only, for the
// refresh suite and the car tables' benchmark alike.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "car_specs/car_record.h"
#include "car_specs/records.h"
#include "support/car_tables.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace test_support::car_refresh {

namespace ct = car_tables;

// Where the records lie.
inline constexpr uint32_t kParams = 0x44000000u;
inline constexpr uint32_t kBuffer = 0x44100000u;
inline constexpr uint32_t kCars = 0x48000000u;  // car entries, kCarEntrySize apart
inline constexpr uint32_t kCarEntrySize = car_specs::car_entry::kSize;

constexpr uint32_t CarEntry(uint32_t i) { return kCars + kCarEntrySize * i; }

// `specs` car specifications (each its own pattern), `part_models` blocks in
// each part table (by default one for every specification), and `wheels`
// wheels of file models 0, 0, 1, 1, ...
inline ct::Tables MakeTables(uint32_t specs, uint32_t wheels, uint32_t part_models = 0) {
    ct::TablesDescription description;
    for (uint32_t s = 0; s < specs; ++s) {
        ct::CarSpecDescription spec;
        spec.seed = static_cast<uint8_t>(3 + 7 * s);
        spec.own_wheel_model = s;
        description.car_specs.push_back(spec);
    }
    for (uint32_t w = 0; w < wheels; ++w) description.wheel_models.push_back(w / 2);
    description.part_models = part_models != 0 ? part_models : specs;
    description.table83_records = 1;
    return ct::Generate(description);
}

// The tables' addresses when the buffer lies at `buffer`.
inline uint32_t TableAddress(const ct::Tables& tables, uint32_t id, uint32_t buffer = kBuffer) {
    return buffer + tables.OffsetOf(id);
}
inline uint32_t SpecAddress(const ct::Tables& tables, uint32_t model, uint32_t buffer = kBuffer) {
    return TableAddress(tables, ct::kCarSpecsId, buffer) + ct::kCarSpecSize * model;
}

// The title's constants of `set`, the tables in the buffer as the load
// leaves them, and the Params record at `params` with the pointer word,
// the tables' addresses and the two counts.
inline void PlaceLoaded(const GuestImage& image, const ct::Tables& tables, physics::ConstantSet set,
                        uint32_t params = kParams, uint32_t buffer = kBuffer) {
    namespace p = car_specs::params;
    physics::WriteTitleConstants(image, set);
    const uint32_t k30 = physics::TitleWordValue(physics::kOneWord, set);
    const uint32_t k34 = physics::TitleWordValue(physics::kZeroWord, set);
    ct::WriteTables(image, buffer, tables);
    const std::vector<uint8_t>& specs = tables.File(ct::kCarSpecsId);
    const uint32_t spec_count = static_cast<uint32_t>(specs.size() / ct::kCarSpecSize);
    for (uint32_t m = 0; m < spec_count; ++m) {
        const std::span<const uint8_t> file(specs.data() + ct::kCarSpecSize * m, ct::kCarSpecSize);
        image.WriteBytes(SpecAddress(tables, m, buffer), ct::SwappedCarSpec(file, k30, k34));
    }
    const std::vector<uint8_t>& wheels = tables.File(ct::kWheelsId);
    const uint32_t wheel_count = static_cast<uint32_t>(wheels.size() / ct::kWheelSize);
    for (uint32_t w = 0; w < wheel_count; ++w) {
        const std::span<const uint8_t> file(wheels.data() + ct::kWheelSize * w, ct::kWheelSize);
        image.WriteBytes(TableAddress(tables, ct::kWheelsId, buffer) + ct::kWheelSize * w, ct::LoadedWheel(file));
    }
    image.Write<uint32_t>(car_specs::kParamsPointer, params);
    image.Write<uint32_t>(params + p::kPending, 0);
    image.Write<uint32_t>(params + p::kBuffer, buffer);
    for (uint32_t id = ct::kFirstId; id <= ct::kLastId; ++id)
        image.Write<uint32_t>(params + car_specs::tables::AddressWord(id), TableAddress(tables, id, buffer));
    image.Write<uint32_t>(params + p::kSpecCount, spec_count);
    image.Write<uint32_t>(params + p::kWheelCount, wheel_count);
    for (uint32_t m = 0; m < p::kFirstWheelEntries; ++m)
        image.Write<uint32_t>(params + p::kFirstWheel + 4 * m, 0xFFFFFFFFu);
}

// Sets the car specification's shared-parts byte of a model.
inline void SetSharedParts(const GuestImage& image, const ct::Tables& tables, uint32_t model, uint8_t value) {
    image.Write<uint8_t>(SpecAddress(tables, model) + car_specs::car_spec::kSharedPartsByte, value);
}

// A car's choices, field by field.
struct Choices {
    uint32_t model = 0;
    uint32_t engine_stage = 0;
    std::array<uint32_t, 2> tire_group{};
    std::array<uint32_t, 2> tire_index{};
    std::array<int32_t, 2> wheel{};
    std::array<int32_t, 2> inch_up{};
    // The part ids of tables 74, 75, 76, 77, 78 or 79, 80, 81 and 82.
    std::array<int32_t, 8> parts{};
    uint32_t selector = 0;  // +1764: table 79 when non-zero
};

// The part id words, in the order of Choices::parts.
inline constexpr std::array<uint32_t, 8> kPartIdWords = {
    car_specs::car::kPart74,     car_specs::car::kPart75, car_specs::car::kPart76, car_specs::car::kPart77,
    car_specs::car::kPart78Or79, car_specs::car::kPart80, car_specs::car::kPart81, car_specs::car::kPart82};

inline void WriteChoices(const GuestImage& image, uint32_t car, const Choices& c) {
    namespace k = car_specs::car;
    image.Write<uint32_t>(car + k::kModel, c.model);
    image.Write<uint32_t>(car + k::kEngineStage, c.engine_stage);
    image.Write<uint32_t>(car + k::kTireGroup0, c.tire_group[0]);
    image.Write<uint32_t>(car + k::kTireIndex0, c.tire_index[0]);
    image.Write<uint32_t>(car + k::kTireGroup1, c.tire_group[1]);
    image.Write<uint32_t>(car + k::kTireIndex1, c.tire_index[1]);
    image.Write<int32_t>(car + k::kWheelId0, c.wheel[0]);
    image.Write<int32_t>(car + k::kInchUp0, c.inch_up[0]);
    image.Write<int32_t>(car + k::kWheelId1, c.wheel[1]);
    image.Write<int32_t>(car + k::kInchUp1, c.inch_up[1]);
    for (uint32_t k = 0; k < kPartIdWords.size(); ++k) image.Write<int32_t>(car + kPartIdWords[k], c.parts[k]);
    image.Write<uint32_t>(car + k::kPart79Selector, c.selector);
}

// A whole car entry: the pattern `seed` in every byte, then the choices.
inline void WriteCar(const GuestImage& image, uint32_t car, const Choices& c, uint32_t seed = 0x5D) {
    std::vector<uint8_t> bytes(kCarEntrySize);
    for (uint32_t i = 0; i < kCarEntrySize; ++i) bytes[i] = ct::PatternByte(seed, i);
    image.WriteBytes(car, bytes);
    WriteChoices(image, car, c);
}

}  // namespace test_support::car_refresh
