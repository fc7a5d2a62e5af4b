// The race outcome screen: its creation (a refused block ends the title) and
// its update, the finish exchange of race mode 6 as a table of (race mode,
// stage word 0, peer-socket switch, peers, the tick the outcome byte comes,
// its value), compared after every tick with a model of the exchange's rules
// (the messages with their routes and addresses, the racer record's words,
// the outcome word, the statics, the input layer's request), including 900
// unanswered messages with the request flag clear and set, no racer records,
// and the record where its last word ends at 2^32.
#include <string>
#include <vector>

#include "end_screens_world.h"
#include "records/race_data.h"
#include "support/title_end_catcher.h"

// Runs the two functions declared here against faked guest memory and checks the words they leave
// there. Place seeds that memory for one case, the fakes bound in SetUp answer the callees and log
// what they were given, and ExchangeModel works out the same tick on its own. The model takes its
// start from the seeded words and shares nothing with the guest code afterwards, so both must be
// stepped exactly once per tick, with the logs emptied in between. Words that should stay alone
// carry a pattern built from their offset, so a stray write is reported by its offset.
PPC_FUNC(sub_8221FA30);  // EndBanner::Create (RaceOutcomeScreen::Create)
PPC_FUNC(sub_822200E0);  // RaceResultsScreen::DrawMovie8 (RaceOutcomeScreen::Update)

namespace race_end_screens_test {
namespace {

namespace oc = eu::outcome;
namespace bn = rr::banner;
namespace st = rr::statics;
namespace rd = race_data;

inline constexpr uint32_t kOutcome = test_support::kScratch + 0x4800;
// The address just past this record is 2^32, which is 0 in 32 bits, so code that compares against
// a computed end address would go wrong here but not at kOutcome.
inline constexpr uint32_t kTopOutcome = static_cast<uint32_t>(0x100000000ull - bn::kBytes);
inline constexpr uint32_t kRaceData = test_support::kScratch + 0x100000;
inline constexpr uint32_t kRecord = test_support::kScratch + 0x5000;
inline constexpr uint32_t kValueRecord = test_support::kScratch + 0x7000;
inline constexpr uint32_t kPeers = test_support::kScratch + 0x9000;
inline constexpr uint32_t kValue = 0x12345678u, kSingleAddress = 0xC0A80001u;

// One message as the faked route saw it: route is the guest function called, address its second
// argument, and the other three are read from the message bytes at +2, +3 and +5. The defaulted
// comparison lets a tick's messages be compared as a vector, order included.
struct Sent {
    uint32_t route, address, type, outcome, value;
    bool operator==(const Sent&) const = default;
};

struct ExchangeCase {
    const char* name;
    uint32_t mode, stage, sockets, peers, racers;
    int arrive;  // the tick (from 0) the byte is there; -1 never
    uint32_t byte, flag;
    int ticks;
};

// The exchange's rules, tick by tick.
struct ExchangeModel {
    // These starting values have to equal the words Place writes, because the comparison begins
    // with the first tick. o0 and flag have no default, so the test must copy them in before it
    // calls Tick.
    uint32_t counter = 0, done = 0, o0, r3920 = 0xAB000000u, r3924 = 0xAC000000u, flag, code = 0x0C0DEu;
    uint32_t taken = 0x7777u;
    bool drawn = false;
    std::vector<Sent> sent;
    void Tick(const ExchangeCase& c, uint32_t byte) {
        drawn = false;
        sent.clear();
        if (c.mode != 6 || c.stage == 1 || done != 0) {
            drawn = true;
            return;
        }
        // Ticks 0 to 899 send, so tick 900 is the first to arrive here. The counter stays at 900,
        // which brings later ticks here as well: an answer that comes on tick 901 is not looked
        // at, and the movie stays undrawn.
        if (counter >= 900) {
            // A flag that is already set keeps its code: with flag 1 the seeded 0x0C0DE survives,
            // with flag 0 the pair becomes 1 and 6 once.
            if (flag == 0) {
                flag = 1;
                code = 6;
            }
            return;
        }
        const uint32_t route = counter == 0 ? eu::callee::kSendToPeer : eu::callee::kSendTo;
        // With the switch on there is one message per peer, so an empty peer list sends nothing,
        // yet the counter still advances and the answer is still awaited.
        if (c.sockets != 0) {
            for (uint32_t p = 0; p < c.peers; ++p) sent.push_back({route, 0x0A000000u + p, 23, o0 & 0xFF, kValue});
        } else {
            sent.push_back({route, kSingleAddress, 23, o0 & 0xFF, kValue});
        }
        ++counter;
        // The answer is looked at after the send, so the tick that takes it has already sent the
        // old outcome byte. With byte 1 on tick 2, ticks 0 to 2 each send 0x7F, the counter goes
        // 1, 2, 0, o0 becomes 0, and tick 3 draws.
        if (byte == 255) return;
        // The answer is turned into an outcome only with the switch off and a record to write to.
        // In the other cases the exchange still ends below, with o0 and both record words as they
        // were.
        if (c.sockets == 0 && c.racers != 0) {
            if (byte == 0) {
                r3924 = 1;
                o0 = 1;
            } else if (byte == 1) {
                r3924 = 2;
                o0 = 0;
            } else {
                r3920 = 0;
                o0 = 2;
            }
        }
        done = 1;
        counter = 0;
        taken = 0;
    }
};

class Outcome : public EndScreensWorld {
protected:
    void SetUp() override {
        EndScreensWorld::SetUp();
        SetWord(rd::kPointer, kRaceData);
        // Only the first word of the copy is filled, the one the cases vary.
        fakes_.Bind(rr::callee2::kStagesCopy, [this](PPCContext& ctx, uint8_t*) {
            EXPECT_EQ(static_cast<uint32_t>(ctx.r4), kRaceData + rd::kStages);
            EXPECT_EQ(static_cast<uint32_t>(ctx.r5), kNone);
            SetWord(static_cast<uint32_t>(ctx.r3), stage_);
        });
        fakes_.Bind(rr::callee3::kRacerRecordsAt, [this](PPCContext& ctx, uint8_t*) {
            EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kRaceData + rd::kRacerRecords);
            // The last record is asked for, so an empty list gives index 0xFFFFFFFF. One guest
            // record stands for the last of any count, which is why the three-racer case checks
            // the same kRecord words.
            EXPECT_EQ(static_cast<uint32_t>(ctx.r4), racers_ - 1);
            ctx.r3 = racers_ == 0 ? 0 : kRecord;  // At(-1) with no records answers 0
        });
        for (uint32_t route : {eu::callee::kSendTo, eu::callee::kSendToPeer}) {
            fakes_.Bind(route, [this, route](PPCContext& ctx, uint8_t*) {
                const uint32_t m = static_cast<uint32_t>(ctx.r3);
                // The message is decoded during the call, while its bytes still hold what was
                // sent. The value is a word at the odd offset 5.
                sent_.push_back({route, static_cast<uint32_t>(ctx.r4), image_.Read<uint8_t>(m + 2),
                                 image_.Read<uint8_t>(m + 3), image_.Read<uint32_t>(m + 5)});
            });
        }
        FakeSteps(oc::kSteps, 3);
        SetWord(oc::kValueRecord, kValueRecord);
        SetWord(kValueRecord + oc::kValueWord, kValue);
        SetWord(oc::kSinglePeer, kSingleAddress);
    }
    void Place(uint32_t o, const ExchangeCase& c) {
        // The pattern goes down first and the meaningful words over it; the other way round it
        // would wipe them out.
        for (uint32_t k = 0; k < bn::kBytes; k += 4) SetWord(o + k, 0xD1000000u + k);
        // The four bytes differ, so the expected 0x7F in a message proves that the lowest byte was
        // sent.
        SetWord(o + bn::kA, 0x0102037Fu);
        SetWord(o + bn::kMovie, MovieOf(8));
        SetList(o, bn::kList, {kNone, 0, kNone, kNone, 0, 0});
        SetWord(st::kBanner, o);
        SetWord(st::kBannerTicks, 0);
        SetWord(st::kBannerTimed, 0);
        SetWord(kRaceData + rd::kSetupOrigin, c.mode);
        SetWord(kRaceData + rd::kRacerRecordCount, c.racers);
        stage_ = c.stage;
        racers_ = c.racers;
        SetWord(kRecord + oc::kFinish, 0xAB000000u);
        SetWord(kRecord + oc::kResult, 0xAC000000u);
        SetWord(oc::kPeerSockets, c.sockets);
        for (uint32_t p = 0; p < c.peers; ++p) {
            // The filler differs from each peer's address, so reading the wrong word of an entry,
            // or stepping by the wrong size, shows up as a wrong destination.
            for (uint32_t k = 0; k < oc::kPeerBytes; k += 4) SetWord(kPeers + p * oc::kPeerBytes + k, 0x99000000u);
            SetWord(kPeers + p * oc::kPeerBytes + oc::kPeerAddress, 0x0A000000u + p);
        }
        SetWord(oc::kPeersFirst, kPeers);
        // The end is one past the last entry; with no peers it equals the first pointer.
        SetWord(oc::kPeersEnd, kPeers + c.peers * oc::kPeerBytes);
        // 255 means that no answer has come yet, so the exchange goes on until a test writes
        // another value.
        image_.Write<uint8_t>(oc::kPeerOutcome, 255);
        SetWord(oc::kOutcomeTaken, 0x7777u);
        SetWord(oc::kRequestFlag, c.flag);
        SetWord(oc::kRequestCode, 0x0C0DEu);
    }
    std::vector<Sent> sent_;
    uint32_t stage_ = 0, racers_ = 1;
};

TEST_P(Outcome, CreateTakesTheRecordOrEndsTheTitle) {
    for (uint32_t block : {kOutcome, kTopOutcome}) {
        SetWord(block, 0x5A5A5A5Au);
        fakes_.BindBody(kVirtualAlloc, [block](PPCContext& ctx, uint8_t*) { ctx.r3 = block; });
        Run(&sub_8221FA30);
        EXPECT_EQ(static_cast<uint32_t>(CallsTo(kVirtualAlloc).back().at_entry.r4), bn::kBytes);
        EXPECT_EQ(Word(st::kBanner), block);
        EXPECT_EQ(Word(block), 0x5A5A5A5Au) << "nothing else is set";
    }
    // With a zero answer the creation must not return; the title's end reaches the test as the
    // TitleEnded exception.
    fakes_.BindBody(kVirtualAlloc, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; });
    test_support::TitleEndCatcher catcher;
    EXPECT_THROW(Run(&sub_8221FA30), test_support::TitleEnded);
}

TEST_P(Outcome, TheExchangeFollowsItsRules) {
    const ExchangeCase cases[] = {
        {"mode 1 plays at once", 1, 0, 0, 0, 1, 0, 0, 0, 3},
        {"mode 6, stage word 1 plays at once", 6, 1, 0, 0, 1, 0, 0, 0, 3},
        {"byte 0 on tick 0", 6, 0, 0, 0, 1, 0, 0, 0, 3},
        {"byte 1 on tick 2", 6, 0, 0, 0, 1, 2, 1, 0, 4},
        {"byte 2 on tick 1", 6, 0, 0, 0, 1, 1, 2, 0, 3},
        {"byte 254 on tick 3", 6, 0, 0, 0, 3, 3, 254, 0, 5},
        {"byte 0x80 on tick 0", 6, 0, 0, 0, 2, 0, 0x80, 0, 2},
        {"sockets, no peers", 6, 0, 1, 0, 1, 2, 0, 0, 4},
        {"sockets, one peer", 6, 0, 1, 1, 1, 1, 1, 0, 3},
        {"sockets, three peers, byte 2", 6, 0, 1, 3, 1, 2, 2, 0, 4},
        {"no racer records", 6, 0, 0, 0, 0, 1, 0, 0, 3},
        {"no answer, flag clear", 6, 0, 0, 0, 1, -1, 255, 0, 903},
        {"no answer, flag set", 6, 0, 0, 0, 1, -1, 255, 1, 903},
        {"answer after the time-out", 6, 0, 0, 0, 1, 901, 0, 0, 903},
    };
    for (const ExchangeCase& c : cases) {
        for (uint32_t o : {kOutcome, kTopOutcome}) {
            SCOPED_TRACE(std::string(c.name) + (o == kOutcome ? "" : " at the top"));
            Place(o, c);
            ExchangeModel m;
            m.o0 = Word(o + bn::kA);
            m.flag = c.flag;
            for (int tick = 0; tick < c.ticks; ++tick) {
                SCOPED_TRACE("tick " + std::to_string(tick));
                // Once there, the byte stays for the remaining ticks, so the later comparisons
                // also prove that it is not taken twice.
                const uint32_t byte = c.arrive >= 0 && tick >= c.arrive ? c.byte : 255;
                image_.Write<uint8_t>(oc::kPeerOutcome, static_cast<uint8_t>(byte));
                sent_.clear();
                drawn_.clear();
                steps_.clear();
                m.Tick(c, byte);
                Run(&sub_822200E0, {o});
                // State carries over from tick to tick, so the first mismatch stops the test
                // instead of repeating itself up to 903 times.
                ASSERT_EQ(sent_, m.sent);
                ASSERT_EQ(drawn_, m.drawn ? std::vector<uint32_t>{MovieOf(8)} : std::vector<uint32_t>{});
                ASSERT_EQ(Word(st::kBannerTicks), m.counter);
                ASSERT_EQ(Word(st::kBannerTimed), m.done);
                ASSERT_EQ(Word(o + bn::kA), m.o0);
                ASSERT_EQ(Word(kRecord + oc::kFinish), m.r3920);
                ASSERT_EQ(Word(kRecord + oc::kResult), m.r3924);
                ASSERT_EQ(Word(oc::kOutcomeTaken), m.taken);
                ASSERT_EQ(Word(oc::kRequestFlag), m.flag);
                ASSERT_EQ(Word(oc::kRequestCode), m.code);
                // With no racer records the lookup answers 0, and a write through it would land at
                // the bare offsets. These two words catch that.
                ASSERT_EQ(Word(oc::kFinish), 0u) << "nothing written at guest 3920";
                ASSERT_EQ(Word(oc::kResult), 0u) << "nothing written at guest 3924";
            }
            // Word 0 was compared on each tick, and the movie and list words were seeded with
            // values other than the pattern, so they are left out.
            for (uint32_t k = 4; k < bn::kBytes; k += 4) {
                if (k == bn::kMovie || (k >= bn::kList && k < bn::kList + ls::kBytes)) continue;
                EXPECT_EQ(Word(o + k), 0xD1000000u + k) << k;
            }
        }
    }
}

TEST_P(Outcome, OnceTakenTheStepsRun) {
    const ExchangeCase c{"steps", 6, 0, 0, 0, 1, 0, 1, 0, 0};
    Place(kOutcome, c);
    // Place clears this word, so it has to be set afterwards. The exchange then counts as over
    // although the mode is 6 and the answer byte is still 255.
    SetWord(st::kBannerTimed, 1);
    SetList(kOutcome, bn::kList, {kNone, 0, 1, kNone, 0, 0});
    // An answer of 1 ends the step: the current step 1 becomes kNone and the list's second word,
    // 0, moves into its first. The tick that runs the step draws nothing.
    step_answer_ = 1;
    Run(&sub_822200E0, {kOutcome});
    ASSERT_EQ(steps_.size(), 1u);
    EXPECT_EQ(steps_[0], (StepCall{oc::kSteps[1], kOutcome + oc::kStarted}));
    EXPECT_TRUE(drawn_.empty());
    EXPECT_EQ(List(kOutcome, bn::kList), (FlowList{0, 0, kNone, kNone, 0, 0}));
    EXPECT_TRUE(sent_.empty());
}

INSTANTIATE_TEST_SUITE_P(BothSets, Outcome, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

}  // namespace
}  // namespace race_end_screens_test
