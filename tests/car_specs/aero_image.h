// What the aero part tests share: a small image with the nine part tables of
// one model (pattern entries, little-endian as the archive stores them, with
// pattern pages around them so that any id reads defined bytes), the nine
// table addresses in a guest array, guard bytes around the caller's record,
// the getters' table, and the translated forms' frames for the comparisons.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "car_record_values.h"
#include "kivo/cvar.h"
#include "kivo/ppc_context.h"
#include "support/differential.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace aero_test {

using test_support::GuestImage;
using test_support::physics::ConstantSet;

using car_record_values::kGarbageHigh;

// The nine part-table addresses (table 74 first), as Params::GetCarParts
// leaves them for a caller.
inline constexpr uint32_t kPartsArray = 0x45000000u;
// Table index k starts at kTables + kTableSpacing k; a pattern page lies in
// front of table 0 and every table's page is pattern past its block.
inline constexpr uint32_t kTables = 0x45100000u;
inline constexpr uint32_t kTableSpacing = 0x1000u;
// The caller's record, with kGuardBytes of 0xEE on either side.
inline constexpr uint32_t kOut = 0x46000000u;
inline constexpr uint32_t kGuardBytes = 8;
inline constexpr uint8_t kGuard = 0xEE;
// The flush bits as a vector caller leaves them (the context's image and the
// host's control register).
inline constexpr uint32_t kFlushOnEntry = 0x9FC0u;

kivo::cvar::BoolValue& Switch();  // native_car_specs

struct Getter {
    std::string name;     // "Get74" .. "Get82"
    PPCFunc* translated;  // __imp__sub_X
    PPCFunc* callable;    // sub_X: the override for Get77 and Get82
    uint32_t index;       // the table's place in the nine addresses
    uint32_t size;        // 28 or 36
    bool overridden;
    bool zero_or_below_is_none;  // table 77
};
const std::array<Getter, 9>& Getters();
const Getter& Get77();
const Getter& Get82();

// Whether the getter's id chooses a part, by the getters' rule.
bool Chooses(const Getter& getter, int32_t id);
// Entries in the model's block of table index k (10, 6, 3 or 2).
uint32_t EntryCount(uint32_t index);
uint32_t TableAddress(uint32_t index);
// Entry id - 1 of the table, computed modulo 2^32.
uint32_t EntryAddress(uint32_t table, int32_t id, uint32_t size);

// The constants of `set`, the nine addresses, the tables and the guards.
GuestImage PartsImage(ConstantSet set);
// Places table index k at another address (the array word and pattern bytes
// for `entries` entries of `size` there).
void MoveTable(const GuestImage& image, uint32_t index, uint32_t address, uint32_t size, uint32_t entries);
// Guard bytes around a record of `size` bytes at `out`.
void WriteGuards(const GuestImage& image, uint32_t out, uint32_t size);

// The words a getter leaves: the entry's stored words read little-endian
// (the big-endian words of the swapped copy), or the empty part.
std::vector<uint32_t> SwappedEntry(const GuestImage& image, uint32_t entry, uint32_t size);
std::vector<uint32_t> EmptyPart(const GuestImage& image, uint32_t size);
std::vector<uint32_t> RecordWords(const GuestImage& image, uint32_t out, uint32_t size);

// A getter's registers: r3 the record, r4 the nine addresses, r5 the id,
// each with garbage above; the stack at the test stack's top.
PPCContext GetterContext(uint32_t out, int32_t id);
PPCContext CountContext();
void SetFlushBits(PPCContext& ctx);

// The translated frames below the entry r1: a getter's own (96 bytes, r31
// saved) and, for a 36-byte copy, AeroPart::Swap36's under it (96 bytes,
// r31); CountBodyKits's (144 bytes, r30 and r31) with Swap36's under it.
// Only their back chains, LR words and register saves are masked.
test_support::ScratchMask GetterFrames(uint32_t entry_r1, const Getter& getter);
test_support::ScratchMask CountFrames(uint32_t entry_r1);
// CountBodyKits's copy of an entry in its own frame (r1 + 80, 36 bytes):
// the one temporary exempt from the comparison, since the native reads the
// stored words where they lie and writes no stack.
void AddCountCopy(test_support::ScratchMask& mask, uint32_t entry_r1);

}  // namespace aero_test
