// The per-car update over the racers, the set-up of a race, the end state's
// tick, the gain drop, and the module record at the top of the window.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "kivo/guest_execution.h"
#include "qel_pch.h"
#include "records/car_sounds.h"
#include "records/race_object.h"
#include "task_fixture.h"
#include "support/log_file_capture.h"
#include "task_functions.h"

namespace car_audio_task_test {
namespace {

// Guest addresses the tests hand out for the race object, the racer entries and the view holders.
// Both helpers step by 0x40, so Entry(2) is 0x48810080 and Holder(5) is 0x48900140.
constexpr uint32_t kRace = 0x48800000u;
constexpr uint32_t Entry(uint32_t r) { return 0x48810000u + 0x40u * r; }
constexpr uint32_t Holder(uint32_t n) { return 0x48900000u + 0x40u * n; }

// Fixture that puts recording or answering bodies at the guest addresses the task calls and lays
// out a race object for it. The tests steer the answers through the fields at the end, which the
// bodies read at the moment of the call.
class RaceTest : public TaskTest {
protected:
    RaceTest() {
        for (const auto& [address, name] : std::vector<std::pair<uint32_t, std::string>>{
                 {ca::fn::kCarSoundStop, "Stop"}, {ca::fn::kCarSoundStart, "Start"},
                 {ca::fn::kCarSoundSetEngineSet, "EngineSet"}, {ca::fn::kCarSoundUpdate, "Update"},
                 {ca::fn::kLoadBankByName, "Load"}, {0x820A0678u, "ResourceSize"}})
            Record(address, name);
        // Keeps the view address (r3) and r4, so a test can tell a car's view from the shared one.
        fakes_.BindBody(0x8210C9D8u, [this](PPCContext& ctx, uint8_t*) {
            events_.push_back({"Init", static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4)});
        });
        fakes_.BindBody(0x820C0468u, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0x4A000000u; });
        // Answers with racers_ as it stands at the call, so SetVehicles can run after the
        // constructor has bound this.
        fakes_.BindBody(0x821705F8u, [this](PPCContext& ctx, uint8_t*) { ctx.r3 = racers_; });
        // Bound after Record has named the same address, because this call must also return a
        // size. It still logs one ResourceSize event, taken before r3 is overwritten with the
        // answer.
        fakes_.BindBody(0x820A0678u, [this](PPCContext& ctx, uint8_t*) {
            events_.push_back({"ResourceSize", static_cast<uint32_t>(ctx.r3)});
            ctx.r3 = shared_size_;
        });
        // The four registers are the resource number, the destination block, the completion
        // callback and the callback's argument. The request completes nothing by itself; a test
        // that wants a bank to arrive runs the completion.
        fakes_.BindBody(0x8209DE48u, [this](PPCContext& ctx, uint8_t*) {
            events_.push_back({"Request", static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4),
                               static_cast<uint32_t>(ctx.r5), static_cast<uint32_t>(ctx.r6)});
        });
        // Numbers the holder requests from 0. A refused request still uses up its number: with
        // refuse_holder_ at 5 the sixth call gets 0 and the seventh gets Holder(6).
        fakes_.BindBody(0x825A6880u, [this](PPCContext& ctx, uint8_t*) {
            const uint32_t n = holders_++;
            ctx.r3 = n == refuse_holder_ ? 0 : Holder(n);
        });
        fakes_.BindBody(0x82596E68u, [this](PPCContext& ctx, uint8_t*) {
            events_.push_back({"Package", static_cast<uint32_t>(ctx.r3)});
        });
        SetWord(race_object::kPointer, kRace);
        // All seven slots get an entry even for a smaller field; how many of them count is decided
        // by racers_ alone.
        for (uint32_t r = 0; r < 7; ++r) SetWord(kRace + race_object::kActive + 4 * r, Entry(r));
        for (uint32_t i = 0; i < 7; ++i) {
            // Layer 1 takes the even holders and layer 0 the odd ones, the same numbering the
            // set-up test expects. Tests that skip the set-up thus find views in place for all
            // seven cars.
            SetWord(ca::g::Layer1View(i), Holder(2 * i));
            SetWord(ca::g::Layer0View(i), Holder(2 * i + 1));
        }
    }
    // The position in the list is the racer and the value is its vehicle, so {3, 0} means racer 0
    // drives car 3. A racer without a vehicle is -1, stored as 0xFFFFFFFF. At most seven fit, as
    // the constructor links only seven entries.
    void SetVehicles(const std::vector<int32_t>& vehicles) {
        racers_ = static_cast<uint32_t>(vehicles.size());
        for (uint32_t r = 0; r < vehicles.size(); ++r)
            SetWord(Entry(r) + racer_entry::kVehicle, static_cast<uint32_t>(vehicles[r]));
    }
    // The first argument of each event with this name, in call order, so that comparing with a
    // list checks the order as well as the set.
    std::vector<uint32_t> RecordsOf(const std::string& what) const {
        std::vector<uint32_t> out;
        for (const Event& e : EventsOf(what)) out.push_back(e.r3);
        return out;
    }
    uint32_t racers_ = 0;
    // Counts holder requests; set it back to 0 before a second set-up in one test, or the
    // numbering goes on from the first.
    uint32_t holders_ = 0;
    // The request number to answer with 0. The default ~0u is a number no test reaches, so nothing
    // is refused.
    uint32_t refuse_holder_ = ~0u;
    uint32_t shared_size_ = 0x12345;  // the shared bank's size in the archive; 0 when it holds none
};

// The update walks the racers: a car whose banks were requested again and
// have loaded is rebound (no shared view again) and updated in the same
// call; one still waiting is neither; racers without a vehicle are passed
// over.
TEST_P(RaceTest, UpdateCarsRebindsRequestedCarsAndUpdatesTheOthersInRacerOrder) {
    // The cars are deliberately out of numeric order: a walk by car number instead of by racer
    // would give 0, 3, 5 rather than the 3, 0, 5 expected below.
    SetVehicles({3, 0, -1, 5, 1});
    SetWord(kModule + ca::kFlags, ca::flag::kCarsStarted);
    SetWord(kModule + ca::kHoldOff, 0);
    SetWord(ca::g::Word(ca::g::kRestart, 5), 1);
    SetWord(ca::g::Word(ca::g::kLoaded, 5), 1);
    SetWord(ca::g::Word(ca::g::kRestart, 1), 1);  // requested, not loaded
    Run(&__imp__sub_82175F20, kModule);
    EXPECT_EQ(RecordsOf("Stop"), std::vector<uint32_t>{Car(5)});
    EXPECT_EQ(RecordsOf("Start"), std::vector<uint32_t>{Car(5)});
    for (const Event& e : EventsOf("Init")) EXPECT_NE(e.r3, kModule + ca::kSharedView) << "the shared view stays";
    // Car 5 alone accounts for these two; rebinding the waiting car 1 as well would raise the
    // count.
    EXPECT_EQ(EventsOf("Init").size(), 2u);
    // The restart word is used up by the rebind, or car 5 would be stopped and started again on
    // the next update. Car 1 keeps its word, so it can still be rebound once its banks come.
    EXPECT_EQ(Word(ca::g::Word(ca::g::kRestart, 5)), 0u);
    EXPECT_EQ(Word(ca::g::Word(ca::g::kRestart, 1)), 1u);
    EXPECT_EQ(RecordsOf("Update"), (std::vector<uint32_t>{Car(3), Car(0), Car(5)}));
    EXPECT_TRUE(EventsOf("Pause").empty());
}

// The hold-off is a signed count of updates to sit out. A positive one is lowered by one and the
// cars are left alone; at 0 or below it stays put and the cars run, provided they are started and
// not stopped by the fade.
TEST_P(RaceTest, UpdateCarsHoldsOffCountsDownAndSkipsStoppedCars) {
    SetVehicles({0, 1});
    // The first row goes from 3 to 2 with no updates. The last row, -4, is left at -4 and both
    // cars are updated, which an unsigned comparison would get wrong.
    const struct {
        uint32_t flags;
        int32_t hold_off;
        int32_t hold_off_after;
        size_t updates;
    } kCases[] = {{ca::flag::kCarsStarted, 3, 2, 0}, {ca::flag::kCarsStarted, 0, 0, 2},
                  {ca::flag::kCarsStarted | ca::flag::kCarsStoppedByFade, 0, 0, 0}, {0, 0, 0, 0},
                  {ca::flag::kCarsStarted, -4, -4, 2}};
    for (const auto& c : kCases) {
        events_.clear();
        SetWord(kModule + ca::kFlags, c.flags);
        SetWord(kModule + ca::kHoldOff, static_cast<uint32_t>(c.hold_off));
        Run(&__imp__sub_82175F20, kModule);
        EXPECT_EQ(static_cast<int32_t>(Word(kModule + ca::kHoldOff)), c.hold_off_after) << std::hex << c.flags;
        EXPECT_EQ(EventsOf("Update").size(), c.updates) << std::hex << c.flags;
    }
}

// The notices pause the cars once and resume them once when both are gone.
TEST_P(RaceTest, NoticesPauseTheCarsOnceAndResumeThemOnce) {
    SetVehicles({0});
    SetWord(kModule + ca::kFlags, ca::flag::kCarsStarted);
    // Seven pauses for a single racer: the pause goes to all seven cars, not just the driven ones.
    // The paused word remembers that it was done, so the second and third ticks, with either
    // notice still up, add nothing.
    const struct {
        uint32_t first, second;
        size_t pauses, resumes;
        uint32_t paused_after;
    } kTicks[] = {{1, 0, 7, 0, 1}, {1, 1, 0, 0, 1}, {0, 1, 0, 0, 1}, {0, 0, 0, 7, 0}, {0, 0, 0, 0, 0}};
    for (const auto& t : kTicks) {
        events_.clear();
        SetWord(ca::g::kNotices[0], t.first);
        SetWord(ca::g::kNotices[1], t.second);
        Run(&__imp__sub_82175F20, kModule);
        EXPECT_EQ(EventsOf("Pause").size(), t.pauses);
        EXPECT_EQ(EventsOf("Resume").size(), t.resumes);
        EXPECT_EQ(Word(kModule + ca::kPaused), t.paused_after);
        EXPECT_EQ(EventsOf("Update").size(), 1u) << "the cars are updated while paused";
    }
}

// Message 4's set-up: the words it clears, the shared bank's request with
// its callback, the fourteen holders, the race music, the listener and
// phase 1; a shared block of 0 is not requested; a holder of 0 is left.
TEST_P(RaceTest, SetUpRaceRequestsTheSharedBankMakesTheViewsAndPlacesTheListener) {
    for (const bool refuse_block : {false, true}) {
        SCOPED_TRACE(refuse_block ? "no shared block" : "");
        events_.clear();
        // Restarts the holder numbering so that both passes expect Holder(0) to Holder(13).
        holders_ = 0;
        refuse_holder_ = refuse_block ? 5 : ~0u;
        // The refusal goes by size: 0x12345 is what the size lookup reports for the shared bank,
        // so only that allocation fails in the second pass.
        refused_sizes_ = refuse_block ? std::set<uint32_t>{0x12345} : std::set<uint32_t>{};
        // Stale values go in first, since words that were already 0 would prove nothing about the
        // clearing.
        SetWord(kModule + ca::kFlags, 0xFFFFFFFFu);
        SetWord(kModule + ca::kPaused, 1);
        SetWord(kModule + ca::kHoldOff, 9);
        SetWord(kModule + ca::kSpareWord, 9);
        SetWord(ca::g::kSharedLoaded, 1);
        // The bits of 0.75f. The set-up carries the category level over to the cars' gain, which
        // is compared as a raw word below.
        SetWord(::sounds::kCategoryLevel, 0x3F400000u);
        SetWord(kModule + ca::kRaceMode, 1);
        Run(&__imp__sub_82176618, kModule);
        EXPECT_EQ(Flags(), 0u);
        EXPECT_EQ(Word(kModule + ca::kPaused), 0u);
        EXPECT_EQ(Word(kModule + ca::kHoldOff), 0u);
        EXPECT_EQ(Word(kModule + ca::kSpareWord), 0u);
        EXPECT_EQ(Word(ca::g::kSharedLoaded), 0u);
        EXPECT_EQ(Word(::sounds::kCarsGain), 0x3F400000u);
        EXPECT_EQ(Word(kModule + ca::kPhase), 1u);
        // The block is asked for in both passes, as the refusal only shows in the answer. Its size
        // is the one the lookup returned.
        const std::vector<Event> allocs = EventsOf("alloc");
        ASSERT_EQ(allocs.size(), 1u);
        EXPECT_EQ(allocs[0], (Event{"alloc", 0x12345, 0xFFFFFFFFu, 2048, 4}));
        const std::vector<Event> requests = EventsOf("Request");
        if (refuse_block) {
            EXPECT_TRUE(requests.empty());
            EXPECT_EQ(Word(kModule + ca::kSharedBlock), 0u);
        } else {
            ASSERT_EQ(requests.size(), 1u);
            EXPECT_EQ(requests[0], (Event{"Request", 22889, Word(kModule + ca::kSharedBlock), ca::fn::kOnSharedBankLoaded,
                                          kModule}));
        }
        for (uint32_t n = 0; n < 14; ++n) {
            // Even requests fill layer 1 and odd ones layer 0. The refused request 5 is therefore
            // Layer0View(2), whose word must end up 0 while the later holders keep their own
            // numbers.
            const uint32_t word = n % 2 == 0 ? ca::g::Layer1View(n / 2) : ca::g::Layer0View(n / 2);
            EXPECT_EQ(Word(word), n == refuse_holder_ ? 0u : Holder(n)) << "holder " << n;
        }
        // A holder is cleared only when there is one, so the refused request takes one memset away
        // from the fourteen.
        EXPECT_EQ(EventsOf("memset").size(), refuse_block ? 13u : 14u);
        for (const Event& e : EventsOf("memset")) EXPECT_NE(e.r3, 0u);
        ASSERT_EQ(EventsOf("Load").size(), 1u);
        EXPECT_EQ(EventsOf("Load")[0].r4, Word(ca::g::kMusicNames)) << "race mode 1: entry 0";
        const std::vector<Event> front = EventsOf("slot 26"), position = EventsOf("slot 25"), velocity = EventsOf("slot 27");
        ASSERT_EQ(front.size(), 1u);
        ASSERT_EQ(position.size(), 1u);
        ASSERT_EQ(velocity.size(), 1u);
        // Expected values come from the constants in use and not from literals, because under the
        // scrambled set these two words need not be 0 and 1.
        const uint32_t z = K(ca::words::kZero), o = K(ca::words::kOne);
        // The events hold the vectors' addresses only, so the four components are read from guest
        // memory after the run.
        const auto vec = [this](uint32_t at) {
            return std::vector<uint32_t>{Word(at), Word(at + 4), Word(at + 8), Word(at + 12)};
        };
        // Slot 26 takes two vectors, (1, 0, 0) and (0, 1, 0); in all four vectors the fourth
        // component is the one constant.
        EXPECT_EQ(vec(front[0].r4), (std::vector<uint32_t>{o, z, z, o}));
        EXPECT_EQ(vec(front[0].r5), (std::vector<uint32_t>{z, o, z, o}));
        EXPECT_EQ(vec(position[0].r4), (std::vector<uint32_t>{z, z, z, o}));
        EXPECT_EQ(vec(velocity[0].r4), (std::vector<uint32_t>{z, z, z, o}));
    }
}

// A shared bank the archive does not hold (size 0): no physical block is
// asked for (a request of 0 bytes would end the process), nothing is read,
// one error line names the bank, and the rest of the set-up still runs.
TEST_P(RaceTest, ASharedBankMissingFromTheArchiveLeavesTheRaceSilent) {
    shared_size_ = 0;
    // Opened before the run so that the error line falls inside the captured text.
    test_support::LogFileCapture log("car_audio_task");
    Run(&__imp__sub_82176618, kModule);
    EXPECT_EQ(EventsOf("ResourceSize").size(), 1u);
    EXPECT_TRUE(EventsOf("alloc").empty());
    EXPECT_TRUE(EventsOf("Request").empty());
    EXPECT_EQ(Word(kModule + ca::kSharedBlock), 0u);
    EXPECT_EQ(Word(ca::g::kSharedLoaded), 0u);
    EXPECT_EQ(EventsOf("memset").size(), 14u);
    EXPECT_EQ(EventsOf("Load").size(), 1u);
    EXPECT_EQ(Word(kModule + ca::kPhase), 1u);
    EXPECT_NE(log.Text().find("the shared car sound bank 22889 is not in the archive"), std::string::npos)
        << log.Text();
    EXPECT_EQ(log.Text().find("could not be had"), std::string::npos) << log.Text();
}

// Bit 0x20 marks the cue as stopped: the first tick turns 0x20010 into 0x20030 and calls slot 13,
// and the later ticks see the bit and skip the call. The pause has no such guard and goes to all
// seven cars on each tick.
TEST_P(RaceTest, TheEndTickStopsTheCueOnceAndPausesEveryTick) {
    SetWord(kModule + ca::kFlags, 0x20010);
    for (int tick = 0; tick < 3; ++tick) {
        events_.clear();
        Run(&__imp__sub_82175A40, kModule);
        EXPECT_EQ(EventsOf("slot 13").size(), tick == 0 ? 1u : 0u) << "tick " << tick;
        EXPECT_EQ(EventsOf("Pause").size(), 7u);
        EXPECT_EQ(Flags(), 0x20030u);
    }
}

TEST_P(RaceTest, DropGainScalesTheGainUpdatesTheCarsAndStartsTheFade) {
    SetFloat(::sounds::kCarsGain, 0.75f);
    SetWord(::sounds::kMusicVolume, 0x3E000000u);
    SetWord(kModule + ca::kFlags, 0x20010);
    // A hold-off of 5 makes the car update countable: one run of it leaves 4, none would leave 5.
    SetWord(kModule + ca::kHoldOff, 5);
    Run(&__imp__sub_82176BA0, kModule);
    const float zero = test_support::physics::TitleK(ca::words::kZero, GetParam());
    const float want = 0.75f * zero;
    // The scrambled constant may make the product a NaN, which compares unequal even to itself, so
    // that case needs its own check.
    if (std::isnan(want)) {
        EXPECT_TRUE(std::isnan(Float(::sounds::kCarsGain)));
    } else {
        EXPECT_EQ(Float(::sounds::kCarsGain), want);
    }
    EXPECT_EQ(Word(kModule + ca::kHoldOff), 4u) << "one update";
    // From 0x20010, bit 0x10 goes, bit 0x8000 comes and 0x20000 is kept.
    EXPECT_EQ(Flags(), 0x28000u);
    // The volume at the start of the fade is saved bit for bit.
    EXPECT_EQ(Word(::sounds::kMusicVolumeSaved), 0x3E000000u);
}

// A module whose record ends at 2^32: the constructor, a pause and the
// flag handlers reach only its own words.
TEST_P(RaceTest, AModuleEndingAtTheTopOfTheWindowWorks) {
    // Unsigned wrap-around puts the record's last byte at 0xFFFFFFFF. An access past the record
    // would wrap to address 0 instead of landing in neighbouring memory.
    constexpr uint32_t kTop = 0u - ca::kSize;
    SetRaceMode(2);
    Run(&__imp__sub_82177378, kTop);
    EXPECT_EQ(Word(kTop + ca::kEntryCount), 36u);
    EXPECT_EQ(Word(kTop + ca::kState), 1u);
    EXPECT_EQ(Word(kTop + ca::kRaceMode), 2u);
    // Bit 0x10000 is the one the handler takes away: 0x30010 becomes 0x20010.
    SetWord(kTop + ca::kFlags, 0x30010);
    Run(&__imp__sub_82175D48, kTop);
    EXPECT_EQ(Word(kTop + ca::kFlags), 0x20010u);
    EXPECT_EQ(Word(kTop + ca::kPhase), 1u);
    EXPECT_EQ(Word(kTop + ca::kHoldOff), 0u);
    SetWord(kTop + ca::kHoldOff, 0);
    SetWord(ca::g::kSharedLoaded, 1);
    // Only car 6 has its banks, so the start below must pick out that car alone, set the hold-off
    // to 10 and move on to phase 2.
    SetWord(ca::g::Word(ca::g::kLoaded, 6), 1);
    Run(&__imp__sub_82176188, kTop);
    EXPECT_EQ(Word(kTop + ca::kHoldOff), 10u);
    EXPECT_EQ(Word(kTop + ca::kPhase), 2u);
    EXPECT_EQ(RecordsOf("Start"), std::vector<uint32_t>{Car(6)});
}

// The banks arriving across ticks through the completions: the cars wait
// for the shared bank, which comes last; a late car is bound by the per-car
// update once the hold-off has run out; a car whose banks are asked for
// again mid-race is left out until both have come, then rebound.
TEST_P(RaceTest, BanksArrivingInAnyOrderStartEveryCarOnceItsBanksAreThere) {
    SetVehicles({0, 1, 2, 3, 4, 5, 6});
    for (uint32_t i = 0; i < 7; ++i) {
        // Each context word holds its car's number. The completion is given the word's address,
        // not the number, and finds the car through it.
        SetWord(ca::g::Word(ca::g::kContexts, i), i);
        // Marks all cars as waiting for a rebind, which is what lets the per-car update pick up
        // car 6 after the common start has gone by without it.
        SetWord(ca::g::Word(ca::g::kRestart, i), 1);
    }
    SetWord(kModule + ca::kPhase, 1);
    SetWord(kModule + ca::kFlags, 0);
    // A car has two banks and the completion runs once for each, so two calls make it loaded.
    const auto loaded = [&](uint32_t car) {
        for (int n = 0; n < 2; ++n) Run(&__imp__sub_82175EE0, 0, ca::g::Word(ca::g::kContexts, car));
    };
    const auto tick = [&] {
        // Cleared before the run, so the checks after a tick see that tick's calls only.
        events_.clear();
        Run(&__imp__sub_821767A8, kModule);
    };
    tick();
    EXPECT_EQ(Word(kModule + ca::kPhase), 1u) << "nothing has come";
    for (uint32_t i = 0; i < 6; ++i) loaded(i);
    tick();
    EXPECT_TRUE(EventsOf("Start").empty()) << "the shared bank has not come";
    EXPECT_EQ(Word(kModule + ca::kPhase), 1u);
    Run(&__imp__sub_82175ED0, 0, 0);
    tick();
    EXPECT_EQ(RecordsOf("Start"), (std::vector<uint32_t>{Car(0), Car(1), Car(2), Car(3), Car(4), Car(5)}));
    EXPECT_EQ(Word(kModule + ca::kPhase), 2u);
    // The tick that started the cars set the hold-off to 10. These ten ticks count it down to 0,
    // and the eleventh is the first to update anything.
    for (int n = 0; n < 10; ++n) {
        tick();
        EXPECT_TRUE(EventsOf("Update").empty()) << "hold-off tick " << n;
    }
    tick();
    EXPECT_EQ(RecordsOf("Update").size(), 6u) << "car 6 still waits";
    loaded(6);
    tick();
    // The late car is started and updated in the same tick, hence seven updates and not six.
    EXPECT_EQ(RecordsOf("Start"), std::vector<uint32_t>{Car(6)});
    EXPECT_EQ(RecordsOf("Update").size(), 7u);
    // Car 2's banks asked for again, as the car model does.
    SetWord(ca::g::Word(ca::g::kRestart, 2), 1);
    // The loaded word and the byte count go back to 0 together, so that car 2 again needs two
    // completions: after the first it is still left out, after the second it is rebound.
    SetWord(ca::g::Word(ca::g::kLoaded, 2), 0);
    image_.Write<uint8_t>(ca::g::kLoadCounts + 2, 0);
    tick();
    EXPECT_TRUE(EventsOf("Start").empty());
    EXPECT_EQ(RecordsOf("Update"), (std::vector<uint32_t>{Car(0), Car(1), Car(3), Car(4), Car(5), Car(6)}));
    Run(&__imp__sub_82175EE0, 0, ca::g::Word(ca::g::kContexts, 2));
    tick();
    EXPECT_TRUE(EventsOf("Start").empty()) << "one of its two banks";
    Run(&__imp__sub_82175EE0, 0, ca::g::Word(ca::g::kContexts, 2));
    tick();
    EXPECT_EQ(RecordsOf("Start"), std::vector<uint32_t>{Car(2)});
    EXPECT_EQ(RecordsOf("Update").size(), 7u);
}

// A whole race of race mode 1 through the delivery, every handler the
// translated one: set-up, the cars started once their banks are there,
// pause and resume, the start of the requested music, the gain drop, the
// end and the release; afterwards the module answers nothing.
TEST_P(RaceTest, ARaceOfModeOneRunsThroughItsStatesWithTheBuiltHandlers) {
    // Replaces the bindings of the task's own functions with the translated ones, in the binding
    // and in the lookup table, so that delivered messages run real handlers.
    for (const auto& [address, function] : kTaskFunctions) {
        kivo::runtime::UnbindFunction(address);
        image_.PlaceInLookupTable(address, function);
    }
    // Calls the real handlers make whose effects this test doesn't look at; they get a body that
    // does nothing.
    for (const uint32_t quiet : {0x82592670u, 0x825926E8u, 0x822965C8u, 0x82117B30u}) fakes_.BindBody(quiet);
    Record(ca::fn::kCarSoundsRelease, "Release");
    SetVehicles({0, 1, 2, 3, 4, 5, 6});
    for (uint32_t i = 0; i < 7; ++i) SetWord(ca::g::Word(ca::g::kContexts, i), i);
    SetRaceMode(1);
    Run(&__imp__sub_82177378, kModule);
    // Each row is a message and the state after it, message 0 being a tick. Message 29 both pauses
    // (38 to 24) and resumes (24 to 38), depending on the state it meets.
    const struct {
        uint32_t message, state;
    } kScript[] = {{4, 38}, {0, 38}, {29, 24}, {0, 24}, {29, 38}, {26, 23}, {0, 23}, {34, 30},
                   {0, 30}, {49, 37}, {0, 37}, {50, 35}, {0, 35}, {4, 35}};
    uint32_t step = 0;
    for (const auto& s : kScript) {
        // The step is raised while the trace is built, so the checks below count from 1 and the
        // trace text from 0: the first message 29 is traced as step 2 and checked as step 3.
        SCOPED_TRACE(testing::Message() << "step " << step++ << ", message " << s.message);
        events_.clear();
        // The completions must run after message 4, whose set-up clears the shared bank's loaded
        // word, and before the tick that looks for the banks.
        if (s.message == 0 && step == 2) {
            // The banks have come before the first tick.
            Run(&__imp__sub_82175ED0, 0, 0);
            for (uint32_t i = 0; i < 7; ++i)
                for (int n = 0; n < 2; ++n) Run(&__imp__sub_82175EE0, 0, ca::g::Word(ca::g::kContexts, i));
        }
        Deliver(s.message);
        EXPECT_EQ(State(), s.state);
        if (step == 2) {
            EXPECT_EQ(RecordsOf("Start").size(), 7u);
            EXPECT_EQ(Word(kModule + ca::kPhase), 2u);
        }
        if (step == 3) {
            EXPECT_EQ(EventsOf("Pause").size(), 7u);
        }
        if (step == 5) {
            EXPECT_EQ(EventsOf("Resume").size(), 7u);
        }
        if (step == 6) {
            EXPECT_NE(Flags() & ca::flag::kFading, 0u);
        }
        if (step == 11) {
            EXPECT_EQ(EventsOf("slot 13").size(), 1u);
        }
        if (step == 12) {
            EXPECT_EQ(Word(kModule + ca::kSharedBlock), 0u);
            EXPECT_EQ(EventsOf("slot 5").size(), 1u);
        }
        // State 35 has no rows in the handler table, so neither the tick nor a new message 4 may
        // cause a single recorded call.
        if (step >= 13) {
            EXPECT_TRUE(events_.empty());
        }
    }
}

// Runs each test under both constant sets; a result that holds only for the plausible values fails
// under the scrambled ones.
INSTANTIATE_TEST_SUITE_P(BothSets, RaceTest, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);

}  // namespace
}  // namespace car_audio_task_test
