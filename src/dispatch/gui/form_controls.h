#pragma once

#include <QFont>
#include <QString>

class CurrencyEdit;
class QLineEdit;
class QWidget;

// Builders shared by the forwarder windows: named controls with the accessible names screen
// readers announce, and the face of the windows' grids.

// The designed grid face, with the Hangul face of a Linux desktop where it is missing.
QFont DesignGridFont(int pointSize);

// A text field; `maxLength` 0 leaves its length free.
QLineEdit* TextField(QWidget* parent, const QString& name, const QString& accessible,
                     int maxLength = 0);

CurrencyEdit* AmountField(QWidget* parent, const QString& name, const QString& accessible,
                          int minimumWidth);
