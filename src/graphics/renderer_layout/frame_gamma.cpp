/*
 * Maps a colour channel through one of two 256-entry tables and works out how many compute groups
 * cover a frame. The setting's text picks a table by pointer, with null standing for no gamma, and
 * FrameGammaOutput then blends the two entries nearest to the value. The tables are compile-time
 * constants and no function keeps state, so the pointers and references handed out stay valid for
 * the whole program and are not the caller's to free.
 */
#include "graphics/renderer_layout/frame_gamma.h"

#include <algorithm>
#include <cmath>

#include "base/log.h"

namespace native {
namespace {

// The console's tables, 16 entries a row.
// clang-format off
constexpr FrameGammaTable kHdtv = {
    0, 1, 3, 4, 6, 7, 8, 10, 11, 13, 14, 15, 17, 18, 20, 22,
    24, 26, 28, 30, 32, 34, 37, 39, 42, 45, 47, 50, 53, 56, 59, 63,
    66, 70, 73, 77, 81, 85, 89, 93, 97, 101, 105, 109, 113, 117, 121, 125,
    129, 133, 137, 141, 145, 149, 153, 157, 161, 165, 169, 173, 177, 181, 185, 189,
    193, 197, 201, 206, 210, 214, 218, 222, 226, 230, 234, 238, 242, 247, 251, 255,
    259, 263, 267, 271, 276, 281, 285, 289, 293, 297, 302, 306, 310, 314, 318, 322,
    327, 331, 335, 339, 343, 348, 352, 356, 360, 364, 369, 373, 377, 381, 386, 390,
    394, 398, 403, 407, 411, 415, 420, 424, 428, 432, 437, 441, 445, 449, 454, 458,
    462, 466, 471, 475, 479, 484, 488, 492, 496, 501, 505, 509, 514, 518, 522, 527,
    531, 535, 539, 544, 548, 552, 557, 561, 565, 570, 574, 578, 583, 587, 591, 596,
    600, 604, 609, 613, 618, 622, 626, 631, 635, 639, 645, 649, 654, 658, 662, 667,
    671, 675, 680, 684, 689, 693, 697, 702, 706, 710, 715, 719, 724, 728, 732, 737,
    741, 746, 750, 754, 759, 763, 768, 772, 777, 781, 785, 790, 794, 799, 803, 808,
    812, 816, 821, 825, 830, 834, 839, 843, 847, 852, 856, 861, 865, 870, 874, 879,
    883, 888, 892, 896, 901, 905, 910, 914, 919, 923, 928, 932, 937, 941, 946, 950,
    955, 959, 963, 968, 972, 977, 981, 986, 990, 995, 999, 1004, 1008, 1013, 1017, 1023,
};

// Far steeper at the dark end than the table above: level 1 already gives 27 of 1023 here and 1
// there.
constexpr FrameGammaTable kPower = {
    0, 27, 36, 44, 50, 55, 60, 64, 68, 72, 75, 79, 82, 85, 89, 92,
    96, 99, 103, 106, 109, 113, 116, 120, 123, 127, 130, 134, 137, 141, 145, 148,
    152, 155, 159, 162, 166, 169, 173, 177, 180, 184, 187, 191, 195, 198, 202, 206,
    209, 213, 217, 220, 224, 227, 231, 235, 238, 242, 246, 250, 253, 257, 261, 264,
    268, 272, 275, 279, 283, 287, 290, 294, 298, 302, 305, 309, 313, 317, 320, 324,
    328, 332, 335, 339, 343, 348, 351, 355, 359, 363, 367, 370, 374, 378, 382, 386,
    389, 393, 397, 401, 405, 408, 412, 416, 420, 424, 428, 431, 435, 439, 443, 447,
    451, 455, 458, 462, 466, 470, 474, 478, 482, 485, 489, 493, 497, 501, 505, 509,
    513, 517, 520, 524, 528, 532, 536, 540, 544, 548, 552, 556, 560, 563, 567, 571,
    575, 579, 583, 587, 591, 595, 599, 603, 607, 611, 615, 618, 622, 626, 630, 634,
    638, 642, 646, 650, 654, 658, 662, 666, 670, 674, 679, 683, 687, 691, 695, 699,
    703, 707, 711, 715, 719, 723, 727, 731, 735, 739, 743, 747, 751, 755, 759, 763,
    767, 771, 775, 779, 783, 787, 791, 795, 799, 803, 807, 811, 815, 819, 823, 827,
    831, 835, 839, 843, 847, 851, 855, 859, 863, 867, 871, 875, 879, 883, 888, 892,
    896, 900, 904, 908, 912, 916, 920, 924, 928, 932, 936, 940, 944, 948, 953, 957,
    961, 965, 969, 973, 977, 981, 985, 989, 993, 997, 1002, 1006, 1010, 1014, 1018, 1023,
};

// clang-format on

}  // namespace

const FrameGammaTable& HdtvGammaTable() { return kHdtv; }
const FrameGammaTable& PowerGammaTable() { return kPower; }

const FrameGammaTable* ChooseFrameGamma(std::string_view setting) {
    if (setting == "off") return nullptr;
    if (setting == "hdtv") return &kHdtv;
    if (setting == "power") return &kPower;
    base::Log(base::LogLevel::kWarning, "native renderer: --xbox_gamma={}: not off, hdtv or power; off", setting);
    return nullptr;
}

// Worked through kHdtv with 0.5: f is 127.5, so i is 127, j is 128 and a is 0.5; the entries 458
// and 462 mix to 460, and 460 / 1023 is about 0.45.
float FrameGammaOutput(const FrameGammaTable& table, float value) {
    // NaN reads as 0, as the clamp below would give for any value under 0.
    const float clamped = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
    const float f = clamped * 255.0f;
    // The clamp keeps f within 0 to 255, so i is a valid index. NaN has to be caught before it,
    // because std::clamp hands NaN on and converting that to an integer is undefined.
    const auto i = static_cast<uint32_t>(f);
    // A value of 1 gives i = 255, whose neighbour would lie past the table's end. With j held at
    // 255 the result is 1023 / 1023, exactly 1.
    const uint32_t j = std::min(i + 1, kFrameGammaEntries - 1);
    const float a = f - static_cast<float>(i);
    const float mixed = static_cast<float>(table[i]) * (1.0f - a) + static_cast<float>(table[j]) * a;
    return mixed / 1023.0f;
}

// Rounds up so that a partly filled group still covers the right and bottom edges: 1280 x 720
// gives 160 x 90, and a width of 1281 gives 161. The 64-bit group side widens the sum, so a width
// near 2^32 does not wrap.
Extent GammaDispatchGroups(Extent frame) {
    constexpr uint64_t kGroupSide = 8;
    return {static_cast<uint32_t>((frame.width + kGroupSide - 1) / kGroupSide),
            static_cast<uint32_t>((frame.height + kGroupSide - 1) / kGroupSide)};
}

}  // namespace native
