// Translated functions: the command replay's node walk and the list-form
// executors of the state commands. Each executor is called with r3 = the slot
// after the command's header, r4 = its w1 (the item count n), r5 = its w2,
// reads the device from the replay's published word at each call it makes,
// and returns in r3 how many slots after the header the command occupies.
#include <atomic>

#include "qel_pch.h"

#include "base/log.h"
#include "command_list/node_walk.h"
#include "command_list/render_commands.h"
#include "command_list/reports.h"
#include "records/command_replay.h"
#include "records/guest_call.h"

namespace cr = command_replay;
namespace cl = command_list;

using game_core::Call;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

std::atomic<uint32_t> g_replay_reports{0};

// r3 = the device, as every executor loads it before a device call.
void LoadDevice(PPCContext& ctx, uint8_t* base) { ctx.r3 = PPC_LOAD_U32(cr::kReplayDevice); }

constexpr uint32_t kTargetBits[] = {0x01, 0x02, 0x04, 0x08};

}  // namespace

namespace command_replay {
void RestartReplayReports() {
    g_replay_reports.store(0, std::memory_order_relaxed);
    cl::ResetWalkReportsForTest();
    RestartNodeHandlerReports();
}
}  // namespace command_replay

// CommandNodes::Walk (0x8258EE98): r3 = the render buckets, r4 = the first
// node; the result is not used. Every command is handed to the executor its
// table names for its id and occupies the slots that executor returns. The
// walk runs in a frame of the executors' shape (r28 to r31 kept).
PPC_FUNC_IMPL(__imp__sub_8258EE98) {
    const auto frame = cr::EnterItemLoop(ctx, base);
    const uint32_t first = Low(ctx.r4);
    cl::WalkNodes(base, first, {cr::kListFormEntries, cl::kSlotFormExecutorsMost},
                  [&](const cl::VisitedCommand& command) -> uint32_t {
                      const bool list = command.form == cl::CommandForm::kList;
                      const uint32_t table = list ? cl::kListFormExecutors : cl::kSlotFormExecutors;
                      ctx.r11 = PPC_LOAD_U32(table + 4 * command.id);
                      // qel-fix: a zero entry would be called as address 0; the
                      // command is skipped over the slots its format gives.
                      if (Low(ctx.r11) == 0) {
                          if (cl::AdmitReport(g_replay_reports, "command replay: empty executor entries")) {
                              base::Log(base::LogLevel::kError,
                                        "command replay: the {} executor table has no entry for command id {} "
                                        "(header 0x{:08X}); the command is skipped",
                                        list ? "list-form" : "slot-form", command.id, command.header);
                          }
                          return command.slots.value_or(0);
                      }
                      if (list) {
                          ctx.r3 = command.header + 16;
                          ctx.r4 = PPC_LOAD_U32(command.header + cl::kWord1);
                          ctx.r5 = PPC_LOAD_U32(command.header + cl::kWord2);
                      } else {
                          ctx.r3 = command.header;
                      }
                      ctx.ctr = ctx.r11;
                      ctx.lr = 0x8258EF2Cu;
                      guest::CallIndirect(ctx, base, Low(ctx.r11));
                      return Low(ctx.r3);
                  });
    cr::LeaveItemLoop(ctx, base, frame);
}

// ReplayCommand::RenderStates (0x8258FBD0): items {state, value}; the setter
// is the device's table entry at +0x38 + state, called (device, value).
PPC_FUNC_IMPL(__imp__sub_8258FBD0) {
    const auto frame = cr::EnterItemLoop(ctx, base);
    cr::RenderStateItems(ctx, base, 0x8258FC08u);
    cr::LeaveItemLoop(ctx, base, frame);
}

// ReplayCommand::SamplerStates (0x8258FC30): items {sampler, state, value};
// the setter at device +0x1B8 + state, called (device, sampler, value).
PPC_FUNC_IMPL(__imp__sub_8258FC30) {
    const auto frame = cr::EnterItemLoop(ctx, base);
    cr::SamplerStateItems(ctx, base, 0x8258FC6Cu);
    cr::LeaveItemLoop(ctx, base, frame);
}

// ReplayCommand::BlendControl (0x8258FC90): items {target index, value}.
PPC_FUNC_IMPL(__imp__sub_8258FC90) {
    const auto frame = cr::EnterItemLoop(ctx, base);
    cr::BlendControlItems(ctx, base, 0x8258FCC0u);
    cr::LeaveItemLoop(ctx, base, frame);
}

// ReplayCommand::Texture (0x8258FCE0): items {stage, texture}.
PPC_FUNC_IMPL(__imp__sub_8258FCE0) {
    const auto frame = cr::EnterItemLoop(ctx, base);
    cr::TextureItems(ctx, base, 0x8258FD24u);
    cr::LeaveItemLoop(ctx, base, frame);
}

// ReplayCommand::VertexData (0x8258E9F8): the drawer state notes the inline
// vertices (+12) and their count (+16); 24 bytes a vertex.
PPC_FUNC_IMPL(__imp__sub_8258E9F8) {
    ctx.r11 = PPC_LOAD_U32(cr::kDrawerState);
    PPC_STORE_U32(Low(ctx.r11) + cr::kStateVertices, Low(ctx.r3));
    PPC_STORE_U32(Low(ctx.r11) + cr::kStateVertexCount, Low(ctx.r4));
    ctx.r10 = Low(ctx.r4) * 24u;  // mulli
    ctx.r11 = Low(ctx.r10 + 15);  // addi r11, r10, 15
    ctx.r3 = Low(ctx.r11) >> 4;   // srwi
}

// ReplayCommand::IndexData (0x8258EA20): the drawer state notes the inline
// indices (+20), their count (+24) and w2 (+28). The slots are counted at four
// bytes an index when w2 is not 0, else two.
PPC_FUNC_IMPL(__imp__sub_8258EA20) {
    ctx.r11 = PPC_LOAD_U32(cr::kDrawerState);
    PPC_STORE_U32(Low(ctx.r11) + cr::kStateIndices, Low(ctx.r3));
    PPC_STORE_U32(Low(ctx.r11) + cr::kStateIndexCount, Low(ctx.r4));
    // cmpwi cr0, r5, 0
    ctx.cr0.lt = static_cast<int32_t>(Low(ctx.r5)) < 0;
    ctx.cr0.gt = static_cast<int32_t>(Low(ctx.r5)) > 0;
    ctx.cr0.eq = Low(ctx.r5) == 0;
    ctx.cr0.so = ctx.xer_so;
    PPC_STORE_U32(Low(ctx.r11) + cr::kStateIndexWord, Low(ctx.r5));
    ctx.r10 = ctx.cr0.eq ? Low(ctx.r4) << 1 : Low(ctx.r4) << 2;  // slwi
    ctx.r11 = Low(ctx.r10 + 15);                                 // addi r11, r10, 15
    ctx.r3 = Low(ctx.r11) >> 4;                                  // srwi
}

// ReplayCommand::VertexShader (0x8258FF50): items {shader}, through the
// vertex-shader binding.
PPC_FUNC_IMPL(__imp__sub_8258FF50) {
    const auto frame = cr::EnterItemLoop(ctx, base);
    cr::OneWordItems(ctx, base, &sub_822A8958, 0x8258FF78u);
    cr::LeaveItemLoop(ctx, base, frame);
}

// ReplayCommand::PixelShader (0x8258FFA0): items {shader}.
PPC_FUNC_IMPL(__imp__sub_8258FFA0) {
    const auto frame = cr::EnterItemLoop(ctx, base);
    cr::OneWordItems(ctx, base, &sub_822A8618, 0x8258FFC8u);
    cr::LeaveItemLoop(ctx, base, frame);
}

// ReplayCommand::VertexDeclaration (0x8258FFF0): items {declaration}.
PPC_FUNC_IMPL(__imp__sub_8258FFF0) {
    const auto frame = cr::EnterItemLoop(ctx, base);
    cr::OneWordItems(ctx, base, &sub_822A8960, 0x82590018u);
    cr::LeaveItemLoop(ctx, base, frame);
}

// ReplayCommand::StreamSource (0x82590040): items {stream, buffer, offset,
// stride}.
PPC_FUNC_IMPL(__imp__sub_82590040) {
    const auto frame = cr::EnterItemLoop(ctx, base);
    cr::StreamSourceItems(ctx, base, 0x82590090u);
    cr::LeaveItemLoop(ctx, base, frame);
}

// ReplayCommand::Indices (0x825900B8): items {index buffer}.
PPC_FUNC_IMPL(__imp__sub_825900B8) {
    const auto frame = cr::EnterItemLoop(ctx, base);
    cr::OneWordItems(ctx, base, &sub_822A3908, 0x825900E0u);
    cr::LeaveItemLoop(ctx, base, frame);
}

// ReplayCommand::ReleaseResource (0x825903D8): items {resource}; 0 is skipped.
PPC_FUNC_IMPL(__imp__sub_825903D8) {
    const auto frame = cr::EnterItemLoop(ctx, base);
    cr::ReleaseItems(ctx, base, 0x82590404u);
    cr::LeaveItemLoop(ctx, base, frame);
}

// ReplayCommand::SkipBytes (0x8258EAD0): nothing on the device; w1 bytes.
PPC_FUNC_IMPL(__imp__sub_8258EAD0) {
    ctx.r11 = Low(ctx.r4 + 15);
    ctx.r3 = Low(ctx.r11) >> 4;
}

// ReplayCommand::RenderTarget (0x82590428): items {index, surface}.
PPC_FUNC_IMPL(__imp__sub_82590428) {
    const auto frame = cr::EnterItemLoop(ctx, base);
    cr::RenderTargetItems(ctx, base, 0, 0x82590454u);
    cr::LeaveItemLoop(ctx, base, frame);
}

// ReplayCommand::DepthStencil (0x82590478): items {surface}.
PPC_FUNC_IMPL(__imp__sub_82590478) {
    const auto frame = cr::EnterItemLoop(ctx, base);
    cr::DepthStencilItems(ctx, base, 0, 0x825904A0u);
    cr::LeaveItemLoop(ctx, base, frame);
}

// ReplayCommand::Targets (0x82590768): masks of 4 bytes, packed. Bits 0x01 to
// 0x08 put back render targets 0 to 3 and 0x80 the depth-stencil surface, as
// the captured targets hold them.
PPC_FUNC_IMPL(__imp__sub_82590768) {
    const auto frame = cr::EnterItemLoop(ctx, base);
    while (Low(ctx.r30) != 0) {
        ctx.r28 = PPC_LOAD_U32(Low(ctx.r31));  // the mask
        for (uint32_t i = 0; i < 4; ++i) {
            if ((Low(ctx.r28) & kTargetBits[i]) == 0) continue;
            LoadDevice(ctx, base);
            ctx.r4 = i;
            ctx.r11 = PPC_LOAD_U32(cr::kCapturedTargets);
            ctx.r5 = PPC_LOAD_U32(Low(ctx.r11) + 4 * i);
            Call(ctx, base, &sub_822A3D30, 0x825907A0u + 0x14u * i);
        }
        if ((Low(ctx.r28) & 0x80) != 0) {
            LoadDevice(ctx, base);
            ctx.r11 = PPC_LOAD_U32(cr::kCapturedTargets);
            ctx.r4 = PPC_LOAD_U32(Low(ctx.r11) + cr::kCapturedDepthStencil);
            Call(ctx, base, &sub_822A4060, 0x82590840u);
        }
        ctx.r31 = Low(ctx.r31 + 4);
        ctx.r30 = Low(ctx.r30 - 1);
    }
    cr::LeaveItemLoop(ctx, base, frame);
}

// ReplayCommand::Viewport (0x82590860): items {u16 X, Y, width, height; f32
// minimum and maximum Z}, widened into a viewport record in the frame.
PPC_FUNC_IMPL(__imp__sub_82590860) {
    const auto frame = cr::EnterItemLoop(ctx, base);
    const uint32_t record = Low(ctx.r1) + cr::kFrameRecord;
    while (Low(ctx.r30) != 0) {
        for (uint32_t i = 0; i < 4; ++i) {
            ctx.r11 = PPC_LOAD_U16(Low(ctx.r31) + 2 * i);  // lhz
            PPC_STORE_U32(record + 4 * i, Low(ctx.r11));
        }
        ctx.r10 = PPC_LOAD_U32(Low(ctx.r31) + 8);  // the two f32, moved as words
        PPC_STORE_U32(record + 16, Low(ctx.r10));
        ctx.r10 = PPC_LOAD_U32(Low(ctx.r31) + 12);
        PPC_STORE_U32(record + 20, Low(ctx.r10));
        LoadDevice(ctx, base);
        ctx.r4 = record;
        Call(ctx, base, &sub_822A3518, 0x825908B8u);
        ctx.r31 = Low(ctx.r31 + 16);
        ctx.r30 = Low(ctx.r30 - 1);
    }
    cr::LeaveItemLoop(ctx, base, frame);
}

// ReplayCommand::Scissor (0x825908E0): rectangles of four i16, packed, each
// sign-extended into four i32 in the frame; the scissor test is enabled
// before each rectangle is set.
PPC_FUNC_IMPL(__imp__sub_825908E0) {
    const auto frame = cr::EnterItemLoop(ctx, base);
    const uint32_t record = Low(ctx.r1) + cr::kFrameRecord;
    while (Low(ctx.r30) != 0) {
        for (uint32_t i = 0; i < 4; ++i) {
            ctx.r11 = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int16_t>(PPC_LOAD_U16(Low(ctx.r31) + 2 * i))));  // lha
            PPC_STORE_U32(record + 4 * i, Low(ctx.r11));
        }
        LoadDevice(ctx, base);
        ctx.r4 = 1;
        Call(ctx, base, &sub_822A3D20, 0x82590930u);
        LoadDevice(ctx, base);
        ctx.r4 = record;
        Call(ctx, base, &sub_822A3450, 0x8259093Cu);
        ctx.r31 = Low(ctx.r31 + 8);
        ctx.r30 = Low(ctx.r30 - 1);
    }
    cr::LeaveItemLoop(ctx, base, frame);
}

// ReplayCommand::SaveTargets (0x82590A68): the viewport, render targets 0 to
// 3 and the depth-stencil surface into the saved targets block, once
// whatever n is.
PPC_FUNC_IMPL(__imp__sub_82590A68) {
    const auto frame = cr::EnterItemLoop(ctx, base);
    LoadDevice(ctx, base);
    ctx.r4 = cr::kSavedViewport;
    Call(ctx, base, &sub_822A3740, 0x82590A84u);
    for (uint32_t i = 0; i < 4; ++i) {
        LoadDevice(ctx, base);
        ctx.r4 = i;
        Call(ctx, base, &sub_822A3998, 0x82590A98u);
        PPC_STORE_U32(cr::kSavedRenderTargets + 4 * i, Low(ctx.r3));
    }
    LoadDevice(ctx, base);
    Call(ctx, base, &sub_822A39E0, 0x82590AB4u);
    PPC_STORE_U32(cr::kSavedDepthStencil, Low(ctx.r3));
    cr::LeaveItemLoop(ctx, base, frame);
}

// ReplayCommand::RestoreTargets (0x82590AD0): render targets 0 to 3, the
// depth-stencil surface and the viewport from the saved targets block, once
// whatever n is.
PPC_FUNC_IMPL(__imp__sub_82590AD0) {
    const auto frame = cr::EnterItemLoop(ctx, base);
    for (uint32_t i = 0; i < 4; ++i) {
        LoadDevice(ctx, base);
        ctx.r4 = i;
        ctx.r5 = PPC_LOAD_U32(cr::kSavedRenderTargets + 4 * i);
        Call(ctx, base, &sub_822A3D30, 0x82590AF4u);
    }
    LoadDevice(ctx, base);
    ctx.r4 = PPC_LOAD_U32(cr::kSavedDepthStencil);
    Call(ctx, base, &sub_822A4060, 0x82590B10u);
    LoadDevice(ctx, base);
    ctx.r4 = cr::kSavedViewport;
    Call(ctx, base, &sub_822A3518, 0x82590B20u);
    cr::LeaveItemLoop(ctx, base, frame);
}

// ReplayCommand::ShaderConstants (0x8258FD48): r3 = the data, r4 = the
// register count n, r5 = the descriptor (stage byte 3, signed type byte 2,
// first register byte 1). A stage other than 0 (vertex) or 1 (pixel) does
// nothing and takes no slots; otherwise n slots.
PPC_FUNC_IMPL(__imp__sub_8258FD48) {
    const auto frame = cr::EnterItemLoop(ctx, base);
    ctx.r28 = Low(ctx.r5);
    const bool vertex = Low(ctx.r28) < 0x01000000u;
    const bool pixel = (Low(ctx.r28) >> 24) == 1;
    if (!vertex && !pixel) {
        ctx.r29 = 0;
    } else {
        ctx.r5 = Low(ctx.r31);                          // the data
        ctx.r6 = Low(ctx.r29);                          // the count
        ctx.r4 = (Low(ctx.r28) >> 8) & 0xFFu;           // the first register
        ctx.r11 = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(Low(ctx.r28) >> 16)));  // extsb
        cr::ShaderConstantCall(ctx, base, pixel, Low(ctx.r11), 0x8258FDF0u);
    }
    cr::LeaveItemLoop(ctx, base, frame);
}
