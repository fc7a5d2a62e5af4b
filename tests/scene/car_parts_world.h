// The world the scene draw's car passes and light slots run in: the camera
// recording world (the shared title constants, the camera passes, the
// graphics component whose slot 8 answers a render context, the context's
// slot 1 one command list and slot 2 a group collector whose slot 4 records
// what it is handed), a scene record whose light block holds values of the
// constant set, the car models of the scene's kind-7 list, the three pass
// entries at 0x82002D40, and recording fakes for the callees whose
// arguments the tests read (the scene camera's three, the light basis, the
// render targets, the texture source's package and its entries, the car's
// named colour). Every fake's output is a pattern of its inputs, so that a
// word taken from the wrong call shows.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "support/camera_recording.h"
#include "support/title_constants.h"

namespace scene_parts_test {

using test_support::GuestImage;
using test_support::physics::ConstantSet;

inline constexpr ConstantSet kSets[] = {ConstantSet::kPlausible, ConstantSet::kScrambled};

inline constexpr uint32_t kScene = 0x46000000u;
inline constexpr uint32_t kTopScene = 0xFFFFEA60u;  // its last word ends at 2^32
inline constexpr uint32_t kCars = 0x46100000u;      // car i at + 5120 i
inline constexpr uint32_t kCarSize = 5120;
inline constexpr uint32_t kBody = 0x46800000u;      // what a car's +5048 holds
inline constexpr uint32_t kLightDirection = 0x46900000u;  // D, 16-byte aligned
inline constexpr uint32_t kTextureObjectTable = 0x46900100u;  // the scene +432 object's table
inline constexpr uint32_t kTextureSlotFake = 0x82F80200u;     // its slot 3
inline constexpr uint32_t kPackage = 0x46900200u;             // what slot 3 answers

// One car model of the list.
struct Car {
    uint32_t state = 3;    // +16
    uint32_t config = 1;   // +32
    uint32_t body = kBody;  // +5048
    bool alternate = false;  // bit 0x40 of +4295
    std::array<float, 16> matrix{};  // +4304; zero: CarMatrix(i)
};
// A car's world matrix: a turn about y and an offset, by its index.
std::array<float, 16> CarMatrix(uint32_t index);

// A pass entry's fifteen words.
using PassEntry = std::array<uint32_t, 15>;
PassEntry Entry(uint32_t view, uint32_t first_pass, uint32_t car, uint32_t first_key);

// A scene camera call as its fake saw it: the registers, the three vectors
// at r4, r5 and r6 then, and f1 to f5.
struct CameraCall {
    uint32_t callee, r3, r4, r5, r6, lr;
    std::array<uint32_t, 4> v4, v5, v6;
    std::array<uint32_t, 5> f;  // as singles
};

class PartsWorld {
public:
    explicit PartsWorld(ConstantSet set, uint32_t scene = kScene);

    const GuestImage& image() const { return rec.image(); }
    test_support::FakeCallees& fakes() { return rec.fakes(); }
    uint8_t* base() const { return rec.base(); }
    uint32_t scene() const { return scene_; }
    ConstantSet set() const { return set_; }
    float K(uint32_t address) const;
    uint32_t Word(uint32_t address) const { return image().Read<uint32_t>(address); }
    float Float(uint32_t address) const;
    void SetWord(uint32_t address, uint32_t value) const { image().Write<uint32_t>(address, value); }
    void SetFloat(uint32_t address, float value) const;
    void SetVector(uint32_t address, const std::array<float, 4>& v) const;
    std::array<uint32_t, 4> VectorWords(uint32_t address) const;

    // The cars, linked into the scene's list in order (its count word too).
    void AddCars(std::span<const Car> cars);
    uint32_t CarAt(uint32_t i) const { return kCars + kCarSize * i; }
    uint32_t cars() const { return cars_; }

    // The three entries, and a pass's enabled word.
    void SetEntries(std::span<const PassEntry> entries) const;
    void Enable(uint32_t pass, bool enabled) const;

    // The texture source's slot 3 answer and ResourceAt's entry (0: none).
    uint32_t texture_package = kPackage;
    uint32_t texture_entry = 0x47000000u;

    // A context on the test stack with r3 to r5.
    PPCContext Context(uint32_t r3, uint32_t r4, uint32_t r5) const { return rec.Context(r3, r4, r5); }

    // The calls the fakes saw since the world was made (or `from`).
    std::vector<test_support::RecordedCall> CallsTo(uint32_t address) { return rec.fakes().CallsTo(address); }

    test_support::camera::RecordingWorld rec;
    std::vector<CameraCall> camera_calls;

private:
    ConstantSet set_;
    uint32_t scene_;
    uint32_t cars_ = 0;
};

// What a fake answers, as the tests expect it.
uint32_t RenderTargetOf(uint32_t index);
std::array<float, 4> NamedColourOf(uint32_t car_index);
// The sixteen words a scene camera fake writes into its result for the n-th
// call of that fake.
std::array<uint32_t, 16> CameraMatrixWords(uint32_t callee, uint32_t n);

// The title's Vec4::Transform on its own image: (x, y, z, w) times the
// matrix, as the translated function gives it.
std::array<uint32_t, 4> TitleTransform(const std::array<uint32_t, 16>& matrix, const std::array<uint32_t, 4>& v);
// The normaliser the scene draw uses: the zero vector for a zero length,
// else every lane times the reciprocal root refined once.
std::array<uint32_t, 4> Normalised(const std::array<uint32_t, 4>& v);

std::array<uint32_t, 4> Bits(const std::array<float, 4>& v);
std::array<float, 4> Floats(const std::array<uint32_t, 4>& w);

}  // namespace scene_parts_test
