/*
 * Turns a command header into the number of slots that follow it, and ids and node kinds into
 * names. The list form is computed from words the caller already holds, the slot form from the
 * header in guest memory, and the same id can keep its count in a different place in each. Both
 * share one rounding from bytes to slots. An empty optional means that no count is known, which is
 * not the same as a count of 0.
 */
#include "command_list/render_commands.h"

#include <array>

#include "command_list/slot_words.h"

namespace command_list {
namespace {

// Indexed by id, so the order must follow CommandId, and 0 and 14 hold their places with an empty
// name. An entry left out would shift the later names and leave a null pointer at the end without
// a compile error.
constexpr std::array<const char*, kEndCommand + 1> kCommandNames = {
    "",
    "RenderStates",
    "SamplerStates",
    "BlendControl",
    "Texture",
    "VertexData",
    "IndexData",
    "ShaderConstants",
    "VertexShader",
    "PixelShader",
    "VertexDeclaration",
    "StreamSource",
    "Indices",
    "DrawerShaders",
    "",
    "DrawerDraw",
    "DrawerDrawIndexed",
    "DrawVertices",
    "DrawIndexed",
    "DrawInline",
    "ReleaseResource",
    "SkipBytes",
    "PartDraw",
    "RenderTarget",
    "DepthStencil",
    "Resolve",
    "Clear",
    "DrawInlineIndexed",
    "ObjectCalls",
    "Targets",
    "Viewport",
    "Scissor",
    "BeginTiling",
    "EndTiling",
    "SaveTargets",
    "RestoreTargets",
    "End",
};

constexpr std::array<const char*, kLastNodeKind + 1> kNodeKindNames = {
    "Counted", "Inline", "InlineLinked", "Indirect", "IndirectLast", "InlineLast", "Stop",
};

// Whole slots for `bytes` bytes, 32-bit as the executors compute it.
constexpr uint32_t SlotsOf(uint32_t bytes) { return (bytes + 15u) >> 4; }

// Any nonzero `wide` means 4-byte indices, zero 2-byte ones: five indices take 10 bytes and 1 slot
// narrow, 20 bytes and 2 slots wide.
uint32_t IndexDataSlots(uint32_t count, uint32_t wide) { return SlotsOf(wide != 0 ? count << 2 : count << 1); }

}  // namespace

const char* CommandName(uint32_t id) { return id < kCommandNames.size() ? kCommandNames[id] : ""; }

const char* NodeKindName(int16_t kind) {
    return kind >= 0 && kind <= kLastNodeKind ? kNodeKindNames[static_cast<size_t>(kind)] : "";
}

std::optional<uint32_t> ListFormSlots(uint32_t id, uint32_t w1, uint32_t w2) {
    if (id < kFirstCommand || id > kLastCommand) return std::nullopt;
    switch (static_cast<CommandId>(id)) {
        case CommandId::kVertexData:
            // Three vertices are 72 bytes, which round up to 5 slots.
            return SlotsOf(kVertexBytes * w1);
        case CommandId::kIndexData:
            return IndexDataSlots(w1, w2);
        case CommandId::kShaderConstants:
            // The stage is the top byte of w2; above 1 the command takes no slots, whatever w1
            // says.
            return (w2 >> kShaderStageShift) <= 1 ? w1 : 0u;
        case CommandId::kSkipBytes:
            return SlotsOf(w1);
        case CommandId::kResolve:
            return SlotsOf(kResolveBlockBytes * w1);
        case CommandId::kClear:
            return SlotsOf(kClearBlockBytes * w1);
        case CommandId::kDrawInlineIndexed:
            return kInlineIndexedItemSlots * w1;
        default:
            break;
    }
    // 14 passes the range test above and arrives here through the default case, so it needs its
    // own refusal.
    if (id == 14) return std::nullopt;
    // Every other command reserves one slot per item (or per repeat), items
    // smaller than a slot packed from the first one.
    return w1;
}

std::optional<uint32_t> SlotFormSlots(const uint8_t* base, uint32_t header) {
    const uint32_t id = LoadWord(base, header + kWord0);
    const uint32_t w1 = LoadWord(base, header + kWord1);
    switch (id) {
        case 1:
        case 2:
        case 3:
        case 4:
        case 8:
        case 9:
        case 10:
        case 11:
        case 12:
        case 20:
        case 22:
        case 23:
        case 24:
        case 25:
        case 26:
        case 27:
            // Word 1 is taken unscaled, unlike in the list form: id 27 with word 1 = 3 gives 3
            // here and 6 there.
            return w1;  // an item count, or the slots that follow
        // {21, slots that follow} is what CommandList::AllocateBytes writes in
        // front of raw bytes.
        case 21:
            return w1;
        case 5:
            return SlotsOf(kVertexBytes * w1);
        case 6:
            return IndexDataSlots(w1, LoadWord(base, header + kWord2));
        case 7:
            // Word 1 holds no count here; the count is a single byte of the header, so it is at
            // most 255.
            return w1 <= 1 ? uint32_t{LoadByte(base, header + kSlotShaderCount)} : 0u;
        case 13:
        case 15:
        case 16:
        case 17:
        case 18:
        case 19:
        case 28:
            return 0u;  // the item, if any, is in the header's own words
        default:
            return std::nullopt;
    }
}

}  // namespace command_list
