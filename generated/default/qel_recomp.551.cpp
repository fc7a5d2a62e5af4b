// Translated functions: the zone block. The follower's vehicle (sub_820C9718
// Racers::Vehicle), a zone's update and query (sub_8228BC80 Zone::Update,
// sub_8228B4F8 Zone::IsInside), the block's construction (sub_8228B608
// TrackZones::TrackZones), its creation with the 70 set-ups (sub_8228E788
// TrackZones::Create), its update and query over the zone list (sub_8228BD30
// TrackZones::Update, sub_8228BDD0 TrackZones::IsInside) and its release
// (sub_8228B500 TrackZones::Destroy). Integer code only.
#include "guest_frames.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "track_zones/zone_record.h"
#include "track_zones/zones.h"

using namespace ppc_ops;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }
uint64_t Lha(uint8_t* base, uint64_t address) { return SignHalf(PPC_LOAD_U16(address)); }

// lis r11,-32146; lwz r11,-32012(r11): the race object at 0x826D82F4.
constexpr uint64_t kRaceHigh = 0xFFFFFFFF826E0000ull;
constexpr int32_t kRace = -32012;
// lis r11,-32127: the block's word at 0x828161EC.
constexpr uint64_t kBlockHigh = 0xFFFFFFFF82810000ull;
constexpr int32_t kBlock = 25068;
// lis r11,-32148: the race data's word 0x826C5B2C and the peer-socket word
// 0x826C7824.
constexpr uint64_t kRaceDataHigh = 0xFFFFFFFF826C0000ull;
constexpr int32_t kRaceData = 23340, kPeerSocket = 30756;
// lis r10,-32255; addi r10,r10,6896: zone 0's class record at 0x82011AF0.
constexpr uint64_t kClassHigh = 0xFFFFFFFF82010000ull;
constexpr int32_t kClass = 6896;

// The race data's words the follower choice reads: the local players, the
// set-up origin, the stage list.
constexpr int32_t kLocalPlayers = 366100, kSetupOrigin = 670448, kStages = 366112;

// A zone's words, with its List16 of ranges at +4.
constexpr int32_t kRangesUsedHead = 72, kRangesCount = 76, kRangeItems = 80, kRangeSize = 1064;
constexpr int32_t kZoneVehicle = 17108, kZoneInside = 17112, kZoneSize = 17116, kFirstZone = 1036;
// The block's List128 of zones at +0.
constexpr int32_t kZonesFree = 512, kZonesUsedHead = 516, kZonesCount = 520, kZoneItems = 524;
constexpr uint32_t kBlockSize = 1199156;

// Frames: Zone::Update 208 with r30, r31 and the
// copy of the car's 96-byte track position record at +80; TrackZones::Update
// 112 with r30, r31; Destroy 96 with r31; Create 240 with r28..r31, the
// value Insert reads at +80, the set-up pair at +96 and the stage copy at
// +112.
constexpr uint32_t kZoneUpdateFrame = 208;
constexpr int32_t kCopy = 80, kCopySize = 96;
constexpr uint32_t kOwnerUpdateFrame = 112;
constexpr uint32_t kDestroyFrame = 96;
constexpr uint32_t kCreateFrame = 240;
constexpr int32_t kInsertValue = 80, kPair = 96, kStageCopy = 112;

// r11 := the item of entry r10 of the list at r12 (its used head at
// +used_head): the used chain followed r10 times from its first slot.
void EntryItem(PPCContext& ctx, uint8_t* base, int32_t used_head) {
    ctx.r11 = Lha(base, ctx.r12 + used_head);
    ctx.ctr = ctx.r10;
    while (Low(ctx.ctr) != 0) {
        ctx.r11 = Rlwinm(ctx.r11, 2, 0, 29);
        ctx.r11 = Lha(base, ctx.r11 + ctx.r12);
        ctx.ctr = ctx.ctr - 1;
    }
    ctx.r11 = Rlwinm(ctx.r11, 2, 0, 29);
    ctx.r11 = Lha(base, ctx.r11 + ctx.r12 + 2);
}

// r3 := the zone entry r10 of the block r12's list holds.
void ZoneOfEntry(PPCContext& ctx, uint8_t* base) {
    EntryItem(ctx, base, kZonesUsedHead);
    ctx.r11 = Rlwinm(ctx.r11, 2, 0, 29);
    ctx.r11 = ctx.r11 + ctx.r12;
    ctx.r3 = PPC_LOAD_U32(ctx.r11 + kZoneItems);
}

// lwz r11,0(r3); lwz r11,slot(r11); mtctr r11: the class record's word.
void ClassTarget(PPCContext& ctx, uint8_t* base, int32_t slot) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0);
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + slot);
    ctx.ctr = ctx.r11;
}

}  // namespace

// sub_820C9718 Racers::Vehicle(r3 slot): the vehicle of the slot's racer
// entry when it has one (flags 0x40), else 0. Vehicle::Get is a tail call:
// no frame.
PPC_FUNC_IMPL(__imp__sub_820C9718) {
    ctx.r11 = kRaceHigh;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kRace);
    ctx.r10 = Rlwinm(ctx.r3, 2, 0, 29);
    ctx.r11 = ctx.r11 + ctx.r10;
    ctx.r3 = PPC_LOAD_U32(ctx.r11 + 2308);
    if (Low(ctx.r3) != 0) {
        ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0);
        ctx.r11 = Rlwinm(ctx.r11, 0, 25, 25);
        if (Low(ctx.r11) != 0) {
            ctx.r3 = PPC_LOAD_U32(ctx.r3 + 20);
            sub_820C0468(ctx, base);  // b Vehicle::Get
            return;
        }
    }
    ctx.r3 = 0;
}

// sub_8228BC80 Zone::Update(r3 zone): copies the car's track position record
// to the frame, clears `inside` and runs RouteRange::Update over the ranges
// until one holds the car: 1, else 0; r3 the copy's address when the zone has
// no ranges. r31 zone, r30 the range's place.
PPC_FUNC_IMPL(__imp__sub_8228BC80) {
    guest_frames::Open(ctx, base, kZoneUpdateFrame, 2);
    ctx.r31 = ctx.r3;
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + kZoneVehicle);
    // qel-fix: the title reads the route position of the vehicle the zone
    // was made with, also when there was none (reading guest 5236); a zone
    // without a vehicle sets `inside` to 0 and answers 0 without reading.
    if (Low(ctx.r3) == 0) {
        ctx.r11 = 0;
        PPC_STORE_U32(ctx.r31 + kZoneInside, ctx.r11);
        guest_frames::Close(ctx, base, kZoneUpdateFrame, 2);
        return;
    }
    ctx.lr = 0x8228BCA0;
    sub_820C0168(ctx, base);  // Vehicle::Identity
    ctx.r4 = ctx.r3;
    ctx.r3 = ctx.r1 + kCopy;
    ctx.r5 = kCopySize;
    ctx.lr = 0x8228BCB0;
    sub_825A7410(ctx, base);  // memcpy
    ctx.r11 = 0;
    PPC_STORE_U32(ctx.r31 + kZoneInside, ctx.r11);
    ctx.r11 = PPC_LOAD_U16(ctx.r31 + kRangesCount);
    if (Low(ctx.r11) == 0) {
        guest_frames::Close(ctx, base, kZoneUpdateFrame, 2);
        return;
    }
    ctx.r30 = 0;
    do {
        ctx.r12 = ctx.r31 + 4;
        ctx.r10 = ctx.r30;
        EntryItem(ctx, base, kRangesUsedHead - 4);
        ctx.r11 = ctx.r11 * kRangeSize;
        ctx.r11 = ctx.r11 + ctx.r31;
        ctx.r3 = ctx.r11 + kRangeItems;
        ctx.r4 = ctx.r1 + kCopy + 4;
        ctx.lr = 0x8228BD08;
        sub_820FE878(ctx, base);  // RouteRange::Update
        if (Low(ctx.r3) == 1) {
            ctx.r11 = 1;
            PPC_STORE_U32(ctx.r31 + kZoneInside, ctx.r11);
            ctx.r3 = 1;
            guest_frames::Close(ctx, base, kZoneUpdateFrame, 2);
            return;
        }
        ctx.r30 = Low(ctx.r30 + 1);
        ctx.r11 = PPC_LOAD_U16(ctx.r31 + kRangesCount);
    } while (Low(ctx.r30) < Low(ctx.r11));
    ctx.r3 = 0;
    guest_frames::Close(ctx, base, kZoneUpdateFrame, 2);
}

// sub_8228B4F8 Zone::IsInside(r3 zone): `inside`.
PPC_FUNC_IMPL(__imp__sub_8228B4F8) { ctx.r3 = PPC_LOAD_U32(ctx.r3 + kZoneInside); }

// sub_8228B608 TrackZones::TrackZones(r3 block): zone k's class record :=
// 0x82011AF0 + 12 k; r3 unchanged.
PPC_FUNC_IMPL(__imp__sub_8228B608) {
    ctx.r11 = ctx.r3 + kFirstZone;
    ctx.r10 = kClassHigh;
    ctx.r10 = ctx.r10 + kClass;
    ctx.ctr = track_zones::kZoneCount;
    do {
        PPC_STORE_U32(ctx.r11 + 0, ctx.r10);
        ctx.r10 = ctx.r10 + 12;
        ctx.r11 = ctx.r11 + kZoneSize;
        ctx.ctr = ctx.ctr - 1;
    } while (Low(ctx.ctr) != 0);
}

// sub_8228BD30 TrackZones::Update(r3 block): each zone's update in list
// order; r3 as the last one leaves it, the block when there are none.
// r31 block, r30 the zone's place.
PPC_FUNC_IMPL(__imp__sub_8228BD30) {
    // qel-fix: the title walks the list of whatever block it is given, the
    // one at guest 0 when there is none; a block of 0 answers 0 and writes
    // nothing.
    if (Low(ctx.r3) == 0) {
        ctx.r3 = 0;
        return;
    }
    guest_frames::Open(ctx, base, kOwnerUpdateFrame, 2);
    ctx.r31 = ctx.r3;
    ctx.r30 = 0;
    ctx.r11 = PPC_LOAD_U16(ctx.r31 + kZonesCount);
    while (Low(ctx.r30) < Low(ctx.r11)) {
        ctx.r12 = ctx.r31;
        ctx.r10 = ctx.r30;
        ZoneOfEntry(ctx, base);
        ClassTarget(ctx, base, 4);
        ctx.lr = 0x8228BDA4;
        PPC_CALL_INDIRECT_FUNC(ctx.ctr);
        ctx.r30 = Low(ctx.r30 + 1);
        ctx.r11 = PPC_LOAD_U16(ctx.r31 + kZonesCount);
    }
    guest_frames::Close(ctx, base, kOwnerUpdateFrame, 2);
}

// sub_8228BDD0 TrackZones::IsInside(r3 block, r4 place k): zone k's
// is-inside function in place of this one (r1, r4 and the link register as
// they came).
PPC_FUNC_IMPL(__imp__sub_8228BDD0) {
    // qel-fix: the title follows the list k entries whatever the block and
    // k; past the last entry that reaches the word before the list and calls
    // through a class record of garbage. A block of 0 answers 0, and a k
    // outside 0 to the zone count - 1 answers 0 with one error line.
    if (Low(ctx.r3) == 0) {
        ctx.r3 = 0;
        return;
    }
    ctx.r11 = PPC_LOAD_U16(ctx.r3 + kZonesCount);
    if (Low(ctx.r4) >= Low(ctx.r11)) {
        track_zones::ReportZonePlace(Low(ctx.r3), Low(ctx.r4), Low(ctx.r11));
        ctx.r3 = 0;
        return;
    }
    ctx.r12 = ctx.r3;
    ctx.r10 = ctx.r4;
    ZoneOfEntry(ctx, base);
    ClassTarget(ctx, base, 8);
    PPC_CALL_INDIRECT_FUNC(ctx.ctr);
}

// sub_8228B500 TrackZones::Destroy(): frees the block through the guest
// free and clears its word; r3 the block, 0 when there was none.
PPC_FUNC_IMPL(__imp__sub_8228B500) {
    guest_frames::Open(ctx, base, kDestroyFrame, 1);
    ctx.r11 = kBlockHigh;
    ctx.r31 = PPC_LOAD_U32(ctx.r11 + kBlock);
    if (Low(ctx.r31) != 0) {
        ctx.r3 = ctx.r31;
        ctx.lr = 0x8228B524;
        sub_825A9B58(ctx, base);  // free
        ctx.r11 = kBlockHigh;
        ctx.r10 = 0;
        PPC_STORE_U32(ctx.r11 + kBlock, ctx.r10);
    }
    ctx.r3 = ctx.r31;
    guest_frames::Close(ctx, base, kDestroyFrame, 1);
}

// sub_8228E788 TrackZones::Create(): allocates and constructs the block,
// names it in its word, picks the followed car, lists the 70 zones and runs
// each zone's set-up with the pair {k, vehicle}; r3 as the last set-up
// leaves it. r31 block, r30 the follower's slot, then k; r29 the vehicle.
PPC_FUNC_IMPL(__imp__sub_8228E788) {
    guest_frames::Open(ctx, base, kCreateFrame, 4);
    ctx.r3 = kBlockSize;
    ctx.lr = 0x8228E7A8;
    sub_825A6880(ctx, base);  // operator new
    ctx.r31 = ctx.r3;
    if (Low(ctx.r31) != 0) {
        ctx.lr = 0x8228E7B8;
        sub_8228B608(ctx, base);  // TrackZones::TrackZones
    } else {
        // qel-fix: the title only skips the constructor; then it resets a
        // list at guest 0 and its set-ups write 1.2 MB from guest 16. A
        // block of 0 ends the title with a clear line.
        track_zones::EndForNoZoneBlock();
    }
    ctx.r11 = kBlockHigh;
    PPC_STORE_U32(ctx.r11 + kBlock, ctx.r31);

    // Slot 1 with two local players, set-up origin 6, a current stage whose
    // first word is not 1 and the peer-socket word 0; slot 0 otherwise.
    ctx.r30 = 0;
    ctx.r11 = kRaceDataHigh;
    ctx.r28 = PPC_LOAD_U32(ctx.r11 + kRaceData);
    ctx.r10 = PPC_LOAD_U32(ctx.r28 + kLocalPlayers);
    if (Low(ctx.r10) == 2) {
        ctx.r10 = PPC_LOAD_U32(ctx.r28 + kSetupOrigin);
        if (Low(ctx.r10) == 6) {
            ctx.r5 = 0xFFFFFFFFFFFFFFFFull;
            ctx.r4 = ctx.r28 + kStages;
            ctx.r3 = ctx.r1 + kStageCopy;
            ctx.lr = 0x8228E800;
            sub_820FFD88(ctx, base);  // Stages::Copy
            ctx.r11 = PPC_LOAD_U32(ctx.r1 + kStageCopy);
            if (Low(ctx.r11) != 1) {
                ctx.r11 = kRaceDataHigh;
                ctx.r11 = PPC_LOAD_U32(ctx.r11 + kPeerSocket);
                if (Low(ctx.r11) == 0) ctx.r30 = 1;
            }
        }
    }
    ctx.r3 = ctx.r30;
    ctx.lr = 0x8228E828;
    sub_820C9718(ctx, base);  // Racers::Vehicle
    ctx.r29 = ctx.r3;

    // The zone list reset: 128 slots chained with items 0 to 127, all free.
    ctx.r11 = 0;
    ctx.r10 = ctx.r31;
    do {
        ctx.r9 = ctx.r11 + 1;
        if (Low(ctx.r9) == 128) ctx.r9 = 0xFFFFFFFFFFFFFFFFull;
        PPC_STORE_U16(ctx.r10 + 0, ctx.r9);
        PPC_STORE_U16(ctx.r10 + 2, ctx.r11);
        ctx.r10 = ctx.r10 + 4;
        ctx.r11 = ctx.r11 + 1;
    } while (Low(ctx.r11) < 128);
    ctx.r11 = 0;
    ctx.r10 = 0xFFFFFFFFFFFFFFFFull;
    PPC_STORE_U16(ctx.r31 + kZonesFree, ctx.r11);
    PPC_STORE_U16(ctx.r31 + kZonesFree + 2, ctx.r10);
    PPC_STORE_U16(ctx.r31 + kZonesUsedHead, ctx.r10);
    PPC_STORE_U16(ctx.r31 + kZonesUsedHead + 2, ctx.r10);
    PPC_STORE_U16(ctx.r31 + kZonesCount, ctx.r11);

    // Zone 0 at place 0, then each zone appended.
    ctx.r11 = ctx.r31 + kFirstZone;
    PPC_STORE_U32(ctx.r1 + kInsertValue, ctx.r11);
    ctx.r5 = 0;
    ctx.r4 = ctx.r1 + kInsertValue;
    ctx.r3 = ctx.r31;
    ctx.lr = 0x8228E8F0;
    sub_8228BC18(ctx, base);  // List128::Insert
    ctx.r30 = 1;
    do {
        ctx.r11 = ctx.r30 * kZoneSize;
        ctx.r11 = ctx.r11 + ctx.r31;
        ctx.r11 = ctx.r11 + kFirstZone;
        PPC_STORE_U32(ctx.r1 + kInsertValue, ctx.r11);
        ctx.r5 = PPC_LOAD_U16(ctx.r31 + kZonesCount);
        ctx.r4 = ctx.r1 + kInsertValue;
        ctx.r3 = ctx.r31;
        ctx.lr = 0x8228E924;
        sub_8228BC18(ctx, base);  // List128::Insert
        ctx.r30 = Low(ctx.r30 + 1);
    } while (Low(ctx.r30) < track_zones::kZoneCount);

    // Each zone's set-up, called through its class record.
    ctx.r30 = 0;
    do {
        ctx.r12 = ctx.r31;
        ctx.r10 = ctx.r30;
        ZoneOfEntry(ctx, base);
        PPC_STORE_U32(ctx.r1 + kPair, ctx.r30);
        PPC_STORE_U32(ctx.r1 + kPair + 4, ctx.r29);
        ctx.r4 = ctx.r1 + kPair;
        ClassTarget(ctx, base, 0);
        ctx.lr = 0x8228F078;
        PPC_CALL_INDIRECT_FUNC(ctx.ctr);
        ctx.r30 = Low(ctx.r30 + 1);
    } while (Low(ctx.r30) < track_zones::kZoneCount);
    guest_frames::Close(ctx, base, kCreateFrame, 4);
}
