// Translated functions: the active-racer windows by race mode.
//
//   sub_82174338 ActiveRacers::Update                the race mode's variant, a tail call
//   sub_82172E60 ActiveRacers::AroundPlayer          windows around the followed racer
//   sub_8217437C ActiveRacers::AroundPlayerForMode0  the same code for mode 0
//   sub_82174200 ActiveRacers::AroundPlayerWithZones the windows, then VirtualRacers::Update
//   sub_82172D20 ActiveRacers::AroundLeader          windows around the leader of two racers
//
// Each variant works out two windows of route distance from a speed: the
// first goes to ActiveRacers::Choose (sub_82172118), the second to
// ActiveRacers::Place (sub_821724F8), the bounds in f1 and f2. The windows
// around the followed racer are one fmadds a bound; those around the leader
// round after the product and again after the sum.
//
// qel-fix: the title takes the followed racer's vehicle without looking for
// one: without a main entry with flag 0x4 it read the vehicle index through
// a null entry, and with a vehicle index outside 0..6 (or no vehicle record)
// it read a vehicle from beyond the table. These functions now require what
// ActiveRacers::Choose requires of its followed entry (flag 0x40, an index
// 0..6 and a vehicle record; around the leader of both entries) and
// otherwise return with nothing changed and one line per race object
// (racers_refusal). Without the flag test a window would clear the count
// and Choose would then refuse, leaving the active table full and the count
// 0.
#include "qel_pch.h"

#include "guest_frames.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "race_data_halves.h"
#include "racers_refusal.h"
#include "records/race_data.h"
#include "records/race_flow.h"
#include "records/race_object.h"

using namespace ppc_ops;

// Vehicle::Speed, Vehicle::Get, ActiveRacers::Choose, ActiveRacers::Place,
// VirtualRacers::Update and the variants.
PPC_FUNC(sub_820C0148);
PPC_FUNC(sub_820C0468);
PPC_FUNC(sub_82172118);
PPC_FUNC(sub_821724F8);
PPC_FUNC(sub_82173E28);
PPC_FUNC(sub_82172D20);
PPC_FUNC(sub_82172E60);
PPC_FUNC(sub_82174200);
PPC_FUNC(sub_8217437C);

namespace {

namespace rd = race_data;
namespace ro = race_object;
namespace re = racer_entry;
namespace halves = race_data_halves;

// lis r11,-32148; lwz rX,23340(r11): the race data.
constexpr uint64_t kGlobalsHigh = halves::kGlobalsHigh;
constexpr int32_t kRaceDataLow = halves::kPointer;
constexpr int64_t kModeHigh = halves::Ha(rd::kRaceMode);
constexpr int32_t kModeLow = halves::Lo(rd::kRaceMode);
constexpr int64_t kFlagsHigh = halves::Ha(rd::kRaceFlags);
constexpr int32_t kFlagsLow = halves::Lo(rd::kRaceFlags);
static_assert(kModeHigh + kModeLow == rd::kRaceMode && kFlagsHigh + kFlagsLow == rd::kRaceFlags);

// lis r11,-32146; lwz r11,-32024(r11): the race rules record, its two
// racers' leader floats.
constexpr uint64_t kRulesHigh = 0xFFFFFFFF826E0000ull;
constexpr int32_t kRulesLow = -32024;
static_assert(static_cast<uint32_t>(kRulesHigh + kRulesLow) == race_flow::race_rules::kPointer);
constexpr int32_t kLeaderFloat0 = 3012, kLeaderFloat1 = 3984;
constexpr uint32_t kLeaderBits = 0x60;  // bits 0x20 and 0x40 of the race flags

// The window constants: lis r11,-32256 (0x82000000) for the low ones, lis
// r10,-32255 (0x82010000) with a negative displacement for the others.
constexpr uint64_t kHigh2 = 0xFFFFFFFF82010000ull;
constexpr int32_t kSecondFactor = 0x21E8;   // K1 0x820021E8
constexpr int32_t kFirstOffset = 0x2A28;    // K2 0x82002A28
constexpr int32_t kSecondOffset = -30444;   // K3 0x82008914
constexpr int32_t kFirstFactor = 0x21F4;    // K4 0x820021F4
constexpr int32_t kFirstLimit = 0x3384;     // K5 0x82003384
constexpr int32_t kLimitedBound = -26164;   // K6 0x820099CC
constexpr int32_t kSecondLimited = -26168;  // K7 0x820099C8
static_assert(static_cast<uint32_t>(kHigh2 + kSecondOffset) == 0x82008914u);
static_assert(static_cast<uint32_t>(kHigh2 + kLimitedBound) == 0x820099CCu);
static_assert(static_cast<uint32_t>(kHigh2 + kSecondLimited) == 0x820099C8u);

// The windows' frame: 144 bytes, r31 the race object, r30 the followed
// entry, r29 the other entry and r28 the followed vehicle (AroundLeader), f31 to f28 the bounds U1, U2,
// V1, V2.
constexpr uint32_t kFrame = 144;
constexpr unsigned kGprs = 4, kFprs = 4;

// The return addresses of one window function's calls.
struct CallSites {
    uint32_t get, speed, choose, place;
};

// r3 := Vehicle::Get of the entry's vehicle index when the entry holds a
// vehicle (flag 0x40) and the index is one of the seven records; 0
// otherwise (the refusal's test, as ActiveRacers::Choose's).
void FollowedVehicle(PPCContext& ctx, uint8_t* base, uint64_t entry, uint32_t return_address) {
    ctx.r3 = 0;
    if ((PPC_LOAD_U32(entry + re::kFlags) & re::kHasVehicle) == 0) return;
    ctx.r3 = SignWord(PPC_LOAD_U32(entry + re::kVehicle));
    if (U32(ctx.r3) >= ro::kVehicleCount) {
        ctx.r3 = 0;
        return;
    }
    ctx.lr = return_address;
    sub_820C0468(ctx, base);  // Vehicle::Get
}

// Step 4 of the windows: the first window's far bound capped at K5 (the
// first bound then K6), and only then the second's at K6 (its first K7).
void ApplyLimits(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r11 + kFirstLimit);
    Fcmpu(ctx.cr6, ctx.f30, ctx.f0);
    if (!ctx.cr6.gt) return;
    ctx.r10 = kHigh2;
    ctx.f13 = Lfs(base, ctx.r10 + kLimitedBound);
    ctx.f30 = ctx.f0;
    ctx.f31 = ctx.f13;
    Fcmpu(ctx.cr6, ctx.f28, ctx.f13);
    if (!ctx.cr6.gt) return;
    ctx.f28 = ctx.f13;
    ctx.f29 = Lfs(base, ctx.r10 + kSecondLimited);
}

// Steps 5 and 6: the count cleared, then Choose with the first window and
// Place with the second (r5 = the other entry, or 0).
void ChooseAndPlace(PPCContext& ctx, uint8_t* base, uint64_t other, const CallSites& at) {
    ctx.r11 = 0;
    PPC_STORE_U32(ctx.r31 + ro::kRacerCount, ctx.r11);
    ctx.f2 = ctx.f30;
    ctx.f1 = ctx.f31;
    ctx.r5 = 0;
    ctx.r4 = ctx.r30;
    ctx.r3 = ctx.r31;
    ctx.lr = at.choose;
    sub_82172118(ctx, base);  // ActiveRacers::Choose
    ctx.f2 = ctx.f28;
    ctx.f1 = ctx.f29;
    ctx.r5 = other;
    ctx.r4 = ctx.r30;
    ctx.r3 = ctx.r31;
    ctx.lr = at.place;
    sub_821724F8(ctx, base);  // ActiveRacers::Place
}

// AroundPlayer's body, opened on its frame with r31 = the race object. r3 =
// 1 when the windows ran, 0 when the race has no followed racer with a
// vehicle (the refusal, logged under `function`).
void AroundPlayerBody(PPCContext& ctx, uint8_t* base, const char* function, const CallSites& at) {
    // The followed entry: the first main entry with flag 0x4.
    ctx.r30 = 0;
    ctx.r10 = PPC_LOAD_U32(ctx.r31 + ro::kMainCount);
    ctx.r9 = ctx.r31 + ro::kEntries;
    for (ctx.r11 = 0; S32(ctx.r11) < S32(ctx.r10); ctx.r11 = ctx.r11 + 1) {
        ctx.r8 = PPC_LOAD_U32(ctx.r9 + re::kFlags);
        if ((ctx.r8 & re::kFollowed) != 0) {
            ctx.r30 = ctx.r9;
            break;
        }
        ctx.r9 = ctx.r9 + re::kSize;
    }
    ctx.r3 = 0;
    if (U32(ctx.r30) != 0) FollowedVehicle(ctx, base, ctx.r30, at.get);
    if (U32(ctx.r3) == 0) {
        racers_refusal::RefuseNoFollowed(function, U32(ctx.r31));
        ctx.r3 = 0;
        return;
    }
    ctx.lr = at.speed;
    sub_820C0148(ctx, base);  // Vehicle::Speed: f1
    ctx.r11 = kConstantsHigh;
    ctx.r10 = kHigh2;
    ctx.f0 = Lfs(base, ctx.r11 + kFirstFactor);
    ctx.f13 = Lfs(base, ctx.r11 + kFirstOffset);
    ctx.f12 = Lfs(base, ctx.r10 + kSecondOffset);
    ctx.f11 = Lfs(base, ctx.r11 + kSecondFactor);
    ctx.f31 = Fmadds(ctx.f1, ctx.f0, ctx.f13);   // U1
    ctx.f30 = Fmadds(ctx.f1, ctx.f0, ctx.f12);   // U2
    ctx.f29 = Fmadds(ctx.f1, ctx.f11, ctx.f13);  // V1
    ctx.f28 = Fmadds(ctx.f1, ctx.f11, ctx.f12);  // V2
    ApplyLimits(ctx, base);
    ChooseAndPlace(ctx, base, 0, at);
    ctx.r3 = 1;
}

constexpr CallSites kAroundPlayerSites{0x82172EA8, 0x82172EB0, 0x82172F4C, 0x82172F68};
constexpr CallSites kMode0Sites{0x821743C4, 0x821743CC, 0x82174468, 0x82174484};
constexpr CallSites kWithZonesSites{0x82174248, 0x82174250, 0x821742EC, 0x82174308};
constexpr uint32_t kVirtualRacersReturn = 0x82174314;

}  // namespace

// ActiveRacers::AroundPlayer(r3 race object), frame 144.
PPC_FUNC_IMPL(__imp__sub_82172E60) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kFrame, kGprs, kFprs);
    ctx.r31 = ctx.r3;
    AroundPlayerBody(ctx, base, "ActiveRacers::AroundPlayer", kAroundPlayerSites);
    guest_frames::Close(ctx, base, kFrame, kGprs, kFprs);
}

// ActiveRacers::AroundPlayerForMode0(r3 race object): the title's second
// copy of AroundPlayer, frame 144.
PPC_FUNC_IMPL(__imp__sub_8217437C) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kFrame, kGprs, kFprs);
    ctx.r31 = ctx.r3;
    AroundPlayerBody(ctx, base, "ActiveRacers::AroundPlayerForMode0", kMode0Sites);
    guest_frames::Close(ctx, base, kFrame, kGprs, kFprs);
}

// ActiveRacers::AroundPlayerWithZones(r3 race object), frame 144: the
// windows, then the virtual racers with (race object, followed entry).
PPC_FUNC_IMPL(__imp__sub_82174200) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kFrame, kGprs, kFprs);
    ctx.r31 = ctx.r3;
    AroundPlayerBody(ctx, base, "ActiveRacers::AroundPlayerWithZones", kWithZonesSites);
    if (U32(ctx.r3) != 0) {
        ctx.r4 = ctx.r30;
        ctx.r3 = ctx.r31;
        ctx.lr = kVirtualRacersReturn;
        sub_82173E28(ctx, base);  // VirtualRacers::Update
    }
    guest_frames::Close(ctx, base, kFrame, kGprs, kFprs);
}

// ActiveRacers::AroundLeader(r3 race object), frame 144: entries 0 and 1,
// the leader by the race rules' floats while bit 0x20 or 0x40 of the race
// flags is set; the greater speed; the windows rounded after every step.
PPC_FUNC_IMPL(__imp__sub_82172D20) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kFrame, kGprs, kFprs);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r31 + ro::kEntries;
    ctx.r29 = ctx.r31 + ro::kEntries + re::kSize;
    ctx.r11 = kGlobalsHigh;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kRaceDataLow);
    ctx.r11 = ctx.r11 + kFlagsHigh;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kFlagsLow);
    if ((ctx.r11 & kLeaderBits) != 0) {
        ctx.r11 = kRulesHigh;
        ctx.r11 = PPC_LOAD_U32(ctx.r11 + kRulesLow);
        ctx.f0 = Lfs(base, ctx.r11 + kLeaderFloat0);
        ctx.f13 = Lfs(base, ctx.r11 + kLeaderFloat1);
        Fcmpu(ctx.cr6, ctx.f13, ctx.f0);
        if (ctx.cr6.gt) {
            ctx.r11 = ctx.r30;
            ctx.r30 = ctx.r29;
            ctx.r29 = ctx.r11;
        }
    }
    // Both racers' vehicles, each through its vehicle index (the refusal
    // when either has none).
    FollowedVehicle(ctx, base, ctx.r30, 0x82172D7C);
    ctx.r28 = ctx.r3;
    ctx.r3 = 0;
    if (U32(ctx.r28) != 0) FollowedVehicle(ctx, base, ctx.r29, 0x82172D88);
    if (U32(ctx.r3) == 0) {
        racers_refusal::RefuseNoFollowed("ActiveRacers::AroundLeader", U32(ctx.r31));
    } else {
        ctx.lr = 0x82172D94;
        sub_820C0148(ctx, base);  // Vehicle::Speed of the other: f1
        ctx.f31 = ctx.f1;
        ctx.r3 = ctx.r28;
        ctx.lr = 0x82172DA0;
        sub_820C0148(ctx, base);  // Vehicle::Speed of the followed: f1
        Fcmpu(ctx.cr6, ctx.f31, ctx.f1);
        if (ctx.cr6.gt) ctx.f1 = ctx.f31;
        ctx.r11 = kConstantsHigh;
        ctx.r10 = kHigh2;
        ctx.f0 = Lfs(base, ctx.r11 + kFirstFactor);
        ctx.f13 = Lfs(base, ctx.r11 + kSecondFactor);
        ctx.f12 = Lfs(base, ctx.r11 + kFirstOffset);
        ctx.f11 = Lfs(base, ctx.r10 + kSecondOffset);
        ctx.f0 = Fmuls(ctx.f1, ctx.f0);    // P
        ctx.f13 = Fmuls(ctx.f1, ctx.f13);  // Q
        ctx.f31 = Fadds(ctx.f0, ctx.f12);   // U1
        ctx.f30 = Fadds(ctx.f0, ctx.f11);   // U2
        ctx.f29 = Fadds(ctx.f13, ctx.f12);  // V1
        ctx.f28 = Fadds(ctx.f13, ctx.f11);  // V2
        ApplyLimits(ctx, base);
        ChooseAndPlace(ctx, base, ctx.r29, CallSites{0, 0, 0x82172E20, 0x82172E3C});
    }
    guest_frames::Close(ctx, base, kFrame, kGprs, kFprs);
}

// ActiveRacers::Update(r3 race object): the race mode word picks a variant
// through the title's jump table (a tail call with r3 and the link register
// as they came); modes above 8, read unsigned, do nothing.
PPC_FUNC_IMPL(__imp__sub_82174338) {
    ctx.r11 = kGlobalsHigh;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kRaceDataLow);
    ctx.r11 = ctx.r11 + kModeHigh;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kModeLow);
    Cmplw(ctx.cr6, U32(ctx.r11), 8);
    if (ctx.cr6.gt) return;
    switch (U32(ctx.r11)) {
        case 0:
            sub_8217437C(ctx, base);  // AroundPlayerForMode0
            return;
        case 2:
        case 3:
            sub_82174200(ctx, base);  // AroundPlayerWithZones
            return;
        case 5:
            sub_82172D20(ctx, base);  // AroundLeader
            return;
        default:  // 1, 4, 6, 7, 8
            sub_82172E60(ctx, base);  // AroundPlayer
            return;
    }
}
