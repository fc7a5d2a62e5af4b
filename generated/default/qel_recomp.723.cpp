// Translated function: the race scene's release of the course scenery. It
// frees the scenery's entries and the scenery record that the scenery's
// global names, then records a clear of the frame (flags 0x31: colour,
// depth and stencil; colour 0, depth 0).
//
// Return addresses the title's layout does not fix are chosen inside the
// function (0x8215AA88..0x8215AACF), increasing with the call's place in it.
//
// Integer code: the flush bits are left as they came.
#include "qel_pch.h"

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "records/race_scene.h"

PPC_FUNC(sub_820F2B38);  // Scenery::FreeEntries
PPC_FUNC(sub_820F2AF8);  // Scenery::Destroy
PPC_FUNC(sub_8209FA38);  // RecordClear

using namespace ppc_ops;

namespace {

namespace guest_words = race_scene::guest;

constexpr uint32_t kFrame = 96;
constexpr uint32_t kAfterFreeEntries = 0x8215AAA0u;
constexpr uint32_t kAfterDestroy = 0x8215AAACu;
constexpr uint32_t kAfterClear = 0x8215AAC0u;
static_assert(0x8215AA88u < kAfterFreeEntries && kAfterFreeEntries < kAfterDestroy && kAfterDestroy < kAfterClear &&
              kAfterClear < 0x8215AAD0u);

constexpr uint32_t kClearFlags = 49;  // 0x31
static_assert(Built(guest_words::kSceneryGlobal) == guest_words::kSceneryGlobal);

// lis r11,hi; lwz r3,lo(r11): the scenery record.
void LoadScenery(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = Lis(guest_words::kSceneryGlobal);
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r11) + Low(guest_words::kSceneryGlobal));
}

}  // namespace

// sub_8215AA88 RaceScene::FreeScenery(): Scenery::FreeEntries and
// Scenery::Destroy on the scenery record, then RecordClear(0, 0, 49, 0, 0).
PPC_FUNC_IMPL(__imp__sub_8215AA88) {
    guest_frames::Open(ctx, base, kFrame, 0);
    LoadScenery(ctx, base);
    Call(ctx, base, sub_820F2B38, kAfterFreeEntries);
    LoadScenery(ctx, base);
    Call(ctx, base, sub_820F2AF8, kAfterDestroy);
    ctx.r7 = 0;            // li r7,0
    ctx.r6 = 0;            // li r6,0
    ctx.r5 = kClearFlags;  // li r5,49
    ctx.r4 = 0;            // li r4,0
    ctx.r3 = 0;            // li r3,0
    Call(ctx, base, sub_8209FA38, kAfterClear);
    guest_frames::Close(ctx, base, kFrame, 0);
}
