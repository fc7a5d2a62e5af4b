// This suite checks the translated functions against host models, so both
// movie switches stay off for every test in it: with them at their defaults
// the node, pose and key overrides would run their natives instead. The
// natives are compared with these translations in their own suites.

#include <gtest/gtest.h>

#include "ui_movies/flags.h"

namespace {

class TranslatedForms : public ::testing::Environment {
public:
    void SetUp() override {
        FLAGS_native_ui_movies_storage_().set(false);
        FLAGS_native_ui_movies_game_storage_().set(false);
    }
};

const auto* const kTranslatedForms = ::testing::AddGlobalTestEnvironment(new TranslatedForms);

}  // namespace
