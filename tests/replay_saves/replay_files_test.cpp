// The replay saves end to end on a temporary save folder: SaveNew's request
// carries the names the title's formats print (a time of an hour or more
// named 59:59.999, the descriptor keeping it), and after the slot's content
// steps the new replay is a file of its own that the next list shows under
// its id; Overwrite and Delete act on that replay's file alone, and the
// system save file stays byte for byte as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "replay_world.h"
#include "support/constant_set_name.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace replay_test;

class ReplayFiles : public ReplayWorld {
protected:
    // The slot's content steps of a save: the create, then the write.
    void RunSave() {
        for (auto [step, extra] : {std::pair{&sub_820A4C58, 1u}, std::pair{&sub_820A4D68, 0u}}) {
            PPCContext ctx = test_support::MakeContext();
            ctx.r3 = kObject;
            ctx.r4 = Slot(0);
            ctx.r5 = extra;
            step(ctx, image().base());
            ASSERT_EQ(static_cast<uint32_t>(ctx.r3), 1u);
        }
    }
    void RunDelete() {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kObject;
        ctx.r4 = Slot(0);
        sub_820A51E0(ctx, image().base());
        ASSERT_EQ(static_cast<uint32_t>(ctx.r3), 1u);
    }
    std::vector<uint8_t> FillImage(uint8_t seed) {
        std::vector<uint8_t> bytes(rs::kImageSize);
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 13 + seed);
        image().WriteBytes(kImage, bytes);
        return bytes;
    }
    std::filesystem::path ReplayPath(const std::string& content) const {
        return Saves() / *saves::ReplayFileName(content);
    }
    std::string RequestedName() const {
        return test_support::TextAt(image(), Slot(0) + sg::slot::kContentName, 42);
    }
    // The display name's print: the prefix, the id, the kind's name, the five values.
    void ExpectDisplay(size_t call, const Replay& r, uint32_t kind_name) const {
        const auto prints = fakes_.CallsTo(rs::callee::kSwprintf);
        ASSERT_GT(prints.size(), call);
        const PPCContext& at = prints[call].at_entry;
        EXPECT_EQ(static_cast<uint32_t>(at.r4), rs::title::kDisplayFormat);
        EXPECT_EQ(static_cast<uint32_t>(at.r5), rs::title::kDisplayPrefix);
        EXPECT_EQ(static_cast<int32_t>(static_cast<uint32_t>(at.r6)), r.id);
        EXPECT_EQ(static_cast<uint32_t>(at.r7), kind_name);
        EXPECT_EQ(static_cast<uint32_t>(at.r8), r.values[0]);
        EXPECT_EQ(static_cast<uint32_t>(at.r9), r.values[1]);
        EXPECT_EQ(static_cast<uint32_t>(at.r10), r.values[2]);
        EXPECT_EQ(wide_stack_[call], (std::pair<uint32_t, uint32_t>{r.values[3], r.values[4]}));
        // The request names what was printed.
        EXPECT_EQ(fakes_.CallsTo(kRequestSave)[call].at_entry.r5, at.r3);
        EXPECT_EQ(image().Read<uint16_t>(static_cast<uint32_t>(at.r3)), 'D');
    }
    uint32_t KindName(uint32_t kind) const {
        return test_support::physics::TitleWordValue(rw::kKindNames + 4 * kind, set());
    }
};

TEST_P(ReplayFiles, SaveNewThenBuildListShowsTheNewReplayInAFileOfItsOwn) {
    PutSystemSave();
    Replay one;
    one.id = 1;
    Replay three = one;
    three.id = 3;
    three.values[0] = 33;
    PutReplay(NameOf(one, set()), {1});
    PutReplay(NameOf(three, set()), {3});
    List();
    ASSERT_EQ(BuildList(1), rs::answer::kDone);
    Replay race;
    race.values[1] = 0xFFFF;
    race.kind = 2;
    race.minutes = 75;  // named 59:59.999
    race.seconds = 1;
    race.milliseconds = 2;
    SetDescriptor(race, 0x80000000u);
    const std::vector<uint8_t> bytes = FillImage(5);
    ASSERT_EQ(Call(&sub_82290530), 1u);
    // Id 2, the lowest free one.
    race.id = 2;
    const std::string name = NameOf(race, set());
    EXPECT_EQ(RequestedName(), name);
    EXPECT_NE(name.find(set() == ConstantSet::kPlausible ? "_59_59_999" : "-59-3b-999"), std::string::npos) << name;
    EXPECT_EQ(Word(kDescriptor + ds::kTime), 0x80000000u | PackedTime(race)) << "the descriptor keeps 75 minutes";
    const auto saves_asked = fakes_.CallsTo(kRequestSave);
    ASSERT_EQ(saves_asked.size(), 1u);
    const PPCContext& at = saves_asked[0].at_entry;
    EXPECT_EQ(static_cast<uint32_t>(at.r4), 0u);
    EXPECT_EQ(static_cast<uint32_t>(at.r7), rs::title::kSavePath);
    EXPECT_EQ(static_cast<uint32_t>(at.r8), kImage);
    EXPECT_EQ(static_cast<uint32_t>(at.r9), rs::kImageSize);
    EXPECT_EQ(static_cast<uint32_t>(at.r10), 0u) << "no thumbnail";
    ExpectDisplay(0, race, KindName(2));
    RunSave();
    EXPECT_EQ(FileBytes(ReplayPath(name)), bytes);
    EXPECT_EQ(FileBytes(Saves() / SystemFile()), SystemBytes());
    EXPECT_EQ(FileBytes(ReplayPath(NameOf(one, set()))), std::vector<uint8_t>{1});
    // The next list shows it.
    const uint32_t found = List();
    ASSERT_EQ(BuildList(1), rs::answer::kDone);
    ExpectLists(ModelList(true, found));
    std::vector<int32_t> ids;
    for (uint32_t k = 0; k < Count(); ++k) ids.push_back(IdAt(k));
    EXPECT_EQ(ids, (std::vector<int32_t>{0, 1, 2, 3}));
}

TEST_P(ReplayFiles, OverwriteAndDeleteActOnThatReplaysFileAlone) {
    PutSystemSave();
    std::vector<Replay> replays(3);
    for (uint32_t k = 0; k < 3; ++k) {
        replays[k].id = static_cast<int32_t>(k + 1);
        replays[k].race_value = 20 + k;
        PutReplay(NameOf(replays[k], set()), {static_cast<uint8_t>(k)});
    }
    List();
    ASSERT_EQ(BuildList(1), rs::answer::kDone);
    // Overwrite replay 2 with the same race words: its file takes the image.
    Replay again = replays[1];
    again.id = 0;
    SetDescriptor(again);
    const std::vector<uint8_t> bytes = FillImage(9);
    ASSERT_EQ(Call(&sub_822905A0, {2}), 1u);
    EXPECT_EQ(RequestedName(), NameOf(replays[1], set()));
    RunSave();
    EXPECT_EQ(FileBytes(ReplayPath(NameOf(replays[1], set()))), bytes);
    EXPECT_EQ(FileBytes(ReplayPath(NameOf(replays[0], set()))), std::vector<uint8_t>{0});
    EXPECT_EQ(FileBytes(ReplayPath(NameOf(replays[2], set()))), std::vector<uint8_t>{2});
    EXPECT_EQ(FileBytes(Saves() / SystemFile()), SystemBytes());
    // Delete replay 3: its file alone goes; a refused request still answers 1.
    ASSERT_EQ(Call(&sub_822905C0, {3}), 1u);
    const auto deletes = fakes_.CallsTo(kRequestDelete);
    ASSERT_EQ(deletes.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(deletes[0].at_entry.r4), 0u);
    RunDelete();
    EXPECT_FALSE(std::filesystem::exists(ReplayPath(NameOf(replays[2], set()))));
    EXPECT_EQ(FileBytes(ReplayPath(NameOf(replays[1], set()))), bytes);
    EXPECT_EQ(FileBytes(ReplayPath(NameOf(replays[0], set()))), std::vector<uint8_t>{0});
    EXPECT_EQ(FileBytes(Saves() / SystemFile()), SystemBytes());
    EXPECT_EQ(Call(&sub_822905C0, {4}), 0u) << "no replay 4";
    // Overwrite with other race words names another file: the old one stays
    // beside it and the next list holds the id twice (the title's rule, kept).
    Replay other = replays[0];
    other.race_value = 60;
    SetDescriptor(other);
    ASSERT_EQ(Call(&sub_822905A0, {1}), 1u);
    RunSave();
    const uint32_t found = List();
    ASSERT_EQ(BuildList(0), rs::answer::kDone);
    ExpectLists(ModelList(false, found));
    std::vector<int32_t> ids;
    for (uint32_t k = 0; k < Count(); ++k) ids.push_back(IdAt(k));
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 1, 2}));
    EXPECT_EQ(FileBytes(Saves() / SystemFile()), SystemBytes());
}

TEST_P(ReplayFiles, AKindWithNoNameShowsNoneInTheDisplayName) {
    Replay race;
    race.kind = 4;
    SetDescriptor(race);
    FillImage(1);
    ASSERT_EQ(Call(&sub_822905A0, {6}), 1u);
    race.id = 6;
    EXPECT_EQ(RequestedName(), NameOf(race, set()));
    // A kind past the four names prints an empty name: a zero unit.
    const uint32_t none = static_cast<uint32_t>(fakes_.CallsTo(rs::callee::kSwprintf)[0].at_entry.r7);
    ExpectDisplay(0, race, none);
    EXPECT_EQ(image().Read<uint16_t>(none), 0u);
}

INSTANTIATE_TEST_SUITE_P(BothSets, ReplayFiles, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
