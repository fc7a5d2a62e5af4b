// The profile settings the title reads for its one user: a fixed table of 26
// settings, laid out as the platform's profile read returns them.
#pragma once

#include <cstdint>
#include <vector>

namespace user {

// The caller's buffer must hold this much; the result fills its start.
inline constexpr uint32_t kProfileBufferSize = 4192;
inline constexpr uint32_t kProfileResultSize = 1092;

namespace profile {
inline constexpr uint32_t kSettingCount = 26;
inline constexpr uint32_t kFirstSetting = 8;  // header: u32 count, u32 address of the first setting
inline constexpr uint32_t kSettingSize = 40;
// One setting.
inline constexpr uint32_t kSource = 0;      // u32: 1 with a value, 0 without
inline constexpr uint32_t kUserIndex = 8;   // u32
inline constexpr uint32_t kSettingId = 16;  // u32
inline constexpr uint32_t kDataType = 24;   // u8
inline constexpr uint32_t kValue = 32;      // u32 value, or the text's u32 byte size ...
inline constexpr uint32_t kTextAddress = 36;  // ... and its u32 address
// The one text setting with contents, and where its text lies.
inline constexpr uint32_t kPictureKeySetting = 22;
inline constexpr uint32_t kPictureKeyText = 1048;
inline constexpr char16_t kPictureKey[] = u"gamercard_picture_key";
inline constexpr uint32_t kPictureKeySize = sizeof(kPictureKey);  // with its zero
}  // namespace profile
static_assert(profile::kFirstSetting + profile::kSettingCount * profile::kSettingSize == profile::kPictureKeyText);
static_assert(profile::kPictureKeyText + profile::kPictureKeySize == kProfileResultSize);
static_assert(profile::kPictureKeySize == 44);

enum class SettingType : uint8_t {
    kNone = 0,
    kInt32 = 1,
    kText = 4,
    kFloat = 5,
};

struct ProfileSetting {
    uint32_t id;
    SettingType type;
    uint32_t value;  // integers and the float's bits; texts have no value here
};

// The 26 settings in result order.
extern const ProfileSetting kProfileTable[profile::kSettingCount];

// Writes the 1,092-byte result image for a buffer at buffer_address over the
// first bytes of image (grown to that size when shorter).
void ProfileSettings(uint32_t user_index, uint32_t buffer_address, std::vector<uint8_t>& image);

}  // namespace user
