// The overrides themselves: with the switch off each runs its translated
// body, with it on only the native; and only the adapters of the setters
// that compute with floats clear the flush bits, the others leave the mode
// as the caller set it.
#include <string_view>

#include <xmmintrin.h>

#include "device_state/device_fixture.h"
#include "graphics/flags.h"
#include "guest/fp_mode.h"
#include "qel_pch.h"
#include "support/fake_callees.h"
#include "support/scoped_switch.h"

namespace device_state_test {
namespace {
namespace QEL_TEST_UNIT {

// Calls each override directly through its sub_ function and checks which form ran and what became
// of the flush bits. One table supplies the rows for both parameterized tests, and ContextFor
// gives each row the same seeded device and argument registers. A translated body shows itself in
// one of two ways: a fake bound at its address counts the call, or, for the three bindings, the
// caller's link value appears on the guest stack.
struct Override {
    const char* name;
    uint32_t address;
    PPCFunc* function;
    bool clears_flush;
};

void PrintTo(const Override& o, std::ostream* out) { *out << o.name; }

// The address is pasted behind 0x and sub_, so the list must give bare hex digits: 822A6008 would
// become 0x822A6008u and &sub_822A6008. The kind is compared as text, so a kind not spelled
// exactly Float yields false.
#define QEL_SAMPLER_OVERRIDE_ROW(address, name, kind) \
    Override{"SetSamplerState_" #name, 0x##address##u, &sub_##address, std::string_view(#kind) == "Float"},

const Override kOverrides[] = {
    QEL_SAMPLER_STATE_SETTERS(QEL_SAMPLER_OVERRIDE_ROW)
    Override{"GetRenderState_ViewportEnable", 0x822A2470u, &sub_822A2470, false},
    Override{"SetScissorRect", 0x822A3450u, &sub_822A3450, false},
    Override{"SetViewport", 0x822A3518u, &sub_822A3518, true},
    Override{"GetViewport", 0x822A3740u, &sub_822A3740, false},
    Override{"SetStreamSource", 0x822A3758u, &sub_822A3758, false},
    Override{"SetIndices", 0x822A3908u, &sub_822A3908, false},
    Override{"SetBlendControl", 0x822A3B30u, &sub_822A3B30, false},
    Override{"SetRenderState_ScissorTestEnable", 0x822A3D20u, &sub_822A3D20, false},
    Override{"SetTexture", 0x822A6008u, &sub_822A6008, false},
    Override{"SetVertexShaderConstantF", 0x822A81F8u, &sub_822A81F8, false},
    Override{"SetPixelShaderConstantF", 0x822A8308u, &sub_822A8308, false},
    Override{"SetPixelShaderConstantB", 0x822A8470u, &sub_822A8470, false},
};
#undef QEL_SAMPLER_OVERRIDE_ROW

// The bindings' bodies call out only on a full list; that they ran shows in
// the frame they open (the link word below the caller's stack pointer).
bool OpensAFrame(uint32_t address) { return address == 0x822A6008u || address == 0x822A3758u || address == 0x822A3908u; }

// Seeding leaves no word of the record zero, so the texture, stream and index slots are zeroed
// here; otherwise a binding would take a seeded word for the address of a resource to hand off.
PPCContext ContextFor(const GuestImage& image) {
    PrepareDevice(image, 61);
    image.Write<uint32_t>(kDevice + ds::kRenderTargets, kSurface);
    image.Write<uint32_t>(kDevice + ds::kCurrentFence, 0x55);
    for (uint32_t i = 0; i < 26; ++i) image.Write<uint32_t>(kDevice + ds::kSamplerTextures + 4 * i, 0);
    image.Write<uint32_t>(kDevice + ds::kIndexBuffer, 0);
    for (uint32_t i = 0; i < 16; ++i) image.Write<uint32_t>(kDevice + ds::kStreamBuffers + 4 * i, 0);
    PPCContext ctx = DeviceContext();
    // One register set serves every row: a constant setter reads it as start 1, source kSource,
    // count 1, and SetStreamSource as stream 1, buffer kSource, offset 1, stride 16.
    ctx.r4 = 1, ctx.r5 = kSource, ctx.r6 = 1, ctx.r7 = 16, ctx.r8 = 0;
    ctx.lr = 0x82107770u;
    return ctx;
}

class OverrideTest : public testing::TestWithParam<Override> {};

TEST_P(OverrideTest, WithTheSwitchOffRunsTheTranslatedBodyAndOnTheNative) {
    const Override& o = GetParam();
    GuestImage image;
    const PPCContext entry = ContextFor(image);
    FakeCallees fakes(image);
    if (!OpensAFrame(o.address)) fakes.BindBody(o.address);
    const uint32_t link_word = static_cast<uint32_t>(entry.r1) - 8;
    // The native pass has to come first: the fake's call count carries over between passes, so 0
    // and then 1 holds only in this order.
    for (const bool native : {true, false}) {
        ScopedSwitch form(FLAGS_native_device_state_storage_(), native);
        // Both passes share the image, so the word is cleared each time; finding the caller's lr
        // there afterwards means the translated body opened its frame in this pass.
        image.Write<uint32_t>(link_word, 0);
        PPCContext ctx = entry;
        o.function(ctx, image.base());
        if (OpensAFrame(o.address)) {
            EXPECT_EQ(image.Read<uint32_t>(link_word), native ? 0u : 0x82107770u) << (native ? "on" : "off");
        } else {
            EXPECT_EQ(fakes.CallCount(o.address), native ? 0u : 1u) << (native ? "on" : "off");
        }
    }
}

TEST_P(OverrideTest, OnlyTheFloatSettersClearTheFlushBits) {
    const Override& o = GetParam();
    GuestImage image;
    PPCContext ctx = ContextFor(image);
    // The bits start out set, so a cleared result can only come from the call.
    ctx.fp_control = kDefaultFpControl | guest::kFlushBits;
    ScopedSwitch on(FLAGS_native_device_state_storage_(), true);
    o.function(ctx, image.base());
    EXPECT_EQ(ctx.fp_control & guest::kFlushBits, o.clears_flush ? 0u : guest::kFlushBits);
    // Puts the host's MXCSR back, so that a mode changed by the call does not reach later tests;
    // the check above is an EXPECT, which lets a failure still get here.
    _mm_setcsr(kDefaultFpControl);
}

INSTANTIATE_TEST_SUITE_P(Overrides, OverrideTest, testing::ValuesIn(kOverrides),
                         [](const auto& info) { return info.param.name; });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace device_state_test
