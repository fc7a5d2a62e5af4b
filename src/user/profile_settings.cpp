/*
 * Builds the profile result in a host-side byte image whose embedded pointers are already guest
 * addresses, so a caller can copy it unchanged to the guest buffer it named. A header and one
 * record per table row come first, then the single text that has contents is patched into its
 * record and appended behind the last one.
 */
#include "user/profile_settings.h"

#include <algorithm>

#include "guest/byte_order.h"

namespace user {

// Order matters: kPictureKeySetting picks row 22, counted from zero, which must stay the
// 0x4064000F text.
const ProfileSetting kProfileTable[profile::kSettingCount] = {
    {0x10040013, SettingType::kInt32, 0},   {0x10040006, SettingType::kInt32, 250},
    {0x402C0011, SettingType::kText, 0},    {0x10040005, SettingType::kInt32, 0},
    {0x5004000B, SettingType::kFloat, 0},   {0x10040012, SettingType::kInt32, 1},
    {0x10040004, SettingType::kInt32, 0},   {0x1004000C, SettingType::kInt32, 0},
    {0x1004000D, SettingType::kInt32, 0},   {0x1004000E, SettingType::kInt32, 100},
    {0x10040015, SettingType::kInt32, 0},   {0x10040022, SettingType::kInt32, 1},
    {0x10040023, SettingType::kInt32, 0},   {0x10040024, SettingType::kInt32, 0},
    {0x10040002, SettingType::kInt32, 0},   {0x10040026, SettingType::kInt32, 0},
    {0x10040027, SettingType::kInt32, 0},   {0x10040028, SettingType::kInt32, 0},
    {0x10040029, SettingType::kInt32, 0},   {0x10040039, SettingType::kInt32, 0},
    {0x10040038, SettingType::kInt32, 0},   {0x10040003, SettingType::kInt32, 3},
    {0x4064000F, SettingType::kText, 0},    {0x63E83FFF, SettingType::kNone, 0},
    {0x63E83FFE, SettingType::kNone, 0},    {0x63E83FFD, SettingType::kNone, 0},
};

void ProfileSettings(uint32_t user_index, uint32_t buffer_address, std::vector<uint8_t>& image) {
    // Only ever grows the image; in a longer one the bytes past 1,092 keep their contents. The
    // data pointer is taken afterwards because resizing may reallocate.
    if (image.size() < kProfileResultSize) image.resize(kProfileResultSize);
    uint8_t* out = image.data();
    std::fill(out, out + kProfileResultSize, 0);
    guest::store_be<uint32_t>(out, 0, profile::kSettingCount);
    guest::store_be<uint32_t>(out, 4, buffer_address + profile::kFirstSetting);
    for (uint32_t i = 0; i < profile::kSettingCount; ++i) {
        const ProfileSetting& row = kProfileTable[i];
        // For row 22 this gives 8 + 22 * 40 = 888, so its value lies at 920 and its text address
        // at 924.
        const uint32_t at = profile::kFirstSetting + i * profile::kSettingSize;
        guest::store_be<uint32_t>(out, at + profile::kSource, row.type == SettingType::kNone ? 0 : 1);
        guest::store_be<uint32_t>(out, at + profile::kUserIndex, user_index);
        guest::store_be<uint32_t>(out, at + profile::kSettingId, row.id);
        guest::store_be<uint8_t>(out, at + profile::kDataType, static_cast<uint8_t>(row.type));
        guest::store_be<uint32_t>(out, at + profile::kValue, row.value);
    }
    const uint32_t picture = profile::kFirstSetting + profile::kPictureKeySetting * profile::kSettingSize;
    // Must follow the loop, which stored the row's 0 here. The other text row keeps size 0 and
    // address 0.
    guest::store_be<uint32_t>(out, picture + profile::kValue, profile::kPictureKeySize);
    guest::store_be<uint32_t>(out, picture + profile::kTextAddress, buffer_address + profile::kPictureKeyText);
    // Writes 22 units, the 21 characters and the terminating zero, each swapped to big-endian; the
    // last ends at byte 1,092.
    for (uint32_t i = 0; i < profile::kPictureKeySize / 2; ++i) {
        guest::store_be<uint16_t>(out, profile::kPictureKeyText + 2 * i, static_cast<uint16_t>(profile::kPictureKey[i]));
    }
}

}  // namespace user
