// A car's 3D placement against a host model written from the placement's
// rules: the edge table over the view kinds, the race's origin and mode, the
// third viewport, the online switch word, the car's flag bits and the local
// flag, every byte of the record compared; the fly-by's conditions; a car
// passing the camera at a table of speeds; the first tick measured from the
// origin; the master gain fading both maps; the last record of an array at
// the top of the 4 GiB window.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "car_sounds_fixture.h"
#include "qel_pch.h"
#include "support/physics_fixture.h"
#include "support/processor_floats.h"

namespace car_sounds_test {
namespace {

namespace fn = car_sounds::fn;
namespace w = car_sounds::words;
namespace pf = test_support::processor_floats;
using test_support::physics::WriteK;

constexpr uint32_t kRaceData = 0x46000000u;
constexpr uint32_t kViewTable = 0x47000000u, kViewport0 = 0x47001000u, kThird = 0x47003000u;
constexpr uint32_t kBody = 0x45100000u;
constexpr uint32_t kMatrix = 0x42100000u;
constexpr uint32_t kPass0 = 0x826BAC00u, kPass1 = 0x826BAE50u;

struct Vec {
    float x, y, z;
};

// One case of the world.
struct World {
    uint32_t origin = 3, third = 0, kind = 0, mode = 2, online = 0, flags = 0, local = 0;
};

std::string Describe(const World& w) {
    return "origin " + std::to_string(w.origin) + " third " + std::to_string(w.third != 0) + " kind " +
           std::to_string(w.kind) + " mode " + std::to_string(w.mode) + " online " + std::to_string(w.online) +
           " flags " + std::to_string(w.flags) + " local " + std::to_string(w.local);
}

class Placement : public CarSoundsTest {
protected:
    Placement() {
        SetWord(cs::place::kRaceData, kRaceData);
        SetWord(cs::place::kViewports, kViewTable);
        SetWord(kViewTable, kViewport0);
        SetWord(kCar + 336, kBody);
        SetPass(kPass0, {3.0f, 1.5f, -2.0f}, 0.6f, 0.8f);
        SetPass(kPass1, {-10.0f, 2.0f, 5.0f}, 0.28f, 0.96f);
        SetVec(kBody + 208, {20.0f, 0.5f, -7.0f});
        SetWord(kBody + 220, 0x7FBADBADu);  // the vector's fourth lane: a signalling NaN nobody keeps
        SetMatrix({0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f});
        SetFloat(cs::kMasterGain, 0.8125f);
        fakes_.Bind(fn::kCalculate3D, [this](PPCContext& ctx, uint8_t*) {
            Record(fn::kCalculate3D, ctx);
            const uint32_t results = static_cast<uint32_t>(ctx.r7);
            const uint32_t matrix = Word(results);
            for (uint32_t i = 0; i < 6; ++i) SetFloat(matrix + 4 * i, matrix_[i]);
            SetFloat(results + 24, 0.375f);
            SetWord(results + 28, doppler_ ? doppler_(ctx) : doppler_word_);
        });
    }
    void SetVec(uint32_t at, Vec v) const {
        SetFloat(at, v.x);
        SetFloat(at + 4, v.y);
        SetFloat(at + 8, v.z);
    }
    Vec GetVec(uint32_t at) const { return {Float(at), Float(at + 4), Float(at + 8)}; }
    void SetPass(uint32_t pass, Vec position, float front_x, float front_z) const {
        SetVec(pass + 400, position);
        SetWord(pass + 412, 0x3F800000u);
        SetFloat(pass + 464, front_x);
        SetFloat(pass + 468, 0.0625f);
        SetFloat(pass + 472, front_z);
    }
    void SetMatrix(std::vector<float> gains) { matrix_ = std::move(gains); }
    void SetWorld(const World& w) const {
        SetWord(kRaceData + 670448, w.origin);
        SetWord(kRaceData + 670452, w.mode);
        SetWord(kViewTable + 8, w.third);
        SetWord(kViewport0 + 1860, w.kind);
        SetWord(cs::place::kOnlineWord, w.online);
        SetWord(kCar + 6148, w.flags);
    }
    // A record full of poison but for the words the placement reads.
    void PrepareRecord(uint32_t r, Vec ep, Vec gp, uint32_t previous_doppler) const {
        Fill(r, cs::kRecordSize);
        SetVec(r + 368, ep);
        SetVec(r + 384, gp);
        SetWord(r + 1256, previous_doppler);
        SetWord(r + 176, kMatrix);
    }
    void Place(uint32_t r, uint32_t local) { Run(&sub_8210F820, r, local, kCar); }

    // The host model: the record's bytes after the placement (the title's
    // words as the image holds them).
    std::vector<uint8_t> Model(uint32_t r, const World& w, const std::vector<uint8_t>& before) const {
        std::vector<uint8_t> out = before;
        const auto put = [&](uint32_t at, uint32_t value) {
            for (int k = 0; k < 4; ++k) out[at + k] = static_cast<uint8_t>(value >> (24 - 8 * k));
        };
        const auto putf = [&](uint32_t at, float value) { put(at, std::bit_cast<uint32_t>(value)); };
        const auto getf = [&](uint32_t at) {
            const uint32_t v = uint32_t{before[at]} << 24 | uint32_t{before[at + 1]} << 16 |
                               uint32_t{before[at + 2]} << 8 | before[at + 3];
            return std::bit_cast<float>(v);
        };
        const uint32_t pass = (w.origin == 4 && w.third != 0) ? kPass1 : kPass0;
        const bool bit = w.online != 0 ? (w.flags & 0x01) != 0 : (w.flags & 0x80) != 0;
        const bool own = w.kind == 1 && w.local == 1 && (w.mode != 8 || bit);
        const Vec g = GetVec(pass + 400);
        const Vec e = own ? g : GetVec(kBody + 208);
        const float f1 = Float(w::kVelocityScale), f2 = Float(w::kVelocityScale2);
        const float ep[3] = {getf(368), getf(372), getf(376)}, gp[3] = {getf(384), getf(388), getf(392)};
        const float ev[3] = {e.x, e.y, e.z}, gv[3] = {g.x, g.y, g.z};
        for (uint32_t k = 0; k < 3; ++k) {
            putf(92 + 4 * k, pf::Mul(pf::Mul(pf::Sub(ev[k], ep[k]), f1), f2));
            putf(40 + 4 * k, pf::Mul(pf::Mul(pf::Sub(gv[k], gp[k]), f1), f2));
            putf(368 + 4 * k, ev[k]);
            putf(80 + 4 * k, ev[k]);
            putf(384 + 4 * k, gv[k]);
            putf(28 + 4 * k, gv[k]);
        }
        put(4, Word(pass + 464));
        put(8, Word(w::kZero));
        put(12, Word(pass + 472));
        const float v = Float(cs::kMasterGain);
        for (uint32_t i = 0; i < 6; ++i) {
            out[272 + 8 * i] = static_cast<uint8_t>(i);
            putf(276 + 8 * i, pf::Mul(own ? Float(w::kOwnViewGain) : matrix_[i], v));
            out[224 + 8 * i] = static_cast<uint8_t>(i);
            putf(228 + 8 * i, pf::Mul(0.375f, v));
        }
        const auto header = [&](uint32_t at, uint8_t byte, uint32_t pointer) {
            out[at] = byte;
            put(at + 4, r + pointer);
        };
        header(328, 6, 272);
        header(320, 6, 224);
        header(336, 0, 328);
        header(344, 1, 320);
        header(352, 2, 336);
        putf(200, 0.375f);
        const uint32_t d_word = doppler_word_;
        put(204, d_word);
        bool flyby = false;
        if (w.kind == 1 && w.local != 1) {
            const float dy = pf::Sub(g.y, e.y), dx = pf::Sub(g.x, e.x), dz = pf::Sub(g.z, e.z);
            const float d2 = std::fmaf(dz, dz, std::fmaf(dx, dx, pf::Mul(dy, dy)));
            const float d = std::bit_cast<float>(d_word), dp = getf(1256), o = Float(w::kOne);
            flyby = d2 < Float(w::kFlyByDistance) && pf::Sub(dp, d) > Float(w::kFlyByDrop) && dp > o && d < o;
        }
        put(1260, flyby ? 1 : 0);
        put(1256, d_word);
        return out;
    }
    void ExpectModel(uint32_t r, const World& w, const std::vector<uint8_t>& before, const std::string& what) const {
        const std::vector<uint8_t> expected = Model(r, w, before);
        for (uint32_t at = 0; at < cs::kRecordSize; ++at)
            ASSERT_EQ(Byte(r + at), expected[at]) << what << ": byte +" << at;
    }
    std::vector<uint8_t> Bytes(uint32_t r) const {
        std::vector<uint8_t> out;
        for (uint32_t k = 0; k < cs::kRecordSize; ++k) out.push_back(Byte(r + k));
        return out;
    }

    std::vector<float> matrix_;
    uint32_t doppler_word_ = 0;
    std::function<uint32_t(const PPCContext&)> doppler_;
};

// Every combination of the words the placement tests, the record compared
// byte for byte; the fly-by's other conditions hold, so the flag shows
// which views and cars may raise it.
TEST_P(Placement, TheEdgeTable) {
    WriteK(image_, w::kFlyByDistance, 1.0e6f);
    const float o = KF(w::kOne);
    doppler_word_ = std::bit_cast<uint32_t>(pf::Sub(o, 0.5f));
    const uint32_t previous = std::bit_cast<uint32_t>(pf::Add(o, 0.5f));
    uint32_t cases = 0, own_cases = 0, flyby_cases = 0;
    for (const uint32_t origin : {4u, 3u})
        for (const uint32_t third : {0u, kThird})
            for (const uint32_t kind : {0u, 1u, 2u})
                for (const uint32_t mode : {8u, 2u})
                    for (const uint32_t online : {0u, 5u})
                        for (const uint32_t flags : {0u, 1u, 0x80u, 0x81u, 0x100u})
                            for (const uint32_t local : {0u, 1u}) {
                                const World world{origin, third, kind, mode, online, flags, local};
                                SetWorld(world);
                                PrepareRecord(kRecordAt, {1.0f, 2.0f, 3.0f}, {4.0f, 5.0f, 6.0f}, previous);
                                const std::vector<uint8_t> before = Bytes(kRecordAt);
                                ClearCalls();
                                Place(kRecordAt, local);
                                ExpectModel(kRecordAt, world, before, Describe(world));
                                const std::vector<Call> calls = CallsTo(fn::kCalculate3D);
                                ASSERT_EQ(calls.size(), 1u);
                                EXPECT_EQ(calls[0], (Call{fn::kCalculate3D, cs::k3DHandle, kRecordAt + 4, kRecordAt + 52, 61}));
                                EXPECT_EQ(static_cast<uint32_t>(fakes_.CallsTo(fn::kCalculate3D).back().at_entry.r7),
                                          kRecordAt + 176);
                                ++cases;
                                own_cases += Word(kRecordAt + 80) == Word(kRecordAt + 28) ? 1 : 0;
                                flyby_cases += Word(kRecordAt + 1260);
                            }
    EXPECT_EQ(cases, 480u);
    // The own view: kind 1, local, and (mode 8 only) the bit the online
    // word selects: 2 x 2 x (10 + 2 x 2) = 56 of the cases.
    EXPECT_EQ(own_cases, 56u);
    EXPECT_EQ(flyby_cases, 2u * 2 * 2 * 2 * 5);  // kind 1, not local
}

// The fly-by's conditions one by one, for a remote car seen from the in-car view.
TEST_P(Placement, TheFlyByNeedsAFastDownwardCrossingCloseBy) {
    const float o = KF(w::kOne), drop = KF(w::kFlyByDrop);
    struct Row {
        float previous, current;
        bool close, raised;
    };
    const float nan = std::bit_cast<float>(0x7FC00000u);
    for (const Row c : {Row{o + drop, o - drop, true, true},          // through the one word by 2 x drop
                        Row{o + drop / 4, o - drop / 4, true, false},  // through it, too slowly
                        Row{o - drop, o + drop, true, false},          // upwards
                        Row{o + 4 * drop, o + drop, true, false},      // falling fast, above it
                        Row{o - drop, o - 4 * drop, true, false},      // falling fast, below it
                        Row{o + drop, o, true, false},                 // onto it
                        Row{o, o - 2 * drop, true, false},             // from it
                        Row{o + drop, o - drop, false, false},         // far away
                        Row{o + drop, nan, true, false}, Row{nan, o - drop, true, false}}) {
        const World world{3, 0, 1, 2, 0, 0, 0};
        SetWorld(world);
        WriteK(image_, w::kFlyByDistance, c.close ? 500.0f : 100.0f);  // the car's squared distance: 315
        doppler_word_ = std::bit_cast<uint32_t>(c.current);
        PrepareRecord(kRecordAt, {0, 0, 0}, {0, 0, 0}, std::bit_cast<uint32_t>(c.previous));
        const std::vector<uint8_t> before = Bytes(kRecordAt);
        Place(kRecordAt, 0);
        EXPECT_EQ(Word(kRecordAt + 1260), c.raised ? 1u : 0u) << c.previous << " -> " << c.current;
        ExpectModel(kRecordAt, world, before, "fly-by");
        EXPECT_EQ(Word(kRecordAt + 1256), std::bit_cast<uint32_t>(c.current));
    }
}

// A car driving along x past the camera at the origin, some lateral units
// off, tick by tick; the 3D calculation gives the Doppler factor of its
// radial speed (sound speed 30). Only a fast car raises the flag, once, on
// the tick it passes; a far one never does, nor one the player drives.
TEST_P(Placement, ACarPassingTheCameraAtATableOfSpeeds) {
    WriteK(image_, w::kZero, 0.0f);
    WriteK(image_, w::kOne, 1.0f);
    WriteK(image_, w::kVelocityScale, 0.5f);
    WriteK(image_, w::kVelocityScale2, 0.5f);
    WriteK(image_, w::kFlyByDistance, 400.0f);
    WriteK(image_, w::kFlyByDrop, 0.05f);
    SetPass(kPass0, {0.0f, 0.0f, 0.0f}, 0.0f, 1.0f);
    doppler_ = [this](const PPCContext& ctx) {
        const uint32_t listener = static_cast<uint32_t>(ctx.r4), emitter = static_cast<uint32_t>(ctx.r5);
        const Vec g = GetVec(listener + 24), lv = GetVec(listener + 36);
        const Vec e = GetVec(emitter + 28), ev = GetVec(emitter + 40);
        const double dx = e.x - g.x, dy = e.y - g.y, dz = e.z - g.z;
        const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
        const double away = ((ev.x - lv.x) * dx + (ev.y - lv.y) * dy + (ev.z - lv.z) * dz) / length;
        return std::bit_cast<uint32_t>(static_cast<float>(30.0 / (30.0 + away)));
    };
    struct Row {
        float speed, lateral;
        uint32_t local;
        int raised_at;  // -1: never
    };
    for (const Row c : {Row{2.0f, 1, 0, -1}, Row{3.0f, 1, 0, -1}, Row{8.0f, 1, 0, 4}, Row{16.0f, 1, 0, 2},
                        Row{16.0f, 19, 0, 2}, Row{16.0f, 21, 0, -1}, Row{16.0f, 1, 1, -1}}) {
        SetWorld({3, 0, 1, 2, 0, c.local != 0 ? 0x80u : 0u, c.local});
        PrepareRecord(kRecordAt, {0, 0, 0}, {0, 0, 0}, 0);
        int raised = -1, count = 0;
        for (int tick = 0; tick < 64; ++tick) {
            SetVec(kBody + 208, {-31.0f + c.speed * static_cast<float>(tick), 0.0f, c.lateral});
            Place(kRecordAt, c.local);
            if (Word(kRecordAt + 1260) != 0) {
                raised = tick;
                ++count;
            }
        }
        EXPECT_EQ(raised, c.raised_at) << c.speed << " " << c.lateral << " " << c.local;
        EXPECT_LE(count, 1);
    }
}

// The first tick after the emitter's set-up: both previous positions are
// (Z, Z, Z), so the velocities carry the whole jump from there.
TEST_P(Placement, TheFirstTickMeasuresFromTheOrigin) {
    Run(&sub_8210FE00);
    const uint32_t r = Array() + 2 * cs::kRecordSize;
    SetWord(r + 176, kMatrix);
    const World world{3, 0, 0, 2, 0, 0, 0};
    SetWorld(world);
    doppler_word_ = K(w::kOne);
    const std::vector<uint8_t> before = Bytes(r);
    Place(r, 0);
    ExpectModel(r, world, before, "first tick");
    const float z = KF(w::kZero), f1 = KF(w::kVelocityScale), f2 = KF(w::kVelocityScale2);
    EXPECT_EQ(Float(r + 92), pf::Mul(pf::Mul(pf::Sub(20.0f, z), f1), f2));
    EXPECT_EQ(Float(r + 40), pf::Mul(pf::Mul(pf::Sub(3.0f, z), f1), f2));
}

// The master gain scales both maps on the tick it changes.
TEST_P(Placement, TheMasterGainFadesBothMapsWithinOneTick) {
    const World world{3, 0, 0, 2, 0, 0, 0};
    SetWorld(world);
    for (const float gain : {1.0f, 0.5f, 0.0f, 0.8125f}) {
        SetFloat(cs::kMasterGain, gain);
        PrepareRecord(kRecordAt, {1, 2, 3}, {4, 5, 6}, 0);
        const std::vector<uint8_t> before = Bytes(kRecordAt);
        Place(kRecordAt, 0);
        ExpectModel(kRecordAt, world, before, "gain");
        for (uint32_t i = 0; i < 6; ++i) {
            EXPECT_EQ(Float(kRecordAt + 276 + 8 * i), pf::Mul(matrix_[i], gain));
            EXPECT_EQ(Float(kRecordAt + 228 + 8 * i), pf::Mul(0.375f, gain));
        }
    }
}

// The in-car view of the own car: emitter and listener coincide, every
// output channel the same gain whatever the matrix, no fly-by.
TEST_P(Placement, TheOwnCarInTheInCarView) {
    const World world{3, 0, 1, 2, 0, 0x80, 1};
    SetWorld(world);
    doppler_word_ = 0;
    PrepareRecord(kRecordAt, {1, 2, 3}, {4, 5, 6}, std::bit_cast<uint32_t>(5.0f));
    Place(kRecordAt, 1);
    for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(Word(kRecordAt + 80 + 4 * k), Word(kRecordAt + 28 + 4 * k));
    for (uint32_t i = 0; i < 6; ++i)
        EXPECT_EQ(Float(kRecordAt + 276 + 8 * i), pf::Mul(KF(w::kOwnViewGain), Float(cs::kMasterGain)));
    EXPECT_EQ(Word(kRecordAt + 1260), 0u);
}

// The last record of an array that ends at 2^32.
TEST_P(Placement, TheLastRecordAtTheTopOfTheWindow) {
    const uint32_t r = static_cast<uint32_t>(0x100000000ull - cs::kRecordSize);
    const World world{4, kThird, 1, 8, 0, 0x80, 0};
    SetWorld(world);
    doppler_word_ = std::bit_cast<uint32_t>(0.5f);
    PrepareRecord(r, {1, 2, 3}, {4, 5, 6}, std::bit_cast<uint32_t>(1.5f));
    const std::vector<uint8_t> before = Bytes(r);
    Place(r, 0);
    ExpectModel(r, world, before, "top");
    EXPECT_EQ(Word(0), kPoison);
}

INSTANTIATE_TEST_SUITE_P(BothSets, Placement, BothSets(), ParamName);

}  // namespace
}  // namespace car_sounds_test
