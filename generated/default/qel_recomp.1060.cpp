// Translated functions: PostEffects::Create, an effect built by slot from
// its descriptor, and PostEffects::CreateShared, the table's shared vertex
// declaration and the effect of slot 14. Both take the video output's device
// lock themselves when the caller passes no device: the application object
// (0x8266D088) gives through its slot 7 an object whose slot 3 is the video
// output; the device the lock answers stays in the frame for the unlock.
//
// Return addresses the title's layout does not fix are chosen inside each
// function, increasing with the call's place (records/post_effects.h). The
// effect classes' constructors other than the screen copy's are built with
// their classes; until then they are unbuilt and fail loudly.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/post_effects.h"

namespace pe = post_effects;
namespace desc = post_effects::descriptor;
namespace frames = post_effects::frames;
namespace sites = post_effects::sites;
namespace app = post_effects::application;

using namespace ppc_ops;

namespace {

static_assert(Built(pe::table::kAddress) == pe::table::kAddress);
static_assert(Built(desc::kTable) == desc::kTable && Built(pe::elements::kList) == pe::elements::kList);
static_assert(Built(app::kWord) == app::kWord);
static_assert(pe::fn::kLockDevice == 0x8258D8C8u && pe::fn::kUnlockDevice == 0x8258D908u);
static_assert(pe::fn::kOperatorNew == 0x825A6880u && pe::fn::kCreateDeclaration == 0x822A8980u);

// r3 := the video output: the application object's slot 7, then slot 3 of
// what that answers.
void ReachVideoOutput(PPCContext& ctx, uint8_t* base, uint32_t services_return, uint32_t output_return) {
    ctx.r11 = Lis(app::kWord);                                   // lis r11,-32153
    ctx.r3 = PPC_LOAD_U32(Join(ctx.r11, Low(app::kWord)));       // lwz r3,-12152(r11)
    guest_frames::CallSlot(ctx, base, app::kSlotServices, services_return);     // lwz; lwz 28(r11); bctrl
    guest_frames::CallSlot(ctx, base, app::kSlotVideoOutput, output_return);    // lwz; lwz 12(r11); bctrl
}

// The lock taken: r31 := the device, kept at r1 + `device_word`; `taken` := 1.
void Lock(PPCContext& ctx, uint8_t* base, uint32_t device_word, uint64_t& taken, uint32_t services_return,
          uint32_t output_return, uint32_t lock_return) {
    ReachVideoOutput(ctx, base, services_return, output_return);
    Call(ctx, base, &sub_8258D8C8, lock_return);                 // bl VideoOutput::LockDevice
    ctx.r31 = U32(ctx.r3);                                       // mr r31,r3
    PPC_STORE_U32(U32(ctx.r1) + device_word, U32(ctx.r31));      // stw r31,80(r1)
    taken = 1;                                                   // li r30,1
}

// The lock released with the address of the kept device.
void Unlock(PPCContext& ctx, uint8_t* base, uint32_t device_word, uint32_t services_return,
            uint32_t output_return, uint32_t unlock_return) {
    ReachVideoOutput(ctx, base, services_return, output_return);
    ctx.r4 = U32(ctx.r1) + device_word;                          // addi r4,r1,80
    Call(ctx, base, &sub_8258D908, unlock_return);               // bl VideoOutput::UnlockDevice
}

// operator new of the kind's size, then (when it gave memory) the kind's
// constructor with r3 object, r4 descriptor (r29), r5 device (r31).
void Build(PPCContext& ctx, uint8_t* base, uint32_t kind) {
    const pe::EffectClass& cls = pe::kClasses[kind];
    const uint32_t step = pe::sites::kCreateKindStep * kind;
    ctx.r3 = cls.size;                                           // li r3,size
    Call(ctx, base, &sub_825A6880, sites::kCreateNew + step);    // bl operator new
    if (U32(ctx.r3) == 0) return;                                // cmplwi r3,0; beq (store 0)
    ctx.r5 = U32(ctx.r31);                                       // mr r5,r31
    ctx.r4 = U32(ctx.r29);                                       // mr r4,r29
    const uint32_t after = sites::kCreateConstruct + step;
    switch (static_cast<pe::DescriptorKind>(kind)) {
        case pe::DescriptorKind::kGlow: Call(ctx, base, &sub_82138610, after); break;         // bl Glow::Glow
        case pe::DescriptorKind::kDepthBlur: Call(ctx, base, &sub_82134410, after); break;    // bl DepthBlur::DepthBlur
        case pe::DescriptorKind::kColorFilter: Call(ctx, base, &sub_82135008, after); break;  // bl ColorFilter::ColorFilter
        case pe::DescriptorKind::kMotionBlur: Call(ctx, base, &sub_82136130, after); break;   // bl MotionBlur::MotionBlur
        case pe::DescriptorKind::kScreenCopy: Call(ctx, base, &sub_82133B10, after); break;   // bl ScreenCopy::ScreenCopy
        case pe::DescriptorKind::kTargetFilter: Call(ctx, base, &sub_82135AA8, after); break; // bl TargetFilter::TargetFilter
    }
}

static_assert(pe::kClasses[0].constructor == 0x82138610u && pe::kClasses[1].constructor == 0x82134410u);
static_assert(pe::kClasses[2].constructor == 0x82135008u && pe::kClasses[3].constructor == 0x82136130u);
static_assert(pe::kClasses[4].constructor == 0x82133B10u && pe::kClasses[5].constructor == 0x82135AA8u);
static_assert(sites::kCreateConstruct + 5 * sites::kCreateKindStep < sites::kCreateUnlockServices);

}  // namespace

// sub_82138A18 PostEffects::Create(r3 device or 0, r4 slot). r31 device,
// r30 lock taken, r29 descriptor, r28 the slot's table word. The slot is not
// checked: callers pass constants.
PPC_FUNC_IMPL(__imp__sub_82138A18) {
    guest_frames::Open(ctx, base, frames::kCreate, 4);
    ctx.r31 = U32(ctx.r3);                                           // mr r31,r3
    ctx.r28 = U32(ctx.r4);                                           // mr r28,r4
    ctx.r30 = 0;                                                     // li r30,0
    if (U32(ctx.r31) == 0) {                                         // cmplwi r31,0; bne
        Lock(ctx, base, frames::kCreateDevice, ctx.r30, sites::kCreateLockServices, sites::kCreateLockVideoOutput,
             sites::kCreateLock);
    }
    ctx.r11 = Lis(desc::kTable);                                     // lis r11,-32158
    ctx.r10 = U32(Mulli(ctx.r28, desc::kSize));                      // mulli r10,r28,36
    ctx.r11 = Join(ctx.r11, Low(desc::kTable));                      // addi r11,r11,29864
    ctx.r29 = U32(ctx.r10 + ctx.r11);                                // add r29,r10,r11
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r29) + desc::kKind);               // lwz r9,0(r29)
    if (U32(ctx.r9) < pe::kDescriptorKinds) {                        // cmplwi r9,5; bgt
        ctx.r11 = Lis(pe::table::kAddress);                          // lis r11,-32148
        ctx.r10 = U32(Rlwinm(ctx.r28, 2, 0, 29));                    // rlwinm r10,r28,2,0,29
        ctx.r11 = Join(ctx.r11, Low(pe::table::kAddress));           // addi r11,r11,23936
        ctx.r28 = U32(ctx.r10 + ctx.r11);                            // add r28,r10,r11
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r28));                        // lwz r11,0(r28)
        if (U32(ctx.r11) == 0) {                                     // cmplwi r11,0; bne
            Build(ctx, base, U32(ctx.r9));                           // bctr through the kinds' table
            PPC_STORE_U32(U32(ctx.r28), U32(ctx.r3));                // stw r3,0(r28)
        }
    }
    if (U32(ctx.r30) != 0) {                                         // cmplwi r30,0; beq
        Unlock(ctx, base, frames::kCreateDevice, sites::kCreateUnlockServices, sites::kCreateUnlockVideoOutput,
               sites::kCreateUnlock);
    }
    guest_frames::Close(ctx, base, frames::kCreate, 4);
}

// sub_82138C38 PostEffects::CreateShared(r3 device or 0): word 15 built from
// the element list, then the effect of slot 14. r31 device, r30 lock taken.
PPC_FUNC_IMPL(__imp__sub_82138C38) {
    guest_frames::Open(ctx, base, frames::kCreateShared, 2);
    ctx.r31 = U32(ctx.r3);                                           // mr r31,r3
    ctx.r30 = 0;                                                     // li r30,0
    if (U32(ctx.r31) == 0) {                                         // cmplwi r31,0; bne
        Lock(ctx, base, frames::kCreateSharedDevice, ctx.r30, sites::kSharedLockServices,
             sites::kSharedLockVideoOutput, sites::kSharedLock);
    }
    ctx.r11 = Lis(pe::elements::kList);                              // lis r11,-32158
    ctx.r3 = Join(ctx.r11, Low(pe::elements::kList));                // addi r3,r11,30404
    Call(ctx, base, &sub_822A8980, sites::kSharedDeclaration);       // bl VertexDeclaration::Create
    ctx.r11 = Lis(pe::table::kDeclaration);                          // lis r11,-32148
    PPC_STORE_U32(Join(ctx.r11, Low(pe::table::kDeclaration)), U32(ctx.r3));  // stw r3,23996(r11)
    ctx.r4 = pe::table::kEffectSlots - 1;                            // li r4,14
    ctx.r3 = U32(ctx.r31);                                           // mr r3,r31
    Call(ctx, base, &sub_82138A18, sites::kSharedCreate);            // bl PostEffects::Create
    if (U32(ctx.r30) != 0) {                                         // cmplwi r30,0; beq
        Unlock(ctx, base, frames::kCreateSharedDevice, sites::kSharedUnlockServices,
               sites::kSharedUnlockVideoOutput, sites::kSharedUnlock);
    }
    guest_frames::Close(ctx, base, frames::kCreateShared, 2);
}

static_assert(Built(pe::table::kDeclaration) == pe::table::kDeclaration);
