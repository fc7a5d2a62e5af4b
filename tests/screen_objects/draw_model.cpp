/*
 * Predicts on the host, in a guest memory image, what one draw of a screen object leaves behind,
 * and runs the translated draw so a test can compare the two. The model opens the command list's
 * chunk, records a fixed block of state, steps and records the rings, then the fan, and closes the
 * chunk with a submit. A single flag carries a refused slot through all later steps: recording
 * stops there, while the animation still advances the object. The fixture half builds an object in
 * a recording world, and both its draw paths collect effect calls in one shared vector, so each
 * path clears that vector first and hands out a copy.
 */
#include "draw_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "c_runtime/trig_functions.h"
#include "command_list/list_record.h"
#include "qel_pch.h"
#include "records/screen_object_draw.h"
#include "records/screen_object_setup.h"
#include "records/screen_objects.h"
#include "runtime_rand_seed.h"
#include "effect_fakes.h"
#include "tree_fixture.h"

namespace screen_objects_test {

namespace so = screen_objects;
namespace o = screen_objects::object;
namespace sd = screen_objects::draw;
namespace dw = screen_objects::draw::words;
namespace su = screen_objects::setup;
namespace cl = command_list;
namespace cam = test_support::camera;
using test_support::GuestImage;

namespace {

// The map head sits at this one fixed address, so a second object set up in the same world takes
// over the first one's head.
constexpr uint32_t kHead = test_support::kScratch + 0x6000;

uint32_t Bits(double value) { return std::bit_cast<uint32_t>(static_cast<float>(value)); }
// Computes a * c + b; note that the addend comes last. The sum is rounded once to double and once
// to float, so splitting it into a float multiply and add could change the last bit and fail a
// word-for-word comparison.
float Fused(float a, float c, float b) { return static_cast<float>(std::fma(double(a), double(c), double(b))); }

// The host model's walk over one object in one image.
class ObjectModel {
public:
    // Image and vector are held by reference and must outlive the model. The vector is the one the
    // world's effect callbacks append to, so direct pushes and callback pushes share one order.
    ObjectModel(const GuestImage& m, uint32_t object, uint32_t seed, std::vector<EffectSet>& sets)
        : m_(m), o_(object), seed_(seed), sets_(sets) {}

    DrawCalls Draw();

private:
    float K(uint32_t word) const { return m_.Read<float>(word); }
    double D(uint32_t word) const { return std::bit_cast<double>(m_.Read<uint64_t>(word)); }
    // The 32-bit sum wraps, which lets an object lie right at the end of the address space.
    float F(uint32_t offset) const { return m_.Read<float>(o_ + offset); }
    uint32_t U(uint32_t offset) const { return m_.Read<uint32_t>(o_ + offset); }
    uint8_t B(uint32_t offset) const { return m_.Read<uint8_t>(o_ + offset); }
    void PutF(uint32_t offset, float value) const { m_.Write<float>(o_ + offset, value); }

    // Steps the seed first, then returns its bits 16 to 30, a value from 0 to 32767. Each call
    // changes the final seed that the tests compare, so the number of calls matters as much as
    // their results.
    uint32_t Rand() {
        seed_ = seed_ * runtime_rand::kMultiplier + runtime_rand::kIncrement;
        return (seed_ >> 16) & 0x7FFFu;
    }

    // The list's slots: the next one, or 0 (and nothing more) once refused.
    uint32_t Take(uint32_t slots) {
        // Refusal is sticky: after one failed request even a smaller one that would fit gets 0, so
        // nothing is recorded behind a gap.
        if (!recording_) return 0;
        const uint32_t list = cam::kRecordingList;
        const uint32_t used = m_.Read<uint32_t>(list + cl::kUsed);
        // The comparison is >=, so the last slot is never handed out: with a capacity of 10 and 8
        // used, one slot is granted, and the next request is refused at 9.
        if (used + slots >= m_.Read<uint32_t>(list + cl::kCapacity)) {
            recording_ = false;
            return 0;
        }
        const uint32_t at = m_.Read<uint32_t>(list + cl::kWritePointer);
        m_.Write<uint32_t>(list + cl::kUsed, used + slots);
        m_.Write<uint32_t>(list + cl::kWritePointer, at + cl::kSlotSize * slots);
        return at;
    }
    // Fills one slot from its start and leaves the words not listed as the list's memory held
    // them. Clearing the rest would show up as a difference on a pattern-filled list.
    void Words(std::initializer_list<uint32_t> words) {
        const uint32_t at = Take(1);
        if (at == 0) return;
        uint32_t k = 0;
        for (uint32_t word : words) m_.Write<uint32_t>(at + 4 * k++, word);
    }
    // Takes two slots, a header and the item, in separate requests, so a nearly full list can keep
    // the header without its item. The item holds the vertices' address and not their data; 20 is
    // the byte stride used for both the ring and the fan arrays.
    void InlineDraw(uint32_t type, uint32_t count, uint32_t vertices) {
        Words({sd::chunk::kInlineDraw, 1, 0});
        const uint32_t at = Take(1);
        if (at == 0) return;
        m_.Write<uint32_t>(at, type);
        m_.Write<uint16_t>(at + 4, static_cast<uint16_t>(count));
        m_.Write<uint16_t>(at + 6, 20);
        m_.Write<uint32_t>(at + 8, vertices);
    }
    // Runs a translated function on the model's own image and takes its r3 result, so the model
    // needs no copy of the lookup.
    uint32_t Shader(PPCFunc* table) const {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = sd::chunk::kShaderIndex;
        table(ctx, m_.base());
        return static_cast<uint32_t>(ctx.r3);
    }
    // Runs the translated step itself on the model's image, so its writes there become part of the
    // prediction. The stack it may use is left out by Differences.
    void RunBlend(PPCFunc* blend, double f1) const {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = o_;
        ctx.f1 = f1;
        blend(ctx, m_.base());
    }

    void IndexMap();
    uint32_t Entry(float x, float y) const;
    bool UpdateRings();
    void Opening();

    const GuestImage& m_;
    uint32_t o_;
    uint32_t seed_;
    std::vector<EffectSet>& sets_;
    // Goes from true to false at most once in a draw and is never set again.
    bool recording_ = true;
    uint32_t head_ = 0;
    std::map<double, std::map<double, uint32_t>> map_;  // qx -> qy -> column node
};

// Flattens the guest's tree of trees into host maps: each outer node holds an inner tree at
// kColumn. Faults met on the walk become test failures. The stored node addresses stay valid
// through the ring update, which writes only node values.
void ObjectModel::IndexMap() {
    std::vector<std::string> faults;
    for (const NodeView& column : Walk(m_.base(), o_ + o::kMap, so::map_node::kColour, faults)) {
        auto& entries = map_[column.key];
        for (const NodeView& entry :
             Walk(m_.base(), column.address + so::map_node::kColumn, so::column_node::kColour, faults))
            entries[entry.key] = entry.address;
    }
    for (const auto& fault : faults) ADD_FAILURE() << "map: " << fault;
}

// Snaps both coordinates to the map's grid and looks for exactly equal doubles, so the arithmetic
// must give the same bits as the stored keys. With a scale of 4, an offset of 0.5 and a step of
// 0.25, for example, 1.3 becomes floor(5.7) * 0.25 = 1.25. A point without an entry gives 0, which
// callers skip.
uint32_t ObjectModel::Entry(float x, float y) const {
    const double sc = D(su::rings::kKeyScale), of = D(su::rings::kKeyOffset), in = D(su::rings::kKeyStep);
    const double qx = std::floor(std::fma(double(x), sc, of)) * in;
    const double qy = std::floor(std::fma(double(y), sc, of)) * in;
    const auto column = map_.find(qx);
    if (column == map_.end()) return 0;
    const auto entry = column->second.find(qy);
    return entry == column->second.end() ? 0 : entry->second;
}

// The ring wave: false when the phase wrapped.
bool ObjectModel::UpdateRings() {
    IndexMap();
    const float w = static_cast<float>(U(o::kWidth)), h = static_cast<float>(U(o::kHeight));
    const float one = K(so::kOneWord), zero = K(so::kZeroWord), k = K(so::kCentreWord);
    const float period = F(o::kRingPeriod) * K(dw::kDrawsPerUnit);
    PutF(o::kRingPhase, F(o::kRingPhase) + one);
    // Strictly greater: a phase that lands exactly on the period lasts one more draw, and the next
    // step wraps it.
    if (F(o::kRingPhase) > period) PutF(o::kRingPhase, zero);
    int32_t c = static_cast<int32_t>(U(o::kSwing));
    uint8_t d = B(o::kSwingRising);
    // Moves by 2 and turns round only when the clamp bites, so each end value occurs twice: from 0
    // falling it runs -2, -4, -5, -3, -1, 1, 3, 5, 5, 3 and so on, a cycle of twelve. The result
    // always lies in -5 to 5.
    const auto step = [](int32_t& c, uint8_t& d) {
        c = d != 0 ? c + 2 : c - 2;
        if (c > 5) c = 5, d = 0;
        else if (c < -5) c = -5, d = 1;
    };
    step(c, d);
    // Stored before the ring loop, so the object advances by one step per update, although the
    // local copy goes on stepping once for each ring.
    m_.Write<uint32_t>(o_ + o::kSwing, static_cast<uint32_t>(c));
    m_.Write<uint8_t>(o_ + o::kSwingRising, d);
    const float half = period * k;
    const float rs = K(dw::kSpacing), dr = K(dw::kDegrees), reach = K(dw::kWaveReach), sw = K(dw::kSwingStep);
    for (int32_t i = 0; i < 20; ++i) {
        const float r = static_cast<float>(i + 1) * rs;
        for (int32_t t = 0; t < 360; t += 10) {
            const float a = static_cast<float>(t) * dr;
            // This is the point's resting position, used only as the lookup key; the displaced
            // position computed below is what gets stored.
            const float x = Fused(static_cast<float>(c_runtime::Cos(a)), r, k) * w;
            const float y = Fused(static_cast<float>(c_runtime::Sin(a)), r, k) * h;
            const float p = F(o::kRingPhase);
            // In the first half of the period the moving zone grows from the inside out; in the
            // second half the inner rings come to rest first. At a quarter of the period rings up
            // to reach / 2 move, at three quarters those from reach / 2 outwards.
            const bool active = p < half ? static_cast<float>(i) <= (p / half) * reach
                                         : p >= half && ((p - half) / half) * reach <= static_cast<float>(i);
            const float twisted = active ? static_cast<float>(t + c) * dr : a;
            // Integer division: c / 5 is 0 for -4 to 4 and 1 or -1 only at the ends, so the radius
            // changes just at the extremes of the swing while the twist follows every value.
            const float rho = active ? static_cast<float>(c / 5) * sw : zero;
            const float radius = (rho + rs) * static_cast<float>(i + 1);
            const float u = Fused(radius, static_cast<float>(c_runtime::Cos(twisted)), k);
            const float v = Fused(radius, static_cast<float>(c_runtime::Sin(twisted)), k);
            if (const uint32_t node = Entry(x, y); node != 0) {
                m_.Write<float>(node + so::column_node::kValue, u);
                m_.Write<float>(node + so::column_node::kValue + 4, v);
            }
        }
        // Neighbouring rings are thus one swing step apart, which makes the twist travel across
        // them.
        step(c, d);
    }
    // Vertices take their new pair from the map by their own position, so those sharing a point
    // move together. The values are copied as raw words to keep their bits, and a vertex without
    // an entry keeps its old pair.
    for (uint32_t j = 0; j < U(o::kRingCount); ++j) {
        const uint32_t at = o_ + o::kRings + 20 * j;
        if (const uint32_t node = Entry(m_.Read<float>(at), m_.Read<float>(at + 4)); node != 0) {
            m_.Write<uint32_t>(at + 12, m_.Read<uint32_t>(node + so::column_node::kValue));
            m_.Write<uint32_t>(at + 16, m_.Read<uint32_t>(node + so::column_node::kValue + 4));
        }
    }
    const float p = F(o::kRingPhase);
    PutF(o::kRingFraction, p / period);
    // Compares the phase after the wrap, so the caller learns of the end of the ring phase in the
    // same draw.
    return p != zero;
}

// Takes 32 slots when none is refused, so the first mesh has its header at index 32 and its item
// at 33. With the six closing slots that makes 38, and each mesh adds two. Inserting or dropping a
// slot here shifts the indices the tests read.
void ObjectModel::Opening() {
    const uint32_t pass = so::words::kCameraPasses + so::words::kCameraPassSize * U(o::kPass);
    if (const uint32_t head = Take(1); head != 0) {
        head_ = head;
        m_.Write<uint16_t>(head + 2, 5);
        m_.Write<uint32_t>(head + 4, 0);
    }
    Words({sd::chunk::kViewport, 1, 0});
    if (const uint32_t at = Take(1); at != 0) {
        for (uint32_t k = 0; k < 4; ++k)
            m_.Write<uint16_t>(at + 2 * k, static_cast<uint16_t>(m_.Read<uint32_t>(pass + dw::kViewLeft + 4 * k)));
        m_.Write<uint32_t>(at + 8, m_.Read<uint32_t>(so::kZeroWord));
        m_.Write<uint32_t>(at + 12, m_.Read<uint32_t>(so::kOneWord));
    }
    Words({sd::chunk::kResolve, 1, 0});
    // The five slots are requested together, so the block is written whole or not at all. Offsets
    // 28 and 32 are not written and keep their old contents.
    if (const uint32_t at = Take(5); at != 0) {
        const uint32_t left = U(o::kLeft), top = U(o::kTop);
        // Either offset being non-zero selects 3: an object at left 0 and top 288 gets 3, one at
        // the origin gets 2.
        m_.Write<uint32_t>(at + 0, left != 0 || top != 0 ? 3 : 2);
        m_.Write<uint32_t>(at + 4, 0);
        m_.Write<uint32_t>(at + 8, left);
        m_.Write<uint32_t>(at + 12, top);
        m_.Write<uint32_t>(at + 16, left + U(o::kWidth));
        m_.Write<uint32_t>(at + 20, top + U(o::kHeight));
        m_.Write<uint32_t>(at + 24, U(o::kTexture));
        m_.Write<uint32_t>(at + 36, 0);
        m_.Write<uint32_t>(at + 40, 0);
        m_.Write<uint32_t>(at + 44, 255);
        m_.Write<uint32_t>(at + 48, m_.Read<uint32_t>(so::kZeroWord));
        m_.Write<uint32_t>(at + 52, 0);
        m_.Write<uint32_t>(at + 56, 0x18280186u);
        m_.Write<uint32_t>(at + 60, 0);
        m_.Write<uint32_t>(at + 64, 0x1A220197u);
    }
    Words({1, 4, 0});
    Words({60, 1});
    Words({40, 0});
    Words({304, 0});
    Words({56, 0});
    Words({3, 1, 0});
    Words({0, 0x00010706u});
    Words({7, 1, 0x00010001u});
    if (const uint32_t at = Take(1); at != 0) {
        // The cast to a signed type matters for views that start left of zero: 0xFFFFFFFF must
        // become -1.0 and not about 4.29 billion.
        m_.Write<float>(at + 0, static_cast<float>(static_cast<int32_t>(m_.Read<uint32_t>(pass + dw::kViewLeft))));
        m_.Write<float>(at + 4, static_cast<float>(static_cast<int32_t>(m_.Read<uint32_t>(pass + dw::kViewTop))));
        m_.Write<uint32_t>(at + 8, m_.Read<uint32_t>(so::kZeroWord));
        m_.Write<uint32_t>(at + 12, m_.Read<uint32_t>(so::kZeroWord));
    }
    Words({8, 1, 0});
    // The flag is checked before the call because the argument would otherwise be evaluated, and
    // the translated function run, even after a refusal.
    if (recording_) Words({Shader(&__imp__sub_825896D8)});
    Words({9, 1, 0});
    if (recording_) Words({Shader(&__imp__sub_82589700)});
    Words({10, 1, 0});
    Words({U(o::kDeclaration)});
    Words({4, 1, 0});
    Words({0, U(o::kTexture)});
    Words({2, 5, 0});
    Words({0, 0, 2});
    Words({0, 4, 2});
    Words({0, 20, 1});
    Words({0, 16, 1});
    Words({0, 24, 2});
}

// Returns the seed and submits; the effect calls go to the shared vector and are added by the
// caller. An object that is not running has just its speed flag cleared, with list, seed and
// animation untouched.
DrawCalls ObjectModel::Draw() {
    DrawCalls calls;
    if (B(o::kRunning) == 0) {
        m_.Write<uint8_t>(o_ + o::kSpeedUpdated, 0);
        calls.seed = seed_;
        return calls;
    }
    const uint32_t list = cam::kRecordingList;
    bool opened = false;
    if (m_.Read<uint8_t>(list + cl::kOpenFlag) == 0) {
        // A chunk open on some other list blocks recording for this whole draw, but the object
        // still animates. If this list is already open, the draw appends to its chunk instead.
        if (m_.Read<uint32_t>(cl::kOpenChunkCount) != 0) {
            recording_ = false;
        } else {
            opened = true;
            const uint32_t at = m_.Read<uint32_t>(list + cl::kWriteBase);
            for (uint32_t field : {cl::kChunkStart, cl::kWritePointer, cl::kChunkOrigin, cl::kChunkEnd})
                m_.Write<uint32_t>(list + field, at);
            m_.Write<uint8_t>(list + cl::kOpenFlag, 1);
            m_.Write<uint32_t>(cl::kOpenChunkCount, 1);
        }
    }
    const bool began = recording_;
    Opening();

    // Read once here because the flag is cleared at the end. A hidden object, or one whose speed
    // was not updated since the last draw, is still recorded but keeps its shape and counters.
    const bool animated = B(o::kSpeedUpdated) != 0 && B(o::kHidden) == 0;
    if (B(o::kRingPhaseOver) == 0) {
        if (animated) m_.Write<uint8_t>(o_ + o::kRingPhaseOver, UpdateRings() ? 0 : 1);
        // Recorded even when the phase has just wrapped, so that draw shows the rings and, through
        // the test below, the fan as well.
        if (U(o::kRingCount) != 0) InlineDraw(6, U(o::kRingCount), o_ + o::kRings);
    }
    RunBlend(&__imp__sub_8212F600, 0);
    // The fan can start while the rings still run, once their fraction passes the threshold.
    if (F(o::kRingFraction) > K(dw::kFanStart) || B(o::kRingPhaseOver) != 0) {
        if (U(o::kEffectA) != 0)
            for (uint32_t k = 0; k < 3; ++k)
                sets_.push_back({std::array<uint32_t, 3>{2, 10, 11}[k], m_.Read<uint32_t>(o_ + o::kTargetA + 4 * k), 0, 0});
        if (U(o::kEffectB) != 0)
            sets_.push_back({kEffectBSet, U(o::kTargetB), U(o::kTargetB + 4), U(o::kTargetB + 8)});
        const float a = F(o::kRampIn), b = F(o::kRampOut), speed = F(o::kSpeed), n0 = K(dw::kDrawsPerUnit);
        uint32_t n = U(o::kFanCounter);
        const float fn = static_cast<float>(n);
        enum { kIn, kOut, kFull } mode;
        float amount;
        // Release wins over the ramp-in, whatever the counter says.
        if (fn < a * n0 && B(o::kReleased) == 0) {
            mode = kIn;
            // Rises from part speed: if the ramp lasts 60 draws and the two words are 1 and 0.5, a
            // counter of 30 gives (0.5 + 1) * speed * 0.5 = 0.75 * speed. The counter's value
            // before this draw's step is used.
            amount = ((fn / (a * n0)) + K(so::kOneWord)) * speed * K(so::kCentreWord);
        } else if (B(o::kReleased) != 0) {
            mode = kOut;
            amount = speed * (fn / (n0 * b));
        } else {
            mode = kFull;
            amount = speed;
        }
        if (animated) {
            // Only whole triangles move: 31 vertices give 10, and the one left over stays as it
            // is.
            const uint32_t triangles = std::min<uint32_t>(720, U(o::kFanCount) / 3);
            const float j1 = K(dw::kJitterScale), j2 = K(dw::kJitterOffset), k = K(so::kCentreWord);
            for (uint32_t t = 0; t < triangles; ++t) {
                // One random number per triangle, shared by both its border vertices, so they are
                // stretched by the same factor.
                const float off = static_cast<float>(std::fma(double(static_cast<float>(static_cast<int32_t>(Rand()))),
                                                              double(j1), -double(j2))) * amount;
                for (uint32_t j = 0; j < 2; ++j) {
                    const float du = F(o::kDirections + 16 * t + 8 * j), dv = F(o::kDirections + 16 * t + 8 * j + 4);
                    // Skips the first vertex of each triangle and moves the other two. For t = 2
                    // and j = 1 this is vertex 8, at byte 160 of the fan.
                    const uint32_t at = o::kFan + 20 * (3 * t + 1 + j);
                    PutF(at + 12, Fused(du, off, du) + k);
                    PutF(at + 16, Fused(dv, off, dv) + k);
                }
            }
            if (mode == kIn) n = n + 1;
            else if (mode == kOut && n != 0) n = n - 1;
            m_.Write<uint32_t>(o_ + o::kFanCounter, n);
        }
        if (U(o::kFanCount) != 0) InlineDraw(4, U(o::kFanCount), o_ + o::kFan);
        if (B(o::kReleased) != 0) RunBlend(&__imp__sub_8212F778, amount);
        // Tests the stored counter after the step above. A running ramp-in has already moved from
        // 0 to 1 and goes on, while a release that reaches 0, or a hidden object still at 0, is
        // reset to idle in this same draw.
        if (U(o::kFanCounter) == 0) {
            const uint32_t zero = m_.Read<uint32_t>(so::kZeroWord);
            m_.Write<uint32_t>(o_ + o::kRingFraction, zero);
            m_.Write<uint8_t>(o_ + o::kRunning, 0);
            m_.Write<uint8_t>(o_ + o::kRingPhaseOver, 0);
            m_.Write<uint32_t>(o_ + o::kFanCounter, 0);
            m_.Write<uint8_t>(o_ + o::kReleased, 0);
            m_.Write<uint32_t>(o_ + o::kRingPhase, zero);
        }
    }
    Words({1, 4, 0});
    Words({60, 1});
    Words({40, 1});
    Words({304, 1});
    Words({56, 6});
    Words({36, 0, 0});
    const auto close = [&] {
        if (m_.Read<uint8_t>(list + cl::kOpenFlag) == 0) return;
        const uint32_t at = m_.Read<uint32_t>(list + cl::kWritePointer);
        // The next chunk starts where this one ended, so a refused chunk's slots stay used too.
        m_.Write<uint32_t>(list + cl::kWriteBase, at);
        m_.Write<uint32_t>(list + cl::kChunkEnd, at);
        m_.Write<uint8_t>(list + cl::kOpenFlag, 0);
        m_.Write<uint32_t>(cl::kOpenChunkCount, m_.Read<uint32_t>(cl::kOpenChunkCount) - 1);
    };
    if (recording_) {
        close();
        calls.submits.push_back({cam::kLayerQueue, head_, U(o::kLayer),
                                 std::bit_cast<uint64_t>(double(K(so::kZeroWord))), 0, 0, 0});
    } else if (began && opened) {
        close();
    }
    m_.Write<uint8_t>(o_ + o::kSpeedUpdated, 0);
    calls.seed = seed_;
    return calls;
}

}  // namespace

// The callback captures this, so the world must stay at its address. Slots other than B's record
// one float and two zeros, the same form the model pushes.
DrawWorld::DrawWorld(test_support::physics::ConstantSet set) : set_(set), world_(set), heap_(world_.image()) {
    BindEffects(world_.image(), world_.fakes(), [this](uint32_t slot, const PPCContext& ctx) {
        sets_.push_back(slot == kEffectBSet ? EffectSet{slot, Bits(ctx.f1), Bits(ctx.f2), Bits(ctx.f3)}
                                            : EffectSet{slot, Bits(ctx.f1), 0, 0});
    });
}

void DrawWorld::SetView(uint32_t pass, int32_t left, int32_t top, int32_t width, int32_t height) {
    const int32_t view[4] = {left, top, width, height};
    for (uint32_t k = 0; k < 4; ++k) world_.SetPassWord(pass, dw::kViewLeft + 4 * k, static_cast<uint32_t>(view[k]));
    world_.SetPassWord(pass, so::words::kPassEnabled, 1);
}

// The two set-up calls at the end get only the object's address, so sizes, counts and the empty
// map have to be in place before them.
void DrawWorld::SetUpObject(uint32_t object, uint32_t width, uint32_t height, uint32_t left, uint32_t top,
                            uint32_t pass, uint32_t layer) {
    const GuestImage& image = world_.image();
    const auto word = [&](uint32_t offset, uint32_t value) { image.Write<uint32_t>(object + offset, value); };
    const auto byte = [&](uint32_t offset, uint8_t value) { image.Write<uint8_t>(object + offset, value); };
    const auto title = [&](uint32_t address) { return image.Read<uint32_t>(address); };
    word(o::kDeclaration, kDrawDeclaration);
    word(o::kTexture, kDrawTexture);
    word(o::kWidth, width);
    word(o::kHeight, height);
    word(o::kLeft, left);
    word(o::kTop, top);
    word(o::kPass, pass);
    word(o::kLayer, layer);
    byte(o::kRunning, 0);
    byte(o::kHidden, 0);
    byte(o::kReleased, 0);
    byte(o::kSpeedUpdated, 1);
    const uint32_t targets[6] = {su::words::kTargetA1, su::words::kTargetA2, su::words::kTargetA3,
                                 su::words::kTargetB1, su::words::kTargetB2, su::words::kTargetB3};
    for (uint32_t k = 0; k < 3; ++k) {
        word(o::kTargetA + 4 * k, title(targets[k]));
        word(o::kTargetB + 4 * k, title(targets[3 + k]));
    }
    word(o::kEffectA, kEffectA);
    word(o::kEffectB, kEffectB);
    for (uint32_t offset : {o::kFanCount, o::kFanToggle, o::kFanCounter, o::kRingCount, o::kSwing}) word(offset, 0);
    for (uint32_t offset : {o::kFanScale, o::kRingPhase, o::kRingFraction}) word(offset, title(so::kZeroWord));
    word(o::kRampIn, title(so::kOneWord));
    word(o::kRampOut, title(so::kOneWord));
    word(o::kRingPeriod, title(so::kCentreWord));
    byte(o::kRingPhaseOver, 0);
    byte(o::kSwingRising, 0);
    word(o::kSpeed, title(so::kOneWord));
    word(o::kMapHead, kHead);
    word(o::kMapSize, 0);
    // An empty tree is a head whose three links point to itself; the marker byte tells the head
    // from real nodes.
    for (uint32_t link : {so::node::kLeft, so::node::kParent, so::node::kRight}) image.Write<uint32_t>(kHead + link, kHead);
    image.Write<uint8_t>(kHead + so::map_node::kColour, so::node::kBlack);
    image.Write<uint8_t>(kHead + so::map_node::kMarker, 1);
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = object;
    __imp__sub_8212F148(ctx, image.base());  // BuildFan
    ctx = test_support::MakeContext();
    ctx.r3 = object;
    sub_821329B8(ctx, image.base());  // BuildRings, natively on the fresh heap
}

DrawCalls DrawWorld::Draw(uint32_t object) {
    sets_.clear();
    const size_t from = world_.CallsSoFar();
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = object;
    sub_82130978(ctx, world_.image().base());
    DrawCalls calls;
    calls.sets = sets_;
    for (cam::Submitted submit : world_.SubmitsSince(from)) {
        // The model has no guest registers to predict, so these fields are zeroed to match the
        // zeros it submits.
        submit.lr = submit.r1 = 0;
        submit.fp_control = 0;
        calls.submits.push_back(submit);
    }
    calls.seed = runtime_rand::Seed();
    return calls;
}

// Writes through the const image, so callers pass a clone taken before the translated draw, with
// the seed read at that same moment.
DrawCalls DrawWorld::Model(const GuestImage& image, uint32_t object, uint32_t seed) {
    sets_.clear();
    DrawCalls calls = ObjectModel(image, object, seed, sets_).Draw();
    calls.sets = sets_;
    return calls;
}

std::vector<uint32_t> DrawWorld::Differences(const GuestImage& a, const GuestImage& b) {
    // Keeps addresses below or above the guest stack, since leftovers of calls there are no result
    // of the draw.
    return test_support::ChangedAddresses(a, b, 16, [](uint32_t address) {
        return address < test_support::kStackTop - test_support::kStackSize || address >= test_support::kStackTop;
    });
}

}  // namespace screen_objects_test
