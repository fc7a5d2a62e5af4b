// What every member of the accessor layer shares: the member table as data,
// the override driver (the switch, the scalar mode, argument reads, zero- and
// sign-extended r3, f1 widened exactly, the r3-after residue, the checked
// copy's fall-back and the draw-step wrapping) and the first-call log line.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "debug/draw_steps.h"
#include "debug/flags.h"
#include "kivo/cvar.h"
#include "qel_pch.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/log_file_capture.h"
#include "support/once_log_child.h"
#include "support/scoped_switch.h"
#include "vehicle_accessors/flags.h"
#include "vehicle_accessors/member_table.h"
#include "vehicle_accessors/vehicle_members.h"

namespace {
namespace QEL_TEST_UNIT {

using test_support::GuestImage;
using test_support::kScratch;
using test_support::ScopedSwitch;
using vehicle_accessors::Contract;
using vehicle_accessors::Drive;
using vehicle_accessors::Result;

// ---- The member table ----

TEST(MemberTable, HoldsEveryMemberOnceWithItsLabel) {
    // The rows are compared by address further down, so this must be a view of the table itself.
    // With a copy, FindMember's pointer could not equal &row.
    const auto members = vehicle_accessors::Members();
    // The two totals in this test pin the table's size: 102 members, 94 of them with an override,
    // which leaves 8 that have neither an override nor a translated function. Adding or removing a
    // member means changing these numbers.
    EXPECT_EQ(members.size(), 102u);
    size_t overrides = 0;
    std::set<uint32_t> addresses;
    for (const auto& row : members) {
        EXPECT_TRUE(addresses.insert(row.address).second) << row.label;
        const std::string label = row.label;
        // The prefix is 13 characters long: "sub_" is 4, the address in upper-case hex is 8 and
        // the space is 1. The name follows it, so a label of exactly 13 characters would have no
        // name.
        EXPECT_EQ(label.substr(0, 13), fmt::format("sub_{:08X} ", row.address)) << label;
        EXPECT_GT(label.size(), 13u);
        // A row has both functions or neither. An override without a translated function would
        // have nothing to run with the switch off.
        EXPECT_EQ(row.override_fn != nullptr, row.translated != nullptr) << label;
        if (row.override_fn != nullptr) ++overrides;
        EXPECT_EQ(vehicle_accessors::FindMember(row.address), &row);
    }
    EXPECT_EQ(overrides, 94u);
    EXPECT_EQ(vehicle_accessors::FindMember(0x82000000u), nullptr);
}

// Every member's address is named by the switch's help text, alone or inside
// one of its ranges "sub_A to sub_B".
TEST(MemberTable, TheSwitchsHelpTextCitesEveryMember) {
    const auto flag = kivo::cvar::FindFlag("native_vehicle_accessors");
    // ASSERT stops the test here, because the next line reads through the optional.
    ASSERT_TRUE(flag.has_value());
    // The help text is kept in a named string because the regex iterators below point into it and
    // would dangle on a temporary.
    const std::string help = flag->help;
    EXPECT_NE(help.find("docs/functions/vehicle-accessors.md"), std::string::npos);
    std::vector<std::pair<uint32_t, uint32_t>> ranges;
    // The second group matches only when " to sub_" follows directly. Both groups take upper-case
    // digits, so an address written in lower case counts as not cited.
    const std::regex cited("sub_([0-9A-F]{8})(?: to sub_([0-9A-F]{8}))?");
    for (auto it = std::sregex_iterator(help.begin(), help.end(), cited); it != std::sregex_iterator(); ++it) {
        const uint32_t first = std::stoul((*it)[1].str(), nullptr, 16);
        // A function cited alone becomes a range whose ends are equal, so one inclusive comparison
        // below serves both kinds.
        const uint32_t last = (*it)[2].matched ? std::stoul((*it)[2].str(), nullptr, 16) : first;
        ranges.emplace_back(first, last);
    }
    for (const auto& row : vehicle_accessors::Members()) {
        bool cited_here = false;
        for (const auto& [first, last] : ranges) cited_here |= row.address >= first && row.address <= last;
        EXPECT_TRUE(cited_here) << row.label;
    }
}

// ---- The driver, over natives of the test's own ----

struct Seen {
    // The default initialisers matter: the fixture resets both records by assigning Seen{}, and
    // the tests rely on calls starting at 0.
    int calls = 0;
    uint32_t a = 0, b = 0, c = 0;
    double f = 0;
    // The MXCSR as it was inside the native. Reading it after Drive returns would not show the
    // mode the native ran under.
    uint32_t control = 0;
};
// Drive takes its functions as template arguments, so they cannot be capturing lambdas. What they
// saw goes through these globals instead.
Seen g_native, g_translated;

// Stands for the title's function. The 0x5555 it leaves in r3 is an answer none of the natives
// here gives, so r3 alone tells which form ran last.
void Translated(PPCContext& ctx, uint8_t*) {
    ++g_translated.calls;
    ctx.r3 = 0x5555;
}

// Returns a signed type so that the driver's sign extension can be told from a zero extension: -1
// has every upper bit set in one and none in the other.
int32_t SignedIndex(uint8_t*, uint32_t a, uint32_t b) {
    ++g_native.calls, g_native.a = a, g_native.b = b;
    return -1;
}
// Takes no base pointer, unlike its neighbours, so this also covers the driver's call of a native
// that touches no guest memory.
uint32_t AllOnes(uint32_t a) {
    ++g_native.calls, g_native.a = a;
    return 0xFFFFFFFFu;
}
// Returns the bits unchanged as a float. Any quieting or flushing seen in f1 then comes from the
// driver's widening.
float FloatBits(uint8_t*, uint32_t bits) {
    ++g_native.calls;
    g_native.control = _mm_getcsr();
    return std::bit_cast<float>(bits);
}
// Three integers and a double show that r3, r4 and r5 fill the integer parameters in order while
// f1 fills the floating one.
void Setter(uint8_t*, uint32_t a, uint32_t b, uint32_t c, double f) {
    ++g_native.calls, g_native.a = a, g_native.b = b, g_native.c = c, g_native.f = f;
    g_native.control = _mm_getcsr();
}
bool g_copy_answer = true;
// Sets the out-parameter whether or not it declines, so a driver that used it after a refusal
// would show 0x1100 in r3.
bool CheckedCopy(uint8_t*, uint32_t a, uint32_t b, uint32_t* left) {
    ++g_native.calls, g_native.a = a, g_native.b = b;
    *left = a + 0x100;
    return g_copy_answer;
}
// Does a real big-endian word copy in guest memory, which gives the draw-step test a change to
// find. The copy happens before the answer is given, even when the answer is false.
bool PlainCheckedCopy(uint8_t* base, uint32_t to, uint32_t from) {
    ++g_native.calls;
    guest::store_be<uint32_t>(base, to, guest::load_be<uint32_t>(base, from));
    return g_copy_answer;
}

class Driver : public testing::Test {
protected:
    // The records are globals shared by the tests, so each test starts by clearing them and
    // letting copies succeed.
    Driver() { g_native = g_translated = Seen{}, g_copy_answer = true; }
    // The tests write the host's MXCSR directly and through Drive. Without this, a flush mode
    // would carry over into later tests on the same thread.
    ~Driver() override { _mm_setcsr(test_support::kDefaultFpControl); }
    // The upper halves of r3 to r5 hold garbage: a driver that passed on or kept 64 bits where 32
    // are meant gives a wrong value.
    PPCContext Ctx() {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = 0xAAAA0000'00001000ull;
        ctx.r4 = 0xBBBB0000'00002000ull;
        ctx.r5 = 0xCCCC0000'00003000ull;
        ctx.f1 = 2.5;
        return ctx;
    }
    GuestImage image_;
    // Turns the natives on for the whole test. A test that needs another setting nests its own
    // ScopedSwitch, which ends before this one does.
    ScopedSwitch on_{FLAGS_native_vehicle_accessors_storage_(), true};
};

TEST_F(Driver, IndexResultsAreSignExtendedAndOthersZeroExtended) {
    PPCContext ctx = Ctx();
    Drive<&SignedIndex, Contract{Result::kSignExtended}, 0, &Translated>(ctx, image_.base());
    EXPECT_EQ(ctx.r3, 0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ(g_native.a, 0x1000u);  // the low halves of r3 and r4
    EXPECT_EQ(g_native.b, 0x2000u);
    // The first call overwrote r3, so the arguments are set up afresh.
    ctx = Ctx();
    Drive<&AllOnes, Contract{Result::kUnsigned}, 0, &Translated>(ctx, image_.base());
    EXPECT_EQ(ctx.r3, 0x00000000FFFFFFFFull);
    EXPECT_EQ(g_translated.calls, 0);
}

TEST_F(Driver, FloatResultsAreWidenedExactlyIntoF1) {
    struct {
        uint32_t single;
        uint64_t wide;
    } const cases[] = {
        {0x7F800001u, 0x7FF0000020000000ull},  // a signalling NaN stays signalling
        {0xFFC12345u, 0xFFF82468A0000000ull},
        {0x00000001u, 0x36A0000000000000ull},  // the smallest denormal, 2^-149
        {0x807FFFFFu, 0xB80FFFFFC0000000ull},
        {0x80000000u, 0x8000000000000000ull},
        {0x3F800000u, 0x3FF0000000000000ull},
    };
    // Widening moves the fraction up 29 bits and rebuilds the exponent. For 0x00000001, which is
    // 2^-149, the exponent is 1023 - 149 = 874 = 0x36A with a zero fraction. For 0x7F800001 the
    // fraction's lowest bit becomes 0x20000000 and the quiet bit stays clear, where an ordinary
    // x86 conversion would set it.
    for (const auto& c : cases) {
        PPCContext ctx = Ctx();
        ctx.r3 = c.single;
        // Entered with both flush bits set: a widening done under them would turn the two denormal
        // cases into zeros.
        ctx.fp_control |= 0x8040u;
        Drive<&FloatBits, Contract{Result::kFloat, true}, 0, &Translated>(ctx, image_.base());
        EXPECT_EQ(std::bit_cast<uint64_t>(ctx.f1), c.wide) << std::hex << c.single;
        EXPECT_EQ(ctx.r3, c.single) << "r3 keeps its value";
    }
}

// S clears both flush bits in the image and the control register before the
// call; a member without S runs under the mode it came with.
TEST_F(Driver, ScalarMembersClearTheFlushBitsOthersKeepThem) {
    for (uint32_t bits : {0x8040u, 0x8000u, 0x0040u, 0u}) {
        PPCContext ctx = Ctx();
        ctx.fp_control = test_support::kDefaultFpControl | bits;
        // The context's image and the host register must agree at entry, as they would in a
        // running title; otherwise the register check would test a stale mode.
        _mm_setcsr(ctx.fp_control);
        Drive<&Setter, Contract{Result::kNothing, true}, 0, &Translated>(ctx, image_.base());
        EXPECT_EQ(ctx.fp_control, test_support::kDefaultFpControl);
        EXPECT_EQ(g_native.control & 0x8040u, 0u);
        // The scalar call has just cleared the bits in both places, so they are set again before
        // the member that must keep them.
        ctx.fp_control = test_support::kDefaultFpControl | bits;
        _mm_setcsr(ctx.fp_control);
        Drive<&Setter, Contract{Result::kNothing, false}, 0, &Translated>(ctx, image_.base());
        EXPECT_EQ(ctx.fp_control & 0x8040u, bits);
        EXPECT_EQ(g_native.control & 0x8040u, bits);
    }
    // Setter takes the low half of r5 and the whole of f1. Both are still recorded from the last
    // call of the loop.
    EXPECT_EQ(g_native.c, 0x3000u);
    EXPECT_EQ(g_native.f, 2.5);
}

TEST_F(Driver, TheR3AfterResidueIsTheIncomingLowHalfPlusTheOffsetZeroExtended) {
    PPCContext ctx = Ctx();
    Drive<&Setter, Contract{Result::kNothing, true, true, 496}, 0, &Translated>(ctx, image_.base());
    // 0x1000 + 496 = 0x11F0. The incoming upper half 0xAAAA0000 is gone because the sum is formed
    // in 32 bits.
    EXPECT_EQ(ctx.r3, 0x1000ull + 496);
    ctx = Ctx();
    ctx.r3 = 0xFFFFFFF0u;  // wraps at 2^32
    Drive<&Setter, Contract{Result::kNothing, true, true, 64}, 0, &Translated>(ctx, image_.base());
    // 0xFFFFFFF0 + 64 is 0x100000030, of which the low 32 bits are kept.
    EXPECT_EQ(ctx.r3, 0x30ull);
}

TEST_F(Driver, WithTheSwitchOffOnlyTheTitlesFunctionRunsAndTheModeIsLeftAlone) {
    ScopedSwitch off(FLAGS_native_vehicle_accessors_storage_(), false);
    PPCContext ctx = Ctx();
    ctx.fp_control |= 0x8040u;
    // The contract asks for scalar mode and a residue of 496. Both belong to the native form, so
    // the checks below expect r3 and the flush bits just as Translated leaves them.
    Drive<&Setter, Contract{Result::kNothing, true, true, 496}, 0, &Translated>(ctx, image_.base());
    EXPECT_EQ(g_native.calls, 0);
    EXPECT_EQ(g_translated.calls, 1);
    EXPECT_EQ(ctx.r3, 0x5555u);
    EXPECT_EQ(ctx.fp_control & 0x8040u, 0x8040u);
}

TEST_F(Driver, ACheckedCopyThatDeclinesRunsTheTitlesFunction) {
    PPCContext ctx = Ctx();
    Drive<&CheckedCopy, Contract{Result::kCheckedCopy}, 0, &Translated>(ctx, image_.base());
    // The native wrote 0x1000 + 0x100 through its out-parameter, and the driver put that in r3.
    EXPECT_EQ(ctx.r3, 0x1100u) << "the copy's address";
    EXPECT_EQ(g_translated.calls, 0);
    // From here the native declines. It is still called first, and the title's function then
    // supplies r3.
    g_copy_answer = false;
    ctx = Ctx();
    Drive<&CheckedCopy, Contract{Result::kCheckedCopy}, 0, &Translated>(ctx, image_.base());
    EXPECT_EQ(g_translated.calls, 1);
    EXPECT_EQ(ctx.r3, 0x5555u);
    // Without an out-parameter a copy that went through leaves r3 alone.
    g_copy_answer = true;
    ctx = Ctx();
    Drive<&PlainCheckedCopy, Contract{Result::kCheckedCopy}, 0, &Translated>(ctx, image_.base());
    EXPECT_EQ(ctx.r3, 0xAAAA0000'00001000ull);
}

// The hide list and the log line name a step by these same eight hex digits, so the strings in the
// tests below must follow this constant.
constexpr uint32_t kStepAddress = 0x82001230u;
// The last field marks the member as a draw step. Without it Drive would run the copy even with
// the address on the hide list.
constexpr Contract kStep{Result::kCheckedCopy, false, false, 0, true};

class DrawStep : public Driver {
protected:
    DrawStep() { debug::ResetDrawStepsForTesting(); }
    // The hide list and the step records outlast a test, so both are cleared again; a leftover
    // entry would suppress steps in later tests.
    ~DrawStep() override {
        FLAGS_debug_hide_storage_().set("");
        debug::ResetDrawStepsForTesting();
    }
};

TEST_F(DrawStep, AHiddenStepRunsNeitherFormAndLeavesR3) {
    FLAGS_debug_hide_storage_().set("82001230");
    for (bool on : {true, false}) {
        // Hiding is tested under both settings, since it has to stop the title's function as well
        // as the native.
        ScopedSwitch form(FLAGS_native_vehicle_accessors_storage_(), on);
        PPCContext ctx = Ctx();
        Drive<&PlainCheckedCopy, kStep, kStepAddress, &Translated>(ctx, image_.base());
        EXPECT_EQ(ctx.r3, 0xAAAA0000'00001000ull);
    }
    EXPECT_EQ(g_native.calls, 0);
    EXPECT_EQ(g_translated.calls, 0);
}

// Around the step the per-frame state finder notes the watched words and
// logs what the step changed, with the label "draw step part".
TEST_F(DrawStep, AStepThatRunsIsWatchedAsADrawStepPart) {
    ScopedSwitch find(FLAGS_find_per_frame_state_storage_(), true);
    const uint32_t watched = kScratch + 0x100;
    // The watch and the starting value 2 have to be in place before the step runs, because the
    // finder compares the word before and after it.
    debug::WatchLights(watched, 1);
    image_.Write<float>(watched, 2.0f);
    image_.Write<float>(kScratch + 0x200, 4.5f);
    // Opened after the set-up and before Drive, so the captured text includes the step's own line.
    test_support::LogFileCapture log;
    PPCContext ctx = Ctx();
    ctx.r3 = watched;
    ctx.r4 = kScratch + 0x200;
    Drive<&PlainCheckedCopy, kStep, kStepAddress, &Translated>(ctx, image_.base());
    EXPECT_EQ(g_native.calls, 1);
    const std::string text = log.Text();
    // The watched word is printed as a float, 2 and then 4.5, not as its bits.
    EXPECT_NE(text.find(fmt::format("draw step part 82001230 wrote {:08X}: 2 -> 4.5", watched)), std::string::npos)
        << text;
}

// ---- Real members: the title's function with the switch off ----

TEST(MemberSwitch, OffRunsTheTitlesFunctionOnRunsTheNative) {
    GuestImage image;
    test_support::FakeCallees fakes(image);
    // The fakes stand in for the title's two functions and leave answers the natives do not give
    // here, so r3 and the call counts show which side ran.
    fakes.BindBody(0x820B6698u, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0x1234; });
    fakes.BindBody(0x820C0468u, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0x5678; });
    // The second member depends on this pointer: with r3 = 1 its native answers the pointer plus
    // 6272, as checked at the end.
    image.Write<uint32_t>(0x826C2E34u, kScratch);
    {
        ScopedSwitch off(FLAGS_native_vehicle_accessors_storage_(), false);
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kScratch;
        ctx.f1 = 3.0;
        sub_820B6698(ctx, image.base());
        EXPECT_EQ(ctx.r3, 0x1234u);
        // The native would have stored f1 at +4; the fake writes no memory.
        EXPECT_EQ(image.Read<float>(kScratch + 4), 0.0f) << "the native did not run";
        ctx.r3 = 1;
        sub_820C0468(ctx, image.base());
        EXPECT_EQ(ctx.r3, 0x5678u);
    }
    EXPECT_EQ(fakes.CallCount(0x820B6698u), 1u);
    EXPECT_EQ(fakes.CallCount(0x820C0468u), 1u);
    // Created after the block above has ended, so the "off" switch has already been undone and
    // cannot undo this one.
    ScopedSwitch on(FLAGS_native_vehicle_accessors_storage_(), true);
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kScratch;
    ctx.f1 = 3.0;
    sub_820B6698(ctx, image.base());
    // A setter with a residue: the object's address plus 496 is left in r3, while the float itself
    // went to +4.
    EXPECT_EQ(ctx.r3, kScratch + 496ull);
    EXPECT_EQ(image.Read<float>(kScratch + 4), 3.0f);
    ctx.r3 = 1;
    sub_820C0468(ctx, image.base());
    EXPECT_EQ(ctx.r3, kScratch + 6272ull);
    // The counts still stand at 1 from the switched-off half, so neither native fell back to the
    // title's function.
    EXPECT_EQ(fakes.CallCount(0x820B6698u), 1u);
    EXPECT_EQ(fakes.CallCount(0x820C0468u), 1u);
}

// ---- The first-call line ----

void HarnessThreadCall(uint8_t marker) {
    // The marker is set on the same thread that makes the call, and the join keeps successive
    // calls in order.
    std::thread([marker] {
        vehicle_accessors::t_harness_marker = marker;
        vehicle_accessors::RigidBodyField144(0x1000);
    }).join();
}

TEST(FirstCallLine, AMemberFirstCalledWithInformationOffNeverLogs) {
    // The first-call state lasts as long as the process, so the calls are made in a child where no
    // other test has called these members.
    const std::string text = test_support::LogOfAChild("QEL_VA_FIRST_CALL_OFF", "qel-va-first-off", [] {
        base::g_minimum_level.store(base::LogLevel::kWarning);
        // This call uses up the member's first call while information lines are off. The second
        // one, with them on again, must not make up for it.
        vehicle_accessors::VehicleIdentity(0x1000);
        base::g_minimum_level.store(base::LogLevel::kInfo);
        vehicle_accessors::VehicleIdentity(0x1000);
        // A different member called at the information level proves that logging works in the
        // child, so the missing line above means something.
        vehicle_accessors::RigidBodyPosition(0x1000);
    });
    const auto lines = test_support::NativeLabelCounts(text);
    EXPECT_EQ(lines.count("sub_820C0168 Vehicle::Identity"), 0u) << text;
    EXPECT_EQ(lines.at("sub_820B67D8 RigidBody::Position"), 1) << text;
}

TEST(FirstCallLine, RacingThreadsLogOneLine) {
    const std::string text = test_support::LogOfAChild("QEL_VA_FIRST_CALL_RACE", "qel-va-first-race", [] {
        std::vector<std::thread> threads;
        // Eight threads make 1,600 calls in all, and many of them can meet the unset first-call
        // state at once. Exactly one may log.
        for (int i = 0; i < 8; ++i)
            threads.emplace_back([] {
                for (int j = 0; j < 200; ++j) vehicle_accessors::RigidBodyField80(0x1000);
            });
        for (auto& t : threads) t.join();
    });
    EXPECT_EQ(test_support::NativeLabelCounts(text).at("sub_820B6880 RigidBody::Field80"), 1) << text;
    EXPECT_NE(text.find("[info] [qel]"), std::string::npos) << text;
}

// Each marker value has its byte: a harness thread's first call logs
// "(harness)" and leaves the game's first call its own line.
TEST(FirstCallLine, EachHarnessMarkerLogsOnce) {
    const std::string text = test_support::LogOfAChild("QEL_VA_FIRST_CALL_MARKER", "qel-va-first-marker", [] {
        // The harness calls come first on purpose: if they shared a flag with the game's, the
        // later calls with marker 0 would log nothing. Each marker is used twice to show that its
        // second call is silent.
        HarnessThreadCall(1);
        HarnessThreadCall(1);
        HarnessThreadCall(0);
        HarnessThreadCall(0);
    });
    const auto count = [&](const std::string& needle) {
        size_t n = 0;
        for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("native running (harness): sub_820B6890 RigidBody::Field144"), 1u) << text;
    EXPECT_EQ(count("native running (game): sub_820B6890 RigidBody::Field144"), 1u) << text;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
