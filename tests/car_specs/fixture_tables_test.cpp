// The car tables fixture itself: its byte maps against the records' layouts
// (every byte that a swap keeps, reverses or overwrites), the tables it
// generates, its fake index read back through the translated Archive::IndexFor
// and Archive::ResourceSize, and its ResourceById stand-in.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

#include "qel_pch.h"
#include "support/car_tables.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/stand_in.h"

QEL_TEST_STAND_IN(8209DE48)

namespace {
namespace QEL_TEST_UNIT {

namespace ct = test_support::car_tables;
using ct::Role;
using test_support::GuestImage;

std::set<uint32_t> OffsetsWith(const std::vector<Role>& map, Role role) {
    std::set<uint32_t> offsets;
    for (uint32_t i = 0; i < map.size(); ++i)
        if (map[i] == role) offsets.insert(i);
    return offsets;
}

void AddRange(std::set<uint32_t>& to, uint32_t from, uint32_t end) {
    for (uint32_t i = from; i < end; ++i) to.insert(i);
}

// ---- Byte maps --------------------------------------------------------------

// The bytes a CarSpec's swap leaves as stored, listed from the record's
// layout apart from the field table: the fixed byte runs, the ends of the
// engine stages and tires, the paint colours' two bytes and the own wheel's.
TEST(CarTablesByteMap, CarSpecKeepsExactlyTheStoredBytesOfItsLayout) {
    std::set<uint32_t> kept;
    AddRange(kept, 0, 16);
    AddRange(kept, 276, 280);
    AddRange(kept, 292, 296);
    AddRange(kept, 640, 648);
    AddRange(kept, 708, 712);
    AddRange(kept, 768, 772);
    AddRange(kept, 956, 980);
    for (uint32_t s = 0; s < 16; ++s) {
        AddRange(kept, 980 + 204 * s, 980 + 204 * s + 8);
        AddRange(kept, 980 + 204 * s + 200, 980 + 204 * s + 204);
    }
    for (uint32_t t = 0; t < 21; ++t) {
        AddRange(kept, 4244 + 92 * t, 4244 + 92 * t + 8);
        AddRange(kept, 6176 + 92 * t, 6176 + 92 * t + 8);
    }
    AddRange(kept, 8108, 8116);
    for (uint32_t p = 0; p < 13; ++p)
        for (uint32_t c = 0; c < 5; ++c) AddRange(kept, 8116 + 20 * p + 4 * c + 2, 8116 + 20 * p + 4 * c + 4);
    for (uint32_t i : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 10u, 11u, 14u, 15u, 22u, 23u, 26u, 27u}) kept.insert(8380 + i);
    AddRange(kept, 8428, 8432);

    const auto map = ct::ByteMap(ct::CarSpecFields(), ct::kCarSpecSize);
    EXPECT_EQ(OffsetsWith(map, Role::kByte), kept);

    std::set<uint32_t> k30, k34;
    for (uint32_t v = 0; v < 5; ++v) AddRange(k30, 16 + 16 * v + 12, 16 + 16 * v + 16);
    AddRange(k34, 668, 704);
    EXPECT_EQ(OffsetsWith(map, Role::kK30), k30);
    EXPECT_EQ(OffsetsWith(map, Role::kK34), k34);
    // Halves: the five colours of thirteen paints, the wheel's four.
    EXPECT_EQ(OffsetsWith(map, Role::kHalf).size(), 2u * (13 * 5 + 4));
}

TEST(CarTablesByteMap, WheelAndPartEntryLayouts) {
    const auto wheel = ct::ByteMap(ct::WheelFields(), ct::kWheelSize);
    std::set<uint32_t> kept;
    AddRange(kept, 0, 8);
    for (uint32_t i : {10u, 11u, 14u, 15u, 22u, 23u, 26u, 27u}) kept.insert(i);
    EXPECT_EQ(OffsetsWith(wheel, Role::kByte), kept);
    EXPECT_EQ(OffsetsWith(wheel, Role::kHalf), (std::set<uint32_t>{8, 9, 12, 13, 20, 21, 24, 25}));

    for (const auto& [fields, size] : {std::pair{ct::AeroPartFields(), ct::kAeroPartSize},
                                       std::pair{ct::AeroPart36Fields(), ct::kAeroPart36Size},
                                       std::pair{ct::Record83Fields(), ct::kRecord83Size}}) {
        const auto map = ct::ByteMap(fields, size);
        EXPECT_EQ(OffsetsWith(map, Role::kWord).size(), size) << size << "-byte record";
    }
    // A 28-byte entry's swap leaves the four bytes after it alone: a longer
    // record read with the short map keeps +28 on.
    std::vector<uint8_t> entry(ct::kAeroPart36Size);
    for (uint32_t i = 0; i < entry.size(); ++i) entry[i] = static_cast<uint8_t>(i + 1);
    const auto swapped = ct::Swapped(entry, ct::AeroPartFields());
    EXPECT_EQ(std::vector<uint8_t>(swapped.begin() + 28, swapped.end()), std::vector<uint8_t>(entry.begin() + 28, entry.end()));
    EXPECT_EQ(ct::Swapped(swapped, ct::AeroPartFields()), entry);  // twice is the file again
}

// The reference swap on the generated tables gives the records' worked
// examples: the paint kinds, the constants' words, raw NaN bits, the wheels'
// model numbers.
TEST(CarTablesByteMap, ReferenceSwapGivesTheRecordsExamples) {
    const ct::Tables tables = ct::Generate(ct::Typical());
    const auto& specs = tables.File(ct::kCarSpecsId);
    constexpr uint32_t k30 = 0x3F880000u, k34 = 0xBD000000u;
    const auto spec = ct::SwappedCarSpec(std::span(specs).first(ct::kCarSpecSize), k30, k34);
    auto bytes = [&](uint32_t at, uint32_t n) { return std::vector<uint8_t>(spec.begin() + at, spec.begin() + at + n); };
    using B = std::vector<uint8_t>;
    EXPECT_EQ(bytes(8116 + 0 * 20 + 12, 4), (B{0x00, 0x00, 0x00, 0x19}));  // kind 0
    EXPECT_EQ(bytes(8116 + 1 * 20 + 12, 4), (B{0xE2, 0x39, 28, 204}));      // kind 1 from colour 1
    EXPECT_EQ(bytes(8116 + 1 * 20 + 4, 4), (B{0xE2, 0x39, 47, 247}));
    // Kind 256 (file bytes 00 01): colour 3 only swapped.
    const uint32_t c3 = 8116 + 2 * 20 + 12;
    EXPECT_EQ(bytes(c3, 4), (B{specs[c3 + 1], specs[c3], specs[c3 + 2], specs[c3 + 3]}));
    EXPECT_EQ(bytes(8116 + 2 * 20, 2), (B{0x01, 0x00}));
    EXPECT_EQ(bytes(28, 4), (B{0x3F, 0x88, 0x00, 0x00}));
    EXPECT_EQ(bytes(700, 4), (B{0xBD, 0x00, 0x00, 0x00}));
    EXPECT_EQ(bytes(96, 4), (B{0x7F, 0x80, 0x00, 0x01}));   // a signalling NaN's bits
    EXPECT_EQ(bytes(4252, 4), (B{0xFF, 0x80, 0x00, 0x01}));
    EXPECT_EQ(bytes(8420, 4), (B{0x00, 0x00, 0x00, 0x03}));  // the own wheel's model stays as swapped

    // The wheel of file model 4 (bytes 04 00 00 00) is model 5 once loaded.
    const auto& wheels = tables.File(ct::kWheelsId);
    const std::span<const uint8_t> sixth = std::span(wheels).subspan(5 * ct::kWheelSize, ct::kWheelSize);
    EXPECT_EQ(std::vector<uint8_t>(sixth.begin() + 40, sixth.begin() + 44), (B{4, 0, 0, 0}));
    const auto loaded = ct::LoadedWheel(sixth);
    EXPECT_EQ(std::vector<uint8_t>(loaded.begin() + 40, loaded.begin() + 44), (B{0, 0, 0, 5}));
}

// ---- The generated tables ----------------------------------------------------

TEST(CarTablesGenerator, TablesHoldTheDescribedRecords) {
    ct::TablesDescription description = ct::Typical();
    description.trailing[ct::kTable83Id - ct::kFirstId] = 0;
    const ct::Tables tables = ct::Generate(description);
    EXPECT_EQ(tables.File(72).size(), 2u * ct::kCarSpecSize);
    EXPECT_EQ(tables.File(73).size(), 6u * ct::kWheelSize);
    for (uint32_t t = 0; t < 9; ++t) EXPECT_EQ(tables.File(74 + t).size(), 2u * ct::kPartBlockSizes[t]) << 74 + t;
    EXPECT_EQ(tables.File(83).size(), 80u);
    EXPECT_EQ(tables.OffsetOf(72), 0u);
    EXPECT_EQ(tables.OffsetOf(73), 2u * ct::kCarSpecSize);
    EXPECT_EQ(tables.OffsetOf(83) + 80u, tables.TotalSize());

    const uint32_t models[] = {0, 0, 1, 1, 1, 4};
    for (uint32_t i = 0; i < 6; ++i) {
        const auto& w = tables.File(73);
        const uint32_t at = i * ct::kWheelSize + ct::kWheelModel;
        EXPECT_EQ(w[at] | w[at + 1] << 8 | w[at + 2] << 16 | uint32_t{w[at + 3]} << 24, models[i]) << "wheel " << i;
    }
    // The two specifications, and two records of each table, differ at every
    // byte of their pattern, so a record swapped twice or at the other's
    // place shows.
    const auto& specs = tables.File(72);
    uint32_t same = 0;
    for (uint32_t i = 0; i < ct::kCarSpecSize; ++i) same += specs[i] == specs[ct::kCarSpecSize + i];
    EXPECT_LT(same, 40u);  // only the paint kinds and the NaN words written alike

    // Within any word or half of the pattern the bytes differ: a swap that is
    // missing or the wrong width changes the record.
    for (uint32_t seed : {1u, 2u, 0x40u, 0xC1u})
        for (uint32_t i = 0; i + 3 < ct::kCarSpecSize; ++i) {
            const std::set<uint8_t> four{ct::PatternByte(seed, i), ct::PatternByte(seed, i + 1),
                                         ct::PatternByte(seed, i + 2), ct::PatternByte(seed, i + 3)};
            ASSERT_EQ(four.size(), 4u) << "seed " << seed << " offset " << i;
        }
}

TEST(CarTablesGenerator, TrailingAndCutBytesMakeTablesOfAnySize) {
    ct::TablesDescription description = ct::Typical();
    description.car_specs.resize(1);
    description.cut[0] = 1;  // 8,431 bytes: no whole specification
    description.table83_records = 0;
    description.trailing[11] = 39;
    const ct::Tables tables = ct::Generate(description);
    EXPECT_EQ(tables.File(72).size(), 8431u);
    EXPECT_EQ(tables.File(83).size(), 39u);

    const ct::Tables bad = ct::Generate(ct::BadWheelModel());
    const auto& w = bad.File(73);
    EXPECT_EQ(w.size(), 4u * ct::kWheelSize);
    EXPECT_EQ(std::vector<uint8_t>(w.begin() + 2 * 48 + 40, w.begin() + 2 * 48 + 44), (std::vector<uint8_t>{0, 0, 0, 0x40}));
}

// ---- The fake index ------------------------------------------------------------

uint32_t Call(PPCFunc* function, const GuestImage& image, uint32_t r3) {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = r3;
    function(ctx, image.base());
    return static_cast<uint32_t>(ctx.r3);
}

TEST(CarTablesIndex, TranslatedIndexReadsTheChosenSizes) {
    GuestImage image;
    ct::IndexEntries entries = ct::Generate(ct::Typical()).Entries();
    entries[5] = {9, 0x120, 0x345};  // table 77 packed: its unpacked size counts
    ct::WriteIndex(image, entries);
    for (uint32_t k = 0; k < ct::kTableCount; ++k) {
        EXPECT_EQ(Call(sub_8209D868, image, 72 + k), ct::kIndexArea1);
        EXPECT_EQ(Call(sub_820A0678, image, 72 + k), entries[k].Size()) << "resource " << 72 + k;
    }
    EXPECT_EQ(Call(sub_820A0678, image, 77), 0x345u);
    // The neighbours and the other table answer other sizes.
    std::set<uint32_t> chosen;
    for (const auto& entry : entries) chosen.insert(entry.Size());
    for (uint32_t id : {0u, 71u, 84u, 85u}) EXPECT_FALSE(chosen.contains(Call(sub_820A0678, image, id))) << id;
    EXPECT_EQ(Call(sub_8209D868, image, 23011 + 72), ct::kIndexArea2);
    EXPECT_NE(Call(sub_820A0678, image, 23011 + 72), entries[0].Size());
}

TEST(CarTablesIndex, BadSumsAreWhatTheirNamesSay) {
    EXPECT_EQ(ct::SumOfSizes(ct::SizesAddingToZero()), 0u);
    EXPECT_EQ(ct::SumOfSizes(ct::SizesAboveTheLimit()), 0xFFFFF001u);
    const uint64_t wrapped = ct::SumOfSizes(ct::SizesThatWrap());
    EXPECT_EQ(wrapped, 0x100000100u);
    EXPECT_EQ(static_cast<uint32_t>(wrapped), 0x100u);
    EXPECT_EQ(ct::SumOfSizes(ct::SizesOfOneTable(83, 80)), 80u);
    // Read back through the translated size of each resource.
    GuestImage image;
    ct::WriteIndex(image, ct::SizesThatWrap());
    uint32_t sum = 0;
    for (uint32_t id = 72; id <= 83; ++id) sum += Call(sub_820A0678, image, id);
    EXPECT_EQ(sum, 0x100u);
}

// ---- The ResourceById stand-in ------------------------------------------------

constexpr uint32_t kCallback = 0x82F00010u;
constexpr uint32_t kBuffer = 0x45000000u;

struct SeenCall {
    PPCContext ctx;
    std::thread::id thread;
    std::vector<uint8_t> at_destination;
};

class FakeArchiveTest : public testing::Test {
protected:
    void SetUp() override {
        ct::WriteIndex(image_, tables_.Entries());
        fakes_.Bind(kCallback, [this](PPCContext& ctx, uint8_t* base) {
            const uint32_t at = static_cast<uint32_t>(ctx.r4);
            std::lock_guard lock(mutex_);
            seen_.push_back({ctx, std::this_thread::get_id(), std::vector<uint8_t>(base + at, base + at + 64)});
            ctx.r3 = 0x5151;  // what a callback leaves, for the record
        });
    }
    uint32_t Request(uint32_t id, uint32_t destination, uint32_t context = 0x12345678, uint32_t callback = kCallback) {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = id;
        ctx.r4 = destination;
        ctx.r5 = callback;
        ctx.r6 = context;
        ctx.r7 = 0;
        ctx.r8 = 0;
        sub_8209DE48(ctx, image_.base());
        return static_cast<uint32_t>(ctx.r3);
    }
    std::vector<SeenCall> Seen() {
        std::lock_guard lock(mutex_);
        return seen_;
    }

    GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    const ct::Tables tables_ = ct::Generate(ct::Typical());
    std::mutex mutex_;
    std::vector<SeenCall> seen_;
};

TEST_F(FakeArchiveTest, HeldRequestArrivesWhenDeliveredWithTheArchivesRegisters) {
    ct::FakeArchive archive(fakes_);
    archive.AddTables(tables_);
    for (uint32_t i = 0; i < 400; ++i) image_.Write<uint8_t>(kBuffer + i, 0xA5);
    const uint32_t ticket = Request(73, kBuffer);
    EXPECT_EQ(archive.Held(), 1u);
    EXPECT_TRUE(Seen().empty());
    EXPECT_EQ(image_.Read<uint8_t>(kBuffer), 0xA5);

    ASSERT_TRUE(archive.DeliverNext(image_));
    EXPECT_FALSE(archive.DeliverNext(image_));
    const auto seen = Seen();
    ASSERT_EQ(seen.size(), 1u);
    const PPCContext& ctx = seen[0].ctx;
    EXPECT_EQ(ctx.r3, ticket);
    EXPECT_EQ(ctx.r4, kBuffer);
    EXPECT_EQ(ctx.r5, 288u);
    EXPECT_EQ(ctx.r6, 0x12345678u);
    EXPECT_EQ(ctx.lr, ct::kCompletionReturn);
    EXPECT_LT(ctx.r1, ct::kStreamingStackTop);
    EXPECT_GT(ctx.r1, ct::kStreamingStackTop - 0x1000);
    // Exactly the table's bytes, still little-endian.
    for (uint32_t i = 0; i < 288; ++i) ASSERT_EQ(image_.Read<uint8_t>(kBuffer + i), tables_.File(73)[i]) << i;
    for (uint32_t i = 288; i < 400; ++i) ASSERT_EQ(image_.Read<uint8_t>(kBuffer + i), 0xA5) << i;

    const auto requests = archive.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].id, 73u);
    EXPECT_EQ(requests[0].callback, kCallback);
    const auto completions = archive.Completions();
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_EQ(completions[0].after.r3, 0x5151u);
}

TEST_F(FakeArchiveTest, AtOnceDeliversInsideTheCallAndStopsAtTheIndexedSize) {
    ct::FakeArchive archive(fakes_, ct::FakeArchive::Delivery::kAtOnce);
    std::vector<uint8_t> longer = tables_.File(83);
    longer.resize(200, 0x77);  // the file runs on past the index's 80 bytes
    archive.Add(83, longer);
    Request(83, kBuffer);
    ASSERT_EQ(Seen().size(), 1u);
    EXPECT_EQ(archive.Held(), 0u);
    EXPECT_EQ(image_.Read<uint8_t>(kBuffer + 79), tables_.File(83)[79]);
    EXPECT_EQ(image_.Read<uint8_t>(kBuffer + 80), 0);
    // An id without bytes copies nothing and still completes.
    Request(82, kBuffer + 0x1000);
    ASSERT_EQ(Seen().size(), 2u);
    EXPECT_EQ(image_.Read<uint32_t>(kBuffer + 0x1000), 0u);
    EXPECT_EQ(Seen()[1].ctx.r5, 144u);
}

TEST_F(FakeArchiveTest, DeliversByIdInAnyOrderAndKeepsEachImagesRequestsApart) {
    ct::FakeArchive archive(fakes_);
    archive.AddTables(tables_);
    const GuestImage clone = image_.Clone();
    for (uint32_t id = 72; id <= 83; ++id) Request(id, kBuffer + tables_.OffsetOf(id), id);
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = 83;
    ctx.r4 = kBuffer;
    ctx.r5 = kCallback;
    ctx.r6 = 0xC10;
    sub_8209DE48(ctx, clone.base());
    EXPECT_EQ(archive.Held(), 13u);

    ASSERT_TRUE(archive.Deliver(image_, 80));
    ASSERT_TRUE(archive.Deliver(image_, 72));
    EXPECT_FALSE(archive.Deliver(image_, 72));
    ASSERT_TRUE(archive.DeliverNext(clone));
    ASSERT_TRUE(archive.DeliverNext(image_));  // the oldest left: 73
    const auto seen = Seen();
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].ctx.r6, 80u);
    EXPECT_EQ(seen[1].ctx.r6, 72u);
    EXPECT_EQ(seen[2].ctx.r6, 0xC10u);
    EXPECT_EQ(seen[3].ctx.r6, 73u);
    EXPECT_EQ(clone.Read<uint8_t>(kBuffer + 5), tables_.File(83)[5]);
    EXPECT_EQ(image_.Read<uint8_t>(kBuffer + 5), tables_.File(72)[5]);
    EXPECT_FALSE(archive.DeliverNext(clone));
}

TEST_F(FakeArchiveTest, DeliversFromAThreadOfItsOwnWithThePreparedContext) {
    ct::FakeArchive archive(fakes_);
    archive.AddTables(tables_);
    archive.SetPrepare([](PPCContext& ctx) { ctx.fp_control |= 0x8040; });
    for (uint32_t id : {72u, 73u, 83u}) Request(id, kBuffer + tables_.OffsetOf(id), id);
    std::thread streaming = archive.DeliverOnThread(image_, {83, 73, 72});
    streaming.join();
    const auto seen = Seen();
    ASSERT_EQ(seen.size(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_NE(seen[i].thread, std::this_thread::get_id());
        EXPECT_EQ(seen[i].ctx.fp_control & 0x8040, 0x8040u);
    }
    EXPECT_EQ(seen[0].ctx.r6, 83u);
    EXPECT_EQ(seen[2].ctx.r6, 72u);
    EXPECT_EQ(seen[1].at_destination, std::vector<uint8_t>(tables_.File(73).begin(), tables_.File(73).begin() + 64));
}

TEST_F(FakeArchiveTest, CopyWrapsAtTheTopOfGuestMemory) {
    ct::FakeArchive archive(fakes_, ct::FakeArchive::Delivery::kAtOnce);
    ct::WriteIndex(image_, ct::SizesOfOneTable(83, 32));
    std::vector<uint8_t> bytes(32);
    for (uint32_t i = 0; i < 32; ++i) bytes[i] = static_cast<uint8_t>(0x80 + i);
    archive.Add(83, bytes);
    Request(83, 0xFFFFFFF0u, 0, 0);  // no callback
    EXPECT_TRUE(Seen().empty());
    EXPECT_EQ(image_.Read<uint8_t>(0xFFFFFFFFu), 0x8F);
    EXPECT_EQ(image_.Read<uint8_t>(0), 0x90);
    EXPECT_EQ(image_.Read<uint8_t>(15), 0x9F);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
