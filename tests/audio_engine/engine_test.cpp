// The engine record's operations: the 3D start and the output record, the
// voice library's start and its description, the categories, the periodic
// work, the 3D calculation, the notification's forwarding, the release, and
// the four bank creations with and without an engine and when they fail.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "qel_pch.h"
#include "sound_cues/flags.h"
#include "support/log_file_capture.h"
#include "support/scoped_switch.h"

namespace audio_engine_test {
namespace {

namespace en = ae::engine;
namespace rp = ae::report;
namespace aw = test_support::physics::audio_engine_words;

// Adds a fake cue engine with fourteen slots, enough for slot 13, the highest one looked at here.
// The object exists from construction on, but the engine record does not point to it until a test
// stores its address, so the same fixture serves the runs without an engine.
class Engine : public EngineTest {
protected:
    Engine() : cue_engine_(MakeObject(test_support::kScratch + 0x6000, 14)) {}
    // Stores the fake's address in the record's engine word. A test calls it before running a
    // function that should reach the engine.
    void WithEngine() const { SetWord(kEngine + en::kEngine, cue_engine_.address); }
    FakeObject cue_engine_;
};

TEST_P(Engine, Start3DInitialisesSixSpeakersAndTheOutputRecord) {
    // The translated start, which calls the 3D-audio initialisation by address.
    const test_support::ScopedSwitch translated(FLAGS_native_sound_cues_storage_(), false);
    // Bound without a behaviour: the calls are just recorded, and CallsTo reads their registers
    // below.
    fakes_.BindBody(ae::fn::kAudio3DInitialize);
    Poison(kEngine, en::kBytes);
    // The second address puts the record's last byte at 0xFFFFFFFF, so any offset that runs past
    // the record would wrap round to address 0.
    for (const uint32_t engine : {kEngine, 0xFFFFFFFFu - en::kBytes + 1}) {
        Run(&sub_8259CE10, engine);
        ExpectOutputRecord(image_, engine);
        // The first record was poisoned and the second was not, so an untouched word reads as
        // kPoison in one and as 0 in the other.
        EXPECT_EQ(Word(engine + en::kDelays), engine == kEngine ? kPoison : 0u);  // not written
    }
    const auto calls = fakes_.CallsTo(ae::fn::kAudio3DInitialize);
    ASSERT_EQ(calls.size(), 2u);
    // 0x3F has its six low bits set, one for each speaker.
    EXPECT_EQ(calls[0].at_entry.r3, 0x3Fu);
    EXPECT_EQ(calls[0].at_entry.r5, kEngine + 12);
    // A float argument travels in f1 as a double, so the expected single is widened before the
    // comparison.
    EXPECT_EQ(calls[0].at_entry.f1, static_cast<double>(test_support::physics::TitleK(aw::kSpeedOfSound, Set())));
    EXPECT_EQ(calls[1].at_entry.r5, 0xFFFFFFFFu - en::kBytes + 1 + 12);
}

TEST_P(Engine, StartOutputHandsTheVoiceLibraryItsDescription) {
    struct Seen {
        uint8_t b0, b1, b2;
        uint8_t a0;
        uint32_t a_word, b_words[3];
    } seen{};
    // The description is read while the call is running, because nothing guarantees its memory
    // once the started function has returned. It holds three bytes, then at +4 and +8 the
    // addresses of two further blocks, a and b.
    fakes_.BindBody(ae::fn::kVoiceStart, [&](PPCContext& ctx, uint8_t*) {
        const uint32_t d = static_cast<uint32_t>(ctx.r3);
        const uint32_t a = Word(d + 4), b = Word(d + 8);
        seen = {Byte(d), Byte(d + 1), Byte(d + 2), Byte(a), Word(a + 4), {Word(b), Word(b + 4), Word(b + 8)}};
        // 0 is success, which is why no print is expected at the end.
        ctx.r3 = 0;
    });
    Run(&sub_8259CD50, kEngine);
    EXPECT_EQ(seen.b0, 6);
    EXPECT_EQ(seen.b1, 1);
    EXPECT_EQ(seen.b2, 48);
    EXPECT_EQ(seen.a0, 7);
    EXPECT_EQ(seen.a_word, 0x820713E0u);
    EXPECT_EQ(seen.b_words[0], 0x820713D8u);
    EXPECT_EQ(seen.b_words[1], 0u);
    EXPECT_EQ(seen.b_words[2], 0u);
    EXPECT_TRUE(Prints().empty());
}

TEST_P(Engine, AFailedOutputStartIsReportedAndTheTitleGoesOn) {
    test_support::LogFileCapture log;
    // The status has its top bit set, so it counts as a failure.
    fakes_.BindBody(ae::fn::kVoiceStart, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0x8007000Eu; });
    Run(&sub_8259CD50, kEngine);
    const std::vector<Print> prints = Prints();
    // A failure prints twice: first the place, as source name and line, then the message with the
    // status.
    ASSERT_EQ(prints.size(), 2u);
    EXPECT_EQ(prints[0], (Print{rp::kWhereFormat, rp::kSourceName, 173}));
    EXPECT_EQ(prints[1].r3, rp::kVoiceStartMessage);
    EXPECT_EQ(prints[1].r4, 0x8007000Eu);
    // Address 0 keeps its poison, so the failure path stored nothing there and the run simply
    // continued.
    EXPECT_EQ(Word(0), kPoison);
    EXPECT_NE(log.Text().find("the audio output did not start (0x8007000E); the sound is off"), std::string::npos);
}

TEST_P(Engine, CategoriesPassTheLowSixteenBits) {
    WithEngine();
    // The answer has junk in its upper half: 0x1234ABCD must come back as 0xABCD.
    Answer(cue_engine_, ae::engine_slot::kCategory, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0x1234ABCDu; });
    EXPECT_EQ(Run(&sub_8259D0C8, kEngine, kText), 0xABCDu);
    ASSERT_EQ(SlotCalls(cue_engine_, 10).size(), 1u);
    EXPECT_EQ(SlotCalls(cue_engine_, 10)[0].at_entry.r3, cue_engine_.address);
    EXPECT_EQ(SlotCalls(cue_engine_, 10)[0].at_entry.r4, kText);
    // An unknown name: the engine's -1 as 0xFFFF.
    Answer(cue_engine_, ae::engine_slot::kCategory, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0xFFFFFFFFu; });
    EXPECT_EQ(Run(&sub_8259D0C8, kEngine, kText), 0xFFFFu);

    // The category is passed by address, again with junk above it: 0xDEAD0007 must reach the
    // engine as 7.
    SetWord(kArgs, 0xDEAD0007u);
    // 0.375 is exact in binary, so the widened value in f1 can be compared for equality.
    SetWord(kArgs + 4, std::bit_cast<uint32_t>(0.375f));
    Run(&sub_8259D100, kEngine, kArgs, kArgs + 4);
    Run(&sub_8259D120, kEngine, kArgs);
    Run(&sub_8259D140, kEngine, kArgs);
    const auto volume = SlotCalls(cue_engine_, 12);
    ASSERT_EQ(volume.size(), 1u);
    EXPECT_EQ(volume[0].at_entry.r3, cue_engine_.address);
    EXPECT_EQ(volume[0].at_entry.r4, 7u);
    EXPECT_EQ(volume[0].at_entry.f1, 0.375);
    // Pausing and resuming share slot 13 and differ in r5: 1 pauses, 0 resumes.
    const auto pause = SlotCalls(cue_engine_, 13);
    ASSERT_EQ(pause.size(), 2u);
    EXPECT_EQ(pause[0].at_entry.r4, 7u);
    EXPECT_EQ(pause[0].at_entry.r5, 1u);
    EXPECT_EQ(pause[1].at_entry.r4, 7u);
    EXPECT_EQ(pause[1].at_entry.r5, 0u);
}

TEST_P(Engine, WithoutAnEngineNothingIsCalled) {
    SetWord(kEngine + en::kEngine, 0);
    SetWord(kArgs, 3);
    // The answer is the same 0xFFFF as for an unknown name, so a caller cannot tell the two apart.
    EXPECT_EQ(Run(&sub_8259D0C8, kEngine, kText), 0xFFFFu);
    Run(&sub_8259D100, kEngine, kArgs, kArgs);
    Run(&sub_8259D120, kEngine, kArgs);
    Run(&sub_8259D140, kEngine, kArgs);
    Run(&sub_8259D1A8, kEngine);
    EXPECT_TRUE(order_.empty());
}

TEST_P(Engine, DoWorkIsSlotFour) {
    WithEngine();
    Run(&sub_8259D1A8, kEngine);
    ASSERT_EQ(order_.size(), 1u);
    // An entry of order_ pairs the object called with its slot number.
    EXPECT_EQ(order_[0], (std::pair<uint32_t, uint32_t>{cue_engine_.address, 4}));
}

TEST_P(Engine, Calculate3DHandsOverTheInstanceListenerEmitterAndOutput) {
    fakes_.BindBody(ae::fn::kAudio3DCalculate);
    // The caller passes the emitter and then the listener, but the calculation takes the listener
    // in r4 and the emitter in r5.
    Run(&sub_8259D160, kEngine, kRecord, kRecord + 0x400);
    const auto calls = fakes_.CallsTo(ae::fn::kAudio3DCalculate);
    ASSERT_EQ(calls.size(), 1u);
    // The same +12 that the 3D start hands over to be initialised, so that start has to come first
    // in real use.
    EXPECT_EQ(calls[0].at_entry.r3, kEngine + 12);
    EXPECT_EQ(calls[0].at_entry.r4, kRecord + 0x400);
    // The emitter is handed over from its +8, past its first two words.
    EXPECT_EQ(calls[0].at_entry.r5, kRecord + 8);
    EXPECT_EQ(calls[0].at_entry.r6, 0x3Du);
    EXPECT_EQ(calls[0].at_entry.r7, kEngine + 28);
}

TEST_P(Engine, ANotificationReachesItsContextsSlotOne) {
    const FakeObject context = MakeObject(test_support::kScratch + 0x6800, 2);
    const uint32_t note = kArgs + 0x40;
    struct Case {
        uint32_t notification, context;
        bool forwarded;
    };
    // Either address being 0 stops the forwarding. In the first case the context is in place, but
    // the notification's own address is 0.
    for (const Case c : {Case{0, context.address, false}, Case{note, 0, false}, Case{note, context.address, true}}) {
        order_.clear();
        Poison(note, 16);
        // The context's address sits unaligned at +5, so it is stored byte by byte with the
        // highest first: 0x12345678 would become 12 34 56 78 at +5 to +8.
        for (uint32_t k = 0; k < 4; ++k) image_.Write<uint8_t>(note + 5 + k, static_cast<uint8_t>(c.context >> (24 - 8 * k)));
        Run(&sub_8259D1C0, c.notification);
        ASSERT_EQ(order_.size(), c.forwarded ? 1u : 0u);
        if (c.forwarded) {
            EXPECT_EQ(order_[0], (std::pair<uint32_t, uint32_t>{context.address, 1}));
            const auto call = SlotCalls(context, 1).back();
            EXPECT_EQ(call.at_entry.r3, context.address);
            // The context receives the notification's address, not its own word from inside it.
            EXPECT_EQ(call.at_entry.r4, note);
        }
    }
}

TEST_P(Engine, DestroyTwiceFreesOnce) {
    WithEngine();
    SetWord(kEngine + en::kSettings, kBlocks + 0x10000);
    SetWord(kEngine + en::kSettingsSize, 77);
    Run(&sub_8259D370, kEngine);
    // The first run clears both words, and the zeros make this second run free and release
    // nothing.
    Run(&sub_8259D370, kEngine);
    EXPECT_EQ(array_frees_, (std::vector<uint32_t>{kBlocks + 0x10000}));
    EXPECT_EQ(SlotCalls(cue_engine_, 1).size(), 1u);
    EXPECT_EQ(Word(kEngine + en::kSettings), 0u);
    EXPECT_EQ(Word(kEngine + en::kEngine), 0u);
}

// The four bank creations: what each stores in the holder and which slot
// it calls with which source line on failure.
struct BankCase {
    const char* name;
    PPCFunc* function;
    bool held;  // the data already at the holder's +0
    // The engine's slot, then the source line and the message address expected in the prints when
    // the creation fails.
    uint32_t slot, line, message;
};
// Wave banks go through slot 6 and sound banks through slot 5. The held variant shares its message
// with the plain one, so the source line tells them apart in a report.
const BankCase kBankCases[] = {
    {"CreateWaveBank", &sub_8259CE78, false, 6, 279, 0x820714A8u},
    {"CreateSoundBank", &sub_8259CF10, false, 5, 290, 0x820714D4u},
    {"CreateHeldWaveBank", &sub_8259CFA8, true, 6, 300, 0x820714A8u},
    {"CreateHeldSoundBank", &sub_8259D038, true, 5, 308, 0x820714D4u},
};

TEST_P(Engine, BankCreationsStoreTheDataAndAskTheEngine) {
    constexpr uint32_t kData = 0x60001000u, kSize = 0x2345u, kBank = 0x61000000u;
    for (const BankCase& c : kBankCases) {
        SCOPED_TRACE(c.name);
        for (const bool engine : {false, true}) {
            SetWord(kEngine + en::kEngine, engine ? cue_engine_.address : 0);
            // The word at +12 must still be poisoned afterwards: a creation writes no further than
            // the bank word at +8.
            Poison(kRecord, 16);
            if (c.held) SetWord(kRecord + 0, kData);
            SetWord(kRecord + 8, 0);
            order_.clear();
            // Plays the engine's part: r8 is the address that receives the new bank, and 0 reports
            // success.
            Answer(cue_engine_, c.slot, [&](PPCContext& ctx, uint8_t*) {
                SetWord(static_cast<uint32_t>(ctx.r8), kBank);
                ctx.r3 = 0;
            });
            // A held creation finds the data in the holder, so its size moves up to the third
            // argument.
            if (c.held) {
                Run(c.function, kEngine, kRecord, kSize);
            } else {
                Run(c.function, kEngine, kRecord, kData, kSize);
            }
            // Data and size are stored with or without an engine; just the bank depends on it.
            EXPECT_EQ(Word(kRecord + 0), kData);
            EXPECT_EQ(Word(kRecord + 4), kSize);
            EXPECT_EQ(Word(kRecord + 8), engine ? kBank : 0u);
            EXPECT_EQ(Word(kRecord + 12), kPoison);
            ASSERT_EQ(order_.size(), engine ? 1u : 0u);
            if (engine) {
                const auto call = SlotCalls(cue_engine_, c.slot).back();
                EXPECT_EQ(call.at_entry.r3, cue_engine_.address);
                EXPECT_EQ(call.at_entry.r4, kData);
                EXPECT_EQ(call.at_entry.r5, kSize);
                EXPECT_EQ(call.at_entry.r6, 0u);
                EXPECT_EQ(call.at_entry.r7, 0u);
                EXPECT_EQ(call.at_entry.r8, kRecord + 8);
            }
        }
    }
    EXPECT_TRUE(Prints().empty());
}

TEST_P(Engine, AFailedBankCreationIsReportedAndLeavesNoBank) {
    test_support::LogFileCapture log;
    WithEngine();
    for (const BankCase& c : kBankCases) {
        SCOPED_TRACE(c.name);
        // Prints accumulate over the cases, so each one looks at the two added since this count.
        const size_t before = Prints().size();
        Answer(cue_engine_, c.slot, [&](PPCContext& ctx, uint8_t*) {
            // The fake stores a bank and then fails, so the 0 expected below shows that the
            // function clears the word itself.
            SetWord(static_cast<uint32_t>(ctx.r8), 0x61000000u);  // a half-made bank
            ctx.r3 = 0x8AC70001u;
        });
        // For a held creation the third argument is the size and the fourth is surplus; for the
        // others they are data and size.
        Run(c.function, kEngine, kRecord, c.held ? 64 : 0x60001000u, 64);
        EXPECT_EQ(Word(kRecord + 8), 0u);
        const std::vector<Print> prints = Prints();
        ASSERT_EQ(prints.size(), before + 2);
        EXPECT_EQ(prints[before].r3, rp::kWhereFormat);
        EXPECT_EQ(prints[before].r4, rp::kSourceName);
        EXPECT_EQ(prints[before].r5, c.line);
        EXPECT_EQ(prints[before + 1].r3, c.message);
        EXPECT_EQ(prints[before + 1].r4, 0x8AC70001u);
    }
    EXPECT_EQ(Word(0), kPoison);
    EXPECT_NE(log.Text().find("a sound bank could not be created (0x8AC70001)"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(BothSets, Engine, BothSets(), ParamName);

}  // namespace
}  // namespace audio_engine_test
