// Translated function: the primitive batches' transform. The batch's world
// matrix times the camera pass's matrix at +144, recorded on the primitive
// list (the word 0x826D83D4) as slot-form vertex-shader float constants:
// registers 0 to 3, one row of the product per slot.
#include "command_list/render_commands.h"
#include "qel_pch.h"
#include "records/camera_pass.h"
#include "records/guest_call.h"
#include "records/primitive_quads.h"
#include "records/primitive_recording.h"

namespace cl = command_list;
namespace cp = camera_pass;
namespace pq = primitive_quads;

using game_core::Call;
using game_core::PopWholeSaved;
using game_core::PushWholeSaved;
using game_core::WholeSavedFrame;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// The frame: the parameter area, the 16-byte aligned product, and the three
// saved registers at its top.
constexpr uint32_t kFrame = 192;
constexpr uint32_t kProduct = 96;
constexpr uint32_t kSaveArea = 24;
static_assert(kProduct % 16 == 0 && kProduct + cp::kMatrixSize <= kFrame - kSaveArea);

void SaveNonVolatile(PPCContext& ctx, uint8_t* base) { game_core::SaveGprs(ctx, base, 29); }
void RestoreNonVolatile(PPCContext& ctx, uint8_t* base) { game_core::RestoreGprs(ctx, base, 29); }

}  // namespace

// PrimitiveBatch::RecordTransform (0x8217AEA8): r3 = camera pass, r4 = batch.
// M = Matrix::Multiply (the frame's product, the world matrix at the batch's
// +0, the camera's +144); then on the primitive list the header {7, 0, 1,
// bytes +12 = 0, +13 = 4} and M's rows, one slot each. r3 = 1 when all five
// slots were had, 0 when any was refused (the callers then drop their draw;
// the title's callers read no result).
PPC_FUNC_IMPL(__imp__sub_8217AEA8) {
    SaveNonVolatile(ctx, base);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kFrame);
    pq::CallSites sites(0x8217AED8);
    ctx.r30 = Low(ctx.r3);
    ctx.r31 = Low(ctx.r4);
    ctx.r3 = Low(ctx.r1) + kProduct;
    ctx.r4 = Low(ctx.r31) + pq::kWorldMatrix;
    ctx.r5 = Low(ctx.r30) + cp::kBatchMatrix;
    Call(ctx, base, &sub_8209BD50, sites.Next());
    ctx.r29 = PPC_LOAD_U32(pq::kList);
    pq::Recording recording{Low(ctx.r29)};
    ctx.r11 = pq::WriteSlot(
        ctx, base, recording, sites,
        {static_cast<uint32_t>(cl::CommandId::kShaderConstants), pq::kTransformStage, pq::kTransformType});
    if (Low(ctx.r11) != 0) {
        ctx.r10 = pq::kTransformFirstRegister;
        PPC_STORE_U8(Low(ctx.r11) + cl::kSlotShaderFirstRegister, Low(ctx.r10));
        ctx.r10 = pq::kTransformRows;
        PPC_STORE_U8(Low(ctx.r11) + cl::kSlotShaderCount, Low(ctx.r10));
    }
    for (uint32_t row = 0; row < pq::kTransformRows; ++row) {
        ctx.r11 = pq::TakeSlot(ctx, base, recording, sites);
        if (Low(ctx.r11) == 0) continue;
        const uint32_t from = Low(ctx.r1) + kProduct + row * cp::kRowSize;
        for (uint32_t word = 0; word < cp::kRowSize; word += 4) {
            ctx.r10 = PPC_LOAD_U32(from + word);
            PPC_STORE_U32(Low(ctx.r11) + word, Low(ctx.r10));
        }
    }
    // qel-fix: the caller learns whether the constants are whole, so that a
    // draw without its transform is not submitted.
    ctx.r3 = recording.complete ? 1 : 0;
    PopWholeSaved(ctx, saved);
    RestoreNonVolatile(ctx, base);
}
