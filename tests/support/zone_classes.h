// The track zones' class records, title data that a world writes before the
// zones are created: zone k's record (12 bytes from 0x82011AF0) names set-up
// k, the zones' update and their is-inside query.
#pragma once

#include <cstdint>

#include "support/guest_image.h"
#include "track_zones/zone_record.h"
#include "track_zones/zone_setups.h"
#include "track_zones/zones.h"

namespace test_support {

inline void WriteZoneClassRecords(const GuestImage& image) {
    namespace tz = track_zones;
    for (uint32_t k = 0; k < tz::kZoneCount; ++k) {
        const uint32_t record = tz::kClassRecords + tz::zone_class::kSize * k;
        image.Write<uint32_t>(record + tz::zone_class::kSetup, tz::SetupTable[k].setup_address);
        image.Write<uint32_t>(record + tz::zone_class::kUpdate, tz::kZoneUpdateAddress);
        image.Write<uint32_t>(record + tz::zone_class::kIsInside, tz::kZoneIsInsideAddress);
    }
}

}  // namespace test_support
