// A collision object entering the world: the free object it takes, its
// set-up at the body, the pairs it forms, native against translated on fresh
// heaps; and the guards: no world hands out no object and no contact, a
// world whose objects are all in use ends the title.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "car_physics/collision_pairs.h"
#include "support/once_log_child.h"
#include "support/text_count.h"
#include "world_fixture.h"

namespace collision_test {
namespace {
namespace QEL_TEST_UNIT {

namespace cp = car_physics::pair;
using test_support::ScratchMask;

constexpr uint32_t kBodyA = kScratch + 0x3000u;
constexpr uint32_t kBodyB = kScratch + 0x3400u;
constexpr uint32_t kBodyC = kScratch + 0x3800u;
constexpr uint32_t kBodyMatrix = 288;

// AddObject's frame (its back chain, LR word and five register saves), and
// below it the frames of the set-up and the shape record's set-up, which
// both forms run alike but from different register values (the translated
// AddObject's own registers are saved there).
ScratchMask AddObjectFrames() {
    return ph::FrameWords(kEntryR1, {{0, cw::kAddObjectFrame, 40},
                                     {cw::kAddObjectFrame, 0x400, 0, GuestFrame::Kind::kUntracked}});
}

class AddObjectTest : public WorldTest {
protected:
    AddObjectTest() {
        // Each body's world matrix: the fixture's placement, moved apart.
        for (uint32_t body : {kBodyA, kBodyB, kBodyC}) {
            for (uint32_t k = 0; k < 64; k += 4) image_.Write<uint32_t>(body + kBodyMatrix + k, W(kMatrix + k));
            image_.Write<float>(body + kBodyMatrix + 48, 3.0f * static_cast<float>((body - kBodyA) / 0x400));
        }
    }

    static PPCContext AddCall(uint32_t body, uint32_t shape, uint32_t groups) {
        PPCContext ctx = MakeContext(kEntryR1);
        ctx.r3 = body;
        ctx.r4 = shape;
        ctx.r5 = groups;
        return ctx;
    }

    struct Entry {
        uint32_t body, groups;
    };

    // On a fresh heap over `base`: a world of `objects` made natively, then
    // AddObject for each entry with the switch as given; r3 of the last.
    uint32_t Scenario(uint8_t* base, uint32_t objects, const std::vector<Entry>& entries, bool native,
                      bool reset_before_last = false) {
        heap_.Over(base);
        Create(base, objects, 8, 4);
        const uint32_t array = guest::load_be<uint32_t>(base, WorldOf(base) + cw::kObjects);
        // Stale words of an earlier user that set-up replaces.
        guest::store_be<uint32_t>(base, array + cp::kPairHead, 0x5EA1C0DEu);
        guest::store_be<uint32_t>(base, array + cw::kObjectOwner, 0x77u);
        ScopedSwitch form{FLAGS_native_car_physics_storage_(), native};
        uint32_t r3 = 0;
        for (size_t k = 0; k < entries.size(); ++k) {
            if (reset_before_last && k + 1 == entries.size()) {
                ScopedSwitch native_reset{FLAGS_native_car_physics_storage_(), true};
                PPCContext reset = MakeContext(kEntryR1);
                sub_820B85E8(reset, base);
            }
            PPCContext ctx = AddCall(entries[k].body, kSource, entries[k].groups);
            sub_820B9570(ctx, base);
            EXPECT_EQ(ctx.r1, kEntryR1);
            r3 = static_cast<uint32_t>(ctx.r3);
        }
        return r3;
    }

    // Both forms of the scenario agree word for word (the frames' saved
    // words aside); then it runs natively on the test's image.
    uint32_t Compared(uint32_t objects, const std::vector<Entry>& entries, bool reset_before_last = false) {
        const auto run = [&](bool native) {
            return [&, native](PPCContext& c, uint8_t* base) {
                c.r3 = Scenario(base, objects, entries, native, reset_before_last);
            };
        };
        const auto outcome =
            test_support::RunTwoForms(image_, MakeContext(kEntryR1), run(false), run(true), AddObjectFrames());
        for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
        const uint32_t r3 = Scenario(image_.base(), objects, entries, true, reset_before_last);
        EXPECT_EQ(r3, static_cast<uint32_t>(outcome.translated.r3));
        return r3;
    }

    uint32_t Index(uint32_t object) const { return (object - Field(cw::kObjects)) / cw::kObjectSize; }
};

// The first object enters and finds nobody; the second is in group 1 of the
// first's mask and pairs with it as (second, first).
TEST_F(AddObjectTest, TheSecondObjectPairsWithTheFirst) {
    const uint32_t alone = Compared(4, {{kBodyA, 0x3}});
    EXPECT_EQ(alone, Object(0));
    EXPECT_EQ(Field(cw::kPairCount), 0u) << "the first object finds nobody";
    const uint32_t last = Compared(4, {{kBodyA, 0x3}, {kBodyB, 0x1}});
    EXPECT_EQ(last, Object(1));
    const uint32_t first = Object(0), second = Object(1);

    EXPECT_EQ(List(cw::kActiveObjects), (std::vector<uint32_t>{1, 0}));
    EXPECT_EQ(List(cw::kFreeObjects), (std::vector<uint32_t>{2, 3}));
    EXPECT_EQ(Field(cw::kActiveCount), 2u);
    for (const auto& [object, body, groups] : {std::tuple{first, kBodyA, 0x3u}, {second, kBodyB, 0x1u}}) {
        EXPECT_EQ(W(object + 16), body);
        EXPECT_EQ(W(object + 20), kSource);
        EXPECT_EQ(W(object + cp::kGroups), groups);
        EXPECT_EQ(W(object + cp::kCollideMask), 0xFFFFFFFFu);
        EXPECT_EQ(W(object + cw::kObjectOwner), 0u);
        EXPECT_EQ(W(object + cw::kObjectShapeRecord), kSource) << "the record's shape";
        EXPECT_NE(W(object + cw::kObjectShapeRecord + 8), 0u) << "a placed copy";
    }
    ASSERT_EQ(Field(cw::kPairCount), 1u);
    const uint32_t pair = Field(cw::kPairs);
    EXPECT_EQ(W(pair + cp::kObjectA), second);
    EXPECT_EQ(W(pair + cp::kObjectB), first);
    EXPECT_EQ(W(first + cp::kPairHead), pair);
    EXPECT_EQ(W(second + cp::kPairHead), pair);
}

// After a Reset every object is free again: the next AddObject takes
// object 0 and its set-up clears the pair head the reset left.
TEST_F(AddObjectTest, AfterAResetTheFirstObjectIsTakenAgainWithAnEmptyPairList) {
    Scenario(image_.base(), 3, {{kBodyA, 0x1}, {kBodyB, 0x1}}, true);
    ASSERT_EQ(W(Object(1) + cp::kPairHead), Field(cw::kPairs)) << "a pair the reset leaves in the lists";
    const uint32_t again = Compared(3, {{kBodyA, 0x1}, {kBodyB, 0x1}, {kBodyC, 0x1}}, true);
    EXPECT_EQ(again, Object(0));
    EXPECT_EQ(Field(cw::kActiveCount), 1u);
    EXPECT_EQ(List(cw::kActiveObjects), (std::vector<uint32_t>{0}));
    EXPECT_EQ(List(cw::kFreeObjects), (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(W(Object(0) + cp::kPairHead), 0u);
    EXPECT_EQ(W(Object(0) + 16), kBodyC);
    EXPECT_EQ(Field(cw::kPairCount), 0u);
}

// With no world AddObject and NewContact change nothing and hand out 0 in
// both forms.
TEST_F(AddObjectTest, WithoutAWorldNoObjectAndNoContactIsHandedOut) {
    image_.Write<uint32_t>(cw::kWorldGlobal, 0);
    for (uint32_t k = 0; k < 0x400; k += 4) image_.Write<uint32_t>(k, 0x00000100u + k);
    for (PPCFunc* function : {&sub_820B9570, &sub_820B8A48}) {
        const test_support::GuestImage before = image_.Clone();
        PPCContext ctx = AddCall(kBodyA, kSource, 0x1);
        ctx.r3 = 0x1234u;  // NewContact takes no argument: r3 must be overwritten
        const auto outcome = test_support::RunBothForms(image_, ctx, function, FLAGS_native_car_physics_storage_(),
                                                        AddObjectFrames());
        for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
        for (bool native : {false, true}) {
            ScopedSwitch form{FLAGS_native_car_physics_storage_(), native};
            ScopedSwitch accessors{FLAGS_native_vehicle_accessors_storage_(), native};
            PPCContext c = ctx;
            function(c, image_.base());
            EXPECT_EQ(c.r3, 0u) << native;
            EXPECT_EQ(std::memcmp(image_.base(), before.base(), 0x400), 0) << "page 0 unchanged";
        }
    }
}

TEST_F(AddObjectTest, WithoutAWorldEachOperationLogsOneLine) {
    const std::string text = test_support::LogOfAChild("QEL_ADD_OBJECT_NO_WORLD_LOG", "add-object-no-world", [this] {
        image_.Write<uint32_t>(cw::kWorldGlobal, 0);
        for (int i = 0; i < 3; ++i) {
            for (bool native : {false, true}) {
                ScopedSwitch form{FLAGS_native_car_physics_storage_(), native};
                ScopedSwitch accessors{FLAGS_native_vehicle_accessors_storage_(), native};
                for (PPCFunc* function : {&sub_820B9570, &sub_820B8A48}) {
                    PPCContext ctx = AddCall(kBodyA, kSource, 0x1);
                    function(ctx, image_.base());
                }
            }
        }
    });
    for (const char* line : {"CollisionWorld::AddObject: there is no collision world; no object is added",
                             "CollisionWorld::NewContact: there is no collision world; no contact is handed out"})
        EXPECT_EQ(test_support::Occurrences(text, line), 1u) << line << "\n" << text;
}

struct FullCase {
    const char* name;
    uint32_t objects;
    bool native;
};

class NoFreeObject : public AddObjectTest, public testing::WithParamInterface<FullCase> {};

// Every object of the array in the world (or an array of none, whose free
// head names a word past the header): the next AddObject ends the title.
TEST_P(NoFreeObject, EndsTheTitleWithALine) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const FullCase& c = GetParam();
    Scenario(image_.base(), c.objects, std::vector<Entry>(c.objects, Entry{kBodyA, 0x1}), c.native);
    ASSERT_EQ(Field(cw::kActiveCount), c.objects);
    if (c.objects == 0) {
        ASSERT_NE(Field(cw::kFreeObjects), 0u) << "the head the fault follows";
    }
    const std::string line = "all " + std::to_string(c.objects) + " collision objects of the world are in use";
    const auto add = [&] {
        ScopedSwitch form{FLAGS_native_car_physics_storage_(), c.native};
        PPCContext ctx = AddCall(kBodyC, kSource, 0x1);
        sub_820B9570(ctx, image_.base());
    };
    EXPECT_DEATH(add(), line);
}

INSTANTIATE_TEST_SUITE_P(Worlds, NoFreeObject,
                         testing::Values(FullCase{"FullTranslated", 2, false}, FullCase{"FullNative", 2, true},
                                         FullCase{"EmptyArrayTranslated", 0, false},
                                         FullCase{"EmptyArrayNative", 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace collision_test
