// The cars' start, the music sequence over ticks, the requested and player
// music, the player car's class and the release with the archive's reads
// still out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "game_data/archive_layout.h"
#include "game_data/orphan_reads.h"
#include "qel_pch.h"
#include "records/car_sounds.h"
#include "records/data_tables.h"
#include "records/race_data.h"
#include "task_fixture.h"

namespace car_audio_task_test {
namespace {

// Runs the guest's car audio functions on a seeded image in which the functions they call are
// replaced by fakes. A test writes the module's flag word, phase and globals, sets what the fakes
// are to answer, calls a function through Run, and then checks two things: the ordered calls
// recorded in events_ and the words left in guest memory. Most of the state sits in the flag word,
// whose bits carry the music sequence from one tick to the next. The tests that loop over cases
// share one image, so they clear events_ and rewrite the words a case depends on before each run.
constexpr uint32_t kSave = 0x48600000u;
constexpr uint32_t kRacerRecord = 0x48610000u;
constexpr uint32_t kRules = 0x48620000u;
constexpr uint32_t kTables = 0x48630000u;
constexpr uint32_t kItems = 0x48640000u;
// Stand-alone addresses 0x10 apart, compared as pointers by the tests: Name(3) is 0x82F80030, so
// the r4 of a recorded load tells which table entry was picked.
constexpr uint32_t Name(uint32_t n) { return 0x82F80000u + 0x10u * n; }
// The two views of car i: k = 0 is stored in its layer 1 word and k = 1 in its layer 0 word. They
// lie 0x20 apart, so the 24 bytes cleared in one do not reach the next; View(2, 1) is 0x487000A0.
constexpr uint32_t View(uint32_t i, uint32_t k) { return 0x48700000u + 0x40u * i + 0x20u * k; }

// Adds to the base fixture the fakes and the distinct per-car values that the flow tests recognise
// in recorded calls. The fakes for rand and for the racer record read their members when called,
// so a test can change the answer between two runs.
class FlowTest : public TaskTest {
protected:
    FlowTest() {
        // The table gets names counted from 0, while the two player tracks get 20 and 21, apart
        // from the entries 0 to 10 that the cases expect from the table.
        for (uint32_t n = 0; n < ca::g::kMusicNameCount; ++n) SetWord(ca::g::Word(ca::g::kMusicNames, n), Name(n));
        SetWord(ca::g::kPlayerMusicNames[0], Name(20));
        SetWord(ca::g::kPlayerMusicNames[1], Name(21));
        Record(ca::fn::kLoadBankByName, "Load");
        Record(ca::fn::kCarSoundStop, "Stop");
        Record(ca::fn::kCarSoundStart, "Start");
        Record(ca::fn::kCarSoundSetEngineSet, "EngineSet");
        Record(ca::fn::kCarSoundUpdate, "Update");
        Record(ca::fn::kCarSoundsRelease, "Release");
        // Records the view and the block it is initialised with, which is how StartCars is checked
        // to pair each layer's view with that layer's block.
        fakes_.BindBody(0x8210C9D8u, [this](PPCContext& ctx, uint8_t*) {
            events_.push_back({"Init", static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4)});
        });
        // The answer encodes the argument: for 3 it is 0x4A000300. The vehicle word of a car's
        // record therefore shows which index was passed.
        fakes_.BindBody(0x820C0468u, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0x4A000000u + 0x100u * static_cast<uint32_t>(ctx.r3); });
        fakes_.BindBody(0x825A9BB8u, [this](PPCContext& ctx, uint8_t*) { ctx.r3 = rand_; });
        fakes_.BindBody(0x82105620u, [](PPCContext& ctx, uint8_t*) {
            EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 0u);
            ctx.r3 = kSave;
        });
        // A zero answer stands for a racer without a record.
        fakes_.BindBody(0x820FFE58u, [this](PPCContext& ctx, uint8_t*) { ctx.r3 = racer_record_; });
        fakes_.BindBody(0x822965C8u, [this](PPCContext& ctx, uint8_t*) {
            events_.push_back({"free", static_cast<uint32_t>(ctx.r3)});
        });
        // The word is recorded before it is cleared, so the event still shows which view the
        // holder had. Clearing it lets a test read the holders afterwards and find 0.
        fakes_.BindBody(0x82117B30u, [this](PPCContext& ctx, uint8_t*) {
            events_.push_back({"holder delete", static_cast<uint32_t>(ctx.r3), Word(static_cast<uint32_t>(ctx.r3))});
            SetWord(static_cast<uint32_t>(ctx.r3), 0);
        });
        // Values differ by car so that a mixed-up index shows. Blocks are 0x100000 apart with
        // layer 1 at 0x80000 above layer 0: car 2 has 0x51200000 and 0x51280000, and car 6 still
        // ends below the shared block at 0x52000000. A context word holds the car's own index, and
        // its address is what a load's completion receives.
        for (uint32_t i = 0; i < 7; ++i) {
            SetWord(ca::g::Layer1View(i), View(i, 0));
            SetWord(ca::g::Layer0View(i), View(i, 1));
            SetWord(ca::g::Word(ca::g::kLayer0Blocks, i), 0x51000000u + 0x100000u * i);
            SetWord(ca::g::Word(ca::g::kLayer1Blocks, i), 0x51080000u + 0x100000u * i);
            SetWord(ca::g::Word(ca::g::kEngineSetRows, i), 10 + i);
            SetWord(ca::g::Word(ca::g::kEngineSetColumns, i), 20 + i);
            SetWord(ca::g::Word(ca::g::kContexts, i), i);
        }
        SetWord(kModule + ca::kSharedBlock, 0x52000000u);
        SetWord(kModule + ca::kRaceMode, 1);
        SetWord(kRaceData + race_data::kSetupOrigin, 1);
    }
    // Keeps the order of sound object calls and bank loads and drops the other recorded calls, so
    // a tick can be compared as one list.
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const Event& e : events_)
            if (e.what.rfind("slot ", 0) == 0 || e.what == "Load") out.push_back(e.what);
        return out;
    }
    // The name pointers of the recorded loads in call order; r4 carries the name.
    std::vector<uint32_t> Loaded() const {
        std::vector<uint32_t> out;
        for (const Event& e : EventsOf("Load")) out.push_back(e.r4);
        return out;
    }
    uint32_t rand_ = 0;
    uint32_t racer_record_ = kRacerRecord;
};

// Which cars start: the shared bank and the car's two banks loaded (and its
// views there); the phase becomes 2 only when one did.
TEST_P(FlowTest, StartCarsBindsEachLoadedCarAndOnlyThenRuns) {
    // The second case has all seven cars loaded but no shared bank, so none starts. In the last
    // case car 4 is loaded but has no layer 0 view, so only car 3 starts.
    const struct {
        uint32_t shared;
        std::vector<uint32_t> loaded, no_view, started;
    } kCases[] = {
        {1, {2, 5}, {}, {2, 5}},
        {0, {0, 1, 2, 3, 4, 5, 6}, {}, {}},
        {1, {}, {}, {}},
        {1, {0, 1, 2, 3, 4, 5, 6}, {}, {0, 1, 2, 3, 4, 5, 6}},
        {1, {3, 4}, {4}, {3}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << "shared " << c.shared << ", cars " << c.loaded.size());
        events_.clear();
        SetWord(ca::g::kSharedLoaded, c.shared);
        for (uint32_t i = 0; i < 7; ++i) {
            const bool loaded = std::count(c.loaded.begin(), c.loaded.end(), i) != 0;
            SetWord(ca::g::Word(ca::g::kLoaded, i), loaded ? 1 : 0);
            SetWord(ca::g::Word(ca::g::kRestart, i), 1);
            // Only the layer 0 view is taken away; the layer 1 view keeps the constructor's value.
            // Writing the word for all seven cars also puts back a view removed by an earlier
            // case.
            SetWord(ca::g::Layer0View(i), std::count(c.no_view.begin(), c.no_view.end(), i) ? 0 : View(i, 1));
        }
        SetWord(kModule + ca::kPhase, 1);
        SetWord(kModule + ca::kFlags, 0x10);
        SetWord(kModule + ca::kHoldOff, 0);
        Run(&__imp__sub_82176188, kModule);
        // The hold-off becomes 10 even when no car started.
        EXPECT_EQ(Word(kModule + ca::kHoldOff), 10u);
        // The calls are compared as one ordered list: a car's record is stopped, the views are
        // cleared and then initialised, and only then is it started. The shared view is
        // initialised again for each started car. Start receives the address of the word that
        // holds the layer 1 view, not the view itself.
        std::vector<Event> expected;
        for (uint32_t i : c.started) {
            expected.push_back({"Stop", Car(i)});
            expected.push_back({"Init", kModule + ca::kSharedView, 0x52000000u});
            expected.push_back({"memset", View(i, 0), 0, 24});
            expected.push_back({"memset", View(i, 1), 0, 24});
            expected.push_back({"Init", View(i, 1), 0x51000000u + 0x100000u * i});
            expected.push_back({"Init", View(i, 0), 0x51080000u + 0x100000u * i});
            expected.push_back({"Start", Car(i), ca::g::Layer1View(i), kModule + ca::kSharedView});
            expected.push_back({"EngineSet", Car(i), 10 + i, 20 + i});
            EXPECT_EQ(Word(Car(i) + ::car_sounds::record::kVehicle), 0x4A000000u + 0x100u * i);
            EXPECT_EQ(Word(Car(i) + ::car_sounds::record::kEngineFactor), K(ca::words::kOne));
            EXPECT_EQ(Word(ca::g::Word(ca::g::kRestart, i)), 0u);
        }
        std::vector<Event> seen = events_;
        for (Event& e : seen) {
            // Stop is expected with its record alone, so whatever the other argument registers
            // held at the call is zeroed before the lists are compared.
            if (e.what == "Stop") e.r4 = e.r5 = e.r6 = 0;  // (record) only
        }
        EXPECT_EQ(seen, expected);
        // One started car is enough for phase 2 and for bit 0x20000, while bit 0x10 stays as it
        // was: 0x10 becomes 0x20010. With none started both words are unchanged, so the start can
        // be tried again.
        const bool any = !c.started.empty();
        EXPECT_EQ(Word(kModule + ca::kPhase), any ? 2u : 1u);
        EXPECT_EQ(Flags(), any ? 0x20010u : 0x10u);
    }
}

// The race music over ticks: the fade from 0 ends at once, the cue is
// stopped once, the sequence waits while the cue plays, while the slot is
// occupied and while the bank loads, then plays cue 0 once.
TEST_P(FlowTest, TheMusicSequenceRunsOneStepPerTickAndPlaysOnce) {
    // Phase 2 with a hold-off far above the six ticks keeps the car update out of the recorded
    // calls. A saved volume of zero is a fade rate of zero, which ends on its first step without
    // setting a volume, hence no slot 30 in the first tick.
    SetWord(kModule + ca::kPhase, 2);
    SetWord(kModule + ca::kHoldOff, 1000);  // the per-car update only counts down
    SetWord(kModule + ca::kFlags, 0x8000 | 0x20000);
    SetWord(::sounds::kMusicVolumeSaved, K(ca::words::kZero));
    struct Tick {
        uint32_t cue_playing, slot_empty, loading;
        std::vector<std::string> calls;
        uint32_t flags_after;
    };
    // The flag word carries the sequence: 0x8000 gives way to 0x20 once the fade ends and the cue
    // is stopped, 0x20 to 0x02 once the cue no longer plays and the bank is released, and 0x02 is
    // cleared when the slot is empty and the load begins. With none of these set, slot 6 is polled
    // until the bank is loaded; then slot 10 plays the cue and 0x10 is set. The sixth tick polls
    // again but does not play, since 0x10 is already there.
    const Tick kTicks[] = {
        {1, 0, 0, {"slot 29", "slot 13", "slot 14"}, 0x20020},
        {0, 0, 0, {"slot 14", "slot 5", "slot 29", "slot 30", "slot 8"}, 0x20002},
        {0, 0, 0, {"slot 8"}, 0x20002},
        {0, 1, 1, {"slot 8", "Load", "slot 6"}, 0x20000},
        {0, 1, 0, {"slot 6", "slot 10"}, 0x20010},
        {0, 1, 0, {"slot 6"}, 0x20010},
    };
    int n = 0;
    for (const Tick& t : kTicks) {
        SCOPED_TRACE(testing::Message() << "tick " << n++);
        events_.clear();
        // The answers are set before the run because one tick may ask several of them, as the
        // fourth does with slot 8 and slot 6.
        answers_[ca::slot::kIsCuePlaying] = t.cue_playing;
        answers_[ca::slot::kIsBankSlotEmpty] = t.slot_empty;
        answers_[ca::slot::kIsBankLoading] = t.loading;
        Run(&__imp__sub_821767A8, kModule);
        EXPECT_EQ(Names(), t.calls);
        EXPECT_EQ(Flags(), t.flags_after);
        for (const Event& e : events_) {
            // Arguments go by pointer: r4 addresses a word holding bank slot 2 and r5 one holding
            // cue 0, so the words are read through the image.
            if (e.what == "slot 13" || e.what == "slot 14" || e.what == "slot 10") {
                EXPECT_EQ(Word(e.r4), 2u);
                EXPECT_EQ(Word(e.r5), 0u);
            }
            if (e.what == "slot 5" || e.what == "slot 6" || e.what == "slot 8") {
                EXPECT_EQ(Word(e.r4), 2u);
            }
            if (e.what == "Load") {
                EXPECT_EQ(e.r4, Name(0)) << "race mode 1: entry 0";
            }
            if (e.what == "slot 10") {
                // The volume is compared with the constant set's own word, not with a literal 1.0,
                // because the title's constants depend on the set in use.
                EXPECT_EQ(Word(e.r6), K(ca::words::kOne));
            }
        }
    }
}

// Modes 0, 1 and 3 expect entry 0 with rand at 7 or 9. The other modes expect another entry, each
// with rand fixed so that the pick is repeatable: mode 6 with rand 14 gives entry 5.
TEST_P(FlowTest, TheRaceMusicIsChosenByRaceModeAndRand) {
    const struct {
        uint32_t mode, rand, entry;
    } kCases[] = {{1, 7, 0}, {0, 7, 0}, {3, 9, 0}, {2, 0, 1}, {4, 7, 3}, {5, 0x7FFF, 3}, {6, 14, 5}};
    for (const auto& c : kCases) {
        events_.clear();
        SetWord(kModule + ca::kRaceMode, c.mode);
        rand_ = c.rand;
        Run(&__imp__sub_82175DB0, kModule);
        ASSERT_EQ(EventsOf("Load").size(), 1u) << "mode " << c.mode;
        const Event load = EventsOf("Load")[0];
        EXPECT_EQ(load.r4, Name(c.entry)) << "mode " << c.mode;
        EXPECT_EQ(Word(load.r3), 2u);
        EXPECT_EQ(image_.Read<uint8_t>(load.r5), 0u);
    }
}

// Bit 0x40 picks its name by the race data word: 0, 1 and 2 give names 1, 2 and 3, while 3 loads
// nothing yet still clears the bit. The order is not that of the bits, since 0x100 (name 5) comes
// before 0x80 (name 4). Bits 0x20010 are no requests and have to survive.
TEST_P(FlowTest, RequestedBanksLoadInTheirOrderAndClearTheirBits) {
    const struct {
        uint32_t bits, word32;
        std::vector<uint32_t> names;
    } kCases[] = {
        {0x40 | 0x80, 1, {Name(2), Name(4)}},
        {0x40, 0, {Name(1)}},
        {0x40, 2, {Name(3)}},
        {0x40, 3, {}},
        {0x3FC0, 0, {Name(1), Name(5), Name(4), Name(6), Name(7), Name(8), Name(9), Name(10)}},
        {0x2000 | 0x100, 0, {Name(5), Name(10)}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.bits);
        events_.clear();
        SetWord(kRaceData + race_data::kWord32, c.word32);
        SetWord(kModule + ca::kFlags, c.bits | 0x20010);
        Run(&__imp__sub_821762F8, kModule);
        EXPECT_EQ(Loaded(), c.names);
        EXPECT_EQ(Flags(), 0x20010u);
    }
}

// State 30: the player music by the last racer record, and no cue while the
// save's day word is 1.
TEST_P(FlowTest, ThePlayerMusicFollowsTheLastRacerAndWaitsOnTheDayWord) {
    // In mode 1 record word 1 gives name 20 and 2 gives name 21; mode 6 swaps them, but not with
    // the online word set. With a race mode word of 7, mode 6 gives name 20 for record word 5, and
    // a racer without a record gets name 21. A day word of 1 changes nothing about the load, only
    // the play.
    const struct {
        uint32_t mode, online, mode_word, record_word, day;
        bool record;
        uint32_t name;
        bool plays;
    } kCases[] = {
        {1, 0, 0, 1, 0, true, Name(20), true},  {1, 0, 0, 2, 0, true, Name(21), true},
        {6, 0, 0, 2, 0, true, Name(20), true},  {6, 0, 0, 1, 0, true, Name(21), true},
        {6, 1, 0, 1, 0, true, Name(20), true},  {6, 0, 7, 5, 0, true, Name(20), true},
        {1, 0, 0, 1, 1, true, Name(20), false}, {1, 0, 0, 1, 0, false, Name(21), true},
    };
    int n = 0;
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << "case " << n++);
        events_.clear();
        SetWord(kModule + ca::kRaceMode, c.mode);
        SetWord(ca::g::kOnlineWord, c.online);
        SetWord(kRaceData + race_data::kRaceMode, c.mode_word);
        SetWord(kRacerRecord + 3924, c.record_word);
        racer_record_ = c.record ? kRacerRecord : 0;
        SetWord(kSave + 6100, c.day);
        // The long hold-off keeps car updates out of the run, and a bank reported as loaded lets
        // the load and the play fall into the same tick. Bit 0x04 is used up either way; 0x10
        // appears only when the cue was played.
        SetWord(kModule + ca::kHoldOff, 1000);
        SetWord(kModule + ca::kFlags, 0x04);
        answers_[ca::slot::kIsBankLoading] = 0;
        Run(&__imp__sub_82176C10, kModule);
        EXPECT_EQ(Loaded(), std::vector<uint32_t>{c.name});
        EXPECT_EQ(EventsOf("slot 10").size(), c.plays ? 1u : 0u);
        EXPECT_EQ(Flags(), c.plays ? 0x10u : 0u);
    }
}

// The class is reached through two tables: the event index in the rules picks an item index at
// 1220 + 972 * event, and the item's record, 3008 bytes each, has the class at byte 35. For event
// 2 the item index lies at offset 3164. Class 3 also depends on the item, so both sides of the
// edges 382/383, 390/391, 391/392 and 397/398 are tried.
TEST_P(FlowTest, ThePlayerCarsClassSetsItsRequestBit) {
    SetWord(ca::g::kRaceRules, kRules);
    SetWord(data_tables::kTablesWord, kTables);
    SetWord(kTables + data_tables::kItems, kItems);
    const struct {
        uint32_t event;
        int32_t item;
        uint8_t c;
        uint32_t bit;
    } kCases[] = {
        {1, 5, 3, 0x40},     {0, -1, 3, 0x40},    {0, 10, 0, 0x40},    {0, 10, 1, 0x100},   {0, 10, 2, 0x80},
        {0, 382, 3, 0x200},  {0, 383, 3, 0x400},  {0, 390, 3, 0x400},  {0, 391, 3, 0x200},  {0, 392, 3, 0x800},
        {0, 397, 3, 0x800},  {0, 398, 3, 0x200},  {2, 391, 4, 0x800},  {2, 398, 4, 0x1000}, {2, 10, 4, 0x400},
        {0, 10, 5, 0x2000},  {0, 10, 6, 0x40},    {0, 10, 200, 0x40},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << "event " << c.event << ", item " << c.item << ", class " << int(c.c));
        SetWord(kRules + 2184, c.event);
        SetWord(kRules + 1220 + 972 * c.event, static_cast<uint32_t>(c.item));
        // Item -1 has no record, so there is no class byte to write; the expected bit is then
        // 0x40.
        if (c.item >= 0) image_.Write<uint8_t>(kItems + 3008u * static_cast<uint32_t>(c.item) + 35, c.c);
        SetWord(kModule + ca::kFlags, 0x20010);
        Run(&__imp__sub_821764F0, kModule);
        EXPECT_EQ(Flags(), 0x20010u | c.bit);
        // The second run starts with request bit 0x2000 set, which shows that the new bit is added
        // to earlier requests rather than replacing them.
        SetWord(kModule + ca::kFlags, 0x20000 | 0x2000);
        Run(&__imp__sub_821764F0, kModule);
        EXPECT_EQ(Flags(), 0x20000u | 0x2000u | c.bit) << "bits set before stay";
    }
}

// Message 50 with the archive's reads out: a queued one is withdrawn and its
// block freed here, a started one orphaned and its block left to the
// archive; every other block freed once, the views deleted, bank slot 2's
// bank released; a late completion counts into nothing.
TEST_P(FlowTest, TheReleaseWithdrawsOrOrphansTheReadsBeforeFreeing) {
    namespace ar = game_data::archive;
    game_data::orphan_reads::Clear();
    // Every slot starts out free, so the three reads put in below are the only ones outstanding.
    for (uint32_t n = 0; n < ar::kSlotCount; ++n) SetWord(ar::SlotAddress(n) + ar::kTicket, ar::kFreeTicket);
    fakes_.BindBody(0x82592670u);
    fakes_.BindBody(0x825926E8u);
    std::vector<uint32_t> cancelled;
    // The answer decides a read's fate: 1 means it was withdrawn and its block may be freed, 0
    // that it is already under way and still writes into its block.
    fakes_.BindBody(0x8209DB20u, [&](PPCContext& ctx, uint8_t*) {
        const uint32_t ticket = static_cast<uint32_t>(ctx.r3);
        cancelled.push_back(ticket);
        ctx.r3 = ticket == 12 ? 0u : 1u;  // ticket 12 has started
    });
    // Fills an archive slot as a read in flight. The user word is what ties a read to its owner:
    // the address of a car's context word, or the module itself for the shared bank.
    const auto put = [&](uint32_t n, uint32_t ticket, uint32_t user, uint32_t destination) {
        const uint32_t slot = ar::SlotAddress(n);
        SetWord(slot + ar::kTicket, ticket);
        SetWord(slot + ar::kFlags, ar::kBaseFlags | ar::kHasCallback);
        SetWord(slot + ar::kUser, user);
        SetWord(slot + ar::kDestination, destination);
    };
    // The block addresses are taken before the release runs, so the check does not depend on what
    // it leaves in those words.
    const uint32_t queued_block = Word(ca::g::Word(ca::g::kLayer1Blocks, 2));
    const uint32_t started_block = Word(ca::g::Word(ca::g::kLayer0Blocks, 5));
    put(3, 11, ca::g::Word(ca::g::kContexts, 2), queued_block);
    put(7, 12, ca::g::Word(ca::g::kContexts, 5), started_block);
    put(9, 13, kModule, 0x52000000u);  // the shared bank, queued
    std::vector<uint32_t> blocks;
    // Fifteen blocks in all, two for each of seven cars and the shared one. The started read's
    // block is left out below, so fourteen frees are expected.
    for (uint32_t i = 0; i < 7; ++i) {
        blocks.push_back(Word(ca::g::Word(ca::g::kLayer0Blocks, i)));
        blocks.push_back(Word(ca::g::Word(ca::g::kLayer1Blocks, i)));
    }
    blocks.push_back(0x52000000u);
    Run(&__imp__sub_821772D8, kModule);

    // Both the cancelled tickets and the freed blocks are sorted, so the order among them is not
    // part of the check.
    std::sort(cancelled.begin(), cancelled.end());
    EXPECT_EQ(cancelled, (std::vector<uint32_t>{11, 12, 13}));
    EXPECT_TRUE(game_data::orphan_reads::IsOrphaned(12));
    EXPECT_FALSE(game_data::orphan_reads::IsOrphaned(11));
    std::vector<uint32_t> freed;
    for (const Event& e : EventsOf("free")) freed.push_back(e.r3);
    std::vector<uint32_t> expected;
    for (uint32_t b : blocks)
        if (b != started_block) expected.push_back(b);
    std::sort(freed.begin(), freed.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(freed, expected) << "each block once, the orphaned read's left to the archive";
    EXPECT_EQ(EventsOf("Release").size(), 1u);
    EXPECT_EQ(events_.front().what, "Release") << "the records first";
    EXPECT_EQ(EventsOf("holder delete").size(), 14u);
    for (uint32_t i = 0; i < 7; ++i) {
        EXPECT_EQ(Word(ca::g::Layer1View(i)), 0u);
        EXPECT_EQ(Word(ca::g::Layer0View(i)), 0u);
    }
    const std::vector<Event> releases = EventsOf("slot 5");
    ASSERT_EQ(releases.size(), 1u);
    EXPECT_EQ(Word(releases[0].r4), 2u);
    // The orphan list outlives the test's image, so it is emptied here as well as at the start;
    // otherwise ticket 12 would still be orphaned for the next test.
    game_data::orphan_reads::Clear();
}

// The count bytes of a new race start at 0 whatever the race before left.
TEST_P(FlowTest, ANewRaceCountsItsLoadsFromZero) {
    // With a count of 1 left over, the new race's first completion would make 2 and mark the car
    // loaded with one of its two banks still missing.
    for (uint32_t i = 0; i < 7; ++i) image_.Write<uint8_t>(ca::g::kLoadCounts + i, 1);
    Run(&__imp__sub_82177378, kModule);
    Run(&__imp__sub_82175EE0, 0, ca::g::Word(ca::g::kContexts, 3));
    EXPECT_EQ(image_.Read<uint8_t>(ca::g::kLoadCounts + 3), 1u);
    EXPECT_EQ(Word(ca::g::Word(ca::g::kLoaded, 3)), 0u) << "one load of the new race is not two";
}

// A requested bank after the release: the two request bits load two banks
// in one tick; a bank that never loads leaves the sequence waiting, the cue
// never started.
TEST_P(FlowTest, RequestedBanksLoadTogetherAndABankThatNeverLoadsIsNeverPlayed) {
    // Word 2 makes bit 0x40 load name 3, and 0x80 loads name 4. Bit 0x02 is consumed in the same
    // tick although no race music entry is loaded besides these two.
    SetWord(kRaceData + race_data::kWord32, 2);
    SetWord(kModule + ca::kFlags, 0x02 | 0x40 | 0x80);
    answers_[ca::slot::kIsBankSlotEmpty] = 1;
    answers_[ca::slot::kIsBankLoading] = 1;
    for (int tick = 0; tick < 8; ++tick) {
        events_.clear();
        Run(&__imp__sub_82176F28, kModule);
        if (tick == 0) {
            EXPECT_EQ(Loaded(), (std::vector<uint32_t>{Name(3), Name(4)}));
        } else {
            EXPECT_TRUE(Loaded().empty());
        }
        EXPECT_TRUE(EventsOf("slot 10").empty()) << "tick " << tick;
        // The flags stay 0 while the bank loads, so the wait is kept by polling alone.
        EXPECT_EQ(Flags(), 0u);
    }
    // Once loading is reported as finished, a single tick plays the cue and sets 0x10, which shows
    // that the eight ticks before were held back only by that answer.
    answers_[ca::slot::kIsBankLoading] = 0;
    events_.clear();
    Run(&__imp__sub_82176F28, kModule);
    EXPECT_EQ(EventsOf("slot 10").size(), 1u);
    EXPECT_EQ(Flags(), 0x10u);
}

// Each test runs once per constant set, so an expectation that relied on a title constant's usual
// value would fail under the scrambled one.
INSTANTIATE_TEST_SUITE_P(BothSets, FlowTest, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);

}  // namespace
}  // namespace car_audio_task_test
