// Translated functions: the extra draws of the slot-0 and slot-2 sets. Each
// draws its fixed part, then its entry part with a resource entry stored in
// the model of the set's entry part for that draw only (its +432 is 1 while
// the part draws): the set's own entry while the set's switch is on, the
// part is bound, the race mode is neither 7 nor 8 and no leaderboard request
// exists; otherwise entry 0 of the scene's package, or nothing more at all
// while the entry part is unbound. The slot-0 set draws part 8 + k in place
// of part 8, k chosen by the body's pool-A object. One body, driven by each
// member's offsets (records/model_parts.h).
#include <cstdint>

#include "guest_frames.h"
#include "part_draw_steps.h"
#include "ppc_address_ops.h"
#include "qel_pch.h"
#include "records/car_model.h"
#include "records/model_part.h"
#include "records/model_parts.h"
#include "records/online_racers.h"
#include "records/race_data.h"
#include "records/race_scene.h"
#include "title_word_loads.h"

namespace ex = model_parts_extras;
namespace mp = model_part;

using namespace ppc_ops;
using title_word_loads::LoadWord;

namespace {

uint32_t Low32(uint64_t reg) { return static_cast<uint32_t>(reg); }

// The frame: r31 the set, r30 the draw block, r29 the pass, r28 the model.
constexpr uint32_t kFrame = 112;
constexpr unsigned kSaved = 4;

// ModelPart::Draw of the part at r3 with the pass's view and the car's world.
void DrawPart(PPCContext& ctx, uint8_t* base, uint32_t site) {
    part_draw_steps::DrawPart(ctx, base, Low32(ctx.r3), Low32(ctx.r30) + car_draw_block::kWorld, site);  // addi r5,r30,16
}

void DrawExtras(PPCContext& ctx, uint8_t* base, const ex::Member& m) {
    // qel-fix: an absent camera pass (0) would hand on 144 as the view;
    // nothing is drawn for it.
    if (Low32(ctx.r5) == 0) return;
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = Low32(ctx.r3);                                // mr r31,r3
    ctx.r30 = Low32(ctx.r4);                                // mr r30,r4
    ctx.r29 = Low32(ctx.r5);                                // mr r29,r5
    ctx.r3 = Low32(ctx.r31) + m.fixed_part;                 // addi r3,r31,fixed
    DrawPart(ctx, base, m.sites.first_draw);
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + m.switch_word);              // lwz r11,switch(r31)
    ctx.r28 = PPC_LOAD_U32(Low32(ctx.r31) + m.entry_part + mp::kModel);  // lwz r28,entry+4(r31)
    bool own = Low32(ctx.r11) != 0;                                      // cmpwi r11,0; beq
    own = own && Low32(ctx.r28) != 0;                                    // cmplwi r28,0; beq
    if (own) {
        ctx.r11 = LoadWord(ctx, base, race_data::kPointer);                     // lis r11; lwz r11,0x5B2C(r11)
        ctx.r11 = Addis(ctx.r11, race_data::kRaceMode);                         // addis r11,r11,10
        ctx.r11 = PPC_LOAD_U32(Join(ctx.r11, Low(race_data::kRaceMode)));       // lwz r11,15092(r11)
        for (const uint32_t mode : ex::kSceneEntryModes)
            own = own && Low32(ctx.r11) != mode;                                // cmpwi r11,7; beq; cmpwi r11,8; beq
    }
    if (own) {
        ctx.r11 = LoadWord(ctx, base, online_racers::kLeaderboardRequest);      // lis r11; lwz r11,0x6E3C(r11)
        own = Low32(ctx.r11) == 0;                                              // cmplwi r11,0; bne
    }
    if (own) {
        ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + m.own_entry);                   // lwz r11,own(r31)
    } else {
        if (Low32(ctx.r28) == 0) {                                              // cmplwi r28,0; beq
            guest_frames::Close(ctx, base, kFrame, kSaved);
            return;
        }
        ctx.r11 = LoadWord(ctx, base, model_parts_k::kSceneGlobal);             // lis r11; lwz r11,0x2E44(r11)
        ctx.r3 = Low32(Low32(ctx.r11) + scene_record::kPackage);                // addi r3,r11,4648
        ctx.r4 = 0;                                                             // li r4,0
        Call(ctx, base, &sub_82597118, m.sites.resource_at);                    // ResourcePackage::ResourceAt
        ctx.r11 = Low32(ctx.r3);                                                // mr r11,r3
    }
    PPC_STORE_U32(Low32(ctx.r28) + ex::kModelEntry, Low32(ctx.r11));            // stw r11,456(r28)
    ctx.r10 = 1;                                                                // li r10,1
    PPC_STORE_U32(Low32(ctx.r28) + ex::kModelDrawing, Low32(ctx.r10));          // stw r10,432(r28)
    bool draw = true;
    if (m.choice_object != 0) {
        ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + m.choice_object);               // lwz r11,2648(r31)
        ctx.r11 = PPC_LOAD_U32(Low32(ctx.r11) + ex::kChoice);                   // lwz r11,3684(r11)
        // qel-fix: the title uses k as read; a k that puts part 8 + k outside
        // the set's eleven parts draws whatever memory lies there, its +4
        // word as a model. Such a k draws nothing (one unsigned compare of
        // 8 + k takes both sides); a part inside the set is drawn as read.
        draw = Low32(Low32(ctx.r11) + m.entry_index) < m.set_parts;
        ctx.r11 = Low32(Low32(ctx.r11) * mp::kSize);                            // mulli r11,r11,240
        ctx.r3 = Low32(ctx.r11) + m.entry_part;                                 // addi r3,r11,1920
        ctx.r3 = Low32(Low32(ctx.r3) + Low32(ctx.r31));                         // add r3,r3,r31
    } else {
        ctx.r3 = Low32(ctx.r31) + m.entry_part;                                 // addi r3,r31,entry
    }
    if (draw) DrawPart(ctx, base, m.sites.entry_draw);
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + m.entry_part + mp::kModel);         // lwz r11,entry+4(r31)
    ctx.r10 = 0;                                                                // li r10,0
    PPC_STORE_U32(Low32(ctx.r11) + ex::kModelDrawing, Low32(ctx.r10));          // stw r10,432(r11)
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

static_assert(High(race_data::kRaceMode) == 10 && Low(race_data::kRaceMode) == 15092);
static_assert(ex::kSlot0.choice_object != 0 && ex::kSlot2.choice_object == 0);

}  // namespace

// sub_820DF308 ModelParts::DrawSlot0Extras(r3 slot-0 set, r4 CarDrawBlock,
// r5 camera pass): part 7, then part 8 + k with part 8's model taking the
// entry.
PPC_FUNC_IMPL(__imp__sub_820DF308) { DrawExtras(ctx, base, ex::kSlot0); }

// sub_820DF458 ModelParts::DrawSlot2Extras(r3 slot-2 set, r4 CarDrawBlock,
// r5 camera pass): part 5, then part 6 with the entry.
PPC_FUNC_IMPL(__imp__sub_820DF458) { DrawExtras(ctx, base, ex::kSlot2); }
