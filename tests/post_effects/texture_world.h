// The render textures' and the surface release's test world: the effects
// image on one of the two title-word sets, served by a fresh native heap.
// Every callee is a recording fake (FakeCallees keeps the calls in order):
// operator new, free and the physical memory's allocation and release hand
// on to the heap unless a test makes them refuse or answer; the texture
// header routine writes a pattern of its arguments over the 52 header bytes
// and reports TextureBytes(width, height); the header-to-data link records
// its pair. Calls carry garbage in the registers' upper halves.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>

#include "kivo/ppc_context.h"
#include "qel_pch.h"
#include "records/post_effects.h"
#include "support/fake_callees.h"
#include "support/fresh_heap.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace render_textures_test {

namespace pe = ::post_effects;
namespace rt = ::post_effects::render_texture;
namespace calls = ::post_effects::render_texture_calls;
using test_support::physics::ConstantSet;

inline constexpr uint32_t kOperatorNew = pe::fn::kOperatorNew;
inline constexpr uint32_t kFree = pe::fn::kFree;
inline constexpr uint32_t kEntryPoint = test_support::kStackTop - 0x400;
inline constexpr uint32_t kDevice = 0x4D0A0000u;  // what the device lock answers

// The bytes the header routine fake reports for a texture.
constexpr uint32_t TextureBytes(uint32_t width, uint32_t height) {
    return (width * height * 4u + 0xFFFu) & ~0xFFFu;
}
// The word k (0 to 12) the header routine fake writes into a header.
constexpr uint32_t HeaderPattern(uint32_t width, uint32_t height, uint32_t format, uint32_t k) {
    return (format ^ (width << 16) ^ height) + 0x01000193u * k;
}

// Whether `address` starts a block of a physical heap.
bool LivePhysical(uint32_t address);

std::string SetName(ConstantSet set);

class TextureWorld {
public:
    explicit TextureWorld(ConstantSet set = ConstantSet::kScrambled);

    PPCContext Call(PPCFunc* function, std::initializer_list<uint32_t> args, uint32_t stack_pointer = kEntryPoint);
    uint32_t Call32(PPCFunc* function, std::initializer_list<uint32_t> args) {
        return static_cast<uint32_t>(Call(function, args).r3);
    }

    // RenderTextures::Get and RenderTextures::Release of the word at `word`.
    uint32_t Get(uint32_t index, uint32_t format, uint32_t width, uint32_t height, uint32_t key_a, uint32_t key_b) {
        return Call32(&sub_82133190, {index, format, width, height, key_a, key_b});
    }
    void Release(uint32_t word) { Call(&sub_821332F0, {word}); }

    // operator new answers `address` (0: it refuses) for requests of `size`
    // bytes from now on; the heap answers the others.
    void AnswerNew(uint32_t size, uint32_t address) { new_answers_[size] = address; }
    // XPhysicalAlloc answers 0 from now on.
    void RefusePhysical() { refuse_physical_ = true; }

    uint32_t W(uint32_t address) const { return image_.Read<uint32_t>(address); }
    void PutW(uint32_t address, uint32_t value) const { image_.Write<uint32_t>(address, value); }
    void Fill(uint32_t address, uint32_t count, uint8_t value) const;
    // The first byte of the range that no longer holds `value`, as text.
    std::string FirstChanged(uint32_t address, uint32_t count, uint8_t value) const;

    test_support::GuestImage image_;
    test_support::FreshHeap heap_{image_};
    test_support::FakeCallees fakes_{image_};

private:
    std::map<uint32_t, uint32_t> new_answers_;
    bool refuse_physical_ = false;
};

}  // namespace render_textures_test
