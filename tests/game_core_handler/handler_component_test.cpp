// The handler component: its record and registrations, its release, its
// shut-down message, the post-effect set-up under the device lock and the flip.
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/flags.h"
#include "graphics/video_output.h"
#include "graphics/video_output/test_access.h"
#include "handler_fixture.h"

namespace handler_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr uint32_t kClassTable = 0x82000F20u;
constexpr uint32_t kDeferredCallRun = 0x82094B10u;
constexpr uint32_t kFree = 0x825A9B58u;
constexpr uint32_t kDelegateClass = 0x82002850u;
// The first word a delegate holds once released; a live one holds kDelegateClass.
constexpr uint32_t kDelegateBase = 0x82000ABCu;

// Surrounds a component record with fakes for the job pool, the interface that returns it and the
// scheduler. The fakes write to log_ as they are called, so the tests can check the order of calls
// as well as their arguments. The constructor only prepares memory and fakes; a test that wants a
// constructed component calls sub_82098630 itself.
class Component : public HandlerTest {
protected:
    Component() {
        component_ = Scratch(48);
        // Filling the record first lets a test tell a field that was set to zero from one that was
        // never written.
        for (uint32_t i = 0; i < 48; ++i) Write<uint8_t>(component_ + i, 0xCD);
        pool_ = Object({0, Fake("", [this](PPCContext& ctx, uint8_t*) {
                            log_.push_back("submit " + Hex(ctx.r4) + " " + Hex(ctx.r5));
                        })});
        interface_ = Object({0, Fake("", [this](PPCContext& ctx, uint8_t*) {
                                 log_.push_back("job pool r5=" + Hex(ctx.r5));
                                 // no_pool_ is read when the call comes, so a test can still set
                                 // it after the fixture is built.
                                 ctx.r3 = no_pool_ ? 0 : pool_;
                             })});
        // The delegate's three words are copied into the log during the call, because its first
        // word has changed by the time the constructor returns. Its address is kept in delegates_
        // so that change can be checked afterwards.
        auto registration = [this](const char* kind) {
            return Fake("", [this, kind](PPCContext& ctx, uint8_t*) {
                const uint32_t d = static_cast<uint32_t>(ctx.r5);
                delegates_.push_back(d);
                log_.push_back(std::string(kind) + " " + std::to_string(Read<uint32_t>(static_cast<uint32_t>(ctx.r4))) +
                               " {" + Hex(Read<uint32_t>(d)) + " " + Hex(Read<uint32_t>(d + 4)) + " " +
                               Hex(Read<uint32_t>(d + 8)) + "}");
            });
        };
        const uint32_t add_listener = registration("listener");
        const uint32_t add_tick = registration("tick");
        auto removal = [this](const char* kind) {
            return Fake("", [this, kind](PPCContext& ctx, uint8_t*) {
                log_.push_back(std::string("remove ") + kind + " " +
                               std::to_string(Read<uint32_t>(static_cast<uint32_t>(ctx.r4))));
            });
        };
        // The position in this list decides which fake answers, so the order add listener, add
        // tick, remove listener, remove tick must match the entries the component calls.
        scheduler_ = Object({0, add_listener, add_tick, removal("listener"), removal("tick")});
        BindAt(kDeferredCallRun, "", [this](PPCContext& ctx, uint8_t*) { log_.push_back("run " + Hex(ctx.r3)); });
        // The constructor's second argument points at two words: the scheduler, then the interface
        // that ends up at +4 of the record.
        arguments_ = Scratch(8);
        Write<uint32_t>(arguments_, scheduler_);
        Write<uint32_t>(arguments_ + 4, interface_);
    }

    uint32_t component_ = 0, pool_ = 0, interface_ = 0, scheduler_ = 0, arguments_ = 0;
    std::vector<uint32_t> delegates_;
    bool no_pool_ = false;
};

TEST_F(Component, ConstructionBuildsTheRecord) {
    const PPCContext after = Call(&sub_82098630, component_, arguments_);
    EXPECT_EQ(after.r3, component_);
    // The words at +32 to +40 form a delegate of the same shape as the registered ones: class,
    // component, function.
    const std::vector<std::pair<uint32_t, uint32_t>> words = {
        {0, kClassTable}, {4, interface_}, {8, 0x820066DCu}, {12, 0x82002908u}, {16, 0}, {20, 0},
        {28, 0xCDCDCDCDu},  // the pool's completion interface: the attach sets it
        {32, kDelegateClass}, {36, component_}, {40, 0x82096330u}};
    for (const auto& [offset, value] : words) EXPECT_EQ(Read<uint32_t>(component_ + offset), value) << "+" << offset;
    EXPECT_EQ(Read<uint8_t>(component_ + 24), 0) << "cancelled";
    EXPECT_EQ(Read<uint8_t>(component_ + 25), 1) << "the submission flag";
    EXPECT_EQ(Read<uint8_t>(component_ + 26), 0) << "pending";
}

TEST_F(Component, ConstructionRunsSlotZeroOnAPoolThenRegistersItsHandlers) {
    Call(&sub_82098630, component_, arguments_);
    // What is submitted and run is the object embedded at +8 of the record, not the record itself.
    const std::string call = Hex(component_ + 8);
    const std::string self = Hex(component_);
    EXPECT_EQ(log_, (std::vector<std::string>{"job pool r5=1", "submit " + call + " 1", "run " + call,
                                              "tick 3 {82002850 " + self + " 82096340}",
                                              "tick 20 {82002850 " + self + " 82096350}",
                                              "listener 8 {82002850 " + self + " 82096320}"}));
    // At registration the log caught 82002850 in this word; after the call the same address holds
    // 82000ABC.
    for (uint32_t d : delegates_) EXPECT_EQ(Read<uint32_t>(d), kDelegateBase) << "the stack delegate is released";
}

TEST_F(Component, WithoutAJobPoolTheSetUpIsSkippedAndTheHandlersStillRegister) {
    no_pool_ = true;
    Call(&sub_82098630, component_, arguments_);
    const std::string call = Hex(component_ + 8);
    // One entry fewer than the six logged with a pool: the submit line is missing, so the run
    // follows directly after the pool request.
    ASSERT_EQ(log_.size(), 5u);
    EXPECT_EQ(log_[1], "run " + call) << "nothing submitted";
    EXPECT_EQ(log_[4].substr(0, 10), "listener 8");
}

struct ReleaseCase {
    const char* name;
    uint32_t flags;
    bool freed;
};

class Release : public Component, public testing::WithParamInterface<ReleaseCase> {};

// Constructs the component first, so the words checked at +8, +12 and +32 must have been changed
// by the release: +8, for example, goes from 820066DC to 82000EB8. The word at +0 stays the class
// table.
TEST_P(Release, StoresTheBaseTablesAndFreesOnBitZero) {
    std::vector<uint32_t> freed;
    // The fake only notes the address, so the record can still be read after it has been "freed".
    BindAt(kFree, "", [&](PPCContext& ctx, uint8_t*) { freed.push_back(static_cast<uint32_t>(ctx.r3)); });
    Call(&sub_82098630, component_, arguments_);
    const PPCContext after = Call(&sub_820987E8, component_, GetParam().flags);
    EXPECT_EQ(after.r3, component_);
    EXPECT_EQ(Read<uint32_t>(component_), kClassTable);
    EXPECT_EQ(Read<uint32_t>(component_ + 8), 0x82000EB8u);
    EXPECT_EQ(Read<uint32_t>(component_ + 12), 0x82000AB4u);
    EXPECT_EQ(Read<uint32_t>(component_ + 32), kDelegateBase);
    EXPECT_EQ(freed, GetParam().freed ? std::vector<uint32_t>{component_} : std::vector<uint32_t>{});
}

// Flags 2 and 3 differ only in bit zero, which shows that this bit alone decides the free among
// the values tried.
INSTANTIATE_TEST_SUITE_P(Flags, Release,
                         testing::Values(ReleaseCase{"KeepsTheBlockWithoutFlags", 0, false},
                                         ReleaseCase{"FreesWithBitZero", 1, true},
                                         ReleaseCase{"OtherBitsDoNotFree", 2, false},
                                         ReleaseCase{"FreesWithBitZeroAmongOthers", 3, true}),
                         [](const testing::TestParamInfo<ReleaseCase>& info) { return std::string(info.param.name); });

struct MessageCase {
    const char* name;
    uint32_t message;
    std::vector<std::string> removals;
};

class Message : public Component, public testing::WithParamInterface<MessageCase> {};

// The component is not constructed here, so the log holds nothing but what the message caused. The
// message is passed by address, and the order of the removals is checked too.
TEST_P(Message, OnlyShutDownRemovesTheThreeHandlers) {
    const uint32_t message = Scratch(4);
    Write<uint32_t>(message, GetParam().message);
    Call(&sub_82096220, component_, scheduler_, message);
    EXPECT_EQ(log_, GetParam().removals);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, Message,
    testing::Values(MessageCase{"RestartChangesNothing", 0, {}},
                    MessageCase{"ShutDownRemovesTicks3And20ThenListener8", 1,
                                {"remove tick 3", "remove tick 20", "remove listener 8"}},
                    MessageCase{"OtherMessagesChangeNothing", 2, {}}),
    [](const testing::TestParamInfo<MessageCase>& info) { return std::string(info.param.name); });

// The post-effect set-up with the translated video output's lock (whose
// entries log "lock" and "unlock") or the native one, which leaves the lock
// free, the device unowned and the caller's device word cleared.
class PostEffects : public HandlerTest, public testing::WithParamInterface<bool> {
protected:
    static constexpr uint32_t kVideoOutput = 0x40A01000u, kDevice = 0x40A02000u;
    // Lies at 40A04A08; the native lock's ownership is observed through this word.
    static constexpr uint32_t kOwnerWord = kDevice + 0x2A08;

    void SetUp() override {
        FLAGS_native_video_output_storage_().set(GetParam());
        // Done in both SetUp and TearDown, so that lock state does not carry over from one test to
        // another.
        graphics::video_output::test_access::ForgetLocks();
        BindAt(0x8258D8C8u, "", [this](PPCContext& ctx, uint8_t*) {
            log_.push_back("lock " + Hex(ctx.r3));
            // The translated lock returns the device in r3, and the set-up must pass that on to
            // the chain.
            ctx.r3 = kDevice;
        });
        BindAt(0x8258D908u, "", [this](PPCContext& ctx, uint8_t*) {
            log_.push_back("unlock " + Hex(ctx.r3) + " device word " +
                           Hex(Read<uint32_t>(static_cast<uint32_t>(ctx.r4))));
        });
        // Only the native lock needs a constructed video output, with its device at +140. The
        // owner word starts at 1234 so that both taking and releasing the device leave a visible
        // change.
        if (GetParam()) {
            graphics::video_output::Construct(image_.base(), kVideoOutput);
            Write<uint32_t>(kVideoOutput + 140, kDevice);
            Write<uint32_t>(kOwnerWord, 0x1234);
        }
    }
    void TearDown() override {
        graphics::video_output::test_access::ForgetLocks();
        // The flag outlives the test, so it is put to true whichever way the parameter set it.
        FLAGS_native_video_output_storage_().set(true);
    }
};

// The set-up reaches the video output in two steps: the interface at +4 of the component returns
// the services object, and that returns the video output.
TEST_P(PostEffects, AreSetUpWithTheDeviceUnderTheVideoOutputsLock) {
    const uint32_t services = Object({0, 0, 0, Fake("video output", [](PPCContext& ctx, uint8_t*) {
                                          ctx.r3 = kVideoOutput;
                                      })});
    const uint32_t owner = Object({0, 0, Fake("services", [&](PPCContext& ctx, uint8_t*) { ctx.r3 = services; })});
    const uint32_t component = Scratch(48);
    Write<uint32_t>(component + 4, owner);
    std::vector<uint32_t> owners;
    fakes_.BindBody(0x82138C38u, [&](PPCContext& ctx, uint8_t*) {  // PostEffects::CreateShared
        log_.push_back("chain " + Hex(ctx.r3));
        // Samples the owner word while the chain runs, since after the call it can only show the
        // released state.
        owners.push_back(Read<uint32_t>(kOwnerWord));
    });
    Call(&sub_820962B8, component);
    if (GetParam()) {
        // The lock and unlock fakes are bound in this case as well, so their absence from the log
        // shows the native lock was used instead.
        EXPECT_EQ(log_, (std::vector<std::string>{"services", "video output", "chain 40A02000"}));
        ASSERT_EQ(owners.size(), 1u);
        EXPECT_NE(owners[0], 0x1234u) << "the chain runs while this thread owns the device";
        EXPECT_EQ(Read<uint32_t>(kOwnerWord), 0u);
        EXPECT_EQ(graphics::video_output::test_access::HoldersOf(kVideoOutput), 0);
    } else {
        // The unlock entry shows that it receives the address of a word still holding the device.
        EXPECT_EQ(log_, (std::vector<std::string>{"services", "video output", "lock 40A01000", "chain 40A02000",
                                                  "unlock 40A01000 device word 40A02000"}));
    }
}

INSTANTIATE_TEST_SUITE_P(VideoOutput, PostEffects, testing::Bool(),
                         [](const auto& info) { return info.param ? "Native" : "Translated"; });

// A tail call leaves no trace of the function in between: the target sees the caller's own return
// address in lr and the starting stack pointer in r1, with r3 passed through. An ordinary call
// would put a different return address in lr.
TEST_F(HandlerTest, FlipHandsOverToTheEnginesFrameFlipAsATailCall) {
    std::vector<uint64_t> seen;
    BindAt(0x82589A78u, "flip", [&](PPCContext& ctx, uint8_t*) { seen = {ctx.r3, ctx.lr, ctx.r1}; });
    Call(&sub_82096218, 0x40B00000u);
    EXPECT_EQ(log_, std::vector<std::string>{"flip"});
    EXPECT_EQ(seen, (std::vector<uint64_t>{0x40B00000u, kCallerReturn, test_support::MakeContext().r1}));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace handler_test
