#pragma once

#include <QFont>
#include <QString>

class CurrencyEdit;
class PictureButton;
class QLabel;
class QLineEdit;
class QWidget;

// Builders shared by the windows: named controls with the accessible names screen readers
// announce, the face of the designed grids, and the fit of a designed window on a small screen.

// The designed grid face, with the Hangul face of a Linux desktop where it is missing.
QFont DesignGridFont(int pointSize);

// A command button of the windows' bars, 32 pixels high.
PictureButton* CommandButton(QWidget* parent, const QString& caption, int width = 86);

// A label of a bar whose text also names its field for screen readers.
QLabel* BarLabel(QWidget* parent, const QString& text, QWidget* buddy);

// A text field; `maxLength`, the length of the column it is saved in, as LimitTextLength
// holds it to; 0 leaves its length free.
QLineEdit* TextField(QWidget* parent, const QString& name, const QString& accessible,
                     int maxLength = 0);

CurrencyEdit* AmountField(QWidget* parent, const QString& name, const QString& accessible,
                          int minimumWidth);

// A window designed larger than the screen's working area is made to fit it, frame included.
void FitToScreen(QWidget& window);
