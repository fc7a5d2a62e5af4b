// Whether the cars push each other (both forms, word for word) and the
// per-tick contact step: the world stepped with the course's step or the
// zero, each racer's contact flags, last strength and still counter written
// into its vehicle from scripted contact lists, and the racers the step
// skips (empty slots, entries without a vehicle, numbers past the table, no
// vehicle table, a vehicle without a collision object) with their lines.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "qel_pch.h"
#include "support/differential.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/log_file_capture.h"
#include "support/scoped_switch.h"
#include "support/text_count.h"
#include "support/title_constants.h"
#include "track_collision/course_world.h"
#include "track_collision/flags.h"

namespace {
namespace QEL_TEST_UNIT {

namespace phys = test_support::physics;
namespace tc = track_collision;
namespace ce = track_collision::car_entries;
namespace vc = track_collision::vehicle_contacts;
using test_support::ScopedSwitch;

constexpr uint32_t kStep = 0x820B92C8u;
constexpr uint32_t kEntryR1 = test_support::kStackTop - 0x100u;
constexpr uint32_t kMeshState = 0x826C5B24u;
constexpr uint32_t kRouteState = 0x826C5B18u;
constexpr uint32_t kRaceObjectWord = 0x826D82F4u;
constexpr uint32_t kVehicleTableWord = 0x826C2E34u;
constexpr uint32_t kVehicleSize = 6272;

constexpr uint32_t kRaceData = test_support::kScratch + 0x100000u;
constexpr uint32_t kEntries = kRaceData + ce::kFirst;
constexpr uint32_t kRace = test_support::kScratch + 0x10000u;
constexpr uint32_t kRacerEntries = test_support::kScratch + 0x11000u;  // 28 bytes each, 32 apart
constexpr uint32_t kVehicles = test_support::kScratch + 0x200000u;
constexpr uint32_t kObjects = test_support::kScratch + 0x20000u;       // collision objects, 0x200 apart
constexpr uint32_t kContacts = test_support::kScratch + 0x30000u;      // contacts, 0x60 apart

uint32_t EntryFlags(uint32_t k) { return kEntries + ce::kFlags + ce::kSize * k; }
uint32_t Vehicle(uint32_t n) { return kVehicles + kVehicleSize * n; }
uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

// ---- Racers::CarsCollide ----------------------------------------------------

struct CollideCase {
    const char* name;
    uint32_t entries;              // the first car entry
    uint32_t count;                // the word at +366048
    std::vector<uint32_t> flagged; // entries whose flag word is written
    uint32_t flags;                // the word written there
    uint64_t answer;
};

const std::vector<CollideCase> kCollideCases = {
    {"OneEntryNeverCollides", kEntries, 1, {}, 0, 0},
    {"NoEntriesCollide", kEntries, 0, {0}, ce::kNoPush, 1},
    {"ANegativeCountCollides", kEntries, 0xFFFFFFFBu, {0, 1}, ce::kNoPush, 1},
    {"ThreeEntriesWithoutTheBitCollide", kEntries, 3, {0, 1, 2}, ~ce::kNoPush, 1},
    {"TheBitOnTheLastEntryStopsThePush", kEntries, 3, {2}, ce::kNoPush, 0},
    {"AnEntryPastTheCountIsNotRead", kEntries, 3, {3}, ce::kNoPush, 1},
    {"TheBitOnEntry92Counts", kEntries, 93, {92}, ce::kNoPush, 0},
    {"ACountAbove93ReadsOnly93Entries", kEntries, 94, {93}, ce::kNoPush, 1},
    {"TheLargestCountReadsOnly93Entries", kEntries, 0x7FFFFFFFu, {93, 94, 500}, 0xFFFFFFFFu, 1},
    {"TheLargestCountStillSeesEntry92", kEntries, 0x7FFFFFFFu, {92}, ce::kNoPush, 0},
    // Entries near the top of guest memory: the addresses wrap at 2^32.
    {"EntriesWhoseWordsWrapPast4GiB", 0xFFFF0000u, 5, {1}, ce::kNoPush, 0},
};

class CarsCollideForms : public testing::TestWithParam<CollideCase> {
protected:
    test_support::GuestImage image_;
};

TEST_P(CarsCollideForms, NativeMatchesTranslated) {
    const CollideCase& c = GetParam();
    image_.Write<uint32_t>(c.entries + ce::kCount, c.count);
    for (const uint32_t k : c.flagged) image_.Write<uint32_t>(c.entries + ce::kFlags + ce::kSize * k, c.flags);
    PPCContext ctx = test_support::MakeContext(kEntryR1);
    ctx.r3 = 0xA5A5A5A500000000ull | c.entries;  // the upper half is not read
    ctx.fp_control |= guest::kFlushBits;         // integer work: left as it came
    const auto outcome =
        test_support::RunBothForms(image_, ctx, &sub_820FEFF8, FLAGS_native_collision_world_storage_());
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    EXPECT_EQ(outcome.translated.r3, c.answer);
    EXPECT_EQ(outcome.native.r3, c.answer);
    EXPECT_EQ(outcome.native.fp_control & guest::kFlushBits, guest::kFlushBits);
}

INSTANTIATE_TEST_SUITE_P(Cases, CarsCollideForms, testing::ValuesIn(kCollideCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CarsCollideLine, ACountAbove93IsReportedOnceInBothForms) {
    test_support::LogFileCapture log;
    tc::ResetContactReportsForTest();
    test_support::GuestImage image;
    image.Write<uint32_t>(kEntries + ce::kCount, 120);
    for (const bool native : {false, true, false}) {
        ScopedSwitch form(FLAGS_native_collision_world_storage_(), native);
        PPCContext ctx = test_support::MakeContext(kEntryR1);
        ctx.r3 = kEntries;
        sub_820FEFF8(ctx, image.base());
        EXPECT_EQ(ctx.r3, 1u);
    }
    EXPECT_EQ(test_support::Occurrences(log.Text(), "Racers::CarsCollide: the race data's car entry count 120 is past "
                                                    "the 93 entries that fit"),
              1u)
        << log.Text();
}

// ---- Racers::UpdateCarContacts ----------------------------------------------

struct Contact {
    uint32_t object;    // +0
    uint32_t flags;     // +4: its first byte not 0 makes it object-less
    uint32_t strength;  // +64, bits
};

constexpr uint32_t kCanary = 0xCA0A0000u;

// A race of racer slots over a vehicle table of seven, on the scrambled
// words, with the world's step faked (its f1 recorded).
class CarContacts : public testing::Test {
protected:
    CarContacts() {
        phys::WriteTitleConstants(image_, phys::ConstantSet::kScrambled);
        image_.Write<uint32_t>(kMeshState, 2);
        image_.Write<uint32_t>(kRouteState, 2);
        image_.Write<uint32_t>(ce::kRaceDataWord, kRaceData);
        image_.Write<uint32_t>(kRaceObjectWord, kRace);
        image_.Write<uint32_t>(kVehicleTableWord, kVehicles);
        image_.Write<uint32_t>(kEntries + ce::kCount, 3);
        for (uint32_t n = 0; n <= tc::racer_slots::kVehicles; ++n) {
            // Every vehicle word the step writes holds a canary; +348 is
            // not 0, so a counter run ends at the first tick.
            for (const uint32_t offset : {vc::kFlags, vc::kLastRun, vc::kStrength, vc::kCounter})
                image_.Write<uint32_t>(Vehicle(n) + offset, kCanary + 0x100 * n + offset % 256);
            image_.Write<uint32_t>(Vehicle(n) + vc::kStill, 1);
            image_.Write<uint32_t>(Vehicle(n) + vc::kCollisionObject, kObjects + 0x200 * n);
        }
        fakes_.BindBody(kStep);
        tc::ResetContactReportsForTest();
    }

    // Racer slot i's entry: its flags and vehicle number.
    void Racer(uint32_t slot, uint32_t flags, uint32_t vehicle) {
        const uint32_t entry = kRacerEntries + 32 * slot;
        image_.Write<uint32_t>(kRace + tc::racer_slots::kSlots + 4 * slot, entry);
        image_.Write<uint32_t>(entry + tc::racer_slots::kFlags, flags);
        image_.Write<uint32_t>(entry + tc::racer_slots::kVehicleNumber, vehicle);
    }
    void EmptySlot(uint32_t slot) { image_.Write<uint32_t>(kRace + tc::racer_slots::kSlots + 4 * slot, 0); }
    void RacerCount(uint32_t n) { image_.Write<uint32_t>(kRace + 2364, n); }

    // Vehicle n's collision object's contact list, linked in order.
    void Contacts(uint32_t n, const std::vector<Contact>& list) {
        uint32_t link = kObjects + 0x200 * n + 240;
        for (size_t k = 0; k < list.size(); ++k) {
            const uint32_t c = kContacts + 0x600 * n + 0x60 * static_cast<uint32_t>(k);
            image_.Write<uint32_t>(link, c);
            image_.Write<uint32_t>(c + 0, list[k].object);
            image_.Write<uint32_t>(c + 4, list[k].flags);
            image_.Write<uint32_t>(c + 64, list[k].strength);
            link = c + 68;
        }
        image_.Write<uint32_t>(link, 0);
    }

    void Tick() {
        PPCContext ctx = test_support::MakeContext(kEntryR1);
        ctx.r3 = 0x4B000000u;  // the course object, not read
        sub_820FF050(ctx, image_.base());
        EXPECT_EQ(ctx.r1, kEntryR1);
    }

    uint32_t Word(uint32_t address) const { return image_.Read<uint32_t>(address); }
    uint32_t Original(uint32_t n, uint32_t offset) const { return kCanary + 0x100 * n + offset % 256; }
    void ExpectUntouched(uint32_t n) const {
        for (const uint32_t offset : {vc::kFlags, vc::kLastRun, vc::kStrength, vc::kCounter})
            EXPECT_EQ(Word(Vehicle(n) + offset), Original(n, offset)) << "vehicle " << n << " +" << offset;
    }

    // The record Vehicle::Get(-1) answers, one below the table: canaries in
    // the words the step writes, and a collision object of 0 so that a step
    // that reached it would write them.
    static constexpr uint32_t kBelowTheTable = kVehicles - kVehicleSize;
    void WriteBelowTheTable() {
        for (const uint32_t offset : {vc::kFlags, vc::kLastRun, vc::kStrength, vc::kCounter})
            image_.Write<uint32_t>(kBelowTheTable + offset, 0x0BE10000u + offset);
        image_.Write<uint32_t>(kBelowTheTable + vc::kCollisionObject, 0);
        image_.Write<uint32_t>(kBelowTheTable + vc::kStill, 1);
    }
    void ExpectBelowTheTableUntouched() const {
        for (const uint32_t offset : {vc::kFlags, vc::kLastRun, vc::kStrength, vc::kCounter})
            EXPECT_EQ(Word(kBelowTheTable + offset), 0x0BE10000u + offset) << "below the table +" << offset;
    }

    // The f1 of each step, as the bits of a single.
    std::vector<uint32_t> StepValues() const {
        std::vector<uint32_t> values;
        for (const auto& call : fakes_.CallsTo(kStep))
            values.push_back(std::bit_cast<uint32_t>(static_cast<float>(call.at_entry.f1)));
        return values;
    }

    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
};

uint32_t K(uint32_t word) { return phys::TitleWordValue(word, phys::ConstantSet::kScrambled); }

struct StepCase {
    const char* name;
    uint32_t count;
    std::vector<uint32_t> flagged;  // entries with the no-push bit
    uint32_t value_word;            // the word the step's f1 carries
};

// Each case both ways of native_collision_world: the step reaches the cars'
// push test (and the racer count) through their overrides, which run the
// natives or the translated bodies.
class CarContactsStep : public CarContacts, public testing::WithParamInterface<std::tuple<StepCase, bool>> {
protected:
    const StepCase& Case() const { return std::get<0>(GetParam()); }
    ScopedSwitch form_{FLAGS_native_collision_world_storage_(), std::get<1>(GetParam())};
};

TEST_P(CarContactsStep, StepsWithTheCoursesStepOrTheZero) {
    image_.Write<uint32_t>(kEntries + ce::kCount, Case().count);
    for (const uint32_t k : Case().flagged) image_.Write<uint32_t>(EntryFlags(k), 0x80000008u);
    RacerCount(0);
    Tick();
    EXPECT_EQ(StepValues(), std::vector<uint32_t>{K(Case().value_word)});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CarContactsStep,
    testing::Combine(testing::Values(StepCase{"OneEntryStepsWithTheZero", 1, {}, phys::kZeroWord},
                                     StepCase{"NoEntriesStepWithTheCoursesStep", 0, {}, phys::course_words::kWorldStep},
                                     StepCase{"ThreeEntriesPush", 3, {}, phys::course_words::kWorldStep},
                                     StepCase{"Bit3OnOneEntryStepsWithTheZero", 3, {1}, phys::kZeroWord}),
                     testing::Bool()),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "Native" : "Translated");
    });

// The racer count is asked again after each racer: a count that changes in
// the middle of a tick (here from the first racer's first contact) decides
// how many racers that tick reaches, both ways of the switch.
struct RecountCase {
    const char* name;
    uint32_t count_before;
    uint32_t count_after;
    uint32_t reached;  // racers 0 .. reached - 1 take their words
};

class CarContactsRecount : public CarContacts, public testing::WithParamInterface<std::tuple<RecountCase, bool>> {
protected:
    const RecountCase& Case() const { return std::get<0>(GetParam()); }
    ScopedSwitch form_{FLAGS_native_collision_world_storage_(), std::get<1>(GetParam())};
};

TEST_P(CarContactsRecount, TheCountIsAskedAfterEachRacer) {
    for (uint32_t slot = 0; slot < tc::racer_slots::kVehicles; ++slot) {
        Racer(slot, 0x40, slot);
        if (slot != 0) Contacts(slot, {});
    }
    Contacts(0, {{0x1111, 0, 0}});
    RacerCount(Case().count_before);
    const uint32_t count_after = Case().count_after;
    fakes_.BindBody(0x820B8CC0u, [this, count_after](PPCContext& ctx, uint8_t*) {
        RacerCount(count_after);
        ctx.r3 = 0x1111;  // the contact's object
    });
    Tick();

    EXPECT_EQ(fakes_.CallCount(0x820B8CC0u), 1u);
    for (uint32_t n = 0; n < tc::racer_slots::kVehicles; ++n) {
        if (n < Case().reached) {
            EXPECT_EQ(Word(Vehicle(n) + vc::kFlags), n == 0 ? vc::kWithObject : 0u) << "vehicle " << n;
            EXPECT_EQ(Word(Vehicle(n) + vc::kCounter), 0u) << "vehicle " << n;
        } else {
            ExpectUntouched(n);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CarContactsRecount,
    testing::Combine(testing::Values(RecountCase{"AGrownCountReachesTheNewRacers", 2, 4, 4},
                                     RecountCase{"AShrunkCountStopsAfterTheFirst", 5, 1, 1},
                                     RecountCase{"ACountOfZeroStopsAfterTheFirst", 7, 0, 1}),
                     testing::Bool()),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "Native" : "Translated");
    });

// Unless both course files are loaded nothing is stepped and no vehicle word
// is written.
TEST_F(CarContacts, NothingHappensUntilBothFilesAreLoaded) {
    Racer(0, 0x40, 0);
    Contacts(0, {{0x1234, 0, 0}});
    RacerCount(1);
    for (const auto& [mesh, route] : {std::pair{1u, 2u}, {2u, 1u}, {2u, 0u}, {0u, 0u}}) {
        image_.Write<uint32_t>(kMeshState, mesh);
        image_.Write<uint32_t>(kRouteState, route);
        Tick();
        EXPECT_TRUE(fakes_.CallsTo(kStep).empty()) << mesh << " " << route;
        ExpectUntouched(0);
    }
}

TEST_F(CarContacts, ThreeVehiclesTakeTheirFlagsAndStrengthFromTheirLists) {
    Racer(0, 0x40, 0);
    Racer(1, 0xFFFFFFFFu, 4);
    Racer(2, 0x41, 2);
    RacerCount(3);
    Contacts(0, {
                    {0x1111, 0x00000000u, Bits(8.0f)},   // the first is taken whatever its flags: an object
                    {0, 0x00000000u, Bits(9.0f)},        // no flag bit: Next(-1) passes over it
                    {0x2222, 0x01000000u, Bits(1.75f)},  // object-less (first byte set): its strength
                    {0x3333, 0x00000100u, Bits(-4.0f)},  // first byte 0: an object
                });
    Contacts(4, {
                    {0, 0x00000001u, Bits(2.5f)},        // object 0 with the first byte 0: object-less
                    {0x4444, 0x80000000u, 0x80000001u},  // object-less: the last strength, a denormal, copied
                });
    Contacts(2, {});
    Tick();

    EXPECT_EQ(Word(Vehicle(0) + vc::kFlags), vc::kWithObject | vc::kWithoutObject);
    EXPECT_EQ(Word(Vehicle(0) + vc::kStrength), Bits(1.75f));
    EXPECT_EQ(Word(Vehicle(4) + vc::kFlags), vc::kWithoutObject);
    EXPECT_EQ(Word(Vehicle(4) + vc::kStrength), 0x80000001u);
    EXPECT_EQ(Word(Vehicle(2) + vc::kFlags), 0u) << "no contacts leave the flags 0";
    EXPECT_EQ(Word(Vehicle(2) + vc::kStrength), Original(2, vc::kStrength));
    for (const uint32_t n : {0u, 4u, 2u}) {
        EXPECT_EQ(Word(Vehicle(n) + vc::kCounter), 0u) << "the +348 word was not 0";
        EXPECT_EQ(Word(Vehicle(n) + vc::kLastRun), Original(n, vc::kLastRun));
    }
    for (const uint32_t n : {1u, 3u, 5u, 6u}) ExpectUntouched(n);
}

// The racers the step skips, each with its line once, and the vehicle
// without a collision object, whose flags become 0 and whose counter steps.
TEST_F(CarContacts, RacersWithoutAVehicleAreSkippedWithOneLineForEachKind) {
    test_support::LogFileCapture log;
    Racer(0, 0x40, 0);
    EmptySlot(1);
    Racer(2, 0xBF, 5);                  // no 0x40: a stale number
    Racer(3, 0x40, 7);                  // past the seven vehicles
    Racer(4, 0x40, 0xFFFFFFFFu);        // a negative number is past them too
    Racer(5, 0x40, 6);
    image_.Write<uint32_t>(Vehicle(6) + vc::kCollisionObject, 0);
    image_.Write<uint32_t>(Vehicle(6) + vc::kStill, 0);
    image_.Write<uint32_t>(240, 0x40000000u);  // what the title would walk from guest 240
    Contacts(0, {{0x1111, 0, 0}});
    RacerCount(6);
    WriteBelowTheTable();
    const uint32_t counter = Word(Vehicle(6) + vc::kCounter);
    Tick();
    Tick();

    EXPECT_EQ(Word(Vehicle(0) + vc::kFlags), vc::kWithObject);
    for (const uint32_t n : {1u, 2u, 3u, 4u, 5u, 7u}) ExpectUntouched(n);
    ExpectBelowTheTableUntouched();
    EXPECT_EQ(Word(Vehicle(6) + vc::kFlags), 0u);
    EXPECT_EQ(Word(Vehicle(6) + vc::kCounter), counter + 2);
    const std::string text = log.Text();
    for (const char* line : {
             "Racers::UpdateCarContacts: racer slot 1 has no entry; it is skipped",
             "Racers::UpdateCarContacts: racer slot 2 has no vehicle (entry flags 0xbf lack 0x40); it is skipped",
             "Racers::UpdateCarContacts: racer slot 3 names vehicle 7, past the 7 vehicles; it is skipped",
             "Racers::UpdateCarContacts: the vehicle of racer slot 5",
         })
        EXPECT_EQ(test_support::Occurrences(text, line), 1u) << line << "\n" << text;
    EXPECT_EQ(test_support::Occurrences(text, "past the 7 vehicles"), 1u) << "one line for the kind";
}

// Vehicle number 0xFFFFFFFF is past the table as an unsigned number; taken
// as -1 it would pass a signed test, and Vehicle::Get would answer the record
// one below the table, whose words hold canaries here.
TEST_F(CarContacts, ANegativeVehicleNumberIsPastTheTable) {
    test_support::LogFileCapture log;
    Racer(0, 0x40, 0xFFFFFFFFu);
    RacerCount(1);
    WriteBelowTheTable();
    Tick();
    ExpectBelowTheTableUntouched();
    for (uint32_t n = 0; n < tc::racer_slots::kVehicles; ++n) ExpectUntouched(n);
    EXPECT_EQ(test_support::Occurrences(
                  log.Text(), "Racers::UpdateCarContacts: racer slot 0 names vehicle 4294967295, past the 7 vehicles; "
                              "it is skipped"),
              1u)
        << log.Text();
}

TEST_F(CarContacts, WithoutAVehicleTableNothingIsWrittenAtGuestZero) {
    test_support::LogFileCapture log;
    image_.Write<uint32_t>(kVehicleTableWord, 0);
    for (const uint32_t offset : {vc::kFlags, vc::kLastRun, vc::kStrength, vc::kCounter})
        image_.Write<uint32_t>(offset, 0x0BAD0000u + offset);
    Racer(0, 0x40, 3);
    RacerCount(1);
    Tick();
    for (const uint32_t offset : {vc::kFlags, vc::kLastRun, vc::kStrength, vc::kCounter})
        EXPECT_EQ(Word(offset), 0x0BAD0000u + offset);
    EXPECT_EQ(test_support::Occurrences(log.Text(), "racer slot 0 names vehicle 3 while there is no vehicle table"),
              1u)
        << log.Text();
}

// The still counter: ticks in a row with +348 at 0, and at the first tick
// with it not 0, a run of 10 or more sets bit 2 and is kept at +6232.
struct RunCase {
    const char* name;
    uint32_t still_ticks;
    bool long_run;
};

class CarContactsRun : public CarContacts, public testing::WithParamInterface<RunCase> {};

TEST_P(CarContactsRun, TheCounterEndsARun) {
    Racer(0, 0x40, 1);
    Contacts(1, {{0, 0x01000000u, Bits(0.5f)}});
    RacerCount(1);
    image_.Write<uint32_t>(Vehicle(1) + vc::kCounter, 0);
    image_.Write<uint32_t>(Vehicle(1) + vc::kStill, 0);
    for (uint32_t tick = 0; tick < GetParam().still_ticks; ++tick) Tick();
    EXPECT_EQ(Word(Vehicle(1) + vc::kCounter), GetParam().still_ticks);

    image_.Write<uint32_t>(Vehicle(1) + vc::kStill, 0x80000000u);
    Tick();
    EXPECT_EQ(Word(Vehicle(1) + vc::kCounter), 0u);
    if (GetParam().long_run) {
        EXPECT_EQ(Word(Vehicle(1) + vc::kFlags), vc::kWithoutObject | vc::kLongRun);
        EXPECT_EQ(Word(Vehicle(1) + vc::kLastRun), GetParam().still_ticks);
    } else {
        EXPECT_EQ(Word(Vehicle(1) + vc::kFlags), vc::kWithoutObject);
        EXPECT_EQ(Word(Vehicle(1) + vc::kLastRun), Original(1, vc::kLastRun));
    }

    // The next tick starts over: bit 2 is gone, +6232 stays.
    const uint32_t last = Word(Vehicle(1) + vc::kLastRun);
    Tick();
    EXPECT_EQ(Word(Vehicle(1) + vc::kFlags), vc::kWithoutObject);
    EXPECT_EQ(Word(Vehicle(1) + vc::kLastRun), last);
}

INSTANTIATE_TEST_SUITE_P(Runs, CarContactsRun,
                         testing::Values(RunCase{"TwelveTicks", 12, true}, RunCase{"TenTicks", 10, true},
                                         RunCase{"NineTicks", 9, false}, RunCase{"NoTick", 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A counter whose word reads negative (signed) is no long run.
TEST_F(CarContacts, ANegativeCounterIsNoLongRun) {
    Racer(0, 0x40, 1);
    RacerCount(1);
    Contacts(1, {});
    image_.Write<uint32_t>(Vehicle(1) + vc::kCounter, 0x80000000u);
    Tick();
    EXPECT_EQ(Word(Vehicle(1) + vc::kFlags), 0u);
    EXPECT_EQ(Word(Vehicle(1) + vc::kLastRun), Original(1, vc::kLastRun));
    EXPECT_EQ(Word(Vehicle(1) + vc::kCounter), 0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
