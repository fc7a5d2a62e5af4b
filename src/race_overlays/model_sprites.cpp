// The native forms of the model sprite's set-up (model_sprites.h). Words
// are moved as words: a float copied or stored keeps its bits, NaNs
// included.
#include "race_overlays/model_sprites.h"

#include "race_overlays/guest_words.h"
#include "guest/once_log.h"
#include "race_overlays/once_lines.h"
#include "race_overlays/views.h"
#include "records/overlay_sprites.h"

namespace race_overlays {
namespace {

namespace os = overlay_sprites;
namespace ms = overlay_sprites::model_sprite;

// Every vector's and point's w word, in the translated order.
template <class Visit>
void ForEachVector(Visit visit) {
    for (const uint32_t v : ms::kVectors) visit(v);
    for (uint32_t j = 0; j < ms::kPointCount; ++j) visit(ms::Point(j));
}

}  // namespace

void ModelSpriteConstruct(uint8_t* base, uint32_t sprite) {
    OverlayConstruct(base, sprite);
    SetWord(base, sprite + ms::kTable, ms::kClassTable);
    const uint32_t one = Word(base, os::kOneWord);
    ForEachVector([&](uint32_t v) { SetWord(base, sprite + v + os::kW, one); });
    guest::LogRunning(once::kModelSpriteConstruct);
}

uint32_t ModelSpriteEntry(uint8_t* base, uint32_t kind, uint32_t index) {
    guest::LogRunning(once::kModelSpriteEntry);
    if (index > ms::entry::kWords - 1) return 0;
    return Word(base, ms::entry::TableOf(static_cast<int32_t>(kind)) + 4 * index);
}

void ModelSpriteSetTextures(uint8_t* base, uint32_t sprite, uint32_t table) {
    for (uint32_t i = 0; i < ms::kTextureCount; ++i) SetWord(base, sprite + ms::Texture(i), table + 4 * i);
    guest::LogRunning(once::kModelSpriteSetTextures);
}

void ModelSpriteReset(uint8_t* base, uint32_t sprite) {
    const uint32_t zero = Word(base, os::kZeroWord);
    const uint32_t one = Word(base, os::kOneWord);
    ForEachVector([&](uint32_t v) {
        SetWord(base, sprite + v, zero);
        SetWord(base, sprite + v + 4, zero);
        SetWord(base, sprite + v + 8, zero);
        SetWord(base, sprite + v + os::kW, one);
    });
    for (const uint32_t at : {ms::kRed, ms::kGreen, ms::kBlue, ms::kShown, ms::kCounter, ms::kSparkleShown})
        SetWord(base, sprite + at, 0);
    SetWord(base, sprite + ms::kAlpha, ms::kResetAlpha);
    SetWord(base, sprite + ms::kRadius, zero);
    SetWord(base, sprite + ms::kAlphaFloat, zero);
    SetWord(base, sprite + ms::kKind, ms::kResetKind);
    SetWord(base, sprite + ms::kUvVariant, ms::kResetUvVariant);
    SetWord(base, sprite + ms::kSubMode, ms::kResetSubMode);
    SetWord(base, sprite + ms::kTextureIndex, ms::kResetTextureIndex);
    SetWord(base, sprite + ms::kWord404, ms::kResetIds);
    SetWord(base, sprite + ms::kWord408, ms::kResetIds);
    guest::LogRunning(once::kModelSpriteReset);
}

void ModelSpritePlaceHidden(uint8_t* base, uint32_t sprite, uint32_t position) {
    // Word by word, each read just before its store, as the translation
    // copies: a position overlapping the sprite's words ends the same.
    for (uint32_t k = 0; k < os::kVecSize; k += 4) SetWord(base, sprite + ms::kPosition + k, Word(base, position + k));
    SetWord(base, sprite + ms::kKind, 0);
    guest::LogRunning(once::kModelSpritePlaceHidden);
}

}  // namespace race_overlays
