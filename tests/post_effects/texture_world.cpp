#include "post_effects/texture_world.h"

#include <cstdio>

#include "guest/byte_order.h"
#include "kivo/memory.h"
#include "memory/native_heap.h"
#include "support/camera_image.h"
#include "support/post_effects_image.h"

// The real functions behind the suite's stand-ins (textures_stand_ins.cpp).
extern "C" void __real_sub_825A6880(PPCContext& __restrict ctx, uint8_t* base);
extern "C" void __real_sub_825A9B58(PPCContext& __restrict ctx, uint8_t* base);
extern "C" void __real_sub_822964C8(PPCContext& __restrict ctx, uint8_t* base);
extern "C" void __real_sub_822965C8(PPCContext& __restrict ctx, uint8_t* base);

namespace render_textures_test {

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

}  // namespace

bool LivePhysical(uint32_t address) {
    kivo::memory::BaseHeap* heap = kivo::memory::ActiveMemory()->LookupHeap(address);
    uint32_t size = 0, protect = 0;
    return address != 0 && heap != nullptr && heap->is_physical() && heap->QueryRegion(address, &size, &protect);
}

std::string SetName(ConstantSet set) { return set == ConstantSet::kPlausible ? "Plausible" : "Scrambled"; }

TextureWorld::TextureWorld(ConstantSet set)
    : image_(test_support::post_effects_image::MakeEffectsImage({set})) {
    // The heap's calls, recorded and handed on.
    fakes_.BindBody(kOperatorNew, [this](PPCContext& ctx, uint8_t* base) {
        const auto answer = new_answers_.find(Low(ctx.r3));
        if (answer == new_answers_.end()) return __real_sub_825A6880(ctx, base);
        ctx.r3 = answer->second;
    });
    // A block the heap does not hold (one a test placed) is only recorded.
    fakes_.BindBody(kFree, [](PPCContext& ctx, uint8_t* base) {
        if (Low(ctx.r3) == 0 || memory::IsHeapBlock(Low(ctx.r3))) __real_sub_825A9B58(ctx, base);
    });
    fakes_.BindBody(calls::kPhysicalAlloc, [this](PPCContext& ctx, uint8_t* base) {
        if (refuse_physical_) {
            ctx.r3 = 0;
        } else {
            __real_sub_822964C8(ctx, base);
        }
    });
    fakes_.BindBody(calls::kPhysicalFree, [](PPCContext& ctx, uint8_t* base) { __real_sub_822965C8(ctx, base); });
    // The header routine: (r3 width, r4 height, r5 levels, r6 usage, r7
    // format, r8 pool, r9 and r10 offsets; stack +84 pitch, +92 header, +100
    // and +108 the size outputs) -> r3 the texture's bytes.
    fakes_.BindBody(calls::kSetTextureHeader, [](PPCContext& ctx, uint8_t* base) {
        const uint32_t width = Low(ctx.r3), height = Low(ctx.r4), format = Low(ctx.r7);
        const uint32_t header = guest::load_be<uint32_t>(base, Low(ctx.r1) + 92);
        for (uint32_t k = 0; k < rt::kHeaderSize / 4; ++k)
            guest::store_be<uint32_t>(base, header + 4 * k, HeaderPattern(width, height, format, k));
        ctx.r3 = TextureBytes(width, height);
    });
    fakes_.BindBody(calls::kLinkData);
    // The surface release's: the application chain to the video output, the
    // lock answering kDevice, the unlock and the surface's release.
    test_support::camera::BindVideoOutputChain(fakes_);
    fakes_.BindBody(pe::fn::kLockDevice, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kDevice; });
    fakes_.BindBody(pe::fn::kUnlockDevice);
    fakes_.BindBody(calls::kResourceRelease);
}

PPCContext TextureWorld::Call(PPCFunc* function, std::initializer_list<uint32_t> args, uint32_t stack_pointer) {
    PPCContext ctx = test_support::MakeContext(stack_pointer);
    uint64_t* regs[] = {&ctx.r3, &ctx.r4, &ctx.r5, &ctx.r6, &ctx.r7, &ctx.r8, &ctx.r9, &ctx.r10};
    size_t n = 0;
    for (uint32_t a : args) *regs[n++] = 0xA5A5000000000000ull | a;
    function(ctx, image_.base());
    return ctx;
}


void TextureWorld::Fill(uint32_t address, uint32_t count, uint8_t value) const {
    for (uint32_t i = 0; i < count; ++i) image_.Write<uint8_t>(address + i, value);
}

std::string TextureWorld::FirstChanged(uint32_t address, uint32_t count, uint8_t value) const {
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t byte = image_.Read<uint8_t>(address + i);
        if (byte != value) return "byte at " + Hex(address + i) + " is " + Hex(byte);
    }
    return "";
}

}  // namespace render_textures_test
