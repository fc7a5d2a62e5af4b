// The wrappers of the list-form render-command executors. Each one tells the
// renderer that the command runs, makes the command current while its
// executor runs, and afterwards hands the renderer what the command did.
// Commands 5, 6 and 21 only note their payload and count its slots, so their
// wrappers do that themselves instead of entering the translated executor.
#include "command_list/render_commands.h"
#include "debug/flags.h"
#include "graphics/wrappers/renderer_entry.h"
#include "graphics/wrappers/replay_position.h"
#include "qel_pch.h"
#include "records/command_replay.h"

namespace {

namespace cr = command_replay;

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

constexpr bool HandsWorkToRenderer(uint32_t id) {
    return (id >= 15 && id <= 19) || (id >= 25 && id <= 27) || id == 32 || id == 33;
}

using Executor = void (*)(PPCContext& ctx, uint8_t* base);

template <uint32_t kId>
void RunWrapped(PPCContext& ctx, uint8_t* base, Executor executor) {
    const uint32_t a = Low(ctx.r3), b = Low(ctx.r4), c = Low(ctx.r5);
    native::RendererEntryHooks& renderer = native::RendererEntry();
    if (FLAGS_log_replay_commands_storage_().get()) [[unlikely]] {
        renderer.command_logged(base, kId, a, b, c);
    }
    renderer.on_command(base, kId, a, b, c);
    {
        native::ScopedCommand current(kId);
        native::AdvanceReplaySequence();
        executor(ctx, base);
    }
    if constexpr (HandsWorkToRenderer(kId)) renderer.after_command(base, kId, a, b, c);
}

// Command 5: the inline vertices (24 bytes each) go into the replay's
// inline-data record; r3 = the 16-byte slots they take.
void NoteInlineVertices(PPCContext& ctx, uint8_t* base) {
    const uint32_t record = guest::load_be<uint32_t>(base, cr::kDrawerState);
    guest::store_be<uint32_t>(base, record + cr::kStateVertices, Low(ctx.r3));
    guest::store_be<uint32_t>(base, record + cr::kStateVertexCount, Low(ctx.r4));
    ctx.r10 = Low(ctx.r4) * 24u;
    ctx.r11 = Low(ctx.r10 + 15);
    ctx.r3 = Low(ctx.r11) >> 4;
}

// Command 6: the inline indices, 32-bit when r5 is not 0, else 16-bit.
void NoteInlineIndices(PPCContext& ctx, uint8_t* base) {
    const uint32_t record = guest::load_be<uint32_t>(base, cr::kDrawerState);
    const uint32_t wide = Low(ctx.r5);
    guest::store_be<uint32_t>(base, record + cr::kStateIndices, Low(ctx.r3));
    guest::store_be<uint32_t>(base, record + cr::kStateIndexCount, Low(ctx.r4));
    guest::store_be<uint32_t>(base, record + cr::kStateIndexWord, wide);
    ctx.cr0.lt = static_cast<int32_t>(wide) < 0;
    ctx.cr0.gt = static_cast<int32_t>(wide) > 0;
    ctx.cr0.eq = wide == 0;
    ctx.cr0.so = ctx.xer_so;
    ctx.r10 = Low(ctx.r4) << (wide == 0 ? 1 : 2);
    ctx.r11 = Low(ctx.r10 + 15);
    ctx.r3 = Low(ctx.r11) >> 4;
}

// Command 21: r4 raw bytes.
void SkipRawBytes(PPCContext& ctx, uint8_t*) {
    ctx.r11 = Low(ctx.r4 + 15);
    ctx.r3 = Low(ctx.r11) >> 4;
}

}  // namespace

#define QEL_WRAP_EXECUTOR(id, address) \
    extern "C" void sub_##address(PPCContext& ctx, uint8_t* base) { RunWrapped<id>(ctx, base, &__imp__sub_##address); }

QEL_WRAP_EXECUTOR(1, 8258FBD0)
QEL_WRAP_EXECUTOR(2, 8258FC30)
QEL_WRAP_EXECUTOR(3, 8258FC90)
QEL_WRAP_EXECUTOR(4, 8258FCE0)
QEL_WRAP_EXECUTOR(8, 8258FF50)
QEL_WRAP_EXECUTOR(9, 8258FFA0)
QEL_WRAP_EXECUTOR(10, 8258FFF0)
QEL_WRAP_EXECUTOR(11, 82590040)
QEL_WRAP_EXECUTOR(12, 825900B8)
QEL_WRAP_EXECUTOR(13, 8258EA58)
QEL_WRAP_EXECUTOR(15, 82590108)
QEL_WRAP_EXECUTOR(16, 825901B0)
QEL_WRAP_EXECUTOR(17, 82590268)
QEL_WRAP_EXECUTOR(18, 825902E0)
QEL_WRAP_EXECUTOR(19, 82590360)
QEL_WRAP_EXECUTOR(20, 825903D8)
QEL_WRAP_EXECUTOR(22, 82591798)
QEL_WRAP_EXECUTOR(23, 82590428)
QEL_WRAP_EXECUTOR(24, 82590478)
QEL_WRAP_EXECUTOR(25, 825904C8)
QEL_WRAP_EXECUTOR(26, 82590620)
QEL_WRAP_EXECUTOR(27, 82590698)
QEL_WRAP_EXECUTOR(28, 8258EAE0)
QEL_WRAP_EXECUTOR(29, 82590768)
QEL_WRAP_EXECUTOR(30, 82590860)
QEL_WRAP_EXECUTOR(31, 825908E0)
QEL_WRAP_EXECUTOR(32, 82590968)
QEL_WRAP_EXECUTOR(33, 825909E8)
QEL_WRAP_EXECUTOR(34, 82590A68)
QEL_WRAP_EXECUTOR(35, 82590AD0)

#undef QEL_WRAP_EXECUTOR

extern "C" void sub_8258E9F8(PPCContext& ctx, uint8_t* base) { RunWrapped<5>(ctx, base, &NoteInlineVertices); }
extern "C" void sub_8258EA20(PPCContext& ctx, uint8_t* base) { RunWrapped<6>(ctx, base, &NoteInlineIndices); }
extern "C" void sub_8258EAD0(PPCContext& ctx, uint8_t* base) { RunWrapped<21>(ctx, base, &SkipRawBytes); }
