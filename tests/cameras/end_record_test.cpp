// The native end recorder on the recording world: the words every end
// writes (and the block words it leaves alone), the units and layers it
// answers, when it calls the lookup, and the passes and lists it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cameras/end.h"
#include "command_list/list_record.h"
#include "end_fixture.h"
#include "records/camera_pass.h"
#include "records/camera_recording.h"

namespace end_test {
namespace {
namespace QEL_TEST_UNIT {

namespace cl = command_list;
namespace cp = camera_pass;
namespace cr = camera_recording;

// A lookup that answers a word of the index and notes each call and how
// many list slots were used when it ran.
struct Lookup {
    const tc::RecordingWorld* world;
    // Stays empty when the recorder answers without a lookup, which is how the tests below show
    // that an end without work, or a refused one, never reached it.
    std::vector<uint32_t> indexes;
    std::vector<uint32_t> used_at_call;
    uint32_t operator()(uint32_t index) {
        indexes.push_back(index);
        used_at_call.push_back(world->image().Read<uint32_t>(world->list() + cl::kUsed));
        // The 0xA1 top byte keeps the answer apart from the 0x46 words SetUpTargets stores, so a
        // match in the block proves the word came through this call. Index 3 answers 0xA1000003
        // here, although its target word is 0.
        return 0xA1000000u | index;
    }
};

// An empty optional means the recorder refused; a value with count 0 means the pass has no end to
// record. The tests keep the two answers apart.
std::optional<cameras::Submissions> Record(tc::RecordingWorld& world, uint32_t pass, Lookup& lookup) {
    return cameras::RecordEnd(world.base(), world.list(), pass, lookup);
}

// The list record and the buffer's patterned slots, as words.
std::vector<uint32_t> ListWords(const tc::RecordingWorld& world) {
    std::vector<uint32_t> words;
    for (uint32_t a = 0; a < cl::kRecordSize; a += 4) words.push_back(world.image().Read<uint32_t>(world.list() + a));
    for (uint32_t a = 0; a < 16 * tc::kPatternedSlots; a += 4)
        words.push_back(world.image().Read<uint32_t>(tc::kRecordingStorage + a));
    // The open-chunk count lives at its own address outside the list record, so it is added
    // separately; a chunk opened and left open would otherwise show only in the record's flag.
    words.push_back(world.image().Read<uint32_t>(cl::kOpenChunkCount));
    return words;
}

class EndGolden : public testing::TestWithParam<Expected> {};

TEST_P(EndGolden, WritesTheResolveUnitAndItsConstantsUnit) {
    const Expected& e = GetParam();
    tc::RecordingWorld world;
    SetUpTargets(world);
    const uint32_t pass = cp::Pass(e.pass);
    Lookup lookup{&world, {}, {}};
    // The used count and the first slot's address are taken before recording, because recording
    // moves the count on and every later offset is measured from this start.
    const uint32_t used_before = world.image().Read<uint32_t>(world.list() + cl::kUsed);
    const uint32_t first = world.SlotAt(0);
    const auto got = Record(world, pass, lookup);
    ASSERT_TRUE(got.has_value());
    // Slots are 16 bytes, so slot 8, where a second unit starts, lies 128 bytes past the first.
    auto at = [&](uint32_t slot) { return first + 16 * slot; };

    const auto& img = world.image();
    auto word = [&](uint32_t slot, uint32_t offset) { return img.Read<uint32_t>(at(slot) + offset); };
    // Each buffer word starts with a pattern made from its own address, so a word left alone can
    // be told from one written as zero or copied from elsewhere.
    auto untouched = [&](uint32_t slot, uint32_t offset) {
        const uint32_t a = at(slot) + offset;
        return img.Read<uint32_t>(a) == tc::ListWordPattern(a);
    };
    // The header, the command slot and the block.
    EXPECT_EQ(img.Read<uint16_t>(at(0) + cr::kHeaderKind), cr::kUnitKind);
    EXPECT_EQ(word(0, cr::kHeaderLink), 0u);
    EXPECT_EQ(word(1, 0), cr::kResolveCommand);
    EXPECT_EQ(word(1, 4), 1u);
    EXPECT_EQ(word(1, 8), 0u);
    EXPECT_TRUE(untouched(1, 12));
    // The block is 20 words, offsets 0 to 76, and fills slots 2 to 6; the end command follows in
    // slot 7.
    const uint32_t b = 2;
    EXPECT_EQ(word(b, 0), 2u);
    EXPECT_EQ(word(b, 4), e.flags);
    // These nine words keep whatever the buffer held. A recorder that cleared the whole block
    // first would fail here.
    for (uint32_t off : {8u, 12u, 16u, 20u, 28u, 32u, 68u, 72u, 76u}) EXPECT_TRUE(untouched(b, off)) << "+" << off;
    EXPECT_EQ(word(b, 24), 0xA1000000u | e.index);
    EXPECT_EQ(word(b, 36), 0u);
    // Passes 4 to 9 all look up index 1 and differ in this word, 0 to 5, and in their layer, 60 to
    // 90 in steps of 6.
    EXPECT_EQ(word(b, 40), e.face);
    EXPECT_EQ(word(b, 44), 0xFFu);
    // The expected value is read from memory as raw bits, so the test holds for whatever the world
    // stores there.
    EXPECT_EQ(word(b, 48), img.Read<uint32_t>(cr::kNearDepthWord));
    EXPECT_EQ(word(b, 52), 0u);
    EXPECT_EQ(word(b, 56), 0x18280186u);
    EXPECT_EQ(word(b, 60), 0u);
    EXPECT_EQ(word(b, 64), 0x1A220197u);
    EXPECT_EQ(word(7, 0), cr::kEndCommand);
    EXPECT_EQ(word(7, 4), 0u);
    EXPECT_EQ(word(7, 8), 0u);

    cameras::Submissions want;
    want.count = 1;
    want.units[0] = at(0);
    want.layers[0] = e.layer;
    // One header, one command, five block slots and one end command make 8.
    uint32_t slots = 8;
    // The second unit follows directly in slots 8 to 11: header, command, one slot of constants
    // and end command, 12 slots in all. In the table, the passes with flags 0x300 are the ones
    // without it.
    if (e.constants) {
        EXPECT_EQ(img.Read<uint16_t>(at(8) + cr::kHeaderKind), cr::kUnitKind);
        EXPECT_EQ(word(9, 0), cr::kConstantsCommand);
        EXPECT_EQ(word(9, 4), 1u);
        EXPECT_EQ(word(9, 8), cr::kConstantsRegister);
        EXPECT_EQ(word(10, 0), 0u);
        EXPECT_EQ(word(11, 0), cr::kEndCommand);
        want.count = 2;
        want.units[1] = at(8);
        // The constants unit goes to layer 603 whichever pass is recorded; only the resolve unit's
        // layer comes from the table.
        want.layers[1] = 603;
        slots = 12;
    }
    EXPECT_EQ(*got, want);
    // Nothing past the recording, the chunk closed, the count advanced.
    EXPECT_TRUE(untouched(slots, 0));
    EXPECT_EQ(img.Read<uint32_t>(world.list() + cl::kUsed), used_before + slots);
    EXPECT_EQ(img.Read<uint8_t>(world.list() + cl::kOpenFlag), 0u);
    EXPECT_EQ(img.Read<uint32_t>(cl::kOpenChunkCount), 0u);
    // One lookup of the pass's index, after the room check passed and
    // before the block's later words were written (the slots were taken).
    ASSERT_EQ(lookup.indexes, std::vector<uint32_t>{e.index});
    // Seven slots are the header, the command and the five of the block, so the end command's slot
    // is taken only after the lookup has answered.
    EXPECT_EQ(lookup.used_at_call[0], used_before + 7);
    EXPECT_TRUE(world.ZeroPageUntouched(world.image()));
}

INSTANTIATE_TEST_SUITE_P(EveryPassWithAnEnd, EndGolden, testing::ValuesIn(kExpected),
                         [](const auto& info) { return "Pass" + std::to_string(info.param.pass); });

TEST(EndRecording, KeepsAChunkTheListHadOpenAndClosesIt) {
    tc::RecordingWorld world;
    SetUpTargets(world);
    // A chunk already open on this same list is no reason to refuse, unlike one open on another
    // list.
    world.OpenChunkHere();
    Lookup lookup{&world, {}, {}};
    ASSERT_TRUE(Record(world, cp::Pass(5), lookup).has_value());
    EXPECT_EQ(world.image().Read<uint8_t>(world.list() + cl::kOpenFlag), 0u);
    EXPECT_EQ(world.image().Read<uint32_t>(cl::kOpenChunkCount), 0u);
}

// The record and its number are separate because the number word decides, not the record's
// position: record 4 normally has an end, but with 0xFFFFFFFF in its number word it records
// nothing.
struct Nothing {
    const char* name;
    uint32_t record;  // the pass record
    uint32_t number;  // the number word written into it
};

class EndRecordsNothing : public testing::TestWithParam<Nothing> {};

TEST_P(EndRecordsNothing, AnswersCountZeroWithoutALookupOrAListChange) {
    tc::RecordingWorld world;
    SetUpTargets(world);
    // This must follow SetUpTargets, which writes every record's own number and would overwrite
    // the case's value.
    world.SetPassWord(GetParam().record, cp::kNumber, GetParam().number);
    Lookup lookup{&world, {}, {}};
    const std::vector<uint32_t> before = ListWords(world);
    const auto got = Record(world, cp::Pass(GetParam().record), lookup);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, cameras::Submissions{});
    EXPECT_TRUE(lookup.indexes.empty());
    EXPECT_EQ(ListWords(world), before);
}

INSTANTIATE_TEST_SUITE_P(Passes, EndRecordsNothing,
                         testing::Values(Nothing{"Pass0", 0, 0}, Nothing{"Pass1", 1, 1}, Nothing{"Pass2", 2, 2},
                                         Nothing{"Pass21", 0, 21}, Nothing{"NumberAllOnes", 4, 0xFFFFFFFFu}),
                         [](const auto& info) { return std::string(info.param.name); });

struct Room {
    const char* name;
    uint32_t pass;
    uint32_t free_slots;
    bool records;
};

class EndRoom : public testing::TestWithParam<Room> {};

// The free count must exceed the slots needed: a single unit of 8 needs 9 free, and two units of
// 12 need 13. Pass 20 with 9 free has room for its first unit alone, yet the whole end is refused
// before anything is written, so no half-recorded end is left behind.
TEST_P(EndRoom, RecordsOnlyWithMoreThanItsSlotsFree) {
    const Room& r = GetParam();
    tc::RecordingWorld world;
    SetUpTargets(world);
    world.SetFreeSlots(r.free_slots);
    Lookup lookup{&world, {}, {}};
    const std::vector<uint32_t> before = ListWords(world);
    const auto got = Record(world, cp::Pass(r.pass), lookup);
    EXPECT_EQ(got.has_value(), r.records);
    EXPECT_EQ(lookup.indexes.size(), r.records ? 1u : 0u);
    if (!r.records) {
        EXPECT_EQ(ListWords(world), before);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Capacity, EndRoom,
    testing::Values(Room{"OneUnitRefusedWithEightFree", 5, 8, false}, Room{"OneUnitRecordsWithNineFree", 5, 9, true},
                    Room{"TwoUnitsRefusedWithTwelveFree", 10, 12, false},
                    Room{"TwoUnitsRecordWithThirteenFree", 10, 13, true},
                    Room{"TwoUnitsRefusedWithNineFree", 20, 9, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EndRecording, RefusesWhileAnotherListHasAChunkOpen) {
    tc::RecordingWorld world;
    SetUpTargets(world);
    // The open-chunk count is shared between lists, so a chunk open elsewhere blocks this one even
    // though its own flag is clear and it has room.
    world.OpenChunkElsewhere();
    Lookup lookup{&world, {}, {}};
    const std::vector<uint32_t> before = ListWords(world);
    EXPECT_FALSE(Record(world, cp::Pass(19), lookup).has_value());
    EXPECT_TRUE(lookup.indexes.empty());
    EXPECT_EQ(ListWords(world), before);
}

TEST(EndRecording, RefusesWhenTheUsedCountWouldWrap) {
    tc::RecordingWorld world;
    SetUpTargets(world);
    // Pass 3 needs 8 slots, and 0xFFFFFFFC + 8 wraps to 4 in 32 bits. A room check on the wrapped
    // sum would see a nearly empty list and let the recording through.
    world.SetUsed(0xFFFFFFFCu);
    Lookup lookup{&world, {}, {}};
    EXPECT_FALSE(Record(world, cp::Pass(3), lookup).has_value());
    EXPECT_TRUE(lookup.indexes.empty());
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace end_test
