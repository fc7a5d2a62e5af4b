// Hostile archives: seeded random index entries, positions, sizes, chunk
// headers and truncated files. Every request completes, nothing crashes and
// no byte changes outside the requests' destinations and the staging buffers.
#include <random>

#include <fmt/format.h>

#include "archive_fixture.h"
#include "support/log_file_capture.h"

namespace archive_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr uint32_t kArena = kScratch + 0x2000000;
constexpr uint32_t kRegion = 0x80000;  // one request's room, its size at most this
constexpr uint8_t kGuard = 0xA5;
constexpr uint32_t kRequests = 24;
constexpr uint32_t kIds = 40;

class HostileArchiveTest : public ArchiveTest, public testing::WithParamInterface<uint32_t> {
protected:
    std::mt19937 rng_{GetParam()};
    uint32_t Below(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(rng_); }

    // A valid chunk run of random data, then damaged one way or another.
    std::vector<uint8_t> HostileRun(uint32_t& unpacked) {
        unpacked = 1 + Below(kRegion - 1);
        std::vector<uint8_t> run = ChunkRun(Pattern(unpacked, Below(1000)), 1 + Below(0x10000));
        switch (Below(6)) {
            case 0:  // truncated
                run.resize(Below(static_cast<uint32_t>(run.size())));
                break;
            case 1:  // a chunk header rewritten
                if (run.size() > 26) {
                    const uint32_t at = 18 + Below(8);
                    run[at] = static_cast<uint8_t>(Below(256));
                }
                break;
            case 2:  // random bytes in the data
                for (int i = 0; i < 20; ++i) run[Below(static_cast<uint32_t>(run.size()))] ^= 0xFF;
                break;
            case 3:  // an unpacked size the run does not match
                unpacked = Below(2) == 0 ? Below(kRegion) : unpacked / 2;
                break;
            default:
                break;
        }
        return run;
    }
};

TEST_P(HostileArchiveTest, EveryRequestCompletesInsideItsRanges) {
    SetCounts(kIds, kIds);
    std::vector<uint32_t> request_size(kIds);  // the size each id's request carries
    std::vector<bool> compressed(kIds, false);
    std::vector<uint8_t> file(ar::kSector, 0x33);
    for (uint32_t id = 0; id < kIds; ++id) {
        const uint32_t sector = static_cast<uint32_t>(file.size() / ar::kSector);
        if (Below(3) == 0) {
            uint32_t unpacked = 0;
            const auto run = HostileRun(unpacked);
            file.insert(file.end(), run.begin(), run.end());
            uint32_t stored = static_cast<uint32_t>(run.size());
            switch (Below(5)) {
                case 0: stored = 0xFFFFFFFFu; break;             // far past the staging buffer
                case 1: stored = ar::kStagingBytes + Below(4096); break;
                case 2: stored += Below(100000); break;          // past the end of the file
                default: break;
            }
            SetEntry(id, Below(8) == 0 ? Below(0x10000000) : sector, stored, unpacked);
            request_size[id] = unpacked != 0 ? unpacked : stored;
            compressed[id] = unpacked != 0;
        } else {
            const uint32_t size = Below(kRegion);
            const auto data = Pattern(std::min<uint32_t>(size, 70000), id);
            file.insert(file.end(), data.begin(), data.end());
            SetEntry(id, Below(8) == 0 ? 0xFFFFFFFFu : sector, size, 0);
            request_size[id] = size;
        }
        file.resize((file.size() + ar::kSector - 1) / ar::kSector * ar::kSector, 0x44);
    }
    file.resize(file.size() - Below(static_cast<uint32_t>(file.size())) / 2);  // a truncated archive
    WriteFile("BUILD.DAT", file);
    WriteFile("BUILD_CRS.DAT", {});
    OpenArchives();

    // Guards: the arena between destinations, and around the staging buffers.
    for (uint32_t i = 0; i < kRequests * kRegion; i += 4) Put(kArena + i, 0xA5A5A5A5u);
    for (uint32_t i = 0; i < 0x1000; ++i) {
        image_.Write<uint8_t>(kStagingArea - 0x1000 + i, kGuard);
        image_.Write<uint8_t>(kStagingArea + 2 * ar::kStagingBytes + i, kGuard);
    }
    // The top of guest memory, where requests land that cannot fit there.
    constexpr uint32_t kTop = 0xFFFFE000u;
    for (uint32_t i = 0; i < 0x2000; ++i) image_.Write<uint8_t>(kTop + i, kGuard);
    std::vector<uint32_t> too_large_for_top;  // ids whose requests pass the top from anywhere in it
    for (uint32_t id = 0; id < kIds; ++id)
        if (request_size[id] > 0x2000 && request_size[id] <= kRegion) too_large_for_top.push_back(id);
    ASSERT_FALSE(too_large_for_top.empty());
    struct TopRequest {
        uint32_t r, id, destination;
    };
    std::vector<TopRequest> top;
    test_support::LogFileCapture log;

    StartThread();
    std::vector<std::pair<uint32_t, uint32_t>> allowed;
    for (uint32_t r = 0; r < kRequests; ++r) {
        const uint32_t id = Below(kIds);
        const uint32_t size_argument = Below(4) == 0 ? Below(kRegion) : 0;
        if (Below(10) == 0) {  // near the top of guest memory, too large to fit there
            const uint32_t top_id = too_large_for_top[Below(static_cast<uint32_t>(too_large_for_top.size()))];
            const uint32_t destination = 0xFFFFFFFFu - Below(0x2000);
            Request(top_id, destination, kCallback, r, 0, 0);
            top.push_back({r, top_id, destination});
            continue;
        }
        const uint32_t destination = kArena + r * kRegion;
        ASSERT_NE(Request(id, destination, kCallback, r, 0, size_argument), 0xFFFFFFFFu);
        allowed.emplace_back(destination, r);
    }
    Hold();
    const auto calls = Callbacks();
    ASSERT_EQ(calls.size(), kRequests);
    for (uint32_t r = 0; r < kRequests; ++r) EXPECT_EQ(calls[r].user, r);

    for (const auto& [destination, r] : allowed) {
        // The request's size bounds what may change in its region.
        const uint32_t size = calls[r].size;
        const uint32_t from = std::min(size, kRegion);
        for (uint32_t i = from; i < kRegion; ++i)
            ASSERT_EQ(image_.Read<uint8_t>(destination + i), kGuard) << "request " << r << " byte " << i;
    }
    for (uint32_t i = 0; i < 0x1000; ++i) {
        ASSERT_EQ(image_.Read<uint8_t>(kStagingArea - 0x1000 + i), kGuard);
        ASSERT_EQ(image_.Read<uint8_t>(kStagingArea + 2 * ar::kStagingBytes + i), kGuard);
    }
    // Requests that would pass the top complete with their own destination
    // and size, write nothing, and each leaves its refusal on the log: of the
    // read, or for a compressed one of its unpacking (or of a staging buffer
    // too small for it).
    const std::string text = log.Text();
    auto logged = [&](const std::string& line) { return text.find(line) != std::string::npos; };
    for (const TopRequest& t : top) {
        SCOPED_TRACE("request " + std::to_string(t.r) + " id " + std::to_string(t.id));
        const uint32_t size = request_size[t.id];
        EXPECT_EQ(calls[t.r].destination, t.destination);
        EXPECT_EQ(calls[t.r].size, size);
        if (!compressed[t.id]) {
            EXPECT_TRUE(logged(fmt::format("archive streaming: refused id {}: {} bytes at {:08X} pass the top of guest memory",
                                           t.id, size, t.destination)))
                << text;
        } else {
            EXPECT_TRUE(logged(fmt::format("archive chunks: refused to unpack {} bytes at {:08X}", size, t.destination)) ||
                        logged(fmt::format("archive streaming: refused id {}: ", t.id)))
                << text;
        }
    }
    for (uint32_t i = 0; i < 0x2000; ++i) ASSERT_EQ(image_.Read<uint8_t>(kTop + i), kGuard) << "top byte " << i;
}

INSTANTIATE_TEST_SUITE_P(Seeds, HostileArchiveTest, testing::Range(1u, 21u));

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace archive_test
