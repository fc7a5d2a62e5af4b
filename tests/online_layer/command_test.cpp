// The online layer's command entry against a host model of its table: for
// each previous number and command, every word of the globals the entry can
// touch and the calls it makes, in order, with recording fakes at the
// routines it calls (memset fills). The peer records end at 2^32 in one
// world, so the vector's end word wraps to 0.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "records/online_layer.h"
#include "support/caller_context.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"

namespace online_layer_test::command_unit {
namespace {

namespace oc = online_layer::command;
namespace of = online_layer::command_fn;
namespace ofn = online_layer::fn;

// The four bytes are equal, so a word written with this value matches memory filled byte by byte
// with 0xA5, whatever the byte order.
constexpr uint32_t kPattern = 0xA5A5A5A5u;
// The two buffers have different addresses, so the r3 recorded at the free routine shows which of
// them was released.
constexpr uint32_t kSearchBuffer = 0x4A000000u, kRowsBuffer = 0x4A100000u;
constexpr uint32_t kTick = 0x80001234u;
// Seeded into the peer socket word before the run. The fake that stands for opening the socket
// does not change that word, so this value must arrive as the first argument of the listen call.
constexpr uint32_t kPeerSocketValue = 0x50C0000Fu;

// Every word the entry can write, filled with the pattern before each case.
const std::vector<uint32_t>& Words() {
    // Built once, on the first call. The hosting word, the peer socket and the peer vector are
    // left out because SetUp gives them values of their own; hosting and the vector are checked
    // separately in the test.
    static const std::vector<uint32_t> words = [] {
        std::vector<uint32_t> w = {oc::kRequestState, oc::kSearchResults, oc::kStatsRows, oc::kPeerConnected,
                                   oc::kPeerLinkActive, oc::kGameType, oc::kSessionFlags, oc::kEndReason,
                                   oc::kLastPingTick, oc::kAcceptedSocket, oc::kSearchA, oc::kSearchB,
                                   oc::kSearchC, oc::kSearchD, oc::kSearchSlots, oc::kMasterReadSet, oc::kReadSet,
                                   oc::kMasterWriteSet, oc::kWriteSet, oc::kTypeFlags, oc::kInputMark,
                                   oc::kInputIndex, oc::kWord6AEC, oc::kWriteState, oc::kColumnSet,
                                   oc::kEnumerationStarted};
        for (uint32_t word : oc::kPeerLinkWords) w.push_back(word);
        for (uint32_t word : oc::kInputWords) w.push_back(word);
        // The choice words lie next to each other, four bytes apart, so the list is made from a
        // base and a count.
        for (uint32_t k = 0; k < oc::kChoiceWordCount; ++k) w.push_back(oc::kChoiceWords + 4 * k);
        return w;
    }();
    return words;
}

// The world a command meets: who hosts, the game type and the peers.
struct World {
    uint32_t hosting = 0, game_type = 0;
    // The peers are consecutive records starting at first. The vector's end word is derived from
    // the two fields in SetUp, so a case cannot give an end that disagrees with its count.
    uint32_t first = 0x48000000u, peers = 0;
};

// What the model says a command leaves: words by address (the rest keep the
// pattern), the calls in order with their r3 (and r4 for the session's
// state), and whether the host record and asyncBlock are cleared.
struct Call {
    uint32_t address;
    uint32_t r3 = 0, r4 = 0;
    // Compares the address and both registers. A register that a routine is not checked for must
    // therefore be 0 both in the model's call and in the recorded one, which Calls() sees to.
    bool operator==(const Call&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Call& call) {
    return out << std::hex << "{" << call.address << " r3 " << call.r3 << " r4 " << call.r4 << "}";
}
// A word missing from the map is expected to keep the value SetUp gave it. The flags stand for
// whole blocks and for the vector's end, which would be clumsy to list word by word.
struct Outcome {
    std::map<uint32_t, uint32_t> words;
    std::vector<Call> calls;
    bool host_cleared = false, block_cleared = false, peers_emptied = false, counters_cleared = false;
};

// Works in two steps, as the entry is expected to: first the clean-up that depends on the previous
// number, then the effects of the new one. The order of the push_back calls matters, because the
// test compares the call lists element by element.
Outcome Model(uint32_t previous, uint32_t command, const World& w) {
    Outcome o;
    // Written for any number, including those neither switch knows. For 0x7FFF1234 after 0 this is
    // the whole outcome.
    o.words[oc::kRequestState] = command;
    const auto state = [&](uint32_t s) { o.calls.push_back({of::kSetState, oc::kSessionRecord, s}); };
    switch (previous) {
    case oc::kSearch:
        // The release depends on the previous number only. For 8 after 8 the list is the free of
        // kSearchBuffer and then the search, so the old results are gone before new ones are asked
        // for. After 9 nothing is freed, although 9 also starts a search.
        o.calls.push_back({of::kFree, kSearchBuffer});
        o.words[oc::kSearchResults] = 0;
        break;
    case oc::kReadStats:
        o.calls.push_back({of::kFree, kRowsBuffer});
        o.words[oc::kStatsRows] = 0;
        break;
    case oc::kLeave:
        // The sockets are closed by the command that follows a leave, not by the leave itself:
        // 0x100C on its own does not list this call.
        o.calls.push_back({of::kClosePeerSockets});
        o.words[oc::kPeerConnected] = 0;
        break;
    default: break;
    }
    // Shared by 7 and 9. It leaves kSearchSlots out, so that word must still hold the pattern,
    // whereas command 4 sets it to 0 and has the 2 in kSearchC instead of kSearchD.
    const auto search_settings = [&] {
        o.words[oc::kSearchA] = 0;
        o.words[oc::kSearchB] = 6;
        o.words[oc::kSearchD] = 2;
        o.words[oc::kSearchC] = 0;
        o.words[oc::kEndReason] = 0;
    };
    switch (command) {
    case 2:
        o.words[oc::kGameType] = 1;
        o.words[oc::kSessionFlags] = 46;
        break;
    case 4:
        o.words[oc::kSearchA] = 0;
        o.words[oc::kSearchB] = 6;
        o.words[oc::kSearchD] = 0;
        o.words[oc::kSearchC] = 2;
        o.words[oc::kSearchSlots] = 0;
        o.words[oc::kEndReason] = 0;
        break;
    case 5:
        // An emptied vector only has its end word moved back to first. The bytes of the old peer
        // records are expected to stay as they were.
        o.host_cleared = o.peers_emptied = true;
        o.calls.push_back({ofn::kMemset, oc::kHostRecord});
        o.calls.push_back({of::kSetUserProperties});
        o.words[oc::kHosting] = 1;
        state(1);
        o.words[oc::kPeerLinkActive] = 1;
        for (uint32_t word : oc::kPeerLinkWords) o.words[word] = 0;
        o.calls.push_back({of::kOpenPeerSocket});
        // All ones means no accepted socket. The 0 used for the sets below would not do, as it
        // could be read as a handle.
        o.words[oc::kAcceptedSocket] = 0xFFFFFFFFu;
        // The first argument is the value read from the peer socket word and 5 is the backlog. The
        // call comes after the one that opens the socket, which it needs.
        o.calls.push_back({of::kListen, kPeerSocketValue, 5});
        for (uint32_t word : {oc::kMasterReadSet, oc::kReadSet, oc::kMasterWriteSet, oc::kWriteSet, oc::kTypeFlags})
            o.words[word] = 0;
        break;
    case 7: search_settings(); break;
    // Starts the search without writing any search word, so the settings are whatever an earlier
    // command left. Command 9 does both in one go.
    case 8: o.calls.push_back({of::kSearchBegin}); break;
    case 9:
        search_settings();
        o.calls.push_back({of::kSearchBegin});
        break;
    case 10:
        o.words[oc::kTypeFlags] = 0;
        o.peers_emptied = true;
        break;
    case 11:
        o.words[oc::kColumnSet] = 0;
        o.words[oc::kEnumerationStarted] = 0;
        // The arguments are 1 and 0, the first being the rank to start from. For 11 after 11 the
        // free of the old rows comes before this call.
        o.calls.push_back({of::kStatsEnumerate, 1, 0});
        break;
    case 0x1000:
        o.calls.push_back({ofn::kTickCount});
        o.words[oc::kLastPingTick] = kTick;
        break;
    case 0x1005:
        // A client records the number and does nothing more; only the host may end the session for
        // the others.
        if (w.hosting == 0) break;
        // With peers the host sends the message, and neither the session's state nor the end
        // reason changes yet. With none there is nobody to tell, so the reason is written and
        // state 2 is set at once.
        if (w.peers != 0) {
            o.calls.push_back({of::kSendType4});
        } else {
            o.words[oc::kEndReason] = oc::kNoPeersReason;
            state(2);
        }
        break;
    case 0x1006:
        // Covers the host, the local record and each peer in the vector, but only their counter
        // bytes. The rest of each record has to survive.
        o.counters_cleared = true;
        o.words[oc::kInputMark] = 0xFFFFFFFEu;
        for (uint32_t word : oc::kInputWords) o.words[word] = 0;
        o.words[oc::kInputIndex] = 0xFFFFFFFFu;
        o.calls.push_back({of::kCarInputClear, oc::kCarInput});
        state(6);
        break;
    case 0x1008:
        // The two branches exclude each other. With game type 1 the session moves to state 8 and
        // the async block keeps its contents; otherwise the block and two words are cleared and
        // the state is not touched.
        if (w.game_type == 1) {
            state(8);
        } else {
            o.block_cleared = true;
            o.calls.push_back({ofn::kMemset, online_layer::state::kAsyncBlock});
            o.words[oc::kWord6AEC] = 0;
            o.words[oc::kWriteState] = 0;
        }
        break;
    case 0x100A: state(8); break;
    case 0x100C:
        o.words[oc::kPeerLinkActive] = 0;
        // The hosting word is not in this outcome, so a host that leaves is still expected to have
        // it set. The talkers are removed before the session goes to state 11.
        o.host_cleared = o.peers_emptied = true;
        o.calls.push_back({ofn::kMemset, oc::kHostRecord});
        o.calls.push_back({of::kRemoveRemoteTalkers, online_layer::voice::kRecord});
        state(11);
        break;
    case 0x100E:
        for (uint32_t k = 0; k < oc::kChoiceWordCount; ++k) o.words[oc::kChoiceWords + 4 * k] = 0;
        break;
    default: break;
    }
    return o;
}

class Command : public testing::Test {
protected:
    Command() {
        // Bound without a body, so these routines are recorded and have no effect on guest memory.
        // A change the test finds therefore comes from the entry or from the memset fake.
        for (uint32_t address : {of::kFree, of::kClosePeerSockets, of::kSearchBegin, of::kStatsEnumerate,
                                 of::kSendType4, of::kSetState, of::kSetUserProperties, of::kOpenPeerSocket,
                                 of::kListen, of::kRemoveRemoteTalkers, of::kCarInputClear})
            fakes_.Bind(address);
        // This fake has to do the fill, since Zero() later reads the cleared blocks. It takes the
        // destination from r3, the byte from r4 and the length from r5, and leaves r3 alone, so
        // the destination is also the return value as in C.
        fakes_.Bind(ofn::kMemset, [this](PPCContext& ctx, uint8_t*) {
            for (uint32_t i = 0; i < static_cast<uint32_t>(ctx.r5); ++i)
                image_.Write<uint8_t>(static_cast<uint32_t>(ctx.r3) + i, static_cast<uint8_t>(ctx.r4));
        });
        fakes_.Bind(ofn::kTickCount, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kTick; });
    }
    // Not an override of the framework's SetUp, which takes no arguments, so the test must call it
    // itself before Run. The pattern goes in first and the meaningful words after it; the other
    // way round the loop would wipe them.
    void SetUp(uint32_t previous, const World& w) {
        for (uint32_t word : Words()) image_.Write<uint32_t>(word, kPattern);
        image_.Write<uint32_t>(oc::kRequestState, previous);
        image_.Write<uint32_t>(oc::kSearchResults, kSearchBuffer);
        image_.Write<uint32_t>(oc::kStatsRows, kRowsBuffer);
        image_.Write<uint32_t>(oc::kHosting, w.hosting);
        image_.Write<uint32_t>(oc::kGameType, w.game_type);
        image_.Write<uint32_t>(oc::kPeerSocket, kPeerSocketValue);
        image_.Write<uint32_t>(oc::kPeerVector + oc::kFirst, w.first);
        // The sum is taken in 32 bits. Two records of 384 bytes from 0xFFFFFD00 give 0xFFFFFD00 +
        // 0x300, which wraps to 0.
        image_.Write<uint32_t>(oc::kPeerVector + oc::kEnd, w.first + w.peers * oc::kPeerBytes);
        for (uint32_t record : Records(w)) Fill(record, oc::kPeerBytes);
        Fill(oc::kHostRecord, oc::kPeerBytes);
        Fill(oc::kLocalRecord, oc::kPeerBytes);
        Fill(online_layer::state::kAsyncBlock, online_layer::state::kAsyncBlockBytes);
    }
    // Counts records instead of walking up to the end word, because an end of 0 lies below first
    // and a less-than loop would yield no records.
    static std::vector<uint32_t> Records(const World& w) {
        std::vector<uint32_t> out;
        for (uint32_t i = 0; i < w.peers; ++i) out.push_back(w.first + i * oc::kPeerBytes);
        return out;
    }
    void Fill(uint32_t at, uint32_t bytes) const {
        for (uint32_t i = 0; i < bytes; ++i) image_.Write<uint8_t>(at + i, 0xA5);
    }
    // Not the opposite of Unchanged(): a block that was only partly cleared fails both, so either
    // check catches a fill of the wrong length.
    bool Zero(uint32_t at, uint32_t bytes) const {
        for (uint32_t i = 0; i < bytes; ++i)
            if (image_.Read<uint8_t>(at + i) != 0) return false;
        return true;
    }
    bool Unchanged(uint32_t at, uint32_t bytes) const {
        for (uint32_t i = 0; i < bytes; ++i)
            if (image_.Read<uint8_t>(at + i) != 0xA5) return false;
        return true;
    }
    // Besides running the entry, checks the PowerPC calling convention: the stack pointer, r30,
    // r31 and the return address must come back as the caller had them. The values are saved first
    // because the entry works on the same context.
    void Run(uint32_t command) {
        PPCContext ctx = test_support::CallerContext(command);
        const uint64_t sp = ctx.r1, r31 = ctx.r31, r30 = ctx.r30;
        sub_8214B330(ctx, image_.base());
        EXPECT_EQ(ctx.r1, sp);
        EXPECT_EQ(ctx.r31, r31);
        EXPECT_EQ(ctx.r30, r30);
        EXPECT_EQ(ctx.lr, test_support::kCallerReturn);
    }
    // Turns the recorded calls into the model's form. Registers are copied only for routines whose
    // arguments the model states; for the others they may hold leftovers from earlier code, so
    // they stay 0. For memset only the destination is compared, and its length shows in the memory
    // checks.
    std::vector<Call> Calls() const {
        std::vector<Call> out;
        for (const auto& call : fakes_.Calls()) {
            Call c{call.address};
            if (call.address == of::kFree || call.address == ofn::kMemset || call.address == of::kCarInputClear ||
                call.address == of::kRemoveRemoteTalkers)
                c.r3 = static_cast<uint32_t>(call.at_entry.r3);
            if (call.address == of::kSetState || call.address == of::kListen || call.address == of::kStatsEnumerate) {
                c.r3 = static_cast<uint32_t>(call.at_entry.r3);
                c.r4 = static_cast<uint32_t>(call.at_entry.r4);
            }
            out.push_back(c);
        }
        return out;
    }

    test_support::GuestImage image_;
    // Must stay below image_: members are built in the order of declaration, and this one takes
    // the image in its initialiser.
    test_support::FakeCallees fakes_{image_};
};

struct Case {
    const char* name;
    uint32_t previous, command;
    World world;
};

// Joins the command fixture with gtest's parameter support, so each Case runs as a test of its own
// with a fresh image and fresh fakes.
class CommandTable : public Command, public testing::WithParamInterface<Case> {};

TEST_P(CommandTable, LeavesWhatTheModelSays) {
    const Case& c = GetParam();
    SetUp(c.previous, c.world);
    Run(c.command);
    const Outcome want = Model(c.previous, c.command, c.world);
    for (uint32_t word : Words()) {
        const auto found = want.words.find(word);
        // The model's value wins. A word it does not mention must still hold what SetUp put there,
        // which is the pattern except for the buffers and the game type. A write the model does
        // not foresee thus fails the test as surely as a missing one.
        const uint32_t expected = found != want.words.end()                           ? found->second
                                  : word == oc::kSearchResults                         ? kSearchBuffer
                                  : word == oc::kStatsRows                             ? kRowsBuffer
                                  : word == oc::kGameType                              ? c.world.game_type
                                  : word == oc::kRequestState                          ? c.previous
                                                                                       : kPattern;
        EXPECT_EQ(image_.Read<uint32_t>(word), expected) << std::hex << word;
    }
    // Hosting is not in Words(). When the model mentions it the value is 1, otherwise it must
    // still be the one from the case's world.
    EXPECT_EQ(image_.Read<uint32_t>(oc::kHosting), want.words.count(oc::kHosting) ? 1u : c.world.hosting);
    EXPECT_EQ(Calls(), want.calls);
    if (want.host_cleared) {
        EXPECT_TRUE(Zero(oc::kHostRecord, oc::kPeerBytes));
    }
    const uint32_t block = online_layer::state::kAsyncBlock, block_bytes = online_layer::state::kAsyncBlockBytes;
    // Checked in both directions, so a command that clears the async block without reason fails
    // too.
    EXPECT_TRUE(want.block_cleared ? Zero(block, block_bytes) : Unchanged(block, block_bytes));
    const uint32_t end = image_.Read<uint32_t>(oc::kPeerVector + oc::kEnd);
    // An emptied vector has end equal to first. Otherwise the end is computed again with the same
    // 32-bit wrap as in SetUp.
    EXPECT_EQ(end, want.peers_emptied ? c.world.first : c.world.first + c.world.peers * oc::kPeerBytes);
    EXPECT_EQ(image_.Read<uint32_t>(oc::kPeerVector + oc::kFirst), c.world.first);
    // The per-player counters +256..+271 of the host, the local record and
    // each peer: cleared by 0x1006, and nothing else of a record.
    std::vector<uint32_t> records = Records(c.world);
    records.push_back(oc::kLocalRecord);
    // A cleared host record is zero throughout and has been checked above, so the pattern checks
    // below would wrongly fail on it.
    if (!want.host_cleared) records.push_back(oc::kHostRecord);
    // Each record is checked in three ranges: before the counters, the counters, and after them.
    // With 384-byte records these are 256, 16 and 112 bytes. Peers dropped from the vector are
    // included, as their bytes must not change.
    for (uint32_t record : records) {
        SCOPED_TRACE(testing::Message() << std::hex << record);
        EXPECT_TRUE(Unchanged(record, oc::kPeerCounters));
        EXPECT_TRUE(want.counters_cleared ? Zero(record + oc::kPeerCounters, oc::kPeerCounterBytes)
                                          : Unchanged(record + oc::kPeerCounters, oc::kPeerCounterBytes));
        const uint32_t after = oc::kPeerCounters + oc::kPeerCounterBytes;
        EXPECT_TRUE(Unchanged(record + after, oc::kPeerBytes - after));
    }
}

// The values are hosting, game type, address of the first peer record and number of peers.
constexpr World kClient{0, 0, 0x48000000u, 2};
constexpr World kHostWithPeers{1, 0, 0x48000000u, 3};
constexpr World kHostAlone{1, 0, 0x48000000u, 0};
constexpr World kOnlineGame{0, 1, 0x48000000u, 1};
// Two peer records ending at 2^32: the end word wraps to 0.
constexpr World kPeersAtTheTop{1, 0, static_cast<uint32_t>(0x100000000ull - 2 * 384), 2};

// Each case's name becomes part of the test's name, so gtest needs it to be unique and made of
// letters, digits or underscores. In each row the previous number comes before the command.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandTable,
    testing::Values(
        Case{"Command3After8FreesTheSearchResults", 8, 3, kClient},
        Case{"Command8After8FreesTheFirstResultsBeforeTheSearch", 8, 8, kClient},
        Case{"Command11After11FreesTheRowsAndReadsFromRank1", 11, 11, kClient},
        Case{"Command3After0x100CClosesThePeerSockets", 0x100C, 3, kClient},
        Case{"Command9TakesTheSearchSettingsAndSearches", 3, 9, kClient},
        Case{"Command9After9KeepsTheFirstResults", 9, 9, kClient},
        Case{"Command2ChoosesTheOnlineGameType", 0, 2, kClient},
        Case{"Command4ClearsTheSearch", 0, 4, kClient},
        Case{"Command7SetsTheSearchForAnySession", 0, 7, kClient},
        Case{"Command5HostsASession", 3, 5, kHostWithPeers},
        Case{"Command10EmptiesThePeers", 0x1000, 10, kHostWithPeers},
        Case{"Command0x1000TakesThePingTick", 0x1001, 0x1000, kClient},
        Case{"Command0x1005OnAClientChangesOnlyTheRequestWord", 0x1000, 0x1005, kClient},
        Case{"Command0x1005OnAHostWithPeersSendsTheEnd", 0x1000, 0x1005, kHostWithPeers},
        Case{"Command0x1005OnAHostAloneEndsTheSession", 0x1000, 0x1005, kHostAlone},
        Case{"Command0x1006ResetsTheRaceOfEveryPeer", 0x1004, 0x1006, kHostWithPeers},
        Case{"Command0x1006WalksPeersEndingAtTheTopOfTheWindow", 0x1004, 0x1006, kPeersAtTheTop},
        Case{"Command0x1008InAnOnlineGameEndsTheSession", 0x1006, 0x1008, kOnlineGame},
        Case{"Command0x1008OtherwiseClearsTheStatisticsWrites", 0x1006, 0x1008, kClient},
        Case{"Command0x100AEndsTheSession", 0x1008, 0x100A, kClient},
        Case{"Command0x100CLeavesTheSession", 0x1001, 0x100C, kHostWithPeers},
        Case{"Command0x100CEmptiesPeersEndingAtTheTop", 0x1001, 0x100C, kPeersAtTheTop},
        Case{"Command0x100EClearsTheChoiceWords", 0x100D, 0x100E, kClient},
        Case{"TheLeaderboardsNumbersAreOnlyRecorded", 0x100F, 0x100D, kClient},
        Case{"ANumberNoCommandNamesIsRecorded", 0, 0x7FFF1234u, kClient},
        Case{"ANegativeNumberIsRecorded", 0, 0xFFFFFFFFu, kClient}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace online_layer_test::command_unit
