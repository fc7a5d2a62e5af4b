// Translated functions: the save-game object's requests and its two other
// operations. A save, load or delete request is taken only by a ready slot
// (state 3): it copies the request's display name, content file name and save
// path into the slot's record, keeps the buffer words and sets its request
// word. The root name is replaced in place; the creator query asks the
// platform about a content of the slot's user. Return addresses the title's
// layout does not fix are chosen inside each function.
#include <cstdint>

#include "base/log.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/save_game.h"
#include "save_game_steps.h"

namespace ob = save_game::object;
namespace rq = save_game::request;
namespace sl = save_game::slot;

using namespace ppc_ops;
using save_game_steps::SlotKnown;

namespace {

// The requests' frame: r24 to r31 saved from r1 + 136 down.
constexpr uint32_t kRequestFrame = 144;
constexpr uint32_t kFrame = 112;
// The creator query's frame: its two answer words at r1 + 80 and r1 + 88.
constexpr uint32_t kCreatorFrame = 128;
constexpr uint32_t kCreatorAnswer = 80, kCreatorUser = 88;
static_assert(kCreatorUser + 8 <= kCreatorFrame - 8 - 8 * 2);

[[gnu::noinline, gnu::cold]] void NameCut(const char* what, uint32_t slot, uint32_t most, const char* units) {
    base::Log(base::LogLevel::kWarning, "saves: the {} of a request for slot {} was cut to {} {}", what, slot, most,
              units);
}

// lbz r10,0(r9); stb r10,0(r11); addi; addi; cmplwi r10,0; bne: bytes from
// r9 to r11 up to and including the NUL. qel-fix: the title's copy had no
// bound and ran past the record's field (the content file name into the
// save path, the save path into the buffer words); it stops at `size` - 1
// bytes and always ends with a NUL.
void CopyBytes(PPCContext& ctx, uint8_t* base, uint32_t size, const char* what) {
    for (ctx.ctr = size - 1; ctx.ctr != 0; --ctx.ctr) {
        ctx.r10 = PPC_LOAD_U8(U32(ctx.r9));                                   // lbz r10,0(r9)
        PPC_STORE_U8(U32(ctx.r11), static_cast<uint8_t>(ctx.r10));            // stb r10,0(r11)
        ctx.r9 = U32(ctx.r9 + 1);                                             // addi r9,r9,1
        ctx.r11 = U32(ctx.r11 + 1);                                           // addi r11,r11,1
        if (U32(ctx.r10) == 0) return;                                        // cmplwi r10,0; beq
    }
    ctx.r10 = 0;                                                              // li r10,0
    PPC_STORE_U8(U32(ctx.r11), static_cast<uint8_t>(ctx.r10));                // stb r10,0(r11)
    if (PPC_LOAD_U8(U32(ctx.r9)) != 0) NameCut(what, U32(ctx.r30), size - 1, "bytes");
}

// lhz r10,0(r9); sth r10,0(r11) ...: the display name's UTF-16 characters,
// the same way; qel-fix: at most 127 characters, always ended.
void CopyUnits(PPCContext& ctx, uint8_t* base) {
    for (ctx.ctr = sl::kDisplayNameUnits - 1; ctx.ctr != 0; --ctx.ctr) {
        ctx.r10 = PPC_LOAD_U16(U32(ctx.r9));                                  // lhz r10,0(r9)
        PPC_STORE_U16(U32(ctx.r11), static_cast<uint16_t>(ctx.r10));          // sth r10,0(r11)
        ctx.r9 = U32(ctx.r9 + 2);                                             // addi r9,r9,2
        ctx.r11 = U32(ctx.r11 + 2);                                           // addi r11,r11,2
        if (U32(ctx.r10) == 0) return;                                        // cmplwi r10,0; beq
    }
    ctx.r10 = 0;                                                              // li r10,0
    PPC_STORE_U16(U32(ctx.r11), static_cast<uint16_t>(ctx.r10));              // sth r10,0(r11)
    if (PPC_LOAD_U16(U32(ctx.r9)) != 0) NameCut("display name", U32(ctx.r30), sl::kDisplayNameUnits - 1, "characters");
}

// The request's shared start: r31 the object, r30 the slot, r29 the display
// name, r28 the content file name; asks the slot's state and, when it is
// ready, leaves its record in r27 and copies the two names. False: refused.
bool TakeNames(PPCContext& ctx, uint8_t* base, uint32_t function) {
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ctx.r29 = U32(ctx.r5);                                                    // mr r29,r5
    ctx.r28 = U32(ctx.r6);                                                    // mr r28,r6
    Call(ctx, base, &sub_820A57F0, function + rq::kAfterState);               // bl SaveGame::StateOf
    if (U32(ctx.r3) != rq::kReadyState) {                                     // cmplwi r3,3; bne
        ctx.r3 = 0;                                                           // li r3,0
        return false;
    }
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + ob::kSlots);                        // lwz r11,44(r31)
    ctx.r10 = Mulli(ctx.r30, sl::kSize);                                      // mulli r10,r30,1000
    ctx.r27 = U32(ctx.r10 + ctx.r11);                                         // add r27,r10,r11
    ctx.r11 = U32(ctx.r27 + sl::kDisplayName);                                // addi r11,r27,504
    ctx.r9 = U32(ctx.r29);                                                    // mr r9,r29
    CopyUnits(ctx, base);
    ctx.r11 = U32(ctx.r27 + sl::kContentName);                                // addi r11,r27,760
    ctx.r9 = U32(ctx.r28);                                                    // mr r9,r28
    CopyBytes(ctx, base, sl::kContentNameSize, "content file name");
    return true;
}

// addi r11,r27,802; mr r9,r7: the save path, kept in r26 over the state query.
void TakePath(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = U32(ctx.r27 + sl::kSavePath);                                   // addi r11,r27,802
    ctx.r9 = U32(ctx.r26);                                                    // mr r9,r26
    CopyBytes(ctx, base, sl::kSavePathSize, "save path");
}

// stw r25..r22 at +932..+944; li r11,1; stw r11,request(r27); li r3,1.
void Queue(PPCContext& ctx, uint8_t* base, uint32_t request) {
    PPC_STORE_U32(U32(ctx.r27) + sl::kBuffer, U32(ctx.r25));                  // stw r25,932(r27)
    PPC_STORE_U32(U32(ctx.r27) + sl::kDataSize, U32(ctx.r24));                // stw r24,936(r27)
    PPC_STORE_U32(U32(ctx.r27) + sl::kThumbnail, U32(ctx.r23));               // stw r23,940(r27)
    PPC_STORE_U32(U32(ctx.r27) + sl::kThumbnailSize, U32(ctx.r22));           // stw r22,944(r27)
    ctx.r11 = 1;                                                              // li r11,1
    PPC_STORE_U32(U32(ctx.r27) + request, U32(ctx.r11));                      // stw r11,request(r27)
    ctx.r3 = 1;                                                               // li r3,1
}

}  // namespace

// sub_820A52E0 SaveGame::RequestSave(r3 object, r4 slot, r5 display name, r6
// content file name, r7 save path, r8 buffer, r9 size, r10 thumbnail; the
// thumbnail size in the caller's ninth argument word) -> 1 taken, 0 refused.
PPC_FUNC_IMPL(__imp__sub_820A52E0) {
    if (!SlotKnown(ctx, "the save request")) return;
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r1) + save_game::ArgumentWord(8));         // lwz r11,84(r1)
    guest_frames::Open(ctx, base, kRequestFrame, 10);
    ctx.r26 = U32(ctx.r7);                                                    // mr r26,r7
    ctx.r25 = U32(ctx.r8);                                                    // mr r25,r8
    ctx.r24 = U32(ctx.r9);                                                    // mr r24,r9
    ctx.r23 = U32(ctx.r10);                                                   // mr r23,r10
    ctx.r22 = U32(ctx.r11);                                                   // mr r22,r11
    if (TakeNames(ctx, base, rq::kRequestSave)) {
        TakePath(ctx, base);
        Queue(ctx, base, sl::kRequestSave);
    }
    guest_frames::Close(ctx, base, kRequestFrame, 10);
}

// sub_820A53E8 SaveGame::RequestLoad(r3 object, r4 slot, r5 display name, r6
// content file name, r7 save path, r8 buffer, r9 size) -> 1 taken, 0
// refused. No thumbnail: +940 and +944 are cleared.
PPC_FUNC_IMPL(__imp__sub_820A53E8) {
    if (!SlotKnown(ctx, "the load request")) return;
    guest_frames::Open(ctx, base, kRequestFrame, 10);
    ctx.r26 = U32(ctx.r7);                                                    // mr r26,r7
    ctx.r25 = U32(ctx.r8);                                                    // mr r25,r8
    ctx.r24 = U32(ctx.r9);                                                    // mr r24,r9
    ctx.r23 = 0;                                                              // li r23,0
    ctx.r22 = 0;                                                              // li r22,0
    if (TakeNames(ctx, base, rq::kRequestLoad)) {
        TakePath(ctx, base);
        Queue(ctx, base, sl::kRequestLoad);
    }
    guest_frames::Close(ctx, base, kRequestFrame, 10);
}

// sub_820A54E8 SaveGame::RequestDelete(r3 object, r4 slot, r5 display name,
// r6 content file name) -> 1 taken, 0 refused.
PPC_FUNC_IMPL(__imp__sub_820A54E8) {
    if (!SlotKnown(ctx, "the delete request")) return;
    guest_frames::Open(ctx, base, kRequestFrame, 10);
    if (TakeNames(ctx, base, rq::kRequestDelete)) {
        ctx.r11 = 1;                                                          // li r11,1
        PPC_STORE_U32(U32(ctx.r27) + sl::kRequestDelete, U32(ctx.r11));       // stw r11,976(r27)
        ctx.r3 = 1;                                                           // li r3,1
    }
    guest_frames::Close(ctx, base, kRequestFrame, 10);
}

// sub_820A5580 SaveGame::SetRootName(r3 object, r4 name): the name's bytes
// up to and including its NUL into +16, as the constructor copies the
// title's first name.
PPC_FUNC_IMPL(__imp__sub_820A5580) {
    ctx.r11 = U32(ctx.r3 + ob::kRootName);                                    // addi r11,r3,16
    do {
        ctx.r10 = PPC_LOAD_U8(U32(ctx.r4));                                   // lbz r10,0(r4)
        PPC_STORE_U8(U32(ctx.r11), static_cast<uint8_t>(ctx.r10));            // stb r10,0(r11)
        ctx.r4 = U32(ctx.r4 + 1);                                             // addi r4,r4,1
        ctx.r11 = U32(ctx.r11 + 1);                                           // addi r11,r11,1
    } while (U32(ctx.r10) != 0);                                              // cmplwi r10,0; bne
}

// sub_820A55A8 SaveGame::CreatorOf(r3 object, r4 slot, r5 content record) ->
// the platform's result code: the creator query (pad, record, two answer
// words in the frame, no operation block); the answers themselves are dropped.
PPC_FUNC_IMPL(__imp__sub_820A55A8) {
    if (!SlotKnown(ctx, "the creator query")) return;
    guest_frames::Open(ctx, base, kCreatorFrame, 2);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r5);                                                    // mr r30,r5
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + ob::kSlots);                        // lwz r11,44(r31)
    ctx.r10 = Mulli(ctx.r4, sl::kSize);                                       // mulli r10,r4,1000
    ctx.r11 = U32(ctx.r10 + ctx.r11);                                         // add r11,r10,r11
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r11) + sl::kPad);                           // lwz r3,956(r11)
    ctx.r4 = U32(ctx.r30);                                                    // mr r4,r30
    ctx.r5 = U32(ctx.r1 + kCreatorAnswer);                                    // addi r5,r1,80
    ctx.r6 = U32(ctx.r1 + kCreatorUser);                                      // addi r6,r1,88
    ctx.r7 = 0;                                                               // li r7,0
    ctx.lr = rq::kCreatorOf + rq::kAfterCreator;
    PPC_CALL_UNBUILT(rq::kCreatorOf + rq::kAfterCreator - 4, rq::kGetCreator);  // bl XamContentGetCreator
    guest_frames::Close(ctx, base, kCreatorFrame, 2);
}
