// Translated function: the car model's release handler (pool-B kind 7).
// Unless a release's countdown still runs, ScenePools::OnClaimedB7 gives
// back each part it holds through ScenePools::CallClaimedB2 (a draw step of
// the debugging aids: listed in --debug_hide, the release does not run and r3
// keeps the scene): the body (not in configuration kind 3, where its word
// holds -1), the model parts, the kind-3 object, the blink lights, the
// kind-5 object, the kind-2 set and the kind-6 object, in that order; the
// waiting kind-5 object is not released here. Then the configuration and the
// draw block get their defaults, the part, ready and step words are cleared
// with the countdown at 3, and the record takes the current scene record.
//
// Return addresses the title's layout does not fix are chosen inside the
// function, increasing with the call's place in it.
#include <cstdint>
#include <iterator>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/car_model.h"
#include "title_word_loads.h"

namespace cm = car_model;
namespace fn = car_model_fn;
namespace k = car_model_k;
namespace head = pool_b_head;

using namespace ppc_ops;

namespace {

using title_word_loads::LoadWord;

// r31 the record; r30 the part's word.
constexpr uint32_t kFrame = 112;
constexpr unsigned kSaved = 2;

// Return addresses: one per release, then the two defaults.
constexpr uint32_t kAfterRelease[7] = {fn::kOnClaimedB7 + 0x48, fn::kOnClaimedB7 + 0x70, fn::kOnClaimedB7 + 0x94,
                                       fn::kOnClaimedB7 + 0xB8, fn::kOnClaimedB7 + 0xDC, fn::kOnClaimedB7 + 0x100,
                                       fn::kOnClaimedB7 + 0x124};
constexpr uint32_t kAfterConfigInit = fn::kOnClaimedB7 + 0x134;
constexpr uint32_t kAfterBlockInit = fn::kOnClaimedB7 + 0x140;

// lwz r30,word(r31); cmpwi r30,0; beq past; lwz r5,20(r30); li r4,kind;
// lwz r3,5116(r31); bl ScenePools::CallClaimedB2.
void ReleasePart(PPCContext& ctx, uint8_t* base, const cm::PartRelease& part, uint32_t return_address) {
    ctx.r30 = PPC_LOAD_U32(U32(ctx.r31 + part.word));
    if (U32(ctx.r30) == 0) return;
    ctx.r5 = PPC_LOAD_U32(U32(ctx.r30 + head::kIndex));
    ctx.r4 = part.kind;
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31 + cm::kScene));
    Call(ctx, base, &sub_820C5C88, return_address);  // ScenePools::CallClaimedB2, a draw step
}

}  // namespace

// sub_820DA5D0 ScenePools::OnClaimedB7(r3 record).
PPC_FUNC_IMPL(__imp__sub_820DA5D0) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = ctx.r3;                                                // mr r31,r3
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + cm::kCountdown));           // lwz r11,5044(r31)
    if (U32(ctx.r11) == 0) {                                         // cmpwi r11,0; bne past the releases
        for (uint32_t p = 0; p < std::size(cm::kReleaseOrder); ++p) {
            const cm::PartRelease& part = cm::kReleaseOrder[p];
            if (part.word == cm::kBody) {
                ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + cm::kConfigKind));  // lwz r11,32(r31)
                if (U32(ctx.r11) == cm::kEngineModelKind) continue;      // cmpwi r11,3; beq past the body
            }
            ReleasePart(ctx, base, part, kAfterRelease[p]);
        }
    }
    ctx.r3 = U32(ctx.r31 + cm::kConfig);                             // addi r3,r31,32
    Call(ctx, base, &sub_820D9810, kAfterConfigInit);                // ModelConfig::Init
    ctx.r3 = U32(ctx.r31 + cm::kDrawBlock);                          // addi r3,r31,4288
    Call(ctx, base, &sub_820D9F50, kAfterBlockInit);                 // CarDrawBlock::Init
    ctx.r11 = 0;                                                     // li r11,0
    ctx.r10 = cm::kCountdownAfterRelease;                            // li r10,3
    for (uint32_t at = cm::kClearedFirst; at <= cm::kClearedLast; at += 4)
        PPC_STORE_U32(U32(ctx.r31 + at), U32(at == cm::kCountdown ? ctx.r10 : ctx.r11));  // stw r11 / r10,at(r31)
    ctx.r9 = LoadWord(ctx, base, k::kSceneGlobal);                   // lwz r9,0x2E44(r11)
    PPC_STORE_U32(U32(ctx.r31 + cm::kScene), U32(ctx.r9));           // stw r9,5116(r31)
    guest_frames::Close(ctx, base, kFrame, kSaved);
}
