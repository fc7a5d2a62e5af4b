/*
 * Runs online layer routines against faked platform calls and checks the guest memory they leave.
 * The constructor binds the fakes, which append to one list in call order and give fixed or
 * counted answers. A test would fill the words with FillTouchedWords first, then start a routine
 * through Run, and last compare memory with ExpectStarted and the list with CallNames. The fill
 * has to come before the run, or the expected zeros would prove nothing. ExpectStarted needs only
 * an image and the expected words, so tests with another fixture can use it too.
 */
#include "online_layer_fixture.h"

#include <ostream>

#include "support/stand_in.h"
#include "support/title_constants.h"

// The platform calls of the start-up and shutdown (see CMakeLists.txt).
QEL_TEST_STAND_IN(822952B8)  // XamNotifyCreateListener
QEL_TEST_STAND_IN(82294E20)  // NtClose
QEL_TEST_STAND_IN(82459D50)  // XNetGetTitleXnAddr
QEL_TEST_STAND_IN(82575B08)  // XOnlineStartup
QEL_TEST_STAND_IN(82578C78)  // XHVCreateEngine
QEL_TEST_STAND_IN(822956F0)  // GetTickCount

namespace online_layer_test {

namespace tc = test_support::physics;

// Lets gtest print a call readably when a comparison fails. The stream is put back to decimal so
// that later numbers are not shown in hex.
std::ostream& operator<<(std::ostream& out, const PlatformCall& call) {
    return out << call.name << "(0x" << std::hex << call.r3 << std::dec << ")";
}

OnlineLayer::OnlineLayer() {
    tc::WriteTitleConstants(image_, tc::ConstantSet::kScrambled);
    // Keeps the low 32 bits, which are the guest's argument; the upper half of the 64-bit register
    // may hold anything.
    const auto r3 = [](const PPCContext& ctx) { return static_cast<uint32_t>(ctx.r3); };
    fakes_.BindBody(fn::kCreateListener, [this, r3](PPCContext& ctx, uint8_t*) {
        calls_.push_back({"listener", r3(ctx)});
        // The handles count upwards, so each listener gets its own. A handle stored in the wrong
        // word, or closed in the wrong order, can then be seen.
        ctx.r3 = next_listener_++;
    });
    fakes_.BindBody(fn::kHandleClose, [this, r3](PPCContext& ctx, uint8_t*) {
        calls_.push_back({"close", r3(ctx)});
        ctx.r3 = 1;
    });
    fakes_.BindBody(fn::kTitleAddress, [this, r3](PPCContext& ctx, uint8_t*) {
        calls_.push_back({"title address", r3(ctx)});
        // Answers 0 as long as the counter lasts and 4 from then on. With address_pending_ at 2
        // the answers are 0, 0, 4, which makes a caller that polls go round twice more.
        if (address_pending_ > 0) {
            --address_pending_;
            ctx.r3 = 0;
        } else {
            ctx.r3 = 4;
        }
    });
    fakes_.BindBody(fn::kOnlineStartup, [this](PPCContext& ctx, uint8_t*) {
        calls_.push_back({"online startup", 0});
        ctx.r3 = 1627;  // a failed start-up, which nobody looks at
    });
    fakes_.BindBody(fn::kVoiceEngineCreate, [this, r3](PPCContext& ctx, uint8_t*) {
        calls_.push_back({"voice engine", r3(ctx)});
        const uint32_t block = r3(ctx);
        params_.clear();
        // The block is copied during the call because the caller may reuse its memory after the
        // return. It is read word by word, so an offset in bytes becomes an index into params_
        // when divided by 4.
        for (uint32_t i = 0; i < vp::kBytes; i += 4) params_.push_back(Word(block + i));
        // The parameter block holds pointers to the mode lists, so they are followed here as well:
        // two words for the local modes and one for the remote ones.
        local_modes_ = {Word(params_[vp::kLocalModes / 4]), Word(params_[vp::kLocalModes / 4] + 4)};
        remote_modes_ = {Word(params_[vp::kRemoteModes / 4])};
        thread_handle_ = static_cast<uint32_t>(ctx.r4);
        engine_out_ = static_cast<uint32_t>(ctx.r5);
        // The engine is handed back through the address in r5, while r3 only carries the result, 0
        // for success.
        SetWord(engine_out_, kEngine);
        ctx.r3 = 0;
    });
    fakes_.BindBody(fn::kTickCount, [this](PPCContext& ctx, uint8_t*) {
        calls_.push_back({"tick", 0});
        ctx.r3 = kTick;
    });
}

PPCContext OnlineLayer::Run(PPCFunc* function, uint32_t r3, uint32_t r4) {
    PPCContext ctx = test_support::CallerContext(r3);
    // The upper half of r4 is filled with garbage, so a routine that wrongly uses all 64 bits of
    // the argument gives a different result.
    ctx.r4 = test_support::kHighWordGarbage | r4;
    // Saved before the call because the routine changes this same context. The stack pointer, r31
    // and the return address must be restored by the time it returns.
    const uint64_t sp = ctx.r1, r31 = ctx.r31;
    function(ctx, image_.base());
    EXPECT_EQ(ctx.r1, sp);
    EXPECT_EQ(ctx.r31, r31) << "r31 given back";
    EXPECT_EQ(ctx.lr, test_support::kCallerReturn);
    return ctx;
}

void OnlineLayer::FillTouchedWords() const {
    // The range takes in one word on either side of the block, so a clear that runs past an end
    // can be noticed by a test that looks there.
    for (uint32_t a = st::kAsyncBlock - 4; a < st::kAsyncBlock + st::kAsyncBlockBytes + 4; a += 4) SetWord(a, kPattern);
    for (uint32_t a = st::kLeaderboardBlock - 4; a < st::kLeaderboardBlock + st::kLeaderboardBlockBytes + 4; a += 4)
        SetWord(a, kPattern);
    for (uint32_t a = st::kMainSocket; a <= st::kStatsRows + 4; a += 4) SetWord(a, kPattern);
    for (uint32_t a = st::kInvitePending - 4; a <= st::kGameComponent + 4; a += 4) SetWord(a, kPattern);
    for (uint32_t a = st::kPadMapChanged - 4; a <= 0x826C79A0u; a += 4) SetWord(a, kPattern);
    for (uint32_t a = si::kMaxSignedIn - 4; a <= si::kPanes + 4; a += 4) SetWord(a, kPattern);
    for (uint32_t a = ol::local_peer::kRecord - 4; a < ol::local_peer::kRecord + ol::local_peer::kBytes + 4; a += 4)
        SetWord(a, kPattern);
    for (uint32_t a = vo::kRecord; a < vo::kRecord + vo::kBytes; a += 4) SetWord(a, kPattern);
    for (uint32_t a = ol::core::kKind - 4; a <= ol::core::kSelection + 4; a += 4) SetWord(a, kPattern);
    // The invitation listener held nothing before the first start-up.
    SetWord(st::kInviteListener, 0);
    // This zero and the one above come after the loops, so no range fill can put the pattern back
    // over them.
    SetWord(si::kListener, 0);
}

// Drops the arguments, for tests that care only about the order of the calls.
std::vector<std::string> OnlineLayer::CallNames() const {
    std::vector<std::string> out;
    for (const auto& call : calls_) out.push_back(call.name);
    return out;
}

// The caller supplies the words that differ between set-ups, such as handles, engine and tick; the
// rest are fixed here. The checks are EXPECTs, so one run reports each word that is wrong, by
// name.
void ExpectStarted(const test_support::GuestImage& image, const StartedWords& w) {
    const auto word = [&](uint32_t a) { return image.Read<uint32_t>(a); };
    struct Expected {
        const char* name;
        uint32_t address, value;
    };
    const Expected kWords[] = {
        {"minSignedIn", si::kMinSignedIn, 0},
        {"maxSignedIn", si::kMaxSignedIn, 4},
        {"requireOnline", si::kRequireOnline, 0},
        {"signInPanes", si::kPanes, 1},
        {"signInComponent", si::kComponent, w.component},
        {"signInListener", si::kListener, w.sign_in_listener},
        {"systemEvents", si::kSystemEvents, 0},
        {"signInNeeded", si::kNeeded, 0},
        {"inviteListener", st::kInviteListener, w.invite_listener},
        {"muteListener", st::kMuteListener, w.mute_listener},
        {"searchResults", st::kSearchResults, 0},
        {"the leaderboards' word", st::kLeaderboardWord, 0xFFFFFFFFu},
        {"invitePending", st::kInvitePending, 0},
        {"gameComponent", st::kGameComponent, w.component},
        {"mainSocket", st::kMainSocket, 0xFFFFFFFFu},
        {"voice engine", vo::kRecord + vo::kEngine, w.engine},
        {"voice send tick", vo::kRecord + vo::kLastSendTick, w.tick},
        {"voice local peer", vo::kRecord + vo::kLocalPeer, ol::local_peer::kRecord},
        {"requestState", st::kRequestState, 0},
        {"statsRows", st::kStatsRows, 0},
        {"padMapChanged", st::kPadMapChanged, 0},
        {"profileReadStarted", st::kProfileReadStarted, 0},
        {"talkersChanged", st::kTalkersChanged, 0},
    };
    for (const Expected& e : kWords) EXPECT_EQ(word(e.address), e.value) << e.name;
    // The blocks are compared word by word with the offset in the message, so a clear that stops
    // short shows where it ended.
    for (uint32_t i = 0; i < st::kAsyncBlockBytes; i += 4) EXPECT_EQ(word(st::kAsyncBlock + i), 0u) << "asyncBlock +" << i;
    for (uint32_t i = 0; i < st::kLeaderboardBlockBytes; i += 4)
        EXPECT_EQ(word(st::kLeaderboardBlock + i), 0u) << "the leaderboards' block +" << i;
    for (uint32_t i = 0; i < ol::local_peer::kBytes; i += 4)
        EXPECT_EQ(word(ol::local_peer::kRecord + i), 0u) << "the local peer record +" << i;
}

}  // namespace online_layer_test
