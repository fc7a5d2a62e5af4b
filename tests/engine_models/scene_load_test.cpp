// The scene's resource completion reaching the model's load: a delivered
// model resource is built into the scene's game model, its slots released
// and its state word set to delivered.
#include <gtest/gtest.h>

#include "host_model.h"
#include "model_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace engine_models_test;

constexpr uint32_t kScene = kScratch + 0x00E00000u;
// The scene's last model row: request id at +4140, the model at +4160 loaded
// from the word at +4128, the slots at +4112 and +4136, the state at +4156.
constexpr uint32_t kRowId = 4140, kRowModel = 4160, kRowData = 4128, kRowState = 4156;
constexpr uint32_t kReleaseBlock = 0x820D0758u;  // ModelDraw::ReleaseBlock
constexpr uint32_t kRequestId = 0x5151u;

TEST_F(ModelWorld, SceneCompletionLoadsTheSceneModelFromItsFile) {
    const mf::ModelFile file = Write(mf::SmallModel());
    HostModel host(image_, kFile);
    const uint32_t model_address = kScene + kRowModel;
    Run(&sub_825948C0, {model_address});
    image_.Write<uint32_t>(kScene + kRowId, kRequestId);
    image_.Write<uint32_t>(kScene + kRowData, kFile);
    fakes_.BindBody(kReleaseBlock);
    Run(&sub_820C52A0, {kRequestId, 0, 0, kScene});
    const uint32_t B = Field(model::kDescription, model_address);
    ASSERT_NE(B, 0u);
    EXPECT_EQ(Field(model::kLoaded, model_address), B);
    host.Build(B, Field(model::kPhysical, model_address), Constants());
    EXPECT_EQ(FirstDifference(Bytes(image_, B, file.description_bytes), host.description), -1);
    EXPECT_EQ(Word(kScene + kRowState), 3u);
    EXPECT_EQ(fakes_.CallCount(kReleaseBlock), 2u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
