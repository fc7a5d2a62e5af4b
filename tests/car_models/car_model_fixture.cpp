#include "car_models/car_model_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

#include "c_runtime/flags.h"
#include "qel_pch.h"

namespace car_model_fixture {

namespace cm = car_model;
namespace fn = car_model_fn;

namespace {

// The scene without pool-B records: the tests build and link their own.
cs::CarSceneOptions Options(test_support::physics::ConstantSet set, uint32_t mode) {
    cs::CarSceneOptions options;
    options.constants = set;
    options.mode = mode;
    options.pool_b.fill(0);
    options.pool_a.fill(0);
    options.constructors.fill(0);
    return options;
}

// The function at a guest address as the program reaches it: its row of the
// function table.
PPCFunc* TableFunction(uint32_t address) {
    PPCFunc* function = cs::FunctionTableEntry(address);
    if (function == nullptr) ADD_FAILURE() << "no function table row for 0x" << std::hex << address;
    return function;
}

}  // namespace

Scene::Scene(test_support::physics::ConstantSet set, uint32_t mode)
    : memset_translated_(FLAGS_native_c_runtime_storage_(), false),
      scene_(Options(set, mode)),
      image(scene_.image),
      fakes(scene_.fakes) {
    scene_.SetUp();
    // The configuration's copy: the kind word and everything after +16, as
    // the set-up reads them back (the parameter block's own rebuild is the
    // copy's business).
    fakes.BindBody(fn::kConfigCopy, [](PPCContext& ctx, uint8_t* base) {
        const uint32_t d = static_cast<uint32_t>(ctx.r3), s = static_cast<uint32_t>(ctx.r4);
        std::memcpy(base + d, base + s, 4);
        std::memcpy(base + d + 16, base + s + 16, model_config::kUsedEnd - 16);
    });
    fakes.BindBody(fn::kClaimParts);
    fakes.BindBody(fn::kResourceById);
    fakes.BindBody(fn::kMemset, [](PPCContext& ctx, uint8_t* base) {
        for (uint32_t k = 0; k < static_cast<uint32_t>(ctx.r5); ++k)
            base[static_cast<uint32_t>(ctx.r3 + k)] = static_cast<uint8_t>(ctx.r4);
    });
    for (uint32_t kind = 0; kind < kPartKinds; ++kind) fakes.Bind(kReleaseHandlers[kind]);
    // The pools reach kind 7's handlers through the lookup table, which the
    // runtime fills from the function table.
    for (uint32_t handler : {fn::kSetUpB7, fn::kOnClaimedB7}) image.PlaceInLookupTable(handler, TableFunction(handler));
}

std::vector<uint32_t> Scene::BuildCarModels(uint32_t count) {
    PPCFunc* construct = TableFunction(fn::kConstruct);
    std::vector<uint32_t> models;
    for (uint32_t k = 0; k < count; ++k) {
        const uint32_t record = kCarModels + kCarModelStep * k;
        Call(construct, record, List(7));
        models.push_back(record);
    }
    for (uint32_t k = 0; k < count; ++k) image.Write<uint32_t>(models[k] + cm::kIndex, k);
    return models;
}

std::vector<uint32_t> Scene::AddParts(uint32_t kind, const std::vector<uint32_t>& states) {
    std::vector<uint32_t> records;
    for (uint32_t n = 0; n < states.size(); ++n) records.push_back(cs::CarScene::RecordB(kind, n));
    cs::LinkPoolRecords(image, List(kind), records, states, cs::HeadOnlyTable(kind));
    return records;
}

uint32_t Scene::Config(uint32_t kind, uint32_t t, uint32_t variant) {
    const uint32_t config = next_config_;
    next_config_ += 0x2000u;
    image.Write<uint32_t>(config + model_config::kState, kind);
    image.Write<uint32_t>(config + model_config::kParams, t);
    image.Write<uint32_t>(config + model_config::kBlock60 + 44, variant);
    return config;
}

uint32_t Scene::Claim() { return static_cast<uint32_t>(Call(&sub_820C5AB0, kScene, 7).r3); }

PPCContext Scene::SetUp(uint32_t index, uint32_t config) { return Call(&sub_820C5B28, kScene, 7, index, config); }

PPCContext Scene::Release(uint32_t index) { return Call(&sub_820C5C88, kScene, 7, index); }

PPCContext Scene::Call(PPCFunc* function, uint64_t r3, uint64_t r4, uint64_t r5, uint64_t r6) {
    PPCContext ctx = test_support::MakeContext(kEntryR1);
    ctx.r3 = r3;
    ctx.r4 = r4;
    ctx.r5 = r5;
    ctx.r6 = r6;
    ctx.lr = 0x82100004u;
    function(ctx, image.base());
    EXPECT_EQ(static_cast<uint32_t>(ctx.r1), kEntryR1) << "the frame is closed";
    return ctx;
}

}  // namespace car_model_fixture
