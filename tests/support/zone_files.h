// Trackside zone files as tests build them, in their on-disk form (big-endian,
// offsets from the file's start): a 16-byte header {set count, shot count, two
// kept words}, the 20-byte sets, the 216-byte shots and the 24-byte curve keys
// to the end of the file. Parameters are written in the file form: a constant
// as kind 0 with its float, a curve as kind 2 with the index of its first key
// in the key table. Counts, kinds and indices are the test's to choose, so a
// hostile file is built the same way as a valid one.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace test_support::zone_files {

struct Param {
    uint32_t kind = 0;
    uint32_t value = 0;  // the word: a float's bits for a constant, a key index for a curve

    static Param Constant(float v);
    static Param Curve(uint32_t first_key);  // kind 2, the file form
    static Param Raw(uint32_t kind, uint32_t value) { return {kind, value}; }
};

struct Half {
    std::array<Param, 3> base{};
    std::array<Param, 3> car_offset{};
    Param car_weight{};
    std::array<Param, 3> route_offset{};
    Param route_weight{};
    Param route_index{};
};

struct Shot {
    std::array<uint32_t, 2> unread{};
    Param roll{};
    Param zoom = Param::Constant(1.0f);
    Half eye{};
    Half target{};
};

struct Set {
    uint32_t start = 0;
    uint32_t end = 0;
    uint32_t shot_count = 1;
    uint32_t word12 = 0;
    uint32_t first_shot = 0;  // an index into the shot table
};

struct Key {
    float time = 0.0f;
    float arriving = 0.0f;
    float leaving = 0.0f;
    float tangent_in = 0.0f;
    float tangent_out = 0.0f;
    uint32_t interpolation = 1;  // 0 step, 1 linear, 2 cubic, 3 the curve's last key
};

struct ZoneFile {
    std::vector<Set> sets;
    std::vector<Shot> shots;
    std::vector<Key> keys;
    // The header's counts; none: the sizes of the vectors above. The records
    // are written as given either way.
    std::optional<uint32_t> set_count;
    std::optional<uint32_t> shot_count;
    std::array<uint32_t, 2> kept{};
};

std::vector<uint8_t> Build(const ZoneFile& file);

// Where the records of a file of these sizes start.
uint32_t SetAt(const ZoneFile& file, uint32_t k);
uint32_t ShotTable(const ZoneFile& file);
uint32_t ShotAt(const ZoneFile& file, uint32_t k);
uint32_t KeyTable(const ZoneFile& file);
uint32_t KeyAt(const ZoneFile& file, uint32_t k);

// Every parameter of a shot, in file order, with its offset in the shot:
// roll, zoom, then each half's base x, y, z, car offset x, y, z, car weight,
// route offset x, y, z, route weight and route index.
std::vector<uint32_t> ParamOffsets();

// A big-endian word of a built file read or rewritten.
uint32_t ReadWord(const std::vector<uint8_t>& bytes, uint32_t offset);
void SetWord(std::vector<uint8_t>& bytes, uint32_t offset, uint32_t value);

}  // namespace test_support::zone_files
