// Translated functions: the replay saves of player 0's slot. A replay is a
// save content whose file name begins "rep" and codes its descriptor; the
// list functions count them, read each name back into a descriptor and a
// name entry, build the two lists of the save buffers (with or without the
// new entry, id 0, in front) and sort the descriptors by id; the save
// functions print a descriptor's names and ask the slot to save, load or
// delete a replay, or give its check status. Every function works on the slot
// of player 0's pad and answers the slot gates first: 3 a result waits, 4 the
// slot is not ready.
//
// qel-fix: the names come from files in the user's folder, so a name entry
// keeps the place of its content in the slot's listing (+298) and the status
// is read by that place, never by the id; a name the scan cannot read in full
// or whose words name no kind, car model, item or class is skipped with one
// line; a list the platform will not allocate ends the program with one line.
#include <cstdint>

#include "base/log.h"
#include "base/title_end.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/replay_saves.h"
#include "records/save_game.h"

PPC_FUNC(sub_820A0018);  // SaveManager::DeviceState
PPC_FUNC(sub_820A0260);  // SaveManager::Call24
PPC_FUNC(sub_820A02C8);  // SaveManager::Call16
PPC_FUNC(sub_820A0378);  // SaveManager::Call32
PPC_FUNC(sub_820A0428);  // SaveManager::Call20
PPC_FUNC(sub_820A0490);  // SaveManager::Call60
PPC_FUNC(sub_820A0510);  // SaveManager::Call64
PPC_FUNC(sub_820A0580);  // SaveManager::Call68
PPC_FUNC(sub_8210A490);  // swprintf
PPC_FUNC(sub_825A93D0);  // the formatted print
PPC_FUNC(sub_825AA058);  // the formatted scan
PPC_FUNC(sub_82295330);  // VirtualFree
PPC_FUNC(sub_82295398);  // VirtualAlloc

namespace rs = replay_saves;
namespace ds = replay_saves::descriptor;
namespace nm = replay_saves::names;
namespace bf = replay_saves::buffers;
namespace tt = replay_saves::title;
namespace an = replay_saves::answer;
namespace fn = replay_saves::fn;

using namespace ppc_ops;

namespace {

constexpr uint32_t kFrame = 128;
// ReadEntry: the scan's arguments to r1 + 136, then its three time fields.
constexpr uint32_t kEntryFrame = 256, kMinutes = 144, kSeconds = 148, kMilliseconds = 152;
// Save: the print's arguments to r1 + 136, the zeroed file name, the display
// name, and a zero unit that stands for a kind with no name.
constexpr uint32_t kSaveFrame = 544, kFileName = 144, kFileNameWords = 11, kDisplay = 192, kNoName = 448;
// SortList: the 36-byte temporary.
constexpr uint32_t kSortFrame = 96, kTemporary = 48;
// BuildList: the count word.
constexpr uint32_t kCountWord = 80;

// lis r11,hi; lwz r3,lo(r11): player 0's pad; bl SaveStatus::SlotOfPad.
void SlotOfPlayer0(PPCContext& ctx, uint8_t* base, uint32_t site) {
    ctx.r11 = Lis(tt::kPlayerPads);                                         // lis r11,hi
    ctx.r3 = PPC_LOAD_U32(Join(ctx.r11, Low(tt::kPlayerPads)));             // lwz r3,lo(r11)
    ctx.lr = site;
    PPC_CALL_UNBUILT(site - 4, rs::callee::kSlotOfPad);                     // bl SaveStatus::SlotOfPad
}

// The gates on the slot in r30 (sites site, +0x10, +0x20): r3 = 3 when a
// result waits, 4 when the slot is not ready or has requests pending, 0 to
// go on.
void Gates(PPCContext& ctx, uint8_t* base, uint32_t site) {
    ctx.r3 = ctx.r30;                                                       // mr r3,r30
    Call(ctx, base, &sub_820A0018, site);                                   // bl SaveManager::DeviceState
    if (U32(ctx.r3) == rs::kResultState) {                                  // cmpwi r3,2; bne
        ctx.r3 = an::kResultWaiting;                                        // li r3,3
        return;
    }
    if (U32(ctx.r3) != rs::kReadyState) {                                   // cmpwi r3,3; beq
        ctx.r3 = an::kNotReady;                                             // li r3,4
        return;
    }
    ctx.r3 = ctx.r30;                                                       // mr r3,r30
    Call(ctx, base, &sub_820A0378, site + 0x10);                            // bl SaveManager::Call32
    ctx.r3 = U32(ctx.r3) != 0 ? an::kNotReady : 0u;                         // cmpwi r3,0; li r3,4 / li r3,0
}

// lbz r11,264(r3); cmpwi r11,'r' ... : the content's file name begins "rep".
bool Replay(PPCContext& ctx, uint8_t* base, uint32_t content) {
    constexpr char kPrefix[] = "rep";
    for (uint32_t k = 0; k < 3; ++k) {
        ctx.r11 = PPC_LOAD_U8(content + save_game::content::kFileName + k);  // lbz r11,264+k(r3)
        if (U32(ctx.r11) != static_cast<uint8_t>(kPrefix[k])) return false;  // cmpwi r11,c; bne
    }
    return true;
}

// The buffers' block: lis r11,hi; lwz r31,lo(r11).
uint32_t Buffers(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = Lis(bf::kPointer);                                            // lis r11,hi
    return PPC_LOAD_U32(Join(ctx.r11, Low(bf::kPointer)));                  // lwz rX,lo(r11)
}

[[gnu::noinline, gnu::cold]] void Skipped(uint8_t* base, uint32_t name, const std::string& why) {
    std::string text;
    for (uint32_t k = 0; k + 1 < nm::kFileNameSize; ++k) {
        const uint8_t c = PPC_LOAD_U8(name + k);
        if (c == 0) break;
        text.push_back(c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?');
    }
    base::Log(base::LogLevel::kWarning, "replay saves: the content \"{}\" is skipped: {}", text, why);
}

// qel-fix: the scanned words choose strings and tables when the list is
// shown; a name whose words name nothing there is no replay of the title's.
// The reason, or empty when the descriptor at r29 is sound.
std::string Unsound(PPCContext& ctx, uint8_t* base) {
    const uint32_t kind = PPC_LOAD_U32(U32(ctx.r29) + ds::kKind);
    const uint32_t value = PPC_LOAD_U32(U32(ctx.r29) + ds::kRaceValue);
    const uint32_t detail = PPC_LOAD_U32(U32(ctx.r29) + ds::kDetail);
    if (kind >= tt::kKinds) return fmt::format("its kind {} is not 0 to 3", S32(kind));
    if (value >= rs::kRaceValues) return fmt::format("its car model {} is not 0 to 71", S32(value));
    if (kind == 0 && detail >= rs::kItems) return fmt::format("its item {} is not 0 to 399", S32(detail));
    if ((kind == 1 || kind == 3) && detail >= rs::kClasses)
        return fmt::format("its class {} is not 0 to 7", S32(detail));
    return {};
}

// qel-fix: the title went on with address 0 and wrote the list through it.
[[gnu::noinline, gnu::cold]] [[noreturn]] void Refused(uint32_t bytes, const char* what) {
    base::EndTitle(1, fmt::format("saves: no memory for {} ({} bytes); ending the program", what, bytes));
}

// li r6,4; li r5,4096; mr r4,size; li r3,0; bl VirtualAlloc; stw r3,word(r29).
void Allocate(PPCContext& ctx, uint8_t* base, uint32_t size, uint32_t word, const char* what, uint32_t site) {
    ctx.r6 = rs::kReadWrite;                                                // li r6,4
    ctx.r5 = rs::kMemCommit;                                                // li r5,4096
    ctx.r4 = size;                                                          // mr r4,rN
    ctx.r3 = 0;                                                             // li r3,0
    Call(ctx, base, &sub_82295398, site);                                   // bl VirtualAlloc
    if (U32(ctx.r3) == 0 && size != 0) Refused(size, what);
    PPC_STORE_U32(U32(ctx.r29) + word, U32(ctx.r3));                        // stw r3,word(r29)
}

// lwz r3,word(r29); cmpwi r3,0; beq; li r5,32768; li r4,0; bl VirtualFree.
void Release(PPCContext& ctx, uint8_t* base, uint32_t word, uint32_t site) {
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r29) + word);                             // lwz r3,word(r29)
    if (U32(ctx.r3) == 0) return;                                           // cmpwi r3,0; beq
    ctx.r5 = rs::kMemRelease;                                               // li r5,0; ori r5,r5,32768
    ctx.r4 = 0;                                                             // li r4,0
    Call(ctx, base, &sub_82295330, site);                                   // bl VirtualFree
}

// r3 := the first name entry whose id is r4, 0 when none (entries 0 to
// +20 - 1 of the buffers' list at +16).
void FindName(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = Buffers(ctx, base);
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r11) + bf::kCount);                      // lwz r10,20(r11)
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r11) + bf::kNames);                       // lwz r9,16(r11)
    for (ctx.r8 = 0; S32(ctx.r8) < S32(ctx.r10); ctx.r8 = U32(ctx.r8 + 1)) {  // cmpw r8,r10; bge
        ctx.r3 = U32(Mulli(ctx.r8, nm::kSize) + ctx.r9);                    // mulli r7,r8,304; add r3,r7,r9
        ctx.r7 = PPC_LOAD_U32(U32(ctx.r3) + nm::kId);                       // lwz r7,300(r3)
        if (U32(ctx.r7) == U32(ctx.r4)) return;                             // cmpw r7,r4; beq
    }
    ctx.r3 = 0;                                                             // li r3,0
}

// r4 := the id of descriptor entry r3 of the list; false (nothing read) for
// a position outside the list.
// qel-fix: a position past the list read beyond its block; it has no entry.
bool IdAt(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = Buffers(ctx, base);
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r11) + bf::kCount);                      // lwz r10,20(r11)
    if (U32(ctx.r3) >= U32(ctx.r10)) return false;
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r11) + bf::kDescriptors);                 // lwz r9,12(r11)
    ctx.r8 = U32(Mulli(ctx.r3, ds::kSize) + ctx.r9);                        // mulli r8,r3,36; add r8,r8,r9
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r8) + ds::kId);                           // lwz r4,28(r8)
    return true;
}

// The id in r3 stored into the race's descriptor (the buffers' +8), which
// ReplaySaves::Save then saves with the image buffer (+4): lwz r10,8(rB);
// stw r3,28(r10); lwz r4,4(rB); mr r3,r10; bl ReplaySaves::Save.
void SaveUnderId(PPCContext& ctx, uint8_t* base, uint32_t buffers, uint32_t site) {
    ctx.r10 = PPC_LOAD_U32(buffers + bf::kDescriptor);                      // lwz r10,8(rB)
    PPC_STORE_U32(U32(ctx.r10) + ds::kId, U32(ctx.r3));                     // stw r3,28(r10)
    ctx.r4 = PPC_LOAD_U32(buffers + bf::kImage);                            // lwz r4,4(rB)
    ctx.r3 = ctx.r10;                                                       // mr r3,r10
    Call(ctx, base, &sub_8228FE40, site);                                   // bl ReplaySaves::Save
}

}  // namespace

// sub_822902A0 ReplaySaves::Count(r3 count word) -> 3, 4, or 7 with the word
// holding the found contents whose file name begins "rep".
PPC_FUNC_IMPL(__imp__sub_822902A0) {
    guest_frames::Open(ctx, base, kFrame, 4);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r11 = 0;                                                            // li r11,0
    PPC_STORE_U32(U32(ctx.r31), U32(ctx.r11));                              // stw r11,0(r31)
    SlotOfPlayer0(ctx, base, fn::kCount + 0x20);
    ctx.r30 = U32(ctx.r3);                                                  // mr r30,r3
    Gates(ctx, base, fn::kCount + 0x2C);
    if (U32(ctx.r3) == 0) {
        ctx.r3 = ctx.r30;                                                   // mr r3,r30
        Call(ctx, base, &sub_820A02C8, fn::kCount + 0x6C);                  // bl SaveManager::Call16
        ctx.r29 = U32(ctx.r3);                                              // mr r29,r3
        for (ctx.r28 = 0; S32(ctx.r28) < S32(ctx.r29); ctx.r28 = U32(ctx.r28 + 1)) {  // cmpw r28,r29; bge
            ctx.r4 = ctx.r28;                                               // mr r4,r28
            ctx.r3 = ctx.r30;                                               // mr r3,r30
            Call(ctx, base, &sub_820A0428, fn::kCount + 0x84);              // bl SaveManager::Call20
            if (!Replay(ctx, base, U32(ctx.r3))) continue;
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r31));                           // lwz r11,0(r31)
            PPC_STORE_U32(U32(ctx.r31), U32(ctx.r11 + 1));                  // addi r11,r11,1; stw r11,0(r31)
        }
        ctx.r3 = an::kDone;                                                 // li r3,7
    }
    guest_frames::Close(ctx, base, kFrame, 4);
}

// sub_822900E0 ReplaySaves::ReadEntry(r3 content index, r4 name entry, r5
// descriptor) -> 3, 4, 5 not a replay, or 6 read: the name scanned into the
// descriptor (the time packed into +16 with its bit 31 kept), the file name,
// display name, id and listing place copied into the name entry.
PPC_FUNC_IMPL(__imp__sub_822900E0) {
    guest_frames::Open(ctx, base, kEntryFrame, 5);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                  // mr r30,r4 (the name entry, then the slot)
    ctx.r29 = U32(ctx.r5);                                                  // mr r29,r5
    ctx.r28 = ctx.r30;                                                      // mr r28,r30
    SlotOfPlayer0(ctx, base, fn::kReadEntry + 0x24);
    ctx.r30 = U32(ctx.r3);                                                  // mr r30,r3
    Gates(ctx, base, fn::kReadEntry + 0x30);
    if (U32(ctx.r3) != 0) return guest_frames::Close(ctx, base, kEntryFrame, 5);
    ctx.r4 = ctx.r31;                                                       // mr r4,r31
    ctx.r3 = ctx.r30;                                                       // mr r3,r30
    Call(ctx, base, &sub_820A0428, fn::kReadEntry + 0x70);                  // bl SaveManager::Call20
    ctx.r27 = U32(ctx.r3 + save_game::content::kFileName);                  // addi r27,r3,264
    if (!Replay(ctx, base, U32(ctx.r3))) {
        ctx.r3 = an::kNotReplay;                                            // li r3,5
        return guest_frames::Close(ctx, base, kEntryFrame, 5);
    }
    // The name's length (at most its 41 bytes), then the scan.
    for (ctx.r4 = 0; U32(ctx.r4) + 1 < nm::kFileNameSize; ctx.r4 = U32(ctx.r4 + 1))  // the bounded length
        if (PPC_LOAD_U8(U32(ctx.r27 + ctx.r4)) == 0) break;
    ctx.r3 = ctx.r27;                                                       // mr r3,r27
    ctx.r5 = Lis(tt::kFileFormat);                                          // lis r5,hi
    ctx.r5 = U32(ctx.r5 + Low(tt::kFileFormat));                            // addi r5,r5,lo
    ctx.r6 = U32(ctx.r29 + ds::kId);                                        // addi r6,r29,28
    ctx.r7 = U32(ctx.r29 + ds::kValues[0]);                                 // mr r7,r29
    ctx.r8 = U32(ctx.r29 + ds::kValues[1]);                                 // addi r8,r29,2
    ctx.r9 = U32(ctx.r29 + ds::kValues[2]);                                 // addi r9,r29,6
    ctx.r10 = U32(ctx.r29 + ds::kValues[3]);                                // addi r10,r29,8
    const uint32_t stacked[4] = {ds::kValues[4], ds::kKind, ds::kRaceValue, ds::kDetail};
    for (uint32_t k = 0; k < 4; ++k) {
        ctx.r11 = U32(ctx.r29 + stacked[k]);                                // addi r11,r29,off
        PPC_STORE_U64(U32(ctx.r1) + rs::PrintArgument(8 + k), ctx.r11);     // std r11,arg(r1)
    }
    const uint32_t times[3] = {kMinutes, kSeconds, kMilliseconds};
    for (uint32_t k = 0; k < 3; ++k) {
        ctx.r11 = U32(ctx.r1 + times[k]);                                   // addi r11,r1,time
        PPC_STORE_U64(U32(ctx.r1) + rs::PrintArgument(12 + k), ctx.r11);    // std r11,arg(r1)
    }
    Call(ctx, base, &sub_825AA058, fn::kReadEntry + 0xE8);                  // bl the formatted scan
    // qel-fix: a name the scan reads only in part leaves words unset.
    if (S32(ctx.r3) != static_cast<int32_t>(rs::kNameFields)) {
        Skipped(base, U32(ctx.r27), fmt::format("the scan read {} of its 12 fields", S32(ctx.r3)));
        ctx.r3 = an::kNotReplay;
        return guest_frames::Close(ctx, base, kEntryFrame, 5);
    }
    if (const std::string why = Unsound(ctx, base); !why.empty()) {  // qel-fix: see Unsound
        Skipped(base, U32(ctx.r27), why);
        ctx.r3 = an::kNotReplay;
        return guest_frames::Close(ctx, base, kEntryFrame, 5);
    }
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r29) + ds::kTime);                       // lwz r11,16(r29)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r1) + kMinutes);                         // lwz r10,144(r1)
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r1) + kSeconds);                          // lwz r9,148(r1)
    ctx.r8 = PPC_LOAD_U32(U32(ctx.r1) + kMilliseconds);                     // lwz r8,152(r1)
    ctx.r11 = Rlwinm(ctx.r11, 0, 0, 0);                                     // rlwinm r11,r11,0,0,0
    ctx.r11 = Rlwimi(ctx.r11, ctx.r10, 16, 1, 15);                          // rlwimi r11,r10,16,1,15
    ctx.r11 = Rlwimi(ctx.r11, ctx.r9, 10, 16, 21);                          // rlwimi r11,r9,10,16,21
    ctx.r11 = Rlwimi(ctx.r11, ctx.r8, 0, 22, 31);                           // rlwimi r11,r8,0,22,31
    PPC_STORE_U32(U32(ctx.r29) + ds::kTime, U32(ctx.r11));                  // stw r11,16(r29)
    // The file name, bounded by its 42 bytes and ended.
    for (ctx.r10 = 0; U32(ctx.r10) + 1 < nm::kFileNameSize; ctx.r10 = U32(ctx.r10 + 1)) {
        ctx.r11 = PPC_LOAD_U8(U32(ctx.r27 + ctx.r10));                      // lbzx r11,r27,r10
        if (U32(ctx.r11) == 0) break;
        PPC_STORE_U8(U32(ctx.r28 + nm::kFileName + ctx.r10), U32(ctx.r11)); // stbx r11,r28,r10
    }
    PPC_STORE_U8(U32(ctx.r28 + nm::kFileName + ctx.r10), 0);                // stbx r0,r28,r10
    // The display name, bounded by its 128 units and ended.
    ctx.r27 = U32(ctx.r27 - save_game::content::kFileName + save_game::content::kDisplayName);  // addi r27,r27,-256
    for (ctx.r10 = 0; U32(ctx.r10) + 1 < nm::kDisplayUnits; ctx.r10 = U32(ctx.r10 + 1)) {
        ctx.r11 = PPC_LOAD_U16(U32(ctx.r27 + 2 * ctx.r10));                 // lhzx r11,r27,r9
        if (U32(ctx.r11) == 0) break;
        PPC_STORE_U16(U32(ctx.r28 + nm::kDisplayName + 2 * ctx.r10), U32(ctx.r11));  // sthx r11,r28,r9
    }
    PPC_STORE_U16(U32(ctx.r28 + nm::kDisplayName + 2 * ctx.r10), 0);        // sthx r0,r28,r9
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r29) + ds::kId);                         // lwz r11,28(r29)
    PPC_STORE_U32(U32(ctx.r28) + nm::kId, U32(ctx.r11));                    // stw r11,300(r28)
    // qel-fix: the content's place in the listing, which the status is read by.
    ctx.r11 = U32(ctx.r31) < nm::kNoPosition ? U32(ctx.r31) : nm::kNoPosition;
    PPC_STORE_U16(U32(ctx.r28) + nm::kPosition, U32(ctx.r11));              // sth r11,298(r28)
    ctx.r3 = an::kRead;                                                     // li r3,6
    guest_frames::Close(ctx, base, kEntryFrame, 5);
}

// sub_82290378 ReplaySaves::BuildList(r3 add-new flag) -> 3, 4 or 7: the
// two lists made anew for the replays, with the new entry (id 0) in front
// when the flag is set and there are fewer than 99, filled and sorted.
PPC_FUNC_IMPL(__imp__sub_82290378) {
    guest_frames::Open(ctx, base, kFrame, 7);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r3 = U32(ctx.r1 + kCountWord);                                      // addi r3,r1,80
    Call(ctx, base, &sub_822902A0, fn::kBuildList + 0x1C);                 // bl ReplaySaves::Count
    if (U32(ctx.r3) != an::kDone) return guest_frames::Close(ctx, base, kFrame, 7);
    ctx.r30 = PPC_LOAD_U32(U32(ctx.r1) + kCountWord);                       // lwz r30,80(r1)
    ctx.r29 = Buffers(ctx, base);                                           // lis r11; lwz r29,lo(r11)
    Release(ctx, base, bf::kDescriptors, fn::kBuildList + 0x48);
    Release(ctx, base, bf::kNames, fn::kBuildList + 0x60);
    ctx.r27 = 0;                                                            // li r27,0
    ctx.r28 = ctx.r30;                                                      // mr r28,r30
    if (S32(ctx.r30) < static_cast<int32_t>(rs::kMostForNew) && U32(ctx.r31) != 0) {  // cmpwi r30,99; bge; cmpwi r31,0
        ctx.r28 = U32(ctx.r30 + 1);                                         // addi r28,r30,1
        ctx.r27 = 1;                                                        // li r27,1
    }
    Allocate(ctx, base, U32(Mulli(ctx.r28, ds::kSize)), bf::kDescriptors, "the replay descriptors",
             fn::kBuildList + 0xA0);
    Allocate(ctx, base, U32(Mulli(ctx.r28, nm::kSize)), bf::kNames, "the replay names", fn::kBuildList + 0xC0);
    PPC_STORE_U32(U32(ctx.r29) + bf::kCount, U32(ctx.r28));                 // stw r28,20(r29)
    if (U32(ctx.r27) != 0) {                                                // cmpwi r27,0; beq
        ctx.r11 = 0;                                                        // li r11,0
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r29) + bf::kDescriptors);            // lwz r10,12(r29)
        PPC_STORE_U32(U32(ctx.r10) + ds::kId, U32(ctx.r11));                // stw r11,28(r10)
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r29) + bf::kNames);                  // lwz r10,16(r29)
        PPC_STORE_U32(U32(ctx.r10) + nm::kId, U32(ctx.r11));                // stw r11,300(r10)
        PPC_STORE_U16(U32(ctx.r10) + nm::kPosition, nm::kNoPosition);       // qel-fix: no content
    }
    SlotOfPlayer0(ctx, base, fn::kBuildList + 0x104);
    ctx.r25 = U32(ctx.r3);                                                  // mr r25,r3
    for (ctx.r26 = 0;; ctx.r26 = U32(ctx.r26 + 1)) {
        ctx.r3 = ctx.r25;                                                   // mr r3,r25
        Call(ctx, base, &sub_820A02C8, fn::kBuildList + 0x110);             // bl SaveManager::Call16
        if (S32(ctx.r26) >= S32(ctx.r3)) break;                             // cmpw r26,r3; bge
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r29) + bf::kDescriptors);            // lwz r11,12(r29)
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r29) + bf::kNames);                  // lwz r10,16(r29)
        ctx.r5 = U32(Mulli(ctx.r27, ds::kSize) + ctx.r11);                  // mulli r9,r27,36; add r5,r9,r11
        ctx.r4 = U32(Mulli(ctx.r27, nm::kSize) + ctx.r10);                  // mulli r9,r27,304; add r4,r9,r10
        ctx.r3 = ctx.r26;                                                   // mr r3,r26
        Call(ctx, base, &sub_822900E0, fn::kBuildList + 0x13C);            // bl ReplaySaves::ReadEntry
        if (U32(ctx.r3) == an::kResultWaiting || U32(ctx.r3) == an::kNotReady)
            return guest_frames::Close(ctx, base, kFrame, 7);
        if (U32(ctx.r3) == an::kRead) ctx.r27 = U32(ctx.r27 + 1);           // addi r27,r27,1
    }
    // qel-fix: a skipped name leaves its entry unfilled; the list holds the
    // entries filled.
    PPC_STORE_U32(U32(ctx.r29) + bf::kCount, U32(ctx.r27));
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r29) + bf::kDescriptors);                 // lwz r3,12(r29)
    Call(ctx, base, &sub_8228F840, fn::kBuildList + 0x170);                // bl ReplaySaves::SortList
    ctx.r3 = an::kDone;                                                     // li r3,7
    guest_frames::Close(ctx, base, kFrame, 7);
}

// sub_8228F840 ReplaySaves::SortList(r3 descriptor list): an exchange sort
// ascending by the signed id +28 over the buffers' count +20, entries
// swapped through a 36-byte temporary.
PPC_FUNC_IMPL(__imp__sub_8228F840) {
    guest_frames::Open(ctx, base, kSortFrame, 3);
    ctx.r11 = Buffers(ctx, base);
    ctx.r31 = PPC_LOAD_U32(U32(ctx.r11) + bf::kCount);                      // lwz r31,20(r11)
    for (ctx.r30 = 0; S32(ctx.r30) < S32(ctx.r31) - 1; ctx.r30 = U32(ctx.r30 + 1)) {  // addi r10,r31,-1; cmpw
        for (ctx.r29 = U32(ctx.r30 + 1); S32(ctx.r29) < S32(ctx.r31); ctx.r29 = U32(ctx.r29 + 1)) {
            ctx.r8 = U32(Mulli(ctx.r30, ds::kSize) + ctx.r3);               // mulli r8,r30,36; add r8,r8,r3
            ctx.r7 = U32(Mulli(ctx.r29, ds::kSize) + ctx.r3);               // mulli r7,r29,36; add r7,r7,r3
            ctx.r10 = PPC_LOAD_U32(U32(ctx.r7) + ds::kId);                  // lwz r10,28(r7)
            ctx.r9 = PPC_LOAD_U32(U32(ctx.r8) + ds::kId);                   // lwz r9,28(r8)
            if (S32(ctx.r10) >= S32(ctx.r9)) continue;                      // cmpw r10,r9; bge
            for (uint32_t w = 0; w < ds::kSize; w += 4) {                   // the three copies, a word at a time
                ctx.r11 = PPC_LOAD_U32(U32(ctx.r8) + w);
                PPC_STORE_U32(U32(ctx.r1) + kTemporary + w, U32(ctx.r11));
            }
            for (uint32_t w = 0; w < ds::kSize; w += 4) {
                ctx.r11 = PPC_LOAD_U32(U32(ctx.r7) + w);
                PPC_STORE_U32(U32(ctx.r8) + w, U32(ctx.r11));
            }
            for (uint32_t w = 0; w < ds::kSize; w += 4) {
                ctx.r11 = PPC_LOAD_U32(U32(ctx.r1) + kTemporary + w);
                PPC_STORE_U32(U32(ctx.r7) + w, U32(ctx.r11));
            }
        }
    }
    guest_frames::Close(ctx, base, kSortFrame, 3);
}

// sub_8228FE40 ReplaySaves::Save(r3 descriptor, r4 image) -> 1 taken, 0 not:
// the content file name and the display name printed from the descriptor
// (a time of an hour or more named 59:59.999), then the save of the image
// asked of player 0's slot.
PPC_FUNC_IMPL(__imp__sub_8228FE40) {
    guest_frames::Open(ctx, base, kSaveFrame, 3);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                  // mr r30,r4
    ctx.r11 = 0;                                                            // li r11,0
    for (uint32_t w = 0; w < kFileNameWords; ++w)                           // stw r11,144+4w(r1)
        PPC_STORE_U32(U32(ctx.r1) + kFileName + 4 * w, U32(ctx.r11));
    PPC_STORE_U32(U32(ctx.r1) + kNoName, U32(ctx.r11));                     // stw r11,448(r1)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + ds::kTime);                       // lwz r11,16(r31)
    ctx.r10 = Rlwinm(ctx.r11, 16, 17, 31);                                  // rlwinm r10,r11,16,17,31 (minutes)
    ctx.r9 = Rlwinm(ctx.r11, 22, 26, 31);                                   // rlwinm r9,r11,22,26,31 (seconds)
    ctx.r8 = Rlwinm(ctx.r11, 0, 22, 31);                                    // rlwinm r8,r11,0,22,31 (ms)
    if (U32(ctx.r10) > rs::kMostMinutes) {                                  // cmplwi r10,59; ble
        ctx.r10 = rs::kMostMinutes;                                         // li r10,59
        ctx.r9 = rs::kMostSeconds;                                          // li r9,59
        ctx.r8 = rs::kMostMilliseconds;                                     // li r8,999
    }
    PPC_STORE_U64(U32(ctx.r1) + rs::PrintArgument(11), ctx.r10);            // std r10,112(r1)
    PPC_STORE_U64(U32(ctx.r1) + rs::PrintArgument(12), ctx.r9);             // std r9,120(r1)
    PPC_STORE_U64(U32(ctx.r1) + rs::PrintArgument(13), ctx.r8);             // std r8,128(r1)
    const uint32_t words[3] = {ds::kKind, ds::kRaceValue, ds::kDetail};
    for (uint32_t k = 0; k < 3; ++k) {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + words[k]);                    // lwz r11,off(r31)
        PPC_STORE_U64(U32(ctx.r1) + rs::PrintArgument(8 + k), ctx.r11);     // std r11,arg(r1)
    }
    for (uint32_t k = 0; k < 5; ++k)                                        // lhz r6,0(r31) ... lhz r10,10(r31)
        ctx.gpr(6 + k) = PPC_LOAD_U16(U32(ctx.r31) + ds::kValues[k]);
    ctx.r5 = PPC_LOAD_U32(U32(ctx.r31) + ds::kId);                          // lwz r5,28(r31)
    ctx.r4 = Lis(tt::kFileFormat);                                          // lis r4,hi
    ctx.r4 = U32(ctx.r4 + Low(tt::kFileFormat));                            // addi r4,r4,lo
    ctx.r3 = U32(ctx.r1 + kFileName);                                       // addi r3,r1,144
    Call(ctx, base, &sub_825A93D0, fn::kSave + 0xC8);                       // bl the formatted print
    // The display name: the prefix, the id, the kind's name and the five values.
    ctx.r11 = PPC_LOAD_U16(U32(ctx.r31) + ds::kValues[3]);                  // lhz r11,8(r31)
    PPC_STORE_U64(U32(ctx.r1) + rs::WideArgument(8), ctx.r11);              // std r11,80(r1)
    ctx.r11 = PPC_LOAD_U16(U32(ctx.r31) + ds::kValues[4]);                  // lhz r11,10(r31)
    PPC_STORE_U64(U32(ctx.r1) + rs::WideArgument(9), ctx.r11);              // std r11,88(r1)
    for (uint32_t k = 0; k < 3; ++k)                                        // lhz r8,0(r31) ... lhz r10,6(r31)
        ctx.gpr(8 + k) = PPC_LOAD_U16(U32(ctx.r31) + ds::kValues[k]);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + ds::kKind);                       // lwz r11,20(r31)
    if (U32(ctx.r11) < tt::kKinds) {
        ctx.r7 = Lis(tt::kKindNames);                                       // lis r7,hi
        ctx.r7 = U32(ctx.r7 + Low(tt::kKindNames));                         // addi r7,r7,lo
        ctx.r7 = PPC_LOAD_U32(U32(ctx.r7 + Rlwinm(ctx.r11, 2, 0, 29)));     // rlwinm r11,r11,2,0,29; lwzx r7,r11,r7
    } else {
        // qel-fix: the table has four names; another kind read past it.
        base::Log(base::LogLevel::kWarning, "replay saves: kind {} has no name (the table has 4)", S32(ctx.r11));
        ctx.r7 = U32(ctx.r1 + kNoName);
    }
    ctx.r6 = PPC_LOAD_U32(U32(ctx.r31) + ds::kId);                          // lwz r6,28(r31)
    ctx.r5 = Lis(tt::kDisplayPrefix);                                       // lis r5,hi
    ctx.r5 = U32(ctx.r5 + Low(tt::kDisplayPrefix));                         // addi r5,r5,lo
    ctx.r4 = Lis(tt::kDisplayFormat);                                       // lis r4,hi
    ctx.r4 = U32(ctx.r4 + Low(tt::kDisplayFormat));                         // addi r4,r4,lo
    ctx.r3 = U32(ctx.r1 + kDisplay);                                        // addi r3,r1,192
    Call(ctx, base, &sub_8210A490, fn::kSave + 0x120);                      // bl swprintf
    SlotOfPlayer0(ctx, base, fn::kSave + 0x12C);
    ctx.r10 = 0;                                                            // li r10,0
    ctx.r9 = 0;                                                             // li r9,0
    ctx.r8 = rs::kImageSize;                                                // lis r8,19; ori r8,r8,51440
    ctx.r7 = ctx.r30;                                                       // mr r7,r30
    ctx.r6 = Lis(tt::kSavePath);                                            // lis r6,hi
    ctx.r6 = U32(ctx.r6 + Low(tt::kSavePath));                              // addi r6,r6,lo
    ctx.r5 = U32(ctx.r1 + kFileName);                                       // addi r5,r1,144
    ctx.r4 = U32(ctx.r1 + kDisplay);                                        // addi r4,r1,192
    Call(ctx, base, &sub_820A0490, fn::kSave + 0x154);                      // bl SaveManager::Call60
    guest_frames::Close(ctx, base, kSaveFrame, 3);
}

// sub_82290530 ReplaySaves::SaveNew() -> 1 / 0: the lowest j from 1 whose
// descriptor entry does not hold id j (the count when all do) saved as a new
// replay of the image buffer.
PPC_FUNC_IMPL(__imp__sub_82290530) {
    guest_frames::Open(ctx, base, kFrame, 1);
    ctx.r31 = Buffers(ctx, base);                                           // lis r11; lwz r31,lo(r11)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + bf::kCount);                      // lwz r10,20(r31)
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r31) + bf::kDescriptors);                 // lwz r9,12(r31)
    ctx.r11 = 1;                                                            // li r11,1
    while (S32(ctx.r11) < S32(ctx.r10)) {                                   // cmpw r11,r10; bge
        ctx.r8 = U32(Mulli(ctx.r11, ds::kSize) + ctx.r9);                   // mulli r8,r11,36; add r8,r8,r9
        ctx.r8 = PPC_LOAD_U32(U32(ctx.r8) + ds::kId);                       // lwz r8,28(r8)
        if (U32(ctx.r8) != U32(ctx.r11)) break;                             // cmpw r8,r11; bne
        ctx.r11 = U32(ctx.r11 + 1);                                         // addi r11,r11,1
    }
    ctx.r3 = ctx.r11;                                                       // mr r3,r11
    SaveUnderId(ctx, base, U32(ctx.r31), fn::kSaveNew + 0x58);
    guest_frames::Close(ctx, base, kFrame, 1);
}

// sub_822905A0 ReplaySaves::Overwrite(r3 id) -> 1 / 0: the image buffer
// saved under the id.
PPC_FUNC_IMPL(__imp__sub_822905A0) {
    guest_frames::Open(ctx, base, kFrame, 1);
    ctx.r11 = Buffers(ctx, base);                                           // lis r11; lwz r11,lo(r11)
    SaveUnderId(ctx, base, U32(ctx.r11), fn::kOverwrite + 0x1C);
    guest_frames::Close(ctx, base, kFrame, 1);
}

// sub_8228FF88 ReplaySaves::Load(r3 list position) -> 1 taken / 0: the
// replay whose id descriptor entry `position` holds (its first name entry)
// loaded into the image buffer; none, nothing asked.
PPC_FUNC_IMPL(__imp__sub_8228FF88) {
    guest_frames::Open(ctx, base, kFrame, 1);
    if (!IdAt(ctx, base)) {
        ctx.r3 = 0;
        return guest_frames::Close(ctx, base, kFrame, 1);
    }
    FindName(ctx, base);
    ctx.r31 = U32(ctx.r3);                                                  // mr. r31,r3
    if (U32(ctx.r31) != 0) {                                                // beq
        SlotOfPlayer0(ctx, base, fn::kLoad + 0x6C);
        ctx.r11 = Buffers(ctx, base);                                       // lis r11; lwz r11,lo(r11)
        ctx.r8 = rs::kImageSize;                                            // lis r8,19; ori r8,r8,51440
        ctx.r7 = PPC_LOAD_U32(U32(ctx.r11) + bf::kImage);                   // lwz r7,4(r11)
        ctx.r6 = Lis(tt::kSavePath);                                        // lis r6,hi
        ctx.r6 = U32(ctx.r6 + Low(tt::kSavePath));                          // addi r6,r6,lo
        ctx.r5 = U32(ctx.r31 + nm::kFileName);                              // mr r5,r31
        ctx.r4 = U32(ctx.r31 + nm::kDisplayName);                           // addi r4,r31,42
        Call(ctx, base, &sub_820A0510, fn::kLoad + 0x94);                   // bl SaveManager::Call64
    }
    guest_frames::Close(ctx, base, kFrame, 1);
}

// sub_822905C0 ReplaySaves::Delete(r3 id) -> 1 found (whether or not the
// slot took the request) / 0 no entry with the id.
PPC_FUNC_IMPL(__imp__sub_822905C0) {
    guest_frames::Open(ctx, base, kFrame, 1);
    ctx.r4 = U32(ctx.r3);                                                   // mr r4,r3
    FindName(ctx, base);
    ctx.r31 = U32(ctx.r3);                                                  // mr. r31,r3
    if (U32(ctx.r31) != 0) {                                                // beq
        SlotOfPlayer0(ctx, base, fn::kDelete + 0x4C);
        ctx.r5 = U32(ctx.r31 + nm::kFileName);                              // mr r5,r31
        ctx.r4 = U32(ctx.r31 + nm::kDisplayName);                           // addi r4,r31,42
        Call(ctx, base, &sub_820A0580, fn::kDelete + 0x5C);                 // bl SaveManager::Call68
        ctx.r3 = 1;                                                         // li r3,1
    }
    guest_frames::Close(ctx, base, kFrame, 1);
}

// sub_82290640 ReplaySaves::Status(r3 list position) -> the check status of
// the content that descriptor entry `position`'s replay was listed from.
// qel-fix: the title asked the status at the replay's id, which a file name
// sets to any word; it is asked at the content's listing place, and an entry
// with no content (or a position outside the list) answers 1, not good.
PPC_FUNC_IMPL(__imp__sub_82290640) {
    guest_frames::Open(ctx, base, kFrame, 1);
    ctx.r31 = an::kNoStatus;
    if (IdAt(ctx, base)) {
        FindName(ctx, base);
        if (U32(ctx.r3) != 0) ctx.r31 = PPC_LOAD_U16(U32(ctx.r3) + nm::kPosition);  // lhz r31,298(r3)
        else ctx.r31 = nm::kNoPosition;
        if (U32(ctx.r31) != nm::kNoPosition) {
            SlotOfPlayer0(ctx, base, fn::kStatus + 0x24);
            ctx.r4 = ctx.r31;                                               // mr r4,r31
            Call(ctx, base, &sub_820A0260, fn::kStatus + 0x30);             // bl SaveManager::Call24
            ctx.r31 = U32(ctx.r3);
        } else {
            ctx.r31 = an::kNoStatus;
        }
    }
    ctx.r3 = ctx.r31;                                                       // mr r3,r31
    guest_frames::Close(ctx, base, kFrame, 1);
}
