// The garage car list: insertions and removals by position, the copy of an
// added car, the current position across a removal, and the carried value.
#include <cmath>

#include "garage_fixture.h"

namespace save_progress_garage_test {
namespace {
namespace QEL_TEST_UNIT {

// Edits a linked list of cars kept in the save and checks the order of slots, the count, the free
// list and the car records. A node holds a next link and a slot number, and an insertion takes the
// node at the head of the free list together with its slot. The low-level calls take the list's
// address and a position, while sub_82116CE0, sub_82116BE0 and sub_82116C38 take the whole save
// and also deal with the current position or the running values. SetCarList hands out nodes from
// 49 downwards, which the expected node numbers rely on.
struct ListCase {
    const char* name;
    bool insert;  // else remove
    int32_t position;
    std::vector<int16_t> slots_after;
};

class ListEditTest : public GarageTest, public testing::WithParamInterface<ListCase> {};

// Three cars in slots 10, 20, 30 (nodes 49, 48, 47); the free list 0 .. 46
// gives node 0, which owns slot 0.
TEST_P(ListEditTest, ChangesTheListAtThePosition) {
    const ListCase& c = GetParam();
    SetCarList({10, 20, 30});
    // Both operations share one argument form, so a single test body serves both and the case
    // picks the function.
    Call(c.insert ? &sub_82113468 : &sub_82113400, kList, static_cast<uint32_t>(c.position));
    EXPECT_EQ(ListSlots(), c.slots_after);
    EXPECT_EQ(Count(), static_cast<int16_t>(c.slots_after.size()));
    const std::vector<int16_t> free = FreeNodes();
    ASSERT_FALSE(free.empty());
    if (c.insert) {
        // Three of the 50 nodes are in use, which leaves 47 free. An insertion takes node 0,
        // leaving 46 with node 1 in front.
        EXPECT_EQ(free.size(), 46u);
        EXPECT_EQ(free.front(), 1);
    } else {
        EXPECT_EQ(free.size(), 48u);
        // Position 0 is node 49, position 1 node 48 and position 2 node 47, hence 49 minus the
        // position. The former head, node 0, comes second.
        EXPECT_EQ(free.front(), 49 - c.position) << "the removed node heads the free list";
        EXPECT_EQ(free[1], 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Edits, ListEditTest,
                         testing::Values(ListCase{"InsertAtHead", true, 0, {0, 10, 20, 30}},
                                         ListCase{"InsertInside", true, 2, {10, 20, 0, 30}},
                                         ListCase{"InsertAtEnd", true, 3, {10, 20, 30, 0}},
                                         ListCase{"RemoveHead", false, 0, {20, 30}},
                                         ListCase{"RemoveInside", false, 1, {10, 30}},
                                         ListCase{"RemoveLast", false, 2, {10, 20}}),
                         [](const testing::TestParamInfo<ListCase>& info) { return info.param.name; });

TEST_F(GarageTest, InsertIntoAnEmptyListMakesTheHead) {
    Call(&sub_82113BD8, kSave);
    Call(&sub_82113468, kList, 0);
    EXPECT_EQ(Read<int16_t>(kList + car_list::kHead), 0);
    // The list starts with its nodes, so this reads the next link of node 0; -1 marks the end of
    // the list.
    EXPECT_EQ(Read<int16_t>(kList), -1);
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(Read<int16_t>(kList + car_list::kFree), 1);
}

TEST_F(GarageTest, ARemovedSlotIsTheNextOneHandedOut) {
    SetCarList({10, 20, 30});
    Call(&sub_82113400, kList, 0);
    // Removing the head frees slot 10 and leaves {20, 30}. Position 2 is then the end of the list,
    // where the freed slot returns.
    Call(&sub_82113468, kList, 2);
    EXPECT_EQ(ListSlots(), (std::vector<int16_t>{20, 30, 10}));
}

TEST_F(GarageTest, InsertCopyFillsOnlyTheNewCarsRecord) {
    SetCarList({10, 20});
    // Each word gets a different value, so a copy that is shifted or cut short cannot match.
    for (uint32_t at = 0; at < garage_car::kSize; at += 4) Write<uint32_t>(kSource + at, 0x5000000u + at);
    const std::vector<uint8_t> before = Bytes(kSave, save::kSize);
    Call(&sub_821154E0, kList, kSource, 1);
    EXPECT_EQ(ListSlots(), (std::vector<int16_t>{10, 0, 20}));
    EXPECT_EQ(Bytes(Car(0), garage_car::kSize), Bytes(kSource, garage_car::kSize));
    for (uint32_t at : ChangedOffsets(before, kSave)) {
        // The list words must change, as the head of the free list, the links and the count move.
        // The records of slots 10 and 20 must not.
        const bool list_words = at >= save::kCarList && at < save::kCarList + car_list::kRecords;
        const bool record = at >= Car(0) - kSave && at < Car(0) - kSave + garage_car::kSize;
        EXPECT_TRUE(list_words || record) << at;
    }
}

TEST_F(GarageTest, AddCarAppendsASetUpCopyWhateverTheCurrentPosition) {
    SetCarList({10, 20}, 0);
    for (uint32_t at = 0; at < garage_car::kSize; at += 4) Write<uint32_t>(kSource + at, 0x6000000u + at);
    Write<int32_t>(kSource + garage_car::kModel, 6);
    // A 0 here lets the new car take the spec's word, 2006. SetCarTest shows that an old value of
    // 3 would be kept instead.
    Write<int32_t>(kSource + garage_car::kSpecWord748, 0);
    SetSpec(6, 5, 1006, 2006);
    Call(&sub_82116CE0, kSave, kSource);
    EXPECT_EQ(ListSlots(), (std::vector<int16_t>{10, 20, 0}));
    EXPECT_EQ(Read<int32_t>(kSave + save::kCurrentCar), 0);
    const uint32_t car = Car(0);
    EXPECT_EQ(Read<uint32_t>(car + 100), 0x6000000u + 100);
    EXPECT_EQ(Read<int32_t>(car + garage_car::kModel), 6);
    // The spec's class code 5 maps to class 1.
    EXPECT_EQ(Read<int32_t>(car + garage_car::kClass), 1);
    EXPECT_EQ(Read<int32_t>(car + garage_car::kSpecWord748), 2006);
    EXPECT_EQ(Read<int32_t>(car + garage_car::kSpecWord744), 1006);
    // The middle three calls are the sequence that SetCarTest expects for setting a model. The
    // first and the last are further spec lookups around it.
    EXPECT_EQ(log_, (std::vector<std::string>{"Spec(6)", "Spec(6)", "SetModel(6)", "Spec(6)", "Spec(6)"}));
}

TEST_F(GarageTest, AddCarKeepsTheSourcesSpecWordWhenTheModelChanges) {
    SetCarList({10}, 0);
    Write<int32_t>(kSource + garage_car::kModel, 6);
    SetSpec(6, 0, 1006, 0);
    SetSpec(7, 0, 1007, 0);
    set_model_shift_ = 1;  // the car becomes model 7
    Call(&sub_82116CE0, kSave, kSource);
    EXPECT_EQ(Read<int32_t>(Car(0) + garage_car::kModel), 7);
    // The word comes from the spec of the source's model 6, looked up before the model changes,
    // and replaces the 1007 of model 7.
    EXPECT_EQ(Read<int32_t>(Car(0) + garage_car::kSpecWord744), 1006);
}

TEST_F(GarageTest, AddCarWithASpecWordOfZeroKeepsTheNewModels) {
    SetCarList({10}, 0);
    Write<int32_t>(kSource + garage_car::kModel, 6);
    // A word of 0 for model 6 counts as nothing to carry over, so the 1007 that came with model 7
    // stays.
    SetSpec(6, 0, 0, 0);
    SetSpec(7, 0, 1007, 0);
    set_model_shift_ = 1;
    Call(&sub_82116CE0, kSave, kSource);
    EXPECT_EQ(Read<int32_t>(Car(0) + garage_car::kSpecWord744), 1007);
}

struct RemoveCase {
    const char* name;
    int32_t position;
    int32_t current_after;  // the current position starts at 3
};

class RemoveCarTest : public GarageTest, public testing::WithParamInterface<RemoveCase> {};

TEST_P(RemoveCarTest, TheCurrentPositionFollowsItsCar) {
    const RemoveCase& c = GetParam();
    SetCarList({1, 2, 3, 4, 5, 6}, 3);
    Call(&sub_82116BE0, kSave, static_cast<uint32_t>(c.position));
    EXPECT_EQ(Count(), 5);
    EXPECT_EQ(Read<int32_t>(kSave + save::kCurrentCar), c.current_after);
}

// Removing position 1 moves the current car from 3 to 2. Removing position 3 leaves the number
// alone, so it now names the car that followed, in slot 5. Removing position 5 touches nothing at
// or before the current car.
INSTANTIATE_TEST_SUITE_P(Positions, RemoveCarTest,
                         testing::Values(RemoveCase{"Before", 1, 2}, RemoveCase{"TheCurrent", 3, 3},
                                         RemoveCase{"After", 5, 3}),
                         [](const testing::TestParamInfo<RemoveCase>& info) { return info.param.name; });

TEST_F(GarageTest, AddToCarTotalsCarriesTheGrowth) {
    SetCarList({10, 20}, 1);
    Write<float>(Car(20) + garage_car::kValue, 10.5f);
    Write<float>(kSave + save::kDayValue, 2.0f);
    Write<float>(kSave + save::kTotal6040, -1.0f);
    // The growth is 12.0 - 10.5 = 1.5. It goes onto both totals, 2.0 to 3.5 and -1.0 to 0.5, and
    // the current car ends at the new value. The car in slot 10 is not current and keeps 0.
    Call(&sub_82116C38, kSave, 0, 0, 12.0);
    EXPECT_EQ(Read<float>(kSave + save::kDayValue), 3.5f);
    EXPECT_EQ(Read<float>(kSave + save::kTotal6040), 0.5f);
    EXPECT_EQ(Read<float>(Car(20) + garage_car::kValue), 12.0f);
    EXPECT_EQ(Read<float>(Car(10) + garage_car::kValue), 0.0f);
}

TEST_F(GarageTest, AddToCarTotalsRoundsTheGrowthAndEachSumToSingle) {
    SetCarList({10}, 0);
    Write<float>(Car(10) + garage_car::kValue, 10.5f);
    Write<float>(kSave + save::kDayValue, 16777216.0f);
    Write<float>(kSave + save::kTotal6040, 0.1f);
    // The new value has bits below single precision: the growth is 1.5 once
    // rounded, so the car's value becomes 12 exactly.
    Call(&sub_82116C38, kSave, 0, 0, 12.0 + std::ldexp(1.0, -40));
    // Single-precision values from 16777216 up are 2 apart. 16777216 + 1.5 = 16777217.5 lies
    // nearer to 16777218 than to 16777216.
    EXPECT_EQ(Read<float>(kSave + save::kDayValue), 16777218.0f);
    // Comparing the bits pins the sum to one computed in single precision, with no tolerance.
    EXPECT_EQ(Read<uint32_t>(kSave + save::kTotal6040), std::bit_cast<uint32_t>(0.1f + 1.5f));
    EXPECT_EQ(Read<float>(Car(10) + garage_car::kValue), 12.0f);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace save_progress_garage_test
