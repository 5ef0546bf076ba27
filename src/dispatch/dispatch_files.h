#pragma once

#include "core/record_fields.h"
#include "core/sql_statement.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>
#include <span>

class Query;

// A file kept with a dispatch (SH_DISPATCH_FILE), as listed: everything but its bytes.
struct DispatchFile {
    qint64 ZEVNUM = 0; // the key
    QString DPID;
    QString FILE_NAME;    // the name it had on the user's disk, without its folder
    QString CONTENT_TYPE; // as its first bytes say, never as its name says
    qint64 FILE_SIZE = 0;
    QString FILE_SHA256; // of the bytes, in lower-case hex
    QString WS_NEWDATE;
    QString WS_NEWUSER;

    static std::span<const RecordField<DispatchFile>> Fields();
};

// A kind of file a scanned receipt may be, known by its first bytes.
struct ReceiptFileKind {
    QString contentType; // "image/jpeg"
    QString extension;   // "jpg": what a copy opened on the desktop is named with
};

// The kind of `bytes` among JPEG, PNG, TIFF and PDF; none for anything else, whatever its name.
std::optional<ReceiptFileKind> ReceiptFileKindOf(const QByteArray& bytes);

// The files of dispatches, on the query it is given. A company database on a server that was not
// upgraded lacks the table: `available` says so before any other call is made.
class DispatchFileStore {
public:
    static const SqlStatement kTablePresent;
    static const SqlStatement kList;
    static const SqlStatement kLoad;
    static const SqlStatement kInsert;
    static const SqlStatement kDelete;

    // The most bytes a file may have (a scanned page is far smaller; the whole file travels in
    // one statement).
    static constexpr qint64 MostBytes = 10 * 1024 * 1024;

    explicit DispatchFileStore(Query& query) : query_(query) {}

    // Whether the company database has SH_DISPATCH_FILE.
    bool available();
    // The files of the dispatch, the first added first.
    QList<DispatchFile> list(const QString& dpid);
    // The bytes of the file with key `key`. Throws Failure when it was deleted meanwhile, or when
    // the bytes are not those whose hash was stored with them.
    QByteArray load(qint64 key);
    // Why `bytes` cannot be kept as a receipt (empty, larger than MostBytes, not a JPEG, PNG,
    // TIFF or PDF); empty when it can.
    static QString Refusal(const QByteArray& bytes);
    // Keeps `bytes` with the dispatch under the name `fileName` (its folder dropped, cut to the
    // column's length keeping the extension), stamped with `now` and `userName`. Throws Failure
    // with Refusal's message, or when the statement fails.
    void add(const QString& dpid, const QString& fileName, const QByteArray& bytes,
             const QDateTime& now, const QString& userName);
    // Deletes the file; false when it was deleted meanwhile.
    bool remove(const DispatchFile& file);

private:
    Query& query_;
};
