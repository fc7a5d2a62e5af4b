/*
 * Lists by hand which bytes of a snapshot block mirror which bytes of the live records, then
 * answers byte questions from that one list. BuildFields drives a MapBuilder through the block
 * section by section, and Fields keeps the sorted result for the life of the process. The byte
 * queries walk that list, so a changed offset in BuildFields reaches them together. The track
 * records in LaneThreeWords are the exception, their offsets being repeated there as numbers.
 * Block bytes that no field covers are gaps and stay false in the flag vectors.
 */
#include "support/snapshot_map.h"

#include <algorithm>
#include <stdexcept>

namespace test_support::snapshot_map {

namespace {

// The helpers take block offsets before live offsets. Fields must not overlap in the block, since
// FieldAt answers with the first match.
class MapBuilder {
public:
    // `count` fields of `kind` and `width` bytes each, one after the other in
    // the block and in the live record.
    void Run(Live live, uint32_t block, uint32_t live_offset, Kind kind, uint32_t width, uint32_t count = 1) {
        // Repeats become separate fields: Words(v, 1412, 280, 13) yields 13 fields of 4 bytes, the
        // last at block 1460 and live 328.
        for (uint32_t k = 0; k < count; ++k) fields_.push_back({block + width * k, width, live, live_offset + width * k, kind});
    }
    void Words(Live l, uint32_t b, uint32_t o, uint32_t n = 1) { Run(l, b, o, Kind::kWord, 4, n); }
    void Floats(Live l, uint32_t b, uint32_t o, uint32_t n = 1) { Run(l, b, o, Kind::kF32, 4, n); }
    void Bytes(Live l, uint32_t b, uint32_t o, uint32_t n = 1) { Run(l, b, o, Kind::kByte, 1, n); }
    void Vectors(Live l, uint32_t b, uint32_t o, uint32_t n = 1) { Run(l, b, o, Kind::kVector, 16, n); }
    void Matrix(Live l, uint32_t b, uint32_t o) { Run(l, b, o, Kind::kMatrix, 64); }
    // The length is passed as the width with the count left at 1, so the run stays a single field
    // however long it is.
    void Block(Live l, uint32_t b, uint32_t o, uint32_t length) { Run(l, b, o, Kind::kBytes, length); }

    // A track position as its copy routine moves it: four half-words, eight
    // 64-bit words, two half-words; +8..+15 stay.
    void TrackPosition(uint32_t b, uint32_t o) {
        // For the record at block 128 the three runs cover 128 to 135, 144 to 207 and 208 to 211;
        // the rest up to the next record at 224 is a gap.
        Run(Live::kVehicle, b, o, Kind::kHalf, 2, 4);
        Run(Live::kVehicle, b + 16, o + 16, Kind::kDword, 8, 8);
        Run(Live::kVehicle, b + 80, o + 80, Kind::kHalf, 2, 2);
    }

    // A 368-byte wheel as its copy routine moves it.
    void Wheel(uint32_t b, uint32_t o) {
        // Bytes 18, 19, 40 to 47, 100 to 111 and 360 to 367 of the wheel get no field.
        const Live v = Live::kVehicle;
        Words(v, b + 0, o + 0, 4);
        Bytes(v, b + 16, o + 16, 2);
        Words(v, b + 20, o + 20, 4);
        Floats(v, b + 36, o + 36);
        Run(v, b + 48, o + 48, Kind::kDword, 8, 2);
        Vectors(v, b + 64, o + 64, 2);
        Floats(v, b + 96, o + 96);
        Vectors(v, b + 112, o + 112, 4);
        Words(v, b + 176, o + 176, 16);
        Bytes(v, b + 240, o + 240, 4);
        Words(v, b + 244, o + 244, 22);
        Floats(v, b + 332, o + 332);
        Vectors(v, b + 336, o + 336);
        Words(v, b + 352, o + 352);
        Floats(v, b + 356, o + 356);
    }

    // The first 120 bytes of a second-kind wheel record.
    void WheelRecord2(uint32_t b, uint32_t o) {
        const Live v = Live::kVehicle;
        Vectors(v, b, o, 6);
        Words(v, b + 96, o + 96, 4);
        Floats(v, b + 112, o + 112);
        Words(v, b + 116, o + 116);
    }

    // A 464-byte shape record at block offset b from shape `s`.
    void Shape(Live s, uint32_t b) {
        Vectors(s, b + 0, 128, 2);
        Vectors(s, b + 32, 176, 8);
        // The block keeps the live spacing of 32 here: j = 1 pairs block b + 192 with live 336,
        // and its vector at b + 208 with live 352. The 12 bytes after each float have no field.
        for (uint32_t j = 0; j < 6; ++j) {
            Floats(s, b + 160 + 32 * j, 304 + 32 * j);
            Vectors(s, b + 176 + 32 * j, 320 + 32 * j);
        }
        Words(s, b + 352, 16, 4);
        Floats(s, b + 368, 32);
        Vectors(s, b + 384, 48, 4);
        // The width counts the four block bytes; LiveWidth answers 2 for this kind, so a restore
        // marks just live +112 and +113.
        fields_.push_back({b + 448, 4, s, 112, Kind::kHalfZeroExtended});
    }

    // Moves the list out, so a builder is good for one call. Sorting by block offset gives the
    // order Fields promises, whatever order the helpers appended in.
    std::vector<Field> Take() {
        std::sort(fields_.begin(), fields_.end(), [](const Field& a, const Field& b) { return a.block < b.block; });
        return std::move(fields_);
    }

private:
    std::vector<Field> fields_;
};

std::vector<Field> BuildFields() {
    MapBuilder m;
    const Live v = Live::kVehicle;

    // The track section: vehicle words and the five track positions.
    m.Words(v, 0, 6148);
    m.Words(v, 4, 6152);
    m.Block(v, 16, 6160, 112);
    m.TrackPosition(128, 5232);
    for (uint32_t k = 0; k < 4; ++k) m.TrackPosition(224 + 96 * k, 5328 + 96 * k);

    // The body section: the body at its own offsets from +608.
    const Live b = Live::kBody;
    // Block offset minus 608 is the body offset throughout this section.
    const uint32_t s = 608;
    m.Bytes(b, s + 0, 0);
    m.Words(b, s + 4, 4);
    m.Floats(b, s + 8, 8);
    m.Vectors(b, s + 16, 16, 2);
    m.Floats(b, s + 48, 48);
    m.Vectors(b, s + 64, 64);
    m.Run(b, s + 80, 80, Kind::kDword, 8, 2);
    m.Vectors(b, s + 96, 96);
    m.Floats(b, s + 112, 112);
    m.Vectors(b, s + 128, 128, 2);
    m.Words(b, s + 160, 160);
    m.Floats(b, s + 164, 164);
    m.Vectors(b, s + 176, 176, 3);
    m.Matrix(b, s + 224, 224);
    m.Matrix(b, s + 288, 288);
    m.Vectors(b, s + 352, 352, 2);
    m.Floats(b, s + 384, 384);
    m.Vectors(b, s + 400, 400);
    m.Matrix(b, s + 416, 416);
    m.Vectors(b, s + 480, 480, 2);
    m.Floats(b, s + 512, 512);

    // The vehicle section.
    m.Vectors(v, 1136, 0, 3);
    m.Words(v, 1184, 48);
    m.Floats(v, 1188, 52);
    m.Vectors(v, 1200, 64);
    m.Words(v, 1216, 80, 3);
    m.Floats(v, 1228, 92);
    m.Vectors(v, 1232, 96, 3);
    m.Matrix(v, 1280, 144);
    m.Matrix(v, 1344, 208);
    m.Bytes(v, 1408, 276);
    m.Words(v, 1412, 280, 13);
    m.Floats(v, 1464, 332);
    m.Words(v, 1468, 348);
    m.Vectors(v, 1472, 352, 4);
    for (uint32_t w = 0; w < 4; ++w) m.Wheel(1536 + 368 * w, 416 + 368 * w);
    m.WheelRecord2(3008, 1888);
    m.WheelRecord2(3136, 2016);
    m.Words(v, 3264, 2176, 6);
    m.Floats(v, 3288, 2200);
    m.Block(v, 3292, 2204, 144);
    m.Words(v, 3436, 2348, 8);
    m.Bytes(v, 3468, 2380, 8);
    m.Words(v, 3476, 2388, 3);
    m.Bytes(v, 3488, 2400, 2);
    m.Words(v, 3492, 2404, 3);
    // The block holds live +2428 to +2439 ahead of +2416 to +2424. The distance of 1,088 bytes
    // between block and live offsets, which holds just before, breaks for these three lines and
    // returns at block 3528.
    m.Words(v, 3504, 2428, 3);
    m.Words(v, 3516, 2416, 2);
    m.Bytes(v, 3524, 2424);
    m.Words(v, 3528, 2440);
    m.Bytes(v, 3532, 2444, 2);
    m.Words(v, 3536, 2448);
    m.Floats(v, 3540, 2452);
    m.Bytes(v, 3544, 2456);
    m.Vectors(v, 3552, 2464, 2);
    m.Words(v, 3584, 2496, 2);
    m.Bytes(v, 3592, 2504);
    m.Words(v, 3596, 2508);
    m.Bytes(v, 3600, 2512);
    m.Words(v, 3604, 2516);
    m.Floats(v, 3608, 2520);
    m.Words(v, 3612, 2524);
    m.Vectors(v, 3616, 2528, 6);
    m.Bytes(v, 3712, 2624, 2);
    m.Floats(v, 3716, 2628, 9);
    m.Bytes(v, 3752, 2664);
    // The live offset jumps from 2664 to 2924 here, and the distance drops from 1,088 to 832 for
    // the rest of the section.
    m.Words(v, 3756, 2924);
    m.Bytes(v, 3760, 2928);
    m.Words(v, 3764, 2932, 4);
    m.Bytes(v, 3780, 2948);
    m.Words(v, 3784, 2952, 2);
    m.Bytes(v, 3792, 2960);
    m.Words(v, 3796, 2964, 4);
    m.Floats(v, 3812, 2980);
    m.Words(v, 3816, 2984);
    m.Block(v, 3820, 2988, 60);
    m.Block(v, 3880, 3048, 60);
    m.Words(v, 3940, 3108, 5);
    m.Floats(v, 3960, 3128);
    m.Bytes(v, 3964, 3132);
    m.Floats(v, 3968, 3136, 5);
    m.Words(v, 3988, 3156);
    m.Vectors(v, 4000, 3168, 4);
    m.Words(v, 4064, 3232);
    m.Floats(v, 4068, 3236);
    m.Bytes(v, 4072, 3240, 2);

    // The collision section: the flag, the two shape records, the object.
    m.Run(Live::kFlag, kCollisionFlag, 0, Kind::kFlag, 4);
    m.Shape(Live::kShapeA, 4096);
    m.Shape(Live::kShapeB, 4560);
    const Live o = Live::kObject;
    m.Vectors(o, 5024, 48, 2);
    m.Matrix(o, 5056, 80);
    m.Floats(o, 5120, 144);
    m.Vectors(o, 5136, 160, 2);
    m.Words(o, 5168, 192);
    m.Vectors(o, 5184, 208);
    m.Floats(o, 5200, 224);
    m.Words(o, 5204, 288);
    m.Vectors(o, 5216, 304);
    return m.Take();
}

// Throws for a gap, such as block byte 8, so a caller asking about an unmapped byte fails loudly.
const Field& FieldAt(uint32_t at) {
    for (const Field& f : Fields())
        if (at >= f.block && at < f.block + f.width) return f;
    throw std::out_of_range("block byte outside the snapshot's fields");
}

}  // namespace

// Built on the first call; the returned reference stays valid afterwards.
const std::vector<Field>& Fields() {
    static const std::vector<Field> fields = BuildFields();
    return fields;
}

std::vector<bool> WrittenBlockBytes() {
    std::vector<bool> written(kBlockSize, false);
    for (const Field& f : Fields())
        for (uint32_t k = 0; k < f.width; ++k) written.at(f.block + k) = true;
    return written;
}

// `size` must reach past the record's last mapped byte, or at() throws: the vehicle needs at least
// 6,272, from the run of 112 bytes at 6160. For kFlag the result is all false, its live width
// being 0.
std::vector<bool> RestoredLiveBytes(Live record, uint32_t size) {
    std::vector<bool> restored(size, false);
    for (const Field& f : Fields())
        if (f.live == record)
            for (uint32_t k = 0; k < f.LiveWidth(); ++k) restored.at(f.live_offset + k) = true;
    return restored;
}

// `has_object` affects the flag alone; bytes of the shape and object fields go through `live_byte`
// either way.
uint8_t SavedBlockValue(uint32_t at, const std::function<uint8_t(Live, uint32_t)>& live_byte, bool has_object) {
    const Field& f = FieldAt(at);
    const uint32_t k = at - f.block;
    switch (f.kind) {
    case Kind::kFlag:
        // The flag is a big-endian word, so its 1 stands in the last of the four bytes.
        return k == 3 && has_object ? 1 : 0;
    case Kind::kHalfZeroExtended:
        // Zero extension puts two zero bytes first: for shape A, block 4544 and 4545 are 0, while
        // 4546 and 4547 read live +112 and +113.
        return k < 2 ? 0 : live_byte(f.live, f.live_offset + k - 2);
    default:
        return live_byte(f.live, f.live_offset + k);
    }
}

// Answers offsets of words, not of vectors: the vector at block 1136 gives 1148. Matrix rows are
// left out, as a matrix is one kMatrix field.
std::vector<uint32_t> LaneThreeWords(LaneConstant constant) {
    std::vector<uint32_t> words;
    if (constant == LaneConstant::kK34) {
        // Every vector field outside the track records.
        for (const Field& f : Fields())
            if (f.kind == Kind::kVector) words.push_back(f.block + 12);
    } else {
        // The track records' four vectors (+16..+79 of each) are copied as
        // 64-bit words, yet the constructor gives them lane 3 as well.
        for (const uint32_t record : {128u, 224u, 320u, 416u, 512u})
            for (uint32_t j = 0; j < 4; ++j) words.push_back(record + 16 + 16 * j + 12);
    }
    return words;
}

}  // namespace test_support::snapshot_map
