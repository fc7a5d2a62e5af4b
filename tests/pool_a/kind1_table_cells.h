// The kind-1 object's two tables written down cell by cell from the title's
// behaviour, as a second, independent account for the object's tests to
// compare the translation against:
// - the chosen parts of a race car: for each of the 17 model slots, the
//   archive resource id requested from the car's parameter words p0 .. p14
//   and its model number n (ids of the race family from 197n + 11061), or no
//   request at all;
// - the part slots of the front end: for each part 0 .. 15 the model slot
//   that a variant v and a selector s name (front-end ids 226n + 894 + slot).
//
// All arithmetic is on u32 words and wraps, as the guest's does: a variant of
// 0xFFFFFFFF is one less, not an error. Bounding the answer (0 .. 215 in the
// front end) is the object's business, not the table's; the table gives the
// raw slot so that a test can put out-of-range slots to the object.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace pool_a_tests::kind1_tables {

inline constexpr uint32_t kChosenSlots = 17;
inline constexpr uint32_t kFrontEndParts = 16;  // parts 0 .. 15 (part 16 has no slot)
inline constexpr uint32_t kParamWords = 15;

using Params = std::array<uint32_t, kParamWords>;

// One term of a chosen part's id: factor x p[param].
struct Term {
    uint32_t param;
    uint32_t factor;
};

struct ChosenCell {
    uint32_t slot;
    bool requested;  // false: the slot's block is never touched
    uint32_t terms;  // how many of `term` are used (0 .. 2)
    std::array<Term, 2> term;
    uint32_t offset;  // added to the race base 197n + 11061
    bool has_skip;    // the slot is not requested when p[skip_param] == skip_value
    uint32_t skip_param;
    uint32_t skip_value;
};

struct SlotCell {
    uint32_t part;
    bool adds_variant;         // false: the slot is fixed, whatever the variant
    uint32_t selector_factor;  // slot gains factor x s
    uint32_t offset;
};

extern const std::array<ChosenCell, kChosenSlots> kChosen;
extern const std::array<SlotCell, kFrontEndParts> kSlots;

// The race family's base for model number n.
constexpr uint32_t RaceBase(uint32_t n) { return 197u * n + 11061u; }
// The front-end id of model slot k for model number n.
constexpr uint32_t FrontEndId(uint32_t n, uint32_t k) { return 226u * n + 894u + k; }

// The id requested for chosen slot `slot` (0 .. 16), or nothing.
std::optional<uint32_t> ChosenId(uint32_t n, const Params& p, uint32_t slot);

// The slot of front-end part `part` (0 .. 15) for variant v and selector s.
uint32_t PartSlot(uint32_t part, uint32_t v, uint32_t s);

}  // namespace pool_a_tests::kind1_tables
