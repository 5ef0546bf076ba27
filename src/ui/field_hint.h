#pragma once

#include <QString>

class QLineEdit;
class QWidget;

// Says beside an entry field why what was just typed or pasted was not taken (a tip under the
// field, which goes when the user moves on), without a box that would take the focus away.
void ShowFieldHint(QWidget& field, const QString& hint);

// Lets `field` hold at most `length` characters (0: no limit), the length of the column it is
// saved in. What would go beyond, typed or pasted, is not taken (of a pasted text, the part
// that fits is), and a hint beside the field says how much it holds.
void LimitTextLength(QLineEdit& field, int length);
