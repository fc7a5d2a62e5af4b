// The twelve car tables read through the built archive (its queue, its
// streaming thread and its unpacking) into one buffer laid out back to back,
// as the set-up lays it out: a resource whose archive bytes are larger than
// its index entry says writes nothing past its own table, whether it is
// stored (its file runs on past the indexed size) or compressed (its chunks
// unpack to more than the indexed size, or one chunk expands past the size
// its header gives).
#include <fmt/format.h>

#include "archive/archive_fixture.h"
#include "car_specs/flags.h"
#include "support/car_tables.h"
#include "support/scoped_switch.h"
#include "support/title_constants.h"

namespace {
namespace QEL_TEST_UNIT {

namespace ct = test_support::car_tables;
namespace ar = game_data::archive;
using archive_test::ArchiveTest;
using archive_test::ChunkRun;
using archive_test::Resource;

constexpr uint32_t kBuffer = archive_test::kDestinations + 0x1000;
constexpr uint32_t kGuardBytes = 0x1000;  // before and after the buffer
constexpr uint8_t kGuard = 0xA5;
constexpr uint32_t kContext = 0x826C0000u;

enum class Oversize {
    kStoredFileRunsOn,        // the file holds 3,000 more bytes than the stored size
    kChunksPastTheSize,       // the chunks add up to 5,000 bytes more than the unpacked size
    kChunkPastItsHeader,      // the only chunk expands to more than its header's size
};

struct OversizeCase {
    const char* name;
    uint32_t id;
    Oversize how;
};

class OversizeTableTest : public ArchiveTest, public testing::WithParamInterface<OversizeCase> {};

// A resource's data pattern, different for each table and past its end.
std::vector<uint8_t> Longer(const std::vector<uint8_t>& table, uint32_t extra, uint32_t seed) {
    std::vector<uint8_t> data = table;
    const auto tail = archive_test::Pattern(extra, seed);
    data.insert(data.end(), tail.begin(), tail.end());
    return data;
}

TEST_P(OversizeTableTest, WritesNothingPastItsTable) {
    const OversizeCase& c = GetParam();
    // Part tables large enough to compress: four models of each.
    ct::TablesDescription description = ct::Typical();
    description.part_models = 4;
    const ct::Tables tables = ct::Generate(description);
    SetCounts(200, 4);

    std::vector<Resource> resources;
    for (uint32_t id = ct::kFirstId; id <= ct::kLastId; ++id) {
        Resource resource;
        resource.data = tables.File(id);
        resource.compressed = id == 72 || id == 74;  // one compressed table among them, as the archive holds some
        if (id == c.id) {
            switch (c.how) {
                case Oversize::kStoredFileRunsOn:
                    resource.data = Longer(tables.File(id), 3000, id);
                    resource.compressed = false;
                    break;
                case Oversize::kChunksPastTheSize:
                    resource.data = Longer(tables.File(id), 5000, id);
                    resource.compressed = true;
                    resource.chunk = 1024;
                    break;
                case Oversize::kChunkPastItsHeader:
                    resource.compressed = true;
                    break;
            }
        }
        resources.push_back(std::move(resource));
    }
    WriteArchive("BUILD.DAT", ct::kFirstId, resources);
    const uint32_t table_size = static_cast<uint32_t>(tables.File(c.id).size());
    const uint32_t entry = archive_test::kTableArea1 + (c.id + 1) * 16;
    // What the oversize resource unpacks to; only its first table_size bytes
    // may land.
    std::vector<uint8_t> data = resources[c.id - ct::kFirstId].data;
    if (c.how == Oversize::kChunkPastItsHeader) {
        // One chunk of four times the table's size (repeats of its first 64
        // bytes, so that it compresses), its header claiming the table's size.
        data.clear();
        for (uint32_t i = 0; i < 4 * table_size; ++i) data.push_back(tables.File(c.id)[i % 64]);
        std::vector<uint8_t> run = ChunkRun(data, data.size());
        const uint32_t chunk_stored = uint32_t{run[22]} << 24 | uint32_t{run[23]} << 16 | uint32_t{run[24]} << 8 | run[25];
        ASSERT_LT(chunk_stored, table_size) << "the chunk is compressed";
        for (uint32_t i = 0; i < 4; ++i) run[18 + i] = static_cast<uint8_t>(table_size >> (24 - 8 * i));
        // At the end of the archive, in sectors of its own.
        std::ifstream in(folder_.path() / "BUILD.DAT", std::ios::binary);
        std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const uint32_t sector = static_cast<uint32_t>(file.size() / ar::kSector);
        file.insert(file.end(), run.begin(), run.end());
        file.resize((file.size() + ar::kSector - 1) / ar::kSector * ar::kSector, 0xEE);
        WriteFile("BUILD.DAT", file);
        SetEntry(c.id, sector, static_cast<uint32_t>(run.size()), table_size);
    } else {
        // The index keeps the table's own size: the rest is the oversize.
        const uint32_t sector = Get(entry);
        if (c.how == Oversize::kStoredFileRunsOn)
            SetEntry(c.id, sector, table_size, 0);
        else
            SetEntry(c.id, sector, Get(entry + 4), table_size);
    }
    WriteFile("BUILD_CRS.DAT", {});
    OpenArchives();

    // The buffer as the set-up lays it out from the index sizes, with guards
    // before and after it and in it.
    uint32_t total = 0;
    std::vector<uint32_t> offsets;
    for (uint32_t id = ct::kFirstId; id <= ct::kLastId; ++id) {
        offsets.push_back(total);
        const uint32_t e = archive_test::kTableArea1 + (id + 1) * 16;
        total += Get(e + 8) != 0 ? Get(e + 8) : Get(e + 4);
    }
    ASSERT_EQ(total, tables.TotalSize());
    for (uint32_t i = 0; i < total + 2 * kGuardBytes; ++i) image_.Write<uint8_t>(kBuffer - kGuardBytes + i, kGuard);

    // The requests in the order the tables are asked for, the oversize one
    // last, so that no later read covers what it might write past its table.
    StartThread();
    for (uint32_t id = ct::kFirstId; id <= ct::kLastId; ++id)
        if (id != c.id) Request(id, kBuffer + offsets[id - ct::kFirstId], archive_test::kCallback, kContext + id);
    Request(c.id, kBuffer + offsets[c.id - ct::kFirstId], archive_test::kCallback, kContext + c.id);
    Hold();
    const auto calls = Callbacks();
    ASSERT_EQ(calls.size(), ct::kTableCount);
    for (const auto& call : calls) {
        const uint32_t id = call.user - kContext;
        EXPECT_EQ(call.destination, kBuffer + offsets[id - ct::kFirstId]) << id;
        EXPECT_EQ(call.size, tables.File(id).size()) << id;
    }

    for (uint32_t i = 0; i < kGuardBytes; ++i) {
        ASSERT_EQ(image_.Read<uint8_t>(kBuffer - kGuardBytes + i), kGuard) << "before the buffer, byte " << i;
        ASSERT_EQ(image_.Read<uint8_t>(kBuffer + total + i), kGuard) << "after the buffer, byte " << i;
    }
    for (uint32_t id = ct::kFirstId; id <= ct::kLastId; ++id) {
        const auto& table = tables.File(id);
        const uint32_t at = kBuffer + offsets[id - ct::kFirstId];
        for (uint32_t i = 0; i < table.size(); ++i) {
            const uint8_t byte = image_.Read<uint8_t>(at + i);
            if (id != c.id) {
                ASSERT_EQ(byte, table[i]) << "table " << id << " byte " << i;
            } else {
                // What the oversize table holds is its own data's, or the
                // guard where its unpacking stopped.
                ASSERT_TRUE(byte == data[i] || byte == kGuard) << "table " << id << " byte " << i;
            }
        }
    }
    if (c.how == Oversize::kStoredFileRunsOn) {
        const uint32_t at = kBuffer + offsets[c.id - ct::kFirstId];
        for (uint32_t i = 0; i < table_size; ++i) ASSERT_EQ(image_.Read<uint8_t>(at + i), data[i]) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tables, OversizeTableTest,
    testing::Values(OversizeCase{"SpecificationsFileRunsOnPastTheStoredSize", 72, Oversize::kStoredFileRunsOn},
                    OversizeCase{"WheelsFileRunsOnPastTheStoredSize", 73, Oversize::kStoredFileRunsOn},
                    OversizeCase{"LastTableFileRunsOnPastTheBuffer", 83, Oversize::kStoredFileRunsOn},
                    OversizeCase{"SpecificationsChunksPastTheUnpackedSize", 72, Oversize::kChunksPastTheSize},
                    OversizeCase{"PartTableChunksPastTheUnpackedSize", 78, Oversize::kChunksPastTheSize},
                    OversizeCase{"LastTableChunksPastTheBuffer", 83, Oversize::kChunksPastTheSize},
                    OversizeCase{"PartTableChunkPastItsHeader", 75, Oversize::kChunkPastItsHeader},
                    OversizeCase{"WheelsChunkPastItsHeader", 73, Oversize::kChunkPastItsHeader}),
    [](const testing::TestParamInfo<OversizeCase>& info) { return std::string(info.param.name); });

// ---- The whole load through the built archive ----------------------------------

namespace load {

constexpr uint32_t kParams = test_support::kScratch + 0x3000000;
constexpr uint32_t kParamsPointer = 0x826C2E48u;

struct LoadCase {
    const char* name;
    bool native;
    bool wheels_run_on;  // the wheels' file runs on past their indexed size
};

class ArchiveLoadTest : public ArchiveTest, public testing::WithParamInterface<LoadCase> {};

// The record as the set-up leaves it, for a buffer laid out from the index.
void PlaceParams(const test_support::GuestImage& image, const ct::Tables& tables) {
    image.Write<uint32_t>(kParamsPointer, kParams);
    image.Write<uint32_t>(kParams + 0, 12);
    image.Write<uint32_t>(kParams + 4, kBuffer);
    for (uint32_t id = ct::kFirstId; id <= ct::kLastId; ++id) {
        const uint32_t word = id == 72 ? 12 : id == 73 ? 8 : id == 83 ? 52 : 16 + 4 * (id - 74);
        image.Write<uint32_t>(kParams + word, kBuffer + tables.OffsetOf(id));
    }
    image.Write<uint32_t>(kParams + 56, 0);
    image.Write<uint32_t>(kParams + 60, 0);
    for (uint32_t m = 0; m < 100; ++m) image.Write<uint32_t>(kParams + 64 + 4 * m, 0xFFFFFFFFu);
    image.Write<uint32_t>(kParams + 464, 0x0BADF00Du);
}

// Params::RequestTables queues the twelve reads; the built archive's
// streaming thread reads them (two compressed) and runs the title's load
// callbacks, which swap the tables in place: the buffer ends as the records'
// byte maps say, in either form, and a wheels file longer than its index
// entry changes nothing.
TEST_P(ArchiveLoadTest, TablesArriveSwappedAsTheByteMapsSay) {
    const LoadCase& c = GetParam();
    test_support::ScopedSwitch flag(FLAGS_native_car_specs_storage_(), c.native);
    test_support::physics::WriteTitleConstants(image_, test_support::physics::ConstantSet::kScrambled);
    const ct::Tables tables = ct::Generate(ct::Typical());
    SetCounts(200, 4);
    std::vector<Resource> resources;
    for (uint32_t id = ct::kFirstId; id <= ct::kLastId; ++id) {
        Resource resource;
        resource.data = tables.File(id);
        resource.compressed = id == 72 || id == 83;
        if (id == 73 && c.wheels_run_on) resource.data = Longer(tables.File(id), 3000, id);
        resources.push_back(std::move(resource));
    }
    WriteArchive("BUILD.DAT", ct::kFirstId, resources);
    if (c.wheels_run_on) {
        const uint32_t entry = archive_test::kTableArea1 + (73 + 1) * 16;
        SetEntry(73, Get(entry), static_cast<uint32_t>(tables.File(73).size()), 0);
    }
    WriteFile("BUILD_CRS.DAT", {});
    OpenArchives();
    const uint32_t total = static_cast<uint32_t>(tables.TotalSize());
    for (uint32_t i = 0; i < total + 2 * kGuardBytes; ++i) image_.Write<uint8_t>(kBuffer - kGuardBytes + i, kGuard);
    PlaceParams(image_, tables);
    // The callbacks in the lookup table, where the archive's indirect call
    // finds them in the title's image.
    image_.PlaceInLookupTable(0x820CC248u, sub_820CC248);
    image_.PlaceInLookupTable(0x820CC0A8u, sub_820CC0A8);
    image_.PlaceInLookupTable(0x820C9DF0u, sub_820C9DF0);
    image_.PlaceInLookupTable(0x820CBD90u, sub_820CBD90);

    StartThread();
    ctx_.lr = 0x82106700u;
    sub_820CC2A8(ctx_, image_.base());
    Hold();

    const uint32_t k30 = image_.Read<uint32_t>(0x82000A30u), k34 = image_.Read<uint32_t>(0x82000A34u);
    std::vector<uint8_t> expected;
    for (uint32_t s = 0; s < 2; ++s) {
        const auto spec = ct::SwappedCarSpec(
            std::span(tables.File(72)).subspan(s * ct::kCarSpecSize, ct::kCarSpecSize), k30, k34);
        expected.insert(expected.end(), spec.begin(), spec.end());
    }
    for (uint32_t w = 0; w < 6; ++w) {
        const auto wheel = ct::LoadedWheel(std::span(tables.File(73)).subspan(w * ct::kWheelSize, ct::kWheelSize));
        expected.insert(expected.end(), wheel.begin(), wheel.end());
    }
    for (uint32_t id = 74; id <= 82; ++id) expected.insert(expected.end(), tables.File(id).begin(), tables.File(id).end());
    for (uint32_t r = 0; r < 2; ++r) {
        const auto record = ct::Swapped(std::span(tables.File(83)).subspan(r * ct::kRecord83Size, ct::kRecord83Size),
                                        ct::Record83Fields());
        expected.insert(expected.end(), record.begin(), record.end());
    }
    ASSERT_EQ(expected.size(), total);
    for (uint32_t i = 0; i < total; ++i)
        ASSERT_EQ(image_.Read<uint8_t>(kBuffer + i), expected[i]) << "buffer byte " << i;
    for (uint32_t i = 0; i < kGuardBytes; ++i) {
        ASSERT_EQ(image_.Read<uint8_t>(kBuffer - kGuardBytes + i), kGuard) << "before the buffer, byte " << i;
        ASSERT_EQ(image_.Read<uint8_t>(kBuffer + total + i), kGuard) << "after the buffer, byte " << i;
    }
    EXPECT_EQ(image_.Read<uint32_t>(kParams + 0), 0u);
    EXPECT_EQ(image_.Read<uint32_t>(kParams + 56), 2u);
    EXPECT_EQ(image_.Read<uint32_t>(kParams + 60), 6u);
    for (uint32_t m = 0; m < 100; ++m) {
        const uint32_t want = m == 1 ? 0 : m == 2 ? 2 : m == 5 ? 5 : 0xFFFFFFFFu;
        EXPECT_EQ(image_.Read<uint32_t>(kParams + 64 + 4 * m), want) << "first wheel of model " << m;
    }
    EXPECT_EQ(image_.Read<uint32_t>(kParams + 464), 6u);
    EXPECT_EQ(Callbacks().size(), 0u);  // the title's callbacks ran, not the recording one
}

INSTANTIATE_TEST_SUITE_P(Forms, ArchiveLoadTest,
                         testing::Values(LoadCase{"Translated", false, false}, LoadCase{"Native", true, false},
                                         LoadCase{"TranslatedWheelsRunOn", false, true},
                                         LoadCase{"NativeWheelsRunOn", true, true}),
                         [](const testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

}  // namespace load

}  // namespace QEL_TEST_UNIT
}  // namespace
