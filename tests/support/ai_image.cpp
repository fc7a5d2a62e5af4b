#include "support/ai_image.h"
