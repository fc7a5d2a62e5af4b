// Translated functions: the car model's readiness test and its one-time
// preparation. CarModel::Update asks each part it holds whether it is ready
// (the body's pool-A object, the model parts, the kind-3 object, the kind-2
// set, the blink lights; in configuration kind 3 the kind-6 object), stopping
// at the first that is not; once every ready word is set, or at the first
// update that finds them incomplete, it forces all of them, marks the car
// model ready and runs the preparation once. Each call into a part runs as a
// draw step of the debugging aids under the callee's address: a hidden step
// does not run and r3 keeps the part's address, which counts as success.
//
// qel-fix: a part that a refused claim left without its object is absent. A
// zero object word (the body's pool-A object, the model parts' or the other
// parts' objects) is never called through: the part counts as ready.
//
// Return addresses the title's layout does not fix are chosen inside each
// function, increasing with the call's place in it (records/car_model.h).
#include <cstdint>

#include "debug/draw_steps.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "qel_pch.h"
#include "records/car_model.h"
#include "records/race_scene.h"

namespace cm = car_model;
namespace up = car_model_update;
namespace ufn = car_model_update::fn;

using namespace ppc_ops;

namespace {

uint32_t Low32(uint64_t reg) { return static_cast<uint32_t>(reg); }

// Update keeps the car model in r31, the scene in r30 and the body in r29.
constexpr uint32_t kUpdateFrame = 112;
constexpr unsigned kUpdateSaved = 3;
constexpr uint32_t kPrepareFrame = 96;
constexpr unsigned kPrepareSaved = 1;

// A part's routine as a draw step under its own address, r3 set by the
// caller: hidden, nothing runs and r3 stays.
void Step(PPCContext& ctx, uint8_t* base, uint32_t callee, PPCFunc* function, uint32_t site) {
    debug::RunDrawStep(base, callee, [&] { Call(ctx, base, function, site); });
}

// lwz r3,word(r31); cmplwi r3,0; beq past: the part's routine as a draw
// step. False when it ran (or was hidden) and answered 0.
bool PartReady(PPCContext& ctx, uint8_t* base, uint32_t word, uint32_t callee, PPCFunc* function, uint32_t site) {
    ctx.r3 = PPC_LOAD_U32(Low32(ctx.r31) + word);  // lwz r3,word(r31)
    if (Low32(ctx.r3) == 0) return true;           // cmplwi cr6,r3,0; beq cr6
    Step(ctx, base, callee, function, site);
    return Low32(ctx.r3) != 0;                     // cmpwi r3,0; beq the answer 0
}

}  // namespace

// sub_820DA318 CarModel::Update(r3 car model): r3 = 1 once ready (or with no
// parts), 0 while a part is not ready or the model is held or waits for its
// claim.
PPC_FUNC_IMPL(__imp__sub_820DA318) {
    guest_frames::Open(ctx, base, kUpdateFrame, kUpdateSaved);
    ctx.r31 = Low32(ctx.r3);                                          // mr r31,r3
    ctx.r30 = PPC_LOAD_U32(Low32(ctx.r31) + cm::kScene);              // lwz r30,5116(r31)
    ctx.r29 = PPC_LOAD_U32(Low32(ctx.r31) + cm::kBody);               // lwz r29,5048(r31)
    auto answer = [&](uint32_t value) {
        ctx.r3 = value;                                               // li r3,value
        guest_frames::Close(ctx, base, kUpdateFrame, kUpdateSaved);
    };
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + cm::kHold);               // lwz r11,5028(r31)
    if (Low32(ctx.r11) != 0) return answer(0);                        // cmpwi r11,0; bne
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + cm::kClaimDeferred);      // lwz r11,5040(r31)
    if (Low32(ctx.r11) != 0) return answer(0);                        // cmpwi r11,0; bne
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + cm::kConfigKind);         // lwz r11,32(r31)
    if (Low32(ctx.r11) == cm::kEngineModelKind) {                     // cmpwi r11,3; bne
        ctx.r3 = PPC_LOAD_U32(Low32(ctx.r31) + cm::kPoolB6);          // lwz r3,5092(r31)
        ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + cm::kPoolB6Ready);    // lwz r11,5096(r31)
        if (Low32(ctx.r3) != 0 && Low32(ctx.r11) == 0) {              // cmplwi r3,0; beq; cmpwi r11,0; bne
            Step(ctx, base, ufn::kPoolB6Prepare, &sub_820E5A68, up::update_sites::kPrepare6);  // PoolB6::Prepare
            if (Low32(ctx.r3) == 0) return answer(0);                 // cmpwi r3,0; beq
            ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + cm::kPoolB6);     // lwz r11,5092(r31)
            ctx.r11 = PPC_LOAD_U32(Low32(ctx.r11) + up::kPoolB6Object);  // lwz r11,9760(r11)
            ctx.r10 = PPC_LOAD_U32(Low32(ctx.r31) + cm::kPoolB5);     // lwz r10,5100(r31)
            ctx.r11 = Low32(Low32(ctx.r11) + up::kPoolB6Vectors);     // addi r11,r11,7072
            // qel-fix: without a kind-5 object the link has no record to go
            // into (the title would store at guest 16780).
            if (Low32(ctx.r10) != 0)
                PPC_STORE_U32(Low32(ctx.r10) + up::kPoolB5Link2, Low32(ctx.r11));  // stw r11,16780(r10)
        }
    } else {
        if (Low32(ctx.r29) != 0) {                                    // cmplwi r29,0; beq
            ctx.r3 = PPC_LOAD_U32(Low32(ctx.r29) + up::kBodyObject);  // lwz r3,24(r29)
            // qel-fix: a body without its pool-A object (a refused claim) is
            // absent: neither its readiness nor its load word is asked.
            if (Low32(ctx.r3) != 0) {
                Step(ctx, base, ufn::kBodyReady, &sub_820D4048, up::update_sites::kBody);
                if (Low32(ctx.r3) == 0) return answer(0);             // cmpwi r3,0; beq
                ctx.r11 = PPC_LOAD_U32(Low32(ctx.r29) + up::kBodyObject);     // lwz r11,24(r29)
                ctx.r11 = PPC_LOAD_U32(Low32(ctx.r11) + up::kBodyObjectLoaded);  // lwz r11,4088(r11)
                if (Low32(ctx.r11) != up::kLoadedState) return answer(0);     // cmpwi r11,3; bne
            }
        }
        if (!PartReady(ctx, base, cm::kModelParts, ufn::kModelPartsUpdate, &sub_820E2E68, up::update_sites::kModelParts))
            return answer(0);                                         // ModelParts::Update
        if (!PartReady(ctx, base, cm::kPoolB3, ufn::kPoolB3Bind, &sub_820E4140, up::update_sites::kPoolB3))
            return answer(0);                                         // PoolB3::Bind
        if (!PartReady(ctx, base, cm::kPoolB2, ufn::kPoolB2Update, &sub_820DBFF8, up::update_sites::kPoolB2))
            return answer(0);                                         // PoolB2::Update
        if (!PartReady(ctx, base, cm::kBlinkLights, ufn::kBlinkBind, &sub_820DDA60, up::update_sites::kBlink))
            return answer(0);                                         // BlinkLights::Bind
    }
    ctx.r3 = PPC_LOAD_U32(Low32(ctx.r31) + cm::kPoolB5);              // lwz r3,5100(r31)
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + cm::kPoolB5Ready);        // lwz r11,5104(r31)
    if (Low32(ctx.r3) != 0 && Low32(ctx.r11) == 0) {                  // cmplwi r3,0; beq; cmpwi r11,0; bne
        Step(ctx, base, ufn::kDrawStepA, &sub_820E7328, up::update_sites::kStepA);  // PoolB5::DrawStepA
        if (Low32(ctx.r3) == 0) return answer(0);                     // cmpwi r3,0; beq
    }
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + cm::kConfigKind);         // lwz r11,32(r31)
    if (Low32(ctx.r11) == cm::kEngineModelKind) return answer(1);     // cmpwi r11,3; beq
    bool any = false;
    for (const uint32_t word : {cm::kBody, cm::kModelParts, cm::kPoolB3, cm::kPoolB5}) {
        ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + word);                // lwz r11,word(r31)
        any = any || Low32(ctx.r11) != 0;                             // cmpwi r11,0; bne the readiness
    }
    if (!any) return answer(1);
    // The readiness: every ready word, +5080 only outside scene mode 0.
    ctx.r10 = PPC_LOAD_U32(Low32(ctx.r30) + scene_record::kMode);     // lwz r10,4(r30)
    bool ready = true;
    for (const uint32_t word : {cm::kBodyReady, cm::kModelPartsReady, cm::kPoolB3Ready, cm::kBodyParamsApplied,
                                cm::kPoolB5Ready, cm::kBlinkLightsReady}) {
        ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + word);                // lwz r11,word(r31)
        ready = ready && Low32(ctx.r11) != 0;                         // cmpwi r11,0; beq past
    }
    if (ready && Low32(ctx.r10) != 0) {                               // cmpwi r10,0; beq the store
        ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + cm::kPoolB2Ready);    // lwz r11,5080(r31)
        ready = Low32(ctx.r11) != 0;                                  // cmpwi r11,0; beq past
    }
    ctx.r9 = 1;                                                       // li r9,1
    if (ready) PPC_STORE_U32(Low32(ctx.r31) + cm::kReady, Low32(ctx.r9));  // stw r9,5036(r31)
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + cm::kReady);              // lwz r11,5036(r31)
    if (Low32(ctx.r11) != 0) return answer(1);                        // cmpwi r11,0; bne
    for (const uint32_t word : {cm::kReady, cm::kBlinkLightsReady, cm::kPoolB2Ready, cm::kPoolB3Ready,
                                cm::kModelPartsReady, cm::kBodyParamsApplied, cm::kBodyReady, cm::kPoolB5Ready})
        PPC_STORE_U32(Low32(ctx.r31) + word, Low32(ctx.r9));          // stw r9,word(r31)
    // The one-time preparation.
    ctx.r3 = Low32(ctx.r31);                                          // mr r3,r31
    Step(ctx, base, ufn::kPrepareParts, &sub_820D9EA0, up::update_sites::kPrepareParts);  // CarModel::PrepareParts
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + cm::kPoolB5Ready);        // lwz r11,5104(r31)
    ctx.r3 = PPC_LOAD_U32(Low32(ctx.r31) + cm::kPoolB5);              // lwz r3,5100(r31)
    if (Low32(ctx.r11) != 0 && Low32(ctx.r3) != 0)                    // cmpwi r11,0; beq; cmplwi r3,0; beq
        Step(ctx, base, ufn::kDrawStepB, &sub_820E8908, up::update_sites::kStepB);  // PoolB5::DrawStepB
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + cm::kModelParts);         // lwz r11,5060(r31)
    if (Low32(ctx.r11) != 0) {                                        // cmplwi r11,0; beq
        ctx.r3 = PPC_LOAD_U32(Low32(ctx.r11) + up::kModelPartsObject);  // lwz r3,104(r11)
        // qel-fix: model parts without their pool-A object prepare nothing.
        if (Low32(ctx.r3) != 0)
            Step(ctx, base, ufn::kPrepareKind1, &sub_820D72D8, up::update_sites::kPrepare1);
    }
    ctx.r3 = Low32(ctx.r31);                                          // mr r3,r31
    Step(ctx, base, ufn::kDrawStepModel, &sub_820D9B68, up::update_sites::kDrawStepModel);  // CarModel::DrawStepModel
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + cm::kReady);              // lwz r11,5036(r31)
    ctx.r10 = PPC_LOAD_U32(Low32(ctx.r31) + cm::kConfigKind);         // lwz r10,32(r31)
    ctx.r3 = PPC_LOAD_U32(Low32(ctx.r31) + cm::kBlinkLights);         // lwz r3,5084(r31)
    if (Low32(ctx.r11) != 0 && Low32(ctx.r10) != cm::kEngineModelKind && Low32(ctx.r3) != 0) {
        ctx.r4 = Low32(Low32(ctx.r31) + cm::kBlock52);                // addi r4,r31,4224
        Step(ctx, base, ufn::kSetModes, &sub_820DCBC0, up::update_sites::kSetModes);  // BlinkLights::SetModes
    }
    ctx.r3 = Low32(ctx.r31);                                          // mr r3,r31
    Step(ctx, base, ufn::kDrawStepParts, &sub_820D9C50, up::update_sites::kDrawStepParts);  // CarModel::DrawStepParts
    return answer(1);
}

// sub_820D9EA0 CarModel::PrepareParts(r3 car model): each part's pool-A
// object prepares its loaded resources once; then the kind-5 object's posed
// record, as a draw step.
PPC_FUNC_IMPL(__imp__sub_820D9EA0) {
    guest_frames::Open(ctx, base, kPrepareFrame, kPrepareSaved);
    ctx.r31 = Low32(ctx.r3);                                          // mr r31,r3
    // lwz r11,word(r31); cmplwi r11,0; beq; lwz r3,object(r11); bl routine.
    // qel-fix: a zero object word is not called through.
    auto prepare = [&](uint32_t word, uint32_t object, PPCFunc* function, uint32_t site) {
        ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + word);
        if (Low32(ctx.r11) == 0) return;
        ctx.r3 = PPC_LOAD_U32(Low32(ctx.r11) + object);
        if (Low32(ctx.r3) == 0) return;
        Call(ctx, base, function, site);
    };
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + cm::kConfigKind);         // lwz r11,32(r31)
    if (Low32(ctx.r11) == cm::kEngineModelKind) {                     // cmpwi r11,3; bne
        prepare(cm::kPoolB6, up::kPoolB6Object, &sub_820D7BF8, up::prepare_sites::kKind6);
    } else {
        prepare(cm::kModelParts, up::kModelPartsObject, &sub_820D6F20, up::prepare_sites::kKind1);
        prepare(cm::kPoolB3, up::kPoolB3Object, &sub_820D7690, up::prepare_sites::kKind3);
        prepare(cm::kPoolB2, up::kPoolB2Object, &sub_820D5FC8, up::prepare_sites::kKind2);
    }
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + cm::kPoolB5);             // lwz r11,5100(r31)
    if (Low32(ctx.r11) != 0) {                                        // cmplwi r11,0; beq
        ctx.r3 = PPC_LOAD_U32(Low32(ctx.r11) + up::kPoolB5Object);    // lwz r3,28(r11)
        if (Low32(ctx.r3) != 0)                                       // qel-fix: as above
            Step(ctx, base, ufn::kDrawStepPosed, &sub_820D92A0, up::prepare_sites::kPosed);  // ModelDraw::DrawStepPosed
    }
    guest_frames::Close(ctx, base, kPrepareFrame, kPrepareSaved);
}
