// The model parts record in the car scene (support/car_scene.h): records of
// its own 64 KiB apart (a record is larger than the scene's pool-B stride),
// the car scene's bodies with pool-A objects of their own, and the parts'
// set map as the title lays it out, transcribed for the tests from the
// record's description (not from the code): every set's block offset, its
// part count, where its parts start and what constructs it.
//
// The part set initialisers, set constructors, InitParts and Rebuild are
// other engineers' (stand-ins, stand_ins.cpp); the tests of the record run
// recording fakes there: a set constructor's fake constructs its parts with
// the real ModelPart::ModelPart and nothing else, so a record constructed
// here has every part reset and unbound.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "records/car_body.h"
#include "records/model_parts.h"
#include "support/car_scene.h"
#include "support/guest_image.h"
#include "support/scene_fixture.h"

namespace model_parts_fixture {

namespace cs = test_support::car_scene;

inline constexpr uint32_t kRecords = 0x4B000000u;
inline constexpr uint32_t kRecordStride = 0x10000u;
constexpr uint32_t PartsRecord(uint32_t n) { return kRecords + kRecordStride * n; }
inline constexpr uint32_t kBlock = 176;  // B
inline constexpr uint32_t kRecordSize = 37296;
inline constexpr uint32_t kPartSize = 240;
inline constexpr uint32_t kList = 0x4AF00000u;     // the list a constructed record joins
inline constexpr uint32_t kSource = 0x4AF01000u;   // parameter blocks handed in
inline constexpr uint32_t kOut = 0x4AF02000u;      // point outputs
inline constexpr uint32_t kCarModel = 0x4AF10000u; // a car model's words (5,120 bytes)

// The title's functions by address, as the record's description names them.
inline constexpr uint32_t kPartConstruct = 0x820D0270u;   // ModelPart::ModelPart
inline constexpr uint32_t kEmptyDestructor = 0x82106540u;
inline constexpr uint32_t kListNode = 0x82594050u;
inline constexpr uint32_t kListNodeDestruct = 0x825940B0u;
inline constexpr uint32_t kInit = 0x820E0510u;
inline constexpr uint32_t kInitParts = 0x820E00F0u;
inline constexpr uint32_t kRebuild = 0x820E05E0u;
inline constexpr uint32_t kOnClaimedB1 = 0x820E0590u;
inline constexpr uint32_t kInitBlock60 = 0x820D3558u;
inline constexpr uint32_t kCallA = 0x820C4488u;
inline constexpr uint32_t kCallClaimedA = 0x820C4338u;
inline constexpr uint32_t kReadiness = 0x820D7258u;
inline constexpr uint32_t kObjectDraw = 0x820D7388u;
inline constexpr uint32_t kDrawMode0 = 0x820E2448u;
inline constexpr uint32_t kDrawMode1 = 0x820E2760u;
inline constexpr uint32_t kFree = 0x825A9B58u;
inline constexpr uint32_t kKind1SetUp = 0x820D7510u;    // pool A's kind-1 set-up handler
inline constexpr uint32_t kKind1Release = 0x820D6D00u;  // pool A's kind-1 release handler

// One step of the block's construction: the set's block offset, the parts
// constructed before the call (0: the callee constructs the set), the callee;
// for a callee that constructs its set, the parts it constructs and where
// the first lies in the set.
struct BlockStep {
    const char* set;
    uint32_t offset;
    uint32_t parts;
    uint32_t callee;
    uint32_t own_parts = 0;
    uint32_t own_first = 0;
};
inline const std::vector<BlockStep>& BlockSteps() {
    static const std::vector<BlockStep> steps = {
        {"slot 0", 0, 11, 0x820DE0E0u},
        {"slot 1", 2656, 0, 0x820DF410u, 1},
        {"slot 2", 2896, 7, 0x820DE2C8u},
        {"slot 3", 4592, 0, 0x820DF570u, 1},
        {"slot 4", 4832, 3, 0x820DE498u},
        {"slot 5", 5552, 2, 0x820DE548u},
        {"slot 6, mode 0", 6032, 0, 0x820DF5B8u, 25},
        {"slot 7, mode 0", 12128, 0, 0x820DF610u, 25},
        {"slot 6, mode 1", 18224, 23, 0x820DE9D0u},
        {"slot 8, mode 0", 23760, 0, 0x820DF668u, 1},
        {"slot 9, mode 0", 24000, 0, 0x820DF6B0u, 1},
        {"slot 8, mode 1", 24240, 0, 0x820DF6F8u, 1},
        {"slot 10", 24480, 0, 0x820E1388u, 13},
        {"slot 11", 27680, 15, 0x820DEBF0u},
        {"slot 12", 31280, 7, 0x820DECD0u},
        {"slot 13", 32960, 5, 0x820DEE88u},
        {"slot 14", 34160, 2, 0x820DF020u},
        {"slot 15", 34640, 0, 0x820E0010u, 5, 256},
        {"slot 16, mode 1", 36096, 4, 0x820DF128u},
    };
    return steps;
}

// Every set's parts: the first part's block offset and the count.
struct SetParts {
    const char* set;
    uint32_t first;
    uint32_t parts;
};
inline const std::vector<SetParts>& AllSetParts() {
    static const std::vector<SetParts> sets = {
        {"slot 0", 0, 11},           {"slot 1", 2656, 1},          {"slot 2", 2896, 7},
        {"slot 3", 4592, 1},         {"slot 4", 4832, 3},          {"slot 5", 5552, 2},
        {"slot 6, mode 0", 6032, 25}, {"slot 7, mode 0", 12128, 25}, {"slot 6, mode 1", 18224, 23},
        {"slot 8, mode 0", 23760, 1}, {"slot 9, mode 0", 24000, 1}, {"slot 8, mode 1", 24240, 1},
        {"slot 10", 24480, 13},      {"slot 11", 27680, 15},       {"slot 12", 31280, 7},
        {"slot 13", 32960, 5},       {"slot 14", 34160, 2},        {"slot 15", 34640 + 256, 5},
        {"slot 16, mode 1", 36096, 4},
    };
    return sets;
}

// A car scene for the record: its mode, `model_sets` pool-A kind-1 objects,
// no pool-B kind-1 records of the scene's own (they would overlap), bodies
// built by their constructor.
class PartsScene : public ::testing::Test, public cs::SceneFixture {
protected:
    explicit PartsScene(uint32_t mode = 0, uint32_t model_sets = 7) : SceneFixture(Options(mode, model_sets)) {
        scene.SetUp();
    }

    static cs::CarSceneOptions Options(uint32_t mode, uint32_t model_sets) {
        cs::CarSceneOptions options;
        options.mode = mode;
        options.pool_b[1] = 0;
        options.pool_a[1] = model_sets;
        options.sound_buffers = false;
        options.constructors[7] = 0;  // the car models: head only
        return options;
    }

    using SceneFixture::Run;  // not ::testing::Test's

    const test_support::GuestImage& image() const { return scene.image; }

    // The block's steps that other engineers build, as recording fakes: the
    // initialisers do nothing, a set constructor constructs its parts (unless
    // `construct_parts` is false: then it does nothing either).
    void FakeBlockSteps(bool construct_parts = true) {
        for (const BlockStep& step : BlockSteps()) {
            if (step.parts != 0 || !construct_parts) {
                Fake(step.callee);
                continue;
            }
            const uint32_t first = step.own_first, parts = step.own_parts;
            Fake(step.callee, [first, parts](PPCContext& ctx, uint8_t* base) {
                const uint64_t set = ctx.r3;
                for (uint32_t i = 0; i < parts; ++i) {
                    PPCContext part = ctx;
                    part.r3 = static_cast<uint32_t>(set + first + kPartSize * i);
                    sub_820D0270(part, base);
                }
                ctx.r3 = set;
            });
        }
        Fake(kInitParts);
    }

    // A record constructed through its constructor with the block's steps
    // faked, its calls then cleared from the log.
    uint32_t Constructed(uint32_t n) {
        const uint32_t record = PartsRecord(n);
        for (uint32_t o = 0; o < kRecordSize; o += 4) Put(record + o, 0xC0DE0000u + o);
        Run(0x820E2F18u, record, kList);
        scene.log.Clear();
        return record;
    }

    // The n-th body of the scene with a pool-A object of its own.
    uint32_t Body(uint32_t n) {
        const uint32_t body = cs::CarScene::RecordB(0, n);
        Put(body + car_body::kObject, BodyObject(n));
        return body;
    }
    static constexpr uint32_t BodyObject(uint32_t n) { return cs::CarScene::ObjectA(0, n); }
    static constexpr uint32_t ModelSet(uint32_t n) { return cs::CarScene::ObjectA(1, n); }

    // A 60-byte parameter block of distinct words at kSource + 64 n.
    uint32_t Params(uint32_t n) {
        const uint32_t at = kSource + 64 * n;
        for (uint32_t w = 0; w < 15; ++w) Put(at + 4 * w, 0x50000000u + 0x100u * n + w);
        return at;
    }
};

}  // namespace model_parts_fixture
