// Device::SetRenderTarget_External and Device::SetDepthStencilSurface in both
// forms over a seeded record: the whole record, the dirty words, the surface
// headers they rewrite and every other byte must agree, and the cases pin
// what the native wrote.
#include <functional>

#include <gtest/gtest.h>

#include "device_state_targets/target_fixture.h"
#include "graphics/device_state/register_shadow.h"
#include "support/device_forms.h"

namespace device_state_targets {
namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;
namespace ds = graphics::device_state;

// Runs the render-target and depth-stencil setters in both forms from a table of cases. Each case
// arranges a prepared image and the argument registers, RunDeviceForms then runs and compares the
// two forms, and the case's check reads the native's image against the arranged one. Small helpers
// read a register by its number or a record field by its byte offset, and two factories build the
// format and sample-count cases. Cases that pin exact dirty words clear them as the last change to
// the record, after any register store.
constexpr uint32_t kSetRenderTargetExternal = 0x822A4340u;
constexpr uint32_t kSetDepthStencilSurface = 0x822A4060u;
constexpr uint32_t kSetRenderTarget = 0x822A3D30u;  // reached by address from the set-up and teardown

// Takes a register number such as 0x2104 and finds its place in the record through PlaceOf. Field,
// by contrast, takes a byte offset, and mixing the two up would read an unrelated word.
uint32_t Reg(const GuestImage& image, uint32_t reg) { return image.Read<uint32_t>(kDevice + ds::PlaceOf(reg).offset); }
uint32_t Field(const GuestImage& image, uint32_t offset) { return image.Read<uint32_t>(kDevice + offset); }
void SetField(const GuestImage& image, uint32_t offset, uint32_t value) { image.Write<uint32_t>(kDevice + offset, value); }
// The word argument is the byte offset of a 64-bit dirty word, such as ds::kRegistersDirty1, and
// not its index.
uint64_t Dirty(const GuestImage& image, uint32_t word) { return image.Read<uint64_t>(kDevice + word); }
// The format is bits 16 to 19 of a colour word, so 0x00050077 has format 5.
uint32_t Format(uint32_t word) { return (word >> 16) & 0xF; }

// The arrange function runs after PrepareDevice and may overwrite anything it set up. The check
// function receives the arranged image as before, so it can prove that a register was left alone
// without knowing its seeded value. Both are std::function because the factories below return
// lambdas that capture their arguments.
struct TargetCase {
    const char* name;
    uint32_t function;
    std::function<void(const GuestImage&, PPCContext&)> arrange;
    std::function<void(const GuestImage& before, const GuestImage& after)> check;
};

void PrintTo(const TargetCase& c, std::ostream* os) { *os << c.name; }

// Binding colour target `index` to `surface`.
auto Bind(uint32_t index, uint32_t surface) {
    // Sets just the argument registers; an arrange function calls the result on its context once
    // the surfaces and fields are written.
    return [index, surface](PPCContext& ctx) {
        ctx.r4 = index;
        ctx.r5 = surface;
    };
}

// A colour target of one format with HighPrecisionBlendEnable `high` for it.
TargetCase FormatCase(const char* name, uint32_t index, uint32_t format, uint32_t high, uint32_t expected) {
    return {name, kSetRenderTargetExternal,
            [=](const GuestImage& image, PPCContext& ctx) {
                // The base word has a zero in bits 16 to 19, so OR-ing the format in gives exactly
                // that format; format 2 makes 0x8AB20123.
                WriteSurface(image, kSurfaceB, 0x00000010u, 0x8AB00123u | (format << 16));
                // The blend values lie one 32-bit word per target, so only the word of the target
                // being bound is set.
                SetField(image, ds::kHighPrecisionBlendValues + 4 * index, high);
                Bind(index, kSurfaceB)(ctx);
            },
            [=](const GuestImage&, const GuestImage& after) {
                // The setter converts the format in the surface header in guest memory as well as
                // in the register, so a later bind of the same surface starts from the converted
                // value. Formats 2 and 10 swap with the blend setting, as do 3 and 12.
                EXPECT_EQ(Format(after.Read<uint32_t>(kSurfaceB + 0x1C)), expected) << "the header's format";
                // Target 0 uses register 0x2001 and targets 1 to 3 use 0x2003 to 0x2005. Register
                // 0x2002 between them holds the depth surface's word, which is why the numbering
                // jumps.
                const uint32_t reg = index == 0 ? 0x2001 : 0x2002 + index;
                EXPECT_EQ(Format(Reg(after, reg)), expected) << "the register's format";
                EXPECT_EQ(Reg(after, reg) & ~0x000F0000u, 0x8AB00123u & ~0x000F0000u) << "the other bits";
                // The remaining bits of this dirty word still hold their seeded values here, so
                // just the register's own bit is tested.
                EXPECT_NE(Dirty(after, ds::kRegistersDirty1) & (1ull << ds::PlaceOf(reg).bit), 0u);
            }};
}

// Target 0 with `samples` in bits 16-17 of its surface word.
TargetCase SampleCase(const char* name, uint32_t samples, uint32_t expected_2301) {
    return {name, kSetRenderTargetExternal,
            [=](const GuestImage& image, PPCContext& ctx) {
                // Bits 16 and 17 of the base word are clear, so a count of 2 gives 0x00C2A5A0 and
                // the other bits must reach register 0x2000 unchanged.
                WriteSurface(image, kSurfaceA, 0x00C0A5A0u | (samples << 16), 0x00050077u);
                Bind(0, kSurfaceA)(ctx);
            },
            [=](const GuestImage&, const GuestImage& after) {
                EXPECT_EQ(Reg(after, 0x2000), 0x00C0A5A0u | (samples << 16));
                // Register 0x2301 follows from the count alone: 0 gives 0, 1 gives 0x8001 as the
                // first case below shows, and both 2 and 3 give 0xC003.
                EXPECT_EQ(Reg(after, 0x2301), expected_2301);
            }};
}

// The title's viewport starts at 3, 5 and is larger than the surfaces used here, so an expected
// width or height is the surface's size less that origin. A case that leaves a target or the depth
// surface unset relies on PrepareDevice having cleared those slots.
const TargetCase kCases[] = {
    {"Target0BindsItsSurfaceRegistersAndTheTitlesViewportAndScissor", kSetRenderTargetExternal,
     [](const GuestImage& image, PPCContext& ctx) {
         WriteSurface(image, kSurfaceA, 0x00019876u, 0x00050077u, 0, 640, 360);
         // Just the low nibble, 9, may reach register 0x2104; the ones above it would spill into
         // the other targets' nibbles if the value were not masked.
         SetField(image, ds::kColorWriteEnableValues, 0xFFFFFFF9u);
         ds::StoreRegister(image.base(), kDevice, 0x2104, 0xABCD1234u);
         // Comes after the register store, so the exact dirty words checked below hold nothing but
         // what the setter marked.
         WriteDirtyWords(image, {});
         Bind(0, kSurfaceA)(ctx);
     },
     [](const GuestImage&, const GuestImage& after) {
         EXPECT_EQ(Field(after, ds::kRenderTargets), kSurfaceA);
         EXPECT_EQ(Reg(after, 0x2001), 0x00050077u);
         EXPECT_EQ(Reg(after, 0x2000), 0x00019876u);
         EXPECT_EQ(Reg(after, 0x2301), 0x00008001u);
         EXPECT_EQ(Field(after, ds::kScissorRect + 0), 7u);
         EXPECT_EQ(Field(after, ds::kScissorRect + 12), 603u);
         EXPECT_EQ(Field(after, ds::kViewport + 0), 3u);
         // The title's width is 1277, but the surface is 640 wide and the viewport starts at X 3,
         // which leaves 637.
         EXPECT_EQ(Field(after, ds::kViewport + 8), 637u) << "the width clamped to the surface";
         EXPECT_EQ(Reg(after, 0x2104), 0xABCD1239u) << "nibble 0 from ColorWriteEnable";
         // Bits 38, 37 and 18 belong to registers 0x2000, 0x2001 and 0x2104, and bits 2 to 7 form
         // a run of six more. Comparing the whole word also proves that nothing else was marked.
         EXPECT_EQ(Dirty(after, ds::kRegistersDirty1),
                   (1ull << 38) | (1ull << 37) | (1ull << 18) | (0x3Full << 2));
         EXPECT_EQ(Dirty(after, ds::kRegistersDirty2), 1ull << 36);
     }},
    SampleCase("NoSampleCountGivesNoMultisampleWord", 0, 0),
    SampleCase("TwoSamplesGiveC003", 2, 0x0000C003u),
    SampleCase("SampleCountThreeGivesC003Too", 3, 0x0000C003u),
    FormatCase("Target1Format2UnderHighPrecisionBecomes10", 1, 2, 1, 10),
    FormatCase("Target1Format10WithoutHighPrecisionBecomes2", 1, 10, 0, 2),
    FormatCase("Target3Format3UnderHighPrecisionBecomes12", 3, 3, 1, 12),
    FormatCase("Target2Format12WithoutHighPrecisionBecomes3", 2, 12, 0, 3),
    FormatCase("Target0Format2UnderHighPrecisionBecomes10", 0, 2, 1, 10),
    FormatCase("Format10AlreadyHighIsKept", 1, 10, 1, 10),
    FormatCase("Format5IsNeverChanged", 1, 5, 1, 5),
    FormatCase("Format6IsNeverChanged", 2, 6, 0, 6),
    {"UnbindingTarget0WithADepthSurfaceDerivesFromTheDepthSurface", kSetRenderTargetExternal,
     [](const GuestImage& image, PPCContext& ctx) {
         // Bits 16 and 17 of this surface word hold 2, which is where the 0xC003 expected below
         // comes from, and the width of 320 less X 3 gives 317.
         WriteSurface(image, kDepthSurface, 0x00021111u, 0x00000042u, 0, 320, 200);
         // Target 0 starts out bound, so the zero checked afterwards is the setter's own work.
         SetField(image, ds::kRenderTargets, kSurfaceA);
         SetField(image, ds::kDepthStencilSurface, kDepthSurface);
         Bind(0, 0)(ctx);
     },
     [](const GuestImage& before, const GuestImage& after) {
         EXPECT_EQ(Field(after, ds::kRenderTargets), 0u);
         EXPECT_EQ(Reg(after, 0x2000), 0x00021111u);
         EXPECT_EQ(Reg(after, 0x2301), 0x0000C003u);
         EXPECT_EQ(Field(after, ds::kViewport + 8), 317u) << "the depth surface's width";
         EXPECT_EQ(Reg(after, 0x2001), Reg(before, 0x2001)) << "no colour word without a surface";
         EXPECT_EQ(Reg(after, 0x2104) & 0xF, 0u);
     }},
    {"UnbindingTarget0WithNothingBoundLeavesTheSurfaceRegisters", kSetRenderTargetExternal,
     [](const GuestImage& image, PPCContext& ctx) {
         SetField(image, ds::kRenderTargets, kSurfaceA);
         // With neither a colour target 0 nor a depth surface there is nothing to derive from, so
         // the old surface registers and all six viewport words must stay.
         SetField(image, ds::kDepthStencilSurface, 0);
         Bind(0, 0)(ctx);
     },
     [](const GuestImage& before, const GuestImage& after) {
         EXPECT_EQ(Reg(after, 0x2000), Reg(before, 0x2000));
         EXPECT_EQ(Reg(after, 0x2301), Reg(before, 0x2301));
         for (uint32_t k = 0; k < 24; k += 4) EXPECT_EQ(Field(after, ds::kViewport + k), Field(before, ds::kViewport + k));
     }},
    {"UnbindingTarget2ClearsOnlyItsNibbleOf2104", kSetRenderTargetExternal,
     [](const GuestImage& image, PPCContext& ctx) {
         SetField(image, ds::kRenderTargets + 8, kSurfaceB);
         // Each target owns one nibble of register 0x2104, at bit 4 times its index. Target 2 has
         // bits 8 to 11, so 0xABCD1234 becomes 0xABCD1034.
         ds::StoreRegister(image.base(), kDevice, 0x2104, 0xABCD1234u);
         Bind(2, 0)(ctx);
     },
     [](const GuestImage& before, const GuestImage& after) {
         EXPECT_EQ(Reg(after, 0x2104), 0xABCD1034u);
         EXPECT_EQ(Reg(after, 0x2004), Reg(before, 0x2004));
         EXPECT_EQ(Reg(after, 0x2000), Reg(before, 0x2000)) << "only target 0 derives the surface";
     }},
    {"BindingTarget1TakesItsColourWriteNibble", kSetRenderTargetExternal,
     [](const GuestImage& image, PPCContext& ctx) {
         WriteSurface(image, kSurfaceB, 0x10u, 0x00050000u);
         // The nibble C moves up to bits 4 to 7 for target 1. Register 0x2104 starts with that
         // nibble clear and the others all ones, so a write to a wrong nibble would show.
         SetField(image, ds::kColorWriteEnableValues + 4, 0x1234567Cu);
         ds::StoreRegister(image.base(), kDevice, 0x2104, 0xFFFFFF0Fu);
         Bind(1, kSurfaceB)(ctx);
     },
     [](const GuestImage&, const GuestImage& after) { EXPECT_EQ(Reg(after, 0x2104), 0xFFFFFFCFu); }},
    {"Index5WritesItsColourWordPastTheTargetsAndStops", kSetRenderTargetExternal,
     [](const GuestImage& image, PPCContext& ctx) {
         WriteSurface(image, kSurfaceB, 0x10u, 0x00050000u);
         WriteDirtyWords(image, {});
         Bind(5, kSurfaceB)(ctx);
     },
     [](const GuestImage& before, const GuestImage& after) {
         EXPECT_EQ(Field(after, ds::kRenderTargets + 20), kSurfaceB) << "the slot, unchecked";
         EXPECT_EQ(Reg(after, 0x2007), 0x00050000u) << "register 0x2001 + 6";
         // Register 0x2007 sits seven places below 0x2000, whose bit is 38, which gives bit 31.
         // The whole word is compared, so no viewport or colour-write bit may appear.
         EXPECT_EQ(Dirty(after, ds::kRegistersDirty1), 1ull << 31);
         EXPECT_EQ(Reg(after, 0x2104), Reg(before, 0x2104));
     }},
    {"AFarIndexShiftsItsDirtyBitAway", kSetRenderTargetExternal,
     [](const GuestImage& image, PPCContext& ctx) {
         WriteSurface(image, kSurfaceB, 0x10u, 0x00050000u);
         WriteDirtyWords(image, {});
         Bind(40, kSurfaceB)(ctx);
     },
     [](const GuestImage&, const GuestImage& after) {
         // Register 0x2001 lies at offset 0x2804 and index 40 moves 41 words on, the same extra
         // step past 0x2002 that the lower targets take.
         EXPECT_EQ(Field(after, 0x2804 + 4 * 41), 0x00050000u);
         EXPECT_EQ(ReadDirtyWords(after), DirtyWords{}) << "a shift of 67 leaves nothing";
     }},
    // SetRenderTarget itself is integer code: the caller's flush bits stay
    // unless target 0's surface registers reach the viewport.
    {"TheInnerSetterBindingTarget0DerivesTheSurfaceRegisters", kSetRenderTarget,
     [](const GuestImage& image, PPCContext& ctx) {
         // Bits 16 and 17 hold a sample count of 1, and the size is smaller than the title's
         // viewport, so the derivation has to clamp.
         WriteSurface(image, kSurfaceB, 0x00011111u, 0x00050000u, 0x10u, 300, 100);
         Bind(0, kSurfaceB)(ctx);
     },
     [](const GuestImage&, const GuestImage& after) {
         EXPECT_EQ(Field(after, ds::kRenderTargets), kSurfaceB);
         EXPECT_EQ(Reg(after, 0x2000), 0x00011111u);
     }},
    {"TheInnerSetterUnbindingTarget0FallsBackOnTheDepthSurface", kSetRenderTarget,
     [](const GuestImage& image, PPCContext& ctx) {
         WriteSurface(image, kDepthSurface, 0x00022222u, 0x42u, 0x10u, 200, 50);
         // The old target and the depth surface are both present, so the check can tell a fallback
         // to the depth surface from a setter that left register 0x2000 alone.
         SetField(image, ds::kRenderTargets, kSurfaceA);
         SetField(image, ds::kDepthStencilSurface, kDepthSurface);
         Bind(0, 0)(ctx);
     },
     [](const GuestImage&, const GuestImage& after) {
         EXPECT_EQ(Field(after, ds::kRenderTargets), 0u);
         EXPECT_EQ(Reg(after, 0x2000), 0x00022222u);
     }},
    {"TheInnerSetterUnbindingTarget0WithNoDepthSurfaceKeepsTheFlushBits", kSetRenderTarget,
     [](const GuestImage& image, PPCContext& ctx) {
         SetField(image, ds::kRenderTargets, kSurfaceA);
         // Without a depth surface the inner setter does not reach the viewport, so this path and
         // the bind of target 2 below are the two that must leave the flush bits as the caller had
         // them.
         SetField(image, ds::kDepthStencilSurface, 0);
         Bind(0, 0)(ctx);
     },
     [](const GuestImage&, const GuestImage& after) { EXPECT_EQ(Field(after, ds::kRenderTargets), 0u); }},
    {"TheInnerSetterBindingTarget2KeepsTheFlushBits", kSetRenderTarget,
     [](const GuestImage& image, PPCContext& ctx) {
         WriteSurface(image, kSurfaceB, 0x10u, 0x00050000u);
         Bind(2, kSurfaceB)(ctx);
     },
     [](const GuestImage&, const GuestImage& after) {
         EXPECT_EQ(Field(after, ds::kRenderTargets + 8), kSurfaceB);
         EXPECT_EQ(Reg(after, 0x2004), 0x00050000u);
     }},
    {"ADepthSurfaceUnderTarget0SetsTheDepthRegistersAndEnables", kSetDepthStencilSurface,
     [](const GuestImage& image, PPCContext& ctx) {
         WriteSurface(image, kDepthSurface, 0x00001111u, 0x5566AA00u, 0x0000F0F1u);
         SetField(image, ds::kRenderTargets, kSurfaceA);
         // Just bit 0 of each enable counts: 3 turns depth on and 2 leaves stencil off. Register
         // 0x2200 starts at 0xFFFFFFFC, so depth alone sets bit 1 and gives 0xFFFFFFFE.
         SetField(image, ds::kZEnableValue, 3);
         SetField(image, ds::kStencilEnableValue, 2);
         image.Write<uint8_t>(kDevice + ds::kDepthFlag0, 0x81);
         ds::StoreRegister(image.base(), kDevice, 0x2200, 0xFFFFFFFCu);
         WriteDirtyWords(image, {});
         ctx.r4 = kDepthSurface;
     },
     [](const GuestImage& before, const GuestImage& after) {
         EXPECT_EQ(Field(after, ds::kDepthStencilSurface), kDepthSurface);
         EXPECT_EQ(Reg(after, 0x2002), 0x5566AA00u);
         EXPECT_EQ(Reg(after, 0x2203), 0x0000F0F1u);
         // Bit 0x40 of the flag byte copies bit 0 of the second depth word, which is set in
         // 0xF0F1, so 0x81 becomes 0xC1 with its other bits kept.
         EXPECT_EQ(after.Read<uint8_t>(kDevice + ds::kDepthFlag0), 0xC1);
         EXPECT_EQ(Reg(after, 0x2200), 0xFFFFFFFEu) << "depth from ZEnable bit 0, stencil from bit 0 of 2";
         EXPECT_EQ(Reg(after, 0x2000), Reg(before, 0x2000)) << "target 0 keeps the surface registers";
         // Bit 8 belongs to register 0x2203 and bit 11 to 0x2200; bit 36 of the next word belongs
         // to 0x2002. No bit of 0x2000 or the viewport may appear, since target 0 supplies those.
         EXPECT_EQ(Dirty(after, ds::kRegistersDirty0), (1ull << 8) | (1ull << 11) | (1ull << 49));
         EXPECT_EQ(Dirty(after, ds::kRegistersDirty1), 1ull << 36);
     }},
    {"ADepthSurfaceAloneDerivesTheSurfaceRegisters", kSetDepthStencilSurface,
     [](const GuestImage& image, PPCContext& ctx) {
         // No colour target is bound, so this surface supplies register 0x2000 and the viewport.
         // Its second depth word, 0x10, has bit 0 clear to cover the other value of the flag bit.
         WriteSurface(image, kDepthSurface, 0x00011111u, 0x00000042u, 0x10u, 300, 100);
         ctx.r4 = kDepthSurface;
     },
     [](const GuestImage&, const GuestImage& after) {
         EXPECT_EQ(Reg(after, 0x2000), 0x00011111u);
         EXPECT_EQ(Field(after, ds::kViewport + 12), 95u) << "height 100 less Y 5";
         EXPECT_EQ(after.Read<uint8_t>(kDevice + ds::kDepthFlag0) & 0x40, 0) << "depth word bit 0 clear";
     }},
    {"TilingAlwaysPutsTheTilingDepthWordInto2000", kSetDepthStencilSurface,
     [](const GuestImage& image, PPCContext& ctx) {
         WriteSurface(image, kDepthSurface, 0x00001111u, 0x42u, 0x10u);
         SetField(image, ds::kRenderTargets, kSurfaceA);
         // All ones show that the low 18 bits survive. The shift by 18 keeps just the low 14 bits
         // of the tiling word: 0x12345 loses its top bit, leaving 0x2345 << 18 = 0x8D140000, and
         // with the kept bits the register becomes 0x8D17FFFF.
         ds::StoreRegister(image.base(), kDevice, 0x2000, 0xFFFFFFFFu);
         image.Write<uint8_t>(kDevice + ds::kTilingFlag, 0x10);
         image.Write<uint8_t>(kDevice + ds::kDepthFlag1, 0x40);
         SetField(image, ds::kTilingDepthWord, 0x00012345u);
         ctx.r4 = kDepthSurface;
     },
     [](const GuestImage&, const GuestImage& after) {
         EXPECT_EQ(Reg(after, 0x2000), (0x00012345u << 18) | 0x0003FFFFu);
     }},
    {"TilingWhenRecordedWithMatchingTargetsRewrites2000", kSetDepthStencilSurface,
     [](const GuestImage& image, PPCContext& ctx) {
         WriteSurface(image, kDepthSurface, 0x00001111u, 0x42u, 0x10u);
         SetField(image, ds::kRenderTargets, kSurfaceA);
         // Flag 0x20, unlike 0x10 above, depends on the recorded targets, so the record is made to
         // match both the bound target 0 and the depth surface being set. The tiling word 0x3FFF
         // then fills the upper 14 bits, giving 0xFFFC0000.
         SetField(image, ds::kTilingTargets, kSurfaceA);
         SetField(image, ds::kTilingTargets + 16, kDepthSurface);
         ds::StoreRegister(image.base(), kDevice, 0x2000, 0x00000000u);
         image.Write<uint8_t>(kDevice + ds::kTilingFlag, 0x20);
         image.Write<uint8_t>(kDevice + ds::kDepthFlag1, 0x40);
         SetField(image, ds::kTilingDepthWord, 0x3FFFu);
         ctx.r4 = kDepthSurface;
     },
     [](const GuestImage&, const GuestImage& after) { EXPECT_EQ(Reg(after, 0x2000), 0xFFFC0000u); }},
    {"TilingWhenRecordedWithAnotherTargetKeeps2000", kSetDepthStencilSurface,
     [](const GuestImage& image, PPCContext& ctx) {
         WriteSurface(image, kDepthSurface, 0x00001111u, 0x42u, 0x10u);
         SetField(image, ds::kRenderTargets, kSurfaceA);
         // The recorded target 0 is surface B while surface A is bound. This one mismatch must
         // stop the rewrite even though the recorded depth surface matches.
         SetField(image, ds::kTilingTargets, kSurfaceB);
         SetField(image, ds::kTilingTargets + 16, kDepthSurface);
         ds::StoreRegister(image.base(), kDevice, 0x2000, 0x00000000u);
         image.Write<uint8_t>(kDevice + ds::kTilingFlag, 0x20);
         image.Write<uint8_t>(kDevice + ds::kDepthFlag1, 0x40);
         SetField(image, ds::kTilingDepthWord, 0x3FFFu);
         ctx.r4 = kDepthSurface;
     },
     [](const GuestImage&, const GuestImage& after) { EXPECT_EQ(Reg(after, 0x2000), 0u); }},
    {"UnbindingTheDepthSurfaceClearsItsBitsWhateverTheEnables", kSetDepthStencilSurface,
     [](const GuestImage& image, PPCContext& ctx) {
         SetField(image, ds::kDepthStencilSurface, kDepthSurface);
         // Both enables are on, so the cleared bits 0 and 1 of register 0x2200 can come only from
         // the missing surface.
         SetField(image, ds::kZEnableValue, 1);
         SetField(image, ds::kStencilEnableValue, 1);
         ds::StoreRegister(image.base(), kDevice, 0x2200, 0xFFFFFFFFu);
         // The low byte starts as 0xFF and must end as 0xF0: unbinding clears the low four bits
         // and keeps everything above them.
         ds::StoreRegister(image.base(), kDevice, 0x2203, 0x123456FFu);
         image.Write<uint8_t>(kDevice + ds::kDepthFlag0, 0xFF);
         WriteDirtyWords(image, {});
         ctx.r4 = 0;
     },
     [](const GuestImage& before, const GuestImage& after) {
         EXPECT_EQ(Field(after, ds::kDepthStencilSurface), 0u);
         EXPECT_EQ(Reg(after, 0x2200), 0xFFFFFFFCu);
         EXPECT_EQ(Reg(after, 0x2203), 0x123456F0u);
         EXPECT_EQ(after.Read<uint8_t>(kDevice + ds::kDepthFlag0), 0xBF);
         EXPECT_EQ(Reg(after, 0x2002), Reg(before, 0x2002));
         EXPECT_EQ(Dirty(after, ds::kRegistersDirty0), (1ull << 8) | (1ull << 11) | (1ull << 49));
         // Register 0x2002 is not written without a surface, so no bit of this word may be marked,
         // though 0x2200 and 0x2203 are still dirty.
         EXPECT_EQ(Dirty(after, ds::kRegistersDirty1), 0u);
     }},
};

class RenderTargetFormsTest : public testing::TestWithParam<TargetCase> {};

TEST_P(RenderTargetFormsTest, BothFormsLeaveTheSameDeviceAndTheCasesValues) {
    const TargetCase& c = GetParam();
    GuestImage image;
    PrepareDevice(image, 21);
    PPCContext ctx = DeviceContext();
    c.arrange(image, ctx);
    // Bits 0x8000 and 0x0040 are flush-to-zero and denormals-are-zero in the x86 control word.
    // They are set after arrange, so each case starts with them on, including those that must keep
    // them.
    ctx.fp_control = kDefaultFpControl | 0x8040;  // as vector code left it
    const auto outcome = RunDeviceForms(image, ctx, c.function);
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    // The arranged image serves as before and the native's result as after; the translated result
    // has already been compared through the differences.
    c.check(image, outcome.native_image);
    EXPECT_EQ(outcome.native.r3, kDevice);
}

INSTANTIATE_TEST_SUITE_P(Cases, RenderTargetFormsTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace device_state_targets
