#include "dispatch/dispatch_entry.h"

#include "cargo/forbidden_words.h"
#include "platform/failure.h"

double WeightLimitOf(const QString& tonnage) {
    if (tonnage == QStringLiteral("추레라"))
        return 25000;
    QString remainder = tonnage;
    remainder.remove(QStringLiteral("톤")).remove(QStringLiteral("축"));
    if (remainder.trimmed().isEmpty())
        return 0;
    bool ok = false;
    const double tons = remainder.trimmed().toDouble(&ok);
    if (!ok)
        throw Failure(QStringLiteral("'%1'은(는) 올바른 숫자가 아닙니다").arg(remainder));
    return tons * 1.1 * 1000;
}

std::optional<DispatchCheck> ValidateDispatch(const DispatchEntry& entry, double limitKg,
                                              const QString& forbiddenWord) {
    if (!forbiddenWord.isEmpty())
        return DispatchCheck{ForbiddenWordMessage(forbiddenWord)};
    if (!(entry.weight > 0))
        return DispatchCheck{DispatchMessages::NoWeight};
    if (entry.weight > limitKg)
        return DispatchCheck{DispatchMessages::Overweight};
    if (entry.freight + entry.commission == 0)
        return DispatchCheck{DispatchMessages::NoCharge, DispatchField::Freight};
    if (entry.cargoText.trimmed().isEmpty())
        return DispatchCheck{DispatchMessages::NoCargoText, DispatchField::CargoText};
    return std::nullopt;
}

DispatchPress PressDispatchCommand(bool responsibilityCommand, bool hasRows, bool rowResponsible) {
    if (!hasRows)
        return {false, DispatchMessages::NoData};
    if (responsibilityCommand == rowResponsible)
        return {true, QString()};
    return {false, responsibilityCommand ? DispatchMessages::UseOrdinary
                                         : DispatchMessages::UseResponsibility};
}

int DispatchCountdown::SecondsLeft(const QDateTime& openedAt, const QDateTime& now) {
    const qint64 elapsed = std::max<qint64>(0, openedAt.secsTo(now));
    return static_cast<int>(std::max<qint64>(0, Seconds - elapsed));
}
