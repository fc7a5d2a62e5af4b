// The archive callback that stores a delivered resource into the scene
// member that asked for it: each row of the request table with its loader
// calls, the slots it releases and the one state word it sets, the first
// match winning, an unknown id changing nothing, and a delivery from the
// streaming thread while the main thread polls the states.
#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "car_specs/scene_fixture.h"
#include "guest/byte_order.h"
#include "qel_pch.h"
#include "support/title_constants.h"

namespace scene_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr uint32_t kData = 0x4D4D0000u;  // the delivered resource's address
constexpr uint32_t kEntryCount = 892;    // the main model's entry count

// One row: the id word(s), the member calls in order (r3 as a scene offset),
// the state words it sets and the pointer vectors whose entry 0 it sets to
// their package (through the engine's own Set, the class table's slot 4).
struct Row {
    std::string name;
    std::vector<uint32_t> ids;
    std::vector<Call> calls;
    std::vector<uint32_t> states;
    std::vector<uint32_t> filled = {};
};

// The delivery's id when it is the id word at `offset`: distinct per word.
uint32_t IdAt(uint32_t offset) { return 0x1D000000u + offset; }

Row PackageRow(std::string name, uint32_t id, uint32_t package, uint32_t vector, uint32_t slot, uint32_t state) {
    Row row{std::move(name), {id}, {{kPackageLoad, package}}, {state}};
    if (vector != 0) row.filled.push_back(vector);
    row.calls.push_back({kReleaseBlock, slot});
    return row;
}

Row ModelRow(std::string name, uint32_t id, uint32_t model, uint32_t first, uint32_t slot, uint32_t state) {
    return {std::move(name), {id}, {{kModelLoad, model}, {kReleaseBlock, first}, {kReleaseBlock, slot}}, {state}};
}

Row TextureRow(std::string name, uint32_t id, uint32_t entry, uint32_t slot, uint32_t state) {
    return {std::move(name), {id}, {{kBuildEntry, entry}, {kReleaseBlock, slot}}, {state}};
}

std::vector<Row> Rows() {
    std::vector<Row> rows;
    rows.push_back(PackageRow("Package88", 68, 88, 0, 64, 84));
    const std::vector<Call> pair = {{kPackageLoad, 160}, {kPackageLoad, 184}, {kReleaseBlock, 112},
                                    {kReleaseBlock, 136}};
    rows.push_back({"PackagePairByFirstId", {116}, pair, {132, 156}, {208, 228}});
    rows.push_back({"PackagePairBySecondId", {140}, pair, {132, 156}, {208, 228}});
    rows.push_back(PackageRow("Package272", 252, 272, 296, 248, 268));
    rows.push_back(PackageRow("Package340", 320, 340, 364, 316, 336));
    rows.push_back(PackageRow("Package408", 388, 408, 432, 384, 404));
    rows.push_back({"MainModelFirstRequest", {456}, {}, {472}});
    rows.push_back({"MainModel",
                    {948},
                    {{kModelLoad, 480}, {kSetEntryValue, 480}, {kSetEntryValue, 480}, {kSetEntryValue, 480},
                     {kReleaseBlock, 452}, {kReleaseBlock, 944}},
                    {964}});
    rows.push_back(TextureRow("PaintEntry", 972, 992, 968, 988));
    rows.push_back(PackageRow("Package1040", 1020, 1040, 1064, 1016, 1036));
    rows.push_back(PackageRow("Package1108", 1088, 1108, 1132, 1084, 1104));
    for (uint32_t k = 0; k < 4; ++k)
        rows.push_back({"ModelFirstRequest" + std::to_string(k), {1156 + 24 * k}, {}, {1172 + 24 * k}});
    for (uint32_t k = 0; k < 4; ++k)
        rows.push_back(ModelRow("Model" + std::to_string(k), 3108 + 24 * k, 1248 + 464 * k, 1152 + 24 * k,
                                3104 + 24 * k, 3124 + 24 * k));
    for (uint32_t r = 0; r < 19; ++r)
        rows.push_back(TextureRow("TextureEntry" + std::to_string(r), 3204 + 24 * r, 3732 + 20 * r, 3200 + 24 * r,
                                  3220 + 24 * r));
    rows.push_back({"LastModelFirstRequest", {4116}, {}, {4132}});
    rows.push_back(ModelRow("LastModel", 4140, 4160, 4112, 4136, 4156));
    rows.push_back(PackageRow("Package4648", 4628, 4648, 0, 4624, 4644));
    for (uint32_t k = 0; k < 4; ++k)
        rows.push_back(PackageRow("Package" + std::to_string(4768 + 24 * k), 4676 + 24 * k, 4768 + 24 * k,
                                  4864 + 20 * k, 4672 + 24 * k, 4692 + 24 * k));
    return rows;
}

// Each pointer vector with the package whose load fills it.
std::vector<std::pair<uint32_t, uint32_t>> VectorPackages() {
    std::vector<std::pair<uint32_t, uint32_t>> pairs = {{208, 160}, {228, 184}, {296, 272}, {364, 340},
                                                        {432, 408}, {1064, 1040}, {1132, 1108}};
    for (uint32_t k = 0; k < 4; ++k) pairs.push_back({4864 + 20 * k, 4768 + 24 * k});
    return pairs;
}

// gtest names the row by its name only.
void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

// Every id word of the table.
std::vector<uint32_t> IdWords() {
    std::vector<uint32_t> words;
    for (const Row& row : Rows())
        for (uint32_t id : row.ids) words.push_back(id);
    return words;
}

class SceneLoaded : public SceneTest {
protected:
    SceneLoaded() {
        test_support::physics::WriteTitleConstants(image_, test_support::physics::ConstantSet::kScrambled);
        for (uint32_t word : IdWords()) image_.Write<uint32_t>(kScene + word, IdAt(word));
        image_.Write<uint32_t>(kScene + kEntryCount, 3);
        // The loaders' words: distinct, so that each call shows which it got.
        for (uint32_t word : {468u, 976u, 4128u}) image_.Write<uint32_t>(kScene + word, 0x77000000u + word);
        for (uint32_t k = 0; k < 4; ++k) image_.Write<uint32_t>(kScene + 1168 + 24 * k, 0x77000000u + 1168 + 24 * k);
        for (uint32_t r = 0; r < 19; ++r) image_.Write<uint32_t>(kScene + 3208 + 24 * r, 0x77000000u + 3208 + 24 * r);
        // The member calls leave the volatile registers as a real callee may
        // (so that no argument rides on a leftover of an earlier call), and
        // each notes whether a watched state word already reads delivered.
        const auto callee = [this](PPCContext& ctx, uint8_t*) {
            for (uint64_t* r : {&ctx.r4, &ctx.r5, &ctx.r6, &ctx.r7, &ctx.r8, &ctx.r9, &ctx.r10, &ctx.r11, &ctx.r12})
                *r = 0xDEAD0000DEAD0000ull;
            for (uint32_t state : watched_states_)
                if (image_.Read<uint32_t>(kScene + state) == 3) early_state_ = true;
        };
        for (uint32_t address : {kPackageLoad, kBuildEntry, kReleaseBlock, kSetEntryValue, kModelLoad})
            fakes_.BindBody(address, callee);
    }

    void Deliver(uint32_t id) {
        ctx_.r3 = id;
        ctx_.r4 = kData;
        ctx_.r5 = 0x5555;
        ctx_.r6 = kScene;
        sub_820C52A0(ctx_, base());
    }

    // The state words the callees check (read on the calling thread only).
    std::vector<uint32_t> watched_states_;
    bool early_state_ = false;
};

class SceneLoadedRow : public SceneLoaded, public ::testing::WithParamInterface<Row> {};

TEST_P(SceneLoadedRow, LoadsTheMemberReleasesItsSlotsAndSetsOnlyItsStates) {
    const Row& row = GetParam();
    auto expected_bytes = SceneBytes();
    for (uint32_t state : row.states) guest::store_be<uint32_t>(expected_bytes.data(), state, 3);
    const uint32_t entry_r1 = static_cast<uint32_t>(ctx_.r1);
    // The main thread polls the states: none may read delivered before the
    // member is loaded and its slots released.
    watched_states_ = row.states;
    Deliver(IdAt(row.ids.front()));

    EXPECT_EQ(Sequence(), row.calls);
    EXPECT_EQ(SceneBytes(), expected_bytes);
    EXPECT_FALSE(early_state_);

    // The loaders' other arguments.
    for (const auto& call : fakes_.CallsTo(kPackageLoad)) EXPECT_EQ(static_cast<uint32_t>(call.at_entry.r4), kData);
    // A filled vector's entry 0 is the package of its own pair; no other
    // entry, nor any other vector, changes.
    for (const auto& [vector, package] : VectorPackages()) {
        SCOPED_TRACE(vector);
        const bool filled = std::find(row.filled.begin(), row.filled.end(), vector) != row.filled.end();
        EXPECT_EQ(VectorEntry(vector, 0), filled ? kScene + package : 0u);
        for (uint32_t i = 1; i < kVectorEntries; ++i) ASSERT_EQ(VectorEntry(vector, i), 0u) << i;
    }
    for (const auto& call : fakes_.CallsTo(kModelLoad)) {
        const uint32_t model = static_cast<uint32_t>(call.at_entry.r3) - kScene;
        const uint32_t word = model == 480 ? 468 : model == 4160 ? 4128 : 1168 + 24 * ((model - 1248) / 464);
        EXPECT_EQ(static_cast<uint32_t>(call.at_entry.r4), 0x77000000u + word) << model;
    }
    for (const auto& call : fakes_.CallsTo(kBuildEntry)) {
        const uint32_t entry = static_cast<uint32_t>(call.at_entry.r3) - kScene;
        const uint32_t r = entry == 992 ? 0 : (entry - 3732) / 20;
        const uint32_t word = entry == 992 ? 976 : 3208 + 24 * r;
        const uint32_t entry_word = entry == 992 ? 1012 : 3656 + 4 * r;
        EXPECT_EQ(static_cast<uint32_t>(call.at_entry.r4), 0x77000000u + word);
        EXPECT_EQ(static_cast<uint32_t>(call.at_entry.r6), kScene + entry_word);
        // r5: a word of the callback's own frame.
        const uint32_t frame_word = static_cast<uint32_t>(call.at_entry.r5);
        EXPECT_LT(frame_word, entry_r1);
        EXPECT_GE(frame_word, static_cast<uint32_t>(call.at_entry.r1));
    }
    const auto entries = fakes_.CallsTo(kSetEntryValue);
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(static_cast<uint32_t>(entries[i].at_entry.r4), i);
        EXPECT_EQ(static_cast<float>(entries[i].at_entry.f1),
                  std::bit_cast<float>(image_.Read<uint32_t>(test_support::physics::kOneWord)));
    }
    EXPECT_EQ(ctx_.r1, entry_r1);
}

INSTANTIATE_TEST_SUITE_P(EveryRequest, SceneLoadedRow, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<Row>& info) { return info.param.name; });

TEST_F(SceneLoaded, AnIdThatMatchesNoSlotChangesNothing) {
    const auto before = SceneBytes();
    Deliver(0x0BAD0BADu);
    EXPECT_TRUE(Sequence().empty());
    EXPECT_EQ(SceneBytes(), before);
}

TEST_F(SceneLoaded, TheFirstMatchingRowWinsWhenTwoSlotsShareAnId) {
    image_.Write<uint32_t>(kScene + 4628, IdAt(68));
    Deliver(IdAt(68));
    EXPECT_EQ(Sequence(), (std::vector<Call>{{kPackageLoad, 88}, {kReleaseBlock, 64}}));
    EXPECT_EQ(image_.Read<uint32_t>(kScene + 84), 3u);
    EXPECT_EQ(image_.Read<uint32_t>(kScene + 4644), 0u);
}

TEST_F(SceneLoaded, TheMainModelsEntryLoopFollowsItsSignedCount) {
    for (int32_t count : {0, -5}) {
        image_.Write<int32_t>(kScene + kEntryCount, count);
        Deliver(IdAt(948));
    }
    EXPECT_EQ(fakes_.CallCount(kSetEntryValue), 0u);
    EXPECT_EQ(fakes_.CallCount(kModelLoad), 2u);
}

// The streaming thread delivers every request while the main thread polls
// the readiness states with relaxed loads, as ScenePools::UpdateB does.
TEST_F(SceneLoaded, DeliveriesFromAnotherThreadReachThePollingThread) {
    const std::vector<uint32_t> polled = {84, 132, 156, 268, 472, 964, 4156, 4764};
    std::atomic<bool> done{false};
    std::thread streaming([&] {
        PPCContext ctx = test_support::MakeContext(test_support::kStackTop - 0x8000);
        for (uint32_t word : IdWords()) {
            ctx.r3 = IdAt(word);
            ctx.r4 = kData;
            ctx.r6 = kScene;
            sub_820C52A0(ctx, base());
        }
        done.store(true, std::memory_order_release);
    });
    // A state once seen delivered stays delivered.
    std::vector<bool> delivered(polled.size(), false);
    bool went_back = false;
    while (!done.load(std::memory_order_acquire)) {
        for (size_t i = 0; i < polled.size(); ++i) {
            auto& word = *reinterpret_cast<uint32_t*>(base() + kScene + polled[i]);
            const bool now = guest::byteswap(std::atomic_ref<uint32_t>(word).load(std::memory_order_relaxed)) == 3;
            if (delivered[i] && !now) went_back = true;
            delivered[i] = delivered[i] || now;
        }
    }
    streaming.join();
    EXPECT_FALSE(went_back);
    for (uint32_t state : polled) EXPECT_EQ(image_.Read<uint32_t>(kScene + state), 3u) << state;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace scene_test
