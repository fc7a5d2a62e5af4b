/*
 * Builds the expected defaults by storing big-endian words into a byte image, each block at
 * offsets from the start it is given. ConfigInit lays the blocks end to end, and FloatTables fills
 * its 54 entries through ParamEntry before overriding some of their words. Float constants come
 * from the callback, so one layout serves whatever title words the caller supplies. Words that no
 * initialiser stores keep what the image held before, and an access past the image's end throws.
 */
#include "model_draw/config_model.h"

namespace model_draw_test::config {

namespace {
// Guest addresses, not values: the blocks store k(address), the word found there.
constexpr uint32_t kA30 = 0x82000A30u, kA34 = 0x82000A34u, k1BE0 = 0x82001BE0u, k1BE4 = 0x82001BE4u;
constexpr uint32_t k2568 = 0x82002568u, k2A10 = 0x82002A10u, k2A88 = 0x82002A88u;
constexpr uint32_t kMinusOne = 0xFFFFFFFFu;

// Clears whole words, so a size that is not a multiple of four would be rounded up.
void Zero(Bytes& b, uint32_t at, uint32_t size) {
    for (uint32_t o = 0; o < size; o += 4) b.Put(at + o, 0);
}
}  // namespace

// Stores the top byte first whatever the host's byte order: 0x82000A34 becomes 82 00 0A 34. The
// bounds-checked at() throws past the end, though bytes stored before the throw remain.
void Bytes::Put(uint32_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes_.at(at + i) = static_cast<uint8_t>(value >> (24 - 8 * i));
}
uint32_t Bytes::Get(uint32_t at) const {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | bytes_.at(at + i);
    return v;
}

// Fills part of a 64-byte entry: the words at +12 and +36 to +44 are left as they were.
void ParamEntry(Bytes& b, uint32_t at, const Word& k) {
    b.Put(at + 0, kMinusOne);
    b.Put(at + 4, 0);
    b.Put(at + 8, 8);
    b.Put(at + 16, k(kA34));
    b.Put(at + 20, k(kA34));
    b.Put(at + 24, k(kA34));
    b.Put(at + 28, k(kA30));
    b.Put(at + 32, k(kA34));
    for (uint32_t c = 48; c < 64; c += 4) b.Put(at + c, k(kA30));
}

// Gives 54 offsets. The first two groups alternate (176, 368, 240, 432, 304, 496); the rest go
// column by column across the eight groups (560, 944, 1328 and so on), ending at 3568. The entries
// do not overlap, so the order leaves no trace in the image itself.
std::vector<uint32_t> EntryFillOrder() {
    std::vector<uint32_t> order;
    for (uint32_t i = 0; i < 3; ++i) {
        order.push_back(176 + 64 * i);
        order.push_back(368 + 64 * i);
    }
    for (uint32_t i = 0; i < 6; ++i)
        for (uint32_t g = 0; g < 8; ++g) order.push_back(560 + 384 * g + 64 * i);
    return order;
}

void FloatTables(Bytes& b, uint32_t at, const Word& k) {
    b.Put(at, kMinusOne);
    for (uint32_t row = 0; row < 9; ++row) {
        const uint32_t r = at + 16 + 16 * row;
        b.Put(r + 0, k(kA34));
        b.Put(r + 4, k(kA34));
        uint32_t z = k(kA30);
        if (row == 2) z = k(k2A10);
        if (row == 5 || row == 8) z = k(k2A88);
        b.Put(r + 8, z);
        b.Put(r + 12, k(kA30));
    }
    b.Put(at + 160, 0);
    b.Put(at + 164, 0);
    const uint32_t kinds[8] = {8, 2, 1, 3, 4, 7, 6, 5};
    // Has to run before the overrides below: ParamEntry stores 8 at +8 and 0 at +4, and would undo
    // them. The three entries from 176 keep that 8.
    for (uint32_t offset : EntryFillOrder()) ParamEntry(b, at + offset, k);
    for (uint32_t i = 0; i < 3; ++i) b.Put(at + 368 + 64 * i + 8, 0);
    for (uint32_t g = 0; g < 8; ++g)
        for (uint32_t i = 0; i < 6; ++i) {
            const uint32_t e = at + 560 + 384 * g + 64 * i;
            b.Put(e + 8, kinds[g]);
            // Kinds 1 and 5 belong to groups 2 and 7, so the twelve entries from 1328 and from
            // 3248 get a 1 here.
            if (kinds[g] == 1 || kinds[g] == 5) b.Put(e + 4, 1);
        }
    const uint32_t codes[16] = {0, 0, 1, 2, 3, 29, 36, 31, 32, 37, 34, 35, 0, 0, 0, 0};
    for (uint32_t c = 0; c < 16; ++c) b.Put(at + 3632 + 4 * c, codes[c]);
}

// Rewrites the fourth word of each of the nine rows, then two words in each of the 54 entries,
// which lie contiguously from 176 to 3632.
void ParamFloats(Bytes& b, uint32_t at, const Word& k) {
    for (uint32_t row = 0; row < 9; ++row) b.Put(at + 28 + 16 * row, k(kA30));
    for (uint32_t e = 0; e < 54; ++e) {
        b.Put(at + 176 + 64 * e + 28, k(kA30));
        b.Put(at + 176 + 64 * e + 60, k(kA30));
    }
}

void Block60(Bytes& b, uint32_t at, const Word&) {
    Zero(b, at, 60);
    b.Put(at + 52, 3);
}

void Block120(Bytes& b, uint32_t at, const Word&) {
    Zero(b, at, 120);
    b.Put(at + 28, 1);
    b.Put(at + 40, 2);
    b.Put(at + 52, 3);
    b.Put(at + 64, 4);
    b.Put(at + 72, 1);
    b.Put(at + 84, 1);
    b.Put(at + 88, 1);
    b.Put(at + 112, 3);
}

// The word at +20 is skipped: zeroing stops at 20 and the nested block starts at 24.
void Record24(Bytes& b, uint32_t at, const Word& k) {
    Zero(b, at, 20);
    Block120(b, at + 24, k);
}

void Block156(Bytes& b, uint32_t at, const Word& k) {
    b.Put(at + 0, 1);
    b.Put(at + 4, 0);
    b.Put(at + 8, 0);
    b.Put(at + 12, 0);
    b.Put(at + 28, 0);
    // The triplets at 16 and 32 leave a gap at 28, which is why that word is cleared separately
    // above.
    for (uint32_t t : {16u, 32u}) {
        b.Put(at + t, kMinusOne);
        b.Put(at + t + 4, k(k2568));
        b.Put(at + t + 8, k(k1BE4));
    }
    for (uint32_t t : {44u, 56u}) {
        b.Put(at + t, kMinusOne);
        b.Put(at + t + 4, k(k1BE0));
        b.Put(at + t + 8, k(k1BE0));
    }
    Zero(b, at + 68, 24);
    for (uint32_t p = 0; p < 2; ++p) {
        b.Put(at + 92 + 4 * p, 0);
        b.Put(at + 100 + 4 * p, k(kA34));
        b.Put(at + 108 + 4 * p, 11);
        b.Put(at + 116 + 4 * p, 0);
    }
    b.Put(at + 124, kMinusOne);
    for (uint32_t f = 0; f < 7; ++f) b.Put(at + 128 + 4 * f, k(kA34));
}

void Block52(Bytes& b, uint32_t at, const Word& k) {
    Zero(b, at, 52);
    for (uint32_t g : {4u, 20u, 36u}) {
        b.Put(at + g, 0);
        for (uint32_t c = 4; c < 16; c += 4) b.Put(at + g + c, k(kA30));
    }
    b.Put(at, 0);
}

void DefaultTriplet(Bytes& b, uint32_t at, const Word& k) {
    b.Put(at, kMinusOne);
    b.Put(at + 4, k(k1BE0));
    b.Put(at + 8, k(k1BE0));
}

void ClearPair36(Bytes& b, uint32_t at, const Word&) {
    b.Put(at + 36, 0);
    b.Put(at + 40, 0);
}

// Each block starts where the previous one ends: the tables take 3696 bytes from 16, and Block52
// ends at 4244. Changing one size moves every later offset. The words at +4 to +12 are not stored.
void ConfigInit(Bytes& b, uint32_t at, const Word& k) {
    b.Put(at, 1);
    FloatTables(b, at + 16, k);
    Block60(b, at + 3712, k);
    Block120(b, at + 3772, k);
    Record24(b, at + 3892, k);
    Block156(b, at + 4036, k);
    Block52(b, at + 4192, k);
}

// Touches only words ConfigInit also stores: 4080 and 4092 are the triplets at 44 and 56 inside
// the block at 4036.
void ConfigPrepare(Bytes& b, uint32_t at, const Word& k) {
    ParamFloats(b, at + 16, k);
    DefaultTriplet(b, at + 4080, k);
    DefaultTriplet(b, at + 4092, k);
}

}  // namespace model_draw_test::config
