/*
 * Holds two tables and the lookups that evaluate them: ChosenId turns a race slot's row into a
 * resource id, PartSlot a front-end part's row into a model slot. Both fetch the row with at(), so
 * an index past the table throws.
 */
#include "kind1_table_cells.h"

namespace pool_a_tests::kind1_tables {
namespace {

constexpr ChosenCell None(uint32_t slot) { return {slot, false, 0, {}, 0, false, 0, 0}; }
constexpr ChosenCell Fixed(uint32_t slot, uint32_t offset) { return {slot, true, 0, {}, offset, false, 0, 0}; }
// The second Term is filler: a count of 1 ends ChosenId's sum before it.
constexpr ChosenCell One(uint32_t slot, uint32_t param, uint32_t offset) {
    return {slot, true, 1, {Term{param, 1}, Term{}}, offset, false, 0, 0};
}

}  // namespace

// Rows must stay in slot order: ChosenId picks by position and does not read the slot field.
const std::array<ChosenCell, kChosenSlots> kChosen = {{
    One(0, 0, 3),
    {1, true, 2, {Term{0, 7}, Term{1, 1}}, 16, false, 0, 0},
    One(2, 2, 107),
    One(3, 3, 120),
    {4, true, 1, {Term{4, 1}, Term{}}, 133, true, 4, 13},
    One(5, 5, 146),
    One(6, 6, 154),
    None(7),
    One(8, 7, 157),
    None(9),
    One(10, 8, 169),
    One(11, 9, 173),
    One(12, 10, 178),
    Fixed(13, 177),
    None(14),
    One(15, 12, 184),
    Fixed(16, 189),
}};

const std::array<SlotCell, kFrontEndParts> kSlots = {{
    {0, true, 0, 0},
    {1, true, 7, 13},
    {2, true, 0, 104},
    {3, true, 0, 117},
    {4, true, 0, 130},
    {5, true, 0, 143},
    {6, true, 0, 151},
    {7, true, 0, 154},
    {8, true, 4, 157},
    {9, true, 4, 169},
    {10, true, 0, 181},
    {11, true, 0, 185},
    {12, true, 0, 190},
    {13, false, 0, 189},
    {14, true, 0, 196},
    {15, true, 0, 211},
}};

std::optional<uint32_t> ChosenId(uint32_t n, const Params& p, uint32_t slot) {
    const ChosenCell& c = kChosen.at(slot);
    if (!c.requested) return std::nullopt;
    // Slot 4 yields nothing at p4 = 13, while 12 gives base + 145.
    if (c.has_skip && p[c.skip_param] == c.skip_value) return std::nullopt;
    uint32_t id = RaceBase(n) + c.offset;
    // Slot 1 with n = 13, p0 = 2, p1 = 5: 13622 + 16 + 7 x 2 + 5 = 13657.
    for (uint32_t t = 0; t < c.terms; ++t) id += c.term[t].factor * p[c.term[t].param];
    return id;
}

uint32_t PartSlot(uint32_t part, uint32_t v, uint32_t s) {
    const SlotCell& c = kSlots.at(part);
    // Part 15 with v = 5 gives 216, one past the last model slot, and is returned as is.
    return (c.adds_variant ? v : 0u) + c.selector_factor * s + c.offset;
}

}  // namespace pool_a_tests::kind1_tables
