// The render commands as they lie in the list's 16-byte slots: the command
// ids, the command nodes that group them, and how many slots each command
// occupies after its header slot. Every word is big-endian and every address
// a 32-bit guest address.
//
// Two encodings share the ids. In the list form (node kinds 1 to 5) a header
// {id, w1, w2} is followed by its items or inline data, and a run ends at a
// slot whose word 0 is kEnd. In the slot form (node kind 0) the command is
// dispatched with its header slot, which may carry one item itself.
#pragma once

#include <cstdint>
#include <optional>

namespace command_list {

enum class CommandId : uint32_t {
    kRenderStates = 1,
    kSamplerStates = 2,
    kBlendControl = 3,
    kTexture = 4,
    kVertexData = 5,
    kIndexData = 6,
    kShaderConstants = 7,
    kVertexShader = 8,
    kPixelShader = 9,
    kVertexDeclaration = 10,
    kStreamSource = 11,
    kIndices = 12,
    kDrawerShaders = 13,
    // 14 has no layout of its own: whatever the executor tables name for it runs.
    kDrawerDraw = 15,
    kDrawerDrawIndexed = 16,
    kDrawVertices = 17,
    kDrawIndexed = 18,
    kDrawInline = 19,
    kReleaseResource = 20,
    kSkipBytes = 21,
    kPartDraw = 22,
    kRenderTarget = 23,
    kDepthStencil = 24,
    kResolve = 25,
    kClear = 26,
    kDrawInlineIndexed = 27,
    kObjectCalls = 28,
    kTargets = 29,
    kViewport = 30,
    kScissor = 31,
    kBeginTiling = 32,
    kEndTiling = 33,
    kSaveTargets = 34,
    kRestoreTargets = 35,
    kEnd = 36,  // ends a list-form run; never dispatched
};

inline constexpr uint32_t kFirstCommand = 1;
inline constexpr uint32_t kLastCommand = 35;
inline constexpr uint32_t kEndCommand = static_cast<uint32_t>(CommandId::kEnd);

// The executor tables of the title's image, one guest function address per
// id (at id x 4). The slot-form table ends where the list-form one begins, so
// it has at most 38 entries.
inline constexpr uint32_t kListFormExecutors = 0x8265EDE0u;
inline constexpr uint32_t kSlotFormExecutors = 0x8265ED48u;
inline constexpr uint32_t kSlotFormExecutorsMost = (kListFormExecutors - kSlotFormExecutors) / 4;

// The command's name; "" for 14, 0 and ids past kEnd.
const char* CommandName(uint32_t id);

// Words of a slot.
inline constexpr uint32_t kWord0 = 0;  // a header's command id
inline constexpr uint32_t kWord1 = 4;
inline constexpr uint32_t kWord2 = 8;
inline constexpr uint32_t kWord3 = 12;

// A command node: one slot that introduces a run of commands.
enum class NodeKind : int16_t {
    kCounted = 0,       // slot form, node's slot count of slots after it; the walk ends
    kInline = 1,        // list form after the node; next node: the slot after the end slot
    kInlineLinked = 2,  // list form after the node; next node: the link (0 ends)
    kIndirect = 3,      // list form at the link; next node: node + 16
    kIndirectLast = 4,  // list form at the link; the walk ends
    kInlineLast = 5,    // list form after the node; the walk ends (what recorders write per draw)
    kStop = 6,          // no commands; the walk ends
};
inline constexpr int16_t kLastNodeKind = static_cast<int16_t>(NodeKind::kStop);

// The kind's name; "" for a value that is no kind.
const char* NodeKindName(int16_t kind);

// Fields of a node slot. Bytes +0, +1 and +12 to +15 are not read.
inline constexpr uint32_t kNodeKind = 2;       // i16
inline constexpr uint32_t kNodeLink = 4;       // kinds 2, 3, 4; written 0 by the recorders otherwise
inline constexpr uint32_t kNodeSlotCount = 8;  // kind 0: command slots after the node slot

// The item and block sizes the counts are made of.
inline constexpr uint32_t kVertexBytes = 24;  // VertexData
inline constexpr uint32_t kResolveBlockBytes = 68;
inline constexpr uint32_t kClearBlockBytes = 280;
inline constexpr uint32_t kInlineIndexedItemSlots = 2;  // 32-byte items

// Bytes of ShaderConstants' descriptor (w2 of the list form).
inline constexpr uint32_t kShaderStageShift = 24;  // 0 vertex, 1 pixel, else nothing done
inline constexpr uint32_t kShaderTypeShift = 16;   // signed byte
inline constexpr uint32_t kShaderFirstRegisterShift = 8;

// Slot-form ShaderConstants: the first register and the register count,
// which is also the count of slots that follow.
inline constexpr uint32_t kSlotShaderFirstRegister = 12;  // byte
inline constexpr uint32_t kSlotShaderCount = 13;          // byte

// N for a list-form header {id, w1, w2}: the slots after the header that the
// command occupies, computed from the words alone (32-bit unsigned, as the
// executors compute it). None for 14 and for ids outside 1..35, which have
// no layout.
std::optional<uint32_t> ListFormSlots(uint32_t id, uint32_t w1, uint32_t w2);

// The slots that follow a slot-form header at `header`, read from the words
// its layout names. None for the ids whose slot-form layout is not fixed here
// (14, the skip commands, ids past kEnd): their executor alone knows.
std::optional<uint32_t> SlotFormSlots(const uint8_t* base, uint32_t header);

}  // namespace command_list
