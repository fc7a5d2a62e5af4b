// A host model of the model configuration's defaults, written from the
// title's behaviour: each initialiser applied to a byte image of guest memory
// (big-endian words at offsets from the image's start), with the title's
// float constants taken as their stored words.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace model_draw_test::config {

// The bytes of a stretch of guest memory, and the words the defaults store.
class Bytes {
public:
    explicit Bytes(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
    void Put(uint32_t at, uint32_t value);
    uint32_t Get(uint32_t at) const;
    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

// The title word at a guest address, as the set stores it.
using Word = std::function<uint32_t(uint32_t address)>;

void ParamEntry(Bytes& b, uint32_t at, const Word& k);
void FloatTables(Bytes& b, uint32_t at, const Word& k);
void ParamFloats(Bytes& b, uint32_t at, const Word& k);
void Block60(Bytes& b, uint32_t at, const Word& k);
void Block120(Bytes& b, uint32_t at, const Word& k);
void Record24(Bytes& b, uint32_t at, const Word& k);
void Block156(Bytes& b, uint32_t at, const Word& k);
void Block52(Bytes& b, uint32_t at, const Word& k);
void DefaultTriplet(Bytes& b, uint32_t at, const Word& k);
void ClearPair36(Bytes& b, uint32_t at, const Word& k);
void ConfigInit(Bytes& b, uint32_t at, const Word& k);
void ConfigPrepare(Bytes& b, uint32_t at, const Word& k);

// The addresses InitFloatTables hands to InitParamEntry, in order, as
// offsets from the parameter block.
std::vector<uint32_t> EntryFillOrder();

}  // namespace model_draw_test::config
