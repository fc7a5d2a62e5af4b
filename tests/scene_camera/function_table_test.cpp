// The scene camera's functions as the function table lists them: every
// address the records name has an entry, so a call through the table or the
// lookup table reaches the translation (or its draw step) and not the
// resolver's failure.
#include <gtest/gtest.h>

#include <cstdint>

#include "qel_pch.h"
#include "records/scene_camera.h"

namespace {
namespace QEL_TEST_UNIT {

namespace fn = scene_camera::fn;

PPCFunc* TableEntry(uint32_t address) {
    for (const PPCFuncMapping* row = qel::kFunctionTable; row->host != nullptr; ++row)
        if (row->guest == address) return row->host;
    return nullptr;
}

TEST(SceneCameraFunctionTable, EveryFunctionOfTheSceneCameraHasAnEntry) {
    for (uint32_t address : {fn::kLookAt, fn::kPerspective, fn::kSetPerspectiveLookAt, fn::kSetOrthoLookAt,
                             fn::kPrepare, fn::kFrustumFromMatrix, fn::kIntersectThree, fn::kIntersectLine,
                             fn::kBoundsGrow, fn::kBoundsOfPoints, fn::kPlanarShadow, fn::kMultiply, fn::kInverse,
                             fn::kTan, fn::kOperatorNew, fn::kOperatorDelete})
        EXPECT_NE(TableEntry(address), nullptr) << std::hex << address;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
