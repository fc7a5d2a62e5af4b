// Translated functions: the race set-up table and the set-up records.
// RaceSetups::Lookup (sub_820FFF50) copies one 184-byte entry of the
// constant table of 23 set-ups (which the program writes at the title's
// start); RaceSetup::Fill (sub_82101A10) and
// RaceSetup::SetDefault (sub_82101990, Fill with key 0 and the entry's own
// type, inlined) write a 20-byte set-up record from an entry looked up into
// their frame, its last pair through Pairs::Last (sub_820FFEB0, whose
// override runs the accessors' native while native_vehicle_accessors is on);
// RaceSetup::MapMode14To19 (sub_82101630) picks a key for modes 14 to 19;
// RaceSetups::StartForType (sub_82101A98) gives a set-up type's start
// position, the first pair of an entry for types 14 to 42.
//
// Translated only. Integer code: the entries' floats move as words.
#include "qel_pch.h"

#include "base/log.h"
#include "guest_frames.h"
#include "ppc_int_ops.h"
#include "records/race_data.h"

using namespace ppc_ops;

namespace {

namespace setup = race_data::race_setup;
namespace entry = race_data::setup_entry;

// The table's address as lis r11,-32254; addi r11,r11,-26112 form it. The
// address is chosen: no address is known for the title's own table, so the
// program writes the table there at the title's start.
constexpr uint64_t kTableHigh = 0xFFFFFFFF82020000ull;
constexpr int32_t kTableLow = static_cast<int32_t>(entry::kTable) - static_cast<int32_t>(0x82020000u);
static_assert(static_cast<uint32_t>(kTableHigh + kTableLow) == entry::kTable);

// An entry is copied as 46 words.
constexpr uint32_t kEntryWords = entry::kSize / 4;

// Fill and SetDefault: 304 bytes, r31 (the record) and r30 (the key) saved,
// the looked-up entry at +80 and Pairs::Last's pair at +264.
// StartForType: 272 bytes, no register saved, the entry at +80.
constexpr uint32_t kFillFrame = 304;
constexpr unsigned kFillSaves = 2;
constexpr int32_t kLocalEntry = 80;
constexpr int32_t kLocalPair = 264;
constexpr uint32_t kStartFrame = 272;

// The key couples 11/12 .. 21/22 that modes 14 to 19 (and start types 14 to
// 19) take the first of: 11 + 2 (mode - 14).
constexpr int32_t kFirstCoupledMode = 14;
constexpr uint32_t kLastCoupledStep = 5;
constexpr int32_t kFirstCoupledKey = 11;
constexpr int32_t kNoCoupleKey = 8;

// Start types 20 to 42 take entry (type - 20), 20 + key being an entry's own type.
constexpr int32_t kOwnTypeBase = 20;

}  // namespace

// sub_820FFF50 RaceSetups::Lookup(r3 destination, r4 key): a leaf; the 46
// words of table entry `key` to the destination, first word first.
PPC_FUNC_IMPL(__imp__sub_820FFF50) {
    // qel-fix: the key comes from the race data and from saved set-ups, which
    // the save image brings in; past key 22 the title copies whatever follows
    // the table. Such a key is refused with an error line and entry 0 is
    // copied in its place.
    if (U32(ctx.r4) > setup::kLastKey) {
        base::Log(base::LogLevel::kError, "RaceSetups::Lookup: set-up key {} has no table entry; entry 0 is copied",
                  S32(ctx.r4));
        ctx.r4 = 0;
    }
    ctx.r11 = kTableHigh;                   // lis r11,-32254
    ctx.r10 = Mulli(ctx.r4, entry::kSize);  // mulli r10,r4,184
    ctx.r11 = ctx.r11 + kTableLow;          // addi r11,r11,-26112
    ctx.r11 = ctx.r11 + ctx.r10;            // add r11,r11,r10
    ctx.r10 = ctx.r3;                       // mr r10,r3
    ctx.r9 = kEntryWords;                   // li r9,46
    ctx.ctr = ctx.r9;                       // mtctr r9
    do {
        ctx.r9 = PPC_LOAD_U32(U32(ctx.r11));  // lwz r9,0(r11)
        ctx.r11 = ctx.r11 + 4;                // addi r11,r11,4
        PPC_STORE_U32(U32(ctx.r10), ctx.r9);  // stw r9,0(r10)
        ctx.r10 = ctx.r10 + 4;                // addi r10,r10,4
        ctx.ctr = ctx.ctr - 1;                // bdnz
    } while (U32(ctx.ctr) != 0);
}

// sub_82101990 RaceSetup::SetDefault(r3 record): RaceSetup::Fill (record, 0,
// 48) inlined: key 0, type 20, entry 0's first pair and its last pair. The
// flags word +16 is left alone.
PPC_FUNC_IMPL(__imp__sub_82101990) {
    guest_frames::Open(ctx, base, kFillFrame, kFillSaves);
    ctx.r31 = ctx.r3;                                     // mr r31,r3
    ctx.r30 = 0;                                          // li r30,0
    ctx.r11 = kOwnTypeBase;                               // li r11,20
    PPC_STORE_U32(U32(ctx.r31) + setup::kKey, ctx.r30);   // stw r30,0(r31)
    PPC_STORE_U32(U32(ctx.r31) + setup::kType, ctx.r11);  // stw r11,4(r31)
    ctx.r4 = ctx.r30;                                     // mr r4,r30
    ctx.r3 = ctx.r1 + kLocalEntry;                        // addi r3,r1,80
    ctx.lr = 0x821019C0;
    sub_820FFF50(ctx, base);                                            // RaceSetups::Lookup
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r1) + kLocalEntry + entry::kPairs);  // lwz r11,80(r1)
    PPC_STORE_U32(U32(ctx.r31) + setup::kFirstPair, ctx.r11);           // stw r11,8(r31)
    ctx.r4 = ctx.r1 + kLocalEntry + entry::kPairs;                      // addi r4,r1,80
    ctx.r3 = ctx.r1 + kLocalPair;                                       // addi r3,r1,264
    ctx.lr = 0x821019D4;
    sub_820FFEB0(ctx, base);                                      // Pairs::Last
    ctx.r11 = PPC_LOAD_U16(U32(ctx.r1) + kLocalPair + 0);         // lhz r11,264(r1)
    ctx.r10 = PPC_LOAD_U16(U32(ctx.r1) + kLocalPair + 2);         // lhz r10,266(r1)
    PPC_STORE_U16(U32(ctx.r31) + setup::kLastPair + 0, ctx.r11);  // sth r11,12(r31)
    PPC_STORE_U16(U32(ctx.r31) + setup::kLastPair + 2, ctx.r10);  // sth r10,14(r31)
    guest_frames::Close(ctx, base, kFillFrame, kFillSaves);
}

// sub_82101A10 RaceSetup::Fill(r3 record, r4 key, r5 type): +0 the key, +4
// the type (key + 20 for type 48), +8 the entry's first pair, +12 and +14 the
// halves of its last pair. The flags word +16 is left alone.
PPC_FUNC_IMPL(__imp__sub_82101A10) {
    guest_frames::Open(ctx, base, kFillFrame, kFillSaves);
    ctx.r31 = ctx.r3;                                          // mr r31,r3
    ctx.r30 = ctx.r4;                                          // mr r30,r4
    PPC_STORE_U32(U32(ctx.r31) + setup::kKey, ctx.r30);        // stw r30,0(r31)
    if (S32(ctx.r5) == static_cast<int32_t>(setup::kOwnType))  // cmpwi cr6,r5,48; bne cr6
        ctx.r5 = ctx.r30 + kOwnTypeBase;                       // addi r5,r30,20
    PPC_STORE_U32(U32(ctx.r31) + setup::kType, ctx.r5);        // stw r5,4(r31)
    ctx.r4 = ctx.r30;                                          // mr r4,r30
    ctx.r3 = ctx.r1 + kLocalEntry;                             // addi r3,r1,80
    ctx.lr = 0x82101A48;
    sub_820FFF50(ctx, base);                                            // RaceSetups::Lookup
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r1) + kLocalEntry + entry::kPairs);  // lwz r11,80(r1)
    PPC_STORE_U32(U32(ctx.r31) + setup::kFirstPair, ctx.r11);           // stw r11,8(r31)
    ctx.r4 = ctx.r1 + kLocalEntry + entry::kPairs;                      // addi r4,r1,80
    ctx.r3 = ctx.r1 + kLocalPair;                                       // addi r3,r1,264
    ctx.lr = 0x82101A5C;
    sub_820FFEB0(ctx, base);                                      // Pairs::Last
    ctx.r11 = PPC_LOAD_U16(U32(ctx.r1) + kLocalPair + 0);         // lhz r11,264(r1)
    ctx.r10 = PPC_LOAD_U16(U32(ctx.r1) + kLocalPair + 2);         // lhz r10,266(r1)
    PPC_STORE_U16(U32(ctx.r31) + setup::kLastPair + 0, ctx.r11);  // sth r11,12(r31)
    PPC_STORE_U16(U32(ctx.r31) + setup::kLastPair + 2, ctx.r10);  // sth r10,14(r31)
    guest_frames::Close(ctx, base, kFillFrame, kFillSaves);
}

// sub_82101630 RaceSetup::MapMode14To19(r3 mode, r4 base): a leaf; base +
// 11 + 2 (mode - 14) for modes 14 to 19, else 8.
PPC_FUNC_IMPL(__imp__sub_82101630) {
    ctx.r11 = ctx.r3 - kFirstCoupledMode;   // addi r11,r3,-14
    if (U32(ctx.r11) > kLastCoupledStep) {  // cmplwi cr6,r11,5; bgt cr6
        ctx.r3 = kNoCoupleKey;              // li r3,8
        return;
    }
    ctx.r11 = Rlwinm(ctx.r11, 1, 0, 30);  // slwi r11,r11,1
    ctx.r11 = ctx.r11 + ctx.r4;           // add r11,r11,r4
    ctx.r3 = ctx.r11 + kFirstCoupledKey;  // addi r3,r11,11
}

// sub_82101A98 RaceSetups::StartForType(r3 type): the start position as one
// word, section in the high half. Types 20 to 42 take the first pair of entry
// (type - 20) and 14 to 19 that of entry 11, 13, .., 21, looked up into the
// frame; types 1 to 13 and 43 to 46 are fixed positions; any other type
// {135, 0}.
PPC_FUNC_IMPL(__imp__sub_82101A98) {
    guest_frames::Open(ctx, base, kStartFrame, 0);
    ctx.r11 = ctx.r3 - kOwnTypeBase;       // addi r11,r3,-20
    ctx.r10 = ctx.r3 - kFirstCoupledMode;  // addi r10,r3,-14
    if (U32(ctx.r11) <= setup::kLastKey ||
        U32(ctx.r10) <= kLastCoupledStep) {  // cmplwi cr6,r11,22; ble cr6; cmplwi cr6,r10,5; bgt cr6
        if (U32(ctx.r11) <= setup::kLastKey) {
            ctx.r4 = ctx.r11;  // mr r4,r11
        } else {
            ctx.r10 = Rlwinm(ctx.r10, 1, 0, 30);  // slwi r10,r10,1
            ctx.r4 = ctx.r10 + kFirstCoupledKey;  // addi r4,r10,11
        }
        ctx.r3 = ctx.r1 + kLocalEntry;  // addi r3,r1,80
        ctx.lr = 0x82101AD0;
        sub_820FFF50(ctx, base);                                           // RaceSetups::Lookup
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r1) + kLocalEntry + entry::kPairs);  // lwz r3,80(r1)
        guest_frames::Close(ctx, base, kStartFrame, 0);
        return;
    }
    // The fixed positions: cmplwi cr6,r3,46; bgt cr6: the default; else the
    // jump table over 0 to 46.
    switch (U32(ctx.r3) <= 46 ? U32(ctx.r3) : 0) {
        case 1:
            ctx.r3 = 132ull << 16;  // lis r3,132
            break;
        case 2:
            ctx.r3 = 292ull << 16;  // lis r3,292
            break;
        case 3:
            ctx.r3 = 229ull << 16;  // lis r3,229
            break;
        case 4:
            ctx.r3 = 130ull << 16;  // lis r3,130
            break;
        case 5:
            ctx.r3 = 129ull << 16;  // lis r3,129
            break;
        case 6:
            ctx.r3 = 131ull << 16;  // lis r3,131
            break;
        case 7:
            ctx.r3 = 128ull << 16;  // lis r3,128
            break;
        case 8:
            ctx.r3 = 137ull << 16;  // lis r3,137
            break;
        case 9:
            ctx.r3 = 134ull << 16;  // lis r3,134
            break;
        case 10:
            ctx.r3 = 136ull << 16;  // lis r3,136
            break;
        case 11:
            ctx.r3 = 133ull << 16;  // lis r3,133
            break;
        case 12:
            ctx.r3 = (42ull << 16) | 30;  // lis r3,42; ori r3,r3,30
            break;
        case 13:
            ctx.r3 = (68ull << 16) | 50;  // lis r3,68; ori r3,r3,50
            break;
        case 43:
            ctx.r3 = 10;  // li r3,10
            break;
        case 44:
            ctx.r3 = 0;  // li r3,0
            break;
        case 45:
            ctx.r3 = (40ull << 16) | 40;  // lis r3,40; ori r3,r3,40
            break;
        case 46:
            ctx.r3 = (40ull << 16) | 400;  // lis r3,40; ori r3,r3,400
            break;
        default:
            ctx.r3 = 135ull << 16;  // lis r3,135
            break;
    }
    guest_frames::Close(ctx, base, kStartFrame, 0);
}
