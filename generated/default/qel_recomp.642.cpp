// Translated functions: the aero part getters, one per part table
// (sub_820CB848 AeroParts::Get74 to sub_820CBC90 AeroParts::Get82), and the
// body-kit count of table 82 (sub_820CBD20 CountBodyKits).
//
// A getter writes the empty part into the caller's record when the id chooses
// none, moving K30 and K34 through float registers (lfs / stfs, so that path
// is scalar code: the flush bits are cleared before its first lfs); otherwise
// it copies the chosen entry with the title's memcpy and swaps the copy with
// AeroPart::Swap or AeroPart::Swap36, integer code that leaves the flush bits
// as they came. CountBodyKits copies entries 0 and 1 of table 82 into its own
// frame, swaps each and compares its first float with K34 (fcmpu: a NaN is
// unordered and counts).
#include "qel_pch.h"

#include "guest_frames.h"
#include "ppc_double_ops.h"
#include "ppc_int_ops.h"

using namespace ppc_ops;

namespace {

// lis r11,-32256: the title's constants page; K30 at +2608, K34 at +2612.
constexpr uint64_t kConstantsHigh = 0xFFFFFFFF82000000ull;
constexpr int32_t kK30 = 2608;
constexpr int32_t kK34 = 2612;

// A getter's frame: 96 bytes, r31 saved (the output record).
constexpr uint32_t kGetterFrame = 96;

// Which ids choose no part: 0 alone (bne cr6 to the copy), or 0 and every
// negative id (bgt cr6 to the copy; table 77).
enum class NoPart { kZero, kZeroOrBelow };

struct Getter {
    uint32_t entry;      // the getter's guest address
    int32_t table_word;  // lwz r11,4k(r4): table k's word in the nine addresses
    int32_t size;        // 28 or 36 bytes an entry
    NoPart none;
    PPCFunc* swap;       // AeroPart::Swap or AeroPart::Swap36
};

constexpr Getter kGet74{0x820CB848, 0, 28, NoPart::kZero, &sub_820CB6C8};
constexpr Getter kGet75{0x820CB8D0, 4, 28, NoPart::kZero, &sub_820CB6C8};
constexpr Getter kGet76{0x820CB958, 8, 28, NoPart::kZero, &sub_820CB6C8};
constexpr Getter kGet77{0x820CB9E0, 12, 28, NoPart::kZeroOrBelow, &sub_820CB6C8};
constexpr Getter kGet78{0x820CBA68, 16, 28, NoPart::kZero, &sub_820CB6C8};
constexpr Getter kGet79{0x820CBAF0, 20, 28, NoPart::kZero, &sub_820CB6C8};
constexpr Getter kGet80{0x820CBB78, 24, 28, NoPart::kZero, &sub_820CB6C8};
constexpr Getter kGet81{0x820CBC00, 28, 36, NoPart::kZero, &sub_820CB7E8};
constexpr Getter kGet82{0x820CBC90, 32, 36, NoPart::kZero, &sub_820CB7E8};

// The empty part's stores: lis r11,-32256; li r10,0; lfs f0,2612(r11);
// lfs f13,2608(r11); stfs f0 at +0, +4, +8, +12; stfs f13 at +16, +20;
// stw r10 at +24 (and +28, +32 in a 36-byte record). Both constants are
// loaded before the first store.
void StoreEmptyPart(PPCContext& ctx, uint8_t* base, int32_t size) {
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;
    ctx.r10 = 0;
    ctx.f0 = Lfs(base, ctx.r11 + kK34);
    ctx.f13 = Lfs(base, ctx.r11 + kK30);
    Stfs(base, ctx.r31 + 0, ctx.f0);
    Stfs(base, ctx.r31 + 4, ctx.f0);
    Stfs(base, ctx.r31 + 8, ctx.f0);
    Stfs(base, ctx.r31 + 12, ctx.f0);
    Stfs(base, ctx.r31 + 16, ctx.f13);
    Stfs(base, ctx.r31 + 20, ctx.f13);
    for (int32_t word = 24; word < size; word += 4) PPC_STORE_U32(ctx.r31 + word, ctx.r10);
}

// One getter, as each of the nine lays itself out:
//   +0x00 mflr r12; stw r12,-8(r1); std r31,-16(r1); stwu r1,-96(r1)
//   +0x10 cmpwi cr6,r5,0; mr r31,r3; bne cr6 (bgt cr6 for table 77) to the copy
//   +0x1C the empty part's stores, then b to the end
//   copy: lwz r11,4k(r4); addi r10,r5,-1; li r5,size; mulli r10,r10,size;
//         add r4,r10,r11; bl memcpy; mr r3,r31; bl the swap
//   end:  mr r3,r31; addi r1,r1,96; lwz r12,-8(r1); mtlr r12;
//         ld r31,-16(r1); blr
// The two stores more of a 36-byte getter put its copy 8 bytes further on:
// memcpy returns to +0x64 (+0x6C), the swap to +0x6C (+0x74).
void GetPart(PPCContext& ctx, uint8_t* base, const Getter& getter) {
    guest_frames::Open(ctx, base, kGetterFrame, 1);
    Cmpw(ctx.cr6, S32(ctx.r5), 0);  // cmpwi cr6,r5,0
    ctx.r31 = ctx.r3;               // mr r31,r3
    const bool copies = getter.none == NoPart::kZero ? !ctx.cr6.eq : ctx.cr6.gt;
    if (!copies) {
        StoreEmptyPart(ctx, base, getter.size);
    } else {
        const uint32_t copy_site = getter.entry + 0x64 + static_cast<uint32_t>(getter.size - 28);
        ctx.r11 = PPC_LOAD_U32(ctx.r4 + getter.table_word);  // lwz r11,4k(r4)
        ctx.r10 = ctx.r5 - 1;                                 // addi r10,r5,-1
        ctx.r5 = static_cast<uint64_t>(getter.size);          // li r5,size
        ctx.r10 = Mulli(ctx.r10, getter.size);                // mulli r10,r10,size
        ctx.r4 = ctx.r10 + ctx.r11;                           // add r4,r10,r11
        ctx.lr = copy_site;
        sub_825A7410(ctx, base);  // bl memcpy: r3 the record, r4 the entry, r5 its size
        ctx.r3 = ctx.r31;         // mr r3,r31
        ctx.lr = copy_site + 8;
        getter.swap(ctx, base);   // bl AeroPart::Swap / AeroPart::Swap36
    }
    ctx.r3 = ctx.r31;  // mr r3,r31
    guest_frames::Close(ctx, base, kGetterFrame, 1);
}

// CountBodyKits's frame: 144 bytes, r30 (the count) and r31 (table 82)
// saved, the 36-byte copy of an entry at r1 + 80.
constexpr uint32_t kCountFrame = 144;
constexpr int32_t kCountCopy = 80;
constexpr int32_t kTable82Word = 32;
constexpr int32_t kEntry36 = 36;

// One entry of table 82: addi r3,r1,80; (r4 set by the caller); li r5,36;
// bl memcpy; addi r3,r1,80; bl AeroPart::Swap36; lis r11,-32256;
// lfs f0,80(r1); lfs f13,2612(r11); fcmpu cr6,f0,f13. cr6.eq when its first
// float equals K34.
void CompareEntry(PPCContext& ctx, uint8_t* base, uint32_t copy_site) {
    ctx.r3 = ctx.r1 + kCountCopy;
    ctx.r5 = kEntry36;
    ctx.lr = copy_site;
    sub_825A7410(ctx, base);  // bl memcpy
    ctx.r3 = ctx.r1 + kCountCopy;
    ctx.lr = copy_site + 8;
    sub_820CB7E8(ctx, base);  // bl AeroPart::Swap36
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r1 + kCountCopy);
    ctx.f13 = Lfs(base, ctx.r11 + kK34);
    Fcmpu(ctx.cr6, ctx.f0, ctx.f13);
}

}  // namespace

// sub_820CB848 AeroParts::Get74(r3 record, r4 nine part-table addresses, r5
// id): the empty part for id 0, else entry id - 1 of table 74. r3 kept.
PPC_FUNC_IMPL(__imp__sub_820CB848) { GetPart(ctx, base, kGet74); }

// sub_820CB8D0 AeroParts::Get75: as Get74, table 75.
PPC_FUNC_IMPL(__imp__sub_820CB8D0) { GetPart(ctx, base, kGet75); }

// sub_820CB958 AeroParts::Get76: as Get74, table 76.
PPC_FUNC_IMPL(__imp__sub_820CB958) { GetPart(ctx, base, kGet76); }

// sub_820CB9E0 AeroParts::Get77: as Get74, table 77, with the empty part for
// every id of 0 or below.
PPC_FUNC_IMPL(__imp__sub_820CB9E0) { GetPart(ctx, base, kGet77); }

// sub_820CBA68 AeroParts::Get78: as Get74, table 78.
PPC_FUNC_IMPL(__imp__sub_820CBA68) { GetPart(ctx, base, kGet78); }

// sub_820CBAF0 AeroParts::Get79: as Get74, table 79.
PPC_FUNC_IMPL(__imp__sub_820CBAF0) { GetPart(ctx, base, kGet79); }

// sub_820CBB78 AeroParts::Get80: as Get74, table 80.
PPC_FUNC_IMPL(__imp__sub_820CBB78) { GetPart(ctx, base, kGet80); }

// sub_820CBC00 AeroParts::Get81: as Get74, table 81's 36-byte entries; the
// empty part's words +28 and +32 are 0.
PPC_FUNC_IMPL(__imp__sub_820CBC00) { GetPart(ctx, base, kGet81); }

// sub_820CBC90 AeroParts::Get82: as Get81, table 82.
PPC_FUNC_IMPL(__imp__sub_820CBC90) { GetPart(ctx, base, kGet82); }

// sub_820CBD20 CountBodyKits(r3 nine part-table addresses) -> r3: how many
// of table 82's entries 0 and 1 have a first float other than K34.
//   mflr r12; stw r12,-8(r1); std r30,-24(r1); std r31,-16(r1);
//   stwu r1,-144(r1); lwz r31,32(r3); li r30,0; mr r4,r31; entry 0 (memcpy
//   returns to +0x2C, the swap to +0x34); beq cr6 past li r30,1;
//   addi r4,r31,36; entry 1 (+0x5C, +0x64); beq cr6 past addi r30,r30,1;
//   mr r3,r30; the epilogue.
PPC_FUNC_IMPL(__imp__sub_820CBD20) {
    guest_frames::Open(ctx, base, kCountFrame, 2);
    ctx.r31 = PPC_LOAD_U32(ctx.r3 + kTable82Word);  // lwz r31,32(r3)
    ctx.r30 = 0;                                     // li r30,0
    ctx.r4 = ctx.r31;                                // mr r4,r31
    CompareEntry(ctx, base, 0x820CBD4C);
    if (!ctx.cr6.eq) ctx.r30 = 1;  // li r30,1
    ctx.r4 = ctx.r31 + kEntry36;   // addi r4,r31,36
    CompareEntry(ctx, base, 0x820CBD7C);
    if (!ctx.cr6.eq) ctx.r30 = ctx.r30 + 1;  // addi r30,r30,1
    ctx.r3 = ctx.r30;                        // mr r3,r30
    guest_frames::Close(ctx, base, kCountFrame, 2);
}
