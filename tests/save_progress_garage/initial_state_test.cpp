// The save record's new-game state: the whole record after Init against an
// image built from the record's table of initial contents, the reset that
// keeps the garage, and the bit-array helpers.
#include <algorithm>
#include <cstring>

#include "garage_fixture.h"

namespace save_progress_garage_test {
namespace {
namespace QEL_TEST_UNIT {

// A host image of a record, with big-endian writers.
struct Image {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(save::kSize, 0);
    void U8(uint32_t at, uint8_t v) { bytes[at] = v; }
    void U16(uint32_t at, uint16_t v) {
        bytes[at] = static_cast<uint8_t>(v >> 8);
        bytes[at + 1] = static_cast<uint8_t>(v);
    }
    // Puts the highest byte at the lowest address, as the guest stores it, so images compare with
    // guest memory byte by byte.
    void U32(uint32_t at, uint32_t v) {
        for (int k = 0; k < 4; ++k) bytes[at + k] = static_cast<uint8_t>(v >> (24 - 8 * k));
    }
    // Copies the bit pattern instead of converting the value: 0.375f becomes 0x3EC00000.
    void F32(uint32_t at, float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        U32(at, bits);
    }
    // Bits count from the low end of each 32-bit word. Bit 309 is bit 21 of word 9, mask
    // 0x00200000, so it lands as 0x20 in byte 37 of the array. The word is read back first so that
    // bits set earlier survive.
    void Bit(uint32_t array, int n) {
        const uint32_t at = array + 4 * static_cast<uint32_t>(n / 32);
        const uint32_t word = (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) |
                              (uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
        U32(at, word | (1u << (n % 32)));
    }
};

// The record after Clear, from the table of its non-zero fields.
Image Cleared() {
    Image e;
    for (uint32_t at : {12u, 20u, 32u, 40u}) e.U32(at, 6);
    for (uint32_t at : {18u, 26u, 38u, 46u}) e.U8(at, 1);
    for (uint32_t at : {4908u, 4936u, 4940u}) e.F32(at, kK0);
    // Fifteen 48-byte entries follow a leading word at 4996. They start at 5000 and end at 5720,
    // where the next block begins with a leading word of its own.
    for (uint32_t k = 0; k < 15; ++k) {
        const uint32_t entry = 4996 + 4 + 48 * k;
        e.F32(entry + 8, kK0);
        for (uint32_t at : {20u, 24u, 28u}) e.U32(entry + at, 0xFFFFFFFFu);
    }
    for (uint32_t k = 0; k < 10; ++k) e.F32(5720 + 4 + 12 * k + 4, kK0);
    e.U32(6004, 1);
    e.U32(6056, 3);
    e.U32(6108, 14);
    e.U32(6112, 48);
    e.U32(6116, 3000);
    // Each free node names its successor and carries its own number as slot. Node 49 is written
    // apart because it ends the chain: its next word, at 6120 + 4 * 49 = 6316, is -1 and not 50.
    for (uint16_t n = 0; n < 49; ++n) {
        e.U16(6120 + 4 * n, n + 1);
        e.U16(6120 + 4 * n + 2, n);
    }
    e.U16(6316, 0xFFFF);
    e.U16(6318, 49);
    e.U16(6320, 0);
    e.U16(6322, 0xFFFF);
    e.U16(6324, 0xFFFF);
    e.U16(6326, 0xFFFF);
    e.U32(104732, 50);
    e.U32(109852, 4);
    e.U32(120100, 0xFFFFFFFFu);
    return e;
}

// The record after Init: Clear's, then the new game's unlocks and tables.
Image Initialised() {
    Image e = Cleared();
    e.U32(0, 1);
    e.U32(104740, 0x006BFDF3u);
    for (uint32_t j = 0; j < 15; ++j) e.U32(104752 + 4 * j, TableWord(kTableA, j));
    // Bits set in table B are taken out of the record table's word, so 0xC masked with 0x4 leaves
    // 0x8.
    for (uint32_t j = 0; j < 15; ++j) e.U32(104812 + 4 * j, TableWord(kTableRecord, j) & ~TableWord(kTableB, j));
    for (uint32_t j = 0; j < 7; ++j) e.U32(104872 + 4 * j, TableWord(kTableC, j));
    for (uint32_t j = 0; j < 7; ++j) e.U32(104900 + 4 * j, TableWord(kTableD, j));
    e.U32(104928, 0x00000703u);
    e.U32(104936, 0x0000CF0Fu);
    // In words, the two ranges give 0 to 8 full, 0x003FFFFF in word 9, nothing in word 10,
    // 0xFF000000 in word 11 and 0x0000FFFF in word 12.
    for (int n = 0; n <= 309; ++n) e.Bit(109796, n);
    for (int n = 376; n <= 399; ++n) e.Bit(109796, n);
    e.U32(6088, kTicks);
    return e;
}

class InitialStateTest : public GarageTest {
protected:
    // Guest memory must not start out zero here, or a field the function forgets to clear would
    // pass as cleared. The pattern varies with the offset, so shifted data shows as well.
    void Scribble() const {
        for (uint32_t at = 0; at < save::kSize; ++at) Write<uint8_t>(kSave + at, static_cast<uint8_t>(0xA5 ^ at));
    }
    // The offsets where the guest record differs from the image (at most 20).
    std::vector<uint32_t> Differences(const Image& expected) const {
        // An empty result means that all save::kSize bytes match. The cap keeps the failure
        // message readable when a whole block is wrong.
        std::vector<uint32_t> offsets;
        for (uint32_t at = 0; at < save::kSize && offsets.size() < 20; ++at)
            if (Read<uint8_t>(kSave + at) != expected.bytes[at]) offsets.push_back(at);
        return offsets;
    }
};

TEST_F(InitialStateTest, ClearLeavesOnlyTheStructuralDefaults) {
    Scribble();
    Call(&sub_82113BD8, kSave);
    EXPECT_EQ(Differences(Cleared()), std::vector<uint32_t>{});
    // An empty log shows that Clear reached none of the fakes, so its defaults do not come from
    // the table accessors.
    EXPECT_TRUE(log_.empty());
}

TEST_F(InitialStateTest, InitGivesTheNewGameRecord) {
    Scribble();
    // The words on both sides of the record catch a write that runs past either end.
    Write<uint32_t>(kSave - 4, 0x11111111u);
    Write<uint32_t>(kSave + save::kSize, 0x22222222u);
    Call(&sub_82113E60, kSave);
    EXPECT_EQ(Differences(Initialised()), std::vector<uint32_t>{});
    EXPECT_EQ(Read<uint32_t>(kSave - 4), 0x11111111u);
    EXPECT_EQ(Read<uint32_t>(kSave + save::kSize), 0x22222222u);
    EXPECT_EQ(Read<uint32_t>(kRandState), 0x13572468u) << "the initial state draws no random numbers";
}

TEST_F(InitialStateTest, InitLeavesAnEmptyCarListWithAllNodesFree) {
    Call(&sub_82113E60, kSave);
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(Read<int16_t>(kList + car_list::kHead), -1);
    std::vector<int16_t> chain(50);
    for (int16_t n = 0; n < 50; ++n) chain[n] = n;
    EXPECT_EQ(FreeNodes(), chain);
    EXPECT_EQ(Read<int16_t>(kList + 4 * 49), -1);
}

TEST_F(InitialStateTest, InitItemBitsEndAt399WithAGapFrom310To375) {
    Call(&sub_82113E60, kSave);
    auto bit = [this](int n) { return (Read<uint32_t>(kSave + save::kItemBits + 4 * (n / 32)) >> (n % 32)) & 1; };
    EXPECT_EQ(bit(309), 1u);
    EXPECT_EQ(bit(310), 0u);
    EXPECT_EQ(bit(375), 0u);
    EXPECT_EQ(bit(376), 1u);
    EXPECT_EQ(bit(399), 1u);
    // Bits 400 to 415 share word 12 with bit 399, so filling that word whole would set them.
    for (int n = 400; n < 416; ++n) EXPECT_EQ(bit(n), 0u) << n;
}

TEST_F(InitialStateTest, ResetKeepGarageKeepsTheCarsAndTheKeptWordsOnly) {
    Call(&sub_82113E60, kSave);
    // The garage is laid out after Init, which would empty the list again.
    SetCarList({7, 3, 12}, 2);
    for (int16_t slot : {7, 3, 12})
        for (uint32_t at = 0; at < garage_car::kSize; at += 4) Write<uint32_t>(Car(slot) + at, 0xC0DE0000u + slot + at);
    // These values differ from what the accessors return, so a reset that reloaded the tables
    // instead of keeping the words would be noticed.
    for (uint32_t j = 0; j < 15; ++j) Write<uint32_t>(kSave + save::kDefaultsA + 4 * j, 0xAA000000u + j);
    for (uint32_t j = 0; j < 7; ++j) Write<uint32_t>(kSave + save::kDefaultsC + 4 * j, 0xCC000000u + j);
    for (uint32_t j = 0; j < 7; ++j) Write<uint32_t>(kSave + save::kDefaultsD + 4 * j, 0xDD000000u + j);
    Write<int32_t>(kSave + save::kRunningAmount, 123456);
    Write<uint32_t>(kSave + save::kUnlockBits, 0x80000000u);
    Write<uint32_t>(kSave + save::kUnlockWords[0], 0x44);
    Write<uint32_t>(kSave + save::kUnlockWords[1], 0x48);
    // From here on the words are ones the reset must restore. Each is moved off its new-game value
    // so that a skipped field shows.
    Write<int32_t>(kSave + 6100, 9);        // the day number
    Write<uint32_t>(kSave + 6080, 77);      // the play time's hours
    Write<float>(kSave + 5928, 4.5f);       // a statistic
    Write<uint32_t>(kSave + 104812, 0x5A);  // a masked default word, rebuilt
    // Taken before the call, since afterwards the guest holds just the result. The range covers
    // the list's nodes as well as its car records.
    const std::vector<uint8_t> kept_list = Bytes(kList, save::kCarListEnd - save::kCarList);
    Write<uint32_t>(kGameTicks, kTicks);

    Call(&sub_82114128, kSave);

    // The expectation starts as a full new game, and the kept parts are laid over it, so a field
    // missing from the overlays has to be back at its initial value.
    Image expected = Initialised();
    std::memcpy(expected.bytes.data() + save::kCarList, kept_list.data(), kept_list.size());
    for (uint32_t j = 0; j < 15; ++j) expected.U32(save::kDefaultsA + 4 * j, 0xAA000000u + j);
    for (uint32_t j = 0; j < 7; ++j) expected.U32(save::kDefaultsC + 4 * j, 0xCC000000u + j);
    for (uint32_t j = 0; j < 7; ++j) expected.U32(save::kDefaultsD + 4 * j, 0xDD000000u + j);
    expected.U32(save::kRunningAmount, 123456);
    expected.U32(save::kUnlockBits, 0x80000000u);
    expected.U32(save::kUnlockWords[0], 0x44);
    expected.U32(save::kUnlockWords[1], 0x48);
    expected.U32(save::kKeptGarage, 1);
    expected.U32(save::kKeptBits, 0xF);
    EXPECT_EQ(Differences(expected), std::vector<uint32_t>{});
    EXPECT_EQ(ListSlots(), (std::vector<int16_t>{7, 3, 12}));
    // The list survives but the chosen position does not: it was 2 before the call.
    EXPECT_EQ(Read<int32_t>(kSave + save::kCurrentCar), 0);
}

// An expected value of 0 marks a case in which no byte may change; its word field is then not
// used.
struct FlagBitCase {
    const char* name;
    uint32_t guard;
    int32_t bit;
    uint32_t word;      // the item-bit word that changes
    uint32_t expected;  // its value afterwards (all words start 0)
};

class SetFlagBitTest : public GarageTest, public testing::WithParamInterface<FlagBitCase> {};

TEST_P(SetFlagBitTest, SetsOnlyTheNamedBitWhenTheGuardIsZero) {
    const FlagBitCase& c = GetParam();
    const std::vector<uint8_t> before = Bytes(kSave, save::kSize);
    // The cast makes -1 arrive as 0x00000000FFFFFFFF, with the upper half of the register clear.
    Call(&sub_82112860, kSave, c.guard, static_cast<uint32_t>(c.bit));
    std::vector<uint32_t> changed;
    // Rounds byte offsets down to their word. They come in ascending order, so equal words are
    // neighbours and std::unique needs no sort first.
    for (uint32_t at : ChangedOffsets(before, kSave)) changed.push_back(at & ~3u);
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    if (c.expected == 0) {
        EXPECT_EQ(changed, std::vector<uint32_t>{});
    } else {
        EXPECT_EQ(changed, std::vector<uint32_t>{save::kItemBits + 4 * c.word});
        EXPECT_EQ(Read<uint32_t>(kSave + save::kItemBits + 4 * c.word), c.expected);
    }
}

// The array is 13 words, 416 bits. Bit 415 is the top bit of word 12, and 416 is the first one
// refused.
INSTANTIATE_TEST_SUITE_P(Bits, SetFlagBitTest,
                         testing::Values(FlagBitCase{"Bit0", 0, 0, 0, 0x1u},
                                         FlagBitCase{"Bit309", 0, 309, 9, 0x00200000u},
                                         FlagBitCase{"Bit415LastOfTheArray", 0, 415, 12, 0x80000000u},
                                         FlagBitCase{"GuardOne", 1, 5, 0, 0},
                                         FlagBitCase{"MinusOne", 0, -1, 0, 0},
                                         FlagBitCase{"Bit416PastTheArray", 0, 416, 0, 0}),
                         [](const testing::TestParamInfo<FlagBitCase>& info) { return info.param.name; });

TEST_F(GarageTest, SetFirst24SetsWordZeroOnly) {
    // The top byte starts set and must end clear, which shows that the word is stored whole and
    // not merged with its old content.
    Write<uint32_t>(kSave, 0xFF000000u);
    Write<uint32_t>(kSave + 4, 0x12345678u);
    Call(&sub_821128A0, kSave);
    EXPECT_EQ(Read<uint32_t>(kSave), 0x00FFFFFFu);
    EXPECT_EQ(Read<uint32_t>(kSave + 4), 0x12345678u);
}

TEST_F(GarageTest, SetFirst400ClearsThirteenWordsAndSets400Bits) {
    // Fourteen words are filled so that the one after the array can be checked. 400 bits are 12
    // full words and 16 bits of the thirteenth, whose upper half has to lose its old 0xF0F0.
    for (uint32_t w = 0; w < 14; ++w) Write<uint32_t>(kSave + 4 * w, 0xF0F0F0F0u);
    Call(&sub_821133A8, kSave);
    for (uint32_t w = 0; w < 12; ++w) EXPECT_EQ(Read<uint32_t>(kSave + 4 * w), 0xFFFFFFFFu) << w;
    EXPECT_EQ(Read<uint32_t>(kSave + 48), 0x0000FFFFu);
    EXPECT_EQ(Read<uint32_t>(kSave + 52), 0xF0F0F0F0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace save_progress_garage_test
