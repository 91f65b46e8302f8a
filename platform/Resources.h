#pragma once

// Registers the pictures, layouts and schema compiled into the program's static library;
// must run before the first of them is read. Repeating it is harmless.
void initResources();
