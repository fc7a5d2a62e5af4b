// The course's fixed objects in one main view: SceneryObjects::Draw
// (0x820F52A8) over a course area model with 16 fixed and 8 flag models (all
// eight shown by the race's flag bits; no event model, no placement item),
// translated, against a host writer of the same words, in one run
// (bench_support::RunPaired: rounds taken in turns; "native" in the counters
// is the translated function, "host" the writer). The models are not loaded
// (word +28 is 0), so Scenery::DrawModel returns at once and the figures are
// the objects' own work: the package bound (the pointer vector's slot 4 is
// the scenery classes' empty method), the keys and the pass's matrix, the
// list walks, the show tests and each model's words. The host side stores the
// same words in guest byte order: the two keys, the 64-byte matrix, the
// identity and the view copy, and each model's words. Figures: nanoseconds
// per view drawn.
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <cstring>

#include "guest/byte_order.h"
#include "guest/image_layout.h"
#include "qel_pch.h"
#include "records/camera_pass.h"
#include "records/course_objects.h"
#include "records/course_scenery.h"
#include "support/guest_memory.h"
#include "support/paired.h"

namespace {

namespace co = ::course_objects;
namespace am = co::area_model;
namespace ml = ::course_scenery::model_list;

constexpr uint32_t kScenery = 0x40000000u, kArea = 0x40001000u, kVectorTable = 0x40002000u;
constexpr uint32_t kView = 0x40003000u, kModels = 0x40010000u, kRace = 0x40100000u;
constexpr uint32_t kEmptyMethod = 0x820F11B8u;  // the scenery classes' empty method
constexpr uint32_t kStack = 0x7000FF00u;
constexpr uint32_t kPassIndex = 2;
constexpr uint32_t kFixedModels = 16, kFlagModels = 8;
constexpr int kRounds = 7;
constexpr int64_t kCallsPerRound = 2000;

uint8_t* Base() { return bench_support::GuestMemory(); }
void Put(uint32_t at, uint32_t v) { guest::store_be<uint32_t>(Base(), at, v); }
uint32_t Get(uint32_t at) { return guest::load_be<uint32_t>(Base(), at); }
uint32_t Model(uint32_t m) { return kModels + 0x200 * m; }

void WriteList(uint32_t list, uint32_t count, uint32_t first_model) {
    Put(list + ml::kCount, count);
    for (uint32_t j = 0; j < ml::kNodeCount; ++j) {
        guest::store_be<uint16_t>(Base(), list + ml::Next(j), j + 1 < count ? static_cast<uint16_t>(j + 1) : ml::kEnd);
        guest::store_be<uint16_t>(Base(), list + ml::Slot(j), static_cast<uint16_t>(j));
        Put(list + ml::kModels + 4 * j, Model(first_model + j));
    }
    guest::store_be<uint16_t>(Base(), list + ml::kFirst, count > 0 ? 0 : ml::kEnd);
}

void BuildWorld() {
    Put(kScenery + co::scenery::kAreaModel, kArea);
    Put(kScenery + co::scenery::kPointerVector, kVectorTable);
    Put(kVectorTable + 4 * co::scenery::kBindSlot, kEmptyMethod);
    // The empty method in its lookup slot, as the function table places it.
    PPCFunc* empty = &sub_820F11B8;
    std::memcpy(Base() + guest::LookupSlotAddress(kEmptyMethod), &empty, sizeof(empty));
    Put(kArea + am::kAnimationSet, 0x40200000u);
    WriteList(kArea + am::kFixedList, kFixedModels, 0);
    WriteList(kArea + am::kFlagList, kFlagModels, kFixedModels);
    WriteList(kArea + am::kEventList, 0, 0);
    WriteList(kArea + am::kPlacementList, 0, 0);
    Put(kArea + am::kPlacementList + co::placement_list::kItems, 0);
    Put(kView + co::view::kPassIndex, kPassIndex);
    Put(kView + co::view::kKey0, 0x00010001u);
    Put(kView + co::view::kKey1, 0x00010002u);
    for (uint32_t w = 0; w < camera_pass::kRecordSize / 4; ++w)
        Put(camera_pass::Pass(kPassIndex) + 4 * w, std::bit_cast<uint32_t>(0.5f + 0.25f * w));
    for (uint32_t m = 0; m < kFixedModels + kFlagModels; ++m) Put(Model(m) + 28, 0);  // not loaded
    Put(co::race::kPointer, kRace);
    Put(kRace + co::race::kFlagBits, 0xFFu);  // the bits of flag models 0 to 7
    for (uint32_t w : {co::k::kColourR, co::k::kColourG, co::k::kColourBA, co::k::kOne})
        Put(w, std::bit_cast<uint32_t>(1.0f));
}

struct Translated {
    int64_t operator()() const {
        for (int64_t i = 0; i < kCallsPerRound; ++i) {
            PPCContext ctx{};
            ctx.fp_control = 0x1F80u;
            ctx.r1 = kStack;
            ctx.lr = 0x82400000u;
            ctx.r3 = kScenery;
            ctx.r4 = kView;
            sub_820F52A8(ctx, Base());
            benchmark::ClobberMemory();
        }
        return kCallsPerRound;
    }
};

// The words the draw writes, stored by the host.
struct HostWriter {
    int64_t operator()() const {
        uint8_t* base = Base();
        const uint32_t pass = camera_pass::Pass(kPassIndex);
        const uint32_t set = Get(kArea + am::kAnimationSet);
        for (int64_t i = 0; i < kCallsPerRound; ++i) {
            Put(co::k::kKeyList0, Get(kView + co::view::kKey0));
            Put(co::k::kKeyList1, Get(kView + co::view::kKey1));
            std::memcpy(base + co::k::kViewMatrix, base + pass + camera_pass::kView, 64);
            for (int rebuild = 0; rebuild < 2; ++rebuild) {
                for (uint32_t k = 0; k < 16; ++k)
                    Put(kStack - 320 + 80 + 4 * k, k % 5 == 0 ? std::bit_cast<uint32_t>(1.0f) : 0);
                std::memcpy(base + kStack - 320 + 144, base + pass + camera_pass::kViewProjection, 64);
            }
            for (uint32_t m = 0; m < kFixedModels + kFlagModels; ++m) {
                if (m >= kFixedModels) {
                    Put(Model(m) + co::model::kStateValue, 1);
                    Put(Model(m) + co::model::kShaderOverride, 0);
                }
                Put(Model(m) + co::model::kTextureSource, kScenery + co::scenery::kPointerVector);
                Put(Model(m) + co::model::kAnimationSet, set);
            }
            benchmark::ClobberMemory();
        }
        return kCallsPerRound;
    }
};

void BM_SceneryObjectsDraw(benchmark::State& state) {
    BuildWorld();
    Translated translated;
    HostWriter host;
    // The translated draw must have written the words the writer writes.
    translated();
    if (Get(Model(kFixedModels + kFlagModels - 1) + co::model::kTextureSource) !=
        kScenery + co::scenery::kPointerVector) {
        state.SkipWithError("SceneryObjects::Draw did not reach the last flag model");
        return;
    }
    bench_support::PairedTimes times;
    for (auto _ : state) times = bench_support::RunPaired(kRounds, translated, host);
    bench_support::Report(state, times);
    state.counters["models"] = kFixedModels + kFlagModels;
}
BENCHMARK(BM_SceneryObjectsDraw)->Iterations(1)->Unit(benchmark::kMicrosecond);

}  // namespace
