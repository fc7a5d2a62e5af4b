// The application's adjustor thunks: each steps r3 back by its interface's
// offset and continues in its one target with every other register as it
// came; and the field getters they reach, over records the tests build.
#include <cstdint>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core_fixture.h"
#include "records/game_app.h"
#include "support/stand_in.h"

// The thunks' targets, faked where a test binds a body; unbound, they run.
QEL_TEST_STAND_IN(82090790)  // GameApp::DeletingDestructor
QEL_TEST_STAND_IN(82090770)  // WordAt60
QEL_TEST_STAND_IN(82090778)  // GameApp::Scheduler
QEL_TEST_STAND_IN(82090780)  // GameApp::InputManager
QEL_TEST_STAND_IN(8248F030)  // WordAt68
QEL_TEST_STAND_IN(824936E8)  // WordAt48
QEL_TEST_STAND_IN(824892F8)  // WordAt44
QEL_TEST_STAND_IN(82117770)  // BankPair::SoundBank
QEL_TEST_STAND_IN(82493700)  // WordAt92

namespace game_core_test {
namespace {
namespace QEL_TEST_UNIT {

using namespace game_core;
namespace app = game_core::game_app;

constexpr uint32_t kDeletingDestructor = 0x82090790u, kWordAt60 = 0x82090770u, kScheduler = 0x82090778u,
                   kInputManager = 0x82090780u, kWordAt68 = 0x8248F030u, kWordAt48 = 0x824936E8u,
                   kWordAt44 = 0x824892F8u, kSoundBank = 0x82117770u, kWordAt92 = 0x82493700u;
// The parameterised test fakes all nine, not just the expected one, so a thunk that goes to the
// wrong target is recorded there instead of running real code.
constexpr uint32_t kTargets[] = {kDeletingDestructor, kWordAt60, kScheduler, kInputManager, kWordAt68,
                                 kWordAt48,           kWordAt44, kSoundBank, kWordAt92};

struct ThunkCase {
    PPCFunc* thunk;
    uint32_t address;
    // Bytes from the start of the object to the interface. For a thunk with 36, r3 = object + 36
    // comes in and r3 = object goes on to the target.
    uint32_t adjustment;
    uint32_t target;
};

// The thunks in address order.
const ThunkCase kThunks[] = {
    {&sub_820907E0, 0x820907E0u, 4, kDeletingDestructor},  {&sub_820907E8, 0x820907E8u, 8, kDeletingDestructor},
    {&sub_820907F0, 0x820907F0u, 12, kDeletingDestructor}, {&sub_820907F8, 0x820907F8u, 16, kDeletingDestructor},
    {&sub_82090800, 0x82090800u, 20, kDeletingDestructor}, {&sub_82090808, 0x82090808u, 24, kDeletingDestructor},
    {&sub_82090810, 0x82090810u, 28, kDeletingDestructor}, {&sub_82090818, 0x82090818u, 32, kDeletingDestructor},
    {&sub_82090820, 0x82090820u, 36, kDeletingDestructor}, {&sub_82090828, 0x82090828u, 40, kDeletingDestructor},
    {&sub_82090830, 0x82090830u, 44, kDeletingDestructor}, {&sub_82090838, 0x82090838u, 48, kDeletingDestructor},
    {&sub_82090840, 0x82090840u, 52, kDeletingDestructor}, {&sub_82090848, 0x82090848u, 56, kDeletingDestructor},
    {&sub_82090850, 0x82090850u, 60, kDeletingDestructor}, {&sub_82090858, 0x82090858u, 8, kWordAt68},
    {&sub_82090860, 0x82090860u, 12, kWordAt68},           {&sub_82090868, 0x82090868u, 16, kWordAt68},
    {&sub_82090870, 0x82090870u, 20, kWordAt68},           {&sub_82090878, 0x82090878u, 24, kWordAt68},
    {&sub_82090880, 0x82090880u, 28, kWordAt68},           {&sub_82090888, 0x82090888u, 44, kWordAt68},
    {&sub_82090890, 0x82090890u, 4, kScheduler},           {&sub_82090898, 0x82090898u, 8, kScheduler},
    {&sub_820908A0, 0x820908A0u, 12, kScheduler},          {&sub_820908A8, 0x820908A8u, 4, kWordAt60},
    {&sub_820908B0, 0x820908B0u, 8, kWordAt60},            {&sub_820908B8, 0x820908B8u, 16, kWordAt60},
    {&sub_820908C0, 0x820908C0u, 32, kWordAt60},           {&sub_820908C8, 0x820908C8u, 12, kWordAt48},
    {&sub_820908D0, 0x820908D0u, 20, kWordAt48},           {&sub_820908D8, 0x820908D8u, 24, kWordAt48},
    {&sub_820908E0, 0x820908E0u, 12, kWordAt44},           {&sub_820908E8, 0x820908E8u, 28, kWordAt44},
    {&sub_820908F0, 0x820908F0u, 4, kInputManager},        {&sub_820908F8, 0x820908F8u, 12, kInputManager},
    {&sub_82090900, 0x82090900u, 12, kSoundBank},          {&sub_82090908, 0x82090908u, 20, kWordAt92},
};

// Runs once for each row of kThunks.
class AdjustorThunk : public CoreTest, public testing::WithParamInterface<ThunkCase> {};

TEST_P(AdjustorThunk, StepsBackToTheObjectAndContinuesInItsTargetAlone) {
    const ThunkCase& c = GetParam();
    for (const uint32_t target : kTargets)
        fakes_.BindBody(target, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0x5EEDF00Du; });
    PPCContext ctx = test_support::MakeContext();
    // The object is at 0x40002000 in each case and only the interface moves: adjustment 12 enters
    // with 0x4000200C and must arrive as 0x40002000.
    const uint64_t interface = 0x40002000u + c.adjustment;
    ctx.r3 = interface;
    // The upper halves are filled too, so a thunk that cut an argument register to 32 bits would
    // be caught.
    for (unsigned r = 4; r <= 10; ++r) ctx.gpr(r) = 0xA0A0A0A000000000ull + r;
    ctx.lr = 0x82123454u;
    // Copied before the call because the thunk and its target work on ctx itself.
    PPCContext before = ctx;
    c.thunk(ctx, base());

    auto calls = fakes_.Calls();
    // Exactly one call: the thunk must not reach a second target on its way.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].address, c.target);
    EXPECT_EQ(calls[0].at_entry.r3, interface - c.adjustment);
    for (unsigned r = 4; r <= 10; ++r) EXPECT_EQ(calls[0].at_entry.gpr(r), before.gpr(r)) << "r" << r;
    // A thunk opens no frame, so the target sees the stack pointer of the thunk's caller.
    EXPECT_EQ(calls[0].at_entry.r1, before.r1);
    EXPECT_EQ(calls[0].at_entry.lr, before.lr) << "a tail branch: the target returns to the thunk's caller";
    EXPECT_EQ(ctx.r3, 0x5EEDF00Du) << "the target's result";
}

// The address keeps the names unique where several thunks share an adjustment, as in
// Sub820907E0Minus4.
INSTANTIATE_TEST_SUITE_P(Table, AdjustorThunk, testing::ValuesIn(kThunks), [](const auto& info) {
    return fmt::format("Sub{:08X}Minus{}", info.param.address, info.param.adjustment);
});

// Every thunk and getter is in the guest function table under its address,
// where the interfaces' class tables send their calls.
TEST(AdjustorThunks, EachIsListedUnderItsAddress) {
    auto listed = [](uint32_t address) -> PPCFunc* {
        // The table ends with an entry whose host function is null, so a search for an absent
        // address stops there and answers null.
        for (const PPCFuncMapping* m = qel::kFunctionTable; m->host; ++m)
            if (m->guest == address) return m->host;
        return nullptr;
    };
    for (const ThunkCase& c : kThunks) EXPECT_EQ(listed(c.address), c.thunk) << std::hex << c.address;
    // Only addresses are at hand for the getters, so this checks that each has an entry, not which
    // function it names.
    for (const uint32_t getter : {kWordAt68, kWordAt48, kWordAt44, kSoundBank, kWordAt92})
        EXPECT_NE(listed(getter), nullptr) << std::hex << getter;
}

class AdjustorThunksOnTheApplication : public CoreTest {};

// Through the real target: interface +36's thunk deletes the application.
TEST_F(AdjustorThunksOnTheApplication, TheDestructorThunkOfAnInterfaceDeletesTheWholeApplication) {
    const uint32_t holder = WordHolding(0);
    // The call leaves the new application's address in the holder word.
    Call(&sub_820909B8, holder);
    const uint32_t object = Read<uint32_t>(holder);
    // The 1 travels in r4, untouched by the thunk, and asks the deleting destructor to free the
    // memory as well. The answer is the whole object's address, not the interface's.
    EXPECT_EQ(Call(&sub_82090820, object + app::kGameComponentInterface, 1), object);
    // The words can still be read after the free because the fixture's free only records its call.
    // Destruction leaves each interface pointing at its base class table.
    for (uint32_t i = 0; i < app::kInterfaceCount; ++i)
        EXPECT_EQ(Read<uint32_t>(object + 4 * i), app::kTables[i].base_table) << "interface +" << 4 * i;
    // The block must be freed at its start; without the step back of 36 it would be freed at the
    // interface's address.
    EXPECT_EQ(Freed(), std::vector<uint32_t>{object});
}

// No fakes are bound here, so the thunk steps back 12 bytes and the real getter reads the word at
// 68.
TEST_F(AdjustorThunksOnTheApplication, TheJobPoolInterfacesThunkAnswersJobPoolA) {
    const uint32_t object = 0x40004000u;
    Write<uint32_t>(object + app::kJobPoolA, 0x4000AAA0u);
    // A second, different word, so an answer taken from the wrong field would show.
    Write<uint32_t>(object + app::kScheduler, 0x4000BBB0u);
    EXPECT_EQ(Call(&sub_82090860, object + app::kJobPoolInterface), 0x4000AAA0u);
}

// Each getter answers its word of the object in r3; the address wraps at
// the top of guest memory.
struct GetterCase {
    const char* name;
    PPCFunc* getter;
    // The offset of the word in bytes; it also identifies the value the tests expect.
    uint32_t offset;
};

class FieldGetter : public CoreTest, public testing::WithParamInterface<GetterCase> {};

TEST_P(FieldGetter, AnswersItsWordOfTheObject) {
    const uint32_t object = 0x40005000u;
    // 32 words cover offsets 0 to 124, past the largest getter offset, 92. Each word carries its
    // offset, so the one at 68 is 0xC0DE0044.
    for (uint32_t k = 0; k < 32; ++k) Write<uint32_t>(object + 4 * k, 0xC0DE0000u + 4 * k);
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = 0xFFFFFFFF00000000ull | object;  // a 32-bit load: the upper half is not part of the address
    GetParam().getter(ctx, base());
    EXPECT_EQ(ctx.r3, 0xC0DE0000u + GetParam().offset);
}

TEST_P(FieldGetter, WrapsPastTheTopOfGuestMemory) {
    const uint32_t object = 0xFFFFFFF0u;
    // The object starts 16 bytes below the top of the 32-bit space, so offset 68 wraps to address
    // 68 - 16 = 52. The smallest offset, 44, wraps to 28, so each case does cross the top.
    Write<uint32_t>(GetParam().offset - 16, 0x600D0000u + GetParam().offset);
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = object;
    GetParam().getter(ctx, base());
    // The word was written at the wrapped address; a sum kept in 64 bits would read somewhere
    // else.
    EXPECT_EQ(ctx.r3, 0x600D0000u + GetParam().offset);
}

// The getters are called directly here, without a thunk, so r3 is already the object's start.
INSTANTIATE_TEST_SUITE_P(
    Words, FieldGetter,
    testing::Values(GetterCase{"WordAt68", &sub_8248F030, 68}, GetterCase{"WordAt48", &sub_824936E8, 48},
                    GetterCase{"WordAt44", &sub_824892F8, 44}, GetterCase{"SoundBankAt76", &sub_82117770, 76},
                    GetterCase{"WordAt92", &sub_82493700, 92}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace game_core_test
