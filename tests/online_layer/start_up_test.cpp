// The online layer's start-up and shutdown, translated, against the host
// model of the words they leave and the platform calls they make in order:
// the sign-in monitor's listener made once, the title-address wait, the voice
// engine's parameter block, the listeners closed once (also without a
// start-up), a second start-up that changes nothing, and the online core's
// two words.
#include <string>
#include <vector>

#include "online_layer_fixture.h"
#include "support/log_file_capture.h"
#include "support/title_constants.h"
#include "user/overrides.h"

namespace online_layer_test {
namespace {
namespace QEL_TEST_UNIT {

namespace tc = test_support::physics;
using Calls = std::vector<PlatformCall>;
using Names = std::vector<std::string>;

// Runs the translated start-up, the shutdown and some smaller functions on a guest image, then
// compares the log of platform calls and the words left in guest memory. Where words are first
// filled with a pattern, both a missing write and a stray one show. The log and the guest memory
// carry over from step to step within a test, so tests with several steps clear the log between
// them and rely on the words the earlier step left. The recorded listener handles count up in
// creation order: sign-in, invitation, mute list.
constexpr uint32_t kSignIn = kFirstListener, kInvite = kFirstListener + 1, kMute = kFirstListener + 2;

TEST_F(OnlineLayer, InitSetsUpTheLayerInOrderAndLeavesItsWords) {
    FillTouchedWords();
    // Two answers of 0 and then the 4 make three title-address calls, which are entries 4 to 6 of
    // the log below.
    AddressPendingFor(2);
    const PPCContext after = Run(&sub_8214E190, kComponent);

    // The address record lies on the guest stack, so its address is taken from the first
    // title-address call and the two repeats must pass the same one. The voice engine entry is
    // matched against its own r3, so only its name and its place in the order are checked here.
    const uint32_t record = static_cast<uint32_t>(calls_.at(4).r3);
    EXPECT_EQ(calls_, (Calls{{"listener", ol::areas::kSignIn}, {"online startup", 0}, {"listener", ol::areas::kInvite},
                             {"listener", ol::areas::kMute}, {"title address", record}, {"title address", record},
                             {"title address", record}, {"voice engine", static_cast<uint32_t>(calls_.at(7).r3)},
                             {"tick", 0}}))
        << "the wait asks again while the address is still being acquired";
    EXPECT_LT(record, static_cast<uint32_t>(after.r1)) << "the address record is in Init's own frame";
    // With the check above, this bounds the record's start to the 180 bytes below the caller's
    // stack pointer, since record + 36 >= r1 - 144.
    EXPECT_GE(record + 36, static_cast<uint32_t>(after.r1) - 144u);
    ExpectStarted(image_, {kSignIn, kInvite, kMute, kComponent, kEngine, kTick});
    // These words must keep the pattern. The pairs just before and just after a block catch a
    // clear that runs one word too far either way. The voice words listed are ones the start-up
    // does not set, and the core's two words are cleared by a separate function, tested last in
    // this file.
    for (uint32_t a : {st::kAsyncBlock - 4, st::kAsyncBlock + st::kAsyncBlockBytes, st::kLeaderboardBlock - 4,
                       st::kLeaderboardBlock + st::kLeaderboardBlockBytes, ol::local_peer::kRecord - 4,
                       ol::local_peer::kRecord + ol::local_peer::kBytes, 0x826C6AA4u, 0x826C6AC0u, 0x826C72F8u,
                       0x826C7304u, 0x826C7950u, 0x826C7998u, vo::kRecord + 4, vo::kRecord + vo::kHandle,
                       ol::core::kKind, ol::core::kSelection}) {
        EXPECT_EQ(Word(a), kPattern) << "not the start-up's word: 0x" << std::hex << a;
    }
}

TEST_F(OnlineLayer, TheVoiceEngineGetsItsParameterBlockAndModesFromTheImage) {
    FillTouchedWords();
    Run(&sub_8214E190, kComponent);
    // An assertion that stops the test, because the lines below index into the block.
    ASSERT_EQ(params_.size(), vp::kBytes / 4);
    EXPECT_EQ(params_[0], 8u) << "most remote talkers";
    EXPECT_EQ(params_[1], 4u) << "most local talkers";
    EXPECT_EQ(params_[3], 2u) << "local mode count";
    EXPECT_EQ(params_[5], 1u) << "remote mode count";
    // Words 2 and 4 are left out of the fixed values; the mode arrays are compared by content
    // below. The loop index counts words, so the message multiplies by 4 to give the byte offset.
    for (size_t i = 6; i < params_.size(); ++i) EXPECT_EQ(params_[i], 0u) << "+" << 4 * i;
    // The expected modes come from the same scrambled set the fixture writes into the image, so a
    // match shows they were read from guest memory and not built into the code.
    const uint32_t mode_a = tc::TitleWordValue(tc::online_voice_words::kModeA, tc::ConstantSet::kScrambled);
    const uint32_t mode_b = tc::TitleWordValue(tc::online_voice_words::kModeB, tc::ConstantSet::kScrambled);
    EXPECT_EQ(local_modes_, (std::vector<uint32_t>{mode_a, mode_b}));
    EXPECT_EQ(remote_modes_, (std::vector<uint32_t>{mode_b}));
    EXPECT_EQ(thread_handle_, 0u) << "no worker-thread handle";
    // The creation writes straight into the voice record's engine word, with no temporary in
    // between.
    EXPECT_EQ(engine_out_, vo::kRecord + vo::kEngine);
}

// With the runtime's own answers (a fixed listener handle, an address at once,
// the online library started, no voice device) the wait runs once and the
// voice record keeps no engine.
TEST_F(OnlineLayer, InitWithTheRuntimesAnswersWaitsOnceAndKeepsNoEngine) {
    FillTouchedWords();
    // Each new body logs the guest address it is bound to in place of r3, so that the calls can be
    // counted by address afterwards. The address is captured by value because the loop variable is
    // gone by the time the body runs. The tick count is not rebound and still answers kTick.
    for (uint32_t address : {fn::kCreateListener, fn::kTitleAddress, fn::kOnlineStartup, fn::kVoiceEngineCreate}) {
        fakes_.BindBody(address, [this, address](PPCContext& ctx, uint8_t* base) {
            calls_.push_back({"runtime", address});
            if (address == fn::kCreateListener) __real_sub_822952B8(ctx, base);
            if (address == fn::kTitleAddress) __real_sub_82459D50(ctx, base);
            if (address == fn::kOnlineStartup) __real_sub_82575B08(ctx, base);
            if (address == fn::kVoiceEngineCreate) __real_sub_82578C78(ctx, base);
        });
    }
    Run(&sub_8214E190, kComponent);
    size_t waits = 0;
    for (const auto& call : calls_) waits += call.r3 == fn::kTitleAddress;
    EXPECT_EQ(waits, 1u);
    // All three listener words hold the same fixed handle here. The engine word must be 0 and not
    // the fill pattern, and the tick is stored even though no engine came back.
    ExpectStarted(image_, {user::kNotificationListener, user::kNotificationListener, user::kNotificationListener,
                           kComponent, 0, kTick});
}

// Calls the runtime's bodies directly, without the layer or its recording fakes, so it needs only
// a bare image and a context.
TEST(OnlinePlatform, TheVoiceEngineIsRefusedWithoutADeviceAndTheLibraryStarts) {
    test_support::GuestImage image;
    constexpr uint32_t kOut = 0xFFFFFFFCu;  // the out word at the top of the window
    image.Write<uint32_t>(kOut, kPattern);
    PPCContext ctx = test_support::CallerContext(0x40000000u);
    ctx.r4 = 0;
    // The upper half of the 64-bit register holds garbage, as a guest may leave it; the body must
    // take the low 32 bits as the address.
    ctx.r5 = test_support::kHighWordGarbage | kOut;
    __real_sub_82578C78(ctx, image.base());
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), user::kVoiceEngineRefused);
    EXPECT_EQ(image.Read<uint32_t>(kOut), 0u) << "no engine";
    ctx.r5 = 0;
    __real_sub_82578C78(ctx, image.base());
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), user::kVoiceEngineRefused) << "no out word: nothing written";
    __real_sub_82575B08(ctx, image.base());
    EXPECT_EQ(ctx.r3, 0u);
}

// The voice record and the local peer record handed to the engine's creation
// lie at the top of the 4 GiB window.
TEST_F(OnlineLayer, VoiceCreateFillsARecordAtTheTopOfTheWindow) {
    // The subtraction is done in 64 bits and then narrowed, so the record's last byte is
    // 0xFFFFFFFF and the address just past it wraps to 0. The peer record ends exactly where the
    // voice record begins.
    constexpr uint32_t kRecord = static_cast<uint32_t>(0x100000000ull - vo::kBytes);
    constexpr uint32_t kPeer = kRecord - ol::local_peer::kBytes;
    // One loop fills both records and ends when the address wraps to 0. That works only because
    // the start is a multiple of 4.
    for (uint32_t a = kPeer; a != 0; a += 4) SetWord(a, kPattern);
    Run(&sub_8214F6E8, kRecord, kPeer);
    // The out pointer equals the record's address, so the engine word is the record's first word.
    EXPECT_EQ(engine_out_, kRecord);
    EXPECT_EQ(Word(kRecord + vo::kEngine), kEngine);
    EXPECT_EQ(Word(kRecord + vo::kLastSendTick), kTick);
    EXPECT_EQ(Word(kRecord + vo::kLocalPeer), kPeer);
    EXPECT_EQ(Word(kRecord + vo::kHandle), kPattern);
    EXPECT_EQ(Word(kRecord + vo::kLocalPeer - 4), kPattern);
    EXPECT_EQ(Word(kPeer), kPattern) << "the peer record is only pointed at";
    EXPECT_EQ(CallNames(), (Names{"voice engine", "tick"}));
}

// One starting state and what it should lead to. The creates flag stands for three effects
// together: the listener call, the cleared event word and the cleared needed word.
struct ConfigureCase {
    const char* name;
    uint32_t listener_before, component_arg;
    bool creates;
    uint32_t listener_after, component_after;
};

// Adds only the parameter interface, because OnlineLayer already derives from testing::Test and
// TestWithParam would bring in a second copy of that base.
class Configure : public OnlineLayer, public testing::WithParamInterface<ConfigureCase> {};

TEST_P(Configure, StoresTheRangeAndMakesTheListenerOnlyWhenThereIsNone) {
    const ConfigureCase& c = GetParam();
    FillTouchedWords();
    SetWord(si::kListener, c.listener_before);
    // The context is built by hand because Run passes only r3 and r4, while this function takes
    // five arguments in r3 to r7.
    PPCContext ctx = test_support::CallerContext(3);
    ctx.r4 = 7;
    ctx.r5 = 1;
    ctx.r6 = 2;
    // In the zero-component case the full 64-bit register is not zero, only its low word is. A
    // test of the whole register would wrongly replace the current component.
    ctx.r7 = test_support::kHighWordGarbage | c.component_arg;
    sub_8214F1C0(ctx, image_.base());
    EXPECT_EQ(Word(si::kMinSignedIn), 3u);
    EXPECT_EQ(Word(si::kMaxSignedIn), 7u);
    EXPECT_EQ(Word(si::kRequireOnline), 1u);
    EXPECT_EQ(Word(si::kPanes), 2u);
    EXPECT_EQ(Word(si::kComponent), c.component_after);
    EXPECT_EQ(Word(si::kListener), c.listener_after);
    EXPECT_EQ(calls_, (c.creates ? Calls{{"listener", ol::areas::kSignIn}} : Calls{}));
    // The pending events are reset only along with a new listener; with a held one, both words
    // keep what they had.
    EXPECT_EQ(Word(si::kSystemEvents), c.creates ? 0u : kPattern);
    EXPECT_EQ(Word(si::kNeeded), c.creates ? 0u : kPattern);
}

// Only 0 means there is no listener here, so -1 is kept and nothing is created. The sign-in
// shutdown differs: it closes neither 0 nor -1. In the last case the component stays at the fill
// pattern, which stands for the current one.
INSTANTIATE_TEST_SUITE_P(
    Cases, Configure,
    testing::Values(ConfigureCase{"WithoutAListenerOneIsMadeAndTheEventsCleared", 0, kComponent, true, kFirstListener,
                                  kComponent},
                    ConfigureCase{"AHeldListenerIsKept", 0x4C0000AAu, kComponent, false, 0x4C0000AAu, kComponent},
                    ConfigureCase{"AListenerWordOfMinusOneCountsAsHeld", 0xFFFFFFFFu, kComponent, false, 0xFFFFFFFFu,
                                  kComponent},
                    ConfigureCase{"AZeroComponentKeepsTheCurrentOne", 0, 0, true, kFirstListener, kPattern}),
    [](const testing::TestParamInfo<ConfigureCase>& info) { return std::string(info.param.name); });

struct SignInShutdownCase {
    const char* name;
    uint32_t listener;
    bool closes;
};

class SignInShutdown : public OnlineLayer, public testing::WithParamInterface<SignInShutdownCase> {};

// Both words end at 0 in every case, so a -1 listener is also turned into 0, even though nothing
// is closed for it.
TEST_P(SignInShutdown, ClosesAHeldListenerAndForgetsListenerAndComponent) {
    const SignInShutdownCase& c = GetParam();
    SetWord(si::kListener, c.listener);
    SetWord(si::kComponent, kComponent);
    Run(&sub_8214F240);
    EXPECT_EQ(calls_, (c.closes ? Calls{{"close", c.listener}} : Calls{}));
    EXPECT_EQ(Word(si::kListener), 0u);
    EXPECT_EQ(Word(si::kComponent), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, SignInShutdown,
                         testing::Values(SignInShutdownCase{"AHeldListenerIsClosed", 0x4E4F4C53u, true},
                                         SignInShutdownCase{"NoListenerClosesNothing", 0, false},
                                         SignInShutdownCase{"MinusOneClosesNothing", 0xFFFFFFFFu, false}),
                         [](const testing::TestParamInfo<SignInShutdownCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(OnlineLayer, ShutdownClosesTheThreeListenersOnceAndASecondShutdownNothing) {
    FillTouchedWords();
    Run(&sub_8214E190, kComponent);
    calls_.clear();
    Run(&sub_8214E240);
    // The closing order is not the creation order: the sign-in listener is made first and closed
    // last.
    EXPECT_EQ(calls_, (Calls{{"close", kInvite}, {"close", kMute}, {"close", kSignIn}}))
        << "the invitation and mute-list listeners, then the sign-in monitor's";
    for (uint32_t a : {st::kInviteListener, st::kMuteListener, si::kListener, si::kComponent})
        EXPECT_EQ(Word(a), 0u) << std::hex << a;
    // The component is held in two words. Shutdown clears the sign-in monitor's and leaves this
    // one.
    EXPECT_EQ(Word(st::kGameComponent), kComponent) << "the invitation poll's component word stays";
    calls_.clear();
    Run(&sub_8214E240);
    EXPECT_EQ(calls_, Calls{}) << "no handle is closed twice";
}

TEST_F(OnlineLayer, ShutdownWithoutAStartUpClosesNothing) {
    // Both values that mean no handle are tried, and all three words are set again for each pass.
    for (uint32_t none : {0u, 0xFFFFFFFFu}) {
        for (uint32_t a : {st::kInviteListener, st::kMuteListener, si::kListener}) SetWord(a, none);
        Run(&sub_8214E240);
        EXPECT_EQ(calls_, Calls{}) << "listener words of " << none;
    }
}

TEST_F(OnlineLayer, ASecondStartUpChangesNothing) {
    FillTouchedWords();
    Run(&sub_8214E190, kComponent);
    calls_.clear();
    // A request in flight and a command in progress since the first start-up.
    SetWord(st::kAsyncBlock, 997);
    // Nonzero marks that a repeated clear would wipe out.
    SetWord(st::kRequestState, 0x1000);
    SetWord(ol::local_peer::kRecord + 12, 0x01000000u);
    {
        test_support::LogFileCapture log;
        // A different component is passed, so that keeping the first one can be seen in the checks
        // below.
        Run(&sub_8214E190, 0x4A0D0020u);
        EXPECT_NE(log.Text().find("online: the online layer is started already; a second start-up changes nothing"),
                  std::string::npos);
    }
    EXPECT_EQ(calls_, Calls{}) << "no listener, engine or address asked for again";
    EXPECT_EQ(Word(st::kAsyncBlock), 997u);
    EXPECT_EQ(Word(st::kRequestState), 0x1000u);
    EXPECT_EQ(Word(ol::local_peer::kRecord + 12), 0x01000000u);
    EXPECT_EQ(Word(st::kGameComponent), kComponent);
    EXPECT_EQ(Word(si::kComponent), kComponent);

    // After a shutdown the layer starts again.
    Run(&sub_8214E240);
    calls_.clear();
    Run(&sub_8214E190, 0x4A0D0020u);
    // Compared by name only, since the listener handles go on counting from the first start-up. No
    // pending answers are set, so the address is asked for once.
    EXPECT_EQ(CallNames(), (Names{"listener", "online startup", "listener", "listener", "title address",
                                  "voice engine", "tick"}));
    EXPECT_EQ(Word(st::kGameComponent), 0x4A0D0020u);
}

TEST_F(OnlineLayer, CoreCreateClearsTheKindAndSelectionWordsOnly) {
    FillTouchedWords();
    Run(&sub_8225FB70);
    EXPECT_EQ(Word(ol::core::kKind), 0u);
    EXPECT_EQ(Word(ol::core::kSelection), 0u);
    // The words on either side of the pair must survive, which holds the clear to exactly these
    // two.
    EXPECT_EQ(Word(ol::core::kKind - 4), kPattern);
    EXPECT_EQ(Word(ol::core::kSelection + 4), kPattern) << "the invitation flag is not the core's";
    EXPECT_EQ(calls_, Calls{});
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace online_layer_test
