/*
 * Decides when the updater may be started again, from a small text record kept between runs. A
 * caller reads the record, asks HandOverIsDue, and takes the next state from RecordHandOver, which
 * lasts only once WriteHandOverRecord has stored it. The deciding functions touch neither disk nor
 * clock, so the caller supplies the time.
 */
#include "channel/hand_over_guard.h"

#include "channel/update_protected.h"
#include "platform/failure.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <cstdlib>

namespace {

QString RecordFile(const QString& programFolder) {
    QString folder = programFolder;
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder + kHandOverGuardFileName;
}

// `attempts` counts tries already made: 0 or 1 gives 3600 seconds, 2 or more gives 86400.
qint64 BackOffSeconds(int attempts) {
    return (attempts <= 1 ? kHandOverGap : kHandOverRetryAfterSecondTry).count();
}

} // namespace

HandOverRecord ReadHandOverRecord(const QString& programFolder) {
    QFile file(RecordFile(programFolder));
    HandOverRecord record;
    if (!file.open(QIODevice::ReadOnly))
        return record;
    // Unknown keys are passed over, a repeated key takes its last value, and a number that does
    // not parse becomes 0.
    for (const QByteArray& line : file.read(64 * 1024).split('\n')) {
        const QString text = QString::fromUtf8(line);
        const QString key = text.section(u' ', 0, 0);
        const QString value = text.section(u' ', 1);
        if (key == QStringLiteral("version"))
            record.version = value;
        else if (key == QStringLiteral("attempts"))
            record.attempts = value.toInt();
        else if (key == QStringLiteral("last"))
            record.lastAt = value.toLongLong();
        else if (key == QStringLiteral("outcome"))
            record.outcome = value;
        else if (key == QStringLiteral("reported"))
            record.reported = value.toInt();
    }
    return record;
}

void WriteHandOverRecord(const QString& programFolder, const HandOverRecord& record) {
    // One line each: a line break in the updater's word would start a key of its own.
    const QString outcome =
        record.outcome.section(QRegularExpression(QStringLiteral("[\r\n]")), 0, 0);
    const QByteArray text = "version " + record.version.toUtf8() + "\nattempts " +
                            QByteArray::number(record.attempts) + "\nlast " +
                            QByteArray::number(record.lastAt) + "\noutcome " + outcome.toUtf8() +
                            "\nreported " + QByteArray::number(record.reported) + '\n';
    QSaveFile file(RecordFile(programFolder));
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        throw Failure(QStringLiteral("업데이트 기록을 쓸 수 없습니다: %1 (%2)")
                          .arg(file.fileName(), file.errorString()));
}

bool HandOverIsDue(const HandOverRecord& record, const QString& announced, qint64 now) {
    if (record.lastAt == 0)
        return true;
    const qint64 since = std::llabs(now - record.lastAt);
    if (since < kHandOverGap.count())
        return false;
    // Another version waits only for the gap. With attempts 2 and 7200 seconds gone, the same
    // version gets false (7200 < 86400), a newly announced one true.
    return record.version != announced || since >= BackOffSeconds(record.attempts);
}

HandOverRecord RecordHandOver(HandOverRecord record, const QString& announced, qint64 now) {
    if (record.version != announced) {
        // Both counts belong to one version; lastAt does not, so the gap still holds across
        // versions.
        record.version = announced;
        record.attempts = 0;
        record.reported = 0;
    }
    ++record.attempts;
    record.lastAt = now;
    // The earlier run's word would otherwise pass for this run's.
    record.outcome.clear();
    return record;
}

// Uses the same threshold as BackOffSeconds; change both together or the words no longer match the
// wait.
QString HandOverBackOffText(const HandOverRecord& record) {
    return record.attempts <= 1 ? QStringLiteral("1시간") : QStringLiteral("하루");
}
