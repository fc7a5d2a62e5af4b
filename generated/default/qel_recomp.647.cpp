// Translated functions: the part-slot queries on a car's forty grouped part
// slots (sub_820CC480 CarPart::IdIn61To198, sub_820CC6A0 CarPart::GroupSlot,
// sub_820CC778 Car::CollectPartIds) and the default part sets: the five
// accessors of the global bit sets (sub_820CCCC0 to sub_820CCD00), the two
// fills (sub_820CCD10 PartSets::SetAllSlotIds, sub_820CCD68
// PartSets::SetAllParts) and the start-up build of the sets (sub_820CCDC0
// PartSets::Build). A bit set is an array of big-endian words; bit n is the
// bit 1 << (n & 31) of word n >> 5. Part sets are 15 words, slot-id sets 7.
#include "qel_pch.h"

#include "guest_frames.h"
#include "ppc_int_ops.h"

using namespace ppc_ops;

namespace {

// lis r11,-32148: the data page at 0x826C0000 that holds the sets.
constexpr uint64_t kSetsHigh = 0xFFFFFFFF826C0000ull;

// The sets, as offsets from the page (addi rD,r31,offset).
constexpr int32_t kGroupSets = 12356;      // 0x826C3044: 49 part sets, 60 bytes apart
constexpr int32_t kDefaultSlotIds = 15396;  // 0x826C3C24: slot-id set
constexpr int32_t kExtra = 15924;           // 0x826C3E34: not written here
constexpr int32_t kScratchParts = 16484;    // 0x826C4064: part set, filled then emptied
constexpr int32_t kDefaultParts = 20648;    // 0x826C50A8: part set
constexpr int32_t kAllSlotIds = 20708;      // 0x826C50E4: slot-id set

constexpr int32_t kPartSetWords = 15;
constexpr int32_t kPartSetSize = 60;
constexpr int32_t kGroupSetCount = 49;

// The slots' id word and their layout: eight groups of five 32-byte slots.
constexpr int32_t kPartId = 24;
constexpr int32_t kSlotSize = 32;
constexpr int32_t kGroupSize = 160;

// Car::CollectPartIds' frame: the back chain, then one flag byte per id from
// 61 to 198 at +80.
constexpr uint32_t kCollectFrame = 224;
constexpr int32_t kFlags = 80;
constexpr int32_t kFirstId = 61;
constexpr int32_t kIdSpan = 137;  // 198 - 61: the unsigned range test's limit
constexpr int32_t kFlagCount = 138;

// PartSets::Build's frame: LR, r31 (the page) and r30 (the set a range loop
// fills) saved.
constexpr uint32_t kBuildFrame = 112;

// r3 := the page + offset (lis r11,-32148; addi r3,r11,offset; blr).
void ReturnSet(PPCContext& ctx, int32_t offset) {
    ctx.r11 = kSetsHigh;
    ctx.r3 = ctx.r11 + offset;
}

// r10 := the word (lis r10,high; ori r10,r10,low).
void LoadMask(PPCContext& ctx, uint32_t word) {
    ctx.r10 = SignWord(word & 0xFFFF0000u);
    ctx.r10 = ctx.r10 | (word & 0xFFFFu);
}

// lwz r11,offset(r31); or r11,r11,r10; stw r11,offset(r31), with r10 the mask.
void OrMask(PPCContext& ctx, uint8_t* base, int32_t offset, uint32_t mask) {
    LoadMask(ctx, mask);
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + offset);
    ctx.r11 = ctx.r11 | ctx.r10;
    PPC_STORE_U32(ctx.r31 + offset, ctx.r11);
}

// Bits first to last of the set at r31 + set, one at a time:
//   addi r30,r31,set; li r11,first; li r9,1
//   loop: rlwinm r10,r11,29,3,29; clrlwi r8,r11,27; lwzx r7,r10,r30
//         slw r8,r9,r8; or r7,r7,r8; stwx r7,r10,r30
//         addi r11,r11,1; cmpwi cr6,r11,last; ble cr6,loop
void SetRange(PPCContext& ctx, uint8_t* base, int32_t set, int32_t first, int32_t last) {
    ctx.r30 = ctx.r31 + set;
    ctx.r11 = SignWord(static_cast<uint32_t>(first));
    ctx.r9 = 1;
    do {
        ctx.r10 = Rlwinm(ctx.r11, 29, 3, 29);
        ctx.r8 = Rlwinm(ctx.r11, 0, 27, 31);
        ctx.r7 = PPC_LOAD_U32(ctx.r10 + ctx.r30);
        ctx.r8 = Slw(ctx.r9, ctx.r8);
        ctx.r7 = ctx.r7 | ctx.r8;
        PPC_STORE_U32(ctx.r10 + ctx.r30, ctx.r7);
        ctx.r11 = ctx.r11 + 1;
    } while (S32(ctx.r11) <= last);
}

// `words` zero words from r31 + set up (addi r11,r31,set; li r10,0; li r9,words;
// mtctr r9; loop: stw r10,0(r11); addi r11,r11,4; bdnz loop).
void ClearWords(PPCContext& ctx, uint8_t* base, int32_t set, int32_t words) {
    ctx.r11 = ctx.r31 + set;
    ctx.r10 = 0;
    ctx.r9 = static_cast<uint64_t>(words);
    ctx.ctr = ctx.r9;
    do {
        PPC_STORE_U32(ctx.r11 + 0, ctx.r10);
        ctx.r11 = ctx.r11 + 4;
        ctx.ctr = ctx.ctr - 1;
    } while (U32(ctx.ctr) != 0);
}

// Car::CollectPartIds' visit of one slot through r11 (its id word):
//   lwz r10,0(r11); addi r10,r10,-61; cmplwi cr6,r10,137; bgt cr6,skip
//   addi r7,r1,80; stbx r8,r10,r7
void FlagId(PPCContext& ctx, uint8_t* base) {
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + 0);
    ctx.r10 = ctx.r10 - kFirstId;
    if (U32(ctx.r10) > static_cast<uint32_t>(kIdSpan)) return;
    ctx.r7 = ctx.r1 + kFlags;
    PPC_STORE_U8(ctx.r10 + ctx.r7, ctx.r8);
}

}  // namespace

// sub_820CC480 CarPart::IdIn61To198(r3 part slot): r3 = 1 when the slot's id
// (+24) lies from 61 to 198, else 0, by one unsigned test of id - 61.
PPC_FUNC_IMPL(__imp__sub_820CC480) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + kPartId);       // lwz r11,24(r3)
    ctx.r3 = 0;                                     // li r3,0
    ctx.r11 = ctx.r11 - kFirstId;                   // addi r11,r11,-61
    if (U32(ctx.r11) > static_cast<uint32_t>(kIdSpan)) return;  // cmplwi cr6,r11,137; bgtlr cr6
    ctx.r3 = 1;                                     // li r3,1
}

// sub_820CC6A0 CarPart::GroupSlot(r3 grouped slots, r4 group, r5 position):
// r3 = slot 5 group + position, 32 bytes each. A group above 7 (unsigned)
// returns r3 as it came; a position of 5 or more becomes 4, in r5 too; a
// negative position is kept.
PPC_FUNC_IMPL(__imp__sub_820CC6A0) {
    if (U32(ctx.r4) > 7) return;  // cmplwi cr6,r4,7; bgtlr cr6
    if (S32(ctx.r5) >= 5) {       // cmpwi cr6,r5,5; blt cr6
        ctx.r5 = 4;               // li r5,4
    }
    ctx.r11 = Rlwinm(ctx.r4, 2, 0, 29);  // slwi r11,r4,2
    ctx.r11 = ctx.r4 + ctx.r11;          // add r11,r4,r11
    ctx.r11 = ctx.r11 + ctx.r5;          // add r11,r11,r5
    ctx.r11 = Rlwinm(ctx.r11, 5, 0, 26);  // slwi r11,r11,5
    ctx.r3 = ctx.r11 + ctx.r3;           // add r3,r11,r3
}

// sub_820CC778 Car::CollectPartIds(r3 grouped slots, r4 position or -1): r3 =
// how many different ids from 61 to 198 the visited slots carry. The flag
// table lies in the frame and is cleared first; -1 visits all forty slots in
// order, another position (4 for 5 or more, a negative one kept) slot
// position of each of the eight groups.
PPC_FUNC_IMPL(__imp__sub_820CC778) {
    PPC_STORE_U32(ctx.r1 - kCollectFrame, ctx.r1);  // stwu r1,-224(r1)
    ctx.r1 = ctx.r1 - kCollectFrame;

    // 34 words and a half-word of zeros over the 138 flags.
    ctx.r10 = 0;                    // li r10,0
    ctx.r11 = ctx.r1 + kFlags;      // addi r11,r1,80
    ctx.r9 = kFlagCount / 4;        // li r9,34
    ctx.ctr = ctx.r9;               // mtctr r9
    do {
        PPC_STORE_U32(ctx.r11 + 0, ctx.r10);  // stw r10,0(r11)
        ctx.r11 = ctx.r11 + 4;                // addi r11,r11,4
        ctx.ctr = ctx.ctr - 1;
    } while (U32(ctx.ctr) != 0);    // bdnz
    PPC_STORE_U16(ctx.r11 + 0, ctx.r10);  // sth r10,0(r11)

    ctx.r8 = 1;  // li r8,1: the flag value
    if (S32(ctx.r4) == -1) {            // cmpwi cr6,r4,-1; bne cr6,one_position
        ctx.r11 = ctx.r3 + kPartId;     // addi r11,r3,24
        ctx.r9 = 40;                    // li r9,40
        ctx.ctr = ctx.r9;
        do {
            FlagId(ctx, base);
            ctx.r11 = ctx.r11 + kSlotSize;  // addi r11,r11,32
            ctx.ctr = ctx.ctr - 1;
        } while (U32(ctx.ctr) != 0);        // bdnz
    } else {
        if (S32(ctx.r4) >= 5) {  // cmpwi cr6,r4,5; blt cr6
            ctx.r4 = 4;          // li r4,4
        }
        ctx.r11 = Rlwinm(ctx.r4, 5, 0, 26);  // slwi r11,r4,5
        ctx.r11 = ctx.r11 + ctx.r3;          // add r11,r11,r3
        ctx.r11 = ctx.r11 + kPartId;         // addi r11,r11,24
        ctx.r9 = 8;                          // li r9,8
        ctx.ctr = ctx.r9;
        do {
            FlagId(ctx, base);
            ctx.r11 = ctx.r11 + kGroupSize;  // addi r11,r11,160
            ctx.ctr = ctx.ctr - 1;
        } while (U32(ctx.ctr) != 0);         // bdnz
    }

    // Count the set flags.
    ctx.r3 = 0;                  // li r3,0
    ctx.r11 = ctx.r1 + kFlags;   // addi r11,r1,80
    ctx.r9 = kFlagCount;         // li r9,138
    ctx.ctr = ctx.r9;
    do {
        ctx.r10 = PPC_LOAD_U8(ctx.r11 + 0);  // lbz r10,0(r11)
        if (U32(ctx.r10) != 0) {             // cmplwi cr6,r10,0; beq cr6
            ctx.r3 = ctx.r3 + 1;             // addi r3,r3,1
        }
        ctx.r11 = ctx.r11 + 1;               // addi r11,r11,1
        ctx.ctr = ctx.ctr - 1;
    } while (U32(ctx.ctr) != 0);             // bdnz

    ctx.r1 = ctx.r1 + kCollectFrame;  // addi r1,r1,224
}

// sub_820CCCC0 PartSets::DefaultParts(): r3 = 0x826C50A8.
PPC_FUNC_IMPL(__imp__sub_820CCCC0) { ReturnSet(ctx, kDefaultParts); }

// sub_820CCCD0 Params::Record(): r3 = 0x826C3044, the first of the 49 group
// sets.
PPC_FUNC_IMPL(__imp__sub_820CCCD0) { ReturnSet(ctx, kGroupSets); }

// sub_820CCCE0 PartSets::Extra(): r3 = 0x826C3E34.
PPC_FUNC_IMPL(__imp__sub_820CCCE0) { ReturnSet(ctx, kExtra); }

// sub_820CCCF0 PartSets::DefaultSlotIds(): r3 = 0x826C3C24.
PPC_FUNC_IMPL(__imp__sub_820CCCF0) { ReturnSet(ctx, kDefaultSlotIds); }

// sub_820CCD00 PartSets::AllSlotIds(): r3 = 0x826C50E4.
PPC_FUNC_IMPL(__imp__sub_820CCD00) { ReturnSet(ctx, kAllSlotIds); }

// sub_820CCD10 PartSets::SetAllSlotIds(r3 slot-id set): the seven words
// cleared, then bits 0 to 198 set one at a time. r3 kept.
PPC_FUNC_IMPL(__imp__sub_820CCD10) {
    ctx.r11 = 0;  // li r11,0
    for (int32_t word = 0; word < 28; word += 4) PPC_STORE_U32(ctx.r3 + word, ctx.r11);  // stw r11,word(r3)
    ctx.r9 = 1;   // li r9,1
    do {
        ctx.r10 = Rlwinm(ctx.r11, 29, 3, 29);          // rlwinm r10,r11,29,3,29
        ctx.r8 = Rlwinm(ctx.r11, 0, 27, 31);           // clrlwi r8,r11,27
        ctx.r7 = PPC_LOAD_U32(ctx.r10 + ctx.r3);       // lwzx r7,r10,r3
        ctx.r8 = Slw(ctx.r9, ctx.r8);                  // slw r8,r9,r8
        ctx.r7 = ctx.r7 | ctx.r8;                      // or r7,r7,r8
        PPC_STORE_U32(ctx.r10 + ctx.r3, ctx.r7);       // stwx r7,r10,r3
        ctx.r11 = ctx.r11 + 1;                         // addi r11,r11,1
    } while (S32(ctx.r11) <= 198);                     // cmpwi cr6,r11,198; ble cr6
}

// sub_820CCD68 PartSets::SetAllParts(r3 part set): the fifteen words cleared
// in a counted loop, then bits 0 to 453 set one at a time. r3 kept.
PPC_FUNC_IMPL(__imp__sub_820CCD68) {
    ctx.r11 = 0;            // li r11,0
    ctx.r10 = ctx.r3;       // mr r10,r3
    ctx.r9 = kPartSetWords;  // li r9,15
    ctx.ctr = ctx.r9;       // mtctr r9
    do {
        PPC_STORE_U32(ctx.r10 + 0, ctx.r11);  // stw r11,0(r10)
        ctx.r10 = ctx.r10 + 4;                // addi r10,r10,4
        ctx.ctr = ctx.ctr - 1;
    } while (U32(ctx.ctr) != 0);              // bdnz
    ctx.r9 = 1;  // li r9,1
    do {
        ctx.r10 = Rlwinm(ctx.r11, 29, 3, 29);     // rlwinm r10,r11,29,3,29
        ctx.r8 = Rlwinm(ctx.r11, 0, 27, 31);      // clrlwi r8,r11,27
        ctx.r7 = PPC_LOAD_U32(ctx.r10 + ctx.r3);  // lwzx r7,r10,r3
        ctx.r8 = Slw(ctx.r9, ctx.r8);             // slw r8,r9,r8
        ctx.r7 = ctx.r7 | ctx.r8;                 // or r7,r7,r8
        PPC_STORE_U32(ctx.r10 + ctx.r3, ctx.r7);  // stwx r7,r10,r3
        ctx.r11 = ctx.r11 + 1;                    // addi r11,r11,1
    } while (S32(ctx.r11) <= 453);                // cmpwi cr6,r11,453; ble cr6
}

// sub_820CCDC0 PartSets::Build(): every set cleared, then the group table,
// the default slot ids and the default parts set by word masks (scattered
// bits and short runs) and bit loops (longer runs); the full slot-id set by
// SetAllSlotIds; the set at 0x826C4064 filled by SetAllParts and cleared
// again. The record at 0x826C3E34 is not written.
PPC_FUNC_IMPL(__imp__sub_820CCDC0) {
    guest_frames::Open(ctx, base, kBuildFrame, 2);
    ctx.r31 = kSetsHigh;  // lis r31,-32148

    ClearWords(ctx, base, kGroupSets, kGroupSetCount * kPartSetWords);
    ClearWords(ctx, base, kDefaultSlotIds, 7);
    ClearWords(ctx, base, kDefaultParts, kPartSetWords);

    // Group 0, the set a garage car's own parts start from: scattered bits.
    OrMask(ctx, base, kGroupSets + 0, 0x08100401u);   // 0, 10, 20, 27
    OrMask(ctx, base, kGroupSets + 4, 0x40810204u);   // 34, 41, 48, 55, 62
    OrMask(ctx, base, kGroupSets + 8, 0x81111020u);   // 69, 76, 80, 84, 88, 95
    OrMask(ctx, base, kGroupSets + 12, 0x00801000u);  // 108, 119
    OrMask(ctx, base, kGroupSets + 16, 0x01002004u);  // 130, 141, 152
    OrMask(ctx, base, kGroupSets + 20, 0x24444400u);  // 170, 174, 178, 182, 186, 189
    OrMask(ctx, base, kGroupSets + 48, 0x87F108A0u);  // 389, 391, 395, 400, 404 to 410, 415
    OrMask(ctx, base, kGroupSets + 52, 0x00084210u);  // 420, 425, 430, 435

    // Groups 1 to 48: runs of parts (group 30 stays empty).
    struct Run {
        int32_t group, first, last;
    };
    static constexpr Run kRuns[] = {
        {1, 0, 19},     {2, 0, 9},      {3, 10, 19},    {4, 20, 33},    {5, 20, 26},    {6, 27, 33},
        {7, 34, 40},    {8, 41, 47},    {9, 48, 54},    {10, 55, 61},   {11, 62, 68},   {12, 69, 75},
        {13, 76, 87},   {14, 76, 79},   {15, 80, 83},   {16, 84, 87},   {17, 88, 94},   {18, 95, 107},
        {20, 96, 99},   {21, 100, 103}, {22, 104, 107}, {23, 108, 118}, {24, 119, 129}, {25, 130, 140},
        {26, 141, 151}, {27, 152, 169}, {28, 152, 157}, {29, 158, 163}, {31, 170, 173}, {32, 174, 177},
        {33, 178, 181}, {34, 182, 185}, {35, 186, 188}, {36, 189, 388}, {37, 389, 390}, {38, 391, 394},
        {39, 395, 399}, {40, 400, 403}, {41, 404, 409}, {42, 410, 434}, {43, 410, 414}, {44, 415, 419},
        {45, 420, 424}, {46, 425, 429}, {47, 430, 434}, {48, 435, 453},
    };
    for (const Run& run : kRuns) SetRange(ctx, base, kGroupSets + kPartSetSize * run.group, run.first, run.last);
    OrMask(ctx, base, kGroupSets + kPartSetSize * 19 + 8, 0x80000000u);  // group 19: part 95 alone

    // The default slot ids 0 to 60.
    OrMask(ctx, base, kDefaultSlotIds + 0, 0xFFFFFFFFu);
    OrMask(ctx, base, kDefaultSlotIds + 4, 0x1FFFFFFFu);

    // The default parts: the short runs below 152 by masks, the rest by loops.
    OrMask(ctx, base, kDefaultParts + 0, 0x38701C07u);   // 0-2, 10-12, 20-22, 27-29
    OrMask(ctx, base, kDefaultParts + 4, 0xC3870E1Cu);   // 34-36, 41-43, 48-50, 55-57, 62-63
    OrMask(ctx, base, kDefaultParts + 8, 0x873330E1u);   // 64, 69-71, 76-77, 80-81, 84-85, 88-90, 95
    OrMask(ctx, base, kDefaultParts + 12, 0x1F83F111u);  // 96, 100, 104, 108-113, 119-124
    OrMask(ctx, base, kDefaultParts + 16, 0x0007E0FCu);  // 130-135, 141-146
    SetRange(ctx, base, kDefaultParts, 152, 163);
    SetRange(ctx, base, kDefaultParts, 170, 186);
    SetRange(ctx, base, kDefaultParts, 189, 390);
    SetRange(ctx, base, kDefaultParts, 395, 398);
    SetRange(ctx, base, kDefaultParts, 400, 453);

    ctx.r3 = ctx.r31 + kAllSlotIds;  // addi r3,r31,20708
    ctx.lr = 0x820CD550;
    sub_820CCD10(ctx, base);  // PartSets::SetAllSlotIds

    ctx.r3 = ctx.r31 + kScratchParts;  // addi r3,r31,16484
    ctx.lr = 0x820CD558;
    sub_820CCD68(ctx, base);  // PartSets::SetAllParts
    ClearWords(ctx, base, kScratchParts, kPartSetWords);

    guest_frames::Close(ctx, base, kBuildFrame, 2);
}
