// A car's configuration world: a guest image with the title's words of one
// constant set, a ModelConfig (M) that ModelConfig::Init's fake fills with a
// default pattern (word at +o is kDefault + o), and a car entry (E) whose
// every word names its own offset (word at +o is kEntryWord + o), so that a
// word copied from the wrong place or left at its default shows. The parts
// getters are faked: Params::GetCarParts hands out nine recognisable
// addresses, AeroParts::Get82 an aero entry with the scripted flags word.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <map>
#include <vector>

#include "qel_pch.h"
#include "records/race_car_config.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/race_image.h"
#include "support/title_constants.h"

PPC_FUNC(sub_8215AAD0);  // Race::SlotOfCode
PPC_FUNC(sub_8215B878);  // Race::SetUpScene
PPC_FUNC(sub_8215B1A0);  // Race::SetUpScenePaint
PPC_FUNC(sub_8215B238);  // Race::SetUpSceneMeasures

namespace cars_test {

namespace physics = test_support::physics;
namespace cfg = race_car_config;

inline constexpr uint32_t kConfig = 0x50000000u;
inline constexpr uint32_t kConfigSize = 4256;
inline constexpr uint32_t kEntry = 0x50010000u;
inline constexpr uint32_t kDefault = 0xDE000000u;
inline constexpr uint32_t kEntryWord = 0x00A00000u;

inline constexpr uint32_t kModelConfigInit = 0x820D9810u;
inline constexpr uint32_t kInitRecord24 = 0x820D34B8u;
inline constexpr uint32_t kGetCarParts = 0x820C9E00u;
inline constexpr uint32_t kGet82 = 0x820CBC90u;
inline constexpr uint32_t kPartAddress = 0x5A000000u;  // + 0x100 k for part table k

class ConfigWorld {
public:
    explicit ConfigWorld(physics::ConstantSet set = physics::ConstantSet::kScrambled) : set_(set) {
        physics::WriteTitleConstants(image_, set);
        fakes_.BindBody(kModelConfigInit, [](PPCContext& ctx, uint8_t* base) {
            for (uint32_t o = 0; o < kConfigSize; o += 4) PPC_STORE_U32(static_cast<uint32_t>(ctx.r3) + o, kDefault + o);
        });
        fakes_.BindBody(kInitRecord24);
        fakes_.BindBody(kGetCarParts, [](PPCContext& ctx, uint8_t* base) {
            for (uint32_t k = 0; k < 9; ++k) PPC_STORE_U32(static_cast<uint32_t>(ctx.r3) + 4 * k, kPartAddress + 0x100 * k);
        });
        fakes_.BindBody(kGet82, [this](PPCContext& ctx, uint8_t* base) {
            PPC_STORE_U32(static_cast<uint32_t>(ctx.r3) + 24, aero_flags);
        });
        for (uint32_t o = 0; o < cfg::entry::kSize; o += 4) Entry(o, kEntryWord + o);
        // Fields with meaning: a player's car of code 13, no parts, no marks.
        Entry(cfg::entry::kFlags, 0x1);
        Entry(cfg::entry::kCode, 13);
        Entry(1708, 0);
        Entry(cfg::entry::kObjectWide, 0);
        Entry(cfg::entry::kObjectMeasure, 0);
        Entry(cfg::entry::kStepA, 3);
        Entry(cfg::entry::kStepB, 1);
        Entry(cfg::entry::kParts, 0);
        Entry(1756, 7);
        Entry(1764, 1);
        Entry(1816, 4);
        Half(cfg::entry::kColourIndex, 2);
        Half(cfg::entry::kKindWord, 4);
        Half(cfg::entry::kSingleMode, 0);
        EntryFloat(3164, 12.75f);
        EntryFloat(3256, -3.5f);
        EntryFloat(3132, 0.5f);
        EntryFloat(3168, 1.25f);
        EntryFloat(3224, 2.0f);
        EntryFloat(3260, -4.0f);
    }

    const test_support::GuestImage& image() const { return image_; }
    test_support::FakeCallees& fakes() { return fakes_; }
    float K(uint32_t address) const { return physics::TitleK(address, set_); }

    void Entry(uint32_t offset, uint32_t word) const { image_.Write<uint32_t>(kEntry + offset, word); }
    void EntryFloat(uint32_t offset, float value) const { Entry(offset, std::bit_cast<uint32_t>(value)); }
    void Half(uint32_t offset, uint16_t value) const { image_.Write<uint16_t>(kEntry + offset, value); }
    uint32_t EntryAt(uint32_t offset) const { return image_.Read<uint32_t>(kEntry + offset); }
    uint32_t Config(uint32_t offset) const { return image_.Read<uint32_t>(kConfig + offset); }
    float ConfigFloat(uint32_t offset) const { return std::bit_cast<float>(Config(offset)); }

    // A parts row of the title's table (24-byte rows at 0x820093E0).
    void PartsRow(uint32_t row, const uint32_t (&words)[6]) const {
        for (uint32_t w = 0; w < 6; ++w) image_.Write<uint32_t>(cfg::title::kPartsRows + 24 * row + 4 * w, words[w]);
    }

    void SetUp(int32_t choice = cfg::kOwnColour) const {
        test_support::race::Call(image_, sub_8215B878,
                                 {kConfig, kEntry, static_cast<uint64_t>(static_cast<int64_t>(choice))});
    }

    // The words of M that differ from the default pattern, by offset.
    std::map<uint32_t, uint32_t> Written() const {
        std::map<uint32_t, uint32_t> written;
        for (uint32_t o = 0; o < kConfigSize; o += 4)
            if (Config(o) != kDefault + o) written[o] = Config(o);
        return written;
    }

    // A colour {u16 h, u8 a, u8 b} converted as the configuration stores it.
    std::vector<uint32_t> Converted(uint32_t colour) const {
        const float k = K(cfg::title::kColourScale);
        return {std::bit_cast<uint32_t>(static_cast<float>(colour >> 16)),
                std::bit_cast<uint32_t>(static_cast<float>((colour >> 8) & 0xFF) * k),
                std::bit_cast<uint32_t>(static_cast<float>(colour & 0xFF) * k)};
    }
    std::vector<uint32_t> ConfigWords(uint32_t offset, uint32_t count) const {
        std::vector<uint32_t> words;
        for (uint32_t w = 0; w < count; ++w) words.push_back(Config(offset + 4 * w));
        return words;
    }

    uint32_t aero_flags = 0;

private:
    physics::ConstantSet set_;
    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
};

}  // namespace cars_test
