// The scenery model's deleting destructor and the model lists' allocations,
// translated, over the title's allocator (the native one off, the title's
// operator new and free recording fakes): Delete frees the model only when
// its flags' bit 0 is set, a list's models reach it through the scenery
// model's class table, and a model whose allocation fails is skipped by
// ModelList::LoadModels, which then counts the models the list holds.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "course_scenery/flags.h"
#include "memory/flags.h"
#include "qel_pch.h"
#include "records/course_scenery.h"
#include "support/course_parts.h"
#include "support/course_scenery_image.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support::course_scenery;
namespace cs = ::course_scenery;
namespace ml = cs::model_list;
namespace cls = cs::classes;
namespace cfn = cs::class_fn;

constexpr uint32_t kList = kRecords + 0x1000;
constexpr uint32_t kTable = kRecords + 0x2000;
constexpr uint32_t kModel = kRecords + 0x3000;
constexpr uint32_t kBlocks = kRecords + 0x10000;  // where the operator new fake hands out models

class ModelDeletes : public ::testing::TestWithParam<ConstantSet> {
protected:
    ModelDeletes() {
        for (uint32_t callee : {cfn::kModelDestruct, cfn::kModelLoad, cfn::kModelUnload, cfn::kOperatorDelete})
            s.Fake(callee);
        // Model::Model gives the model the scenery model's class table, as
        // AreaModel's constructor does.
        s.Fake(cfn::kModelConstruct,
               [](PPCContext& ctx, uint8_t* base) { PPC_STORE_U32(ctx.r3, cls::kSceneryModelTable); });
        s.Fake(cfn::kOperatorNew, [this](PPCContext& ctx, uint8_t*) {
            const uint32_t call = news_++;
            if (failing_.count(call) != 0) {
                ctx.r3 = 0;
                return;
            }
            ctx.r3 = kBlocks + 0x200 * call;
        });
        s.Put(cls::kSceneryModelTable, cfn::kSceneryModelDelete);
        s.PlaceBuilt(cfn::kSceneryModelDelete);
    }
    std::vector<uint32_t> Args(uint32_t callee) const {
        std::vector<uint32_t> out;
        for (const auto& call : s.log.CallsTo(callee)) out.push_back(call.r[0]);
        return out;
    }
    // The models of the list in list order.
    std::vector<uint32_t> Models() const {
        std::vector<uint32_t> models;
        for (uint32_t node = s.image.Read<uint16_t>(kList + ml::kFirst); node != ml::kEnd && models.size() < 100;
             node = s.image.Read<uint16_t>(kList + ml::Next(node))) {
            models.push_back(s.Word(kList + ml::kModels + 4 * s.image.Read<uint16_t>(kList + ml::Slot(node))));
        }
        return models;
    }

    CourseSceneryImage s{GetParam()};
    test_support::ScopedSwitch title_heap_{FLAGS_native_c_runtime_heap_storage_(), false};
    test_support::ScopedSwitch translated_{FLAGS_native_course_scenery_storage_(), false};
    std::set<uint32_t> failing_;  // the operator new calls (from 0) answered 0
    uint32_t news_ = 0;
};

// The destructor always runs, on the model; the free only with bit 0, after
// it; the model comes back in r3 either way.
TEST_P(ModelDeletes, DeleteFreesTheModelOnlyWithFlagBitZero) {
    for (const uint32_t flags : {0u, 1u, 2u, 3u, 0xFFFFFFFEu, 0xFFFFFFFFu}) {
        SCOPED_TRACE(flags);
        s.log.Clear();
        const PPCContext ctx = s.Run(cfn::kSceneryModelDelete, kModel, flags);
        EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kModel);
        EXPECT_EQ(Args(cfn::kModelDestruct), std::vector<uint32_t>{kModel});
        const bool frees = (flags & 1) != 0;
        EXPECT_EQ(Args(cfn::kOperatorDelete), frees ? std::vector<uint32_t>{kModel} : std::vector<uint32_t>{});
        const auto& calls = s.log.Calls();
        ASSERT_EQ(calls.size(), frees ? 2u : 1u);
        EXPECT_EQ(calls[0].callee, cfn::kModelDestruct) << "the destructor runs first";
    }
}

// A list loaded over the title's allocator and unloaded: every model is
// unloaded, then destructed and freed through the scenery model's table.
TEST_P(ModelDeletes, AListsModelsAreDeletedThroughTheSceneryModelsTable) {
    const Part table = [] {
        std::vector<Part> models;
        for (uint32_t m = 0; m < 3; ++m) models.push_back(Part::Words({ListModelWord(0, m)}));
        return Part::Packed("list", models);
    }();
    s.image.WriteBytes(kTable, table.bytes);
    s.Run(cfn::kLoadModels, kList, kTable, table.Size());
    const std::vector<uint32_t> models = Models();
    ASSERT_EQ(models.size(), 3u);
    s.log.Clear();
    s.Run(cfn::kUnloadModels, kList);
    EXPECT_EQ(Args(cfn::kModelUnload), models);
    EXPECT_EQ(Args(cfn::kModelDestruct), models);
    EXPECT_EQ(Args(cfn::kOperatorDelete), models);
}

// qel-fix: a model whose allocation fails is skipped; the entries after it
// still load, each from its own entry, and the count is of the models held.
TEST_P(ModelDeletes, AFailedModelAllocationSkipsThatModel) {
    struct Case {
        const char* name;
        std::set<uint32_t> failing;
    };
    const std::vector<Case> cases = {
        {"none fails", {}},          {"the first fails", {0}},       {"the middle one fails", {1}},
        {"the last fails", {2}},     {"all but one fail", {0, 2}}, {"every one fails", {0, 1, 2}},
    };
    const Part table = [] {
        std::vector<Part> models;
        for (uint32_t m = 0; m < 3; ++m) models.push_back(Part::Words({ListModelWord(0, m)}));
        return Part::Packed("list", models);
    }();
    s.image.WriteBytes(kTable, table.bytes);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s.log.Clear();
        failing_ = c.failing;
        news_ = 0;
        s.Put(kList + ml::kCount, 0xDEADBEEFu);
        s.Run(cfn::kLoadModels, kList, kTable, table.Size());
        std::vector<uint32_t> blocks, entries;
        for (uint32_t j = 0; j < 3; ++j) {
            if (c.failing.count(j) != 0) continue;
            blocks.push_back(kBlocks + 0x200 * j);
            entries.push_back(kTable + table.OffsetOf(j));
        }
        EXPECT_EQ(news_, 3u) << "one allocation per entry";
        EXPECT_EQ(Args(cfn::kModelConstruct), blocks);
        EXPECT_EQ(Args(cfn::kModelLoad), blocks);
        std::vector<uint32_t> loaded;
        for (const auto& call : s.log.CallsTo(cfn::kModelLoad)) loaded.push_back(call.r[1]);
        EXPECT_EQ(loaded, entries);
        EXPECT_EQ(Models(), blocks);
        EXPECT_EQ(s.Word(kList + ml::kCount), static_cast<uint32_t>(blocks.size()));
    }
}

INSTANTIATE_TEST_SUITE_P(BothSets, ModelDeletes, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));

}  // namespace QEL_TEST_UNIT
}  // namespace
