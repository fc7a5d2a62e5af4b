// The executor wrappers: what they hand the renderer before and after each
// command, the current command and replay sequence while an executor runs,
// and commands 5, 6 and 21, done natively, word for word against their
// translated executors.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "debug/flags.h"
#include "graphics/wrappers/renderer_entry.h"
#include "graphics/wrappers/replay_position.h"
#include "qel_pch.h"
#include "records/command_replay.h"
#include "support/differential.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/scoped_switch.h"
#include "support/stand_in.h"

// Runs the wrappers straight on a guest memory image and compares what they did with expected
// values. The fixture installs renderer callbacks that append each call, with the command current
// at that moment, to a list, so one vector comparison checks order, arguments and timing together.
// For the small commands, two clones of one image let the native and the translated form start
// from equal bytes. The renderer entry and the replay position outlive a test, so they are reset
// when the fixture is built and again when it goes.
QEL_TEST_STAND_IN(822A8958)

namespace {
namespace QEL_TEST_UNIT {

namespace cr = command_replay;
using test_support::GuestImage;

constexpr uint32_t kInlineRecord = test_support::kScratch + 0x3000u;
constexpr uint32_t kDevice = test_support::kScratch + 0x10000u;
constexpr uint32_t kItems = test_support::kScratch + 0x5000u;
constexpr uint32_t kBindVertexShader = 0x822A8958u;

struct EntryCall {
    std::string what;
    uint32_t id, a, b, c;
    uint32_t current;  // the current command when the renderer was told
    bool operator==(const EntryCall&) const = default;
};

void PrintTo(const EntryCall& call, std::ostream* out) {
    *out << fmt::format("{}({}, {:X}, {:X}, {:X}) in {}", call.what, call.id, call.a, call.b, call.c, call.current);
}

// The callbacks capture nothing and reach the running test's list through this pointer, which is
// null between tests.
std::vector<EntryCall>* g_entry_calls = nullptr;

// Reads the current command at the time of the call, not when the test checks it. With no list set
// the call is dropped.
void Record(const char* what, uint32_t id, uint32_t a, uint32_t b, uint32_t c) {
    if (g_entry_calls) g_entry_calls->push_back({what, id, a, b, c, native::CurrentCommand()});
}

class WrapperTest : public testing::Test {
protected:
    WrapperTest() {
        native::ResetReplayPosition();
        g_entry_calls = &calls_;
        native::RendererEntry().on_command = [](uint8_t*, uint32_t id, uint32_t a, uint32_t b, uint32_t c) {
            Record("on", id, a, b, c);
        };
        native::RendererEntry().after_command = [](uint8_t*, uint32_t id, uint32_t a, uint32_t b, uint32_t c) {
            Record("after", id, a, b, c);
        };
        native::RendererEntry().command_logged = [](uint8_t*, uint32_t id, uint32_t a, uint32_t b, uint32_t c) {
            Record("logged", id, a, b, c);
        };
        image_.Write<uint32_t>(cr::kDrawerState, kInlineRecord);
        image_.Write<uint32_t>(cr::kReplayDevice, kDevice);
    }
    // The body runs before the members are destroyed: the callbacks are taken out and the pointer
    // cleared while calls_ still exists.
    ~WrapperTest() override {
        native::ResetRendererEntry();
        native::ResetReplayPosition();
        g_entry_calls = nullptr;
    }

    PPCContext Args(uint32_t a, uint32_t b, uint32_t c) const {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = a;
        ctx.r4 = b;
        ctx.r5 = c;
        return ctx;
    }

    // Declared before fakes_, which is constructed with it.
    GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    std::vector<EntryCall> calls_;
};

// A command run with no items: the renderer hears of it before its executor
// runs and, for the commands that hand it work, afterwards with the command's
// own arguments (r3 is the executor's result by then).
struct SequenceCase {
    std::string name;
    PPCFunc* wrapper;
    uint32_t id;
    bool handed_over;
};

void PrintTo(const SequenceCase& c, std::ostream* out) { *out << c.name; }

class WrapperSequences : public WrapperTest, public testing::WithParamInterface<SequenceCase> {};

// Both callbacks are expected to see current command 0: the first comes before the wrapper makes
// its command current, the second after the old one is back. The second must still carry kItems
// although r3 has been overwritten, so the wrapper has to keep the arguments from before the
// executor ran.
TEST_P(WrapperSequences, TellTheRendererBeforeAndAfterAsTheCommandAsks) {
    const SequenceCase& c = GetParam();
    PPCContext ctx = Args(kItems, 0, 0x55);
    c.wrapper(ctx, image_.base());
    std::vector<EntryCall> expected = {{"on", c.id, kItems, 0, 0x55, 0}};
    if (c.handed_over) expected.push_back({"after", c.id, kItems, 0, 0x55, 0});
    EXPECT_EQ(calls_, expected);
    EXPECT_EQ(native::CurrentCommand(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WrapperSequences,
    testing::Values(SequenceCase{"RenderStatesOnlyAnnounced", sub_8258FBD0, 1, false},
                    SequenceCase{"ReleaseResourceOnlyAnnounced", sub_825903D8, 20, false},
                    SequenceCase{"SkipBytesOnlyAnnounced", sub_8258EAD0, 21, false},
                    SequenceCase{"ADrawCommandWithNoItemsIsStillHandedOver", sub_825902E0, 18, true},
                    SequenceCase{"BeginTilingWithNoTilesIsHandedOver", sub_82590968, 32, true}),
    [](const testing::TestParamInfo<SequenceCase>& info) { return info.param.name; });

TEST_F(WrapperTest, TheReplayStatisticsHearOfACommandOnlyWhileTheirSwitchIsOn) {
    PPCContext ctx = Args(1, 2, 3);
    sub_8258EAD0(ctx, image_.base());
    {
        test_support::ScopedSwitch on(FLAGS_log_replay_commands_storage_(), true);
        // Set again because the first run left its slot count in r3.
        ctx = Args(1, 2, 3);
        sub_8258EAD0(ctx, image_.base());
    }
    // Two runs give three entries: the first only "on", the second "logged" and then "on", so the
    // statistics hear of a command before the renderer does.
    EXPECT_EQ(calls_, (std::vector<EntryCall>{
                          {"on", 21, 1, 2, 3, 0}, {"logged", 21, 1, 2, 3, 0}, {"on", 21, 1, 2, 3, 0}}));
}

TEST_F(WrapperTest, TheExecutorRunsAsTheCurrentCommandAndNestedWrappersGiveTheOuterIdBack) {
    // Command 8 binds each item's vertex shader; the fake binding replays a
    // command 21 inside it.
    std::vector<uint32_t> seen;
    // The fake runs where the executor calls out, so it sees the state in the middle of command 8.
    // Sampling on both sides of the nested run shows that leaving command 21 puts back 8, not 0.
    fakes_.BindBody(kBindVertexShader, [&](PPCContext&, uint8_t* base) {
        seen.push_back(native::CurrentCommand());
        PPCContext inner = Args(0, 40, 0);
        sub_8258EAD0(inner, base);
        seen.push_back(native::CurrentCommand());
    });
    image_.Write<uint32_t>(kItems, 0x4AAA0000u);
    const uint32_t before = native::ReplaySequence();
    // r4 = 1 makes the executor take one item, so the binding is called once, with the item's
    // first word in r4.
    PPCContext ctx = Args(kItems, 1, 0);
    sub_8258FF50(ctx, image_.base());
    EXPECT_EQ(seen, (std::vector<uint32_t>{8, 8}));
    EXPECT_EQ(native::CurrentCommand(), 0u);
    EXPECT_EQ(native::ReplaySequence(), before + 2);  // the outer command and the nested one
    ASSERT_EQ(fakes_.CallsTo(kBindVertexShader).size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(fakes_.CallsTo(kBindVertexShader)[0].at_entry.r4), 0x4AAA0000u);
}

// Commands 5, 6 and 21: the wrapper on one copy of the image, the translated
// executor on another; every written byte, r3, r10, r11 and CR0 agree.
struct SmallCommandCase {
    std::string name;
    PPCFunc* wrapper;
    PPCFunc* translated;
    // Full 64-bit registers, so a case can fill the upper halves as well.
    uint64_t r3, r4, r5;
    // The summary overflow bit, which an integer compare copies into cr0.so.
    uint8_t xer_so;
    uint32_t slots;  // the r3 the dispatcher skips by
};

void PrintTo(const SmallCommandCase& c, std::ostream* out) { *out << c.name; }

class SmallCommands : public WrapperTest, public testing::WithParamInterface<SmallCommandCase> {};

// Returns one line per difference, and an empty list when the two runs agree. The ranges are
// places in the backing store, so each is turned back into a guest address for the message.
std::vector<std::string> CompareForms(const GuestImage& a, const GuestImage& b, const PPCContext& ca,
                                      const PPCContext& cb) {
    std::vector<std::string> out;
    for (const auto& [start, end] : test_support::WrittenRanges(a, b)) {
        std::vector<uint8_t> left(end - start), right(end - start);
        a.window().ReadBacking(start, left.data(), left.size());
        b.window().ReadBacking(start, right.data(), right.size());
        for (size_t i = 0; i < left.size(); ++i) {
            if (left[i] != right[i]) {
                out.push_back(fmt::format("byte 0x{:08X}: native {:02X}, translated {:02X}",
                                          kivo::memory::GuestWindow::GuestAddressOfBacking(start + i), left[i],
                                          right[i]));
            }
        }
    }
    auto reg = [&](const char* name, uint64_t x, uint64_t y) {
        if (x != y) out.push_back(fmt::format("{}: native 0x{:X}, translated 0x{:X}", name, x, y));
    };
    reg("r3", ca.r3, cb.r3);
    reg("r10", ca.r10, cb.r10);
    reg("r11", ca.r11, cb.r11);
    reg("cr0.lt", ca.cr0.lt, cb.cr0.lt);
    reg("cr0.gt", ca.cr0.gt, cb.cr0.gt);
    reg("cr0.eq", ca.cr0.eq, cb.cr0.eq);
    reg("cr0.so", ca.cr0.so, cb.cr0.so);
    return out;
}

TEST_P(SmallCommands, MatchTheTranslatedExecutorWordForWord) {
    const SmallCommandCase& c = GetParam();
    PPCContext start = Args(0, 0, 0);
    start.r3 = c.r3;
    start.r4 = c.r4;
    start.r5 = c.r5;
    // Recognisable values, so a register that one form writes and the other leaves alone shows up.
    // The three CR0 flags set at once cannot come from an integer compare, which sets exactly one
    // of less, greater and equal.
    start.r10 = 0xDEAD0000DEADull;
    start.r11 = 0xBEEF0000BEEFull;
    start.xer_so = c.xer_so;
    start.cr0 = {1, 1, 1, 0};
    GuestImage native_image = image_.Clone();
    GuestImage translated_image = image_.Clone();
    PPCContext native = start, translated = start;
    c.wrapper(native, native_image.base());
    c.translated(translated, translated_image.base());
    for (const std::string& difference : CompareForms(native_image, translated_image, native, translated)) {
        ADD_FAILURE() << difference;
    }
    // Agreement alone would let both forms be wrong together, so the slot count in the table is
    // checked as well.
    EXPECT_EQ(native.r3, c.slots);
}

// Bits 32 to 63. Or-ed onto an argument they must not change the result, since the commands work
// on the low words.
constexpr uint64_t kHigh = 0xFFFFFFFF00000000ull;

// A slot is 16 bytes and byte counts round up in 32 bits. Two vertices of 24 bytes are 48 bytes, 3
// slots; 0x0AAAAAAB vertices are 2^32 + 8 bytes, which wraps to 8, 1 slot. Nine 16-bit indices are
// 18 bytes, 2 slots. 0x7FFFFFFF wide indices wrap to 0xFFFFFFFC bytes, and adding 15 wraps again
// to 11, 0 slots. The sign of the wide flag shows only in CR0: four indices take one slot at
// either width.
INSTANTIATE_TEST_SUITE_P(
    Table, SmallCommands,
    testing::Values(
        SmallCommandCase{"NoVertices", sub_8258E9F8, __imp__sub_8258E9F8, kItems, 0, 0, 0, 0},
        SmallCommandCase{"TwoVerticesTakeThreeSlots", sub_8258E9F8, __imp__sub_8258E9F8, kItems, 2, 9, 0, 3},
        SmallCommandCase{"VerticesWhoseBytesPass2To32", sub_8258E9F8, __imp__sub_8258E9F8, kItems | kHigh,
                         0x0AAAAAABu | kHigh, 0, 0, 1},
        SmallCommandCase{"SixteenBitIndicesRoundUp", sub_8258EA20, __imp__sub_8258EA20, kItems, 9, 0, 0, 2},
        SmallCommandCase{"ThirtyTwoBitIndices", sub_8258EA20, __imp__sub_8258EA20, kItems, 9, 1, 0, 3},
        SmallCommandCase{"ANegativeWideFlagSetsLessThan", sub_8258EA20, __imp__sub_8258EA20, kItems, 4,
                         0x80000000u | kHigh, 1, 1},
        SmallCommandCase{"AFlagWithOnlyHighBitsIsSixteenBit", sub_8258EA20, __imp__sub_8258EA20, kItems, 8, kHigh,
                         1, 1},
        SmallCommandCase{"IndexBytesPast2To32", sub_8258EA20, __imp__sub_8258EA20, kItems, 0x7FFFFFFFu, 1, 0, 0},
        SmallCommandCase{"SkipSixteenBytes", sub_8258EAD0, __imp__sub_8258EAD0, kItems, 16, 0, 0, 1},
        SmallCommandCase{"SkipSeventeenBytes", sub_8258EAD0, __imp__sub_8258EAD0, kItems, 17, 0, 0, 2},
        SmallCommandCase{"SkipNearly2To32Bytes", sub_8258EAD0, __imp__sub_8258EAD0, kItems, 0xFFFFFFF5u | kHigh,
                         0, 0, 0}),
    [](const testing::TestParamInfo<SmallCommandCase>& info) { return info.param.name; });

// Both commands run before anything is read, so this also shows that neither overwrites the
// other's words: command 5 fills 12 and 16, command 6 fills 20, 24 and 28. They find the record
// through the pointer the fixture stored at cr::kDrawerState, and what they store is the address
// in r3, not the data behind it.
TEST_F(WrapperTest, InlineDataLandsInTheRecordTheTitleNames) {
    PPCContext ctx = Args(0x4ABC0000u, 5, 0);
    sub_8258E9F8(ctx, image_.base());
    ctx = Args(0x4ABD0000u, 7, 1);
    sub_8258EA20(ctx, image_.base());
    EXPECT_EQ(image_.Read<uint32_t>(kInlineRecord + 12), 0x4ABC0000u);
    EXPECT_EQ(image_.Read<uint32_t>(kInlineRecord + 16), 5u);
    EXPECT_EQ(image_.Read<uint32_t>(kInlineRecord + 20), 0x4ABD0000u);
    EXPECT_EQ(image_.Read<uint32_t>(kInlineRecord + 24), 7u);
    EXPECT_EQ(image_.Read<uint32_t>(kInlineRecord + 28), 1u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
