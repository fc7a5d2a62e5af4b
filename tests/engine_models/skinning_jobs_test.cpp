// The model's skin and morph jobs: Model::PrepareSkinJob's words and clamps,
// a target of another vertex count reported and used, Model::SkinPart and
// Model::SkinPartBones at once (handle 0, no command 22) and through a job
// queue (the handle in the weight table, command 22 queued with the blend
// wait's bucket word and K34), the parts they leave alone, the blend wait on
// a full list, and the game core's skinning job running both kinds.
#include "command_list/list_record.h"
#include "skinning_world.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace skinning_test;
namespace fm = frame_memory;

constexpr uint32_t kBase = 2;  // the base part's index
constexpr uint32_t kTargetIndexes = kScratch + 0x00090000u;
constexpr uint32_t kTargetWeights = kScratch + 0x00090100u;
constexpr uint32_t kVertices = 5;
constexpr uint32_t kHandle = 0x00C0FFEEu;
constexpr uint32_t kBucketWord = 0x0BADB004u;
constexpr uint32_t kPattern = 0xA5A5A5A5u;

uint32_t RoundedTo128(uint32_t n) { return (n + 127u) & ~127u; }

// A model whose part kBase has source blocks of stream-2 code `code` (6, 7 or
// 8) and a weight table, and parts 3 to 9 as its morph targets.
class MorphModel : public SkinningWorld {
public:
    explicit MorphModel(uint32_t code = sk::kCodeOneDirection, uint32_t targets = 2)
        : d_(MakeMorphData(code * 3 + targets, code, kVertices, targets)) {
        const uint32_t n2 = MorphSecondVectors(code);
        WriteSourceBlock(Block(0), kVertices, sk::kCodePoint, 16 * kVertices, d_.base1);
        WriteSourceBlock(Block(1), kVertices, code, 16 * n2 * kVertices, d_.base2);
        WriteWeightTable(kVertices);
        WritePart(kBase, Block(0), Block(1), kWeightTable, 0);
        for (uint32_t i = 0; i < 7; ++i) {
            const std::vector<Vec> data = i < targets ? d_.targets1[i] : std::vector<Vec>(kVertices);
            WriteSourceBlock(Block(2 + 2 * i), kVertices, sk::kCodePoint, 16 * kVertices, data);
            WriteSourceBlock(Block(3 + 2 * i), kVertices, code, 16 * n2 * kVertices, {});
            WritePart(3 + i, Block(2 + 2 * i), Block(3 + 2 * i), 0, 0);
            image_.Write<uint32_t>(kTargetIndexes + 4 * i, 3 + i);
            image_.Write<uint32_t>(kTargetWeights + 4 * i, i < targets ? d_.weights[i] : W(0.5f + i));
        }
        image_.Write<uint32_t>(model::kBucketBlendWait, kBucketWord);
        Fill(ListStorage(), 0x400, kPattern);
        Fill(kFrameArea, 0x1000, kFill);
        Fill(kJob, mj::kSize + 4, 0x66666666u);
    }
    static uint32_t ListStorage() { return test_support::kListStorage; }

    // What the preparation leaves as each target's stream-2 data: the base's.
    MorphData Prepared() const {
        MorphData p = d_;
        for (auto& t : p.targets2) t = p.base2;
        return p;
    }
    void Prepare(uint32_t count) { Call(&sub_82594C18, {kModel, kJob, kBase, kTargetIndexes, kTargetWeights, count}); }

    MorphData d_;
};

// The preparation's words: the base's data and codes, and for each target
// filled its stream-1 data, the base's own stream-2 data (the title's words:
// the normals never morph) and its weight; a count of 8 or more (unsigned)
// fills 7, and the words of targets not filled keep what they held.
TEST(PrepareSkinJob, FillsAtMostSevenTargetsAndTheBaseWords) {
    const std::pair<uint32_t, uint32_t> counts[] = {{0, 0}, {1, 1}, {7, 7}, {8, 7}, {9, 7}, {0xFFFFFFFFu, 7}};
    for (const auto& [count, filled] : counts) {
        MorphModel world(sk::kCodeOneDirection, 7);
        world.Prepare(count);
        SCOPED_TRACE(count);
        EXPECT_EQ(world.Word(kJob + mj::kBase1), SkinningWorld::Block(0) + 16);
        EXPECT_EQ(world.Word(kJob + mj::kBase2), SkinningWorld::Block(1) + 16);
        EXPECT_EQ(world.Word(kJob + mj::kTargetCount), filled);
        EXPECT_EQ(world.Word(kJob + mj::kVertices), kVertices);
        EXPECT_EQ(world.Word(kJob + mj::kCode), sk::kCodeOneDirection);
        EXPECT_EQ(world.Word(kJob + mj::kDestination1), 0x66666666u);
        for (uint32_t i = 0; i < 7; ++i) {
            const bool in = i < filled;
            EXPECT_EQ(world.Word(kJob + mj::kTargets1 + 4 * i),
                      in ? SkinningWorld::Block(2 + 2 * i) + 16 : 0x66666666u);
            EXPECT_EQ(world.Word(kJob + mj::kTargets2 + 4 * i), in ? SkinningWorld::Block(1) + 16 : 0x66666666u);
            EXPECT_EQ(world.Word(kJob + mj::kWeights + 4 * i), in ? world.Word(kTargetWeights + 4 * i) : 0x66666666u);
        }
        EXPECT_EQ(world.fakes_.CallCount(kEnginePrint), 0u);
    }
}

// A target of four vertices against a base of five is reported once with
// both counts, and still morphed over five.
TEST(PrepareSkinJob, ATargetOfAnotherVertexCountIsReportedAndUsed) {
    MorphModel world(sk::kCodeOneDirection, 2);
    world.image_.Write<uint32_t>(SkinningWorld::Block(4) + model::kSourceVertices, 4);
    world.Prepare(2);
    const std::vector<test_support::RecordedCall> prints = world.fakes_.CallsTo(kEnginePrint);
    ASSERT_EQ(prints.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(prints[0].at_entry.r3), model::kMorphCountText);
    EXPECT_EQ(static_cast<uint32_t>(prints[0].at_entry.r4), kVertices);
    EXPECT_EQ(static_cast<uint32_t>(prints[0].at_entry.r5), 4u);
    EXPECT_EQ(world.Word(kJob + mj::kTargets1 + 4), SkinningWorld::Block(4) + 16);

    world.Call(&sub_82594D10, {0, kJob, kOut1, kOut2});  // Skinning::RunPart
    EXPECT_EQ(world.Word(kJob + mj::kDestination1), kOut1);
    EXPECT_EQ(world.Word(kJob + mj::kDestination2), kOut2);
    const SkinResult expected = HostMorph(world.Prepared(), world.K34());
    EXPECT_EQ(world.ReadVecs(kOut1, kVertices), expected.out1);
    EXPECT_EQ(world.ReadVecs(kOut2, kVertices), expected.out2);
    EXPECT_EQ(expected.out2, world.d_.base2) << "the base's own stream-2 data adds nothing";
}

struct PathCase {
    const char* name;
    bool bones;   // Model::SkinPartBones, else Model::SkinPart
    bool queued;  // a job queue installed
};

class SkinPathTest : public testing::TestWithParam<PathCase> {};

// At once: the buffers from the frame's vertex memory, the results in them,
// handle 0 and nothing recorded. Queued: the queue gets the job, the buffers
// keep what they held, the weight table the handle, and one command 22 goes
// to the draw queue in the blend wait's bucket at K34.
TEST_P(SkinPathTest, AtOnceOrThroughTheQueue) {
    const PathCase& c = GetParam();
    MorphModel world(sk::kCodeOneDirection, 2);
    SkinData skin = MakeSkinData(17, sk::kCodePoint, sk::kCodeOneDirection, kVertices, {1, 2, 4, 0, 3});
    std::vector<uint32_t> submitted_job;
    if (c.queued) {
        world.InstallJobQueue(
            c.bones ? model::kSkinQueue : model::kMorphQueue, kHandle, [&](PPCContext& ctx, uint8_t* base) {
                for (uint32_t i = 0; i < (c.bones ? sj::kSize : mj::kSize); i += 4)
                    submitted_job.push_back(guest::load_be<uint32_t>(base, static_cast<uint32_t>(ctx.r4) + i));
                ctx.r3 = kHandle;
            });
    }
    if (c.bones) {
        world.WriteSkinInputs(skin, SkinningWorld::Block(0) + 16, SkinningWorld::Block(1) + 16);
        world.image_.Write<uint32_t>(SkinningWorld::Part(kBase) + model::kPartKind, model::kKindSkinned);
        world.Call(&sub_82594FD0, {kModel, kPalette, 0x5EC0D000u, kBase});
    } else {
        world.Prepare(2);
        world.Call(&sub_82595110, {kModel, kJob, kBase});
    }
    const uint32_t part = SkinningWorld::Part(kBase);
    EXPECT_EQ(world.Word(part + model::kPartSkinned1), fm::HeaderAt(0, 0));
    EXPECT_EQ(world.Word(part + model::kPartSkinnedData1), kFrameArea);
    EXPECT_EQ(world.Word(part + model::kPartSkinned2), fm::HeaderAt(0, 1));
    EXPECT_EQ(world.Word(part + model::kPartSkinnedData2), kFrameArea + RoundedTo128(16 * kVertices));
    EXPECT_EQ(world.Word(part + model::kPartKind), model::kKindSkinned);
    const uint32_t out1 = kFrameArea, out2 = kFrameArea + RoundedTo128(16 * kVertices);
    if (!c.bones) {
        EXPECT_EQ(world.Word(kJob + mj::kDestination1), out1);
        EXPECT_EQ(world.Word(kJob + mj::kDestination2), out2);
    }

    const uint32_t handle = world.Word(kWeightTable + model::kWeightWait);
    const std::vector<test_support::RecordedCall> queued = world.fakes_.CallsTo(kDrawQueueAdd);
    if (!c.queued) {
        EXPECT_EQ(handle, 0u);
        EXPECT_TRUE(queued.empty());
        EXPECT_EQ(world.Word(world.list_ + command_list::kUsed), 0u) << "no slot reserved";
        const SkinResult expected = c.bones ? HostSkin(skin, world.K()) : HostMorph(world.Prepared(), world.K34());
        EXPECT_EQ(world.ReadVecs(out1, kVertices), expected.out1);
        EXPECT_EQ(world.ReadVecs(out2, kVertices), expected.out2);
        return;
    }
    EXPECT_EQ(handle, kHandle);
    EXPECT_EQ(world.Word(out1), kFill) << "the queue's job, not run here";
    ASSERT_FALSE(submitted_job.empty());
    if (c.bones) {
        const std::vector<uint32_t> want = {kCounts,        kRecords,
                                            kBones,         SkinningWorld::Block(0) + 16,
                                            out1,           SkinningWorld::Block(1) + 16,
                                            out2,           kPalette,
                                            0x5EC0D000u,    kVertices,
                                            sk::kCodePoint, sk::kCodeOneDirection};
        EXPECT_EQ(submitted_job, want);
    } else {
        EXPECT_EQ(submitted_job[2], out1);
        EXPECT_EQ(submitted_job[3], out2);
        EXPECT_EQ(static_cast<uint32_t>(world.fakes_.CallsTo(kJobSubmit)[0].at_entry.r4), kJob);
    }
    ASSERT_EQ(queued.size(), 1u);
    const PPCContext& at = queued[0].at_entry;
    const uint32_t item = static_cast<uint32_t>(at.r4);
    EXPECT_EQ(static_cast<uint32_t>(at.r3), world.draw_queue_);
    EXPECT_EQ(static_cast<uint32_t>(at.r5), kBucketWord);
    EXPECT_EQ(std::bit_cast<uint64_t>(at.f1), std::bit_cast<uint64_t>(static_cast<double>(F(world.K34()))));
    ASSERT_EQ(item, MorphModel::ListStorage());
    const uint32_t kind_word = (kPattern & 0xFFFF0000u) | sk::kWaitNodeKind;
    const std::vector<uint32_t> slots = {kind_word,
                                         item + 16,
                                         kPattern,
                                         kPattern,  // the item: kind 4, the command's slot
                                         sk::kWaitCommand,
                                         1,
                                         0,
                                         kPattern,  // command 22
                                         kPattern,
                                         kHandle,
                                         sk::kWaitItemFlag,
                                         kPattern,  // {-, handle, 1}
                                         command_list::kEndCommand,
                                         0,
                                         0,
                                         kPattern,  // the end
                                         kPattern,
                                         kPattern,
                                         kPattern,
                                         kPattern};
    for (uint32_t i = 0; i < slots.size(); ++i) EXPECT_EQ(world.Word(item + 4 * i), slots[i]) << "word " << i;
    EXPECT_EQ(world.Word(command_list::kOpenChunkCount), 0u) << "the chunk is closed";
}

const PathCase kPaths[] = {
    {"SkinPartAtOnce", false, false},
    {"SkinPartQueued", false, true},
    {"SkinPartBonesAtOnce", true, false},
    {"SkinPartBonesQueued", true, true},
};

INSTANTIATE_TEST_SUITE_P(Paths, SkinPathTest, testing::ValuesIn(kPaths),
                         [](const testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

// Model::SkinPartBones on a part whose kind is not 1 does nothing.
TEST(SkinPartBones, APartOfAnotherKindIsLeftAlone) {
    for (uint32_t kind : {0u, 2u, 0xFFFFFFFFu}) {
        MorphModel world;
        world.image_.Write<uint32_t>(SkinningWorld::Part(kBase) + model::kPartKind, kind);
        world.Call(&sub_82594FD0, {kModel, kPalette, 0, kBase});
        for (uint32_t at = model::kPartSkinned1; at <= model::kPartSkinnedData2; at += 4)
            EXPECT_EQ(world.Word(SkinningWorld::Part(kBase) + at), 0x77777777u) << kind;
        EXPECT_EQ(world.Word(fm::kHeadersUsed), 0u) << kind;
        EXPECT_EQ(world.Word(kWeightTable + model::kWeightWait), 0x99999999u) << kind;
        EXPECT_EQ(world.Word(kFrameArea), kFill) << kind;
    }
}

// Stream-1 codes 9 and 10 never take a stream-2 buffer, whatever the second
// block's size; the blend writes stream 1 alone.
TEST(SkinPartBones, CodesNineAndTenTakeNoStreamTwoBuffer) {
    for (uint32_t code : {sk::kCodePointDirection, sk::kCodePointTwoDirections}) {
        MorphModel world;
        const SkinData skin = MakeSkinData(code, code, sk::kCodeOneDirection, kVertices, {1, 2, 3, 4, 1});
        const uint32_t bytes = 16 * FirstVectors(code) * kVertices;
        world.WriteSourceBlock(SkinningWorld::Block(0), kVertices, code, bytes, skin.source1);
        world.WriteSkinInputs(skin, SkinningWorld::Block(0) + 16, SkinningWorld::Block(1) + 16);
        world.image_.Write<uint32_t>(SkinningWorld::Part(kBase) + model::kPartKind, model::kKindSkinned);
        world.Call(&sub_82594FD0, {kModel, kPalette, 0, kBase});
        const uint32_t part = SkinningWorld::Part(kBase);
        EXPECT_EQ(world.Word(part + model::kPartSkinnedData2), 0u) << code;
        EXPECT_EQ(world.Word(part + model::kPartSkinned2), 0x77777777u) << code;
        EXPECT_EQ(world.Word(fm::kHeadersUsed), 1u) << code;
        EXPECT_EQ(world.ReadVecs(kFrameArea, skin.source1.size()), HostSkin(skin, world.K()).out1) << code;
    }
}

// A part of kind 1 without a weight table (a morphed part) is not skinned:
// no buffer is taken and nothing is blended from the bottom of guest memory.
TEST(SkinPartBones, APartWithoutAWeightTableIsLeftAlone) {
    MorphModel world;
    world.WritePart(kBase, SkinningWorld::Block(0), SkinningWorld::Block(1), 0, model::kKindSkinned);
    world.Fill(0, 0x40, 0);
    world.Call(&sub_82594FD0, {kModel, kPalette, 0, kBase});
    EXPECT_EQ(world.Word(fm::kHeadersUsed), 0u);
    EXPECT_EQ(world.Word(SkinningWorld::Part(kBase) + model::kPartSkinnedData1), 0x77777777u);
    EXPECT_EQ(world.Word(20), 0u);
}

// A morphed part without a weight table keeps no handle, queued or not, and
// nothing is written at guest address 20.
TEST(SkinPart, APartWithoutAWeightTableKeepsNoHandle) {
    for (bool queued : {false, true}) {
        MorphModel world;
        world.WritePart(kBase, SkinningWorld::Block(0), SkinningWorld::Block(1), 0, 0);
        if (queued) world.InstallJobQueue(model::kMorphQueue, kHandle);
        world.Fill(0, 0x40, 0x3C3C3C3Cu);
        world.Prepare(2);
        world.Call(&sub_82595110, {kModel, kJob, kBase});
        for (uint32_t i = 0; i < 0x40; i += 4) EXPECT_EQ(world.Word(i), 0x3C3C3C3Cu) << queued << " guest " << i;
        EXPECT_EQ(world.Word(SkinningWorld::Part(kBase) + model::kPartKind), model::kKindSkinned);
        EXPECT_EQ(world.fakes_.CallsTo(kDrawQueueAdd).size(), queued ? 1u : 0u);
    }
}

// The blend wait on a list with room for fewer than its four slots records
// nothing at guest address 0 and queues nothing; with four it queues the wait.
TEST(RecordBlendFence, AFullListQueuesNothing) {
    for (uint32_t room = 0; room <= 4; ++room) {
        MorphModel world;
        test_support::ListLayout layout;
        layout.capacity = room + 1;  // the list hands out fewer slots than its capacity
        world.list_ = test_support::WriteRenderQueue(world.image_, test_support::kRenderQueue, layout);
        world.image_.Write<uint32_t>(model::kDrawQueue, world.draw_queue_);
        world.Fill(0, 0x40, 0x3C3C3C3Cu);
        world.Call(&sub_82594E88, {kModel, kHandle});
        for (uint32_t i = 0; i < 0x40; i += 4) ASSERT_EQ(world.Word(i), 0x3C3C3C3Cu) << room << " guest " << i;
        EXPECT_EQ(world.fakes_.CallsTo(kDrawQueueAdd).size(), room == 4 ? 1u : 0u) << room;
        EXPECT_EQ(world.Word(command_list::kOpenChunkCount), 0u) << room;
    }
}

// The game core's skinning job runs the real routines on its own record: a
// SkinJob at +8 with kind 0, a MorphJob at +56 otherwise.
TEST(SkinningJobRun, BothKindsRunTheRealRoutines) {
    constexpr uint32_t kCoreJob = kScratch + 0x000A0000u;
    {
        SkinningWorld world;
        const SkinData d = MakeSkinData(91, sk::kCodePoint, sk::kCodeTwoDirections, 4, {4, 1, 0, 2});
        world.WriteSkinInputs(d, SkinningWorld::Block(0), SkinningWorld::Block(1));
        world.WriteSkinJob(kCoreJob + 8, d, SkinningWorld::Block(0), SkinningWorld::Block(1), kOut1, kOut2);
        world.image_.Write<uint32_t>(kCoreJob + 220, 0);
        world.Call(&sub_820AC998, {kCoreJob});
        const SkinResult expected = HostSkin(d, world.K());
        EXPECT_EQ(world.ReadVecs(kOut1, 4), expected.out1);
        EXPECT_EQ(world.ReadVecs(kOut2, 8), expected.out2);
    }
    {
        SkinningWorld world;
        const MorphData d = MakeMorphData(92, sk::kCodeTwoDirections, 4, 3);
        world.WriteMorphJob(kCoreJob + 56, d, kOut1, kOut2);
        world.image_.Write<uint32_t>(kCoreJob + 220, 1);
        world.Call(&sub_820AC998, {kCoreJob});
        const SkinResult expected = HostMorph(d, world.K34());
        EXPECT_EQ(world.ReadVecs(kOut1, 4), expected.out1);
        EXPECT_EQ(world.ReadVecs(kOut2, 8), expected.out2);
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
