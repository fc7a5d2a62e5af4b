// Race::Draw with the real camera pass recording: the view's passes are
// enabled by the EnableForView fake, the begins and ends run their own code
// (no body bound at 0x8209F8A0 or 0x8209F900), and the render owner, context
// and layer queue are objects whose slots are recording fakes. The layer
// queue's log must hold each enabled pass's begin layers in pass order, then
// each one's end layers, every unit in the frame's command list, all handed
// before the scene is drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "command_list/list_record.h"
#include "guest/unbuilt_body.h"
#include "records/camera_pass.h"
#include "records/camera_recording.h"
#include "scene_fixture.h"
#include "support/render_recording.h"

namespace scene_test {
namespace {
namespace QEL_TEST_UNIT {

namespace cp = ::camera_pass;
namespace cps = ::camera_passes;
namespace cr = ::camera_recording;

constexpr uint32_t kOwner = 0x4C800000u;
constexpr uint32_t kOwnerTable = 0x4C800100u;
constexpr uint32_t kContext = 0x4C800200u;
constexpr uint32_t kContextTable = 0x4C800300u;
constexpr uint32_t kQueue = 0x4C800400u;
constexpr uint32_t kQueueTable = 0x4C800500u;
constexpr uint32_t kList = 0x4C810000u;
constexpr uint32_t kListStorage = 0x4C820000u;
constexpr uint32_t kListCapacity = 1024;

// The layers each pass's begin and end hand to the queue, unit by unit.
struct PassLayers {
    uint32_t pass;
    std::vector<uint32_t> begin, end;
};

const std::vector<PassLayers>& LayerTable() {
    static const std::vector<PassLayers> table = {
        {0, {}, {}},           {1, {}, {}},           {2, {}, {}},
        {3, {49}, {54}},       {4, {55}, {60}},       {10, {16, 161}, {20, 603}},
        {11, {4, 161}, {12, 603}},  {12, {13, 161}, {15, 603}},  {13, {16, 161}, {20, 603}},
        {14, {4, 161}, {12, 603}},  {15, {13, 161}, {15, 603}},  {16, {41, 382}, {45, 603}},
        {17, {29, 382}, {37, 603}}, {18, {38, 382}, {40, 603}},  {19, {103}, {105}},
        {20, {22, 161}, {24, 603}},
    };
    return table;
}

const PassLayers& LayersOf(uint32_t pass) {
    for (const PassLayers& p : LayerTable())
        if (p.pass == pass) return p;
    ADD_FAILURE() << "no layers for pass " << pass;
    static const PassLayers none{};
    return none;
}

// Every begin of the passes in order, then every end.
std::vector<uint32_t> ExpectedLayers(const std::vector<uint32_t>& passes) {
    std::vector<uint32_t> layers;
    for (uint32_t n : passes) for (uint32_t l : LayersOf(n).begin) layers.push_back(l);
    for (uint32_t n : passes) for (uint32_t l : LayersOf(n).end) layers.push_back(l);
    return layers;
}

void Slot(const GuestImage& image, uint32_t object, uint32_t table, uint32_t slot, uint32_t fake) {
    image.Write<uint32_t>(object, table);
    image.Write<uint32_t>(table + 4 * slot, fake);
}

// The frame side's world with the recording's objects in place and the
// loops' bodies unbound, so that their stand-ins run the real recording.
struct RecordingScene {
    explicit RecordingScene(const SceneOptions& options) : scene(options) {
        guest::UnbindBody(cr::fn::kRecordBegins);
        guest::UnbindBody(cr::fn::kRecordEnds);
        const GuestImage& image = scene.image;
        image.Write<uint32_t>(cr::kRenderOwner, kOwner);
        const uint32_t context =
            scene.race.NewFake("RenderOwner.Context", [](PPCContext& ctx, uint8_t*) { ctx.r3 = kContext; });
        const uint32_t list =
            scene.race.NewFake("RenderContext.List", [](PPCContext& ctx, uint8_t*) { ctx.r3 = kList; });
        const uint32_t queue =
            scene.race.NewFake("RenderContext.Queue", [](PPCContext& ctx, uint8_t*) { ctx.r3 = kQueue; });
        submit = scene.race.NewFake("LayerQueue.Submit");
        Slot(image, kOwner, kOwnerTable, cr::kOwnerContextSlot, context);
        Slot(image, kContext, kContextTable, cr::kContextListSlot, list);
        Slot(image, kContext, kContextTable, cr::kContextQueueSlot, queue);
        Slot(image, kQueue, kQueueTable, cr::kQueueSubmitSlot, submit);
        test_support::WriteCommandList(image, kList, {.storage = kListStorage, .capacity = kListCapacity});
        image.Write<uint32_t>(command_list::kOpenChunkCount, 0);

        for (uint32_t n = 0; n < cp::kCount; ++n) image.Write<uint32_t>(cp::Pass(n) + cp::kNumber, n);
        image.Write<uint32_t>(cps::kMode, 1);
        for (uint32_t i = 0; i < cps::kRenderTargetCount; ++i)
            image.Write<uint32_t>(cps::kTargetWords[i], 0x46000000u + 0x100u * i);
        image.Write<uint32_t>(cps::kTarget1Cube, 0x46000100u);
    }

    struct Submission {
        uint32_t queue, unit, layer;
    };
    std::vector<Submission> Submissions() const {
        std::vector<Submission> out;
        for (const auto& call : scene.fakes.CallsTo(submit))
            out.push_back({static_cast<uint32_t>(call.at_entry.r3), static_cast<uint32_t>(call.at_entry.r4),
                           static_cast<uint32_t>(call.at_entry.r5)});
        return out;
    }

    SceneWorld scene;
    uint32_t submit = 0;
};

struct LogCase {
    const char* name;
    SceneOptions options;
    uint32_t flags;                // the race flags (the split gate's pass)
    std::vector<uint32_t> passes;  // enabled by the view, in pass order
    bool draws;                    // the gate's pass is among them
};

void PrintTo(const LogCase& c, std::ostream* os) { *os << c.name; }

SceneOptions SingleView() { return {.side = Side::kFrame, .origin = 1, .screens = {0}, .kinds = {1, 2, 3}}; }
SceneOptions SplitView() {
    return {.side = Side::kFrame, .origin = 4, .screens = {1, 2}, .kinds = {5, 6, 7, 9, 10, 11}};
}

class LayerLog : public testing::TestWithParam<LogCase> {};

TEST_P(LayerLog, HandsEachEnabledPasssBeginsThenEndsToTheQueueBeforeTheSceneDraws) {
    const LogCase& c = GetParam();
    RecordingScene world(c.options);
    SceneWorld& scene = world.scene;
    scene.view_passes = c.passes;
    scene.race.SetRaceFlags(c.flags);
    scene.SetState(38);
    scene.race.ClearTrace();
    scene.Send(1);

    const auto submissions = world.Submissions();
    std::vector<uint32_t> layers;
    for (const auto& s : submissions) layers.push_back(s.layer);
    EXPECT_EQ(layers, ExpectedLayers(c.passes));
    for (const auto& s : submissions) {
        EXPECT_EQ(s.queue, kQueue);
        EXPECT_GE(s.unit, kListStorage) << "layer " << s.layer;
        EXPECT_LT(s.unit, kListStorage + 2 * 16 * kListCapacity) << "layer " << s.layer;
    }
    for (size_t i = 1; i < submissions.size(); ++i)
        EXPECT_GT(submissions[i].unit, submissions[i - 1].unit) << "units follow one another in the list";
    EXPECT_EQ(scene.Word(command_list::kOpenChunkCount), 0u) << "every chunk closed";

    // The recording comes first; the scene is drawn only through the gate.
    const std::vector<std::string> calls = scene.Calls();
    const auto last_submit = std::find(calls.rbegin(), calls.rend(), "LayerQueue.Submit").base();
    const auto scene_draw = std::find(calls.begin(), calls.end(), "Scene::Draw");
    ASSERT_NE(last_submit, calls.begin()) << "nothing handed to the queue";
    EXPECT_EQ(scene_draw != calls.end(), c.draws);
    if (c.draws) {
        EXPECT_LT(last_submit, scene_draw) << "the last unit is handed before the scene is drawn";
    }
}

INSTANTIATE_TEST_SUITE_P(
    SceneDraw, LayerLog,
    testing::Values(
        LogCase{"SingleViewRecordsItsOffScreenPasses", SingleView(), 0, {0, 3, 4, 10, 11, 12, 19, 20}, true},
        LogCase{"SplitScreenRecordsBothHalvesPasses", SplitView(), 0, {1, 2, 4, 13, 14, 15, 16, 17, 18, 20}, true},
        LogCase{"SplitScreenWithoutItsGatePassStillRecords", SplitView(), 0, {0, 2, 3, 16, 19}, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace scene_test
