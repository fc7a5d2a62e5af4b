// The twelve car tables read through the built archive (its queue, its
// streaming thread and its unpacking) into one buffer laid out back to back,
// as the set-up lays it out: a resource whose archive bytes are larger than
// its index entry says writes nothing past its own table, whether it is
// stored (its file runs on past the indexed size) or compressed (its chunks
// unpack to more than the indexed size, or one chunk expands past the size
// its header gives).
#include <fmt/format.h>

#include "archive/archive_fixture.h"
#include "support/car_tables.h"

namespace {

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

}  // namespace
