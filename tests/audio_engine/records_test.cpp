// The emitter, the listener and the bank holders: the constructors' layouts
// (written from the title's tables, with every byte they leave alone
// poisoned), a cue's preparation and its state answers, SetVector36 and the
// listener's setters, the holders' destruction and deletion and the cue
// index look-up; the records placed at the top of the 4 GiB window too.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "engine_fixture.h"
#include "qel_pch.h"

namespace audio_engine_test {
namespace {

namespace em = ae::emitter;
namespace ho = ae::holder;

// Shorthands for the two title constants that fill most of the layouts. They are looked up for the
// set under test, so the expected words follow the set instead of being fixed literals.
class Records : public EngineTest {
protected:
    uint32_t Z() const { return K(ae::kZeroWord); }
    uint32_t One() const { return K(ae::kOneWord); }
};

// The emitter's words after its constructor (offset, value), from the layout
// table; every other byte of the 300 is not written.
std::vector<std::pair<uint32_t, uint32_t>> EmitterWords(uint32_t e, uint32_t z, uint32_t one) {
    // A plain 0 is an integer zero, while z is the title's zero constant. Several words point into
    // the emitter itself, so the table depends on e: +296 leads to +276, whose words at +280 and
    // +288 lead to +212 and +268, and from there +216 and +272 lead to +164 and +220. An emitter
    // copied byte by byte would still point into the old one.
    std::vector<std::pair<uint32_t, uint32_t>> w = {
        {0, 0},        {8, e + 100},  {12, z},       {16, z},       {20, one},     {24, z},   {28, one}, {32, z},
        {36, z},       {40, z},       {44, z},       {48, z},       {52, z},       {56, z},   {60, 1},   {64, z},
        {68, e + 132}, {72, 0},       {76, 0},       {80, 0},       {84, 0},       {88, 0},   {92, one}, {96, one},
        {100, z},      {104, z},      {108, z},      {112, one},    {116, z},      {120, one}, {124, z}, {128, one},
        {132, z},      {152, one},    {156, one},    {216, e + 164}, {224, one},  {272, e + 220},
        {280, e + 212}, {288, e + 268}, {296, e + 276}};
    // The second words of six 8-byte entries: +168, +176 and so on up to +208.
    for (uint32_t i = 0; i < 6; ++i) w.push_back({168 + 8 * i, one});
    return w;
}
// The emitter's bytes written alone: the routing entries' numbers and the counts.
std::vector<std::pair<uint32_t, uint8_t>> EmitterBytes() {
    // The 6 at +212 counts the routing entries that start at +164, which the word at +216 points
    // to.
    std::vector<std::pair<uint32_t, uint8_t>> b = {{212, 6}, {220, 0}, {268, 1}, {276, 0}, {284, 1}, {292, 1}};
    // Entry i carries its number in one byte at 164 + 8 * i. The three bytes after it stay
    // unwritten: for entry 5 the number is at +204 and +205 to +207 keep their poison.
    for (uint32_t i = 0; i < 6; ++i) b.push_back({164 + 8 * i, static_cast<uint8_t>(i)});
    return b;
}

TEST_P(Records, EmitterConstructorWritesItsLayoutAndNothingElse) {
    // The second address ends the emitter exactly at the top of the window.
    for (const uint32_t e : {kRecord, 0xFFFFFFFFu - em::kBytes + 1}) {
        Poison(e, em::kBytes);
        // A guard word behind the emitter, for the first address only: behind the second one the
        // address would wrap to 0.
        if (e == kRecord) Poison(e + em::kBytes, 4);
        EXPECT_EQ(Run(&sub_8259C9B0, e), e);
        // Collects the offsets that the two tables account for. A word adds four and a lone byte
        // adds one, and what is left over must still be poison.
        std::set<uint32_t> written;
        for (const auto& [at, value] : EmitterWords(e, Z(), One())) {
            EXPECT_EQ(Word(e + at), value) << "+" << at;
            for (uint32_t k = 0; k < 4; ++k) written.insert(at + k);
        }
        for (const auto& [at, value] : EmitterBytes()) {
            EXPECT_EQ(Byte(e + at), value) << "+" << at;
            written.insert(at);
        }
        for (uint32_t at = 0; at < em::kBytes; ++at) {
            if (!written.count(at)) {
                // 0xA5 is the poison's byte, so a stray write shows unless it happens to store
                // that same value.
                EXPECT_EQ(Byte(e + at), 0xA5) << "+" << at << " was written";
            }
        }
        if (e == kRecord) {
            EXPECT_EQ(Word(e + em::kBytes), kPoison);
        }
    }
}

TEST_P(Records, ListenerConstructorAndSetters) {
    const uint32_t l = kRecord;
    Poison(l, 64);
    EXPECT_EQ(Run(&sub_8259D478, l), l);
    const uint32_t z = Z(), one = One();
    // Three words each from +0, +12, +24 and +36, then two single words. The height is the third
    // component of the position, at 24 + 8 = +32.
    const std::vector<uint32_t> expected = {z, z, one, z, one, z, z, z, K(ae::kListenerHeight), z, z, z,
                                            K(ae::kListenerWord48), K(ae::kListenerWord52)};
    for (uint32_t k = 0; k < expected.size(); ++k) EXPECT_EQ(Word(l + 4 * k), expected[k]) << 4 * k;
    // Fourteen words make 56 bytes, and the constructor must not write behind them.
    EXPECT_EQ(Word(l + 56), kPoison);

    // Each setter changes its own words only.
    struct Setter {
        const char* name;
        PPCFunc* function;
        // The byte offset of the first word written, and the number of words.
        uint32_t at, words;
        bool two;  // a second vector (the top) to +12
    };
    const Setter setters[] = {{"SetOrientation", &sub_8259D550, 0, 3, true},
                              {"SetPosition", &sub_8259D588, 24, 3, false},
                              {"SetVector36", &sub_8259CC80, 36, 3, false},
                              {"SetWord48", &sub_8259D5A8, 48, 1, false},
                              {"SetWord52", &sub_8259D5B8, 52, 1, false}};
    for (const Setter& s : setters) {
        SCOPED_TRACE(s.name);
        // Old and new words are numbered, so a copy that is shifted or swaps two components shows
        // up as well as one that is missing.
        for (uint32_t k = 0; k < 14; ++k) SetWord(l + 4 * k, 0x10000000u + k);
        for (uint32_t k = 0; k < 6; ++k) SetWord(kArgs + 4 * k, 0x7F000000u + k);
        // All setters get both vectors; those without a second one must ignore it.
        Run(s.function, l, kArgs, kArgs + 12);
        for (uint32_t k = 0; k < 14; ++k) {
            const uint32_t at = 4 * k;
            uint32_t want = 0x10000000u + k;
            // For SetPosition at +32 this gives 0x7F000000 + (32 - 24) / 4 = 0x7F000002, the third
            // word of the source.
            if (at >= s.at && at < s.at + 4 * s.words) want = 0x7F000000u + (at - s.at) / 4;
            // The second vector starts at source word 3, so +20 expects 0x7F000005.
            if (s.two && at >= 12 && at < 24) want = 0x7F000000u + 3 + (at - 12) / 4;
            EXPECT_EQ(Word(l + at), want) << "+" << at;
        }
    }
}

// The function that sets the listener's vector at +36 also serves the emitter, so changing the
// layout of one record affects the other. The velocity's first word and the top's last word must
// keep the zero from the constructor.
TEST_P(Records, SetVector36OnAnEmitterIsItsPosition) {
    Run(&sub_8259C9B0, kRecord);
    for (uint32_t k = 0; k < 3; ++k) SetWord(kArgs + 4 * k, 0x41000000u + k);
    Run(&sub_8259CC80, kRecord, kArgs);
    for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(Word(kRecord + em::kPosition + 4 * k), 0x41000000u + k);
    EXPECT_EQ(Word(kRecord + em::kVelocity), Z());
    EXPECT_EQ(Word(kRecord + em::kTop + 8), Z());
}

// Adds a fake bank, already stored in the holder at kHolderWord, and a fake cue that the tests
// attach themselves. The emitter at kRecord has been through its real constructor, so a test has
// to set just the words it is about.
class Cues : public Records {
protected:
    Cues()
        : bank_(MakeObject(test_support::kScratch + 0x6000, 6)), cue_(MakeObject(test_support::kScratch + 0x6400, 16)) {
        Run(&sub_8259C9B0, kRecord);
        SetWord(kHolderWord + ho::kBank, bank_.address);
    }
    FakeObject bank_, cue_;
};

TEST_P(Cues, PrepareAnswersOneOnlyForANewCueTheBankMade) {
    struct Case {
        const char* name;
        bool bank, held;
        uint32_t answer;  // the bank's prepare status
        uint32_t result;
    };
    const Case cases[] = {{"NoBank", false, false, 0, 0},
                          {"CueHeld", true, true, 0, 0},
                          {"Prepared", true, false, 0, 1},
                          {"StatusOne", true, false, 1, 0},
                          {"Failure", true, false, 0x8AC70010u, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        order_.clear();
        SetWord(kHolderWord + ho::kBank, c.bank ? bank_.address : 0);
        SetWord(kRecord + em::kCue, c.held ? 0x77770000u : 0);
        image_.Write<uint16_t>(kArgs, 0x0123);
        // Together with the index this makes the word at kArgs 0x0123FFFF, so reading too much
        // would show in r4.
        SetWord(kArgs + 2, 0xFFFF0000u);  // the halfword after the index is not read
        Answer(bank_, 1, [&](PPCContext& ctx, uint8_t*) {
            // The bank stores a cue for status 1 too, yet the result is still 0: a stored cue is
            // not enough, the status must be 0.
            if (c.answer == 0 || c.answer == 1) SetWord(static_cast<uint32_t>(ctx.r7), cue_.address);
            ctx.r3 = c.answer;
        });
        EXPECT_EQ(Run(&sub_8259CB48, kRecord, kHolderWord, kArgs), c.result);
        if (!c.bank || c.held) {
            EXPECT_TRUE(order_.empty());
            continue;
        }
        const auto prepare = SlotCalls(bank_, 1).back();
        EXPECT_EQ(prepare.at_entry.r3, bank_.address);
        EXPECT_EQ(prepare.at_entry.r4, 0x0123u);
        EXPECT_EQ(prepare.at_entry.r5, 0u);
        EXPECT_EQ(prepare.at_entry.r6, 0u);
        // The bank writes the cue straight into the emitter's cue word.
        EXPECT_EQ(prepare.at_entry.r7, kRecord + em::kCue);
        // After a success the new cue is called once, through slot 15, with the address of the
        // emitter's cue area.
        if (c.result == 1) {
            ASSERT_EQ(order_.size(), 2u);
            EXPECT_EQ(order_[1], (std::pair<uint32_t, uint32_t>{cue_.address, 15}));
            EXPECT_EQ(SlotCalls(cue_, 15).back().at_entry.r4, kRecord + em::kCueArea);
        } else {
            // A refused preparation stops after the bank's call and leaves the cue uncalled.
            EXPECT_EQ(order_.size(), 1u);
        }
    }
}

TEST_P(Cues, StateAnswersPlayStopAndDestroy) {
    // Without a cue: playing, not prepared, and nothing called.
    SetWord(kRecord + em::kCue, 0);
    EXPECT_EQ(Run(&sub_8259CCA0, kRecord), 1u);
    EXPECT_EQ(Run(&sub_8259CCF8, kRecord), 0u);
    Run(&sub_8259CC38, kRecord);
    Run(&sub_8259CC58, kRecord);
    Run(&sub_8259CBE8, kRecord);
    EXPECT_TRUE(order_.empty());

    SetWord(kRecord + em::kCue, cue_.address);
    struct Case {
        uint32_t state, playing, prepared;
    };
    // Bit 0x20 ends playing and bit 0x04 means prepared, independently of each other. 0xFFFFFFDB
    // has all bits except these two, so it must answer like state 0.
    for (const Case c : {Case{0, 1, 0}, Case{0x04, 1, 1}, Case{0x20, 0, 0}, Case{0x24, 0, 1}, Case{0xFFFFFFDBu, 1, 0},
                         Case{0xFFFFFFFFu, 0, 1}}) {
        // The state comes back through the address in r4, not as the return value.
        Answer(cue_, 2, [&](PPCContext& ctx, uint8_t*) {
            SetWord(static_cast<uint32_t>(ctx.r4), c.state);
            ctx.r3 = 0;
        });
        EXPECT_EQ(Run(&sub_8259CCA0, kRecord), c.playing) << std::hex << c.state;
        EXPECT_EQ(Run(&sub_8259CCF8, kRecord), c.prepared) << std::hex << c.state;
    }
    order_.clear();
    Run(&sub_8259CC38, kRecord);
    Run(&sub_8259CC58, kRecord);
    EXPECT_EQ(SlotCalls(cue_, 1).back().at_entry.r4, 1u);
    Run(&sub_8259CBE8, kRecord);
    // Slot 0 plays, slot 1 stops and slot 3 destroys, in the order of the runs above.
    EXPECT_EQ(order_, (std::vector<std::pair<uint32_t, uint32_t>>{{cue_.address, 0}, {cue_.address, 1}, {cue_.address, 3}}));
    EXPECT_EQ(Word(kRecord + em::kCue), 0u);
    // The cue word was cleared, so destroying again calls nothing.
    Run(&sub_8259CBE8, kRecord);
    EXPECT_EQ(order_.size(), 3u);
}

TEST_P(Records, HoldersConstructDestroyAndDelete) {
    Poison(kRecord, 32);
    EXPECT_EQ(Run(&sub_8259D418, kRecord), kRecord);
    EXPECT_EQ(Word(kRecord + 0), 0u);
    EXPECT_EQ(Word(kRecord + 4), 0u);
    EXPECT_EQ(Word(kRecord + 8), 0u);
    // This kind of holder has a fourth word for a handle, and all ones stands for none, so that 0
    // is not taken as empty.
    EXPECT_EQ(Word(kRecord + 12), ho::kNoHandle);
    EXPECT_EQ(Word(kRecord + 16), kPoison);
    Poison(kRecord + 0x100, 16);
    EXPECT_EQ(Run(&sub_8259D3D8, kRecord + 0x100), kRecord + 0x100);
    // The other kind has three words and no handle; the poison behind them stays.
    for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(Word(kRecord + 0x100 + 4 * k), 0u);
    EXPECT_EQ(Word(kRecord + 0x10C), kPoison);

    fakes_.BindBody(ae::fn::kHandleClose, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 1; });
    fakes_.BindBody(ae::fn::kEmptyDestructor);
    // No handle: nothing closed.
    Run(&sub_8259D438, kRecord);
    EXPECT_TRUE(fakes_.CallsTo(ae::fn::kHandleClose).empty());
    // An open handle: closed once, then -1.
    SetWord(kRecord + 12, 0x00001234u);
    Run(&sub_8259D438, kRecord);
    // The second run finds the -1 left by the first and does not close the handle again.
    Run(&sub_8259D438, kRecord);
    ASSERT_EQ(fakes_.CallsTo(ae::fn::kHandleClose).size(), 1u);
    EXPECT_EQ(fakes_.CallsTo(ae::fn::kHandleClose)[0].at_entry.r3, 0x1234u);
    EXPECT_EQ(Word(kRecord + 12), ho::kNoHandle);

    // The deletions: a 0 word frees nothing; a holder is destroyed, freed, and the word cleared.
    for (PPCFunc* del : {&sub_82117AD8, &sub_82117B30}) {
        // In this test kHolderWord is a word that contains a holder's address, while in Cues it is
        // the holder itself.
        SetWord(kHolderWord, 0);
        Run(del, kHolderWord);
        EXPECT_TRUE(frees_.empty());
        EXPECT_EQ(Word(kHolderWord), 0u);
    }
    // A new handle shows that the deletion runs the destructor before it frees the block.
    SetWord(kRecord + 12, 0x00005678u);
    SetWord(kHolderWord, kRecord);
    Run(&sub_82117AD8, kHolderWord);
    EXPECT_EQ(fakes_.CallsTo(ae::fn::kHandleClose).back().at_entry.r3, 0x5678u);
    EXPECT_EQ(frees_, (std::vector<uint32_t>{kRecord}));
    EXPECT_EQ(Word(kHolderWord), 0u);
    SetWord(kHolderWord, kRecord + 0x100);
    Run(&sub_82117B30, kHolderWord);
    ASSERT_EQ(fakes_.CallsTo(ae::fn::kEmptyDestructor).size(), 1u);
    EXPECT_EQ(fakes_.CallsTo(ae::fn::kEmptyDestructor)[0].at_entry.r3, kRecord + 0x100);
    // frees_ keeps growing, so the first holder's block is still listed in front.
    EXPECT_EQ(frees_, (std::vector<uint32_t>{kRecord, kRecord + 0x100}));
    EXPECT_EQ(Word(kHolderWord), 0u);
}

TEST_P(Cues, CueIndexIsTheBanksOrAllOnes) {
    Answer(bank_, 0, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0x0000002Au; });
    EXPECT_EQ(Run(&sub_8259D3F0, kHolderWord, kText), 0x2Au);
    EXPECT_EQ(SlotCalls(bank_, 0).back().at_entry.r4, kText);
    SetWord(kHolderWord + ho::kBank, 0);
    // Without a bank the answer is -1 in all 32 bits, unlike a category's 0xFFFF, and the bank's
    // call count stays at 1.
    EXPECT_EQ(Run(&sub_8259D3F0, kHolderWord, kText), 0xFFFFFFFFu);
    EXPECT_EQ(SlotCalls(bank_, 0).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(BothSets, Records, BothSets(), ParamName);
// Cues derives from Records but is a suite of its own, so it needs its own instantiation to run at
// all.
INSTANTIATE_TEST_SUITE_P(BothSets, Cues, BothSets(), ParamName);

}  // namespace
}  // namespace audio_engine_test
