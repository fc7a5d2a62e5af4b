// The course builder's packed parts: the bytes the archive serves for a
// course's scenery, built from small descriptions, with every count and
// offset they hold named, so that a test can set each in turn to a hostile
// value. A part is a packed table (little-endian count and offsets, then
// big-endian entries) whose entries may be packed tables of their own; the
// names say where a word lies ("first part: offset 3", "list 2: count",
// "areas: area 0 objects", "animation 1: frames", "lights: group 0 lights").
//
// The parts: the course area model's first part (its package, its model's
// own table, five model lists and the placement list's models) and second
// part (the area table, the animation set and the course light table); an
// area's lights (a light table of groups); an area's model (model and
// package entries). SmallCourse bundles a resource table and one file per
// resource id that names them all.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/course_scenery_image.h"

namespace test_support::course_scenery {

// One count or offset of a part: its name and where it lies in the bytes.
struct PartWord {
    std::string name;
    uint32_t at = 0;
    bool little = false;  // a packed table's header word; else an entry's big-endian word
};

class Part {
public:
    Part() = default;
    // Big-endian words; `named` names some of them by index.
    static Part Words(const std::vector<uint32_t>& words, const std::vector<std::pair<uint32_t, std::string>>& named = {});
    // A packed table of the entries, each on a 4-byte boundary after the
    // offsets; its count and offsets are named "<name>: count" and
    // "<name>: offset k", and the entries' own words keep their names.
    static Part Packed(const std::string& name, const std::vector<Part>& entries);

    uint32_t Size() const { return static_cast<uint32_t>(bytes.size()); }
    // The entry's offset in a part made by Packed.
    uint32_t OffsetOf(uint32_t entry) const { return offsets_.at(entry); }
    // The named word (fails the test, answering the first word, for a name
    // the part does not have).
    const PartWord& Named(std::string_view name) const;
    uint32_t Read(const PartWord& word) const;
    // The bytes with the word set to `value`; Set changes the part itself.
    std::vector<uint8_t> With(const PartWord& word, uint32_t value) const;
    void Set(std::string_view name, uint32_t value) { bytes = With(Named(name), value); }

    std::vector<uint8_t> bytes;
    std::vector<PartWord> words;

private:
    std::vector<uint32_t> offsets_;
};

// One hostile form of a part: a word set to a value.
struct PartMutation {
    std::string name;  // "list 2: count = size - 1"
    std::vector<uint8_t> bytes;
};

// Every named word of the part set in turn to 0, 1, size - 1, size,
// 0x7FFFFFFF and 0xFFFFFFFF, size being the part's bytes.
std::vector<PartMutation> HostileForms(const Part& part);

// ---- the course area model ----

// The first part: entry 0 the package, 1 the model's own table (one entry),
// 2 to 6 the five model lists, 7 the placement list's models.
struct FirstPartPlan {
    uint32_t lists[5] = {1, 2, 3, 4, 5};  // models of each list
    uint32_t placement_models = 2;
    // List n's model m given as a whole model file (model_files.h), by
    // {n, m} (n = kPlacementList for the placement list); every other model
    // is its ListModelWord alone.
    std::map<std::pair<uint32_t, uint32_t>, std::vector<uint8_t>> model_files;
};
Part FirstPart(const FirstPartPlan& plan = {});
// The model word of list n's model m in a first part (what Model::Load sees
// first at the entry).
constexpr uint32_t ListModelWord(uint32_t n, uint32_t m) { return 0x30000000u + 0x100u * n + m; }
inline constexpr uint32_t kPlacementList = 5;  // ListModelWord's n for the placement list
inline constexpr uint32_t kPackageWord = 0x0000BEEFu;
inline constexpr uint32_t kCourseModelWord = 0x11110000u;

// An animation of the set: frames' start ticks, its last tick, a texture key
// per frame (the frame records' word +4).
struct AnimationPlan {
    std::vector<int32_t> starts = {0, 5};
    int32_t last_tick = 9;
    uint32_t key = 0xA0;  // frame j's key is key + j
};
// The second part: entry 0 the area table (an area of n objects is 96 +
// 96 n bytes, its word 0 the count), 1 the animation set, 2 the course
// light table (a packed table of light group tables).
struct SecondPartPlan {
    std::vector<uint32_t> area_objects = {1, 0};
    std::vector<AnimationPlan> animations = {AnimationPlan{}, AnimationPlan{{0}, 3, 0xB0}};
    uint32_t light_groups = 2;
};
Part SecondPart(const SecondPartPlan& plan = {});

// ---- an area's lights and an area's model ----

// A light table of groups with these light counts: +0 the group count,
// groups from +16, each 60 bytes (+44 its light count) and 48 per light.
Part LightTable(const std::vector<uint32_t>& group_lights, const std::string& name = "lights");
// An area's lights: a packed table whose entry 0 is the light set, a packed
// table of one light group table.
Part AreaLightsPart(const std::vector<uint32_t>& group_lights = {2, 1});
// An area model's data: entry 0 the model (its first word `model`), entry 1
// the package, each when asked for.
Part AreaModelPart(uint32_t model, bool with_model = true, bool with_package = true);
inline constexpr uint32_t kAreaPackageWord = 0x33330000u;

// ---- a whole course ----

// A course's resource table and the files its ids name: the two parts of
// the course area model, the kind-0 resource, each area's lights and each
// model asset's data.
struct CourseFiles {
    Course course;
    std::map<uint32_t, std::vector<uint8_t>> files;
    std::map<uint32_t, uint32_t> Sizes() const;
};
// Three areas (lights 500 to 502) with model assets 10, 11 (area 0) and 20,
// 21, 22 (area 2), area 1 without models; the parts 700 (second) and 701
// (first), the kind-0 resource 650. Model asset id k's model word is
// 0x4D000000 + k. `model_offset` moves the model assets' ids (and their
// words) up by that much, for a world whose archive holds other files at 10
// to 22 (the title's shader pairs lie there).
CourseFiles SmallCourse(uint32_t model_offset = 0);
constexpr uint32_t AreaModelWord(uint32_t id) { return 0x4D000000u + id; }

}  // namespace test_support::course_scenery
