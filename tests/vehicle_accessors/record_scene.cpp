/*
 * Fills one guest image with linked test records at the addresses the header fixes. Build runs a
 * collision half and then a race half, which write disjoint addresses and share nothing but the
 * image. Links between records are stored as 32-bit guest addresses, with 0 as the end of a chain.
 * Many other words carry their record index or offset in the low bits, so a read from the wrong
 * place gives a recognisable value. Within a half, order matters where a later write replaces one
 * word of a pattern a loop has just laid down.
 */
#include "record_scene.h"

#include <bit>
#include <initializer_list>
#include <utility>
#include <vector>

namespace record_scene {
namespace {

using test_support::GuestImage;

void Word(const GuestImage& image, uint32_t address, uint32_t value) { image.Write<uint32_t>(address, value); }
void Half(const GuestImage& image, uint32_t address, uint16_t value) { image.Write<uint16_t>(address, value); }

// Builds a chain of nodes (state, model id) into a list and returns the next
// free node address.
uint32_t BuildList(const GuestImage& image, uint32_t list, uint32_t nodes, int32_t count,
                   std::initializer_list<std::pair<uint32_t, uint32_t>> states_and_ids) {
    // Zero in previous means that no node has been placed yet, so the node area must not start at
    // address 0.
    uint32_t node = nodes;
    uint32_t previous = 0;
    for (const auto& [state, id] : states_and_ids) {
        if (previous == 0) {
            Word(image, list + 0, node);
        } else {
            Word(image, previous + 8, node);
        }
        // The tag carries the low half of the node's own address: a node at 0x40510040 gets
        // 0xC0DE0040.
        Word(image, node + 0, 0xC0DE0000u | (node & 0xFFFF));
        // The link starts as 0 and is replaced only when a successor follows, which leaves the
        // last node terminated.
        Word(image, node + 8, 0);
        Word(image, node + 16, state);
        Word(image, node + 32, id);
        previous = node;
        node += 0x40;
    }
    // With no nodes the loop writes no head, so it is cleared here instead of keeping what the
    // image held.
    if (states_and_ids.size() == 0) Word(image, list + 0, 0);
    Word(image, list + 4, 0x44440000u | (list & 0xFFFF));
    // The count comes from the caller and is not checked against the number of nodes, so each call
    // must keep the two in step.
    Word(image, list + 8, static_cast<uint32_t>(count));
    return node;
}

void BuildCollision(const GuestImage& image) {
    Word(image, kWorldPointer, kWorld);
    Word(image, kWorld + 8, 0x82345678u);
    Word(image, kWorld + 44, kContactCapacity);
    Word(image, kWorld + 48, kContacts);
    Word(image, kWorld + 52, kContactsInUse);
    Word(image, kWorld + 60, 0xA0000060u);
    Word(image, kWorld + 64, 0xB0000064u);
    Word(image, kWorld + 68, 0xC0000068u);
    Word(image, kGlobal78, 0x11111178u);
    Word(image, kGlobal7C, 0x2222217Cu);

    // The list: head -> 0 <-> 1 <-> 2 <-> 3.
    Word(image, kHead, Object(0));
    Word(image, kEmptyHead, 0);
    for (uint32_t i = 0; i < 4; ++i) {
        const uint32_t o = Object(i);
        // +228 links forward and +232 back, so object 3 has no next and object 0 no previous.
        Word(image, o + 228, i < 3 ? Object(i + 1) : 0);
        Word(image, o + 232, i > 0 ? Object(i - 1) : 0);
        for (uint32_t lane = 0; lane < 16; lane += 4) Word(image, o + 208 + lane, 0x20800000u + 0x100 * i + lane);
        Word(image, o + 224, 0x42E40000u + i);
        // Cleared for all four objects; 0 and 1 get their chains below, and 2 and 3 stay without
        // contacts.
        Word(image, o + 240, 0);
        Word(image, o + 252, 0x13572468u ^ i);
        Word(image, o + 256, 0x0F0F00F0u ^ i);
        Word(image, o + 260, 0xF000000Fu ^ i);
        Word(image, o + 264, 0x26400000u + i);
    }
    // kLoose is the address Object(4) would have, just past the loop's last object, so these
    // nonzero links are not overwritten.
    Word(image, kLoose + 228, 0x7777u);
    Word(image, kLoose + 232, 0x8888u);

    // Object 0's chain: contacts 0 -> 1 -> 2; object 1's: 3 -> 4.
    constexpr uint32_t kFlags[] = {0x00000001u, 0x01000100u, 0x80010000u, 0x00000000u, 0x7F000004u};
    // Kept as raw words so that each bit pattern reaches the image unchanged by any float
    // conversion.
    constexpr uint32_t kStrengths[] = {0x3F800000u, 0x00000001u, 0x7FC12345u, 0x80000000u, 0x7F800001u};
    for (uint32_t i = 0; i < 5; ++i) {
        const uint32_t c = Contact(i);
        Word(image, c + 0, Object(i < 3 ? 0 : 1));
        Word(image, c + 4, kFlags[i]);
        for (uint32_t lane = 0; lane < 16; lane += 4) Word(image, c + 16 + lane, 0x16000000u + 0x100 * i + lane);
        Word(image, c + 64, kStrengths[i]);
        // Contacts 2 and 4 end their chains, so contact 3 is reached only from object 1's head
        // word.
        Word(image, c + 68, (i == 2 || i == 4) ? 0 : Contact(i + 1));
    }
    Word(image, Object(0) + 240, Contact(0));
    Word(image, Object(1) + 240, Contact(3));

    Word(image, kObject344 + 16, 0x41800000u);
    Word(image, kObject344 + 20, 0x41A00000u);
    Word(image, kObject344 + 24, 0x41C00000u);
    Word(image, kObject344 + 28, 0x41E00000u);
    Half(image, kObject344 + 112, 0xBEEF);
    Half(image, kObject344 + 114, 0x1234);
    for (uint32_t lane = 0; lane < 16; lane += 4) Word(image, kVector + lane, 0x7EC70000u + lane);
    for (uint32_t offset = 0; offset < 80; offset += 4) Word(image, kRecord68 + offset, 0x68000000u + offset);
}

void BuildRace(const GuestImage& image) {
    Word(image, kRaceDataPointer, kRaceData);
    Word(image, kRaceData + 32, 0x32323232u);
    Word(image, kRaceData + 366104, 0x59618000u);
    Word(image, kRaceData + 366108, 0x5961C000u);
    for (uint32_t i = 0; i < 93; ++i) Word(image, kCarEntries + 3936 * i + 3912, IdOfEntry(i));
    // This must follow the loop. It also removes entry 60's own id, 0x52A4, so no entry holds that
    // one any more.
    Word(image, kCarEntries + 3936 * 60 + 3912, IdOfEntry(57));  // a second holder: the first one counts
    Word(image, kCarEntries + 3936 * 93 + 3912, kMissingId);     // just past the last entry: never read

    constexpr uint32_t kTypes[] = {0, 1, 2, 3, 4, 6, 5, 7, 2, 3};
    // Ten stages are built but kStageCount is 6, so stages 6 to 9 lie beyond the count the list
    // states.
    for (uint32_t k = 0; k < 10; ++k) {
        const uint32_t s = Stage(k);
        Word(image, s + 0, kTypes[k]);
        Word(image, s + 4, 0x04000000u + k);
        for (uint32_t lane = 0; lane < 16; lane += 4) Word(image, s + 24 + lane, 0x24000000u + 0x100 * k + lane);
        for (uint32_t j = 0; j < 4; ++j) {
            // Four slots of two words fill +44 to +75. Stage 4, slot 2 gets 0x42 at +60 and
            // 0xAB000402 at +64.
            Word(image, s + 44 + 8 * j, 0x10 * k + j);
            Word(image, s + 48 + 8 * j, 0xAB000000u | (k << 8) | j);
        }
        Word(image, s + 76, 0x76000000u + k);
    }
    // The current stage 3: slot 1 empty, an id behind it.
    Word(image, Stage(3) + 44, 0x31);
    // Replaces the 0x31 the loop put in slot 1; the slot's second word keeps its pattern,
    // 0xAB000301.
    Word(image, Stage(3) + 52, 0xFFFFFFFFu);
    Word(image, Stage(3) + 60, 0x33);
    Word(image, Stage(3) + 68, 0x34);
    Word(image, kStages + 800, kStageCount);
    Word(image, kStages + 804, kCurrentStage);
    Word(image, kStages + 808, 0x80808080u);

    // 77 records of 3936 bytes end at 303072, exactly where the count sits. Only the first and
    // last word of each are marked.
    for (uint32_t r = 0; r < 77; ++r) {
        Word(image, kRecords + 3936 * r, 0xEC000000u + r);
        Word(image, kRecords + 3936 * r + 3932, 0xED000000u + r);
    }
    Word(image, kRecords + 303072, kRecordCount);
    Word(image, kRecords + 303076, 0xAF7E4C00u);  // the word after the count
    for (uint32_t offset = 0; offset < 3936; offset += 4) Word(image, kSource + offset, 0x50000000u + offset);

    Word(image, kEntries + 0, 2);
    for (uint32_t offset = 4; offset < 4 + 972 * 4; offset += 4) Word(image, kEntries + offset, 0xE0000000u + offset);

    for (uint32_t k = 0; k < 5; ++k) {
        Half(image, kPairsFull + 4 * k, static_cast<uint16_t>(1 + 2 * k));
        Half(image, kPairsFull + 4 * k + 2, static_cast<uint16_t>(2 + 2 * k));
        Half(image, kPairsThree + 4 * k, k < 3 ? static_cast<uint16_t>(11 + 2 * k) : 0xFFFF);
        Half(image, kPairsThree + 4 * k + 2, k < 3 ? static_cast<uint16_t>(12 + 2 * k) : 0);
        Half(image, kPairsNone + 4 * k, 0xFFFF);
        Half(image, kPairsNone + 4 * k + 2, static_cast<uint16_t>(0xF00 + k));
    }
    // These halves fill the gap between kPairsThree, which ends at +20, and kPairsNone, so neither
    // array is disturbed.
    Half(image, kPairsNone - 4, 0xAAAA);
    Half(image, kPairsNone - 2, 0xBBBB);
    for (uint32_t offset = 0; offset < 32; offset += 4) Word(image, kOut + offset, 0x0C0C0C0Cu);

    // Pools: A kind 2 {3,3,0,3}; A kind 4 all claimed; A kind 5 empty;
    // B kind 1 {0,0}; B kind 7 the car models.
    uint32_t nodes = kNodes;
    nodes = BuildList(image, PoolA(2), nodes, 4, {{3, 1}, {3, 2}, {0, 3}, {3, 4}});
    nodes = BuildList(image, PoolA(4), nodes, 3, {{3, 1}, {3, 2}, {3, 3}});
    nodes = BuildList(image, PoolA(5), nodes, 0, {});
    nodes = BuildList(image, PoolB(1), nodes, 2, {{0, 5}, {0, 6}});
    nodes = BuildList(image, PoolB(7), nodes, 5, {{3, 0x77}, {0, 0x77}, {3, 0x88}, {3, 0x77}, {3, 0x77}});
    nodes = BuildList(image, kList, nodes, 4, {{1, 0}, {2, 0}, {3, 0}, {4, 0}});
    BuildList(image, kEmptyList, nodes, 0, {});

    for (uint32_t n = 0; n < 4; ++n) Word(image, kSaveTable + 4 * n, 0x5A5E0000u + n);
    // Entry 2 becomes a real record address and must be written after the loop that fills the
    // table.
    Word(image, kSaveTable + 8, kSaveRecord2);
}

}  // namespace

void Build(const GuestImage& image) {
    BuildCollision(image);
    BuildRace(image);
}

}  // namespace record_scene
