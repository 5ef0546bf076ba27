#include "sheet/sheet_reader.h"

#include "platform/failure.h"

#include <QFile>

void RefuseLargeFile(qint64 size, const SheetLimits& limits) {
    if (size > limits.mostFileBytes)
        throw Failure(QStringLiteral("파일이 %1MB를 넘어 읽지 않았습니다. 파일을 나누어 주세요.")
                          .arg(limits.mostFileBytes / (1024 * 1024)));
}

QList<SheetRow> ReadSheet(const QByteArray& content, const SheetLimits& limits) {
    if (content.startsWith("PK\x03\x04"))
        return ReadXlsx(content, limits);
    if (content.startsWith("\xD0\xCF\x11\xE0"))
        throw Failure(QStringLiteral("이전 형식(.xls)의 엑셀 파일은 읽을 수 없습니다. 엑셀에서 "
                                     "'Excel 통합 문서(.xlsx)' 또는 CSV로 저장해 주세요."));
    return ReadCsv(content, limits);
}

QByteArray ReadSheetContent(const QString& path, const SheetLimits& limits) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(QStringLiteral("파일을 열 수 없습니다: %1").arg(file.errorString()));
    RefuseLargeFile(file.size(), limits);
    QByteArray content = file.read(limits.mostFileBytes + 1);
    RefuseLargeFile(content.size(), limits);
    return content;
}
