// The game-mode platform notice: for each game mode the title enters, the
// pad mode notices it makes for player 0's pad.
#pragma once

#include <cstdint>

namespace platform_notice {

inline constexpr uint32_t kPlayerPad = 0x826BABA4u;  // player 0's pad number
inline constexpr uint32_t kSetting = 0x8001u;        // the setting the notice gives a value
inline constexpr uint32_t kClearValue = 0;

// What a mode id asks for: the clearing notice first or not, then the
// setting's value, or no notice at all.
enum class Kind : uint8_t { kNone, kOn, kClearThenOn, kOff };

// Mode ids 1-12; every other id is kOff.
inline constexpr Kind kByMode[12] = {
    Kind::kNone,         // 1
    Kind::kOn,           // 2
    Kind::kOn,           // 3
    Kind::kOff,          // 4
    Kind::kOn,           // 5
    Kind::kClearThenOn,  // 6
    Kind::kClearThenOn,  // 7
    Kind::kClearThenOn,  // 8
    Kind::kOn,           // 9
    Kind::kOff,          // 10
    Kind::kOff,          // 11
    Kind::kClearThenOn,  // 12
};

namespace frame {
inline constexpr uint32_t kSize = 96, kSaved = 1;
}  // namespace frame

}  // namespace platform_notice
