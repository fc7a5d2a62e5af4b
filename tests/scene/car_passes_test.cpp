// The cars' auxiliary camera passes (a step of Scene::Draw): the groups each
// enabled entry records and hands to the collector, the cameras its passes
// get and the floats the scene camera is handed, against a host model
// written from the title's behaviour (the title's Vec4::Transform for the
// car's points); the full-list rule at every slot boundary.
#include <gtest/gtest.h>

#include <bit>
#include <optional>
#include <vector>

#include "car_parts_world.h"
#include "command_list/list_record.h"
#include "debug/draw_steps.h"
#include "debug/flags.h"
#include "records/camera_pass.h"
#include "records/scene.h"
#include "scene_draw_parts.h"
#include "support/scoped_switch.h"

namespace scene_parts_test {
namespace {
namespace QEL_TEST_UNIT {

namespace sc = scene_core;
namespace fn = sc::car_passes_fn;
namespace cl = command_list;
using test_support::camera::ListWordPattern;
using test_support::camera::Submitted;

constexpr uint32_t kOne = 0x82000A30u, kZero = 0x82000A34u;
constexpr uint32_t kViewPass = 3;  // the entries' view passes: 3, 4, 5
constexpr uint32_t kFirstPass = 8;  // entry n's passes: 8 + 4n .. 11 + 4n

uint32_t F(float x) { return std::bit_cast<uint32_t>(x); }

// What a word of the list's buffer holds until something writes it.
uint32_t Untouched(uint32_t address) {
    namespace cam = test_support::camera;
    return address < cam::kRecordingStorage + 16 * cam::kPatternedSlots ? ListWordPattern(address) : 0;
}

// One expected slot: its four words, or the buffer's pattern where a word is
// left alone (nullopt); a header is (pattern high half | 5, 0, -, -).
struct Slot {
    std::array<std::optional<uint32_t>, 4> w;
    bool header = false;
};
using Group = std::vector<Slot>;

Slot Header() { return {{}, true}; }
Slot Command(uint32_t id, uint32_t w1, uint32_t w2) { return {{id, w1, w2, std::nullopt}}; }
Slot Item3(uint32_t a, uint32_t b, uint32_t c) { return {{a, b, c, std::nullopt}}; }
Slot Item2(uint32_t a, uint32_t b) { return {{a, b, std::nullopt, std::nullopt}}; }
Slot Row(const std::array<uint32_t, 4>& v) { return {{v[0], v[1], v[2], v[3]}}; }

struct Expected {
    std::vector<Group> groups;
    std::vector<uint32_t> keys;
};

// The world's three entries: entry n views pass 3 + n, its passes are
// 8 + 4n .. 11 + 4n, its car index is `cars[n]`.
std::vector<PassEntry> Entries(const std::array<uint32_t, 3>& cars) {
    std::vector<PassEntry> entries;
    for (uint32_t n = 0; n < 3; ++n) entries.push_back(Entry(kViewPass + n, kFirstPass + 4 * n, cars[n], 100 + 40 * n));
    return entries;
}

struct Outcome {
    std::vector<Submitted> submits;
    PPCContext ctx;
};

Outcome Prepare(PartsWorld& w, uint32_t mode) {
    Outcome r;
    r.ctx = w.Context(w.scene(), mode, kLightDirection);
    scene_draw_guest::PrepareCarPasses(r.ctx, w.base());
    r.submits = w.rec.SubmitsSince(0);
    return r;
}

// The host model's pieces.
std::array<uint32_t, 16> CarWorld(const PartsWorld& w, uint32_t car) {
    std::array<uint32_t, 16> m{};
    for (uint32_t k = 0; k < 16; ++k) m[k] = w.Word(w.CarAt(car) + 4304 + 4 * k);
    return m;
}
std::array<uint32_t, 4> Position(const PartsWorld& w, uint32_t car) {
    return TitleTransform(CarWorld(w, car), {F(w.K(kZero)), F(w.K(kZero)), F(w.K(kZero)), F(w.K(kOne))});
}
std::array<uint32_t, 4> Size(const PartsWorld& w, uint32_t pass) {
    const auto width = static_cast<int32_t>(w.Word(camera_pass::Pass(pass) + 504));
    const auto height = static_cast<int32_t>(w.Word(camera_pass::Pass(pass) + 508));
    return {F(static_cast<float>(width)), F(static_cast<float>(height)), F(w.K(kZero)), F(w.K(kZero))};
}
void AppendMatrix(Group& g, uint32_t f, const std::array<uint32_t, 16>& m) {
    g.push_back(Command(7, 4, f));
    for (uint32_t row = 0; row < 4; ++row) g.push_back(Row({m[4 * row], m[4 * row + 1], m[4 * row + 2], m[4 * row + 3]}));
}
void AppendSamplers(Group& g, uint32_t s, uint32_t a, uint32_t b, uint32_t c) {
    g.push_back(Command(2, 3, 0));
    g.push_back(Item3(s, 20, a));
    g.push_back(Item3(s, 16, b));
    g.push_back(Item3(s, 24, c));
}
void AppendTexture(Group& g, uint32_t s, uint32_t texture) {
    g.push_back(Command(4, 1, 0));
    g.push_back(Item2(s, texture));
}

// The groups of one entry: the front end's light group, or the race's five.
void EntryGroups(const PartsWorld& w, Expected& e, const PassEntry& entry, uint32_t car, bool race,
                 uint32_t& ortho, uint32_t& perspective, uint32_t& prepare) {
    const uint32_t z = F(w.K(kZero)), one = F(w.K(kOne));
    if (!race) {
        Group g{Header()};
        AppendMatrix(g, 0x00010E04u, CameraMatrixWords(fn::kOrthoLookAt, ortho++));
        AppendSamplers(g, 7, 0, 0, 2);
        AppendTexture(g, 7, RenderTargetOf(entry[8]));
        g.push_back(Command(7, 1, 0x01014D01u));
        g.push_back(Row(Size(w, entry[4])));
        g.push_back(Command(36, 0, 0));
        e.groups.push_back(g);
        e.keys.push_back(entry[14]);
        return;
    }
    {
        Group g{Header()};
        AppendMatrix(g, 0x00015704u, CameraMatrixWords(fn::kPerspectiveLookAt, perspective++));
        AppendSamplers(g, 8, 0, 0, 2);
        AppendTexture(g, 8, RenderTargetOf(entry[5]));
        g.push_back(Command(7, 1, 0x01014D01u));
        g.push_back(Row(Size(w, entry[1])));
        g.push_back(Command(36, 0, 0));
        e.groups.push_back(g);
        e.keys.push_back(entry[10]);
    }
    {
        Group g{Header()};
        const bool bound = w.texture_package != 0 && w.texture_entry != 0;
        for (uint32_t s = 11; s <= 15; ++s) {
            AppendSamplers(g, s, 1, 1, 1);
            if (bound) AppendTexture(g, s, w.texture_entry);
        }
        g.push_back(Command(36, 0, 0));
        e.groups.push_back(g);
        e.keys.push_back(entry[11]);
    }
    const float y = std::bit_cast<float>(Position(w, car)[1]);
    const struct {
        uint32_t f, sampler, target, key, plane;
    } fitted[] = {{0x00014604u, 9, entry[6], entry[12], 0x01014401u},
                  {0x00014A04u, 10, entry[7], entry[13], 0x01014501u},
                  {0x00010E04u, 7, entry[8], entry[14], 0}};
    for (const auto& p : fitted) {
        Group g{Header()};
        AppendMatrix(g, p.f, CameraMatrixWords(fn::kPrepare, prepare++));
        const uint32_t a = p.plane != 0 ? 1 : 0;
        AppendSamplers(g, p.sampler, a, a, 2);
        AppendTexture(g, p.sampler, RenderTargetOf(p.target));
        if (p.plane != 0) {
            g.push_back(Command(7, 1, p.plane));
            g.push_back(Row({z, one, z, F(y)}));
        }
        g.push_back(Command(36, 0, 0));
        e.groups.push_back(g);
        e.keys.push_back(p.key);
    }
}

// The list's walk of the expected groups from the write base the step
// started at; the collector's calls in order.
void ExpectGroups(const PartsWorld& w, const Outcome& r, const Expected& e, uint32_t start) {
    ASSERT_EQ(r.submits.size(), e.groups.size());
    uint32_t at = start;
    for (size_t n = 0; n < e.groups.size(); ++n) {
        SCOPED_TRACE("group " + std::to_string(n));
        EXPECT_EQ(r.submits[n].unit, at);
        EXPECT_EQ(r.submits[n].layer, e.keys[n]);
        EXPECT_EQ(r.submits[n].f1_bits, std::bit_cast<uint64_t>(static_cast<double>(w.K(kZero))));
        EXPECT_EQ(r.submits[n].queue, test_support::camera::kLayerQueue);
        for (size_t i = 0; i < e.groups[n].size(); ++i, at += 16) {
            const Slot& s = e.groups[n][i];
            for (uint32_t k = 0; k < 4; ++k) {
                uint32_t want = s.w[k].value_or(Untouched(at + 4 * k));
                if (s.header) want = k == 0 ? (Untouched(at) & 0xFFFF0000u) | 5u : k == 1 ? 0u : Untouched(at + 4 * k);
                EXPECT_EQ(w.Word(at + 4 * k), want) << "slot " << i << " word " << k;
            }
        }
    }
    EXPECT_EQ(w.Word(test_support::camera::kRecordingList + cl::kWriteBase), at) << "the chunk closed after the last";
    EXPECT_EQ(w.image().Read<uint8_t>(test_support::camera::kRecordingList + cl::kOpenFlag), 0);
}

struct World {
    explicit World(ConstantSet set, uint32_t cars = 3, uint32_t scene = kScene) : w(set, scene) {
        std::vector<Car> list(cars);
        w.AddCars(list);
        w.SetEntries(Entries({0, 1, 2}));
        for (uint32_t n = 0; n < 3; ++n) w.Enable(kViewPass + n, n == 0);
        for (uint32_t p = kFirstPass; p < kFirstPass + 12; ++p) {
            w.SetWord(camera_pass::Pass(p) + 504, 640 + 32 * p);
            w.SetWord(camera_pass::Pass(p) + 508, static_cast<uint32_t>(-360 - 16 * static_cast<int32_t>(p)));
        }
        w.SetFloat(camera_pass::Pass(kViewPass) + 368, 0.75f);
        w.SetFloat(camera_pass::Pass(kViewPass + 1) + 368, 1.125f);
        w.SetFloat(camera_pass::Pass(kViewPass + 2) + 368, 0.6875f);
    }
    PartsWorld w;
};

TEST(CarPasses, AFrontEndEntryRecordsItsLightGroupOfFifteenSlots) {
    for (const ConstantSet set : kSets) {
        World world(set);
        PartsWorld& w = world.w;
        const uint32_t start = w.rec.SlotAt(0);
        Expected e;
        uint32_t o = 0, p = 0, q = 0;
        EntryGroups(w, e, Entries({0, 1, 2})[0], 0, false, o, p, q);
        const Outcome r = Prepare(w, 0);
        ASSERT_EQ(e.groups[0].size(), 15u);
        ExpectGroups(w, r, e, start);
        // The light pass's camera is the look-at's.
        for (uint32_t k = 0; k < 16; ++k)
            EXPECT_EQ(w.Word(camera_pass::Pass(kFirstPass + 3) + 144 + 4 * k), CameraMatrixWords(fn::kOrthoLookAt, 0)[k]);
        // The look-at from pos + d D to pos, up (z, e, z, e).
        ASSERT_EQ(w.camera_calls.size(), 1u);
        const CameraCall& c = w.camera_calls[0];
        const auto pos = Position(w, 0);
        const auto d = Floats(w.VectorWords(kLightDirection));
        const float dd = w.K(0x820021E4u);
        const auto pf = Floats(pos);
        EXPECT_EQ(c.v4, (std::array<uint32_t, 4>{F(pf[0] + dd * d[0]), F(pf[1] + dd * d[1]), F(pf[2] + dd * d[2]),
                                                 F(w.K(kOne))}));
        EXPECT_EQ(c.v5, pos);
        EXPECT_EQ(c.v6, (std::array<uint32_t, 4>{F(w.K(kZero)), F(w.K(kOne)), F(w.K(kZero)), F(w.K(kOne))}));
        EXPECT_EQ(c.f[0], F(w.K(0x820021F4u)));
        EXPECT_EQ(c.f[1], F(w.K(0x820021F4u)));
        EXPECT_EQ(c.f[2], F(w.K(kZero)));
        EXPECT_EQ(c.f[3], F(w.K(0x82000C34u)));
        EXPECT_EQ(c.lr, sc::car_passes_sites::kFrontAfterLookAt);
        // The light basis along D.
        const auto basis = w.CallsTo(fn::kBasis);
        ASSERT_EQ(basis.size(), 1u);
        EXPECT_EQ(basis[0].at_entry.r3, w.scene() + 5072);
        EXPECT_EQ(basis[0].at_entry.r4, kLightDirection);
        EXPECT_EQ(static_cast<float>(basis[0].at_entry.f1), w.K(0x82002FB0u));
        EXPECT_TRUE(w.rec.ZeroPageUntouched(w.image()));
    }
}

TEST(CarPasses, ARaceEntryRecordsItsFiveGroupsInOrderWithTheirKeys) {
    for (const ConstantSet set : kSets) {
        for (const uint32_t scene : {kScene, kTopScene}) {
            SCOPED_TRACE(scene);
            World world(set, 3, scene);
            PartsWorld& w = world.w;
            const uint32_t start = w.rec.SlotAt(0);
            Expected e;
            uint32_t o = 0, p = 0, q = 0;
            EntryGroups(w, e, Entries({0, 1, 2})[0], 0, true, o, p, q);
            const Outcome r = Prepare(w, 1);
            ExpectGroups(w, r, e, start);
            const std::vector<size_t> sizes{15, 32, 15, 15, 13};
            for (size_t n = 0; n < sizes.size(); ++n) EXPECT_EQ(e.groups[n].size(), sizes[n]);
            // Each pass's camera: the projector's look-at, then Prepare's three.
            const std::pair<uint32_t, std::array<uint32_t, 16>> cameras[] = {
                {kFirstPass, CameraMatrixWords(fn::kPerspectiveLookAt, 0)},
                {kFirstPass + 1, CameraMatrixWords(fn::kPrepare, 0)},
                {kFirstPass + 2, CameraMatrixWords(fn::kPrepare, 1)},
                {kFirstPass + 3, CameraMatrixWords(fn::kPrepare, 2)}};
            for (const auto& [pass, words] : cameras)
                for (uint32_t k = 0; k < 16; ++k) EXPECT_EQ(w.Word(camera_pass::Pass(pass) + 144 + 4 * k), words[k]) << pass;
            EXPECT_TRUE(w.rec.ZeroPageUntouched(w.image()));
        }
    }
}

// SceneCamera::Prepare's five floats, each rounded after its operation, with
// k = K2FAC / the view pass's +368; the direction (z, e, z, z) for the
// vertical passes and D for the light.
TEST(CarPasses, TheFloatsHandedToPrepareEachRoundedAfterItsOperation) {
    for (const ConstantSet set : kSets) {
        World world(set);
        PartsWorld& w = world.w;
        Prepare(w, 1);
        std::vector<CameraCall> prepares;
        for (const CameraCall& c : w.camera_calls)
            if (c.callee == fn::kPrepare) prepares.push_back(c);
        ASSERT_EQ(prepares.size(), 3u);
        const float y = std::bit_cast<float>(Position(w, 0)[1]);
        const float k = w.K(0x82002FACu) / w.Float(camera_pass::Pass(kViewPass) + 368);
        const float h = w.K(0x820021F4u);
        const std::array<std::array<float, 5>, 3> want{{
            {y + w.K(0x82001FD8u), y - h, w.K(0x82002C38u) * k, h * k, w.K(0x82002204u)},
            {y + h, y - h, w.K(0x82002A0Cu) * k, w.K(0x82002CACu) * k, w.K(0x82002A1Cu)},
            {y + h, y - h, w.K(0x82000D44u) * k, w.K(0x82002674u) * k, w.K(0x8200222Cu)},
        }};
        const std::array<uint32_t, 4> vertical{F(w.K(kZero)), F(w.K(kOne)), F(w.K(kZero)), F(w.K(kZero))};
        for (size_t n = 0; n < 3; ++n) {
            SCOPED_TRACE(n);
            for (size_t i = 0; i < 5; ++i) EXPECT_EQ(prepares[n].f[i], F(want[n][i])) << "f" << i + 1;
            EXPECT_EQ(prepares[n].r4, camera_pass::Pass(kViewPass));
            if (n < 2) EXPECT_EQ(prepares[n].v5, vertical);
            else EXPECT_EQ(prepares[n].r5, kLightDirection);
        }
        const auto basis = w.CallsTo(fn::kBasis);
        ASSERT_EQ(basis.size(), 1u);
        EXPECT_EQ(static_cast<float>(basis[0].at_entry.f1), w.K(0x82002204u));
    }
}

// The projector: eye P = the lamp point through the car's matrix, target
// P - N with N the normalised reverse of A through the turn alone, up U.
TEST(CarPasses, TheProjectorLooksFromTheLampAlongItsDirection) {
    for (const ConstantSet set : kSets) {
        World world(set);
        PartsWorld& w = world.w;
        Prepare(w, 1);
        ASSERT_FALSE(w.camera_calls.empty());
        const CameraCall& c = w.camera_calls[0];
        ASSERT_EQ(c.callee, fn::kPerspectiveLookAt);
        auto m = CarWorld(w, 0);
        const auto eye = TitleTransform(m, w.VectorWords(w.scene() + 5376));
        for (uint32_t k = 12; k < 16; ++k) m[k] = F(w.K(kZero));
        auto g = TitleTransform(m, w.VectorWords(w.scene() + 5392));
        for (uint32_t& word : g) word ^= 0x80000000u;
        const auto n = Floats(Normalised(g));
        const auto p = Floats(eye);
        const auto up = TitleTransform(m, {F(w.K(kZero)), F(w.K(kOne)), F(w.K(kZero)), F(w.K(kZero))});
        EXPECT_EQ(c.v4, eye);
        EXPECT_EQ(c.v5, (std::array<uint32_t, 4>{F(p[0] - n[0]), F(p[1] - n[1]), F(p[2] - n[2]), F(w.K(kOne))}));
        EXPECT_EQ(c.v6, up);
        EXPECT_EQ(c.f[0], w.Word(w.scene() + 5436));
        EXPECT_EQ(c.f[1], F(w.K(kOne)));
        EXPECT_EQ(c.f[2], F(w.K(kOne)));
        EXPECT_EQ(c.f[3], F(w.K(0x82002FA8u)));
    }
}

TEST(CarPasses, AZeroDirectionMakesTheProjectorsTargetItsEye) {
    PartsWorld w(ConstantSet::kPlausible);
    Car flat;
    flat.matrix = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 6.0f, 1.5f, -4.0f, 1.0f};
    w.AddCars(std::vector<Car>{flat});
    w.SetEntries(Entries({0, 1, 2}));
    for (uint32_t n = 0; n < 3; ++n) w.Enable(kViewPass + n, n == 0);
    Prepare(w, 1);
    ASSERT_FALSE(w.camera_calls.empty());
    const CameraCall& c = w.camera_calls[0];
    EXPECT_EQ(c.v4, (std::array<uint32_t, 4>{F(6.0f), F(1.5f), F(-4.0f), F(1.0f)}));
    EXPECT_EQ(c.v5, c.v4);
}

// The entries' table: which entries prepare their passes, for which car, and
// how many slots each group takes.
struct EntryCase {
    const char* name;
    uint32_t mode;
    uint32_t cars;                  // in the list, all claimed unless `unclaimed`
    std::array<uint32_t, 3> car;    // the entries' car indices
    std::array<bool, 3> enabled;    // their view passes
    std::vector<uint32_t> drawn;    // the car each prepared entry points at, in entry order
    bool unclaimed = false;
    uint32_t texture_package = kPackage, texture_entry = 0x47000000u;
};

const EntryCase kEntryCases[] = {
    {"front end: three entries", 0, 3, {0, 1, 2}, {true, true, true}, {0, 1, 2}},
    {"a disabled view pass skips its entry", 0, 3, {0, 1, 2}, {true, false, true}, {0, 2}},
    {"an empty list skips every entry", 0, 0, {0, 1, 2}, {true, true, true}, {}},
    {"one car for three entries", 0, 1, {0, 1, 2}, {true, true, true}, {0, 0, 0}},
    {"an index past the list's end is its first car", 1, 2, {5, 1, 0}, {true, true, false}, {0, 1}},
    {"an unclaimed car still gets its passes", 1, 2, {1, 0, 0}, {true, false, false}, {1}, true},
    {"no texture package: 22 slots", 1, 1, {0, 0, 0}, {true, false, false}, {0}, false, 0},
    {"no texture entry: 22 slots", 1, 1, {0, 0, 0}, {true, false, false}, {0}, false, kPackage, 0},
    {"race: three entries", 1, 3, {2, 1, 0}, {true, true, true}, {2, 1, 0}},
};

TEST(CarPasses, TheEntriesTableAgainstTheHostModel) {
    for (const ConstantSet set : kSets) {
        for (const EntryCase& c : kEntryCases) {
            SCOPED_TRACE(c.name);
            World world(set, c.cars);
            PartsWorld& w = world.w;
            if (c.unclaimed)
                for (uint32_t i = 0; i < c.cars; ++i) w.SetWord(w.CarAt(i) + 16, 0);
            w.texture_package = c.texture_package;
            w.texture_entry = c.texture_entry;
            const auto entries = Entries(c.car);
            w.SetEntries(entries);
            for (uint32_t n = 0; n < 3; ++n) w.Enable(kViewPass + n, c.enabled[n]);
            const uint32_t start = w.rec.SlotAt(0);
            Expected e;
            uint32_t o = 0, p = 0, q = 0, d = 0;
            for (uint32_t n = 0; n < 3; ++n) {
                if (!c.enabled[n] || c.cars == 0) continue;
                ASSERT_LT(d, c.drawn.size());
                EntryGroups(w, e, entries[n], c.drawn[d++], c.mode != 0, o, p, q);
            }
            EXPECT_EQ(d, c.drawn.size());
            const Outcome r = Prepare(w, c.mode);
            ExpectGroups(w, r, e, start);
            // Each prepared entry's camera looks at its car: the look-at's
            // target (front end) or the projector's eye (race).
            size_t looked = 0;
            for (const CameraCall& call : w.camera_calls) {
                if (call.callee == fn::kPrepare) continue;
                ASSERT_LT(looked, c.drawn.size());
                const uint32_t car = c.drawn[looked++];
                if (c.mode == 0) EXPECT_EQ(call.v5, Position(w, car));
                else EXPECT_EQ(call.v4, TitleTransform(CarWorld(w, car), w.VectorWords(w.scene() + 5376)));
            }
            EXPECT_EQ(looked, c.drawn.size());
            EXPECT_TRUE(w.rec.ZeroPageUntouched(w.image()));
        }
    }
}

TEST(CarPasses, TheSplitScreenIndexOfRaceModeSix) {
    constexpr uint32_t kRaceData = 0x4A000000u;
    for (const auto& [online, car] : {std::pair{0u, 1u}, {1u, 0u}}) {
        World world(ConstantSet::kScrambled);
        PartsWorld& w = world.w;
        w.SetWord(0x826C5B2Cu, kRaceData);
        w.SetWord(kRaceData + 670448, 6);
        w.SetWord(kRaceData + 366100, 2);
        w.SetWord(0x826C7824u, online);
        Prepare(w, 0);
        ASSERT_EQ(w.camera_calls.size(), 1u);
        EXPECT_EQ(w.camera_calls[0].v5, Position(w, car)) << "the online word " << online;
    }
}

// The split-screen test runs as a draw step of its own: hidden, it leaves
// r3 as the entry's index, so car 0 is looked at.
TEST(CarPasses, AHiddenSplitScreenTestKeepsTheEntrysIndex) {
    constexpr uint32_t kRaceData = 0x4A000000u;
    const test_support::ScopedText hide(FLAGS_debug_hide_storage_(), "820C4FB8");
    debug::ResetDrawStepsForTesting();
    World world(ConstantSet::kPlausible);
    PartsWorld& w = world.w;
    w.SetWord(0x826C5B2Cu, kRaceData);
    w.SetWord(kRaceData + 670448, 6);
    w.SetWord(kRaceData + 366100, 2);
    w.SetWord(0x826C7824u, 0);
    Prepare(w, 0);
    ASSERT_EQ(w.camera_calls.size(), 1u);
    EXPECT_EQ(w.camera_calls[0].v5, Position(w, 0));
    debug::ResetDrawStepsForTesting();
}

// A list whose room runs out at every slot boundary: only complete groups go
// to the collector, nothing lands at guest page 0, every chunk is closed,
// and the next group starts afresh with what room is left.
TEST(CarPasses, AFullListDropsTheRestOfAGroupAndGoesOnWithTheNext) {
    // The requests of each group in order (a request of n is had while n is
    // below the free count).
    const std::vector<std::vector<uint32_t>> front{{1, 1, 4, 1, 3, 1, 1, 1, 1, 1}};
    std::vector<uint32_t> texture{1};
    for (int s = 0; s < 5; ++s) texture.insert(texture.end(), {1, 3, 1, 1});
    texture.push_back(1);
    const std::vector<std::vector<uint32_t>> race{
        {1, 1, 4, 1, 3, 1, 1, 1, 1, 1}, texture, {1, 1, 4, 1, 3, 1, 1, 1, 1, 1}, {1, 1, 4, 1, 3, 1, 1, 1, 1, 1},
        {1, 1, 4, 1, 3, 1, 1, 1}};
    for (const uint32_t mode : {0u, 1u}) {
        const auto& groups = mode == 0 ? front : race;
        uint32_t total = 0;
        for (const auto& g : groups)
            for (const uint32_t n : g) total += n;
        for (uint32_t free = 0; free <= total + 1; ++free) {
            SCOPED_TRACE("mode " + std::to_string(mode) + " free " + std::to_string(free));
            World world(ConstantSet::kScrambled);
            PartsWorld& w = world.w;
            w.rec.SetFreeSlots(free);
            const uint32_t used_before = w.Word(test_support::camera::kRecordingList + cl::kUsed);
            // The model: which groups are complete, and the slots had.
            uint32_t left = free, had = 0;
            std::vector<size_t> complete;
            for (size_t n = 0; n < groups.size(); ++n) {
                bool live = true;
                for (const uint32_t r : groups[n]) {
                    if (!live) break;
                    if (r < left) {
                        left -= r;
                        had += r;
                    } else {
                        live = false;
                    }
                }
                if (live) complete.push_back(n);
            }
            const Outcome r = Prepare(w, mode);
            ASSERT_EQ(r.submits.size(), complete.size());
            const std::vector<uint32_t> keys = mode == 0 ? std::vector<uint32_t>{128}
                                                          : std::vector<uint32_t>{100, 107, 114, 121, 128};
            for (size_t n = 0; n < complete.size(); ++n) EXPECT_EQ(r.submits[n].layer, keys[complete[n]]);
            EXPECT_EQ(w.Word(test_support::camera::kRecordingList + cl::kUsed), used_before + had);
            EXPECT_EQ(w.image().Read<uint8_t>(test_support::camera::kRecordingList + cl::kOpenFlag), 0);
            EXPECT_EQ(w.Word(cl::kOpenChunkCount), 0u);
            EXPECT_TRUE(w.rec.ZeroPageUntouched(w.image()));
        }
    }
}

// The graphics component's, the context's and the collector's fakes.
bool IsListOrCollectorCall(uint32_t callee) {
    namespace cam = test_support::camera;
    return callee == cam::kOwnerContextFake || callee == cam::kContextListFake || callee == cam::kContextQueueFake ||
           callee == cam::kQueueSubmitFake;
}

// Every chunk operation asks for the current list anew (the graphics
// component's slot 8, then the context's slot 1), and the collector is
// asked for the same way (slot 2) before the group goes to it: the calls of
// the front end's light group in order, with their return addresses.
TEST(CarPasses, TheListIsAskedForAnewBeforeEveryChunkOperation) {
    namespace cam = test_support::camera;
    namespace ops = sc::group_ops;
    World world(ConstantSet::kScrambled);
    PartsWorld& w = world.w;
    Prepare(w, 0);
    std::vector<std::pair<uint32_t, uint32_t>> got;  // (callee, return address)
    for (const test_support::RecordedCall& call : w.fakes().Calls()) {
        if (IsListOrCollectorCall(call.address)) got.emplace_back(call.address, static_cast<uint32_t>(call.at_entry.lr));
    }
    const uint32_t first = sc::car_passes_sites::kFrontGroup;
    std::vector<std::pair<uint32_t, uint32_t>> want;
    for (const uint32_t op : {ops::kOpen, ops::kHeader, ops::kMatrixCommand, ops::kMatrixRows, ops::kSamplerCommand,
                              ops::kSamplerItems, ops::kTextureCommand, ops::kTextureItem, ops::kVectorCommand,
                              ops::kVectorRow, ops::kEnd, ops::kClose}) {
        want.emplace_back(cam::kOwnerContextFake, ops::ComponentReturn(first, op));
        want.emplace_back(cam::kContextListFake, ops::ContextReturn(first, op));
    }
    want.emplace_back(cam::kOwnerContextFake, ops::ComponentReturn(first, ops::kAdd));
    want.emplace_back(cam::kContextQueueFake, ops::ContextReturn(first, ops::kAdd));
    want.emplace_back(cam::kQueueSubmitFake, ops::OpReturn(first, ops::kAdd));
    EXPECT_EQ(got, want);
}

// The race entry's callees among the world's fakes, in order, each
// returning at its own site: the projector's look-at and render target, the
// texture lookups for five samplers, then per fitted pass Prepare and its
// render target, the light basis before the light's Prepare.
TEST(CarPasses, TheRaceEntrysCalleesInOrder) {
    namespace cps = sc::car_passes_sites;
    namespace ops = sc::group_ops;
    World world(ConstantSet::kPlausible);
    PartsWorld& w = world.w;
    Prepare(w, 1);
    std::vector<std::pair<uint32_t, uint32_t>> got;
    for (const test_support::RecordedCall& call : w.fakes().Calls()) {
        if (IsListOrCollectorCall(call.address)) continue;
        got.emplace_back(call.address, static_cast<uint32_t>(call.at_entry.lr));
    }
    std::vector<std::pair<uint32_t, uint32_t>> want{
        {fn::kPerspectiveLookAt, cps::kProjectorAfterLookAt},
        {fn::kRenderTarget, ops::LookupReturn(cps::kProjectorGroup, ops::kTextureCommand)}};
    for (int s = 0; s < 5; ++s) {
        want.insert(want.end(), {{kTextureSlotFake, cps::kTextureAfterAsk},
                                 {kTextureSlotFake, cps::kTextureAfterSecondAsk},
                                 {fn::kResourceAt, cps::kTextureAfterEntry},
                                 {kTextureSlotFake, cps::kTextureAfterThirdAsk},
                                 {fn::kResourceAt, cps::kTextureAfterSecondEntry}});
    }
    for (const sc::car_passes_sites::Vertical* v : {&cps::kVerticalA, &cps::kVerticalB, &cps::kLight}) {
        if (v == &cps::kLight) want.emplace_back(fn::kBasis, cps::kLightAfterBasis);
        want.emplace_back(fn::kPrepare, v->prepare);
        want.emplace_back(fn::kRenderTarget, ops::LookupReturn(v->group, ops::kTextureCommand));
    }
    EXPECT_EQ(got, want);
    // The render targets by the entry's words +20, +24, +28, +32.
    const auto targets = w.CallsTo(fn::kRenderTarget);
    ASSERT_EQ(targets.size(), 4u);
    const PassEntry entry = Entries({0, 1, 2})[0];
    for (uint32_t n = 0; n < 4; ++n) EXPECT_EQ(targets[n].at_entry.r3, entry[5 + n]);
    // ResourceAt asks entry 0 of what the source's slot 3 answered.
    for (const test_support::RecordedCall& call : w.CallsTo(fn::kResourceAt)) {
        EXPECT_EQ(call.at_entry.r3, kPackage);
        EXPECT_EQ(call.at_entry.r4, 0u);
    }
}

TEST(CarPasses, TheCallsReturnInsideTheSceneDrawAndKeepTheCallersRegisters) {
    World world(ConstantSet::kPlausible);
    PartsWorld& w = world.w;
    PPCContext ctx = w.Context(w.scene(), 1, kLightDirection);
    ctx.r24 = 0x24242424u;
    ctx.r31 = 0x31313131u;
    ctx.f31 = 9.5;
    const uint64_t r1 = ctx.r1;
    scene_draw_guest::PrepareCarPasses(ctx, w.base());
    EXPECT_EQ(ctx.r24, 0x24242424u);
    EXPECT_EQ(ctx.r31, 0x31313131u);
    EXPECT_EQ(ctx.f31, 9.5);
    EXPECT_EQ(ctx.r1, r1);
    ASSERT_FALSE(w.fakes().Calls().empty());
    for (const test_support::RecordedCall& call : w.fakes().Calls()) {
        EXPECT_GE(static_cast<uint32_t>(call.at_entry.lr), sc::car_passes_sites::kFirst);
        EXPECT_LE(static_cast<uint32_t>(call.at_entry.lr), sc::car_passes_sites::kDrawLast);
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace scene_parts_test
