// The title's tables of part names for the model parts' block, as the suite
// writes them: every table word points at a string of its own, distinct per
// slot, scene mode and part ("slot6_race_12"), so that a part named from the
// wrong table or the wrong entry shows. The strings lie in free guest memory
// far from the records the tests build.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "support/guest_image.h"

namespace test_support::car_scene {
struct EngineModelLayout;
}

namespace part_sets_test {

// The tables, one per set or single part (guest address, entries, label),
// and the slot whose model carries the names.
struct NameTable {
    uint32_t address;
    uint32_t entries;
    const char* label;
    uint32_t slot;
};

// Every table, in guest address order.
std::span<const NameTable> NameTables();

// Entry i of the table at `table`, its guest string and its text.
uint32_t NameAddress(uint32_t table, uint32_t i);
std::string NameText(uint32_t table, uint32_t i);

// Writes every table and its strings.
void WriteNameTables(const test_support::GuestImage& image);

// The engine model of a slot: a part record and a bone for every name of the
// slot's tables, reached through nodes in the reverse order.
test_support::car_scene::EngineModelLayout SlotLayout(uint32_t slot);

// The string a part holds at `at` (at most the 32 bytes of a name field).
using test_support::TextAt;

}  // namespace part_sets_test
