// XACT global settings files for tests, written into a guest image from a
// small description: categories with their parents, volume bytes, limits,
// behaviours and flags; variables with initial values; the names of both in
// a hash table of buckets and chained entries; RPC records with their kinds
// and point counts; and the DSP preset count.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/guest_image.h"

namespace test_support::xact_file {

struct Category {
    std::string name;
    uint8_t limit = 0;
    uint8_t behaviour = 0;     // 0 to 7, bits 3 to 5 of byte +5
    uint16_t parent = 0xFFFF;  // 0xFFFF = none
    uint8_t volume = 0;        // index into the title's volume table
    uint8_t flags = 0;         // bit 0 the category flag
};

struct Variable {
    std::string name;
    float initial = 0.0f;
    uint8_t flags = 0;         // byte +0; bit 2: one variable per cue
};

struct Rpc {
    uint16_t kind = 0;
    uint8_t points = 0;
};

struct Description {
    std::vector<Category> categories;
    std::vector<Variable> variables;
    std::vector<Rpc> rpcs;
    uint16_t dsp_presets = 0;
    uint16_t buckets = 7;
    uint8_t flags = 1;
};

// Where each table of a written file begins, as offsets from its start.
struct Layout {
    uint32_t categories, variables, buckets, names, texts, rpcs, size;
};

// The 16-bit name hash of a zero-terminated name (bytes taken as signed).
uint16_t HashOf(const std::string& name);

// The file's bytes; its names in the order categories then variables.
std::vector<uint8_t> Build(const Description& description, Layout* layout = nullptr);

// Writes the file at `address`; its layout.
Layout Write(const GuestImage& image, uint32_t address, const Description& description);

// The settings' class table (the slots the natives compare, each holding its
// reader) and the lookup-table entries of the readers the translated
// functions call through it.
void WriteSettingsClassTable(const GuestImage& image);
// A settings object constructed (translated) at `settings` for `engine`, with
// `buffer` as its file image.
void ConstructSettings(const GuestImage& image, uint32_t settings, uint32_t engine, uint32_t buffer);

}  // namespace test_support::xact_file
