// The race data of the race world's seven cars (race_world.h).
#include <cstring>
#include <memory>

#include "car_specs/records.h"
#include "hooks/race_setup_table.h"
#include "qel_pch.h"
#include "race_world.h"
#include "records/action_mapper.h"
#include "records/race_data.h"
#include "records/race_flow.h"
#include "records/race_scene_car_slots.h"
#include "records/race_tasks.h"
#include "support/car_refresh_fixture.h"
#include "support/guest_image.h"
#include "support/race_course_tables.h"
#include "support/route_files.h"

namespace whole_race_test {
namespace {

namespace rd = race_data;
namespace cr = test_support::car_refresh;

constexpr uint32_t kCarModels = 9;  // the tables' CarSpec records, one a model

PPCContext CallWithFloat(const RaceStartWorld& race, PPCFunc* function, std::initializer_list<uint64_t> arguments,
                         double f1) {
    PPCContext ctx = test_support::MakeContext();
    int reg = 3;
    for (const uint64_t argument : arguments) ctx.gpr(reg++) = argument;
    ctx.f1 = f1;
    ctx.lr = test_support::race::kReturnAddress;
    function(ctx, race.world_.base());
    return ctx;
}

}  // namespace

std::vector<PlannedCar> SevenCars(ConstantSet set) {
    const uint32_t shift = set == ConstantSet::kScrambled ? 2 : 0;
    std::vector<PlannedCar> cars;
    for (uint32_t i = 0; i < 7; ++i)
        cars.push_back({(i + shift) % kCarModels, i == 0 ? Driver::kPlayer : Driver::kAi, 0.5f + 0.25f * static_cast<float>(i)});
    return cars;
}

void SetUpRaceEntries(RaceStartWorld& race, const std::vector<PlannedCar>& cars, uint32_t scratch) {
    namespace course = test_support::course;
    const test_support::GuestImage& image = race.world_.image_;
    // The tables' placement writes the title's constants again (the same
    // set), so it comes before the course entries that lie among them.
    cr::PlaceLoaded(image, cr::MakeTables(kCarModels, kCarModels), race.constants_, kEntriesParams, kEntriesTables);
    // The set-up keys whose start lies on section 0 (8 to 10) race on course
    // 3: a fourth course entry beside the world's three, its route long
    // enough for the grid.
    std::vector<course::CourseIds> courses(kCourses.begin(), kCourses.end());
    courses.push_back(kEntriesCourse);
    test_support::race_course_tables::WriteCourses(race.world_, courses, race.scenery_);
    race.archive_.Add(kEntriesCourse.mesh_id, course::FlatMeshChain(kEntriesSections, kEntriesSlices).Build());
    race.archive_.Add(kEntriesCourse.route_id, course::StraightChain(kEntriesSections, kEntriesSlices).Build());
    hooks::BuildRaceSetupTable(race.world_.base());
    const uint32_t data = race.world_.RaceData(0);
    const uint32_t course_index = race.W(race.world_.RaceData(kCourseIndex));
    race.world_.Call(&sub_821020F0, {data});                                  // RaceData::Reset
    race.world_.Call(&sub_82101D38, {kEntriesSetUpKey, rd::race_setup::kOwnType});  // RaceData::FillSetup
    for (uint32_t i = 0; i < cars.size(); ++i) {
        const uint32_t car = ScratchCar(scratch, i);
        race.world_.Call(&sub_820CD5D8, {car});                   // Car::Clear
        race.world_.Call(&sub_820CD8A8, {car, cars[i].model});    // Car::SetModel
        race.world_.Call(&sub_820C4998, {car});                   // Car::Refresh
        if (cars[i].driver == Driver::kPlayer) {
            CallWithFloat(race, &sub_821017C0, {car, 0, 0}, cars[i].add_value);  // RaceData::AddPlayer
        } else {
            race.world_.Write<uint32_t>(car + rd::car_entry::kFlags, rd::racer_flags::kStageRacer);
            CallWithFloat(race, &sub_820FF860, {data + rd::kRacers, car, 0}, cars[i].add_value);  // Racers::Add
        }
    }
    const uint32_t stages = data + rd::kStages;
    race.world_.Call(&sub_82101E90, {stages, kEntriesSetUpKey, rd::race_setup::kOwnType, rd::stages::kCurrentStage});
    race.world_.Call(&sub_820FFAB8, {stages, 0, rd::stage::kEmptyWord, rd::stages::kCurrentStage});  // Stages::AddRacer
    race.world_.Call(&sub_82101828, {3});       // RaceData::AddStage
    race.world_.Call(&sub_820FF968, {course_index});  // RaceData::SetWord32
    race.world_.Call(&sub_820FFAB0, {stages, 1});  // Stages::SetWord808
    // As the race entry screen leaves a race of a stage: set up by the
    // screen (origin 1), race mode 0.
    race.world_.SetSetupOrigin(1);
    race.world_.SetRaceMode(0);
    race.world_.Call(&sub_82102048, {});        // RaceData::SetUpCurrentStage
}

void ConnectIdlePads(RaceStartWorld& race) {
    namespace rf = ::race_flow;
    constexpr uint32_t kMapperPadWord = 2888;  // the word of a mapper that names its pad
    constexpr uint32_t kPadStatus = 4, kPadState = 193;  // bit 0 connected; bit 0x2 a wheel
    constexpr uint32_t kOwnerManagerSlot = 9, kManagerPadSlot = 5;
    constexpr uint32_t kMappers = kIdlePads, kMapperStride = 0x1000, kMapperTable = kIdlePads + 0x4000;
    constexpr uint32_t kOwner = kIdlePads + 0x5000, kManager = kIdlePads + 0x5200, kPads = kIdlePads + 0x6000;
    const test_support::race_world::RaceWorld& world = race.world_;
    for (const uint32_t slot : {rf::mapper_slot::kAnalogFloat, rf::mapper_slot::kHeld, rf::mapper_slot::kPressed,
                                rf::mapper_slot::kFired, rf::mapper_slot::kAnalogRaw})
        world.Write<uint32_t>(kMapperTable + slot, race.world_.NewFake("ActionMapper.read", [](PPCContext& ctx, uint8_t*) {
            ctx.r3 = 0;
            ctx.f1 = 0.0;
        }));
    for (uint32_t p = 0; p < 4; ++p) {
        world.Write<uint32_t>(rf::pads::kPadMap + 4 * p, p);
        world.Write<uint32_t>(rf::pads::kMapperTable + rf::pads::kEntrySize * p, kMappers + kMapperStride * p);
        world.Write<uint32_t>(rf::pads::kMapperTable + rf::pads::kEntrySize * p + rf::pads::kEntryInactive, 0);
        world.Write<uint32_t>(kMappers + kMapperStride * p, kMapperTable);
        world.Write<uint32_t>(kMappers + kMapperStride * p + kMapperPadWord, p);
        world.Write<uint32_t>(kPads + 0x100 * p + kPadStatus, 1);
        world.Write<uint8_t>(kPads + 0x100 * p + kPadState, 0);
    }
    world.Write<uint32_t>(::action_mappers::kOwnerWord, kOwner);
    world.Write<uint32_t>(kOwner, kOwner + 0x100);
    world.Write<uint32_t>(kOwner + 0x100 + 4 * kOwnerManagerSlot,
                          race.world_.NewFake("InputOwner.manager", [](PPCContext& ctx, uint8_t*) { ctx.r3 = kManager; }));
    world.Write<uint32_t>(kManager, kManager + 0x100);
    world.Write<uint32_t>(kManager + 0x100 + 4 * kManagerPadSlot,
                          race.world_.NewFake("InputManager.pad", [](PPCContext& ctx, uint8_t* base) {
                              ctx.r3 = kPads + 0x100 * guest::load_be<uint32_t>(base, static_cast<uint32_t>(ctx.r4));
                          }));
}

void AnswerTheScene(RaceStartWorld& race, std::vector<uint32_t>& answered,
                    test_support::race_world::RaceWorld::DelegateHook also) {
    namespace sd = race_scene_data;
    constexpr uint32_t kSceneLoaded = 0x8215D528u, kCarModelUpdate = 0x820DA318u;
    const uint32_t scene = race.world_.At(race_tasks::kRaceScene);
    race.world_.FakeBody(kCarModelUpdate, "CarModel::Update", [](PPCContext& ctx, uint8_t*) {
        const uint32_t model = static_cast<uint32_t>(ctx.r3);
        ctx.r3 = model - kSceneCarModels < 0x100u * sd::kCarSlotCount ? 1 : 0;
    });
    auto built = std::make_shared<bool>(false);
    race.world_.OnDelegate([&race, &answered, also, scene, built](uint32_t handler, uint32_t object, PPCContext& ctx,
                                                                  uint8_t* base) {
        *built = *built || (object == scene && handler == kSceneLoaded);
        if (!*built || object != scene || handler == 0) return also ? also(handler, object, ctx, base) : false;
        answered.push_back(handler);
        if (handler == kSceneLoaded) {
            const uint32_t data = race.W(sd::kPointer);
            for (uint32_t v = 0; v < sd::kCarSlotCount; ++v) {
                race.world_.Write<uint32_t>(data + sd::CarSlot(v) + sd::car_slot::kModel, SceneCarModel(v));
                race.world_.Write<uint32_t>(data + sd::CarSlot(v) + sd::car_slot::kPoolIndex, v);
            }
        }
        return true;
    });
}

}  // namespace whole_race_test

#include "support/stand_in.h"

QEL_TEST_STAND_IN(820DA318)  // CarModel::Update

QEL_TEST_STAND_IN(8209D038)  // OverlayQuads::Set
QEL_TEST_STAND_IN(8209D0C8)  // OverlayQuads::SetToColor
