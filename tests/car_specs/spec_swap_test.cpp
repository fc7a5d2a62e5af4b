// The car specification's byte order, both forms: records of distinct bytes
// swapped and checked byte by byte against a map built here from the record
// layout (which bytes are words, halves or single bytes, where K30 and K34
// are stored, the paint rule), each swap routine alone on its own part, the
// table loop over 0, 1 and several records, and the native against the
// translated form on both constant sets.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "car_specs/record_swaps.h"
#include "car_specs/spec_swaps.h"
#include "support/differential.h"
#include "support/first_difference.h"
#include "support/guest_image.h"
#include "support/once_log_child.h"
#include "support/physics_fixture.h"
#include "support/title_constants.h"

extern "C" void sub_820C9750(PPCContext& ctx, uint8_t* base);
extern "C" void sub_820C9F10(PPCContext& ctx, uint8_t* base);
extern "C" void sub_820CA480(PPCContext& ctx, uint8_t* base);
extern "C" void sub_820CA550(PPCContext& ctx, uint8_t* base);
extern "C" void sub_820CB3B0(PPCContext& ctx, uint8_t* base);
extern "C" void sub_820CAAB0(PPCContext& ctx, uint8_t* base);
extern "C" void sub_820CAD78(PPCContext& ctx, uint8_t* base);
extern "C" void sub_820CA198(PPCContext& ctx, uint8_t* base);
extern "C" void sub_820CA2F8(PPCContext& ctx, uint8_t* base);
extern "C" void sub_820CA5D0(PPCContext& ctx, uint8_t* base);
extern "C" void sub_820CAFF0(PPCContext& ctx, uint8_t* base);
extern "C" void sub_820CB0C0(PPCContext& ctx, uint8_t* base);
extern "C" void sub_820CBE70(PPCContext& ctx, uint8_t* base);
extern "C" void sub_820CB458(PPCContext& ctx, uint8_t* base);
extern "C" void sub_820CC168(PPCContext& ctx, uint8_t* base);
extern "C" void sub_820CC1F0(PPCContext& ctx, uint8_t* base);

namespace car_specs_spec_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::GuestImage;
using test_support::physics::ConstantSet;

constexpr uint32_t kRecordSize = 8432;
constexpr uint32_t kParamsWord = 0x826C2E48;
constexpr uint32_t kParams = test_support::kScratch + 0x100;
constexpr uint32_t kTable = test_support::kScratch + 0x10000;
constexpr uint32_t kK30 = 0x82000A30;
constexpr uint32_t kK34 = 0x82000A34;
constexpr uint32_t kPaintBlock = 8108;
constexpr uint32_t kWheel = 8380;

// What the swap does to the bytes of one field of the record.
enum class Rule { kWord, kHalf, kK30, kK34 };
struct Field {
    uint32_t offset;
    Rule rule;
};

// The record's layout, written out from its description: every field the
// swap changes. Bytes not covered here (and not in the wheel) stay.
std::vector<Field> Layout() {
    std::vector<Field> fields;
    auto words = [&](uint32_t first, uint32_t count, Rule rule = Rule::kWord) {
        for (uint32_t w = 0; w < count; ++w) fields.push_back({first + 4 * w, rule});
    };
    for (uint32_t v = 0; v < 5; ++v) {  // five vectors: three words and K30
        words(16 + 16 * v, 3);
        words(16 + 16 * v + 12, 1, Rule::kK30);
    }
    words(96, 16);
    words(160, 16);
    words(224, 5);
    words(244, 5);
    words(264, 3);
    words(280, 3);
    words(296, 15);
    words(356, 3);
    words(368, 40);
    words(528, 28);
    words(648, 5);
    words(668, 9, Rule::kK34);
    words(704, 1);
    words(712, 14);
    words(772, 10);
    words(812, 5);
    words(832, 5);
    words(852, 5);
    words(872, 17);
    words(940, 4);
    for (uint32_t s = 0; s < 16; ++s) words(980 + 204 * s + 8, 48);
    for (uint32_t k = 0; k < 21; ++k) {
        words(4244 + 92 * k + 8, 21);
        words(6176 + 92 * k + 8, 21);
    }
    for (uint32_t p = 0; p < 13; ++p)
        for (uint32_t c = 0; c < 5; ++c) fields.push_back({kPaintBlock + 8 + 20 * p + 4 * c, Rule::kHalf});
    words(kPaintBlock + 268, 1);
    return fields;
}

// The record `in` as the swap of the parts in [lo, hi) leaves it; K30 and
// K34 are the constants' words; the wheel is what the wheel's own swap
// makes of the same 48 bytes.
std::vector<uint8_t> Expected(const std::vector<uint8_t>& in, uint32_t k30, uint32_t k34, uint32_t lo, uint32_t hi) {
    std::vector<uint8_t> out = in;
    auto put = [&](uint32_t at, uint32_t word) {
        for (uint32_t b = 0; b < 4; ++b) out[at + b] = static_cast<uint8_t>(word >> (24 - 8 * b));
    };
    for (const Field& field : Layout()) {
        if (field.offset < lo || field.offset >= hi) continue;
        const uint32_t at = field.offset;
        switch (field.rule) {
            case Rule::kWord:
                for (uint32_t b = 0; b < 4; ++b) out[at + b] = in[at + 3 - b];
                break;
            case Rule::kHalf:
                out[at] = in[at + 1];
                out[at + 1] = in[at];
                break;
            case Rule::kK30: put(at, k30); break;
            case Rule::kK34: put(at, k34); break;
        }
    }
    if (lo <= kPaintBlock && hi >= kPaintBlock + 272) {
        for (uint32_t p = 0; p < 13; ++p) {
            const uint32_t paint = kPaintBlock + 8 + 20 * p;
            const uint32_t kind = (uint32_t{out[paint]} << 8) | out[paint + 1];
            if (kind == 0) {
                out[paint + 12] = 0;
                out[paint + 13] = 0;
                out[paint + 14] = 0;
                out[paint + 15] = 25;
            } else if (kind == 1) {
                out[paint + 12] = out[paint + 4];
                out[paint + 13] = out[paint + 5];
                out[paint + 14] = static_cast<uint8_t>(out[paint + 6] * 6 / 10);  // 0.6 s, fraction dropped
                out[paint + 15] = 204;
            }
        }
    }
    if (lo <= kWheel && hi >= kWheel + 48) {
        GuestImage wheel;
        wheel.WriteBytes(test_support::kScratch, std::span(in).subspan(kWheel, 48));
        car_specs::SwapWheel(wheel.base(), test_support::kScratch);
        for (uint32_t b = 0; b < 48; ++b) out[kWheel + b] = wheel.Read<uint8_t>(test_support::kScratch + b);
    }
    return out;
}

// A record of distinct neighbouring bytes (no two bytes of a word alike, no
// two consecutive words alike), with paints of kind 0, 1 and 256 and a kind-1
// paint whose colour 1 has the largest saturation.
std::vector<uint8_t> DistinctRecord(uint32_t seed) {
    std::vector<uint8_t> bytes(kRecordSize);
    for (uint32_t i = 0; i < kRecordSize; ++i) bytes[i] = static_cast<uint8_t>(i * 151u + (i >> 8) * 7u + seed * 29u + 1u);
    auto paint = [&](uint32_t p, std::initializer_list<uint8_t> colour0, std::initializer_list<uint8_t> colour1) {
        const uint32_t at = kPaintBlock + 8 + 20 * p;
        std::copy(colour0.begin(), colour0.end(), bytes.begin() + at);
        std::copy(colour1.begin(), colour1.end(), bytes.begin() + at + 4);
    };
    paint(0, {0x00, 0x00}, {0x11, 0x22, 0x33, 0x44});
    paint(1, {0x01, 0x00}, {0x39, 0xE2, 47, 247});
    paint(2, {0x00, 0x01}, {0x12, 0x34, 0x56, 0x78});
    paint(3 + seed % 5, {0x01, 0x00}, {0x67, 0x01, 255, 0});
    return bytes;
}

// Byte by byte, so that a record may run across the top of guest memory.
void WriteRecord(const GuestImage& image, uint32_t address, const std::vector<uint8_t>& bytes) {
    for (uint32_t i = 0; i < bytes.size(); ++i) image.Write<uint8_t>(address + i, bytes[i]);
}

using test_support::ReadBytes;

// Compares byte by byte and names the first few differing offsets.
void ExpectBytes(const std::vector<uint8_t>& expected, const std::vector<uint8_t>& actual, const std::string& what) {
    ASSERT_EQ(expected.size(), actual.size());
    int shown = 0;
    for (size_t i = 0; i < expected.size() && shown < 8; ++i) {
        if (expected[i] == actual[i]) continue;
        ADD_FAILURE() << what << ": byte +" << i << " is 0x" << std::hex << int{actual[i]} << ", expected 0x"
                      << int{expected[i]};
        ++shown;
    }
}

void ExpectOnlyInside(const GuestImage& before, const GuestImage& after, uint32_t lo, uint32_t hi) {
    const auto outside = test_support::ChangedAddresses(before, after, 8, [&](uint32_t address) {
        const bool stack = address >= test_support::kStackTop - test_support::kStackSize && address < test_support::kStackTop;
        return !stack && address - lo >= hi - lo;  // outside [lo, hi), which may wrap at 2^32
    });
    for (uint32_t address : outside) ADD_FAILURE() << "wrote outside its part at 0x" << std::hex << address;
}

uint32_t Word(const GuestImage& image, uint32_t address) { return image.Read<uint32_t>(address); }

// An image with the constants, a Params record of `count` car
// specifications and the table's records of distinct bytes, with guard
// bytes before the table and after its last record.
GuestImage TableImage(ConstantSet set, int32_t count, uint32_t records, uint32_t table = kTable) {
    GuestImage image;
    test_support::physics::WriteTitleConstants(image, set);
    image.Write<uint32_t>(kParamsWord, kParams);
    image.Write<uint32_t>(kParams + 12, table);
    image.Write<uint32_t>(kParams + 56, static_cast<uint32_t>(count));
    for (uint32_t g = 0; g < 64; ++g) {
        image.Write<uint8_t>(table - 64 + g, static_cast<uint8_t>(0xA0 + g));
        image.Write<uint8_t>(table + kRecordSize * records + g, static_cast<uint8_t>(0xC0 + g));
    }
    for (uint32_t r = 0; r < records; ++r) WriteRecord(image, table + kRecordSize * r, DistinctRecord(r));
    return image;
}

constexpr uint32_t kEntryR1 = test_support::kStackTop - 0x100;

// The translated table loop's frames: its own, CarSpec::Swap's and, under
// it, the block routines' and the wheel's.
test_support::ScratchMask TableFrames() {
    using test_support::physics::GuestFrame;
    return test_support::physics::FrameWords(
        kEntryR1, {GuestFrame{0, 96, 8}, GuestFrame{96, 112, 24}, GuestFrame{208, 96, 8}, GuestFrame{304, 96, 8}});
}

void RunTranslatedTable(PPCContext& ctx, uint8_t* base) { sub_820CC1F0(ctx, base); }
void RunNativeTable(PPCContext&, uint8_t* base) { car_specs::SwapCarSpecs(base); }

// ---------------------------------------------------------------------------
// The table loop over 0, 1 and several records, both forms, both sets.

struct TableCase {
    std::string name;
    int32_t count;
    uint32_t records;  // records of distinct bytes written (those past the count must stay)
    ConstantSet set;
    uint32_t table = kTable;
};
void PrintTo(const TableCase& c, std::ostream* os) { *os << c.name; }

class TableSwap : public testing::TestWithParam<TableCase> {};

TEST_P(TableSwap, EachCountedRecordMatchesTheMapAndTheFormsAgree) {
    const TableCase& c = GetParam();
    const GuestImage image = TableImage(c.set, c.count, c.records, c.table);
    const uint32_t k30 = Word(image, kK30), k34 = Word(image, kK34);
    const uint32_t swapped = c.count > 0 ? static_cast<uint32_t>(c.count) : 0;
    for (int form = 0; form < 2; ++form) {
        SCOPED_TRACE(form == 0 ? "translated" : "native");
        const GuestImage run = image.Clone();
        PPCContext ctx = test_support::MakeContext(kEntryR1);
        ctx.r3 = 0xDEADBEEF00C0FFEEull;
        if (form == 0)
            RunTranslatedTable(ctx, run.base());
        else
            RunNativeTable(ctx, run.base());
        for (uint32_t r = 0; r < c.records; ++r) {
            const std::vector<uint8_t> in = DistinctRecord(r);
            ExpectBytes(r < swapped ? Expected(in, k30, k34, 0, kRecordSize) : in,
                        ReadBytes(run, c.table + kRecordSize * r, kRecordSize), "record " + std::to_string(r));
        }
        for (uint32_t g = 0; g < 64; ++g) {
            EXPECT_EQ(run.Read<uint8_t>(c.table - 64 + g), 0xA0 + g) << "guard before the table";
            EXPECT_EQ(run.Read<uint8_t>(c.table + kRecordSize * c.records + g), 0xC0 + g) << "guard after the table";
        }
        // From 0xA0000000 up guest memory is one physical memory seen through
        // three views, and changed bytes are named in the lowest: there the
        // guards stand for the check of everything outside the records.
        if (c.table < 0xA0000000u) ExpectOnlyInside(image, run, c.table, c.table + kRecordSize * swapped);
        // The translated loop leaves r3 as the wheel's swap of the last
        // record does (the wheel + 20), or as it came.
        if (form == 0) {
            EXPECT_EQ(ctx.r3, swapped == 0 ? 0xDEADBEEF00C0FFEEull
                                           : uint32_t{c.table + kRecordSize * (swapped - 1) + kWheel + 20});
        }
    }
    const auto outcome = test_support::RunTwoForms(image, test_support::MakeContext(kEntryR1), RunTranslatedTable,
                                                   RunNativeTable, TableFrames());
    for (const auto& difference : outcome.differences) {
        if (difference.rfind("r3", 0) == 0) continue;  // the native sets no register
        ADD_FAILURE() << difference;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Counts, TableSwap,
    testing::Values(TableCase{"NoRecords", 0, 1, ConstantSet::kScrambled},
                    TableCase{"ANegativeCountSwapsNothing", -1, 1, ConstantSet::kScrambled},
                    TableCase{"OneRecordScrambled", 1, 2, ConstantSet::kScrambled},
                    TableCase{"OneRecordPlausible", 1, 1, ConstantSet::kPlausible},
                    TableCase{"ThreeRecordsEachOnItsOwnScrambled", 3, 4, ConstantSet::kScrambled},
                    TableCase{"ThreeRecordsEachOnItsOwnPlausible", 3, 3, ConstantSet::kPlausible},
                    // Records 0 and 1 run across the top of guest memory and go on at 0.
                    TableCase{"RecordsAcrossTheTopOfGuestMemory", 2, 2, ConstantSet::kScrambled, 0xFFFFE000u}),
    [](const auto& info) { return info.param.name; });

// The count is read again before every record: with the Params record laid
// over record 0 so that its count is one of the nine words that become K34's
// (written as 1 here), the loop that began with a count of 2 stops after
// record 0.
TEST(TableSwap, ReadsTheCountAgainBeforeEveryRecord) {
    constexpr uint32_t kOverlaid = kTable + 668 - 56;  // its +56 is record 0's first K34 word
    for (int form = 0; form < 2; ++form) {
        SCOPED_TRACE(form == 0 ? "translated" : "native");
        const GuestImage image = TableImage(ConstantSet::kScrambled, 0, 2);
        image.Write<uint32_t>(kK34, 1);
        image.Write<uint32_t>(kParamsWord, kOverlaid);
        image.Write<uint32_t>(kOverlaid + 12, kTable);
        image.Write<uint32_t>(kOverlaid + 56, 2);
        const GuestImage before = image.Clone();
        PPCContext ctx = test_support::MakeContext(kEntryR1);
        if (form == 0)
            RunTranslatedTable(ctx, image.base());
        else
            RunNativeTable(ctx, image.base());
        EXPECT_EQ(Word(image, kOverlaid + 56), 1u);
        // Nothing but record 0: a second record anywhere (the table word is
        // one of record 0's swapped words too) shows as a write outside it.
        ExpectOnlyInside(before, image, kTable, kTable + kRecordSize);
    }
}

// The Params word and the table word are read again before every record
// too. Record 0 at `table0` is laid so that its swap byte-reverses the word
// that led to it; record 1 is then taken from the reversed word's table
// (`table1`), not from the one record 0 was found through. Both places of
// record 1 hold a record of distinct bytes; only the new one may change.
void ExpectRecordOneFromTheNewWord(const GuestImage& image, uint32_t table0, uint32_t table1) {
    const uint32_t k30 = Word(image, kK30), k34 = Word(image, kK34);
    const std::vector<uint8_t> record0 = ReadBytes(image, table0, kRecordSize);
    const uint32_t new1 = table1 + kRecordSize;
    for (int form = 0; form < 2; ++form) {
        SCOPED_TRACE(form == 0 ? "translated" : "native");
        const GuestImage run = image.Clone();
        PPCContext ctx = test_support::MakeContext(kEntryR1);
        if (form == 0)
            RunTranslatedTable(ctx, run.base());
        else
            RunNativeTable(ctx, run.base());
        ExpectBytes(Expected(record0, k30, k34, 0, kRecordSize), ReadBytes(run, table0, kRecordSize), "record 0");
        ExpectBytes(Expected(DistinctRecord(1), k30, k34, 0, kRecordSize), ReadBytes(run, new1, kRecordSize),
                    "record 1 at the new word's table");
        ExpectBytes(DistinctRecord(1), ReadBytes(run, table0 + kRecordSize, kRecordSize),
                    "record 1 at the old word's table");
        const auto outside = test_support::ChangedAddresses(image, run, 8, [&](uint32_t address) {
            const bool stack =
                address >= test_support::kStackTop - test_support::kStackSize && address < test_support::kStackTop;
            return !stack && address - table0 >= kRecordSize && address - new1 >= kRecordSize;
        });
        for (uint32_t address : outside) ADD_FAILURE() << "wrote outside records 0 and 1 at 0x" << std::hex << address;
    }
}

// The table word Params+12 is one of record 0's swapped words (Params laid
// over record 0, its count on bytes the swap leaves): it turns from 0x40300040
// into 0x40003040 under record 0's swap, and record 1 comes from there.
TEST(TableSwap, ReadsTheTableWordAgainBeforeEveryRecord) {
    constexpr uint32_t kTable0 = 0x40300040u, kTable1 = 0x40003040u;
    constexpr uint32_t kOverlaid = kTable0 + 904;  // +12 is record 0's +916, +56 its untouched +960
    static_assert(__builtin_bswap32(kTable0) == kTable1);
    GuestImage image;
    test_support::physics::WriteTitleConstants(image, ConstantSet::kScrambled);
    WriteRecord(image, kTable0, DistinctRecord(0));
    WriteRecord(image, kTable0 + kRecordSize, DistinctRecord(1));
    WriteRecord(image, kTable1 + kRecordSize, DistinctRecord(1));
    image.Write<uint32_t>(kParamsWord, kOverlaid);
    image.Write<uint32_t>(kOverlaid + 12, kTable0);
    image.Write<uint32_t>(kOverlaid + 56, 2);
    ExpectRecordOneFromTheNewWord(image, kTable0, kTable1);
}

// The Params word at 0x826C2E48 is one of record 0's swapped words (record 0
// laid across it): it turns from 0x40200040 into 0x40002040 under record 0's
// swap, and record 1 comes from the table of the Params record found there.
TEST(TableSwap, ReadsTheParamsWordAgainBeforeEveryRecord) {
    constexpr uint32_t kTable0 = kParamsWord - 916, kTable1 = kTable;
    constexpr uint32_t kParams0 = 0x40200040u, kParams1 = 0x40002040u;
    static_assert(__builtin_bswap32(kParams0) == kParams1);
    GuestImage image;
    test_support::physics::WriteTitleConstants(image, ConstantSet::kScrambled);
    WriteRecord(image, kTable0, DistinctRecord(0));
    WriteRecord(image, kTable0 + kRecordSize, DistinctRecord(1));
    WriteRecord(image, kTable1 + kRecordSize, DistinctRecord(1));
    image.Write<uint32_t>(kParamsWord, kParams0);
    image.Write<uint32_t>(kParams0 + 12, kTable0);
    image.Write<uint32_t>(kParams0 + 56, 2);
    image.Write<uint32_t>(kParams1 + 12, kTable1);
    image.Write<uint32_t>(kParams1 + 56, 2);
    ExpectRecordOneFromTheNewWord(image, kTable0, kTable1);
}

// ---------------------------------------------------------------------------
// Each swap routine alone on its part of a record of distinct bytes.

struct PartCase {
    std::string name;
    PPCFunc* translated;
    void (*native)(unsigned char*, unsigned int);  // null: carried inline by the table's native
    uint32_t at;                                   // r3 = record + at
    uint32_t lo, hi;                               // the record bytes it may change
    std::optional<uint32_t> r3_after;              // record offset r3 is left at (none: as it came)
};
void PrintTo(const PartCase& c, std::ostream* os) { *os << c.name; }

class PartSwap : public testing::TestWithParam<std::tuple<PartCase, ConstantSet>> {};

TEST_P(PartSwap, ChangesItsPartAsTheMapSaysAndNothingElse) {
    const auto& [c, set] = GetParam();
    GuestImage image;
    test_support::physics::WriteTitleConstants(image, set);
    const std::vector<uint8_t> in = DistinctRecord(7);
    image.WriteBytes(kTable, in);
    const GuestImage run = image.Clone();
    PPCContext ctx = test_support::MakeContext(kEntryR1);
    ctx.r3 = kTable + c.at;
    c.translated(ctx, run.base());
    ExpectBytes(Expected(in, Word(image, kK30), Word(image, kK34), c.lo, c.hi), ReadBytes(run, kTable, kRecordSize),
                c.name);
    ExpectOnlyInside(image, run, kTable + c.lo, kTable + c.hi);
    EXPECT_EQ(ctx.r3, kTable + c.r3_after.value_or(c.at));
    EXPECT_EQ(ctx.r1, kEntryR1);
    if (c.native == nullptr) return;
    // A leaf: the native leaves every byte the translated form does. The
    // part also sits where its words cross no alignment the native assumes.
    for (uint32_t shift : {0u, 2u}) {
        const GuestImage moved = image.Clone();
        moved.WriteBytes(kTable + shift, in);
        PPCContext entry = test_support::MakeContext(kEntryR1);
        entry.r3 = kTable + shift + c.at;
        const auto outcome = test_support::RunTwoForms(
            moved, entry, c.translated,
            [&](PPCContext& native_ctx, uint8_t* base) {
                c.native(base, static_cast<uint32_t>(native_ctx.r3));
            });
        for (const auto& difference : outcome.differences) ADD_FAILURE() << "shift " << shift << ": " << difference;
    }
}

std::vector<PartCase> Parts() {
    return {
        {"SwapVectorFirst", sub_820C9750, car_specs::SwapVector, 16, 16, 32, {}},
        {"SwapVectorLast", sub_820C9750, car_specs::SwapVector, 80, 80, 96, {}},
        {"SwapMatrix", sub_820C9F10, car_specs::SwapMatrix, 160, 160, 224, {}},
        {"Swap5", sub_820CA480, car_specs::Swap5, 244, 244, 264, {}},
        {"Swap3", sub_820CA550, car_specs::Swap3, 356, 356, 368, {}},
        {"SwapEngineStageFirst", sub_820CAAB0, car_specs::SwapEngineStage, 980, 980, 1184, {}},
        {"SwapEngineStageLast", sub_820CAAB0, car_specs::SwapEngineStage, 980 + 204 * 15, 980 + 204 * 15, 4244, {}},
        {"SwapTireFirstOfSet0", sub_820CAD78, car_specs::SwapTire, 4244, 4244, 4336, {}},
        {"SwapTireLastOfSet1", sub_820CAD78, car_specs::SwapTire, 6176 + 92 * 20, 6176 + 92 * 20, 8108, {}},
        {"SwapBlock1At264", sub_820CA2F8, nullptr, 264, 264, 356, {}},
        {"SwapBlock1At368", sub_820CA198, nullptr, 368, 368, 528, {}},
        {"SwapBlock1", sub_820CA5D0, nullptr, 0, 0, 640, 368},
        {"SwapBlock2At8", sub_820CAFF0, nullptr, 648, 648, 708, {}},
        {"SwapBlock2At132", sub_820CB0C0, nullptr, 772, 772, 940, 852},
        {"Swap4", sub_820CB3B0, nullptr, 940, 940, 956, {}},
        {"SwapBlock2", sub_820CBE70, nullptr, 640, 640, 980, 940},
        {"PaintSwap", sub_820CB458, nullptr, 8108, 8108, 8380, {}},
        {"CarSpecSwap", sub_820CC168, nullptr, 0, 0, kRecordSize, kWheel + 20},
    };
}

INSTANTIATE_TEST_SUITE_P(Routines, PartSwap,
                         testing::Combine(testing::ValuesIn(Parts()),
                                          testing::Values(ConstantSet::kScrambled, ConstantSet::kPlausible)),
                         [](const auto& info) {
                             return std::get<0>(info.param).name +
                                    (std::get<1>(info.param) == ConstantSet::kScrambled ? "Scrambled" : "Plausible");
                         });

// ---------------------------------------------------------------------------
// The paint rule on the bytes as the file holds them.

struct PaintCase {
    std::string name;
    std::vector<uint8_t> colour0, colour1, colour3;  // as stored in the file
    std::vector<uint8_t> colour3_after;
};
void PrintTo(const PaintCase& c, std::ostream* os) { *os << c.name; }

class PaintRule : public testing::TestWithParam<PaintCase> {};

TEST_P(PaintRule, FillsColourThreeFromTheKind) {
    const PaintCase& c = GetParam();
    for (int form = 0; form < 2; ++form) {
        SCOPED_TRACE(form == 0 ? "translated" : "native");
        const GuestImage image = TableImage(ConstantSet::kScrambled, 1, 1);
        for (uint32_t p : {0u, 12u}) {  // the first and the last paint
            const uint32_t paint = kTable + kPaintBlock + 8 + 20 * p;
            image.WriteBytes(paint, c.colour0);
            image.WriteBytes(paint + 4, c.colour1);
            image.WriteBytes(paint + 12, c.colour3);
        }
        PPCContext ctx = test_support::MakeContext(kEntryR1);
        if (form == 0)
            RunTranslatedTable(ctx, image.base());
        else
            RunNativeTable(ctx, image.base());
        for (uint32_t p : {0u, 12u}) {
            const uint32_t paint = kTable + kPaintBlock + 8 + 20 * p;
            EXPECT_EQ(ReadBytes(image, paint + 12, 4), c.colour3_after) << "paint " << p;
            const std::vector<uint8_t> swapped1 = {c.colour1[1], c.colour1[0], c.colour1[2], c.colour1[3]};
            EXPECT_EQ(ReadBytes(image, paint + 4, 4), swapped1) << "paint " << p << "'s colour 1";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PaintRule,
    testing::Values(
        PaintCase{"KindZeroIsDarkGrey", {0x00, 0x00, 0x5A, 0xA5}, {0x39, 0xE2, 47, 247}, {0x12, 0x34, 0x56, 0x78},
                  {0x00, 0x00, 0x00, 0x19}},
        PaintCase{"KindOneTakesColourOnesHueAndThreeFifthsOfItsSaturation",
                  {0x01, 0x00, 0x5A, 0xA5}, {0x39, 0xE2, 47, 247}, {0x12, 0x34, 0x56, 0x78}, {0xE2, 0x39, 28, 204}},
        PaintCase{"KindOneWithFullSaturationGives153", {0x01, 0x00, 0, 0}, {0x67, 0x01, 255, 0}, {0, 0, 0, 0},
                  {0x01, 0x67, 153, 204}},
        PaintCase{"KindOneWithZeroSaturation", {0x01, 0x00, 9, 9}, {0x00, 0x00, 0, 1}, {1, 2, 3, 4}, {0, 0, 0, 204}},
        PaintCase{"Kind256IsOnlySwapped", {0x00, 0x01, 0, 0}, {0x39, 0xE2, 47, 247}, {0x12, 0x34, 0x56, 0x78},
                  {0x34, 0x12, 0x56, 0x78}},
        PaintCase{"KindTwoIsOnlySwapped", {0x02, 0x00, 0, 0}, {0x39, 0xE2, 47, 247}, {0xFF, 0xFE, 0xFD, 0xFC},
                  {0xFE, 0xFF, 0xFD, 0xFC}}),
    [](const auto& info) { return info.param.name; });

// Raw words: signalling NaNs, denormals and negative zeros come through a
// vector and an engine stage bit for bit, and the vector's fourth word is
// K30's word whatever the file held (a NaN of its own included); K30 is a
// signalling NaN here, so a copy through a float register would show.
constexpr uint32_t kSignallingK30 = 0x7FA00005u, kSignallingK34 = 0xFF800003u;

TEST(RawWords, SurviveTheSwapBitForBit) {
    const std::vector<uint32_t> words = {0x7F800001u, 0xFFC00001u, 0x00000001u, 0x80000000u};
    for (int form = 0; form < 2; ++form) {
        SCOPED_TRACE(form == 0 ? "translated" : "native");
        GuestImage image;
        test_support::physics::WriteTitleConstants(image, ConstantSet::kScrambled);
        image.Write<uint32_t>(kK30, kSignallingK30);
        for (uint32_t w = 0; w < 4; ++w) {
            image.Write<uint32_t>(kTable + 4 * w, __builtin_bswap32(words[w]));               // a vector
            image.Write<uint32_t>(kTable + 0x100 + 8 + 4 * w, __builtin_bswap32(words[w]));  // a stage's words
        }
        PPCContext ctx = test_support::MakeContext(kEntryR1);
        if (form == 0) {
            ctx.r3 = kTable;
            sub_820C9750(ctx, image.base());
            ctx.r3 = kTable + 0x100;
            sub_820CAAB0(ctx, image.base());
        } else {
            car_specs::SwapVector(image.base(), kTable);
            car_specs::SwapEngineStage(image.base(), kTable + 0x100);
        }
        for (uint32_t w = 0; w < 3; ++w) EXPECT_EQ(Word(image, kTable + 4 * w), words[w]);
        EXPECT_EQ(Word(image, kTable + 12), kSignallingK30);
        for (uint32_t w = 0; w < 4; ++w) EXPECT_EQ(Word(image, kTable + 0x100 + 8 + 4 * w), words[w]);
    }
}

// K30 and K34 as signalling NaNs reach every word of a whole record that
// takes them (the five vectors' fourth words, block 2's nine words) bit for
// bit, in both forms.
TEST(RawWords, SignallingConstantsReachTheRecordAsRawWords) {
    for (int form = 0; form < 2; ++form) {
        SCOPED_TRACE(form == 0 ? "translated" : "native");
        const GuestImage image = TableImage(ConstantSet::kScrambled, 1, 1);
        image.Write<uint32_t>(kK30, kSignallingK30);
        image.Write<uint32_t>(kK34, kSignallingK34);
        PPCContext ctx = test_support::MakeContext(kEntryR1);
        if (form == 0)
            RunTranslatedTable(ctx, image.base());
        else
            RunNativeTable(ctx, image.base());
        for (uint32_t v = 0; v < 5; ++v) EXPECT_EQ(Word(image, kTable + 16 + 16 * v + 12), kSignallingK30) << "vector " << v;
        for (uint32_t w = 0; w < 9; ++w) EXPECT_EQ(Word(image, kTable + 668 + 4 * w), kSignallingK34) << "K34 word " << w;
    }
}


// ---------------------------------------------------------------------------
// First-call lines: the table loop's label on its first call, each inlined
// part's label when that part first runs, each once however often.

TEST(OnceLines, TheLoopAloneLogsOnlyItsOwnLabel) {
    const std::string text = test_support::LogOfAChild("QEL_CAR_SPEC_SWAP_ONCE_LOG", "qel-car-spec-swap-once", [] {
        const GuestImage image = TableImage(ConstantSet::kScrambled, 0, 1);
        car_specs::SwapCarSpecs(image.base());
        car_specs::SwapCarSpecs(image.base());
    });
    EXPECT_EQ(test_support::NativeLabelCounts(text),
              (std::map<std::string, int>{{"sub_820CC1F0 Params::SwapCarSpecs", 1}}));
}

TEST(OnceLines, EveryPartsLabelOnceAfterSeveralRecords) {
    const std::string text = test_support::LogOfAChild("QEL_CAR_SPEC_SWAP_ONCE_LOG", "qel-car-spec-swap-once", [] {
        const GuestImage image = TableImage(ConstantSet::kScrambled, 2, 2);
        car_specs::SwapCarSpecs(image.base());
        car_specs::SwapCarSpecs(image.base());
    });
    const std::map<std::string, int> expected = {
        {"sub_820CC1F0 Params::SwapCarSpecs", 1},   {"sub_820CC168 CarSpec::Swap", 1},
        {"sub_820CA5D0 CarSpec::SwapBlock1", 1},    {"sub_820CA2F8 CarSpec::SwapBlock1At264", 1},
        {"sub_820CA198 CarSpec::SwapBlock1At368", 1}, {"sub_820CBE70 CarSpec::SwapBlock2", 1},
        {"sub_820CAFF0 CarSpec::SwapBlock2At8", 1}, {"sub_820CB0C0 CarSpec::SwapBlock2At132", 1},
        {"sub_820CB3B0 CarSpec::Swap4", 1},         {"sub_820CB458 Paint::Swap", 1},
        {"sub_820C9750 CarSpec::SwapVector", 1},    {"sub_820C9F10 CarSpec::SwapMatrix", 1},
        {"sub_820CA480 CarSpec::Swap5", 1},         {"sub_820CA550 CarSpec::Swap3", 1},
        {"sub_820CAAB0 EngineStage::Swap", 1},      {"sub_820CAD78 Tire::Swap", 1},
        {"sub_820CB588 Wheel::Swap", 1},            {"sub_820CB530 Wheel::SwapColor", 1},
    };
    EXPECT_EQ(test_support::NativeLabelCounts(text), expected);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace car_specs_spec_test
