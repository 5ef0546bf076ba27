#include "dispatch/dispatch_files.h"

#include "core/column_lengths.h"
#include "core/db_transaction.h"
#include "core/query.h"
#include "platform/failure.h"

#include <QCryptographicHash>
#include <QFileInfo>

namespace {

constexpr RecordField<DispatchFile> kFields[] = {
    {"ZEVNUM", &DispatchFile::ZEVNUM},         {"DPID", &DispatchFile::DPID},
    {"FILE_NAME", &DispatchFile::FILE_NAME},   {"CONTENT_TYPE", &DispatchFile::CONTENT_TYPE},
    {"FILE_SIZE", &DispatchFile::FILE_SIZE},   {"FILE_SHA256", &DispatchFile::FILE_SHA256},
    {"WS_NEWDATE", &DispatchFile::WS_NEWDATE}, {"WS_NEWUSER", &DispatchFile::WS_NEWUSER},
};

QString Sha256Of(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// The name without its folder, cut to what the column takes; the extension stays.
QString StoredName(const QString& fileName) {
    constexpr int kMost = TextColumnLength("SH_DISPATCH_FILE", "FILE_NAME");
    const QString name = QFileInfo(fileName).fileName().trimmed();
    if (name.size() <= kMost)
        return name;
    const QString suffix = QFileInfo(name).suffix().left(10);
    return suffix.isEmpty() ? name.left(kMost)
                            : name.left(kMost - suffix.size() - 1) + u'.' + suffix;
}

} // namespace

std::span<const RecordField<DispatchFile>> DispatchFile::Fields() {
    return kFields;
}

std::optional<ReceiptFileKind> ReceiptFileKindOf(const QByteArray& bytes) {
    static const struct {
        QByteArray magic;
        ReceiptFileKind kind;
    } kKinds[] = {
        {QByteArray("\xFF\xD8\xFF", 3), {QStringLiteral("image/jpeg"), QStringLiteral("jpg")}},
        {QByteArray("\x89PNG\r\n\x1A\n", 8), {QStringLiteral("image/png"), QStringLiteral("png")}},
        {QByteArray("II*\0", 4), {QStringLiteral("image/tiff"), QStringLiteral("tif")}},
        {QByteArray("MM\0*", 4), {QStringLiteral("image/tiff"), QStringLiteral("tif")}},
        {QByteArray("%PDF-", 5), {QStringLiteral("application/pdf"), QStringLiteral("pdf")}},
    };
    for (const auto& known : kKinds)
        if (bytes.startsWith(known.magic))
            return known.kind;
    return std::nullopt;
}

const SqlStatement DispatchFileStore::kTablePresent{
    QStringLiteral("dispatch_file_table"),
    {QStringLiteral(" Select count(*) as CNT From INFORMATION_SCHEMA.TABLES "),
     QStringLiteral("  Where UPPER(TABLE_NAME) = 'SH_DISPATCH_FILE' ")}};

const SqlStatement DispatchFileStore::kList{
    QStringLiteral("dispatch_file_list"),
    {QStringLiteral(" Select ZEVNUM, DPID, FILE_NAME, CONTENT_TYPE, FILE_SIZE, FILE_SHA256, "),
     QStringLiteral("        WS_NEWDATE, WS_NEWUSER "),
     QStringLiteral("   From SH_DISPATCH_FILE WITH (NOLOCK) "),
     QStringLiteral("  Where DPID = :DPID "), QStringLiteral("  Order by ZEVNUM ")}};

const SqlStatement DispatchFileStore::kLoad{
    QStringLiteral("dispatch_file_load"),
    {QStringLiteral(" Select FILE_SHA256, FILE_DATA From SH_DISPATCH_FILE "),
     QStringLiteral("  Where ZEVNUM = :ZEVNUM ")}};

const SqlStatement DispatchFileStore::kInsert{
    QStringLiteral("dispatch_file_insert"),
    {QStringLiteral(" Insert into SH_DISPATCH_FILE "),
     QStringLiteral("   (DPID, FILE_NAME, CONTENT_TYPE, FILE_SIZE, FILE_SHA256, FILE_DATA, "),
     QStringLiteral("    WS_NEWDATE, WS_NEWUSER) "),
     QStringLiteral(" Values (:DPID, :FILE_NAME, :CONTENT_TYPE, :FILE_SIZE, :FILE_SHA256, "),
     QStringLiteral("         :FILE_DATA, :WS_NEWDATE, :WS_NEWUSER) ")}};

const SqlStatement DispatchFileStore::kDelete{
    QStringLiteral("dispatch_file_delete"),
    {QStringLiteral(" Delete From SH_DISPATCH_FILE "),
     QStringLiteral("  Where ZEVNUM = :ZEVNUM And DPID = :DPID ")}};

bool DispatchFileStore::available() {
    query_.SetSQL(kTablePresent);
    query_.Open();
    const bool present = !query_.Eof() && query_.FieldByName(QStringLiteral("CNT")).AsInteger() > 0;
    query_.Close();
    return present;
}

QList<DispatchFile> DispatchFileStore::list(const QString& dpid) {
    return During(QStringLiteral("배차 %1 첨부파일 조회").arg(dpid), [&] {
        QList<DispatchFile> files;
        query_.SetSQL(kList);
        query_.SetString(QStringLiteral("DPID"), dpid);
        query_.Open();
        query_.ForEachRow([&] {
            DispatchFile file;
            ReadFields(query_, file, DispatchFile::Fields());
            files.append(std::move(file));
        });
        query_.Close();
        return files;
    });
}

QByteArray DispatchFileStore::load(qint64 key) {
    return During(QStringLiteral("첨부파일 %1 읽기").arg(key), [&] {
        query_.SetSQL(kLoad);
        query_.SetInteger(QStringLiteral("ZEVNUM"), key);
        query_.Open();
        if (query_.Eof()) {
            query_.Close();
            throw Failure(
                QStringLiteral("첨부파일이 삭제되었습니다.\r화면을 다시 조회해 주십시오."));
        }
        const QString stored = query_.FieldByName(QStringLiteral("FILE_SHA256")).AsString();
        QByteArray bytes = query_.FieldByName(QStringLiteral("FILE_DATA")).AsBytes();
        query_.Close();
        if (Sha256Of(bytes) != stored.trimmed().toLower())
            throw Failure(QStringLiteral("첨부파일의 내용이 저장할 때와 다릅니다(손상된 파일)."));
        return bytes;
    });
}

QString DispatchFileStore::Refusal(const QByteArray& bytes) {
    if (bytes.isEmpty())
        return QStringLiteral("빈 파일은 첨부할 수 없습니다.");
    if (bytes.size() > MostBytes)
        return QStringLiteral("첨부파일은 %1MB까지 첨부할 수 있습니다.")
            .arg(MostBytes / (1024 * 1024));
    if (!ReceiptFileKindOf(bytes))
        return QStringLiteral("이미지(JPG, PNG, TIFF) 또는 PDF 파일만 첨부할 수 있습니다.");
    return {};
}

void DispatchFileStore::add(const QString& dpid, const QString& fileName, const QByteArray& bytes,
                            const QDateTime& now, const QString& userName) {
    if (const QString refusal = Refusal(bytes); !refusal.isEmpty())
        throw Failure(refusal);
    During(QStringLiteral("배차 %1 첨부파일 저장").arg(dpid), [&] {
        query_.SetSQL(kInsert);
        query_.SetString(QStringLiteral("DPID"), dpid);
        query_.SetString(QStringLiteral("FILE_NAME"), StoredName(fileName));
        query_.SetString(QStringLiteral("CONTENT_TYPE"), ReceiptFileKindOf(bytes)->contentType);
        query_.SetInteger(QStringLiteral("FILE_SIZE"), bytes.size());
        query_.SetString(QStringLiteral("FILE_SHA256"), Sha256Of(bytes));
        query_.SetBytes(QStringLiteral("FILE_DATA"), bytes);
        query_.SetString(QStringLiteral("WS_NEWDATE"),
                         now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        query_.SetString(QStringLiteral("WS_NEWUSER"), userName);
        query_.ExecSQL();
    });
}

bool DispatchFileStore::remove(const DispatchFile& file) {
    return During(QStringLiteral("첨부파일 %1 삭제").arg(file.ZEVNUM), [&] {
        DbTransaction unit(query_.connection());
        query_.SetSQL(kDelete);
        query_.SetInteger(QStringLiteral("ZEVNUM"), file.ZEVNUM);
        query_.SetString(QStringLiteral("DPID"), file.DPID);
        query_.ExecSQL();
        const bool removed = unit.changedRows() == 1;
        unit.commit();
        return removed;
    });
}
