// Translated functions: the virtual racers.
//
//   sub_82173E28 VirtualRacers::Update          every racer without a vehicle advances on the route
//   sub_821737F8 VirtualRacers::RelocateToZone  a waiting rival moved to a zone's entry section
//
// A racer that holds a vehicle takes its vehicle's route position and the
// progress K0 (0x82000A34), and its vehicle slot word counts the tick. One
// without a vehicle gains K1 (0x82000A30) of progress a tick and moves one
// slice along the route (Race::NormalizePositionForRacer, sub_82170F90)
// each time its progress reaches its pace. Two zones of the route can each
// be kept supplied with one rival of the zone's data-table kind: while a
// zone is enabled in the race set-up's flags and none of its kind is on the
// zone's sections, RelocateToZone moves one such racer to the zone's entry
// section, out of the followed car's sight.
#include "qel_pch.h"

#include <string>

#include "base/log.h"
#include "guest_frames.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "race_data_halves.h"
#include "racers_refusal.h"
#include "records/data_tables.h"
#include "records/race_data.h"
#include "records/race_object.h"

using namespace ppc_ops;

// Vehicle::GetDistancePerFrame, Vehicle::Identity, Vehicle::Get,
// TrackRoute::SlicePoint, DataTables::Item, RoadKinds::Compatible,
// Race::FarRacersAround, Race::NormalizePositionForRacer, RelocateToZone.
PPC_FUNC(sub_820C0150);
PPC_FUNC(sub_820C0168);
PPC_FUNC(sub_820C0468);
PPC_FUNC(sub_820F9768);
PPC_FUNC(sub_82117178);
PPC_FUNC(sub_82170860);
PPC_FUNC(sub_82170920);
PPC_FUNC(sub_82170F90);
PPC_FUNC(sub_821737F8);

namespace {

namespace rd = race_data;
namespace ro = race_object;
namespace re = racer_entry;
namespace halves = race_data_halves;

// lis r11,-32148: the race data's pointer word, and the route object whose
// word +0 is the route record's address.
constexpr uint64_t kGlobalsHigh = halves::kGlobalsHigh;
constexpr int32_t kRaceDataLow = halves::kPointer;
constexpr int32_t kRouteLow = 23312;  // 0x826C5B10
static_assert(static_cast<uint32_t>(kGlobalsHigh + kRouteLow) == 0x826C5B10u);
// The route record's slice length and section table; a section's road kind.
constexpr int32_t kRouteSliceLength = 8, kRouteSections = 12, kSectionRoadKind = 3;

// The constants: lis r11,-32256 for the low page, lis r10,-32255 with a
// negative displacement for the others.
constexpr uint64_t kHigh2 = 0xFFFFFFFF82010000ull;
constexpr int32_t kPaceFactor = -26156;      // F30 0x820099D4
constexpr int32_t kLeastDistance = -26160;   // KZ 0x820099D0
constexpr int32_t kFarBehindFactor = 0x21E8;  // F25 0x820021E8
constexpr int32_t kFarAheadFactor = 0x1070;   // F26 0x82001070
constexpr int32_t kFarBothFactor = 0x29F0;    // F27 0x820029F0
static_assert(static_cast<uint32_t>(kHigh2 + kPaceFactor) == 0x820099D4u);
static_assert(static_cast<uint32_t>(kHigh2 + kLeastDistance) == 0x820099D0u);

// The vehicle's words: its rigid body (position at +208), its spawn word.
constexpr int32_t kVehicleBody = 336, kBodyPosition = 208, kVehicleWord6168 = 6168;
constexpr int32_t kIdentityPosition = 4;
// The data-table item's kind byte; the zone kinds.
constexpr int32_t kItemKind = 36;
constexpr uint32_t kKindZoneY = 2, kKindZoneX = 3;
// qel-fix: the title took any non-negative index (up to 32,767 as a low
// half in RelocateToZone and Update's occupied walk, up to 2^31 - 1 as the
// whole word for the step's racer kind) and read an item that far past the
// data table's items (the loaded table holds data_tables::kLoadedItemCount).
// Such an index is taken as none, with one line per race.
constexpr int32_t kItemLimit = static_cast<int32_t>(data_tables::kLoadedItemCount);

// The set-up flags' zone bits.
constexpr uint32_t kZoneXBit = 0x20, kZoneYBit = 0x10;
// Flags that keep an entry out of the occupied test and out of the pass.
constexpr uint32_t kNotOccupying = re::kExcludedB | re::kExcludedA | re::kChosenFirst | re::kFollowed;
constexpr uint32_t kNotAdvanced = re::kExcludedA | re::kExcludedB;
constexpr int32_t kFullMain = 4;

// The zones' section sets, inclusive ranges.
struct Range {
    int32_t first, last;
};
struct Zone {
    std::initializer_list<Range> occupied;
    int32_t entry_on_kind1, entry_otherwise;
    std::initializer_list<Range> never_from;
    uint32_t excluded_road_kind;
};
const Zone kZoneX{{{187, 188}, {193, 194}, {251, 253}},
                  252,
                  194,
                  {{79, 86}, {187, 188}, {191, 192}, {194, 194}, {251, 253}, {256, 257}},
                  12};
const Zone kZoneY{{{200, 203}, {258, 261}},
                  259,
                  201,
                  {{46, 52}, {193, 194}, {197, 198}, {201, 203}, {258, 261}, {263, 265}},
                  11};

bool InRanges(int32_t section, std::initializer_list<Range> ranges) {
    for (const Range& range : ranges)
        if (section >= range.first && section <= range.last) return true;
    return false;
}

// r3 := the road kind of section r3 (byte +3 of its section record).
void RoadKindOf(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = kGlobalsHigh;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kRouteLow);
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kRouteSections);
    ctx.r10 = ctx.r3 << 2;  // rlwinm r10,r3,2,0,29 of the sign-extended section
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + ctx.r10);
    ctx.r3 = PPC_LOAD_U8(ctx.r11 + kSectionRoadKind);
}

// The line, once per function and race, for a car entry naming an item past
// the table; the caller then takes the entry as naming none.
void ReportItemPastTable(const char* function, uint32_t entry, int32_t index) {
    if (racers_refusal::g_latches.First(std::string("item:") + function))
        base::Log(base::LogLevel::kError,
                  "{}: the racer entry at 0x{:08X} names data-table item {}, beyond the table's {}; it is taken as "
                  "none",
                  function, entry, index, kItemLimit);
}

// r3 := the word +3912 of entry r3's car entry (race data +48 + 3,936 x the
// entry's car entry index).
void ItemWordOf(PPCContext& ctx, uint8_t* base, uint64_t entry) {
    ctx.r11 = kGlobalsHigh;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kRaceDataLow);
    ctx.r10 = PPC_LOAD_U32(entry + re::kCarEntry);
    ctx.r10 = Mulli(ctx.r10, rd::car_entry::kSize);
    ctx.r11 = ctx.r11 + ctx.r10;
    ctx.r3 = PPC_LOAD_U32(ctx.r11 + rd::kRacers + rd::car_entry::kRacerId);
}

// VirtualRacers::Update's frame: 176 bytes, the followed road kind at +80,
// the zone Y and X flag words at +84 and +88, the entry index word that
// Race::FarRacersAround reads at +92; the saved registers above them
// (f30 at +96, f31 at +104, r25 to r31 at +112..+167, the link word at
// +168). r31 race, r30 followed entry, r29 its vehicle, r28 its body
// position, r27 full, r26 the entry, r25 its index; f31 the slice length,
// f30 the pace.
// qel-fix: a 160-byte frame put the four words on the saved f30 and f31, so
// the caller's f30 and f31 came back as those words.
constexpr uint32_t kUpdateFrame = 176;
constexpr unsigned kUpdateGprs = 7, kUpdateFprs = 2;
constexpr int32_t kRoadKindWord = 80, kZoneYWord = 84, kZoneXWord = 88, kIndexWord = 92;

// RelocateToZone's frame: 144 bytes, the slice point at +80..+95, the saved
// r27 to r31 above it (+96..+135) and the link word at +136. r31 entry, r30
// the followed body position, r29 the road kind word, r28 the zone's flag
// word, r27 the entry's road kind.
// qel-fix: a 128-byte frame put the slice point on the saved r27 and r28, so
// the caller (VirtualRacers::Update: full, the followed body position) got
// the point's words back after any same-road distance check.
constexpr uint32_t kRelocateFrame = 144;
constexpr unsigned kRelocateGprs = 5;
constexpr int32_t kSlicePoint = 80;

}  // namespace

// VirtualRacers::RelocateToZone(r3 entry, r4 followed body position, r5 the
// followed road kind word, r6 the zone Y flag word, r7 the zone X flag word).
PPC_FUNC_IMPL(__imp__sub_821737F8) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kRelocateFrame, kRelocateGprs);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r29 = ctx.r5;
    ctx.r28 = ctx.r6;
    ctx.r27 = ctx.r7;
    ItemWordOf(ctx, base, ctx.r31);
    ctx.r3 = SignHalf(ctx.r3);  // extsh: the low half as the item index
    const Zone* zone = nullptr;
    if (S32(ctx.r3) >= 0) {
        if (S32(ctx.r3) >= kItemLimit) {
            ReportItemPastTable("VirtualRacers::RelocateToZone", U32(ctx.r31), S32(ctx.r3));
        } else {
            ctx.lr = 0x82173838;
            sub_82117178(ctx, base);  // DataTables::Item
            ctx.r11 = PPC_LOAD_U8(ctx.r3 + kItemKind);
            if (U32(ctx.r11) == kKindZoneY) {
                zone = &kZoneY;
            } else if (U32(ctx.r11) == kKindZoneX) {
                zone = &kZoneX;
                ctx.r28 = ctx.r27;
            }
        }
    }
    if (zone != nullptr && PPC_LOAD_U32(ctx.r28 + 0) != 0) {
        ctx.r3 = SignHalf(PPC_LOAD_U16(ctx.r31 + re::kSection));
        RoadKindOf(ctx, base);
        ctx.r27 = ctx.r3;
        ctx.r10 = SignHalf(PPC_LOAD_U16(ctx.r31 + re::kSection));
        bool move = U32(ctx.r27) != zone->excluded_road_kind && !InRanges(S32(ctx.r10), zone->never_from);
        if (move && U32(ctx.r27) == PPC_LOAD_U32(ctx.r29 + 0)) {
            // The same road as the followed car: only out of its sight.
            ctx.r6 = SignHalf(PPC_LOAD_U16(ctx.r31 + re::kSlice));
            ctx.r5 = SignHalf(PPC_LOAD_U16(ctx.r31 + re::kSection));
            ctx.r4 = 0;
            ctx.r3 = ctx.r1 + kSlicePoint;
            ctx.lr = 0x82173A0C;
            sub_820F9768(ctx, base);  // TrackRoute::SlicePoint
            ctx.f0 = Lfs(base, ctx.r1 + kSlicePoint + 0);
            ctx.f13 = Lfs(base, ctx.r30 + 0);
            ctx.f12 = Lfs(base, ctx.r1 + kSlicePoint + 8);
            ctx.f11 = Lfs(base, ctx.r30 + 8);
            ctx.f0 = Fsubs(ctx.f0, ctx.f13);    // dx
            ctx.f12 = Fsubs(ctx.f12, ctx.f11);  // dz
            ctx.f0 = Fmuls(ctx.f0, ctx.f0);
            ctx.f0 = Fmadds(ctx.f12, ctx.f12, ctx.f0);  // d2
            ctx.r11 = kHigh2;
            ctx.f13 = Lfs(base, ctx.r11 + kLeastDistance);
            Fcmpu(ctx.cr6, ctx.f13, ctx.f0);
            if (ctx.cr6.gt) move = false;
        }
        if (move) {
            ctx.r11 = PPC_LOAD_U32(ctx.r29 + 0);
            ctx.r10 = U32(ctx.r11) == 1 ? zone->entry_on_kind1 : zone->entry_otherwise;
            PPC_STORE_U16(ctx.r31 + re::kSection, ctx.r10);
            ctx.r9 = 0;
            PPC_STORE_U16(ctx.r31 + re::kSlice, ctx.r9);
            PPC_STORE_U32(ctx.r28 + 0, ctx.r9);
        }
    }
    guest_frames::Close(ctx, base, kRelocateFrame, kRelocateGprs);
}

// VirtualRacers::Update(r3 race object, r4 followed entry).
PPC_FUNC_IMPL(__imp__sub_82173E28) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kUpdateFrame, kUpdateGprs, kUpdateFprs);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    // The followed car: its vehicle, its route position's road kind, its
    // body position.
    ctx.r3 = SignWord(PPC_LOAD_U32(ctx.r30 + re::kVehicle));
    ctx.lr = 0x82173E50;
    sub_820C0468(ctx, base);  // Vehicle::Get
    ctx.r29 = ctx.r3;
    ctx.lr = 0x82173E5C;
    sub_820C0168(ctx, base);  // Vehicle::Identity
    ctx.r3 = SignHalf(PPC_LOAD_U16(ctx.r3 + kIdentityPosition));
    RoadKindOf(ctx, base);
    PPC_STORE_U32(ctx.r1 + kRoadKindWord, ctx.r3);
    ctx.r11 = PPC_LOAD_U32(ctx.r29 + kVehicleBody);
    ctx.r28 = ctx.r11 + kBodyPosition;
    // The zones' flags from the set-up's flags word; full = four main racers.
    ctx.r11 = kGlobalsHigh;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kRaceDataLow);
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + rd::kSetupFlags);
    ctx.r10 = Rlwinm(ctx.r11, 27, 31, 31);  // bit 0x20
    ctx.r9 = Rlwinm(ctx.r11, 28, 31, 31);   // bit 0x10
    PPC_STORE_U32(ctx.r1 + kZoneXWord, ctx.r10);
    PPC_STORE_U32(ctx.r1 + kZoneYWord, ctx.r9);
    ctx.r27 = S32(PPC_LOAD_U32(ctx.r31 + ro::kActiveMain)) == kFullMain ? 1 : 0;

    // The zones that already hold a rival of their kind.
    if ((ctx.r10 | ctx.r9) != 0) {
        ctx.r26 = ctx.r31 + ro::kEntries;
        for (ctx.r25 = 0; S32(ctx.r25) < S32(PPC_LOAD_U32(ctx.r31 + ro::kMainCount)); ctx.r25 = ctx.r25 + 1,
            ctx.r26 = ctx.r26 + re::kSize) {
            if ((PPC_LOAD_U32(ctx.r1 + kZoneXWord) | PPC_LOAD_U32(ctx.r1 + kZoneYWord)) == 0) break;
            ItemWordOf(ctx, base, ctx.r26);
            ctx.r3 = SignHalf(ctx.r3);
            if (S32(ctx.r3) < 0) continue;
            ctx.r11 = PPC_LOAD_U32(ctx.r26 + re::kFlags);
            if ((ctx.r11 & kNotOccupying) != 0) continue;
            // qel-fix: an index past the loaded items is taken as none (the
            // title read an item that far past the table).
            if (S32(ctx.r3) >= kItemLimit) {
                ReportItemPastTable("VirtualRacers::Update", U32(ctx.r26), S32(ctx.r3));
                continue;
            }
            ctx.lr = 0x82173F4C;
            sub_82117178(ctx, base);  // DataTables::Item
            ctx.r11 = PPC_LOAD_U8(ctx.r3 + kItemKind);
            ctx.r10 = SignHalf(PPC_LOAD_U16(ctx.r26 + re::kSection));
            ctx.r9 = 0;
            if (InRanges(S32(ctx.r10), kZoneX.occupied) && U32(ctx.r11) == kKindZoneX)
                PPC_STORE_U32(ctx.r1 + kZoneXWord, ctx.r9);
            if (InRanges(S32(ctx.r10), kZoneY.occupied) && U32(ctx.r11) == kKindZoneY)
                PPC_STORE_U32(ctx.r1 + kZoneYWord, ctx.r9);
        }
    }

    // Every entry, the entry count read again after each.
    ctx.r26 = ctx.r31 + ro::kEntries;
    for (ctx.r25 = 0; S32(ctx.r25) < S32(PPC_LOAD_U32(ctx.r31 + ro::kMainCount));
         ctx.r25 = ctx.r25 + 1, ctx.r26 = ctx.r26 + re::kSize) {
        ctx.r11 = PPC_LOAD_U32(ctx.r26 + re::kFlags);
        if ((ctx.r11 & kNotAdvanced) != 0) continue;
        if ((ctx.r11 & re::kHasVehicle) != 0) {
            // Kept in step with its car; its vehicle slot counts the tick.
            ctx.r3 = SignWord(PPC_LOAD_U32(ctx.r26 + re::kVehicle));
            ctx.lr = 0x82173FB4;
            sub_820C0468(ctx, base);  // Vehicle::Get
            ctx.lr = 0x82173FBC;
            sub_820C0168(ctx, base);  // Vehicle::Identity
            ctx.r11 = PPC_LOAD_U32(ctx.r3 + kIdentityPosition);
            PPC_STORE_U32(ctx.r26 + re::kSection, ctx.r11);
            ctx.r11 = kConstantsHigh;
            ctx.r10 = PPC_LOAD_U32(ctx.r11 + kZero);
            PPC_STORE_U32(ctx.r26 + re::kProgress, ctx.r10);
            ctx.r11 = PPC_LOAD_U32(ctx.r26 + re::kVehicle);
            ctx.r11 = (ctx.r11 << 2) & 0xFFFFFFFFu;
            ctx.r11 = ctx.r11 + ctx.r31 + ro::kSlots;
            ctx.r10 = PPC_LOAD_U32(ctx.r11 + 0);
            ctx.r10 = U32(ctx.r10 + 1);
            if (S32(ctx.r10) > ro::kSlotWrapAbove) ctx.r10 = ro::kSlotWrapTo;
            PPC_STORE_U32(ctx.r11 + 0, ctx.r10);
            continue;
        }
        ctx.r11 = kConstantsHigh;
        ctx.f0 = Lfs(base, ctx.r26 + re::kProgress);
        ctx.f13 = Lfs(base, ctx.r11 + kOne);
        ctx.f0 = Fadds(ctx.f0, ctx.f13);
        Stfs(base, ctx.r26 + re::kProgress, ctx.f0);
        ctx.r7 = ctx.r1 + kZoneXWord;
        ctx.r6 = ctx.r1 + kZoneYWord;
        ctx.r5 = ctx.r1 + kRoadKindWord;
        ctx.r4 = ctx.r28;
        ctx.r3 = ctx.r26;
        ctx.lr = 0x82174018;
        sub_821737F8(ctx, base);  // VirtualRacers::RelocateToZone

        // The pace: the followed car's own pace while it drives the race's
        // four-car group, the route's otherwise, slowed or sped by the far
        // racers around.
        ctx.r11 = kGlobalsHigh;
        ctx.r11 = PPC_LOAD_U32(ctx.r11 + kRouteLow);
        ctx.f31 = Lfs(base, ctx.r11 + kRouteSliceLength);  // L
        bool own_pace = false;
        if (U32(ctx.r27) != 0 && (PPC_LOAD_U32(ctx.r30 + re::kFlags) & re::kFromCarEntry) != 0) {
            ctx.r3 = SignHalf(PPC_LOAD_U16(ctx.r26 + re::kSection));
            RoadKindOf(ctx, base);
            ctx.r4 = ctx.r3;
            ctx.r3 = PPC_LOAD_U32(ctx.r1 + kRoadKindWord);
            ctx.lr = 0x82174060;
            sub_82170860(ctx, base);  // RoadKinds::Compatible
            own_pace = (ctx.r3 & 0xFF) != 0;
        }
        ctx.r10 = kHigh2;
        if (own_pace) {
            ctx.f0 = Lfs(base, ctx.r10 + kPaceFactor);
            ctx.f30 = Fmuls(ctx.f31, ctx.f0);
            if (PPC_LOAD_U32(ctx.r29 + kVehicleWord6168) == 0) {
                ctx.r3 = ctx.r29;
                ctx.lr = 0x82174084;
                sub_820C0150(ctx, base);  // Vehicle::GetDistancePerFrame: f1
                ctx.r11 = kConstantsHigh;
                ctx.f0 = Lfs(base, ctx.r11 + kZero);
                Fcmpu(ctx.cr6, ctx.f1, ctx.f0);
                if (!ctx.cr6.eq) ctx.f30 = Fdivs(ctx.f31, ctx.f1);
            }
        } else {
            ctx.f0 = Lfs(base, ctx.r10 + kPaceFactor);
            ctx.f30 = Fmuls(ctx.f31, ctx.f0);
            PPC_STORE_U32(ctx.r1 + kIndexWord, ctx.r25);
            ctx.r4 = ctx.r1 + kIndexWord;
            ctx.r3 = ctx.r31;
            ctx.lr = 0x821740D0;
            sub_82170920(ctx, base);  // Race::FarRacersAround
            ctx.r11 = kConstantsHigh;
            switch (U32(ctx.r3)) {
                case 1:
                    ctx.f30 = Fmuls(ctx.f30, Lfs(base, ctx.r11 + kFarBehindFactor));
                    break;
                case 2:
                    ctx.f30 = Fmuls(ctx.f30, Lfs(base, ctx.r11 + kFarAheadFactor));
                    break;
                case 3:
                    ctx.f30 = Fmuls(ctx.f30, Lfs(base, ctx.r11 + kFarBothFactor));
                    break;
                default:
                    break;
            }
        }
        ctx.f0 = Lfs(base, ctx.r26 + re::kProgress);
        Fcmpu(ctx.cr6, ctx.f0, ctx.f30);
        if (ctx.cr6.lt) continue;
        // One slice on, as the racer's kind drives the forks.
        ItemWordOf(ctx, base, ctx.r26);
        if (S32(ctx.r3) >= kItemLimit) {
            // qel-fix: an index past the loaded items is taken as none, the
            // kind -1 (the title read an item that far past the table).
            ReportItemPastTable("VirtualRacers::Update", U32(ctx.r26), S32(ctx.r3));
            ctx.r3 = 0xFFFFFFFFFFFFFFFFull;
        }
        if (S32(ctx.r3) < 0) {
            ctx.r5 = 0xFFFFFFFFFFFFFFFFull;
        } else {
            ctx.lr = 0x82174118;
            sub_82117178(ctx, base);  // DataTables::Item
            ctx.r5 = PPC_LOAD_U8(ctx.r3 + kItemKind);
        }
        ctx.r4 = 1;
        ctx.r3 = ctx.r26 + re::kSection;
        ctx.lr = 0x8217412C;
        sub_82170F90(ctx, base);  // Race::NormalizePositionForRacer
        ctx.f0 = Lfs(base, ctx.r26 + re::kProgress);
        ctx.f0 = Fsubs(ctx.f0, ctx.f30);
        Stfs(base, ctx.r26 + re::kProgress, ctx.f0);
    }
    guest_frames::Close(ctx, base, kUpdateFrame, kUpdateGprs, kUpdateFprs);
}
