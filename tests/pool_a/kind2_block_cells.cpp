/*
 * Lays out the packing as a constant table and evaluates one entry at a time. The table holds
 * offsets and rules but no values, while Apply sees a value and a rule but no offset, so the same
 * entries serve a real image or a made-up word.
 */
#include "kind2_block_cells.h"

namespace pool_a_tests::kind2_block {

namespace {
namespace QEL_TEST_UNIT {
constexpr std::array<Cell, kWords> MakeCells() {
    std::array<Cell, kWords> cells{};
    // Words 0 .. 4 from the kind-1 block's words 5, 6, 7, 8 and 10.
    cells[0] = {0, kKind1Block + 4 * 5, Rule::kPlusFiveAboveFive};  // +3764
    cells[1] = {1, kKind1Block + 4 * 6, Rule::kCopy};               // +3768
    cells[2] = {2, kKind1Block + 4 * 7, Rule::kCopy};               // +3772
    cells[3] = {3, kKind1Block + 4 * 8, Rule::kCopy};               // +3776
    cells[4] = {4, kKind1Block + 4 * 10, Rule::kPlusSevenFromFour};  // +3784
    // Word 5: the car model's code 12.
    cells[5] = {5, kCode12, Rule::kCopy};
    // Words 6 .. 35: the kind-3 block's 30 words in order.
    for (uint32_t i = 0; i < 30; ++i) cells[6 + i] = {6 + i, kKind3Block + 4 * i, Rule::kCopy};
    return cells;
}
static_assert(kKind1Block + 4 * 5 == 3764 && kKind1Block + 4 * 10 == 3784);
// The last kind-3 word sits at 3804 + 116 = 3920, so that block ends exactly where the kind-2
// block begins, at 3924.
static_assert(kKind3Block + 4 * 29 == 3920 && kKind3Block + 120 == kKind2Block);
}  // namespace QEL_TEST_UNIT
}  // namespace

const std::array<Cell, kWords> kCells = QEL_TEST_UNIT::MakeCells();

uint32_t Apply(Rule rule, uint32_t source) {
    switch (rule) {
        case Rule::kCopy:
            return source;
        case Rule::kPlusFiveAboveFive:
            return source > 5u ? source + 5u : source;
        case Rule::kPlusSevenFromFour:
            return source < 4u ? source : source + 7u;
    }
    // Reached only by a value outside the three enumerators, which passes the word through.
    return source;
}

}  // namespace pool_a_tests::kind2_block
