// The race set-up table as the title image holds it: the 23 entries of five
// route positions, up to forty section ids and a float, written into a
// guest image at the table's address in two sets. The plausible set is the
// title's table; the scrambled set moves every used pair half and id to
// another value (the unused ones stay -1, so the pair readers stop where
// they would), so that a table copied into the code shows. Each entry's
// float is the word the constant set keeps at the entry's float address.
#pragma once

#include <cstdint>
#include <vector>

#include "records/race_data.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace setups_test {

using test_support::GuestImage;
using test_support::physics::ConstantSet;

struct RoutePair {
    int16_t first;
    int16_t second;
    friend bool operator==(const RoutePair&, const RoutePair&) = default;
};
// A pair as the title packs it into one word: first half high.
constexpr uint32_t PairWord(RoutePair pair) {
    return static_cast<uint32_t>(static_cast<uint16_t>(pair.first)) << 16 | static_cast<uint16_t>(pair.second);
}
constexpr RoutePair kUnusedPair{-1, -1};

// One entry of the title's table: its used pairs and ids, and the address of
// the constant its float is.
struct SetupTableEntry {
    std::vector<RoutePair> pairs;
    std::vector<int32_t> ids;
    uint32_t float_address;
};
const std::vector<SetupTableEntry>& TitleSetupTable();

// Entry `key` as the set writes it: five pairs, forty ids, the float.
struct SetupEntry {
    RoutePair pairs[race_data::setup_entry::kPairCount];
    int32_t ids[race_data::setup_entry::kIdCount];
    uint32_t float_word;
};
SetupEntry EntryOf(uint32_t key, ConstantSet set);
// The 46 words of the entry in memory order.
std::vector<uint32_t> EntryWords(uint32_t key, ConstantSet set);
// The pair Pairs::Last gives for the entry: the one before the first unused
// pair, or the fifth.
RoutePair LastPairOf(uint32_t key, ConstantSet set);

// Writes the 23 entries at race_data::setup_entry::kTable.
void WriteSetupTable(const GuestImage& image, ConstantSet set);

}  // namespace setups_test
