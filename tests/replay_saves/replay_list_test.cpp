// The replay list built from the host save folder's listing: the count, both
// lists with and without the new entry for 0, 1, 98, 99 and 100 replays,
// ids with gaps, negative and repeated (sorted as the exchange sort leaves
// them, SaveNew's id and Load's entry pinned), names skipped for a malformed
// tail or for words that name no kind, car model, item or class (one line
// each), the slot gates, a refused list ending the program, lists ending at
// 2^32, and the check status of every position read at the content's own
// listing place.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "replay_world.h"
#include "support/constant_set_name.h"
#include "support/log_file_capture.h"
#include "support/title_end_catcher.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace replay_test;

// A sound replay whose words vary with k, its name short enough for the
// listing's 41 bytes.
Replay Numbered(int32_t id, uint32_t k) {
    Replay r;
    r.id = id;
    for (uint32_t v = 0; v < 5; ++v) r.values[v] = static_cast<uint16_t>((k + v) % 7);
    r.kind = k % 4;
    r.race_value = k % 72;
    r.detail = r.kind == 0 ? (k * 7) % 400 : k % 8;
    r.minutes = k % 60;
    r.seconds = (k * 3) % 60;
    r.milliseconds = (k * 37) % 100;
    return r;
}

using ReplayList = ReplayWorld;

TEST_P(ReplayList, CountsAndBuildsBothListsForEachSize) {
    PutSystemSave();
    uint32_t put = 0;
    for (uint32_t n : {0u, 1u, 98u, 99u, 100u}) {
        for (; put < n; ++put) PutReplay(NameOf(Numbered(static_cast<int32_t>(put + 1), put), set()));
        const uint32_t found = List();
        ASSERT_EQ(found, n + 1) << "the system save and the replays";
        SetWord(kBuffers + 0x100 - 4, 0);
        EXPECT_EQ(Call(&sub_822902A0, {kBuffers + 0x100 - 4}), rs::answer::kDone);
        EXPECT_EQ(Word(kBuffers + 0x100 - 4), n) << "the system save is no replay";
        for (uint32_t flag : {0u, 1u, 0x80000000u}) {
            const uint32_t before_descriptors = Word(kBuffers + bf::kDescriptors);
            const uint32_t before_names = Word(kBuffers + bf::kNames);
            allocations_.clear();
            freed_.clear();
            ASSERT_EQ(BuildList(flag), rs::answer::kDone) << n << " " << flag;
            const uint32_t entries = n + (flag != 0 && n < 99 ? 1 : 0);
            EXPECT_EQ(allocations_, (std::vector<uint32_t>{36 * entries, 304 * entries})) << n << " " << flag;
            std::vector<uint32_t> released;
            for (uint32_t at : {before_descriptors, before_names})
                if (at != 0) released.push_back(at);
            EXPECT_EQ(freed_, released) << n << " " << flag;
            ExpectLists(ModelList(flag != 0, found));
            if (flag != 0 && n < 99) {
                EXPECT_EQ(IdAt(0), 0) << "the new entry leads";
                EXPECT_EQ(image().Read<uint16_t>(NameAt(0) + nm::kPosition), nm::kNoPosition);
            }
        }
    }
}

TEST_P(ReplayList, IdsWithGapsNegativeAndRepeatedSortAndPinSaveNewAndLoad) {
    // Listing order is the content names' order; the ids are what the names say.
    const int32_t ids[] = {7, -3, 2, 7, 0x7FFFFFFF, static_cast<int32_t>(0x80000000u), 2, 1};
    for (uint32_t k = 0; k < std::size(ids); ++k) PutReplay(NameOf(Numbered(ids[k], k + 1), set()));
    const uint32_t found = List();
    ASSERT_EQ(BuildList(1), rs::answer::kDone);
    const std::vector<Entry> model = ModelList(true, found);
    ExpectLists(model);
    // Sorted signed: the most negative first, then -3, the new entry's 0, 1, 2, 2, 7, 7, the largest.
    std::vector<int32_t> sorted;
    for (uint32_t k = 0; k < Count(); ++k) sorted.push_back(IdAt(k));
    EXPECT_EQ(sorted, (std::vector<int32_t>{static_cast<int32_t>(0x80000000u), -3, 0, 1, 2, 2, 7, 7, 0x7FFFFFFF}));
    // SaveNew looks from entry 1: it holds -3, not 1, so the new id is 1
    // although a replay 1 exists (the title's rule, kept).
    ASSERT_EQ(Call(&sub_82290530), 1u);
    EXPECT_EQ(static_cast<int32_t>(Word(kDescriptor + ds::kId)), 1);
    // Load of an id listed twice takes the first name entry with it.
    uint32_t first7 = 0;
    while (model[first7].replay.id != 7) ++first7;
    EXPECT_EQ(Call(&sub_8228FF88, {6}), 1u);
    const auto loads = fakes_.CallsTo(kRequestLoad);
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(loads[0].at_entry.r6), NameAt(first7) + nm::kFileName);
    EXPECT_EQ(static_cast<uint32_t>(loads[0].at_entry.r5), NameAt(first7) + nm::kDisplayName);
    EXPECT_EQ(static_cast<uint32_t>(loads[0].at_entry.r7), rs::title::kSavePath);
    EXPECT_EQ(static_cast<uint32_t>(loads[0].at_entry.r8), kImage);
    EXPECT_EQ(static_cast<uint32_t>(loads[0].at_entry.r9), rs::kImageSize);
    EXPECT_EQ(static_cast<uint32_t>(loads[0].at_entry.r4), 0u) << "player 0's slot";
    EXPECT_EQ(fakes_.CallsTo(rs::callee::kSlotOfPad).back().at_entry.r3, kPlayer0Pad);
}

TEST_P(ReplayList, SaveNewTakesTheLowestFreeId) {
    const struct {
        std::vector<int32_t> ids;
        int32_t expected;
    } cases[] = {{{1, 2, 4}, 3}, {{1, 2, 3}, 4}, {{}, 1}, {{2, 3}, 1}, {{1, 1, 2}, 2}};
    for (const auto& c : cases) {
        std::filesystem::remove_all(Saves());
        for (uint32_t k = 0; k < c.ids.size(); ++k) PutReplay(NameOf(Numbered(c.ids[k], k), set()));
        List();
        ASSERT_EQ(BuildList(1), rs::answer::kDone);
        ASSERT_EQ(Call(&sub_82290530), 1u);
        EXPECT_EQ(static_cast<int32_t>(Word(kDescriptor + ds::kId)), c.expected) << c.ids.size();
    }
    // A list built without the new entry and empty: 1 too.
    std::filesystem::remove_all(Saves());
    List();
    ASSERT_EQ(BuildList(0), rs::answer::kDone);
    ASSERT_EQ(Count(), 0u);
    ASSERT_EQ(Call(&sub_82290530), 1u);
    EXPECT_EQ(static_cast<int32_t>(Word(kDescriptor + ds::kId)), 1);
}

TEST_P(ReplayList, UnreadableAndUnsoundNamesAreSkippedWithOneLineEach) {
    const std::string good = NameOf(Numbered(5, 1), set());
    auto with = [&](auto change) {
        Replay r = Numbered(6, 2);
        change(r);
        return NameOf(r, set());
    };
    const struct {
        std::string name;
        const char* why;  // empty: kept
    } cases[] = {
        {good.substr(0, good.size() - 3), "the scan read 11 of its 12 fields"},
        {"rep", "the scan read -1 of its 12 fields"},
        {"repXYZ", "the scan read 0 of its 12 fields"},
        {with([](Replay& r) { r.kind = 4; }), "its kind 4 is not 0 to 3"},
        {with([](Replay& r) { r.kind = 0xFFFFFFFFu; }), "its kind -1 is not 0 to 3"},
        {with([](Replay& r) { r.race_value = 72; }), "its car model 72 is not 0 to 71"},
        {with([](Replay& r) { r.kind = 0, r.detail = 400; }), "its item 400 is not 0 to 399"},
        {with([](Replay& r) { r.kind = 1, r.detail = 8; }), "its class 8 is not 0 to 7"},
        {with([](Replay& r) { r.kind = 3, r.detail = 0xFFFFFFFFu; }), "its class -1 is not 0 to 7"},
        {with([](Replay& r) { r.kind = 2, r.detail = 0xFFFFFFFFu; }), ""},
        {with([](Replay& r) { r.kind = 0, r.detail = 399, r.race_value = 71; }), ""},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(Saves());
        PutReplay(good);
        PutReplay(c.name);
        const uint32_t found = List();
        test_support::LogFileCapture log;
        ASSERT_EQ(BuildList(1), rs::answer::kDone) << c.name;
        const std::vector<Entry> model = ModelList(true, found);
        EXPECT_EQ(model.size(), std::string(c.why).empty() ? 3u : 2u) << c.name;
        ExpectLists(model);
        const std::string text = log.Text();
        const std::string line = "replay saves: the content \"" + c.name + "\" is skipped: " + c.why;
        if (std::string(c.why).empty()) {
            EXPECT_EQ(text.find("is skipped"), std::string::npos) << text;
        } else {
            const size_t at = text.find(line);
            EXPECT_NE(at, std::string::npos) << line << "\n" << text;
            EXPECT_EQ(text.find("is skipped", at + line.size()), std::string::npos) << "one line\n" << text;
        }
    }
}

TEST_P(ReplayList, AContentWithoutThePrefixIsNeitherCountedNorRead) {
    PutSystemSave();
    PutReplay(NameOf(Numbered(3, 3), set()));
    const uint32_t found = List();
    ASSERT_EQ(found, 2u);
    SetWord(kBuffers + 0xF0, 99);
    EXPECT_EQ(Call(&sub_822902A0, {kBuffers + 0xF0}), rs::answer::kDone);
    EXPECT_EQ(Word(kBuffers + 0xF0), 1u);
    // Content 0 is the system save.
    EXPECT_EQ(Call(&sub_822900E0, {0, kBuffers + 0x200, kBuffers + 0x400}), rs::answer::kNotReplay);
    EXPECT_EQ(Word(kBuffers + 0x200 + nm::kId), 0u) << "nothing written";
    EXPECT_EQ(Call(&sub_822900E0, {1, kBuffers + 0x200, kBuffers + 0x400}), rs::answer::kRead);
    EXPECT_EQ(Word(kBuffers + 0x200 + nm::kId), 3u);
    EXPECT_EQ(image().Read<uint16_t>(kBuffers + 0x200 + nm::kPosition), 1u);
}

TEST_P(ReplayList, TheSlotGatesAnswerThreeAndFourAndTouchNothing) {
    PutReplay(NameOf(Numbered(3, 3), set()));
    List();
    const struct {
        uint32_t state, pending, answer;
    } cases[] = {{2, 0, 3}, {0, 0, 4}, {4, 0, 4}, {9, 0, 4}, {12, 0, 4}, {3, 1, 4}};
    for (const auto& c : cases) {
        SetWord(Slot(0) + sg::slot::kState, c.state);
        SetWord(Slot(0) + sg::slot::kRequestSave, c.pending);
        SetWord(kBuffers + 0xF0, 99);
        EXPECT_EQ(Call(&sub_822902A0, {kBuffers + 0xF0}), c.answer) << c.state;
        EXPECT_EQ(Word(kBuffers + 0xF0), 0u) << "the count word is cleared first";
        allocations_.clear();
        EXPECT_EQ(BuildList(1), c.answer) << c.state;
        EXPECT_TRUE(allocations_.empty());
        EXPECT_EQ(Call(&sub_822900E0, {0, kBuffers + 0x200, kBuffers + 0x400}), c.answer);
    }
}

TEST_P(ReplayList, ARefusedListEndsTheProgramWithOneLine) {
    PutReplay(NameOf(Numbered(3, 3), set()));
    List();
    refuse_ = true;
    test_support::TitleEndCatcher catcher;
    test_support::LogFileCapture log;
    EXPECT_THROW(BuildList(1), test_support::TitleEnded);
    EXPECT_NE(log.Text().find("saves: no memory for the replay descriptors (72 bytes); ending the program"),
              std::string::npos)
        << log.Text();
    // An empty list asks for 0 bytes: an answer of 0 is no refusal.
    std::filesystem::remove_all(Saves());
    List();
    EXPECT_EQ(BuildList(0), rs::answer::kDone);
    EXPECT_EQ(Count(), 0u);
}

TEST_P(ReplayList, ListsAndTheirEntriesEndingAt2To32) {
    for (uint32_t k = 0; k < 5; ++k) PutReplay(NameOf(Numbered(static_cast<int32_t>(9 - k), k), set()));
    const uint32_t found = List();
    for (size_t top : {1u, 2u}) {
        top_allocation_ = top;
        allocations_.clear();
        ASSERT_EQ(BuildList(1), rs::answer::kDone);
        const uint32_t list = Word(kBuffers + (top == 1 ? bf::kDescriptors : bf::kNames));
        EXPECT_EQ(list, static_cast<uint32_t>(0x100000000ull - allocations_[top - 1]));
        ExpectLists(ModelList(true, found));
        // The last entry's status and load reach the last words of the window.
        EXPECT_EQ(Call(&sub_8228FF88, {5}), 1u);
    }
}

TEST_P(ReplayList, TheStatusOfEachPositionIsItsContentsOwn) {
    PutSystemSave();
    const int32_t ids[] = {250, -1, 7, 0x7FFFFFFF, 3};
    for (uint32_t k = 0; k < std::size(ids); ++k) PutReplay(NameOf(Numbered(ids[k], k), set()));
    const uint32_t found = List();
    for (uint32_t i = 0; i < found; ++i) SetWord(kStatuses + 4 * i, 0x5100u + i);
    ASSERT_EQ(BuildList(1), rs::answer::kDone);
    const std::vector<Entry> sorted = Sorted(ModelList(true, found));
    for (uint32_t p = 0; p < Count(); ++p) {
        const uint32_t expected = sorted[p].position == nm::kNoPosition ? 1u : 0x5100u + sorted[p].position;
        EXPECT_EQ(Call(&sub_82290640, {p}), expected) << p << " id " << sorted[p].replay.id;
    }
    // Positions outside the list and an id no name entry holds: not good, nothing asked.
    const size_t asked = fakes_.CallsTo(kSaveGameCode).size();
    for (uint32_t p : {Count(), Count() + 1, 0xFFFFFFFFu}) {
        EXPECT_EQ(Call(&sub_82290640, {p}), 1u) << p;
        EXPECT_EQ(Call(&sub_8228FF88, {p}), 0u) << p;
    }
    SetWord(DescriptorAt(2) + ds::kId, 12345);
    EXPECT_EQ(Call(&sub_82290640, {2}), 1u);
    EXPECT_EQ(Call(&sub_8228FF88, {2}), 0u) << "no load either";
    EXPECT_EQ(Call(&sub_822905C0, {12345}), 0u) << "nor a delete";
    EXPECT_EQ(fakes_.CallsTo(kSaveGameCode).size(), asked);
    EXPECT_TRUE(fakes_.CallsTo(kRequestLoad).empty());
    EXPECT_TRUE(fakes_.CallsTo(kRequestDelete).empty());
}

INSTANTIATE_TEST_SUITE_P(BothSets, ReplayList, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
