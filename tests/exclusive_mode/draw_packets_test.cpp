// The library's indexed draw in exclusive mode (no packets, the device's
// bookkeeping as the library leaves it, the marks for the next register
// read), the packet writers' register marks, the segment count and the
// draw-write check.
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/device_state/register_shadow.h"
#include "graphics/exclusive/draw_packets.h"
#include "graphics/exclusive/draw_write_check.h"
#include "graphics/exclusive/segment_count.h"
#include "graphics/flags.h"
#include "native/rariv_register_file.h"
#include "native/register_reader.h"
#include "qel_pch.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/log_file_capture.h"
#include "support/scoped_switch.h"

namespace exclusive_test {
namespace {
namespace QEL_TEST_UNIT {

namespace ds = graphics::device_state;
using native::exclusive::CheckRecords;
using native::exclusive::CheckedRoutine;
using test_support::GuestImage;
using test_support::ScopedSwitch;

constexpr uint32_t kDevice = 0x40010000u;
constexpr uint32_t kVertexShaderObject = 0x40050000u;
constexpr uint32_t kPixelShaderObject = 0x40060000u;
// Most tests bind a fake to this address, so the call count tells whether a draw went through the
// library's routine.
constexpr uint32_t kLibraryDraw = 0x825BE708u;
constexpr uint32_t kSegmentEnd = 0x8229EF48u;

// Counts from the lowest bit. In the first dirty word the registers run against the bits: bit 11
// stands for 0x2200 and bit 0 for 0x220B.
constexpr uint64_t Bit(uint32_t n) { return uint64_t{1} << n; }

class DrawPacketsTest : public testing::Test {
protected:
    DrawPacketsTest() {
        // All registers start out marked. The read that follows uses those marks up, so a later
        // read copies only what the test itself has marked.
        native::ResetRegisterMarks();
        native::ReadRegisters(image_.base(), kDevice, registers_);  // takes the marks every register starts with
        native::exclusive::ResetDrawWriteCheck();
        // Every shadowed word holds a value of its own, so that a copy shows.
        for (uint32_t offset = ds::kFetchConstants; offset < 0x29E0; offset += 4)
            image_.Write<uint32_t>(kDevice + offset, 0x5A000000u + offset);
        // Written after the fill, which would replace any of these words that lie in its range.
        image_.Write<uint32_t>(kDevice + ds::kVertexShader, kVertexShaderObject);
        image_.Write<uint32_t>(kDevice + native::kPixelShader, kPixelShaderObject);
        // The word at +8 of each shader object is given a nonzero value because a shader load sets
        // it to zero; the tests tell from it whether a load took place.
        image_.Write<uint32_t>(kVertexShaderObject + 8, 0x11111111);
        image_.Write<uint32_t>(kPixelShaderObject + 8, 0x22222222);
        fakes_.BindBody(kLibraryDraw);
    }
    // The clock is set for the whole process, so a test's FakeNow must not stay in use after its
    // fixture is gone.
    ~DrawPacketsTest() override { native::exclusive::SetCheckClock(nullptr); }

    void SetDirty(uint64_t word0, uint64_t word1, uint64_t word2) const {
        image_.Write<uint64_t>(kDevice + ds::kRegistersDirty0, word0);
        image_.Write<uint64_t>(kDevice + ds::kRegistersDirty1, word1);
        image_.Write<uint64_t>(kDevice + ds::kRegistersDirty2, word2);
    }
    // r3 is set for every draw because ctx_ is kept between draws and a bound routine may change
    // it.
    void Draw() {
        ctx_.r3 = kDevice;
        native::DrawPackets_IndexedDraw(ctx_, image_.base());
    }
    // The registers the next register read copies.
    std::vector<uint32_t> CopiedRegisters() {
        // Starts from an empty file, so a nonzero register is one that this read copied; that
        // works because the constructor gave the shadowed words nonzero values. The read also uses
        // up the marks: a second call shows only registers marked since the first.
        kivo::graphics::RegisterFile file;
        native::ReadRegisters(image_.base(), kDevice, file);
        std::vector<uint32_t> copied;
        for (uint32_t reg = 0; reg < kivo::graphics::RegisterFile::kRegisterCount; ++reg)
            if (file[reg] != 0) copied.push_back(reg);
        return copied;
    }
    uint64_t Dirty(uint32_t offset) const { return image_.Read<uint64_t>(kDevice + offset); }

    GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    PPCContext ctx_ = test_support::MakeContext();
    kivo::graphics::RegisterFile registers_;
};

// Each row turns on just one of the two conditions, showing that either alone is enough to send
// the draw to the library.
struct LibraryDrawCase {
    const char* name;
    bool predicated;
    bool library_packets;
};
// googletest calls this to print the parameter; without it a failure would show the raw bytes of
// the struct.
void PrintTo(const LibraryDrawCase& c, std::ostream* out) { *out << c.name; }
class LibraryDraws : public DrawPacketsTest, public testing::WithParamInterface<LibraryDrawCase> {};
TEST_P(LibraryDraws, RunTheLibrarysPacketWritingAndLeaveTheDirtyWordsToIt) {
    const LibraryDrawCase& c = GetParam();
    ScopedSwitch packets(FLAGS_native_renderer_library_packets_storage_(), c.library_packets);
    // Only bit 0x02 means predicated. 0xFD sets all the other bits, so the second row cannot pass
    // because of a neighbouring flag.
    image_.Write<uint8_t>(kDevice + ds::kTilingFlag, c.predicated ? 0x02 : 0xFD);
    // Bit 50 would call for a shader load in the native path, so finding it and the other bits
    // unchanged shows that this path left them alone.
    SetDirty(Bit(50) | 1, 2, 3);
    Draw();
    EXPECT_EQ(fakes_.CallCount(kLibraryDraw), 1u);
    EXPECT_EQ(Dirty(ds::kRegistersDirty0), Bit(50) | 1);
    EXPECT_EQ(Dirty(ds::kRegistersDirty1), 2u);
    EXPECT_EQ(Dirty(ds::kRegistersDirty2), 3u);
    EXPECT_TRUE(CopiedRegisters().empty());
}
INSTANTIATE_TEST_SUITE_P(Table, LibraryDraws,
                         testing::Values(LibraryDrawCase{"WhenPredicated", true, false},
                                         LibraryDrawCase{"WhenTheLibraryPacketsAreAskedFor", false, true}),
                         [](const auto& info) { return info.param.name; });

TEST_F(DrawPacketsTest, ADrawWithoutShaderChangesMarksTheDirtyWordsAndClearsThem) {
    image_.Write<uint8_t>(kDevice + ds::kTilingFlag, 0xFD);  // every flag but the predicated one
    // The constant dirty words are cleared by the draw too, but they mark no register: the read
    // below copies only the two registers from SetDirty.
    image_.Write<uint64_t>(kDevice + ds::kVertexConstantsDirty, ~0ull);
    image_.Write<uint64_t>(kDevice + ds::kPixelConstantsDirty, ~0ull);
    SetDirty(0, Bit(38), Bit(37));  // registers 0x2000 and 0x2300
    Draw();
    EXPECT_EQ(fakes_.CallCount(kLibraryDraw), 0u);
    for (uint32_t offset : {ds::kVertexConstantsDirty, ds::kPixelConstantsDirty, ds::kRegistersDirty0,
                            ds::kRegistersDirty1, ds::kRegistersDirty2})
        EXPECT_EQ(Dirty(offset), 0u) << offset;
    EXPECT_EQ(CopiedRegisters(), (std::vector<uint32_t>{0x2000, 0x2300}));
    EXPECT_EQ(image_.Read<uint32_t>(kVertexShaderObject + 8), 0x11111111u);  // no shader load
}

TEST_F(DrawPacketsTest, AShaderLoadRunsBeforeTheMarksAndItsBitsAreMarkedToo) {
    std::vector<PPCContext> loads;
    // The fake answers with further dirty bits in r3 and spoils r4 and r31, so the test can see
    // that the bits are used and that the caller's registers come back.
    fakes_.BindBody(native::kShaderLoad, [&](PPCContext& ctx, uint8_t*) {
        loads.push_back(ctx);
        ctx.r3 = Bit(11);  // register 0x2200
        ctx.r4 = 0x4444;
        ctx.r31 = 0x3131;
    });
    SetDirty(Bit(50) | Bit(0), 0, 0);  // and register 0x220B
    ctx_.r4 = 0x7777;
    Draw();
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].r3, kDevice);
    // The load receives the first dirty word as it stood before the draw cleared it.
    EXPECT_EQ(loads[0].r4, Bit(50) | Bit(0));
    EXPECT_EQ(image_.Read<uint32_t>(kVertexShaderObject + 8), 0u);
    EXPECT_EQ(image_.Read<uint32_t>(kPixelShaderObject + 8), 0u);
    EXPECT_EQ(ctx_.r3, kDevice);
    EXPECT_EQ(ctx_.r4, 0x7777u);
    EXPECT_EQ(ctx_.r31, 0u);
    // 0x220B comes from bit 0 of the dirty word and 0x2200 from bit 11 of the load's answer.
    // Marking before the load would miss the second; bit 50 itself copies nothing.
    EXPECT_EQ(CopiedRegisters(), (std::vector<uint32_t>{0x2200, 0x220B}));
    EXPECT_EQ(Dirty(ds::kRegistersDirty0), 0u);
}

TEST_F(DrawPacketsTest, AShaderLoadPassesOverAnUnboundShader) {
    // A zero pointer means no pixel shader is bound. The word at +8 of such an object would be
    // guest address 8, which the draw has to leave alone.
    image_.Write<uint32_t>(kDevice + native::kPixelShader, 0);
    fakes_.BindBody(native::kShaderLoad, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; });
    SetDirty(Bit(52), 0, 0);
    Draw();
    EXPECT_EQ(image_.Read<uint32_t>(kVertexShaderObject + 8), 0u);
    EXPECT_EQ(image_.Read<uint32_t>(8), 0u);
    EXPECT_EQ(fakes_.CallCount(native::kShaderLoad), 1u);
}

TEST_F(DrawPacketsTest, DirtyConstantsSetTheConstantStateBytes) {
    const uint8_t untouched[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    image_.WriteBytes(kDevice + native::kConstantState, untouched);
    // Bit 2 of the second word marks a register, 0x2114, but is not a constant bit, so the eight
    // state bytes stay as they are. Bit 1 below sets the first five to 0xFF and the last three to
    // 0.
    SetDirty(0, Bit(2), 0);
    Draw();
    EXPECT_EQ(image_.Read<uint64_t>(kDevice + native::kConstantState), 0x0102030405060708ull);
    SetDirty(0, Bit(1), 0);
    Draw();
    EXPECT_EQ(image_.Read<uint64_t>(kDevice + native::kConstantState), 0xFFFFFFFFFF000000ull);
    // No read came between the two draws, so their marks add up: one register and 40 make 41.
    EXPECT_EQ(CopiedRegisters().size(), 1u + 40u);  // 0x2114 from the first draw, then all 40 constant words
}

// r4 is the mask given to the writer and r5 the first register of its block; copied lists what the
// next register read must bring over, in rising order.
struct WriterCase {
    const char* name;
    PPCFunc* writer;
    uint32_t address;
    uint64_t r4;
    uint32_t r5;
    std::vector<uint32_t> copied;
};
void PrintTo(const WriterCase& c, std::ostream* out) { *out << c.name; }
class PacketWriters : public DrawPacketsTest, public testing::WithParamInterface<WriterCase> {};
TEST_P(PacketWriters, MarkTheRegistersTheyWriteAndRunTheLibrarysWriter) {
    const WriterCase& c = GetParam();
    // The writer under test is the native one; the fake stands at the guest address of the
    // library's writer, which must still run once.
    fakes_.BindBody(c.address);
    ctx_.r3 = kDevice;
    ctx_.r4 = c.r4;
    ctx_.r5 = c.r5;
    c.writer(ctx_, image_.base());
    EXPECT_EQ(fakes_.CallCount(c.address), 1u);
    EXPECT_EQ(CopiedRegisters(), c.copied);
}
// The masks count from the top bit. For the register blocks, bits 63 and 61 of 0xA000000000000001
// are entries 0 and 2 from 0x2200, giving 0x2200 and 0x2202; bit 0 copies nothing. A fetch
// constant takes six registers: bit 63 is constant 0 at 0x4800, and bit 32 is constant 31 at
// 0x4800 + 31 * 6 = 0x48BA.
INSTANTIATE_TEST_SUITE_P(
    Table, PacketWriters,
    testing::Values(
        WriterCase{"RegisterBlocksFromTheFirstRegister", &sub_822ADE30, 0x822ADE30u, 0xA000000000000001ull, 0x2200,
                   {0x2200, 0x2202}},
        WriterCase{"TheWriterOf2203MarksItAlone", &sub_822ADC08, 0x822ADC08u, 0xFFFF, 0, {0x2203}},
        WriterCase{"FetchConstantsFromConstantZero", &sub_822AE070, 0x822AE070u, Bit(63) | Bit(32), 0,
                   {0x4800, 0x4801, 0x4802, 0x4803, 0x4804, 0x4805, 0x48BA, 0x48BB, 0x48BC, 0x48BD, 0x48BE, 0x48BF}},
        WriterCase{"FloatConstantsMarkNothing", &sub_822AE1D0, 0x822AE1D0u, ~0ull, 0x2000, {}},
        WriterCase{"TheSecondBlockWriterMarksNothing", &sub_822ADEF0, 0x822ADEF0u, ~0ull, 0x2000, {}}),
    [](const auto& info) { return info.param.name; });

TEST_F(DrawPacketsTest, TheSegmentEndCountsOnItsThreadAndRunsTheLibrarysRoutine) {
    fakes_.BindBody(kSegmentEnd);
    // The count is not reset between tests, so only the difference is compared.
    const uint32_t before = native::exclusive::SegmentCount();
    sub_8229EF48(ctx_, image_.base());
    EXPECT_EQ(native::exclusive::SegmentCount(), before + 1);
    EXPECT_EQ(fakes_.CallCount(kSegmentEnd), 1u);
}

TEST_F(DrawPacketsTest, TheCheckCountsTheWordsACheckedRoutineChangesButTheCommandBufferPosition) {
    ScopedSwitch check(FLAGS_native_renderer_check_draw_writes_storage_(), true);
    // Four writes probe the edges of the comparison. 0x28 is the command buffer position and is
    // left out; the byte at 0x103 counts under its word, 0x100; 0x3FFC is the last word compared;
    // 0x4000 lies beyond it.
    fakes_.BindBody(kLibraryDraw, [](PPCContext& ctx, uint8_t* base) {
        const uint32_t device = static_cast<uint32_t>(ctx.r3);
        guest::store_be<uint32_t>(base, device + 0x28, 0x1234);
        guest::store_be<uint8_t>(base, device + 0x103, 0x01);
        guest::store_be<uint32_t>(base, device + 0x3FFC, 0x01);
        guest::store_be<uint32_t>(base, device + 0x4000, 0x01);  // past the copy
    });
    Draw();
    Draw();
    // Calls count every run, while changed counts only runs that altered the word. Both draws
    // store the same values, so calls is 2 and each word has 1.
    const auto& record = CheckRecords().records[static_cast<uint32_t>(CheckedRoutine::kDrawWithoutShaderLoad)];
    EXPECT_EQ(record.calls, 2u);
    // The second draw writes what the first left.
    EXPECT_EQ(record.changed, (std::map<uint32_t, uint64_t>{{0x100, 1}, {0x3FFC, 1}}));
    EXPECT_EQ(fakes_.CallCount(kLibraryDraw), 2u);
    EXPECT_EQ(CheckRecords().draws, 2u);
}

TEST_F(DrawPacketsTest, ACheckedRoutineThatEndsASegmentIsCountedAndNotCompared) {
    ScopedSwitch check(FLAGS_native_renderer_check_draw_writes_storage_(), true);
    fakes_.BindBody(kSegmentEnd);
    // The routine changes a device word and then ends a segment. The change at 0x200 must not show
    // up in the record, since such a call is counted but not compared.
    fakes_.BindBody(0x822AE1D0u, [](PPCContext& ctx, uint8_t* base) {
        guest::store_be<uint32_t>(base, static_cast<uint32_t>(ctx.r3) + 0x200, 0x99);
        sub_8229EF48(ctx, base);
    });
    ctx_.r3 = kDevice;
    sub_822AE1D0(ctx_, image_.base());
    const auto& record = CheckRecords().records[static_cast<uint32_t>(CheckedRoutine::kConstants)];
    EXPECT_EQ(record.calls, 1u);
    EXPECT_EQ(record.segment_ends, 1u);
    EXPECT_TRUE(record.changed.empty());
}

// A global, because the clock is handed over as a plain function, which cannot carry state of its
// own.
std::chrono::steady_clock::time_point g_now{};
std::chrono::steady_clock::time_point FakeNow() { return g_now; }

TEST_F(DrawPacketsTest, TheCheckReportsEveryFiveSecondsAndSkipsTheDrawsWithAShaderLoad) {
    test_support::LogFileCapture log;
    ScopedSwitch check(FLAGS_native_renderer_check_draw_writes_storage_(), true);
    // The clock is swapped and given its time before the reset, so that a start time taken by the
    // reset is measured on the same clock as the later step of five seconds.
    native::exclusive::SetCheckClock(&FakeNow);
    g_now = std::chrono::steady_clock::time_point{} + std::chrono::hours(2);
    native::exclusive::ResetDrawWriteCheck();
    // The fill stops short of 0x29E0, so the word at 0x2A00 is still 0 and storing 7 counts as a
    // change. The report writes offsets in decimal: 0x2A00 appears as +10752.
    fakes_.BindBody(0x822ADC08u, [](PPCContext& ctx, uint8_t* base) {
        guest::store_be<uint32_t>(base, static_cast<uint32_t>(ctx.r3) + 0x2A00, 0x7);
    });
    ctx_.r3 = kDevice;
    sub_822ADC08(ctx_, image_.base());
    fakes_.BindBody(kLibraryDraw, [](PPCContext& ctx, uint8_t* base) {
        guest::store_be<uint32_t>(base, static_cast<uint32_t>(ctx.r3) + 0x10, 0);
    });
    image_.Write<uint8_t>(kDevice + ds::kTilingFlag, 2);
    SetDirty(Bit(49), 0, 0);
    Draw();  // predicated, with a shader load: run, not compared
    image_.Write<uint8_t>(kDevice + ds::kTilingFlag, 0);
    // Exactly the report interval, so the next draw is the one that sets off the report.
    g_now += std::chrono::seconds(5);
    Draw();  // the 0x10 word is already 0: nothing changes
    const std::string text = log.Text();
    for (const char* line :
         {"native renderer: draw writes: 2 indexed draws (1 predicated, 1 with a shader load)",
          "native renderer: draw writes: constants (sub_822AE1D0): 0 calls (0 ending a segment, not compared); device "
          "fields changed: none",
          "native renderer: draw writes: sub_822ADC08: 1 calls (0 ending a segment, not compared); device fields "
          "changed: +10752=1",
          "native renderer: draw writes: the draw without the shader load (sub_825BE708): 0 calls (0 ending a "
          "segment, not compared); device fields changed: none"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    // The second draw was counted in the report, which says 2 draws, but compared only after it.
    // That is why the report shows 0 calls for the draw routine while the fresh records hold 0
    // draws and 1 call.
    EXPECT_EQ(CheckRecords().draws, 0u);
    EXPECT_EQ(CheckRecords().records[1].name, "register blocks (sub_822ADE30)");
    // The draw after the report is compared and counted afresh.
    EXPECT_EQ(CheckRecords().records[5].calls, 1u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace exclusive_test
