// The draw-time register reader: which shadowed words each device dirty bit,
// register mark and fetch-constant mark copies, that nothing unmarked is ever
// read, and the read statistics.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "graphics/device_state/register_shadow.h"
#include "native/register_file.h"
#include "native/register_reader.h"
#include "support/guest_image.h"

namespace {
namespace QEL_TEST_UNIT {

namespace ds = graphics::device_state;
using kivo::graphics::RegisterFile;
using test_support::GuestImage;

// Fills a device record with words that name their register and a round number, marks some
// registers, reads, and tells from the round numbers which words were copied. A typical test reads
// round 1 to use up the state where everything is marked, writes round 2 to the device, sets marks
// and reads again; the registers then holding round 2 are the copied ones. Marks gather in shared
// state until a read takes them, so the fixture resets them at both ends.
constexpr uint32_t kDevice = 0x40010000u;

// offset is in bytes from the start of the device record.
struct Shadowed {
    uint32_t reg;
    uint32_t offset;
};

// Every shadowed word, from the device record's own layout.
std::vector<Shadowed> AllShadowed() {
    // Three groups: the register blocks, 32 fetch constants of 6 words from 0x4800, and 40 boolean
    // and loop words from 0x4900.
    std::vector<Shadowed> all;
    for (const ds::RegisterBlock& block : ds::kRegisterBlocks) {
        for (uint32_t r = block.first; r < block.first + block.count; ++r) all.push_back({r, ds::PlaceOf(r).offset});
    }
    for (uint32_t k = 0; k < 32; ++k) {
        for (uint32_t w = 0; w < 6; ++w) all.push_back({0x4800 + 6 * k + w, ds::FetchConstantOffset(k) + 4 * w});
    }
    for (uint32_t i = 0; i < 40; ++i) all.push_back({0x4900 + i, ds::kBoolConstants + 4 * i});
    return all;
}

class RegisterMarksTest : public testing::Test {
protected:
    RegisterMarksTest() {
        // A reset leaves every shadowed word marked, which is why the first read of a test copies
        // them all.
        native::ResetRegisterMarks();
        native::Registers().Reset();
    }
    ~RegisterMarksTest() override {
        native::ResetRegisterMarks();
        native::Registers().Reset();
    }

    // Gives every shadowed word of the device a value that names the
    // register and the round.
    void FillDevice(uint32_t round) {
        // Round 2 of register 0x2203 is 0x02002203. Register numbers stay below 2^24, so the two
        // parts do not overlap.
        for (const Shadowed& s : AllShadowed()) image_.Write<uint32_t>(kDevice + s.offset, (round << 24) | s.reg);
    }
    // Starts from a register file that holds round 1 and no pending marks,
    // with round 2 in the device.
    void CopyOnceThenChangeDevice() {
        FillDevice(1);
        native::ReadRegisters(image_.base(), kDevice, file_);
        FillDevice(2);
    }
    // The registers that now hold round 2.
    std::set<uint32_t> Copied() const {
        // Goes over the whole file, not just the shadowed registers, and asks for the register's
        // own number: a word copied to the wrong place is missing from the set.
        std::set<uint32_t> copied;
        for (uint32_t r = 0; r < RegisterFile::kRegisterCount; ++r) {
            if (file_[r] == ((2u << 24) | r)) copied.insert(r);
        }
        return copied;
    }

    GuestImage image_;
    RegisterFile file_;
};

std::set<uint32_t> Range(uint32_t first, uint32_t count) {
    std::set<uint32_t> regs;
    for (uint32_t i = 0; i < count; ++i) regs.insert(first + i);
    return regs;
}

TEST_F(RegisterMarksTest, TheFirstReadCopiesAllShadowedWordsWithNoDirtyWordSet) {
    FillDevice(2);
    native::ReadRegisters(image_.base(), kDevice, file_);
    const std::set<uint32_t> copied = Copied();
    EXPECT_EQ(copied.size(), native::kShadowedWords);
    for (const Shadowed& s : AllShadowed()) EXPECT_TRUE(copied.count(s.reg)) << std::hex << s.reg;
    EXPECT_EQ(file_[0x2015], 0u);  // between blocks: never filled
}

TEST_F(RegisterMarksTest, TwoReadsWithNothingMarkedBetweenCopyAndChangeNothing) {
    CopyOnceThenChangeDevice();
    native::RegisterReadStats stats;
    EXPECT_FALSE(native::ReadRegisters(image_.base(), kDevice, file_, stats));
    EXPECT_TRUE(Copied().empty());
    EXPECT_EQ(stats.reads, 1u);
    EXPECT_EQ(stats.words_copied, 0u);
    EXPECT_EQ(stats.words_changed, 0u);
    EXPECT_EQ(stats.reads_changed, 0u);
    // 117 block registers (16 + 21 + 5 + 12 + 21 + 38 + 4), 192 fetch-constant words and 40
    // boolean and loop words. The figure is given even when nothing is copied.
    EXPECT_EQ(stats.words_shadowed, 349u);
}

struct DeviceBitCase {
    std::string name;
    // The three arguments of MarkDeviceDirty, in order.
    uint64_t words[3];
    std::set<uint32_t> copied;
};

void PrintTo(const DeviceBitCase& c, std::ostream* out) { *out << c.name; }

class DeviceDirtyBits : public RegisterMarksTest, public testing::WithParamInterface<DeviceBitCase> {};

TEST_P(DeviceDirtyBits, CopyExactlyTheRegistersTheyStandFor) {
    CopyOnceThenChangeDevice();
    const DeviceBitCase& c = GetParam();
    native::MarkDeviceDirty(c.words[0], c.words[1], c.words[2]);
    native::ReadRegisters(image_.base(), kDevice, file_);
    EXPECT_EQ(Copied(), c.copied);
    // The marks are taken: a second read copies nothing more.
    FillDevice(3);
    // Copied() looks for round 2, so a register copied again would now hold round 3 and drop out
    // of the set.
    native::ReadRegisters(image_.base(), kDevice, file_);
    EXPECT_EQ(Copied(), c.copied);
}

// Bit 0 is the least significant. n must be below 64, since a wider shift is undefined.
uint64_t Bit(uint32_t n) { return uint64_t{1} << n; }

// Within each range a higher bit stands for a lower register, so the cases take both ends. In word
// 0, bits 0 to 11 are register 0x220B minus the bit, bits 12 to 43 are fetch constant 43 minus the
// bit, and bits 44 to 48 run from 0x2184 down to 0x2180. Bit 12 thus gives constant 31, whose six
// words start at 0x48BA. Bits that stand for no shadowed register must copy nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, DeviceDirtyBits,
    testing::Values(
        DeviceBitCase{"Word0Bit0IsRegister220B", {Bit(0), 0, 0}, {0x220B}},
        DeviceBitCase{"Word0Bit11IsRegister2200", {Bit(11), 0, 0}, {0x2200}},
        DeviceBitCase{"Word0Bit12IsFetchConstant31", {Bit(12), 0, 0}, Range(0x4800 + 6 * 31, 6)},
        DeviceBitCase{"Word0Bit43IsFetchConstant0", {Bit(43), 0, 0}, Range(0x4800, 6)},
        DeviceBitCase{"Word0Bit44IsRegister2184", {Bit(44), 0, 0}, {0x2184}},
        DeviceBitCase{"Word0Bit48IsRegister2180", {Bit(48), 0, 0}, {0x2180}},
        DeviceBitCase{"Word0ShaderBits49To52CopyNothing", {0xFull << 49, 0, 0}, {}},
        DeviceBitCase{"Word1Bit0CopiesNothing", {0, Bit(0), 0}, {}},
        DeviceBitCase{"Word1Bit1IsAllBooleanAndLoopWords", {0, Bit(1), 0}, Range(0x4900, 40)},
        DeviceBitCase{"Word1Bit2IsRegister2114", {0, Bit(2), 0}, {0x2114}},
        DeviceBitCase{"Word1Bit22IsRegister2100", {0, Bit(22), 0}, {0x2100}},
        DeviceBitCase{"Word1Bit23IsRegister200F", {0, Bit(23), 0}, {0x200F}},
        DeviceBitCase{"Word1Bit38IsRegister2000", {0, Bit(38), 0}, {0x2000}},
        DeviceBitCase{"Word1Bit39IsRegister2294", {0, Bit(39), 0}, {0x2294}},
        DeviceBitCase{"Word1Bit59IsRegister2280", {0, Bit(59), 0}, {0x2280}},
        DeviceBitCase{"Word1Bits60To63CopyNothing", {0, 0xFull << 60, 0}, {}},
        DeviceBitCase{"Word2Bit0IsRegister2325", {0, 0, Bit(0)}, {0x2325}},
        DeviceBitCase{"Word2Bit37IsRegister2300", {0, 0, Bit(37)}, {0x2300}},
        DeviceBitCase{"Word2Bits38To41CopyNothing", {0, 0, 0xFull << 38}, {}},
        DeviceBitCase{"Word2Bit42IsRegister2383", {0, 0, Bit(42)}, {0x2383}},
        DeviceBitCase{"Word2Bit45IsRegister2380", {0, 0, Bit(45)}, {0x2380}},
        DeviceBitCase{"Word2Bits46UpCopyNothing", {0, 0, ~uint64_t{0} << 46}, {}}),
    [](const testing::TestParamInfo<DeviceBitCase>& info) { return info.param.name; });

struct RegisterMarkCase {
    std::string name;
    uint32_t first;
    // The top bit stands for first and each lower bit for the next register, 64 in all.
    uint64_t mask;
    std::set<uint32_t> copied;
};

void PrintTo(const RegisterMarkCase& c, std::ostream* out) { *out << c.name; }

class RegisterMarks : public RegisterMarksTest, public testing::WithParamInterface<RegisterMarkCase> {};

TEST_P(RegisterMarks, CopyTheMarkedShadowedRegistersOnly) {
    CopyOnceThenChangeDevice();
    const RegisterMarkCase& c = GetParam();
    native::MarkRegistersDirty(c.first, c.mask);
    native::ReadRegisters(image_.base(), kDevice, file_);
    EXPECT_EQ(Copied(), c.copied);
}

// A mask may start before a block or run past its end; bits without a shadowed register are
// ignored. From 0x20F8 a full mask spans 0x20F8 to 0x2137, so bit 55 is 0x2100 and just 0x2100 to
// 0x2114 are copied, while its top eight bits end at 0x20FF and mark nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, RegisterMarks,
    testing::Values(
        RegisterMarkCase{"TheTopBitFrom2203IsRegister2203Alone", 0x2203, Bit(63), {0x2203}},
        RegisterMarkCase{"AFullMaskFrom20F8Marks2100To2114", 0x20F8, ~uint64_t{0}, Range(0x2100, 21)},
        RegisterMarkCase{"BitsOfAMaskFrom20F8BeforeThe9thMarkNothing", 0x20F8, 0xFF00000000000000ull, {}},
        RegisterMarkCase{"AFullMaskFrom1FF0MarksBlock2000Whole", 0x1FF0, ~uint64_t{0}, Range(0x2000, 16)},
        RegisterMarkCase{"AFullMaskFrom2380MarksItsFourRegisters", 0x2380, ~uint64_t{0}, Range(0x2380, 4)},
        RegisterMarkCase{"AMaskPastTheLastBlockRegisterMarksNothing", 0x2384, ~uint64_t{0}, {}},
        RegisterMarkCase{"AFullMaskFrom4900MarksBooleanAndLoopWords", 0x4900, ~uint64_t{0}, Range(0x4900, 40)},
        RegisterMarkCase{"AFullMaskFrom4920MarksTheLastEightLoopWords", 0x4920, ~uint64_t{0}, Range(0x4920, 8)},
        RegisterMarkCase{"FetchConstantRegistersAreNotMarkedThisWay", 0x4800, ~uint64_t{0}, {}},
        RegisterMarkCase{"AMaskFarBelowEveryBlockMarksNothing", 0x1000, ~uint64_t{0}, {}}),
    [](const testing::TestParamInfo<RegisterMarkCase>& info) { return info.param.name; });

TEST_F(RegisterMarksTest, AFetchConstantMarkCopiesTheConstantsSixWords) {
    CopyOnceThenChangeDevice();
    // Constant k is bit 63 - k, so constant 31 is bit 32.
    native::MarkFetchConstantsDirty(Bit(63) | Bit(32));  // constants 0 and 31
    native::ReadRegisters(image_.base(), kDevice, file_);
    std::set<uint32_t> expected = Range(0x4800, 6);
    for (uint32_t r : Range(0x4800 + 6 * 31, 6)) expected.insert(r);
    EXPECT_EQ(Copied(), expected);
}

TEST_F(RegisterMarksTest, AnUnmarkedRegisterKeepsItsLastCopiedValue) {
    CopyOnceThenChangeDevice();
    native::MarkDeviceDirty(Bit(0), 0, 0);
    native::ReadRegisters(image_.base(), kDevice, file_);
    EXPECT_EQ(file_[0x220B], (2u << 24) | 0x220B);
    // 0x220A is bit 1 of the same word, next to the marked bit, so a mark that spread to its
    // neighbour would fail here.
    EXPECT_EQ(file_[0x220A], (1u << 24) | 0x220A);
}

TEST_F(RegisterMarksTest, StatisticsCountTheUnionOfBothMarksAndTheWordsThatChanged) {
    CopyOnceThenChangeDevice();
    // Puts the round 1 value back, so 0x2201 is copied but does not count as changed.
    image_.Write<uint32_t>(kDevice + ds::PlaceOf(0x2201).offset, (1u << 24) | 0x2201);  // unchanged value
    native::MarkDeviceDirty(Bit(11) | Bit(10), Bit(1), 0);  // 0x2200, 0x2201, the 40 constant words
    native::MarkRegistersDirty(0x2200, Bit(63));             // 0x2200 again
    native::MarkRegistersDirty(0x4900, Bit(63));             // a boolean word again
    native::RegisterReadStats stats;
    EXPECT_TRUE(native::ReadRegisters(image_.base(), kDevice, file_, stats));
    EXPECT_EQ(stats.reads, 1u);
    EXPECT_EQ(stats.reads_changed, 1u);
    // 0x2200 and 0x4900 are each marked twice yet count once: 42 words copied, 41 changed.
    EXPECT_EQ(stats.words_copied, 2u + 40u);
    EXPECT_EQ(stats.words_changed, 1u + 40u);
    // Counts reads in which a block changed, not words, so an entry is 1 however many of its words
    // differ. Entry 3 is the block at 0x2200; 8 and 9 share the 40 boolean and loop words.
    const uint64_t expected_blocks[10] = {0, 0, 0, 1, 0, 0, 0, 0, 1, 1};
    for (int b = 0; b < 10; ++b) EXPECT_EQ(stats.block_changed[b], expected_blocks[b]) << "block " << b;
}

TEST_F(RegisterMarksTest, StatisticsOfTheFirstReadCountEveryShadowedWord) {
    FillDevice(2);
    native::RegisterReadStats stats;
    EXPECT_TRUE(native::ReadRegisters(image_.base(), kDevice, file_, stats));
    EXPECT_EQ(stats.words_copied, 349u);
    // file_ starts at zero and no round 2 word is zero, so each copied word also counts as
    // changed.
    EXPECT_EQ(stats.words_changed, 349u);
    for (int b = 0; b < 10; ++b) EXPECT_EQ(stats.block_changed[b], 1u) << "block " << b;
}

TEST_F(RegisterMarksTest, ADeviceAtTheTopOfGuestMemoryIsReadWithWrappedAddresses) {
    // Block 2300 of a device at 0xFFFFE000 lies past 2^32 and wraps to the
    // bottom of the window.
    constexpr uint32_t kHighDevice = 0xFFFFE000u;
    // The sum is taken in 32 bits: an offset of 0x2400, for example, would give address 0x400. The
    // reader has to arrive at the same address.
    const uint32_t at = kHighDevice + ds::PlaceOf(0x2300).offset;  // wraps
    image_.Write<uint32_t>(at, 0x12345678u);
    native::MarkDeviceDirty(0, 0, Bit(37));
    native::ResetRegisterMarks();
    native::MarkDeviceDirty(0, 0, Bit(37));
    native::ReadRegisters(image_.base(), kHighDevice, file_);
    EXPECT_EQ(file_[0x2300], 0x12345678u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
