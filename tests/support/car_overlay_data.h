// The title data the car overlays need to be made and run for real: the
// class tables of the car overlays object and of its eight families of
// children, the families' settings records, and the texture package the
// first object loads (archive resource 71).
//
// Two slots hold functions the title's code calls but no built function
// answers: slot 6 of the smoke's class table (the smoke's own Init) and
// slot 0 of the overlay view's class table (the view's destructor). The
// caller names what answers them (`Unnamed`); SmokeInitStandIn is the least
// form a world can bind at the first.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "kivo/ppc_context.h"
#include "support/guest_image.h"
#include "support/package_file.h"

namespace test_support::car_overlay_data {

// One class table: its address and its slots 0, 3, 4, 5, 6 and 7 (0: the
// slot is left as the image holds it).
struct ClassTable {
    uint32_t table;
    std::array<uint32_t, 8> slots;
};

inline constexpr uint32_t kViewClassTable = 0x82010B5Cu;  // OverlayView's
inline constexpr uint32_t kSmokeClassTable = 0x820086F4u;
inline constexpr uint32_t kSlotInit = 6, kSlotReset = 3;

// What answers the two slots no built function fills.
struct Unnamed {
    uint32_t smoke_init = 0;       // slot 6 of the smoke's table
    uint32_t view_destructor = 0;  // slot 0 of the overlay view's table
};

// The car overlays object's table and the eight families', with the
// functions the title's tables name (the smoke's slot 6 and the view's slot
// 0 from `unnamed`).
std::vector<ClassTable> ClassTables(const Unnamed& unnamed);
void WriteClassTables(const GuestImage& image, const Unnamed& unnamed);

// The families' settings records (lifetimes in ticks, sizes, alphas, fade
// ticks), each family's values its own, and the model sprites' burst levels.
void WriteSettings(const GuestImage& image);

// The smoke's Init as the overlays' class tables describe every Init: the
// count (r5) into the puff count (+104), the descriptor's parameter word
// (its word 1, the smoke's settings record) into +112, then slot 3 (the
// smoke's reset) with the same three arguments. It writes nothing else.
void SmokeInitStandIn(PPCContext& ctx, uint8_t* base);

// The texture package of resource 71: 42 texture entries, each its own
// descriptor (a base address word of its index) and name, and a small data
// part.
inline constexpr uint32_t kTextureResource = 71;
inline constexpr uint32_t kTextureEntries = 42;
PackageBytes TexturePackage();
// The base address word entry i's descriptor holds before the load adds
// the data block's address.
constexpr uint32_t TextureBaseWord(uint32_t i) { return 0x1000u * (i + 1); }

}  // namespace test_support::car_overlay_data
