// The panel's modes against their rules: the mode switch, the set-ups of
// modes 1 to 4 on a racer block builder, the updates of modes 0, 3 and 4,
// the recording notice over a run of room answers, and the peer's name.
#include <cstring>
#include <string>

#include "debug/flags.h"
#include "panel_world.h"
#include "support/scoped_switch.h"
#include "records/race_hud_modes.h"

namespace race_hud_test {
namespace {

namespace f = race_hud_panel::fn;
namespace pn = race_hud_panel::panel;
namespace md = race_hud_panel::modes;
namespace side = race_hud_modes::side;
using test_support::physics::SetName;

// Declared here so that a test can hand a function's address to Run. The functions these call are
// checked by their f:: ids, through the calls that Calls gives back.
PPC_FUNC(__imp__sub_822157A8);
PPC_FUNC(__imp__sub_822123C8);
PPC_FUNC(__imp__sub_82214C88);
PPC_FUNC(__imp__sub_822125B8);
PPC_FUNC(__imp__sub_822151F8);
PPC_FUNC(__imp__sub_822150A8);
PPC_FUNC(__imp__sub_822150F8);
PPC_FUNC(__imp__sub_82212E60);
PPC_FUNC(__imp__sub_82215520);
PPC_FUNC(__imp__sub_822155C0);

// Offsets in the scratch memory have to stay apart: the blocks start at 0x10000, a zone table is
// placed 0x2000 further on, and the peer list and name buffer sit at 0x66000 and 0x67000.
constexpr uint32_t kSideBlock = test_support::kScratch + 0x10000;  // the racer blocks R

class Modes : public PanelWorld {
protected:
    void SetUp() override {
        PanelWorld::SetUp();
        // The panel holds the address of the blocks, not the blocks themselves. Code under test
        // follows this word, which is why mode 4 is expected to hand out addresses inside
        // kSideBlock.
        SetWord(P(rh::panel::kRaceSide), kSideBlock);
        // Thirty ticks make a second. Minutes go from bit 16 up, seconds in bits 10 to 15,
        // milliseconds in the low ten bits. 1845 ticks give 1 minute, 1 second and 15 * 33 = 495
        // ms. The largest remainder, 29 * 33 = 957, still fits below 1024.
        fakes_.BindBody(f::kFromTicks, [](PPCContext& ctx, uint8_t*) {
            const uint32_t t = static_cast<uint32_t>(ctx.r3);
            ctx.r3 = ((t / 1800) << 16) | ((t / 30 % 60) << 10) | (t % 30 * 33);
        });
        // The total is returned through memory: r3 is the address that receives the packed time,
        // and the lap record comes in r4.
        fakes_.BindBody(f::kLapTotal, [this](PPCContext& ctx, uint8_t*) {
            SetWord(static_cast<uint32_t>(ctx.r3), total_);
        });
        // Writes the name to the buffer in r4 and returns that buffer in r3. The loop runs one
        // pass beyond the last character to write the closing 0.
        fakes_.BindBody(f::kCopyLocalName, [this](PPCContext& ctx, uint8_t*) {
            const uint32_t b = static_cast<uint32_t>(ctx.r4);
            for (size_t i = 0; i <= local_.size(); ++i) image_.Write<uint8_t>(b + i, i < local_.size() ? local_[i] : 0);
            ctx.r3 = b;
        });
        // The text is copied out at the moment of the call, so a buffer used again for the next
        // name cannot change what was recorded. The limit of 1000 ends the loop on a text without
        // a closing 0.
        fakes_.BindBody(f::kSetTextShiftJis, [this](PPCContext& ctx, uint8_t*) {
            std::string s;
            for (uint32_t a = static_cast<uint32_t>(ctx.r6); s.size() < 1000; ++a) {
                const uint8_t c = image_.Read<uint8_t>(a);
                if (c == 0) break;
                s.push_back(static_cast<char>(c));
            }
            texts_.push_back({static_cast<uint32_t>(ctx.r5), s});
        });
    }
    // Address of a field in racer k's block; blocks follow each other at kRacerBytes. Neither k
    // nor the offset is checked.
    uint32_t Block(uint32_t k, uint32_t offset) const { return kSideBlock + side::kRacerBytes * k + offset; }
    // Racer blocks: n entries, animation id a, entry k's item id ids[k].
    void Blocks(uint32_t n, uint32_t a, std::array<uint32_t, 5> ids) {
        SetWord(kSideBlock + side::kRows, n);
        SetWord(kSideBlock + side::kState, a);
        // All five ids are written whatever n is, so code that reads beyond the count meets a real
        // id and the comparison shows it.
        for (uint32_t k = 0; k < 5; ++k) SetWord(Block(k, side::kName), ids[k]);
    }
    // Packed like the result of kFromTicks: minutes from bit 16, seconds from bit 10, milliseconds
    // below.
    uint32_t total_ = 0;
    std::string local_ = "LOCAL";
    std::vector<std::pair<uint32_t, std::string>> texts_;  // (field, text) of each SetTextShiftJis
};

// Modes 5 and 7 lie just past the set-ups, while 0x80000000 and kNone are negative when taken as
// signed. All four must be stored and run no set-up, so the range test has to hold at both ends.
TEST_P(Modes, TheModeIsStoredAndItsSetUpRun) {
    const uint32_t setups[] = {f::kSetUpMode0, f::kSetUpMode1, f::kSetUpMode2, f::kSetUpMode3, f::kSetUpMode4};
    // The set-ups are replaced, so only the switch itself runs and their own effects cannot
    // disturb the mode word.
    for (uint32_t a : setups) fakes_.BindBody(a);
    for (const uint32_t mode : {0u, 1u, 2u, 3u, 4u, 5u, 7u, 0x80000000u, kNone}) {
        Mark();
        Run(&__imp__sub_822157A8, {kPanel, mode, 0x12345678u});
        EXPECT_EQ(Word(P(rh::panel::kMode)), mode);
        std::vector<Call> want;
        if (mode < 5) want.push_back({setups[mode], {kPanel}});
        // All five set-ups are watched for each mode, so a wrong or second set-up shows up as well
        // as an absent one.
        EXPECT_EQ(Calls(std::initializer_list<uint32_t>{setups[0], setups[1], setups[2], setups[3], setups[4]}), want)
            << "mode " << mode;
    }
}

// The count is compared as signed: 0x80000000 is negative and gives no steps, as 0 does. A count
// of 4 gives the pairs (0, 0), (1, 1), (2, 2) and (3, 3).
TEST_P(Modes, ModeZeroStepsEveryRowReadingTheCountAgain) {
    for (const uint32_t rows : {0u, 1u, 4u, 0x80000000u}) {
        SetWord(P(race_hud_modes::panel::kRowCount), rows);
        // Set to 9 first, so the 0 expected afterwards must have been written by the run, even
        // when there are no rows.
        SetWord(P(rh::panel::kDrawMovie10), 9);
        Mark();
        Run(&__imp__sub_822151F8, {kPanel});
        std::vector<Call> want;
        for (uint32_t k = 0; static_cast<int32_t>(k) < static_cast<int32_t>(rows); ++k)
            want.push_back({f::kRowStep, {kPanel, k, k}});
        EXPECT_EQ(Calls({f::kRowStep}), want) << rows;
        EXPECT_EQ(Word(P(rh::panel::kDrawMovie10)), 0u);
    }
    // A row step that lowers the count ends the loop.
    SetWord(P(race_hud_modes::panel::kRowCount), 4);
    // The first step lowers the count from 4 to 2. Step 1 still passes the test against 2 and step
    // 2 does not, hence two calls; a count read once before the loop would give four.
    fakes_.BindBody(f::kRowStep, [this](PPCContext&, uint8_t*) { SetWord(P(race_hud_modes::panel::kRowCount), 2); });
    Mark();
    Run(&__imp__sub_822151F8, {kPanel});
    EXPECT_EQ(Calls({f::kRowStep}).size(), 2u);
}

// Racers are paired by their lowest bit: 0 with 1, 2 with 3, 5 with 4. Row 0 gets the panel's
// racer and row 1 the other, so the row number and the racer number differ here, unlike in mode 0.
TEST_P(Modes, ModeThreeStepsTheRacerAndTheOtherOfThePair) {
    for (const uint32_t racer : {0u, 1u, 2u, 5u}) {
        SetWord(P(rh::panel::kRacer), racer);
        Mark();
        Run(&__imp__sub_822150A8, {kPanel});
        EXPECT_EQ(Calls({f::kRowStep}),
                  (std::vector<Call>{{f::kRowStep, {kPanel, 0, racer}}, {f::kRowStep, {kPanel, 1, racer ^ 1}}}));
    }
}

TEST_P(Modes, ModeFourShowsTheRaceTimeAndTheCurrentLap) {
    // The three cases are zero, an ordinary time and a time beyond the display: 200000 / 1800 is
    // 111 minutes.
    for (const auto& [ticks, lap] : {std::pair{0u, 0u}, {1845u, 2u}, {200000u, 23u}}) {
        SetWord(kSideBlock + side::kTicks, ticks);
        SetWord(kSideBlock + side::kLap, lap);
        Mark();
        Run(&__imp__sub_822150F8, {kPanel});
        EXPECT_EQ(Calls({f::kFromTicks}), (std::vector<Call>{{f::kFromTicks, {ticks}}}));
        // Lap records are 76 bytes each and start 24 bytes into the block, so lap 2 is at 24 + 152
        // = 176. The row gets the record's address, not the lap number.
        EXPECT_EQ(Calls({f::kLapRow}), (std::vector<Call>{{f::kLapRow, {kPanel, kSideBlock + 24 + 76 * lap}}}));
        uint32_t m = ticks / 1800, s = ticks / 30 % 60, ms = ticks % 30 * 33;
        // From 60 minutes on, all three parts are held at 59:59.999, not the minutes alone.
        if (m >= 60) m = 59, s = 59, ms = 999;
        const uint32_t d[7] = {m / 10 % 10, m % 10, s / 10, s % 10, ms / 100 % 10, ms / 10 % 10, ms % 10};
        // Picture numbers are one above the digit, so digit 0 is picture 1. For 1845 ticks the
        // digits 0 1 0 1 4 9 5 become pictures 1 2 1 2 5 10 6 on nodes 33 to 39.
        for (uint32_t k = 0; k < 7; ++k) EXPECT_EQ(Picture(Movie(12), -1, 33 + k), d[k] + 1) << ticks << " " << k;
    }
}

// The notice over a run of room answers: (answer, notice word after, plays).
TEST_P(Modes, TheRecordingNoticePlaysOncePerFilling) {
    const uint32_t m0 = Movie(0), node = Node(m0, -1, 5) + md::kFloatField;
    // The rows depend on their order, because the notice word carries over from one to the next.
    // Answer 0 plays only when the word is clear, answer 1 clears it, and 2 and 0xFFFFFFFF leave a
    // set word alone.
    const std::tuple<uint32_t, uint32_t, bool> run[] = {
        {1, 0, false}, {0, 1, true}, {0, 1, false}, {0, 1, false}, {2, 1, false},
        {1, 0, false}, {0, 1, true}, {0xFFFFFFFFu, 1, false}, {1, 0, false}, {1, 0, false}, {0, 1, true},
    };
    for (const auto& [room, notice, plays] : run) {
        // A marker in the node's float, renewed for each answer, shows whether this run wrote it.
        // Only answer 1 may do so.
        SetWord(node, 0x12345678u);
        Mark();
        Run(&__imp__sub_82212E60, {kPanel, room});
        EXPECT_EQ(Word(P(pn::kNotice)), notice) << room;
        std::vector<Call> want;
        // The stop has to come before the play, both on name index 6 of movie 0.
        if (plays) want = {{f::kStopNamed, {m0, 6}}, {f::kPlayNamed, {m0, 6, 0, 0, 0, 0}}};
        EXPECT_EQ(Calls({f::kStopNamed, f::kPlayNamed}), want) << room;
        // Compared with the bits of the constant, not with a literal 0, because the suite runs
        // with two sets of constants.
        EXPECT_EQ(Word(node), room == 1 ? Bits(rh::words::kZero) : 0x12345678u) << room;
    }
}

// Mode 1 over n = 0 to 5 and the animation id set and not.
TEST_P(Modes, ModeOneShowsTheLastEntrysItemAndTheEntriesNames) {
    const uint32_t m13 = Movie(13);
    // The group covers nodes 40 to 43. Node 38 lies outside it and serves as the control below.
    MakeGroup(m13, -1, 3, 40, 4);
    // Entry 2 has no item on purpose: with n = 3 the last entry is empty, so no item is shown
    // although the count is valid.
    const std::array<uint32_t, 5> ids = {11, 12, kNone, 14, 15};
    // The byte at +34 chooses the picture. 30 is below 48 and is used as it is, 60 is not and
    // leads to the id minus 262, and 0x90 is -112 as a signed byte, so it counts as below 48.
    image_.Write<uint8_t>(kItemRecords + kItemBytes * 11 + 34, 30);
    image_.Write<uint8_t>(kItemRecords + kItemBytes * 12 + 34, 60);
    image_.Write<uint8_t>(kItemRecords + kItemBytes * 14 + 34, 0x90);
    for (const uint32_t a : {kNone, 3u}) {
        for (uint32_t n = 0; n <= 5; ++n) {
            SCOPED_TRACE(testing::Message() << "n " << n << " animation " << static_cast<int32_t>(a));
            Blocks(n, a, ids);
            // Neither 7 nor 0xAB is a value the function is expected to write, so nodes left alone
            // can be told from nodes set.
            for (uint32_t k = 0; k < 8; ++k) SetWord(Node(m13, -1, 38 + k) + rh::node::kVisible, 7);
            for (uint32_t k = 0; k < 8; ++k) SetWord(Node(m13, 36 + k, 0) + rh::node::kPicture, 0xABu);
            Mark();
            Run(&__imp__sub_822123C8, {kPanel});
            EXPECT_EQ(Word(P(pn::kAnimationId)), a);
            std::vector<Call> anims;
            // With an animation id, names 0 to 4 are all stopped before the chosen one is played
            // and then moved. With kNone no animation call is made and node 0 is hidden.
            if (a != kNone) {
                for (uint32_t k = 0; k < 5; ++k) anims.push_back({f::kStopNamed, {m13, k}});
                anims.push_back({f::kPlayNamed, {m13, a, 0, 0, 0, 0}});
                anims.push_back({f::kMoveNamed, {m13, a, 1}});
            }
            EXPECT_EQ(Calls({f::kStopNamed, f::kPlayNamed, f::kMoveNamed}), anims);
            EXPECT_EQ(Visible(m13, -1, 0), a != kNone ? 1u : 0u);
            // Counts 0 and 5 are both treated as having no entries; 5 is not cut down to 4.
            const bool entries = n >= 1 && n <= 4;
            // The item is that of the last entry: n = 2 gives 12, n = 3 gives none and n = 4 gives
            // 14.
            const uint32_t v = entries ? ids[n - 1] : kNone;
            for (uint32_t k = 0; k < 4; ++k) {
                // The shown node is 40 + n - 2, so n = 2 shows node 40 and n = 4 shows node 42.
                // For n = 1 the result is 39, which is outside the group, so all four group nodes
                // stay hidden.
                const bool shown = v != kNone && 40 + k == 40 + n - 2;
                EXPECT_EQ(Visible(m13, -1, 40 + k), shown ? 1u : 0u) << "group node " << k;
            }
            EXPECT_EQ(Visible(m13, -1, 38), 7u) << "nodes outside the group untouched";
            if (v != kNone) {
                const int8_t b = static_cast<int8_t>(image_.Read<uint8_t>(kItemRecords + kItemBytes * v + 34));
                // The picture is set even for n = 1, on node 39. For n = 2 the byte is 60, so 12 -
                // 262 wraps to the unsigned form of -250; for n = 4 the byte 0x90 is sign-extended
                // to 0xFFFFFF90.
                EXPECT_EQ(Picture(m13, 40 + n - 2, 0), b < 48 ? static_cast<uint32_t>(b) : v - 262);
            }
            std::vector<Call> texts;
            for (uint32_t k = 1; k <= 3; ++k) {
                // Entry k's name goes to field 26 + k when k is at most n. With n = 3, field 27
                // gets text 12 + 4650 = 4662, field 28 is cleared because entry 2 has no item, and
                // field 29 gets 4664.
                if (entries && k <= n && ids[k] != kNone)
                    texts.push_back({f::kSetText, {m13, kNone, 26 + k, ids[k] + 4650}});
                else
                    texts.push_back({f::kClearText, {m13, kNone, 26 + k}});
            }
            // Field 26 is filled from the save for any count, even 0 and 5, and comes after the
            // three entry fields.
            texts.push_back({f::kSetItemName, {m13, kNone, 26, kSave + 8}});
            EXPECT_EQ(Calls({f::kSetText, f::kClearText, f::kSetItemName}), texts);
        }
    }
}

TEST_P(Modes, ModeTwoShowsTheStagesLapRecordOrAResetOne) {
    const uint32_t m12 = Movie(12), stages = kRaceData + race_data::kStages;
    MakeGroup(m12, -1, 1, 60, 3);
    // 0x8000 is negative as a signed half word but still counts as a record: only 0 leads to the
    // reset.
    for (const uint16_t reference : {uint16_t{0}, uint16_t{1}, uint16_t{0x8000}}) {
        SCOPED_TRACE(reference);
        image_.Write<uint16_t>(stages + md::kStageReference, reference);
        // Each of the 19 words holds its own offset, so a word copied to the wrong place or left
        // out is noticed.
        for (uint32_t k = 0; k < 76; k += 4) SetWord(stages + md::kStageLap + k, 0x01000000u + k);
        // With reference 0 this filling must survive: the function leaves the record to kLapReset
        // and writes no words of its own.
        for (uint32_t k = 0; k < 76; k += 4) SetWord(P(pn::kLapRecord) + k, 0xEEEEEEEEu);
        SetWord(P(race_hud_modes::panel::kSplitSeen), 5);
        SetWord(P(race_hud_modes::panel::kSplitShowing), 6);
        // 3 minutes, 7 seconds and 250 ms, shown as the digits 0 3 0 7 2 5 0 and so as pictures 1
        // 4 1 8 3 6 1.
        total_ = (3u << 16) | (7u << 10) | 250u;
        Mark();
        Run(&__imp__sub_82214C88, {kPanel});
        for (uint32_t k = 0; k < 76; k += 4)
            EXPECT_EQ(Word(P(pn::kLapRecord) + k), reference ? 0x01000000u + k : 0xEEEEEEEEu) << k;
        std::vector<Call> want = {{f::kStopAll, {m12}}};
        if (!reference) want.push_back({f::kLapReset, {P(pn::kLapRecord)}});
        EXPECT_EQ(Calls({f::kStopAll, f::kLapReset}), want);
        const auto totals = Calls({f::kLapTotal});
        ASSERT_EQ(totals.size(), 1u);
        // The total must be taken from the panel's own record, after the copy or reset, and not
        // from the stage data.
        EXPECT_EQ(totals[0].r[1], P(pn::kLapRecord));
        const uint32_t d[7] = {0, 3, 0, 7, 2, 5, 0};
        for (uint32_t k = 0; k < 7; ++k) EXPECT_EQ(Picture(m12, -1, 25 + k), d[k] + 1);
        for (const uint32_t field : {0u, 60u, 61u, 62u})
            EXPECT_EQ(Word(Node(m12, -1, field) + md::kFloatField), Bits(rh::words::kZero)) << field;
        EXPECT_EQ(Word(P(race_hud_modes::panel::kSplitSeen)), 0u);
        EXPECT_EQ(Word(P(race_hud_modes::panel::kSplitShowing)), 0u);
    }
}

TEST_P(Modes, ModeFourHidesItsNodesAndEmptiesTheBars) {
    const uint32_t m12 = Movie(12);
    MakeGroup(m12, -1, 1, 70, 2);
    // Node 4 is made visible together with 3 and 21 as a control: it must still be visible after
    // the run.
    for (const uint32_t field : {3u, 21u, 4u}) SetWord(Node(m12, -1, field) + rh::node::kVisible, 1);
    Run(&__imp__sub_822125B8, {kPanel});
    EXPECT_EQ(Visible(m12, -1, 3), 0u);
    EXPECT_EQ(Visible(m12, -1, 21), 0u);
    EXPECT_EQ(Visible(m12, -1, 4), 1u);
    for (const uint32_t field : {0u, 70u, 71u})
        EXPECT_EQ(Word(Node(m12, -1, field) + md::kFloatField), Bits(rh::words::kZero)) << field;
    EXPECT_EQ(Word(Node(m12, -1, 72) + md::kFloatField), 0u) << "past the group";
}

// The peer's name: the switch, the list and the text.
class PeerName : public Modes {
protected:
    static constexpr uint32_t kPeers = test_support::kScratch + 0x66000, kBuffer = test_support::kScratch + 0x67000;
    // Writes 16-bit characters. Without the closing 0 the name runs on into whatever the memory
    // after it holds.
    void Text(uint32_t at, const std::u16string& s, bool terminated = true) const {
        for (size_t i = 0; i < s.size(); ++i) image_.Write<uint16_t>(at + 2 * i, s[i]);
        if (terminated) image_.Write<uint16_t>(at + 2 * s.size(), 0);
    }
    // Runs the copy into a buffer filled with 0x5A, so a 0 found there was written by the
    // function. The filling goes 44 bytes past the 256 allowed, which lets a caller look for
    // writes beyond the end.
    std::string Copy() {
        for (uint32_t k = 0; k < 300; ++k) image_.Write<uint8_t>(kBuffer + k, 0x5A);
        Run(&__imp__sub_82215520, {0xDEADBEEFu, kBuffer});
        EXPECT_EQ(static_cast<uint32_t>(result_.r3), kBuffer);
        std::string s;
        for (uint32_t k = 0; k < 256; ++k) {
            const uint8_t c = image_.Read<uint8_t>(kBuffer + k);
            if (c == 0) return s;
            s.push_back(static_cast<char>(c));
        }
        ADD_FAILURE() << "no 0 within the 256 bytes";
        return s;
    }
};

TEST_P(PeerName, TheNameComesFromThePeerListOrTheOwnRecord) {
    // U+0101 has the low byte 1, so simply cutting it to eight bits would give a control character
    // and not the expected question mark.
    Text(md::kOwnName, u"Own\u0101x");
    Text(kPeers + md::kPeerText, u"Peer");
    SetWord(md::kPeerFirst, kPeers);
    SetWord(md::kPeerEnd, kPeers + 64);
    SetWord(md::kPeerSwitch, 0);
    EXPECT_EQ(Copy(), "Own?x") << "a character above 255 becomes ?";
    // Only the value 1 selects the peer list; 2 falls back to the own record just as 0 does.
    SetWord(md::kPeerSwitch, 2);
    EXPECT_EQ(Copy(), "Own?x");
    SetWord(md::kPeerSwitch, 1);
    EXPECT_EQ(Copy(), "Peer");
    SetWord(md::kPeerEnd, kPeers);
    EXPECT_EQ(Copy(), "") << "an empty list gives an empty name";
    // An end that lies before the first entry must count as empty too, so a test for equality
    // alone would not be enough.
    SetWord(md::kPeerEnd, kPeers - 64);
    EXPECT_EQ(Copy(), "");
    SetWord(md::kPeerSwitch, 0);
    Text(md::kOwnName, u"", true);
    EXPECT_EQ(Copy(), "");
}

TEST_P(PeerName, ANameWithoutAnEndWithinTheBufferIsCutAt255) {
    SetWord(md::kPeerSwitch, 1);
    SetWord(md::kPeerFirst, kPeers);
    SetWord(md::kPeerEnd, kPeers + 64);
    // 300 characters with no 0 after them: the copy must stop by its own limit, with 255
    // characters and a 0 as the last of the 256 bytes.
    Text(kPeers + md::kPeerText, std::u16string(300, u'n'), false);
    EXPECT_EQ(Copy(), std::string(255, 'n'));
    EXPECT_EQ(image_.Read<uint8_t>(kBuffer + 256), 0x5A) << "nothing past the buffer";
    // The longest name that fits whole: 255 characters and the 0 fill the buffer exactly.
    Text(kPeers + md::kPeerText, std::u16string(255, u'k'));
    EXPECT_EQ(Copy(), std::string(255, 'k'));
}

// Mode 3: the name lines and rows of racer x and x xor 1.
TEST_P(Modes, ModeThreeSetsUpTwoNameLinesAndTheirRows) {
    const uint32_t m10 = Movie(10);
    fakes_.BindBody(f::kShowItem);
    MakeGroup(m10, -1, 0, 50, 3);
    // The text field is found from the line's first child, five further on: 20 gives field 25 and
    // 30 gives field 35. Changing these values means changing the fields expected below.
    SetWord(Node(m10, -1, 1) + rh::node::kFirstChild, 20);
    SetWord(Node(m10, -1, 2) + rh::node::kFirstChild, 30);
    SetWord(md::kPeerSwitch, 0);
    // Only four letters are stored, then a 0, so the second line must read "Riva". With the switch
    // at 0 that name comes from the own record, while the first line takes local_.
    for (uint32_t k = 0; k < 5; ++k) image_.Write<uint16_t>(md::kOwnName + 2 * k, k < 4 ? u"Rival"[k] : 0);
    const float c1 = K(race_hud_modes::words::kLevelStep), c2 = K(race_hud_modes::words::kTrailStep);
    // The numbers belong to the panel's racer and its partner, in that order. -5 checks that the
    // word is converted as signed; read as unsigned it would be about 4.29 billion.
    for (const auto& [racer, numbers] : {std::pair{0u, std::array<int32_t, 2>{7, 3}}, {1u, {-5, 12}}}) {
        SCOPED_TRACE(racer);
        SetWord(P(rh::panel::kRacer), racer);
        SetWord(Block(racer, md::kRacerNumber), static_cast<uint32_t>(numbers[0]));
        SetWord(Block(racer ^ 1, md::kRacerNumber), static_cast<uint32_t>(numbers[1]));
        // Covers both rows of 40 bytes with a value that is not zero, so the zeros expected below
        // must have been written.
        for (uint32_t k = 0; k < 80; k += 4) SetWord(P(rh::panel::kBars) + k, 0x77777777u);
        for (const uint32_t field : {3u, 4u, 50u, 51u, 52u}) SetWord(Node(m10, -1, field) + rh::node::kVisible, 1);
        SetWord(P(rh::panel::kDrawMovie10), 9);
        texts_.clear();
        Mark();
        Run(&__imp__sub_822155C0, {kPanel});
        EXPECT_EQ(Calls({f::kShowItem}), (std::vector<Call>{{f::kShowItem, {kPanel}}}));
        // The logged call is compared on the panel alone, so the second argument is read from the
        // registers as they were at entry.
        EXPECT_EQ(static_cast<uint32_t>(CallsTo(f::kShowItem).back().at_entry.r4), kNone);
        EXPECT_EQ(Word(P(race_hud_modes::panel::kRowCount)), 2u);
        for (const uint32_t field : {3u, 4u, 50u, 51u, 52u}) EXPECT_EQ(Visible(m10, -1, field), 0u) << field;
        EXPECT_EQ(texts_, (std::vector<std::pair<uint32_t, std::string>>{{25, "LOCAL"}, {35, "Riva"}}));
        for (uint32_t j = 0; j < 2; ++j) {
            // Row 0 belongs to the panel's racer and row 1 to the partner, so with racer 1 row 0
            // holds -5 and row 1 holds 12.
            const uint32_t row = P(rh::panel::kBars) + 40 * j;
            const float fw = static_cast<float>(numbers[j]);
            EXPECT_EQ(Word(row + 0), Bits(rh::words::kZero));
            EXPECT_EQ(Word(row + 16), Bits(rh::words::kZero));
            EXPECT_EQ(Float(row + 8), fw);
            EXPECT_EQ(Float(row + 20), fw);
            EXPECT_EQ(Float(row + 24), fw);
            EXPECT_EQ(Float(row + 4), fw * c1);
            EXPECT_EQ(Float(row + 12), fw * c2);
            EXPECT_EQ(Word(row + 32), 0u);
            EXPECT_EQ(Word(row + 36), 0u);
        }
        EXPECT_EQ(Word(P(rh::panel::kBars) + 80), 0u) << "row 2 untouched";
        std::vector<Call> stops;
        for (uint32_t k = 0; k < 4; ++k) stops.push_back({f::kStop, {m10, kNone, k}});
        EXPECT_EQ(Calls({f::kStop}), stops);
        EXPECT_EQ(Calls({f::kRacerRecords}), (std::vector<Call>{{f::kRacerRecords, {kPanel}}}));
        EXPECT_EQ(Word(P(rh::panel::kDrawMovie10)), 0u);
    }
}

// The panel's operations over one panel image, run at the panel of the
// world and at a copy whose last word ends at 2^32, with the call log off
// and on: the same panel words and the same calls (the panel's address
// aside) every time.
PPC_FUNC(__imp__sub_82212768);
PPC_FUNC(__imp__sub_82212C50);
PPC_FUNC(__imp__sub_82212A48);
PPC_FUNC(__imp__sub_822128A8);
PPC_FUNC(__imp__sub_82213DB0);
PPC_FUNC(__imp__sub_82213C90);
PPC_FUNC(__imp__sub_82212E18);
PPC_FUNC(__imp__sub_82212F00);
PPC_FUNC(__imp__sub_82212668);
PPC_FUNC(__imp__sub_82212888);

TEST_P(Modes, ThePanelsWordsAreTheSameAtTheTopOfTheWindowAndWithTheCallLog) {
    // Unsigned wrap-around gives 2^32 minus the panel's size. An address sum that runs past the
    // panel's last byte wraps to 0 here, which the ordinary place would not reveal.
    constexpr uint32_t kTop = 0u - rh::panel::kBytes;
    const uint32_t m10 = Movie(10);
    MakeGroup(m10, -1, 0, 50, 2);
    MakeGroup(Movie(12), -1, 1, 60, 2);
    MakeGroup(Movie(13), -1, 3, 40, 4);
    Blocks(3, 2, {11, 12, 13, kNone, kNone});
    SetWord(kVehicle + hp::vehicle::kWarning, 1);
    SetWord(kCarEntry + hp::car::kKinds, 2);
    SetWord(P(rh::panel::kPictureShown), 1);
    SetWord(P(rh::panel::kZoneTable), kSideBlock + 0x2000);
    SetWord(P(rh::panel::kZoneMarkerState), kNone);
    SetWord(P(rh::panel::kZonesSetUp), 1);
    SetWord(P(rh::panel::kRacer), 1);
    inside_ = {5};
    fakes_.BindBody(f::kShowItem);
    // Taken after all the words above are set, so each run begins with the same panel. Only the
    // panel's bytes are put back; movie nodes and other memory carry over between runs.
    std::vector<uint8_t> image(rh::panel::kBytes);
    for (uint32_t k = 0; k < rh::panel::kBytes; ++k) image[k] = image_.Read<uint8_t>(kPanel + k);
    struct Step {
        PPCFunc* function;
        uint32_t r4;
    };
    // Each step works on the panel the one before it left, so the order is part of the test: room
    // answer 0 comes before 1, and the mode set-ups come before the updates that follow them.
    const Step steps[] = {
        {&__imp__sub_82212768, 0}, {&__imp__sub_82212C50, 0}, {&__imp__sub_82212A48, 0}, {&__imp__sub_822128A8, 0},
        {&__imp__sub_82213DB0, 0}, {&__imp__sub_82213C90, 0}, {&__imp__sub_82212E18, 0}, {&__imp__sub_82212F00, 1},
        {&__imp__sub_82212668, 0}, {&__imp__sub_82212E60, 0}, {&__imp__sub_82212E60, 1}, {&__imp__sub_822157A8, 1},
        {&__imp__sub_822157A8, 2}, {&__imp__sub_822157A8, 3}, {&__imp__sub_822157A8, 4}, {&__imp__sub_822150F8, 0},
        {&__imp__sub_822150A8, 0}, {&__imp__sub_822151F8, 0}, {&__imp__sub_82212888, 0},
    };
    const std::initializer_list<uint32_t> watched = {f::kStop, f::kPlay, f::kLoop, f::kUpdate, f::kPlayUi,
                                                     f::kPlayNamed, f::kStopNamed, f::kMoveNamed, f::kSetText,
                                                     f::kClearText, f::kRowStep, f::kLapRow, f::kRacerRecords,
                                                     f::kShowItem, f::kFromTicks, f::kLapReset, f::kStopAll};
    // Each run: the panel image at `at`, every step in turn; the panel's
    // bytes after each step and the calls with a first argument inside the
    // panel as its offset.
    auto run = [&](uint32_t at, bool log) {
        // The scoped switch lasts as long as this call of run, so the setting does not leak into
        // the next run.
        test_support::ScopedSwitch logging{FLAGS_log_pause_movie_storage_(), log};
        for (uint32_t k = 0; k < rh::panel::kBytes; ++k) image_.Write<uint8_t>(at + k, image[k]);
        std::vector<std::vector<uint8_t>> words;
        std::vector<Call> calls;
        for (const Step& step : steps) {
            // Marked before each step, so Calls returns that step's calls and none is added twice.
            Mark();
            Run(step.function, {at, step.r4});
            std::vector<uint8_t> bytes(rh::panel::kBytes);
            for (uint32_t k = 0; k < rh::panel::kBytes; ++k) bytes[k] = image_.Read<uint8_t>(at + k);
            words.push_back(bytes);
            for (Call c : Calls(watched)) {
                // One unsigned comparison covers both ends, since an address below the panel wraps
                // to a large number. A small plain value such as 10 stays as it is even at kTop,
                // where the difference is the panel's size plus 10.
                if (c.r[0] - at < rh::panel::kBytes) c.r[0] -= at;  // the panel or a record inside it
                calls.push_back(c);
            }
        }
        return std::make_pair(words, calls);
    };
    const auto here = run(kPanel, false);
    // Two empty logs would also be equal, so this makes sure that the comparisons below have
    // something to compare.
    EXPECT_GT(here.second.size(), 30u) << "the steps make their calls";
    const auto top = run(kTop, false);
    const auto logged = run(kTop, true);
    // Compared step by step, so a failure names the first step after which the panel differs.
    for (size_t i = 0; i < std::size(steps); ++i) {
        EXPECT_EQ(top.first[i], here.first[i]) << "step " << i << " at the top";
        EXPECT_EQ(logged.first[i], here.first[i]) << "step " << i << " with the call log";
    }
    EXPECT_EQ(top.second, here.second);
    EXPECT_EQ(logged.second, here.second);
}

// Each test runs once per set of constants. An expected value that depends on a constant therefore
// has to be read from the set and not written as a number.
INSTANTIATE_TEST_SUITE_P(BothSets, Modes, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);
INSTANTIATE_TEST_SUITE_P(BothSets, PeerName, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);

}  // namespace
}  // namespace race_hud_test
