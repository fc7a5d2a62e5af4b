// Translated functions: the engine's immediate-mode primitive drawer, and the
// clear-values record set-up beside it. The drawer {+0 table, +4 cell whose
// word holds the vertex declaration} copies 24-byte vertices (and indices)
// straight into the device's command buffer. Its shaders live in one
// program-wide table of 12-byte entries {source, length, created shader}.
#include "base/log.h"
#include "qel_pch.h"
#include "records/guest_call.h"
#include "records/primitive_drawer.h"

namespace pd = primitive_drawer;

using game_core::Call;
using game_core::CallSlot;
using game_core::PopWholeSaved;
using game_core::PushWholeSaved;
using game_core::WholeSavedFrame;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// Frames: the parameter area up to r1 + 0x60 (the ninth and tenth call
// arguments at r1 + 0x54 and r1 + 0x5C), two out-words at r1 + 0x60 and
// r1 + 0x64.
constexpr uint32_t kFrame = 128;
constexpr uint32_t kNinthArgument = 0x54;
constexpr uint32_t kTenthArgument = 0x5C;
constexpr uint32_t kFirstOutWord = 0x60;
constexpr uint32_t kSecondOutWord = 0x64;

void SaveNonVolatile(PPCContext& ctx, uint8_t* base) { game_core::SaveGprs(ctx, base, 29, 16); }
void RestoreNonVolatile(PPCContext& ctx, uint8_t* base) { game_core::RestoreGprs(ctx, base, 29, 16); }

// The buffer objects of the shader compiler: slot 2 releases, slot 3 answers
// the data address.
constexpr uint32_t kBufferRelease = 2;
constexpr uint32_t kBufferData = 3;

// One shader entry at r30: compile its source with the function name and the
// profile, then create the shader with `create` into the entry's shader word.
void CompileEntry(PPCContext& ctx, uint8_t* base, uint32_t profile, PPCFunc* create) {
    const uint32_t frame = Low(ctx.r1);
    ctx.r11 = 0;
    PPC_STORE_U32(frame + kFirstOutWord, Low(ctx.r11));
    PPC_STORE_U32(frame + kSecondOutWord, Low(ctx.r11));
    PPC_STORE_U32(frame + kTenthArgument, Low(ctx.r11));
    ctx.r10 = frame + kSecondOutWord;
    PPC_STORE_U32(frame + kNinthArgument, Low(ctx.r10));
    ctx.r3 = PPC_LOAD_U32(Low(ctx.r30) + pd::kEntrySource);
    ctx.r4 = PPC_LOAD_U32(Low(ctx.r30) + pd::kEntryLength);
    ctx.r5 = 0;
    ctx.r6 = 0;
    ctx.r7 = pd::kFunctionName;
    ctx.r8 = profile;
    ctx.r9 = 0;
    ctx.r10 = frame + kFirstOutWord;
    Call(ctx, base, &sub_822B8F10, 0x825A14C0);
    const bool failed = static_cast<int32_t>(Low(ctx.r3)) < 0;
    if (failed) {
        ctx.r29 = PPC_LOAD_U32(frame + kSecondOutWord);
        if (Low(ctx.r29) != 0) {
            CallSlot(ctx, base, Low(ctx.r29), kBufferData, 0x825A14E0);
            CallSlot(ctx, base, Low(ctx.r29), kBufferRelease, 0x825A14F0);
        }
    }
    ctx.r29 = PPC_LOAD_U32(frame + kFirstOutWord);
    if (failed || Low(ctx.r29) == 0) {
        // qel-fix: a failed compilation has no code to create a shader from;
        // the entry is left without a shader (word 0) and the code buffer, if
        // one came back, is released.
        base::Log(base::LogLevel::kError, "PrimitiveDrawer: the shader at 0x{:08X} did not compile", Low(ctx.r30));
        ctx.r11 = 0;
        PPC_STORE_U32(Low(ctx.r30) + pd::kEntryShader, Low(ctx.r11));
        if (Low(ctx.r29) != 0) CallSlot(ctx, base, Low(ctx.r29), kBufferRelease, 0x825A1530);
        return;
    }
    CallSlot(ctx, base, Low(ctx.r29), kBufferData, 0x825A1508);
    Call(ctx, base, create, 0x825A1510);
    PPC_STORE_U32(Low(ctx.r30) + pd::kEntryShader, Low(ctx.r3));
    CallSlot(ctx, base, Low(ctx.r29), kBufferRelease, 0x825A1530);
}

// The drawer at r31: bind its declaration (the cell's word) on the device in r30.
void BindDeclaration(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + pd::kCell);
    ctx.r4 = PPC_LOAD_U32(Low(ctx.r11));
    ctx.r3 = ctx.r30;
    Call(ctx, base, &sub_822A8960, return_address);
}

}  // namespace

// PrimitiveDrawer::PrimitiveDrawer (0x825A1378): r3 = drawer; the table and a
// 4-byte cell from operator new, its word left as it was. r3 = drawer.
PPC_FUNC_IMPL(__imp__sub_825A1378) {
    SaveNonVolatile(ctx, base);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kFrame);
    ctx.r31 = Low(ctx.r3);
    ctx.r11 = pd::kTable;
    PPC_STORE_U32(Low(ctx.r31) + pd::kVtable, Low(ctx.r11));
    ctx.r3 = pd::kCellSize;
    Call(ctx, base, &sub_825A6880, 0x825A13A0);
    PPC_STORE_U32(Low(ctx.r31) + pd::kCell, Low(ctx.r3));
    ctx.r3 = ctx.r31;
    PopWholeSaved(ctx, saved);
    RestoreNonVolatile(ctx, base);
}

// PrimitiveDrawer::~PrimitiveDrawer (0x825A13C0): r3 = drawer; the table set
// and the cell freed. Shaders and declaration stay (ReleaseResources).
PPC_FUNC_IMPL(__imp__sub_825A13C0) {
    SaveNonVolatile(ctx, base);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kFrame);
    ctx.r31 = Low(ctx.r3);
    ctx.r11 = pd::kTable;
    PPC_STORE_U32(Low(ctx.r31) + pd::kVtable, Low(ctx.r11));
    ctx.r3 = PPC_LOAD_U32(Low(ctx.r31) + pd::kCell);
    Call(ctx, base, &sub_825A9B58, 0x825A13D0);
    ctx.r3 = ctx.r31;
    PopWholeSaved(ctx, saved);
    RestoreNonVolatile(ctx, base);
}

// PrimitiveDrawer::Destroy (0x825A13D8): r3 = drawer, r4 = flags. The
// destructor's work, then the record freed when bit 0 is set. r3 = drawer.
PPC_FUNC_IMPL(__imp__sub_825A13D8) {
    SaveNonVolatile(ctx, base);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kFrame);
    ctx.r31 = Low(ctx.r3);
    ctx.r30 = Low(ctx.r4);
    ctx.r11 = pd::kTable;
    PPC_STORE_U32(Low(ctx.r31) + pd::kVtable, Low(ctx.r11));
    ctx.r3 = PPC_LOAD_U32(Low(ctx.r31) + pd::kCell);
    Call(ctx, base, &sub_825A9B58, 0x825A1408);
    if ((Low(ctx.r30) & 1u) != 0) {
        ctx.r3 = ctx.r31;
        Call(ctx, base, &sub_825A9B58, 0x825A1418);
    }
    ctx.r3 = ctx.r31;
    PopWholeSaved(ctx, saved);
    RestoreNonVolatile(ctx, base);
}

// PrimitiveDrawer::CreateResources (0x825A1438): r3 = drawer. The vertex
// declaration into the cell's word, then the two vertex shaders and the five
// pixel shaders compiled and created into their entries.
PPC_FUNC_IMPL(__imp__sub_825A1438) {
    SaveNonVolatile(ctx, base);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kFrame);
    ctx.r31 = Low(ctx.r3);
    ctx.r3 = pd::kElementArray;
    Call(ctx, base, &sub_822A8980, 0x825A1464);
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + pd::kCell);
    if (Low(ctx.r11) == 0) {
        // qel-fix: a drawer whose cell could not be had keeps no declaration;
        // storing it would write guest word 0.
        base::Log(base::LogLevel::kError, "PrimitiveDrawer 0x{:08X}: no declaration cell", Low(ctx.r31));
    } else {
        PPC_STORE_U32(Low(ctx.r11), Low(ctx.r3));
    }
    for (uint32_t k = 0; k < pd::kVertexShaders; ++k) {
        ctx.r30 = pd::kVertexEntries + pd::kEntrySize * k;
        CompileEntry(ctx, base, pd::kVertexProfile, &sub_822AA018);
    }
    for (uint32_t k = 0; k < pd::kPixelShaders; ++k) {
        ctx.r30 = pd::kPixelEntries + pd::kEntrySize * k;
        CompileEntry(ctx, base, pd::kPixelProfile, &sub_822A9EE8);
    }
    PopWholeSaved(ctx, saved);
    RestoreNonVolatile(ctx, base);
}

// PrimitiveDrawer::ReleaseResources (0x825A1610): r3 = drawer. Each of the
// declaration and the seven shaders that is not 0 is released; the words keep
// their values.
PPC_FUNC_IMPL(__imp__sub_825A1610) {
    SaveNonVolatile(ctx, base);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kFrame);
    ctx.r31 = Low(ctx.r3);
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + pd::kCell);
    // qel-fix: a drawer without a cell has no declaration to release (the
    // title reads guest word 0 as one).
    ctx.r3 = Low(ctx.r11) == 0 ? 0 : PPC_LOAD_U32(Low(ctx.r11));
    if (Low(ctx.r3) != 0) Call(ctx, base, &sub_822A67B0, 0x825A1638);
    for (uint32_t k = 0; k < pd::kVertexShaders + pd::kPixelShaders; ++k) {
        ctx.r30 = pd::kVertexEntries + pd::kEntrySize * k;
        ctx.r3 = PPC_LOAD_U32(Low(ctx.r30) + pd::kEntryShader);
        if (Low(ctx.r3) != 0) Call(ctx, base, &sub_822A67B0, 0x825A1660);
    }
    PopWholeSaved(ctx, saved);
    RestoreNonVolatile(ctx, base);
}

// PrimitiveDrawer::SetShaders (0x825A16B0): r4 = device, r5 = vertex-shader
// selector (0 or 1), r6 = pixel-shader index (0 to 4); r3 is not read.
PPC_FUNC_IMPL(__imp__sub_825A16B0) {
    SaveNonVolatile(ctx, base);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kFrame);
    ctx.r31 = Low(ctx.r4);
    ctx.r30 = Low(ctx.r6);
    // Vertex index: 0 for 0, 1 for 1, -1 for any other selector.
    ctx.r11 = Low(ctx.r5) == 0 ? 0 : (Low(ctx.r5) == 1 ? 1 : 0xFFFFFFFFu);
    // Pixel index: ps when ps <= 4 (unsigned), else -1.
    ctx.r10 = Low(ctx.r30) <= pd::kPixelShaders - 1 ? Low(ctx.r30) : 0xFFFFFFFFu;
    ctx.r29 = ctx.r10;
    // qel-fix: an index of -1 names the word 12 bytes before the table's
    // first shader word, which is no shader; nothing is bound for it.
    if (Low(ctx.r11) != 0xFFFFFFFFu) {
        ctx.r4 = PPC_LOAD_U32(pd::kVertexShaderWords + pd::kEntrySize * Low(ctx.r11));
        ctx.r3 = ctx.r31;
        Call(ctx, base, &sub_822A8958, 0x825A1730);
    }
    if (Low(ctx.r29) != 0xFFFFFFFFu) {
        ctx.r4 = PPC_LOAD_U32(pd::kPixelShaderWords + pd::kEntrySize * Low(ctx.r29));
        ctx.r3 = ctx.r31;
        Call(ctx, base, &sub_822A8618, 0x825A1780);
    }
    PopWholeSaved(ctx, saved);
    RestoreNonVolatile(ctx, base);
}

// PrimitiveDrawer::Draw (0x825A17A0): r3 = drawer, r4 = device, r5 =
// primitive type, r6 = vertex source, r7 = vertex count. The vertices go into
// an inline area of the command buffer; no area, no draw.
PPC_FUNC_IMPL(__imp__sub_825A17A0) {
    SaveNonVolatile(ctx, base);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kFrame);
    ctx.r31 = Low(ctx.r3);
    ctx.r30 = Low(ctx.r4);
    const uint64_t type = Low(ctx.r5);
    ctx.r29 = Low(ctx.r6);
    const uint64_t count = Low(ctx.r7);
    BindDeclaration(ctx, base, 0x825A17CC);
    ctx.r3 = ctx.r30;
    ctx.r4 = type;
    ctx.r5 = count;
    ctx.r6 = pd::kStride;
    Call(ctx, base, &sub_825BD8F0, 0x825A17E0);
    if (Low(ctx.r3) != 0) {
        ctx.r4 = ctx.r29;
        ctx.r5 = Low(count * pd::kStride);
        Call(ctx, base, &sub_825A7410, 0x825A17F0);
        ctx.r3 = ctx.r30;
        Call(ctx, base, &sub_825BDDA0, 0x825A17F8);
    }
    PopWholeSaved(ctx, saved);
    RestoreNonVolatile(ctx, base);
}

// PrimitiveDrawer::DrawIndexed (0x825A1810): r3 = drawer, r4 = device, r5 =
// primitive type, r6 = vertex source, r7 = vertex count, r8 = index source,
// r9 = index count, r10 = index format selector (1: 16-bit indices). The
// vertices go into the first area, the indices into the second.
PPC_FUNC_IMPL(__imp__sub_825A1810) {
    SaveNonVolatile(ctx, base);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kFrame);
    ctx.r31 = Low(ctx.r3);
    ctx.r30 = Low(ctx.r4);
    const uint64_t type = Low(ctx.r5);
    const uint64_t vsrc = Low(ctx.r6), vcount = Low(ctx.r7);
    const uint64_t isrc = Low(ctx.r8), icount = Low(ctx.r9);
    const bool short_indices = Low(ctx.r10) == 1;
    BindDeclaration(ctx, base, 0x825A1860);
    const uint32_t format = short_indices ? pd::kIndexFormat16 : pd::kIndexFormat32;
    const uint32_t index_size = short_indices ? 2 : 4;
    const uint32_t frame = Low(ctx.r1);
    ctx.r11 = frame + kSecondOutWord;
    PPC_STORE_U32(frame + kNinthArgument, Low(ctx.r11));
    ctx.r3 = ctx.r30;
    ctx.r4 = type;
    ctx.r5 = 0;
    ctx.r6 = vcount;
    ctx.r7 = icount;
    ctx.r8 = format;
    ctx.r9 = pd::kStride;
    ctx.r10 = frame + kFirstOutWord;
    Call(ctx, base, &sub_825BDDC0, 0x825A1898);
    if (Low(ctx.r3) == 0) {
        ctx.r3 = PPC_LOAD_U32(frame + kFirstOutWord);
        ctx.r4 = vsrc;
        ctx.r5 = Low(vcount * pd::kStride);
        Call(ctx, base, &sub_825A7410, 0x825A18B0);
        ctx.r3 = PPC_LOAD_U32(frame + kSecondOutWord);
        ctx.r4 = isrc;
        ctx.r5 = Low(icount * index_size);
        Call(ctx, base, &sub_825A7410, 0x825A18BC);
        ctx.r3 = ctx.r30;
        Call(ctx, base, &sub_825BDDA0, 0x825A18C4);
    }
    PopWholeSaved(ctx, saved);
    RestoreNonVolatile(ctx, base);
}

// ClearValues::Init (0x825A18D8): r3 = record; +0 the title's clear depth
// (a float word of the image), +4 and +8 zero.
PPC_FUNC_IMPL(__imp__sub_825A18D8) {
    ctx.r11 = PPC_LOAD_U32(pd::kClearDepthWord);
    ctx.r10 = 0;
    PPC_STORE_U32(Low(ctx.r3) + pd::kClearDepth, Low(ctx.r11));
    PPC_STORE_U32(Low(ctx.r3) + pd::kClearSecond, Low(ctx.r10));
    PPC_STORE_U32(Low(ctx.r3) + pd::kClearThird, Low(ctx.r10));
}

// PtrVector::AllocArray (0x825942B8): r3 = count; r3 = a new array of count
// 4-byte elements from operator new.
PPC_FUNC_IMPL(__imp__sub_825942B8) {
    SaveNonVolatile(ctx, base);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kFrame);
    ctx.r31 = Low(ctx.r3);
    if (Low(ctx.r31) > pd::kMostElements) {
        // qel-fix: the title raises its length error here and never returns;
        // the request is refused with an error line and r3 = 0.
        base::Log(base::LogLevel::kError, "PtrVector: an array of {} elements is too long", Low(ctx.r31));
        ctx.r3 = 0;
    } else {
        ctx.r3 = Low(ctx.r31 << 2);
        Call(ctx, base, &sub_825A6880, 0x825942E4);
    }
    PopWholeSaved(ctx, saved);
    RestoreNonVolatile(ctx, base);
}
