// The native forms of the tyre smoke's operations (smoke.h). The float words
// are moved as words; the arithmetic is the translation's, operation by
// operation, the dot products in the flushing zone.
#include "race_overlays/smoke.h"

#include <cstdlib>

#include "c_runtime/guest_views.h"
#include "c_runtime/setup_functions.h"
#include "guest/byte_order.h"
#include "guest/truncate_to_integer.h"
#include "memory/crt_allocators.h"
#include "memory/native_heap.h"
#include "memory/override_support.h"
#include "race_overlays/guest_words.h"
#include "race_overlays/once_lines.h"
#include "race_overlays/views.h"
#include "records/particle_lists.h"
#include "records/smoke.h"
#include "vector_library/float_rules.h"

namespace race_overlays {
namespace {

namespace sm = smoke;
namespace em = smoke::emitter;
namespace pt = smoke::particle;
namespace sp = smoke::params;
namespace sw = smoke::words;
namespace pl = particle_lists;

using vector_library::AddF;
using vector_library::DivF;
using vector_library::MulF;
using vector_library::SubF;

float Lf(const uint8_t* base, uint32_t address) { return guest::load_be<float>(base, address); }
void Sf(uint8_t* base, uint32_t address, float value) { guest::store_be<float>(base, address, value); }

void SetResetVector(uint8_t* base, uint32_t at, uint32_t zero, uint32_t one) {
    for (uint32_t k = 0; k < sm::kW; k += 4) SetWord(base, at + k, zero);
    SetWord(base, at + sm::kW, one);
}

void Copy4(uint8_t* base, uint32_t to, uint32_t from) {
    for (uint32_t k = 0; k < 16; k += 4) SetWord(base, to + k, Word(base, from + k));
}

// a.z b.z + (a.y b.y + a.x b.x) in the flushing zone.
float Dot3(const float (&a)[3], const float (&b)[3]) {
    vector_library::FlushZone zone;
    float x = a[0], y = a[1], z = a[2], u = b[0], v = b[1], w = b[2];
    vector_library::Pin(x), vector_library::Pin(y), vector_library::Pin(z);
    vector_library::Pin(u), vector_library::Pin(v), vector_library::Pin(w);
    float d = AddF(MulF(z, w), AddF(MulF(y, v), MulF(x, u)));
    vector_library::Pin(d);
    return d;
}

// Smoke::InRegion: strictly between the planes through end A and end B.
bool InRegion(const uint8_t* base, uint32_t smoke, uint32_t p) {
    float ba[3], pb[3], ab[3], pa[3];
    for (uint32_t k = 0; k < 3; ++k) {
        const float a = Lf(base, smoke + sm::kRegionA + 4 * k), b = Lf(base, smoke + sm::kRegionB + 4 * k);
        const float x = Lf(base, p + 4 * k);
        ba[k] = SubF(b, a), pb[k] = SubF(x, b), ab[k] = SubF(a, b), pa[k] = SubF(x, a);
    }
    guest::LogRunning(once::kSmokeInRegion);
    const float d1 = Dot3(ba, pb), d2 = Dot3(ab, pa);
    const float zero = Lf(base, sm::kZeroWord);
    return d1 < zero && d2 < zero;
}

uint32_t Puff(uint32_t smoke, uint32_t index) { return smoke + sm::kPuffs + em::kBytes * index; }

}  // namespace

void SmokeEmitterConstruct(uint8_t* base, uint32_t puff) {
    const uint32_t one = Word(base, sm::kOneWord);
    for (const uint32_t v : em::kConstructedW) SetWord(base, puff + v + sm::kW, one);
    for (uint32_t k = 0; k < em::kParticleCount; ++k) {
        SetWord(base, puff + em::Particle(k) + pt::kPosition + sm::kW, one);
        SetWord(base, puff + em::Particle(k) + pt::kVelocity + sm::kW, one);
    }
    guest::LogRunning(once::kSmokeEmitterConstruct);
}

void SmokeConstruct(uint8_t* base, uint32_t smoke) {
    OverlayConstruct(base, smoke);
    SetWord(base, smoke + sm::kWord116, 0);
    SetWord(base, smoke, sm::kClassTable);
    for (uint32_t i = 0; i < sm::kPuffCount; ++i) SmokeEmitterConstruct(base, Puff(smoke, i));
    const uint32_t one = Word(base, sm::kOneWord);
    for (const uint32_t v : sm::kConstructedW) SetWord(base, smoke + v + sm::kW, one);
    guest::LogRunning(once::kSmokeConstruct);
}

void SmokeEmitterReset(uint8_t* base, uint32_t e) {
    const uint32_t zero = Word(base, sm::kZeroWord), one = Word(base, sm::kOneWord);
    for (const uint32_t v : {em::kEmitted, em::kPrevious, em::kSpare, em::kFramePosition})
        SetResetVector(base, e + v, zero, one);
    const uint32_t rows = (e & ~15u) + em::kMatrix;
    for (uint32_t r = 0; r < 4; ++r)
        for (uint32_t c = 0; c < 4; ++c) Sf(base, rows + 16 * r + 4 * c, r == c ? 1.0f : 0.0f);
    SetResetVector(base, e + em::kSide, zero, one);
    SetResetVector(base, e + em::kUp, zero, one);
    SetWord(base, e + em::kRed, 0);
    SetWord(base, e + em::kGreen, 0);
    SetWord(base, e + em::kBlue, 0);
    SetWord(base, e + em::kAlphaWord, 1);
    SetWord(base, e + em::kAlpha, zero);
    SetWord(base, e + em::kStartAlpha, zero);
    SetWord(base, e + em::kLife, 0);
    SetWord(base, e + em::kBaseSize, zero);
    SetWord(base, e + em::kShown, 0);
    SetWord(base, e + em::kSize, zero);
    SetWord(base, e + em::kParticles, em::kResetParticles);
    SetWord(base, e + em::kGrowth, zero);
    const uint32_t amount = Word(base, sw::kResetAmount);
    SetWord(base, e + em::kAmount, amount);
    SetWord(base, e + em::kFrameWord, amount);
    SetWord(base, e + em::kZero228, zero);
    for (uint32_t k = 0; k < em::kParticleCount; ++k) {
        const uint32_t p = e + em::Particle(k);
        SetResetVector(base, p + pt::kPosition, zero, one);
        SetResetVector(base, p + pt::kVelocity, zero, one);
        SetWord(base, p + pt::kFrame, 0);
        SetWord(base, p + pt::kTurn, 0);
        SetWord(base, p + pt::kVisible, 0);
    }
    guest::LogRunning(once::kSmokeEmitterReset);
}

void SmokeReset(uint8_t* base, uint32_t smoke) {
    SetWord(base, smoke + sm::kFirst, 0);
    SetWord(base, smoke + sm::kNext, 0);
    SetWord(base, smoke + sm::kLive, 0);
    const uint32_t zero = Word(base, sm::kZeroWord), one = Word(base, sm::kOneWord);
    SetResetVector(base, smoke + sm::kLast, zero, one);
    SetResetVector(base, smoke + sm::kReference2, zero, one);
    SetResetVector(base, smoke + sm::kReference1, zero, one);
    for (uint32_t i = 0; i < Word(base, smoke + sm::kCount); ++i) SmokeEmitterReset(base, Puff(smoke, i));
    guest::LogRunning(once::kSmokeReset);
}

void SmokeSetVelocity(uint8_t* base, uint32_t smoke, uint32_t position) {
    Copy4(base, smoke + sm::kLast, position);
    guest::LogRunning(once::kSmokeSetVelocity);
}

void SmokeSetRegion(uint8_t* base, uint32_t smoke, uint32_t a, uint32_t b, uint32_t mode) {
    Copy4(base, smoke + sm::kRegionA, a);
    Copy4(base, smoke + sm::kRegionB, b);
    SetWord(base, smoke + sm::kMode, mode);
    guest::LogRunning(once::kSmokeSetRegion);
}

void SmokeSetFrame(uint8_t* base, uint32_t smoke, uint32_t frame) {
    const uint32_t n = Word(base, smoke + sm::kCount);
    if (n > sm::kMostPuffsNative) return;
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t rows = Puff(smoke, i) + em::kMatrix;
        if (rows > sm::kHighestFrameRow || c_runtime::MayShare(rows, 64, frame, 64)) return;
    }
    for (uint32_t i = 0; i < Word(base, smoke + sm::kCount); ++i) {
        const uint32_t e = Puff(smoke, i);
        Copy4(base, e + em::kFramePosition, frame + sm::frame::kPosition);
        for (uint32_t r = 0; r < 64; r += 16) Copy4(base, e + em::kMatrix + r, frame + sm::frame::kMatrix + r);
        SetWord(base, e + em::kFrameWord, Word(base, frame + sm::frame::kWord));
    }
    guest::LogRunning(once::kSmokeSetFrame);
}

bool SmokeRingFits(const uint8_t* base, uint32_t smoke) {
    const auto n = static_cast<int32_t>(Word(base, smoke + sm::kCount));
    const auto first = static_cast<int32_t>(Word(base, smoke + sm::kFirst));
    if (n == 0 || n == -1 || first < 0) return false;
    const uint64_t most = std::max<uint64_t>(static_cast<uint64_t>(first), static_cast<uint64_t>(std::llabs(n)));
    return uint64_t{smoke} + sm::kPuffs + em::kBytes * most <= (uint64_t{1} << 32);
}

bool SmokeUpdate(uint8_t* base, uint32_t smoke, uint32_t* r3) {
    if (!SmokeRingFits(base, smoke)) return false;
    guest::LogRunning(once::kSmokeUpdate);
    const auto ring = [&](uint32_t index) {
        const auto n = static_cast<int32_t>(Word(base, smoke + sm::kCount));
        return static_cast<uint32_t>(static_cast<int32_t>(index) % n);
    };
    if (Word(base, smoke + sm::kLive) == 0) return true;
    const uint32_t oldest = Puff(smoke, Word(base, smoke + sm::kFirst));
    if (static_cast<int32_t>(Word(base, oldest + em::kLife)) <= 0) {
        SmokeEmitterReset(base, oldest);
        const uint32_t live = Word(base, smoke + sm::kLive) - 1;
        SetWord(base, smoke + sm::kLive, live);
        SetWord(base, smoke + sm::kFirst, ring(Word(base, smoke + sm::kFirst) + 1));
        if (live == 0) return true;
    }
    const uint32_t prm = Word(base, smoke + sm::kParams);
    uint32_t i = Word(base, smoke + sm::kFirst);
    for (auto left = static_cast<int32_t>(Word(base, smoke + sm::kLive)); left > 0; --left) {
        const uint32_t e = Puff(smoke, i);
        int32_t life = static_cast<int32_t>(Word(base, e + em::kLife)) - 1;
        if (life < 0) life = 0;
        SetWord(base, e + em::kLife, static_cast<uint32_t>(life));
        const uint32_t l = Word(base, prm + sp::kLife);
        const uint32_t age = l - static_cast<uint32_t>(life);
        if (age >= 2) SetWord(base, e + em::kShown, 1);
        const float size_base = Lf(base, e + em::kBaseSize);
        const float grown = MulF(static_cast<float>(age), MulF(Lf(base, e + em::kGrowth), size_base));
        Sf(base, e + em::kSize, AddF(DivF(grown, static_cast<float>(l)), size_base));
        const uint32_t fade = Word(base, prm + sp::kFade);
        const float start = Lf(base, e + em::kStartAlpha);
        float a = start;
        if (fade > static_cast<uint32_t>(life))
            a = MulF(MulF(static_cast<float>(life), DivF(Lf(base, sm::kOneWord), static_cast<float>(fade))), start);
        const float zero = Lf(base, sm::kZeroWord);
        if (zero > a) a = zero;
        if (a > start) a = start;
        Sf(base, e + em::kAlpha, a);
        SetWord(base, e + em::kAlphaWord, static_cast<uint32_t>(guest::TruncateToInt32(a)));
        for (int32_t k = 0; k < static_cast<int32_t>(Word(base, e + em::kParticles)); ++k) {
            const uint32_t p = e + em::Particle(static_cast<uint32_t>(k));
            for (uint32_t c = 0; c < 12; c += 4) Sf(base, p + c, AddF(Lf(base, p + c), Lf(base, p + pt::kVelocity + c)));
            SetWord(base, p + pt::kVisible, 1);
            if (Word(base, smoke + sm::kMode) == sm::kHidingMode) {
                *r3 = InRegion(base, smoke, p) ? 1u : 0u;
                if (*r3 != 0) SetWord(base, p + pt::kVisible, 0);
            }
        }
        i = ring(i + 1);
    }
    return true;
}

void SmokeDestruct(uint8_t* base, uint32_t smoke) {
    SetWord(base, smoke, sm::kClassTable);
    for (uint32_t i = sm::kPuffCount; i-- > 0;)
        c_runtime::VectorDestruct(base, Puff(smoke, i) + em::kParticle, pt::kSize, em::kParticleCount,
                                  pl::fn::kEmptyDestructor, nullptr, nullptr);
    SetWord(base, smoke, pl::fn::kOverlayBaseTable);
    guest::LogRunning(once::kSmokeDestruct);
}

bool SmokeDeletingDestructor(uint8_t* base, uint32_t smoke, uint32_t flags) {
    const bool release = (flags & 1) != 0;
    if (release && !(memory::IsHeapBlock(smoke) && memory::OwnedByNativeHeap(smoke))) return false;
    SmokeDestruct(base, smoke);
    if (release) memory::crt::OperatorDelete(smoke);
    guest::LogRunning(once::kSmokeDeletingDestructor);
    return true;
}

}  // namespace race_overlays
