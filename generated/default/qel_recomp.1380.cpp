// Translated functions: the audio manager's creation, construction and
// destruction, and its delegate's clone. The constructor stores the three interface tables and the
// owner, builds the listener, the three empty bank slots, both sound lists,
// the id counter, the settings name and the settings job, starts the output
// and the 3D audio, hands the job to the owner's job service and registers
// its four handlers (message ids 7, 1, 6, 8) with the owner's registry.
//
// The engine wrapper's, the listener's and the bank slots' functions belong
// to their own families; they are reached by address and fail loudly while
// they are not built. Return addresses the title's layout does not fix are
// chosen inside each function.
#include <cstdint>

#include "base/log.h"
#include "guest/trap.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/audio_manager.h"

namespace am = audio_manager;
namespace fn = audio_manager::fn;
namespace frames = audio_manager::frames;
namespace job = audio_manager::job;
namespace dg = audio_manager::delegate;
namespace ae = audio_engine;

using namespace ppc_ops;

namespace {

static_assert(Built(am::kPrimaryTable) == am::kPrimaryTable && Built(job::kJobTable) == job::kJobTable);
static_assert(am::kJob + job::kSize == am::kSize && am::kJob + job::kDelegate + dg::kSize == am::kSize);

// The four registrations in their order: registry slot, message id, handler.
struct Registration {
    uint32_t slot, message, handler;
};
constexpr Registration kRegistrations[] = {
    {4, 7, fn::kEmptyDestructor},
    {3, 1, fn::kDoWork},
    {2, 6, fn::kUpdate},
    {1, 8, fn::kOnMessage},
};

// The job's words and bytes before its delegate is set: 0, 0, bytes 0, 1, 0.
void ResetJob(PPCContext& ctx, uint8_t* base) {
    const uint32_t j = U32(ctx.r31) + am::kJob;
    ctx.r11 = 0;                                                              // li r11,0
    ctx.r10 = 1;                                                              // li r10,1
    PPC_STORE_U32(j + job::kWord8, U32(ctx.r11));                             // stw r11,1592(r31)
    PPC_STORE_U32(j + job::kState, U32(ctx.r11));                             // stw r11,1596(r31)
    PPC_STORE_U8(j + job::kByte16, static_cast<uint8_t>(ctx.r11));            // stb r11,1600(r31)
    PPC_STORE_U8(j + job::kByte17, static_cast<uint8_t>(ctx.r10));            // stb r10,1601(r31)
    PPC_STORE_U8(j + job::kPending, static_cast<uint8_t>(ctx.r11));           // stb r11,1602(r31)
}

// r3 := owner slot `slot` of the owner at +12 (the owner as receiver).
void AskOwner(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t return_address) {
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + am::kOwner);                        // lwz r3,12(r31)
    guest_frames::CallSlot(ctx, base, slot, return_address);                  // lwz; lwz; mtctr; bctrl
}

// The list at `list`: its nodes freed, its head node freed and 0 stored.
void FreeList(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t site) {
    ctx.r3 = U32(ctx.r31) + list;                                             // addi r3,r31,list
    Call(ctx, base, &sub_820ACF88, site);                                     // bl PtrList::Clear
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + list + am::kListHead);               // lwz r3,list+4(r31)
    Call(ctx, base, &sub_825A9B58, site + 8);                                 // bl free
    ctx.r11 = 0;                                                              // li r11,0
    PPC_STORE_U32(U32(ctx.r31) + list + am::kListHead, U32(ctx.r11));         // stw r11,list+4(r31)
}

}  // namespace

// sub_82119B38 AudioManager::Create(r3 owner, r4 name text, r5 pointer to
// the bank-slot count): 1,624 bytes from operator new; 0 when that fails,
// else the constructed manager.
PPC_FUNC_IMPL(__imp__sub_82119B38) {
    guest_frames::Open(ctx, base, frames::kCreate, frames::kCreateSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ctx.r29 = U32(ctx.r5);                                                    // mr r29,r5
    ctx.r3 = am::kSize;                                                       // li r3,1624
    Call(ctx, base, &sub_825A6880, fn::kCreate + 0x1C);                       // bl operator new
    if (U32(ctx.r3) != 0) {                                                   // cmplwi cr6,r3,0; beq cr6
        ctx.r6 = U32(ctx.r29);                                                // mr r6,r29
        ctx.r5 = U32(ctx.r30);                                                // mr r5,r30
        ctx.r4 = U32(ctx.r31);                                                // mr r4,r31
        Call(ctx, base, &sub_821197E0, fn::kCreate + 0x30);                   // bl AudioManager::AudioManager
    }
    guest_frames::Close(ctx, base, frames::kCreate, frames::kCreateSaved);
}

// sub_821197E0 AudioManager::AudioManager(r3 record, r4 owner, r5 name text,
// r6 pointer to the bank-slot count) -> r3 the record. r31 record, r30 the
// name, r29 the count pointer, r28 the registration index.
PPC_FUNC_IMPL(__imp__sub_821197E0) {
    guest_frames::Open(ctx, base, frames::kConstruct, frames::kConstructSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r5);                                                    // mr r30,r5
    ctx.r29 = U32(ctx.r6);                                                    // mr r29,r6
    const uint32_t self = U32(ctx.r31);
    ctx.r11 = Lis(am::kBaseInterfaceTable);                                   // lis r11,-32256
    ctx.r11 = Join(ctx.r11, Low(am::kBaseInterfaceTable));                    // addi r11,r11,3400
    PPC_STORE_U32(self + am::kBankOwner, U32(ctx.r11));                       // stw r11,4(r31)
    PPC_STORE_U32(self + am::kSoundOwner, U32(ctx.r11));                      // stw r11,8(r31)
    ctx.r11 = Join(Lis(am::kPrimaryTable), Low(am::kPrimaryTable));           // lis; addi r11,r11,-31864
    PPC_STORE_U32(self + am::kPrimary, U32(ctx.r11));                         // stw r11,0(r31)
    ctx.r11 = Join(Lis(am::kBankOwnerTable), Low(am::kBankOwnerTable));       // lis; addi r11,r11,-31884
    PPC_STORE_U32(self + am::kBankOwner, U32(ctx.r11));                       // stw r11,4(r31)
    ctx.r11 = Join(Lis(am::kSoundOwnerTable), Low(am::kSoundOwnerTable));     // lis; addi r11,r11,-31900
    PPC_STORE_U32(self + am::kSoundOwner, U32(ctx.r11));                      // stw r11,8(r31)
    PPC_STORE_U32(self + am::kOwner, U32(ctx.r4));                            // stw r4,12(r31)

    ctx.r3 = self + am::kEngine;                                              // addi r3,r31,16
    Call(ctx, base, &sub_82106540, fn::kConstruct + 0x4C);                    // bl EmptyDestructor
    // qel-fix: the title constructs nothing of the engine wrapper and relies
    // on a zeroed heap; its settings buffer, size and cue engine words are
    // read (the engine's work every update, a bank's creation, the final
    // free) before the settings job has run, or for good when the settings
    // file does not open. They are stored 0: no engine, no settings.
    ctx.r11 = 0;                                                              // li r11,0
    PPC_STORE_U32(self + am::kEngine + ae::engine::kSettings, U32(ctx.r11));     // stw r11,16(r31)
    PPC_STORE_U32(self + am::kEngine + ae::engine::kSettingsSize, U32(ctx.r11)); // stw r11,20(r31)
    PPC_STORE_U32(self + am::kEngine + ae::engine::kEngine, U32(ctx.r11));       // stw r11,24(r31)
    ctx.r3 = self + am::kListener;                                            // addi r3,r31,1456
    ctx.lr = fn::kConstruct + 0x54;
    PPC_CALL_UNBUILT(fn::kConstruct + 0x50, fn::kListenerConstruct);          // bl Listener::Listener

    const uint32_t fill = U32(ctx.r1) + frames::kArgs;
    ctx.r11 = 0;                                                              // li r11,0
    PPC_STORE_U32(fill, U32(ctx.r11));                                        // stw r11,80(r1)
    ctx.r5 = fill;                                                            // addi r5,r1,80
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r29));                                      // lwz r4,0(r29)
    ctx.r3 = self + am::kSlots;                                               // addi r3,r31,1512
    ctx.lr = fn::kConstruct + 0x68;
    PPC_CALL_UNBUILT(fn::kConstruct + 0x64, fn::kSlotVectorConstruct);        // bl BankSlotVector::Construct

    ctx.r3 = self + am::kOneShots;                                            // addi r3,r31,1528
    Call(ctx, base, &sub_820AD058, fn::kConstruct + 0x70);                    // bl PtrList::PtrList
    ctx.r3 = self + am::kTracked;                                             // addi r3,r31,1540
    Call(ctx, base, &sub_820AD058, fn::kConstruct + 0x78);                    // bl PtrList::PtrList
    ctx.r11 = 1;                                                              // li r11,1
    PPC_STORE_U32(self + am::kNextId, U32(ctx.r11));                          // stw r11,1552(r31)
    ctx.r4 = U32(ctx.r30);                                                    // mr r4,r30
    ctx.r3 = self + am::kName;                                                // addi r3,r31,1556
    Call(ctx, base, &sub_825931D0, fn::kConstruct + 0x88);                    // bl the string constructor

    // The job with an empty delegate.
    const uint32_t j = self + am::kJob;
    ctx.r11 = Join(Lis(job::kJobTable), Low(job::kJobTable));                 // lis; addi r11,r11,26332
    PPC_STORE_U32(j + job::kTable, U32(ctx.r11));                             // stw r11,1584(r31)
    ctx.r11 = Join(Lis(job::kSecondJobTable), Low(job::kSecondJobTable));     // lis; addi r11,r11,10504
    PPC_STORE_U32(j + job::kSecondTable, U32(ctx.r11));                       // stw r11,1588(r31)
    ResetJob(ctx, base);
    // qel-fix: the title leaves the job's callable undefined; 0 stored, so
    // that a job marked pending without one is refused, not called.
    PPC_STORE_U32(j + job::kCallable, 0);
    ctx.r11 = Join(Lis(dg::kClassTable), Low(dg::kClassTable));               // lis; addi r11,r11,-31940
    PPC_STORE_U32(j + job::kDelegate + dg::kTable, U32(ctx.r11));             // stw r11,1608(r31)
    ctx.r11 = 0;                                                              // li r11,0
    PPC_STORE_U32(j + job::kDelegate + dg::kObject, U32(ctx.r11));            // stw r11,1612(r31)
    PPC_STORE_U32(j + job::kDelegate + dg::kFunction, U32(ctx.r11));          // stw r11,1616(r31)
    PPC_STORE_U32(j + job::kDelegate + dg::kAdjustment, U32(ctx.r11));        // stw r11,1620(r31)

    ctx.r3 = self + am::kEngine;                                              // addi r3,r31,16
    ctx.lr = fn::kConstruct + 0xD8;
    PPC_CALL_UNBUILT(fn::kConstruct + 0xD4, fn::kEngineStartOutput);          // bl AudioEngine::StartOutput
    ctx.r3 = self + am::kEngine;                                              // addi r3,r31,16
    ctx.lr = fn::kConstruct + 0xE0;
    PPC_CALL_UNBUILT(fn::kConstruct + 0xDC, fn::kEngineStart3D);              // bl AudioEngine::Start3D

    // The job's delegate: LoadSettings on this manager.
    ResetJob(ctx, base);
    PPC_STORE_U32(j + job::kDelegate + dg::kObject, self);                    // stw r31,1612(r31)
    ctx.r11 = Join(Lis(fn::kLoadSettings), Low(fn::kLoadSettings));           // lis; addi r11,r11,-31176
    PPC_STORE_U32(j + job::kDelegate + dg::kFunction, U32(ctx.r11));          // stw r11,1616(r31)
    PPC_STORE_U32(j + job::kDelegate + dg::kAdjustment, 0);                   // stw r10,1620(r31)

    // The job service takes the job.
    AskOwner(ctx, base, am::owner::kSlotJobs, fn::kConstruct + 0x118);
    ctx.r5 = 0;                                                               // li r5,0
    ctx.r4 = j;                                                               // addi r4,r31,1584
    guest_frames::CallSlot(ctx, base, am::owner::kJobsSlotAdd, fn::kConstruct + 0x128);

    // The four handlers, each with a stack key and a stack delegate.
    const uint32_t key = U32(ctx.r1) + frames::kArgs;
    const uint32_t stack_delegate = U32(ctx.r1) + frames::kDelegate;
    uint32_t site = fn::kConstruct + 0x130;
    for (ctx.r28 = 0; U32(ctx.r28) < 4; ctx.r28 = U32(ctx.r28 + 1), site += 0x3C) {
        const Registration& r = kRegistrations[U32(ctx.r28)];
        AskOwner(ctx, base, am::owner::kSlotRegistry, site);
        ctx.r11 = r.message;                                                  // li r11,message
        PPC_STORE_U32(key, U32(ctx.r11));                                     // stw r11,80(r1)
        ctx.r11 = Join(Lis(dg::kClassTable), Low(dg::kClassTable));           // lis; addi r11,r11,-31940
        PPC_STORE_U32(stack_delegate + dg::kTable, U32(ctx.r11));             // stw r11,96(r1)
        PPC_STORE_U32(stack_delegate + dg::kObject, self);                    // stw r31,100(r1)
        ctx.r11 = Join(Lis(r.handler), Low(r.handler));                       // lis; addi r11,r11,handler
        PPC_STORE_U32(stack_delegate + dg::kFunction, U32(ctx.r11));          // stw r11,104(r1)
        PPC_STORE_U32(stack_delegate + dg::kAdjustment, 0);                   // stw r10,108(r1)
        ctx.r5 = stack_delegate;                                              // addi r5,r1,96
        ctx.r4 = key;                                                         // addi r4,r1,80
        guest_frames::CallSlot(ctx, base, r.slot, site + 0x30);               // the registry's slot
        ctx.r11 = Join(Lis(dg::kBaseTable), Low(dg::kBaseTable));             // lis; addi r11,r11,2748
        PPC_STORE_U32(stack_delegate + dg::kTable, U32(ctx.r11));             // stw r11,96(r1)
    }

    // Every slot set to 0, index by index, with the vector's range check.
    ctx.r10 = PPC_LOAD_U32(self + am::kSlotsFirst);                           // lwz r10,1516(r31)
    ctx.r9 = PPC_LOAD_U32(self + am::kSlotsEnd);                              // lwz r9,1520(r31)
    const uint32_t count = (U32(ctx.r9) - U32(ctx.r10)) >> 2;                 // subf; srawi r8,r8,2
    const uint32_t wanted = PPC_LOAD_U32(U32(ctx.r29));                       // lwz r11,0(r29)
    for (ctx.r11 = 0; U32(ctx.r11) < wanted; ctx.r11 = U32(ctx.r11 + 1)) {
        if (U32(ctx.r11) >= count) ppc_trap(ctx, base, am::kRangeTrap);      // twllt r8,r11
        PPC_STORE_U32(U32(ctx.r10) + 4 * U32(ctx.r11), 0);                    // stwx r7,r10,r11
    }
    ctx.r3 = self;                                                            // mr r3,r31
    guest_frames::Close(ctx, base, frames::kConstruct, frames::kConstructSaved);
}

// sub_82119278 AudioManager::~AudioManager(r3 record): the three tables, the
// one-shot sounds and every bank pair deleted, the engine wrapper destroyed,
// the job's base tables, the name released, both lists and the slot vector's
// storage freed, the base tables. r3 the record.
PPC_FUNC_IMPL(__imp__sub_82119278) {
    guest_frames::Open(ctx, base, frames::kDestruct, frames::kDestructSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    const uint32_t self = U32(ctx.r31);
    PPC_STORE_U32(self + am::kPrimary, am::kPrimaryTable);                    // stw r11,0(r31)
    PPC_STORE_U32(self + am::kBankOwner, am::kBankOwnerTable);                // stw r10,4(r31)
    PPC_STORE_U32(self + am::kSoundOwner, am::kSoundOwnerTable);              // stw r9,8(r31)
    ctx.r3 = self;                                                            // mr r3,r31
    Call(ctx, base, &sub_82119018, fn::kDestruct + 0x38);                     // bl AudioManager::DeleteOneShots
    ctx.r3 = self;                                                            // mr r3,r31
    ctx.lr = fn::kDestruct + 0x40;
    PPC_CALL_UNBUILT(fn::kDestruct + 0x3C, fn::kDeleteAllBanks);              // bl AudioManager::DeleteAllBanks
    ctx.r3 = self + am::kEngine;                                              // addi r3,r31,16
    ctx.lr = fn::kDestruct + 0x48;
    PPC_CALL_UNBUILT(fn::kDestruct + 0x44, fn::kEngineDestroy);               // bl AudioEngine::~AudioEngine

    const uint32_t j = self + am::kJob;
    PPC_STORE_U32(j + job::kDelegate, job::kDelegateBaseTable);               // stw r11,1608(r31)
    PPC_STORE_U32(j + job::kSecondTable, job::kSecondBaseTableA);             // stw r10,1588(r31)
    PPC_STORE_U32(j + job::kSecondTable, job::kSecondBaseTableB);             // stw r9,1588(r31)
    PPC_STORE_U32(j + job::kTable, job::kJobBaseTable);                       // stw r8,1584(r31)
    ctx.r5 = 0;                                                               // li r5,0
    ctx.r4 = 1;                                                               // li r4,1
    ctx.r3 = self + am::kName;                                                // addi r3,r31,1556
    Call(ctx, base, &sub_82091328, fn::kDestruct + 0x7C);                     // bl the string's release

    FreeList(ctx, base, am::kTracked, fn::kDestruct + 0x84);
    FreeList(ctx, base, am::kOneShots, fn::kDestruct + 0xA0);

    ctx.r3 = PPC_LOAD_U32(self + am::kSlotsFirst);                            // lwz r3,1516(r31)
    if (U32(ctx.r3) != 0) {                                                   // cmplwi cr6,r3,0; beq cr6
        Call(ctx, base, &sub_825A9B58, fn::kDestruct + 0xC4);                 // bl free
    }
    ctx.r11 = 0;                                                              // li r11,0
    PPC_STORE_U32(self + am::kSlotsFirst, U32(ctx.r11));                      // stw r11,1516(r31)
    PPC_STORE_U32(self + am::kSlotsEnd, U32(ctx.r11));                        // stw r11,1520(r31)
    PPC_STORE_U32(self + am::kSlotsStorageEnd, U32(ctx.r11));                 // stw r11,1524(r31)
    PPC_STORE_U32(self + am::kSoundOwner, am::kBaseInterfaceTable);           // stw r10,8(r31)
    PPC_STORE_U32(self + am::kBankOwner, am::kBaseInterfaceTable);            // stw r10,4(r31)
    PPC_STORE_U32(self + am::kPrimary, am::kBaseTable);                       // stw r9,0(r31)
    ctx.r3 = self;                                                            // mr r3,r31
    guest_frames::Close(ctx, base, frames::kDestruct, frames::kDestructSaved);
}

// sub_82119450 AudioManager::DeletingDestructor(r3 record, r4 flags): the
// destructor, then operator delete of the record when bit 0 of the flags is
// set. r3 the record.
PPC_FUNC_IMPL(__imp__sub_82119450) {
    guest_frames::Open(ctx, base, frames::kDeleting, frames::kDeletingSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    Call(ctx, base, &sub_82119278, fn::kDeletingDestructor + 0x1C);           // bl AudioManager::~AudioManager
    if ((U32(ctx.r30) & 1) != 0) {                                            // clrlwi. r11,r30,31; beq
        ctx.r3 = U32(ctx.r31);                                                // mr r3,r31
        Call(ctx, base, &sub_825A70E8, fn::kDeletingDestructor + 0x2C);       // bl operator delete
    }
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    guest_frames::Close(ctx, base, frames::kDeleting, frames::kDeletingSaved);
}

// sub_821193B0 and sub_821193B8: the deleting destructor's entries of the
// interfaces at +4 and +8: the receiver lowered by 4 or 8, then on as above.
PPC_FUNC_IMPL(__imp__sub_821193B0) {
    ctx.r3 = U32(ctx.r3 - am::kBankOwner);                                    // addi r3,r3,-4
    sub_82119450(ctx, base);                                                  // b AudioManager::DeletingDestructor
}
PPC_FUNC_IMPL(__imp__sub_821193B8) {
    ctx.r3 = U32(ctx.r3 - am::kSoundOwner);                                   // addi r3,r3,-8
    sub_82119450(ctx, base);                                                  // b AudioManager::DeletingDestructor
}

// sub_82117DC0 AudioManagerBase::~AudioManagerBase(r3 record, r4 flags): the
// base table at +0, then free of the record when bit 0 is set. r3 the record.
PPC_FUNC_IMPL(__imp__sub_82117DC0) {
    guest_frames::Open(ctx, base, frames::kDeleting, frames::kDeletingSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r11 = Join(Lis(am::kBaseTable), Low(am::kBaseTable));                 // lis; addi r11,r11,-32072
    PPC_STORE_U32(U32(ctx.r31) + am::kPrimary, U32(ctx.r11));                 // stw r11,0(r31)
    if ((U32(ctx.r4) & 1) != 0) {                                             // clrlwi. r10,r4,31; beq
        ctx.r3 = U32(ctx.r31);                                                // mr r3,r31
        Call(ctx, base, &sub_825A9B58, fn::kBaseDeletingDestructor + 0x24);   // bl free
    }
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    guest_frames::Close(ctx, base, frames::kDeleting, frames::kDeletingSaved);
}

// sub_82118720 DelegateClone(r3 source delegate) -> r3 a copy from operator
// new (16 bytes): the class table 0x8200833C and the source's object,
// member function and adjustment; 0 when the allocation fails.
PPC_FUNC_IMPL(__imp__sub_82118720) {
    guest_frames::Open(ctx, base, frames::kDeleting, frames::kDeletingSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r3 = dg::kSize;                                                       // li r3,16
    Call(ctx, base, &sub_825A6880, fn::kDelegateClone + 0x18);                // bl operator new
    if (U32(ctx.r3) != 0) {                                                   // cmplwi cr6,r3,0; beq cr6
        ctx.r11 = Join(Lis(dg::kClassTable), Low(dg::kClassTable));           // lis; addi r11,r11,-31940
        PPC_STORE_U32(U32(ctx.r3) + dg::kTable, U32(ctx.r11));                // stw r11,0(r3)
        for (const uint32_t word : {dg::kObject, dg::kFunction, dg::kAdjustment}) {
            ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + word);                      // lwz r10,word(r31)
            PPC_STORE_U32(U32(ctx.r3) + word, U32(ctx.r10));                  // stw r10,word(r3)
        }
    }
    guest_frames::Close(ctx, base, frames::kDeleting, frames::kDeletingSaved);
}
