// The renderer's side of the device record: the dirty-bit map of every
// register block's first and last register as the reader copies it, the
// reader's clearing, accumulating and pre-draw update, the Wrap8-Wrap15
// register reaching the renderer, and the overrides of the title's register
// writers.
#include <utility>
#include <vector>

#include "device_state/device_fixture.h"
#include "graphics/flags.h"
#include "native/register_file.h"
#include "native/register_reader.h"
#include "qel_pch.h"
#include "support/fake_callees.h"
#include "support/scoped_switch.h"

namespace device_state_test {
namespace {
namespace QEL_TEST_UNIT {

using native::Registers;

class RegisterReaderTest : public testing::Test {
protected:
    RegisterReaderTest() {
        Registers().Reset();
        PrepareDevice(image_, 51);
    }
    ~RegisterReaderTest() override { Registers().Reset(); }

    void Read() {
        PPCContext ctx = DeviceContext();
        native::ReadRegisters(ctx, image_.base(), kDevice);
    }
    static uint32_t DirtyRegisterCount() {
        uint32_t count = 0;
        for (uint32_t reg = 0; reg < native::RegisterFile::kRegisterCount; ++reg) count += Registers().IsDirty(reg);
        return count;
    }

    GuestImage image_;
};

struct MapCase {
    const char* name;
    uint32_t reg;
    uint32_t offset;  // as the layout table gives it
    uint32_t word;    // RegistersDirty word
    uint32_t bit;
};

void PrintTo(const MapCase& c, std::ostream* out) { *out << c.name; }

const MapCase kMap[] = {
    {"First2000", 0x2000, 0x2800, 1, 38}, {"Last2000", 0x200F, 0x283C, 1, 23},
    {"First2100", 0x2100, 0x284C, 1, 22}, {"Last2100", 0x2114, 0x289C, 1, 2},
    {"First2180", 0x2180, 0x28A0, 0, 48}, {"Last2180", 0x2184, 0x28B0, 0, 44},
    {"First2200", 0x2200, 0x28B4, 0, 11}, {"Last2200", 0x220B, 0x28E0, 0, 0},
    {"First2280", 0x2280, 0x28E4, 1, 59}, {"Last2280", 0x2294, 0x2934, 1, 39},
    {"First2300", 0x2300, 0x2938, 2, 37}, {"Last2300", 0x2325, 0x29CC, 2, 0},
    {"First2380", 0x2380, 0x29D0, 2, 45}, {"Last2380", 0x2383, 0x29DC, 2, 42},
};

class DirtyBitMapTest : public RegisterReaderTest, public testing::WithParamInterface<MapCase> {};

// A register written through the shadow sets its one bit, and the reader
// copies that register, and only it, into the renderer's file.
TEST_P(DirtyBitMapTest, AWrittenRegisterSetsItsBitAndReachesTheRenderer) {
    const MapCase& c = GetParam();
    ds::StoreRegister(image_.base(), kDevice, c.reg, 0x5EED0000u + c.reg);
    EXPECT_EQ(image_.Read<uint32_t>(kDevice + c.offset), 0x5EED0000u + c.reg);
    DirtyWords expected{};
    expected.words[2 + c.word] = uint64_t{1} << c.bit;
    EXPECT_EQ(ReadDirtyWords(image_), expected);
    Read();
    EXPECT_EQ(Registers().Value(c.reg), 0x5EED0000u + c.reg);
    EXPECT_TRUE(Registers().IsDirty(c.reg));
    EXPECT_EQ(DirtyRegisterCount(), 1u);
    EXPECT_EQ(Registers().Accumulated(c.word), uint64_t{1} << c.bit);
}

INSTANTIATE_TEST_SUITE_P(Blocks, DirtyBitMapTest, testing::ValuesIn(kMap),
                         [](const auto& info) { return info.param.name; });

TEST_F(RegisterReaderTest, AFetchConstantsBitCopiesItsSixWords) {
    for (const auto& [k, bit] : {std::pair{0u, 43u}, std::pair{31u, 12u}}) {
        Registers().Reset();
        WriteDirtyWords(image_, {{0, 0, uint64_t{1} << bit, 0, 0}});
        Read();
        for (uint32_t n = 0; n < 6; ++n) {
            EXPECT_EQ(Registers().Value(0x4800 + 6 * k + n), FetchWord(image_, k, n)) << k << " " << n;
        }
        EXPECT_EQ(DirtyRegisterCount(), 6u);
    }
}

TEST_F(RegisterReaderTest, TheConstantsBitCopiesAllFortyBooleanAndLoopWords) {
    WriteDirtyWords(image_, {{0, 0, 0, 2, 0}});
    Read();
    for (uint32_t n = 0; n < 40; ++n) EXPECT_EQ(Registers().Value(0x4900 + n), image_.Read<uint32_t>(kDevice + 0x2700 + 4 * n));
    EXPECT_EQ(DirtyRegisterCount(), 40u);
}

// Every dirty word goes to 0; the accumulators take the words whole, update
// flags too; no update flag copies anything.
TEST_F(RegisterReaderTest, ClearsTheFiveWordsAndCopiesNoUpdateFlag) {
    const DirtyWords flags{{0xFFFFFFFFFFFFFFFFull, 0x1234, ~ds::kReadMask0 & ~(0xFull << 49), ~ds::kReadMask1,
                            ~ds::kReadMask2}};
    WriteDirtyWords(image_, flags);
    Read();
    EXPECT_EQ(ReadDirtyWords(image_), DirtyWords{});
    EXPECT_EQ(DirtyRegisterCount(), 0u);
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(Registers().Accumulated(i), flags.words[2 + i]);
    uint64_t taken[3];
    Registers().TakeAccumulated(taken);
    EXPECT_EQ(taken[1], ~ds::kReadMask1);
    EXPECT_EQ(Registers().Accumulated(1), 0u);
}

struct UpdateCase {
    const char* name;
    uint32_t bit;
    bool runs;
};

void PrintTo(const UpdateCase& c, std::ostream* out) { *out << c.name; }

class PreDrawUpdateTest : public RegisterReaderTest, public testing::WithParamInterface<UpdateCase> {};

// The update runs first, on the device, so what it writes is read at once.
TEST_P(PreDrawUpdateTest, RunsFirstOnlyForBits49To52) {
    const UpdateCase& c = GetParam();
    FakeCallees fakes(image_);
    fakes.BindBody(native::kPreDrawUpdate, [](PPCContext& ctx, uint8_t* base) {
        ds::StoreRegister(base, static_cast<uint32_t>(ctx.r3), 0x2201, 0xB1E9D000u);
    });
    WriteDirtyWords(image_, {{0, 0, uint64_t{1} << c.bit, 0, 0}});
    Read();
    ASSERT_EQ(fakes.CallCount(native::kPreDrawUpdate), c.runs ? 1u : 0u);
    if (c.runs) {
        EXPECT_EQ(fakes.CallsTo(native::kPreDrawUpdate)[0].at_entry.r3, kDevice);
        EXPECT_EQ(Registers().Value(0x2201), 0xB1E9D000u);
    }
    EXPECT_EQ(ReadDirtyWords(image_), DirtyWords{});
}

INSTANTIATE_TEST_SUITE_P(Flags, PreDrawUpdateTest,
                         testing::Values(UpdateCase{"Bit48IsARegisterNotAFlag", 48, false},
                                         UpdateCase{"Bit49", 49, true}, UpdateCase{"Bit50", 50, true},
                                         UpdateCase{"Bit51", 51, true}, UpdateCase{"Bit52", 52, true},
                                         UpdateCase{"Bit53IsNoneOfThem", 53, false}),
                         [](const auto& info) { return info.param.name; });

TEST_F(RegisterReaderTest, ThePreDrawUpdateUnbuiltEndsLoudly) {
    WriteDirtyWords(image_, {{0, 0, uint64_t{1} << 51, 0, 0}});
    EXPECT_DEATH(Read(), "Unresolved call from 0x[0-9A-F]{8} to 0x822AED18");
}

// The Wrap setters write Wrap9 into register 0x2184 but set bit 45, the bit
// of 0x2183; the reader still hands the renderer the new 0x2184, in both
// forms of the setter, and the record's words stay as the setter left them.
TEST_F(RegisterReaderTest, AWrapChangeOnSampler9ReachesTheReader) {
    for (const bool native_form : {false, true}) {
        SCOPED_TRACE(native_form ? "native" : "translated");
        Registers().Reset();
        PrepareDevice(image_, 52);
        image_.Write<uint32_t>(kDevice + 0x28B0, 0x76543210u);  // Wrap8-Wrap15
        ScopedSwitch form(FLAGS_native_device_state_storage_(), native_form);
        PPCContext ctx = DeviceContext();
        ctx.r4 = 3;
        sub_822A2248(ctx, image_.base());  // Device::SetRenderState_Wrap9
        EXPECT_EQ(image_.Read<uint32_t>(kDevice + 0x28B0), 0x76543230u);
        EXPECT_EQ(ReadDirtyWords(image_), (DirtyWords{{0, 0, uint64_t{1} << 45, 0, 0}}));
        Read();
        EXPECT_EQ(Registers().Value(0x2184), 0x76543230u);
        EXPECT_TRUE(Registers().IsDirty(0x2184));
        EXPECT_EQ(Registers().Accumulated(0) & (uint64_t{1} << 44), uint64_t{1} << 44);
    }
}

// The overrides of the title's register writers mark the renderer's copies
// dirty, then run the writer itself (faked: it appends to the ring).
TEST_F(RegisterReaderTest, TheBlockWriterMarksEveryRegisterOfItsMaskThenWrites) {
    FakeCallees fakes(image_);
    FakeRing ring(fakes);
    ring.BindWriterBody(0x822ADE30u);
    PPCContext ctx = DeviceContext();
    ctx.r4 = 0xA000000000000001ull, ctx.r5 = 0x2200, ctx.r6 = kDevice + 0x28B4;
    sub_822ADE30(ctx, image_.base());
    EXPECT_TRUE(Registers().IsDirty(0x2200));
    EXPECT_TRUE(Registers().IsDirty(0x2202));
    EXPECT_TRUE(Registers().IsDirty(0x223F));
    EXPECT_EQ(DirtyRegisterCount(), 3u);
    EXPECT_EQ(FakeRing::Entries(image_),
              (std::vector<RingEntry>{{0x822ADE30u, kDevice, 0xA000000000000001ull, 0x2200, kDevice + 0x28B4}}));
}

TEST_F(RegisterReaderTest, TheWriterOf2203MarksItAndAnswersTheWritersBits) {
    FakeCallees fakes(image_);
    FakeRing ring(fakes);
    ring.BindWriterBody(0x822ADC08u, 0x0000000000000800ull);
    PPCContext ctx = DeviceContext();
    ctx.r4 = 0x10, ctx.r5 = 0xC0FFEEu, ctx.r6 = 0;
    sub_822ADC08(ctx, image_.base());
    EXPECT_TRUE(Registers().IsDirty(0x2203));
    EXPECT_EQ(DirtyRegisterCount(), 1u);
    EXPECT_EQ(ctx.r3, 0x800u);
    EXPECT_EQ(FakeRing::Entries(image_).at(0).r5, 0xC0FFEEu);
}

// Unfaked, the writers' own bodies run: their packets reach no GPU, so the
// device record is left as it was, and the writer of 0x2203 answers no
// further dirty bits; the registers are marked all the same.
TEST_F(RegisterReaderTest, TheWritersOwnBodiesLeaveTheRecordAndAnswerNoFurtherBits) {
    const GuestImage before = image_.Clone();
    PPCContext ctx = DeviceContext();
    ctx.lr = 0x822ACC10u;
    ctx.r4 = 0xA000000000000001ull, ctx.r5 = 0x2200, ctx.r6 = kDevice + 0x28B4;
    sub_822ADE30(ctx, image_.base());
    ctx = DeviceContext();
    ctx.r4 = 0x10, ctx.r5 = 0xC0FFEEu, ctx.r6 = 0;
    ctx.r3 = kDevice;
    sub_822ADC08(ctx, image_.base());
    EXPECT_EQ(ctx.r3, 0u);
    EXPECT_TRUE(Registers().IsDirty(0x2200));
    EXPECT_TRUE(Registers().IsDirty(0x2203));
    for (uint32_t offset = 0; offset < graphics::device_state::kDeviceRecordSize; offset += 4) {
        ASSERT_EQ(image_.Read<uint32_t>(kDevice + offset), before.Read<uint32_t>(kDevice + offset)) << std::hex << offset;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace device_state_test
