// Translated functions: the title's movie object made and unmade, and the
// small functions its delegates reach: Movie::Movie fills the 312-byte record,
// makes the engine's movie wrapper and registers two delegates with the event
// object; the destructor destroys the wrapper and leaves the base tables; the
// deleting form frees the record; the three thunks pass their call on to the
// movie's slots 8, 9 and 10; the event handler answers message 6.
// Return addresses the title's layout does not fix are chosen inside each
// function.
#include <cstdint>
#include <utility>

#include "guest_frames.h"
#include "movie_steps.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/movies.h"

namespace gm = movies::guest_movie;

using namespace ppc_ops;
using movie_steps::StoreTable;

namespace {

// The constructor's frame: the id word at r1 + 80 and the delegate on the
// stack at r1 + 96, below r29 to r31 saved from r1 + 104 down.
constexpr uint32_t kConstructFrame = 144;
constexpr uint32_t kIdWord = 80;
constexpr uint32_t kStackDelegate = 96;
static_assert(kStackDelegate + 12 <= kConstructFrame - 8 - 8 * 3);
constexpr uint32_t kFrame = 112;
// The event handler's word 1 at r1 + 80.
constexpr uint32_t kOneWord = 80;
static_assert(kOneWord + 4 <= kFrame - 8 - 8 * 1);

static_assert(Built(gm::kClassTable) == gm::kClassTable && Built(gm::kThunkFirstEvent) == gm::kThunkFirstEvent);

// {0x82002850, the movie, thunk} on the stack, registered under the id word
// 1 through the event object's `slot`; then the stack delegate's base table.
void Register(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t thunk, uint32_t return_address) {
    ctx.r11 = gm::kEventId;                                                   // li r11,1
    PPC_STORE_U32(U32(ctx.r1) + kIdWord, U32(ctx.r11));                       // stw r11,80(r1)
    ctx.r11 = Lis(gm::kDelegateTableValue);                                   // lis r11,-32256
    ctx.r11 = Join(ctx.r11, Low(gm::kDelegateTableValue));                    // addi r11,r11,10320
    PPC_STORE_U32(U32(ctx.r1) + kStackDelegate, U32(ctx.r11));                // stw r11,96(r1)
    PPC_STORE_U32(U32(ctx.r1) + kStackDelegate + 4, U32(ctx.r31));            // stw r31,100(r1)
    ctx.r10 = Lis(thunk);                                                     // lis r10,-32245
    ctx.r10 = Join(ctx.r10, Low(thunk));                                      // addi r10,r10,...
    PPC_STORE_U32(U32(ctx.r1) + kStackDelegate + 8, U32(ctx.r10));            // stw r10,104(r1)
    ctx.r5 = U32(ctx.r1 + kStackDelegate);                                    // addi r5,r1,96
    ctx.r4 = U32(ctx.r1 + kIdWord);                                           // addi r4,r1,80
    ctx.r3 = U32(ctx.r29);                                                    // mr r3,r29
    guest_frames::CallSlot(ctx, base, slot, return_address);
    ctx.r11 = Lis(gm::kDelegateBaseTable);                                    // lis r11,-32256
    ctx.r11 = Join(ctx.r11, Low(gm::kDelegateBaseTable));                     // addi r11,r11,2748
    PPC_STORE_U32(U32(ctx.r1) + kStackDelegate, U32(ctx.r11));                // stw r11,96(r1)
}

// lwz r11,0(r3); lwz r11,4*slot(r11); mtctr r11; bctr: the movie's slot with
// every register as it came.
void TailToSlot(PPCContext& ctx, uint8_t* base, uint32_t slot) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3));                                      // lwz r11,0(r3)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + 4 * slot);                          // lwz r11,32(r11)
    ctx.ctr = ctx.r11;                                                        // mtctr r11
    PPC_CALL_INDIRECT_FUNC(U32(ctx.ctr));                                     // bctr
}

}  // namespace

// sub_820AEA88 Movie::Movie(r3 movie, r4 address of {event object, owner})
// -> r3 the movie. r31 the movie, r30 the arguments, r29 the event object.
PPC_FUNC_IMPL(__imp__sub_820AEA88) {
    guest_frames::Open(ctx, base, kConstructFrame, 3);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    StoreTable(ctx, base, gm::kTable, gm::kClassTable);                       // lis; addi; stw r11,0(r31)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + gm::kArgumentsOwner);               // lwz r11,4(r30)
    PPC_STORE_U32(U32(ctx.r31) + gm::kOwner, U32(ctx.r11));                   // stw r11,4(r31)
    ctx.r3 = gm::kWrapperBytes;                                               // li r3,8
    ctx.lr = gm::kConstruct + 0x34;
    sub_825A6880(ctx, base);                                                  // bl operator new
    if (U32(ctx.r3) != 0) {                                                   // cmplwi cr6,r3,0; beq cr6
        Call(ctx, base, &sub_82593DC0, gm::kConstruct + 0x40);                // bl MovieWrapper::Create
    }
    PPC_STORE_U32(U32(ctx.r31) + gm::kWrapper, U32(ctx.r3));                  // stw r3,8(r31)
    StoreTable(ctx, base, gm::kJob, gm::kJobTableValue);                      // lis; addi; stw r11,12(r31)
    StoreTable(ctx, base, gm::kJobSecondTable, gm::kJobSecondTableValue);     // lis; addi; stw r11,16(r31)
    ctx.r10 = 0;                                                              // li r10,0
    ctx.r9 = 1;                                                               // li r9,1
    PPC_STORE_U32(U32(ctx.r31) + gm::kJobBegin, U32(ctx.r10));                // stw r10,20(r31)
    PPC_STORE_U32(U32(ctx.r31) + gm::kJobStatus, U32(ctx.r10));               // stw r10,24(r31)
    PPC_STORE_U8(U32(ctx.r31) + gm::kJobCancelled, static_cast<uint8_t>(ctx.r10));  // stb r10,28(r31)
    PPC_STORE_U8(U32(ctx.r31) + gm::kJobAttach, static_cast<uint8_t>(ctx.r9));      // stb r9,29(r31)
    PPC_STORE_U8(U32(ctx.r31) + gm::kJobPending, static_cast<uint8_t>(ctx.r10));    // stb r10,30(r31)
    StoreTable(ctx, base, gm::kDelegate, gm::kDelegateTableValue);            // lis; addi; stw r11,36(r31)
    PPC_STORE_U32(U32(ctx.r31) + gm::kDelegateTarget, U32(ctx.r10));          // stw r10,40(r31)
    PPC_STORE_U32(U32(ctx.r31) + gm::kDelegateFunction, U32(ctx.r10));        // stw r10,44(r31)
    ctx.r29 = PPC_LOAD_U32(U32(ctx.r30) + gm::kArgumentsEvents);              // lwz r29,0(r30)
    Register(ctx, base, gm::kEventsSlotFirst, gm::kThunkFirstEvent, gm::kConstruct + 0xD8);
    Register(ctx, base, gm::kEventsSlotSecond, gm::kThunkSecondEvent, gm::kConstruct + 0x11C);
    ctx.r11 = gm::kNothingLoaded;                                             // li r11,0
    PPC_STORE_U32(U32(ctx.r31) + gm::kState, U32(ctx.r11));                   // stw r11,308(r31)
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    guest_frames::Close(ctx, base, kConstructFrame, 3);
}

// sub_820AE9F8 Movie::~Movie(r3 movie): its own table; the wrapper, when
// there is one, destroyed through its slot 7 with 1; then the base tables of
// the delegate (+36), the job's second table (+16, twice) and the job (+12).
// r31 the movie.
PPC_FUNC_IMPL(__imp__sub_820AE9F8) {
    guest_frames::Open(ctx, base, kFrame, 1);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    StoreTable(ctx, base, gm::kTable, gm::kClassTable);                       // lis; addi; stw r11,0(r31)
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + gm::kWrapper);                       // lwz r3,8(r31)
    if (U32(ctx.r3) != 0) {                                                   // cmplwi cr6,r3,0; beq cr6
        ctx.r4 = 1;                                                           // li r4,1
        guest_frames::CallSlot(ctx, base, gm::kWrapperSlotDelete, gm::kDestroy + 0x34);
    }
    StoreTable(ctx, base, gm::kDelegate, gm::kDelegateBaseTable);             // lis; addi; stw r11,36(r31)
    StoreTable(ctx, base, gm::kJobSecondTable, gm::kJobSecondBaseTable);      // lis; addi; stw r11,16(r31)
    StoreTable(ctx, base, gm::kJobSecondTable, gm::kJobSecondRootTable);      // lis; addi; stw r11,16(r31)
    StoreTable(ctx, base, gm::kJob, gm::kJobBaseTable);                       // lis; addi; stw r11,12(r31)
    guest_frames::Close(ctx, base, kFrame, 1);
}

// sub_820AEBC0 the deleting form of Movie::~Movie(r3 movie, r4 flags): the
// destructor; the record freed when bit 0 of the flags is set. r3 the movie.
// r31 the movie, r30 the flags.
PPC_FUNC_IMPL(__imp__sub_820AEBC0) {
    guest_frames::Open(ctx, base, kFrame, 2);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    Call(ctx, base, &sub_820AE9F8, gm::kDelete + 0x1C);                       // bl Movie::~Movie
    if ((U32(ctx.r30) & 1) != 0) {                                            // clrlwi r11,r30,31; cmplwi; beq
        ctx.r3 = U32(ctx.r31);                                                // mr r3,r31
        ctx.lr = gm::kDelete + 0x30;
        sub_825A70E8(ctx, base);                                              // bl operator delete
    }
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    guest_frames::Close(ctx, base, kFrame, 2);
}

// sub_820AE7F8, sub_820AE808, sub_820AE818: the delegate thunks, tail calls
// of the movie's slots 8, 9 and 10.
PPC_FUNC_IMPL(__imp__sub_820AE7F8) { TailToSlot(ctx, base, gm::kSlotLoaded); }
PPC_FUNC_IMPL(__imp__sub_820AE808) { TailToSlot(ctx, base, gm::kSlotFirstEvent); }
PPC_FUNC_IMPL(__imp__sub_820AE818) { TailToSlot(ctx, base, gm::kSlotSecondEvent); }

// sub_820AE780 Movie::OnEvent(r3 movie, r4 sender, r5 address of the message
// word): message 6 calls the sender's slot 6 and then its slot 5, each with
// the address of a word 1; other messages do nothing. r31 the sender.
PPC_FUNC_IMPL(__imp__sub_820AE780) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r5));                                      // lwz r11,0(r5)
    if (U32(ctx.r11) != gm::kHandledMessage) return;                          // cmpwi cr6,r11,6; bnelr cr6
    guest_frames::Open(ctx, base, kFrame, 1);
    ctx.r31 = U32(ctx.r4);                                                    // mr r31,r4
    for (const auto& [slot, site] : {std::pair{gm::kSenderSlotFirst, gm::kOnEvent + 0x3C},
                                     std::pair{gm::kSenderSlotSecond, gm::kOnEvent + 0x5C}}) {
        ctx.r11 = 1;                                                          // li r11,1
        PPC_STORE_U32(U32(ctx.r1) + kOneWord, U32(ctx.r11));                  // stw r11,80(r1)
        ctx.r4 = U32(ctx.r1 + kOneWord);                                      // addi r4,r1,80
        ctx.r3 = U32(ctx.r31);                                                // mr r3,r31
        guest_frames::CallSlot(ctx, base, slot, site);
    }
    guest_frames::Close(ctx, base, kFrame, 1);
}
