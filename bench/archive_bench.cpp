// The archive's chunk unpacking beside UCL's own decompressor on the same
// chunks, and streaming requests end to end through the streaming thread
// beside reading the same archive file with plain host reads.
#include <benchmark/benchmark.h>
#include <ucl/ucl.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "engine_sync/primitives.h"
#include "game_data/archive_chunks.h"
#include "game_data/archive_layout.h"
#include "game_data/archive_stream.h"
#include "game_data/handles.h"
#include "game_data/root.h"
#include "guest/byte_order.h"
#include "kivo/guest_memory.h"
#include "qel_pch.h"

namespace {

namespace ar = game_data::archive;
namespace fs = std::filesystem;

constexpr uint32_t kSource = 0x40000000, kTarget = 0x41000000, kTables = 0x42000000, kStaging = 0x43000000,
                   kDestinations = 0x44000000;
constexpr uint32_t kStackTop = 0x70010000;
constexpr size_t kUnpacked = 4u << 20;  // one resource of 4 MiB
constexpr size_t kChunk = 0x10000;

std::vector<uint8_t> Data(size_t n, uint32_t seed) {
    std::vector<uint8_t> out(n);
    uint32_t x = seed;
    for (size_t i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        out[i] = static_cast<uint8_t>((i % 97 < 60) ? (i / 97) : (x >> 16));
    }
    return out;
}

void PutBig(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

struct Packed {
    std::vector<uint8_t> run;                                  // the stored resource
    std::vector<std::pair<size_t, size_t>> chunks;             // (offset in run, stored size)
    std::vector<uint8_t> data;
};

Packed Pack(size_t n, uint32_t seed) {
    Packed p;
    p.data = Data(n, seed);
    p.run.assign(ar::kChunkRunStart, 0);
    ucl_init();
    for (size_t at = 0; at < n; at += kChunk) {
        const size_t len = std::min(kChunk, n - at);
        std::vector<uint8_t> out(len + len / 8 + 256);
        ucl_uint out_len = static_cast<ucl_uint>(out.size());
        ucl_compress_config_t conf;
        std::memset(&conf, 0xFF, sizeof conf);  // defaults, but 32-bit little-endian control words
        conf.bb_endian = 0;
        conf.bb_size = 32;
        ucl_nrv2b_99_compress(p.data.data() + at, static_cast<ucl_uint>(len), out.data(), &out_len, nullptr, 10, &conf,
                              nullptr);
        PutBig(p.run, static_cast<uint32_t>(len));
        PutBig(p.run, out_len);
        p.chunks.emplace_back(p.run.size(), out_len);
        p.run.insert(p.run.end(), out.begin(), out.begin() + out_len);
    }
    PutBig(p.run, 0);
    return p;
}

struct Window {
    std::unique_ptr<kivo::memory::GuestWindow> window = kivo::memory::GuestWindow::Create();
    uint8_t* base() const { return window->base(); }
};

Window& TheWindow() {
    static Window window;
    return window;
}

const Packed& ThePacked() {
    static const Packed packed = Pack(kUnpacked, 7);
    return packed;
}

void BM_UnpackChunks(benchmark::State& state) {
    uint8_t* base = TheWindow().base();
    const Packed& p = ThePacked();
    std::memcpy(base + kSource, p.run.data(), p.run.size());
    PPCContext ctx{};
    ctx.r1 = kStackTop - 0x100;
    for (auto _ : state)
        benchmark::DoNotOptimize(ar::UnpackChunks(ctx, base, kTarget, kSource, kUnpacked, p.run.size()));
    if (std::memcmp(base + kTarget, p.data.data(), kUnpacked) != 0) state.SkipWithError("wrong bytes");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kUnpacked));
}
BENCHMARK(BM_UnpackChunks);

// UCL's safe decompressor over the same chunks, host buffer to host buffer.
void BM_UclDecompressSameChunks(benchmark::State& state) {
    const Packed& p = ThePacked();
    std::vector<uint8_t> out(kUnpacked);
    for (auto _ : state) {
        size_t total = 0;
        for (const auto& [offset, stored] : p.chunks) {
            ucl_uint len = static_cast<ucl_uint>(std::min(kChunk, kUnpacked - total));
            ucl_nrv2b_decompress_safe_le32(p.run.data() + offset, static_cast<ucl_uint>(stored), out.data() + total,
                                           &len, nullptr);
            total += len;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kUnpacked));
}
BENCHMARK(BM_UclDecompressSameChunks);

// An archive of 16 resources of 1 MiB each: half stored, half compressed.
struct Archive {
    fs::path root = fs::temp_directory_path() / ("qel_archive_bench_" + std::to_string(getpid()));
    std::vector<bool> compressed;
    std::vector<uint32_t> sizes;
    size_t file_bytes = 0;
    size_t delivered = 0;

    Archive() {
        fs::create_directories(root);
        uint8_t* base = TheWindow().base();
        std::vector<uint8_t> file(ar::kSector, 0);
        guest::store_be<uint32_t>(base, ar::kTable1, kTables);
        guest::store_be<uint32_t>(base, ar::kTable1Size, 17 * 16);
        guest::store_be<uint32_t>(base, ar::kCount1, 16);
        for (uint32_t id = 0; id < 16; ++id) {
            const bool packed = (id & 1) != 0;
            std::vector<uint8_t> bytes;
            uint32_t unpacked = 0;
            if (packed) {
                Packed p = Pack(1u << 20, id);
                bytes = std::move(p.run);
                unpacked = 1u << 20;
            } else {
                bytes = Data(1u << 20, id);
            }
            const uint32_t entry = kTables + (id + 1) * 16;
            guest::store_be<uint32_t>(base, entry, static_cast<uint32_t>(file.size() / ar::kSector));
            guest::store_be<uint32_t>(base, entry + 4, static_cast<uint32_t>(bytes.size()));
            guest::store_be<uint32_t>(base, entry + 8, unpacked);
            file.insert(file.end(), bytes.begin(), bytes.end());
            file.resize((file.size() + ar::kSector - 1) / ar::kSector * ar::kSector, 0);
            delivered += 1u << 20;
        }
        std::ofstream(root / "BUILD.DAT", std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        file_bytes = file.size();
    }
    ~Archive() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
};

void BM_StreamArchive(benchmark::State& state) {
    static Archive archive;
    uint8_t* base = TheWindow().base();
    game_data::SetRoot(archive.root);
    PPCContext ctx{};
    ctx.r1 = kStackTop - 0x100;
    // The queue, the slots and the semaphores as the start-up leaves them.
    ctx.r3 = ar::kQueue;
    ctx.r4 = 0;
    sub_82294B80(ctx, base);
    for (uint32_t n = 0; n < ar::kSlotCount; ++n) guest::store_be<uint32_t>(base, ar::SlotAddress(n) + ar::kTicket, ar::kFreeTicket);
    for (uint32_t s : {ar::kLock, ar::kInFlight, ar::kWork, ar::kHoldSemaphore}) engine_sync::SemaphoreConstruct(base, s);
    for (uint32_t s : {ar::kInFlight, ar::kWork, ar::kHoldSemaphore}) engine_sync::SemaphoreAcquire(base, s);
    guest::store_be<uint32_t>(base, ar::kStaging0, kStaging);
    guest::store_be<uint32_t>(base, ar::kStaging1, kStaging + ar::kStagingBytes);
    const auto handle = game_data::Open("BUILD.DAT");
    guest::store_be<uint32_t>(base, ar::kHandle1, handle.value_or(0xFFFFFFFFu));
    guest::store_be<uint32_t>(base, ar::kHandle2, 0xFFFFFFFFu);

    std::atomic<bool> stop{false};
    std::thread streaming([&] {
        PPCContext thread_ctx{};
        thread_ctx.r1 = kStackTop - 0x8000;
        ar::RunStreaming(thread_ctx, base, &stop);
    });
    for (auto _ : state) {
        for (uint32_t id = 0; id < 16; ++id) {
            ctx.r3 = id;
            ctx.r4 = kDestinations + id * 0x100000;
            ctx.r5 = ctx.r6 = ctx.r7 = ctx.r8 = 0;
            sub_8209DE48(ctx, base);
        }
        sub_8209D730(ctx, base);
    }
    stop = true;
    engine_sync::SemaphoreRelease(base, ar::kWork);
    streaming.join();
    if (handle) game_data::Close(*handle);
    for (uint32_t s : {ar::kLock, ar::kInFlight, ar::kWork, ar::kHoldSemaphore}) engine_sync::SemaphoreDestroy(base, s);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * archive.delivered));
}
BENCHMARK(BM_StreamArchive)->UseRealTime();

// The same archive file read whole with plain host reads (page cache warm).
void BM_HostReadArchive(benchmark::State& state) {
    static Archive archive;
    const std::string path = (archive.root / "BUILD.DAT").string();
    std::vector<uint8_t> buffer(archive.file_bytes);
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        benchmark::DoNotOptimize(std::fread(buffer.data(), 1, buffer.size(), f));
        std::fclose(f);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * archive.file_bytes));
}
BENCHMARK(BM_HostReadArchive);

}  // namespace
