// A guest image set up as the archive's start-up leaves it, with host
// semaphores standing in for the engine's, a game data folder of its own, an
// archive builder and a streaming thread that the test can start and stop.
#pragma once

#include <gtest/gtest.h>
#include <ucl/ucl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine_sync/primitives.h"
#include "game_data/archive_chunks.h"
#include "game_data/archive_layout.h"
#include "game_data/handles.h"
#include "game_data/archive_stream.h"
#include "game_data/root.h"
#include "qel_pch.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/temp_folder.h"

namespace archive_test {

namespace ar = game_data::archive;
using test_support::kScratch;

// Guest layout of the tests' own records.
inline constexpr uint32_t kTableArea1 = kScratch;             // index table 1
inline constexpr uint32_t kTableArea2 = kScratch + 0x100000;  // index table 2
inline constexpr uint32_t kStagingArea = kScratch + 0x200000;  // both staging buffers
inline constexpr uint32_t kDestinations = kScratch + 0x1000000;
inline constexpr uint32_t kCallback = 0x82F00000;
inline constexpr uint32_t kStreamStack = test_support::kStackTop - 0x8000;

struct CallbackCall {
    uint32_t ticket, destination, size, user;
    std::vector<uint8_t> bytes;  // the destination's size bytes when it ran
};

// One resource of a synthetic archive.
struct Resource {
    std::vector<uint8_t> data;   // the resource as the title sees it
    bool compressed = false;
    size_t chunk = 0x8000;       // unpacked bytes per chunk
};

inline std::vector<uint8_t> Pattern(size_t n, uint32_t seed) {
    std::vector<uint8_t> out(n);
    uint32_t x = seed * 2654435761u + 1;
    for (size_t i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        // Runs of repeats so that the compressor has something to find.
        out[i] = static_cast<uint8_t>((i % 97 < 60) ? (i / 97) : (x >> 16));
    }
    return out;
}

inline void PutBig(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

// NRV2B with the 32-bit little-endian control words the title's data uses.
inline int Compress(const uint8_t* in, size_t n, uint8_t* out, ucl_uint* out_size) {
    ucl_compress_config_t conf;
    std::memset(&conf, 0xFF, sizeof conf);  // every field at its default
    conf.bb_endian = 0;
    conf.bb_size = 32;
    return ucl_nrv2b_99_compress(in, static_cast<ucl_uint>(n), out, out_size, nullptr, 10, &conf, nullptr);
}

// The stored form of a compressed resource: 18 bytes, then chunks, then a 0.
inline std::vector<uint8_t> ChunkRun(const std::vector<uint8_t>& data, size_t chunk) {
    std::vector<uint8_t> out(ar::kChunkRunStart, 0x5A);
    for (size_t at = 0; at < data.size(); at += chunk) {
        const size_t n = std::min(chunk, data.size() - at);
        std::vector<uint8_t> packed(n + n / 8 + 256);
        ucl_uint packed_size = static_cast<ucl_uint>(packed.size());
        const int r = Compress(data.data() + at, n, packed.data(), &packed_size);
        PutBig(out, static_cast<uint32_t>(n));
        if (r == UCL_E_OK && packed_size < n) {
            PutBig(out, static_cast<uint32_t>(packed_size));
            out.insert(out.end(), packed.begin(), packed.begin() + packed_size);
        } else {
            PutBig(out, static_cast<uint32_t>(n));
            out.insert(out.end(), data.begin() + at, data.begin() + at + n);
        }
    }
    PutBig(out, 0);
    return out;
}

// The archive's four semaphores.
inline constexpr uint32_t kSemaphores[] = {ar::kLock, ar::kInFlight, ar::kWork, ar::kHoldSemaphore};

// The queue and the slots as the title's static initialisers build them.
inline void BuildQueue(uint8_t* base) {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = ar::kQueue;
    ctx.r4 = 0;
    sub_82294B80(ctx, base);
    guest::store_be<uint32_t>(base, ar::kQueue, ar::kQueueTable);
    for (uint32_t n = 0; n < ar::kSlotCount; ++n) {
        ctx.r3 = ar::SlotAddress(n);
        ctx.r4 = 0;
        sub_82294B68(ctx, base);
        guest::store_be<uint32_t>(base, ar::SlotAddress(n), ar::kSlotTable);
        guest::store_be<uint32_t>(base, ar::SlotAddress(n) + ar::kTicket, ar::kFreeTicket);
    }
}

// Closes the archives' game data handles, forgets the game data folder and
// destroys the semaphores (the streaming thread stopped).
inline void Unmount(uint8_t* base) {
    for (uint32_t word : {ar::kHandle1, ar::kHandle2}) {
        const uint32_t handle = guest::load_be<uint32_t>(base, word);
        if (game_data::IsGameDataHandle(handle)) game_data::Close(handle);
    }
    game_data::SetRoot({});
    for (uint32_t semaphore : kSemaphores) engine_sync::SemaphoreDestroy(base, semaphore);
}

class ArchiveTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(ucl_init(), UCL_E_OK);
        game_data::SetRoot(folder_.path());
        fakes_.Bind(kCallback, [this](PPCContext& ctx, uint8_t* base) { RecordCallback(ctx, base); });
        // The four semaphores as the static initialisers build them (count
        // 1); the start-up then takes all but the lock.
        for (uint32_t semaphore : kSemaphores) engine_sync::SemaphoreConstruct(image_.base(), semaphore);
        if (TakeSemaphores()) {
            for (uint32_t semaphore : {ar::kInFlight, ar::kWork, ar::kHoldSemaphore})
                engine_sync::SemaphoreAcquire(image_.base(), semaphore);
        }
        BuildQueue(image_.base());
        Put(ar::kStaging0, kStagingArea);
        Put(ar::kStaging1, kStagingArea + ar::kStagingBytes);
        Put(ar::kTable1, kTableArea1);
        Put(ar::kTable2, kTableArea2);
        Put(ar::kHandle1, 0xFFFFFFFFu);
        Put(ar::kHandle2, 0xFFFFFFFFu);
    }
    void TearDown() override {
        StopThread();
        Unmount(image_.base());
    }
    // False for a test that runs the start-up, which takes them itself.
    virtual bool TakeSemaphores() const { return true; }

    void Put(uint32_t address, uint32_t value) { image_.Write<uint32_t>(address, value); }
    uint32_t Get(uint32_t address) const { return image_.Read<uint32_t>(address); }

    // Index entry of an id: {sector, stored, unpacked}.
    void SetEntry(uint32_t id, uint32_t sector, uint32_t stored, uint32_t unpacked) {
        const uint32_t entry = id < ar::kSplitId ? kTableArea1 + (id + 1) * 16 : kTableArea2 + (id - ar::kSplitId + 1) * 16;
        Put(entry, sector);
        Put(entry + 4, stored);
        Put(entry + 8, unpacked);
        Put(entry + 12, 0xDEADBEEF);
    }
    void SetCounts(uint32_t count1, uint32_t count2) {
        Put(ar::kCount1, count1);
        Put(ar::kCount2, count2);
        Put(ar::kTable1Size, (count1 + 1) * 16);
        Put(ar::kTable2Size, (count2 + 1) * 16);
    }

    uint32_t Request(uint32_t id, uint32_t destination, uint32_t callback = kCallback, uint32_t user = 0,
                     uint32_t offset = 0, uint32_t size = 0) {
        ctx_.r3 = id;
        ctx_.r4 = destination;
        ctx_.r5 = callback;
        ctx_.r6 = user;
        ctx_.r7 = offset;
        ctx_.r8 = size;
        sub_8209DE48(ctx_, image_.base());
        return static_cast<uint32_t>(ctx_.r3);
    }
    void Hold() { sub_8209D730(ctx_, image_.base()); }

    // Writes an archive file of resources at sector positions from sector 1
    // on and their index entries; gives each resource's stored bytes.
    std::vector<std::vector<uint8_t>> WriteArchive(const std::string& name, uint32_t first_id,
                                                   const std::vector<Resource>& resources) {
        std::vector<uint8_t> file(ar::kSector, 0xEE);
        std::vector<std::vector<uint8_t>> stored;
        for (size_t i = 0; i < resources.size(); ++i) {
            const Resource& r = resources[i];
            std::vector<uint8_t> bytes = r.compressed ? ChunkRun(r.data, r.chunk) : r.data;
            const uint32_t sector = static_cast<uint32_t>(file.size() / ar::kSector);
            SetEntry(first_id + static_cast<uint32_t>(i), sector, static_cast<uint32_t>(bytes.size()),
                     r.compressed ? static_cast<uint32_t>(r.data.size()) : 0);
            file.insert(file.end(), bytes.begin(), bytes.end());
            file.resize((file.size() + ar::kSector - 1) / ar::kSector * ar::kSector, 0xEE);
            stored.push_back(std::move(bytes));
        }
        WriteFile(name, file);
        return stored;
    }
    void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream out(folder_.path() / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    void OpenArchives() {
        Put(ar::kHandle1, game_data::Open("BUILD.DAT").value_or(0xFFFFFFFFu));
        Put(ar::kHandle2, game_data::Open("BUILD_CRS.DAT").value_or(0xFFFFFFFFu));
    }

    void StartThread() {
        control_.stop = false;
        control_.user = this;
        control_.at = [](void* user, ar::StreamingPoint point) {
            auto* test = static_cast<ArchiveTest*>(user);
            if (test->on_point_) test->on_point_(point);
        };
        stopped_ = false;
        thread_ = std::thread([this] {
            PPCContext ctx = test_support::MakeContext(kStreamStack);
            ar::RunStreaming(ctx, image_.base(), &control_);
            stopped_ = true;
        });
    }
    // Whether the thread has returned from the loop within the time.
    bool WaitStopped(std::chrono::milliseconds within) {
        const auto deadline = std::chrono::steady_clock::now() + within;
        while (!stopped_) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // One stop is enough: a thread that does not see it is a fault, which
    // fails the test; the thread is then woken until it has seen it, so that
    // the suite goes on.
    void StopThread() {
        if (!thread_.joinable()) return;
        ar::StopStreaming(ctx_, image_.base(), control_);
        if (!WaitStopped(std::chrono::seconds(60))) {
            ADD_FAILURE() << "the streaming thread did not see the stop";
            while (!stopped_) {
                engine_sync::SemaphoreRelease(image_.base(), ar::kWork);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        thread_.join();
    }

    void RecordCallback(PPCContext& ctx, uint8_t* base) {
        CallbackCall call{static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4), static_cast<uint32_t>(ctx.r5),
                          static_cast<uint32_t>(ctx.r6), {}};
        const uint32_t n = static_cast<uint32_t>(
            std::min<uint64_t>({call.size, 0x200000u, 0x100000000ull - call.destination}));
        call.bytes.assign(base + call.destination, base + call.destination + n);
        std::function<void(const CallbackCall&)> hook;
        {
            std::lock_guard lock(callbacks_mutex_);
            callbacks_.push_back(call);
            hook = on_callback_;
        }
        if (hook) hook(call);
    }
    std::vector<CallbackCall> Callbacks() {
        std::lock_guard lock(callbacks_mutex_);
        return callbacks_;
    }

    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    PPCContext ctx_ = test_support::MakeContext();
    test_support::TempFolder folder_{"qel_archive"};
    ar::StreamingControl control_;
    std::atomic<bool> stopped_{false};
    std::thread thread_;
    std::mutex callbacks_mutex_;
    std::vector<CallbackCall> callbacks_;
    std::function<void(const CallbackCall&)> on_callback_;  // set before the thread starts
    std::function<void(ar::StreamingPoint)> on_point_;       // the same
};

}  // namespace archive_test
