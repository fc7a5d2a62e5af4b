// Translated functions: the cockpit panel's draw step (the block drawn in
// the scene's mode, then the course's shared model of the panel's resource
// slot, with its entry value kept) and the needle set's draw (the two
// needles, then the digits).
//
// Return addresses the title's layout does not fix are chosen inside each
// function, increasing with the call's place in it.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/camera_pass.h"
#include "records/cockpit_panel.h"
#include "records/race_scene.h"
#include "title_word_loads.h"

namespace cp = cockpit_panel;
namespace fn = cockpit_panel_fn;
namespace k = cockpit_panel_k;
namespace res = course_resources;

using namespace ppc_ops;
using title_word_loads::LoadWord;

namespace {

// The frames: the draw step keeps the record in r31, the draw block in r30
// and the shared model's entry E in r29; the needle-set draw the set in
// r31, the draw block in r30 and the pass in r29.
constexpr uint32_t kFrame = 112;
constexpr unsigned kSaved = 3;

constexpr uint32_t kDrawAfterResources = fn::kDraw + 0x2C;
constexpr uint32_t kDrawAfterMode0 = fn::kDraw + 0x80;
constexpr uint32_t kDrawAfterValues = fn::kDraw + 0xA0;
constexpr uint32_t kDrawAfterBlock = fn::kDraw + 0xB4;
constexpr uint32_t kDrawAfterShared = fn::kDraw + 0xE8;
static_assert(kDrawAfterShared < 0x820E54E8u);  // PoolB6::ResetGroup1 follows
constexpr uint32_t kNeedlesAfterNeedles = fn::kDrawNeedleSet + 0x28;
constexpr uint32_t kNeedlesAfterDigits = fn::kDrawNeedleSet + 0x40;
static_assert(kNeedlesAfterDigits < fn::kDrawBlock);

constexpr uint32_t kModeFrontEnd = 0;
constexpr uint32_t kModeRace = 1;

static_assert(fn::kCourseResources == 0x820F0E50u && fn::kDrawBlockMode0 == 0x820E4078u);
static_assert(fn::kSetEntryValuesD == 0x820EF568u && fn::kSharedModelDraw == 0x820EFA78u);
static_assert(camera_pass::kEnabled == 588 && camera_pass::kRecordSize == 592);

}  // namespace

// sub_820E53F0 PoolB3::Draw(r3 record, r4 the car's draw block): E = the
// shared model of the course resource slot +152 (its slot word + 48) when
// +11616 is set, the slot is not 3 and the slot holds one, else 0. In the
// scene's mode 0 the block's mode-0 draw, then (with E) the entry value
// +156 set on E when E's +1040 differs; in mode 1 the block's draw; in any
// other mode nothing. With E, in modes 0 and 1, the shared model's draw
// with the current camera pass.
PPC_FUNC_IMPL(__imp__sub_820E53F0) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ctx.r29 = 0;                                                              // li r29,0
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + cp::kInitialised));                  // lwz r11,11616(r31)
    if (U32(ctx.r11) != 0) {                                                  // cmplwi cr6,r11,0; beq cr6
        Call(ctx, base, &sub_820F0E50, kDrawAfterResources);                  // CourseResources::Get
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + cp::kResourceSlot));             // lwz r11,152(r31)
        if (S32(ctx.r11) != static_cast<int32_t>(cockpit_panel_params::kNoResourceSlot)) {  // cmpwi cr6,r11,3; beq cr6
            ctx.r11 = U32(ctx.r11 << 2);                                      // rlwinm r11,r11,2,0,29
            ctx.r11 = U32(ctx.r11 + ctx.r3);                                  // add r11,r11,r3
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + res::kSlots));               // lwz r11,4(r11)
            if (U32(ctx.r11) != 0)                                            // cmplwi cr6,r11,0; beq cr6
                ctx.r29 = U32(ctx.r11 + res::kSharedModel);                   // addi r29,r11,48
        }
    }
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + cp::kScene));                        // lwz r11,11668(r31)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + scene_record::kMode));               // lwz r11,4(r11)
    if (U32(ctx.r11) == kModeFrontEnd) {                                      // cmpwi cr6,r11,0; bne cr6
        ctx.r4 = U32(ctx.r30);                                                // mr r4,r30
        ctx.r3 = U32(ctx.r31 + cp::kBlock);                                   // addi r3,r31,160
        Call(ctx, base, &sub_820E4078, kDrawAfterMode0);                      // PoolB3::DrawBlockMode0
        if (U32(ctx.r29) == 0) {                                              // cmplwi cr6,r29,0; beq cr6
            guest_frames::Close(ctx, base, kFrame, kSaved);
            return;
        }
        ctx.r4 = PPC_LOAD_U32(U32(ctx.r31 + cp::kResourceValue));             // lwz r4,156(r31)
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r29 + res::kEntryValue));              // lwz r11,1040(r29)
        if (U32(ctx.r4) != U32(ctx.r11)) {                                    // cmpw cr6,r4,r11; beq cr6
            ctx.r5 = static_cast<uint64_t>(-1);                               // li r5,-1
            ctx.r3 = U32(ctx.r29);                                            // mr r3,r29
            ctx.lr = kDrawAfterValues;                                        // bl ModelDraw::SetEntryValuesD
            PPC_CALL_UNBUILT(kDrawAfterValues - 4, fn::kSetEntryValuesD);
        }
    } else if (U32(ctx.r11) == kModeRace) {                                   // cmpwi cr6,r11,1; bne cr6
        ctx.r4 = U32(ctx.r30);                                                // mr r4,r30
        ctx.r3 = U32(ctx.r31 + cp::kBlock);                                   // addi r3,r31,160
        Call(ctx, base, &sub_820E5220, kDrawAfterBlock);                      // PoolB3::DrawBlock
        if (U32(ctx.r29) == 0) {                                              // cmplwi cr6,r29,0; beq cr6
            guest_frames::Close(ctx, base, kFrame, kSaved);
            return;
        }
    } else {
        guest_frames::Close(ctx, base, kFrame, kSaved);
        return;
    }
    ctx.r11 = LoadWord(ctx, base, k::kSceneGlobal);                           // lis r11; lwz r11,0x2E44(r11)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + scene_record::kCurrentPass));        // lwz r11,5072(r11)
    ctx.r11 = U32(U32(ctx.r11) * camera_pass::kRecordSize);                   // mulli r11,r11,592
    ctx.r10 = Lis(camera_pass::kPasses);                                      // lis r10,-32148
    ctx.r10 = Join(ctx.r10, Low(camera_pass::kPasses));                       // addi r10,r10,-21504
    ctx.r4 = U32(ctx.r11 + ctx.r10);                                          // add r4,r11,r10
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r4 + camera_pass::kEnabled));              // lwz r11,588(r4)
    if (U32(ctx.r11) == 0) ctx.r4 = 0;                                        // cmpwi cr6,r11,0; bne cr6; li r4,0
    // qel-fix: with the chosen camera pass absent the title hands the shared
    // model a pass of 0, whose draw would take the address 144 as its view;
    // the panel's shared model is not drawn in that pass instead.
    if (U32(ctx.r4) != 0) {
        ctx.r3 = U32(ctx.r29);                                                // mr r3,r29
        ctx.lr = kDrawAfterShared;                                            // bl SharedModel::Draw
        PPC_CALL_UNBUILT(kDrawAfterShared - 4, fn::kSharedModelDraw);
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_820E51D0 PoolB3::DrawNeedleSet(r3 needle set, r4 draw block, r5 pass
// or 0): the two needles when part 0 has a model, then the digits when part
// 9 has one, each with the same three arguments.
PPC_FUNC_IMPL(__imp__sub_820E51D0) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ctx.r29 = U32(ctx.r5);                                                    // mr r29,r5
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + cockpit_needle_set::kPivot0Model));  // lwz r11,20(r31)
    if (U32(ctx.r11) != 0)                                                    // cmplwi cr6,r11,0; beq cr6
        Call(ctx, base, &sub_820E42E8, kNeedlesAfterNeedles);                 // CockpitDials::DrawTwoNeedles
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + cockpit_needle_set::kDigit0Model));  // lwz r11,2180(r31)
    if (U32(ctx.r11) != 0) {                                                  // cmplwi cr6,r11,0; beq cr6
        ctx.r5 = U32(ctx.r29);                                                // mr r5,r29
        ctx.r4 = U32(ctx.r30);                                                // mr r4,r30
        ctx.r3 = U32(ctx.r31);                                                // mr r3,r31
        Call(ctx, base, &sub_820E39F8, kNeedlesAfterDigits);                  // PoolB3::DrawDigits
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}
