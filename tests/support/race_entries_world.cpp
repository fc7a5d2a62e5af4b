#include "support/race_entries_world.h"

#include <utility>

#include "car_physics/collision_world.h"
#include "guest/byte_order.h"
#include "records/action_mapper.h"
#include "records/course_resources.h"
#include "records/model.h"
#include "qel_pch.h"
#include "records/pool_a.h"
#include "records/race_data.h"
#include "records/race_flow.h"
#include "support/route_files.h"
#include "support/physics_fixture.h"

namespace test_support::race_entries {

void WriteSurfaceTables(const GuestImage& image, physics::ConstantSet set) {
    constexpr uint32_t kPairsP = 0x826014A0u, kPairsQ = 0x82601560u, kFactorsT = 0x82601580u, kGlobalG = 0x82601488u;
    constexpr uint32_t kRows = 4, kSurfaceKinds = 9;
    const bool plausible = set == physics::ConstantSet::kPlausible;
    image.Write<float>(kGlobalG, plausible ? 1.0f : 1.03125f);
    for (uint32_t a = 0; a < kRows; ++a) {
        for (const uint32_t table : {kPairsP, kPairsQ})
            for (uint32_t k = 0; k < 2; ++k) image.Write<float>(table + 8 * a + 4 * k, plausible ? 1.0f : 0.96875f);
        for (uint32_t i = 0; i < kSurfaceKinds; ++i)
            image.Write<float>(kFactorsT + 4 * (kSurfaceKinds * a + i), plausible ? 1.0f : 1.015625f);
    }
}

// K(0x82001FC0), the speed caps the reading of a car stores each tick (the
// sets' 2 is the route walk's index step, and capped the drivers at
// 2 km/h), here 40 km/h: the ring's route holds no corner records, so the
// drivers do not slow for its bend, and at 250 km/h the saloons ran wide
// off the road above about 47 km/h; K(0x82006908), the steering output's
// fall, as large as its rise K(0x82002208); and K(0x82008E60), the yaw
// term's scale in the real body's sense.
void WriteDriverWords(const GuestImage& image) {
    namespace aw = physics::ai_words;
    constexpr float kRingSpeedCap = 40.0f;  // km/h
    physics::WriteK(image, physics::course_words::kIndexStep, kRingSpeedCap);
    physics::WriteK(image, aw::kSteeringFall, -image.Read<float>(aw::kSteeringRise));
    physics::WriteK(image, aw::kYawScale, aw::kRealCarYawScale);
}

// On the ring, once an AI car runs wide into another: at 0 the impact query
// called through a 0 word and the run ended. Edge e runs from corner i to
// corner i + 2^k, along axis normal k.
void WriteNarrowPhaseTables(const GuestImage& image) {
    constexpr uint32_t kBoxBoxImpactWord = 0x82600ED4u, kBoxBoxFindImpact = 0x820BF038u;
    constexpr uint32_t kBoxBoxPushOutWord = 0x82600EB0u, kBoxBoxFindPushOut = 0x820BFB28u;
    constexpr uint32_t kEdgeStarts = 0x82600D54u, kEdgeEnds = 0x82600D84u, kEdgeDirections = 0x82600DC0u;
    constexpr uint32_t kEdgeSeparationStart = 0x82002B94u;
    image.Write<uint32_t>(kBoxBoxImpactWord, kBoxBoxFindImpact);
    image.Write<uint32_t>(kBoxBoxPushOutWord, kBoxBoxFindPushOut);
    for (uint32_t k = 0, e = 0; k < 3; ++k) {
        for (uint32_t i = 0; i < 8; ++i) {
            if (i & (1u << k)) continue;
            image.Write<uint32_t>(kEdgeStarts + 4 * e, i);
            image.Write<uint32_t>(kEdgeEnds + 4 * e, i | (1u << k));
            for (uint32_t j = 0; j < 4; ++j) image.Write<float>(kEdgeDirections + 16 * e + 4 * j, j == k ? 1.0f : 0.0f);
            ++e;
        }
    }
    if (image.Read<uint32_t>(kEdgeSeparationStart) == 0) image.Write<float>(kEdgeSeparationStart, 1000.0f);
}

namespace {

// The pool B kinds' class tables and their slot 0.
constexpr std::pair<uint32_t, uint32_t> kPoolBDeletes[] = {
    {0x82005130u, 0x820DB7C8u},  // CarBody::Delete
    {0x82004F90u, 0x820DB400u},  // CarModel::Delete
    {0x8200527Cu, 0x820DC448u},  // PoolB2::Delete
    {0x820062E4u, 0x820E53A0u},  // PoolB3::Delete
    {0x82006024u, 0x820E2F78u},  // ModelParts::Delete
    {0x82006638u, 0x820ECEB8u},  // PoolB5::Delete
    {0x82006424u, 0x820E6ED8u},  // PoolB6::Delete
    {0x820056E0u, 0x820DE090u},  // BlinkLights::Delete
};

}  // namespace

void WriteRaceSceneClassTables(const GuestImage& image) {
    // What the race's leave tears down: the collision objects' class table
    // (slot 0 their deleting destructor, which the collision world's
    // destruction calls on its object array), and the engine models' (slot
    // 0 the model's deleting destructor, which the scenery's model lists'
    // unload calls).
    image.Write<uint32_t>(::car_physics::world::kObjectVtable, 0x820B9110u);
    image.Write<uint32_t>(::model::kEngineVtable + 4 * ::model::kSlotDeletingDestructor, ::model::kDeletingDestructor);
    // The scene's pool B records, which the scene pools' release deletes
    // one by one; pool A's kinds, whose release frees its objects through
    // slot 0.
    for (const auto& [table, destroy] : kPoolBDeletes) image.Write<uint32_t>(table, destroy);
    for (uint32_t k = 0; k < ::pool_a::kinds::kCount; ++k)
        image.Write<uint32_t>(::pool_a::kinds::kClassTable[k], ::pool_a::kinds::kDeletingDestructor[k]);
    for (uint32_t k = 0; k < 2; ++k) {
        image.Write<uint32_t>(::course_resources::kVtableWord + 4 * k, ::course_resources_tables::kFull[k]);
        image.Write<uint32_t>(::course_resources::kBaseVtableWord + 4 * k, ::course_resources_tables::kBase[k]);
    }
}

void ConnectIdlePads(const GuestImage& image, const MakeFake& fake, uint32_t at) {
    namespace rf = ::race_flow;
    constexpr uint32_t kMapperPadWord = 2888;            // the word of a mapper that names its pad
    constexpr uint32_t kPadStatus = 4, kPadState = 193;  // bit 0 connected; bit 0x2 a wheel
    constexpr uint32_t kOwnerManagerSlot = 9, kManagerPadSlot = 5;
    constexpr uint32_t kMapperStride = 0x1000;
    const uint32_t mappers = at, mapper_table = at + kIdlePadsMapperTable, owner = at + 0x5000,
                   manager = at + 0x5200, pads = at + 0x6000;
    for (const uint32_t slot : {rf::mapper_slot::kAnalogFloat, rf::mapper_slot::kHeld, rf::mapper_slot::kPressed,
                                rf::mapper_slot::kFired, rf::mapper_slot::kAnalogRaw})
        image.Write<uint32_t>(mapper_table + slot, fake("ActionMapper.read", [](PPCContext& ctx, uint8_t*) {
                                  ctx.r3 = 0;
                                  ctx.f1 = 0.0;
                              }));
    for (uint32_t p = 0; p < 4; ++p) {
        image.Write<uint32_t>(rf::pads::kPadMap + 4 * p, p);
        image.Write<uint32_t>(rf::pads::kMapperTable + rf::pads::kEntrySize * p, mappers + kMapperStride * p);
        image.Write<uint32_t>(rf::pads::kMapperTable + rf::pads::kEntrySize * p + rf::pads::kEntryInactive, 0);
        image.Write<uint32_t>(mappers + kMapperStride * p, mapper_table);
        image.Write<uint32_t>(mappers + kMapperStride * p + kMapperPadWord, p);
        image.Write<uint32_t>(pads + 0x100 * p + kPadStatus, 1);
        image.Write<uint8_t>(pads + 0x100 * p + kPadState, 0);
    }
    image.Write<uint32_t>(::action_mappers::kOwnerWord, owner);
    image.Write<uint32_t>(owner, owner + 0x100);
    image.Write<uint32_t>(owner + 0x100 + 4 * kOwnerManagerSlot,
                          fake("InputOwner.manager", [manager](PPCContext& ctx, uint8_t*) { ctx.r3 = manager; }));
    image.Write<uint32_t>(manager, manager + 0x100);
    image.Write<uint32_t>(manager + 0x100 + 4 * kManagerPadSlot,
                          fake("InputManager.pad", [pads](PPCContext& ctx, uint8_t* base) {
                              ctx.r3 = pads + 0x100 * guest::load_be<uint32_t>(base, static_cast<uint32_t>(ctx.r4));
                          }));
}

void SetUpRaceData(const GuestImage& image, const GuestCall& call, const std::vector<PlannedCar>& cars,
                   const RaceDataSetUp& setup) {
    namespace rd = ::race_data;
    const uint32_t data = setup.data;
    call(&sub_821020F0, {data}, 0.0);                                       // RaceData::Reset
    call(&sub_82101D38, {setup.set_up_key, rd::race_setup::kOwnType}, 0.0);  // RaceData::FillSetup
    for (uint32_t i = 0; i < cars.size(); ++i) {
        const uint32_t car = setup.scratch + rd::car_entry::kSize * i;
        call(&sub_820CD5D8, {car}, 0.0);                 // Car::Clear
        call(&sub_820CD8A8, {car, cars[i].model}, 0.0);  // Car::SetModel
        call(&sub_820C4998, {car}, 0.0);                 // Car::Refresh
        if (cars[i].driver == Driver::kPlayer) {
            call(&sub_821017C0, {car, 0, 0}, cars[i].add_value);  // RaceData::AddPlayer
        } else {
            image.Write<uint32_t>(car + rd::car_entry::kFlags, rd::racer_flags::kStageRacer);
            call(&sub_820FF860, {data + rd::kRacers, car, 0}, cars[i].add_value);  // Racers::Add
        }
    }
    const uint32_t stages = data + rd::kStages;
    call(&sub_82101E90, {stages, setup.set_up_key, rd::race_setup::kOwnType, rd::stages::kCurrentStage},
         0.0);  // Stages::FillSetup
    for (const uint32_t racer : setup.stage_racers)
        call(&sub_820FFAB8, {stages, racer, rd::stage::kEmptyWord, rd::stages::kCurrentStage}, 0.0);  // Stages::AddRacer
    call(&sub_82101828, {setup.stage_type}, 0.0);     // RaceData::AddStage
    call(&sub_820FF968, {setup.course_index}, 0.0);  // RaceData::SetWord32
    call(&sub_820FFAB0, {stages, 1}, 0.0);           // Stages::SetWord808
    // As the race entry screen leaves a race of a stage: set up by the
    // screen (origin 1), race mode 0.
    image.Write<uint32_t>(data + rd::kSetupOrigin, 1);
    image.Write<uint32_t>(data + rd::kRaceMode, 0);
    if (setup.extra_racers != 0) call(&sub_820FF918, {setup.extra_racers}, 0.0);  // RaceData::SetWord59618
    call(&sub_82102048, {}, 0.0);  // RaceData::SetUpCurrentStage
}

course::RouteBuilder TurnsOfRing(int sections, int slices_per_section, int turns) {
    const course::RouteBuilder ring = course::Ring(sections, slices_per_section);
    course::RouteBuilder route = ring;
    route.sections.clear();
    const int total = sections * turns;
    for (int n = 0; n < total; ++n) {
        course::RouteSection section = ring.sections[n % sections];
        section.links[course::kLinkAhead] = {static_cast<int16_t>((n + 1) % total), 0};
        section.links[course::kLinkBack] = {static_cast<int16_t>((n + total - 1) % total),
                                            static_cast<int16_t>(slices_per_section - 1)};
        route.sections.push_back(section);
    }
    return route;
}

course::RouteBuilder TurnsOfLoop(const course::RouteBuilder& loop, int ring_sections, int turns) {
    const int loop_count = static_cast<int>(loop.sections.size());
    const int ways = loop_count - ring_sections;
    // Where section s of the loop lies along the ring: a ring section at its
    // own number, a way at the ring section it leaves from.
    const auto along = [&](int s) {
        return s < ring_sections ? s : static_cast<int>(loop.sections[s].links[course::kLinkBack].section);
    };
    const auto number = [&](int s, int turn) {
        turn = (turn % turns + turns) % turns;
        return static_cast<int16_t>(s < ring_sections ? turn * ring_sections + s
                                                      : ring_sections * turns + turn * ways + (s - ring_sections));
    };
    course::RouteBuilder route = loop;
    route.sections.clear();
    route.sections.resize(static_cast<size_t>(loop_count * turns));
    for (int turn = 0; turn < turns; ++turn) {
        for (int s = 0; s < loop_count; ++s) {
            course::RouteSection section = loop.sections[s];
            for (int k = 0; k < static_cast<int>(section.links.size()); ++k) {
                course::RouteLink& link = section.links[k];
                if (link.section < 0 || link.section >= loop_count) continue;
                int to_turn = turn;
                if (k >= course::kLinkAhead && k < course::kLinkBack && along(link.section) <= along(s) &&
                    link.section < ring_sections)
                    ++to_turn;
                else if (k >= course::kLinkBack && k < course::kLinkSideNegative && along(link.section) >= along(s) &&
                         s < ring_sections)
                    --to_turn;
                link.section = number(link.section, to_turn);
            }
            route.sections[number(s, turn)] = section;
        }
    }
    return route;
}

void WriteLapsSetUp(const GuestImage& image, uint32_t key, int sections, int laps) {
    namespace se = ::race_data::setup_entry;
    const uint32_t entry = se::kTable + se::kSize * key;
    const auto pair = [&](uint32_t k, uint16_t section, uint16_t slice) {
        image.Write<uint16_t>(entry + se::kPairs + se::kPairSize * k, section);
        image.Write<uint16_t>(entry + se::kPairs + se::kPairSize * k + 2, slice);
    };
    constexpr uint16_t kStartSlice = 10;
    for (uint32_t k = 0; k < se::kPairCount; ++k) pair(k, se::kUnusedHalf, se::kUnusedHalf);
    pair(0, 0, kStartSlice);
    uint32_t k = 1;
    for (int lap = 1; lap < laps; ++lap) pair(k++, static_cast<uint16_t>(sections * lap), kStartSlice);
    pair(k, 0, kStartSlice);
}

}  // namespace test_support::race_entries
