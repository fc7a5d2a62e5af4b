/*
 * Runs each tree operation either by calling the native function or by loading a fresh context's
 * registers and calling the translated one, so a test can put both forms through the same steps.
 * Translated insertions and finds write their answer to guest memory, from where it is read back
 * into the host type. The insertions build their arguments in fixed scratch records, so operations
 * on one memory must not overlap. Walk reads a finished tree into a host vector and records each
 * broken rule as text instead of stopping.
 */
#include "tree_fixture.h"

#include <bit>
#include <cmath>

#include "qel_pch.h"
#include "records/screen_objects.h"

namespace screen_objects_test {
namespace {

namespace so = screen_objects;

uint32_t Load(const uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }
double LoadKey(const uint8_t* base, uint32_t address) {
    return std::bit_cast<double>(guest::load_be<uint64_t>(base, address));
}

// An element is 16 bytes: the double key, then u at +8 and v at +12.
void WriteColumnElement(uint8_t* base, uint32_t at, double key, float u, float v) {
    guest::store_be<uint64_t>(base, at, std::bit_cast<uint64_t>(key));
    guest::store_be<uint32_t>(base, at + 8, std::bit_cast<uint32_t>(u));
    guest::store_be<uint32_t>(base, at + 12, std::bit_cast<uint32_t>(v));
}

}  // namespace

const char* FormName(Form form) { return form == Form::kTranslated ? "Translated" : "Native"; }

PPCContext Trees::Context() const { return test_support::MakeContext(); }

// A zero in the low half of r3 means there is no result. Otherwise it is the address of a record
// with the iterator's two words at +0 and +4 and the inserted flag as a byte at +8.
std::optional<so::Inserted> Trees::ReadInserted(uint64_t r3) const {
    if (static_cast<uint32_t>(r3) == 0) return std::nullopt;
    const uint32_t out = static_cast<uint32_t>(r3);
    return so::Inserted{{Load(base_, out), Load(base_, out + 4)}, guest::load_be<uint8_t>(base_, out + 8) != 0};
}

uint32_t Trees::ConstructColumn(uint32_t column) {
    if (form_ == Form::kNative) return *so::ColumnConstruct(base_, column);
    PPCContext ctx = Context();
    ctx.r3 = column;
    __imp__sub_82130140(ctx, base_);
    return static_cast<uint32_t>(ctx.r3);
}

uint32_t Trees::ConstructMap(uint32_t map) {
    if (form_ == Form::kNative) return *so::MapConstruct(base_, map);
    PPCContext ctx = Context();
    ctx.r3 = map;
    __imp__sub_82130198(ctx, base_);
    return static_cast<uint32_t>(ctx.r3);
}

std::optional<so::Inserted> Trees::InsertColumn(uint32_t column, double key, float u, float v) {
    WriteColumnElement(base_, kElement, key, u, v);
    if (form_ == Form::kNative) return so::ColumnInsertUnique(base_, column, kElement);
    PPCContext ctx = Context();
    ctx.r3 = kOut;
    ctx.r4 = column;
    ctx.r5 = kElement;
    __imp__sub_82131CB8(ctx, base_);
    return ReadInserted(ctx.r3);
}

std::optional<so::Inserted> Trees::InsertMap(uint32_t map, double key, double qy, float u, float v) {
    // The pair lies 0x40 past kElement because InsertColumn below writes its own 16-byte element
    // there.
    constexpr uint32_t kPair = kElement + 0x40;
    ConstructColumn(kTemporary);
    InsertColumn(kTemporary, qy, u, v);
    guest::store_be<uint64_t>(base_, kPair, std::bit_cast<uint64_t>(key));
    // Copies the container's words, not its nodes, so the pair's column shares its head with
    // kTemporary. Only kTemporary is destroyed afterwards; destroying both would free the same
    // nodes twice.
    for (uint32_t k = 0; k < so::container::kSize; k += 4)
        guest::store_be<uint32_t>(base_, kPair + 8 + k, Load(base_, kTemporary + k));
    std::optional<so::Inserted> result;
    if (form_ == Form::kNative) {
        result = so::MapInsertUnique(base_, map, kPair);
    } else {
        PPCContext ctx = Context();
        ctx.r3 = kOut;
        ctx.r4 = map;
        ctx.r5 = kPair;
        __imp__sub_821321F8(ctx, base_);
        result = ReadInserted(ctx.r3);
    }
    // Must follow the insertion, which still reads the shared nodes through the pair.
    DestroyColumn(kTemporary);
    return result;
}

so::Iterator Trees::FindColumn(uint32_t column, double key) {
    if (form_ == Form::kNative) return so::ColumnFind(base_, column, key);
    PPCContext ctx = Context();
    ctx.r3 = kOut;
    ctx.r4 = column;
    // The key travels in a floating-point register, so unlike the insertions a find needs no
    // element in memory.
    ctx.f1 = key;
    __imp__sub_821301F0(ctx, base_);
    return {Load(base_, kOut), Load(base_, kOut + 4)};
}

so::Iterator Trees::FindMap(uint32_t map, double key) {
    if (form_ == Form::kNative) return so::MapFind(base_, map, key);
    PPCContext ctx = Context();
    ctx.r3 = kOut;
    ctx.r4 = map;
    ctx.f1 = key;
    __imp__sub_82130290(ctx, base_);
    return {Load(base_, kOut), Load(base_, kOut + 4)};
}

void Trees::CopyColumn(uint32_t destination, uint32_t source) {
    if (form_ == Form::kNative) return so::ColumnCopy(base_, destination, source);
    PPCContext ctx = Context();
    ctx.r3 = destination;
    ctx.r4 = source;
    __imp__sub_82130088(ctx, base_);
}

void Trees::RotateLeftColumn(uint32_t column, uint32_t node) {
    if (form_ == Form::kNative) return so::ColumnRotateLeft(base_, column, node);
    PPCContext ctx = Context();
    ctx.r3 = column;
    ctx.r4 = node;
    __imp__sub_8212F920(ctx, base_);
}

so::Destroyed Trees::DestroyColumn(uint32_t column) {
    if (form_ == Form::kNative) return so::ColumnDestroy(base_, column);
    PPCContext ctx = Context();
    ctx.r3 = column;
    __imp__sub_82131EE0(ctx, base_);
    // The translated function leaves its two results in r3 and r4, and the second counts only as
    // zero or not zero.
    return {static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4) != 0};
}

so::Destroyed Trees::DestroyMap(uint32_t map) {
    if (form_ == Form::kNative) return so::MapDestroy(base_, map);
    PPCContext ctx = Context();
    ctx.r3 = map;
    __imp__sub_82132F58(ctx, base_);
    return {static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4) != 0};
}

namespace {

// The black height of x's subtree, checking order, parents and colours.
int CheckSubtree(const uint8_t* base, uint32_t head, uint32_t x, uint32_t parent, uint32_t colour_offset,
                 std::vector<NodeView>& out, std::vector<std::string>& faults, int depth) {
    // The head node stands in for every missing child and counts as one black level.
    if (x == head) return 1;
    // A valid red-black tree of n nodes is at most 2 * log2(n + 1) deep, so 64 levels are more
    // than 32-bit guest memory can fill. The limit also ends the descent when links form a loop.
    if (depth > 64) {
        faults.push_back("the tree is deeper than 64 (a cycle?)");
        return 0;
    }
    if (Load(base, x + so::node::kParent) != parent) faults.push_back("a parent link is wrong");
    const uint8_t colour = guest::load_be<uint8_t>(base, x + colour_offset);
    const uint32_t left = Load(base, x + so::node::kLeft), right = Load(base, x + so::node::kRight);
    if (colour == so::node::kRed) {
        for (uint32_t child : {left, right}) {
            if (child != head && guest::load_be<uint8_t>(base, child + colour_offset) == so::node::kRed)
                faults.push_back("a red node has a red child");
        }
    }
    // The node is recorded between its two subtrees, which puts the output in key order if the
    // tree is well formed.
    const int lh = CheckSubtree(base, head, left, x, colour_offset, out, faults, depth + 1);
    out.push_back({x, LoadKey(base, x + so::node::kKey), colour});
    const int rh = CheckSubtree(base, head, right, x, colour_offset, out, faults, depth + 1);
    if (lh != rh) faults.push_back("the black heights differ");
    // A black node whose children are both the head returns 1 + 1 = 2, a red one returns 1. After
    // a mismatch the left height is passed up.
    return lh + (colour == so::node::kBlack ? 1 : 0);
}

}  // namespace

std::vector<NodeView> Walk(const uint8_t* base, uint32_t tree, uint32_t colour_offset, std::vector<std::string>& faults) {
    std::vector<NodeView> out;
    const uint32_t head = Load(base, tree + so::container::kHead);
    // The head's parent link names the root, and its left and right links name the first and last
    // nodes. In an empty tree all three point back to the head.
    const uint32_t root = Load(base, head + so::node::kParent);
    if (guest::load_be<uint8_t>(base, head + colour_offset) != so::node::kBlack) faults.push_back("the head is not black");
    if (root != head && guest::load_be<uint8_t>(base, root + colour_offset) != so::node::kBlack)
        faults.push_back("the root is not black");
    CheckSubtree(base, head, root, head, colour_offset, out, faults, 0);
    // The negated comparison also reports equal keys and NaNs, which a test for falling keys would
    // miss.
    for (size_t i = 1; i < out.size(); ++i)
        if (!(out[i - 1].key < out[i].key)) faults.push_back("the keys are not strictly rising");
    if (out.size() != Load(base, tree + so::container::kCount)) faults.push_back("the count is not the element count");
    const uint32_t leftmost = out.empty() ? head : out.front().address;
    const uint32_t rightmost = out.empty() ? head : out.back().address;
    if (Load(base, head + so::node::kLeft) != leftmost) faults.push_back("the head's left is not the leftmost");
    if (Load(base, head + so::node::kRight) != rightmost) faults.push_back("the head's right is not the rightmost");
    return out;
}

double Key(const test_support::GuestImage& image, uint32_t node) {
    return std::bit_cast<double>(image.Read<uint64_t>(node + so::node::kKey));
}

}  // namespace screen_objects_test
