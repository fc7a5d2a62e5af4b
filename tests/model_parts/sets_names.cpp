/*
 * Fills a guest image with pointer tables and the strings they point at, and tells tests where
 * each string lies and what it says. A table is known by its guest address, and every lookup goes
 * through kTables. No string address is stored: it follows from the entry counts of the tables
 * before it, so the writer and the lookups agree as long as kTables is unchanged.
 */
#include "model_parts/sets_names.h"

#include "support/car_scene.h"

#include <fmt/format.h>

#include <gtest/gtest.h>

#include <iterator>

namespace part_sets_test {
namespace {

// The name tables of the sets and single parts, in guest address order.
const NameTable kTables[] = {
    {0x826025F4u, 11, "slot0", 0},       {0x82602620u, 1, "slot1", 1},       {0x82602624u, 7, "slot2", 2},
    {0x82602640u, 1, "slot3", 3},        {0x82602644u, 3, "slot4", 4},       {0x82602650u, 2, "slot5", 5},
    {0x82602658u, 25, "slot6", 6},       {0x826026BCu, 1, "slot8", 8},       {0x826026C0u, 25, "slot7", 7},
    {0x82602724u, 1, "slot9", 9},        {0x82602728u, 23, "slot6_race", 6}, {0x82602784u, 1, "slot8_race", 8},
    {0x82602788u, 13, "slot10", 10},     {0x826027BCu, 15, "slot11", 11},    {0x826027F8u, 7, "slot12", 12},
    {0x82602814u, 5, "slot13", 13},      {0x82602828u, 2, "slot14", 14},     {0x82602830u, 5, "slot15", 15},
    {0x82602844u, 4, "slot16", 16},
};

constexpr uint32_t kStrings = 0x4F000000u;  // free guest memory
constexpr uint32_t kStringSize = 32;

// An unknown address marks the test as failed but does not stop it, so the first table is returned
// to give the caller a valid reference.
const NameTable& TableAt(uint32_t table) {
    for (const NameTable& t : kTables)
        if (t.address == table) return t;
    ADD_FAILURE() << fmt::format("no name table at 0x{:08X}", table);
    return kTables[0];
}

// The place of the table's first string among all tables' strings.
uint32_t FirstString(uint32_t table) {
    // For table 0x82602624 the sum is 11 + 1 = 12, so its entry 3 is string 15, at 0x4F0001E0.
    uint32_t first = 0;
    for (const NameTable& t : kTables) {
        if (t.address == table) return first;
        first += t.entries;
    }
    return first;
}

}  // namespace

std::span<const NameTable> NameTables() { return kTables; }

uint32_t NameAddress(uint32_t table, uint32_t i) {
    EXPECT_LT(i, TableAt(table).entries);
    return kStrings + (FirstString(table) + i) * kStringSize;
}

std::string NameText(uint32_t table, uint32_t i) { return fmt::format("{}_{}", TableAt(table).label, i); }

void WriteNameTables(const test_support::GuestImage& image) {
    for (size_t k = 0; k < std::size(kTables); ++k) {
        const NameTable& t = kTables[k];
        if (k + 1 < std::size(kTables)) {  // the tables follow each other without gaps or overlaps
            EXPECT_EQ(t.address + 4 * t.entries, kTables[k + 1].address) << t.label;
        }
        for (uint32_t i = 0; i < t.entries; ++i) {
            image.Write<uint32_t>(t.address + 4 * i, NameAddress(t.address, i));
            image.WriteText(NameAddress(t.address, i), NameText(t.address, i));
        }
    }
}

test_support::car_scene::EngineModelLayout SlotLayout(uint32_t slot) {
    test_support::car_scene::EngineModelLayout layout;
    // A slot may own two tables: slot 6 gets 25 names, then the 23 of slot6_race.
    for (const NameTable& t : NameTables())
        if (t.slot == slot)
            for (uint32_t i = 0; i < t.entries; ++i) layout.parts.push_back(NameText(t.address, i));
    layout.nodes.push_back(-1);
    // Three parts give the nodes -1, 2, 1, 0, and the bones follow the same reversed order.
    for (size_t i = layout.parts.size(); i-- > 0;) layout.nodes.push_back(static_cast<int32_t>(i));
    layout.bones.assign(layout.parts.rbegin(), layout.parts.rend());
    return layout;
}

}  // namespace part_sets_test
