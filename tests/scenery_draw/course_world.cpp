/*
 * Builds a whole race course as big-endian words in guest memory, so that the scenery's draw step
 * can run without the game. The constructor writes the tables first, puts frame 0's moving parts
 * over them and then binds the fakes, which record each call's arguments as words in the same
 * memory. From there a caller alternates SetFrame, which rewrites what moves, with Draw, which
 * enters the step on the image behind `base`. The journal is not reset between frames, so the
 * calls of a run pile up and JournalDifference can compare two images after many frames.
 */
#include "course_world.h"

#include <bit>

#include "guest/byte_order.h"
#include "qel_pch.h"
#include "records/camera_pass.h"
#include "records/course_scenery.h"
#include "records/minimap.h"
#include "records/race_data.h"
#include "records/race_object.h"
#include "records/scenery_draw.h"
#include "records/scenery_markers.h"

namespace scenery_draw_test {
namespace {

namespace sd = ::scenery_draw;
namespace sm = ::scenery_markers;
namespace cls = ::course_scenery::classes;
namespace ml = ::course_scenery::model_list;

constexpr uint32_t kScenery = CourseWorld::kScenery;
constexpr uint32_t kArea = 0x5C001000u;
constexpr uint32_t kVectorTable = 0x5C002000u;
constexpr uint32_t kAnimationSet = CourseWorld::kAnimationSet;
constexpr uint32_t kCourseLights = 0x5C004000u;  // light group table k at + 0x100 + 0x100 k
constexpr uint32_t kEntryArray = 0x5C010000u;
constexpr uint32_t kObjects = 0x5C020000u;     // object i at + 0x100 i
constexpr uint32_t kAreaLights = 0x5C028000u;  // entry e's lights object at + 0x200 e
constexpr uint32_t kModels = 0x5C030000u;      // model m at + 0x200 m
// The 64 models' part records fill this block exactly: 0x5C060000 + 64 * 0x400 is 0x5C070000,
// where the viewport table starts. A 65th model would write over that table.
constexpr uint32_t kParts = 0x5C060000u;       // model m's part records at + 0x400 m
constexpr uint32_t kViewportTable = 0x5C070000u;
constexpr uint32_t kViewports = 0x5C071000u;  // viewport v at + 0x1000 v
constexpr uint32_t kRaceData = 0x5C100000u;
constexpr uint32_t kRaceObject = 0x5C200000u;
constexpr uint32_t kRoute = 0x5C210000u;
constexpr uint32_t kSegmentTable = 0x5C210100u;
constexpr uint32_t kSegments = 0x5C220000u;  // segment s at + 0x1000 s
constexpr uint32_t kSave = 0x5C300000u;
constexpr uint32_t kTables = 0x5C400000u;
constexpr uint32_t kItems = 0x5C410000u;
constexpr uint32_t kVehicles = 0x5C600000u;  // vehicle i at + 0x1000 i
constexpr uint32_t kScene = 0x5C700000u;
constexpr uint32_t kSaveSlots = 0x826C5B58u;
constexpr uint32_t kTablesWord = 0x826C5CA0u;
constexpr uint32_t kRouteSegments = 4, kRoutePoints = 8;
constexpr uint32_t kTextureEntries = 0x5E000000u;

// The callees the journal notes.
constexpr uint32_t kEmptyMethod = 0x82594328u, kBindMethod = 0x82594718u;
constexpr uint32_t kRecordSimple = 0x82596D48u, kDrawIfAny = 0x8209CDB0u, kEntryAddress = 0x82597118u;
constexpr uint32_t kFromViewport = 0x820AA4A8u, kPrimitiveRecord = 0x8217DAA0u, kVehicleGet = 0x820C0468u;

// Floats go into guest memory as their bit patterns, so the one word store below serves for them
// too.
uint32_t F(float v) { return std::bit_cast<uint32_t>(v); }
void Put(uint8_t* base, uint32_t at, uint32_t v) { guest::store_be<uint32_t>(base, at, v); }
void Put16(uint8_t* base, uint32_t at, uint16_t v) { guest::store_be<uint16_t>(base, at, v); }
uint32_t Get(const uint8_t* base, uint32_t at) { return guest::load_be<uint32_t>(base, at); }
uint32_t Model(uint32_t m) { return kModels + 0x200u * m; }

// Appends the call's callee, return address, its `args` argument registers
// from r3 (the others hold whatever the caller left) and `extra` words from
// each of the addresses named.
void Journal(PPCContext& ctx, uint8_t* base, uint32_t callee, int args,
             std::initializer_list<std::pair<uint32_t, uint32_t>> extra = {}) {
    // The journal's room ends where the call counts begin; writing further would corrupt the
    // counts.
    constexpr uint32_t kEnd = CourseWorld::kCounts;
    // The count's slot comes from bits 2 to 13 of the callee's address, so two callees a multiple
    // of 0x4000 apart would share one count.
    const uint32_t count = CourseWorld::CountOf(callee);
    Put(base, count, Get(base, count) + 1);
    // The first 16 bytes are the header, whose first word is the length. With 10 words written the
    // next goes to kJournal + 16 + 40.
    uint32_t at = CourseWorld::kJournal + 16 + 4 * Get(base, CourseWorld::kJournal);
    auto add = [&](uint32_t w) {
        // A word that no longer fits is dropped and `at` stays put, so the stored length stops
        // growing at the end of the room. The call count above goes up all the same.
        if (at + 4 > kEnd) return;
        Put(base, at, w);
        at += 4;
    };
    add(callee);
    add(static_cast<uint32_t>(ctx.lr));
    for (int n = 3; n < 3 + args; ++n) add(static_cast<uint32_t>(ctx.gpr(n)));
    // Pointed-to words are copied at the time of the call, so the journal keeps them even if the
    // caller reuses that memory afterwards.
    for (const auto& [from, words] : extra)
        for (uint32_t k = 0; k < words; ++k) add(Get(base, from + 4 * k));
    // The length covers only words actually stored. A call with one argument and no extra words
    // adds 3: callee, return address and r3.
    Put(base, CourseWorld::kJournal, (at - CourseWorld::kJournal - 16) / 4);
}

// A model list at `list` of `count` models from model `first`, in list
// order, node j holding slot j.
void WriteList(uint8_t* base, uint32_t list, uint32_t count, uint32_t first) {
    Put(base, list + ml::kCount, count);
    // An empty list has the end mark as its first node, so a walk stops before it reads any node.
    Put16(base, list + ml::kFirst, count == 0 ? ml::kEnd : 0);
    for (uint32_t j = 0; j < count; ++j) {
        // Links are node numbers, not addresses. A list of three runs 0, 1, 2 and then the end
        // mark.
        Put16(base, list + ml::Next(j), j + 1 < count ? static_cast<uint16_t>(j + 1) : ml::kEnd);
        Put16(base, list + ml::Slot(j), static_cast<uint16_t>(j));
        Put(base, list + ml::kModels + 4 * j, Model(first + j));
    }
}

// A light group table of one group of two lights with the flags given.
void WriteLightTable(uint8_t* base, uint32_t at, uint32_t flags, uint32_t key) {
    // The table takes 16 bytes of header, 60 of group and 2 * 48 of lights, 172 in all, which fits
    // the 0x100 bytes each caller leaves for it.
    Put(base, at + 0, 1);
    const uint32_t group = at + 16;
    Put(base, group + 0, flags);
    Put(base, group + 4, key);
    Put(base, group + 44, 2);
    // The values grow with the word's index and the table's address, so that lights read from
    // another place tend to show up as other numbers.
    for (uint32_t w = 0; w < 2 * 48 / 4; ++w) Put(base, group + 60 + 4 * w, F(1.0f + 0.5f * w + 0.001f * at));
}

}  // namespace

CourseWorld::CourseWorld(test_support::physics::ConstantSet set) : s(set) {
    uint8_t* const base = s.image.base();
    // The view table: entry n names pass n; the main views' passes are of
    // types 16, 3 and 13 (only the middle one shows lights).
    for (uint32_t n = 0; n < sd::view_table::kEntries; ++n) {
        const uint32_t e = sd::view_table::Entry(n);
        // The remainders keep each entry inside the three viewports of four entries written below:
        // entry 5 uses viewport 2, entry 1, whose distance is 150 + 200 + 25 = 375.
        Put(base, e + sd::view_table::kViewIndex, n % 3);
        Put(base, e + sd::view_table::kViewportEntry, n % 4);
        Put(base, e + sd::view_table::kPassIndex, n);
        // Both keys contain the entry's number, in separate ranges, so a journaled key tells which
        // view set it.
        Put(base, e + sd::view_table::kKeyA, 0x100u + n);
        Put(base, e + sd::view_table::kKeyB, 0x200u + n);
        Put(base, e + sd::view_table::kPassMask, 0x0000FFFFu);
    }
    for (uint32_t n = 0; n < camera_pass::kCount; ++n) {
        const uint32_t pass = camera_pass::Pass(n);
        for (uint32_t w = 0; w < 16; ++w) {
            // The two matrices differ in their diagonal and in their other words, so that passing
            // one for the other changes the journal.
            Put(base, pass + camera_pass::kView + 4 * w, F(w % 5 == 0 ? 1.0f : 0.01f * (n + w)));
            Put(base, pass + camera_pass::kViewProjection + 4 * w, F(w % 5 == 0 ? 0.5f : 0.02f * (n + w)));
        }
        Put(base, pass + sd::pass::kType, n == 17 ? 3u : n == 18 ? 13u : n);
        Put(base, pass + sd::pass::kEnabled, 1);
    }
    Put(base, sd::pass::kClearColour, 0xFF102030u);
    Put(base, sd::pass::kClearDepth, 0x3F800000u);
    Put(base, sd::viewport::kTableWord, kViewportTable);
    for (uint32_t v = 0; v < 3; ++v) {
        Put(base, kViewportTable + 4 * v, kViewports + 0x1000u * v);
        for (uint32_t e = 0; e < 4; ++e)
            Put(base, kViewports + 0x1000u * v + sd::viewport::kEntrySize * e + sd::viewport::kDistance,
                F(150.0f + 100.0f * v + 25.0f * e));
    }
    // The scenery record, its pointer vector's class table.
    Put(base, kScenery + sd::scenery::kAreaModel, kArea);
    Put(base, kScenery + sd::scenery::kPassMask, ::course_scenery::record::kPassMaskValue);
    Put(base, kScenery + sd::scenery::kPointerVector, kVectorTable);
    // The slots hold the addresses to which fakes are bound further down, so calls through this
    // class table end up in the journal.
    Put(base, kVectorTable + 4 * sd::scenery::kEmptySlot, kEmptyMethod);
    Put(base, kVectorTable + 4 * sd::scenery::kBindSlot, kBindMethod);
    // The entries: two objects each, models 40 + 2e and 41 + 2e, the even
    // entries' lights with a table.
    Put(base, kScenery + sd::scenery::kFilled, CourseWorld::kEntries);
    Put(base, kScenery + sd::scenery::kEntries, kEntryArray);
    for (uint32_t e = 0; e < CourseWorld::kEntries; ++e) {
        const uint32_t at = kEntryArray + sd::entry::kSize * e;
        // The bit repeats after six entries: entries 0 and 6 both carry bit 0.
        Put(base, at + 0, 0x1u << (e % 6));
        Put(base, at + sd::entry::kCount, 2);
        const uint32_t lights = kAreaLights + 0x200u * e;
        Put(base, at + 12, lights);
        Put(base, lights + cls::kLights, e % 2 == 0 ? lights + 0x100 : 0u);
        if (e % 2 == 0) {
            // Put stores big-endian, so swapping first leaves these two words little-endian in
            // memory. The count and the offsets need this, while the group behind them is plain
            // big-endian. The offset 0x10 counts from the table's start at lights + 0x100.
            Put(base, lights + 0x100, __builtin_bswap32(1));
            Put(base, lights + 0x104, __builtin_bswap32(0x10));
            WriteLightTable(base, lights + 0x110, 0x10, 7 + e);
        }
        for (uint32_t k = 0; k < 2; ++k) {
            // Entry 3, for example, gets objects 6 and 7 with models 46 and 47. The last entry
            // ends at model 59, inside the 64 models written below.
            const uint32_t o = kObjects + 0x100u * (2 * e + k);
            Put(base, at + sd::entry::kObjects + 4 * k, o);
            Put(base, o + sd::area_model::kModel, Model(40 + 2 * e + k));
            // The first object's package lies inside its own 0x100 bytes, the second has a null
            // one, so each entry brings both cases.
            Put(base, o + cls::kLoadedPackage, k == 0 ? o + 0x80 : 0u);
        }
    }
    // Every model: two parts, its first part's reach.
    for (uint32_t m = 0; m < 64; ++m) {
        Put(base, Model(m) + sd::model::kPartCount, 2);
        Put(base, Model(m) + sd::model::kParts, kParts + 0x400u * m);
        // The reach runs from 50 to 330 and repeats every eight models. Viewport 0 has distances
        // of 150 to 225, so models fall on both sides of them, while viewport 2 starts at 350,
        // above them all.
        Put(base, kParts + 0x400u * m + sd::model::kPartDistance, F(50.0f + 40.0f * (m % 8)));
    }
    // The course area model.
    Put(base, kArea + sd::course_model::kModel + sd::model::kPartCount, 3);
    // The lists use separate model ranges (0 to 2, 4 and 5, 8 to 19, 20 to 23), and the entries'
    // objects start at 40, so a model address in the journal identifies its source.
    WriteList(base, kArea + cls::kList0, 3, 0);
    WriteList(base, kArea + cls::kList1, 2, 4);
    WriteList(base, kArea + cls::kList2, 12, 8);
    WriteList(base, kArea + cls::kList3, 4, 20);
    WriteList(base, kArea + cls::kList4, 0, 0);
    WriteList(base, kArea + cls::kPlacements, 0, 0);
    Put(base, kArea + cls::kAnimationSet, kAnimationSet);
    // Two animations of three frames (keys 7 and 9), ticks 0, 2, 4, last 6.
    Put(base, kAnimationSet + 0, 2);
    // The words 0 and 64 equal the distances of the two animations from + 12.
    Put(base, kAnimationSet + 4, 0);
    Put(base, kAnimationSet + 8, 64);
    for (uint32_t a = 0; a < 2; ++a) {
        // Three ticks from + 16 end at + 28, where three pairs of 8 bytes follow up to + 52.
        // Another frame would move the pairs, as they start right after the ticks.
        const uint32_t anim = kAnimationSet + 12 + 64 * a;
        Put(base, anim + 0, 3);
        Put(base, anim + 4, 0);
        Put(base, anim + 8, a);
        Put(base, anim + 12, 6);
        for (uint32_t j = 0; j < 3; ++j) {
            Put(base, anim + 16 + 4 * j, 2 * j);
            Put(base, anim + 28 + 8 * j, 0);
            // Animation 1 gets 9, 109 and 209. The first frames' keys, 7 and 9, are also those of
            // course light tables 0 and 1.
            Put(base, anim + 28 + 8 * j + 4, 7 + 2 * a + 100 * j);
        }
    }
    // Four course light tables.
    Put(base, kArea + sd::course_model::kLightTable, kCourseLights);
    Put(base, kCourseLights, __builtin_bswap32(4));
    const uint32_t flags[4] = {0x200, 0x10, 0x40, 0};
    for (uint32_t k = 0; k < 4; ++k) {
        // Offsets count from the start of kCourseLights and are little-endian like the count:
        // table 2 is at + 0x300.
        Put(base, kCourseLights + 4 + 4 * k, __builtin_bswap32(0x100 + 0x100 * k));
        WriteLightTable(base, kCourseLights + 0x100 + 0x100 * k, flags[k], 7 + 2 * k);
    }
    // The race data: race mode 1 asking for four list-1 models, flag bits
    // showing flag models 0 and 3, car entry i's profile i (4 has none).
    Put(base, race_data::kPointer, kRaceData);
    Put(base, kRaceData + sm::race::kRaceMode, 1);
    Put(base, kRaceData + sm::race::kOptionFlags, 0x20);
    Put(base, kRaceData + race_data::kWord24, 0x21);
    for (uint32_t i = 0; i < CourseWorld::kRacers; ++i)
        Put(base, kRaceData + sm::race::kCarEntries + sm::race::kCarEntrySize * i + sm::race::kProfile,
            i == 4 ? 0xFFFFFFFFu : i);
    // The profiles and their counters.
    Put(base, kSaveSlots, kSave);
    Put(base, kTablesWord, kTables);
    Put(base, kTables + 16, kItems);
    Put(base, kTables + 8, 400);
    for (uint32_t v = 0; v < CourseWorld::kRacers; ++v) {
        const uint32_t record = kItems + 3008u * v;
        guest::store_be<uint16_t>(base, record + sm::profile::kType, v % 2 == 0 ? 3 : 1);
        // Only profile 2 names another one, profile 5; the rest hold -1, stored as 0xFFFF.
        guest::store_be<uint16_t>(base, record + sm::profile::kDependsOn, static_cast<uint16_t>(v == 2 ? 5 : -1));
        const uint32_t counters = kSave + sm::counters::kRecords + sm::counters::kSize * v;
        guest::store_be<uint16_t>(base, counters + 0, static_cast<uint16_t>(v));
        guest::store_be<uint16_t>(base, counters + 2, static_cast<uint16_t>(v % 3));
        // 0x7FFF is the largest signed 16-bit number, so profile 6 has this counter at its limit.
        guest::store_be<uint16_t>(base, counters + 4, static_cast<uint16_t>(v == 6 ? 0x7FFF : 0));
    }
    // The route: four segments of eight points.
    Put(base, sm::route::kRouteWord, kRoute);
    Put(base, kRoute + sm::route::kSegmentCount, kRouteSegments);
    Put(base, kRoute + sm::route::kSegments, kSegmentTable);
    for (uint32_t s = 0; s < kRouteSegments; ++s) {
        const uint32_t record = kSegments + 0x1000u * s;
        Put(base, kSegmentTable + 4 * s, record);
        Put16(base, record + sm::route::kPointCount, kRoutePoints);
        guest::store_be<uint8_t>(base, record + sm::route::kKind, static_cast<uint8_t>(s));
        for (uint32_t p = 0; p < kRoutePoints; ++p) {
            const uint32_t point = record + sm::route::kPoints + sm::route::kPointSize * p;
            // Each point gets its own position: segment 2, point 3 lies at x 20 + 4.5 = 24.5 and z
            // -40 + 6.75 = -33.25, with direction words 1.0 and 0.75.
            Put(base, point + sm::route::kPointX, F(10.0f * s + 1.5f * p));
            Put(base, point + sm::route::kPointZ, F(-20.0f * s + 2.25f * p));
            Put(base, point + sm::route::kDirectionY, F(0.25f * (p + 1)));
            Put(base, point + sm::route::kDirectionX, F(1.0f - 0.125f * s));
        }
    }
    // The race object: seven racers.
    Put(base, race_object::kPointer, kRaceObject);
    Put(base, kRaceObject + race_object::kMainCount, kRacers);
    // Bit 0 is set for all seven; racers 0, 1, 3 and 5 each have one further bit, a different one.
    const uint32_t racer_flags[CourseWorld::kRacers] = {0x05, 0x09, 0x01, 0x11, 0x01, 0x21, 0x01};
    for (uint32_t i = 0; i < CourseWorld::kRacers; ++i) {
        const uint32_t entry = kRaceObject + race_object::kEntries + sm::entry::kSize * i;
        Put(base, entry + sm::entry::kFlags, racer_flags[i]);
        // Racer, car entry and vehicle share one number, which makes a racer easy to follow
        // through the tables. Racer 4's car entry then leads to no profile.
        Put(base, entry + sm::entry::kCarEntry, i);
        Put(base, entry + racer_entry::kVehicle, i);
        Put(base, kRaceObject + race_object::kActive + 4 * i, entry);
        for (uint32_t w = 0; w < 16; ++w)
            Put(base, kVehicles + 0x1000u * i + ::minimap::race::kVehicleMatrix + 4 * w, F(w % 5 == 0 ? 1.0f : 0.0f));
    }
    // Vehicles exist (the racer markers need it); the scene's car list is
    // empty, so the views light no car.
    Put(base, 0x826C2E34u, kVehicles);
    Put(base, 0x826C2E44u, kScene);
    for (uint32_t w = 0; w < 4; ++w) Put(base, kScene + 5328 + 4 * w, F(0.125f * (w + 1)));
    // Has to come after the vehicle matrices and the pass mask, since it overwrites parts of both;
    // done earlier, its positions would be reset to zero.
    SetFrame(base, 0);

    // The lookup table's slots of the course objects' reset and lights, so
    // that a caller reaching them by address (as the entry draw did before
    // they were built) finds them.
    for (uint32_t built : {sd::fn::kResetDrawState, sd::fn::kBeginLights, sd::fn::kDrawLights}) s.PlaceBuilt(built);
    // The fakes.
    s.fakes.Bind(kEmptyMethod, [](PPCContext& ctx, uint8_t* base) { Journal(ctx, base, kEmptyMethod, 1); });
    s.fakes.Bind(kBindMethod, [](PPCContext& ctx, uint8_t* base) { Journal(ctx, base, kBindMethod, 3); });
    s.fakes.BindBody(sd::fn::kAnimate, [](PPCContext& ctx, uint8_t* base) { Journal(ctx, base, sd::fn::kAnimate, 1); });
    s.fakes.BindBody(sd::fn::kRecord, [](PPCContext& ctx, uint8_t* base) {
        // One call makes 46 words: callee, return address, 7 registers, two blocks of 16 words,
        // one of 4 and the key. r4, r5 and r9 must therefore hold readable guest addresses.
        Journal(ctx, base, sd::fn::kRecord, 7,
                {{uint32_t(ctx.r4), 16}, {uint32_t(ctx.r5), 16}, {uint32_t(ctx.r9), 4}, {sd::global::kKeyA, 1}});
    });
    for (uint32_t callee : {sd::fn::kDrawModel, kRecordSimple}) {
        // `callee` is captured by value because the fake runs long after this loop's variable is
        // gone.
        s.fakes.BindBody(callee, [callee](PPCContext& ctx, uint8_t* base) {
            Journal(ctx, base, callee, callee == sd::fn::kDrawModel ? 8 : 7,
                    {{uint32_t(ctx.r4), 16}, {uint32_t(ctx.r5), 16}, {uint32_t(ctx.r3) + 48, 1},
                     {uint32_t(ctx.r3) + 432, 3}, {sd::global::kKeyA, 1}, {sd::global::kKeyB, 1}, {0x8296B908u, 1}});
        });
    }
    s.fakes.BindBody(kDrawIfAny, [](PPCContext& ctx, uint8_t* base) {
        Journal(ctx, base, kDrawIfAny, 2, {{uint32_t(ctx.r3), 2}, {uint32_t(ctx.r4), 10}});
        // The result is set after the journal entry, which still needs r3 as the caller passed it,
        // both as an argument and as an address.
        ctx.r3 = 1;
    });
    s.fakes.BindBody(kEntryAddress, [](PPCContext& ctx, uint8_t* base) {
        Journal(ctx, base, kEntryAddress, 2);
        // Only the low 16 bits of r4 pick the entry: 0x10003 gives entry 3, at 0x5E000030. The
        // journal has the full register.
        ctx.r3 = kTextureEntries + 16 * (static_cast<uint32_t>(ctx.r4) & 0xFFFF);
    });
    s.fakes.BindBody(kFromViewport, [](PPCContext& ctx, uint8_t* base) { Journal(ctx, base, kFromViewport, 3); });
    s.fakes.BindBody(sd::fn::kRecordClear, [](PPCContext& ctx, uint8_t* base) { Journal(ctx, base, sd::fn::kRecordClear, 5); });
    s.fakes.BindBody(kPrimitiveRecord, [](PPCContext& ctx, uint8_t* base) {
        // The record is copied whole, 104 bytes or 26 words.
        Journal(ctx, base, kPrimitiveRecord, 3, {{uint32_t(ctx.r3), 104 / 4}});
    });
    s.fakes.BindBody(sm::fn::kAtexit, [](PPCContext& ctx, uint8_t* base) {
        Journal(ctx, base, sm::fn::kAtexit, 1);
        // Zero is atexit's success value. The function handed over is noted but not run.
        ctx.r3 = 0;
    });
    s.fakes.BindBody(kVehicleGet, [](PPCContext& ctx, uint8_t*) {
        const int32_t index = static_cast<int32_t>(ctx.r3);
        // A negative index, such as -1 for no vehicle, gives null; index 2 gives 0x5C602000. This
        // lookup leaves no journal entry.
        ctx.r3 = index < 0 ? 0u : kVehicles + 0x1000u * static_cast<uint32_t>(index);
    });
}

// Everything written depends on `f` alone, so frames may be set in any order, and two images given
// the same frame get the same words.
void CourseWorld::SetFrame(uint8_t* base, uint32_t f) {
    for (uint32_t i = 0; i < CourseWorld::kRacers; ++i) {
        const uint32_t entry = kRaceObject + race_object::kEntries + sm::entry::kSize * i;
        // Racer 6 is on a segment past the route on every fourth frame.
        const uint32_t segment = i == 6 && f % 4 == 3 ? 9u : (i + f / 10) % kRouteSegments;
        // Racers move on one segment every ten frames and wrap: racer 2 is on (2 + 1) % 4 = 3 in
        // frame 15. Segment 9 is beyond the four that exist.
        Put16(base, entry + sm::entry::kSegment, static_cast<uint16_t>(segment));
        Put16(base, entry + sm::entry::kPoint, static_cast<uint16_t>((3 * i + f) % kRoutePoints));
        const uint32_t matrix = kVehicles + 0x1000u * i + ::minimap::race::kVehicleMatrix;
        // Words + 48 to + 56 are the matrix's translation; the rest stays the identity. Racer 2 in
        // frame 15 is at x 17.5 and z -2.25.
        Put(base, matrix + 48, F(5.0f * i + 0.5f * f));
        // On every fifth frame, 0 included, racer 1 is a million units up, far from the route.
        Put(base, matrix + 52, F(i == 1 && f % 5 == 0 ? 1.0e6f : 2.0f));
        Put(base, matrix + 56, F(-3.0f * i + 0.25f * f));
    }
    for (uint32_t n = 0; n < camera_pass::kCount; ++n)
        for (uint32_t c = 0; c < 3; ++c)
            Put(base, camera_pass::Pass(n) + camera_pass::kEye + 4 * c, F(10.0f * c + 0.75f * f + n));
    // The mask is rebuilt from its constant each time, so the still bit disappears again at frame
    // 30 without being cleared.
    const uint32_t mask = ::course_scenery::record::kPassMaskValue | (f >= 20 && f < 30 ? sd::mask::kStill : 0u);
    Put(base, kScenery + sd::scenery::kPassMask, mask);
}

std::string CourseWorld::JournalDifference(const uint8_t* a, const uint8_t* b) {
    const uint32_t words = Get(a, kJournal);
    // Lengths are compared first, so the loop below stays within the words both journals have. A
    // longer journal is reported by length even if an earlier word differs too.
    if (Get(b, kJournal) != words)
        return "journal lengths " + std::to_string(words) + " and " + std::to_string(Get(b, kJournal));
    for (uint32_t k = 0; k < words; ++k) {
        const uint32_t at = kJournal + 16 + 4 * k;
        if (Get(a, at) != Get(b, at))
            return "journal word " + std::to_string(k) + ": " + std::to_string(Get(a, at)) + " and " +
                   std::to_string(Get(b, at));
    }
    return "";
}

void CourseWorld::Draw(PPCContext& ctx, uint8_t* base) {
    ctx.r3 = kScenery;
    // The fakes journal the return address, so it is a fixed number here, the same in every run
    // that is compared.
    ctx.lr = 0x82100004u;
    sub_820F6068(ctx, base);
}

}  // namespace scenery_draw_test
