/*
 * Assembles the scenery's byte tables from the inside out and records where their counts and
 * offsets lie. Words makes a leaf of big-endian words, and Packed joins parts into a table, moving
 * their named words along with their bytes, so a name still finds its word after several levels of
 * nesting. The builders below combine the two, and SmallCourse collects the results by resource
 * id. HostileForms relies on the recorded positions to overwrite one word at a time.
 */
#include "support/course_parts.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

namespace test_support::course_scenery {
namespace {

// at() makes a position beyond the bytes throw instead of writing outside the vector.
void PutBig(std::vector<uint8_t>& bytes, uint32_t at, uint32_t value) {
    for (uint32_t k = 0; k < 4; ++k) bytes.at(at + k) = static_cast<uint8_t>(value >> (24 - 8 * k));
}
void PutLittle(std::vector<uint8_t>& bytes, uint32_t at, uint32_t value) {
    for (uint32_t k = 0; k < 4; ++k) bytes.at(at + k) = static_cast<uint8_t>(value >> (8 * k));
}

// The part's words moved `by` bytes on (an entry placed inside a table).
void AppendWords(std::vector<PartWord>& into, const std::vector<PartWord>& words, uint32_t by) {
    for (const PartWord& w : words) into.push_back({w.name, w.at + by, w.little});
}

}  // namespace

Part Part::Words(const std::vector<uint32_t>& words, const std::vector<std::pair<uint32_t, std::string>>& named) {
    Part part;
    part.bytes.resize(4 * words.size());
    for (uint32_t i = 0; i < words.size(); ++i) PutBig(part.bytes, 4 * i, words[i]);
    for (const auto& [index, name] : named) part.words.push_back({name, 4 * index, false});
    return part;
}

// Offsets count from this table's own start, so a finished table can be nested without rewriting
// them. Entries of 6 and 8 bytes give a 12-byte header, offsets 12 and 20 and 28 bytes in all; the
// two padding bytes stay 0.
Part Part::Packed(const std::string& name, const std::vector<Part>& entries) {
    Part part;
    const uint32_t count = static_cast<uint32_t>(entries.size());
    uint32_t at = 4 + 4 * count;
    for (const Part& entry : entries) {
        part.offsets_.push_back(at);
        at += (entry.Size() + 3) & ~3u;
    }
    part.bytes.assign(at, 0);
    PutLittle(part.bytes, 0, count);
    part.words.push_back({name + ": count", 0, true});
    for (uint32_t k = 0; k < count; ++k) {
        PutLittle(part.bytes, 4 + 4 * k, part.offsets_[k]);
        part.words.push_back({fmt::format("{}: offset {}", name, k), 4 + 4 * k, true});
    }
    for (uint32_t k = 0; k < count; ++k) {
        std::copy(entries[k].bytes.begin(), entries[k].bytes.end(), part.bytes.begin() + part.offsets_[k]);
        AppendWords(part.words, entries[k].words, part.offsets_[k]);
    }
    return part;
}

// The first match wins when names repeat. ADD_FAILURE lets the test run on, so a word must still
// be returned, and a part without named words throws at at(0). The reference points into words and
// lasts only as long as that vector is unchanged.
const PartWord& Part::Named(std::string_view name) const {
    for (const PartWord& w : words)
        if (w.name == name) return w;
    ADD_FAILURE() << "the part has no word named " << name;
    return words.at(0);
}

uint32_t Part::Read(const PartWord& word) const {
    uint32_t value = 0;
    for (uint32_t k = 0; k < 4; ++k)
        value |= uint32_t{bytes.at(word.at + k)} << (word.little ? 8 * k : 24 - 8 * k);
    return value;
}

// Works on a copy and keeps the size, so the recorded positions hold for the result too.
std::vector<uint8_t> Part::With(const PartWord& word, uint32_t value) const {
    std::vector<uint8_t> out = bytes;
    if (word.little) {
        PutLittle(out, word.at, value);
    } else {
        PutBig(out, word.at, value);
    }
    return out;
}

// Size is that of the outermost part, even for a word in a nested table. A value may equal the one
// already there, as with a count of 1 set to 1, so a form can be identical to the original bytes.
std::vector<PartMutation> HostileForms(const Part& part) {
    const uint32_t size = part.Size();
    const std::pair<uint32_t, const char*> values[] = {{0, "0"},
                                                       {1, "1"},
                                                       {size - 1, "size - 1"},
                                                       {size, "size"},
                                                       {0x7FFFFFFFu, "0x7FFFFFFF"},
                                                       {0xFFFFFFFFu, "0xFFFFFFFF"}};
    std::vector<PartMutation> out;
    for (const PartWord& word : part.words)
        for (const auto& [value, label] : values)
            out.push_back({fmt::format("{} = {}", word.name, label), part.With(word, value)});
    return out;
}

Part FirstPart(const FirstPartPlan& plan) {
    std::vector<Part> entries;
    entries.push_back(Part::Words({kPackageWord}));
    entries.push_back(Part::Packed("model", {Part::Words({kCourseModelWord})}));
    for (uint32_t n = 0; n <= kPlacementList; ++n) {
        const uint32_t models = n < kPlacementList ? plan.lists[n] : plan.placement_models;
        std::vector<Part> list;
        for (uint32_t m = 0; m < models; ++m) {
            const auto file = plan.model_files.find({n, m});
            if (file == plan.model_files.end()) {
                list.push_back(Part::Words({ListModelWord(n, m)}));
                continue;
            }
            // A whole file goes in without named words, so HostileForms changes the count and
            // offsets around it but nothing inside it.
            Part whole;
            whole.bytes = file->second;
            list.push_back(std::move(whole));
        }
        entries.push_back(Part::Packed(n < kPlacementList ? fmt::format("list {}", n) : "placements", list));
    }
    return Part::Packed("first part", entries);
}

Part SecondPart(const SecondPartPlan& plan) {
    std::vector<Part> areas;
    for (uint32_t a = 0; a < plan.area_objects.size(); ++a) {
        std::vector<uint32_t> words(24 + 24 * plan.area_objects[a], 0);
        words[0] = plan.area_objects[a];
        areas.push_back(Part::Words(words, {{0, fmt::format("areas: area {} objects", a)}}));
    }
    // The animation set: n, the offsets from the end of the offset table,
    // then each animation's header, start ticks and frame records.
    const uint32_t n = static_cast<uint32_t>(plan.animations.size());
    std::vector<uint32_t> set = {n};
    std::vector<std::pair<uint32_t, std::string>> named = {{0, "animations: count"}};
    std::vector<uint32_t> body;
    std::vector<std::pair<uint32_t, std::string>> body_named;
    for (uint32_t i = 0; i < n; ++i) {
        const AnimationPlan& a = plan.animations[i];
        // The offset is taken before this animation's words are appended. An animation takes 4 + 3
        // words per frame, so the default plan's first, with 2 frames, fills 10 words and the
        // second's offset is 40.
        set.push_back(4 * static_cast<uint32_t>(body.size()));
        named.push_back({1 + i, fmt::format("animations: offset {}", i)});
        body_named.push_back({static_cast<uint32_t>(body.size()), fmt::format("animation {}: frames", i)});
        const uint32_t frames = static_cast<uint32_t>(a.starts.size());
        body.insert(body.end(), {frames, 0, 0, static_cast<uint32_t>(a.last_tick)});
        for (int32_t start : a.starts) body.push_back(static_cast<uint32_t>(start));
        for (uint32_t j = 0; j < frames; ++j) body.insert(body.end(), {0, a.key + j});
    }
    // Body positions become positions in the set by skipping the count and n offsets: with n = 2,
    // the second animation's frame count moves from word 10 to word 13.
    for (const auto& [index, name] : body_named) named.push_back({index + 1 + n, name});
    set.insert(set.end(), body.begin(), body.end());
    std::vector<Part> groups;
    for (uint32_t g = 0; g < plan.light_groups; ++g)
        groups.push_back(LightTable({g + 1}, fmt::format("course lights {}", g)));
    return Part::Packed("second part",
                        {Part::Packed("areas", areas), Part::Words(set, named), Part::Packed("course lights", groups)});
}

// Groups vary in length, so each count's position comes from the words written so far. For {2, 1},
// group 0 starts at word 4 and takes 15 + 24 words, group 1 starts at word 43, and their light
// counts are words 15 and 54.
Part LightTable(const std::vector<uint32_t>& group_lights, const std::string& name) {
    std::vector<uint32_t> words = {static_cast<uint32_t>(group_lights.size()), 0, 0, 0};
    std::vector<std::pair<uint32_t, std::string>> named = {{0, name + ": groups"}};
    for (uint32_t g = 0; g < group_lights.size(); ++g) {
        std::vector<uint32_t> group(15, 0);
        group[11] = group_lights[g];
        named.push_back({static_cast<uint32_t>(words.size()) + 11, fmt::format("{}: group {} lights", name, g)});
        words.insert(words.end(), group.begin(), group.end());
        words.insert(words.end(), 12 * group_lights[g], 0x3F800000u);
    }
    return Part::Words(words, named);
}

Part AreaLightsPart(const std::vector<uint32_t>& group_lights) {
    return Part::Packed("area lights", {Part::Packed("light set", {LightTable(group_lights)})});
}

Part AreaModelPart(uint32_t model, bool with_model, bool with_package) {
    std::vector<Part> entries;
    // Without a model, an empty part holds entry 0 so that the package stays entry 1; both offsets
    // are then 12. With neither, the table is just a count of 0.
    if (with_model || with_package) entries.push_back(with_model ? Part::Words({model, 2}) : Part());
    if (with_package) entries.push_back(Part::Words({kAreaPackageWord, 4}));
    return Part::Packed("area model", entries);
}

std::map<uint32_t, uint32_t> CourseFiles::Sizes() const {
    std::map<uint32_t, uint32_t> sizes;
    for (const auto& [id, bytes] : files) sizes[id] = static_cast<uint32_t>(bytes.size());
    return sizes;
}

CourseFiles SmallCourse(uint32_t model_offset) {
    CourseFiles c;
    const auto model = [model_offset](uint32_t id) { return id + model_offset; };
    // The offset has to reach the ids here and the file keys and model words below alike, or an
    // area would name a file that is not there. Area 1's pair 1, 0 names no model and stays
    // unshifted.
    c.course = Course{.second_part = 700,
                      .first_part = 701,
                      .kind0_id = 650,
                      .areas = {{500, model(10), model(11)}, {501, 1, 0}, {502, model(20), model(22)}}};
    c.files[700] = SecondPart().bytes;
    c.files[701] = FirstPart().bytes;
    c.files[650] = Part::Words({0x6B696E64u, 0x30303030u, 0x650u}).bytes;
    const std::vector<uint32_t> lights[3] = {{2, 1}, {1}, {3}};
    for (uint32_t a = 0; a < 3; ++a) c.files[500 + a] = AreaLightsPart(lights[a]).bytes;
    // Asset 21 is the one without a package, so its table has a single entry.
    for (uint32_t id : {10u, 11u, 20u, 21u, 22u})
        c.files[id + model_offset] = AreaModelPart(AreaModelWord(id + model_offset), true, id != 21).bytes;
    return c;
}

}  // namespace test_support::course_scenery
