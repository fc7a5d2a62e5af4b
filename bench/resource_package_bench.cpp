// ResourcePackage::Find, its translated form against a host search of the
// same names in one run (bench_support::MeasurePair: rounds taken in turns;
// "native" in the counters is the guest Find, "host" the host search).
//
// What is timed: kComparesPerRound name compares' worth of calls of
// sub_82596E88 over a loaded package of 10, 100 and 1,000 entries named
// "texture_0000" onwards, asked for the last entry's name in capitals
// ("TEXTURE_0999": every entry compared, the last one matching after its
// letters are folded) and for a name no entry has. The host side runs a
// strcasecmp loop over the same names held as host strings.
//
// The runtime's switch: Find's compare is _stricmp (sub_825AA100), which has
// a native override and no translation. With native_c_runtime on the
// override runs the native compare. With it off the override runs the
// compare's translated body, which is not built: here the native compare is
// bound as that body, so the switch-off rows time Find's translation with
// the native compare reached through the override's switch-off path (the
// switch test, the unbuilt body and its bound-body lookup), not a translated
// compare.
#include <benchmark/benchmark.h>
#include <strings.h>

#include <cstdio>
#include <string>
#include <vector>

#include "c_runtime/flags.h"
#include "c_runtime/mem_overrides.h"
#include "guest/byte_order.h"
#include "guest/unbuilt_body.h"
#include "qel_pch.h"
#include "support/guest_memory.h"
#include "support/paired.h"

namespace {

constexpr uint32_t kStricmp = 0x825AA100u;
constexpr uint32_t kStack = 0x7000FF00u;
constexpr uint32_t kQuery = 0x40000000u;
constexpr uint32_t kHolders = 0x40000100u;  // one 24-byte holder per package size
constexpr uint32_t kHeaders = 0x40010000u;  // each package's header block, 64 KiB apart
constexpr int kRounds = 7;
constexpr int64_t kComparesPerRound = 200000;
constexpr uint32_t kSizes[] = {10, 100, 1000};

std::string NameOf(uint32_t i) {
    char text[24];
    std::snprintf(text, sizeof text, "texture_%04u", i);
    return text;
}

// The holder of the package of n entries.
uint32_t Holder(uint32_t n) {
    uint32_t k = 0;
    while (kSizes[k] != n) ++k;
    return kHolders + 24 * k;
}

// Each package's header block as Load leaves it (the count, the directory
// with each name's address, the names) and its holder.
uint8_t* Base() {
    static uint8_t* base = [] {
        uint8_t* b = bench_support::GuestMemory();
        for (uint32_t k = 0; k < 3; ++k) {
            const uint32_t n = kSizes[k];
            const uint32_t header = kHeaders + 0x10000 * k;
            uint32_t at = 4 + 16 * n;
            guest::store_be<uint32_t>(b, header, n);
            for (uint32_t i = 0; i < n; ++i) {
                const uint32_t entry = header + 4 + 16 * i;
                guest::store_be<uint32_t>(b, entry, 0x54583244u);  // "TX2D"
                guest::store_be<uint32_t>(b, entry + 4, 0x100 + i);
                guest::store_be<uint32_t>(b, entry + 12, header + at);
                for (char c : NameOf(i)) guest::store_be<uint8_t>(b, header + at++, static_cast<uint8_t>(c));
                guest::store_be<uint8_t>(b, header + at++, 0);
            }
            const uint32_t holder = Holder(n);
            const uint32_t words[] = {header, at, 0x50000000u, 0, header + 4, n};
            for (uint32_t w = 0; w < 6; ++w) guest::store_be<uint32_t>(b, holder + 4 * w, words[w]);
        }
        guest::BindBody(kStricmp, &c_runtime::adapters::Stricmp);
        return b;
    }();
    return base;
}

void WriteQuery(uint8_t* base, const std::string& query) {
    for (uint32_t i = 0; i <= query.size(); ++i)
        guest::store_be<uint8_t>(base, kQuery + i, i < query.size() ? static_cast<uint8_t>(query[i]) : 0);
}

struct GuestFind {
    uint32_t n;
    std::string query;
    bool native_compare;
    uint32_t expected;
    PPCContext ctx{};

    int64_t operator()() {
        uint8_t* base = Base();
        WriteQuery(base, query);
        FLAGS_native_c_runtime_storage_().set(native_compare);
        const int64_t calls = kComparesPerRound / n;
        for (int64_t i = 0; i < calls; ++i) {
            ctx.r1 = kStack, ctx.r3 = Holder(n), ctx.r4 = kQuery;
            sub_82596E88(ctx, base);
            if (static_cast<uint32_t>(ctx.r3) != expected) std::abort();
            benchmark::ClobberMemory();
        }
        FLAGS_native_c_runtime_storage_().set(true);
        return calls;
    }
};

struct HostFind {
    std::vector<std::string> names;
    std::string query;
    int64_t n;

    int64_t operator()() {
        const int64_t calls = kComparesPerRound / n;
        for (int64_t i = 0; i < calls; ++i) {
            const char* q = query.c_str();
            size_t found = names.size();
            for (size_t k = 0; k < names.size(); ++k) {
                if (strcasecmp(names[k].c_str(), q) == 0) {
                    found = k;
                    break;
                }
            }
            benchmark::DoNotOptimize(found);
            benchmark::ClobberMemory();
        }
        return calls;
    }
};

void RunFind(benchmark::State& state, uint32_t n, bool last, bool native_compare) {
    Base();
    std::string query = last ? NameOf(n - 1) : "texture_none";
    if (last)
        for (char& c : query) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    uint32_t k = 0;
    while (kSizes[k] != n) ++k;
    const uint32_t expected = last ? kHeaders + 0x10000 * k + 0x100 + (n - 1) : 0;
    GuestFind guest_side{n, query, native_compare, expected};
    guest_side.ctx.fp_control = 0x1F80;
    HostFind host_side{{}, query, n};
    for (uint32_t i = 0; i < n; ++i) host_side.names.push_back(NameOf(i));
    bench_support::MeasurePair(state, kRounds, guest_side, host_side);
}

#define QEL_FIND_BENCH(n, last, native, label)                                        \
    void BM_Find_##label(benchmark::State& s) { RunFind(s, n, last, native); } \
    BENCHMARK(BM_Find_##label)->Iterations(1);

QEL_FIND_BENCH(10, true, true, 10Entries_Last_SwitchOn)
QEL_FIND_BENCH(10, false, true, 10Entries_NoMatch_SwitchOn)
QEL_FIND_BENCH(100, true, true, 100Entries_Last_SwitchOn)
QEL_FIND_BENCH(100, false, true, 100Entries_NoMatch_SwitchOn)
QEL_FIND_BENCH(1000, true, true, 1000Entries_Last_SwitchOn)
QEL_FIND_BENCH(1000, false, true, 1000Entries_NoMatch_SwitchOn)
QEL_FIND_BENCH(10, true, false, 10Entries_Last_SwitchOff)
QEL_FIND_BENCH(10, false, false, 10Entries_NoMatch_SwitchOff)
QEL_FIND_BENCH(100, true, false, 100Entries_Last_SwitchOff)
QEL_FIND_BENCH(100, false, false, 100Entries_NoMatch_SwitchOff)
QEL_FIND_BENCH(1000, true, false, 1000Entries_Last_SwitchOff)
QEL_FIND_BENCH(1000, false, false, 1000Entries_NoMatch_SwitchOff)

}  // namespace
