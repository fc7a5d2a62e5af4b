// Translated functions: the engine's stopwatch over the platform's
// performance counter, 50,000,000 ticks per second.
#include "qel_pch.h"

#include "ppc_float_ops.h"

namespace {

constexpr uint32_t kStopwatchTable = 0x8206C0CC;
constexpr uint32_t kTickCounter = 0x825BA0C8;
constexpr uint32_t kDisabledSeconds = 0x82001BE0;      // float
constexpr uint32_t kDisabledSecondsWide = 0x8201E290;  // double
constexpr uint32_t kFrame = 112;
constexpr uint32_t kTickSlot = 80;

// Record: +8 enabled, +9 paused, +16 ticks per second, +24 pause time,
// +32 lap point, +40 base, +48 mark.
enum : uint32_t { kEnabled = 8, kPaused = 9, kRate = 16, kPauseTime = 24, kLap = 32, kBase = 40, kMark = 48 };

// The performance counter's tick count, read into a frame of its own; r1 and
// LR are as they came afterwards.
uint64_t TicksNow(PPCContext& __restrict ctx, uint8_t* base, uint32_t site) {
    const uint64_t lr = ctx.lr;
    const uint32_t caller_r1 = static_cast<uint32_t>(ctx.r1);
    ctx.r1 = caller_r1 - kFrame;
    PPC_STORE_U32(ctx.r1, caller_r1);
    ctx.r3 = ctx.r1 + kTickSlot;
    ctx.lr = site + 4;
    PPC_CALL_UNBUILT(site, kTickCounter);
    const uint64_t ticks = PPC_LOAD_U64(caller_r1 - kFrame + kTickSlot);
    ctx.r1 = caller_r1;
    ctx.lr = lr;
    return ticks;
}

// The stopwatch's current time: the frozen time when set, else the count now.
uint64_t Now(PPCContext& __restrict ctx, uint8_t* base, uint32_t watch, uint32_t site) {
    const uint64_t frozen = PPC_LOAD_U64(watch + kPauseTime);
    return frozen != 0 ? frozen : TicksNow(ctx, base, site);
}

double Seconds(uint8_t* base, uint32_t watch, uint64_t ticks) {
    return static_cast<double>(static_cast<int64_t>(ticks)) /
           static_cast<double>(static_cast<int64_t>(PPC_LOAD_U64(watch + kRate)));
}

bool Enabled(uint8_t* base, uint32_t watch) { return PPC_LOAD_U8(watch + kEnabled) != 0; }

}  // namespace

// Stopwatch::Stopwatch (0x8258CFA0): paused but not frozen; the mark is kept.
PPC_FUNC_IMPL(__imp__sub_8258CFA0) {
    const uint32_t watch = static_cast<uint32_t>(ctx.r3);
    PPC_STORE_U32(watch, kStopwatchTable);
    PPC_STORE_U64(watch + kPauseTime, 0);
    PPC_STORE_U8(watch + kPaused, 1);
    PPC_STORE_U64(watch + kLap, 0);
    PPC_STORE_U64(watch + kBase, 0);
    PPC_STORE_U8(watch + kEnabled, 0);
    PPC_STORE_U64(watch + kRate, 50000000);
    PPC_STORE_U8(watch + kEnabled, 1);
}

// Stopwatch::~Stopwatch (0x8258D020).
PPC_FUNC_IMPL(__imp__sub_8258D020) { PPC_STORE_U32(ctx.r3, kStopwatchTable); }

// The deleting destructor (0x8258D448): frees the record when bit 0 of r4 is set.
PPC_FUNC_IMPL(__imp__sub_8258D448) {
    const uint32_t watch = static_cast<uint32_t>(ctx.r3);
    const uint64_t lr = ctx.lr;
    PPC_STORE_U32(watch, kStopwatchTable);
    if (ctx.r4 & 1) {
        const uint32_t caller_r1 = static_cast<uint32_t>(ctx.r1);
        ctx.r1 = caller_r1 - kFrame;
        PPC_STORE_U32(ctx.r1, caller_r1);
        ctx.r3 = watch;
        ctx.lr = 0x8258D474;
        sub_825A70E8(ctx, base);
        ctx.r1 = caller_r1;
    }
    ctx.lr = lr;
    ctx.r3 = watch;
}

// Stopwatch::Restart (0x8258D030).
PPC_FUNC_IMPL(__imp__sub_8258D030) {
    const uint32_t watch = static_cast<uint32_t>(ctx.r3);
    if (!Enabled(base, watch)) return;
    const uint64_t t = Now(ctx, base, watch, 0x8258D054);
    PPC_STORE_U64(watch + kBase, t);
    PPC_STORE_U64(watch + kLap, t);
    PPC_STORE_U64(watch + kPauseTime, 0);
    PPC_STORE_U8(watch + kPaused, 0);
}

// Stopwatch::Mark (0x8258D090): also when disabled.
PPC_FUNC_IMPL(__imp__sub_8258D090) {
    const uint32_t watch = static_cast<uint32_t>(ctx.r3);
    PPC_STORE_U64(watch + kMark, Now(ctx, base, watch, 0x8258D0B4));
}

// Stopwatch::SecondsSinceMark (0x8258D0D8): f1 = the seconds as a float.
PPC_FUNC_IMPL(__imp__sub_8258D0D8) {
    const uint32_t watch = static_cast<uint32_t>(ctx.r3);
    if (!Enabled(base, watch)) {
        ctx.f1 = ppc_ops::Lfs(base, kDisabledSeconds);
        return;
    }
    const uint64_t t = Now(ctx, base, watch, 0x8258D11C);
    ctx.f1 = static_cast<double>(static_cast<float>(Seconds(base, watch, t - PPC_LOAD_U64(watch + kMark))));
}

// Stopwatch::Pause (0x8258D1E0): only a running stopwatch freezes.
PPC_FUNC_IMPL(__imp__sub_8258D1E0) {
    const uint32_t watch = static_cast<uint32_t>(ctx.r3);
    if (!Enabled(base, watch) || PPC_LOAD_U8(watch + kPaused) != 0) return;
    const uint64_t p = Now(ctx, base, watch, 0x8258D20C);
    PPC_STORE_U64(watch + kPauseTime, p);
    PPC_STORE_U64(watch + kLap, p);
    PPC_STORE_U8(watch + kPaused, 1);
}

// Stopwatch::Resume (0x8258D170): the paused span does not count.
PPC_FUNC_IMPL(__imp__sub_8258D170) {
    const uint32_t watch = static_cast<uint32_t>(ctx.r3);
    if (!Enabled(base, watch)) return;
    const uint64_t n = TicksNow(ctx, base, 0x8258D194);
    if (PPC_LOAD_U8(watch + kPaused) != 0)
        PPC_STORE_U64(watch + kBase, PPC_LOAD_U64(watch + kBase) + n - PPC_LOAD_U64(watch + kPauseTime));
    PPC_STORE_U64(watch + kLap, n);
    PPC_STORE_U64(watch + kPauseTime, 0);
    PPC_STORE_U8(watch + kPaused, 0);
}

// Stopwatch::Step (0x8258D248): the frozen time moves on by a tenth of a second.
PPC_FUNC_IMPL(__imp__sub_8258D248) {
    const uint32_t watch = static_cast<uint32_t>(ctx.r3);
    if (!Enabled(base, watch)) return;
    const int64_t tenth = static_cast<int64_t>(PPC_LOAD_U64(watch + kRate)) / 10;
    PPC_STORE_U64(watch + kPauseTime, PPC_LOAD_U64(watch + kPauseTime) + static_cast<uint64_t>(tenth));
}

// Stopwatch::NowSeconds (0x8258D290).
PPC_FUNC_IMPL(__imp__sub_8258D290) {
    const uint32_t watch = static_cast<uint32_t>(ctx.r3);
    if (!Enabled(base, watch)) {
        ctx.f1 = PPC_LOAD_F64(kDisabledSecondsWide);
        return;
    }
    ctx.f1 = Seconds(base, watch, Now(ctx, base, watch, 0x8258D2C4));
}

// Stopwatch::ElapsedSeconds (0x8258D318).
PPC_FUNC_IMPL(__imp__sub_8258D318) {
    const uint32_t watch = static_cast<uint32_t>(ctx.r3);
    if (!Enabled(base, watch)) {
        ctx.f1 = PPC_LOAD_F64(kDisabledSecondsWide);
        return;
    }
    const uint64_t t = Now(ctx, base, watch, 0x8258D34C);
    ctx.f1 = Seconds(base, watch, t - PPC_LOAD_U64(watch + kBase));
}

// Stopwatch::LapSeconds (0x8258D3A8): the lap point moves to the current time.
PPC_FUNC_IMPL(__imp__sub_8258D3A8) {
    const uint32_t watch = static_cast<uint32_t>(ctx.r3);
    if (!Enabled(base, watch)) {
        ctx.f1 = PPC_LOAD_F64(kDisabledSecondsWide);
        return;
    }
    const uint64_t t = Now(ctx, base, watch, 0x8258D3DC);
    ctx.f1 = Seconds(base, watch, t - PPC_LOAD_U64(watch + kLap));
    PPC_STORE_U64(watch + kLap, t);
}

// Stopwatch::IsPaused (0x8258D440).
PPC_FUNC_IMPL(__imp__sub_8258D440) { ctx.r3 = PPC_LOAD_U8(ctx.r3 + kPaused); }

// PlatformTickCounter (0x825BA0C8): r3 = address of a u64. Stores the guest
// time base, read again while its low word is 0 (which the title's callers
// take for "no count"), and answers 1.
PPC_FUNC_IMPL(__imp__sub_825BA0C8) {
    uint64_t ticks = kivo::chrono::Clock::QueryGuestTickCount();
    while (static_cast<uint32_t>(ticks) == 0) ticks = kivo::chrono::Clock::QueryGuestTickCount();
    PPC_STORE_U64(ctx.r3, ticks);
    ctx.r3 = 1;
}
