// The walk of a kick's packets: register writes of types 0 and 1 into the
// mirror, fillers, the type-3 opcodes with their lengths and effects, scratch
// write-backs, the endian modes of memory writes, nested buffers and the
// exclusive report.
#include <chrono>
#include <string>

#include "base/log.h"
#include "exclusive_fixture.h"
#include "graphics/exclusive/pm4_packets.h"
#include "support/log_file_capture.h"

namespace exclusive_test {
namespace {
namespace QEL_TEST_UNIT {

using namespace native::exclusive::opcode;
using native::exclusive::OpcodeName;

// Kicks small hand-made packet buffers and checks what the walk leaves in the register mirror, in
// physical memory and in the counters. Most tests place a further packet behind the one under
// test, because a wrong length would make the walk miss it or read data as a header. Tables of
// cases cover the opcode names, the endian modes and the compare functions. The later tests cover
// nested buffers, the periodic report and the kick that takes a single buffer instead of a list.
constexpr uint32_t kBuffer = 0x00100000u;
constexpr uint32_t kTarget = 0x00200000u;  // physical memory the packets write

TEST_F(ExclusiveTest, TypeZeroWritesConsecutiveRegistersAndTheNextPacketFollowsItsValues) {
    KickBuffer(kBuffer, {Type0(0x100, 3), 11, 22, 33, Type0(0x200, 1), 44});
    EXPECT_EQ(Mirror(0x100), 11u);
    EXPECT_EQ(Mirror(0x101), 22u);
    EXPECT_EQ(Mirror(0x102), 33u);
    EXPECT_EQ(Mirror(0x200), 44u);
    // Headers count as words too: 1 + 3 for the first packet and 1 + 1 for the second.
    EXPECT_EQ(Counters().words, 6u);
}

TEST_F(ExclusiveTest, TypeZeroWithTheOneRegisterFlagWritesEveryValueToItsBase) {
    // With the flag the base does not advance, so the three values overwrite each other: the last
    // one stays and 0x301 is untouched.
    KickBuffer(kBuffer, {Type0(0x300, 3, true), 1, 2, 3});
    EXPECT_EQ(Mirror(0x300), 3u);
    EXPECT_EQ(Mirror(0x301), 0u);
}

TEST_F(ExclusiveTest, TypeZeroAboveTheMirrorIsSkippedWholeAndARunPastItsEndStopsThere) {
    // The mirror ends at 0x1FFF. The first packet lies wholly past it; the second puts 7 into the
    // last register and its 8 is dropped. Both must still consume their values, or the 5 or the 8
    // would be taken for a header.
    KickBuffer(kBuffer, {Type0(0x2000, 2), 5, 6, Type0(0x1FFF, 2), 7, 8, Type0(0x10, 1), 9});
    EXPECT_EQ(Mirror(0x1FFF), 7u);
    EXPECT_EQ(Mirror(0x10), 9u);  // the packets after them are still walked
}

TEST_F(ExclusiveTest, TypeOneWritesItsTwoRegistersAndTypeTwoIsOneWord) {
    // The first register number sits in the low eleven bits and the second in the bits above;
    // 0x7FF is the largest that fits. The fillers on both sides show that each takes one word and
    // no data.
    KickBuffer(kBuffer, {kType2, Type1(0x7FF, 0x123), 0xAAAA, 0xBBBB, kType2, Type0(0x20, 1), 1});
    EXPECT_EQ(Mirror(0x7FF), 0xAAAAu);
    EXPECT_EQ(Mirror(0x123), 0xBBBBu);
    EXPECT_EQ(Mirror(0x20), 1u);
}

TEST_F(ExclusiveTest, SkippedTypeThreePacketsCostOnlyTheirLength) {
    // Data words that would read as register writes if the walk went into them.
    for (uint32_t code : {kNop, kDrawIndx, kSetState, kImLoad, kImLoadImmediate, kSetConstant, kLoadConstantContext,
                          kLoadAluConstant, kDrawIndx2, kInvalidateState, kWaitRegMem, kCondExec, kMeInit,
                          kSetConstant2, kSetShaderConstants, kContextUpdate, kXeSwap, 0x7Fu}) {
        // Without this reset, register 0x41 would still hold the 0x66 of the previous opcode and
        // the check would pass for nothing.
        native::exclusive::ResetEffects();
        // The first register write is the packet's two data words and must not happen; the second
        // is the packet after it and must.
        KickBuffer(kBuffer, {Type3(code, 2), Type0(0x40, 1), 0x55, Type0(0x41, 1), 0x66});
        EXPECT_EQ(Mirror(0x40), 0u) << OpcodeName(code);
        EXPECT_EQ(Mirror(0x41), 0x66u) << OpcodeName(code);
        // Skipping is not the same as being unhandled: even 0x7F, which has no name, is not
        // counted.
        EXPECT_TRUE(native::exclusive::Effects().unhandled.empty()) << OpcodeName(code);
    }
}

struct NameCase {
    uint32_t code;
    const char* name;
};
class OpcodeNames : public testing::TestWithParam<NameCase> {};
TEST_P(OpcodeNames, NameTheOpcode) { EXPECT_EQ(OpcodeName(GetParam().code), GetParam().name); }
// The last two rows are codes without a name, which give "?" and not an empty string.
INSTANTIATE_TEST_SUITE_P(
    Table, OpcodeNames,
    testing::Values(NameCase{0x10, "NOP"}, NameCase{0x21, "REG_RMW"}, NameCase{0x22, "DRAW_INDX"},
                    NameCase{0x23, "VIZ_QUERY"}, NameCase{0x25, "SET_STATE"}, NameCase{0x27, "IM_LOAD"},
                    NameCase{0x2B, "IM_LOAD_IMMEDIATE"}, NameCase{0x2C, "IM_STORE"}, NameCase{0x2D, "SET_CONSTANT"},
                    NameCase{0x2E, "LOAD_CONSTANT_CONTEXT"}, NameCase{0x2F, "LOAD_ALU_CONSTANT"},
                    NameCase{0x36, "DRAW_INDX_2"}, NameCase{0x37, "INDIRECT_BUFFER_PFD"},
                    NameCase{0x3B, "INVALIDATE_STATE"}, NameCase{0x3C, "WAIT_REG_MEM"}, NameCase{0x3D, "MEM_WRITE"},
                    NameCase{0x3E, "REG_TO_MEM"}, NameCase{0x3F, "INDIRECT_BUFFER"}, NameCase{0x44, "COND_EXEC"},
                    NameCase{0x45, "COND_WRITE"}, NameCase{0x46, "EVENT_WRITE"}, NameCase{0x48, "ME_INIT"},
                    NameCase{0x4F, "MEM_WRITE_CNTR"}, NameCase{0x54, "INTERRUPT"}, NameCase{0x55, "SET_CONSTANT2"},
                    NameCase{0x56, "SET_SHADER_CONSTANTS"}, NameCase{0x58, "EVENT_WRITE_SHD"},
                    NameCase{0x59, "EVENT_WRITE_CFL"}, NameCase{0x5A, "EVENT_WRITE_EXT"},
                    NameCase{0x5B, "EVENT_WRITE_ZPD"}, NameCase{0x5E, "CONTEXT_UPDATE"}, NameCase{0x64, "XE_SWAP"},
                    NameCase{0x11, "?"}, NameCase{0x7F, "?"}));

// MEM_WRITE's endian modes: the bytes 11 22 33 44 of the packet land in this order.
struct EndianCase {
    const char* name;
    uint32_t mode;
    uint32_t stored;  // the words as a big-endian read of memory finds them
    uint32_t stored_next;
};
// GoogleTest finds this overload by its name and prints the case's name instead of its raw bytes.
void PrintTo(const EndianCase& c, std::ostream* out) { *out << c.name; }
class MemoryWriteModes : public ExclusiveTest, public testing::WithParamInterface<EndianCase> {};
TEST_P(MemoryWriteModes, PlaceEachWordsBytes) {
    const EndianCase& c = GetParam();
    // The mode shares a word with the address, in the low two bits that a word-aligned address
    // leaves free. The two top bits are set to show that they are dropped: the words still land at
    // kTarget.
    KickBuffer(kBuffer, {Type3(kMemWrite, 3), 0xC0000000u | kTarget | c.mode, 0x11223344, 0x55667788});
    EXPECT_EQ(PhysicalWord(kTarget), c.stored);
    EXPECT_EQ(PhysicalWord(kTarget + 4), c.stored_next);
    // Counted by packet, not by word: two words written are one memory write.
    EXPECT_EQ(Counters().memory_writes, 1u);
}
// Mode 3 turns 11 22 33 44 into 33 44 11 22, while modes 0 and 1 both give 44 33 22 11.
INSTANTIATE_TEST_SUITE_P(Table, MemoryWriteModes,
                         testing::Values(EndianCase{"Mode0ReversesTheBytes", 0, 0x44332211, 0x88776655},
                                         EndianCase{"Mode1ReversesTheBytes", 1, 0x44332211, 0x88776655},
                                         EndianCase{"Mode2KeepsPacketOrder", 2, 0x11223344, 0x55667788},
                                         EndianCase{"Mode3ExchangesTheHalves", 3, 0x33441122, 0x77885566}),
                         [](const auto& info) { return info.param.name; });

TEST_F(ExclusiveTest, ScratchRegisterWritesGoBackToMemoryWhenEnabled) {
    // Register 0x1DC takes the enable mask and 0x1DD the memory address, so they are set first.
    // Scratch register n is 0x578 + n and goes to the address plus 4 * n: 0x579 is number 1,
    // enabled by bit 1, and lands at kTarget + 4.
    KickBuffer(kBuffer, {Type0(0x1DC, 2), 0b10, kTarget, Type0(0x579, 1), 0xCAFE0001, Type0(0x578, 1), 0xDEAD});
    EXPECT_EQ(PhysicalWord(kTarget + 4), 0xCAFE0001u);
    EXPECT_EQ(PhysicalWord(kTarget), 0u);  // scratch register 0 is not enabled
    EXPECT_EQ(Counters().scratch_write_backs, 1u);
}

TEST_F(ExclusiveTest, ScratchWriteBackExchangesTheHalvesWhenTheAddressHasBitZero) {
    // 0x57F is scratch register 7, so its copy lands at 7 * 4 = 28. It is written by a type-1
    // packet here, which has to trigger the write-back just as type 0 does.
    KickBuffer(kBuffer, {Type0(0x1DC, 2), 0xFF, kTarget | 1, Type1(0x57F, 0x10), 0x12345678, 0});
    EXPECT_EQ(PhysicalWord(kTarget + 28), 0x56781234u);
}

TEST_F(ExclusiveTest, RegisterReadModifyWriteTakesItsMasksFromThePacketOrTheMirror) {
    // The first packet carries its masks directly: 0xFF00FF00 & 0xF0F0F0F0 | 3 = 0xF000F003. The
    // top two bits of the second say that its operands are register numbers, so it ANDs 0x51 with
    // itself and ORs in the 0x11 of 0x52.
    KickBuffer(kBuffer, {Type0(0x50, 3), 0xFF00FF00, 0x0000FFFF, 0x00000011,
                         Type3(kRegRmw, 3), 0x50, 0xF0F0F0F0, 0x00000003,
                         Type3(kRegRmw, 3), 0xC0000000u | 0x51, 0x51, 0x52});
    EXPECT_EQ(Mirror(0x50), (0xFF00FF00u & 0xF0F0F0F0u) | 3u);
    EXPECT_EQ(Mirror(0x51), (0x0000FFFFu & 0x0000FFFFu) | 0x11u);
}

TEST_F(ExclusiveTest, FenceWritesItsValueAndCountsAWaitOnShadersAsUnhandled) {
    KickBuffer(kBuffer, {Type3(kEventWriteShd, 3), 0, kTarget | 2, 0xFE0C, Type3(kEventWriteShd, 3), 0x80000000u,
                         (kTarget + 8) | 2, 0xFE0D});
    EXPECT_EQ(PhysicalWord(kTarget), 0xFE0Cu);
    EXPECT_EQ(PhysicalWord(kTarget + 8), 0xFE0Du);
    EXPECT_EQ(Counters().fences, 2u);
    // The wait is the top bit of the second fence's first data word. It is counted under 0x100 +
    // the opcode 0x58, apart from the opcode itself, and the fence value is written all the same.
    EXPECT_EQ(Unhandled(0x158), 1u);
}

TEST_F(ExclusiveTest, RegisterToMemoryCopiesTheMirrorAndZeroPastIt) {
    // Filled with ones beforehand, so that the zero copied for register 0x2000 can be told from a
    // word that was never written.
    PlaceBuffer(kTarget + 4, {0xFFFFFFFF});
    KickBuffer(kBuffer, {Type0(0x60, 1), 0xABCD1234, Type3(kRegToMem, 2), 0x60, kTarget | 2, Type3(kRegToMem, 2),
                         0x2000, (kTarget + 4) | 2});
    EXPECT_EQ(PhysicalWord(kTarget), 0xABCD1234u);
    EXPECT_EQ(PhysicalWord(kTarget + 4), 0u);
    EXPECT_EQ(Counters().memory_writes, 2u);
}

// COND_WRITE's compare functions over (value AND mask) against the reference 5.
struct CompareCase {
    const char* name;
    uint32_t function;
    uint32_t polled;
    bool writes;
};
void PrintTo(const CompareCase& c, std::ostream* out) { *out << c.name; }
class ConditionalWrites : public ExclusiveTest, public testing::WithParamInterface<CompareCase> {};
TEST_P(ConditionalWrites, WriteTheRegisterWhenTheCompareHolds) {
    const CompareCase& c = GetParam();
    // The polled register holds the value in its low byte under garbage the mask removes.
    KickBuffer(kBuffer, {Type0(0x70, 1), 0xAB00 | c.polled, Type3(kCondWrite, 6), c.function, 0x70, 5, 0xFF, 0x71, 0x99});
    // A failed compare leaves the register at the zero it had after the fixture's reset.
    EXPECT_EQ(Mirror(0x71), c.writes ? 0x99u : 0u);
}
// The polled value is the left operand: for "LessHoldsBelow", 0xAB04 & 0xFF = 4, and 4 < 5 holds,
// so 0x99 is written.
INSTANTIATE_TEST_SUITE_P(
    Table, ConditionalWrites,
    testing::Values(CompareCase{"NeverWritesEvenWhenEqual", 0, 5, false}, CompareCase{"LessHoldsBelow", 1, 4, true},
                    CompareCase{"LessFailsWhenEqual", 1, 5, false}, CompareCase{"LessOrEqualHoldsWhenEqual", 2, 5, true},
                    CompareCase{"LessOrEqualFailsAbove", 2, 6, false}, CompareCase{"EqualHolds", 3, 5, true},
                    CompareCase{"EqualFails", 3, 4, false}, CompareCase{"NotEqualHolds", 4, 4, true},
                    CompareCase{"NotEqualFails", 4, 5, false}, CompareCase{"GreaterOrEqualHoldsWhenEqual", 5, 5, true},
                    CompareCase{"GreaterOrEqualFailsBelow", 5, 4, false}, CompareCase{"GreaterHoldsAbove", 6, 6, true},
                    CompareCase{"GreaterFailsWhenEqual", 6, 5, false}, CompareCase{"AlwaysWrites", 7, 0, true}),
    [](const auto& info) { return info.param.name; });

TEST_F(ExclusiveTest, ConditionalWritePollsMemoryWithItsEndianModeAndWritesMemory) {
    PlaceBuffer(kTarget, {0x05000000});  // 5 in mode 0 (bytes reversed)
    // In the first data word 3 selects "equal", 0x10 polls memory instead of a register and 0x100
    // writes to memory. Each address carries its own mode: the poll uses mode 0, the write mode 2.
    KickBuffer(kBuffer, {Type3(kCondWrite, 6), 0x100 | 0x10 | 3, kTarget, 5, 0xFFFFFFFF, (kTarget + 8) | 2, 0x77});
    EXPECT_EQ(PhysicalWord(kTarget + 8), 0x77u);
    EXPECT_EQ(Counters().memory_writes, 1u);
}

TEST_F(ExclusiveTest, IndirectBuffersAreWalkedFourLevelsDownAndNoFurther) {
    // Level k writes register 0x80 + k, then points to level k + 1.
    constexpr uint32_t kLevels = 6;
    for (uint32_t k = 0; k < kLevels; ++k) {
        const uint32_t at = kBuffer + 0x1000 * k;
        // Even levels use one opcode and odd levels the other, so both are shown to nest and to
        // share one depth limit.
        const uint32_t opcode = k % 2 ? kIndirectBuffer : kIndirectBufferPfd;
        // The size word has its upper bits set to show that they are ignored; the 5 below them is
        // the buffer's real length.
        PlaceBuffer(at, {Type0(0x80 + k, 1), 1, Type3(opcode, 2), at + 0x1000, 0xFFF00005u});
    }
    Kick({{5, kBuffer}});
    for (uint32_t k = 0; k < 5; ++k) EXPECT_EQ(Mirror(0x80 + k), 1u) << "level " << k;
    // Level 5 is the first one refused: the kicked buffer is level 0 and four more are entered
    // below it.
    EXPECT_EQ(Mirror(0x85), 0u);
    EXPECT_EQ(Counters().words, 5u * 5);
}

TEST_F(ExclusiveTest, UnhandledOpcodesAreCountedByOpcode) {
    // Both EVENT_WRITE_ZPD packets count, whatever their length, but of the two EVENT_WRITE
    // packets only one does.
    KickBuffer(kBuffer, {Type3(kVizQuery, 1), 0, Type3(kImStore, 1), 0, Type3(kMemWriteCntr, 1), 0,
                         Type3(kEventWriteCfl, 1), 0, Type3(kEventWriteExt, 1), 0, Type3(kEventWriteZpd, 2), 0, 0,
                         Type3(kEventWriteZpd, 1), 0, Type3(kEventWrite, 1), 0, Type3(kEventWrite, 2), 0, 0});
    for (uint32_t code : {kVizQuery, kImStore, kMemWriteCntr, kEventWriteCfl, kEventWriteExt, kEventWrite})
        EXPECT_EQ(Unhandled(code), 1u) << OpcodeName(code);
    EXPECT_EQ(Unhandled(kEventWriteZpd), 2u);
}

std::chrono::steady_clock::time_point g_now{};
std::chrono::steady_clock::time_point FakeNow() { return g_now; }

TEST_F(ExclusiveTest, TheReportComesFiveSecondsAfterTheFirstKickAndStartsTheCountsAgain) {
    test_support::LogFileCapture log;
    // The fixture's destructor takes this clock out again.
    native::exclusive::SetReportClock(&FakeNow);
    g_now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    PlaceBuffer(kBuffer, {Type3(kMemWrite, 2), kTarget, 1, Type3(kImStore, 1), 0, Type3(kEventWriteShd, 3), 0, kTarget, 2,
                          Type3(kVizQuery, 1), 0, Type3(kVizQuery, 1), 0});
    Kick({{13, kBuffer}});
    // One millisecond before the five seconds are over, so the second kick must not write a
    // report.
    g_now += std::chrono::milliseconds(4999);
    Kick({{13, kBuffer}});
    EXPECT_EQ(log.Text().find("exclusive:"), std::string::npos);
    g_now += std::chrono::milliseconds(1);
    // The kick that brings the report is part of it: 3 kicks of 13 words are 39. The fences have
    // their own count and are not added to the memory writes.
    Kick({{13, kBuffer}});
    EXPECT_NE(log.Text().find("native renderer: exclusive: 3 kicks (39 words) made by us: 3 fences, 0 scratch "
                              "write-backs, 3 memory writes, 0 interrupts (0 callbacks, 0 deferred kick worker wakes "
                              "skipped); unhandled: VIZ_QUERY(23)=6 IM_STORE(2C)=3"),
              std::string::npos)
        << log.Text();
    // The third kick is not carried over into the next period; both the counters and the unhandled
    // map are empty.
    EXPECT_EQ(Counters().kicks, 0u);
    EXPECT_TRUE(native::exclusive::Effects().unhandled.empty());
}

TEST_F(ExclusiveTest, OneBufferKickPassesAOneEntryListAndAnswersR4InR3) {
    PlaceBuffer(kBuffer, {Type0(0x90, 1), 0x1234});
    ctx_.r3 = kDevice;
    ctx_.r4 = 0x5555;
    ctx_.r5 = kBuffer;
    ctx_.r6 = 2;
    const uint64_t stack = ctx_.r1;
    sub_8229E848(ctx_, image_.base());
    EXPECT_EQ(Mirror(0x90), 0x1234u);
    // The one-entry list is built just below the caller's stack pointer, size first and address
    // second, as in any kick list.
    EXPECT_EQ(image_.Read<uint32_t>(static_cast<uint32_t>(stack) - 16), 2u);
    EXPECT_EQ(image_.Read<uint32_t>(static_cast<uint32_t>(stack) - 12), kBuffer);
    // Although the list uses the stack, r1 must come back unchanged. The result in r3 is the r4
    // passed in, and r5 still holds the buffer.
    EXPECT_EQ(ctx_.r1, stack);
    EXPECT_EQ(ctx_.r3, 0x5555u);
    EXPECT_EQ(ctx_.r5, kBuffer);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace exclusive_test
