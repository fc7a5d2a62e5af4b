// Translated functions: the course resources record: its creation and the
// construction of both class levels (slots empty, the value vector from the
// title's float at 0x82000A30), the acquisition of a slot's shared model
// (shared, or a new block whose load is started), the release of a slot and
// of all three, the value vector given to every slot's model, the test that
// every occupied slot's model is built, and the destruction of both levels
// with the record's release.
//
// Return addresses the title's layout does not fix are chosen inside each
// function, increasing with the call's place in it (records/course_resources.h).
#include <atomic>
#include <cstdint>

#include "base/log.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/course_resources.h"
#include "title_word_loads.h"

namespace cr = course_resources;
namespace crb = course_resource;
namespace fn = course_resources_fn;
namespace sites = course_resources_sites;

using namespace ppc_ops;
using title_word_loads::LoadK;
using title_word_loads::LoadWord;

namespace {

constexpr uint32_t kFrame = 112;
constexpr uint32_t kOneK = 0x82000A30u;  // the value vector's four floats

// lis r11,table@ha; addi r11,r11,table@l; stw r11,0(r31).
void StoreTable(PPCContext& ctx, uint8_t* base, uint32_t table) {
    ctx.r11 = Lis(table);
    ctx.r11 = Join(ctx.r11, Low(table));
    PPC_STORE_U32(U32(ctx.r31 + cr::kVtable), U32(ctx.r11));
}

// A slot argument the record has no word for. qel-fix: the title indexed
// the record with any number but 3; a number past 3 is no slot, like 3, with
// one error line, so that no word past the record's three slots is used.
bool NoSlot(uint32_t slot, const char* what) {
    if (slot == cr::kNoSlot) return true;
    if (slot < cr::kSlotCount) return false;
    base::Log(base::LogLevel::kError, "course resources: {} of slot {}, which is no slot", what, slot);
    return true;
}

// The built flag of a slot's model, as the completion publishes it.
uint32_t BuiltFlag(uint8_t* base, uint32_t block) {
    auto* word = reinterpret_cast<uint32_t*>(base + U32(block + crb::kBuilt));
    return __builtin_bswap32(std::atomic_ref<uint32_t>(*word).load(std::memory_order_acquire));
}

// r31 the slot word: when it holds a block, one reference less; at 0 the
// slot's resource is freed (lwz r11,0(r31); lwz r10,0(r11); addi r10,r10,-1;
// stw; cmpwi; bne; mr r3,r31; bl FreeEntry).
void DropReference(PPCContext& ctx, uint8_t* base, uint32_t site) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31));                     // lwz r11,0(r31)
    if (U32(ctx.r11) == 0) return;                            // cmplwi cr6,r11,0; beq cr6
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r11 + crb::kCount));       // lwz r10,0(r11)
    ctx.r10 = U32(ctx.r10 - 1);                               // addi r10,r10,-1
    PPC_STORE_U32(U32(ctx.r11 + crb::kCount), U32(ctx.r10));  // stw r10,0(r11)
    if (U32(ctx.r10) != 0) return;                            // cmpwi cr6,r10,0; bne cr6
    ctx.r3 = ctx.r31;                                         // mr r3,r31
    Call(ctx, base, &sub_820F0988, site);                     // CourseResources::FreeEntry
}

}  // namespace

// sub_820F07B8 CourseResources::ConstructBase(r3 record) -> r3 record: the
// base class table, three empty slots.
PPC_FUNC_IMPL(__imp__sub_820F07B8) {
    ctx.r11 = Lis(cr::kBaseVtableWord);                      // lis r11,-32256
    ctx.r10 = 0;                                             // li r10,0
    ctx.r11 = Join(ctx.r11, Low(cr::kBaseVtableWord));       // addi r11,r11,26412
    PPC_STORE_U32(U32(ctx.r3 + cr::kVtable), U32(ctx.r11));  // stw r11,0(r3)
    for (uint32_t n = 0; n < cr::kSlotCount; ++n)
        PPC_STORE_U32(U32(ctx.r3 + cr::Slot(n)), U32(ctx.r10));  // stw r10,4+4n(r3)
}

// sub_820F07D8 CourseResources::AllLoaded(r3 record) -> r3: 0 at the first
// occupied slot whose model is not built, else 1.
PPC_FUNC_IMPL(__imp__sub_820F07D8) {
    for (uint32_t n = 0; n < cr::kSlotCount; ++n) {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r3 + cr::Slot(n)));  // lwz r11,4+4n(r3)
        if (U32(ctx.r11) == 0) continue;                    // cmplwi cr6,r11,0; beq cr6,next
        ctx.r10 = BuiltFlag(base, U32(ctx.r11));            // lwz r10,1096(r11)
        if (U32(ctx.r10) == 0) {                            // cmpwi cr6,r10,0; bne cr6,next
            ctx.r3 = 0;                                     // li r3,0
            return;                                         // blr
        }
    }
    ctx.r3 = 1;  // li r3,1
}

// sub_820F08D0 CourseResources::FreeBlock(r3 address of a pointer word):
// when the word holds a block, VirtualFree(block, 0, release) and the word 0.
PPC_FUNC_IMPL(__imp__sub_820F08D0) {
    guest_frames::Open(ctx, base, kFrame, 1);
    ctx.r31 = U32(ctx.r3);                                      // mr r31,r3
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31));                        // lwz r3,0(r31)
    if (U32(ctx.r3) != 0) {                                     // cmplwi cr6,r3,0; beq cr6
        ctx.r4 = 0;                                             // li r4,0
        ctx.r5 = cr::kRelease;                                  // li r5,-32768; clrlwi r5,r5,16
        Call(ctx, base, &sub_82295330, sites::kFreeBlockFree);  // VirtualFree
        ctx.r11 = 0;                                            // li r11,0
        PPC_STORE_U32(U32(ctx.r31), U32(ctx.r11));              // stw r11,0(r31)
    }
    guest_frames::Close(ctx, base, kFrame, 1);
}

// sub_820F09E0 CourseResources::AcquireBase(r3 record, r4 slot, r5 variant)
// -> r3 the slot's model or 0: a held block gains a reference; an empty slot
// gets a new block whose load request starts resource 23008 + slot into a
// buffer of its own. Either way the model is given the variant.
PPC_FUNC_IMPL(__imp__sub_820F09E0) {
    guest_frames::Open(ctx, base, kFrame, 3);
    ctx.r30 = U32(ctx.r5);                        // mr r30,r5
    if (NoSlot(U32(ctx.r4), "an acquisition")) {  // cmplwi cr6,r4,3; beq cr6,none
        ctx.r3 = 0;                               // li r3,0
        guest_frames::Close(ctx, base, kFrame, 3);
        return;
    }
    ctx.r29 = U32(ctx.r4);                                                // mr r29,r4
    ctx.r11 = U32(ctx.r4 << 2);                                           // rlwinm r11,r4,2,0,29
    ctx.r11 = U32(ctx.r11 + ctx.r3);                                      // add r11,r11,r3
    ctx.r31 = U32(ctx.r11 + cr::kSlots);                                  // addi r31,r11,4
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31));                                 // lwz r11,0(r31)
    if (U32(ctx.r11) != 0) {                                              // cmplwi cr6,r11,0; beq cr6,new
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r11 + crb::kCount));               // lwz r10,0(r11)
        ctx.r10 = U32(ctx.r10 + 1);                                       // addi r10,r10,1
        PPC_STORE_U32(U32(ctx.r11 + crb::kCount), U32(ctx.r10));          // stw r10,0(r11)
        ctx.r3 = U32(ctx.r11 + crb::kModel);                              // addi r3,r11,48
        ctx.r4 = ctx.r30;                                                 // mr r4,r30
        ctx.r5 = ~0ull;                                                   // li r5,-1
        Call(ctx, base, &sub_820EF568, sites::kAcquireBaseValuesShared);  // ModelDraw::SetEntryValuesD
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31));                             // lwz r11,0(r31)
        ctx.r3 = U32(ctx.r11 + crb::kModel);                              // addi r3,r11,48
        guest_frames::Close(ctx, base, kFrame, 3);
        return;
    }
    Call(ctx, base, &sub_820F0920, sites::kAcquireBaseNew);  // CourseResource::New
    PPC_STORE_U32(U32(ctx.r31), U32(ctx.r3));                // stw r3,0(r31)
    if (U32(ctx.r3) == 0) {                                  // cmplwi cr6,r3,0; beq cr6,none
        guest_frames::Close(ctx, base, kFrame, 3);
        return;
    }
    ctx.r31 = U32(ctx.r3);                                         // mr r31,r3
    ctx.r3 = U32(ctx.r31 + crb::kModel);                           // addi r3,r31,48
    ctx.r4 = ctx.r30;                                              // mr r4,r30
    ctx.r5 = ~0ull;                                                // li r5,-1
    Call(ctx, base, &sub_820EF568, sites::kAcquireBaseValuesNew);  // ModelDraw::SetEntryValuesD
    ctx.r3 = U32(ctx.r31 + crb::kRequest);                         // addi r3,r31,4
    ctx.r4 = U32(ctx.r29 + cr::kFirstResource);                    // addi r4,r29,23008
    ctx.r5 = 0;                                                    // li r5,0
    ctx.r6 = Lis(fn::kOnLoaded);                                   // lis r11,-32241
    ctx.r6 = Join(ctx.r6, Low(fn::kOnLoaded));                     // addi r6,r11,2080
    ctx.r7 = ctx.r31;                                              // mr r7,r31
    Call(ctx, base, &sub_820F0C90, sites::kAcquireBaseStart);      // LoadRequest::Start
    ctx.r3 = U32(ctx.r31 + crb::kModel);                           // addi r3,r31,48
    guest_frames::Close(ctx, base, kFrame, 3);
}

// sub_820F0A90 CourseResources::Release(r3 record, r4 slot): one reference
// of the slot less; at 0 its resource is freed. Slot 3 does nothing.
PPC_FUNC_IMPL(__imp__sub_820F0A90) {
    if (NoSlot(U32(ctx.r4), "a release")) return;  // cmplwi cr6,r4,3; beqlr cr6
    guest_frames::Open(ctx, base, kFrame, 1);
    ctx.r11 = U32(ctx.r4 << 2);           // rlwinm r11,r4,2,0,29
    ctx.r11 = U32(ctx.r11 + ctx.r3);      // add r11,r11,r3
    ctx.r31 = U32(ctx.r11 + cr::kSlots);  // addi r31,r11,4
    DropReference(ctx, base, sites::kReleaseFree);
    guest_frames::Close(ctx, base, kFrame, 1);
}

// sub_820F0AD0: an operation of the class with an empty body.
PPC_FUNC_IMPL(__imp__sub_820F0AD0) {}

// sub_820F0AD8 CourseResources::ReleaseAll(r3 record): one reference of
// slots 0, 1 and 2 less, in that order.
PPC_FUNC_IMPL(__imp__sub_820F0AD8) {
    guest_frames::Open(ctx, base, kFrame, 2);
    ctx.r30 = U32(ctx.r3);  // mr r30,r3
    for (uint32_t n = 0; n < cr::kSlotCount; ++n) {
        ctx.r31 = U32(ctx.r30 + cr::Slot(n));  // addi r31,r30,4+4n
        DropReference(ctx, base, sites::kReleaseAllFree[n]);
    }
    guest_frames::Close(ctx, base, kFrame, 2);
}

// sub_820F0B58 CourseResources::DestructBase(r3 record): the base class
// table, every slot released once, the root class table.
PPC_FUNC_IMPL(__imp__sub_820F0B58) {
    guest_frames::Open(ctx, base, kFrame, 1);
    ctx.r31 = U32(ctx.r3);  // mr r31,r3
    StoreTable(ctx, base, cr::kBaseVtableWord);
    ctx.r3 = ctx.r31;                                             // mr r3,r31
    Call(ctx, base, &sub_820F0AD8, sites::kDestructBaseRelease);  // CourseResources::ReleaseAll
    StoreTable(ctx, base, cr::kRootVtableWord);
    guest_frames::Close(ctx, base, kFrame, 1);
}

// sub_820F0BA0 CourseResources::DeleteBase(r3 record, r4 flags) -> r3
// record: the base destruction; the storage freed with operator delete when
// flags bit 0 is set.
PPC_FUNC_IMPL(__imp__sub_820F0BA0) {
    guest_frames::Open(ctx, base, kFrame, 2);
    ctx.r31 = U32(ctx.r3);                                       // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                       // mr r30,r4
    Call(ctx, base, &sub_820F0B58, sites::kDeleteBaseDestruct);  // CourseResources::DestructBase
    if ((U32(ctx.r30) & cr::kDeleteFlag) != 0) {                 // clrlwi r11,r30,31; cmplwi; beq
        ctx.r3 = ctx.r31;                                        // mr r3,r31
        Call(ctx, base, &sub_825A9B58, sites::kDeleteBaseFree);  // operator delete
    }
    ctx.r3 = ctx.r31;  // mr r3,r31
    guest_frames::Close(ctx, base, kFrame, 2);
}

// sub_820F0E50 CourseResources::Get() -> r3 the record (the word at
// 0x826C5510).
PPC_FUNC_IMPL(__imp__sub_820F0E50) {
    ctx.r3 = LoadWord(ctx, base, cr::kGlobal);  // lis r11,-32148; lwz r3,21776(r11)
}

// sub_820F0E60 CourseResources::CourseResources(r3 record) -> r3 record: the
// base construction, the full class table, the value vector's four floats
// from 0x82000A30.
PPC_FUNC_IMPL(__imp__sub_820F0E60) {
    guest_frames::Open(ctx, base, kFrame, 1);
    ctx.r31 = U32(ctx.r3);                                  // mr r31,r3
    Call(ctx, base, &sub_820F07B8, sites::kConstructBase);  // CourseResources::ConstructBase
    StoreTable(ctx, base, cr::kVtableWord);
    ctx.f0 = LoadK(ctx, base, kOneK);  // lis r11,-32256; lfs f0,2608(r11)
    for (uint32_t k = 0; k < 4; ++k) Stfs(base, U32(ctx.r31 + cr::kValue + 4 * k), ctx.f0);  // stfs f0,16+4k(r31)
    ctx.r3 = ctx.r31;                                                                        // mr r3,r31
    guest_frames::Close(ctx, base, kFrame, 1);
}

// sub_820F0EB8 CourseResources::Acquire(r3 record, r4 slot, r5 variant) ->
// r3 the model or 0: the base acquisition, then the record's value vector
// into the model's +1024.
PPC_FUNC_IMPL(__imp__sub_820F0EB8) {
    guest_frames::Open(ctx, base, kFrame, 1);
    ctx.r31 = U32(ctx.r3);                                    // mr r31,r3
    Call(ctx, base, &sub_820F09E0, sites::kAcquireBaseCall);  // CourseResources::AcquireBase
    if (U32(ctx.r3) != 0)                                     // cmplwi cr6,r3,0; beq cr6
        guest_frames::CopyWords(ctx, base, U32(ctx.r3 + shared_model::kScale),
                                U32(ctx.r31 + cr::kValue));  // lwz r11..r8,16..28(r31); stw 1024..1036(r3)
    guest_frames::Close(ctx, base, kFrame, 1);
}

// sub_820F0F00 CourseResources::SetValue(r3 record, r4 16 bytes): into
// +1024 of every present slot's model, then into the record's +16.
PPC_FUNC_IMPL(__imp__sub_820F0F00) {
    for (uint32_t n = 0; n < cr::kSlotCount; ++n) {
        ctx.r7 = PPC_LOAD_U32(U32(ctx.r3 + cr::Slot(n)));  // lwz r7,4+4n(r3)
        if (U32(ctx.r7) == 0) continue;                    // cmplwi cr6,r7,0; beq cr6,next
        guest_frames::CopyWords(ctx, base, U32(ctx.r7 + crb::kModel + shared_model::kScale),
                                U32(ctx.r4));  // lwz r11..r8,0..12(r4); stw 1072..1084(r7)
    }
    guest_frames::CopyWords(ctx, base, U32(ctx.r3 + cr::kValue), U32(ctx.r4));  // stw r11..r8,16..28(r3)
}

// sub_820F0F48 CourseResources::New() -> r3 a constructed record, or 0 when
// no pages could be had.
PPC_FUNC_IMPL(__imp__sub_820F0F48) {
    guest_frames::Open(ctx, base, kFrame, 0);
    ctx.r3 = 0;                                                // li r3,0
    ctx.r4 = cr::kSize;                                        // li r4,32
    ctx.r5 = cr::kAllocType;                                   // lis r5,128; ori r5,r5,4096
    ctx.r6 = cr::kProtection;                                  // li r6,4
    Call(ctx, base, &sub_82295398, sites::kNewAllocRecord);    // VirtualAlloc
    if (U32(ctx.r3) != 0)                                      // cmplwi cr6,r3,0; beq cr6
        Call(ctx, base, &sub_820F0E60, sites::kNewConstruct);  // CourseResources::CourseResources
    else
        ctx.r3 = 0;  // li r3,0
    guest_frames::Close(ctx, base, kFrame, 0);
}

// sub_820F0F90 CourseResources::DestroyAt(r3 address of a pointer word):
// the record's destructor (class slot 0, flags 0), then its pages freed and
// the word cleared.
PPC_FUNC_IMPL(__imp__sub_820F0F90) {
    guest_frames::Open(ctx, base, kFrame, 1);
    ctx.r31 = U32(ctx.r3);                                                                  // mr r31,r3
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31));                                                    // lwz r3,0(r31)
    if (U32(ctx.r3) != 0) {                                                                 // cmplwi cr6,r3,0; beq cr6
        ctx.r4 = 0;                                                                         // li r4,0
        guest_frames::CallSlot(ctx, base, cr::kDestructorSlot, sites::kDestroyAtDestruct);  // bctrl slot 0
        ctx.r3 = ctx.r31;                                                                   // mr r3,r31
        Call(ctx, base, &sub_820F08D0, sites::kDestroyAtFree);  // CourseResources::FreeBlock
    }
    guest_frames::Close(ctx, base, kFrame, 1);
}

// sub_820F0FE0 CourseResources::~CourseResources(r3 record, r4 flags) -> r3
// record: the full class table, the base destruction; operator delete when
// flags bit 0 is set.
PPC_FUNC_IMPL(__imp__sub_820F0FE0) {
    guest_frames::Open(ctx, base, kFrame, 2);
    ctx.r31 = U32(ctx.r3);  // mr r31,r3
    ctx.r30 = U32(ctx.r4);  // mr r30,r4
    StoreTable(ctx, base, cr::kVtableWord);
    ctx.r3 = ctx.r31;                                          // mr r3,r31
    Call(ctx, base, &sub_820F0B58, sites::kDestructBaseCall);  // CourseResources::DestructBase
    if ((U32(ctx.r30) & cr::kDeleteFlag) != 0) {               // clrlwi r11,r30,31; cmplwi; beq
        ctx.r3 = ctx.r31;                                      // mr r3,r31
        Call(ctx, base, &sub_825A9B58, sites::kDestructFree);  // operator delete
    }
    ctx.r3 = ctx.r31;  // mr r3,r31
    guest_frames::Close(ctx, base, kFrame, 2);
}

// sub_820F1038 CourseResources::Create(): when no record exists, a new one
// (or 0) into the word at 0x826C5510.
PPC_FUNC_IMPL(__imp__sub_820F1038) {
    guest_frames::Open(ctx, base, kFrame, 1);
    ctx.r31 = Lis(cr::kGlobal);                                       // lis r31,-32148
    ctx.r11 = PPC_LOAD_U32(Join(ctx.r31, Low(cr::kGlobal)));          // lwz r11,21776(r31)
    if (U32(ctx.r11) == 0) {                                          // cmplwi cr6,r11,0; bne cr6
        Call(ctx, base, &sub_820F0F48, sites::kCreateNew);            // CourseResources::New
        PPC_STORE_U32(Join(ctx.r31, Low(cr::kGlobal)), U32(ctx.r3));  // stw r3,21776(r31)
    }
    guest_frames::Close(ctx, base, kFrame, 1);
}

// sub_820F1078 CourseResources::Destroy(): when a record exists,
// CourseResources::DestroyAt on the word at 0x826C5510.
PPC_FUNC_IMPL(__imp__sub_820F1078) {
    ctx.r11 = LoadWord(ctx, base, cr::kGlobal);  // lis r11,-32148; lwz r11,21776(r11)
    if (U32(ctx.r11) == 0) return;               // cmplwi cr6,r11,0; beqlr cr6
    guest_frames::Open(ctx, base, kFrame, 0);
    ctx.r3 = Lis(cr::kGlobal);                              // lis r3,-32148
    ctx.r3 = Join(ctx.r3, Low(cr::kGlobal));                // addi r3,r3,21776
    Call(ctx, base, &sub_820F0F90, sites::kDestroyAtCall);  // CourseResources::DestroyAt
    guest_frames::Close(ctx, base, kFrame, 0);
}

// sub_820F1090: an operation of the class with an empty body.
PPC_FUNC_IMPL(__imp__sub_820F1090) {}

static_assert(Built(cr::kGlobal) == cr::kGlobal && Built(fn::kOnLoaded) == fn::kOnLoaded);
static_assert(Built(cr::kVtableWord) == cr::kVtableWord && Built(cr::kBaseVtableWord) == cr::kBaseVtableWord);
static_assert(Built(cr::kRootVtableWord) == cr::kRootVtableWord);
