// The native layer's once-lines, in a freshly started child: every native
// and every title function it carries out inline (SetKey in Acquire,
// KeyEquals in Find, a known Key or Reset in place of a call back) names
// its guest function once however often it runs, and none is written while
// the switch is off.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "course_scenery/calls.h"
#include "course_scenery/flags.h"
#include "course_scenery/pools.h"
#include "native_fixture.h"
#include "qel_pch.h"
#include "support/fresh_heap.h"
#include "support/once_log_child.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support::course_scenery;
using namespace test_support::course_scenery::native;
namespace po = cs::pool_object;

// The scenery record and the scratch words lie apart, so the keys and the object written to
// scratch leave the record alone.
constexpr uint32_t kRecord = kRecords + 0x3000u;
constexpr uint32_t kScratchWords = kRecords + 0x5000u;

// Each entry must match the logged text exactly, as it is looked up as a whole string. A native
// that gains a once-line has to be added here and run in RunEverything, or its line goes
// unchecked.
const char* const kLabels[] = {
    "sub_820FB8B8 PoolObject::AllocData",     "sub_820FB8E0 PoolObject::InUse",
    "sub_820FB8F0 PoolObject::IsLoaded",      "sub_820FB908 PoolObject::IsVisible",
    "sub_820FB920 PoolObject::IsExpiring",    "sub_820FB938 PoolObject::SetVisible",
    "sub_820FB968 PoolObject::SetExpiring",   "sub_820FB998 PoolObject::ClearLoadFlags",
    "sub_820FB9A8 PoolObject::MarkLoaded",    "sub_820FB9D8 PoolObject::Reset",
    "sub_820FB9F0 PoolObject::Key",           "sub_820FBA00 PoolObject::SetKey",
    "sub_820FBA60 PoolObject::KeyEquals",     "sub_820FBB20 PoolObject::PoolObject",
    "sub_820F1C20 AreaLights::Key",           "sub_820F1CD8 AreaModel::Key",
    "sub_820FBB10 ObjectPools::Pool",         "sub_820FC0E8 ObjectPools::Object",
    "sub_820FBF08 ObjectPools::Acquire",      "sub_820FBE80 ObjectPools::Find",
    "sub_820FBFD0 ObjectPools::Load",         "sub_820FC038 ObjectPools::Release",
    "sub_820FBBE8 ObjectPools::Init",         "sub_820FBDC8 ObjectPools::Shutdown",
    "sub_820F1530 SceneryConfig::ModelAsset", "sub_820F1A20 ModelList::Init",
    "sub_820F1480 Scenery::ClearGlobal",      "sub_820F1360 Scenery::Init",
};

// Every adapter twice, and the natives without one (reached from natives of
// a later layer) twice, on one pool of area models.
void RunEverything(bool native) {
    CourseSceneryImage s(ConstantSet::kScrambled);
    BindClasses(s);
    s.QuietArchive();
    test_support::FreshHeap heap(s.image);
    test_support::ScopedSwitch form(FLAGS_native_course_scenery_storage_(), native);
    uint8_t* base = s.image.base();
    WritePlans(s, {{64, 64, 3, 3}});
    const uint32_t table = s.WriteCourse(0, {.areas = {{800, 900, 902}}});
    // Gives the record's config the course's resource table, which must be in place before the
    // config and scenery functions run on it.
    s.Put(kRecord + cs::record::kConfig + cs::config::kResourceTable, table);
    // The second round is what tests the once: a native that logged on every call would reach a
    // count of two.
    for (int round = 0; round < 2; ++round) {
        s.Run(cs::fn::kInit, kPools, 1, kPlans);
        const uint32_t object = ObjectAt(s.image, kPools, 0, 0);
        // Makes the three objects area models, so that their virtual calls meet title functions
        // with native forms. This is repeated in each round, because Init sets the pool up anew.
        for (uint32_t j = 0; j < 3; ++j) s.Put(ObjectAt(s.image, kPools, 0, j) + po::kVtable, ClassTable(kAreaModelClass));
        // SetKey and KeyEquals have no call of their own here. Acquire carries out the first, and
        // Find then needs the acquired object to compare its key, so this order matters.
        s.Run(cs::fn::kAcquire, kPools, 0, kKeys);
        s.Run(cs::fn::kFind, kPools, 0, kKeys);
        s.Run(cs::fn::kLoadObject, kPools, 0, 0);
        s.Run(cs::fn::kObject, kPools, 0, 1);
        s.Run(cs::fn::kAllocData, object + po::kDataArea, 10);
        s.Run(cs::fn::kInUse, object);
        s.Run(cs::fn::kIsLoaded, object);
        s.Run(cs::fn::kSetVisible, object, 1);
        s.Run(cs::fn::kSetExpiring, object, 1);
        s.Run(cs::fn::kClearLoadFlags, object);
        s.Run(cs::fn::kMarkLoaded, object);
        s.Run(cs::fn::kKey, object, kScratchWords);
        s.Run(cs::fn::kAreaLightsKey, object, kScratchWords);
        s.Run(cs::fn::kAreaModelKey, object, kScratchWords);
        // Builds a separate object in the scratch words, and the Reset after it acts on that one,
        // so the pool's objects keep their state.
        s.Run(cs::fn::kConstruct, kScratchWords + 0x100, 64, 64, 7);
        s.Run(cs::fn::kReset, kScratchWords + 0x100);
        // These are called directly as C++ functions, past the adapters that the switch controls.
        // They are therefore left out when the run has to stay silent.
        if (native) {
            PPCContext ctx = test_support::MakeContext();
            const guest::GuestEnv env{&ctx, base};
            const cs::Calls calls = cs::MakeCalls(&env);
            cs::IsVisible(base, object);
            cs::IsExpiring(base, object);
            cs::Pool(base, kPools, 0);
            // Comes after the other uses of the pool, since it gives object 0 back. The stack
            // pointer comes from the fresh context.
            cs::Release(base, calls, static_cast<uint32_t>(ctx.r1), kPools, 0, 0);
        }
        // Ends the pool's life, so that the next round can begin with Init again.
        s.Run(cs::fn::kShutdown, kPools);
        s.Run(cs::fn::kModelAsset, kRecord + cs::record::kConfig, 0, 1);
        s.Run(cs::fn::kModelListInit, kScratchWords + 0x400);
        s.Run(cs::fn::kSceneryInit, kRecord);
        s.Run(cs::fn::kClearGlobal);
    }
}

// Our labels as the child logged them.
std::map<std::string, int> OurLines(const std::string& text) {
    std::map<std::string, int> ours;
    const auto all = test_support::NativeLabelCounts(text);
    for (const char* label : kLabels) {
        const auto found = all.find(label);
        if (found != all.end()) ours[label] = found->second;
    }
    return ours;
}

// A once-line is spent for the rest of its process, so natives that ran in earlier tests would
// stay silent here; the child starts with none of them spent.
TEST(OnceLines, EachNativeNamesItsFunctionOnce) {
    const std::string text =
        test_support::LogOfAChild("QEL_COURSE_SCENERY_ONCE_LOG", "qel-course-scenery-once", [] { RunEverything(true); });
    const auto lines = OurLines(text);
    for (const char* label : kLabels) {
        const auto found = lines.find(label);
        // The end test comes first because found may not be dereferenced when the label is absent.
        // A count of 0 or 2 fails alike, and the label names the culprit.
        EXPECT_TRUE(found != lines.end() && found->second == 1) << label;
    }
}

// Runs the same calls through the adapters with the switch off. On failure the whole log is
// printed, as the map alone would not show where a line came from.
TEST(OnceLines, NoneWithTheSwitchOff) {
    const std::string text = test_support::LogOfAChild("QEL_COURSE_SCENERY_ONCE_LOG", "qel-course-scenery-off",
                                                       [] { RunEverything(false); });
    EXPECT_TRUE(OurLines(text).empty()) << text;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
