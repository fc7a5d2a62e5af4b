// Translated functions: the car overlays object's construction (the record's
// first words, the cleared view table and the overlays' render targets
// published from the render context's frame), its set-up (the description's
// words, the viewport binding, the 38 children created family by family,
// the reset and the model binding) and the effect objects' texture setters
// that Create hands the shared table to.
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/car_overlays.h).
#include <array>
#include <cstdint>

#include "car_overlays_steps.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/car_overlays.h"
#include "title_word_loads.h"

namespace co = car_overlays;
namespace su = car_overlays::setup;
namespace frames = car_overlays::setup::frames;
namespace sites = car_overlays::setup::sites;

using namespace ppc_ops;
using title_word_loads::LoadK;
using title_word_loads::LoadWord;

namespace {

static_assert(Built(co::kClassTable) == co::kClassTable && Built(co::kParameterBlock) == co::kParameterBlock);
static_assert(su::fn::kOverlayConstruct == 0x82126498u && su::fn::kClearViews == 0x82126530u);
static_assert(su::fn::kSetRenderTargets == 0x82128190u && su::fn::kBindViewport == 0x821264C0u);
static_assert(su::fn::kView == 0x82126550u && su::fn::kVirtualAlloc == 0x82295398u);
static_assert(co::fn::kSetTextures108 == 0x8212D6D8u && co::fn::kSetTextures104 == 0x8212C0E0u);
static_assert(co::fn::kMarkerSetTextures == 0x8212CC10u && co::fn::kCreate == 0x82123450u);

// The families' constructors and texture setters.
struct FamilyCalls {
    PPCFunc* constructor;
    PPCFunc* set_textures;
};
constexpr std::array<FamilyCalls, co::kFamilies> kCalls = {{
    {&sub_8212A140, &sub_8212D6D8},  // Trail::Trail; Overlay::SetTextures108
    {&sub_8212B2E8, &sub_8212D6D8},  // Smoke::Smoke
    {&sub_8211F060, &sub_8211E9C8},  // LightSprite::LightSprite; LightSprite::SetTextures
    {&sub_8212E9A0, &sub_8212D6D8},  // Sparks::Sparks
    {&sub_8212BFE8, &sub_8212D6D8},  // ParticlesB::ParticlesB
    {&sub_82122880, &sub_8211F408},  // ModelSprite::ModelSprite; ModelSprite::SetTextures
    {&sub_8212D620, &sub_8212CC10},  // Marker::Marker; Marker::SetTextures
    {&sub_8212CAF8, &sub_8212C0E0},  // ParticlesC::ParticlesC; Overlay::SetTextures104
}};
static_assert(co::Info(co::Family::kTrail).constructor == 0x8212A140u &&
              co::Info(co::Family::kSmoke).constructor == 0x8212B2E8u &&
              co::Info(co::Family::kSparks).constructor == 0x8212E9A0u &&
              co::Info(co::Family::kParticlesB).constructor == 0x8212BFE8u &&
              co::Info(co::Family::kMarker).constructor == 0x8212D620u &&
              co::Info(co::Family::kParticlesC).constructor == 0x8212CAF8u);
static_assert(co::Info(co::Family::kLightSprite).constructor == 0x8211F060u &&
              co::Info(co::Family::kLightSprite).set_textures == 0x8211E9C8u);
static_assert(co::Info(co::Family::kModelSprite).constructor == 0x82122880u &&
              co::Info(co::Family::kModelSprite).set_textures == 0x8211F408u);
static_assert(co::Info(co::Family::kMarker).set_textures == co::fn::kMarkerSetTextures);

// `words` words from record offset `first` set to 0 (r11 holds 0).
void ClearWords(PPCContext& ctx, uint8_t* base, uint32_t first, uint32_t words) {
    ctx.r11 = 0;                                                              // li r11,0
    for (uint32_t k = 0; k < words; ++k) {
        PPC_STORE_U32(U32(ctx.r31) + first + 4 * k, U32(ctx.r11));            // stw r11,first+4k(r31)
    }
}

// One family's children, r31 the object and r30 the description: each block
// allocated into its word (r29), constructed when had, its Init (slot 6)
// with the description built at r1+80 and the family's count, then its
// textures from the table present now.
void CreateFamily(PPCContext& ctx, uint8_t* base, uint32_t f) {
    const co::FamilyInfo& info = co::kFamilyInfo[f];
    ctx.r29 = U32(ctx.r31 + info.first);                                      // addi r29,r31,first
    ctx.r28 = info.count;                                                     // li r28,count
    uint32_t word = info.first;
    do {
        ctx.r6 = co::kProtection;                                             // li r6,4
        ctx.r5 = co::kChildAllocType;                                         // lis r5,128; ori r5,r5,4096
        ctx.r4 = info.block;                                                  // li r4,block (lis; ori)
        ctx.r3 = 0;                                                           // li r3,0
        Call(ctx, base, &sub_82295398, sites::Create(f, sites::kCreateAlloc));  // bl VirtualAlloc
        PPC_STORE_U32(U32(ctx.r29), U32(ctx.r3));                             // stw r3,0(r29)
        if (U32(ctx.r3) != 0) {                                               // cmplwi r3,0; beq
            Call(ctx, base, kCalls[f].constructor, sites::Create(f, sites::kCreateConstruct));  // bl <family>::<family>
        }
        const uint32_t d = U32(ctx.r1 + su::kChildDescription);
        if (info.two_words) {
            ctx.r11 = su::kSmokeDescriptionWord0;                             // li r11,1
            PPC_STORE_U32(d + 0, U32(ctx.r11));                               // stw r11,80(r1)
            ctx.r11 = Lis(info.parameters);                                   // lis r11,params@ha
            ctx.r11 = Join(ctx.r11, Low(info.parameters));                    // addi r11,r11,params@l
            PPC_STORE_U32(d + 4, U32(ctx.r11));                               // stw r11,84(r1)
        } else {
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + co::description::Word(0));  // lwz r11,0(r30)
            PPC_STORE_U32(d + 0, U32(ctx.r11));                               // stw r11,80(r1)
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + co::description::Word(1));  // lwz r11,4(r30)
            PPC_STORE_U32(d + 4, U32(ctx.r11));                               // stw r11,84(r1)
            ctx.r11 = Lis(info.parameters);                                   // lis r11,params@ha
            ctx.r11 = Join(ctx.r11, Low(info.parameters));                    // addi r11,r11,params@l
            PPC_STORE_U32(d + 8, U32(ctx.r11));                               // stw r11,88(r1)
        }
        ctx.r5 = info.init_count;                                             // li r5,count
        ctx.r4 = d;                                                           // addi r4,r1,80
        // qel-fix: a child whose block was not had is neither set up nor
        // given textures (the title calls its Init through guest 0).
        if (car_overlays_steps::CallChildSlot(ctx, base, U32(ctx.r31), word, co::kSlotInit,
                                              sites::Create(f, sites::kCreateInit))) {
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + co::kTextureTable);         // lwz r11,104(r31)
            ctx.r3 = PPC_LOAD_U32(U32(ctx.r29));                              // lwz r3,0(r29)
            ctx.r4 = U32(ctx.r11 + 4 * info.entry);                           // addi r4,r11,4*entry
            Call(ctx, base, kCalls[f].set_textures, sites::Create(f, sites::kCreateTextures));  // bl SetTextures
        }
        ctx.r29 = U32(ctx.r29 + 4);                                           // addi r29,r29,4
        word += 4;
        ctx.r28 = U32(ctx.r28 - 1);                                           // addic. r28,r28,-1
    } while (U32(ctx.r28) != 0);                                              // bne
}

// The render context's frame object (slot 8) in r3, through the word at
// 0x826BABA0.
void Frame(PPCContext& ctx, uint8_t* base, uint32_t site) {
    ctx.r3 = LoadWord(ctx, base, su::kRenderContextWord);                     // lis r11,-32148; lwz r3,-17504(r11)
    guest_frames::CallSlot(ctx, base, su::kSlotFrame, site);                  // lwz; lwz r11,32(r11); bctrl
}

}  // namespace

// sub_82123350 CarOverlays::CarOverlays(r3 this): the Overlay base, the
// class table, parameter block 0, ONE in the three positions' w, 6 in +788,
// the view table cleared, the third position (ZERO, ZERO, ZERO, ONE), the
// texture words and +720 0; then the render context's frame's command list
// and draw queue handed to Overlays::SetRenderTargets(queue, list). r3
// keeps this.
PPC_FUNC_IMPL(__imp__sub_82123350) {
    guest_frames::Open(ctx, base, frames::kConstruct, frames::kConstructSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    Call(ctx, base, &sub_82126498, sites::kConstructOverlay);                 // bl Overlay::Overlay
    ctx.r11 = Lis(co::kClassTable);                                           // lis r11,-32256
    ctx.r11 = Join(ctx.r11, Low(co::kClassTable));                            // addi r11,r11,-31452
    PPC_STORE_U32(U32(ctx.r31) + co::kTable, U32(ctx.r11));                   // stw r11,0(r31)
    ctx.r10 = 0;                                                              // li r10,0
    PPC_STORE_U32(U32(ctx.r31) + co::kParameters, U32(ctx.r10));              // stw r10,144(r31)
    ctx.f0 = LoadK(ctx, base, su::kOneWord);                                  // lis r11,-32256; lfs f0,2608(r11)
    for (uint32_t p = 0; p < 3; ++p) {
        Stfs(base, U32(ctx.r31) + co::kPositions + co::kPositionSize * p + su::kPositionW, ctx.f0);  // stfs f0,748+16p(r31)
    }
    ctx.r11 = co::kInitialRecordedMode;                                       // li r11,6
    PPC_STORE_U32(U32(ctx.r31) + co::kRecordedMode, U32(ctx.r11));            // stw r11,788(r31)
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    Call(ctx, base, &sub_82126530, sites::kConstructClearViews);              // bl CarOverlays::ClearViews
    ctx.f0 = LoadK(ctx, base, su::kZeroWord);                                 // lis r11,-32256; lfs f0,2612(r11)
    ctx.f13 = LoadK(ctx, base, su::kOneWord);                                 // lfs f13,2608(r11)
    Stfs(base, U32(ctx.r31) + co::kThirdPosition + 0, ctx.f0);                // stfs f0,768(r31)
    Stfs(base, U32(ctx.r31) + co::kThirdPosition + 4, ctx.f0);                // stfs f0,772(r31)
    Stfs(base, U32(ctx.r31) + co::kThirdPosition + 8, ctx.f0);                // stfs f0,776(r31)
    Stfs(base, U32(ctx.r31) + co::kThirdPosition + su::kPositionW, ctx.f13);  // stfs f13,780(r31)
    ctx.r11 = 0;                                                              // li r11,0
    PPC_STORE_U32(U32(ctx.r31) + co::kTextureTable, U32(ctx.r11));            // stw r11,104(r31)
    PPC_STORE_U32(U32(ctx.r31) + co::kPackage, U32(ctx.r11));                 // stw r11,108(r31)
    PPC_STORE_U32(U32(ctx.r31) + co::kTexturesLoaded, U32(ctx.r11));          // stw r11,112(r31)
    PPC_STORE_U32(U32(ctx.r31) + co::kWord720, U32(ctx.r11));                 // stw r11,720(r31)
    Frame(ctx, base, sites::kConstructFrameForList);
    guest_frames::CallSlot(ctx, base, su::kSlotFrameList, sites::kConstructList);  // lwz; lwz r11,4(r11); bctrl
    ctx.r30 = U32(ctx.r3);                                                    // mr r30,r3
    Frame(ctx, base, sites::kConstructFrameForQueue);
    guest_frames::CallSlot(ctx, base, su::kSlotFrameQueue, sites::kConstructQueue);  // lwz; lwz r11,8(r11); bctrl
    ctx.r4 = U32(ctx.r30);                                                    // mr r4,r30
    Call(ctx, base, &sub_82128190, sites::kConstructTargets);                 // bl Overlays::SetRenderTargets
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    guest_frames::Close(ctx, base, frames::kConstruct, frames::kConstructSaved);
}

// sub_82123450 CarOverlays::Create(r3 this, r4 description): the families
// in the order Trail, Smoke, LightSprite, Sparks, ParticlesB, ModelSprite,
// Marker, ParticlesC; the five words +180 cleared after the smoke
// emitters, the 28 words +216 after the light sprites.
PPC_FUNC_IMPL(__imp__sub_82123450) {
    guest_frames::Open(ctx, base, frames::kCreate, frames::kCreateSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    for (uint32_t f = 0; f < co::kFamilies; ++f) {
        CreateFamily(ctx, base, f);
        if (f == static_cast<uint32_t>(co::Family::kSmoke)) ClearWords(ctx, base, co::kCleared180, co::kCleared180Words);
        if (f == static_cast<uint32_t>(co::Family::kLightSprite))
            ClearWords(ctx, base, co::kCleared216, co::kCleared216Words);
    }
    guest_frames::Close(ctx, base, frames::kCreate, frames::kCreateSaved);
}

// sub_821256B8 CarOverlays::Init(r3 this, r4 description; slot 6, the count
// in r5 not read): the parameter block and the description's words, the
// viewport binding, the children, the reset (slot 3), the own view's
// vehicle into +832 with the task words, the racer id -1, and the model
// bound when the view has none.
PPC_FUNC_IMPL(__imp__sub_821256B8) {
    guest_frames::Open(ctx, base, frames::kInit, frames::kInitSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    // qel-fix: a set-up after a restart finds the first set of children in
    // place; the parameter block word, 0 from construction until the first
    // Init, tells such an object, whose children are released below.
    ctx.r29 = PPC_LOAD_U32(U32(ctx.r31) + co::kParameters);                   // lwz r29,144(r31)
    ctx.r11 = Lis(co::kParameterBlock);                                       // lis r11,-32159
    ctx.r11 = Join(ctx.r11, Low(co::kParameterBlock));                        // addi r11,r11,28496
    PPC_STORE_U32(U32(ctx.r31) + co::kParameters, U32(ctx.r11));              // stw r11,144(r31)
    constexpr std::array<std::array<uint32_t, 2>, 6> kCopied = {{
        {3, co::kOwnView}, {4, co::kWord132}, {5, co::kRaceKind}, {6, co::kWord140},
        {0, co::kViewportEntry}, {1, co::kLayer},
    }};
    for (const auto& [n, field] : kCopied) {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + co::description::Word(n));      // lwz r11,4n(r30)
        PPC_STORE_U32(U32(ctx.r31) + field, U32(ctx.r11));                    // stw r11,field(r31)
    }
    ctx.r6 = PPC_LOAD_U32(U32(ctx.r30) + co::description::Word(1));           // lwz r6,4(r30)
    ctx.r5 = PPC_LOAD_U32(U32(ctx.r30) + co::description::Word(0));           // lwz r5,0(r30)
    ctx.r4 = U32(ctx.r31 + co::kBinding);                                     // addi r4,r31,796
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    Call(ctx, base, &sub_821264C0, sites::kInitBindViewport);                 // bl CarOverlays::BindViewport
    // qel-fix: the first set's blocks were left behind on every restart,
    // about 5 MiB for a seven-car race, until the heap ran out. They are
    // released in ReleaseChildren's order; the textures stay (slot 0's
    // object owns them, the others share its table).
    if (U32(ctx.r29) != 0) {
        for (const uint32_t word : co::kVisitOrder) {
            car_overlays_steps::ReleaseChild(ctx, base, U32(ctx.r31), word, sites::kInitReleaseDestroy,
                                             sites::kInitReleaseFree);
        }
    }
    ctx.r4 = U32(ctx.r30);                                                    // mr r4,r30
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    Call(ctx, base, &sub_82123450, sites::kInitCreate);                       // bl CarOverlays::Create
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    guest_frames::CallSlot(ctx, base, co::kSlotReset, sites::kInitReset);     // lwz; lwz r11,12(r11); bctrl
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r31) + co::kOwnView);                       // lwz r4,128(r31)
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    Call(ctx, base, &sub_82126550, sites::kInitView);                         // bl CarOverlays::View
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + 4);                                  // lwz r11,4(r3)
    ctx.r10 = 0;                                                              // li r10,0
    ctx.r9 = SignWord(static_cast<uint32_t>(co::kNoRacer));                   // li r9,-1
    PPC_STORE_U32(U32(ctx.r31) + co::kBoundVehicle, U32(ctx.r11));            // stw r11,832(r31)
    PPC_STORE_U32(U32(ctx.r31) + co::kTaskWord820, U32(ctx.r10));             // stw r10,820(r31)
    PPC_STORE_U32(U32(ctx.r31) + co::kBoundRacer, U32(ctx.r9));               // stw r9,836(r31)
    PPC_STORE_U32(U32(ctx.r31) + co::kTaskWord824, U32(ctx.r10));             // stw r10,824(r31)
    PPC_STORE_U32(U32(ctx.r31) + co::kResetMark, U32(ctx.r10));               // stw r10,828(r31)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + 8);                                  // lwz r11,8(r3)
    if (U32(ctx.r11) == 0) {                                                  // cmplwi r11,0; bne
        ctx.r3 = U32(ctx.r31);                                                // mr r3,r31
        Call(ctx, base, &sub_821253F0, sites::kInitBindModel);                // bl CarOverlays::BindModel
    }
    guest_frames::Close(ctx, base, frames::kInit, frames::kInitSaved);
}

// sub_8212C0E0 Overlay::SetTextures104(r3 object, r4 value): +104 := value.
// A leaf.
PPC_FUNC_IMPL(__imp__sub_8212C0E0) {
    PPC_STORE_U32(U32(ctx.r3) + su::kChildWord104, U32(ctx.r4));              // stw r4,104(r3)
}

// sub_8212D6D8 Overlay::SetTextures108(r3 object, r4 value): +108 := value.
// A leaf.
PPC_FUNC_IMPL(__imp__sub_8212D6D8) {
    PPC_STORE_U32(U32(ctx.r3) + su::kChildWord108, U32(ctx.r4));              // stw r4,108(r3)
}

// sub_8212CC10 Marker::SetTextures(r3 marker, r4 first slot): the address
// and the next three, each 4 higher, at +104 to +116. A leaf.
PPC_FUNC_IMPL(__imp__sub_8212CC10) {
    PPC_STORE_U32(U32(ctx.r3) + su::kMarkerTextures, U32(ctx.r4));            // stw r4,104(r3)
    for (uint32_t k = 1; k < su::kMarkerTextureSlots; ++k) {
        ctx.r11 = U32(ctx.r4 + 4 * k);                                        // addi r11,r4,4k
        PPC_STORE_U32(U32(ctx.r3) + su::kMarkerTextures + 4 * k, U32(ctx.r11));  // stw r11,104+4k(r3)
    }
}
