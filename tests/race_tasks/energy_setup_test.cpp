// RaceRules::SetUpProgress (the course set-up, the set-up entry and the
// section links faked) and RaceRules::SetUpCourse (on the clock suite's
// synthetic route, the set-up entry and the route distance faked).
#include <set>
#include <utility>
#include <vector>

#include "clock_fixture.h"
#include "energy_fixture.h"
#include "support/log_file_capture.h"

namespace energy_test {
namespace {
namespace QEL_TEST_UNIT {

using clock_test::Pack;
using clock_test::Section;

// Guest addresses of the functions the tests replace. SetUpCourse is faked for the SetUpProgress
// tests and runs for real in its own.
constexpr uint32_t kLookup = 0x820FFF50u;
constexpr uint32_t kSetUpCourse = 0x82162330u;
constexpr uint32_t kSectionsLinked = 0x82162F78u;
constexpr uint32_t kPathDistance = 0x820FA9D0u;
constexpr uint32_t kIdentityPair = vehicles::record::kTrackPosition + 4;

class SetUpWorld : public EnergyTest {
protected:
    SetUpWorld() {
        Write<uint32_t>(Module() + race_rules_module::kProgress, kProgress);
        // The reset state of the lists.
        for (uint32_t e = 0; e < race_progress::kPathEntries; ++e) {
            // 0xFFFF reads back as -1 in these signed lists.
            Write<uint16_t>(kProgress + race_progress::kCoursePath + 2 * e, 0xFFFF);
            Write<uint16_t>(kProgress + race_progress::kSetupSections + 2 * e, 0xFFFF);
        }
        // The value -1 marks a position as unset, so a test fills in only the words it needs.
        setup_.fill(0xFFFFFFFFu);
        // The fake fills the caller's buffer with 46 words, 184 bytes. It reads setup_ at the time
        // of the call, so a test may change the entry up to that point.
        world_.Fake(kLookup, "Lookup", [this](PPCContext& ctx, uint8_t* base) {
            for (uint32_t w = 0; w < 46; ++w)
                guest::store_be<uint32_t>(base, static_cast<uint32_t>(ctx.r3) + 4 * w, setup_[w]);
        });
    }
    uint32_t Module() const { return world_.At(race_tasks::kRaceRules); }
    std::vector<int16_t> Path(uint32_t path, uint32_t length_word) const {
        std::vector<int16_t> out;
        const uint32_t n = Read<uint32_t>(length_word);
        // The length comes from the record under test, so the loop also stops at 256, the capacity
        // of the lists.
        for (uint32_t e = 0; e < n && e < 256; ++e) out.push_back(Read<int16_t>(path + 2 * e));
        return out;
    }
    std::vector<int16_t> SlotPath(uint32_t i) const {
        return Path(Slot(i) + racer_slot::kSectionPath, Slot(i) + racer_slot::kSectionPathLength);
    }
    std::vector<int16_t> CoursePath() const {
        return Path(kProgress + race_progress::kCoursePath, kProgress + race_progress::kCoursePathLength);
    }
    std::vector<int16_t> SetupList() const {
        return Path(kProgress + race_progress::kSetupSections, kProgress + race_progress::kSetupSectionsLength);
    }

    // Word 0 is the start position. The checkpoints begin at word 1, and the last one set is also
    // the goal. The waypoints begin at word 6, which leaves room for 40.
    std::array<uint32_t, 46> setup_{};
};

// SetUpProgress.
class SetUpProgress : public SetUpWorld {
protected:
    SetUpProgress() {
        setup_[0] = Pack(5, 7);
        setup_[1] = Pack(8, 0);
        // The fake puts list_ into the record in place of a computed course. It copies the list
        // when called, so a test can replace it before Run.
        world_.Fake(kSetUpCourse, "SetUpCourse", [this](PPCContext&, uint8_t*) {
            for (size_t e = 0; e < list_.size(); ++e)
                Write<int16_t>(kProgress + race_progress::kSetupSections + 2 * static_cast<uint32_t>(e), list_[e]);
            Write<uint32_t>(kProgress + race_progress::kSetupSectionsLength, static_cast<uint32_t>(list_.size()));
        });
        // The pair is ordered, the lead racer's section first and the list entry second, so a call
        // with the two swapped gets 0.
        world_.Fake(kSectionsLinked, "SectionsLinked", [this](PPCContext& ctx, uint8_t*) {
            ctx.r3 = linked_.count({static_cast<int16_t>(ctx.r3), static_cast<int16_t>(ctx.r4)}) ? 1 : 0;
        });
        AddRacer(0, 0x0);
        AddRacer(1, 0x1, 0x04);  // the lead racer
        AddRacer(2, 0x0);
        // Without its entry the slot still belongs to the racer count of three: it gets a start
        // position but no path.
        Write<uint32_t>(Slot(2) + racer_slot::kRaceEntry, 0);  // a slot without a race entry
        Write<uint32_t>(kProgress + race_progress::kSetupKey, 3);
        Stand(1, 6, 9);
    }
    void Stand(uint32_t i, int16_t section, int16_t slice) const {
        Write<int16_t>(Vehicle(i) + kIdentityPair, section);
        Write<int16_t>(Vehicle(i) + kIdentityPair + 2, slice);
    }
    void Run(uint32_t kind) {
        Write<uint32_t>(kProgress + race_progress::kStartKind, kind);
        world_.Call(&sub_821635D0, {Module()});
    }

    std::vector<int16_t> list_{5, 6, 7, 8};
    std::set<std::pair<int16_t, int16_t>> linked_;
};

TEST_F(SetUpProgress, KindsOneAndThreeStartFromTheSetUpAndFollowTheListToTheLeadRacer) {
    for (const uint32_t kind : {1u, 3u}) {
        // Sections are appended to the paths, so without this reset the second kind would add its
        // own to those of the first.
        for (uint32_t i = 0; i < 3; ++i) Write<uint32_t>(Slot(i) + racer_slot::kSectionPathLength, 0);
        Write<uint32_t>(kProgress + race_progress::kCoursePathLength, 0);
        world_.ClearTrace();
        Run(kind);
        EXPECT_EQ(Read<uint32_t>(kProgress + race_progress::kStartPosition), Pack(5, 7));
        for (uint32_t i = 0; i < 3; ++i)
            EXPECT_EQ(Read<uint32_t>(Slot(i) + racer_slot::kStartPosition), Pack(5, 7)) << i;
        EXPECT_EQ(Read<uint32_t>(Slot(3) + racer_slot::kStartPosition), 0u) << "only the racer count's slots";
        const auto calls = world_.Trace();
        // At least two, because the questions about linked sections may follow these calls.
        ASSERT_GE(calls.size(), 2u);
        EXPECT_EQ(calls[0].name, "Lookup");
        EXPECT_EQ(calls[0].values[1], 3u);
        EXPECT_EQ(calls[1].name, "SetUpCourse");
        EXPECT_EQ(calls[1].values[0], kProgress);
        EXPECT_EQ(calls[1].values[1], 3u);
        // The lead racer stands in list[1]: list[0] and list[1] enter the paths.
        EXPECT_EQ(SlotPath(0), (std::vector<int16_t>{5, 6})) << kind;
        EXPECT_EQ(SlotPath(1), (std::vector<int16_t>{5, 6}));
        EXPECT_TRUE(SlotPath(2).empty()) << "a slot without a race entry";
        EXPECT_EQ(CoursePath(), (std::vector<int16_t>{5, 6}));
    }
}

TEST_F(SetUpProgress, ASectionLinkedToTheLeadRacersCountsAsItsOwn) {
    Stand(1, 40, 0);
    // Section 40 is not in the list and only entry 7 is linked to it, so the paths take 5, 6 and 7
    // and stop before 8.
    linked_.insert({40, 7});
    Run(1);
    EXPECT_EQ(SlotPath(1), (std::vector<int16_t>{5, 6, 7}));
}

// A grid in the start section begins every path with it, so that the
// distances are measured from the start position (the title began them at
// list[1]); a lead racer in the list's last section ends them there (the
// title appended the -1 beyond the list).
TEST_F(SetUpProgress, ThePathsRunFromTheStartSectionToTheLeadRacersAndNoFurther) {
    const std::pair<int16_t, std::vector<int16_t>> cases[] = {{5, {5}}, {8, {5, 6, 7, 8}}};
    for (const auto& [section, path] : cases) {
        SCOPED_TRACE(section);
        for (uint32_t i = 0; i < 3; ++i) Write<uint32_t>(Slot(i) + racer_slot::kSectionPathLength, 0);
        Write<uint32_t>(kProgress + race_progress::kCoursePathLength, 0);
        Stand(1, section, 0);
        Run(3);
        EXPECT_EQ(SlotPath(0), path);
        EXPECT_EQ(SlotPath(1), path);
        EXPECT_EQ(CoursePath(), path);
    }
}

TEST_F(SetUpProgress, ALeadRacerOffTheListAddsNothing) {
    // Section 40 is neither in the list nor linked to an entry, so the paths have no end point and
    // not even the start section is added.
    Stand(1, 40, 0);
    Run(3);
    EXPECT_TRUE(SlotPath(0).empty());
    EXPECT_TRUE(CoursePath().empty());
}

TEST_F(SetUpProgress, WithoutALeadRacerSectionMinusOneIsLookedFor) {
    // Clearing 0x04 leaves no lead racer, and the section looked for is then -1. The list below
    // holds -1 as its second entry, so the paths run up to and including it.
    Write<uint32_t>(Entry(1) + racer_entry::kFlags, 0);
    list_ = {5, -1, 7};
    Run(1);
    EXPECT_EQ(SlotPath(0), (std::vector<int16_t>{5, -1}));
}

TEST_F(SetUpProgress, AFullPathTakesNoMore) {
    // The sections to add are 5 and 6. Slot 0 is full and takes neither. Slot 1 has one place
    // left, takes 5 as entry 255 and refuses 6, so both lengths end at 256.
    Write<uint32_t>(Slot(0) + racer_slot::kSectionPathLength, 256);
    Write<uint32_t>(Slot(1) + racer_slot::kSectionPathLength, 255);
    Run(1);
    EXPECT_EQ(Read<uint32_t>(Slot(0) + racer_slot::kSectionPathLength), 256u);
    EXPECT_EQ(Read<uint32_t>(Slot(1) + racer_slot::kSectionPathLength), 256u);
    EXPECT_EQ(Read<int16_t>(Slot(1) + racer_slot::kSectionPath + 2 * 255), 5);
}

TEST_F(SetUpProgress, OtherKindsStartFromTheLeadRacer) {
    for (const uint32_t kind : {0u, 2u, 4u}) {
        for (uint32_t i = 0; i < 3; ++i) Write<uint32_t>(Slot(i) + racer_slot::kSectionPathLength, 0);
        Write<uint32_t>(kProgress + race_progress::kCoursePathLength, 0);
        world_.ClearTrace();
        Run(kind);
        EXPECT_TRUE(world_.CallNames().empty()) << "no set-up entry, no course";
        // Section and slice both come from the lead racer's vehicle, and the paths hold just that
        // section.
        EXPECT_EQ(Read<uint32_t>(kProgress + race_progress::kStartPosition), Pack(6, 9));
        for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(Read<uint32_t>(Slot(i) + racer_slot::kStartPosition), Pack(6, 9));
        EXPECT_EQ(SlotPath(0), std::vector<int16_t>{6}) << kind;
        EXPECT_TRUE(SlotPath(2).empty());
        EXPECT_EQ(CoursePath(), std::vector<int16_t>{6});
    }
}

TEST_F(SetUpProgress, OtherKindsWithoutALeadRacerKeepTheStartPosition) {
    Write<uint32_t>(Entry(1) + racer_entry::kFlags, 0);
    // With no lead racer the position already in the record is kept and its section 12 opens the
    // paths, while the slots' own start positions are not written and stay 0.
    Write<uint32_t>(kProgress + race_progress::kStartPosition, Pack(12, 3));
    Run(0);
    EXPECT_EQ(Read<uint32_t>(Slot(0) + racer_slot::kStartPosition), 0u);
    EXPECT_EQ(SlotPath(0), std::vector<int16_t>{12});
    EXPECT_EQ(CoursePath(), std::vector<int16_t>{12});
}

// SetUpCourse on a route of its own sections.
class SetUpCourse : public SetUpWorld {
protected:
    SetUpCourse() : sections_(20) {
        world_.Fake(kPathDistance, "PathDistance", [this](PPCContext& ctx, uint8_t*) {
            distances_.push_back({static_cast<uint32_t>(ctx.r4), static_cast<uint32_t>(ctx.r5),
                                  static_cast<uint32_t>(ctx.r6), static_cast<uint32_t>(ctx.r7)});
            // The answer names the section measured to: a position in section 3 gives 1003 and a
            // third. A third has no exact binary form, so the expected values have to be narrowed
            // from double to float just as the stored ones are.
            ctx.f1 = 1000.0 + static_cast<double>(static_cast<int16_t>(ctx.r5 >> 16)) + 1.0 / 3.0;
        });
    }
    void Link(int16_t from, uint32_t k, int16_t to) { sections_[from].links[k] = to; }
    void Area(int16_t s, uint8_t area, uint8_t kind = 0) {
        sections_[s].area = area;
        sections_[s].kind = kind;
    }
    // Links and areas must be set before Run, which writes the route to guest memory. Run also
    // overwrites words 0 and 1 of the entry, so a test with its own first checkpoint makes the
    // call itself.
    void Run(uint32_t key, int16_t start, int16_t goal) {
        clock_test::WriteRoute(world_.image_, sections_);
        setup_[0] = Pack(start, 0);
        setup_[1] = Pack(goal, 2);
        world_.Call(&sub_82162330, {kProgress, key});
    }

    struct Distance {
        uint32_t from, to, list, length;
    };
    std::vector<Section> sections_;
    std::vector<Distance> distances_;
};

TEST_F(SetUpCourse, KeyEightFollowsTheFirstLinkThatIsSet) {
    // Link 0 is -1 and is passed over, so link 1 leads to section 3 and link 2 is not used. From 3
    // the walk reaches 6, the goal, and ends.
    Link(0, 0, -1);
    Link(0, 1, 3);
    Link(0, 2, 4);
    Link(3, 2, 6);
    Run(8, 0, 6);
    EXPECT_EQ(SetupList(), (std::vector<int16_t>{0, 3, 6}));
    ASSERT_EQ(distances_.size(), 2u) << "the race distance, and checkpoint 1 at the goal's position 1";
    EXPECT_EQ(distances_[0].to, Pack(6, 2));
    EXPECT_EQ(distances_[1].to, Pack(6, 2));
}

TEST_F(SetUpCourse, KeysNineAndTenHoldOnlyTheStart) {
    for (const uint32_t key : {9u, 10u}) {
        // The goal is one link away and the list still holds the start alone, so these keys do not
        // walk at all.
        Link(0, 0, 1);
        Run(key, 0, 1);
        EXPECT_EQ(SetupList(), std::vector<int16_t>{0}) << key;
    }
}

// Keys 0 to 5: an acceptable section of one of the key's areas; the
// start's links are tried 0, 1, 2, then 6 to 9.
struct AreaCase {
    const char* name;
    uint32_t key;
    uint8_t area;
    uint8_t kind;
    uint32_t link;  // the start's link that leads to the candidate
    bool taken;
};

// Kinds 0 and 5 are accepted, and only the low four bits count: 0x15 gives 5 and passes. The last
// row has the same area and kind as the first, so the link number alone refuses it.
const AreaCase kAreaCases[] = {
    {"KeyZeroTakesAreaTwo", 0, 2, 0, 0, true},
    {"KeyZeroTakesAreaSixOnAParallelLink", 0, 6, 5, 9, true},
    {"KeyZeroRefusesAreaOne", 0, 1, 0, 0, false},
    {"KeyOneTakesAreaFive", 1, 5, 0, 1, true},
    {"KeyTwoTakesItsThirdArea", 2, 14, 0, 2, true},
    {"KeyThreeTakesAreaThirteen", 3, 13, 0, 6, true},
    {"KeyFourTakesAreaEleven", 4, 11, 0, 0, true},
    {"KeyFiveTakesAreaTwelve", 5, 12, 0, 0, true},
    {"AKindOtherThanZeroOrFiveIsRefused", 0, 2, 1, 0, false},
    {"KindsAreTheLowFourBits", 0, 2, 0x15, 0, true},
    {"TheBackLinksAreNotTried", 0, 2, 0, 3, false},
};

class SetUpCourseArea : public SetUpCourse, public testing::WithParamInterface<AreaCase> {};

TEST_P(SetUpCourseArea, AcceptsBySectionKindAndArea) {
    const AreaCase& c = GetParam();
    // A refused candidate stops the walk with an error line, which is captured here.
    test_support::LogFileCapture log;
    Link(0, c.link, 7);
    Area(7, c.area, c.kind);
    Run(c.key, 0, 7);
    EXPECT_EQ(SetupList(), c.taken ? (std::vector<int16_t>{0, 7}) : (std::vector<int16_t>{0}));
}

INSTANTIATE_TEST_SUITE_P(Course, SetUpCourseArea, testing::ValuesIn(kAreaCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SetUpCourse, AnAreaWalkTakesTheFirstAcceptableLinkInOrder) {
    // Sections 2 and 3 would both be accepted, on links 1 and 6. The earlier link wins, and the
    // refused section on link 0 does not stop the search.
    Link(0, 0, 1);  // area 3: refused by key 0
    Area(1, 3);
    Link(0, 1, 2);
    Area(2, 6);
    Link(0, 6, 3);
    Area(3, 2);
    Link(2, 0, 4);
    Area(4, 2);
    Run(0, 0, 4);
    EXPECT_EQ(SetupList(), (std::vector<int16_t>{0, 2, 4}));
}

// Each step moves to the area of the next entry or stays in the current one, so the walk can
// neither skip ahead nor go back. At section 1, area 2 is two entries on and is passed over for
// area 4. At section 4, area 4 lies behind and area 12 is next.
TEST_F(SetUpCourse, KeySixStepsThroughItsAreaSequence) {
    // Sequence 14, 4, 2, 12, ...: from q = 0 the walk looks for area 4 first,
    // else keeps area 14.
    Area(0, 14);
    Link(0, 0, 1);
    Area(1, 14);  // q stays 0
    Link(1, 0, 2);
    Link(1, 1, 3);
    Area(2, 2);  // area 2 is entry 2: not looked for yet
    Area(3, 4);  // q = 1
    Link(3, 0, 4);
    Area(4, 2);  // q = 2
    Link(4, 0, 5);
    Link(4, 1, 6);
    Area(5, 4);   // entry 1: behind q
    Area(6, 12);  // q = 3
    Run(6, 0, 6);
    EXPECT_EQ(SetupList(), (std::vector<int16_t>{0, 1, 3, 4, 6}));
}

TEST_F(SetUpCourse, KeySevenUsesItsOwnSequence) {
    Link(0, 0, 1);
    Area(1, 1);  // entry 1 of 3, 1, 11, ...
    // Link 7 is a parallel link, so a walk by sequence tries those too. Area 11 is entry 2, the
    // next one after section 1's.
    Link(1, 7, 2);
    Area(2, 11);
    Run(7, 0, 2);
    EXPECT_EQ(SetupList(), (std::vector<int16_t>{0, 1, 2}));
}

TEST_F(SetUpCourse, WaypointKeysFollowTheWaypointsOrMoveToAParallelSection) {
    // W[0] = 3: a link of 0. W[1] = 5: not a link of 3, but of 3's parallel 4.
    Link(0, 1, 3);
    Link(3, 0, 9);
    Link(3, 6, -1);
    Link(3, 7, 4);
    Link(4, 2, 5);
    setup_[6] = 3;
    setup_[7] = 5;
    // The first waypoint gives 0, 3. Section 3 has no link to 5; its link 6 is -1, but link 7
    // leads to 4, which has one. Section 4 then replaces 3 in the list before 5 is added, so the
    // result is 0, 4, 5 and not 0, 3, 4, 5.
    Run(11, 0, 5);
    EXPECT_EQ(SetupList(), (std::vector<int16_t>{0, 4, 5}));
}

TEST_F(SetUpCourse, TheDistancesAreMeasuredOverTheList) {
    Link(0, 0, 1);
    Link(1, 0, 2);
    Link(2, 0, 3);
    setup_[1] = Pack(1, 4);  // checkpoint 1
    setup_[2] = Pack(2, 5);  // checkpoint 2
    clock_test::WriteRoute(world_.image_, sections_);
    setup_[0] = Pack(0, 0);
    setup_[3] = Pack(3, 6);  // checkpoint 3 and the goal
    // Called directly because Run would overwrite word 1 with a goal. The lookup reads the entry
    // during the call, so the words set after WriteRoute still count.
    world_.Call(&sub_82162330, {kProgress, 8u});
    EXPECT_EQ(SetupList(), (std::vector<int16_t>{0, 1, 2, 3}));
    ASSERT_EQ(distances_.size(), 4u);
    const uint32_t list = kProgress + race_progress::kSetupSections;
    // The race distance is measured first and the checkpoints follow in order, so the goal appears
    // twice. Each measurement gets the whole list of four sections, not just the part up to its
    // checkpoint.
    const uint32_t to[] = {Pack(3, 6), Pack(1, 4), Pack(2, 5), Pack(3, 6)};
    for (size_t d = 0; d < 4; ++d) {
        EXPECT_EQ(distances_[d].from, Pack(0, 0)) << d;
        EXPECT_EQ(distances_[d].to, to[d]) << d;
        EXPECT_EQ(distances_[d].list, list);
        EXPECT_EQ(distances_[d].length, 4u);
    }
    EXPECT_EQ(Read<float>(kProgress + race_progress::kRaceDistance), static_cast<float>(1003.0 + 1.0 / 3.0));
    // Checkpoint n is stored 4 * n bytes into the array, so checkpoint 1 is the second float.
    EXPECT_EQ(Read<float>(kProgress + race_progress::kCheckpointDistances + 4), static_cast<float>(1001.0 + 1.0 / 3.0));
    EXPECT_EQ(Read<float>(kProgress + race_progress::kCheckpointDistances + 8), static_cast<float>(1002.0 + 1.0 / 3.0));
    EXPECT_EQ(Read<float>(kProgress + race_progress::kCheckpointDistances + 12),
              static_cast<float>(1003.0 + 1.0 / 3.0));
    EXPECT_EQ(Read<uint32_t>(kProgress + race_progress::kCheckpointDistances + 16), 0u) << "position 4 is -1";
}

TEST_F(SetUpCourse, AStepWithNoAcceptableLinkStopsTheWalkWithAnErrorLine) {
    test_support::LogFileCapture log;
    Link(0, 0, 1);
    Area(1, 2);
    Link(1, 0, 2);
    Area(2, 9);  // refused by key 0
    Run(0, 0, 2);
    EXPECT_EQ(SetupList(), (std::vector<int16_t>{0, 1}));
    // The distances are still taken after the walk has stopped short: one for the race and one for
    // the only checkpoint.
    ASSERT_EQ(distances_.size(), 2u);
    EXPECT_EQ(distances_[0].length, 2u) << "the race distance over the list as built";
    const std::string text = log.Text();
    EXPECT_NE(text.find("found no section after section 1"), std::string::npos) << text;
}

TEST_F(SetUpCourse, ACyclicRouteStopsAt256Sections) {
    test_support::LogFileCapture log;
    Link(0, 0, 1);
    Link(1, 0, 2);
    Link(2, 0, 0);
    // A known value in the start position lets the test see whether the walk wrote on beyond the
    // list.
    Write<uint32_t>(kProgress + race_progress::kStartPosition, Pack(12, 34));
    Run(8, 0, 9);  // the goal is off the cycle
    const std::vector<int16_t> list = SetupList();
    ASSERT_EQ(list.size(), 256u);
    // The cycle puts section e % 3 in entry e, so the last entry, 255, holds section 0.
    for (size_t e = 0; e < list.size(); ++e) ASSERT_EQ(list[e], static_cast<int16_t>(e % 3)) << e;
    EXPECT_EQ(Read<uint32_t>(kProgress + race_progress::kSetupSectionsLength), 256u);
    EXPECT_EQ(Read<uint32_t>(kProgress + race_progress::kStartPosition), Pack(12, 34))
        << "nothing written past the list";
    ASSERT_EQ(distances_.size(), 2u);
    EXPECT_EQ(distances_[0].length, 256u);
    const std::string text = log.Text();
    EXPECT_NE(text.find("filled the 256 sections"), std::string::npos) << text;
    EXPECT_EQ(text.find("RaceRules::SetUpCourse"), text.rfind("RaceRules::SetUpCourse")) << "one error line";
}

TEST_F(SetUpCourse, AWaypointThatNoLinkReachesStopsTheWalk) {
    test_support::LogFileCapture log;
    // Waypoint 7 can be reached neither by a link of section 0 nor through a parallel section, so
    // the list keeps only the start.
    Link(0, 0, 1);
    setup_[6] = 7;
    Run(11, 0, 7);
    EXPECT_EQ(SetupList(), std::vector<int16_t>{0});
    EXPECT_NE(log.Text().find("found no section"), std::string::npos);
}

TEST_F(SetUpCourse, AWaypointRouteLongerThanTheSetUpEntryEndsAtItsLastWaypoint) {
    // Every step reaches its waypoint through a parallel section, so every
    // step also rewrites the waypoint before it: 0 -> (1) -> 2 -> (3) -> 0 ...
    Link(0, 6, 1);
    Link(1, 0, 2);
    Link(2, 6, 3);
    Link(3, 0, 0);
    // All 40 waypoint words are filled, with no -1 after them, so the walk has to stop by count.
    for (uint32_t c = 0; c < 40; ++c) setup_[6 + c] = c % 2 == 0 ? 2 : 0;
    clock_test::WriteRoute(world_.image_, sections_);
    setup_[0] = Pack(0, 0);
    setup_[1] = Pack(19, 2);  // the goal is off the route

    // The frame words past the entry, then the saved registers and the
    // caller's frame, hold what would carry the walk on.
    constexpr uint32_t kCaller = test_support::kStackTop - 0x100;
    // The function's frame is 384 bytes. Its copy of the entry starts 96 bytes in and takes 184,
    // so the first word past it is at 280. The five saved registers and the return address fill
    // the 48 bytes from 336. These offsets have to follow the frame layout if it changes.
    constexpr uint32_t kFrameBase = kCaller - 384;
    constexpr uint32_t kPastEntry = kFrameBase + 96 + 184;
    std::vector<uint32_t> before;
    // The pattern goes on from waypoint 40, so a walk that read one word too many would find a
    // reachable waypoint there instead of an end.
    for (uint32_t a = kPastEntry, c = 40; a < kFrameBase + 336; a += 4, ++c) Write<uint32_t>(a, c % 2 == 0 ? 2 : 0);
    for (uint32_t a = kCaller; a < kCaller + 64; a += 4) Write<uint32_t>(a, 0x5EC70000u + a % 0x10000);
    for (uint32_t a = kPastEntry; a < kCaller + 64; a += 4) before.push_back(Read<uint32_t>(a));

    test_support::LogFileCapture log;
    // The test builds the context itself because it needs a known stack pointer and chosen
    // register values.
    PPCContext ctx = test_support::MakeContext(kCaller);
    ctx.r3 = kProgress;
    ctx.r4 = 11;
    // Under the PowerPC calling convention r27 to r31 belong to the caller, so the function must
    // restore them. Each has its own pattern, so a swapped pair would show too.
    const uint64_t saved[] = {0x2727272727272727ull, 0x2828282828282828ull, 0x2929292929292929ull,
                              0x3030303030303030ull, 0x3131313131313131ull};
    for (uint32_t r = 0; r < 5; ++r) ctx.gpr(27 + r) = saved[r];
    ctx.lr = 0x82001234u;
    sub_82162330(ctx, world_.image_.base());

    for (uint32_t r = 0; r < 5; ++r) EXPECT_EQ(ctx.gpr(27 + r), saved[r]) << "r" << 27 + r;
    EXPECT_EQ(static_cast<uint32_t>(ctx.r1), kCaller);
    EXPECT_EQ(static_cast<uint32_t>(ctx.lr), 0x82001234u);
    size_t w = 0;
    // The index steps with the address, also over the skipped words, so each read is compared with
    // the value saved from the same place.
    for (uint32_t a = kPastEntry; a < kCaller + 64; a += 4, ++w) {
        if (a >= kFrameBase + 336 && a < kCaller) continue;  // the saved registers and the return address
        EXPECT_EQ(Read<uint32_t>(a), before[w]) << std::hex << "guest " << a;
    }
    const std::vector<int16_t> list = SetupList();
    ASSERT_EQ(list.size(), 41u) << "the start and one section per waypoint";
    // From 0, waypoint 2 is reached only through 1, so 1 replaces 0 and 2 is added. From 2,
    // waypoint 0 needs 3, which replaces 2. Even entries therefore end as 1 and odd ones as 3. The
    // last section, 0 at entry 40, has no step after it and stays.
    for (size_t e = 0; e + 1 < list.size(); ++e) EXPECT_EQ(list[e], e % 2 == 0 ? 1 : 3) << e;
    EXPECT_EQ(list.back(), 0);
    const std::string text = log.Text();
    EXPECT_NE(text.find("found no section after section 0 (entry 40)"), std::string::npos) << text;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace energy_test
