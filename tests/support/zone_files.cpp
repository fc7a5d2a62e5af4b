/*
 * Turns a zone file description into big-endian bytes and computes where its records lie. The Put
 * overloads only append, so the order of calls is the file's layout. The offset functions derive
 * the same layout from the record sizes instead, so a changed field order or size has to be
 * matched on both sides.
 */
#include "support/zone_files.h"

#include <bit>

#include "records/trackside_cameras.h"

namespace test_support::zone_files {
namespace {

namespace tc = ::trackside_cameras;

void Put(std::vector<uint8_t>& bytes, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<uint8_t>(value >> shift));
}
// Stores the float's bits, not its converted value: 1.0f becomes 0x3F800000, where a plain
// conversion would store 1.
void Put(std::vector<uint8_t>& bytes, float value) { Put(bytes, std::bit_cast<uint32_t>(value)); }
void Put(std::vector<uint8_t>& bytes, const Param& p) {
    Put(bytes, p.kind);
    Put(bytes, p.value);
}
// Twelve parameters of 8 bytes, 96 in all. Two halves, the two unread words, roll and zoom make up
// the shot's 216 bytes.
void Put(std::vector<uint8_t>& bytes, const Half& h) {
    for (const Param& p : h.base) Put(bytes, p);
    for (const Param& p : h.car_offset) Put(bytes, p);
    Put(bytes, h.car_weight);
    for (const Param& p : h.route_offset) Put(bytes, p);
    Put(bytes, h.route_weight);
    Put(bytes, h.route_index);
}

}  // namespace

Param Param::Constant(float v) { return {tc::param::kind::kConstant, std::bit_cast<uint32_t>(v)}; }
Param Param::Curve(uint32_t first_key) { return {tc::param::kind::kCurveIndex, first_key}; }

std::vector<uint8_t> Build(const ZoneFile& file) {
    std::vector<uint8_t> bytes;
    // The offset one past the last key is the file's length: 1 set, 1 shot and 2 keys take 16 + 20
    // + 216 + 48 = 300 bytes.
    bytes.reserve(KeyAt(file, static_cast<uint32_t>(file.keys.size())));
    Put(bytes, file.set_count.value_or(static_cast<uint32_t>(file.sets.size())));
    Put(bytes, file.shot_count.value_or(static_cast<uint32_t>(file.shots.size())));
    Put(bytes, file.kept[0]);
    Put(bytes, file.kept[1]);
    for (const Set& s : file.sets) {
        Put(bytes, s.start);
        Put(bytes, s.end);
        Put(bytes, s.shot_count);
        Put(bytes, s.word12);
        Put(bytes, s.first_shot);
    }
    for (const Shot& s : file.shots) {
        Put(bytes, s.unread[0]);
        Put(bytes, s.unread[1]);
        Put(bytes, s.roll);
        Put(bytes, s.zoom);
        Put(bytes, s.eye);
        Put(bytes, s.target);
    }
    for (const Key& k : file.keys) {
        Put(bytes, k.time);
        Put(bytes, k.arriving);
        Put(bytes, k.leaving);
        Put(bytes, k.tangent_in);
        Put(bytes, k.tangent_out);
        Put(bytes, k.interpolation);
    }
    return bytes;
}

// The sets start at a fixed offset, so the file itself is not consulted. An index equal to the
// count gives the table's end, which is how the next table's start is found.
uint32_t SetAt(const ZoneFile&, uint32_t k) { return tc::file::kSets + tc::set::kSize * k; }
// Goes by the vector's size, not the header's count, so it finds the written shots even when
// set_count differs.
uint32_t ShotTable(const ZoneFile& file) { return SetAt(file, static_cast<uint32_t>(file.sets.size())); }
uint32_t ShotAt(const ZoneFile& file, uint32_t k) { return ShotTable(file) + tc::shot::kSize * k; }
uint32_t KeyTable(const ZoneFile& file) { return ShotAt(file, static_cast<uint32_t>(file.shots.size())); }
uint32_t KeyAt(const ZoneFile& file, uint32_t k) { return KeyTable(file) + tc::key::kSize * k; }

// Gives 26 offsets: roll, zoom and 12 for each half. Each is that of the kind word; the value
// follows 4 bytes later.
std::vector<uint32_t> ParamOffsets() {
    std::vector<uint32_t> offsets{tc::shot::kRoll, tc::shot::kZoom};
    for (uint32_t half : {tc::shot::kEye, tc::shot::kTarget}) {
        for (uint32_t k = 0; k < 3; ++k) offsets.push_back(half + tc::half::kBase + tc::param::kSize * k);
        for (uint32_t k = 0; k < 3; ++k) offsets.push_back(half + tc::half::kCarOffset + tc::param::kSize * k);
        offsets.push_back(half + tc::half::kCarWeight);
        for (uint32_t k = 0; k < 3; ++k) offsets.push_back(half + tc::half::kRouteOffset + tc::param::kSize * k);
        offsets.push_back(half + tc::half::kRouteWeight);
        offsets.push_back(half + tc::half::kRouteIndex);
    }
    return offsets;
}

uint32_t ReadWord(const std::vector<uint8_t>& bytes, uint32_t offset) {
    // Widened before the shift, since a byte of 0x80 or more would otherwise reach the sign bit of
    // an int.
    return (uint32_t{bytes.at(offset)} << 24) | (uint32_t{bytes.at(offset + 1)} << 16) |
           (uint32_t{bytes.at(offset + 2)} << 8) | uint32_t{bytes.at(offset + 3)};
}

void SetWord(std::vector<uint8_t>& bytes, uint32_t offset, uint32_t value) {
    // Checks each byte as it goes, so a word that crosses the end throws after the bytes that fit
    // have been changed.
    for (uint32_t k = 0; k < 4; ++k) bytes.at(offset + k) = static_cast<uint8_t>(value >> (24 - 8 * k));
}

}  // namespace test_support::zone_files
