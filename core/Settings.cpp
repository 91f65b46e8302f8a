/*
 * Holds the process's one Settings instance and the start database kind, 1 unless a test sets
 * another.
 */
#include "core/Settings.h"

namespace {
Settings g_settings;
int g_startDatabaseKind = 1;
}

Settings &settings() { return g_settings; }

void resetSettings() { g_settings = Settings(); }

int startDatabaseKind() { return g_startDatabaseKind; }

void setStartDatabaseKind(int kind) { g_startDatabaseKind = kind; }
