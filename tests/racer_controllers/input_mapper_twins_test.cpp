// The native read and the action mappers' natives: with the call-back
// record's copy of native_action_mappers set, a slot that holds
// ActionMapper::Held, Pressed, Fired or AnalogRaw is read from the mapper
// record by its native twin and the guest function is not called; without
// it the guest function is called. The twins' values are the title's (the
// translated read through the real mapper reads agrees), and only a twin's
// read is reported to the pause-menu log, only while log_pause_menu is set.
#include <fmt/format.h>

#include <string>
#include <vector>

#include "action_mappers/flags.h"
#include "action_mappers/mapper_reads.h"
#include "debug/flags.h"
#include "debug/pause_menu_log.h"
#include "debug/pause_menu_log_pass.h"
#include "input_fixture.h"
#include "records/action_mapper.h"
#include "support/scoped_switch.h"

namespace input_test {
namespace {
namespace QEL_TEST_UNIT {

namespace am = ::action_mappers;

constexpr uint32_t kAction = 157;  // index 6
constexpr uint32_t kIndex = kAction - am::kFirstActionId;
constexpr uint32_t kGuestAnswer = 0x00000177u;  // what the bound guest functions answer
constexpr uint16_t kRaw = 0xBEEF;

struct TwinKind {
    uint32_t kind;
    uint32_t guest;      // the mapper read the slot holds
    uint32_t log_slot;   // its slot number in the read log
    uint32_t twin_value; // what the mapper record gives
};
constexpr TwinKind kTwinKinds[] = {
    {rf::read_kind::kHeld, am::kHeldAddress, debug::kReadSlotHeld, 1},
    {rf::read_kind::kPressed, am::kPressedAddress, debug::kReadSlotPressed, 0},
    {rf::read_kind::kFired, am::kFiredAddress, debug::kReadSlotFired, 1},
    {rf::read_kind::kAnalogRaw, am::kAnalogRawAddress, debug::kReadSlotAnalogRaw, kRaw},
};

// The race flow image with the pad's mapper table holding the real mapper
// reads, and the mapper record's words for the action: held and fired, not
// pressed, the raw analog word kRaw.
GuestImage TwinImage() {
    GuestImage image = MakeImage(ConstantSet::kScrambled);
    for (const TwinKind& k : kTwinKinds)
        image.Write<uint32_t>(test_support::race_flow::kMapperVtable + SlotOfKind(k.kind), k.guest);
    const uint32_t mapper = test_support::race_flow::Mapper(kPad);
    image.Write<uint32_t>(mapper + am::kHeld, 1u << kIndex);
    image.Write<uint32_t>(mapper + am::kPressed, ~(1u << kIndex));
    image.Write<uint32_t>(mapper + am::kFired, 1u << kIndex);
    image.Write<uint16_t>(mapper + am::kRawAnalog + 2 * kIndex, kRaw);
    return image;
}

racer_controllers::Regs RunNative(const GuestImage& image, PPCContext& ctx, uint32_t kind, bool twins) {
    const guest::GuestEnv env{&ctx, image.base()};
    racer_controllers::Calls calls = racer_controllers::MakeCalls(&env);
    calls.action_mappers = twins;
    racer_controllers::Regs regs;
    racer_controllers::Read(image.base(), kPlayer, kAction, kind, kOut, static_cast<uint32_t>(ctx.r1), calls,
                            &regs);
    return regs;
}

// The read log's lines, with every read reported at once (a render-only pass).
std::vector<std::string> g_lines;
void Capture(std::string_view line) { g_lines.emplace_back(line); }
uint64_t Clock() { return 0; }
bool RenderOnly() { return true; }

class MapperTwins : public testing::TestWithParam<TwinKind> {
protected:
    MapperTwins() {
        debug::PauseMenuLog_SetOutput(&Capture, &Clock);
        debug::PauseMenuLog_Reset();
        debug::SetRenderOnlyPassQuery(&RenderOnly);
        g_lines.clear();
    }
    ~MapperTwins() override {
        debug::PauseMenuLog_SetOutput(nullptr, nullptr);
        debug::SetRenderOnlyPassQuery(nullptr);
    }
};

TEST_P(MapperTwins, ReadTheMapperRecordNativelyWithoutCallingTheGuestFunction) {
    const TwinKind& k = GetParam();
    test_support::ScopedSwitch log(FLAGS_log_pause_menu_storage_(), false);
    const GuestImage image = TwinImage();
    test_support::FakeCallees fakes(image);
    fakes.Bind(k.guest, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kGuestAnswer; });
    PPCContext ctx = test_support::MakeContext();
    const racer_controllers::Regs regs = RunNative(image, ctx, k.kind, true);
    EXPECT_EQ(fakes.CallCount(k.guest), 0u);
    EXPECT_EQ(image.Read<uint32_t>(kOut), k.twin_value);
    EXPECT_EQ(regs.r3, uint64_t{k.twin_value});
    EXPECT_EQ(image.Read<uint32_t>(static_cast<uint32_t>(ctx.r1) - rf::frame::kRead), ctx.r1);  // the back chain
}

TEST_P(MapperTwins, CallTheGuestFunctionWhenTheRecordsCopyOfTheSwitchIsClear) {
    const TwinKind& k = GetParam();
    test_support::ScopedSwitch log(FLAGS_log_pause_menu_storage_(), true);
    const GuestImage image = TwinImage();
    test_support::FakeCallees fakes(image);
    fakes.Bind(k.guest, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kGuestAnswer; });
    PPCContext ctx = test_support::MakeContext();
    RunNative(image, ctx, k.kind, false);
    const auto calls = fakes.CallsTo(k.guest);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].at_entry.r3, test_support::race_flow::Mapper(kPad));
    EXPECT_EQ(calls[0].at_entry.r4, kAction);
    EXPECT_EQ(calls[0].at_entry.lr, ReturnOfKind(k.kind));
    EXPECT_EQ(calls[0].at_entry.r1, ctx.r1 - rf::frame::kRead);
    const uint32_t stored = k.kind == rf::read_kind::kAnalogRaw ? kGuestAnswer : (kGuestAnswer & 0xFFu);
    EXPECT_EQ(image.Read<uint32_t>(kOut), stored);
    EXPECT_TRUE(g_lines.empty()) << g_lines.front();  // the guest function would report itself
}

// The twin's value is the title's: the translated read, through the real
// mapper reads in the lookup table, leaves the same words either way the
// action mappers' switch stands.
TEST_P(MapperTwins, GiveWhatTheTranslatedReadGetsFromTheTitlesMapperRead) {
    const TwinKind& k = GetParam();
    test_support::ScopedSwitch log(FLAGS_log_pause_menu_storage_(), false);
    const GuestImage image = TwinImage();
    for (const TwinKind& each : kTwinKinds) {
        PPCFunc* const functions[] = {&sub_8210BE70, &sub_8210BF40, &sub_8210C010, &sub_8210BA28};
        image.PlaceInLookupTable(each.guest, functions[&each - kTwinKinds]);
    }
    for (const bool native_mappers : {false, true}) {
        SCOPED_TRACE(native_mappers ? "action mappers native" : "action mappers translated");
        test_support::ScopedSwitch mappers(FLAGS_native_action_mappers_storage_(), native_mappers);
        const PPCContext ctx = CallContext(kPlayer, kAction, k.kind, kOut);
        // The title's mapper read opens a 96-byte frame of its own below the
        // read's, which the twin has no need of.
        test_support::ScratchMask mask = ReadFrameMask(static_cast<uint32_t>(ctx.r1));
        const uint32_t slot_r1 = static_cast<uint32_t>(ctx.r1) - rf::frame::kRead;
        mask.ranges.push_back({slot_r1 - 96, 96});
        const auto outcome = test_support::RunTwoForms(
            image, ctx, [](PPCContext& f, uint8_t* base) { sub_82102350(f, base); },
            [&](PPCContext& f, uint8_t* base) {
                const guest::GuestEnv env{&f, base};
                racer_controllers::Calls calls = racer_controllers::MakeCalls(&env);
                calls.action_mappers = true;
                racer_controllers::Regs regs;
                racer_controllers::Read(base, kPlayer, kAction, k.kind, kOut, static_cast<uint32_t>(f.r1), calls,
                                        &regs);
                PutRegs(f, regs);
            },
            mask);
        for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
        EXPECT_EQ(outcome.native.r3, uint64_t{k.twin_value});
    }
}

TEST_P(MapperTwins, ReportTheirReadOnlyWhileThePauseMenuLogIsOn) {
    const TwinKind& k = GetParam();
    const GuestImage image = TwinImage();
    image.Write<uint32_t>(0x826C5B90u, 42);  // the game's tick counter, which the line shows
    test_support::FakeCallees fakes(image);
    fakes.Bind(k.guest);
    for (const bool log_on : {false, true}) {
        SCOPED_TRACE(log_on ? "log on" : "log off");
        test_support::ScopedSwitch log(FLAGS_log_pause_menu_storage_(), log_on);
        g_lines.clear();
        PPCContext ctx = test_support::MakeContext();
        RunNative(image, ctx, k.kind, true);
        if (!log_on) {
            EXPECT_TRUE(g_lines.empty()) << g_lines.front();
            continue;
        }
        const std::string slot_name(debug::ReadSlotName(k.log_slot));
        ASSERT_EQ(g_lines.size(), 1u);
        EXPECT_EQ(g_lines[0], fmt::format("pause menu read on render-only pass: tick 42 pass render-only slot {} ({}) "
                                          "mapper {:08X} action {} from {:08X} = {}",
                                          k.log_slot, slot_name, test_support::race_flow::Mapper(kPad), kAction,
                                          ReturnOfKind(k.kind), k.twin_value));
    }
}

std::string TwinKindName(const testing::TestParamInfo<TwinKind>& info) {
    constexpr const char* kNames[] = {"Held", "Pressed", "Fired", "AnalogRaw"};
    return kNames[info.param.kind];
}

INSTANTIATE_TEST_SUITE_P(Kinds, MapperTwins, testing::ValuesIn(kTwinKinds), TwinKindName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace input_test
