// The screen object's two trees in guest memory for tests: the same
// operations run either through the translated functions or natively, a host
// walk that reads a tree back, and the red-black rules checked on it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kivo/ppc_context.h"
#include "screen_objects/uv_trees.h"
#include "support/guest_image.h"

namespace screen_objects_test {

enum class Form { kTranslated, kNative };
const char* FormName(Form form);

// Where the fixtures keep their records.
inline constexpr uint32_t kColumn = test_support::kScratch + 0x100;
inline constexpr uint32_t kMap = test_support::kScratch + 0x200;
inline constexpr uint32_t kTemporary = test_support::kScratch + 0x280;
inline constexpr uint32_t kElement = test_support::kScratch + 0x300;
inline constexpr uint32_t kOut = test_support::kScratch + 0x400;

// The trees' operations in one form over one guest memory.
class Trees {
public:
    Trees(Form form, uint8_t* base) : form_(form), base_(base) {}

    uint32_t ConstructColumn(uint32_t column);
    uint32_t ConstructMap(uint32_t map);
    std::optional<screen_objects::Inserted> InsertColumn(uint32_t column, double key, float u, float v);
    // A map entry whose column holds the one entry (qy -> (u, v)), built
    // and destroyed in a temporary column as the screen object does.
    std::optional<screen_objects::Inserted> InsertMap(uint32_t map, double key, double qy, float u, float v);
    screen_objects::Iterator FindColumn(uint32_t column, double key);
    screen_objects::Iterator FindMap(uint32_t map, double key);
    void CopyColumn(uint32_t destination, uint32_t source);
    void RotateLeftColumn(uint32_t column, uint32_t node);
    screen_objects::Destroyed DestroyColumn(uint32_t column);
    screen_objects::Destroyed DestroyMap(uint32_t map);

private:
    PPCContext Context() const;
    std::optional<screen_objects::Inserted> ReadInserted(uint64_t r3) const;

    Form form_;
    uint8_t* base_;
};

// A node as read back: its key and its children's indices in the walk.
struct NodeView {
    uint32_t address;
    double key;
    uint8_t colour;
};

// The tree's elements in order; failures of the red-black and link rules
// appended to `faults`.
std::vector<NodeView> Walk(const uint8_t* base, uint32_t tree, uint32_t colour_offset, std::vector<std::string>& faults);

double Key(const test_support::GuestImage& image, uint32_t node);

}  // namespace screen_objects_test
