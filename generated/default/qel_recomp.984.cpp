// Translated functions: the car body object's construction and deletion, and
// the rebuild of its composed texture when the car's parameters are pushed
// again.
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/pool_a.h, pool_a::livery_sites).
#include <cstdint>

#include "base/log.h"
#include "guest_frames.h"
#include "guest_publish.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/dynamic_texture.h"
#include "records/pool_a.h"
#include "records/scene.h"
#include "title_word_loads.h"

namespace lv = pool_a::livery;
namespace fn = pool_a::livery_fn;
namespace sites = pool_a::livery_sites;
namespace ids = pool_a::ids;
namespace title = pool_a::title;
namespace tp = texture_paint;

using namespace ppc_ops;
using title_word_loads::LoadK;
using title_word_loads::LoadWord;

namespace {

constexpr uint32_t kConstructFrame = 112;
constexpr unsigned kConstructSaved = 2;
constexpr uint32_t kDeleteFrame = 96;
constexpr unsigned kDeleteSaved = 2;
// The rebuild keeps the object in r31; its two paint descriptors and the
// paint's pixel word lie past the painter's argument area.
constexpr uint32_t kRebuildFrame = 224;
constexpr unsigned kRebuildSaved = 2;
constexpr uint32_t kPaintA = 144, kPaintB = 164, kPaintPixels = 184;
// The second data word in the argument slot after the destination's.
constexpr uint32_t kArgSecondDestination = tp::kArgDestination + 8;
static_assert(kArgSecondDestination + 4 <= kPaintA && kPaintPixels + 4 <= kRebuildFrame - 8 - 8 * kRebuildSaved);

static_assert(fn::kConstruct == 0x820D5890u && fn::kDelete == 0x820D5988u && fn::kRebuild == 0x820D5D20u);
static_assert(fn::kListNode == 0x82594050u && fn::kComputeParamFloats == 0x820D45B0u);
static_assert(fn::kOperatorDelete == 0x825A9B58u && fn::kEmptyDestructor == 0x82106540u);

constexpr uint32_t kFourthValue = 12;  // the w of a 16-byte row

// The w of the 16-byte row at `row` := the float in f0.
void StoreW(PPCContext& ctx, uint8_t* base, uint32_t row) { Stfs(base, row + kFourthValue, ctx.f0); }

}  // namespace

// sub_820D5890 PoolA0::PoolA0(r3 object, r4 list) -> r3 object: the list
// node, the kind's class table, state 0 and index -1; the parameter block's
// floats; the members; the float at 0x82000A30 into the w of every row of the
// named nodes' copies and points and into +7228; then the reset.
PPC_FUNC_IMPL(__imp__sub_820D5890) {
    guest_frames::Open(ctx, base, kConstructFrame, kConstructSaved);
    ctx.r31 = ctx.r3;                                                  // mr r31,r3
    Call(ctx, base, &sub_82594050, sites::kConstructAfterListNode);    // bl ListNode::ListNode
    ctx.r11 = pool_a::kinds::kClassTable[0];                           // lis r11; addi r11,r11,0x4F94
    PPC_STORE_U32(ctx.r31 + pool_a::head::kClassTable, U32(ctx.r11));  // stw r11,0(r31)
    ctx.r10 = 0;                                                       // li r10,0
    PPC_STORE_U32(ctx.r31 + pool_a::head::kState, U32(ctx.r10));       // stw r10,16(r31)
    ctx.r9 = 0xFFFFFFFFFFFFFFFFull;                                    // li r9,-1
    PPC_STORE_U32(ctx.r31 + pool_a::head::kIndex, U32(ctx.r9));        // stw r9,20(r31)
    ctx.r3 = U32(ctx.r31 + lv::kParams);                               // addi r3,r31,32
    Call(ctx, base, &sub_820D45B0, sites::kConstructAfterParamFloats);  // bl ModelDraw::ComputeParamFloats
    ctx.r3 = U32(ctx.r31 + lv::kMembers);                              // addi r3,r31,3728
    Call(ctx, base, &sub_820D3DE0, sites::kConstructAfterMembers);     // bl PoolA0::ConstructMembers
    ctx.f0 = LoadK(ctx, base, lv::kOne);                               // lfs f0,2608(r11)
    const uint32_t object = U32(ctx.r31);
    for (uint32_t row = 0; row < 4 * lv::kNodeCopyCount; ++row) StoreW(ctx, base, object + lv::kNodeCopies + 16 * row);
    for (uint32_t p = 0; p < lv::kNodeCopyCount; ++p) StoreW(ctx, base, object + lv::kNodePoints + 16 * p);
    for (uint32_t row = 0; row < 4 * lv::kWheelCopyCount; ++row) StoreW(ctx, base, object + lv::kWheelCopies + 16 * row);
    for (uint32_t p = 0; p < lv::kWheelCopyCount; ++p) StoreW(ctx, base, object + lv::kWheelPoints + 16 * p);
    Stfs(base, object + lv::kOneWord, ctx.f0);                         // stfs f0,7228(r31)
    ctx.r3 = ctx.r31;                                                  // mr r3,r31
    Call(ctx, base, &sub_820D3E98, sites::kConstructAfterReset);       // bl PoolA0::Reset
    ctx.r3 = ctx.r31;                                                  // mr r3,r31
    guest_frames::Close(ctx, base, kConstructFrame, kConstructSaved);
}

// sub_820D5988 PoolA0::DeletingDestructor(r3 object, r4 flags) -> r3
// object: the destructor, then the title's operator delete when bit 0 of the
// flags is set.
PPC_FUNC_IMPL(__imp__sub_820D5988) {
    guest_frames::Open(ctx, base, kDeleteFrame, kDeleteSaved);
    ctx.r31 = ctx.r3;                                              // mr r31,r3
    ctx.r30 = ctx.r4;                                              // mr r30,r4
    Call(ctx, base, &sub_820D4750, sites::kDeleteAfterDestruct);   // bl PoolA0::~PoolA0
    ctx.r11 = ctx.r30 & 1;                                         // clrlwi. r11,r30,31
    if (U32(ctx.r11) != 0) {                                       // beq past the delete
        ctx.r3 = ctx.r31;                                          // mr r3,r31
        Call(ctx, base, &sub_825A9B58, sites::kDeleteAfterFree);   // bl operator delete
    }
    ctx.r3 = ctx.r31;                                              // mr r3,r31
    guest_frames::Close(ctx, base, kDeleteFrame, kDeleteSaved);
}

// sub_820D5D20 PoolA0::RebuildTextures(r3 object): the current pairs go to
// pool A (which destroys them two release passes later), the stage and the
// first nine layer entries are reset, a new composed texture is created and,
// when code 15 asks for it, painted with the car's paint; the code table's
// entry for model numbers from 18, and the layers are requested again.
PPC_FUNC_IMPL(__imp__sub_820D5D20) {
    guest_frames::Open(ctx, base, kRebuildFrame, kRebuildSaved);
    ctx.r31 = ctx.r3;                                                    // mr r31,r3
    const uint32_t object = U32(ctx.r31);
    ctx.r7 = PPC_LOAD_U32(ctx.r31 + lv::kSecondData);                    // lwz r7,6696(r31)
    ctx.r6 = PPC_LOAD_U32(ctx.r31 + lv::kSecondHeader);                  // lwz r6,6692(r31)
    ctx.r5 = PPC_LOAD_U32(ctx.r31 + lv::kComposedData);                  // lwz r5,6688(r31)
    ctx.r4 = PPC_LOAD_U32(ctx.r31 + lv::kComposedHeader);                // lwz r4,6684(r31)
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + lv::kPoolRecord);                    // lwz r3,7256(r31)
    Call(ctx, base, &sub_820C3F50, sites::kRebuildAfterHandOver);        // bl ScenePoolsA::AddTextures
    guest_publish::PublishWord(base, object + lv::kLayerStage, lv::kStageReset);  // li r11,0; stw r11,4088(r31)
    for (uint32_t n = 0; n < 9; ++n) {
        const uint32_t entry = n < 3 ? object + lv::kLayers + lv::kEntrySize * n
                                     : object + lv::kGroupLayers + lv::kEntrySize * (n - 3);
        ctx.r3 = entry;                                                  // addi r3,r31,entry
        Call(ctx, base, &sub_820D0730, sites::kRebuildAfterInit + 8 * n);  // bl ModelDraw::InitResourceBlock
    }
    ctx.r7 = U32(ctx.r31 + lv::kComposedData);                           // addi r7,r31,6688
    ctx.r6 = U32(ctx.r31 + lv::kComposedHeader);                         // addi r6,r31,6684
    ctx.r5 = LoadWord(ctx, base, title::kTextureHeight);                 // lwz r5,height
    ctx.r4 = LoadWord(ctx, base, title::kTextureWidth);                  // lwz r4,width
    ctx.r3 = title::kComposedFormat;                                     // lis r3,0x1828; ori r3,r3,0x86
    Call(ctx, base, &sub_820ECF08, sites::kRebuildAfterCreate);          // bl DynamicTexture::Create
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + lv::kPaintCode);                    // lwz r11,3724(r31)
    if (U32(ctx.r11) == 1) {                                             // cmpwi r11,1; bne
        const uint32_t r1 = U32(ctx.r1);
        ctx.r3 = r1 + kPaintA;                                           // addi r3,r1,144
        Call(ctx, base, &sub_820EEBC0, sites::kRebuildAfterClearA);      // bl Slot20::Clear
        ctx.r3 = r1 + kPaintB;                                           // addi r3,r1,164
        Call(ctx, base, &sub_820EEBC0, sites::kRebuildAfterClearB);      // bl Slot20::Clear
        ctx.r5 = r1 + kPaintPixels;                                      // addi r5,r1,184
        ctx.r4 = r1 + kPaintA;                                           // addi r4,r1,144
        ctx.r3 = LoadWord(ctx, base, scene_core::global::kScene);        // lwz r3,11844(r11)
        Call(ctx, base, &sub_820C4E68, sites::kRebuildAfterCopyPaint);   // bl Car::CopyPaint
        // The painter's arguments: (C0, C0, C0, C1) as the offset by value,
        // (C1, C1, C1, C1) as the scale, the paint's pixels, both data words.
        const double one = LoadK(ctx, base, lv::kOne);                   // lfs f13,C1
        const double zero = LoadK(ctx, base, lv::kZero);                 // lfs f0,C0
        for (uint32_t word = 0; word < 16; word += 4) Stfs(base, r1 + tp::kArgScale + word, one);  // stfs f13
        ctx.r10 = PPC_LOAD_U32(r1 + kPaintPixels);                       // lwz r10,184(r1)
        PPC_STORE_U32(r1 + tp::kArgSource, U32(ctx.r10));                // stw r10,116(r1)
        ctx.r10 = PPC_LOAD_U32(ctx.r31 + lv::kComposedData);             // lwz r10,6688(r31)
        PPC_STORE_U32(r1 + tp::kArgDestination, U32(ctx.r10));           // stw r10,132(r1)
        ctx.r10 = PPC_LOAD_U32(ctx.r31 + lv::kSecondData);               // lwz r10,6696(r31)
        PPC_STORE_U32(r1 + kArgSecondDestination, U32(ctx.r10));         // stw r10,136(r1)
        const uint64_t zero_bits = DoubleToSingleBits(zero), one_bits = DoubleToSingleBits(one);
        ctx.r8 = zero_bits << 32 | zero_bits;                            // (C0, C0)
        ctx.r9 = zero_bits << 32 | one_bits;                             // (C0, C1)
        ctx.r7 = PPC_LOAD_U64(r1 + kPaintA + 16);                        // ld r7,160(r1)
        ctx.r6 = PPC_LOAD_U64(r1 + kPaintA + 8);                         // ld r6,152(r1)
        ctx.r5 = PPC_LOAD_U64(r1 + kPaintA);                             // ld r5,144(r1)
        ctx.f1 = zero;                                                   // fmr f1,f0
        ctx.r4 = 0;                                                      // li r4,0
        ctx.r3 = lv::kPaintMode;                                         // li r3,8
        // qel-fix: a texture Create could not make has a data word of 0,
        // which the title painted into from guest address 0 on. Nothing is
        // painted.
        if (PPC_LOAD_U32(ctx.r31 + lv::kComposedData) != 0) {
            Call(ctx, base, &sub_820EE638, sites::kRebuildAfterPaint);   // bl TexturePaint::DrawImage
        } else {
            base::Log(base::LogLevel::kWarning, "car body {:08X}: no composed texture to paint", object);
        }
        ctx.r3 = r1 + kPaintB;                                           // addi r3,r1,164
        Call(ctx, base, &sub_82106540, sites::kRebuildAfterEndB);        // bl EmptyDestructor
        ctx.r3 = r1 + kPaintA;                                           // addi r3,r1,144
        Call(ctx, base, &sub_82106540, sites::kRebuildAfterEndA);        // bl EmptyDestructor
    }
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + lv::kModelNumber);                  // lwz r11,32(r31)
    if (S32(ctx.r11) >= static_cast<int32_t>(lv::kCodeTableFrom)) {      // cmpwi r11,18; blt
        ctx.r4 = PPC_LOAD_U32(ctx.r31 + lv::kCodeB);                     // lwz r4,196(r31)
        ctx.r3 = ctx.r31;                                                // mr r3,r31
        Call(ctx, base, &sub_820D3CF8, sites::kRebuildAfterCodeToIndex);  // bl ModelDraw::CodeToIndex
        if (S32(ctx.r3) != -1) {                                         // cmpwi r3,-1; beq
            PPC_STORE_U32(ctx.r31 + lv::kKind8Index, U32(ctx.r3));       // stw r3,592(r31)
            ctx.r11 = ids::kLayerOwnIndexKind;                           // li r11,9
            PPC_STORE_U32(ctx.r31 + lv::kKind8Kind, U32(ctx.r11));       // stw r11,600(r31)
        }
    }
    ctx.r3 = ctx.r31;                                                    // mr r3,r31
    Call(ctx, base, &sub_820D5B50, sites::kRebuildAfterRequest);         // bl PoolA0::RequestLayerTextures
    guest_frames::Close(ctx, base, kRebuildFrame, kRebuildSaved);
}
