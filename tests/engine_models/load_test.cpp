// Loading a model from its file: the small model's description and physical
// blocks against the host model on both constant sets, the model's words, the
// shaders, skeleton and track sets set up, the package list, and the load's
// edge cases as a table.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "host_model.h"
#include "model_fixture.h"
#include "records/resource_package.h"
#include "records/shader_objects.h"
#include "records/skeleton.h"
#include "records/track_sets.h"
#include "support/package_file.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace engine_models_test;

class LoadChecks {
public:
    // The small model loaded: both blocks as the host model builds them, and
    // every model word the build sets.
    static void SmallModel(const std::function<uint32_t(uint32_t)>& word,
                           const test_support::GuestImage& image, const Quantisation& q) {
        const mf::ModelFile file = mf::WriteModelFile(image, kFile, mf::SmallModel());
        HostModel host(image, kFile);
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kModel;
        ctx.r4 = kFile;
        ctx.r5 = 0;
        sub_82596920(ctx, image.base());
        const uint32_t B = word(kModel + model::kDescription);
        const uint32_t D = word(kModel + model::kPhysical);
        ASSERT_NE(B, 0u);
        ASSERT_NE(D, 0u);
        host.Build(B, D, q);
        EXPECT_EQ(FirstDifference(Bytes(image, B, file.description_bytes), host.description), -1);
        EXPECT_EQ(FirstDifference(Bytes(image, D, file.physical_bytes), host.physical), -1);
        const auto field = [&](uint32_t f) { return word(kModel + f); };
        EXPECT_EQ(field(model::kLoaded), B);
        EXPECT_EQ(field(model::kArray20), B + file.arrays[0]);
        EXPECT_EQ(field(model::kArray24), B + file.arrays[1]);
        EXPECT_EQ(field(model::kParts), B + file.parts);
        EXPECT_EQ(field(model::kArray32), B + file.arrays[2]);
        EXPECT_EQ(field(model::kWord4), 0x44440004u);
        EXPECT_EQ(field(model::kNodeCount), 2u);
        EXPECT_EQ(field(model::kPartCount), 2u);
        EXPECT_EQ(field(model::kWord16), 0x16161616u);
        EXPECT_EQ(field(model::kPairCount), 2u);
        EXPECT_EQ(field(model::kPackageList), 0u);
        // The track sets view their blocks in the description block; the
        // skeleton its data.
        const uint32_t sets[5] = {model::kFloat4Tracks, model::kFloatTracks, model::kFloatTracks2, model::kTracks32,
                                  model::kTracks208};
        for (uint32_t k = 0; k < 5; ++k) {
            EXPECT_EQ(field(sets[k] + track_sets::kBlock), B + file.tracks[k]) << "track set " << k;
            EXPECT_NE(field(sets[k] + track_sets::kSlots), 0u) << "track set " << k;
        }
        EXPECT_EQ(field(model::kSkeleton + skeleton::kHeader), B + file.skeleton);
        EXPECT_NE(field(model::kSkeleton + skeleton::kNodeTimes), 0u);
        // The shader pairs: objects and microcode made by the least forms.
        const uint32_t table = field(model::kShaderTable);
        ASSERT_NE(table, 0u);
        const uint32_t sizes[2][2] = {{48, 32}, {64, 16}};
        for (uint32_t pair = 0; pair < 2; ++pair) {
            for (uint32_t pixel = 0; pixel < 2; ++pixel) {
                const uint32_t object = word(table + 16 * pair + 4 * pixel);
                const uint32_t microcode = word(table + 16 * pair + 8 + 4 * pixel);
                ASSERT_NE(object, 0u);
                ASSERT_NE(microcode, 0u);
                namespace so = shader_objects;
                EXPECT_EQ(word(object + (pixel ? so::kPixelMicrocode : so::kVertexMicrocode)), microcode);
                EXPECT_EQ(word(object + (pixel ? so::kPixelMicrocodeSize : so::kVertexMicrocodeSize)),
                          sizes[pair][pixel]);
                for (uint32_t i = 0; i < sizes[pair][pixel]; ++i) {
                    ASSERT_EQ(image.Read<uint8_t>(microcode + i), mf::ShaderByte(pair, pixel != 0, i))
                        << "pair " << pair << " pixel " << pixel << " byte " << i;
                }
            }
        }
    }
};

TEST_F(ModelWorld, SmallModelLoadsAsTheHostModelSaysOnTheScrambledSet) {
    LoadChecks::SmallModel([this](uint32_t a) { return Word(a); }, image_, Constants());
}

TEST_F(PlausibleModelWorld, SmallModelLoadsAsTheHostModelSaysOnThePlausibleSet) {
    LoadChecks::SmallModel([this](uint32_t a) { return Word(a); }, image_, Constants());
}

// The requests: the shader table and each pair's object and microcode, then
// the description block of S bytes, then the physical block of word 68
// bytes (with the physical allocator's arguments).
TEST_F(ModelWorld, LoadAsksForItsBlocksInTheTitlesOrder) {
    const mf::ModelFile file = Write(mf::SmallModel());
    Load();
    const uint32_t object = shader_objects::kObjectSize;
    EXPECT_EQ(requests_, (std::vector<uint32_t>{32, object, 48, object, 32, object, 64, object, 16,
                                                file.description_bytes, file.physical_bytes}));
    const auto physical = fakes_.CallsTo(model::kAllocPhysical);
    ASSERT_EQ(physical.size(), 5u);
    const PPCContext& last = physical.back().at_entry;
    EXPECT_EQ(Low(last.r4), 0u);
    EXPECT_EQ(Low(last.r5), 0xFFFFFFFFu);
    EXPECT_EQ(Low(last.r6), 4u);
    EXPECT_EQ(Low(last.r7), 0x404u);
    EXPECT_EQ(Low(physical[0].at_entry.r6), 32u);  // microcode
    EXPECT_TRUE(prints_.empty());
}

// The edge cases of the load, each a file change and what must follow.
struct EdgeCase {
    std::string name;
    std::function<void(mf::ModelPlan&)> change;
    std::function<void(ModelWorld&, const mf::ModelFile&)> check;
};

class LoadEdges : public ModelWorld, public testing::WithParamInterface<EdgeCase> {
public:
    using ModelWorld::Field;
    using ModelWorld::frees_;
    using ModelWorld::image_;
    using ModelWorld::requests_;
    using ModelWorld::Word;
};

std::string EdgeName(const testing::TestParamInfo<EdgeCase>& info) { return info.param.name; }

const EdgeCase kEdges[] = {
    {"NoPartsAllocatesNoPhysicalBlock",
     [](mf::ModelPlan& plan) { plan.parts.clear(); },
     [](ModelWorld& w, const mf::ModelFile& file) {
         auto& world = static_cast<LoadEdges&>(w);
         EXPECT_EQ(world.Field(model::kPhysical), 0u);
         EXPECT_EQ(world.requests_.back(), file.description_bytes);
         // Nothing relocated: the description block is the file's first S bytes.
         const uint32_t B = world.Field(model::kDescription);
         EXPECT_EQ(FirstDifference(Bytes(world.image_, B, file.description_bytes),
                                   Bytes(world.image_, kFile, file.description_bytes)),
                   -1);
     }},
    {"SkinnedPartRelocatesOnlyItsFirstBufferHeader", [](mf::ModelPlan&) {},
     [](ModelWorld& w, const mf::ModelFile& file) {
         auto& world = static_cast<LoadEdges&>(w);
         const uint32_t part = world.Field(model::kParts) + model::kPartSize;
         const uint32_t D = world.Field(model::kPhysical);
         const uint32_t S = file.description_bytes;
         EXPECT_EQ(world.Word(part + model::kPartData0), D + file.part[1].streams[0]);
         EXPECT_EQ(world.Word(part + model::kPartData1), S + file.part[1].streams[1]);
         EXPECT_EQ(world.Word(part + model::kPartData2), S + file.part[1].streams[2]);
         EXPECT_EQ(world.Word(part + model::kPartBuffer0 + 24), (D + file.part[1].streams[0]) | 3u);
         EXPECT_EQ(world.Word(part + model::kPartBuffer1 + 24), file.part[1].streams[1] | 3u);
         EXPECT_EQ(world.Word(part + model::kPartBuffer2 + 24), file.part[1].streams[2] | 3u);
         // The marks are set on all three.
         for (uint32_t header : {model::kPartBuffer0, model::kPartBuffer1, model::kPartBuffer2})
             EXPECT_EQ(world.Word(part + header + 28) & 0x30000000u, 0x10000000u);
     }},
    {"WrongVersionWordOnlyPrints", [](mf::ModelPlan& plan) { plan.version = 0x00140000u; },
     [](ModelWorld& w, const mf::ModelFile&) {
         auto& world = static_cast<LoadEdges&>(w);
         EXPECT_NE(world.Field(model::kLoaded), 0u);
         EXPECT_NE(world.Field(model::kPhysical), 0u);
     }},
    {"WithoutAnimationWordSetsUpOnlyTheFloat4Tracks", [](mf::ModelPlan& plan) { plan.animated = false; },
     [](ModelWorld& w, const mf::ModelFile& file) {
         auto& world = static_cast<LoadEdges&>(w);
         const uint32_t B = world.Field(model::kDescription);
         EXPECT_EQ(world.Field(model::kFloat4Tracks + track_sets::kBlock), B + file.tracks[0]);
         for (uint32_t set : {model::kFloatTracks, model::kFloatTracks2, model::kTracks32, model::kTracks208})
             EXPECT_EQ(world.Field(set + track_sets::kBlock), 0u) << set;
         EXPECT_EQ(world.Field(model::kSkeleton + skeleton::kHeader), 0u);
     }},
    {"NoShaderPairsMakesNoTable", [](mf::ModelPlan& plan) { plan.shaders.clear(); },
     [](ModelWorld& w, const mf::ModelFile&) {
         auto& world = static_cast<LoadEdges&>(w);
         EXPECT_EQ(world.Field(model::kShaderTable), 0u);
         EXPECT_EQ(world.Field(model::kPairCount), 0u);
         EXPECT_NE(world.Field(model::kLoaded), 0u);
     }},
};

TEST_P(LoadEdges, Holds) {
    mf::ModelPlan plan = mf::SmallModel();
    GetParam().change(plan);
    const mf::ModelFile file = Write(plan);
    Load();
    GetParam().check(*this, file);
}

INSTANTIATE_TEST_SUITE_P(Load, LoadEdges, testing::ValuesIn(kEdges), EdgeName);

// The package: without one the list word stays 0; with one the holder is
// loaded, entry 0 of the list names it and +48 names the list, whatever the
// package's load answered.
TEST_F(ModelWorld, PackageGoesIntoTheModelsPackageList) {
    Write(mf::SmallModel());
    Load();
    EXPECT_EQ(Field(model::kPackageList), 0u);

    const uint32_t magics[] = {resource_package::kMagic, 0x12345678u};
    for (uint32_t magic : magics) {
        SCOPED_TRACE(magic);
        test_support::WritePackageFile(image_, kPackageFile, {{"TX2D", "t", std::vector<uint32_t>(13, 0)}}, 64, magic);
        Load(kFile, kPackageFile);
        EXPECT_EQ(Field(model::kPackageList), kModel + model::kPackages);
        const uint32_t array = Field(model::kPackages + 8);
        EXPECT_EQ(Word(array), kModel + model::kPackage);
        EXPECT_EQ(Field(model::kPackage + resource_package::kHeaderBlock) != 0, magic == resource_package::kMagic);
    }
}

// The eight accessors on the loaded small model, by their registers.
TEST_F(ModelWorld, PartAccessorsAnswerFromTheParts) {
    const mf::ModelFile file = Write(mf::SmallModel());
    Load();
    const uint32_t B = Field(model::kDescription);
    const uint32_t D = Field(model::kPhysical);
    const uint32_t S = file.description_bytes;
    const auto r3 = [&](PPCFunc* f, std::initializer_list<uint32_t> args) {
        std::vector<uint32_t> all{kModel};
        all.insert(all.end(), args);
        PPCContext ctx = test_support::MakeContext();
        uint64_t* regs[] = {&ctx.r3, &ctx.r4, &ctx.r5, &ctx.r6};
        for (size_t i = 0; i < all.size(); ++i) *regs[i] = all[i];
        f(ctx, image_.base());
        return Low(ctx.r3);
    };
    const uint32_t meshes0 = B + file.part[0].meshes;
    const uint32_t meshes1 = B + file.part[1].meshes;
    struct Row {
        const char* what;
        uint32_t got, want;
    } rows[] = {
        {"PartWord268 part 0", r3(&sub_82594A78, {0}), 64},
        {"PartWord284 part 1", r3(&sub_82594AA8, {1}), 64},
        {"PartWord388 part 0", r3(&sub_82594A60, {0}), D + file.part[0].streams[1]},
        {"PartWord392 part 0", r3(&sub_82594A90, {0}), D + file.part[0].streams[2]},
        {"PartWord388 skinned part", r3(&sub_82594A60, {1}), S + file.part[1].streams[1]},
        {"PartMeshCount part 0", r3(&sub_82594AC0, {0}), 3},
        {"PartMeshCount part 1", r3(&sub_82594AC0, {1}), 1},
        {"PartMeshWord list 0", r3(&sub_82594AD8, {0, 0}), 2},
        {"PartMeshWord list 1", r3(&sub_82594AD8, {0, 1}), 1},
        {"PartMeshWord any other list is list 1", r3(&sub_82594AD8, {0, 0x100}), 1},
        {"PartMeshEntryAt 2", r3(&sub_82594B00, {0, 2}), meshes0 + 16 + 2 * 512},
        {"PartMeshEntryAt part 1", r3(&sub_82594B00, {1, 0}), meshes1 + 16},
        {"PartMeshEntry list 0 index 1", r3(&sub_82594B20, {0, 0, 1}), meshes0 + 16 + 512},
        {"PartMeshEntry list 1 index 0 follows list 0", r3(&sub_82594B20, {0, 1, 0}), meshes0 + 16 + 2 * 512},
        {"PartMeshEntry list 1 index 0 of part 1 (empty list 0 count 1)", r3(&sub_82594B20, {1, 1, 0}),
         meshes1 + 16 + 512},
    };
    for (const Row& row : rows) EXPECT_EQ(row.got, row.want) << row.what;
}

// A model file with a named node table: once loaded, the model's node table
// holds each node's part index and its part records their names, and a model
// part binds by name through them (a-z folded, the node without a part
// skipped, of two parts of one name the first node's winning); a part no
// node names binds to nothing. The model part lies at the top of the window.
TEST_F(ModelWorld, NamedNodeTableBindsModelPartsByTheirPartsNames) {
    mf::ModelPlan plan;
    for (const char* name : {"WHEEL_A", "WHEEL_B", "LAMP_X", "LAMP_X"}) plan.parts.push_back({.name = name});
    plan.node_parts = {-1, 2, 0, 3};
    const mf::ModelFile file = Write(plan);
    Load();
    const uint32_t B = Field(model::kDescription);
    ASSERT_NE(B, 0u);
    EXPECT_EQ(Field(model::kNodeCount), 4u);
    EXPECT_EQ(Field(model::kArray24), B + file.arrays[1]);
    for (uint32_t i = 0; i < plan.node_parts.size(); ++i)
        EXPECT_EQ(image_.Read<uint32_t>(B + file.arrays[1] + 192 * i + 40), static_cast<uint32_t>(plan.node_parts[i]))
            << "node " << i;
    constexpr uint32_t kPart = 0xFFFFFF10u;  // a 240-byte model part ending at 2^32
    struct Case {
        const char* name;
        uint32_t bound;
        int32_t index;
    } cases[] = {{"lamp_x", 1, 2}, {"wheel_a", 1, 0}, {"wheel_b", 0, -1}, {"LAMP_", 0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (uint32_t i = 0; i < 240; i += 4) image_.Write<uint32_t>(kPart + i, 0);
        for (uint32_t k = 0;; ++k) {
            image_.Write<uint8_t>(kPart + 192 + k, static_cast<uint8_t>(c.name[k]));
            if (c.name[k] == 0) break;
        }
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kPart;
        ctx.r4 = kModel;
        sub_820CEB30(ctx, image_.base());  // ModelPart::BindToNode
        EXPECT_EQ(Low(ctx.r3), c.bound);
        EXPECT_EQ(image_.Read<uint32_t>(kPart + 4), c.bound ? kModel : 0u);
        EXPECT_EQ(static_cast<int32_t>(image_.Read<uint32_t>(kPart + 228)), c.index);
        const uint32_t record = c.index < 0 ? 0u : Field(model::kParts) + 544 * static_cast<uint32_t>(c.index);
        EXPECT_EQ(image_.Read<uint32_t>(kPart + 8), record);
    }
}

// The unload gives every block back (deferred), zeroes the loaded words and
// keeps the skeleton and track sets; the destructor releases the track sets
// from the last to the first.
TEST_F(ModelWorld, UnloadFreesEveryBlockAndTheDestructorReleasesTheSetsInReverse) {
    Write(mf::SmallModel());
    Load();
    const uint32_t B = Field(model::kDescription), D = Field(model::kPhysical), table = Field(model::kShaderTable);
    std::vector<uint32_t> expected{B, D};
    for (uint32_t k = 0; k < 8; ++k) expected.push_back(Word(table + 4 * k));
    expected.push_back(table);
    const uint32_t float4_slots = Field(model::kFloat4Tracks + track_sets::kSlots);
    frees_.clear();
    Run(&sub_82594970, {kModel});
    EXPECT_EQ(frees_, expected);
    for (uint32_t field : model::kUnloadZeroed) EXPECT_EQ(Field(field), 0u) << field;
    EXPECT_EQ(Field(model::kFloat4Tracks + track_sets::kSlots), float4_slots);

    std::vector<uint32_t> slots;
    for (const model::TrackSetRelease& set : model::kTrackSetReleases) {
        const uint32_t first = Field(set.offset + track_sets::kSlots);
        slots.push_back(set.array ? first - track_sets::kArrayHeader : first);
    }
    heap_.calls.clear();
    Run(&sub_825968D0, {kModel, 1});
    std::vector<uint32_t> released = heap_.Releases();
    ASSERT_GE(released.size(), slots.size() + 1);
    EXPECT_EQ(std::vector<uint32_t>(released.begin(), released.begin() + slots.size()), slots);
    EXPECT_EQ(released.back(), kModel) << "the deleting destructor frees the model last";
    EXPECT_EQ(Field(model::kVtable), model::kEngineVtable);

    // Without bit 0 the model is not freed.
    Run(&sub_825948C0, {kSecondModel});
    heap_.calls.clear();
    Run(&sub_825968D0, {kSecondModel, 2});
    for (uint32_t block : heap_.Releases()) EXPECT_NE(block, kSecondModel);
}

// The constructor: the class table, a package list of 64 entries of 0, the
// loaded words 0 over a pattern.
TEST_F(ModelWorld, ConstructorZeroesTheLoadedWordsAndBuildsItsMembers) {
    for (uint32_t k = 0; k < model::kSize; k += 4) image_.Write<uint32_t>(kSecondModel + k, 0xC0C0C0C0u);
    const PPCContext ctx = Run(&sub_825948C0, {kSecondModel});
    EXPECT_EQ(Low(ctx.r3), kSecondModel);
    EXPECT_EQ(Field(model::kVtable, kSecondModel), model::kEngineVtable);
    for (uint32_t field : model::kConstructZeroed) EXPECT_EQ(Field(field, kSecondModel), 0u) << field;
    EXPECT_EQ(Field(model::kArray20, kSecondModel), 0xC0C0C0C0u) << "not the constructor's";
    const uint32_t first = Field(model::kPackages + 8, kSecondModel);
    EXPECT_EQ(Field(model::kPackages + 16, kSecondModel) - first, 4u * model::kPackageCapacity);
    for (uint32_t k = 0; k < model::kPackageCapacity; ++k) EXPECT_EQ(Word(first + 4 * k), 0u);
    for (uint32_t set : model::kTrackSetOffsets) EXPECT_EQ(Field(set + track_sets::kBlock, kSecondModel), 0u);
    EXPECT_EQ(Field(model::kSkeleton + skeleton::kVtable, kSecondModel), skeleton::kSkeletonVtable);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
