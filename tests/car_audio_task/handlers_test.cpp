// The small handlers: pause and resume, the stops and the fade start, the
// fade's steps, the music volume's restore, the bank load counts, the
// listener and the full-volume play, with and without a sound object and
// car records.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "qel_pch.h"
#include "records/car_sounds.h"
#include "task_fixture.h"

namespace car_audio_task_test {
namespace {


// Calls the module's short handlers one at a time and checks the calls they make and the words
// they leave. The tests share the base fixture's event log: a handler runs through Run, the fakes
// append what they were called with, and the helpers here reduce the log to record addresses or to
// call names in order. Cases run on one image, so the log is cleared and the words concerned are
// set again between them. Volumes and indices are passed to the sound object by address, so the
// checks read the word behind a recorded register.
class HandlersTest : public TaskTest {
protected:
    std::vector<uint32_t> RecordsOf(const std::string& what) const {
        std::vector<uint32_t> out;
        for (const Event& e : EventsOf(what)) out.push_back(e.r3);
        return out;
    }
    std::vector<uint32_t> AllCars() const {
        std::vector<uint32_t> out;
        for (uint32_t i = 0; i < 7; ++i) out.push_back(Car(i));
        return out;
    }
    std::vector<std::string> Order() const {
        std::vector<std::string> out;
        for (const Event& e : events_) out.push_back(e.what);
        return out;
    }
};

// The slot column tells the two kinds apart: -1 marks the handlers that touch the cars alone, and
// 31 or 32 is the sound object call the other two make once for the music category.
TEST_P(HandlersTest, PauseAndResumeWalkTheSevenCarsAndOnlyTheAllFormsTheMusicCategory) {
    const struct {
        PPCFunc* handler;
        const char* car_call;
        int category_slot;  // -1: none
    } kCases[] = {{&__imp__sub_82175C00, "Pause", -1},
                  {&__imp__sub_82175C58, "Resume", -1},
                  {&__imp__sub_82175AE8, "Pause", 31},
                  {&__imp__sub_82175B80, "Resume", 32}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.car_call + std::string(" ") + std::to_string(c.category_slot));
        events_.clear();
        Run(c.handler, kModule);
        EXPECT_EQ(RecordsOf(c.car_call), AllCars());
        if (c.category_slot < 0) {
            // Seven events in total means one call per car and none to the sound object.
            EXPECT_EQ(events_.size(), 7u);
            continue;
        }
        // The category is first looked up by name through slot 29, and the index it answers is
        // what the pause or resume call is then given.
        const std::vector<Event> names = EventsOf("slot 29");
        ASSERT_EQ(names.size(), 1u);
        EXPECT_EQ(names[0].r3, kSoundObject);
        EXPECT_EQ(names[0].r4, ca::words::kMusicCategory);
        const std::vector<Event> calls = EventsOf("slot " + std::to_string(c.category_slot));
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].r3, kSoundObject);
        EXPECT_EQ(Word(calls[0].r4), kCategory) << "a pointer to the category's index";
        // Being the last event places the category call after all seven cars.
        EXPECT_EQ(events_.back().what, "slot " + std::to_string(c.category_slot)) << "the cars first";
    }
}

// The two parts are independent: without the car array the category calls still come once each,
// and without the sound object the cars are still walked.
TEST_P(HandlersTest, WithoutRecordsOrSoundObjectTheHandlersSkipThatPart) {
    SetWord(::car_sounds::kArrayWord, 0);
    Run(&__imp__sub_82175AE8, kModule);
    Run(&__imp__sub_82175B80, kModule);
    EXPECT_TRUE(EventsOf("Pause").empty());
    EXPECT_TRUE(EventsOf("Resume").empty());
    EXPECT_EQ(EventsOf("slot 31").size(), 1u);
    EXPECT_EQ(EventsOf("slot 32").size(), 1u);
    SetWord(::car_sounds::kArrayWord, kCarArray);
    SetWord(::sounds::kSoundObject, 0);
    events_.clear();
    Run(&__imp__sub_82175AE8, kModule);
    Run(&__imp__sub_82175B80, kModule);
    // These three handlers need the sound object for everything they do, so they must add nothing
    // to the fourteen car calls, seven pauses and seven resumes.
    Run(&__imp__sub_82175850, 0x40000000u, 0x40000004u);
    Run(&__imp__sub_821758A0, 1, 2, 3, 4);
    Run(&__imp__sub_821759C8, kModule);
    EXPECT_EQ(RecordsOf("Pause"), AllCars());
    EXPECT_EQ(RecordsOf("Resume"), AllCars());
    EXPECT_EQ(events_.size(), 14u) << "no slot of a sound object that is not there";
    // Without a sound object the fade reports itself finished at once, so a caller waiting for its
    // end is not held up. Only the low 32 bits of the 64-bit register are compared.
    EXPECT_EQ(Run(&__imp__sub_82175908, kModule).r3 & 0xFFFFFFFFu, 1u) << "nothing to fade";
}

// The stops, the fade starts and the phase resets: their calls and the flag
// word, phase and volumes they leave.
TEST_P(HandlersTest, StopsFadeStartsAndResetsLeaveTheirFlagsAndPhase) {
    // Four different words, so a copy from the wrong source shows. The volume is 0.6 and the level
    // 0.8 as singles; the other two are plain bit patterns that are only compared.
    constexpr uint32_t kVolume = 0x3F19999Au, kSaved = 0x11111111u, kLevel = 0x3F4CCCCDu, kGain = 0x22222222u;
    // The rows that start a fade all clear 0x10 and set 0x8000; those that also stop or hold the
    // cars add 0x4000. For StopCarsAndFade, 0x20013 loses 0x10 and gains 0xC000, giving 0x2C003.
    // StartCarsAndFade calls StartCars only in phase 1.
    const struct {
        const char* name;
        PPCFunc* handler;
        uint32_t flags_before, phase_before;
        std::vector<std::string> calls;
        uint32_t flags_after, phase_after;
        bool fade;       // the volume kept as the rate, the fade byte cleared
        bool gain_back;  // the cars' gain back to the option level
    } kCases[] = {
        {"StopCarsAndFade", &__imp__sub_82175CA0, 0x20013, 2, {"StopAll"}, 0x2C003, 2, true, false},
        {"StopCarsForRequest", &__imp__sub_82176EC8, 0x10, 2, {"StopAll", "Classify"}, 0xC000, 2, true, false},
        {"StartCarsAndFade phase 1", &__imp__sub_821770C0, 0x4010, 1, {"StartCars", "Classify"}, 0xC000, 1, true, false},
        {"StartCarsAndFade phase 2", &__imp__sub_821770C0, 0x0, 2, {"Classify"}, 0x8000, 2, true, false},
        {"BackToRaceMusic", &__imp__sub_82176E60, 0x30, 2, {"UpdateCars"}, 0x8020, 2, true, true},
        {"StopCars running", &__imp__sub_82175D48, 0x34010, 2, {"StopAll"}, 0x20010, 1, false, false},
        {"StopCars after a fade stop", &__imp__sub_82175D48, 0x34010, 2, {}, 0x30010, 1, false, false},
        {"StopCars never started", &__imp__sub_82175D48, 0x10010, 2, {}, 0x10010, 1, false, false},
        {"ResetPhase", &__imp__sub_82175CF8, 0x2C0F0, 2, {}, 0x280F0, 1, false, true},
        {"ResetPhase of state 17", &__imp__sub_82175D20, 0x4000, 2, {}, 0, 1, false, true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        events_.clear();
        // The flag words of two StopCars rows are settled by name here and again for the
        // expectation. Running goes from 0x30010 to 0x20010 with the cars stopped. After a fade
        // stop, 0x34010 only loses 0x4000 and no stop is made, as the cars were stopped already.
        // Without 0x20000 the flags stay as they are. All three end in phase 1.
        uint32_t flags = c.flags_before;
        if (std::string(c.name) == "StopCars after a fade stop") flags = 0x34010;
        if (std::string(c.name) == "StopCars running") flags = 0x30010;
        SetWord(kModule + ca::kFlags, flags);
        SetWord(kModule + ca::kPhase, c.phase_before);
        SetWord(::sounds::kMusicVolume, kVolume);
        SetWord(::sounds::kMusicVolumeSaved, kSaved);
        SetWord(::sounds::kCategoryLevel, kLevel);
        SetWord(::sounds::kCarsGain, kGain);
        // A value other than 0, so that clearing the byte can be told from leaving it alone.
        image_.Write<uint8_t>(ca::g::kFadeByte, 7);
        Run(c.handler, kModule);
        std::vector<std::string> calls = Order();
        EXPECT_EQ(calls, c.calls);
        // The calls other than StopAll must receive the module; StopAll is exempt from that
        // comparison.
        for (const Event& e : events_) EXPECT_EQ(e.r3, e.what == "StopAll" ? e.r3 : kModule) << e.what;
        uint32_t expected_flags = c.flags_after;
        if (std::string(c.name) == "StopCars running") expected_flags = 0x20010;
        if (std::string(c.name) == "StopCars after a fade stop") expected_flags = 0x30010;
        EXPECT_EQ(Flags(), expected_flags);
        EXPECT_EQ(Word(kModule + ca::kPhase), c.phase_after);
        // Starting a fade copies the current volume into the saved word, which later serves both
        // as the fade's rate and as the volume to restore. The current volume itself must not move
        // yet, since stepping it is the work of a later call.
        EXPECT_EQ(Word(::sounds::kMusicVolumeSaved), c.fade ? kVolume : kSaved);
        EXPECT_EQ(image_.Read<uint8_t>(ca::g::kFadeByte), c.fade ? 0u : 7u);
        EXPECT_EQ(Word(::sounds::kMusicVolume), kVolume);
        EXPECT_EQ(Word(::sounds::kCarsGain), c.gain_back ? kLevel : kGain);
    }
}

// The fade from a volume over the steps a host model gives, each step's
// volume set on the music category; a fade whose rate is Z ends at once.
TEST_P(HandlersTest, TheFadeStepsDownToZeroAndARateOfZeroEndsAtOnce) {
    // Both constants are read as floats from the set under test, because the model below has to
    // compute with the same values as the handler.
    const float zero = test_support::physics::TitleK(ca::words::kZero, GetParam());
    const float step = test_support::physics::TitleK(ca::words::kFadeStep, GetParam());
    // The rate Z: over on the first step, nothing set.
    SetWord(::sounds::kMusicVolumeSaved, K(ca::words::kZero));
    // The volume is 0.5 here and has to stay 0.5: with a zero rate the handler returns 1 before it
    // touches the volume or the category.
    SetWord(::sounds::kMusicVolume, 0x3F000000u);
    EXPECT_EQ(static_cast<uint32_t>(Run(&__imp__sub_82175908, kModule).r3), 1u);
    EXPECT_EQ(Word(::sounds::kMusicVolume), 0x3F000000u);
    EXPECT_TRUE(EventsOf("slot 30").empty());

    // The model only reaches its end with a positive, finite step and a true zero. A set without
    // them has already had the zero-rate part checked and skips the rest.
    if (!(step > 0.0f) || !std::isfinite(step) || zero != 0.0f) GTEST_SKIP() << "the plausible set's step";
    const float level = 0.8f;
    // The rate and the starting volume are equal, so each step removes the same share of the
    // starting level: a step of 0.25 would take 0.8 to about 0.6, then 0.4, and so on. The number
    // of steps hardly depends on the level.
    SetFloat(::sounds::kMusicVolumeSaved, level);
    SetFloat(::sounds::kMusicVolume, level);
    float v = level;
    for (int tick = 0; tick < 100; ++tick) {
        events_.clear();
        const uint32_t done = static_cast<uint32_t>(Run(&__imp__sub_82175908, kModule).r3);
        // A separate multiply and subtract would round twice and could differ in the last bit,
        // which the exact comparison below would report.
        v = std::fmaf(-level, step, v);  // one rounding, as the fused step
        // Reaching zero exactly counts as over, just as going below it does, and the volume is
        // then clamped so that it never ends negative.
        const bool over = !(v > zero);
        if (over) v = zero;
        ASSERT_EQ(done, over ? 1u : 0u) << "tick " << tick;
        EXPECT_EQ(Float(::sounds::kMusicVolume), v);
        const std::vector<Event> sets = EventsOf("slot 30");
        // The last step sets the category too, so the silence reaches the sound object and not
        // only the volume word.
        ASSERT_EQ(sets.size(), 1u);
        EXPECT_EQ(Word(sets[0].r4), kCategory);
        EXPECT_EQ(sets[0].r5, ::sounds::kMusicVolume);
        if (over) return;
    }
    // Reached only if 100 ticks were not enough; the loop's bound keeps a fade that stalls from
    // hanging the test.
    ADD_FAILURE() << "the fade never ended";
}

// An index of 0xFFFFFFFF means the category was not found. The volume word is restored to 0.25 in
// both cases, and only the slot 30 call depends on the index.
TEST_P(HandlersTest, RestoreSetsTheKeptVolumeAndSkipsAMissingCategory) {
    for (const uint32_t index : {kCategory, 0xFFFFFFFFu}) {
        events_.clear();
        answers_[ca::slot::kGetCategory] = index;
        SetWord(::sounds::kMusicVolumeSaved, 0x3E800000u);
        SetWord(::sounds::kMusicVolume, 0);
        Run(&__imp__sub_821759C8, kModule);
        EXPECT_EQ(Word(::sounds::kMusicVolume), 0x3E800000u);
        const std::vector<Event> sets = EventsOf("slot 30");
        ASSERT_EQ(sets.size(), index == kCategory ? 1u : 0u);
        if (!sets.empty()) {
            EXPECT_EQ(Word(sets[0].r4), kCategory);
            EXPECT_EQ(sets[0].r5, ::sounds::kMusicVolume);
        }
    }
}

// Each car's count byte counts its completed loads; the second sets the
// loaded word, for that car only; the shared bank's completion its word.
TEST_P(HandlersTest, TheSecondLoadOfACarMarksItLoaded) {
    // The completion handler gets the address of a context word in its second argument and reads
    // the car's index from there, so each word has to hold its own index first.
    for (uint32_t i = 0; i < 7; ++i) SetWord(ca::g::Word(ca::g::kContexts, i), i);
    const uint32_t car = 4;
    Run(&__imp__sub_82175EE0, 0, ca::g::Word(ca::g::kContexts, car));
    EXPECT_EQ(image_.Read<uint8_t>(ca::g::kLoadCounts + car), 1u);
    EXPECT_EQ(Word(ca::g::Word(ca::g::kLoaded, car)), 0u);
    Run(&__imp__sub_82175EE0, 0, ca::g::Word(ca::g::kContexts, car));
    EXPECT_EQ(image_.Read<uint8_t>(ca::g::kLoadCounts + car), 2u);
    // All seven cars are checked, because a completion that went to the wrong index would show up
    // in a neighbour's loaded word or count byte.
    for (uint32_t i = 0; i < 7; ++i) {
        EXPECT_EQ(Word(ca::g::Word(ca::g::kLoaded, i)), i == car ? 1u : 0u) << "car " << i;
        if (i != car) {
            EXPECT_EQ(image_.Read<uint8_t>(ca::g::kLoadCounts + i), 0u);
        }
    }
    EXPECT_EQ(Word(ca::g::kSharedLoaded), 0u);
    // The shared bank has a single load, so one completion is enough and no count is kept; its
    // arguments are zero here.
    Run(&__imp__sub_82175ED0, 0, 0);
    EXPECT_EQ(Word(ca::g::kSharedLoaded), 1u);
}

// The four arguments are spread over three calls in an order of their own: the second and third go
// to slot 26, then the first to slot 25, and the fourth to slot 27.
TEST_P(HandlersTest, ListenerAndFullVolumePlayPassTheirWords) {
    Run(&__imp__sub_821758A0, 0x40000010u, 0x40000020u, 0x40000030u, 0x40000040u);
    ASSERT_EQ(Order(), (std::vector<std::string>{"slot 26", "slot 25", "slot 27"}));
    EXPECT_EQ(events_[0].r4, 0x40000020u);
    EXPECT_EQ(events_[0].r5, 0x40000030u);
    EXPECT_EQ(events_[1].r4, 0x40000010u);
    EXPECT_EQ(events_[2].r4, 0x40000040u);
    events_.clear();
    Run(&__imp__sub_82175850, 0x40000100u, 0x40000104u);
    ASSERT_EQ(events_.size(), 1u);
    EXPECT_EQ(events_[0].what, "slot 10");
    EXPECT_EQ(events_[0].r3, kSoundObject);
    EXPECT_EQ(events_[0].r4, 0x40000100u);
    EXPECT_EQ(events_[0].r5, 0x40000104u);
    // The caller passes only the two pointers; the handler adds a pointer to a full-volume word of
    // its own as the third.
    EXPECT_EQ(Word(events_[0].r6), K(ca::words::kOne)) << "the volume word on the frame";
}

// Both constant sets run all the tests above; the stepped part of the fade needs a usable step and
// may be skipped for a set without one.
INSTANTIATE_TEST_SUITE_P(BothSets, HandlersTest, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);

}  // namespace
}  // namespace car_audio_task_test
