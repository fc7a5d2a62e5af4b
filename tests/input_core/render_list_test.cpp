// The render list component: the order of its constructor's calls, its
// registrations, its frame message and its withdrawal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input_core/input_fixture.h"
#include "support/stand_in.h"

QEL_TEST_STAND_IN(8258CD28)  // CommandList::CreateBuffers
QEL_TEST_STAND_IN(82178B28)  // PrimitiveQuads::SetTargets
QEL_TEST_STAND_IN(8258D8C8)  // VideoOutput::LockDevice
QEL_TEST_STAND_IN(8258D908)  // VideoOutput::UnlockDevice
QEL_TEST_STAND_IN(8258D958)  // VideoOutput::BeginFrame
QEL_TEST_STAND_IN(82591238)  // RenderBuckets::Replay

namespace input_core_test {
namespace {
namespace QEL_TEST_UNIT {

// Inside the component, offset 4 holds the graphics object, the render list starts at 8 and the
// command buffers at 64; the checks below use these offsets.
constexpr uint32_t kComponent = test_support::kScratch + 0x8000;
constexpr uint32_t kGraphics = test_support::kScratch + 0x8100;
constexpr uint32_t kVideo = test_support::kScratch + 0x8200;
constexpr uint32_t kOutput = test_support::kScratch + 0x8300;
constexpr uint32_t kSender = test_support::kScratch + 0x8400;
constexpr uint32_t kTables = test_support::kScratch + 0x9000;  // a table per object, 0x40 apart
constexpr uint32_t kDevice = 0x0DE71CE0;
constexpr uint32_t kValueWord = test_support::kScratch + 0x8500;

// Fakes: the graphics objects' slots and the graphics library's functions.
constexpr uint32_t kGraphicsVideo = 0x82FE0004;   // G slot 1 -> S
// The low byte of each fake slot address is its slot number times four, so 0x82FE0214 stands for
// slot 5.
constexpr uint32_t kVideoRegister = 0x82FE0104;   // S slot 1
constexpr uint32_t kVideoWithdraw = 0x82FE0108;   // S slot 2
constexpr uint32_t kVideoOutput = 0x82FE010C;     // S slot 3 -> O
constexpr uint32_t kBuffersSlot0 = 0x82FE0200;
constexpr uint32_t kBuffersSlot2 = 0x82FE0208;
constexpr uint32_t kBuffersSlot5 = 0x82FE0214;
constexpr uint32_t kBuffersSlot6 = 0x82FE0218;  // the per-update handler's
constexpr uint32_t kSenderOutput = 0x82FE030C;    // the sender's slot 3 -> its video output
constexpr uint32_t kSenderVideoOutput = test_support::kScratch + 0x8600;
constexpr uint32_t kReplay = 0x82591238;
constexpr uint32_t kWithdrawUpdate = 0x82FF0410;  // R slot 4
constexpr uint32_t kWithdrawMessage = 0x82FF030C; // R slot 3

// The library functions reached by construction, followed by the two that the update and the frame
// call. The fixture gives a plain fake to those that need no special behaviour.
const std::vector<uint32_t> kLibrary = {0x825915E0, 0x8258D8C8, 0x8258CD28, 0x82178B28, 0x82589E78,
                                        0x82591858, 0x8258D908, 0x82591838, 0x8258D958};

class RenderList : public testing::Test {
protected:
    RenderList() {
        // Writes a table's address into the object's first word and fills only the listed slots.
        auto table = [&](uint32_t object, uint32_t index, std::initializer_list<std::pair<uint32_t, uint32_t>> slots) {
            const uint32_t t = kTables + 0x40 * index;
            input_.image.Write<uint32_t>(object, t);
            for (auto [slot, fake] : slots) input_.image.Write<uint32_t>(t + 4 * slot, fake);
        };
        table(kGraphics, 0, {{1, kGraphicsVideo}});
        table(kVideo, 1, {{1, kVideoRegister}, {2, kVideoWithdraw}, {3, kVideoOutput}});
        // Index 2 is skipped because the table at kTables + 0x80 belongs to the command buffers
        // and is installed by their constructor's fake below.
        table(kSender, 3, {{3, kSenderOutput}});
        // Offsets 16 and 12 are the registry table's slots 4 and 3, used only when the component
        // withdraws.
        input_.image.Write<uint32_t>(kRegistryTable + 16, kWithdrawUpdate);
        input_.image.Write<uint32_t>(kRegistryTable + 12, kWithdrawMessage);
        input_.fakes.Bind(kWithdrawUpdate);
        input_.fakes.Bind(kWithdrawMessage);
        // Captured during the call, so the video service's registration joins the registry's two
        // in one ordered list. The record cannot be read later, because its table word is
        // overwritten after the call.
        input_.fakes.Bind(kVideoRegister, [this](PPCContext& ctx, uint8_t* base) { input_.Capture(ctx, base); });
        input_.fakes.Bind(kVideoWithdraw);
        // These return values form the chain the component follows: graphics object to video
        // service to video output.
        input_.fakes.Bind(kGraphicsVideo, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kVideo; });
        input_.fakes.Bind(kVideoOutput, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kOutput; });
        input_.fakes.Bind(kSenderOutput, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kSenderVideoOutput; });
        for (uint32_t fake : {kBuffersSlot0, kBuffersSlot2, kBuffersSlot5, kBuffersSlot6}) input_.fakes.Bind(fake);
        // The command-buffer constructor gives B its table.
        input_.fakes.Bind(0x825915E0, [](PPCContext& ctx, uint8_t* base) {
            const uint32_t t = kTables + 0x80;
            // r3 is the object under construction. Its table is installed here rather than in the
            // fixture, so the slots can be called only once the constructor has run. Slot 5 is at
            // byte 20 and slot 6 at 24.
            guest::store_be<uint32_t>(base, static_cast<uint32_t>(ctx.r3), t);
            guest::store_be<uint32_t>(base, t, kBuffersSlot0);
            guest::store_be<uint32_t>(base, t + 8, kBuffersSlot2);
            guest::store_be<uint32_t>(base, t + 20, kBuffersSlot5);
            guest::store_be<uint32_t>(base, t + 24, kBuffersSlot6);
        });
        // The video output's lock and unlock are listed functions without a translation yet.
        input_.fakes.BindBody(0x8258D8C8, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kDevice; });
        input_.fakes.BindBody(0x8258D908);
        // CommandList::CreateBuffers is translated and called directly: its stand-in runs the fake.
        input_.fakes.BindBody(0x8258CD28);
        // So is PrimitiveQuads::SetTargets.
        input_.fakes.BindBody(0x82178B28);
        // And RenderBuckets::Replay, which the frame calls.
        input_.fakes.BindBody(kReplay);
        // The excluded addresses already have behaviour bound above, which a plain fake is not
        // meant to replace.
        for (uint32_t address : kLibrary)
            if (address != 0x825915E0 && address != 0x8258D8C8 && address != 0x8258D908 && address != 0x8258CD28 &&
                address != 0x82178B28)
                input_.fakes.Bind(address);
        // The constructor takes the graphics object from the second word of its record.
        input_.image.Write<uint32_t>(kRecord + 4, kGraphics);
        input_.image.Write<uint32_t>(kComponent + 8 + 36, 0x77777777);  // a list word construction leaves alone
    }
    // Runs the translated constructor, which must return the component in r3. ASSERT_EQ leaves
    // only this helper on failure, so the calling test carries on.
    void Construct() {
        PPCContext ctx = MakeContext();
        ctx.r3 = kComponent;
        ctx.r4 = kRecord;
        sub_82098A98(ctx, input_.image.base());
        ASSERT_EQ(ctx.r3, kComponent);
    }
    // The calls made so far, as guest addresses in order.
    std::vector<uint32_t> Order() const {
        std::vector<uint32_t> out;
        for (const auto& call : input_.fakes.Calls()) out.push_back(call.address);
        return out;
    }
    uint32_t Word(uint32_t address) const { return input_.Word(address); }

    Switches switches_{true, true};
    InputImage input_;
};

TEST_F(RenderList, TheConstructorCallsInItsOrder) {
    Construct();
    // Nothing calls the buckets' slot 0, their deleting destructor.
    const std::vector<uint32_t> expected = {
        0x825915E0, kGraphicsVideo, kVideoOutput, 0x8258D8C8, 0x8258CD28, 0x82178B28,
        0x82589E78, 0x82591858, 0x8258D908, kGraphicsVideo, kVideoRegister, kRegisterUpdate, kRegisterMessage};
    EXPECT_EQ(Order(), expected);
    EXPECT_EQ(Word(kComponent), 0x82000F3Cu);
    EXPECT_EQ(Word(kComponent + 4), kGraphics);
    EXPECT_EQ(Word(kComponent + 8), 0x8206C080u);
    EXPECT_EQ(Word(kComponent + 8 + 36), 0x77777777u);
    // Two global words point at the list and two at the command buffers, so each object is
    // published twice.
    EXPECT_EQ(Word(0x8296B918), kComponent + 8);
    EXPECT_EQ(Word(0x8296B91C), kComponent + 64);
    EXPECT_EQ(Word(0x82970BD8), kComponent + 8);
    EXPECT_EQ(Word(0x82970BD4), kComponent + 64);
}

TEST_F(RenderList, TheConstructorPassesItsArguments) {
    Construct();
    const auto sized = input_.fakes.CallsTo(0x8258CD28);
    ASSERT_EQ(sized.size(), 1u);
    EXPECT_EQ(sized[0].at_entry.r3, kComponent + 8);
    // The size is passed alongside the list, kComponent + 8, not the component itself.
    EXPECT_EQ(sized[0].at_entry.r4, 512000u);
    const auto setup = input_.fakes.CallsTo(0x82589E78);
    ASSERT_EQ(setup.size(), 1u);
    EXPECT_EQ(setup[0].at_entry.r3, kDevice);
    EXPECT_EQ(setup[0].at_entry.r4, 0x200000u);
    EXPECT_EQ(setup[0].at_entry.r5, 0x4000u);
    const auto unlock = input_.fakes.CallsTo(0x8258D908);
    ASSERT_EQ(unlock.size(), 1u);
    EXPECT_EQ(unlock[0].at_entry.r3, kOutput);
    // Unlock receives the address of a word holding the device, not the device, hence the extra
    // read through r4.
    EXPECT_EQ(Word(static_cast<uint32_t>(unlock[0].at_entry.r4)), kDevice);
    const auto handles = input_.fakes.CallsTo(0x82178B28);
    EXPECT_EQ(handles[0].at_entry.r3, kComponent + 64);
    EXPECT_EQ(handles[0].at_entry.r4, kComponent + 8);

    // Video service id 1, then the registry's ids 18 and 5, each record {0x82002850, component, handler}.
    ASSERT_EQ(input_.registrations.size(), 3u);
    // The expected ids and handlers are in call order, so swapping two registrations in the
    // constructor fails here.
    const uint32_t ids[] = {1, 18, 5};
    const uint32_t handlers[] = {0x82098940, 0x820988C8, 0x820989A8};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(input_.registrations[i].id, ids[i]);
        EXPECT_EQ(input_.registrations[i].table, 0x82002850u);
        EXPECT_EQ(input_.registrations[i].object, kComponent);
        EXPECT_EQ(input_.registrations[i].handler, handlers[i]);
    }
    // The record is reached through r5 of the captured call and read only now, after construction,
    // so it shows the final table while the captured registrations show the one in force during
    // the call.
    const uint32_t record = static_cast<uint32_t>(input_.fakes.CallsTo(kRegisterMessage)[0].at_entry.r5);
    EXPECT_EQ(Word(record), 0x82000ABCu) << "the record's table is overwritten after the call";
}

// The per-update step flips the list to its other buffer, keeps the slots the
// last update used, then steps the frame and the command buffers.
TEST_F(RenderList, BeginUpdateFlipsTheListThenStepsTheBuffers) {
    Construct();
    const uint32_t list = kComponent + 8;
    // The current buffer index is 1 and the two bases differ, so flipping to 0 must select the
    // word at offset 24, not the one at 28. The 37 slots in use move from offset 12 to 16, and the
    // count restarts at 0.
    input_.image.Write<uint32_t>(list + 4, 1);
    input_.image.Write<uint32_t>(list + 24, 0x4A000000);
    input_.image.Write<uint32_t>(list + 28, 0x4B000000);
    input_.image.Write<uint32_t>(list + 12, 37);
    // Construction already made calls, so only those after this count belong to the step under
    // test.
    const size_t before = input_.fakes.Calls().size();
    PPCContext ctx = MakeContext();
    ctx.r3 = kComponent;
    sub_820988C8(ctx, input_.image.base());
    EXPECT_EQ(Word(list + 4), 0u);
    EXPECT_EQ(Word(list + 32), 0x4A000000u) << "the write base is the new buffer's";
    EXPECT_EQ(Word(list + 16), 37u);
    EXPECT_EQ(Word(list + 12), 0u);
    const std::vector<uint32_t> order = Order();
    EXPECT_EQ(std::vector<uint32_t>(order.begin() + static_cast<long>(before), order.end()),
              (std::vector<uint32_t>{0x82591838, kBuffersSlot6, kBuffersSlot2}));
    // The handler must run on the command buffers at offset 64, not on the component that received
    // the update.
    EXPECT_EQ(input_.fakes.CallsTo(kBuffersSlot6).back().at_entry.r3, kComponent + 64);
}

// The render thread's frame: the sender's video output begins its frame, the
// buckets capture the targets and then replay the frame onto the device with
// the video output, in that order.
TEST_F(RenderList, RenderFrameBeginsCapturesAndReplays) {
    Construct();
    const size_t before = input_.fakes.Calls().size();
    PPCContext ctx = MakeContext();
    ctx.r3 = kComponent;
    // The sender is an object with a table of its own. Its output differs from the one used in
    // construction, so a frame that reused the constructor's output would be noticed.
    ctx.r4 = kSender;
    ctx.r5 = kDevice;
    sub_82098940(ctx, input_.image.base());
    const std::vector<uint32_t> order = Order();
    EXPECT_EQ(std::vector<uint32_t>(order.begin() + static_cast<long>(before), order.end()),
              (std::vector<uint32_t>{kSenderOutput, 0x8258D958, kBuffersSlot5, kReplay}));
    const auto step = input_.fakes.CallsTo(0x8258D958);
    ASSERT_EQ(step.size(), 1u);
    EXPECT_EQ(step[0].at_entry.r3, kSenderVideoOutput);
    const auto slot5 = input_.fakes.CallsTo(kBuffersSlot5);
    ASSERT_EQ(slot5.size(), 1u);
    EXPECT_EQ(slot5[0].at_entry.r3, kComponent + 64);
    EXPECT_EQ(slot5[0].at_entry.r4, kDevice);
    const auto replay = input_.fakes.CallsTo(kReplay);
    ASSERT_EQ(replay.size(), 1u);
    EXPECT_EQ(replay[0].at_entry.r3, kComponent + 64);
    EXPECT_EQ(replay[0].at_entry.r4, kDevice);
    // The replay must get the output that came from the sender, the same one whose frame was
    // begun, along with the device handed in through r5.
    EXPECT_EQ(replay[0].at_entry.r5, kSenderVideoOutput);
}

TEST_F(RenderList, UnregisterWithdrawsOnlyForTheValueOne) {
    Construct();
    // The values that must do nothing go first. Each run makes four calls if it withdraws, so a
    // single withdrawal in total, together with the last four calls, proves that only the value 1
    // acted.
    for (uint32_t value : {0u, 7u, 1u}) {
        input_.image.Write<uint32_t>(kValueWord, value);
        PPCContext ctx = MakeContext();
        ctx.r3 = kComponent;
        ctx.r4 = kRegistry;
        ctx.r5 = kValueWord;
        sub_820989A8(ctx, input_.image.base());
    }
    const auto order = Order();
    // Taking the last four is within range because construction alone has already recorded more
    // calls than that.
    const std::vector<uint32_t> tail(order.end() - 4, order.end());
    EXPECT_EQ(tail, (std::vector<uint32_t>{kGraphicsVideo, kVideoWithdraw, kWithdrawUpdate, kWithdrawMessage}));
    EXPECT_EQ(input_.fakes.CallsTo(kWithdrawUpdate).size(), 1u);
    // Each withdrawal passes the address of its id in r4. The ids match those registered: 1 with
    // the video service, 18 for the update and 5 for the message.
    EXPECT_EQ(Word(static_cast<uint32_t>(input_.fakes.CallsTo(kWithdrawUpdate)[0].at_entry.r4)), 18u);
    EXPECT_EQ(Word(static_cast<uint32_t>(input_.fakes.CallsTo(kWithdrawMessage)[0].at_entry.r4)), 5u);
    EXPECT_EQ(Word(static_cast<uint32_t>(input_.fakes.CallsTo(kVideoWithdraw)[0].at_entry.r4)), 1u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace input_core_test
