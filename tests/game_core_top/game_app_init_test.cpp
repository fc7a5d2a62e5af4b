// The application's initialisation over fake creators, and the release of
// its components.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core_fixture.h"
#include "records/game_app.h"
#include "records/handler_map.h"
#include "records/local_users.h"
#include "records/scheduler.h"

namespace game_core_test {
namespace {
namespace QEL_TEST_UNIT {

using namespace game_core;
namespace app = game_core::game_app;

// Runs the application's translated Init and ReleaseComponents against fakes of its component
// creators, and checks call order, argument records, stored pointers and clean-up. The creator
// table drives most of it: a row's index also selects the fake object in components_, the flag in
// called_ and the failure case. The fixture builds a scheduler and an application first;
// BindCreators must then run before Init wherever the creators are to be faked. A bound fake
// checks its arguments against its row, logs itself and hands back the row's object, whose
// destructor slots log the release. The tests compare that shared log with the expected order.
struct Creator {
    const char* name;
    uint32_t address;      // the creator, or the constructor after operator new
    // A nonzero size also decides how the failure tests make the row fail: the allocation is
    // refused, instead of the creator answering 0.
    uint32_t new_size;     // 0: the creator allocates itself
    uint32_t stored_at;
    // Words pass through Resolve before they are compared, because the guest addresses are known
    // only at run time. An empty record means that r4 itself is the argument.
    std::vector<uint32_t> record;  // the argument record's words; 0xA000 + n = application + n, 0x5C = scheduler
    // On a row that allocates for itself, a nonzero value is the r4 expected beside the record,
    // like SaveComponent's 100; 0 leaves r4 unchecked.
    uint64_t r4;                   // for constructors: r4 when it is no record
};

// A marker, not an address. A plain number expected in a record must therefore not be 0x5C, nor
// fall in the range that App produces, or Resolve would translate it.
constexpr uint32_t kSched = 0x5C;
constexpr uint32_t App(uint32_t n) { return 0xA000 + n; }

// Rows stand in the order Init has to make the calls. Tests also use fixed positions, 1 and 2 for
// the job pools, 9 and 10 for the skinning services, so moving a row means changing those indexes.
const std::vector<Creator> kCreators = {
    {"SaveComponent", 0x820A63C8, 0, app::kSaveComponent, {kSched, App(56), 1, 1}, 100},
    {"JobPoolA", 0x82095620, 0, app::kJobPoolA, {kSched, App(12), 13, 4}, 0},
    {"JobPoolB", 0x82095620, 0, app::kJobPoolB, {kSched, App(12), 12, 3}, 0},
    {"VideoOutput", 0x820925A0, 0, app::kVideoOutput, {kSched, App(4)}, 0},
    {"Housekeeping", 0x82092710, 8, app::kHousekeeping, {kSched, App(40)}, 0},
    {"InputManager", 0x82098C70, 0, app::kInputManager, {kSched, App(8)}, 0},
    {"Input", 0x820993E8, 0, app::kInput, {kSched, App(16)}, 0},
    {"GraphicsLoader", 0x82091160, 0, app::kGraphicsLoader, {App(20), App(app::kJobPoolA)}, 0},
    {"HandlerComponent", 0x82098630, 44, app::kHandlerComponent, {kSched, App(52)}, 0},
    {"SkinningA", 0x820AC8F8, 8, app::kSkinningA, {}, App(44)},
    {"SkinningB", 0x820AC848, 8, app::kSkinningB, {}, App(48)},
    {"GameComponent", 0x82094AB8, 0, app::kGameInterface, {kSched, App(36)}, 0},
};

constexpr uint32_t kReleaseCamera = 0x820A87A0u;  // CameraUpdater::ReleaseCamera

// Starts with a real scheduler and application and one fake component per row, but with no creator
// bound, so a test can also let the creators run for real or store the components by hand.
class GameAppInit : public CoreTest {
protected:
    GameAppInit() {
        scheduler_ = NewScheduler();
        const uint32_t holder = WordHolding(0);
        Call(&sub_820909B8, holder);
        application_ = Read<uint32_t>(holder);
        // Each component is an object whose deleting destructor (slots 0 and 2) logs it.
        const uint32_t release = Handler("", [this](PPCContext& ctx, uint8_t*) {
            log_.push_back("release " + names_[static_cast<uint32_t>(ctx.r3)]);
            EXPECT_EQ(ctx.r4, 1u);
        });
        for (const Creator& creator : kCreators) {
            components_.push_back(Object({release, 0, release}));
            names_[components_.back()] = creator.name;
        }
        // This function receives the address of the application's word, not the object. The fake
        // clears the word itself, and logs only if it held something, so releasing an empty
        // application stays silent.
        fakes_.BindBody(kReleaseCamera, [this](PPCContext& ctx, uint8_t*) {
            const uint32_t word = static_cast<uint32_t>(ctx.r3);
            if (const uint32_t object = Read<uint32_t>(word)) log_.push_back("release " + names_[object] + " by slot 4");
            Write<uint32_t>(word, 0);
        });
    }

    // For example, 0xA000 + 56 becomes application_ + 56, while 13 comes back unchanged. Job pool
    // A is the exception: GraphicsLoader's record carries the pool itself, so the result is
    // components_[1] and not the address of the word that stores it.
    uint32_t Resolve(uint32_t word) const {
        if (word == kSched) return scheduler_;
        if (word >= 0xA000 && word < 0xA000 + app::kSize) {
            const uint32_t offset = word - 0xA000;
            return offset == app::kJobPoolA ? components_[1] : application_ + offset;
        }
        return word;
    }

    // Binds every creator; the one named fails.
    void BindCreators(const std::string& failing = "") {
        std::vector<uint32_t> bound;
        for (const Creator& creator : kCreators) {
            // Both job pool rows share one address, so the 12 rows give 11 bindings.
            if (std::count(bound.begin(), bound.end(), creator.address)) continue;
            bound.push_back(creator.address);
            // The address and the failing name are captured by value because the fake runs during
            // Init, after this function has returned.
            fakes_.BindBody(creator.address, [this, address = creator.address, failing](PPCContext& ctx, uint8_t*) {
                // Which creator this is: the first of this address not yet called.
                size_t which = 0;
                while (kCreators[which].address != address || called_[which]) ++which;
                // Marking the row makes the next call at the same address take the next row: the
                // first call at 0x82095620 is JobPoolA, the second JobPoolB.
                called_[which] = true;
                const Creator& c = kCreators[which];
                log_.push_back(std::string("create ") + c.name);
                if (c.new_size == 0) {
                    const uint32_t record = static_cast<uint32_t>(ctx.r3);
                    // Only the words listed in the row are compared. The job pools' records go on
                    // at +16 and +20, which the processor pair test reads.
                    for (size_t w = 0; w < c.record.size(); ++w) {
                        EXPECT_EQ(Read<uint32_t>(record + 4 * static_cast<uint32_t>(w)), Resolve(c.record[w]))
                            << c.name << " word " << w;
                    }
                    if (c.r4) {
                        EXPECT_EQ(static_cast<uint32_t>(ctx.r4), c.r4) << c.name;
                    }
                    // The call is already logged here, so a creator failing this way still leaves
                    // its create line.
                    ctx.r3 = failing == c.name ? 0 : components_[which];
                } else {
                    // A constructor: r3 = the block operator new gave.
                    EXPECT_EQ(allocations_.back().second, c.new_size) << c.name;
                    EXPECT_EQ(ctx.r3, allocations_.back().first) << c.name;
                    if (c.record.empty()) {
                        EXPECT_EQ(static_cast<uint32_t>(ctx.r4), Resolve(c.r4)) << c.name;
                    } else {
                        const uint32_t record = static_cast<uint32_t>(ctx.r4);
                        for (size_t w = 0; w < c.record.size(); ++w) {
                            EXPECT_EQ(Read<uint32_t>(record + 4 * static_cast<uint32_t>(w)), Resolve(c.record[w]))
                                << c.name << " word " << w;
                        }
                    }
                    // Answering the prepared object instead of the block means Init must store
                    // what the constructor returned, and the later release then reaches the
                    // logging destructor.
                    ctx.r3 = components_[which];  // the constructor returns the object
                }
            });
        }
    }

    uint64_t Init() { return Call(&sub_82090A08, application_, scheduler_); }

    uint32_t scheduler_ = 0, application_ = 0;
    std::vector<uint32_t> components_;
    // Keyed by object address; hides the base fixture's private member of the same name.
    std::map<uint32_t, std::string> names_;
    // One flag per row of kCreators. This length and the range of the failure suite must both
    // follow the table's length.
    bool called_[12] = {};
};

TEST_F(GameAppInit, CreatesTheComponentsInOrderAndQueuesTheTickLast) {
    BindCreators();
    EXPECT_EQ(Init(), 1u);
    std::vector<std::string> expected;
    for (const Creator& c : kCreators) expected.push_back(std::string("create ") + c.name);
    EXPECT_EQ(log_, expected);
    EXPECT_EQ(Read<uint32_t>(application_ + app::kScheduler), scheduler_);
    for (size_t i = 0; i < kCreators.size(); ++i) {
        EXPECT_EQ(Read<uint32_t>(application_ + kCreators[i].stored_at), components_[i]) << kCreators[i].name;
    }
    EXPECT_EQ(Read<uint32_t>(app::kSkinningAGlobal), components_[9]);
    EXPECT_EQ(Read<uint32_t>(app::kSkinningBGlobal), components_[10]);

    // The local-user component (translated) registered first; the tick comes last.
    const uint32_t users = Read<uint32_t>(application_ + app::kLocalUsers);
    ASSERT_NE(users, 0u);
    EXPECT_EQ(Read<uint32_t>(users + local_users::kAppInterface), application_ + app::kLocalUsersInterface);
    const auto queued = Queued(scheduler_);
    // Two requests come from the local-user component and the third is the tick, so its position
    // shows that it is queued last.
    ASSERT_EQ(queued.size(), 3u);
    EXPECT_EQ(Read<uint32_t>(queued[0].delegate_object + delegate::kObject), users);
    EXPECT_EQ(Read<uint32_t>(queued[1].delegate_object + delegate::kObject), users);
    EXPECT_EQ(queued[2].kind, request::kAddFirst);
    EXPECT_EQ(queued[2].key, app::kTickKey);
    EXPECT_EQ(Read<uint32_t>(queued[2].delegate_object + delegate::kTable), delegate::kWideClassTable);
    EXPECT_EQ(Read<uint32_t>(queued[2].delegate_object + delegate::kObject), application_);
    EXPECT_EQ(Read<uint32_t>(queued[2].delegate_object + delegate::kFunction), app::kTick);
    EXPECT_EQ(Read<uint32_t>(queued[2].delegate_object + delegate::kAdjustment), 0u);
}

TEST_F(GameAppInit, TheJobPoolsGetTheirProcessorPairs) {
    BindCreators();
    std::vector<std::vector<uint32_t>> pairs;
    // Bound after BindCreators so that it takes the place of the general job pool fake.
    fakes_.BindBody(0x82095620, [&](PPCContext& ctx, uint8_t*) {
        const uint32_t record = static_cast<uint32_t>(ctx.r3);
        const uint32_t list = Read<uint32_t>(record + 16);
        const uint32_t count = Read<uint32_t>(record + 20);
        std::vector<uint32_t> words;
        // The count is in pairs, so twice as many words are read: a count of 1 gives {2, 2}, a
        // count of 2 gives {3, 2, 5, 2}.
        for (uint32_t i = 0; i < 2 * count; ++i) words.push_back(Read<uint32_t>(list + 4 * i));
        pairs.push_back(words);
        // The list already includes this call, so its size is the row: 1, then 2. The first answer
        // must be components_[1], because the GraphicsLoader fake expects that pool in its record.
        ctx.r3 = components_[pairs.size()];
    });
    Init();
    EXPECT_EQ(pairs, (std::vector<std::vector<uint32_t>>{{2, 2}, {3, 2, 5, 2}}));
}

class GameAppInitFailure : public GameAppInit, public testing::WithParamInterface<size_t> {
protected:
    // The creator of the case answers 0 (its allocation fails where it allocates).
    void FailTheCreator() {
        const size_t failing = GetParam();
        BindCreators(kCreators[failing].name);
        if (kCreators[failing].new_size != 0) {
            // The blocks of one size before the failing one are granted.
            int earlier = 0;
            // For SkinningB this counts two 8-byte blocks to grant, Housekeeping's and
            // SkinningA's. It relies on nothing else in Init asking for the same size earlier.
            for (size_t i = 0; i < failing; ++i) earlier += kCreators[i].new_size == kCreators[failing].new_size;
            FailAllocationsOf(kCreators[failing].new_size, earlier);
        }
    }
};

TEST_P(GameAppInitFailure, StopsReleasesWhatWasMadeAndAnswersZero) {
    const size_t failing = GetParam();
    FailTheCreator();
    EXPECT_EQ(Init(), 0u);

    std::vector<std::string> creations, releases;
    for (const std::string& line : log_) (line.rfind("create ", 0) == 0 ? creations : releases).push_back(line);
    ASSERT_LE(creations.size(), failing + 1);
    // A creator that answers 0 has logged itself, giving failing + 1 lines; a refused operator new
    // never reaches the constructor, giving just failing. Rows 3 and 4 both give 4 lines.
    EXPECT_GE(creations.size(), failing) << "every creator before the failing one ran";
    std::vector<std::string> expected_releases;
    // Release order of GameApp::ReleaseComponents, restricted to what was made.
    for (uint32_t offset : {app::kGameInterface, app::kSkinningA, app::kSkinningB, app::kInput, app::kGraphicsLoader,
                            app::kInputManager, app::kVideoOutput, app::kJobPoolB, app::kJobPoolA,
                            app::kHandlerComponent, app::kHousekeeping, app::kSaveComponent}) {
        // Only rows before the failing one were made. When JobPoolB fails, row 2, the list is
        // JobPoolA and then SaveComponent.
        for (size_t i = 0; i < failing; ++i) {
            if (kCreators[i].stored_at != offset) continue;
            expected_releases.push_back(std::string("release ") + kCreators[i].name +
                                        (offset == app::kHandlerComponent ? " by slot 4" : ""));
        }
    }
    EXPECT_EQ(releases, expected_releases);
    for (size_t i = 0; i < kCreators.size(); ++i) {
        // The constructor leaves five of these words holding heap fill, so zeros here, even when
        // row 0 fails, show that they were cleared as well.
        EXPECT_EQ(Read<uint32_t>(application_ + kCreators[i].stored_at), 0u) << kCreators[i].name;
    }
    // Requests of the local-user component may still be queued, so only the tick's key is ruled
    // out.
    const auto queued = Queued(scheduler_);
    EXPECT_TRUE(std::none_of(queued.begin(), queued.end(), [](const Request& r) { return r.key == app::kTickKey; }))
        << "no tick handler is queued";
}

TEST_P(GameAppInitFailure, EndsTheSchedulersRunWithANonZeroResult) {
    FailTheCreator();
    // The run calls Init through the class table, so the slot gets the guest address and the
    // lookup table connects it to the translated function.
    Write<uint32_t>(app::kTables[0].final_table + 4 * app::kSlotInit, 0x82090A08u);
    image_.PlaceInLookupTable(0x82090A08u, &sub_82090A08);
    EXPECT_EQ(Call(&sub_8209A760, scheduler_, application_), 1u) << "main returns the run's result";
    // The constructor sets this word to 0, so finding the scheduler in it tells a real Init that
    // failed from one that was never reached.
    EXPECT_EQ(Read<uint32_t>(application_ + app::kScheduler), scheduler_) << "the application's own Init ran";
}

INSTANTIATE_TEST_SUITE_P(Creators, GameAppInitFailure, testing::Range<size_t>(0, 12),
                         [](const auto& info) { return std::string(kCreators[info.param].name) + "Fails"; });

TEST_F(GameAppInit, AFailedLocalUserComponentStopsBeforeAnyOtherCreator) {
    BindCreators();
    FailAllocationsOf(local_users::kSize);
    EXPECT_EQ(Init(), 0u);
    // No release line is expected either, since no component had been made.
    EXPECT_TRUE(log_.empty());
}

using GameAppInitDeathTest = GameAppInit;

// The save-game object's creation is translated, its constructor's array
// new the title's (the fake heap's body); its engine thread's start, with no
// kernel in this world, is the first call that has nowhere to go: the
// process ends with its line.
TEST_F(GameAppInitDeathTest, TheFirstCallWithNowhereToGoEndsTheProcessWithItsLine) {
    // No creator is bound here, so SaveComponent's runs for real. EXPECT_DEATH runs Init in a
    // child process, and the pattern fixes only the width of the two addresses.
    EXPECT_DEATH(Init(), "Start-up error: the engine thread at 0x[0-9A-F]{8} \\(runner 0x[0-9A-F]{8}\\) cannot be started: "
                         "no kernel to start it on");
}

TEST_F(GameAppInit, ReleaseComponentsReleasesInItsOrder) {
    for (size_t i = 0; i < kCreators.size(); ++i) Write<uint32_t>(application_ + kCreators[i].stored_at, components_[i]);
    const uint32_t users = 0x40ABC000u;  // no table: releasing it would not get far
    Write<uint32_t>(application_ + app::kLocalUsers, users);
    Call(&sub_82090910, application_);
    // This is not the reverse of creation: Housekeeping, made fifth, goes second to last.
    // GraphicsLoader, which was given job pool A, goes before both pools.
    EXPECT_EQ(log_, (std::vector<std::string>{
                        "release GameComponent", "release SkinningA", "release SkinningB", "release Input",
                        "release GraphicsLoader", "release InputManager", "release VideoOutput", "release JobPoolB",
                        "release JobPoolA", "release HandlerComponent by slot 4", "release Housekeeping",
                        "release SaveComponent"}));
    for (const Creator& c : kCreators) EXPECT_EQ(Read<uint32_t>(application_ + c.stored_at), 0u) << c.name;
    EXPECT_EQ(Read<uint32_t>(application_ + app::kLocalUsers), users) << "the local-user component is not released";
}

TEST_F(GameAppInit, ReleaseComponentsOfAnEmptyApplicationDoesNothing) {
    // These are the words the constructor does not clear. Without this loop their heap fill would
    // be taken for component pointers.
    for (uint32_t offset : {app::kHousekeeping, app::kHandlerComponent, app::kSkinningA, app::kSkinningB,
                            app::kGameInterface}) {
        Write<uint32_t>(application_ + offset, 0);
    }
    Call(&sub_82090910, application_);
    EXPECT_TRUE(log_.empty());
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace game_core_test
