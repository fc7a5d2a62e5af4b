// The minimap's two marker shapes (the placement marker's and the racer
// marker's triangles), written down a second time by another hand, as plain
// data, so the shapes the minimap builds on first use can be checked against
// them triangle by triangle.
//
// Every point lies in the plane y = 0: its y is the title's zero (0x82000A34)
// and its w the title's one (0x82000A30). A point is given here as the guest
// addresses of the two title floats that hold its x and its z; kZ stands for
// the zero. Nothing here is computed: every address is a literal read off the
// tables, and a test reads the floats from whichever constant set it wrote.
#pragma once

#include <array>
#include <cstdint>

namespace test_support::minimap_shapes_second {

// The title floats the shapes are built from.
inline constexpr uint32_t kZ = 0x82000A34u;   // the zero (every y, and the 0 coordinates)
inline constexpr uint32_t kOne = 0x82000A30u; // every w

// Racer marker floats a0 .. a7.
inline constexpr uint32_t a0 = 0x820067BCu;
inline constexpr uint32_t a1 = 0x820067C0u;
inline constexpr uint32_t a2 = 0x820067C4u;
inline constexpr uint32_t a3 = 0x820067C8u;
inline constexpr uint32_t a4 = 0x820067CCu;
inline constexpr uint32_t a5 = 0x820067D0u;
inline constexpr uint32_t a6 = 0x820067D4u;
inline constexpr uint32_t a7 = 0x820067D8u;

// Placement marker floats c0 .. c10 (c10 sits apart from the others).
inline constexpr uint32_t c0 = 0x820067DCu;
inline constexpr uint32_t c1 = 0x820067E0u;
inline constexpr uint32_t c2 = 0x820067E4u;
inline constexpr uint32_t c3 = 0x820067E8u;
inline constexpr uint32_t c4 = 0x820067ECu;
inline constexpr uint32_t c5 = 0x820067F0u;
inline constexpr uint32_t c6 = 0x820067F4u;
inline constexpr uint32_t c7 = 0x820067F8u;
inline constexpr uint32_t c8 = 0x820067FCu;
inline constexpr uint32_t c9 = 0x82006800u;
inline constexpr uint32_t c10 = 0x82002C1Cu;

struct Point {
    uint32_t x;  // guest address of the float holding x
    uint32_t z;  // guest address of the float holding z
};

struct Triangle {
    std::array<Point, 3> points;
    bool marker_colour;  // false: black (0, 0, 0, 255) in all three vertices
};

// Where each table lives once filled, its guard word (bit 0) and the clean-up
// registered with atexit when it is filled.
inline constexpr uint32_t kShapeATable = 0x826C5520u;
inline constexpr uint32_t kShapeAGuard = 0x826C5670u;
inline constexpr uint32_t kShapeACleanUp = 0x825DAEF8u;
inline constexpr uint32_t kShapeBTable = 0x826C5680u;
inline constexpr uint32_t kShapeBGuard = 0x826C5AA0u;
inline constexpr uint32_t kShapeBCleanUp = 0x825DAF00u;
inline constexpr uint32_t kTriangleBytes = 48;  // three points of x, y, z, w

// The racer marker: 7 triangles, the first in the marker's colour.
inline constexpr std::array<Triangle, 7> kShapeA = {{
    {{{{a7, a6}, {a5, a6}, {kZ, a4}}}, true},   // 0
    {{{{a7, a6}, {a5, a6}, {a3, a2}}}, false},  // 1
    {{{{a3, a2}, {a1, a2}, {a7, a6}}}, false},  // 2
    {{{{a5, a6}, {kZ, a4}, {kZ, a0}}}, false},  // 3
    {{{{kZ, a0}, {a3, a2}, {a5, a6}}}, false},  // 4
    {{{{kZ, a4}, {a7, a6}, {a1, a2}}}, false},  // 5
    {{{{a1, a2}, {kZ, a0}, {kZ, a4}}}, false},  // 6
}};

// The placement marker: 22 triangles, the first six in the marker's colour.
inline constexpr std::array<Triangle, 22> kShapeB = {{
    {{{{c9, c8}, {c7, kZ}, {c9, c9}}}, true},     // 0
    {{{{c9, c9}, {kZ, c7}, {c9, c8}}}, true},     // 1
    {{{{c10, kZ}, {c8, c8}, {kZ, c10}}}, true},   // 2
    {{{{kZ, c10}, {c8, c9}, {c10, kZ}}}, true},   // 3
    {{{{kZ, c10}, {c9, c8}, {kZ, c7}}}, true},    // 4
    {{{{kZ, c7}, {c8, c9}, {kZ, c10}}}, true},    // 5
    {{{{c6, kZ}, {c5, c4}, {c8, c8}}}, false},    // 6
    {{{{c8, c8}, {c10, kZ}, {c6, kZ}}}, false},   // 7
    {{{{c5, c4}, {kZ, c6}, {kZ, c10}}}, false},   // 8
    {{{{kZ, c10}, {c8, c8}, {c5, c4}}}, false},   // 9
    {{{{kZ, c6}, {c3, c4}, {c9, c8}}}, false},    // 10
    {{{{c9, c8}, {kZ, c10}, {kZ, c6}}}, false},   // 11
    {{{{c3, c4}, {c2, kZ}, {c7, kZ}}}, false},    // 12
    {{{{c7, kZ}, {c9, c8}, {c3, c4}}}, false},    // 13
    {{{{c2, kZ}, {c3, c1}, {c9, c9}}}, false},    // 14
    {{{{c9, c9}, {c7, kZ}, {c2, kZ}}}, false},    // 15
    {{{{c3, c1}, {kZ, c0}, {kZ, c7}}}, false},    // 16
    {{{{kZ, c7}, {c9, c9}, {c3, c1}}}, false},    // 17
    {{{{kZ, c0}, {c5, c1}, {c8, c9}}}, false},    // 18
    {{{{c8, c9}, {kZ, c7}, {kZ, c0}}}, false},    // 19
    {{{{c5, c1}, {c6, kZ}, {c10, kZ}}}, false},   // 20
    {{{{c10, kZ}, {c8, c9}, {c5, c1}}}, false},   // 21
}};

// Black, the colour of the shapes' other triangles (R, G, B, A words).
inline constexpr std::array<uint32_t, 4> kBlack = {0, 0, 0, 255};

// The placement markers' colours: groups 0 to 2, and group 3.
inline constexpr std::array<uint32_t, 4> kPlacementColour = {168, 124, 255, 255};
inline constexpr std::array<uint32_t, 4> kPlacementColourGroup3 = {103, 252, 255, 255};

// The racer markers' colour table (0x826C5AB0, filled on first use behind
// bit 0 of 0x826C5B00, clean-up 0x825DAEF0): entry m is the colour of
// marker index m.
inline constexpr uint32_t kColourTable = 0x826C5AB0u;
inline constexpr uint32_t kColourTableGuard = 0x826C5B00u;
inline constexpr uint32_t kColourTableCleanUp = 0x825DAEF0u;
inline constexpr std::array<std::array<uint32_t, 4>, 5> kMarkerColour = {{
    {255, 241, 0, 255},   // 0
    {255, 66, 23, 255},   // 1
    {0, 255, 255, 255},   // 2
    {255, 80, 255, 255},  // 3
    {34, 172, 54, 255},   // 4
}};

}  // namespace test_support::minimap_shapes_second
