// Translated functions: the model configuration's copy. ModelConfig::Copy
// takes the kind word, has the parameter block rebuilt from the source's
// (ModelDraw::BuildData) and copies the five sub-blocks with the title's
// memcpy in record order; the destination's +4..+15 are not touched.
//
// Return addresses the title's layout does not fix are chosen inside the
// function, increasing with the call's place in it.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/car_model.h"
#include "records/model_config.h"

namespace mc = model_config;

using namespace ppc_ops;

namespace {

// r31 the destination, r30 the source.
constexpr uint32_t kCopyFrame = 112;
constexpr unsigned kCopySaved = 2;

constexpr uint32_t kCopy = car_model_fn::kConfigCopy;
constexpr uint32_t kCopyAfterBuild = kCopy + 0x30;
// The five sub-blocks in the order they are copied, with the return address
// of each memcpy.
struct SubBlock {
    uint32_t offset;
    uint32_t size;
    uint32_t return_address;
};
constexpr SubBlock kSubBlocks[] = {
    {mc::kBlock60, block60::kSize, kCopy + 0x40},   {mc::kBlock120, block120::kSize, kCopy + 0x50},
    {mc::kRecord24, record24::kSize, kCopy + 0x60}, {mc::kBlock156, block156::kSize, kCopy + 0x70},
    {mc::kBlock52, block52::kSize, kCopy + 0x80},
};
static_assert(kCopy + 0x9C < car_model_fn::kConstruct);

}  // namespace

// sub_820DB290 ModelConfig::Copy(r3 destination, r4 source) -> r3 the
// destination.
PPC_FUNC_IMPL(__imp__sub_820DB290) {
    guest_frames::Open(ctx, base, kCopyFrame, kCopySaved);
    ctx.r31 = ctx.r3;                                          // mr r31,r3
    ctx.r30 = ctx.r4;                                          // mr r30,r4
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30 + mc::kState));         // lwz r11,0(r30)
    PPC_STORE_U32(U32(ctx.r31 + mc::kState), U32(ctx.r11));    // stw r11,0(r31)
    ctx.r4 = U32(ctx.r30 + mc::kParams);                       // addi r4,r30,16
    ctx.r3 = U32(ctx.r31 + mc::kParams);                       // addi r3,r31,16
    Call(ctx, base, &sub_820D7EE8, kCopyAfterBuild);           // ModelDraw::BuildData
    for (const SubBlock& block : kSubBlocks) {
        ctx.r5 = block.size;                                   // li r5,size
        ctx.r4 = U32(ctx.r30 + block.offset);                  // addi r4,r30,offset
        ctx.r3 = U32(ctx.r31 + block.offset);                  // addi r3,r31,offset
        Call(ctx, base, &sub_825A7410, block.return_address);  // memcpy
    }
    ctx.r3 = ctx.r31;                                          // mr r3,r31
    guest_frames::Close(ctx, base, kCopyFrame, kCopySaved);
}
