/*
 * Builds the guest memory, registers and stack masks that a run of an aero getter needs, and works
 * out the words it should leave. PartsImage puts the table addresses where GetterContext points
 * r4, so the two must be used together. The expected words are read back from the same image,
 * which ties them to its patterns and constants. Each row of the getters' table supplies the
 * index, entry size and id rule that the address and mask helpers take.
 */
#include "aero_image.h"

#include "car_specs/aero_parts.h"
#include "car_specs/flags.h"
#include "qel_pch.h"
#include "support/car_tables.h"
#include "support/physics_fixture.h"

namespace aero_test {

namespace tables = test_support::car_tables;
using Frame = test_support::physics::GuestFrame;

kivo::cvar::BoolValue& Switch() { return FLAGS_native_car_specs_storage_(); }

// A row's position equals its index field, and Get77 and Get82 rely on positions 3 and 8. The
// array is static, so tests may keep pointers to its rows.
const std::array<Getter, 9>& Getters() {
    static const std::array<Getter, 9> getters = {{
        {"Get74", &__imp__sub_820CB848, &sub_820CB848, 0, 28, false, false},
        {"Get75", &__imp__sub_820CB8D0, &sub_820CB8D0, 1, 28, false, false},
        {"Get76", &__imp__sub_820CB958, &sub_820CB958, 2, 28, false, false},
        {"Get77", &__imp__sub_820CB9E0, &sub_820CB9E0, 3, 28, true, true},
        {"Get78", &__imp__sub_820CBA68, &sub_820CBA68, 4, 28, false, false},
        {"Get79", &__imp__sub_820CBAF0, &sub_820CBAF0, 5, 28, false, false},
        {"Get80", &__imp__sub_820CBB78, &sub_820CBB78, 6, 28, false, false},
        {"Get81", &__imp__sub_820CBC00, &sub_820CBC00, 7, 36, false, false},
        {"Get82", &__imp__sub_820CBC90, &sub_820CBC90, 8, 36, true, false},
    }};
    return getters;
}
const Getter& Get77() { return Getters()[3]; }
const Getter& Get82() { return Getters()[8]; }

// Id -1 is none for table 77 but picks an entry in front of the table for the other eight.
bool Chooses(const Getter& getter, int32_t id) { return getter.zero_or_below_is_none ? id > 0 : id != 0; }

uint32_t EntryCount(uint32_t index) { return tables::kPartBlockSizes[index] / tables::kPartEntrySizes[index]; }
uint32_t TableAddress(uint32_t index) { return kTables + kTableSpacing * index; }
// Unsigned arithmetic lets ids below 1 wrap instead of overflowing. Id 1 gives the table itself;
// id -1 with size 28 gives table - 56.
uint32_t EntryAddress(uint32_t table, int32_t id, uint32_t size) {
    return table + (static_cast<uint32_t>(id) - 1u) * size;
}

namespace {

// One page of pattern bytes of `seed` from `at` on.
void WritePattern(const GuestImage& image, uint32_t at, uint32_t length, uint32_t seed) {
    for (uint32_t k = 0; k < length; ++k) image.Write<uint8_t>(at + k, tables::PatternByte(seed, k));
}

}  // namespace

GuestImage PartsImage(ConstantSet set) {
    GuestImage image;
    test_support::physics::WriteTitleConstants(image, set);
    // Id -1 on table 0 reads from this page; for a later table it reads the end of the previous
    // table's page.
    WritePattern(image, kTables - kTableSpacing, kTableSpacing, 99);
    for (uint32_t k = 0; k < 9; ++k) {
        image.Write<uint32_t>(kPartsArray + 4 * k, TableAddress(k));
        WritePattern(image, TableAddress(k), kTableSpacing, k + 1);
    }
    // The guards sit around 36 bytes, so after a 28-byte record eight unguarded bytes come first.
    WriteGuards(image, kOut, 36);
    return image;
}

void MoveTable(const GuestImage& image, uint32_t index, uint32_t address, uint32_t size, uint32_t entries) {
    image.Write<uint32_t>(kPartsArray + 4 * index, address);
    WritePattern(image, address, size * entries, 40 + index);
}

void WriteGuards(const GuestImage& image, uint32_t out, uint32_t size) {
    // Starting at 1 keeps the record itself untouched: for 36 bytes at 0x46000000 the upper guard
    // covers 0x46000024 to 0x4600002B.
    for (uint32_t k = 1; k <= kGuardBytes; ++k) {
        image.Write<uint8_t>(out - k, kGuard);
        image.Write<uint8_t>(out + size - 1 + k, kGuard);
    }
}

std::vector<uint32_t> SwappedEntry(const GuestImage& image, uint32_t entry, uint32_t size) {
    std::vector<uint32_t> words;
    // Stored bytes 00 00 80 3F read as 0x0000803F and are swapped to 0x3F800000, which is 1.0.
    for (uint32_t w = 0; w < size; w += 4) words.push_back(guest::byteswap(image.Read<uint32_t>(entry + w)));
    return words;
}

std::vector<uint32_t> EmptyPart(const GuestImage& image, uint32_t size) {
    return car_record_values::EmptyPartWords(image.Read<uint32_t>(test_support::physics::kOneWord),
                                             image.Read<uint32_t>(test_support::physics::kZeroWord), size);
}

std::vector<uint32_t> RecordWords(const GuestImage& image, uint32_t out, uint32_t size) {
    std::vector<uint32_t> words;
    for (uint32_t w = 0; w < size; w += 4) words.push_back(image.Read<uint32_t>(out + w));
    return words;
}

PPCContext GetterContext(uint32_t out, int32_t id) {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kGarbageHigh | out;
    ctx.r4 = kGarbageHigh | kPartsArray;
    // The cast to 32 bits comes first, since sign extension of a negative id would overwrite the
    // garbage in the upper half.
    ctx.r5 = kGarbageHigh | static_cast<uint32_t>(id);
    return ctx;
}

PPCContext CountContext() {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kGarbageHigh | kPartsArray;
    return ctx;
}

void SetFlushBits(PPCContext& ctx) { ctx.fp_control = kFlushOnEntry; }

test_support::ScratchMask GetterFrames(uint32_t entry_r1, const Getter& getter) {
    test_support::ScratchMask mask;
    test_support::physics::AddFrameWords(mask, entry_r1, Frame{0, 96, 8});
    // The second frame starts 96 bytes down, where the getter's own frame ends.
    if (getter.size == 36) test_support::physics::AddFrameWords(mask, entry_r1, Frame{96, 96, 8});
    return mask;
}

test_support::ScratchMask CountFrames(uint32_t entry_r1) {
    test_support::ScratchMask mask;
    test_support::physics::AddFrameWords(mask, entry_r1, Frame{0, 144, 16});
    test_support::physics::AddFrameWords(mask, entry_r1, Frame{144, 96, 8});
    return mask;
}

void AddCountCopy(test_support::ScratchMask& mask, uint32_t entry_r1) {
    // The frame's r1 is the entry r1 - 144, so the range runs from the entry r1 - 64 up to - 28.
    mask.ranges.push_back({entry_r1 - 144 + 80, 36});
}

}  // namespace aero_test
