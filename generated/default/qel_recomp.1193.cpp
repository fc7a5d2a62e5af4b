// Translated function: the in-race dialog's records made. The question list
// (72 bytes), the screen switch record (28 bytes) and the status (40 bytes)
// are taken with VirtualAlloc and their addresses kept at 0x826D84F4..FC;
// the switch record is cleared to screen 0 and the status reads message -1,
// layouts -1 and -1, no open and no close request. Return addresses the
// title's layout does not fix are chosen inside the function.
#include <cstdint>

#include <fmt/format.h>

#include "base/title_end.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/race_dialog.h"

namespace dl = race_dialog::dialog;
namespace fn = race_dialog::fn;

using namespace ppc_ops;

namespace {

// r31 saved: the record being filled.
constexpr uint32_t kFrame = 96, kSaved = 1;

// qel-fix: the title tests only the list's block and writes the switch
// record and the status through whatever the allocation answered; a refused
// block of either ends the program with one line before any write.
[[gnu::noinline, gnu::cold]] [[noreturn]] void Refused(uint32_t bytes, const char* what) {
    base::EndTitle(1, fmt::format(fmt::runtime(dl::kRefusedLine), what, bytes));
}

// li r3,0; li r4,size; li r5,4096; li r6,4; bl VirtualAlloc; lis r11,hi;
// stw r3,lo(r11); mr r31,r3.
void Allocate(PPCContext& ctx, uint8_t* base, uint32_t size, uint32_t site) {
    ctx.r3 = 0;                                                               // li r3,0
    ctx.r4 = size;                                                            // li r4,size
    ctx.r5 = dl::kCommit;                                                     // li r5,4096
    ctx.r6 = dl::kReadWrite;                                                  // li r6,4
    ctx.lr = site + 4;
    PPC_CALL_UNBUILT(site, fn::kVirtualAlloc);                                // bl VirtualAlloc
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
}

void Keep(PPCContext& ctx, uint8_t* base, uint32_t at) {
    ctx.r11 = Lis(at);                                                        // lis r11,-32146
    PPC_STORE_U32(U32(ctx.r11 + Low(at)), U32(ctx.r31));                      // stw r31,lo(r11)
}

}  // namespace

// sub_82217D70 RaceMenus::CreateBlocks (RaceDialog::Create).
PPC_FUNC_IMPL(__imp__sub_82217D70) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    Allocate(ctx, base, dl::kListSize, fn::kCreate + 0x1C);
    Keep(ctx, base, dl::kList);
    if (U32(ctx.r31) != 0) {                                                  // cmplwi r31,0; beq
        ctx.r11 = 0;                                                          // li r11,0
        PPC_STORE_U32(U32(ctx.r31) + dl::kListItems, U32(ctx.r11));           // stw r11,68(r31)
        PPC_STORE_U32(U32(ctx.r31) + dl::kListPadSlot, U32(ctx.r11));         // stw r11,60(r31)
    }
    Allocate(ctx, base, dl::kSwitchSize, fn::kCreate + 0x4C);
    if (U32(ctx.r31) == 0) Refused(dl::kSwitchSize, "dialog's switch record");
    Keep(ctx, base, dl::kSwitch);
    ctx.r4 = 0;                                                               // li r4,0
    ctx.lr = fn::kCreate + 0x60;
    PPC_CALL_UNBUILT(fn::kCreate + 0x5C, fn::kListClear);                     // bl MenuList::Clear
    Allocate(ctx, base, dl::kStatusSize, fn::kCreate + 0x74);
    if (U32(ctx.r31) == 0) Refused(dl::kStatusSize, "dialog's status");
    Keep(ctx, base, dl::kStatus);
    ctx.r11 = 0;                                                              // li r11,0
    ctx.r10 = static_cast<uint64_t>(-1);                                      // li r10,-1
    PPC_STORE_U32(U32(ctx.r31) + dl::kFrames, U32(ctx.r11));                  // stw r11,24(r31)
    PPC_STORE_U32(U32(ctx.r31) + dl::kMessage, U32(ctx.r10));                 // stw r10,12(r31)
    PPC_STORE_U32(U32(ctx.r31) + dl::kLayout, U32(ctx.r10));                  // stw r10,16(r31)
    PPC_STORE_U32(U32(ctx.r31) + dl::kNextLayout, U32(ctx.r10));              // stw r10,20(r31)
    PPC_STORE_U32(U32(ctx.r31) + dl::kOpen, U32(ctx.r11));                    // stw r11,32(r31)
    PPC_STORE_U32(U32(ctx.r31) + dl::kCloseRequest, U32(ctx.r11));            // stw r11,36(r31)
    guest_frames::Close(ctx, base, kFrame, kSaved);
}
