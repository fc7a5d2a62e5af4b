// Translated functions: the shader library. At start-up every pair of shader
// resources (id: vertex shader, id + 1: pixel shader) is streamed into the
// archives' load arena; when a pair's second resource has arrived, its
// callback builds the two shader objects on the streaming thread and files
// them under the pair's slot in the vertex and pixel shader tables.
#include <cstdint>
#include <iterator>

#include "base/log.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/guest_call.h"
#include "records/shader_library.h"

namespace sl = shader_library;

using game_core::Call;
using game_core::PopWholeSaved;
using game_core::PushWholeSaved;
using game_core::WholeSavedFrame;
using namespace ppc_ops;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

constexpr uint32_t kFrame = 128;
constexpr uint32_t kHeaderAt = 0x50;  // CreatePair's shader data header

// r25 to r31 below the caller's r1, as the functions' prologues keep them.
void SaveNonVolatile(PPCContext& ctx, uint8_t* base) { game_core::SaveGprs(ctx, base, 25); }
void RestoreNonVolatile(PPCContext& ctx, uint8_t* base) { game_core::RestoreGprs(ctx, base, 25); }

// Return addresses of LoadAll's calls, one per run of pairs, and its last.
constexpr uint32_t kRunCallReturns[] = {0x820A08D4u, 0x820A08FCu, 0x820A0924u};
static_assert(std::size(kRunCallReturns) == std::size(sl::kRuns));

// One shader of the pair in r31, from the header at r1 + kHeaderAt: the object
// from the engine's virtual memory into table [slot], set up; its microcode
// copied into physical memory and bound to it. False when the pair cannot go
// on (logged).
bool BuildShader(PPCContext& ctx, uint8_t* base, const char* kind, uint32_t table, PPCFunc* set_up, PPCFunc* bind,
                 uint32_t return_base) {
    const uint32_t header = Low(ctx.r1) + kHeaderAt;
    ctx.r30 = PPC_LOAD_U32(header + sl::kHeaderObjectSize);
    ctx.r29 = PPC_LOAD_U32(header + sl::kHeaderMicrocode);
    ctx.r28 = PPC_LOAD_U32(header + sl::kHeaderMicrocodeSize);
    // qel-fix: the object and microcode sizes and the microcode's place come
    // from the resource's own bytes; a shader whose microcode does not lie in
    // the load arena, or whose object is larger than the arena, is not built
    // (the copy would read, and the set-up write, out of bounds).
    const uint64_t arena = PPC_LOAD_U32(sl::kArenaBase);
    const uint64_t arena_end = arena + PPC_LOAD_U32(sl::kArenaSize);
    const uint64_t microcode = Low(ctx.r29);
    if (Low(ctx.r30) > arena_end - arena || microcode < arena || microcode + Low(ctx.r28) > arena_end) {
        base::Log(base::LogLevel::kError,
                  "ShaderLibrary: slot {} {} shader: object of {} bytes, microcode of {} bytes at {:08X}, outside "
                  "the load arena at {:08X} ({} bytes); the pair is skipped",
                  PPC_LOAD_U32(Low(ctx.r31) + sl::kPairSlot), kind, Low(ctx.r30), Low(ctx.r28), Low(ctx.r29),
                  static_cast<uint32_t>(arena), static_cast<uint32_t>(arena_end - arena));
        return false;
    }
    ctx.r3 = ctx.r30;
    Call(ctx, base, &sub_8258DFF0, return_base);
    ctx.r27 = ctx.r3;
    // qel-fix: a refused allocation is not set up or filed; the pair stops here.
    if (Low(ctx.r27) == 0) {
        base::Log(base::LogLevel::kError,
                  "ShaderLibrary: slot {} {} shader: no memory for its {}-byte object; the pair is skipped",
                  PPC_LOAD_U32(Low(ctx.r31) + sl::kPairSlot), kind, Low(ctx.r30));
        return false;
    }
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + sl::kPairSlot);
    ctx.r11 = Rlwinm(ctx.r11, 2, 0, 29);
    PPC_STORE_U32(Low(table + ctx.r11), Low(ctx.r27));
    ctx.r3 = ctx.r27;
    ctx.r4 = ctx.r30;
    ctx.r5 = header;
    Call(ctx, base, set_up, return_base + 0x18);
    ctx.r3 = ctx.r28;
    ctx.r4 = sl::kMicrocodeLowest;
    ctx.r5 = sl::kMicrocodeHighest;
    ctx.r6 = sl::kMicrocodeAlignment;
    ctx.r7 = sl::kMicrocodeProtection;
    Call(ctx, base, &sub_8258E098, return_base + 0x34);
    ctx.r26 = ctx.r3;
    // qel-fix: without microcode memory the object is unusable: its table word
    // goes back to 0 rather than naming a shader with no microcode, and
    // nothing is copied through 0.
    if (Low(ctx.r26) == 0) {
        base::Log(base::LogLevel::kError,
                  "ShaderLibrary: slot {} {} shader: no memory for its {}-byte microcode; the pair is skipped",
                  PPC_LOAD_U32(Low(ctx.r31) + sl::kPairSlot), kind, Low(ctx.r28));
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + sl::kPairSlot);
        ctx.r11 = Rlwinm(ctx.r11, 2, 0, 29);
        ctx.r10 = 0;
        PPC_STORE_U32(Low(table + ctx.r11), Low(ctx.r10));
        return false;
    }
    ctx.r3 = ctx.r26;
    ctx.r4 = ctx.r29;
    ctx.r5 = ctx.r28;
    Call(ctx, base, &sub_825A7410, return_base + 0x44);
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + sl::kPairSlot);
    ctx.r11 = Rlwinm(ctx.r11, 2, 0, 29);
    ctx.r3 = PPC_LOAD_U32(Low(table + ctx.r11));
    ctx.r4 = ctx.r26;
    Call(ctx, base, bind, return_base + 0x5C);
    return true;
}

// The header of the resource data whose address is at pair + field, into
// the frame's header record.
void ReadHeader(PPCContext& ctx, uint8_t* base, uint32_t field, uint32_t return_address) {
    ctx.r3 = PPC_LOAD_U32(Low(ctx.r31) + field);
    ctx.r4 = Low(ctx.r1) + kHeaderAt;
    Call(ctx, base, &sub_822A8568, return_address);
}

}  // namespace

// ShaderLibrary::CreatePair (0x820A06D0): r6 = the pair record, the archive's
// callback argument. The vertex shader from the first resource, the pixel
// shader from the second, then the record freed.
PPC_FUNC_IMPL(__imp__sub_820A06D0) {
    SaveNonVolatile(ctx, base);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kFrame);
    ctx.r31 = Low(ctx.r6);
    ReadHeader(ctx, base, sl::kPairVertexData, 0x820A06F8u);
    if (BuildShader(ctx, base, "vertex", sl::kVertexTable, &sub_822A9FD8, &sub_822A8740, 0x820A0704u)) {
        ReadHeader(ctx, base, sl::kPairPixelData, 0x820A0770u);
        BuildShader(ctx, base, "pixel", sl::kPixelTable, &sub_822A9EA8, &sub_822A85B8, 0x820A077Cu);
    }
    ctx.r3 = ctx.r31;
    Call(ctx, base, &sub_825A70E8, 0x820A07DCu);
    PopWholeSaved(ctx, saved);
    RestoreNonVolatile(ctx, base);
}

// ShaderLibrary::LoadPair (0x820A07F0): r3 = first resource id, r4 = slot.
// Both resources get arena space back to back after what is already used,
// then are requested in order; the second request calls CreatePair.
PPC_FUNC_IMPL(__imp__sub_820A07F0) {
    SaveNonVolatile(ctx, base);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kFrame);
    ctx.r31 = Low(ctx.r3);
    ctx.r30 = Low(ctx.r4);
    Call(ctx, base, &sub_820A0678, 0x820A0810u);
    ctx.r29 = Low(ctx.r3);  // s1
    ctx.r3 = Low(ctx.r31 + 1);
    Call(ctx, base, &sub_820A0678, 0x820A081Cu);
    ctx.r28 = Low(ctx.r3);  // s2
    ctx.r11 = PPC_LOAD_U32(sl::kArenaUsed);
    ctx.r10 = PPC_LOAD_U32(sl::kArenaBase);
    // qel-fix: the sizes come from the archive's index; a pair that does not
    // fit in what is left of the load arena is not requested, so that no read
    // lands past the arena's end. The arena keeps its offset.
    const uint64_t needed = uint64_t{Low(ctx.r11)} + Low(ctx.r29) + Low(ctx.r28);
    const uint32_t arena_size = PPC_LOAD_U32(sl::kArenaSize);
    if (needed > arena_size) {
        base::Log(base::LogLevel::kError,
                  "ShaderLibrary: resources {} and {} ({} and {} bytes) do not fit the load arena ({} of {} bytes "
                  "used); slot {} is not loaded",
                  Low(ctx.r31), Low(ctx.r31 + 1), Low(ctx.r29), Low(ctx.r28), Low(ctx.r11), arena_size, Low(ctx.r30));
        PopWholeSaved(ctx, saved);
        RestoreNonVolatile(ctx, base);
        return;
    }
    ctx.r27 = Low(ctx.r10 + ctx.r11);  // d1
    ctx.r26 = Low(ctx.r27 + ctx.r29);  // d2
    ctx.r9 = Low(ctx.r11 + ctx.r29);
    ctx.r9 = Low(ctx.r9 + ctx.r28);
    PPC_STORE_U32(sl::kArenaUsed, Low(ctx.r9));
    ctx.r3 = sl::kPairSize;
    Call(ctx, base, &sub_825A6880, 0x820A0850u);
    ctx.r25 = Low(ctx.r3);
    // qel-fix: without a pair record there is nothing to hand the callback;
    // the pair is not requested (the title would write guest word 0).
    if (Low(ctx.r25) == 0) {
        base::Log(base::LogLevel::kError, "ShaderLibrary: no memory for the pair record of slot {}; not loaded",
                  Low(ctx.r30));
        PopWholeSaved(ctx, saved);
        RestoreNonVolatile(ctx, base);
        return;
    }
    PPC_STORE_U32(Low(ctx.r25) + sl::kPairVertexData, Low(ctx.r27));
    PPC_STORE_U32(Low(ctx.r25) + sl::kPairPixelData, Low(ctx.r26));
    PPC_STORE_U32(Low(ctx.r25) + sl::kPairSlot, Low(ctx.r30));
    ctx.r3 = ctx.r31;
    ctx.r4 = ctx.r27;
    ctx.r5 = 0;
    ctx.r6 = 0;
    ctx.r7 = 0;
    ctx.r8 = 0;
    Call(ctx, base, &sub_8209DE48, 0x820A0878u);
    ctx.r3 = Low(ctx.r31 + 1);
    ctx.r4 = ctx.r26;
    ctx.r5 = sl::kCreatePair;
    ctx.r6 = ctx.r25;
    ctx.r7 = 0;
    ctx.r8 = 0;
    Call(ctx, base, &sub_8209DE48, 0x820A0894u);
    PopWholeSaved(ctx, saved);
    RestoreNonVolatile(ctx, base);
}

// ShaderLibrary::LoadAll (0x820A08A0): no arguments. The arena offset to 0,
// the three runs of pairs requested in order, then the vertex and pixel
// shader tables registered (first and second).
PPC_FUNC_IMPL(__imp__sub_820A08A0) {
    SaveNonVolatile(ctx, base);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kFrame);
    ctx.r11 = 0;
    PPC_STORE_U32(sl::kArenaUsed, Low(ctx.r11));
    for (size_t run = 0; run < std::size(sl::kRuns); ++run) {
        ctx.r31 = sl::kRuns[run].first;
        ctx.r30 = sl::kRuns[run].slot;
        ctx.r29 = sl::kRuns[run].last;
        while (Low(ctx.r31) <= Low(ctx.r29)) {
            ctx.r3 = ctx.r31;
            ctx.r4 = ctx.r30;
            Call(ctx, base, &sub_820A07F0, kRunCallReturns[run]);
            ctx.r31 = Low(ctx.r31 + sl::kPairStep);
            ctx.r30 = Low(ctx.r30 + 1);
        }
    }
    ctx.r3 = sl::kVertexTable;
    ctx.r4 = sl::kPixelTable;
    Call(ctx, base, &sub_825896C0, 0x820A0944u);
    PopWholeSaved(ctx, saved);
    RestoreNonVolatile(ctx, base);
}
