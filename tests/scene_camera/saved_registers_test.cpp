// Every scene camera function gives its caller back what the guest's calling
// convention keeps: r1, r13 to r31 and f14 to f31 as they came, on inputs
// that take each function through its calls and its longest path.
#include <gtest/gtest.h>

#include <bit>
#include <string>

#include "scene_world.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace scene_camera_test;
namespace pl = scene_camera::point_list;

constexpr uint32_t kOut = 0x40001000u, kList = 0x40003000u, kPoints = 0x40003100u;
constexpr uint32_t kA = 0x40001100u, kB = 0x40001120u, kC = 0x40001140u;

struct Function {
    const char* name;
    PPCFunc* entry;
};
void PrintTo(const Function& f, std::ostream* os) { *os << f.name; }

const Function kFunctions[] = {
    {"LookAt", &sub_82597378},
    {"Perspective", &sub_825972A8},
    {"SetPerspectiveLookAt", &sub_82597610},
    {"SetOrthoLookAt", &sub_82597518},
    {"FrustumFromMatrix", &sub_82597878},
    {"IntersectThree", &sub_825976C8},
    {"IntersectLine", &sub_82597E58},
    {"BoundsGrow", &sub_82597150},
    {"BoundsOfPoints", &sub_82597210},
    {"PlanarShadow", &sub_82597FE0},
};

class SavedRegisters : public testing::TestWithParam<Function> {};

TEST_P(SavedRegisters, TheCallersNonVolatileRegistersComeBack) {
    SceneWorld w(ConstantSet::kPlausible);
    // Vectors that make a camera, three meeting planes, a line through a
    // plane and a frustum matrix (the first 16 words from kA).
    w.WriteV4(kA, {1, 2, -1, 4});
    w.WriteV4(kA + 16, {0.5f, -1, 3, -2});
    w.WriteV4(kB, {-2, 1, 1, 0.25f});
    w.WriteV4(kB + 16, {0, 1, 0, 0});
    w.WriteV4(kC, {0, 1, 0, 0});
    w.WriteV4(kC + 16, {3, 0, 2, 1});
    for (uint32_t i = 0; i < 3; ++i) w.WriteV4(kPoints + 16 * i, {float(i), -float(i), 2.0f * i, 1});
    w.image().Write<uint32_t>(kList + pl::kFirst, kPoints);
    w.image().Write<uint32_t>(kList + pl::kLast, kPoints + 48);
    w.image().Write<uint32_t>(kList + pl::kEnd, kPoints + 64);
    PPCContext ctx = w.Context();
    for (int r = 13; r <= 31; ++r) ctx.gpr(r) = 0xC0DE000000000000ull | (0x1111ull * r);
    for (int f = 14; f <= 31; ++f) ctx.fpr(f) = 1000.0 + f + 0.125;
    PPCContext start = ctx;
    ctx.r3 = kOut;
    ctx.r4 = GetParam().entry == &sub_82597210 ? kList : kA;
    ctx.r5 = kB;
    ctx.r6 = kC;
    ctx.f1 = 1.1;
    ctx.f2 = 1.4;
    ctx.f3 = 0.5;
    ctx.f4 = 800;
    w.Run(GetParam().entry, ctx);
    EXPECT_EQ(ctx.r1, start.r1);
    for (int r = 13; r <= 31; ++r) EXPECT_EQ(ctx.gpr(r), start.gpr(r)) << "r" << r;
    for (int f = 14; f <= 31; ++f)
        EXPECT_EQ(std::bit_cast<uint64_t>(ctx.fpr(f)), std::bit_cast<uint64_t>(start.fpr(f))) << "f" << f;
}

INSTANTIATE_TEST_SUITE_P(Functions, SavedRegisters, testing::ValuesIn(kFunctions),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
