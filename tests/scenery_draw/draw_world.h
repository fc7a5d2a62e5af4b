// The scenery draw step's world: the view table of the title's data (every
// entry's pass, keys and mask distinct), the 21 camera passes with distinct
// matrices, eyes, types and enabled words, a scenery record over a course
// area model with its course model, model list 0, animation set and course
// light table, filled scenery entries over area model objects, the
// viewports the list views measure against, and the shared title constants.
// Every callee whose work is not under test is a recording fake that notes
// what the step fixes for it (its arguments, the view record's words, the
// locals its pointers name and the globals it reads); the texture animations,
// the matrix copies, the model draw state's reset and the packed table's
// entry run as built. HostFrame is the step written from the rules: given
// the same frame it answers the calls in order.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "records/scenery_draw.h"
#include "support/course_scenery_image.h"
#include "support/title_constants.h"

namespace scenery_draw_test {

using test_support::physics::ConstantSet;
namespace sd = ::scenery_draw;

inline constexpr uint32_t kScenery = 0x4B000000u;
inline constexpr uint32_t kArea = 0x4B001000u;  // the course area model
inline constexpr uint32_t kVectorTable = 0x4B002000u;
inline constexpr uint32_t kAnimationSet = 0x4B003000u;
inline constexpr uint32_t kLightTable = 0x4B004000u;
inline constexpr uint32_t kEntries = 0x4B010000u;    // 272 bytes each
inline constexpr uint32_t kObjects = 0x4B020000u;    // area model object i at + 0x100 i
inline constexpr uint32_t kEntryModels = 0x4B030000u;  // its engine model at + 0x200 i
inline constexpr uint32_t kListModels = 0x4B060000u;   // list 0's model j at + 0x200 j
inline constexpr uint32_t kListParts = 0x4B070000u;    // its part records at + 0x400 j
inline constexpr uint32_t kViewportTable = 0x4B080000u;
inline constexpr uint32_t kViewports = 0x4B090000u;  // viewport v at + 0x1000 v
inline constexpr uint32_t kEmptyMethod = 0x82594328u;  // the vector's slot 2
inline constexpr uint32_t kBindMethod = 0x82594718u;   // its slot 4
inline constexpr uint32_t kTestReturn = 0x82100004u;

// One frame's scenery state.
struct Frame {
    uint32_t mask = sd::mask::kBackdrop | sd::mask::kList | sd::mask::kLights | 0x1u;
    std::array<bool, 21> enabled = Every(true);
    std::array<uint32_t, 21> type = Numbers();  // each pass's +584 (its number by default)
    // The filled entries: each the engine models of its objects (0: an
    // object without one); an entry may have none.
    std::vector<std::vector<uint32_t>> entries = {{1, 0, 2}, {}, {3}};
    uint32_t extra_entry_words = 0;  // entries past the filled count (never drawn)
    uint32_t entries_at = kEntries;  // where the entries lie
    uint32_t course_parts = 3;       // the course model's part count
    std::vector<float> list_reach = {10.0f, 60.0f, 40.0f};  // list 0's models' first-part reach
    std::optional<uint32_t> lights = 2;  // the course light table's entry count; none: no table
    bool animation_set = true;

    static std::array<bool, 21> Every(bool v) {
        std::array<bool, 21> a{};
        a.fill(v);
        return a;
    }
    static std::array<uint32_t, 21> Numbers() {
        std::array<uint32_t, 21> a{};
        for (uint32_t n = 0; n < a.size(); ++n) a[n] = n;
        return a;
    }
};

// What one recorded call fixed: the callee, its return address and the
// words the step decides for it, in an order of the callee's own.
struct Seen {
    uint32_t callee = 0;
    uint32_t lr = 0;
    std::vector<uint32_t> words;
    bool operator==(const Seen&) const = default;
};
void PrintTo(const Seen& s, std::ostream* out);

// The view record's words +12 .. +32 for table entry n: the entry's own.
std::array<uint32_t, 6> ViewWords(uint32_t n);

// Camera pass n's words the step reads.
uint32_t PassMatrixWord(uint32_t n, uint32_t w);  // +16
uint32_t PassViewWord(uint32_t n, uint32_t w);    // +144
uint32_t PassEyeWord(uint32_t n, uint32_t c);     // +400 + 4 c
// The viewport entry distance of view index v, entry e.
float Distance(uint32_t v, uint32_t e);

class DrawWorld {
public:
    explicit DrawWorld(ConstantSet set);

    void Build(const Frame& frame);
    // Runs the step through its callable name sub_820F6068.
    void Run();

    uint32_t Word(uint32_t at) const { return s.Word(at); }
    void Put(uint32_t at, uint32_t value) const { s.Put(at, value); }
    // The animation's tick counter (the texture animations' one animation).
    uint32_t AnimationTicks() const;
    static uint32_t EntryModel(uint32_t m) { return kEntryModels + 0x200u * m; }
    static uint32_t ListModel(uint32_t j) { return kListModels + 0x200u * j; }

    test_support::course_scenery::CourseSceneryImage s;
    ConstantSet set;
    std::vector<Seen> seen;

private:
    void Note(uint32_t callee, const PPCContext& ctx, std::vector<uint32_t> words);
    std::vector<uint32_t> ViewAt(uint32_t at) const;
    std::vector<uint32_t> MatrixAt(uint32_t at) const;
};

// The calls of Scenery::Draw(kScenery) for the frame, from the rules.
std::vector<Seen> HostFrame(ConstantSet set, const Frame& frame);

// The callees as Seen names them.
std::string CalleeName(uint32_t callee);

}  // namespace scenery_draw_test
