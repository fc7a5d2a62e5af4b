// The race set-up table: 23 constant entries of route pairs, section ids and
// a float, which RaceSetups::Lookup copies for the race set-up, the stages
// and the start types 14 to 42.
//
// qel-fix: the title image holds this table at an address this program does
// not know, so the translated Lookup reads it from an address chosen here
// (race_data::setup_entry::kTable) that nothing in the image fills. The
// program writes the table there itself at the title's start; each entry's
// float still comes from the title constant it names, read from the image
// when the table is written.
#include "hooks/race_setup_table.h"

#include <array>

#include "guest/byte_order.h"
#include "records/race_data.h"

namespace hooks {
namespace {

namespace entry = race_data::setup_entry;

struct Pair {
    int16_t first;
    int16_t second;
};

// The float constants the entries name.
constexpr uint32_t kFloat60 = 0x82006960u;  // entries 6, 7
constexpr uint32_t kFloat64 = 0x82006964u;  // entries 4, 5
constexpr uint32_t kFloat68 = 0x82006968u;  // entries 0, 1
constexpr uint32_t kFloat2810 = 0x82002810u;  // entries 2, 3
constexpr uint32_t kFloat1FD4 = 0x82001FD4u;  // entries 8 to 22

struct Entry {
    uint32_t pair_count;
    std::array<Pair, entry::kPairCount> pairs;
    uint32_t id_count;
    std::array<int16_t, entry::kIdCount> ids;
    uint32_t float_address;
};

// clang-format off
constexpr std::array<Entry, entry::kEntryCount> kEntries = {{
    {5, {{{248, 0}, {258, 79}, {269, 132}, {278, 171}, {247, 0}}}, 5, {135, 258, 269, 278, 247}, kFloat68},
    {5, {{{182, 0}, {216, 67}, {204, 244}, {187, 4}, {181, 88}}}, 5, {132, 216, 204, 187, 181}, kFloat68},
    {5, {{{114, 0}, {216, 8}, {4, 70}, {139, 6}, {112, 296}}}, 5, {130, 216, 4, 139, 112}, kFloat2810},
    {5, {{{107, 0}, {92, 169}, {13, 46}, {278, 109}, {105, 152}}}, 5, {129, 92, 13, 278, 105}, kFloat2810},
    {5, {{{199, 0}, {30, 170}, {31, 16}, {45, 368}, {193, 22}}}, 5, {134, 30, 31, 45, 193}, kFloat64},
    {5, {{{187, 0}, {55, 490}, {66, 62}, {75, 320}, {186, 32}}}, 5, {133, 55, 66, 75, 186}, kFloat64},
    {5, {{{153, 0}, {251, 76}, {75, 144}, {45, 156}, {151, 16}}}, 5, {131, 251, 75, 45, 151}, kFloat60},
    {5, {{{13, 0}, {45, 142}, {61, 14}, {224, 58}, {12, 194}}}, 5, {128, 45, 61, 224, 12}, kFloat60},
    {5, {{{0, 10}, {0, 90}, {0, 210}, {2, 244}, {0, 10}}}, 0, {}, kFloat1FD4},
    {5, {{{0, 10}, {0, 30}, {0, 50}, {0, 70}, {0, 90}}}, 0, {}, kFloat1FD4},
    {5, {{{0, 10}, {0, 50}, {0, 90}, {0, 150}, {0, 210}}}, 0, {}, kFloat1FD4},
    {2, {{{294, 10}, {250, 3}}}, 12, {294, 286, 287, 288, 289, 290, 291, 246, 247, 248, 249, 250}, kFloat1FD4},
    {2, {{{294, 10}, {108, 263}}}, 18,
     {294, 286, 287, 243, 244, 245, 94, 95, 97, 99, 101, 102, 103, 104, 105, 106, 107, 108}, kFloat1FD4},
    {2, {{{231, 48}, {193, 43}}}, 18,
     {231, 211, 206, 207, 208, 209, 204, 205, 199, 200, 201, 202, 203, 195, 196, 197, 198, 193}, kFloat1FD4},
    {2, {{{231, 48}, {154, 1}}}, 18,
     {231, 211, 206, 207, 169, 170, 1, 166, 3, 4, 5, 0, 7, 8, 151, 152, 153, 154}, kFloat1FD4},
    {2, {{{157, 2}, {246, 120}}}, 20,
     {157, 144, 145, 146, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 125, 126, 127, 291, 246},
     kFloat1FD4},
    {2, {{{157, 2}, {216, 29}}}, 27,
     {157, 144, 145, 146, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119,
      120, 122, 123, 124, 228, 219, 220, 221, 223, 212, 213, 215, 216},
     kFloat1FD4},
    {2, {{{21, 18}, {276, 71}}}, 9, {21, 18, 19, 25, 26, 27, 28, 275, 276}, kFloat1FD4},
    {2, {{{21, 18}, {193, 43}}}, 19,
     {21, 18, 19, 25, 26, 23, 24, 204, 205, 199, 200, 201, 202, 203, 195, 196, 197, 198, 193}, kFloat1FD4},
    {2, {{{40, 10}, {187, 0}}}, 13, {40, 38, 42, 44, 45, 46, 50, 48, 49, 198, 193, 194, 187}, kFloat1FD4},
    {2, {{{40, 10}, {154, 1}}}, 32,
     {40, 38, 42, 44, 45, 46, 50, 51, 52, 264, 265, 266, 267, 268, 269, 270,
      271, 232, 233, 234, 1, 2, 3, 4, 5, 0, 7, 8, 151, 152, 153, 154},
     kFloat1FD4},
    {2, {{{78, 12}, {107, 10}}}, 29,
     {78, 75, 76, 83, 80, 81, 82, 192, 186, 183, 184, 185, 181, 182, 224,
      225, 179, 180, 94, 95, 97, 99, 101, 102, 103, 104, 105, 106, 107},
     kFloat1FD4},
    {2, {{{78, 12}, {276, 14}}}, 27,
     {78, 75, 76, 83, 84, 85, 86, 257, 258, 259, 260, 235, 262, 263,
      264, 265, 266, 267, 268, 269, 270, 271, 232, 273, 274, 275, 276},
     kFloat1FD4},
}};
// clang-format on

constexpr bool CountsFit() {
    for (const Entry& e : kEntries)
        if (e.pair_count == 0 || e.pair_count > entry::kPairCount || e.id_count > entry::kIdCount) return false;
    return true;
}
static_assert(CountsFit());
static_assert(entry::kPairs + entry::kPairSize * entry::kPairCount == entry::kIds);
static_assert(entry::kIds + 4 * entry::kIdCount == entry::kFloat);
static_assert(entry::kFloat + 4 == entry::kSize);

}  // namespace

void BuildRaceSetupTable(uint8_t* base) {
    for (uint32_t key = 0; key < entry::kEntryCount; ++key) {
        const Entry& e = kEntries[key];
        const uint32_t at = entry::kTable + entry::kSize * key;
        for (uint32_t k = 0; k < entry::kPairCount; ++k) {
            const Pair pair = k < e.pair_count ? e.pairs[k] : Pair{-1, -1};
            guest::store_be<int16_t>(base, at + entry::kPairs + entry::kPairSize * k, pair.first);
            guest::store_be<int16_t>(base, at + entry::kPairs + entry::kPairSize * k + 2, pair.second);
        }
        for (uint32_t k = 0; k < entry::kIdCount; ++k)
            guest::store_be<int32_t>(base, at + entry::kIds + 4 * k, k < e.id_count ? e.ids[k] : -1);
        guest::store_be<uint32_t>(base, at + entry::kFloat, guest::load_be<uint32_t>(base, e.float_address));
    }
}

}  // namespace hooks
