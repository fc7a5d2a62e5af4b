// The archive's chunk unpacking and its streaming thread, each beside a plain
// host loop doing the same work, in one run (bench_support::MeasurePair: the
// two sides take turns round by round and the ratio comes from this run).
//
// BM_DecompressOneChunk: one compressed chunk of 64 KiB, the native chunk
// decompression (guest to guest) against one plain call of UCL's unchecked
// decompressor on a host copy of the same bytes.
//
// BM_UnpackCompressedChunks and BM_UnpackStoredChunks: one resource of 4 MiB
// as a run of 64 KiB chunks, NRV2B-compressed or stored. The native side is
// the streaming thread's unpacking (UnpackChunks, guest to guest: UCL's
// checked decompressor per compressed chunk, the title's memcpy per stored
// one); the host side walks the same chunk headers over a host copy of the
// same bytes and calls UCL's plain (unchecked) decompressor or memcpy.
//
// BM_StreamArchive: 16 resources of 1 MiB from one archive file, every other
// one compressed. The native side queues the 16 requests and holds until the
// streaming thread has read each into guest memory (the compressed ones into
// a staging buffer, then unpacked into place). The host side does the same
// per resource with pread from the same file, open for the whole run as the
// archive is: a stored resource straight into its buffer, a compressed one
// into a staging buffer and then unpacked into its buffer with the host
// unpacking above.
//
// Counters: native_ns and host_ns (medians) per chunk, resource unpacked or
// resource delivered, ratio (native over host, of the medians), ratio_min (of the
// fastest rounds).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <ucl/ucl.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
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
#include "support/paired.h"

namespace {

namespace ar = game_data::archive;
namespace fs = std::filesystem;

constexpr int kRounds = 5;
constexpr uint32_t kSource = 0x40000000, kTarget = 0x41000000, kTables = 0x42000000, kStaging = 0x43000000,
                   kDestinations = 0x44000000;
constexpr uint32_t kStackTop = 0x70010000;
constexpr size_t kUnpacked = 4u << 20;  // one resource of 4 MiB
constexpr size_t kChunk = 0x10000;
constexpr int kUnpacksPerRound = 4;

// Compressible but not trivial: runs of a slowly changing byte between
// pseudo-random stretches, the same for the same seed.
std::vector<uint8_t> Data(size_t n, uint32_t seed) {
    std::vector<uint8_t> out(n);
    uint32_t x = seed * 2654435761u + 1;
    for (size_t i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        out[i] = static_cast<uint8_t>((i % 97 < 60) ? (i / 97) : (x >> 16));
    }
    return out;
}

void PutBig(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

uint32_t BigAt(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

struct Packed {
    std::vector<uint8_t> data;  // the resource as the title sees it
    std::vector<uint8_t> run;   // its stored form: 18 bytes, the chunks, a 0
};

// NRV2B with 32-bit little-endian control words, as the title's data has it;
// with `compress` false every chunk is stored.
Packed Pack(size_t n, uint32_t seed, bool compress) {
    Packed p;
    p.data = Data(n, seed);
    p.run.assign(ar::kChunkRunStart, 0);
    for (size_t at = 0; at < n; at += kChunk) {
        const size_t len = std::min(kChunk, n - at);
        std::vector<uint8_t> out(len + len / 8 + 256);
        ucl_uint out_len = static_cast<ucl_uint>(out.size());
        int status = UCL_E_ERROR;
        if (compress) {
            ucl_compress_config_t conf;
            std::memset(&conf, 0xFF, sizeof conf);  // every field at its default
            conf.bb_endian = 0;
            conf.bb_size = 32;
            status = ucl_nrv2b_99_compress(p.data.data() + at, static_cast<ucl_uint>(len), out.data(), &out_len,
                                           nullptr, 10, &conf, nullptr);
        }
        PutBig(p.run, static_cast<uint32_t>(len));
        if (status == UCL_E_OK && out_len < len) {
            PutBig(p.run, out_len);
            p.run.insert(p.run.end(), out.begin(), out.begin() + out_len);
        } else {
            PutBig(p.run, static_cast<uint32_t>(len));
            p.run.insert(p.run.end(), p.data.begin() + at, p.data.begin() + at + len);
        }
    }
    PutBig(p.run, 0);
    return p;
}

// The host side's unpacking: the same chunk walk, no bounds kept beyond the
// capacity, UCL's unchecked decompressor. True when the run filled capacity.
bool HostUnpack(const uint8_t* run, uint8_t* out, size_t capacity) {
    size_t pos = ar::kChunkRunStart, total = 0;
    for (;;) {
        const uint32_t size = BigAt(run + pos);
        if (size == 0) return total == capacity;
        const uint32_t stored = BigAt(run + pos + 4);
        pos += 8;
        if (total + size > capacity) return false;
        if (stored < size) {
            ucl_uint produced = size;
            ucl_nrv2b_decompress_le32(run + pos, stored, out + total, &produced, nullptr);
        } else {
            std::memcpy(out + total, run + pos, stored);
        }
        total += size;
        pos += stored;
    }
}

struct Window {
    std::unique_ptr<kivo::memory::GuestWindow> window = kivo::memory::GuestWindow::Create();
    uint8_t* base() const { return window->base(); }
    Window() { ucl_init(); }
};

Window& TheWindow() {
    static Window window;
    return window;
}

void UnpackPair(benchmark::State& state, bool compress) {
    uint8_t* base = TheWindow().base();
    const Packed p = Pack(kUnpacked, 7, compress);
    std::memcpy(base + kSource, p.run.data(), p.run.size());
    std::vector<uint8_t> host_out(kUnpacked);
    PPCContext ctx{};
    ctx.r1 = kStackTop - 0x100;

    auto native = [&] {
        for (int n = 0; n < kUnpacksPerRound; ++n)
            benchmark::DoNotOptimize(ar::UnpackChunks(ctx, base, kTarget, kSource, kUnpacked, p.run.size()));
        return int64_t{kUnpacksPerRound};
    };
    auto host = [&] {
        for (int n = 0; n < kUnpacksPerRound; ++n)
            benchmark::DoNotOptimize(HostUnpack(p.run.data(), host_out.data(), kUnpacked));
        benchmark::ClobberMemory();
        return int64_t{kUnpacksPerRound};
    };
    bench_support::MeasurePair(state, kRounds, native, host);
    if (std::memcmp(base + kTarget, p.data.data(), kUnpacked) != 0) state.SkipWithError("native: wrong bytes");
    if (host_out != p.data) state.SkipWithError("host: wrong bytes");
}

// One chunk of 64 KiB: the native decompression of a chunk, guest to guest,
// against one plain call of UCL's unchecked decompressor on a host copy.
void BM_DecompressOneChunk(benchmark::State& state) {
    constexpr int kCallsPerRound = 64;
    uint8_t* base = TheWindow().base();
    const Packed p = Pack(kChunk, 11, true);
    const size_t first = ar::kChunkRunStart + 8;
    const uint32_t stored = BigAt(p.run.data() + ar::kChunkRunStart + 4);
    if (stored >= kChunk) {
        state.SkipWithError("the chunk did not compress");
        return;
    }
    std::memcpy(base + kSource, p.run.data(), p.run.size());
    std::vector<uint8_t> host_out(kChunk);
    const uint32_t from = kSource + static_cast<uint32_t>(first);
    const uint64_t bound = uint64_t{kSource} + p.run.size();
    bench_support::MeasurePair(
        state, kRounds,
        [&] {
            for (int n = 0; n < kCallsPerRound; ++n)
                ar::DecompressChunk(base, from, stored, kTarget, static_cast<uint32_t>(kChunk), bound, kSource, first);
            benchmark::ClobberMemory();
            return int64_t{kCallsPerRound};
        },
        [&] {
            for (int n = 0; n < kCallsPerRound; ++n) {
                ucl_uint produced = static_cast<ucl_uint>(kChunk);
                ucl_nrv2b_decompress_le32(p.run.data() + first, stored, host_out.data(), &produced, nullptr);
            }
            benchmark::ClobberMemory();
            return int64_t{kCallsPerRound};
        });
    if (std::memcmp(base + kTarget, p.data.data(), kChunk) != 0) state.SkipWithError("native: wrong bytes");
    if (host_out != p.data) state.SkipWithError("host: wrong bytes");
}
BENCHMARK(BM_DecompressOneChunk)->Iterations(1);

void BM_UnpackCompressedChunks(benchmark::State& state) { UnpackPair(state, true); }
BENCHMARK(BM_UnpackCompressedChunks)->Iterations(1);

void BM_UnpackStoredChunks(benchmark::State& state) { UnpackPair(state, false); }
BENCHMARK(BM_UnpackStoredChunks)->Iterations(1);

// ---- streaming ----

constexpr uint32_t kResources = 16;
constexpr uint32_t kResourceBytes = 1u << 20;

// An archive file of 16 resources of 1 MiB, every other one compressed, and
// its index table in guest memory.
struct Archive {
    fs::path root = fs::temp_directory_path() / ("qel_archive_bench_" + std::to_string(getpid()));
    struct Entry {
        uint64_t offset;
        uint32_t stored;
        bool compressed;
        std::vector<uint8_t> data;
    };
    std::vector<Entry> entries;

    Archive() {
        fs::create_directories(root);
        uint8_t* base = TheWindow().base();
        std::vector<uint8_t> file(ar::kSector, 0);
        guest::store_be<uint32_t>(base, ar::kTable1, kTables);
        guest::store_be<uint32_t>(base, ar::kTable1Size, (kResources + 1) * ar::kEntrySize);
        guest::store_be<uint32_t>(base, ar::kCount1, kResources);
        for (uint32_t id = 0; id < kResources; ++id) {
            const bool compressed = (id & 1) != 0;
            Packed p = Pack(kResourceBytes, id, compressed);
            std::vector<uint8_t> bytes = compressed ? p.run : p.data;
            const uint32_t entry = kTables + (id + 1) * ar::kEntrySize;
            const uint32_t sector = static_cast<uint32_t>(file.size() / ar::kSector);
            guest::store_be<uint32_t>(base, entry + ar::kEntrySector, sector);
            guest::store_be<uint32_t>(base, entry + ar::kEntryStored, static_cast<uint32_t>(bytes.size()));
            guest::store_be<uint32_t>(base, entry + ar::kEntryUnpacked, compressed ? kResourceBytes : 0);
            entries.push_back({file.size(), static_cast<uint32_t>(bytes.size()), compressed, std::move(p.data)});
            file.insert(file.end(), bytes.begin(), bytes.end());
            file.resize((file.size() + ar::kSector - 1) / ar::kSector * ar::kSector, 0);
        }
        std::ofstream(root / "BUILD.DAT", std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    }
    ~Archive() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    std::string Path() const { return (root / "BUILD.DAT").string(); }
};

// The queue, the slots, the semaphores and the staging buffers as the
// start-up leaves them, with the archive open.
void StartArchive(PPCContext& ctx, uint8_t* base, uint32_t handle) {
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
    for (uint32_t s : {ar::kLock, ar::kInFlight, ar::kWork, ar::kHoldSemaphore}) engine_sync::SemaphoreConstruct(base, s);
    for (uint32_t s : {ar::kInFlight, ar::kWork, ar::kHoldSemaphore}) engine_sync::SemaphoreAcquire(base, s);
    guest::store_be<uint32_t>(base, ar::kStaging0, kStaging);
    guest::store_be<uint32_t>(base, ar::kStaging1, kStaging + ar::kStagingBytes);
    guest::store_be<uint32_t>(base, ar::kHandle1, handle);
    guest::store_be<uint32_t>(base, ar::kHandle2, 0xFFFFFFFFu);
}

bool PreadWhole(int fd, uint8_t* to, size_t length, uint64_t offset) {
    while (length > 0) {
        const ssize_t got = ::pread(fd, to, length, static_cast<off_t>(offset));
        if (got <= 0) return false;
        to += got;
        length -= static_cast<size_t>(got);
        offset += static_cast<uint64_t>(got);
    }
    return true;
}

void BM_StreamArchive(benchmark::State& state) {
    static Archive archive;
    uint8_t* base = TheWindow().base();
    game_data::SetRoot(archive.root);
    const auto handle = game_data::Open("BUILD.DAT");
    if (!handle) {
        state.SkipWithError("can't open the archive");
        return;
    }
    PPCContext ctx{};
    ctx.r1 = kStackTop - 0x100;
    StartArchive(ctx, base, *handle);
    ar::StreamingControl control;
    std::thread streaming([&] {
        PPCContext thread_ctx{};
        thread_ctx.r1 = kStackTop - 0x8000;
        ar::RunStreaming(thread_ctx, base, &control);
    });

    const int fd = ::open(archive.Path().c_str(), O_RDONLY | O_CLOEXEC);
    std::vector<uint8_t> host_staging(ar::kStagingBytes);
    std::vector<std::vector<uint8_t>> host_out(kResources, std::vector<uint8_t>(kResourceBytes));
    bool host_ok = fd >= 0;

    auto native = [&] {
        for (uint32_t id = 0; id < kResources; ++id) {
            ctx.r3 = id;
            ctx.r4 = kDestinations + id * kResourceBytes;
            ctx.r5 = ctx.r6 = ctx.r7 = ctx.r8 = 0;
            sub_8209DE48(ctx, base);
        }
        sub_8209D730(ctx, base);
        return int64_t{kResources};
    };
    auto host = [&] {
        for (uint32_t id = 0; id < kResources && host_ok; ++id) {
            const Archive::Entry& e = archive.entries[id];
            if (e.compressed) {
                // Whole sectors, as the streaming thread reads a compressed resource.
                const size_t sectors = (e.stored + ar::kSector - 1) / ar::kSector;
                host_ok = PreadWhole(fd, host_staging.data(), sectors * ar::kSector, e.offset) &&
                          HostUnpack(host_staging.data(), host_out[id].data(), kResourceBytes);
            } else {
                host_ok = PreadWhole(fd, host_out[id].data(), e.stored, e.offset);
            }
        }
        benchmark::ClobberMemory();
        return int64_t{kResources};
    };
    bench_support::MeasurePair(state, kRounds, native, host);

    ar::StopStreaming(ctx, base, control);
    streaming.join();
    game_data::Close(*handle);
    if (fd >= 0) ::close(fd);
    for (uint32_t s : {ar::kLock, ar::kInFlight, ar::kWork, ar::kHoldSemaphore}) engine_sync::SemaphoreDestroy(base, s);
    for (uint32_t id = 0; id < kResources; ++id) {
        const std::vector<uint8_t>& want = archive.entries[id].data;
        if (std::memcmp(base + kDestinations + id * kResourceBytes, want.data(), kResourceBytes) != 0)
            state.SkipWithError("native: wrong bytes");
        if (host_out[id] != want) state.SkipWithError("host: wrong bytes");
    }
    if (!host_ok) state.SkipWithError("host: read failed");
}
BENCHMARK(BM_StreamArchive)->Iterations(1);

}  // namespace
