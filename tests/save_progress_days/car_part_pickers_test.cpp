// The car-part topic pickers: the current car found along the car list, the
// one special part it must carry, the item that names its model, the two
// fixed car-and-part pairs with the career counters, and the hand-over to
// statistic picker A.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "days_fixture.h"

namespace save_progress_days_test {
namespace {
namespace QEL_TEST_UNIT {

// The garage and item settings of one case.
struct Garage {
    // Held by reference: the setters write straight into the fixture's guest image, so a Garage is
    // good only while that image lives.
    const test_support::GuestImage& image;
    uint32_t Car(int32_t slot) const { return kSave + save::kGarageCars + 1968u * static_cast<uint32_t>(slot); }
    void Model(int32_t slot, int32_t model) const { image.Write<int32_t>(Car(slot) + 12, model); }
    // The parts lie in rows of five 32-byte records from car offset 288, with the id at 24 in
    // each. Row c 2, place s 1 is record 11, so its id is at 288 + 352 + 24 = 664.
    void Part(int32_t slot, int32_t c, int32_t s, int32_t id) const {
        image.Write<int32_t>(Car(slot) + 288 + 32 * static_cast<uint32_t>(5 * c + s) + 24, id);
    }
    // The part is one signed byte holding the part id less 61: id 100 is stored as 39. The byte
    // ends at 127, so it can name ids only up to 188.
    void Item(int32_t i, uint8_t kind, int8_t part, int32_t model) const {
        const uint32_t at = kItems + kItemSize * static_cast<uint32_t>(i);
        image.Write<uint8_t>(at + 35, kind);
        image.Write<int8_t>(at + 34, part);
        image.Write<int32_t>(at + 2948, model);
    }
    void Counters(int16_t v, int16_t c) const {
        image.Write<int16_t>(kSave + save::kCounter60, v);
        image.Write<int16_t>(kSave + save::kCounter62, c);
    }
    void ItemCount(uint32_t n) const { image.Write<uint32_t>(kTables + 8, n); }
    void Stat(uint32_t offset, float v) const { image.Write<float>(kSave + offset, v); }
};

enum class Picker { kPart, kCarPart };

struct CarCase {
    std::string name;
    Picker picker;
    // Runs after the fixture's constructor and before the picker, so a case can override the quiet
    // statistics.
    std::function<void(const Garage&)> setup;
    std::optional<Topics> topics;  // none: 0 returned
};

class CarPartPickers : public DaysTest, public testing::WithParamInterface<CarCase> {
protected:
    CarPartPickers() {
        QuietStatistics();
        // Slot 8 comes first in the list, so a picker that took the first entry, or used the list
        // position as the slot, would read the wrong car.
        SetCarList({8, 3}, 1);  // the current car is the second, in slot 3
    }
};

// Differs from the expected results and from the empty block, so a block left alone can be told
// from one written or cleared.
constexpr Topics kMarker{9, 77, 123, 0, 88, 321, 0};

TEST_P(CarPartPickers, ChooseFromTheCurrentCar) {
    const CarCase& c = GetParam();
    c.setup(Garage{image_});
    SetTopicsAt(kWorking, kMarker);
    const bool part = c.picker == Picker::kPart;
    const uint32_t found = Pick(part ? &sub_82115550 : &sub_82115708, 4);
    EXPECT_EQ(found, c.topics ? 1u : 0u);
    // On failure the two pickers differ: the part picker leaves the block as it was, while the
    // car-part picker has emptied it.
    EXPECT_EQ(TopicsAt(kWorking), c.topics.value_or(part ? kMarker : kEmpty));
}

// The block written for a found part. For the part picker the index is the part id less 44: 100
// gives 56, 61 gives 17 and 198 gives 154.
Topics Record(int16_t index) { return {0, 5, index, 1, 6, 0, 1}; }

// The base of the part cases: car model 7 carries part 100, and item 5, of kind 2, names the same
// part (39 + 61) and the same model.
void MatchingPart(const Garage& g) {
    g.Model(3, 7);
    g.Part(3, 2, 1, 100);
    g.Item(5, 2, 39, 7);
}
// Part 131 counts only on model 12, and part 124 in the next helper only on model 21.
void Pair131(const Garage& g) {
    g.Model(3, 12);
    g.Part(3, 6, 4, 131);
}
void Pair124(const Garage& g) {
    g.Model(3, 21);
    g.Part(3, 0, 0, 124);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CarPartPickers,
    testing::Values(
        CarCase{"PartFromItsItem", Picker::kPart, MatchingPart, Record(56)},
        CarCase{"PartOfTheFirstCarIsNotUsed", Picker::kPart, [](const Garage& g) {
                    g.Model(8, 7); g.Part(8, 2, 1, 100); g.Item(5, 2, 39, 7); }, std::nullopt},
        CarCase{"PartFittedTwiceCountsOnce", Picker::kPart, [](const Garage& g) {
                    MatchingPart(g); g.Part(3, 7, 4, 100); }, Record(56)},
        CarCase{"PartWithASecondSpecialPart", Picker::kPart, [](const Garage& g) {
                    // 101 is a different special id, so the car no longer has just one; the same
                    // id fitted twice, as in the case above, still passes.
                    MatchingPart(g); g.Part(3, 7, 4, 101); }, std::nullopt},
        CarCase{"PartOrdinaryIdsDoNotCount", Picker::kPart, [](const Garage& g) {
                    // 60 and 199 lie just outside the special ids, 61 to 198.
                    MatchingPart(g); g.Part(3, 0, 0, 60); g.Part(3, 0, 1, 199); }, Record(56)},
        CarCase{"PartItemOfAnotherModel", Picker::kPart, [](const Garage& g) {
                    MatchingPart(g); g.Model(3, 8); }, std::nullopt},
        CarCase{"PartItemOfAnotherKindIsSkipped", Picker::kPart, [](const Garage& g) {
                    // Item 2 comes before item 5 and names the same part, but its kind is 3; were
                    // it taken, its model 9 would fail the car.
                    MatchingPart(g); g.Item(2, 3, 39, 9); g.Model(3, 7); }, Record(56)},
        CarCase{"PartFirstMatchingItemWins", Picker::kPart, [](const Garage& g) {
                    // Item 9 would fit model 8, but the search has already stopped at item 5,
                    // whose model is 7.
                    MatchingPart(g); g.Item(9, 2, 39, 8); g.Model(3, 8); }, std::nullopt},
        CarCase{"PartNoItemNamesModel0", Picker::kPart, [](const Garage& g) {
                    // With no item for the part the model sought is 0, so a model 0 car passes and
                    // the model 1 car of the next case fails.
                    g.Model(3, 0); g.Part(3, 2, 1, 100); }, Record(56)},
        CarCase{"PartNoItemFailsForOtherModels", Picker::kPart, [](const Garage& g) {
                    g.Model(3, 1); g.Part(3, 2, 1, 100); }, std::nullopt},
        CarCase{"PartItemsBelowTheCountOnly", Picker::kPart, [](const Garage& g) {
                    // A count of 5 leaves items 0 to 4, which puts the matching item 5 out of
                    // reach.
                    MatchingPart(g); g.ItemCount(5); }, std::nullopt},
        CarCase{"PartLowestId", Picker::kPart, [](const Garage& g) {
                    g.Model(3, 4); g.Part(3, 0, 0, 61); g.Item(0, 2, 0, 4); }, Record(17)},
        CarCase{"PartHighestIdOnModel0", Picker::kPart, [](const Garage& g) { g.Part(3, 0, 0, 198); }, Record(154)},
        CarCase{"PartAbove188NeverMatchesTheSignedByte", Picker::kPart, [](const Garage& g) {
                    // 198 - 61 is 137, which the signed byte reads back as -119, so the item is
                    // not found and model 4 is compared with 0.
                    g.Model(3, 4); g.Part(3, 0, 0, 198); g.Item(399, 2, static_cast<int8_t>(137), 4); }, std::nullopt},
        CarCase{"CarPartEmptiesTheBlockWithoutAPart", Picker::kCarPart, [](const Garage&) {}, std::nullopt},
        CarCase{"CarPart131Ahead", Picker::kCarPart, [](const Garage& g) { Pair131(g); g.Counters(5, 6); }, Record(68)},
        CarCase{"CarPart131At199", Picker::kCarPart, [](const Garage& g) { Pair131(g); g.Counters(199, 100); }, Record(69)},
        CarCase{"CarPart131At300", Picker::kCarPart, [](const Garage& g) { Pair131(g); g.Counters(300, 100); }, Record(70)},
        CarCase{"CarPart124Ahead", Picker::kCarPart, [](const Garage& g) { Pair124(g); g.Counters(-1, 0); }, Record(65)},
        CarCase{"CarPart124At0", Picker::kCarPart, [](const Garage& g) { Pair124(g); g.Counters(0, 0); }, Record(66)},
        CarCase{"CarPart124At9999", Picker::kCarPart, [](const Garage& g) { Pair124(g); g.Counters(9999, 0); }, Record(67)},
        CarCase{"CarPart131OnModel21", Picker::kCarPart, [](const Garage& g) {
                    // The part of one pair on the model of the other: neither pair is complete.
                    g.Model(3, 21); g.Part(3, 0, 0, 131); g.Counters(5, 6); }, std::nullopt},
        CarCase{"CarPartWithTwoSpecialParts", Picker::kCarPart, [](const Garage& g) {
                    Pair131(g); g.Part(3, 1, 0, 124); g.Counters(5, 6); }, std::nullopt},
        CarCase{"CarPartAt200HandsOverToQuietPickerA", Picker::kCarPart, [](const Garage& g) {
                    // With the second counter at 100, a first counter of 199 or 300 gives a record
                    // of its own, while 200 to 299 goes to picker A. Its statistics are quiet
                    // here, so it finds nothing and the block stays empty.
                    Pair131(g); g.Counters(200, 100); }, std::nullopt},
        CarCase{"CarPartAt299HandsOverToPickerA", Picker::kCarPart, [](const Garage& g) {
                    // The statistic set to -2000 gives picker A something to report, so its topics
                    // come back in place of a part record.
                    Pair124(g); g.Counters(299, 100); g.Stat(save::kStat5960, -2000.0f); },
                Topics{0, 0, 3, 1, 3, 4, 1}},
        CarCase{"CarPartHandOverWith131", Picker::kCarPart, [](const Garage& g) {
                    Pair131(g); g.Counters(250, 100); g.Stat(save::kStat5960, -2000.0f); },
                Topics{0, 0, 3, 1, 3, 5, 1}}),
    [](const testing::TestParamInfo<CarCase>& info) { return info.param.name; });

// Built on the plain fixture, which sets no car list. The marker is written once: it outlasts the
// first picker, so the empty block afterwards is the second picker's doing.
TEST_F(DaysTest, CarPartPickersWithAnEmptyListCallNothing) {
    SetTopicsAt(kWorking, kMarker);
    EXPECT_EQ(Pick(&sub_82115550, 4), 0u);
    EXPECT_EQ(TopicsAt(kWorking), kMarker);
    EXPECT_EQ(Pick(&sub_82115708, 4), 0u);
    EXPECT_EQ(TopicsAt(kWorking), kEmpty);
    EXPECT_TRUE(fakes_.CallsTo(0x820CD5D8).empty());
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace save_progress_days_test
