// Translated functions: the set-up handlers of pool-A kinds 0, 3 and 4. Each
// copies its parameter block into the object through the title's memcpy and
// starts the kind's archive requests: kind 0 its composed texture, the code
// table's group entry, its body skeleton and package in the front-end or
// race family and its layer textures; kind 3 its six models from the car or
// 55-id family and its references to the course's shared models; kind 4 its
// one model. The model number chooses the ids and is read through the one
// accessor that bounds it (records/pool_a.h).
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/pool_a.h, pool_a::set_up).
#include <cstdint>
#include <optional>

#include "base/log.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/course_resources.h"
#include "records/pool_a.h"

namespace su = pool_a::set_up;
namespace mn = pool_a::model_number;
namespace title = pool_a::title;

using namespace ppc_ops;

namespace {

// Each set-up keeps the object in r31 (kind 3 the course record in r30).
constexpr uint32_t kFrame = 112;
constexpr unsigned kSaved = 2;

static_assert(pool_a::fn::kMemcpy == 0x825A7410u && su::kCreateTexture == 0x820ECF08u);
static_assert(pool_a::fn::kCodeToIndex == 0x820D3CF8u && su::kCourseGet == 0x820F0E50u);
static_assert(su::kRequestModels == 0x820D7730u && su::kLoadShared == 0x820D0860u);

// memcpy(object r31 + at, r4 the caller's block, bytes).
void CopyParams(PPCContext& ctx, uint8_t* base, uint32_t at, uint32_t bytes, uint32_t after) {
    ctx.r5 = bytes;                                    // li r5,bytes
    ctx.r3 = U32(ctx.r31 + at);                        // addi r3,r31,at
    Call(ctx, base, &sub_825A7410, after);             // bl memcpy
}

// The mode word of the object's ScenePoolsA record (the word at `pool_word`).
uint32_t ModeWord(PPCContext& ctx, uint8_t* base, uint32_t pool_word) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + pool_word));  // lwz r11,pool(r31)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + su::kMode));  // lwz r11,8(r11)
    return U32(ctx.r11);
}

// The model number of the ModelParams at `params`, or none, with the error
// line for the object.
std::optional<uint32_t> ModelNumber(uint8_t* base, uint32_t object, uint32_t kind, uint32_t params) {
    const std::optional<uint32_t> n = mn::Read(base, params);
    if (!n)
        base::Log(base::LogLevel::kError,
                  "pool-A object {:08X} (kind {}): model number {} is outside 0..{}; it requests none of the "
                  "resources the number chooses",
                  object, kind, static_cast<int32_t>(PPC_LOAD_U32(params)), mn::kSlots - 1);
    return n;
}

}  // namespace

// sub_820D5EC8 ScenePools::SetUpA0(r3 object, r4 ModelParams): the 3,696
// bytes copied to +32, the composed texture created, the first kind-8 group
// entry given the code table's value for model numbers from 18 on, the
// bodies requested by the mode word, then the layer textures.
PPC_FUNC_IMPL(__imp__sub_820D5EC8) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = ctx.r3;                                              // mr r31,r3
    CopyParams(ctx, base, su::kA0Params, model_params::kSize, su::kA0AfterCopy);
    ctx.r11 = Lis(title::kTextureWidth);                           // lis r11,-32160
    ctx.r7 = U32(ctx.r31 + su::kA0Data);                           // addi r7,r31,6688
    ctx.r6 = U32(ctx.r31 + su::kA0Header);                         // addi r6,r31,6684
    ctx.r5 = PPC_LOAD_U32(U32(ctx.r11 + Low(title::kTextureHeight)));  // lwz r5,9588(r11)
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r11 + Low(title::kTextureWidth)));   // lwz r4,9584(r11)
    ctx.r3 = title::kComposedFormat;                               // lis r3,6184; ori r3,r3,134
    Call(ctx, base, &sub_820ECF08, su::kA0AfterCreate);            // bl DynamicTexture::Create
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + su::kA0Params));          // lwz r11,32(r31)
    if (S32(ctx.r11) >= static_cast<int32_t>(su::kA0CodeFloor)) {  // cmpwi cr6,r11,18; blt cr6
        ctx.r4 = PPC_LOAD_U32(U32(ctx.r31 + su::kA0Code));         // lwz r4,196(r31)
        ctx.r3 = ctx.r31;                                          // mr r3,r31
        Call(ctx, base, &sub_820D3CF8, su::kA0AfterCode);          // bl ModelDraw::CodeToIndex
        if (S32(ctx.r3) != -1) {                                   // cmpwi cr6,r3,-1; beq cr6
            ctx.r11 = pool_a::ids::kLayerOwnIndexKind;                    // li r11,9
            PPC_STORE_U32(U32(ctx.r31 + su::kA0GroupIndex), U32(ctx.r3));   // stw r3,592(r31)
            PPC_STORE_U32(U32(ctx.r31 + su::kA0GroupKind), U32(ctx.r11));   // stw r11,600(r31)
        }
    }
    // qel-fix: the title chose the body ids from the model number unbounded
    // (226n + 891 in the front end, 197n + 11061 in the race), so a number
    // of 45 or more read another car's or the next family's resources, and
    // the body completions formatted a name from past the name table. A
    // number outside 0..44 requests no body, with one error line.
    if (ModelNumber(base, U32(ctx.r31), 0, U32(ctx.r31 + su::kA0Params))) {
        const uint32_t mode = ModeWord(ctx, base, su::kA0PoolA);
        if (mode == 0) {                                           // cmpwi cr6,r11,0; bne cr6
            ctx.r3 = ctx.r31;                                      // mr r3,r31
            Call(ctx, base, &sub_820D59D8, su::kA0AfterBodies);    // bl PoolA0::RequestBodies
        } else if (mode == 1) {                                    // cmpwi cr6,r11,1; bne cr6
            ctx.r3 = ctx.r31;                                      // mr r3,r31
            Call(ctx, base, &sub_820D5AC0, su::kA0AfterBodiesRace);  // bl PoolA0::RequestBodiesRace
        }
    }
    ctx.r3 = ctx.r31;                                              // mr r3,r31
    Call(ctx, base, &sub_820D5B50, su::kA0AfterLayers);            // bl PoolA0::RequestLayerTextures
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_820D79B0 ScenePools::SetUpA3(r3 object, r4 120 bytes): the course
// record asked for, the block copied to +28; mode 0: the six models of the
// front-end (or 55-id) family and a reference to each of the three course
// slots, each model's +808 cleared; mode 1: the race (or 55-id) family's six
// and a reference to the slot of +140 with the variant of +144; other modes
// nothing more.
PPC_FUNC_IMPL(__imp__sub_820D79B0) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = ctx.r3;                                              // mr r31,r3
    ctx.r30 = ctx.r4;                                              // mr r30,r4
    Call(ctx, base, &sub_820F0E50, su::kA3AfterGet);               // bl CourseResources::Get
    ctx.r4 = ctx.r30;                                              // mr r4,r30
    ctx.r30 = ctx.r3;                                              // mr r30,r3
    CopyParams(ctx, base, su::kA3Params, block120::kSize, su::kA3AfterCopy);
    const uint32_t mode = ModeWord(ctx, base, su::kA3PoolA);
    if (mode > 1) {                                                // cmplwi: neither 0 nor 1
        guest_frames::Close(ctx, base, kFrame, kSaved);
        return;
    }
    // RequestModels(object, base, multiplier, addend) by the family flag.
    const bool fifty_five = PPC_LOAD_U32(U32(ctx.r31 + su::kA3FiftyFive)) != 0;  // lwz r11,3088(r31); cmplwi
    const uint32_t* args = fifty_five ? su::kA3FiftyFiveArgs : mode == 0 ? su::kA3FrontEndArgs : su::kA3RaceArgs;
    // qel-fix: the six ids are n·u + b + a with the model number unbounded;
    // a number outside 0..44 requests none of them, with one error line. The
    // course references do not depend on it and are taken as the title does,
    // so that the release, which gives them back, stays balanced.
    const uint32_t kind0 = PPC_LOAD_U32(U32(ctx.r31 + pool_a::head::kKindZero));
    if (ModelNumber(base, U32(ctx.r31), 3, kind0 + pool_a::head::kParamsLong)) {
        ctx.r6 = args[2];                                          // li r6,a
        ctx.r5 = args[1];                                          // li r5,u
        ctx.r4 = args[0];                                          // li r4,b
        ctx.r3 = ctx.r31;                                          // mr r3,r31
        Call(ctx, base, &sub_820D7730, mode == 0 ? su::kA3AfterModels : su::kA3AfterModelsRace);
    }
    // qel-fix: the title called class slot 1 of the course record without
    // testing it; with no course record (0) the references are not taken,
    // and the kind's readiness then counts the course as loaded.
    if (U32(ctx.r30) == 0) {
        base::Log(base::LogLevel::kError,
                  "pool-A object {:08X} (kind 3): no course record; the course's shared models are not referenced",
                  U32(ctx.r31));
        guest_frames::Close(ctx, base, kFrame, kSaved);
        return;
    }
    if (mode == 0) {
        for (uint32_t w = 0; w < course_resources::kSlotCount; ++w) {
            ctx.r5 = 0;                                            // li r5,0
            ctx.r4 = w;                                            // li r4,w
            ctx.r3 = ctx.r30;                                      // mr r3,r30
            guest_frames::CallSlot(ctx, base, su::kCourseAcquireSlot, su::kA3AfterAcquire[w]);  // bctrl Acquire
            if (U32(ctx.r3) != 0) {                                // cmplwi cr6,r3,0; beq cr6
                ctx.r11 = 0;                                       // li r11,0
                PPC_STORE_U32(U32(ctx.r3 + su::kA3SharedWord), U32(ctx.r11));  // stw r11,808(r3)
            }
        }
    } else {
        ctx.r5 = PPC_LOAD_U32(U32(ctx.r31 + su::kA3CourseVariant));  // lwz r5,144(r31)
        ctx.r4 = PPC_LOAD_U32(U32(ctx.r31 + su::kA3CourseSlot));     // lwz r4,140(r31)
        ctx.r3 = ctx.r30;                                            // mr r3,r30
        guest_frames::CallSlot(ctx, base, su::kCourseAcquireSlot, su::kA3AfterAcquireRace);  // bctrl Acquire
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_820D6B48 ScenePools::SetUpA4(r3 object, r4 52 bytes): the block
// copied to +28, then the one model into the staging buffer: 226n + 1116
// when the mode word is 0, else (any other value) 197n + 11257.
PPC_FUNC_IMPL(__imp__sub_820D6B48) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = ctx.r3;                                              // mr r31,r3
    CopyParams(ctx, base, su::kA4Params, block52::kSize, su::kA4AfterCopy);
    // qel-fix: the id is the model number's unbounded; a number outside
    // 0..44 requests nothing (the block stays as the reset left it, not
    // pending), with one error line.
    const uint32_t kind0 = PPC_LOAD_U32(U32(ctx.r31 + pool_a::head::kKindZero));  // lwz r11,24(r31)
    const std::optional<uint32_t> n = ModelNumber(base, U32(ctx.r31), 4, kind0 + pool_a::head::kParamsLong);
    if (n) {
        const uint32_t mode = ModeWord(ctx, base, su::kA4PoolA);
        namespace ids = pool_a::ids;
        ctx.r4 = mode == 0 ? ids::Id(ids::kFrontEnd, *n, ids::kFrontEndKind4)  // mulli r11,r11,226; addi r4,r11,1116
                           : ids::Id(ids::kRace, *n, ids::kRaceKind4);         // mulli r11,r11,197; addi r4,r11,11257
        ctx.r11 = Lis(su::kA4OnLoaded);                            // lis r11,-32243
        ctx.r6 = U32(ctx.r11 + Low(su::kA4OnLoaded));              // addi r6,r11,27064
        ctx.r5 = ctx.r31;                                          // mr r5,r31
        ctx.r3 = U32(ctx.r31 + su::kA4Block);                      // addi r3,r31,80
        Call(ctx, base, &sub_820D0860, su::kA4AfterLoad);          // bl ModelDraw::LoadResourceBlockShared
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}
