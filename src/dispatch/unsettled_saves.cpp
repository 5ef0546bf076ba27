#include "dispatch/unsettled_saves.h"

#include <QSet>

namespace {

QSet<QString>& Keys() {
    static QSet<QString> keys;
    return keys;
}

} // namespace

void UnsettledSaves::Add(const QString& key) {
    Keys().insert(key);
}

bool UnsettledSaves::Settle(const QString& key) {
    return Keys().remove(key);
}

QString UnsettledSaves::UnknownOutcome(const QString& what) {
    return QStringLiteral("데이터베이스 서버와 연결이 끊어져 %1이(가) 저장되었는지 확인할 수 "
                          "없습니다.\r연결이 돌아오면 화면을 다시 조회해 확인해 주십시오.")
        .arg(what);
}
