#pragma once

#include <QString>

class QWidget;

// Says beside an entry field why what was just typed or pasted was not taken (a tip under the
// field, which goes when the user moves on), without a box that would take the focus away.
void ShowFieldHint(QWidget& field, const QString& hint);
