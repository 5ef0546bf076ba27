#pragma once

// Loads the system's font configuration (fontconfig parses its XML files on first use), so
// that the first window's text does not wait for it. Safe on any thread; does nothing the
// second time.
void WarmUpFontConfiguration();
