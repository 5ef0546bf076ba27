#include "ui/field_hint.h"

#include <QLineEdit>
#include <QLocale>
#include <QToolTip>
#include <QValidator>
#include <algorithm>

namespace {

// A line edit's own maximum length cuts a pasted text without a word, before any validator
// sees it; this cuts it here, where the hint can be given.
class LengthLimit : public QValidator {
public:
    LengthLimit(QLineEdit& field, int length)
        : QValidator(&field), field_(field), length_(length) {}

    State validate(QString& text, int& position) const override {
        const qsizetype excess = text.size() - length_;
        if (excess <= 0)
            return Acceptable;
        // What was just typed or pasted ends at the cursor: its end is what does not fit.
        qsizetype from = position - std::min<qsizetype>(excess, position);
        if (from > 0 && text[from - 1].isHighSurrogate())
            --from;
        const qsizetype dropped = QStringView(text).mid(from, position - from).toUcs4().size();
        text.remove(from, position - from);
        position = static_cast<int>(from);
        // A text set whole by the program, which has no cursor inside it.
        if (text.size() > length_)
            text.truncate(length_);
        if (field_.hasFocus())
            ShowFieldHint(field_, QStringLiteral("%1자까지 입력할 수 있어 넘는 %2자는 들어가지 "
                                                 "않았습니다")
                                      .arg(QLocale(QLocale::English).toString(length_))
                                      .arg(dropped));
        return Acceptable;
    }

private:
    QLineEdit& field_;
    int length_;
};

} // namespace

void ShowFieldHint(QWidget& field, const QString& hint) {
    QToolTip::showText(field.mapToGlobal(QPoint(0, field.height())), hint, &field);
}

void LimitTextLength(QLineEdit& field, int length) {
    if (length > 0)
        field.setValidator(new LengthLimit(field, length));
}
