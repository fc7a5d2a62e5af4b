// The two ordered maps, one tree template over the two node shapes.
#include "screen_objects/uv_trees.h"

#include <bit>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "base/log.h"
#include "guest/byte_order.h"
#include "kivo/logging.h"
#include "memory/crt_allocators.h"
#include "records/screen_objects.h"

namespace screen_objects {
namespace {

namespace n = node;

uint32_t Load(const uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }
void Store(uint8_t* base, uint32_t address, uint32_t value) { guest::store_be<uint32_t>(base, address, value); }
uint8_t LoadByte(const uint8_t* base, uint32_t address) { return guest::load_be<uint8_t>(base, address); }
void StoreByte(uint8_t* base, uint32_t address, uint8_t value) { guest::store_be<uint8_t>(base, address, value); }
double LoadKey(const uint8_t* base, uint32_t address) {
    return std::bit_cast<double>(guest::load_be<uint64_t>(base, address));
}

template <class... Args>
[[noreturn]] void Fail(fmt::format_string<Args...> format, Args&&... args) {
    base::Log(base::LogLevel::kError, format, std::forward<Args>(args)...);
    kivo::FlushLogging();
    std::abort();
}

// What differs between the two node shapes: block size, the offsets of colour and marker, the
// entry limit and the names used in error lines. kMap tells EraseSubtree whether a node owns a
// column.
struct ColumnShape {
    static constexpr uint32_t kSize = column_node::kSize;
    static constexpr uint32_t kColour = column_node::kColour;
    static constexpr uint32_t kMarker = column_node::kMarker;
    static constexpr uint32_t kLimit = column_node::kLimit;
    static constexpr std::string_view kNewHead = "UvColumn::NewHead";
    static constexpr std::string_view kNewNode = "UvColumn::NewNode";
    static constexpr std::string_view kErase = "UvColumn::EraseSubtree";
    static constexpr std::string_view kDestroy = "UvColumn::~UvColumn";
    static constexpr bool kMap = false;
};

struct MapShape {
    static constexpr uint32_t kSize = map_node::kSize;
    static constexpr uint32_t kColour = map_node::kColour;
    static constexpr uint32_t kMarker = map_node::kMarker;
    static constexpr uint32_t kLimit = map_node::kLimit;
    static constexpr std::string_view kNewHead = "UvMap::NewHead";
    static constexpr std::string_view kNewNode = "UvMap::Insert";
    static constexpr std::string_view kErase = "UvMap::EraseSubtree";
    static constexpr std::string_view kDestroy = "UvMap::~UvMap";
    static constexpr bool kMap = true;
};

// A red-black tree kept in guest memory, reached through a container of a head address and a
// count. The head is a node without an entry: its parent link is the root, its left link the
// smallest node, its right link the largest, and it stands for every missing child. In an empty
// tree all three point at the head itself.
template <class Shape>
struct Tree {
    static uint32_t Allocate(uint8_t* base, std::string_view label) {
        const auto block = memory::crt::OperatorNew(base, Shape::kSize);
        if (!block || *block == 0) Fail("{}: operator new refused a node after its checks", label);
        return *block;
    }

    static void Free(uint32_t block, std::string_view label) {
        if (!memory::crt::OperatorDelete(block))
Fail("{}: operator delete refused {:08X}", label, block);
    }

    static uint32_t Head(const uint8_t* base, uint32_t tree) { return Load(base, tree + container::kHead); }
    static uint8_t Colour(const uint8_t* base, uint32_t x) { return LoadByte(base, x + Shape::kColour); }
    static void SetColour(uint8_t* base, uint32_t x, uint8_t colour) { StoreByte(base, x + Shape::kColour, colour); }

    // Makes only the bare block; it can't serve as a tree until Construct points the links at the
    // head and sets its marker.
    static uint32_t NewHead(uint8_t* base) {
        const uint32_t head = Allocate(base, Shape::kNewHead);
        // Each link only where its own address is not 0, as the title stores them.
        if (head + n::kLeft != 0) Store(base, head + n::kLeft, 0);
        if (head + n::kParent != 0) Store(base, head + n::kParent, 0);
        if (head + n::kRight != 0) Store(base, head + n::kRight, 0);
        // Black matters: the insert's fix-up stops at the root because the root's parent, the
        // head, is not red, and a missing uncle counts as black.
        StoreByte(base, head + Shape::kColour, n::kBlack);
        StoreByte(base, head + Shape::kMarker, 0);
        return head;
    }

    static uint32_t Construct(uint8_t* base, uint32_t tree) {
        const uint32_t head = NewHead(base);
        Store(base, tree + container::kHead, head);
        // The marker tells the head from entry nodes, which carry 0; ColumnCopySubtree stops on
        // it.
        StoreByte(base, head + Shape::kMarker, 1);
        Store(base, head + n::kParent, head);
        Store(base, head + n::kLeft, head);
        Store(base, head + n::kRight, head);
        Store(base, tree + container::kCount, 0);
        return head;
    }

    // x's child on the `far` side comes up; x goes down on its `near` side.
    static void Rotate(uint8_t* base, uint32_t tree, uint32_t x, uint32_t near, uint32_t far) {
        const uint32_t head = Head(base, tree);
        const uint32_t y = Load(base, x + far);
        // Read before y's near link is overwritten. Example with near left: x = 10 has right child
        // 20, whose left child is 15; afterwards 20 is on top, 10 is its left child and 15 is 10's
        // right child.
        const uint32_t inner = Load(base, y + near);
        Store(base, x + far, inner);
        // The head's parent link holds the root, so a missing inner child must not be given a
        // parent.
        if (inner != head) Store(base, inner + n::kParent, x);
        const uint32_t parent = Load(base, x + n::kParent);
        Store(base, y + n::kParent, parent);
        if (x == Load(base, head + n::kParent)) {
            Store(base, head + n::kParent, y);
        } else {
            Store(base, parent + (x == Load(base, parent + near) ? near : far), y);
        }
        Store(base, y + near, x);
        Store(base, x + n::kParent, y);
    }
    static void RotateLeft(uint8_t* base, uint32_t tree, uint32_t x) { Rotate(base, tree, x, n::kLeft, n::kRight); }
    static void RotateRight(uint8_t* base, uint32_t tree, uint32_t x) { Rotate(base, tree, x, n::kRight, n::kLeft); }

    // Finds the smallest key not below the wanted one, then checks that it is equal. With 10, 20
    // and 30, looking for 25 ends at 30, and 25 < 30 means no match, answered with the head. A NaN
    // compares false both times, so a filled tree answers it with its smallest node.
    static Iterator Find(const uint8_t* base, uint32_t tree, double key) {
        const uint32_t head = Head(base, tree);
        uint32_t candidate = head;
        for (uint32_t x = Load(base, head + n::kParent); x != head;) {
            if (key > LoadKey(base, x + n::kKey)) {
                x = Load(base, x + n::kRight);
            } else {  // key <= x's key, also for a NaN
                candidate = x;
                x = Load(base, x + n::kLeft);
            }
        }
        if (candidate == head || key < LoadKey(base, candidate + n::kKey)) return {tree, head};
        return {tree, candidate};
    }

    // The predecessor of y; nullopt where the title's iterator checks fail.
    static std::optional<uint32_t> Predecessor(const uint8_t* base, uint32_t tree, uint32_t y) {
        if (tree == 0) return std::nullopt;
        const uint32_t head = Head(base, tree);
        if (y == head) {
            const uint32_t rightmost = Load(base, head + n::kRight);
            if (rightmost == head) return std::nullopt;
            return rightmost;
        }
        uint32_t left = Load(base, y + n::kLeft);
        if (left != head) {
            while (Load(base, left + n::kRight) != head) left = Load(base, left + n::kRight);
            return left;
        }
        // Without a left subtree the predecessor is the first ancestor reached from a right child;
        // the smallest node has none and climbs to the head.
        uint32_t parent = Load(base, y + n::kParent);
        while (parent != head && y == Load(base, parent + n::kLeft)) {
            y = parent;
            parent = Load(base, parent + n::kParent);
        }
        if (y == head) return y;  // the title leaves the iterator as it was
        return parent;
    }

    static uint32_t NewNode(uint8_t* base, uint32_t tree, uint32_t y, uint32_t element);

    // Goes down to a free slot, rules out a duplicate, links a red node there and restores the
    // colours. It declines with nothing written; a duplicate gives the existing node and false.
    static std::optional<Inserted> InsertUnique(uint8_t* base, uint32_t tree, uint32_t element) {
        const double key = LoadKey(base, element);
        const uint32_t head = Head(base, tree);
        uint32_t y = head;
        bool left = true;
        for (uint32_t x = Load(base, head + n::kParent); x != head;) {
            y = x;
            // An equal key goes right, so a duplicate would be the node just before the free slot.
            left = key < LoadKey(base, x + n::kKey);
            x = Load(base, x + (left ? n::kLeft : n::kRight));
        }
        // A slot left of the smallest node has nothing before it and needs no duplicate test. An
        // empty tree skips it too, y and the head's left link both being the head.
        if (!(left && y == Load(base, head + n::kLeft))) {
            uint32_t where = y;
            if (left) {
                const auto before = Predecessor(base, tree, y);
                if (!before) return std::nullopt;
                where = *before;
            }
            // Example: with root 20 and children 10 and 30, another 20 goes right, then left of
            // 30. The node before 30 is 20, and 20 < 20 is false, so it is a duplicate.
            if (!(LoadKey(base, where + n::kKey) < key)) return Inserted{{tree, where}, false};
        }
        // Placed after the duplicate test, so a full tree still answers for a key it holds, and
        // before the first write, so a refusal leaves the tree as it was.
        if (Load(base, tree + container::kCount) >= Shape::kLimit || !CanAllocate(base)) return std::nullopt;

        const uint32_t x = NewNode(base, tree, y, element);
        Store(base, tree + container::kCount, Load(base, tree + container::kCount) + 1);
        if (y == head) {
            Store(base, head + n::kParent, x);
            Store(base, head + n::kLeft, x);
            Store(base, head + n::kRight, x);
        } else if (left) {
            Store(base, y + n::kLeft, x);
            // The head's left link has to follow when the new node is the smallest; the branch
            // below does the same for the largest.
            if (y == Load(base, head + n::kLeft)) Store(base, head + n::kLeft, x);
        } else {
            Store(base, y + n::kRight, x);
            if (y == Load(base, head + n::kRight)) Store(base, head + n::kRight, x);
        }

        uint32_t p = x;
        // Repairs a red node under a red parent. The root is black on entry, so a red parent is
        // not the root and the grandparent is a real node.
        while (Colour(base, Load(base, p + n::kParent)) == n::kRed) {
            uint32_t parent = Load(base, p + n::kParent);
            uint32_t grand = Load(base, parent + n::kParent);
            // The parent's side of the grandparent (near) and the other one
            // (far): the two arms of the fix-up mirror each other.
            const bool on_left = parent == Load(base, grand + n::kLeft);
            const uint32_t near = on_left ? n::kLeft : n::kRight, far = on_left ? n::kRight : n::kLeft;
            const uint32_t uncle = Load(base, grand + far);
            // Recolouring is enough here: the black count of each path stays the same, but the
            // grandparent, now red, may clash with its own parent, so the loop goes on from there.
            if (Colour(base, uncle) == n::kRed) {
                SetColour(base, parent, n::kBlack);
                SetColour(base, uncle, n::kBlack);
                SetColour(base, grand, n::kRed);
                p = grand;
                continue;
            }
            // An inner grandchild is first turned into an outer one, as the final rotation only
            // mends the outer case; p moves to the old parent, now the lower node.
            if (p == Load(base, parent + far)) {
                p = parent;
                Rotate(base, tree, p, near, far);
            }
            parent = Load(base, p + n::kParent);
            SetColour(base, parent, n::kBlack);
            grand = Load(base, parent + n::kParent);
            SetColour(base, grand, n::kRed);
            // The sides are swapped so that the grandparent goes down on its far side. Inserting
            // 10, 20, 30: 20 turns black, 10 red, and 20 comes up with 10 and 30 below it.
            Rotate(base, tree, grand, far, near);
        }
        // The recolouring can leave the root red, as when 40 goes in after 10, 20 and 30.
        SetColour(base, Load(base, Head(base, tree) + n::kParent), n::kBlack);
        return Inserted{{tree, x}, true};
    }

    // Recurses to the right and loops to the left, freeing nodes without relinking: the head's
    // links and the count are left for the caller to reset.
    static void EraseSubtree(uint8_t* base, uint32_t tree, uint32_t x) {
        const uint32_t head = Head(base, tree);
        while (x != head) {
            EraseSubtree(base, tree, Load(base, x + n::kRight));
            const uint32_t next = Load(base, x + n::kLeft);
            if constexpr (Shape::kMap) {
                // The column lives inside the node, so its own nodes and head must go first.
                const uint32_t column = x + map_node::kColumn;
                if (!ColumnDestroy(base, column).destroyed)
                    Fail("UvMap::EraseSubtree: a column at {:08X} not destroyed", column);
            }
            Free(x, Shape::kErase);
            x = next;
        }
    }

    static Destroyed Destroy(uint8_t* base, uint32_t tree) {
        // Address 0 is the one case answered as not destroyed; a failure further down ends the
        // process.
        if (tree == 0) return {0, false};
        uint32_t head = Head(base, tree);
        EraseSubtree(base, tree, Load(base, head + n::kParent));
        head = Head(base, tree);
        Store(base, head + n::kParent, head);
        Store(base, tree + container::kCount, 0);
        Store(base, head + n::kLeft, head);
        Store(base, head + n::kRight, head);
        Free(head, Shape::kDestroy);
        Store(base, tree + container::kHead, 0);
        Store(base, tree + container::kCount, 0);
        // The head is already freed: its address is an answer to pass on, not a node to read.
        return {head, true};
    }
};

using Column = Tree<ColumnShape>;
using Map = Tree<MapShape>;

void StoreLinks(uint8_t* base, uint32_t x, uint32_t left, uint32_t parent, uint32_t right) {
    Store(base, x + n::kLeft, left);
    Store(base, x + n::kParent, parent);
    Store(base, x + n::kRight, right);
}

template <>
uint32_t Column::NewNode(uint8_t* base, uint32_t tree, uint32_t y, uint32_t element) {
    const uint32_t head = Head(base, tree);
    // A new node is a red leaf: the head fills both child links, and red keeps the black counts
    // unchanged.
    return ColumnNewNode(base, tree, head, y, head, element, n::kRed);
}

template <>
uint32_t Map::NewNode(uint8_t* base, uint32_t tree, uint32_t y, uint32_t element) {
    const uint32_t head = Head(base, tree);
    const uint32_t x = Allocate(base, MapShape::kNewNode);
    StoreLinks(base, x, head, y, head);
    Store(base, x + n::kKey, Load(base, element));
    Store(base, x + n::kKey + 4, Load(base, element + 4));
    // ColumnCopy needs a constructed destination, whose head it reads. The copy has nodes of its
    // own, so the element's column can be destroyed afterwards.
    Column::Construct(base, x + map_node::kColumn);
    ColumnCopy(base, x + map_node::kColumn, element + map_node::kElementColumn);
    StoreByte(base, x + map_node::kColour, n::kRed);
    StoreByte(base, x + map_node::kMarker, 0);
    return x;
}

}  // namespace

bool CanAllocate(uint8_t* base) { return memory::crt::GetProcessHeap(base) != 0; }

uint32_t ColumnAllocateNodes(uint8_t* base, uint32_t) { return Column::Allocate(base, ColumnShape::kNewNode); }
uint32_t ColumnNewHead(uint8_t* base, uint32_t) { return Column::NewHead(base); }

std::optional<uint32_t> ColumnConstruct(uint8_t* base, uint32_t column) {
    if (!CanAllocate(base)) return std::nullopt;
    return Column::Construct(base, column);
}

uint32_t ColumnNewNode(uint8_t* base, uint32_t, uint32_t left, uint32_t parent, uint32_t right, uint32_t element,
                       uint8_t colour) {
    const uint32_t x = Column::Allocate(base, ColumnShape::kNewNode);
    StoreLinks(base, x, left, parent, right);
    for (uint32_t k = 0; k < column_node::kElementSize; k += 4) Store(base, x + n::kKey + k, Load(base, element + k));
    StoreByte(base, x + column_node::kColour, colour);
    StoreByte(base, x + column_node::kMarker, 0);
    return x;
}

// Copies shape and colours as they are, so no rebalancing is needed. A child missing in the source
// leads to the source's head, whose marker is set, and comes back as the destination's own head.
uint32_t ColumnCopySubtree(uint8_t* base, uint32_t column, uint32_t source, uint32_t parent) {
    const uint32_t head = Column::Head(base, column);
    uint32_t result = head;
    if (LoadByte(base, source + column_node::kMarker) == 0) {  // not the source tree's head
        const uint32_t x = ColumnNewNode(base, column, head, parent, head, source + n::kKey,
                                         LoadByte(base, source + column_node::kColour));
        if (LoadByte(base, head + column_node::kMarker) != 0) result = x;
        Store(base, x + n::kLeft, ColumnCopySubtree(base, column, Load(base, source + n::kLeft), x));
        Store(base, x + n::kRight, ColumnCopySubtree(base, column, Load(base, source + n::kRight), x));
    }
    return result;
}

// The destination must be a constructed, empty column: its root link is overwritten, and nodes it
// already held would not be freed.
void ColumnCopy(uint8_t* base, uint32_t destination, uint32_t source) {
    const uint32_t source_root = Load(base, Column::Head(base, source) + n::kParent);
    const uint32_t root = ColumnCopySubtree(base, destination, source_root, Column::Head(base, destination));
    const uint32_t head = Column::Head(base, destination);
    Store(base, head + n::kParent, root);
    Store(base, destination + container::kCount, Load(base, source + container::kCount));
    if (root == head) {
        Store(base, head + n::kLeft, head);
        Store(base, head + n::kRight, head);
        return;
    }
    // The recursive copy doesn't track the smallest and largest nodes, so they are found by
    // walking from the new root.
    uint32_t x = root;
    while (Load(base, x + n::kLeft) != head) x = Load(base, x + n::kLeft);
    Store(base, head + n::kLeft, x);
    x = root;
    while (Load(base, x + n::kRight) != head) x = Load(base, x + n::kRight);
    Store(base, head + n::kRight, x);
}

void ColumnRotateLeft(uint8_t* base, uint32_t column, uint32_t node) { Column::RotateLeft(base, column, node); }
void ColumnRotateRight(uint8_t* base, uint32_t column, uint32_t node) { Column::RotateRight(base, column, node); }
Iterator ColumnFind(const uint8_t* base, uint32_t column, double key) { return Column::Find(base, column, key); }
std::optional<Inserted> ColumnInsertUnique(uint8_t* base, uint32_t column, uint32_t element) {
    return Column::InsertUnique(base, column, element);
}
// The links into the subtree and the count stay as they were; ColumnDestroy is the call that
// disposes of a whole column.
void ColumnEraseSubtree(uint8_t* base, uint32_t column, uint32_t node) { Column::EraseSubtree(base, column, node); }
Destroyed ColumnDestroy(uint8_t* base, uint32_t column) { return Column::Destroy(base, column); }

uint32_t MapAllocateNodes(uint8_t* base, uint32_t) { return Map::Allocate(base, MapShape::kNewNode); }
uint32_t MapNewHead(uint8_t* base, uint32_t) { return Map::NewHead(base); }
std::optional<uint32_t> MapConstruct(uint8_t* base, uint32_t map) {
    if (!CanAllocate(base)) return std::nullopt;
    return Map::Construct(base, map);
}
void MapRotateLeft(uint8_t* base, uint32_t map, uint32_t node) { Map::RotateLeft(base, map, node); }
void MapRotateRight(uint8_t* base, uint32_t map, uint32_t node) { Map::RotateRight(base, map, node); }
Iterator MapFind(const uint8_t* base, uint32_t map, double key) { return Map::Find(base, map, key); }
std::optional<Inserted> MapInsertUnique(uint8_t* base, uint32_t map, uint32_t element) {
    return Map::InsertUnique(base, map, element);
}
void MapEraseSubtree(uint8_t* base, uint32_t map, uint32_t node) { Map::EraseSubtree(base, map, node); }
// Destroys each node's column on the way, through EraseSubtree.
Destroyed MapDestroy(uint8_t* base, uint32_t map) { return Map::Destroy(base, map); }

}  // namespace screen_objects
