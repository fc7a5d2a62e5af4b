/*
 * Keeps the expected contents of the race set-up table and builds from them the words that tests
 * compare against or place in an image. EntryOf turns a row of the title's table into a full
 * entry, padding the unused places and, for the scrambled set, moving the used ones. EntryWords
 * flattens that entry into image order, and WriteSetupTable stores the words of each key in turn.
 * LastPairOf reads the same built entry, so expected values and written values follow one path.
 */
#include "setups_table.h"

#include <gtest/gtest.h>

namespace setups_test {

namespace entry = race_data::setup_entry;
namespace words = test_support::physics::race_words;
namespace physics = test_support::physics;

namespace {

constexpr uint32_t kFloatE = test_support::physics::ai_words::kCarFactorNumerator;  // 0x82001FD4, 1.2

// The scrambled set's moves: every used half and id is xor-ed with its own
// mask and the entry's key, so that no entry keeps the title's values and no
// two entries share theirs.
constexpr uint16_t kFirstMask = 0x0155;
constexpr uint16_t kSecondMask = 0x00AA;
// The key is added before the xor, so id 135 (0x87) of key 0 becomes 0x87 ^ 0x123 = 0x1A4, or 420.
constexpr uint32_t kIdMask = 0x00000123u;

// Both masks and the table's halves lie below 0x400, so the key sits alone in the bits above them.
// For key 1, half 182 (0xB6) becomes 0xB6 ^ 0x555 = 0x5E3, or 1507. Up to key 22 the sum stays
// below 0x8000, so a moved half is never negative and cannot look like the -1 that LastPairOf
// stops at.
int16_t Moved(int16_t half, uint16_t mask, uint32_t key) {
    return static_cast<int16_t>(static_cast<uint16_t>(half) ^ static_cast<uint16_t>(mask + 0x400 * key));
}

}  // namespace

// A row's position is its key, so rows must not be reordered: the start tests reach key 0 as type
// 20 and key 11 as type 14. The table is built on the first call and shared by reference
// afterwards.
const std::vector<SetupTableEntry>& TitleSetupTable() {
    static const std::vector<SetupTableEntry> table = {
        {{{248, 0}, {258, 79}, {269, 132}, {278, 171}, {247, 0}}, {135, 258, 269, 278, 247}, words::kSetupFloatC},
        {{{182, 0}, {216, 67}, {204, 244}, {187, 4}, {181, 88}}, {132, 216, 204, 187, 181}, words::kSetupFloatC},
        {{{114, 0}, {216, 8}, {4, 70}, {139, 6}, {112, 296}}, {130, 216, 4, 139, 112}, words::kSetupFloatD},
        {{{107, 0}, {92, 169}, {13, 46}, {278, 109}, {105, 152}}, {129, 92, 13, 278, 105}, words::kSetupFloatD},
        {{{199, 0}, {30, 170}, {31, 16}, {45, 368}, {193, 22}}, {134, 30, 31, 45, 193}, words::kSetupFloatB},
        {{{187, 0}, {55, 490}, {66, 62}, {75, 320}, {186, 32}}, {133, 55, 66, 75, 186}, words::kSetupFloatB},
        {{{153, 0}, {251, 76}, {75, 144}, {45, 156}, {151, 16}}, {131, 251, 75, 45, 151}, words::kSetupFloatA},
        {{{13, 0}, {45, 142}, {61, 14}, {224, 58}, {12, 194}}, {128, 45, 61, 224, 12}, words::kSetupFloatA},
        {{{0, 10}, {0, 90}, {0, 210}, {2, 244}, {0, 10}}, {}, kFloatE},
        {{{0, 10}, {0, 30}, {0, 50}, {0, 70}, {0, 90}}, {}, kFloatE},
        {{{0, 10}, {0, 50}, {0, 90}, {0, 150}, {0, 210}}, {}, kFloatE},
        {{{294, 10}, {250, 3}}, {294, 286, 287, 288, 289, 290, 291, 246, 247, 248, 249, 250}, kFloatE},
        {{{294, 10}, {108, 263}},
         {294, 286, 287, 243, 244, 245, 94, 95, 97, 99, 101, 102, 103, 104, 105, 106, 107, 108},
         kFloatE},
        {{{231, 48}, {193, 43}},
         {231, 211, 206, 207, 208, 209, 204, 205, 199, 200, 201, 202, 203, 195, 196, 197, 198, 193},
         kFloatE},
        {{{231, 48}, {154, 1}}, {231, 211, 206, 207, 169, 170, 1, 166, 3, 4, 5, 0, 7, 8, 151, 152, 153, 154}, kFloatE},
        {{{157, 2}, {246, 120}},
         {157, 144, 145, 146, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 125, 126, 127, 291, 246},
         kFloatE},
        {{{157, 2}, {216, 29}},
         {157, 144, 145, 146, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119,
          120, 122, 123, 124, 228, 219, 220, 221, 223, 212, 213, 215, 216},
         kFloatE},
        {{{21, 18}, {276, 71}}, {21, 18, 19, 25, 26, 27, 28, 275, 276}, kFloatE},
        {{{21, 18}, {193, 43}},
         {21, 18, 19, 25, 26, 23, 24, 204, 205, 199, 200, 201, 202, 203, 195, 196, 197, 198, 193},
         kFloatE},
        {{{40, 10}, {187, 0}}, {40, 38, 42, 44, 45, 46, 50, 48, 49, 198, 193, 194, 187}, kFloatE},
        {{{40, 10}, {154, 1}},
         {40,  38,  42,  44,  45, 46, 50, 51, 52, 264, 265, 266, 267, 268, 269, 270,
          271, 232, 233, 234, 1,  2,  3,  4,  5,  0,   7,   8,   151, 152, 153, 154},
         kFloatE},
        {{{78, 12}, {107, 10}},
         {78,  75,  76,  83, 80, 81, 82, 192, 186, 183, 184, 185, 181, 182, 224,
          225, 179, 180, 94, 95, 97, 99, 101, 102, 103, 104, 105, 106, 107},
         kFloatE},
        {{{78, 12}, {276, 14}},
         {78,  75,  76,  83,  84,  85,  86,  257, 258, 259, 260, 235, 262, 263,
          264, 265, 266, 267, 268, 269, 270, 271, 232, 273, 274, 275, 276},
         kFloatE},
    };
    return table;
}

// A key past the last row makes at() throw instead of reading beyond the table.
SetupEntry EntryOf(uint32_t key, ConstantSet set) {
    const SetupTableEntry& source = TitleSetupTable().at(key);
    const bool scrambled = set == ConstantSet::kScrambled;
    SetupEntry out{};
    for (uint32_t k = 0; k < entry::kPairCount; ++k) {
        RoutePair pair = k < source.pairs.size() ? source.pairs[k] : kUnusedPair;
        // Only pairs present in the row are moved; padding stays kUnusedPair in both sets.
        if (scrambled && k < source.pairs.size())
            pair = {Moved(pair.first, kFirstMask, key), Moved(pair.second, kSecondMask, key)};
        out.pairs[k] = pair;
    }
    for (uint32_t k = 0; k < entry::kIdCount; ++k) {
        // Rows with fewer ids are filled up with -1, so keys 8 to 10, which list none, get -1
        // throughout.
        int32_t id = k < source.ids.size() ? source.ids[k] : -1;
        if (scrambled && k < source.ids.size()) id = static_cast<int32_t>(static_cast<uint32_t>(id) ^ (kIdMask + key));
        out.ids[k] = id;
    }
    out.float_word = physics::TitleWordValue(source.float_address, set);
    return out;
}

std::vector<uint32_t> EntryWords(uint32_t key, ConstantSet set) {
    const SetupEntry e = EntryOf(key, set);
    std::vector<uint32_t> out;
    for (const RoutePair& pair : e.pairs) out.push_back(PairWord(pair));
    for (const int32_t id : e.ids) out.push_back(static_cast<uint32_t>(id));
    // The float's word must stay last, since the start-up test replaces words.back() with the
    // image's own constant.
    out.push_back(e.float_word);
    EXPECT_EQ(out.size() * 4, entry::kSize);
    return out;
}

// Starting at 1 keeps k - 1 in range. For key 13 the scan stops at the third pair and gives {193,
// 43}.
RoutePair LastPairOf(uint32_t key, ConstantSet set) {
    const SetupEntry e = EntryOf(key, set);
    for (uint32_t k = 1; k < entry::kPairCount; ++k)
        if (e.pairs[k].first == -1) return e.pairs[k - 1];
    return e.pairs[entry::kPairCount - 1];
}

void WriteSetupTable(const GuestImage& image, ConstantSet set) {
    for (uint32_t key = 0; key < entry::kEntryCount; ++key) {
        const std::vector<uint32_t> entry_words = EntryWords(key, set);
        for (uint32_t w = 0; w < entry_words.size(); ++w)
            image.Write<uint32_t>(entry::kTable + entry::kSize * key + 4 * w, entry_words[w]);
    }
}

}  // namespace setups_test
