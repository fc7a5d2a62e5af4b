// Translated functions: the fixed render-state chunks. StateChunks::RecordAll
// records eighteen small chunks (a target bind and clear, render and sampler
// state sets, target save and restore around a shader change, the viewport)
// into the render-command list and adds seventeen of them to the chunk table
// under 58 order keys; the handler component's two recorders add their
// commands to the chunk their caller has open.
#include "qel_pch.h"

#include <array>
#include <initializer_list>

#include "base/log.h"
#include "command_list/checked_slots.h"
#include "command_list/chunks.h"
#include "command_list/flags.h"
#include "command_list/list_record.h"
#include "ppc_float_ops.h"
#include "records/guest_call.h"

using namespace game_core;
namespace cl = command_list;

namespace {

// Render commands, in the list's slot format.
constexpr uint32_t kRenderStates = 1;
constexpr uint32_t kSamplerStates = 2;
constexpr uint32_t kShaderConstants = 7;
constexpr uint32_t kVertexShader = 8;
constexpr uint32_t kPixelShader = 9;
constexpr uint32_t kRenderTargets = 23;
constexpr uint32_t kClear = 26;
constexpr uint32_t kTargetMask = 29;
constexpr uint32_t kViewport = 30;
constexpr uint32_t kSaveTargets = 34;
constexpr uint32_t kRestoreTargets = 35;
constexpr uint32_t kEndOfChunk = 36;
constexpr uint16_t kChunkKind = 5;  // the replay walk stops at the chunk's end marker

// The title's float constants, copied bit for bit.
constexpr uint32_t kOne = 0x82000A30u;
constexpr uint32_t kZero = 0x82000A34u;
constexpr uint32_t kDepthBiasA = 0x82000F18u;
constexpr uint32_t kDepthBiasB = 0x82000F1Cu;
constexpr uint32_t kMipBias = 0x8296B8F4u;

// The shader-constant blocks of recorder B.
constexpr uint32_t kVertexConstants = 0x8265ED20u;
constexpr uint32_t kPixelConstants = 0x8265ED30u;
constexpr uint32_t kVertexConstantsDescriptor = 0x00015601u;
constexpr uint32_t kPixelConstantsDescriptor = 0x01014C01u;

// Objects reached from the owner.
constexpr uint32_t kOwnerInterface = 4;
constexpr uint32_t kInterfaceSlotGraphics = 3;
constexpr uint32_t kGraphicsSlotList = 1;
constexpr uint32_t kGraphicsSlotChunkTable = 2;
constexpr uint32_t kOwnerSlotRecorderA = 5;
constexpr uint32_t kOwnerSlotRecorderB = 6;
constexpr uint32_t kChunkTableSlotAdd = 4;  // r4 = header, r5 = key, f1 = the float

// Other parts of the title.
constexpr uint32_t kShaderTablesFirst = 0x825896D8u;
constexpr uint32_t kShaderTablesSecond = 0x82589700u;
constexpr uint32_t kRecordFullScreenPass = 0x8209B3D0u;
constexpr uint32_t kRecordBaseChunk = 0x82589990u;
constexpr uint32_t kRenderTargetSet = 0x8266D08Cu;
constexpr uint32_t kFullScreenPassKeys[3] = {150, 602, 121};

// Words that other drawing code reads, set before recording.
constexpr std::array<std::pair<uint32_t, uint32_t>, 3> kDrawingWords = {{
    {0x8296B90Cu, 168}, {0x8296B900u, 270}, {0x8296B908u, 163}}};

// The clear block.
constexpr uint32_t kClearBlockSize = 280;
constexpr uint32_t kClearRectangles = 4;
constexpr uint32_t kClearFlags = 8;
constexpr uint32_t kClearColour = 268;
constexpr uint32_t kClearDepth = 272;
constexpr uint32_t kClearStencil = 276;

// A state value: a number, or the raw word of a title float.
struct Value {
    uint32_t number = 0;
    uint32_t float_at = 0;
};
constexpr Value F(uint32_t address) { return Value{0, address}; }
struct StateValue {
    uint32_t state;
    Value value;
};
struct SamplerValue {
    uint32_t sampler, state;
    Value value;
};

// Writes commands into a list, every slot reserved by its own one-slot
// CommandList::AllocateSlots call and written right after it.
class Recorder {
public:
    Recorder(PPCContext& ctx, uint8_t* memory, uint32_t list, uint32_t site)
        : ctx_(ctx), base(memory), list_(list), site_(site) {}

    uint32_t list() const { return list_; }
    // False once a reservation of the current chunk was refused.
    bool complete() const { return complete_; }
    uint32_t NextSite() { return site_ += 8; }

    // qel-fix: the title writes through whatever the allocator answers, so
    // a full list had the recorders write their commands at guest address 0;
    // a refused slot is now left unwritten, and the chunk marked incomplete.
    uint32_t Slot() {
        const uint32_t call = NextSite();
        const uint32_t slot = cl::ReserveSlots(ctx_, base, list_, 1, call + 4);
        if (slot == 0) complete_ = false;
        return slot;
    }
    // The same for a block of bytes without a header.
    uint32_t Bytes(uint32_t bytes) {
        const uint32_t call = NextSite();
        const uint32_t block = cl::ReserveBytes(ctx_, base, list_, bytes, false, call + 4);
        if (block == 0) complete_ = false;
        return block;
    }
    void Words(std::initializer_list<uint32_t> words) {
        const uint32_t slot = Slot();
        if (slot == 0) return;
        uint32_t at = slot;
        for (uint32_t word : words) {
            PPC_STORE_U32(at, word);
            at += 4;
        }
    }
    uint32_t Word(const Value& v) const { return v.float_at ? PPC_LOAD_U32(v.float_at) : v.number; }

    // {id, count, word}: the command slot; word +12 is not written.
    void Command(uint32_t id, uint32_t count, uint32_t word = 0) { Words({id, count, word}); }
    void RenderStates(std::initializer_list<StateValue> items) {
        Command(kRenderStates, static_cast<uint32_t>(items.size()));
        for (const StateValue& item : items) Words({item.state, Word(item.value)});
    }
    void SamplerStates(std::initializer_list<SamplerValue> items) {
        Command(kSamplerStates, static_cast<uint32_t>(items.size()));
        SamplerItems(items);
    }
    void SamplerItems(std::initializer_list<SamplerValue> items) {
        for (const SamplerValue& item : items) Words({item.sampler, item.state, Word(item.value)});
    }

    // A chunk: its header {+2 kind 5, +4 0}; bytes +0, +1 and +8 to +15 are not written.
    uint32_t BeginChunk() {
        complete_ = true;
        const uint32_t header = Slot();
        if (header != 0) {
            PPC_STORE_U16(header + 2, kChunkKind);
            PPC_STORE_U32(header + 4, 0);
        }
        return header;
    }
    void EndChunk() { Words({kEndOfChunk, 0, 0}); }

private:
    PPCContext& ctx_;
    uint8_t* base;  // the guest memory, by the name the access macros use
    uint32_t list_;
    uint32_t site_;
    bool complete_ = true;
};

// Sampler set A: per sampler 0 to 3 the mip bias and three states, then sampler 6.
void SamplerSetA(Recorder& r) {
    r.Command(kSamplerStates, 21);
    for (uint32_t s = 0; s < 4; ++s) r.SamplerItems({{s, 28, F(kMipBias)}, {s, 20, {1}}, {s, 16, {1}}, {s, 24, {1}}});
    r.SamplerItems({{6, 20, {1}}, {6, 16, {1}}, {6, 24, {2}}, {6, 0, {2}}, {6, 4, {2}}});
}

// Sampler set B: per sampler 0 to 3 three states, then sampler 6.
void SamplerSetB(Recorder& r) {
    r.Command(kSamplerStates, 14);
    for (uint32_t s = 0; s < 4; ++s) r.SamplerItems({{s, 20, {0}}, {s, 16, {0}}, {s, 24, {2}}});
    r.SamplerItems({{6, 0, {2}}, {6, 4, {2}}});
}

// The render states of chunks 6 and 7.
void ShaderPassStates(Recorder& r) {
    r.RenderStates({{60, {1}}, {96, {0}}, {40, {0}}, {48, {0}}, {52, {0}}, {44, {6}},
                    {308, {1}}, {312, {1}}, {316, {1}}, {320, {1}}});
}

// The render states of chunks 17 and 18.
void PlainStates(Recorder& r) {
    r.RenderStates({{60, {0}}, {96, {0}}, {100, {0}}, {104, {6}}, {40, {0}}, {48, {0}}, {52, {0}}, {44, {6}},
                    {308, {0}}, {312, {0}}, {316, {0}}, {320, {0}}});
}

// Slot 0 of the first or second registered shader table.
uint32_t Shader(PPCContext& ctx, uint8_t* base, Recorder& r, uint32_t table) {
    ctx.r3 = 0;
    const uint32_t call = r.NextSite();
    ctx.lr = call + 4;
    PPC_CALL_UNBUILT(call, table);
    return R3(ctx);
}

void CallOwner(PPCContext& ctx, uint8_t* base, Recorder& r, uint32_t owner, uint32_t slot) {
    ctx.r4 = r.list();
    const uint32_t call = r.NextSite();
    CallSlot(ctx, base, owner, slot, call + 4);
}

// Which chunk goes under which key, in call order.
struct Registration {
    uint8_t chunk;
    uint16_t key;
};
constexpr std::array<Registration, 58> kRegistrations = {{
    {17, 157}, {4, 162},  {5, 162},  {2, 50},   {2, 56},   {2, 62},   {2, 68},   {2, 74},   {2, 80},   {2, 86},
    {2, 92},   {2, 98},   {18, 103}, {2, 161},  {2, 167},  {2, 151},  {3, 153},  {7, 155},  {3, 52},   {3, 58},
    {3, 64},   {3, 70},   {3, 76},   {3, 82},   {3, 88},   {3, 94},   {3, 100},  {3, 269},  {6, 597},  {6, 123},
    {6, 603},  {8, 16},   {9, 20},   {10, 21},  {11, 4},   {12, 6},   {13, 8},   {14, 10},  {15, 12},  {16, 13},
    {8, 41},   {9, 45},   {10, 46},  {11, 29},  {12, 31},  {13, 33},  {14, 35},  {15, 37},  {16, 38},  {17, 378},
    {4, 383},  {5, 385},  {2, 382},  {2, 388},  {2, 372},  {3, 374},  {7, 376},  {3, 490},
}};
constexpr size_t kChunkCount = 18;

}  // namespace

// HandlerComponent::RecordSequenceA (0x82096030): r4 = command list. Sampler
// filters and addressing of samplers 0 to 3 and render state 324.
PPC_FUNC_IMPL(__imp__sub_82096030) {
    const SavedFrame saved = PushSaved(ctx, base, 112);
    Recorder r(ctx, base, static_cast<uint32_t>(ctx.r4), 0x82096040);
    r.SamplerStates({{0, 0, {2}}, {0, 4, {2}}, {1, 0, {2}}, {1, 4, {2}},
                     {2, 0, {2}}, {2, 4, {2}}, {3, 0, {2}}, {3, 4, {2}}});
    r.Command(kSamplerStates, 12);
    for (uint32_t s = 0; s < 4; ++s) r.SamplerItems({{s, 20, {0}}, {s, 16, {0}}, {s, 24, {2}}});
    r.RenderStates({{324, {0}}});
    PopSaved(ctx, saved);
}

// HandlerComponent::RecordSequenceB (0x82096360): r4 = command list. Two
// shader-constant commands, each with the 16 bytes of a title constant.
PPC_FUNC_IMPL(__imp__sub_82096360) {
    const SavedFrame saved = PushSaved(ctx, base, 112);
    Recorder r(ctx, base, static_cast<uint32_t>(ctx.r4), 0x82096370);
    for (const auto [descriptor, source] : {std::pair{kVertexConstantsDescriptor, kVertexConstants},
                                            std::pair{kPixelConstantsDescriptor, kPixelConstants}}) {
        r.Command(kShaderConstants, 1, descriptor);
        if (const uint32_t item = r.Slot()) {
            PPC_STORE_U64(item, PPC_LOAD_U64(source));
            PPC_STORE_U64(item + 8, PPC_LOAD_U64(source + 8));
        }
    }
    PopSaved(ctx, saved);
}

// StateChunks::RecordAll (0x82096418): r3 = the owner (word +4 an application
// interface, slots 5 and 6 its recorders). Records the chunks, adds them to the
// chunk table, then has the full-screen pass and the base chunk recorded.
PPC_FUNC_IMPL(__imp__sub_82096418) {
    const uint32_t owner = R3(ctx);
    const SavedFrame saved = PushSaved(ctx, base, 176);

    // 1: the graphics object, its list and its chunk table.
    CallSlot(ctx, base, PPC_LOAD_U32(owner + kOwnerInterface), kInterfaceSlotGraphics, 0x82096444);
    const uint32_t graphics = R3(ctx);
    uint32_t list = 0, table = 0;
    if (graphics != 0) {
        CallSlot(ctx, base, graphics, kGraphicsSlotList, 0x82096458);
        list = R3(ctx);
        CallSlot(ctx, base, graphics, kGraphicsSlotChunkTable, 0x8209646C);
        table = R3(ctx);
    }
    if (graphics == 0 || list == 0 || table == 0) {
        // qel-fix: the title goes on with whatever it was given and calls
        // through a null table; without a list or a chunk table nothing can
        // be recorded.
        base::Log(base::LogLevel::kError,
                  "StateChunks::RecordAll: no {} to record the fixed render states into; nothing recorded",
                  graphics == 0 ? "graphics object" : list == 0 ? "command list" : "chunk table");
        PopSaved(ctx, saved);
        return;
    }
    const uint32_t zero_bits = PPC_LOAD_U32(kZero);
    const double zero = ppc_ops::Lfs(base, kZero);

    // 2.
    for (const auto& [address, value] : kDrawingWords) PPC_STORE_U32(address, value);

    // 3: the answer is not looked at.
    ctx.r3 = list;
    ctx.lr = 0x820964A0;
    sub_8258C9D0(ctx, base);

    // 4: the chunks.
    Recorder r(ctx, base, list, 0x820964A8);
    std::array<uint32_t, kChunkCount + 1> header{};
    std::array<bool, kChunkCount + 1> complete{};
    auto begin = [&](size_t chunk) { header[chunk] = r.BeginChunk(); };
    auto end = [&](size_t chunk) {
        r.EndChunk();
        complete[chunk] = r.complete() && header[chunk] != 0;
    };

    begin(1);
    r.Command(kTargetMask, 1);
    r.Words({0x8F});
    r.Command(kClear, 1);
    {
        if (const uint32_t block = r.Bytes(kClearBlockSize)) {
            PPC_STORE_U32(block, 0);
            PPC_STORE_U32(block + kClearRectangles, 0);
            PPC_STORE_U32(block + kClearFlags, 49);
            PPC_STORE_U32(block + kClearColour, 0xFF000000u);
            PPC_STORE_U32(block + kClearDepth, zero_bits);
            PPC_STORE_U32(block + kClearStencil, 0);
        }
    }
    end(1);

    begin(2);
    r.RenderStates({{60, {0}}, {96, {0}}, {100, {0}}, {104, {4}}, {40, {1}}, {48, {1}}, {52, {0}}, {44, {6}},
                    {308, {0}}, {312, {0}}, {316, {0}}, {320, {0}}});
    SamplerSetA(r);
    CallOwner(ctx, base, r, owner, kOwnerSlotRecorderA);
    end(2);

    begin(3);
    r.RenderStates({{60, {1}}, {96, {1}}, {100, {0}}, {104, {4}}, {40, {1}}, {48, {1}}, {52, {0}}, {44, {6}},
                    {308, {1}}, {312, {1}}, {316, {1}}, {320, {1}}});
    CallOwner(ctx, base, r, owner, kOwnerSlotRecorderA);
    end(3);

    auto save_and_bind = [&]() {
        r.Command(kSaveTargets, 1);
        r.Words({});
        r.Command(kRenderTargets, 4);
        for (uint32_t target = 0; target < 4; ++target) r.Words({target, 0});
        r.Command(kVertexShader, 1);
        if (const uint32_t item = r.Slot()) PPC_STORE_U32(item, Shader(ctx, base, r, kShaderTablesFirst));
    };
    auto restore = [&]() {
        r.Command(kRestoreTargets, 1);
        r.Words({});
    };

    begin(4);
    save_and_bind();
    r.Command(kPixelShader, 1);
    r.Words({0});
    end(4);

    begin(5);
    restore();
    end(5);

    // qel-fix: the two accounts of this chunk disagree on whether the owner's
    // recorder B runs before or after the viewport. It runs before, as the
    // chunk's list of contents has it: chunk 7 is then chunk 6 without its
    // trailing viewport. Either order takes the same slots.
    begin(6);
    ShaderPassStates(r);
    SamplerSetB(r);
    CallOwner(ctx, base, r, owner, kOwnerSlotRecorderB);
    r.Command(kViewport, 1);
    if (const uint32_t item = r.Slot()) {
        PPC_STORE_U16(item, 0);
        PPC_STORE_U16(item + 2, 0);
        PPC_STORE_U16(item + 4, 1280);
        PPC_STORE_U16(item + 6, 720);
        PPC_STORE_U32(item + 8, zero_bits);
        PPC_STORE_U32(item + 12, PPC_LOAD_U32(kOne));
    }
    end(6);

    begin(7);
    ShaderPassStates(r);
    SamplerSetB(r);
    CallOwner(ctx, base, r, owner, kOwnerSlotRecorderB);
    end(7);

    begin(8);
    save_and_bind();
    r.Command(kPixelShader, 2);
    if (const uint32_t item = r.Slot()) PPC_STORE_U32(item, Shader(ctx, base, r, kShaderTablesSecond));
    r.Words({0});
    r.RenderStates({{60, {1}}, {96, {1}}, {100, {0}}, {104, {6}}, {40, {1}}, {48, {1}}, {52, {0}}, {44, {6}},
                    {208, F(kDepthBiasB)}, {204, F(kDepthBiasA)}});
    end(8);

    begin(9);
    r.RenderStates({{208, {zero_bits}}, {204, {zero_bits}}});
    end(9);

    begin(10);
    restore();
    end(10);

    begin(11);
    r.Command(kVertexShader, 1);
    if (const uint32_t item = r.Slot()) PPC_STORE_U32(item, Shader(ctx, base, r, kShaderTablesFirst));
    r.Command(kPixelShader, 1);
    if (const uint32_t item = r.Slot()) PPC_STORE_U32(item, Shader(ctx, base, r, kShaderTablesSecond));
    r.RenderStates({{60, {0}}, {96, {1}}, {100, {0}}, {104, {6}}, {40, {0}}, {48, {1}}, {52, {0}}, {44, {6}},
                    {212, {1}}});
    end(11);

    const uint32_t write_masks[] = {2, 4, 8};
    for (size_t i = 0; i < 3; ++i) {
        begin(12 + i);
        r.RenderStates({{212, {write_masks[i]}}});
        end(12 + i);
    }

    begin(15);
    r.RenderStates({{212, {15}}, {40, {1}}});
    end(15);

    begin(16);
    r.RenderStates({{40, {0}}});
    end(16);

    for (size_t chunk : {17, 18}) {
        begin(chunk);
        PlainStates(r);
        SamplerSetA(r);
        CallOwner(ctx, base, r, owner, kOwnerSlotRecorderA);
        end(chunk);
    }

    // 5: the chunk closed, by the native close when the command list's
    // switch is on (the same words either way).
    if (FLAGS_native_command_list_storage_().get()) {
        cl::CloseChunk(base, list);
    } else if (PPC_LOAD_U8(list + cl::kOpenFlag) != 0) {
        PPC_STORE_U8(list + cl::kOpenFlag, 0);
        const uint32_t write_pointer = PPC_LOAD_U32(list + cl::kWritePointer);
        PPC_STORE_U32(list + cl::kWriteBase, write_pointer);
        PPC_STORE_U32(list + cl::kChunkEnd, write_pointer);
        PPC_STORE_U32(cl::kOpenChunkCount, PPC_LOAD_U32(cl::kOpenChunkCount) - 1u);
    }

    // 6: the adds. A chunk whose recording the full list cut short is not
    // added: its replay would run past its end into unwritten slots.
    uint32_t site = 0x82097F00;
    size_t skipped = 0;
    for (const Registration& add : kRegistrations) {
        site += 0x14;
        if (!complete[add.chunk]) {
            ++skipped;
            continue;
        }
        ctx.r4 = header[add.chunk];
        ctx.r5 = add.key;
        ctx.f1 = zero;
        CallSlot(ctx, base, table, kChunkTableSlotAdd, site);
    }
    if (skipped != 0) {
        base::Log(base::LogLevel::kError,
                  "StateChunks::RecordAll: the command list is full; {} of {} chunk-table adds left out", skipped,
                  kRegistrations.size());
    }

    // 7 and 8.
    ctx.r3 = PPC_LOAD_U32(kRenderTargetSet);
    ctx.r4 = list;
    ctx.r5 = kFullScreenPassKeys[0];
    ctx.r6 = kFullScreenPassKeys[1];
    ctx.r7 = kFullScreenPassKeys[2];
    ctx.lr = 0x820985F4;
    PPC_CALL_UNBUILT(0x820985F0, kRecordFullScreenPass);
    ctx.lr = 0x820985FC;
    PPC_CALL_UNBUILT(0x820985F8, kRecordBaseChunk);
    PopSaved(ctx, saved);
}
