// ShaderConstants in both forms: the stage and type pick the setter, the
// float setter gets one dirty bit per block of four registers, an unknown
// stage takes no slots, and the slot form's bit mask becomes one word per
// boolean, never more than the stage's boolean registers.
#include <string>
#include <vector>

#include "replay_fixture.h"

namespace command_replay_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr uint64_t D = kDevice;
constexpr uint32_t kVertexF = 0x822A81F8u, kPixelF = 0x822A8308u;
constexpr uint32_t kVertexB = 0x822A8418u, kPixelB = 0x822A8470u;
constexpr uint32_t kVertexI = 0x822A84C8u, kPixelI = 0x822A8518u;
// Data begins one slot after the header in the slot form. The list form is handed the same
// address, so both forms can expect the same calls.
constexpr uint32_t kData = kCommands + 16;

class ShaderConstants : public ReplayFixture {
protected:
    ShaderConstants() {
        // The float setters take a fifth argument, the 64-bit dirty mask, after device, first
        // register, data and count. The others stop at the count.
        for (uint32_t setter : {kVertexF, kPixelF}) Spy(setter, 5);
        for (uint32_t setter : {kVertexB, kPixelB, kVertexI, kPixelI}) {
            // Reads the words while the call is still running, since the expanded booleans may be
            // a temporary buffer. The cap of 200 keeps a wrong count from making the spy read far
            // beyond it.
            Spy(setter, 4, [this](PPCContext& ctx, uint8_t*) { NoteRecord(ctx.r5, std::min<uint32_t>(ctx.r6, 200)); });
        }
    }
};

struct ListCase {
    const char* name;
    // Packed from the top byte down: stage, type, first register and a low byte that is ignored.
    // For example 0x00010400 is stage 0, type 1 (float), first register 4, and 0x000100FF still
    // starts at register 0.
    uint32_t descriptor;
    uint32_t n;
    std::vector<PlatformCall> expected;
    uint32_t slots;
};

void PrintTo(const ListCase& c, std::ostream* out) { *out << c.name; }

class ListShaderConstants : public ShaderConstants, public testing::WithParamInterface<ListCase> {};

TEST_P(ListShaderConstants, CallsTheSetterOfItsStageAndType) {
    EXPECT_EQ(Run(&sub_8258FD48, kData, GetParam().n, GetParam().descriptor).r3, GetParam().slots);
    EXPECT_EQ(log_.Calls(), GetParam().expected);
}

// The dirty mask counts blocks of four registers from the top bit. Registers 4 to 11 are blocks 1
// and 2, so bits 62 and 61 are set, giving 0x6000000000000000, and 256 registers fill all 64 bits.
// A count of zero still calls the setter, with every bit set. An unknown type makes no call but
// reports n slots, while an unknown stage reports 0.
const ListCase kListCases[] = {
    {"FloatRegisters4To11MarkBlocks1And2", 0x00010400u, 8, {{kVertexF, {D, 4, kData, 8, 0x6000000000000000ull}}}, 8},
    {"FloatRegisters0To3MarkBlock0", 0x000100FFu, 4, {{kVertexF, {D, 0, kData, 4, 0x8000000000000000ull}}}, 4},
    {"PixelFloatRegister8MarksBlock2", 0x01010800u, 1, {{kPixelF, {D, 8, kData, 1, 0x2000000000000000ull}}}, 1},
    {"AllBlocksSaturateTheMask", 0x00010000u, 256, {{kVertexF, {D, 0, kData, 256, ~0ull}}}, 256},
    {"NoFloatRegistersStillCallTheSetter", 0x00010000u, 0, {{kVertexF, {D, 0, kData, 0, ~0ull}}}, 0},
    {"VertexIntegers", 0x00000300u, 2, {{kVertexI, {D, 3, kData, 2}}}, 2},
    {"PixelIntegers", 0x01000000u, 1, {{kPixelI, {D, 0, kData, 1}}}, 1},
    {"VertexBooleans", 0x00020500u, 3, {{kVertexB, {D, 5, kData, 3}}}, 3},
    {"PixelBooleans", 0x01020100u, 2, {{kPixelB, {D, 1, kData, 2}}}, 2},
    {"TypeThreeDoesNothingButTakesItsSlots", 0x00030000u, 3, {}, 3},
    {"ANegativeTypeDoesNothing", 0x01FF0000u, 3, {}, 3},
    {"StageTwoDoesNothingAndTakesNoSlots", 0x02010000u, 5, {}, 0},
};

INSTANTIATE_TEST_SUITE_P(Descriptors, ListShaderConstants, testing::ValuesIn(kListCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A slot-form header {7, stage, type, first register and count in bytes +12, +13}.
void WriteSlotHeader(const test_support::GuestImage& image, uint32_t stage, uint32_t type, uint8_t first, uint8_t count) {
    image.Write<uint32_t>(kCommands + 0, 7);
    image.Write<uint32_t>(kCommands + 4, stage);
    image.Write<uint32_t>(kCommands + 8, type);
    // The guest is big-endian, so the top byte lands at +12: first 4 and count 8 are stored as
    // 0x0408EEEE. The 0xEEEE filler would show up in the arguments if the executor read the whole
    // word or the wrong halves.
    image.Write<uint32_t>(kCommands + 12, (uint32_t{first} << 24) | (uint32_t{count} << 16) | 0xEEEEu);
}

TEST_F(ShaderConstants, SlotFormFloatsTakeFirstAndCountFromTheHeaderBytes) {
    WriteSlotHeader(image_, 0, 1, 4, 8);
    EXPECT_EQ(Run(&sub_8258F0F0, kCommands).r3, 8u);
    EXPECT_EQ(log_.Calls(), (std::vector<PlatformCall>{{kVertexF, {D, 4, kData, 8, 0x6000000000000000ull}}}));
}

TEST_F(ShaderConstants, SlotFormUnknownStageTakesNoSlotsAndUnknownTypeItsCount) {
    // The type is a valid one, so the answer of 0 in place of 6 comes from the stage alone. The
    // next two headers turn this round: a valid stage with types 3 and 5.
    WriteSlotHeader(image_, 2, 1, 0, 6);
    EXPECT_EQ(Run(&sub_8258F0F0, kCommands).r3, 0u);
    WriteSlotHeader(image_, 1, 3, 0, 6);
    EXPECT_EQ(Run(&sub_8258F0F0, kCommands).r3, 6u);
    WriteSlotHeader(image_, 1, 5, 0, 6);
    EXPECT_EQ(Run(&sub_8258F0F0, kCommands).r3, 6u);
    EXPECT_TRUE(log_.Calls().empty());
}

TEST_F(ShaderConstants, SlotFormBitMaskBecomesOneWordPerBoolean) {
    // For type 4 the count byte is the number of slots the command takes, here 1. The number of
    // booleans comes from the second data word instead, so the setter gets 34 while the executor
    // answers 1.
    WriteSlotHeader(image_, 1, 4, 2, 1);
    image_.Write<uint32_t>(kData, 0x80000005u);
    image_.Write<uint32_t>(kData + 4, 34);
    EXPECT_EQ(Run(&sub_8258F0F0, kCommands).r3, 1u);
    const auto calls = log_.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].address, kPixelB);
    EXPECT_EQ(calls[0].arguments[1], 2u);
    EXPECT_EQ(calls[0].arguments[3], 34u);
    // Bits are taken from the lowest up: 0x80000005 has bits 0, 2 and 31 set, so words 0, 2 and 31
    // become 1. The mask holds only 32 bits, and the two words beyond it must be 0 and not a
    // repeat of bits 0 and 1.
    std::vector<uint32_t> expected(34, 0);
    expected[0] = expected[2] = expected[31] = 1;  // bits 32 and 33 do not exist
    ASSERT_EQ(records_.size(), 1u);
    EXPECT_EQ(records_[0], expected);
}

TEST_F(ShaderConstants, SlotFormBitMaskCountIsCutToTheBooleanRegisters) {
    // The words above the caller's stack pointer stand for the caller's frame.
    PPCContext probe = test_support::MakeContext();
    const uint32_t caller = static_cast<uint32_t>(probe.r1);
    // Every word gets its own value, so a stray write is caught even if it copies a neighbouring
    // word.
    for (uint32_t at = 0; at < 0x1000; at += 4) image_.Write<uint32_t>(caller + at, 0xCA11E500u + at);
    WriteSlotHeader(image_, 0, 4, 0, 1);
    image_.Write<uint32_t>(kData, 0xFFFFFFFFu);
    // Expanded without a limit, 1000 booleans would be 4000 bytes of stack, which is within the
    // 0x1000 bytes checked above the caller's stack pointer.
    image_.Write<uint32_t>(kData + 4, 1000);
    // The cut changes only what the setter is given. The slots reported still follow the header,
    // so the run finds the next command.
    EXPECT_EQ(Run(&sub_8258F0F0, kCommands).r3, 1u);
    const auto calls = log_.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].address, kVertexB);
    EXPECT_EQ(calls[0].arguments[3], cr::kExpandedBooleansMost);
    for (uint32_t at = 0; at < 0x1000; at += 4) {
        ASSERT_EQ(image_.Read<uint32_t>(caller + at), 0xCA11E500u + at) << "caller's frame written at +" << at;
    }
    EXPECT_NE(lines_.Text().find("counts 1000 booleans"), std::string::npos) << lines_.Text();
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace command_replay_test
