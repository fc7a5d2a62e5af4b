// What the refresh suite's tests share: the loaded tables, a refresh's
// context, the stack words only the translated refresh writes, and the two
// forms run on copies of one image.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "car_record_values.h"
#include "kivo/cvar.h"
#include "kivo/ppc_context.h"
#include "support/car_refresh_fixture.h"
#include "support/differential.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace refresh_test {

namespace cr = test_support::car_refresh;
namespace ct = test_support::car_tables;
using test_support::GuestImage;
using test_support::physics::ConstantSet;

using car_record_values::kGarbageHigh;  // in the upper half of r3
// The stack of the refresh's calls: the entry r1.
inline constexpr uint32_t kEntryR1 = test_support::kStackTop - 0x100;

kivo::cvar::BoolValue& Switch();  // native_car_specs

// Six car specifications (2 and 4 with the shared-parts byte set, the others
// clear), part blocks for all six, nine wheels.
const ct::Tables& Tables();
inline constexpr uint32_t kSpecCount = 6;
inline constexpr uint32_t kWheelCount = 9;
inline constexpr uint32_t kSharedSpecs[] = {2, 4};

// An image with Tables() loaded under the constant set, the shared-parts
// bytes as above.
GuestImage LoadedImage(ConstantSet set);

// r3 = car with garbage above; r1 at kEntryR1; the flush bits set, as a
// caller in vector code leaves them.
PPCContext RefreshContext(uint32_t car);

// The stack words the translated refresh writes and the native does not:
// each frame's back chain, LR word and saves (the refresh's, CopySpec's,
// CopyAeroParts's and the getters'), the red-zone words of GetCarParts and
// the inch-up, and two records the native keeps elsewhere: the nine
// part-table addresses in the refresh's frame (a host array natively) and
// CopyAeroParts's 36-byte part record (the native getters write the slot
// itself).
test_support::ScratchMask TranslatedStackWords();

// Both forms from `ctx` on copies of `image`: the differences in every
// written word, r3, the flush bits and the callee-kept registers.
// (f1 is compared too: neither form leaves anything in it.)
std::vector<std::string> Differences(const GuestImage& image, const PPCContext& ctx);

// The native refresh called directly on a copy of the image: whether it did
// the whole refresh (it declines by writing nothing).
bool NativeGoesAhead(const GuestImage& image, uint32_t car);

// The bytes of guest memory from `address`.
std::vector<uint8_t> Bytes(const GuestImage& image, uint32_t address, uint32_t length);

}  // namespace refresh_test
