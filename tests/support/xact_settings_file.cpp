/*
 * Builds a big-endian settings file as bytes, copies it into guest memory and prepares the
 * settings object that reads it. Build works in two passes: the first fixes every table's offset
 * from the record sizes, the second fills the zeroed bytes through those offsets, so a record size
 * changed in one pass must change in the other. Categories and variables share one numbering of
 * names, categories first, and the hash chains link by that number. A usable object needs the file
 * written, the class table written and the object constructed with the file's address as its
 * buffer.
 */
#include "support/xact_settings_file.h"

#include <bit>
#include <utility>

#include "qel_pch.h"
#include "records/xact.h"
#include "support/scoped_switch.h"
#include "xact/flags.h"

namespace test_support::xact_file {
namespace {

void Put8(std::vector<uint8_t>& out, uint32_t at, uint32_t value) { out[at] = static_cast<uint8_t>(value); }
// Written byte by byte because many fields lie at odd offsets, such as the counts at 9, 11 and 13.
void Put16(std::vector<uint8_t>& out, uint32_t at, uint32_t value) {
    out[at] = static_cast<uint8_t>(value >> 8);
    out[at + 1] = static_cast<uint8_t>(value);
}
void Put32(std::vector<uint8_t>& out, uint32_t at, uint32_t value) {
    Put16(out, at, value >> 16);
    Put16(out, at + 2, value & 0xFFFFu);
}

}  // namespace

uint16_t HashOf(const std::string& name) {
    uint32_t h = 0;
    for (const char c : name) {
        // The mask keeps the sum to 16 bits after each character, which also folds a negative
        // character in correctly. For "ab" the hash is 97, then 97 * 3 + 48 + 98 = 437, which
        // falls in bucket 3 of 7.
        h = (h * 3 + (h >> 1) + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)))) & 0xFFFFu;
    }
    return static_cast<uint16_t>(h);
}

std::vector<uint8_t> Build(const Description& d, Layout* layout_out) {
    std::vector<std::string> names;
    for (const Category& c : d.categories) names.push_back(c.name);
    for (const Variable& v : d.variables) names.push_back(v.name);

    Layout l{};
    l.categories = 64;
    // The record sizes are 10 bytes for a category, 13 for a variable, 2 for a bucket and 6 for a
    // name entry. An empty table takes no room, and its offset equals the next table's.
    l.variables = l.categories + 10 * static_cast<uint32_t>(d.categories.size());
    l.buckets = l.variables + 13 * static_cast<uint32_t>(d.variables.size());
    l.names = l.buckets + 2u * d.buckets;  // the entries follow the buckets directly
    l.texts = l.names + 6 * static_cast<uint32_t>(names.size());
    uint32_t at = l.texts;
    // One more byte per name for its terminating zero.
    for (const std::string& n : names) at += static_cast<uint32_t>(n.size()) + 1;
    l.rpcs = at;
    // An RPC record is 5 bytes and 9 for each point, so one with 2 points takes 23; records differ
    // in size and can only be reached by walking from the first.
    for (const Rpc& r : d.rpcs) at += 5 + 9u * r.points;
    l.size = at;

    // Bytes that no line below sets stay 0.
    std::vector<uint8_t> out(l.size, 0);
    Put8(out, 8, d.flags);
    Put16(out, 9, static_cast<uint32_t>(d.categories.size()));
    Put16(out, 11, static_cast<uint32_t>(d.variables.size()));
    Put16(out, 13, d.buckets);
    Put16(out, 17, static_cast<uint32_t>(d.rpcs.size()));
    Put16(out, 19, d.dsp_presets);
    Put32(out, 23, l.categories);
    Put32(out, 27, l.variables);
    Put32(out, 31, l.buckets);
    Put32(out, 35, l.names);
    Put32(out, 55, l.rpcs);
    for (size_t i = 0; i < d.categories.size(); ++i) {
        const Category& c = d.categories[i];
        const uint32_t r = l.categories + 10 * static_cast<uint32_t>(i);
        Put8(out, r + 0, c.limit);
        // A behaviour of 5 is stored as 0x28; a value above 7 loses its upper bits rather than
        // reaching bits 6 and 7.
        Put8(out, r + 5, (c.behaviour & 7u) << 3);
        Put16(out, r + 6, c.parent);
        Put8(out, r + 8, c.volume);
        Put8(out, r + 9, c.flags);
    }
    for (size_t i = 0; i < d.variables.size(); ++i) {
        // The float's bits go in big-endian straight after the flags byte: 1.0 is 3F 80 00 00 at
        // +1 to +4.
        Put32(out, l.variables + 13 * static_cast<uint32_t>(i) + 1, std::bit_cast<uint32_t>(d.variables[i].initial));
        Put8(out, l.variables + 13 * static_cast<uint32_t>(i), d.variables[i].flags);
    }
    // Each bucket's chain, newest name first.
    for (uint32_t b = 0; b < d.buckets; ++b) Put16(out, l.buckets + 2 * b, 0xFFFF);
    uint32_t text = l.texts;
    for (size_t i = 0; i < names.size(); ++i) {
        const uint32_t e = l.names + 6 * static_cast<uint32_t>(i);
        // With no buckets the remainder would divide by zero; such names get no chain and a link
        // of 0xFFFF.
        const uint32_t bucket = d.buckets == 0 ? 0 : HashOf(names[i]) % d.buckets;
        Put32(out, e, text);
        if (d.buckets != 0) {
            // The old head must be read before the next line replaces it. If names 0 and 3 share a
            // bucket, it ends up holding 3, entry 3 links to 0 and entry 0 to 0xFFFF.
            Put16(out, e + 4, static_cast<uint32_t>(out[l.buckets + 2 * bucket]) << 8 | out[l.buckets + 2 * bucket + 1]);
            Put16(out, l.buckets + 2 * bucket, static_cast<uint32_t>(i));
        } else {
            Put16(out, e + 4, 0xFFFF);
        }
        for (const char c : names[i]) out[text++] = static_cast<uint8_t>(c);
        out[text++] = 0;
    }
    at = l.rpcs;
    for (const Rpc& r : d.rpcs) {
        Put8(out, at + 2, r.points);
        Put16(out, at + 3, r.kind);
        // The points hold a pattern that starts again at 0xA0 in each record, not meaningful curve
        // data.
        for (uint32_t k = 0; k < 9u * r.points; ++k) out[at + 5 + k] = static_cast<uint8_t>(0xA0 + k);
        at += 5 + 9u * r.points;
    }
    if (layout_out) *layout_out = l;
    return out;
}

// The layout returned holds offsets within the file, so a caller adds the address to reach a
// table.
Layout Write(const GuestImage& image, uint32_t address, const Description& description) {
    Layout layout{};
    const std::vector<uint8_t> bytes = Build(description, &layout);
    // Byte by byte, so that a file may end at 2^32 or wrap past it.
    for (size_t i = 0; i < bytes.size(); ++i) image.Write<uint8_t>(address + static_cast<uint32_t>(i), bytes[i]);
    return layout;
}

void WriteSettingsClassTable(const GuestImage& image) {
    namespace xs = ::xact::settings;
    namespace xfn = ::xact::fn;
    const std::pair<uint32_t, uint32_t> slots[] = {
        {xs::kSlotCategoryRecord, xfn::kSettingsGetCategoryRecord},
        {xs::kSlotVariableRecord, xfn::kSettingsGetVariableRecord},
        {xs::kSlotParentCategory, xfn::kSettingsGetParentCategory},
        {xs::kSlotVolumeByte, xfn::kSettingsGetVolumeByte},
        {xs::kSlotCategoryFlag, xfn::kSettingsGetCategoryFlag},
        {xs::kSlotBuffer, xfn::kSettingsGetBuffer},
        {xs::kSlotNameBuckets, xfn::kSettingsGetNameBuckets},
    };
    // A slot holds a guest function address, and the lookup table ties that same address to a host
    // function; a call through the class table needs both.
    for (const auto& [slot, function] : slots) image.Write<uint32_t>(xs::kClassTable + slot, function);
    image.PlaceInLookupTable(xfn::kSettingsGetBuffer, &sub_825C2200);
    image.PlaceInLookupTable(xfn::kSettingsGetNameBuckets, &sub_825C2208);
    image.PlaceInLookupTable(xfn::kSettingsGetCategoryRecord, &sub_825C23C8);
    image.PlaceInLookupTable(xfn::kSettingsGetVariableRecord, &sub_825C2428);
    image.PlaceInLookupTable(xfn::kSettingsGetParentCategory, &sub_825C24E8);
    image.PlaceInLookupTable(xfn::kSettingsGetVolumeByte, &sub_825C2518);
    image.PlaceInLookupTable(xfn::kSettingsGetCategoryFlag, &sub_825C2618);
}

void ConstructSettings(const GuestImage& image, uint32_t settings, uint32_t engine, uint32_t buffer) {
    // Held off while the constructor runs, so the object is built by the translated code whatever
    // the suite has set.
    test_support::ScopedSwitch off(FLAGS_native_xact_storage_(), false);
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = settings;
    ctx.r4 = engine;
    sub_825C21B0(ctx, image.base());
    // Stored after the constructor has run, so nothing it writes to the object can replace the
    // buffer.
    image.Write<uint32_t>(settings + ::xact::settings::kBuffer, buffer);
}

}  // namespace test_support::xact_file
