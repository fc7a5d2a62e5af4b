/*
 * Lays out a guest memory image for the car model tests and runs guest functions against it. The
 * constructor writes the scene, sound and bank tables and binds the fakes, so it has to finish
 * before a model is built or a call is made. Car models come next, then claims, set-ups and
 * releases, all of which go through Call with kScene and pool list 7. Part records and
 * configurations are taken from two advancing addresses, so successive ones do not overlap.
 */
#include "car_models/car_model_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

#include "c_runtime/flags.h"
#include "qel_pch.h"
#include "records/race_scene.h"

namespace car_model_fixture {

namespace cm = car_model;
namespace fn = car_model_fn;
namespace snd = car_sound;

namespace {

// The function at a guest address as the program reaches it: its row of the
// function table.
PPCFunc* TableFunction(uint32_t address) {
    for (const PPCFuncMapping* row = qel::kFunctionTable; row->host != nullptr; ++row)
        if (row->guest == address) return row->host;
    // ADD_FAILURE marks the test failed without stopping it, so the caller still receives the null
    // below.
    ADD_FAILURE() << "no function table row for 0x" << std::hex << address;
    return nullptr;
}

}  // namespace

Scene::Scene(test_support::physics::ConstantSet set, uint32_t mode)
    : memset_translated_(FLAGS_native_c_runtime_storage_(), false) {
    test_support::physics::WriteTitleConstants(image, set);
    image.Write<uint32_t>(sc::kSceneGlobal, kScene);
    image.Write<uint32_t>(kScene + scene_record::kMode, mode);
    // Zero lets the set-up prepare a sound slot; the skip test overwrites this word with
    // kSkipValue afterwards.
    image.Write<uint32_t>(snd::kSkipWord, 0);
    // The car audio task's buffers and the context words it hands out.
    for (uint32_t i = 0; i < snd::kEntries; ++i) {
        image.Write<uint32_t>(snd::kFirstBuffers + 4 * i, FirstBuffer(i));
        image.Write<uint32_t>(snd::kSecondBuffers + 4 * i, SecondBuffer(i));
        image.Write<uint32_t>(snd::kCallbackContexts + 4 * i, 0xA0D10000u + i);
    }
    // The bank table: rows of (P1, P2, two unread words), each list five ids.
    for (uint32_t w = 0; w < kBankRows; ++w) {
        const uint32_t row = snd::kBankTable + snd::kBankRowSize * w;
        for (uint32_t list = 0; list < 2; ++list) {
            // Lists lie 0x40 bytes apart and hold 20 bytes of ids, so none overlap: row 17's list
            // 1 is number 35, at kIdLists + 0x8C0, and its entry 3 holds 0x1D011103.
            const uint32_t ids = kIdLists + 0x40u * (2 * w + list);
            image.Write<uint32_t>(row + 4 * list, ids);
            for (uint32_t e = 0; e < 5; ++e) image.Write<uint32_t>(ids + 4 * e, BankId(w, list, e));
        }
        image.Write<uint32_t>(row + 8, 0xDEAD0008u);
        image.Write<uint32_t>(row + 12, 0xDEAD000Cu);
    }

    // The configuration's copy: the kind word and everything after +16, as
    // the set-up reads them back (the parameter block's own rebuild is the
    // copy's business).
    fakes.BindBody(fn::kConfigCopy, [](PPCContext& ctx, uint8_t* base) {
        const uint32_t d = static_cast<uint32_t>(ctx.r3), s = static_cast<uint32_t>(ctx.r4);
        std::memcpy(base + d, base + s, 4);
        // Bytes 4 to 15 of the destination stay as they were.
        std::memcpy(base + d + 16, base + s + 16, model_config::kUsedEnd - 16);
    });
    fakes.BindBody(fn::kClaimParts);
    fakes.BindBody(fn::kResourceById);
    fakes.BindBody(fn::kMemset, [](PPCContext& ctx, uint8_t* base) {
        // The address is cut to 32 bits after adding k, so a fill wraps as guest addresses do.
        for (uint32_t k = 0; k < static_cast<uint32_t>(ctx.r5); ++k)
            base[static_cast<uint32_t>(ctx.r3 + k)] = static_cast<uint8_t>(ctx.r4);
    });
    for (uint32_t kind = 0; kind < kPartKinds; ++kind) fakes.Bind(kReleaseHandlers[kind]);
    // The pools reach kind 7's handlers through the lookup table, which the
    // runtime fills from the function table.
    for (uint32_t handler : {fn::kSetUpB7, fn::kOnClaimedB7}) image.PlaceInLookupTable(handler, TableFunction(handler));
}

// Addresses and numbers restart at the first record on each call, so a second call on the same
// scene would construct over the first models.
std::vector<uint32_t> Scene::BuildCarModels(uint32_t count) {
    PPCFunc* construct = TableFunction(fn::kConstruct);
    std::vector<uint32_t> models;
    for (uint32_t k = 0; k < count; ++k) {
        const uint32_t record = kCarModels + kCarModelStep * k;
        Call(construct, record, List(7));
        models.push_back(record);
    }
    // Numbering follows construction because the constructor sets the index to -1.
    for (uint32_t k = 0; k < count; ++k) image.Write<uint32_t>(models[k] + cm::kIndex, k);
    return models;
}

// Head, tail and count are overwritten, not extended, so one call must supply all the records of a
// kind. States {3, 3, 3} give records numbered 0, 1 and 2 with a count of 3.
std::vector<uint32_t> Scene::AddParts(uint32_t kind, const std::vector<uint32_t>& states) {
    const uint32_t list = List(kind);
    std::vector<uint32_t> records;
    for (uint32_t state : states) {
        const uint32_t record = next_part_;
        next_part_ += 0x100u;
        image.Write<uint32_t>(record + 4, list);
        image.Write<uint32_t>(record + sc::kRecordState, state);
        image.Write<uint32_t>(record + 20, static_cast<uint32_t>(records.size()));
        records.push_back(record);
    }
    // The outer links are 0: the first record has no previous one and the last no next one.
    for (size_t i = 0; i < records.size(); ++i) {
        image.Write<uint32_t>(records[i] + 8, i + 1 < records.size() ? records[i + 1] : 0u);
        image.Write<uint32_t>(records[i] + 12, i > 0 ? records[i - 1] : 0u);
    }
    image.Write<uint32_t>(list + sc::kListHead, records.empty() ? 0u : records.front());
    image.Write<uint32_t>(list + sc::kListTail, records.empty() ? 0u : records.back());
    image.Write<uint32_t>(list + sc::kListCount, static_cast<uint32_t>(records.size()));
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

// Each call starts from a new context with the same stack pointer, so only guest memory carries
// over between calls. The returned context lets the caller read the result in r3.
PPCContext Scene::Call(PPCFunc* function, uint64_t r3, uint64_t r4, uint64_t r5, uint64_t r6) {
    PPCContext ctx = test_support::MakeContext(kEntryR1);
    ctx.r3 = r3;
    ctx.r4 = r4;
    ctx.r5 = r5;
    ctx.r6 = r6;
    ctx.lr = 0x82100004u;
    function(ctx, image.base());
    // A callee must restore r1 to its entry value; a mismatch is reported, but the context is
    // still returned.
    EXPECT_EQ(static_cast<uint32_t>(ctx.r1), kEntryR1) << "the frame is closed";
    return ctx;
}

}  // namespace car_model_fixture
