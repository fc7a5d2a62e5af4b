// Scenery::DrawEntry against the host's entry draw: the calls of the model
// recorders, the pointer vector's binds, the draw-state resets and the area
// lights, in order and with their arguments and the group keys they see,
// and the words the draw leaves in the models and the globals, over a table
// of entries and pass types, on both title-word sets. The view set-up runs
// as built (no vehicle table: it only brings the camera pass up).
#include <gtest/gtest.h>

#include <bit>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "records/camera_pass.h"
#include "scenery_views/view_world.h"
#include "support/title_constants.h"

namespace scenery_views_test {
namespace {
namespace QEL_TEST_UNIT {

namespace tc = test_support::camera;

// Each object, model, effect and package gets its own slot, so an address in the log tells which
// one was used. Models are 0x1000 apart from 0x46430000, so a case has room for sixteen before the
// lights object at 0x46440000.
constexpr uint32_t kCourse = 0x46400000u;
constexpr uint32_t kPointerTable = 0x46401000u;
// A function address rather than data: the bind call is reached through the pointer table, so
// Build stores this address in the table's bind slot.
constexpr uint32_t kBindFake = 0x82F81000u;
constexpr uint32_t kEntryAt = 0x46410000u;
constexpr uint32_t kObjects = 0x46420000u;  // object i at + 0x100 i
constexpr uint32_t kModels = 0x46430000u;   // model i at + 0x1000 i
constexpr uint32_t kLightsObject = 0x46440000u;
constexpr uint32_t kLightTable = 0x46441000u;
constexpr uint32_t kEffects = 0x46450000u;  // effect n at + 0x100 n
constexpr uint32_t kSet = 0x46460000u;
constexpr uint32_t kObjectPackage = 0x46470000u;  // object i's at + 0x100 i
constexpr uint32_t kPass = 6;
// Seeded into the model words that the draw may set, so that a word left alone differs from one
// set to 0.
constexpr uint32_t kModelPattern = 0x5EEDF00Du;

struct Object {
    bool model = true;
    bool package = true;
    uint32_t parts = 2;
};

// The defaults describe an entry that draws: 0x421 & 0x31 & 0x01 leaves bit 0. A case changes only
// the fields it is about.
struct EntryCase {
    std::string name;
    uint32_t type = 0;
    std::vector<Object> objects = {Object{}};
    bool course_set = true;
    uint32_t scenery_mask = 0x400u | 0x21u;
    uint32_t view_mask = 0x31u;
    uint32_t entry_flags = 0x01u;
    std::optional<uint32_t> effect_word = 0;  // +52 of the type's glow effect; none: the effect is absent
    bool lights_object = true;
    bool light_table = true;
    uint32_t light_entries = 2;
    uint32_t entry_at = kEntryAt;
};
// Found by GoogleTest through argument-dependent lookup, so a failing parameter prints as its
// name.
void PrintTo(const EntryCase& c, std::ostream* out) { *out << c.name; }

uint32_t Model(uint32_t i) { return kModels + 0x1000u * i; }
uint32_t ObjectAt(uint32_t i) { return kObjects + 0x100u * i; }
uint32_t PackedEntry(uint32_t k) { return kLightTable + 0x100u + 0x40u * k; }

// The real and the expected log both format numbers here, in lowercase hex without prefix or
// padding, so 28 reads as "1c" on both sides.
std::string Hex(uint32_t v) {
    std::ostringstream s;
    s << std::hex << v;
    return s.str();
}

// The fakes all append to one log, so a comparison also catches calls to different functions that
// change places. Their lambdas hold this, so the object must stay where it was built.
class EntryWorld {
public:
    EntryWorld(ConstantSet set, const EntryCase& c) : w_(set), c_(c) {
        auto& fakes = w_.recording().fakes();
        // Reads the two keys at the moment of the call. They differ between plain draws and glow
        // copies, so checking them after the draw would show only the last pair.
        auto keys = [](uint8_t* base) {
            return " keys " + Hex(guest::load_be<uint32_t>(base, sv::global::kSimpleKeyA)) + " " +
                   Hex(guest::load_be<uint32_t>(base, sv::global::kSimpleKeyB));
        };
        // The matrix pointers in r4 and r5 stay out of the log; CheckMatrices compares what they
        // point at, so their addresses are free to vary.
        fakes.BindBody(sv::fn::kDrawModel, [this](PPCContext& ctx, uint8_t* base) {
            CheckMatrices(ctx, base);
            log_.push_back("draw " + Hex(U(ctx.r3)) + " part " + Hex(U(ctx.r6)) + " plain " + Hex(U(ctx.r7)) +
                           " a " + Hex(U(ctx.r8)) + " params " + Hex(U(ctx.r9)) + " b " + Hex(U(ctx.r10)));
        });
        fakes.BindBody(sv::fn::kRecordSimple, [this, keys](PPCContext& ctx, uint8_t* base) {
            CheckMatrices(ctx, base);
            log_.push_back("simple " + Hex(U(ctx.r3)) + " part " + Hex(U(ctx.r6)) + " " + Hex(U(ctx.r7)) + " " +
                           Hex(U(ctx.r8)) + " " + Hex(U(ctx.r9)) + keys(base));
        });
        fakes.BindBody(sv::fn::kResetDrawState, [this](PPCContext& ctx, uint8_t*) { log_.push_back("reset " + Hex(U(ctx.r3))); });
        fakes.Bind(kBindFake, [this](PPCContext& ctx, uint8_t*) {
            log_.push_back("bind " + Hex(U(ctx.r3)) + " " + Hex(U(ctx.r4)) + " " + Hex(U(ctx.r5)));
        });
        fakes.BindBody(sv::fn::kBeginLights, [this](PPCContext& ctx, uint8_t*) {
            log_.push_back("begin " + Hex(U(ctx.r3)) + " " + Hex(U(ctx.r4)) + " " + Hex(U(ctx.r5)) + " " + Hex(U(ctx.r6)));
        });
        // Hands back an address made from the index, so the lights line that follows shows whether
        // the returned entry was passed on: index 1 gives 0x46441140.
        fakes.BindBody(sv::fn::kPackedEntry, [this](PPCContext& ctx, uint8_t*) {
            log_.push_back("entry " + Hex(U(ctx.r3)) + " " + Hex(U(ctx.r4)) + " " + Hex(U(ctx.r5)));
            ctx.r3 = PackedEntry(U(ctx.r4));
        });
        fakes.BindBody(sv::fn::kDrawLights, [this](PPCContext& ctx, uint8_t*) {
            log_.push_back("lights " + Hex(U(ctx.r3)) + " " + Hex(U(ctx.r4)) + " " + Hex(U(ctx.r5)) + " " + Hex(U(ctx.r6)));
        });
        Build();
    }

    // The log is appended to and not cleared, so a world serves for one run.
    void Run() {
        PPCContext ctx = w_.recording().Context(kScenery, kView, c_.entry_at);
        sub_820F3B70(ctx, w_.base());
    }

    ViewWorld& view() { return w_; }
    const std::vector<std::string>& log() const { return log_; }
    bool matrices_ok() const { return matrices_ok_; }

private:
    // Guest addresses and arguments are 32 bits wide in 64-bit registers, so only the low half is
    // compared.
    static uint32_t U(uint64_t r) { return static_cast<uint32_t>(r); }

    void Build() {
        // The view is built first and the case's own words are written after it, so theirs are the
        // values the draw finds.
        const auto& im = w_.image();
        ViewCase view{"entry", {}, kPass, false};
        w_.Build(view);
        im.Write<uint32_t>(kView + sv::view::kPassMask, c_.view_mask);
        im.Write<uint32_t>(kScenery + sv::scenery::kCourseModel, kCourse);
        im.Write<uint32_t>(kScenery + sv::scenery::kPassMask, c_.scenery_mask);
        im.Write<uint32_t>(kScenery + sv::scenery::kPointerVector, kPointerTable);
        im.Write<uint32_t>(kPointerTable + 4 * sv::scenery::kBindSlot, kBindFake);
        im.Write<uint32_t>(kCourse + sv::course_model::kAnimationSet, c_.course_set ? kSet : 0);
        // The pass slot stays 6 in every case; only the number stored in it changes, and that is
        // how the pass type varies.
        im.Write<uint32_t>(camera_pass::Pass(kPass) + camera_pass::kNumber, c_.type);
        const uint32_t e = c_.entry_at;
        im.Write<uint32_t>(e + sv::entry::kFlags, c_.entry_flags);
        im.Write<uint32_t>(e + sv::entry::kCount, static_cast<uint32_t>(c_.objects.size()));
        im.Write<uint32_t>(e + sv::entry::kLights, c_.lights_object ? kLightsObject : 0);
        for (uint32_t i = 0; i < c_.objects.size(); ++i) {
            const Object& o = c_.objects[i];
            im.Write<uint32_t>(e + sv::entry::kObjects + 4 * i, ObjectAt(i));
            im.Write<uint32_t>(ObjectAt(i) + sv::area_model::kModel, o.model ? Model(i) : 0);
            im.Write<uint32_t>(ObjectAt(i) + sv::area_model::kPackage, o.package ? kObjectPackage + 0x100u * i : 0);
            // Written even when the object's model pointer is 0, so the test can also check that
            // an unreferenced model keeps its pattern.
            im.Write<uint32_t>(Model(i) + sv::model::kPartCount, o.parts);
            im.Write<uint32_t>(Model(i) + sv::model::kAnimationSet, kModelPattern);
            im.Write<uint32_t>(Model(i) + sv::model::kTextureSource, kModelPattern);
        }
        im.Write<uint32_t>(kLightsObject + sv::area_lights::kTable, c_.light_table ? kLightTable : 0);
        im.Write<uint32_t>(kLightTable, __builtin_bswap32(c_.light_entries));  // little-endian count
        // Clears the pointers first, so an effect is present only when the case gives it a word.
        // An empty effect_word leaves the pointer null.
        for (uint32_t n = 0; n < 16; ++n) im.Write<uint32_t>(sv::post_effects::kTable + 4 * n, 0);
        if (c_.type <= 2 && c_.effect_word) {
            const uint32_t n = sv::glow::kEffect[c_.type];
            im.Write<uint32_t>(sv::post_effects::kTable + 4 * n, kEffects + 0x100u * n);
            im.Write<uint32_t>(kEffects + 0x100u * n + sv::glow::kOff, *c_.effect_word);
        }
        // Each key starts as a pattern derived from its address, so a key the draw failed to set
        // shows up in the log or in the final check.
        for (uint32_t a : {sv::global::kKeyPlain, sv::global::kSimpleKeyA, sv::global::kSimpleKeyB})
            im.Write<uint32_t>(a, LightPattern(a));
    }

    // The view handed to every recorder is the camera pass's +144, the world
    // the identity.
    void CheckMatrices(PPCContext& ctx, uint8_t* base) {
        // Words 0, 5, 10 and 15 are the identity's diagonal. The comparison is bitwise, so a
        // negative zero counts as a mismatch, and one mismatch in any call keeps the flag false
        // for the rest of the run.
        const uint32_t pass = camera_pass::Pass(kPass);
        for (uint32_t w = 0; w < 16; ++w) {
            const uint32_t identity = w % 5 == 0 ? 0x3F800000u : 0;
            if (guest::load_be<uint32_t>(base, U(ctx.r4) + 4 * w) !=
                    guest::load_be<uint32_t>(base, pass + camera_pass::kViewProjection + 4 * w) ||
                guest::load_be<uint32_t>(base, U(ctx.r5) + 4 * w) != identity)
                matrices_ok_ = false;
        }
    }

    ViewWorld w_;
    EntryCase c_;
    std::vector<std::string> log_;
    bool matrices_ok_ = true;
};

// One bit must be set in all three masks at once; a bit shared by only two of them still gates the
// entry.
bool Gated(const EntryCase& c) { return (c.scenery_mask & c.view_mask & c.entry_flags) == 0; }

// The host's entry draw: the calls in order.
std::vector<std::string> HostEntryLog(const EntryCase& c) {
    // Objects come one after another, each with all its calls together, and the area lights follow
    // once after the last object.
    std::vector<std::string> log;
    if (Gated(c)) return log;
    const bool plain = sv::pass_type::Plain(c.type);
    auto keys = [](uint32_t a, uint32_t b) { return " keys " + Hex(a) + " " + Hex(b); };
    for (uint32_t i = 0; i < c.objects.size(); ++i) {
        const Object& o = c.objects[i];
        if (!o.model) continue;
        const uint32_t m = Model(i);
        if (plain) {
            // A plain pass records the parts alone: no reset, binds or glow copy, and the lights
            // below are skipped too.
            for (uint32_t p = 0; p < o.parts; ++p) log.push_back("simple " + Hex(m) + " part " + Hex(p) + " 0 1 1" + keys(kKeyA, kKeyB));
            continue;
        }
        // The reset comes before the binds and the binds before the draws. None of this depends on
        // the part count, so a model with no parts still gets it.
        log.push_back("reset " + Hex(m));
        // Index 1 belongs to the course when it has an animation set, which moves the object's
        // package to 2. Without the set the package takes 1.
        uint32_t n = 1;
        if (c.course_set) {
            log.push_back("bind " + Hex(kScenery + 228) + " 1 " + Hex(kCourse + 64));
            n = 2;
        }
        if (o.package) log.push_back("bind " + Hex(kScenery + 228) + " " + Hex(n) + " " + Hex(kObjectPackage + 0x100u * i));
        // Type 0 gives plain 1 and b 0, types 1 and 2 give 0 and 0, and higher types that reach
        // here give 0 and 28.
        const uint32_t plain_word = c.type == 0 ? 1 : 0;
        const uint32_t b = c.type <= 2 ? 0 : 28;
        for (uint32_t p = 0; p < o.parts; ++p)
            log.push_back("draw " + Hex(m) + " part " + Hex(p) + " plain " + Hex(plain_word) + " a 0 params 0 b " + Hex(b));
        // The glow copy needs an effect that is present and whose word is 0. All parts are drawn
        // before the first copy, so two parts log draw, draw, simple, simple. The keys read "74"
        // for types 0 and 1 and "77" for type 2.
        if (c.type <= 2 && c.effect_word && *c.effect_word == 0) {
            const uint32_t key = c.type == 2 ? 119 : 116;
            for (uint32_t p = 0; p < o.parts; ++p) log.push_back("simple " + Hex(m) + " part " + Hex(p) + " 0 0 1" + keys(key, key));
        }
    }
    // The lights bit is tested in the scenery's mask alone: the default view mask 0x31 lacks
    // 0x400, yet lights are expected. The begin call depends on the table being there, not on its
    // count.
    if ((c.scenery_mask & 0x400u) && !plain && c.lights_object && c.light_table) {
        log.push_back("begin " + Hex(kView) + " " + Hex(camera_pass::Pass(kPass)) + " " + Hex(kKeyA) + " " + Hex(kKeyB));
        // Each entry is fetched just before it is drawn, so the two calls alternate.
        for (uint32_t k = 0; k < c.light_entries; ++k) {
            log.push_back("entry " + Hex(kLightTable) + " " + Hex(k) + " 0");
            log.push_back("lights " + Hex(kView) + " " + Hex(PackedEntry(k)) + " " + Hex(kCourse + 64) + " " +
                          Hex(c.course_set ? kSet : 0));
        }
    }
    return log;
}

std::vector<EntryCase> Cases() {
    std::vector<EntryCase> cases;
    // The draw arguments of each pass type.
    for (uint32_t type : {0u, 1u, 2u, 5u, 10u, 13u, 16u}) {
        // The second object has no package and one part, so each type covers an object with one
        // bind fewer and a different part count.
        EntryCase c{"PassType" + std::to_string(type), type};
        c.objects = {Object{}, Object{true, false, 1}};
        cases.push_back(c);
    }
    EntryCase c;
    // Assigning a fresh braced value returns every other field to its default, so changes from one
    // case do not leak into the next.
    c = {"EntryFlagsSharingNoBitWithTheViewRecordNothing"};
    c.entry_flags = 0x02;
    cases.push_back(c);
    c = {"EntryFlagsSharingNoBitWithTheSceneryRecordNothing"};
    // Bit 0x10 is in the view mask 0x31 but not in the scenery mask 0x421.
    c.entry_flags = 0x10;
    cases.push_back(c);
    c = {"WithoutACourseAnimationSetTheObjectsPackageIsIndexOne"};
    c.course_set = false;
    cases.push_back(c);
    c = {"WithACourseAnimationSetTheObjectsPackageIsIndexTwo", 1};
    cases.push_back(c);
    c = {"AGlowEffectWithANonZeroWordGetsNoCopy", 1};
    c.effect_word = 1;
    cases.push_back(c);
    c = {"AnAbsentGlowEffectGetsNoCopy", 2};
    c.effect_word = std::nullopt;
    cases.push_back(c);
    c = {"ALightsObjectWithoutATableRecordsNoLights"};
    c.light_table = false;
    cases.push_back(c);
    c = {"AnEntryWithoutALightsObjectRecordsNoLights"};
    c.lights_object = false;
    cases.push_back(c);
    c = {"WithoutTheLightsBitNoLights"};
    // Drops only 0x400: 0x21 & 0x31 & 0x01 is still nonzero, so the objects are drawn as before.
    c.scenery_mask = 0x21;
    cases.push_back(c);
    c = {"AnEmptyLightTableBeginsTheLightsOnly"};
    c.light_entries = 0;
    cases.push_back(c);
    c = {"AnObjectWithoutAModelRecordsNothing", 5};
    // The skipped object comes first, which shows that the loop carries on to the next one. Its
    // calls name model 1, at 0x46431000.
    c.objects = {Object{false}, Object{true, true, 3}};
    cases.push_back(c);
    c = {"AModelWithoutPartsIsStillSetUp", 0};
    c.objects = {Object{true, true, 0}};
    cases.push_back(c);
    c = {"AnEntryEndingAtTheTopOfTheWindow", 2};
    c.objects = {Object{}, Object{true, true, 1}};
    c.entry_at = 0xFFFFFFE8u;  // flags, count, two words, lights, two objects: its last word ends at 2^32
    cases.push_back(c);
    return cases;
}

using Param = std::tuple<EntryCase, ConstantSet>;
class EntryDraw : public ::testing::TestWithParam<Param> {};

TEST_P(EntryDraw, MatchesTheHostCallForCall) {
    const auto& [c, set] = GetParam();
    EntryWorld world(set, c);
    const auto& im = world.view().image();
    // Taken before the run, because a gated entry must leave the view's pass word as it was.
    const uint32_t pass_word_before = im.Read<uint32_t>(kView + sv::view::kPass);
    world.Run();

    EXPECT_EQ(world.log(), HostEntryLog(c));
    EXPECT_TRUE(world.matrices_ok());
    const bool gated = Gated(c);
    // The count is one for an entry that draws, however many objects it has, and zero for a gated
    // one.
    EXPECT_EQ(world.view().from_viewports().size(), gated ? 0u : 1u);
    EXPECT_EQ(im.Read<uint32_t>(kView + sv::view::kPass), gated ? pass_word_before : camera_pass::Pass(kPass));
    EXPECT_EQ(im.Read<uint32_t>(sv::global::kKeyPlain), gated ? LightPattern(sv::global::kKeyPlain) : 163u);
    if (!gated) {
        EXPECT_EQ(im.Read<uint32_t>(sv::global::kKeyA), kKeyA);
        EXPECT_EQ(im.Read<uint32_t>(sv::global::kKeyB), kKeyB);
        for (uint32_t w = 0; w < 64; w += 4)
            EXPECT_EQ(im.Read<uint32_t>(sv::global::kPassMatrix + w),
                      im.Read<uint32_t>(camera_pass::Pass(kPass) + camera_pass::kView + w)) << w;
    }
    // The models' words: untouched in plain passes and when gated, else the
    // animation set (or 0) and the pointer vector.
    for (uint32_t i = 0; i < c.objects.size(); ++i) {
        // A model with no parts counts as drawn, since its words are set before the part loop.
        // Without a course set the word must become 0, which differs from the pattern and so
        // proves a write.
        const bool drawn = !gated && c.objects[i].model && !sv::pass_type::Plain(c.type);
        EXPECT_EQ(im.Read<uint32_t>(Model(i) + sv::model::kAnimationSet),
                  drawn ? (c.course_set ? kSet : 0u) : kModelPattern) << i;
        EXPECT_EQ(im.Read<uint32_t>(Model(i) + sv::model::kTextureSource), drawn ? kScenery + 228 : kModelPattern) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, EntryDraw,
                         ::testing::Combine(::testing::ValuesIn(Cases()),
                                            ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled)),
                         [](const ::testing::TestParamInfo<Param>& info) {
                             // GoogleTest requires these names to be unique and made of letters,
                             // digits and underscores. The suffix keeps the two runs of a case
                             // apart, as in PassType0Plausible and PassType0Scrambled.
                             return std::get<0>(info.param).name +
                                    (std::get<1>(info.param) == ConstantSet::kPlausible ? "Plausible" : "Scrambled");
                         });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace scenery_views_test
