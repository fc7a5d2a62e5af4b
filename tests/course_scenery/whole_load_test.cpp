// A whole course load scripted from the scenery's creation to its
// destruction (creation, the data load, objects acquired, found, marked
// loaded, shown and released, the entries freed and the scenery destroyed),
// run once all translated and once with the native switch flipped on a
// fixed schedule, between the steps and inside the data load at every
// resource the archive measures: both leave the same guest words.
#include <bitset>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "course_scenery/flags.h"
#include "data_load_scene.h"
#include "qel_pch.h"
#include "support/car_scene.h"
#include "support/differential.h"
#include "support/guest_image.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace course_scenery_test;
namespace cs = ::course_scenery;
namespace rec = cs::record;
using test_support::GuestImage;

constexpr uint32_t kKeys = DataLoadScene::kScenery + 0x800;  // 4-byte keys, one per 8 bytes
constexpr uint32_t kAreaLightsLoad = cs::fn::kLoadObject;     // not called: no class here loads
constexpr uint32_t kReturn = 0x82100004u;  // the script's return address

// The class tables the objects name: the area lights' (Key, a load the
// script never reaches, Reset), the kind-0 object's and the base class's.
void WriteClassTables(const GuestImage& image) {
    image.Write<uint32_t>(cs::kinds::kAreaLightsVtableWord + 0, cs::fn::kAreaLightsKey);
    image.Write<uint32_t>(cs::kinds::kAreaLightsVtableWord + 4, kAreaLightsLoad);
    image.Write<uint32_t>(cs::kinds::kAreaLightsVtableWord + 8, cs::fn::kReset);
    for (uint32_t table : {cs::pool_object::kBaseVtableWord, cs::kinds::kBufferVtableWord}) {
        image.Write<uint32_t>(table + 0, cs::fn::kKey);
        image.Write<uint32_t>(table + 4, cs::fn::kLoad);
        image.Write<uint32_t>(table + 8, cs::fn::kReset);
    }
}

struct Step {
    const char* name;
    uint32_t address;
    // Arguments; kScenery stands for the scenery the creation made.
    uint64_t r3, r4, r5;
};

constexpr uint64_t kScenery = 0xFFFFFFFF5CE0E000ull;  // a marker, replaced by the record

const std::vector<Step> kScript = {
    {"Scenery::Create", cs::fn::kCreate, 0, 0, 0},
    {"Scenery::CreateEntries", cs::fn::kCreateEntries, kScenery, DataLoadScene::kConfigAt, 0},
    {"Acquire area 0's lights", cs::fn::kAcquire, kScenery, cs::kinds::kAreaLights, kKeys + 0},
    {"Acquire area 1's lights", cs::fn::kAcquire, kScenery, cs::kinds::kAreaLights, kKeys + 8},
    {"Acquire area 2's lights", cs::fn::kAcquire, kScenery, cs::kinds::kAreaLights, kKeys + 16},
    {"Acquire a keyless area model", cs::fn::kAcquire, kScenery, cs::kinds::kAreaModel, kKeys + 24},
    {"Find area 1's lights", cs::fn::kFind, kScenery, cs::kinds::kAreaLights, kKeys + 8},
    {"Find a lights key no object has", cs::fn::kFind, kScenery, cs::kinds::kAreaLights, kKeys + 32},
    {"Release area 1's lights", cs::fn::kRelease, kScenery, cs::kinds::kAreaLights, 1},
    {"Acquire area 1's lights again", cs::fn::kAcquire, kScenery, cs::kinds::kAreaLights, kKeys + 8},
    {"Scenery::FreeEntries", cs::fn::kFreeEntries, kScenery, 0, 0},
    {"Scenery::Destroy", cs::fn::kDestroy, 0, 0, 0},
};

// Object calls whose object is named by its pool and index.
struct ObjectStep {
    size_t after;  // run after this script step
    uint32_t address;
    uint32_t kind, index;
    uint64_t r4;
};
const std::vector<ObjectStep> kObjectSteps = {
    {5, cs::fn::kMarkLoaded, cs::kinds::kAreaLights, 0, 0},
    {5, cs::fn::kSetVisible, cs::kinds::kAreaLights, 0, 1},
    {5, cs::fn::kMarkLoaded, cs::kinds::kAreaLights, 2, 0},
    {5, cs::fn::kSetExpiring, cs::kinds::kAreaLights, 2, 1},
    {5, cs::fn::kSetVisible, cs::kinds::kAreaLights, 1, 1},  // not loaded: nothing
    {7, cs::fn::kSetVisible, cs::kinds::kAreaLights, 2, 1},
    {7, cs::fn::kClearLoadFlags, cs::kinds::kAreaLights, 0, 0},
};

class WholeLoad : public testing::TestWithParam<ConstantSet> {
protected:
    WholeLoad() {
        const Course course{.second_part = 700,
                            .kind0_id = 650,
                            .areas = {{500, 10, 12}, {501, 15, 14}, {502, 20, 21}, {-1, 0, 0}}};
        scene.Prepare(course, sizes_, Config{.mode = 0, .has_kind0 = 1, .has_kind1 = 1});
        scene.s.SetSharedBuffer(0x10000);
        WriteClassTables(scene.s.image);
        for (uint32_t k = 0; k < 5; ++k) scene.s.Put(kKeys + 8 * k, 0xA0B0C000u + k);
    }

    // The script on `image` with the switch from `schedule` (one bit per
    // switch change, taken in turn and repeated); r3 after each step.
    std::vector<uint64_t> Run(const GuestImage& image, const std::string& schedule) {
        auto& flag = FLAGS_native_course_scenery_storage_();
        const bool before = flag.get();
        size_t turn = 0;
        auto next = [&] {
            if (!schedule.empty()) flag.set(schedule[turn++ % schedule.size()] == '1');
        };
        next();
        // Inside the data load: at every resource measured.
        scene.s.Fake(cs::fn::kResourceSize, [this, &next](PPCContext& ctx, uint8_t*) {
            next();
            const auto found = sizes_.find(static_cast<uint32_t>(ctx.r3));
            ctx.r3 = found == sizes_.end() ? 0u : found->second;
        });
        scene.heap.Over(image);
        std::vector<uint64_t> results;
        uint32_t scenery = 0;
        for (size_t i = 0; i < kScript.size(); ++i) {
            const Step& step = kScript[i];
            auto arg = [&](uint64_t r) { return r == kScenery ? uint64_t{scenery} : r; };
            next();
            const PPCContext ctx =
                test_support::car_scene::RunAt(image, step.address, arg(step.r3), arg(step.r4), arg(step.r5), 0, kReturn);
            results.push_back(ctx.r3);
            if (i == 0) scenery = image.Read<uint32_t>(cs::global::kOwner);
            for (const ObjectStep& o : kObjectSteps) {
                if (o.after != i) continue;
                next();
                const uint32_t object = ObjectAt(image, scenery, o.kind, o.index);
                results.push_back(test_support::car_scene::RunAt(image, o.address, object, o.r4, 0, 0, kReturn).r3);
            }
        }
        flag.set(before);
        return results;
    }

    static uint32_t ObjectAt(const GuestImage& image, uint32_t scenery, uint32_t kind, uint32_t index) {
        const uint32_t pool = image.Read<uint32_t>(scenery + cs::pools::kBlock) + cs::descriptor::kSize * kind;
        const uint32_t stride = image.Read<uint32_t>(pool + cs::descriptor::kHeaderSize) +
                                image.Read<uint32_t>(pool + cs::descriptor::kDataSize);
        return image.Read<uint32_t>(pool + cs::descriptor::kFirst) + index * stride;
    }

    DataLoadScene scene{GetParam()};
    std::map<uint32_t, uint32_t> sizes_{{650, 0x321}, {700, 0x1111}, {500, 100}, {501, 300}, {502, 200},
                                        {10, 1000},   {11, 3000},    {12, 2000}, {20, 500},  {21, 700}};
};

TEST_P(WholeLoad, FlippedOnAScheduleLeavesTheWordsOfAnAllTranslatedRun) {
    const GuestImage translated = scene.s.image.Clone();
    const std::vector<uint64_t> want = Run(translated, "0");
    for (const std::string schedule : {"1", "10", "0110", "1101001", "001"}) {
        SCOPED_TRACE("schedule " + schedule);
        const GuestImage mixed = scene.s.image.Clone();
        const std::vector<uint64_t> got = Run(mixed, schedule);
        EXPECT_EQ(got, want);
        // The guest stack below the script's r1 is the functions' scratch.
        const uint32_t below = test_support::MakeContext().r1;
        const auto changed = test_support::ChangedAddresses(translated, mixed, 16, [&](uint32_t address) {
            return !(address < below && address >= test_support::kStackTop - 0x10000);
        });
        for (const uint32_t address : changed) {
            ADD_FAILURE() << "guest 0x" << std::hex << address << ": translated "
                          << int(translated.Read<uint8_t>(address)) << ", mixed " << int(mixed.Read<uint8_t>(address));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothSets, WholeLoad, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));

}  // namespace QEL_TEST_UNIT
}  // namespace
