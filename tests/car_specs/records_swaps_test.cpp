// The wheel, part-entry and table-83 records' byte order, in both forms: the
// records of generated tables (every byte of a record distinct) swapped one
// by one and checked byte by byte against the records' byte maps, nothing
// written outside the record but the translated frames, a record at the top
// of guest memory wrapping to guest 0, the swaps undone by a second swap, the
// native form against the translated one on both constant sets, and the
// first-call lines.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "car_specs/record_swaps.h"
#include "kivo/ppc_context.h"
#include "qel_pch.h"
#include "support/car_tables.h"
#include "support/differential.h"
#include "support/guest_image.h"
#include "support/once_log_child.h"
#include "support/physics_fixture.h"
#include "support/title_constants.h"

namespace car_specs_test {
namespace {
namespace QEL_TEST_UNIT {

namespace ct = test_support::car_tables;
using test_support::GuestImage;
using test_support::physics::ConstantSet;

constexpr uint32_t kFlushOnEntry = 0x9FC0u;  // flush-to-zero and denormals-are-zero set
constexpr uint32_t kEntryR1 = test_support::kStackTop - 0x100u;
// Odd, as a table behind one of a size that is no multiple of four lies.
constexpr uint32_t kTableAt = test_support::kScratch + 0x3001u;
constexpr uint32_t kGuard = 16;  // bytes before and after a table that no swap may touch

// A colour pair as Wheel::SwapColor sees it: the two colours' 16-bit fields
// at +0 and +4 (their bytes +2, +3, +6, +7 stay), the pair's word at +8.
std::vector<ct::Field> ColorPairFields() { return {{0, ct::Role::kHalf}, {4, ct::Role::kHalf}, {8, ct::Role::kWord}}; }

struct Swap {
    std::string name;
    uint32_t size;
    std::vector<ct::Field> (*fields)();
    uint32_t table;  // the generated table whose records are swapped
    void (*native)(uint8_t*, uint32_t);
    PPCFunc* translated;
    uint32_t frame;  // the translated form's frame (0: a leaf)
};

void PrintTo(const Swap& swap, std::ostream* os) { *os << swap.name; }

const std::vector<Swap>& Swaps() {
    static const std::vector<Swap> swaps = {
        {"Wheel", ct::kWheelSize, &ct::WheelFields, ct::kWheelsId, &car_specs::SwapWheel, &__imp__sub_820CB588, 96},
        // The colour pairs of the wheels table, 12 bytes at a time.
        {"ColorPair", 12, &ColorPairFields, ct::kWheelsId, &car_specs::SwapColor, &__imp__sub_820CB530, 0},
        {"AeroPart", ct::kAeroPartSize, &ct::AeroPartFields, 74, &car_specs::SwapAeroPart, &__imp__sub_820CB6C8, 0},
        // AeroPart::Swap on the 36-byte entries of table 81: bytes +28 on stay.
        {"AeroPartOn36ByteEntries", ct::kAeroPart36Size, &ct::AeroPartFields, 81, &car_specs::SwapAeroPart,
         &__imp__sub_820CB6C8, 0},
        {"AeroPart36", ct::kAeroPart36Size, &ct::AeroPart36Fields, 81, &car_specs::SwapAeroPart36,
         &__imp__sub_820CB7E8, 96},
        {"Record83", ct::kRecord83Size, &ct::Record83Fields, ct::kTable83Id, &car_specs::SwapRecord83,
         &__imp__sub_820CB658, 0},
    };
    return swaps;
}

enum class Form { kTranslated, kNative };

void PrintTo(Form form, std::ostream* os) { *os << (form == Form::kNative ? "native" : "translated"); }

// Runs one form on the record at `record`, on a context entered with flush
// bits set and garbage in r3's upper half.
void RunForm(const GuestImage& image, const Swap& swap, Form form, uint32_t record) {
    if (form == Form::kNative) {
        swap.native(image.base(), record);
        return;
    }
    PPCContext ctx = test_support::MakeContext(kEntryR1);
    ctx.fp_control = kFlushOnEntry;
    ctx.r3 = 0xDEADBEEF00000000ull | record;
    ctx.lr = 0x82001234u;
    swap.translated(ctx, image.base());
    EXPECT_EQ(static_cast<uint32_t>(ctx.r1), kEntryR1) << swap.name;
}

// The records of a generated table's file, `size` bytes each.
std::vector<uint8_t> TableFile(const Swap& swap) {
    const ct::Tables tables = ct::Generate(ct::Typical());
    std::vector<uint8_t> file = tables.File(swap.table);
    file.resize(file.size() / swap.size * swap.size);
    return file;
}

std::vector<uint8_t> ReadBytes(const GuestImage& image, uint32_t at, size_t count) {
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i) bytes[i] = image.Read<uint8_t>(static_cast<uint32_t>(at + i));
    return bytes;
}

const char* RoleName(ct::Role role) {
    switch (role) {
        case ct::Role::kByte: return "byte";
        case ct::Role::kWord: return "word";
        case ct::Role::kHalf: return "half";
        case ct::Role::kK30: return "K30";
        case ct::Role::kK34: return "K34";
    }
    return "?";
}

// Every byte of the records against the map, each failure naming the
// record, the offset and the byte's role.
void ExpectRecords(const Swap& swap, std::span<const uint8_t> got, std::span<const uint8_t> expected,
                   const std::string& what) {
    const std::vector<ct::Role> map = ct::ByteMap(swap.fields(), swap.size);
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i], expected[i]) << what << ": record " << i / swap.size << " +" << i % swap.size << " ("
                                       << RoleName(map[i % swap.size]) << ")";
}

class RecordSwap : public testing::TestWithParam<std::tuple<Swap, Form>> {};

// The table's records swapped one by one, last first: each record comes out
// as its map gives it whatever its neighbours hold, and the swap writes
// nothing outside its record but the translated form's own frame.
TEST_P(RecordSwap, EveryByteOfEveryRecordFollowsTheMap) {
    const auto& [swap, form] = GetParam();
    GuestImage image;
    test_support::physics::WriteTitleConstants(image, ConstantSet::kScrambled);
    const std::vector<uint8_t> file = TableFile(swap);
    ASSERT_GE(file.size() / swap.size, 2u) << "the table holds two records at least";
    for (uint32_t i = 0; i < kGuard; ++i) {
        image.Write<uint8_t>(kTableAt - kGuard + i, static_cast<uint8_t>(0xC0 + i));
        image.Write<uint8_t>(kTableAt + static_cast<uint32_t>(file.size()) + i, static_cast<uint8_t>(0xE0 + i));
    }
    image.WriteBytes(kTableAt, file);
    const GuestImage before = image.Clone();

    std::vector<uint8_t> expected = file;
    const uint32_t records = static_cast<uint32_t>(file.size() / swap.size);
    for (uint32_t r = records; r-- > 0;) {
        RunForm(image, swap, form, kTableAt + r * swap.size);
        const std::vector<uint8_t> one =
            ct::Swapped(std::span<const uint8_t>(file).subspan(r * swap.size, swap.size), swap.fields());
        std::copy(one.begin(), one.end(), expected.begin() + r * swap.size);
        ExpectRecords(swap, ReadBytes(image, kTableAt, file.size()), expected,
                      "after swapping record " + std::to_string(r));
    }
    const auto outside = test_support::ChangedAddresses(before, image, 16, [&](uint32_t address) {
        const bool in_table = address >= kTableAt && address < kTableAt + file.size();
        const bool in_frame = address < kEntryR1 && address >= kEntryR1 - swap.frame;
        return !in_table && !in_frame;
    });
    EXPECT_TRUE(outside.empty()) << "first byte written outside the table: 0x" << std::hex
                                 << (outside.empty() ? 0 : outside.front());
}

// A second swap gives back the file's bytes: a copied part entry swapped
// twice is the stored entry again.
TEST_P(RecordSwap, SwappingTwiceRestoresTheFile) {
    const auto& [swap, form] = GetParam();
    GuestImage image;
    const std::vector<uint8_t> file = TableFile(swap);
    image.WriteBytes(kTableAt, file);
    for (int pass = 0; pass < 2; ++pass)
        for (uint32_t at = 0; at < file.size(); at += swap.size) RunForm(image, swap, form, kTableAt + at);
    ExpectRecords(swap, ReadBytes(image, kTableAt, file.size()), file, "swapped twice");
}

// A record whose last bytes lie past the top of guest memory: its fields
// continue at guest 0, as the guest's address arithmetic wraps, a field that
// straddles the top included (the window's wrap page).
TEST_P(RecordSwap, ARecordAtTheTopOfMemoryWrapsToGuestZero) {
    const auto& [swap, form] = GetParam();
    const std::vector<uint8_t> file = TableFile(swap);
    const std::span<const uint8_t> record = std::span<const uint8_t>(file).first(swap.size);
    const std::vector<uint8_t> expected = ct::Swapped(record, swap.fields());
    // Two words below the top, and three bytes below it (the first word split).
    for (const uint32_t at : {0u - 8u, 0u - 3u}) {
        GuestImage image;
        for (uint32_t i = 0; i < swap.size; ++i) image.Write<uint8_t>(at + i, record[i]);
        RunForm(image, swap, form, at);
        std::vector<uint8_t> got(swap.size);
        for (uint32_t i = 0; i < swap.size; ++i) got[i] = image.Read<uint8_t>(at + i);
        ExpectRecords(swap, got, expected, "at 0x" + fmt::format("{:08X}", at));
    }
}

INSTANTIATE_TEST_SUITE_P(BothForms, RecordSwap,
                         testing::Combine(testing::ValuesIn(Swaps()),
                                          testing::Values(Form::kTranslated, Form::kNative)),
                         [](const testing::TestParamInfo<std::tuple<Swap, Form>>& info) {
                             return std::get<0>(info.param).name +
                                    (std::get<1>(info.param) == Form::kNative ? "Native" : "Translated");
                         });

// What the bytes mean after the swap: the file's 03 00 00 00 at +40 is wheel
// model 3 (the load adds the 1, not the swap); the wheel's bytes +0 to +7
// and each colour's two bytes are as stored.
TEST(WheelSwap, TheModelWordReadsBigEndianAndTheSingleBytesStay) {
    for (const Form form : {Form::kTranslated, Form::kNative}) {
        GuestImage image;
        std::vector<uint8_t> wheel(ct::kWheelSize);
        for (uint32_t i = 0; i < wheel.size(); ++i) wheel[i] = static_cast<uint8_t>(0x80 + i);
        wheel[40] = 0x03, wheel[41] = 0x00, wheel[42] = 0x00, wheel[43] = 0x00;
        image.WriteBytes(kTableAt, wheel);
        RunForm(image, Swaps().front(), form, kTableAt);
        const char* name = form == Form::kNative ? "native" : "translated";
        EXPECT_EQ(image.Read<uint32_t>(kTableAt + ct::kWheelModel), 3u) << name;
        for (const uint32_t kept : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 10u, 11u, 14u, 15u, 22u, 23u, 26u, 27u})
            EXPECT_EQ(image.Read<uint8_t>(kTableAt + kept), wheel[kept]) << name << " +" << kept;
        // Colour 1's 16-bit field: the file's 88 89 reads 0x8988.
        EXPECT_EQ(image.Read<uint16_t>(kTableAt + 8), 0x8988u) << name;
    }
}

class SwapForms : public testing::TestWithParam<std::tuple<Swap, ConstantSet>> {};

// The native against the translated form from one image: every byte of guest
// memory and the guest stack below r1 (but the frame's back chain, saved LR
// and saved r31), r1 and the kept registers, the flush bits as they came in.
// No adapter writes r3 (the natives are reached from natives only), so the
// translated run keeps the caller's r3.
TEST_P(SwapForms, NativeLeavesWhatTheTranslatedFormLeaves) {
    const auto& [swap, set] = GetParam();
    GuestImage image;
    test_support::physics::WriteTitleConstants(image, set);
    const std::vector<uint8_t> file = TableFile(swap);
    image.WriteBytes(kTableAt, file);
    test_support::ScratchMask mask;
    if (swap.frame != 0)
        mask = test_support::physics::FrameWords(kEntryR1, {{.depth = 0, .size = swap.frame, .saved_bytes = 8}});
    for (uint32_t at = 0; at < file.size(); at += swap.size) {
        PPCContext ctx = test_support::MakeContext(kEntryR1);
        ctx.fp_control = kFlushOnEntry;
        ctx.r3 = 0xA5A5A5A500000000ull | (kTableAt + at);
        ctx.r31 = 0x1111222233334444ull;
        ctx.lr = 0x82001234u;
        const auto outcome = test_support::RunTwoForms(
            image, ctx,
            [&](PPCContext& c, uint8_t* base) {
                const uint64_t r3 = c.r3;
                swap.translated(c, base);
                c.r3 = r3;
            },
            [&](PPCContext& c, uint8_t* base) { swap.native(base, static_cast<uint32_t>(c.r3)); }, mask);
        for (const auto& difference : outcome.differences)
            ADD_FAILURE() << "record at +" << at << ": " << difference;
        EXPECT_EQ(outcome.native.fp_control, kFlushOnEntry);
    }
}

INSTANTIATE_TEST_SUITE_P(BothConstantSets, SwapForms,
                         testing::Combine(testing::ValuesIn(Swaps()),
                                          testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled)),
                         [](const testing::TestParamInfo<std::tuple<Swap, ConstantSet>>& info) {
                             return std::get<0>(info.param).name +
                                    (std::get<1>(info.param) == ConstantSet::kScrambled ? "Scrambled" : "Plausible");
                         });

// Each native logs its label once however often it runs; a native that calls
// another logs that one's label as well, through that one's flag. One child
// per case: the lines belong to the process.
struct LineCase {
    std::string name;
    void (*native)(uint8_t*, uint32_t);
    std::map<std::string, int> labels;
};

void PrintTo(const LineCase& line_case, std::ostream* os) { *os << line_case.name; }

class RecordSwapLines : public testing::TestWithParam<LineCase> {};

TEST_P(RecordSwapLines, EachLabelOnceAndTheCalledSwapsToo) {
    const LineCase& line_case = GetParam();
    const std::string text = test_support::LogOfAChild("QEL_RECORDS_ONCE_LOG", "records-once", [&] {
        GuestImage image;
        for (int run = 0; run < 3; ++run) line_case.native(image.base(), kTableAt);
    });
    EXPECT_EQ(test_support::NativeLabelCounts(text), line_case.labels) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Natives, RecordSwapLines,
    testing::Values(
        LineCase{"Wheel", &car_specs::SwapWheel,
                 {{"sub_820CB588 Wheel::Swap", 1}, {"sub_820CB530 Wheel::SwapColor", 1}}},
        LineCase{"ColorPair", &car_specs::SwapColor, {{"sub_820CB530 Wheel::SwapColor", 1}}},
        LineCase{"Record83", &car_specs::SwapRecord83, {{"sub_820CB658 Params::SwapTable83Record", 1}}},
        LineCase{"AeroPart", &car_specs::SwapAeroPart, {{"sub_820CB6C8 AeroPart::Swap", 1}}},
        LineCase{"AeroPart36", &car_specs::SwapAeroPart36,
                 {{"sub_820CB7E8 AeroPart::Swap36", 1}, {"sub_820CB6C8 AeroPart::Swap", 1}}}),
    [](const testing::TestParamInfo<LineCase>& info) { return info.param.name; });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace car_specs_test
