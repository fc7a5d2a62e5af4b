// The car record's choices that the refresh checks against the car tables
// before it copies anything, and the one error line a refresh writes for a
// car whose choices reach outside them. Car records come from the user's
// storage (garage cars of the save data, the car entries of a saved race)
// and the title never compares a choice with its table, so a bad model,
// engine stage, tire choice, wheel id or part id would make the refresh copy
// about 2,000 bytes from wherever the sums point. Both forms of the refresh
// check the fields, each in its own code, and use a stand-in for the copy
// only: the record keeps what it holds.
//
// The rules (a field that breaks one is "bad"):
//   model (u32 +12): below the car specification count (Params +56), as
//     unsigned numbers; else model 0.
//   engine stage (u32 +1656): 0 to 15; else stage 0.
//   tire choice of a set (u32 group, u32 index): group 0 (tire 0, whatever
//     the index), or a group 1 to 5 whose tire 5 (g - 1) + i, the index
//     taken unsigned, is at most 20; else group 0.
//   wheel id (s32 +1728, +1736): taken unsigned, at most the wheel count
//     (Params +60), so 0 (the model's own wheel) to the count, never
//     negative; else 0.
//   part id (s32): taken unsigned, at most the entries of the table's block
//     (0 being none); table 77's id signed, at most 10 (0 and below being
//     none there); else none.
//   part table (74 to 82, 78 or 79 by the selector +1764): a part chosen
//     from it needs the model's block (Params::GetCarParts) to lie inside
//     the table, from its address to the next table's (table 83's for table
//     82), the tables lying back to back in one buffer; else none. A damaged
//     archive gives short tables, and the model is held only against the
//     car specification count.
//
// This header holds the rules' limits, the mask bits both forms build and
// the line's text, which is host output, not guest state.
#pragma once

#include <fmt/format.h>

#include <array>
#include <cstdint>
#include <string>

#include "base/log.h"
#include "car_specs/car_record.h"
#include "car_specs/records.h"
#include "guest/byte_order.h"

namespace car_specs::car_fields {

// The bits of a refresh's bad-field mask.
inline constexpr uint32_t kBadModel = 1u << 0;
inline constexpr uint32_t kBadEngineStage = 1u << 1;
inline constexpr uint32_t kBadTire0 = 1u << 2;
inline constexpr uint32_t kBadTire1 = 1u << 3;
inline constexpr uint32_t kBadWheel0 = 1u << 4;
inline constexpr uint32_t kBadWheel1 = 1u << 5;
inline constexpr uint32_t kFirstBadPart = 1u << 6;  // part slot k (kPartSlots) at kFirstBadPart << k
inline constexpr uint32_t kFirstShortTable = 1u << 14;  // part slot k's table without the block, << k

inline constexpr uint32_t kLastEngineStage = 15;
inline constexpr uint32_t kLastTireGroup = 5;
inline constexpr uint32_t kLastTire = 20;
inline constexpr uint32_t kTiresPerGroup = 5;

// The eight aero part choices, by table: the id's word in the record, the
// block's entries a model, the table's number.
struct PartSlot {
    uint32_t id;
    uint32_t entries;
    uint32_t table;  // 78 stands for 78 or 79, by the selector +1764
};
inline constexpr std::array<PartSlot, 8> kPartSlots = {{
    {car::kPart74, aero_part::BlockEntries(74), 74},
    {car::kPart75, aero_part::BlockEntries(75), 75},
    {car::kPart76, aero_part::BlockEntries(76), 76},
    {car::kPart77, aero_part::BlockEntries(77), 77},
    {car::kPart78Or79, aero_part::BlockEntries(78), 78},
    {car::kPart80, aero_part::BlockEntries(80), 80},
    {car::kPart81, aero_part::BlockEntries(81), 81},
    {car::kPart82, aero_part::BlockEntries(82), 82},
}};
// Tables 78 and 79 share a slot, so their blocks must hold as many entries.
static_assert(aero_part::BlockEntries(78) == aero_part::BlockEntries(79));
inline constexpr uint32_t kTable77Slot = 3;
inline constexpr uint32_t kTable78Or79Slot = 4;

inline constexpr uint32_t BadPart(uint32_t slot) { return kFirstBadPart << slot; }
inline constexpr uint32_t ShortTable(uint32_t slot) { return kFirstShortTable << slot; }

// The table a part slot takes its part from, as its index among the nine
// part tables (74 + index): slot 4 takes table 79 when the selector is set.
inline constexpr uint32_t TableIndexOf(uint32_t slot, uint32_t selector) {
    const uint32_t table = kPartSlots[slot].table;
    return (slot == kTable78Or79Slot && selector != 0 ? 79 : table) - tables::kFirstPartId;
}

// The bytes part table 74 + index holds: from its address to the next
// table's (table 83's for table 82); 0 when that lies before it.
inline uint32_t PartTableSize(const unsigned char* base, uint32_t params, uint32_t index) {
    const uint32_t table = guest::load_be<uint32_t>(base, params + tables::AddressWord(tables::kFirstPartId + index));
    const uint32_t end = guest::load_be<uint32_t>(base, params + tables::AddressWord(tables::kFirstPartId + index + 1));
    return end < table ? 0 : end - table;
}

// Whether the model block at guest address `block` lies inside part table
// 74 + index: at or after its address, and a whole block before its end.
inline bool BlockInTable(const unsigned char* base, uint32_t params, uint32_t index, uint32_t block) {
    const uint32_t table = guest::load_be<uint32_t>(base, params + tables::AddressWord(tables::kFirstPartId + index));
    const uint32_t size = PartTableSize(base, params, index);
    const uint32_t offset = block - table;
    return offset <= size && size - offset >= tables::kPartBlockSizes[index];
}

// The text of the line for the car at `car` with the mask `bad`: the stored
// value of every bad field, what the refresh used instead, and the counts the
// values were held against, read from the Params record as it stands.
inline std::string Line(const unsigned char* base, uint32_t car, uint32_t bad) {
    const auto word = [base](uint32_t address) { return guest::load_be<uint32_t>(base, address); };
    const uint32_t params = word(kParamsPointer);
    std::string text = fmt::format(
        "car refresh: the car at 0x{:08X} holds choices outside the car tables; refreshed with stand-ins, the "
        "record keeps its values:",
        car);
    const char* separator = " ";
    const auto add = [&](const std::string& part) {
        text += separator;
        text += part;
        separator = "; ";
    };
    if (bad & kBadModel)
        add(fmt::format("model {} of {} car specifications as model 0", word(car + car::kModel),
                        word(params + params::kSpecCount)));
    if (bad & kBadEngineStage) add(fmt::format("engine stage {} as stage 0", word(car + car::kEngineStage)));
    for (uint32_t set = 0; set < 2; ++set) {
        if (!(bad & (kBadTire0 << set))) continue;
        const uint32_t group = car + (set == 0 ? car::kTireGroup0 : car::kTireGroup1);
        add(fmt::format("set-{} tire group {} index {} as group 0", set, word(group), word(group + 4)));
    }
    for (uint32_t k = 0; k < 2; ++k) {
        if (!(bad & (kBadWheel0 << k))) continue;
        const int32_t id = static_cast<int32_t>(word(car + (k == 0 ? car::kWheelId0 : car::kWheelId1)));
        add(fmt::format("wheel id {} {} of {} wheels as the model's own wheel", k, id,
                        static_cast<int32_t>(word(params + params::kWheelCount))));
    }
    for (uint32_t slot = 0; slot < kPartSlots.size(); ++slot) {
        if (!(bad & BadPart(slot))) continue;
        const PartSlot& part = kPartSlots[slot];
        uint32_t table = part.table;
        if (slot == kTable78Or79Slot && word(car + car::kPart79Selector) != 0) table = 79;
        add(fmt::format("table-{} part {} of {} as none", table, static_cast<int32_t>(word(car + part.id)),
                        part.entries));
    }
    for (uint32_t slot = 0; slot < kPartSlots.size(); ++slot) {
        if (!(bad & ShortTable(slot))) continue;
        const uint32_t index = TableIndexOf(slot, word(car + car::kPart79Selector));
        add(fmt::format("table-{} part {} as none, the table holding {} model blocks and not this model's",
                        tables::kFirstPartId + index, static_cast<int32_t>(word(car + kPartSlots[slot].id)),
                        PartTableSize(base, params, index) / tables::kPartBlockSizes[index]));
    }
    return text;
}

// The line at error level, when the mask names a field and error lines are
// written.
inline void Report(const unsigned char* base, uint32_t car, uint32_t bad) {
    if (bad == 0 || !base::LevelEnabled(base::LogLevel::kError)) return;
    base::Log(base::LogLevel::kError, "{}", Line(base, car, bad));
}

}  // namespace car_specs::car_fields
