#include "core/Settings.h"

namespace {
Settings g_settings;
}

Settings &settings() { return g_settings; }

void resetSettings() { g_settings = Settings(); }
