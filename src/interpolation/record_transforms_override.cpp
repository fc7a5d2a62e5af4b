// Model::RecordTransforms as every translated caller sees it: the draw state
// prepares the object before the title records it, the caller's registers
// are published for the multiplies made inside (the products are paired by
// the part being drawn, the caller's r31), and the matrices the draw state
// replaced for the object are put back once the title's function returns.
#include <atomic>
#include <utility>
#include <vector>

#include "base/log.h"
#include "interpolation/blend_state.h"
#include "interpolation/draw_state.h"
#include "interpolation/recording_hooks.h"
#include "qel_pch.h"

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// Calls in progress on the title's main guest thread (more than one while a recorder
// records an object from inside another's recording).
int recording_depth = 0;
std::atomic<bool> nesting_logged{false};

void LogNestingOnce(uint32_t outer_caller, uint32_t inner_caller) {
    if (nesting_logged.exchange(true, std::memory_order_relaxed)) return;
    base::Log(base::LogLevel::kInfo,
              "Model::RecordTransforms nested: a call from {:08X} inside the one from {:08X}; each keeps its own "
              "caller registers and substituted matrices",
              inner_caller, outer_caller);
}

}  // namespace

// sub_825953D0 Model::RecordTransforms(r3, r4 camera matrix, r5 world matrix)
extern "C" void sub_825953D0(PPCContext& ctx, uint8_t* base) {
    using interpolation::DrawState;
    DrawState& state = DrawState::Get();
    interpolation::CallerRegs& regs = interpolation::TheCallerRegs();
    // qel-fix: the caller registers and the object's substituted matrices
    // belong to one call each. A recording made inside another one cleared
    // the outer call's registers (its later products lost their part) and
    // emptied the outer object's saved matrices (the blended world matrix
    // stayed in game state); the outer call's are kept aside here and given
    // back when the inner call ends.
    const bool nested = recording_depth > 0;
    const interpolation::CallerRegs outer = regs;
    std::vector<DrawState::Saved> outer_saved;
    if (nested) {
        LogNestingOnce(outer[0], Low(ctx.lr));
        outer_saved.swap(state.savedObjectMatrices);
    }
    ++recording_depth;
    interpolation::BlendState_BeforeRecordObject(base, Low(ctx.r4), Low(ctx.r5));
    regs = {Low(ctx.lr),  Low(ctx.r24), Low(ctx.r25), Low(ctx.r26), Low(ctx.r27),
            Low(ctx.r28), Low(ctx.r29), Low(ctx.r30), Low(ctx.r31)};
    __imp__sub_825953D0(ctx, base);
    regs = nested ? outer : interpolation::CallerRegs{};
    DrawState::Restore(base, state.savedObjectMatrices);
    if (nested) outer_saved.swap(state.savedObjectMatrices);
    --recording_depth;
}

void interpolation::ForgetRecordTransformsNestingForTesting() {
    nesting_logged.store(false, std::memory_order_relaxed);
}
