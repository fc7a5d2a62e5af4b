// The small functions and the adapters' edges: CameraPasses::Mode and
// SetMode in both forms, Camera::~Camera, and what each callee of the
// set-up's adapters sees (r3, LR, r1 and the back chain above it) and what
// the adapters leave in the registers.
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <tuple>

#include "cameras/flags.h"
#include "cameras/passes_hooks.h"
#include "guest/fp_mode.h"
#include "passes_fixture.h"
#include "qel_pch.h"
#include "records/camera_pass.h"
#include "records/library_camera.h"
#include "support/scoped_switch.h"
#include "support/title_constants.h"

namespace passes_test {
namespace {
namespace QEL_TEST_UNIT {

namespace cp = camera_pass;
namespace cps = camera_passes;
namespace cw = camera_passes::words;
namespace su = camera_passes::set_up;
using test_support::ChangedAddresses;
using test_support::ScopedSwitch;
using test_support::camera::CallLogOf;
using test_support::camera::ConstantSet;
using test_support::camera::MakeCameraImage;

// Registers are 64 bits wide, while guest addresses and words are 32, so comparisons with an
// address or a stored word go through the low half.
uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// --- CameraPasses::Mode ---

struct ModeCase {
    const char* name;
    // The whole register is kept, so that a row can put garbage above the low word.
    uint64_t r3;
    uint32_t mode_word;
    // Compared with all 64 bits of r3, so a mode word that came back sign-extended would fail.
    uint64_t expected;
};

// Setting 1 answers with the mode word and the other settings listed answer with 64 one bits. An
// all-ones mode word is the close case: under setting 1 it must come back as 0x00000000FFFFFFFF,
// which differs from the ~0 of setting 0 in the upper half alone. With r3 = 0xFFFFFFFF00000001 and
// the word 7, the low half selects setting 1 and the answer is 7.
constexpr ModeCase kModeCases[] = {
    {"Setting1GivesMode0", 1, 0, 0},
    {"Setting1GivesMode1", 1, 1, 1},
    {"Setting1GivesAnAllOnesWordZeroExtended", 1, 0xFFFFFFFFu, 0x00000000FFFFFFFFull},
    {"Setting1ReadsOnlyTheLowWordOfR3", 0xFFFFFFFF00000001ull, 7, 7},
    {"Setting0GivesAll64Bits", 0, 1, ~0ull},
    {"Setting2GivesAll64Bits", 2, 1, ~0ull},
    {"Setting5GivesAll64Bits", 5, 0, ~0ull},
    {"SettingMinus1GivesAll64Bits", 0xFFFFFFFFu, 1, ~0ull},
};

class ModeOf : public testing::TestWithParam<std::tuple<ModeCase, bool>> {};

TEST_P(ModeOf, AnswersInR3AndWritesNothing) {
    const auto& [c, native] = GetParam();
    const GuestImage image = MakeCameraImage({.mode = c.mode_word});
    // The copy is taken before the call, since the image itself is what the function runs on; the
    // comparison at the end needs the earlier state.
    const GuestImage before = image.Clone();
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = c.r3;
    // The override reads this switch when it is called, so it has to be set before the call; it
    // stays in force until the test body ends.
    const ScopedSwitch flag(FLAGS_native_cameras_storage_(), native);
    sub_8209F718(ctx, image.base());
    EXPECT_EQ(ctx.r3, c.expected);
    EXPECT_TRUE(ChangedAddresses(before, image).empty());
}

INSTANTIATE_TEST_SUITE_P(Settings, ModeOf, testing::Combine(testing::ValuesIn(kModeCases), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<ModeCase, bool>>& info) {
                             // The bool of the tuple is the second element from testing::Combine.
                             // It goes into the name because gtest requires the names within one
                             // instantiation to be unique.
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "Natively" : "Translated");
                         });

// --- CameraPasses::SetMode (translated only: the native set-up carries it out) ---

constexpr uint32_t kOwnSlot = 0x82F80100u;

struct SetModeCase {
    const char* name;
    uint64_t r3, r4;
    // Whether the mode word takes the value. This is separate from the call below: value 7 under
    // setting 1 is stored, yet no angle is sent.
    bool stores;
    uint32_t angle_word;  // 0: no call
};

// Storing depends on the setting in r3, and the call depends on the value as well. In the last row
// both registers carry high garbage: r3 counts as 1, r4 as 1, so the word stored is 1 and the
// angle is that of mode 1.
constexpr SetModeCase kSetModeCases[] = {
    {"Setting0ChangesNothing", 0, 1, false, 0},
    {"Setting2ChangesNothing", 2, 0, false, 0},
    {"Setting1Value0GivesPass4TheMode0Angle", 1, 0, true, cw::kCommonFar},
    {"Setting1Value1GivesPass4TheMode1Angle", 1, 1, true, cw::kFieldOfViewInMode1},
    {"Setting1Value7StoresItAndCallsNothing", 1, 7, true, 0},
    {"Setting1ValueWithHighGarbageStoresTheLowWord", 0xABCD000000000001ull, 0x5555555500000001ull, true,
     cw::kFieldOfViewInMode1},
};

class SetModeWith : public testing::TestWithParam<std::tuple<SetModeCase, ConstantSet>> {};

TEST_P(SetModeWith, StoresTheValueAndCallsPass4sSlot1) {
    const auto& [c, set] = GetParam();
    // The starting mode 0x33 differs from the values 0, 1 and 7 that the rows store, so a store
    // shows up as a change even when the value is 0.
    GuestImage image = MakeCameraImage({.constants = set, .mode = 0x33u});
    // Pass 4 holds the library camera's table, whose slot 1 a fake answers.
    image.Write<uint32_t>(cp::Pass(4) + cp::kVtableWord, library_camera::kVtable);
    // The table's slot 1 is pointed at an address the test owns, so the virtual call ends in a
    // fake that logs its registers.
    image.Write<uint32_t>(library_camera::kVtable + library_camera::kSetFieldOfViewSlotOffset, kOwnSlot);
    // Cloned after the two table writes above, or they would be counted as changes made by
    // SetMode.
    const GuestImage before = image.Clone();
    FakeCallees fakes(image);
    fakes.Bind(kOwnSlot);
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = c.r3;
    ctx.r4 = c.r4;
    ctx.lr = su::kAfterSetMode;
    sub_8209F738(ctx, image.base());

    const std::vector<uint32_t> changed = ChangedAddresses(before, image);
    if (c.stores) {
        EXPECT_EQ(image.Read<uint32_t>(cps::kMode), Low(c.r4));
        // The changes are byte addresses, so they are rounded down to their word. Going from 0x33
        // to 1 alters just the last byte, at kMode + 3, which rounds to kMode.
        for (uint32_t at : changed) EXPECT_EQ(at & ~3u, cps::kMode) << std::hex << at;
    } else {
        EXPECT_TRUE(changed.empty());
    }
    const auto calls = CallLogOf(fakes);
    if (c.angle_word == 0) {
        EXPECT_TRUE(calls.empty());
        // With no call expected there is no log entry to examine, and calls[0] below would be out
        // of range.
        return;
    }
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].r3, cp::Pass(4));
    // A floating-point register holds a single widened to a double, so the title's word is widened
    // the same way. Bits are compared rather than values, which tells the two zeros apart and lets
    // a NaN equal itself.
    EXPECT_EQ(calls[0].f1_bits,
              std::bit_cast<uint64_t>(static_cast<double>(test_support::physics::TitleK(c.angle_word, set))));
    EXPECT_EQ(calls[0].lr, su::kAfterSetMode);  // a branch: the slot returns to SetMode's caller
    // The same r1 as the caller's shows that SetMode has no frame of its own in place when it
    // branches to the slot.
    EXPECT_EQ(calls[0].r1, Low(ctx.r1));
}

INSTANTIATE_TEST_SUITE_P(Settings, SetModeWith,
                         testing::Combine(testing::ValuesIn(kSetModeCases),
                                          testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled)),
                         [](const testing::TestParamInfo<std::tuple<SetModeCase, ConstantSet>>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == ConstantSet::kPlausible ? "OnPlausibleWords"
                                                                                         : "OnScrambledWords");
                         });

// --- Camera::~Camera ---

class DestroyWith : public testing::TestWithParam<uint64_t> {};

// Bit 0 of r4 decides the delete. Flags 2 has another bit set and 0xFFFFFFFF00000000 has just high
// bits, so both must leave the memory alone, while 1 and 3 delete.
TEST_P(DestroyWith, StoresTheTableAndDeletesOnBit0) {
    const uint64_t flags = GetParam();
    constexpr uint32_t kCamera = test_support::kScratch + 0x1000;
    const GuestImage image = MakeCameraImage();
    // The seed has to differ from the library camera's table address in all four bytes, because
    // the last check counts changed bytes and expects exactly 4.
    image.Write<uint32_t>(kCamera, 0x12345678u);
    const GuestImage before = image.Clone();
    FakeCallees fakes(image);
    // The fake leaves a junk r3 behind, as a real callee may. The check that r3 is the camera
    // afterwards then shows that the destructor puts its own result back after the delete.
    fakes.BindBody(kOperatorDelete, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0x0BADF00Du; });
    PPCContext ctx = test_support::MakeContext();
    // Copied before r3, r4 and LR are set, so it serves for the registers that the destructor must
    // preserve, r1 and r31.
    const PPCContext entry = ctx;
    ctx.r3 = kCamera;
    ctx.r4 = flags;
    ctx.lr = 0x82001234u;
    sub_8209FB80(ctx, image.base());

    EXPECT_EQ(image.Read<uint32_t>(kCamera), library_camera::kVtable);
    EXPECT_EQ(ctx.r3, kCamera);
    EXPECT_EQ(ctx.r1, entry.r1);
    EXPECT_EQ(ctx.lr, 0x82001234u);
    EXPECT_EQ(ctx.r31, entry.r31);
    const auto calls = CallLogOf(fakes);
    if ((flags & 1) == 0) {
        EXPECT_TRUE(calls.empty());
    } else {
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].callee, kOperatorDelete);
        EXPECT_EQ(calls[0].r3, kCamera);
        EXPECT_EQ(calls[0].lr, su::kAfterDelete);
        // The delete is called from a 96-byte frame beneath the caller's r1.
        EXPECT_EQ(calls[0].r1, Low(entry.r1) - 96);
    }
    // Outside the stack, only the table word changed.
    const auto changed = ChangedAddresses(before, image, 64, [](uint32_t a) {
        // The stack range is left out because the frame's back chain and saved registers are
        // written there on the way in.
        return a < test_support::kStackTop - test_support::kStackSize || a >= test_support::kStackTop;
    });
    EXPECT_EQ(changed.size(), 4u);
}

INSTANTIATE_TEST_SUITE_P(Flags, DestroyWith, testing::Values(0ull, 1ull, 2ull, 3ull, 0xFFFFFFFF00000000ull),
                         [](const testing::TestParamInfo<uint64_t>& info) {
                             // Named by index, as the values are too long to read well: Flags4 is
                             // the one with just the high half set.
                             return "Flags" + std::to_string(info.index);
                         });

// --- The adapters ---

// A callee of the set-up and what it saw.
struct CalleeView {
    // An index into the run's call log, so the table below has to stay in call order.
    size_t place;  // its place among the calls
    const char* name;
    uint32_t callee;
    uint32_t lr;
    uint32_t r3;           // 0: not checked
    uint32_t frame_below;  // r1 = the caller's r1 - this
};

// CameraPass::Init on pass 0 through its override natively: the caller's r1
// is R, the adapter's frame R - 144.
constexpr uint32_t kPass0 = 0x826BAC00u;
// The seven calls in the order they are made. Each lookup is a pair, the application's slot and
// then the video output's, and the second call returns 16 bytes, or four instructions, after the
// first.
constexpr CalleeView kPass0Views[] = {
    {0, "ConstructorOnThePass", kConstruct, su::kAfterConstruct, kPass0, 144},
    {1, "FirstApplicationSlot", test_support::camera::kApplicationSlotFake, su::kAfterFirstLookup,
     test_support::camera::kApplication, 144},
    {2, "FirstVideoOutputSlot", test_support::camera::kComponentSlotFake, su::kAfterFirstLookup + 16, test_support::camera::kComponent,
     144},
    {3, "SecondApplicationSlot", test_support::camera::kApplicationSlotFake, su::kAfterSecondLookup,
     test_support::camera::kApplication, 144},
    {4, "SecondVideoOutputSlot", test_support::camera::kComponentSlotFake, su::kAfterSecondLookup + 16,
     test_support::camera::kComponent, 144},
    {5, "UpdateOnThePass", kUpdate, su::kAfterUpdate, kPass0, 144},
    {6, "SurfacesOnThePass", kSetUpSurfaces, su::kAfterSetUpSurfaces, kPass0, 144},
};

class Pass0InitCallee : public testing::TestWithParam<std::tuple<CalleeView, bool>> {};

// Every row runs the whole set-up again and examines one call of it, so a failure names the callee
// concerned.
TEST_P(Pass0InitCallee, SeesTheTitlesRegistersFrameAndReturnAddress) {
    const auto& [view, native] = GetParam();
    const GuestImage image = MakeCameraImage();
    PPCContext ctx = StartContext();
    // Garbage in the high halves of r3 and r4 must not reach the callees: the pass is still kPass0
    // and the number still 0.
    ctx.r3 = 0xFFFFFFFF00000000ull | kPass0;
    ctx.r4 = 0x7700000000000000ull;  // n = 0 in the low word
    const uint32_t caller_r1 = Low(ctx.r1);
    const FormRun run = RunForm(image, ctx, native, &sub_820A3DB0);
    // An assertion rather than an expectation, since the row's place is used as an index into the
    // log straight after it.
    ASSERT_EQ(run.log.size(), std::size(kPass0Views));
    const LoggedCall& call = run.log[view.place];
    EXPECT_EQ(call.callee, view.callee);
    EXPECT_EQ(call.lr, view.lr);
    EXPECT_EQ(call.r3, view.r3);
    EXPECT_EQ(call.r1, caller_r1 - view.frame_below);
    // Read after the run has ended: popping a frame moves r1 back but does not erase the memory,
    // so the word stored at r1 - 144 on entry is still there.
    EXPECT_EQ(run.image.Read<uint32_t>(caller_r1 - view.frame_below), caller_r1);  // the back chain
}

INSTANTIATE_TEST_SUITE_P(Callees, Pass0InitCallee, testing::Combine(testing::ValuesIn(kPass0Views), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<CalleeView, bool>>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "Natively" : "Translated");
                         });

TEST(PassInitAdapter, LeavesR3ZeroAndGivesBackR1AndLr) {
    const GuestImage image = MakeCameraImage();
    PPCContext ctx = StartContext();
    ctx.r3 = cp::Pass(7);
    ctx.r4 = 7;
    // The hook is called directly instead of through the override, so what is checked is the
    // adapter's own handling of the registers.
    const FormRun run = RunForm(image, ctx, true, [](PPCContext& c, uint8_t* base) { hooks::CameraPassInit(c, base); });
    // r3 went in as the address of pass 7, so a zero here was put there by the adapter.
    EXPECT_EQ(run.ctx.r3, 0u);
    EXPECT_EQ(run.ctx.r1, ctx.r1);
    EXPECT_EQ(run.ctx.lr, ctx.lr);
    EXPECT_EQ(run.ctx.fp_control & guest::kFlushBits, 0u);  // the constructor's flush mode is not kept
}

TEST(PassInitAdapter, SetsNoValuesForAPassNumberPast20) {
    const GuestImage image = MakeCameraImage();
    PPCContext ctx = StartContext();
    ctx.r3 = cp::Pass(3);
    // One past the last pass number, 20, but held in record 3, so the writes still land in a real
    // record.
    ctx.r4 = 21;
    for (const bool native : {false, true}) {
        const FormRun run = RunForm(image, ctx, native, &sub_820A3DB0);
        const auto word = [&](uint32_t field) { return run.image.Read<uint32_t>(cp::Pass(3) + field); };
        // The image fills the pass words with a pattern derived from their addresses; finding it
        // intact shows that the field was not written.
        EXPECT_EQ(word(cp::kViewportWidth), test_support::camera::PassWordPattern(cp::Pass(3) + cp::kViewportWidth));
        EXPECT_EQ(word(cp::kClearColour), test_support::camera::PassWordPattern(cp::Pass(3) + cp::kClearColour));
        // The number is stored even though it has no values of its own, and the steps common to
        // all numbers still run: the enabled word is cleared and near equals its default.
        EXPECT_EQ(word(cp::kNumber), 21u);
        EXPECT_EQ(word(cp::kEnabled), 0u);
        EXPECT_EQ(word(cp::kNear), word(cp::kDefaultNear));
        // Pass 0 makes seven calls; without the two lookup pairs, 7 - 4 = 3 remain.
        EXPECT_EQ(run.log.size(), 3u);  // constructor, update, surfaces: no video output lookup
    }
}

// The adapter's initPass member calls CameraPass::Init from InitPasses'
// frame with its return address: with the switch off the translated
// CameraPass::Init runs beneath the native InitPasses and saves that LR in
// its prologue, just below the adapter's frame.
TEST(PassesInitAdapter, CallsEachPassInitWithInitPassesReturnAddress) {
    const GuestImage image = MakeCameraImage();
    const PPCContext ctx = StartContext();
    std::vector<uint32_t> saved_lrs;
    const Binder bind = [&](FakeCallees& fakes, std::vector<UpdateSeen>* seen) {
        // The usual fakes go in first, so that the constructor body bound next takes the place of
        // theirs.
        BindSetUpFakes(fakes, seen);
        fakes.BindBody(kConstruct, [&](PPCContext& c, uint8_t* base) {
            // Inside the constructor r1 is CameraPass::Init's frame, and the word there is the
            // back chain to the InitPasses frame. The translated prologue saved its LR 8 bytes
            // below that frame.
            const uint32_t init_passes_frame = guest::load_be<uint32_t>(base, Low(c.r1));
            saved_lrs.push_back(guest::load_be<uint32_t>(base, init_passes_frame - 8));
            // The fake replaces the real constructor, so it has to store the table word itself;
            // the mode step reaches slot 1 through the table of pass 4.
            guest::store_be<uint32_t>(base, Low(c.r3), library_camera::kVtable);
        });
    };
    // The switch is off for the translated CameraPass::Init while the hook still enters the native
    // code. The last argument true selects CameraPasses::Init; false would run InitPasses alone.
    RunForm(image, ctx, false, [](PPCContext& c, uint8_t* base) { hooks::CameraPassesInit(c, base, true); }, bind);
    ASSERT_EQ(saved_lrs.size(), cp::kCount);
    for (const uint32_t lr : saved_lrs) EXPECT_EQ(lr, su::kAfterInitPass);
}

// What the adapter of InitPasses alone leaves: the mode step's registers
// when it ran natively (r3 pass 4 and f1 the angle for modes 0 and 1, r3 1
// otherwise; r4 the mode), else what the title's SetMode left.
struct ModeStepRow {
    const char* name;
    uint32_t mode;
    // Whether slot 1 of the library camera's table is replaced by the test's own address, which
    // sends the angle through a guest call.
    bool patched_slot;
    uint64_t r3;
    uint32_t angle_word;  // f1's single, 0: f1 as the caller had it
};

// Pass 4 lies 0x940 = 2368 bytes past pass 0 at 0x826BAC00, which is four records of 592 bytes.
// The 64-bit type makes the comparison cover the upper half of r3 too.
constexpr uint64_t kPass4 = 0x826BB540u;
// A patched slot must leave the same registers as the native step. Mode 7 sends no angle, so r3
// keeps the setting 1 and f1 stays untouched in both forms.
constexpr ModeStepRow kModeStepRows[] = {
    {"Mode0Natively", 0, false, kPass4, cw::kCommonFar},
    {"Mode1Natively", 1, false, kPass4, cw::kFieldOfViewInMode1},
    {"Mode7Natively", 7, false, 1, 0},
    {"Mode0ThroughThePatchedSlot", 0, true, kPass4, cw::kCommonFar},
    {"Mode7ThroughThePatchedSlot", 7, true, 1, 0},
};

class InitPassesAdapterLeaves : public testing::TestWithParam<ModeStepRow> {};

TEST_P(InitPassesAdapterLeaves, TheModeStepsRegisters) {
    const ModeStepRow& row = GetParam();
    GuestImage image = MakeCameraImage({.mode = row.mode});
    if (row.patched_slot) image.Write<uint32_t>(library_camera::kVtable + library_camera::kSetFieldOfViewSlotOffset, kOwnSlot);
    const Binder bind = [](FakeCallees& fakes, std::vector<UpdateSeen>* seen) {
        BindSetUpFakes(fakes, seen);
        // Bound for all rows; where the slot is not patched, nothing in the table leads to it.
        fakes.Bind(kOwnSlot);
    };
    const PPCContext ctx = StartContext();
    const FormRun run = RunForm(image, ctx, true, [](PPCContext& c, uint8_t* base) {
        hooks::CameraPassesInit(c, base, false);
    }, bind);
    EXPECT_EQ(run.ctx.r3, row.r3);
    EXPECT_EQ(run.ctx.r4, row.mode);
    // The image is made without naming a constant set, so the angle is looked up in the scrambled
    // one, which is the set the image then holds.
    const uint64_t f1 = row.angle_word == 0 ? std::bit_cast<uint64_t>(ctx.f1)
                                            : std::bit_cast<uint64_t>(static_cast<double>(test_support::physics::TitleK(
                                                  row.angle_word, ConstantSet::kScrambled)));
    EXPECT_EQ(std::bit_cast<uint64_t>(run.ctx.f1), f1);
    EXPECT_EQ(run.ctx.r1, ctx.r1);
    EXPECT_EQ(run.ctx.lr, ctx.lr);
    // InitPasses alone keeps the mode it finds, whereas CameraPasses::Init clears it first.
    EXPECT_EQ(run.image.Read<uint32_t>(cps::kMode), row.mode);
}

INSTANTIATE_TEST_SUITE_P(Rows, InitPassesAdapterLeaves, testing::ValuesIn(kModeStepRows),
                         [](const testing::TestParamInfo<ModeStepRow>& info) { return std::string(info.param.name); });

// What CameraPasses::Init's adapter leaves, and the frames its callees run in.
TEST(PassesInitAdapter, HandsEachPassInitTheTitlesFrameAndLeavesTheModeStepsRegisters) {
    // Mode 1 going in makes the clearing visible: were it kept, r4 would end as 1 and f1 as mode
    // 1's angle.
    const GuestImage image = MakeCameraImage({.mode = 1});
    PPCContext ctx = StartContext();
    const uint32_t caller_r1 = Low(ctx.r1);
    std::vector<std::pair<uint32_t, uint32_t>> chains;  // the back chains above each constructor's caller
    const Binder bind = [&](FakeCallees& fakes, std::vector<UpdateSeen>* seen) {
        BindSetUpFakes(fakes, seen);
        fakes.BindBody(kConstruct, [&](PPCContext& c, uint8_t* base) {
            const uint32_t frame = Low(c.r1);
            const uint32_t up = guest::load_be<uint32_t>(base, frame);
            // Two steps up the back chain from the constructor's caller: from CameraPass::Init's
            // frame to that of InitPasses, and from there to the r1 of the outermost caller.
            chains.emplace_back(up, guest::load_be<uint32_t>(base, up));
            guest::store_be<uint32_t>(base, Low(c.r3), library_camera::kVtable);
        });
    };
    const FormRun run = RunForm(image, ctx, true, [](PPCContext& c, uint8_t* base) {
        hooks::CameraPassesInit(c, base, true);
    }, bind);
    ASSERT_EQ(chains.size(), cp::kCount);
    for (const auto& [init_passes, caller] : chains) {
        EXPECT_EQ(init_passes, caller_r1 - 128);
        EXPECT_EQ(caller, caller_r1);
    }
    for (const LoggedCall& call : run.log) {
        if (call.callee != kConstruct) continue;
        // The two frames add up: 128 bytes for InitPasses and 144 for CameraPass::Init put the
        // constructor's r1 at 272 below the caller's.
        EXPECT_EQ(call.r1, caller_r1 - 128 - 144);
    }
    // Init cleared the mode: SetMode(1, 0)'s branch into slot 1 of pass 4.
    EXPECT_EQ(run.ctx.r3, cp::Pass(4));
    EXPECT_EQ(run.ctx.r4, 0u);
    EXPECT_EQ(std::bit_cast<uint64_t>(run.ctx.f1),
              std::bit_cast<uint64_t>(static_cast<double>(
                  test_support::physics::TitleK(cw::kCommonFar, ConstantSet::kScrambled))));
    EXPECT_EQ(run.ctx.r1, ctx.r1);
    EXPECT_EQ(run.ctx.lr, ctx.lr);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace passes_test
