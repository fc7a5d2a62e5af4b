// Corrupt save records: out-of-range positions, nodes, slots, item indices
// and bit numbers, full and broken free lists, cyclic links. Each run ends,
// writes nothing outside the storage it names, and reports its bound.
#include <functional>
#include <string>

#include "base/log.h"
#include "base/log_testing.h"
#include "support/temp_folder.h"

#include "garage_fixture.h"

namespace save_progress_garage_test {
namespace {
namespace QEL_TEST_UNIT {

// Damages a save on purpose, runs one operation and compares memory before and after. A case
// supplies both steps, the save ranges that may change and the kind of bound whose crossing count
// must rise. The snapshot lies between the two steps, so the damage itself is not counted as a
// change, and it reaches beyond both ends of the save to catch stray writes. Separate tests walk a
// cyclic list and check that repeated crossings of one kind give a single log line.
inline constexpr uint32_t kGuard = 4096;  // bytes watched before and after the record

struct Range {
    uint32_t from, to;  // save offsets, [from, to)
};
// Covers the list's own words, such as links and count, and stops where the car records begin.
inline constexpr Range kListWords{save::kCarList, save::kCarList + car_list::kRecords};

// Declared early because CorruptCase names it in its callbacks, while the class itself takes
// CorruptCase as its parameter type.
class CorruptSaveTest;

// An empty may_change means that the operation must be refused before it writes anything at all.
struct CorruptCase {
    const char* name;
    std::function<void(CorruptSaveTest&)> corrupt;
    std::function<void(CorruptSaveTest&)> run;
    std::vector<Range> may_change;
    Bound bound;
};

// The using lines make the fixture's helpers public here, because the callbacks in the case table
// are lambdas outside the class and could not reach protected members.
class CorruptSaveTest : public GarageTest, public testing::WithParamInterface<CorruptCase> {
public:
    using GarageTest::Call;
    using GarageTest::Car;
    using GarageTest::SetCarList;
    using GarageTest::Write;
    void Node(int16_t node, int16_t next, int16_t slot) const {
        // A node takes 4 bytes: the next link in the first two and the slot in the last two. Node
        // 48 therefore starts at byte 192 of the list.
        Write<int16_t>(kList + 4 * static_cast<uint32_t>(node), next);
        Write<int16_t>(kList + 4 * static_cast<uint32_t>(node) + 2, slot);
    }
    // Cars in nodes 49 and 48 linked into a cycle; count 2.
    void Cycle() const {
        // SetCarList has to come first, since it also writes node 48, whose link is then turned
        // back to node 49.
        SetCarList({10, 20}, 0);
        Node(48, 49, 20);
    }
};

TEST_P(CorruptSaveTest, EndsWritesOnlyItsStorageAndReports) {
    const CorruptCase& c = GetParam();
    // Cases that use Nothing run on the state this call leaves. Its car list is empty, so even
    // position 0 is out of range for a removal.
    Call(&sub_82113E60, kSave);
    c.corrupt(*this);
    log_.clear();
    const uint32_t from = kSave - kGuard;
    // Taken after the damage and just before the run, so that differences come from the operation
    // alone.
    const std::vector<uint8_t> before = Bytes(from, save::kSize + 2 * kGuard);
    const uint64_t crossings = BoundCrossings(c.bound);
    c.run(*this);
    for (uint32_t at : ChangedOffsets(before, from)) {
        // Offsets count from the start of the watched window, so 4096 is save offset 0 and 4000
        // becomes -96. The signed type keeps writes in front of the save negative, outside every
        // allowed range.
        const int64_t offset = static_cast<int64_t>(at) - kGuard;
        bool allowed = false;
        for (const Range& range : c.may_change) allowed |= offset >= range.from && offset < range.to;
        EXPECT_TRUE(allowed) << "save offset " << offset << " changed";
    }
    // A run may cross its bound more than once, so the test asks only for a rise.
    EXPECT_GT(BoundCrossings(c.bound), crossings);
}

// A position of -1 is passed as 0xFFFFFFFF, so the called code has to read the low 32 bits as a
// signed number.
void InsertAt(CorruptSaveTest& t, int32_t p) { t.Call(&sub_82113468, kList, static_cast<uint32_t>(p)); }
void RemoveAt(CorruptSaveTest& t, int32_t p) { t.Call(&sub_82113400, kList, static_cast<uint32_t>(p)); }
auto Nothing = [](CorruptSaveTest&) {};

const Range kCurrentTopics{save::kTopics, save::kSavedTopics + 20};

// Most cases change nothing. CopyIntoASlotOutOfRange may alter the list words, because the node is
// linked in before its slot 99 proves unusable. ChoiceWordPastItsRecords skips only the choice's
// counter; the overall count and that of item 7 may still move.
// RemoveCarAtMinusOneKeepsTheCurrentPosition matters because -1 is less than 3 and would otherwise
// lower the current position. Item index -2 is reported, unlike -1, which
// CountItemRunOfMinusOneCountsNothing treats as no item.
INSTANTIATE_TEST_SUITE_P(
    Saves, CorruptSaveTest,
    testing::Values(
        CorruptCase{"InsertPastTheEnd", [](CorruptSaveTest& t) { t.SetCarList({10, 20}); },
                    [](CorruptSaveTest& t) { InsertAt(t, 5); }, {}, Bound::kPosition},
        CorruptCase{"InsertAtMinusOne", Nothing, [](CorruptSaveTest& t) { InsertAt(t, -1); }, {}, Bound::kPosition},
        CorruptCase{"InsertIntoAFullList",
                    [](CorruptSaveTest& t) {
                        // 50 cars use up all 50 nodes. Position 50 is a proper end position for
                        // such a list, so only the empty free list can stop the insertion.
                        std::vector<int16_t> slots(50);
                        for (int16_t k = 0; k < 50; ++k) slots[k] = k;
                        t.SetCarList(slots);
                    },
                    [](CorruptSaveTest& t) { InsertAt(t, 50); }, {}, Bound::kFreeList},
        CorruptCase{"FreeHeadOutOfRange", [](CorruptSaveTest& t) { t.Write<int16_t>(kList + car_list::kFree, 300); },
                    [](CorruptSaveTest& t) { InsertAt(t, 0); }, {}, Bound::kFreeList},
        CorruptCase{"HeadNodeOutOfRange", [](CorruptSaveTest& t) { t.Write<int16_t>(kList + car_list::kHead, 77); },
                    [](CorruptSaveTest& t) { InsertAt(t, 1); }, {}, Bound::kCarListNode},
        CorruptCase{"NegativeNextLink", [](CorruptSaveTest& t) { t.SetCarList({10, 20}); t.Node(49, -300, 10); },
                    [](CorruptSaveTest& t) { RemoveAt(t, 1); }, {}, Bound::kCarListNode},
        CorruptCase{"RemoveFromAnEmptyList", Nothing, [](CorruptSaveTest& t) { RemoveAt(t, 0); }, {},
                    Bound::kPosition},
        CorruptCase{"RemoveFarPastTheEnd", [](CorruptSaveTest& t) { t.Cycle(); },
                    [](CorruptSaveTest& t) { RemoveAt(t, 1000); }, {}, Bound::kPosition},
        CorruptCase{"CopyIntoASlotOutOfRange", [](CorruptSaveTest& t) { t.Node(0, 1, 99); },
                    [](CorruptSaveTest& t) { t.Call(&sub_821154E0, kList, kSource, 0); }, {kListWords},
                    Bound::kCarSlot},
        CorruptCase{"AddCarToAFullList",
                    [](CorruptSaveTest& t) {
                        std::vector<int16_t> slots(50);
                        // Slots run downwards here. As nodes are handed out from 49 down, each
                        // node holds the slot of its own number.
                        for (int16_t k = 0; k < 50; ++k) slots[k] = static_cast<int16_t>(49 - k);
                        t.SetCarList(slots);
                    },
                    [](CorruptSaveTest& t) { t.Call(&sub_82116CE0, kSave, kSource); }, {}, Bound::kFreeList},
        CorruptCase{"AddCarWithACountPastTheList",
                    [](CorruptSaveTest& t) { t.SetCarList({10}); t.Write<int16_t>(kList + car_list::kCount, 30); },
                    [](CorruptSaveTest& t) { t.Call(&sub_82116CE0, kSave, kSource); }, {}, Bound::kPosition},
        CorruptCase{"RemoveCarAtMinusOneKeepsTheCurrentPosition", [](CorruptSaveTest& t) { t.SetCarList({1, 2, 3, 4}, 3); },
                    [](CorruptSaveTest& t) { t.Call(&sub_82116BE0, kSave, 0xFFFFFFFFu); }, {}, Bound::kPosition},
        CorruptCase{"TopicsWithAnEmptyList", Nothing, [](CorruptSaveTest& t) { t.Call(&sub_82115CC0, kSave); }, {},
                    Bound::kPosition},
        CorruptCase{"TopicsWithTheCurrentPositionPastTheList", [](CorruptSaveTest& t) { t.SetCarList({10, 20}, 60); },
                    [](CorruptSaveTest& t) { t.Call(&sub_82115CC0, kSave); }, {}, Bound::kPosition},
        CorruptCase{"TotalsWithASlotOutOfRange", [](CorruptSaveTest& t) { t.SetCarList({10, 20}, 1); t.Node(48, -1, -4); },
                    [](CorruptSaveTest& t) { t.Call(&sub_82116C38, kSave, 0, 0, 5.0); }, {}, Bound::kCarSlot},
        CorruptCase{"ItemIndex400", Nothing, [](CorruptSaveTest& t) { t.Call(&sub_821116E0, kSave, 400); }, {},
                    Bound::kItemIndex},
        CorruptCase{"ItemIndexMinusTwo", Nothing,
                    [](CorruptSaveTest& t) { t.Call(&sub_821116E0, kSave, 0xFFFFFFFEu); }, {}, Bound::kItemIndex},
        CorruptCase{"ChoiceWordPastItsRecords", [](CorruptSaveTest& t) { t.Write<int32_t>(kSave + save::kChoice, 3); },
                    [](CorruptSaveTest& t) { t.Call(&sub_821116E0, kSave, 7); },
                    {{save::kItemRuns, save::kItemRuns + 2},
                     {save::kProgressRecords + 12 * 7 + 6, save::kProgressRecords + 12 * 7 + 8}},
                    Bound::kChoiceWord},
        CorruptCase{"FlagBit416", Nothing, [](CorruptSaveTest& t) { t.Call(&sub_82112860, kSave, 0, 416); }, {},
                    Bound::kFlagBit}),
    [](const testing::TestParamInfo<CorruptCase>& info) { return info.param.name; });

// A cycle in the list is walked at most 50 steps: operations inside it end
// and touch only the list's words and its records.
TEST_F(GarageTest, ACyclicListIsWalkedAFixedNumberOfSteps) {
    // Position 40 is past the two cars but within the step limit. Even steps land on node 49 and
    // odd ones on node 48.
    SetCarList({10, 20}, 40);
    Write<int16_t>(kList + 4 * 48, 49);  // node 48 links back to node 49
    Call(&sub_82115CC0, kSave);          // position 40 lies in the cycle: the car of slot 10
    // 4 is the kind TopicsFromCarTest expects for an ordinary car, so the topics were written and
    // not refused.
    EXPECT_EQ(Read<uint32_t>(kSave + save::kTopics + topics::kKindA), 4u);
    Call(&sub_82113400, kList, 49);
    Call(&sub_82113468, kList, 50);
    // A list that may still be cyclic has no true length, so only an upper limit is checked.
    EXPECT_LE(ListSlots().size(), 60u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace save_progress_garage_test


namespace save_progress_garage_test {
namespace {
namespace QEL_TEST_UNIT {

// The search resumes one character after each match, so overlapping matches count too, and the
// text may sit anywhere within a longer line.
size_t Occurrences(const std::string& text, const std::string& line) {
    size_t count = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++count;
    return count;
}

TEST_F(GarageTest, EachKindOfBoundLogsOneErrorLine) {
    test_support::TempFolder folder{"qel_save_progress_garage_log"};
    std::string text;
    {
        // Drops any log set up earlier in the process, so that the messages go to this test's own
        // file.
        base::testing::ResetLogForTest();
        base::StartLogFile((folder.path() / "log.txt").string(), "debug");
        // Reports are limited to one per kind for the process. Without this reset, an earlier test
        // that crossed the same bound would have used up the line expected here.
        ResetBoundReports();
        Call(&sub_821116E0, kSave, 400);
        // Crosses the same kind of bound as the call before it, so it must add no line.
        Call(&sub_821116E0, kSave, 401);
        Call(&sub_82113468, kList, 77);
        base::testing::ResetLogForTest();  // closes the file
        text = test_support::ReadAll(folder.path() / "log.txt");
    }
    EXPECT_EQ(Occurrences(text, "save progress: item index 400 is outside the 400 item records; its run is not counted"),
              1u)
        << text;
    // The search text leaves out the index, so a line for 401 would raise the count to 2.
    EXPECT_EQ(Occurrences(text, "outside the 400 item records"), 1u) << "once per kind";
    EXPECT_EQ(Occurrences(text, "save progress: garage car list position 77 lies outside the list"), 1u) << text;
    EXPECT_NE(text.find("[error]"), std::string::npos) << text;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace save_progress_garage_test
