// The game's own mesh recorders, translated, against a host writer of the
// same slot bytes, per call in one run (bench_support::RunPaired: rounds
// taken in turns, the ratio computed in this run; "native" in the counters is
// the translated recorder, "host" the writer). The figures are nanoseconds
// per command slot written, and slots_per_us the recorder's slots a
// microsecond.
//
// What is timed: kCallsPerRound calls of ModelDraw::RecordSkinned
// (0x820CECA0) or Scenery::RecordModel (0x82146BD0) on a part whose list 0
// holds 1, 8 or 32 entries of 0 or 4 texture stages (two of them tracked),
// into a list that each call starts empty; the texture source's lookups and
// the model's hook are host functions that answer at once. The host side
// stores, word by word in guest byte order, the words the recorder wrote in
// its first call, into the same buffer.
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/log.h"
#include "command_list/list_record.h"
#include "guest/byte_order.h"
#include "guest/image_layout.h"
#include "qel_pch.h"
#include "records/model_draw.h"
#include "records/track_sets.h"
#include "support/guest_memory.h"
#include "support/model_bench_world.h"
#include "support/paired.h"

namespace {

namespace cl = command_list;
using namespace bench_support::model_world;
namespace ts = track_sets;
namespace en = model_draw::entry;
namespace pt = model_draw::part;
namespace mo = model_draw::model;
namespace gl = model_draw::global;

constexpr uint32_t kSource = kScratch + 0x00121000u;
constexpr uint32_t kSourceClass = kScratch + 0x00121100u;
constexpr uint32_t kColours = kScratch + 0x00124000u;
constexpr uint32_t kHook = kFakeCode, kByNumber = kFakeCode + 0x10u, kStage6 = kFakeCode + 0x20u;

// A game model with one part of `entries` entries in list 0, each with
// `stages` texture stages; what both recorders read.
void BuildModel(uint8_t* base, uint32_t entries, uint32_t stages) {
    W(base, gl::kOne, F(1.0f));
    W(base, gl::kZero, F(0.0f));
    W(base, gl::kCurrentList, kList);
    W(base, gl::kSceneTexture, 0x5CE7E000u);
    W(base, gl::kMirrored, 0);
    W(base, gl::kDrawMode, 0);
    for (uint32_t b = 0; b < 8; ++b) {
        W(base, gl::kBlendTable + 4 * b, 0x00010001u + b);
        W(base, gl::kSceneryBlendTable + 4 * b, 0x00050004u + b);
    }
    W(base, kModel + mo::kVtable, kModelClass);
    W(base, kModelClass + 4 * mo::kHookSlot, kHook);
    W(base, kModel + mo::kLoaded, kModel);
    W(base, kModel + mo::kParts, kPart);
    W(base, kModel + mo::kShaderPairs, kPairs);
    W(base, kModel + mo::kPairCount, 1);
    W(base, kModel + mo::kTextureSource, kSource);
    W(base, kSource, kSourceClass);
    W(base, kSourceClass + 4 * model_draw::texture_source::kByNumber, kByNumber);
    W(base, kSourceClass + 4 * model_draw::texture_source::kStage6, kStage6);
    W(base, kFloat4 + ts::kDataCount, 4);
    W(base, kModel + mo::kTrackSet + ts::kBlock, kFloat4);
    W(base, kModel + mo::kTrackSet + ts::kCountWord, kFloat4 + ts::kDataCount);
    W(base, kModel + mo::kTrackValues, kFloat4 + 0x100);
    W(base, kColours + ts::kDataCount, 0);
    W(base, kModel + mo::kColourTracks + ts::kBlock, kColours);
    W(base, kModel + mo::kColourTracks + ts::kCountWord, kColours + ts::kDataCount);
    for (uint32_t w : {mo::kOverrideSwitch, mo::kShaderOverride, mo::kSpecialTexture, mo::kSource3Texture,
                       mo::kOverrideTexture, mo::kReplacement})
        W(base, kModel + w, 0);
    W(base, kModel + mo::kAnimationSet, 0);  // the scenery's +436: no animation set
    W(base, kModel + mo::kSceneryStateValue, 1);
    W(base, kPart + pt::kLookupIndex, 4);
    W(base, kPart + pt::kBlockA + pt::kBlockKind, 5);
    W(base, kPart + pt::kBlockB + pt::kBlockKind, 7);
    W(base, kPart + pt::kUsesExternal, 0);
    W(base, kPart + pt::kMeshes, kMeshes);
    W(base, kMeshes + 0, entries);
    W(base, kMeshes + 8, entries);
    W(base, kMeshes + 12, 0);
    for (uint32_t e = 0; e < entries; ++e) {
        const uint32_t entry = kMeshes + 16 + en::kSize * e;
        W(base, entry + en::kKind, 0);
        W(base, entry + en::kMaterial, 0);
        W(base, entry + en::kBlend, e % 8);
        W(base, entry + en::kFlags, 0);
        W(base, entry + en::kSource, 0);
        W(base, entry + en::kStages, stages);
        for (uint32_t j = 0; j < 4; ++j) {
            W(base, entry + en::kTracks + 4 * j, j % 2 == 0 ? j : ~0u);
            W(base, entry + en::kTextureWords + 4 * j, 0x100 + j);
        }
        W(base, entry + en::kColourTrack, ~0u);
    }
    Place(base, kHook, &Nothing);
    Place(base, kByNumber, &TextureOf);
    Place(base, kStage6, &TextureOf);
}

using Recorder = void (*)(PPCContext&, uint8_t*);

PPCContext Call(uint8_t* base, Recorder recorder) {
    PPCContext ctx{};
    ctx.r1 = kStack, ctx.r3 = kModel, ctx.r4 = 0, ctx.r5 = 0, ctx.r6 = 1, ctx.r7 = 0, ctx.r8 = 0, ctx.r9 = 0;
    ctx.lr = 0x82400000u;
    ctx.fp_control = 0x1F80u;  // every exception masked, round to nearest
    recorder(ctx, base);
    return ctx;
}

void Measure(benchmark::State& state, Recorder recorder, const char* name) {
    static const bool log_started = [] {
        base::StartLogFile("/dev/null", "info");
        return true;
    }();
    benchmark::DoNotOptimize(log_started);
    uint8_t* base = bench_support::GuestMemory();
    BuildModel(base, static_cast<uint32_t>(state.range(0)), static_cast<uint32_t>(state.range(1)));
    EmptyList(base);
    Call(base, recorder);
    const uint32_t slots = (R(base, kList + cl::kWritePointer) - kBuffer) / cl::kSlotSize;
    if (slots == 0) {
        state.SkipWithError((std::string(name) + " wrote nothing").c_str());
        return;
    }
    MeasureAgainstWriter(state, base, slots, [&] { benchmark::DoNotOptimize(Call(base, recorder).r3); });
}

void RecordSkinned(benchmark::State& state) {
    Measure(state, &sub_820CECA0, "ModelDraw::RecordSkinned");
}
void SceneryRecordModel(benchmark::State& state) {
    Measure(state, &sub_82146BD0, "Scenery::RecordModel");
}

BENCHMARK(RecordSkinned)
    ->ArgNames({"entries", "stages"})
    ->ArgsProduct({{1, 8, 32}, {0, 4}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(SceneryRecordModel)
    ->ArgNames({"entries", "stages"})
    ->ArgsProduct({{1, 8, 32}, {0, 4}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
