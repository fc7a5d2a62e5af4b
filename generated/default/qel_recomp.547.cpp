// Translated functions: the course's collision world. Its set-up
// (sub_820FF250: the world, the three hooks, the hit buffer and twelve
// surface settings), its reset (sub_820FEAF8: the world's reset and the same
// twelve settings), the cars' push test (sub_820FEFF8) and the per-tick step
// that writes each racer's contact flags into its vehicle (sub_820FF050).
#include "qel_pch.h"

#include "guest_frames.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "track_collision/course_world.h"

using namespace ppc_ops;

namespace {

using guest_frames::Close;
using guest_frames::Open;
using track_collision::ContactSkip;

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// lis r11,-32240: the code page of the hooks, reached with negative
// displacements (WallHits 0x820FF1B0, GroundHits 0x820FEBD0, GroundCallback
// 0x820FEAB0).
constexpr uint64_t kCodeHigh = 0xFFFFFFFF82100000ull;
constexpr int32_t kWallHitsLow = -3664;
constexpr int32_t kGroundHitsLow = -5168;
constexpr int32_t kGroundCallbackLow = -5456;

// Words of the constant page at 0x82000000 besides the zero and the one.
constexpr int32_t kWallSurface = 7140;       // 0x82001BE4
constexpr int32_t kNoGroundSurface = 10600;  // 0x82002968
// lis r10,-32160: the world's step at 0x8260327C.
constexpr uint64_t kDataHigh = 0xFFFFFFFF82600000ull;
constexpr int32_t kStep = 12924;

// lis r11,-32148: the course's globals (RaceData 0x826C5B2C, the mesh's state
// 0x826C5B24, the route's 0x826C5B18).
constexpr uint64_t kGlobalsHigh = 0xFFFFFFFF826C0000ull;
constexpr int32_t kRaceData = 23340;
constexpr int32_t kMeshState = 23332;
constexpr int32_t kRouteState = 23320;
// lis r11,-32146: the race object's word 0x826D82F4.
constexpr uint64_t kRaceHigh = 0xFFFFFFFF826E0000ull;
constexpr int32_t kRace = -32012;

// The mask words, lis r4,256 / 512 / 1024.
constexpr uint64_t kWallKind = 0x01000000;
constexpr uint64_t kOpenKind = 0x02000000;
constexpr uint64_t kNoGroundKind = 0x04000000;

// One surface setting: lfs f1 from the constant page, lis r4, bl.
void Setting(PPCContext& ctx, uint8_t* base, uint64_t constants, int32_t value, uint64_t kind, uint32_t return_address,
             PPCFunc* setter) {
    ctx.f1 = Lfs(base, constants + value);
    ctx.r4 = kind;
    ctx.lr = return_address;
    setter(ctx, base);
}

// The twelve settings both the set-up and the reset carry inline, three
// instructions each from the call that returns to `first`; `constants`
// holds 0x82000000 in the register the caller keeps it in.
void SurfaceSettings(PPCContext& ctx, uint8_t* base, uint64_t constants, uint32_t first) {
    Setting(ctx, base, constants, kZero, kOpenKind, first + 0, &sub_820BC3A8);    // SetC
    Setting(ctx, base, constants, kZero, kWallKind, first + 12, &sub_820BC3A8);   // SetC
    Setting(ctx, base, constants, kZero, kNoGroundKind, first + 24, &sub_820BC3A8);
    Setting(ctx, base, constants, kZero, kOpenKind, first + 36, &sub_820BC3F0);   // SetD
    Setting(ctx, base, constants, kOne, kWallKind, first + 48, &sub_820BC3F0);
    Setting(ctx, base, constants, kOne, kNoGroundKind, first + 60, &sub_820BC3F0);
    Setting(ctx, base, constants, kZero, kOpenKind, first + 72, &sub_820BC318);   // SetA
    Setting(ctx, base, constants, kWallSurface, kWallKind, first + 84, &sub_820BC318);
    Setting(ctx, base, constants, kNoGroundSurface, kNoGroundKind, first + 96, &sub_820BC318);
    Setting(ctx, base, constants, kZero, kOpenKind, first + 108, &sub_820BC360);  // SetB
    Setting(ctx, base, constants, kZero, kWallKind, first + 120, &sub_820BC360);
    Setting(ctx, base, constants, kZero, kNoGroundKind, first + 132, &sub_820BC360);
}

// The frames: the set-up keeps r31 (the constant page), the reset r30 and
// r31 (the constant page and Reset's result), the contact step r28 to r31
// and f31 (the step value).
constexpr uint32_t kSetUpFrame = 96;
constexpr uint32_t kResetFrame = 112;
constexpr uint32_t kContactsFrame = 128;

// The car entries' and the racer slots' words.
constexpr int32_t kCountHigh = 6;        // addis r11,r3,6 ...
constexpr int32_t kCountLow = -27168;    // ... lwz r11,-27168(r11): the count at +366048
constexpr int32_t kEntryFlags = 3888;
constexpr int32_t kEntrySize = 3936;
constexpr int32_t kSlots = 2308;
constexpr int32_t kSlotVehicle = 20;

// The vehicle's words.
constexpr int32_t kCollisionObject = 340;
constexpr int32_t kFirstContact = 240;
constexpr int32_t kStill = 348;
constexpr int32_t kContactFlags = 6152;
constexpr int32_t kLastRun = 6232;
constexpr int32_t kStrength = 6236;
constexpr int32_t kCounter = 6240;

}  // namespace

// sub_820FF250 TrackCollision::SetUpWorld(): no argument read, no result.
PPC_FUNC_IMPL(__imp__sub_820FF250) {
    EnterScalar(ctx);
    Open(ctx, base, kSetUpFrame, 1);
    ctx.r6 = 0;
    ctx.r5 = 100;
    ctx.r4 = 1000;
    ctx.r3 = 50;
    ctx.lr = 0x820FF274;
    sub_820B8D30(ctx, base);  // CollisionWorld::Create
    ctx.r11 = kCodeHigh;
    ctx.r3 = ctx.r11 + kWallHitsLow;
    ctx.lr = 0x820FF280;
    sub_820B8768(ctx, base);  // Collision::SetGlobal78
    ctx.r11 = kCodeHigh;
    ctx.r3 = ctx.r11 + kGroundHitsLow;
    ctx.lr = 0x820FF28C;
    sub_820B8778(ctx, base);  // Collision::SetGlobal7C
    ctx.r11 = kCodeHigh;
    ctx.r3 = ctx.r11 + kGroundCallbackLow;
    ctx.lr = 0x820FF298;
    sub_820B8788(ctx, base);  // CollisionWorld::SetCallback
    ctx.r3 = 32;
    ctx.lr = 0x820FF2A0;
    sub_820B9198(ctx, base);  // CollisionWorld::Reallocate
    ctx.r31 = kConstantsHigh;
    SurfaceSettings(ctx, base, ctx.r31, 0x820FF2B0);
    Close(ctx, base, kSetUpFrame, 1);
}

// sub_820FEAF8 TrackCollision::ResetWorld(r3 course object, not read): r3 =
// CollisionWorld::Reset's result.
PPC_FUNC_IMPL(__imp__sub_820FEAF8) {
    EnterScalar(ctx);
    Open(ctx, base, kResetFrame, 2);
    ctx.lr = 0x820FEB10;
    sub_820B85E8(ctx, base);  // CollisionWorld::Reset
    ctx.r31 = ctx.r3;
    ctx.r30 = kConstantsHigh;
    SurfaceSettings(ctx, base, ctx.r30, 0x820FEB24);
    ctx.r3 = ctx.r31;
    Close(ctx, base, kResetFrame, 2);
}

// sub_820FEFF8 Racers::CarsCollide(r3 first car entry): r3 = 1 when the cars
// push each other, 0 when one entry's flag word has bit 3. A leaf.
PPC_FUNC_IMPL(__imp__sub_820FEFF8) {
    ctx.r11 = ctx.r3 + (static_cast<uint64_t>(kCountHigh) << 16);
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kCountLow);
    if (S32(ctx.r11) == 1) {
        ctx.r3 = 0;
        return;
    }
    if (S32(ctx.r11) <= 0) {
        ctx.r3 = 1;
        return;
    }
    // qel-fix: the title counts the loop with the race data's entry count as
    // it stands, reading flag words past the 93 entries that fit before the
    // count word; the count is taken as 93 at most.
    if (S32(ctx.r11) > 93) {
        track_collision::ReportCarEntryCount(Low(ctx.r11));
        ctx.r11 = 93;
    }
    ctx.ctr = ctx.r11;
    ctx.r10 = ctx.r3 + kEntryFlags;
    do {
        ctx.r9 = PPC_LOAD_U32(ctx.r10 + 0);
        ctx.r9 = Rlwinm(ctx.r9, 0, 28, 28);  // rlwinm. r9,r9,0,28,28
        if (ctx.r9 != 0) {
            ctx.r3 = 0;
            return;
        }
        ctx.r10 = ctx.r10 + kEntrySize;
    } while (--ctx.ctr != 0);  // bdnz
    ctx.r3 = 1;
}

// sub_820FF050 Racers::UpdateCarContacts(r3 course object, not read): once
// both course files are loaded, the world stepped (with the zero while the
// cars do not push each other) and each racer's contact flags written.
PPC_FUNC_IMPL(__imp__sub_820FF050) {
    EnterScalar(ctx);
    Open(ctx, base, kContactsFrame, 4, 1);
    ctx.r11 = kGlobalsHigh;
    ctx.r3 = PPC_LOAD_U32(ctx.r11 + kRaceData);
    ctx.r3 = ctx.r3 + 48;  // the first car entry
    ctx.r10 = kDataHigh;
    ctx.f31 = Lfs(base, ctx.r10 + kStep);
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kMeshState);
    if (Low(ctx.r10) != 2) {
        Close(ctx, base, kContactsFrame, 4, 1);
        return;
    }
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kRouteState);
    if (Low(ctx.r10) != 2) {
        Close(ctx, base, kContactsFrame, 4, 1);
        return;
    }
    ctx.lr = 0x820FF098;
    sub_820FEFF8(ctx, base);  // Racers::CarsCollide
    if (Low(ctx.r3) == 0) {
        ctx.r11 = kConstantsHigh;
        ctx.f31 = Lfs(base, ctx.r11 + kZero);
    }
    ctx.f1 = ctx.f31;
    ctx.lr = 0x820FF0B0;
    sub_820B92C8(ctx, base);  // CollisionWorld::Step

    for (ctx.r31 = 0;; ctx.r31 = ctx.r31 + 1) {
        ctx.lr = 0x820FF0B8;
        sub_821705F8(ctx, base);  // Race::RacerCount
        if (S32(ctx.r31) >= S32(ctx.r3)) break;  // cmpw r31,r3; bge
        ctx.r11 = kRaceHigh;
        ctx.r11 = PPC_LOAD_U32(ctx.r11 + kRace);
        ctx.r10 = Rlwinm(ctx.r31, 2, 0, 29);
        ctx.r11 = ctx.r11 + ctx.r10;
        ctx.r28 = PPC_LOAD_U32(ctx.r11 + kSlots);  // the racer entry
        // qel-fix: the title takes Vehicle::Get of every slot's +20 and writes
        // into what it answers: an empty slot reads guest 20, an entry
        // without the 0x40 flag names a stale vehicle, a number of 7 or more
        // one past the table and, with no vehicle table, the record is guest
        // 0. Such a racer is skipped here, with one error line for each kind.
        if (Low(ctx.r28) == 0) {
            track_collision::ReportContactSkip(ContactSkip::kEmptySlot, Low(ctx.r31), 0);
            continue;
        }
        ctx.r10 = PPC_LOAD_U32(ctx.r28 + 0);
        if ((Low(ctx.r10) & track_collision::racer_slots::kHasVehicle) == 0) {
            track_collision::ReportContactSkip(ContactSkip::kNoVehicleFlag, Low(ctx.r31), Low(ctx.r10));
            continue;
        }
        ctx.r3 = PPC_LOAD_U32(ctx.r28 + kSlotVehicle);
        if (Low(ctx.r3) >= track_collision::racer_slots::kVehicles) {
            track_collision::ReportContactSkip(ContactSkip::kVehicleNumber, Low(ctx.r31), Low(ctx.r3));
            continue;
        }
        ctx.lr = 0x820FF0E0;
        sub_820C0468(ctx, base);  // Vehicle::Get
        ctx.r30 = ctx.r3;
        if (Low(ctx.r30) == 0) {
            track_collision::ReportContactSkip(ContactSkip::kNoVehicle, Low(ctx.r31),
                                               PPC_LOAD_U32(ctx.r28 + kSlotVehicle));
            continue;
        }
        ctx.r11 = 0;
        PPC_STORE_U32(ctx.r30 + kContactFlags, ctx.r11);
        ctx.r11 = PPC_LOAD_U32(ctx.r30 + kCollisionObject);
        // qel-fix: the title reads a collision object of 0's first contact at
        // guest 240 and walks the list found there; a vehicle without one has
        // no contacts (its flags stay 0, its counter steps as usual).
        if (Low(ctx.r11) == 0) {
            track_collision::ReportContactSkip(ContactSkip::kNoCollisionObject, Low(ctx.r31), Low(ctx.r30));
            ctx.r29 = 0;
        } else {
            ctx.r29 = PPC_LOAD_U32(ctx.r11 + kFirstContact);
        }
        while (Low(ctx.r29) != 0) {
            ctx.r3 = ctx.r29;
            ctx.lr = 0x820FF100;
            sub_820B8CC0(ctx, base);  // Contact::Object
            if (Low(ctx.r3) != 0) {
                ctx.r11 = PPC_LOAD_U32(ctx.r30 + kContactFlags);
                ctx.r11 = ctx.r11 | 1;
                PPC_STORE_U32(ctx.r30 + kContactFlags, ctx.r11);
            } else {
                ctx.r11 = PPC_LOAD_U32(ctx.r30 + kContactFlags);
                ctx.r11 = ctx.r11 | 2;
                PPC_STORE_U32(ctx.r30 + kContactFlags, ctx.r11);
                ctx.r3 = ctx.r29;
                ctx.lr = 0x820FF128;
                sub_820B8D08(ctx, base);  // Contact::Strength
                Stfs(base, ctx.r30 + kStrength, ctx.f1);
            }
            ctx.r4 = ~uint64_t{0};  // li r4,-1
            ctx.r3 = ctx.r29;
            ctx.lr = 0x820FF13C;
            sub_820B8D10(ctx, base);  // Contact::Next
            ctx.r29 = ctx.r3;
        }
        ctx.r11 = PPC_LOAD_U32(ctx.r30 + kStill);
        ctx.r10 = PPC_LOAD_U32(ctx.r30 + kCounter);
        if (Low(ctx.r11) == 0) {
            ctx.r10 = ctx.r10 + 1;
            PPC_STORE_U32(ctx.r30 + kCounter, ctx.r10);
            continue;
        }
        if (S32(ctx.r10) >= track_collision::vehicle_contacts::kLongRunTicks) {
            ctx.r9 = PPC_LOAD_U32(ctx.r30 + kContactFlags);
            ctx.r9 = ctx.r9 | 4;
            PPC_STORE_U32(ctx.r30 + kContactFlags, ctx.r9);
            PPC_STORE_U32(ctx.r30 + kLastRun, ctx.r10);
        }
        ctx.r10 = 0;
        PPC_STORE_U32(ctx.r30 + kCounter, ctx.r10);
    }
    Close(ctx, base, kContactsFrame, 4, 1);
}
