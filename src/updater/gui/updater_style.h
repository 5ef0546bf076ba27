#pragma once

class QApplication;

// The updater's own dark look: Fusion with a dark palette and gold accents, and a font that
// carries Hangul.
void ApplyUpdaterStyle(QApplication& application);
