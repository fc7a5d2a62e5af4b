// The render-state recorders natively, their overrides (UI_MOVIE_RECORDER_ROWS
// of override_table.h) and the debugging aids' override of
// UiMovie::ResetAfterMovie (sub_8259DAC0).
#include "ui_movies/recorders.h"

#include <array>

#include "command_list/allocation.h"
#include "command_list/chunks.h"
#include "command_list/list_record.h"
#include "command_list/slot_diagnostics.h"
#include "debug/flags.h"
#include "debug/pause_movie_watch.h"
#include "guest/byte_order.h"
#include "guest/fp_mode.h"
#include "guest/once_log.h"
#include "guest/override.h"
#include "guest/register_words.h"
#include "guest/trampoline.h"
#include "interpolation/flags.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/ui_movie_recorders.h"
#include "ui_movie_recorder_reports.h"
#include "ui_movies/flags.h"
#include "ui_movies/frame_words.h"
#include "ui_movies/override_table.h"

namespace ui_movies {
namespace {

namespace rr = recorders;
namespace cl = command_list;
using guest::load_be;
using guest::store_be;

QEL_ONCE_LABEL(kSetRendererLabel, "sub_8259D798 UiMovie::SetRenderer")
QEL_ONCE_LABEL(kRecordResetsLabel, "sub_8259D7B0 UiMovie::RecordResets")
QEL_ONCE_LABEL(kResetAfterMovieLabel, "sub_8259DAC0 UiMovie::ResetAfterMovie")

uint32_t Take(uint8_t* base, uint32_t list) { return cl::TakeSlots(base, list, 1); }

// The chunk opened and its head slot {-, 5, 0}.
uint32_t Head(uint8_t* base, uint32_t list) {
    cl::OpenChunk(base, list);
    const uint32_t head = Take(base, list);
    store_be<uint16_t>(base, head + rr::head::kKind, rr::head::kInlineLast);
    store_be<uint32_t>(base, head + rr::head::kLink, 0);
    return head;
}

// A command slot {id, count, 0}; +12 stays as it was.
void Command(uint8_t* base, uint32_t slot, uint32_t id, uint32_t count) {
    store_be<uint32_t>(base, slot + rr::command::kId, id);
    store_be<uint32_t>(base, slot + rr::command::kCount, count);
    store_be<uint32_t>(base, slot + rr::command::kThird, 0);
}

void End(uint8_t* base, uint32_t list) {
    Command(base, Take(base, list), rr::command::kEnd, 0);
    cl::CloseChunk(base, list);
}

constexpr std::initializer_list<uint32_t> kFourSlots = {1, 1, 1, 1};

}  // namespace

void HandOverToRenderer(PPCContext& ctx, uint8_t* base, uint32_t renderer, uint32_t head, uint32_t key,
                        uint32_t depth, uint32_t frame_size, uint32_t return_address) {
    const uint32_t operation = load_be<uint32_t>(base, load_be<uint32_t>(base, renderer) + 4 * rr::kHandOverSlot);
    guest::CallGuestInFrame({&ctx, base}, operation, frame_size, return_address, {renderer, head, key},
                            ppc_ops::SingleBitsToDouble(load_be<uint32_t>(base, depth)));
}

void SetRenderer(uint8_t* base, uint32_t renderer, uint32_t list) {
    store_be<uint32_t>(base, rr::kRendererWord, renderer);
    store_be<uint32_t>(base, rr::kListWord, list);
}

uint32_t RecordClipReset(uint8_t* base, uint32_t list) {
    const uint32_t head = Head(base, list);
    Command(base, Take(base, list), rr::command::kScissors, 1);
    const uint32_t rectangle = Take(base, list);
    store_be<uint16_t>(base, rectangle + rr::rectangle::kLeft, 0);
    store_be<uint16_t>(base, rectangle + rr::rectangle::kTop, 0);
    store_be<uint16_t>(base, rectangle + rr::rectangle::kRight, rr::rectangle::kScreenWidth);
    store_be<uint16_t>(base, rectangle + rr::rectangle::kBottom, rr::rectangle::kScreenHeight);
    End(base, list);
    return head;
}

uint32_t RecordStateReset(uint8_t* base, uint32_t list) {
    const uint32_t head = Head(base, list);
    Command(base, Take(base, list), rr::command::kRenderStates, 1);
    const uint32_t item = Take(base, list);
    store_be<uint32_t>(base, item + rr::state_item::kSetter, rr::state_item::kResetSetter);
    store_be<uint32_t>(base, item + rr::state_item::kValue, 0);
    End(base, list);
    return head;
}

bool ChunksFit(uint8_t* base, uint32_t list, std::initializer_list<std::initializer_list<uint32_t>> chunks) {
    uint32_t used = load_be<uint32_t>(base, list + cl::kUsed);
    const uint32_t capacity = load_be<uint32_t>(base, list + cl::kCapacity);
    bool open = load_be<uint8_t>(base, list + cl::kOpenFlag) != 0;
    uint32_t open_chunks = load_be<uint32_t>(base, cl::kOpenChunkCount);
    for (const std::initializer_list<uint32_t>& chunk : chunks) {
        if (!open) {
            if (open_chunks != 0) return false;  // another list's chunk is open
            open_chunks = 1;
        }
        for (uint32_t slots : chunk) {
            used += slots;
            if (used >= capacity) return false;
        }
        --open_chunks;
        open = false;
    }
    return true;
}

namespace {

// sub_8259D798: the two words; r3 as it came.
void AdaptSetRenderer(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    SetRenderer(base, guest::Low(ctx.r3), guest::Low(ctx.r4));
    guest::LogRunning(kSetRendererLabel);
}

// sub_8259D7B0 (r3 the key; f1 not read). The translation's frame words are
// stored (LR, r31 to r28, the back chain) and its registers held at each
// hand-over: r31 the key (all of r3), r30 the list, r29 the chunk's head
// slot, r28 the renderer; LR and r28 to r31 come back as they went in.
void AdaptRecordResets(PPCContext& ctx, uint8_t* base) {
    const uint32_t renderer = load_be<uint32_t>(base, rr::kRendererWord);
    const uint32_t list = load_be<uint32_t>(base, rr::kListWord);
    const uint32_t key = guest::Low(ctx.r3);
    if (cl::SlotDiagnosticsOn() || (renderer != 0 && !ChunksFit(base, list, {kFourSlots, kFourSlots}))) {
        __imp__sub_8259D7B0(ctx, base);
        return;
    }
    guest::ClearFlushMode(ctx);
    const uint64_t lr = ctx.lr;
    static_assert(rr::frame::kSaved == 4);
    const std::array<uint64_t, 4> kept = {ctx.r31, ctx.r30, ctx.r29, ctx.r28};
    OpenFrameWords(base, guest::Low(ctx.r1), rr::frame::kSize, guest::Low(lr), kept.data(), kept.size());
    const auto leave = [&] {
        ctx.r31 = kept[0];
        ctx.r30 = kept[1];
        ctx.r29 = kept[2];
        ctx.r28 = kept[3];
        ctx.lr = lr;
        guest::LogRunning(kRecordResetsLabel);
    };
    ctx.r31 = ctx.r3;
    ctx.r28 = renderer;
    ctx.r30 = list;
    // qel-fix: a renderer word of 0 (no movie table reset yet) would have the
    // hand-over call through guest page 0: nothing is recorded or handed
    // over, one rate-limited line, as in the translation.
    if (renderer == 0) {
        ui_movie_recorder_reports::NoRenderer(key);
        leave();
        return;
    }
    ctx.r29 = RecordClipReset(base, list);
    HandOverToRenderer(ctx, base, renderer, guest::Low(ctx.r29), key, rr::kClipResetDepth, rr::frame::kSize,
                       rr::sites::kClipHandOver);
    // The renderer's operation may have taken room of the list.
    if (!ChunksFit(base, list, {kFourSlots})) {
        ui_movie_recorder_reports::StateResetDropped();
        leave();
        return;
    }
    ctx.r29 = RecordStateReset(base, list);
    HandOverToRenderer(ctx, base, renderer, guest::Low(ctx.r29), key, rr::kStateResetDepth, rr::frame::kSize,
                       rr::sites::kStateHandOver);
    leave();
}

#define UM_RECORDER_ROW(address, name, adapter)                                                     \
    guest::OverrideRow{0x##address##u, "sub_" #address " " name, &__imp__sub_##address, &adapter, \
                       &FLAGS_native_ui_movies_storage_},
constexpr std::array<guest::OverrideRow, kRecorderOverrideCount> kRows = {{UI_MOVIE_RECORDER_ROWS(UM_RECORDER_ROW)}};
#undef UM_RECORDER_ROW
static_assert(guest::AddressesUnique(kRows));

}  // namespace

const std::array<guest::OverrideRow, kRecorderOverrideCount> kRecorderOverrides = kRows;

void ForgetRecorderFirstCallsForTesting() {
    for (guest::OnceLabel* label : {&kSetRendererLabel, &kRecordResetsLabel, &kResetAfterMovieLabel})
        label->flag.store(0);
}

}  // namespace ui_movies

namespace ui_movies_hooks {

void ResetAfterMovie(PPCContext& ctx, uint8_t* base) {
    namespace rr = ui_movies::recorders;
    guest::ClearFlushMode(ctx);
    ctx.r3 = ctx.r4;
    ctx.f1 = ppc_ops::SingleBitsToDouble(guest::load_be<uint32_t>(base, rr::kClipResetDepth));
    const bool native = FLAGS_native_ui_movies_storage_().get();
    if (!native) ctx.r11 = ppc_ops::Lis(rr::kClipResetDepth);
    sub_8259D7B0(ctx, base);
    if (native) guest::LogRunning(ui_movies::kResetAfterMovieLabel);
}

}  // namespace ui_movies_hooks

#define UM_RECORDER_OVERRIDE(address, name, adapter) \
    QEL_OVERRIDE(sub_##address, native_ui_movies, (&::ui_movies::adapter))
UI_MOVIE_RECORDER_ROWS(UM_RECORDER_OVERRIDE)
#undef UM_RECORDER_OVERRIDE

// The debugging aids' override of UiMovie::ResetAfterMovie: with
// log_pause_movie set the title's function under the pause-movie log's
// watch, else the hook.
extern "C" void sub_8259DAC0(PPCContext& ctx, uint8_t* base) {
    if (!FLAGS_log_pause_movie_storage_().get()) {
        ui_movies_hooks::ResetAfterMovie(ctx, base);
        return;
    }
    const debug::PauseMovieWatch watch(base, "8259DAC0", ctx);
    __imp__sub_8259DAC0(ctx, base);
    watch.After(base);
}
