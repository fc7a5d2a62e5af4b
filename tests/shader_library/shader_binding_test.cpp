// The drawer's shader selection by index: an index outside its table binds
// nothing for that shader (the word before the table is no shader), while
// the other shader of the call is still bound.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "qel_pch.h"
#include "records/primitive_drawer.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/platform_call_log.h"

namespace {
namespace QEL_TEST_UNIT {

namespace pd = primitive_drawer;
using test_support::PlatformCall;

constexpr uint32_t kBindVertexShader = 0x822A8958u;
constexpr uint32_t kBindPixelShader = 0x822A8618u;
constexpr uint32_t kDevice = test_support::kScratch + 0x100;

struct SelectCase {
    const char* name;
    uint32_t vs, ps;
    std::vector<PlatformCall> bound;
};

void PrintTo(const SelectCase& c, std::ostream* os) { *os << c.name; }

constexpr uint32_t VertexShader(uint32_t k) { return 0x71000000u + k; }
constexpr uint32_t PixelShader(uint32_t k) { return 0x72000000u + k; }

class ShaderSelection : public testing::TestWithParam<SelectCase> {
protected:
    ShaderSelection() {
        for (uint32_t k = 0; k < pd::kVertexShaders; ++k)
            image_.Write<uint32_t>(pd::kVertexShaderWords + pd::kEntrySize * k, VertexShader(k));
        for (uint32_t k = 0; k < pd::kPixelShaders; ++k)
            image_.Write<uint32_t>(pd::kPixelShaderWords + pd::kEntrySize * k, PixelShader(k));
        // The word 12 bytes before the vertex shaders' first; the one before
        // the pixel shaders' first is the second vertex shader's word.
        image_.Write<uint32_t>(pd::kVertexShaderWords - pd::kEntrySize, 0xBAD00001u);
        for (uint32_t bind : {kBindVertexShader, kBindPixelShader}) fakes_.BindBody(bind, log_.Recording(bind, 2));
    }
    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    test_support::PlatformCallLog log_;
};

TEST_P(ShaderSelection, BindsOnlyTheShadersItsIndicesName) {
    const SelectCase& c = GetParam();
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = 0xFFFF0000u;  // not read
    ctx.r4 = kDevice;
    ctx.r5 = c.vs;
    ctx.r6 = c.ps;
    sub_825A16B0(ctx, image_.base());
    EXPECT_EQ(log_.Calls(), c.bound);
}

INSTANTIATE_TEST_SUITE_P(
    ShaderLibrary, ShaderSelection,
    testing::Values(
        SelectCase{"FirstOfEach",
                   0,
                   0,
                   {{kBindVertexShader, {kDevice, VertexShader(0)}}, {kBindPixelShader, {kDevice, PixelShader(0)}}}},
        SelectCase{"VertexTwoBindsOnlyThePixelShader", 2, 3, {{kBindPixelShader, {kDevice, PixelShader(3)}}}},
        SelectCase{"PixelFiveBindsOnlyTheVertexShader", 1, 5, {{kBindVertexShader, {kDevice, VertexShader(1)}}}},
        SelectCase{"AllOnesBindsNothing", 0xFFFFFFFFu, 0xFFFFFFFFu, {}}),
    [](const testing::TestParamInfo<SelectCase>& info) { return info.param.name; });

}  // namespace QEL_TEST_UNIT
}  // namespace
