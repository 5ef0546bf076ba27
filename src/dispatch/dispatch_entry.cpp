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

QString DispatchMessages::OrderDeleted(const QString& orderNumber) {
    return QStringLiteral("다른 사용자가 먼저 처리한 화물입니다.\r\r화물 %1이(가) 삭제되어 배차할 "
                          "수 없습니다.\r화면을 다시 조회해 주십시오.")
        .arg(orderNumber);
}

QString DispatchMessages::OrderMoved(const QString& orderNumber, const QString& state) {
    return QStringLiteral(
               "다른 사용자가 먼저 처리한 화물입니다.\r\r화물 %1의 처리상태가 [%2](으)로 "
               "바뀌어 배차할 수 없습니다.\r화면을 다시 조회해 주십시오.")
        .arg(orderNumber, state);
}

QString DispatchMessages::TruckHeld(const QString& load) {
    return QStringLiteral("독차 공차는 한 건만 배차할 수 있습니다.\r\r이미 배차된 건: %1\r\r"
                          "화면을 다시 조회해 주십시오.")
        .arg(load);
}

QString DispatchMessages::ShareTruck(const QStringList& loads) {
    return QStringLiteral("혼적 공차에 이미 배차된 화물이 있습니다.\r\r%1\r\r이 화물을 함께 "
                          "배차하시겠습니까?")
        .arg(loads.join(u'\r'));
}

QString DispatchMessages::UnknownBilling(const QString& name) {
    return QStringLiteral("거래처명(청구) [%1]은(는) 등록된 거래처가 아닙니다.\r검색으로 거래처를 "
                          "고르거나 추가로 등록해 주세요.")
        .arg(name);
}

QString DispatchMessages::AmbiguousBilling(const QString& name) {
    return QStringLiteral("거래처명(청구)이 [%1]인 거래처가 여러 곳입니다.\r검색으로 거래처를 "
                          "골라 주세요.")
        .arg(name);
}
