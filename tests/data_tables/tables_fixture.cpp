/*
 * Builds the resource bytes for the data table tests and the fake services that deliver them to
 * the guest code. Word lists are made as plain values, turned into little-endian bytes and kept in
 * the world's archive. Creation asks the fakes for sizes and memory; each load request then copies
 * bytes into the block and runs its callback before it returns. A test must therefore set its size
 * overrides, refusals and missing arrivals before it calls the guest functions.
 */
#include "tables_fixture.h"

#include <cstring>

#include "base/log.h"
#include "guest/trampoline.h"
#include "support/allocator_fakes.h"

namespace data_tables_test {

using namespace data_tables;

// Shifts values instead of copying memory, so the result does not depend on the host's byte order:
// 0x01020304 becomes 04 03 02 01.
std::vector<uint8_t> LittleEndian(const std::vector<uint32_t>& words) {
    std::vector<uint8_t> out;
    for (uint32_t w : words)
        for (int b = 0; b < 4; ++b) out.push_back(static_cast<uint8_t>(w >> (8 * b)));
    return out;
}

std::vector<uint32_t> EntryWords(uint32_t words, uint32_t seed, bool end, uint32_t end_word) {
    std::vector<uint32_t> out;
    for (uint32_t w = 0; w < words; ++w) out.push_back(seed + w);
    // The end word is given as a byte offset, so offset 4 marks word 1. It must lie inside the
    // entry, because the index is not checked.
    if (end) out[end_word / 4] = kEndMark;
    return out;
}

namespace {

void Append(std::vector<uint32_t>& to, const std::vector<uint32_t>& words) { to.insert(to.end(), words.begin(), words.end()); }

// Seven times 256 is a multiple of 256, so without the last term the bytes would repeat every 256;
// with it, byte 256 is seed + 1 and misplaced data shows.
std::vector<uint8_t> Pattern(size_t size, uint32_t seed) {
    std::vector<uint8_t> out(size);
    for (size_t i = 0; i < size; ++i) out[i] = static_cast<uint8_t>(seed + i * 7 + (i >> 8));
    return out;
}

}  // namespace

std::vector<uint32_t> Twenty() {
    std::vector<uint32_t> words;
    Append(words, {10, 0xA1, 7, 0x01020304, 0x05060708});
    Append(words, {11, 0xB2, 7, 0x11121314, 0x15161718});
    Append(words, {12, 0xC3, 9, 0x21222324, 0x25262728});
    Append(words, {10, 0xD4, 9, 0x31323334, 0x35363738});
    Append(words, EntryWords(5, 0x7E000000, true, kEntry20EndWord));
    return words;
}

std::vector<uint32_t> Forty() {
    std::vector<uint32_t> words;
    std::vector<uint32_t> first = EntryWords(10, 0x40000010);
    first[0] = kEndMark;  // word +0 does not end a 40-byte table
    first[1] = 2;
    Append(words, first);
    Append(words, EntryWords(10, 0x40000100));
    Append(words, EntryWords(10, 0x40000200, true, kEntry40EndWord));
    return words;
}

std::map<uint32_t, std::vector<uint8_t>> ShippedResources() {
    std::map<uint32_t, std::vector<uint8_t>> out;
    out[kItemsId] = Pattern(kLoadedItemCount * kItemSize, 0x31);
    out[kResource84Id] = Pattern(40, 0x84);
    for (uint32_t t = 0; t < kTable56Count; ++t) {
        std::vector<uint32_t> words;
        // Each word tells where it belongs: table 3, entry 2, word 5 is 0x56030205. Table t has t
        // + 1 such entries, so the eight tables all differ in size.
        for (uint32_t e = 0; e <= t; ++e) Append(words, EntryWords(14, 0x56000000 + (t << 16) + (e << 8)));
        Append(words, EntryWords(14, 0x5E000000 + (t << 16), true, kEntry56EndWord));
        out[kShippedTable56Ids[t]] = LittleEndian(words);
    }
    out[kTable20Id] = LittleEndian(Twenty());
    out[kTable40Id] = LittleEndian(Forty());
    return out;
}

// The handlers bound here capture this world's address, so it must not be moved or copied while
// they can be called.
TablesWorld::TablesWorld() {
    for (uint32_t t = 0; t < kTable56Count; ++t) image.Write<uint32_t>(kTable56Ids + 4 * t, kShippedTable56Ids[t]);
    image.Write<uint32_t>(kArenaNext, kArena);
    // The load callbacks as the program's lookup table holds them.
    image.PlaceInLookupTable(kOnItemsLoaded, &sub_821170D8);
    image.PlaceInLookupTable(kOnLoaded84, &sub_821170C0);
    image.PlaceInLookupTable(kOn56Loaded, &sub_821170F0);
    image.PlaceInLookupTable(kOn20Loaded, &sub_82116FF0);
    image.PlaceInLookupTable(kOn40Loaded, &sub_82117058);

    test_support::BindTitleAllocator(fakes, kOperatorNew, [this](PPCContext& c, uint8_t* b) {
        const uint32_t size = static_cast<uint32_t>(c.r3);
        if (refuse_from != 0 && size >= refuse_from) {
            c.r3 = 0;
            return;
        }
        const uint32_t block = guest::load_be<uint32_t>(b, kArenaNext);
        // Rounds up to 16 bytes and leaves a gap of 16 more: a request for 100 bytes moves the
        // next address on by 128. Freed blocks are not handed out again.
        guest::store_be<uint32_t>(b, kArenaNext, block + ((size + 15) & ~15u) + 16);
        c.r3 = block;
    });
    test_support::BindTitleAllocator(fakes, kOperatorDelete);
    fakes.Bind(kResourceSize, [this](PPCContext& c, uint8_t*) {
        const uint32_t id = static_cast<uint32_t>(c.r3);
        // An override changes only the size that is answered; a request still copies the stored
        // bytes.
        const auto forced = size_override.find(id);
        c.r3 = forced != size_override.end() ? static_cast<uint32_t>(forced->second)
                                             : static_cast<uint32_t>(archive.at(id).size());
    });
    // The request is served at once: the bytes land in the destination and
    // the callback runs with (ticket, destination, size, user word).
    fakes.Bind(kResourceById, [this](PPCContext& c, uint8_t* b) {
        // The arguments are read out first because the callback below runs on the same context and
        // reuses these registers.
        const uint32_t id = static_cast<uint32_t>(c.r3);
        const uint32_t destination = static_cast<uint32_t>(c.r4);
        const uint32_t callback = static_cast<uint32_t>(c.r5);
        const uint32_t user = static_cast<uint32_t>(c.r6);
        const std::vector<uint8_t>& bytes = archive.at(id);
        if (!bytes.empty()) std::memcpy(b + destination, bytes.data(), bytes.size());  // an empty one may have no data
        if (callback != 0 && !never_arrive.count(id)) {
            guest::CallGuestInFrame({&c, b}, callback, 112, 0x8209F000,
                                    {TicketFor(id), destination, static_cast<uint32_t>(bytes.size()), user});
        }
        // Set after the callback, which may have left its own answer in r3.
        c.r3 = TicketFor(id);
    });
}

// Arguments left out are passed as 0. Everything else in the context, such as the floating-point
// control, carries over from the previous call.
uint64_t TablesWorld::Call(PPCFunc* function, uint64_t r3, uint64_t r4, uint64_t r5, uint64_t r6) {
    ctx.r3 = r3;
    ctx.r4 = r4;
    ctx.r5 = r5;
    ctx.r6 = r6;
    function(ctx, base());
    return ctx.r3;
}

void CreateAndLoad(PPCContext& ctx, uint8_t* base) {
    // Creation has to come first: it makes the object and the block that the requests take their
    // destinations from.
    sub_82116DB0(ctx, base);
    sub_82117240(ctx, base);
}

// The qualified name is needed, since inside the class the plain name finds this member and hides
// the free function.
void TablesWorld::CreateAndLoad() { data_tables_test::CreateAndLoad(ctx, base()); }

// Bypasses the fake operator new, so no allocation is recorded. Calling it again clears the same
// object.
uint32_t TablesWorld::PlaceObject() {
    constexpr uint32_t kObject = test_support::kScratch + 0x100;
    image.Write<uint32_t>(kTablesWord, kObject);
    for (uint32_t off = 0; off < kObjectSize; off += 4) image.Write<uint32_t>(kObject + off, 0);
    return kObject;
}

}  // namespace data_tables_test
