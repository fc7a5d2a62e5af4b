// RaceScene::SetUpCar: a car slot's old model replaced only when it is ready,
// the old pool entry released, a new car model claimed from pool B's kind 7
// (the real ScenePools::ClaimB over seven free records), configured by the
// real Race::SetUpScene, handed its configuration and reset; an unclaimed
// model leaves the slot without one and the request pending.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cars_fixture.h"
#include "race_car_slot_note.h"
#include "support/log_file_capture.h"

// Fills car slots from a pool of seven models, first one slot per call and then for a whole list
// of racers. SlotWorld links the free pool nodes, stands in for the model callbacks and calls
// sub_8215C0D8. CarsWorld adds the race object and the racer entries and calls sub_8215C248, with
// the per-car step either faked, so that its arguments can be read, or left real. Claims stay in
// the node states of the world's memory, so a later call in the same test gets the next free
// model. Pool, slots and globals must be written before the first call.
PPC_FUNC(sub_8215C0D8);  // RaceScene::SetUpCar
PPC_FUNC(sub_8215C248);  // RaceScene::SetUpCars

namespace cars_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr uint32_t kScene = 0x51000000u;
constexpr uint32_t kModelList = kScene + 4944 + 12 * 7;  // pool B, kind 7
constexpr uint32_t kNodes = 0x51100000u;                 // node i at + 0x100 i
constexpr uint32_t kSlots = 0x51200000u;                 // car slot k at + 4288 k
constexpr uint32_t kModels = 0x52000000u;                // the model of pool index i at + 0x2000 i
constexpr uint32_t kCarModelUpdate = 0x820DA318u;
constexpr uint32_t kCallClaimedB = 0x820C5B28u;
constexpr uint32_t kCallClaimedB2 = 0x820C5C88u;
// Nothing in these tests writes kClaimed to a node; it appears when the claim under test runs, and
// the hand-over fake depends on finding it.
constexpr uint32_t kNodeState = 16, kClaimed = 3;

uint32_t Slot(uint32_t k) { return kSlots + 4288 * k; }
uint32_t Model(int32_t index) { return kModels + 0x2000u * static_cast<uint32_t>(index); }
uint32_t Display(int32_t index) { return Model(index) + 4288; }

// A pool with all seven models free and eight empty car slots, one more slot than there are
// models, so that a test can run the pool dry.
class SlotWorld : public ConfigWorld {
public:
    SlotWorld() {
        // Seven free car models in a linked list.
        image().Write<uint32_t>(kModelList + 0, kNodes);
        image().Write<uint32_t>(kModelList + 8, 7);
        for (uint32_t i = 0; i < 7; ++i) {
            // The link to the next node is at +8, and the last node's 0 ends the list.
            image().Write<uint32_t>(kNodes + 0x100 * i + 8, i < 6 ? kNodes + 0x100 * (i + 1) : 0);
            image().Write<uint32_t>(kNodes + 0x100 * i + kNodeState, 0);
        }
        for (uint32_t k = 0; k < 8; ++k) {
            image().Write<uint32_t>(Slot(k), 0);
            // An index of -1 marks a slot that holds no pool entry; 0 would not do, as it is a
            // valid index.
            image().Write<uint32_t>(Slot(k) + 4272, 0xFFFFFFFFu);
        }
        // Reads model_ready at the time of the call, so a test can change the answer after the
        // world is built.
        fakes().BindBody(kCarModelUpdate, [this](PPCContext& ctx, uint8_t*) { ctx.r3 = model_ready; });
        // The kind-7 handler hands out the claimed node's model; 0 for an
        // index that names no claimed node.
        fakes().BindBody(kCallClaimedB, [this](PPCContext& ctx, uint8_t*) {
            // The index is read as signed so that a failed claim's -1 fails the range test. The
            // node is then not read at all, because the range is checked before the index is used
            // in an address.
            const int32_t index = static_cast<int32_t>(ctx.r5);
            const bool claimed = index >= 0 && index < 7 &&
                                 image().Read<uint32_t>(kNodes + 0x100 * static_cast<uint32_t>(index) + kNodeState) == kClaimed;
            ctx.r3 = claimed ? Model(index) : 0;
        });
        // This fake records the release but leaves the node claimed, so a released model is not
        // handed out again.
        fakes().BindBody(kCallClaimedB2);
    }

    // Passes the arguments in r3 to r7 and returns the low 32 bits of r3, where 1 means that the
    // slot has a new model. The colour choice is sign-extended to 64 bits, so a negative choice
    // keeps its sign in the register.
    uint32_t SetUpCar(uint32_t k, int32_t choice = cfg::kOwnColour) const {
        const PPCContext ctx = test_support::race::Call(
            image(), sub_8215C0D8,
            {0x5F000000u, kScene, Slot(k), kEntry, static_cast<uint64_t>(static_cast<int64_t>(choice))});
        return static_cast<uint32_t>(ctx.r3);
    }
    uint32_t SlotWord(uint32_t k, uint32_t offset) const { return image().Read<uint32_t>(Slot(k) + offset); }

    uint32_t model_ready = 1;
};

// Compares bit patterns: 0x3F800000 is 1.0f and belongs at words 0, 5, 10 and 15, the diagonal. A
// negative zero elsewhere would count as a difference, which a float comparison would miss.
bool IsIdentity(const ConfigWorld& world, uint32_t at) {
    for (uint32_t k = 0; k < 16; ++k)
        if (world.image().Read<uint32_t>(at + 4 * k) != (k % 5 == 0 ? 0x3F800000u : 0u)) return false;
    return true;
}

// Starts from an empty slot, so the first free model, index 0, goes into slot 2. The differing
// numbers show that the slot records the pool index and not its own position.
TEST(SetUpCar, ClaimsConfiguresHandsOverAndResetsTheModel) {
    SlotWorld world;
    ASSERT_EQ(world.SetUpCar(2), 1u);
    EXPECT_EQ(world.SlotWord(2, 4272), 0u);
    EXPECT_EQ(world.SlotWord(2, 0), Model(0));
    EXPECT_EQ(world.SlotWord(2, 16), 2u);      // the configuration's kind: a player's car
    EXPECT_EQ(world.SlotWord(2, 16 + 16), 6u);  // code 13's model slot
    const auto hand = world.fakes().CallsTo(kCallClaimedB);
    ASSERT_EQ(hand.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(hand[0].at_entry.r3), kScene);
    EXPECT_EQ(static_cast<uint32_t>(hand[0].at_entry.r4), 7u);
    EXPECT_EQ(static_cast<uint32_t>(hand[0].at_entry.r5), 0u);
    // The handler gets the configuration inside the slot at +16, the same address whose words are
    // checked above.
    EXPECT_EQ(static_cast<uint32_t>(hand[0].at_entry.r6), Slot(2) + 16);
    EXPECT_TRUE(IsIdentity(world, Display(0) + 16));
    EXPECT_TRUE(IsIdentity(world, Display(0) + 336));
    EXPECT_EQ(world.image().Read<uint32_t>(Display(0) + 8), 1u);
    EXPECT_EQ(world.image().Read<uint32_t>(Display(0) + 592), 0u);
    // With no old model in the slot there is nothing to wait for or to give back, so neither the
    // update nor the release may be called.
    EXPECT_TRUE(world.fakes().CallsTo(kCarModelUpdate).empty());
    EXPECT_TRUE(world.fakes().CallsTo(kCallClaimedB2).empty());
}

// Choice 5 must take its colour from entry offset 3376 + 100; the first converted component ends
// up at +32 of the slot's configuration.
TEST(SetUpCar, PassesTheColourChoiceToTheConfiguration) {
    SlotWorld world;
    world.SetUpCar(0, 5);
    EXPECT_EQ(world.image().Read<uint32_t>(Slot(0) + 16 + 32), world.Converted(world.EntryAt(3376 + 100))[0]);
}

TEST(SetUpCar, SevenSlotsClaimTheSevenModelsAndAnEighthFindsNone) {
    SlotWorld world;
    for (uint32_t k = 0; k < 7; ++k) {
        ASSERT_EQ(world.SetUpCar(k), 1u) << k;
        EXPECT_EQ(world.SlotWord(k, 4272), k);
        EXPECT_EQ(world.SlotWord(k, 0), Model(static_cast<int32_t>(k)));
    }
    // A model address of 0 would put the display block at 4288 and its first matrix at 4304. These
    // markers show whether the reset still writes through the zero address when the claim has
    // failed.
    for (uint32_t o = 0; o < 64; o += 4) world.image().Write<uint32_t>(4304 + o, 0xBAD0BAD0u);
    test_support::LogFileCapture log;
    EXPECT_EQ(world.SetUpCar(7), 0u);
    EXPECT_EQ(world.SlotWord(7, 4272), 0xFFFFFFFFu);
    EXPECT_EQ(world.SlotWord(7, 0), 0u);
    EXPECT_NE(log.Text().find("no car model for pool index -1"), std::string::npos) << log.Text();
    for (uint32_t o = 0; o < 64; o += 4) EXPECT_EQ(world.image().Read<uint32_t>(4304 + o), 0xBAD0BAD0u) << o;
    // The word at display +8 is set to 1 for a claimed model, so it too must stay 0 at the zero
    // address.
    EXPECT_EQ(world.image().Read<uint32_t>(4288 + 8), 0u);
}

// Slot 4 is filled by hand with model 3, so the update has to get the address stored in the slot.
// An answer of 0 must end the call before anything is released, claimed or configured; otherwise a
// model still in use would be lost.
TEST(SetUpCar, AModelThatIsNotReadyKeepsTheSlotAsItWas) {
    SlotWorld world;
    world.image().Write<uint32_t>(Slot(4), Model(3));
    world.image().Write<uint32_t>(Slot(4) + 4272, 3);
    world.model_ready = 0;
    EXPECT_EQ(world.SetUpCar(4), 0u);
    const auto updates = world.fakes().CallsTo(kCarModelUpdate);
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(updates[0].at_entry.r3), Model(3));
    EXPECT_EQ(world.SlotWord(4, 0), Model(3));
    EXPECT_EQ(world.SlotWord(4, 4272), 3u);
    EXPECT_EQ(world.SlotWord(4, 16), 0u);
    EXPECT_TRUE(world.fakes().CallsTo(kCallClaimedB2).empty());
    EXPECT_TRUE(world.fakes().CallsTo(kCallClaimedB).empty());
    EXPECT_TRUE(world.fakes().CallsTo(kModelConfigInit).empty());
}

// The second call on the same slot takes the replacing path. The release gets index 0 although the
// slot ends up holding 1, so the old index has to be used before the new claim overwrites it.
TEST(SetUpCar, AReadyModelIsReleasedThroughThePoolBeforeTheNewClaim) {
    SlotWorld world;
    world.SetUpCar(0);  // claims index 0
    ASSERT_EQ(world.SlotWord(0, 4272), 0u);
    EXPECT_EQ(world.SetUpCar(0), 1u);
    const auto releases = world.fakes().CallsTo(kCallClaimedB2);
    ASSERT_EQ(releases.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(releases[0].at_entry.r3), kScene);
    EXPECT_EQ(static_cast<uint32_t>(releases[0].at_entry.r4), 7u);
    EXPECT_EQ(static_cast<uint32_t>(releases[0].at_entry.r5), 0u);
    // The release fake frees nothing, so the next free model is index 1.
    EXPECT_EQ(world.SlotWord(0, 4272), 1u);
    EXPECT_EQ(world.SlotWord(0, 0), Model(1));
}

// Expected value of the display word at +592 for a car entry's flags and code. It is 1 for flags 0
// with model slot 0 or 7, and either flag bit is enough to turn it off.
struct PlainCase {
    const char* name;
    uint32_t flags;
    int32_t code;
    uint32_t plain;
};
// GoogleTest finds this overload through the argument's type and prints the case name in place of
// the struct's raw bytes.
void PrintTo(const PlainCase& c, std::ostream* os) { *os << c.name; }
const PlainCase kPlainCases[] = {
    {"AnOtherCarOfModelSlot0IsPlain", 0, 67, 1},
    {"AnOtherCarOfModelSlot7IsPlain", 0, 12, 1},
    {"AnOtherCarOfAnotherSlotIsNot", 0, 13, 0},
    {"APlayersCarOfModelSlot7IsNot", 0x1, 12, 0},
    {"AMarkedCarOfModelSlot0IsNot", 0x2, 67, 0},
};
class PlainModels : public testing::TestWithParam<PlainCase> {};

// Sets up car slot 1 in a new world, so the model claimed is index 0 and its display block is the
// one to read.
TEST_P(PlainModels, MarkTheDisplayBlock) {
    const PlainCase& c = GetParam();
    SlotWorld world;
    world.Entry(cfg::entry::kFlags, c.flags);
    world.Entry(cfg::entry::kCode, static_cast<uint32_t>(c.code));
    world.image().Write<uint32_t>(Display(0) + 592, 0);
    ASSERT_EQ(world.SetUpCar(1), 1u);
    EXPECT_EQ(world.image().Read<uint32_t>(Display(0) + 592), c.plain);
}

INSTANTIATE_TEST_SUITE_P(Cars, PlainModels, testing::ValuesIn(kPlainCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- RaceScene::SetUpCars ---------------------------------------------------------

constexpr uint32_t kSceneData = 0x55000000u;
constexpr uint32_t kSlotSet = kSceneData + 16;
// Chosen so that car entry 0, which lies 48 bytes into the race data, falls exactly on the entry
// that the fixture has already filled.
constexpr uint32_t kRaceData = kEntry - 48;  // car entry 0 is the fixture's entry
constexpr uint32_t kRace = 0x54000000u;
constexpr uint32_t kRacerEntries = 0x54100000u;  // entry i at + 28 i
constexpr uint32_t kSceneCreate = 0x820C8A50u, kClearPair36 = 0x820D0D50u, kSceneSetUp = 0x820C8DE8u;
constexpr uint32_t kSetUpCar = 0x8215C0D8u;

// The vehicle picks the car slot and the key picks the car entry; the two are independent.
struct Racer {
    uint32_t vehicle, key;
};

// Adds what the whole-race set-up reaches through global pointers: the scene, the race data and
// the race object with its racer list. Passing real_set_up leaves the per-car step unfaked, so it
// claims from SlotWorld's pool.
class CarsWorld : public SlotWorld {
public:
    explicit CarsWorld(const std::vector<Racer>& racers, bool real_set_up = false) {
        image().Write<uint32_t>(0x826C2E44u, kScene);
        image().Write<uint32_t>(0x826C5B2Cu, kRaceData);
        image().Write<uint32_t>(0x826D82F4u, kRace);
        image().Write<uint32_t>(kRace + 2364, static_cast<uint32_t>(racers.size()));
        for (uint32_t i = 0; i < racers.size(); ++i) {
            image().Write<uint32_t>(kRace + 2308 + 4 * i, kRacerEntries + 28 * i);
            image().Write<uint32_t>(kRacerEntries + 28 * i + 20, racers[i].vehicle);
            image().Write<uint32_t>(kRacerEntries + 28 * i + 24, racers[i].key);
        }
        for (uint32_t k = 0; k < 7; ++k) {
            // Fills the seven slots with plausible leftovers, so the empty state expected later
            // must have been written by the code under test.
            image().Write<uint32_t>(kSlotSet + 16 + 4288 * k, 0xAAAA0000u + k);
            image().Write<uint32_t>(kSlotSet + 16 + 4288 * k + 4272, k);
        }
        fakes().BindBody(kSceneCreate);
        // Puts a known pattern into the 44-byte record in place of clearing it. A word that is not
        // set afterwards then shows up as 0xC1EA.... in set_up_record and not as a believable 0.
        fakes().BindBody(kClearPair36, [](PPCContext& ctx, uint8_t* base) {
            for (uint32_t o = 0; o < 44; o += 4) PPC_STORE_U32(static_cast<uint32_t>(ctx.r3) + o, 0xC1EA0000u + o);
        });
        // Copies the record's eleven words during the call, because its memory may be reused once
        // the caller returns.
        fakes().BindBody(kSceneSetUp, [this](PPCContext& ctx, uint8_t* base) {
            for (uint32_t o = 0; o < 44; o += 4) set_up_record.push_back(PPC_LOAD_U32(static_cast<uint32_t>(ctx.r4) + o));
        });
        if (!real_set_up) {
            // The hook runs before the answer is given, which lets a test change the race while
            // the racer loop is in progress.
            fakes().BindBody(kSetUpCar, [this](PPCContext& ctx, uint8_t*) {
                if (on_set_up) on_set_up();
                ctx.r3 = 1;
            });
        }
    }
    void Run() const { test_support::race::Call(image(), sub_8215C248, {kSlotSet}); }

    std::vector<uint32_t> set_up_record;
    std::function<void()> on_set_up;
};

uint32_t CarSlot(uint32_t v) { return kSlotSet + 16 + 4288 * v; }
uint32_t CarEntryOf(uint32_t key) { return kRaceData + 48 + 3936 * key; }

// An empty racer list leaves just the preparation: one scene creation, the record of counts and
// the clearing of the slots.
TEST(SetUpCars, CreateTheSceneWithSevenObjectsOfEveryKindAndClearTheSlots) {
    CarsWorld world({});
    world.Run();
    EXPECT_EQ(world.fakes().CallsTo(kSceneCreate).size(), 1u);
    ASSERT_EQ(world.fakes().CallsTo(kSceneSetUp).size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(world.fakes().CallsTo(kSceneSetUp)[0].at_entry.r3), kScene);
    EXPECT_EQ(world.set_up_record, (std::vector<uint32_t>{1, 7, 7, 7, 7, 7, 7, 7, 7, 0, 0}));
    EXPECT_EQ(world.image().Read<uint32_t>(kSlotSet), 7u);
    for (uint32_t k = 0; k < 7; ++k) {
        EXPECT_EQ(world.image().Read<uint32_t>(CarSlot(k)), 0u) << k;
        EXPECT_EQ(world.image().Read<uint32_t>(CarSlot(k) + 4272), 0xFFFFFFFFu) << k;
    }
    EXPECT_TRUE(world.fakes().CallsTo(kSetUpCar).empty());
}

// Vehicle and key differ for each racer, so using one in place of the other would give a wrong
// slot or car entry. Racer 0, for instance, needs slot 3 and the entry at 48 + 3936 * 2.
TEST(SetUpCars, SetUpEachRacersCarInItsVehiclesSlotWithItsOwnColour) {
    CarsWorld world({{3, 2}, {0, 5}, {6, 1}});
    world.Run();
    const auto calls = world.fakes().CallsTo(kSetUpCar);
    ASSERT_EQ(calls.size(), 3u);
    const Racer expected[] = {{3, 2}, {0, 5}, {6, 1}};
    for (uint32_t i = 0; i < 3; ++i) {
        const PPCContext& c = calls[i].at_entry;
        EXPECT_EQ(static_cast<uint32_t>(c.r3), kSlotSet) << i;
        EXPECT_EQ(static_cast<uint32_t>(c.r4), kScene) << i;
        EXPECT_EQ(static_cast<uint32_t>(c.r5), CarSlot(expected[i].vehicle)) << i;
        EXPECT_EQ(static_cast<uint32_t>(c.r6), CarEntryOf(expected[i].key)) << i;
        EXPECT_EQ(static_cast<uint32_t>(c.r7), 0xFFFFFFFFu) << i;
    }
}

// The list holds a complete third entry, but the count starts at 2. The hook raises it to 3 during
// the first set-up, so a count read once before the loop would give two calls and not three.
TEST(SetUpCars, ReadTheRacerCountAgainAfterEveryRacer) {
    CarsWorld world({{1, 0}, {2, 0}});
    world.image().Write<uint32_t>(kRace + 2308 + 8, kRacerEntries + 56);
    world.image().Write<uint32_t>(kRacerEntries + 56 + 20, 4);
    world.image().Write<uint32_t>(kRacerEntries + 56 + 24, 0);
    world.on_set_up = [&] { world.image().Write<uint32_t>(kRace + 2364, 3); };
    world.Run();
    EXPECT_EQ(world.fakes().CallsTo(kSetUpCar).size(), 3u);
}

// The valid vehicle 2 stands between two bad indices and is the one car set up. The second bad
// index, -2147483648 when signed, is skipped without a note of its own.
TEST(SetUpCars, SkipAVehicleIndexWithoutACarSlotLoggingOnce) {
    race_car_slot_note::ResetNoCarSlotNoteForTesting();
    CarsWorld world({{7, 0}, {2, 0}, {0x80000000u, 0}});
    test_support::LogFileCapture log;
    world.Run();
    const auto calls = world.fakes().CallsTo(kSetUpCar);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r5), CarSlot(2));
    EXPECT_NE(log.Text().find("vehicle index 7, which has no car slot"), std::string::npos) << log.Text();
    EXPECT_EQ(log.Text().find("vehicle index -2147483648"), std::string::npos) << log.Text();
}

// Runs the real per-car step, so models go out in racer order and not in slot order: vehicle 5
// comes first and gets model 0, vehicle 1 gets model 1. Slot 0, which no racer uses, stays at -1.
TEST(SetUpCars, GiveEveryRacerOneOfTheClaimedModels) {
    CarsWorld world({{5, 0}, {1, 0}}, true);
    world.Run();
    EXPECT_EQ(world.image().Read<uint32_t>(CarSlot(5)), Model(0));
    EXPECT_EQ(world.image().Read<uint32_t>(CarSlot(5) + 4272), 0u);
    EXPECT_EQ(world.image().Read<uint32_t>(CarSlot(1)), Model(1));
    EXPECT_EQ(world.image().Read<uint32_t>(CarSlot(1) + 4272), 1u);
    EXPECT_EQ(world.image().Read<uint32_t>(CarSlot(0) + 4272), 0xFFFFFFFFu);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace cars_test
