#include "platform/failure.h"
#include "sheet/libzip_functions.h"
#include "sheet/sheet_reader.h"

#include <QDate>
#include <QDir>
#include <QHash>
#include <QLocale>
#include <QXmlStreamReader>
#include <cmath>
#include <functional>
#include <memory>

namespace {

// Excel's widest sheet.
constexpr int kMostColumns = 16384;

QString Megabytes(qint64 bytes) {
    return QLocale(QLocale::Korean).toString(double(bytes) / (1024 * 1024), 'f', 0) +
           QStringLiteral("MB");
}

[[noreturn]] void RefuseBroken(const QString& why) {
    throw Failure(QStringLiteral("엑셀(.xlsx) 파일을 읽지 못했습니다: %1").arg(why));
}

// A part name as the archive spells it, refused when it could lead out of the archive: the
// workbook is never unpacked to disk, but such a name has no business in a workbook.
void RefuseOutsidePath(const QString& name) {
    const bool outside = name.startsWith(u'/') || name.contains(u'\\') || name.contains(u':') ||
                         name.split(u'/').contains(QStringLiteral(".."));
    if (outside)
        throw Failure(QStringLiteral("엑셀 파일 안에 허용되지 않는 경로(%1)가 있어 파일을 읽지 "
                                     "않았습니다.")
                          .arg(name));
}

// The workbook's archive, read in memory; never written anywhere.
class Archive {
public:
    Archive(const QByteArray& content, const SheetLimits& limits) : limits_(limits) {
        const ZipFunctions& zip = Zip();
        zip_error_t error;
        zip.errorInit(&error);
        zip_source_t* source =
            zip.sourceBuffer(content.constData(), zip_uint64_t(content.size()), 0, &error);
        if (source)
            archive_ = zip.openFromSource(source, ZIP_RDONLY, &error);
        if (!archive_) {
            const QString why = QString::fromLocal8Bit(zip.errorText(&error));
            if (source)
                zip.sourceFree(source);
            zip.errorFini(&error);
            RefuseBroken(why);
        }
        zip.errorFini(&error);
        // A refusal here leaves the constructor, so the destructor would not close the archive.
        try {
            const zip_int64_t count = zip.entryCount(archive_, 0);
            for (zip_int64_t index = 0; index < count; ++index)
                if (const char* name = zip.getName(archive_, zip_uint64_t(index), 0))
                    RefuseOutsidePath(QString::fromUtf8(name));
        } catch (...) {
            zip.discard(archive_);
            throw;
        }
    }
    ~Archive() { Zip().discard(archive_); }
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    bool has(const QString& part) const {
        return Zip().locate(archive_, part.toUtf8().constData(), 0) >= 0;
    }

    // Hands the part's bytes to `consume` as they inflate. Its size as the archive states it
    // is checked first, and the bytes are counted, so that a part that would inflate beyond the
    // limit (a "zip bomb") is refused before it is inflated.
    void read(const QString& part, const std::function<void(QByteArrayView)>& consume) const {
        const ZipFunctions& zip = Zip();
        const zip_int64_t index = zip.locate(archive_, part.toUtf8().constData(), 0);
        if (index < 0)
            RefuseBroken(QStringLiteral("%1 부분이 없습니다").arg(part));
        zip_stat_t stat;
        zip.statInit(&stat);
        if (zip.statIndex(archive_, zip_uint64_t(index), 0, &stat) != 0 ||
            !(stat.valid & ZIP_STAT_SIZE))
            RefuseBroken(QStringLiteral("%1 부분의 크기를 알 수 없습니다").arg(part));
        if (stat.size > zip_uint64_t(limits_.mostPartBytes))
            refuseInflated(part, qint64(std::min<zip_uint64_t>(stat.size, 1ull << 62)));
        std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(
            zip.fopenIndex(archive_, zip_uint64_t(index), 0), zip.fclose);
        if (!file)
            RefuseBroken(QStringLiteral("%1 부분을 열 수 없습니다").arg(part));
        QByteArray buffer(64 * 1024, Qt::Uninitialized);
        qint64 total = 0;
        for (;;) {
            const zip_int64_t got =
                zip.fread(file.get(), buffer.data(), zip_uint64_t(buffer.size()));
            if (got < 0)
                RefuseBroken(QStringLiteral("%1 부분의 압축을 풀 수 없습니다").arg(part));
            if (got == 0)
                break;
            total += got;
            if (total > limits_.mostPartBytes)
                refuseInflated(part, total);
            consume(QByteArrayView(buffer.constData(), got));
        }
    }

private:
    [[noreturn]] void refuseInflated(const QString& part, qint64 bytes) const {
        throw Failure(QStringLiteral("엑셀 파일의 %1 부분은 압축을 풀면 %2 이상이어서(최대 %3) "
                                     "읽지 않았습니다.")
                          .arg(part, Megabytes(bytes), Megabytes(limits_.mostPartBytes)));
    }

    const SheetLimits& limits_;
    zip_t* archive_ = nullptr;
};

// Streams a part of the archive through an XML reader, token by token. A document type
// declaration is refused: a workbook has none, and its entities are how XML is made to expand.
void ParsePart(const Archive& archive, const QString& part,
               const std::function<void(QXmlStreamReader&)>& onToken) {
    QXmlStreamReader xml;
    auto drain = [&] {
        while (!xml.atEnd()) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            if (token == QXmlStreamReader::DTD || token == QXmlStreamReader::EntityReference)
                RefuseBroken(
                    QStringLiteral("%1 부분에 허용되지 않는 문서형 선언이 있습니다").arg(part));
            if (token == QXmlStreamReader::Invalid)
                break;
            onToken(xml);
        }
    };
    archive.read(part, [&](QByteArrayView bytes) {
        xml.addData(bytes.toByteArray());
        drain();
        if (xml.hasError() && xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
            RefuseBroken(QStringLiteral("%1 부분: %2").arg(part, xml.errorString()));
    });
    drain();
    if (xml.hasError())
        RefuseBroken(QStringLiteral("%1 부분: %2").arg(part, xml.errorString()));
}

QString Folder(const QString& part) {
    const qsizetype slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash);
}

// The part a relationship's target names, from the folder of the part that names it.
QString ResolvedTarget(const QString& folder, const QString& target) {
    const QString joined = target.startsWith(u'/') ? target.mid(1)
                           : folder.isEmpty()      ? target
                                                   : folder + u'/' + target;
    const QString part = QDir::cleanPath(joined);
    if (part.isEmpty() || part == QStringLiteral("..") || part.startsWith(QStringLiteral("../")))
        throw Failure(QStringLiteral("엑셀 파일이 파일 밖의 경로(%1)를 가리키고 있어 읽지 "
                                     "않았습니다.")
                          .arg(target));
    RefuseOutsidePath(part);
    return part;
}

// The relationships of a part: type's last word ("officeDocument", "worksheet") or id → target.
struct Relationships {
    QHash<QString, QString> byId;
    QHash<QString, QString> byType; // the first of each type
};

Relationships ReadRelationships(const Archive& archive, const QString& part) {
    const QString folder = Folder(part);
    const QString name = part.mid(folder.isEmpty() ? 0 : folder.size() + 1);
    const QString rels = (folder.isEmpty() ? QString() : folder + u'/') + QStringLiteral("_rels/") +
                         name + QStringLiteral(".rels");
    Relationships relationships;
    if (!archive.has(rels))
        return relationships;
    ParsePart(archive, rels, [&](QXmlStreamReader& xml) {
        if (!xml.isStartElement() || xml.name() != u"Relationship")
            return;
        const QXmlStreamAttributes attributes = xml.attributes();
        if (attributes.value(QLatin1StringView("TargetMode")) == u"External")
            return;
        const QString target =
            ResolvedTarget(folder, attributes.value(QLatin1StringView("Target")).toString());
        const QString type =
            attributes.value(QLatin1StringView("Type")).toString().section(u'/', -1);
        relationships.byId.insert(attributes.value(QLatin1StringView("Id")).toString(), target);
        if (!relationships.byType.contains(type))
            relationships.byType.insert(type, target);
    });
    return relationships;
}

enum class DateKind { None, Date, Time, DateTime };

DateKind BuiltInFormat(int id) {
    switch (id) {
    case 14:
    case 15:
    case 16:
    case 17:
    case 27:
    case 28:
    case 29:
    case 30:
    case 31:
    case 36:
    case 50:
    case 51:
    case 52:
    case 53:
    case 54:
    case 55:
    case 56:
    case 57:
    case 58:
        return DateKind::Date;
    case 18:
    case 19:
    case 20:
    case 21:
    case 32:
    case 33:
    case 34:
    case 35:
    case 45:
    case 46:
    case 47:
        return DateKind::Time;
    case 22:
        return DateKind::DateTime;
    default:
        return DateKind::None;
    }
}

// Whether a number format code shows a date, a time or both: its letters outside quoted texts,
// escapes and brackets ("[Red]", "[$-412]"; "[h]" is elapsed hours).
DateKind CustomFormat(const QString& code) {
    bool date = false;
    bool time = false;
    bool minutes = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i].toLower();
        if (c == u'"') {
            i = code.indexOf(u'"', i + 1);
            if (i < 0)
                break;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
        } else if (c == u'[') {
            const qsizetype end = code.indexOf(u']', i);
            const QString inside = code.mid(i + 1, end - i - 1).toLower();
            if (!inside.isEmpty() && (inside[0] == u'h' || inside[0] == u'm' || inside[0] == u's'))
                time = true;
            if (end < 0)
                break;
            i = end;
        } else if (c == u';') {
            break; // the positive numbers' section decides
        } else if (c == u'y' || c == u'd' || c == u'e') {
            date = true;
        } else if (c == u'h' || c == u's') {
            time = true;
        } else if (c == u'm') {
            minutes = true;
        }
    }
    if (minutes && !time)
        date = true;
    return date && time ? DateKind::DateTime
           : date       ? DateKind::Date
           : time       ? DateKind::Time
                        : DateKind::None;
}

// The date kind of each cell style (cellXfs), by index.
QList<DateKind> ReadStyles(const Archive& archive, const QString& part) {
    QHash<int, DateKind> custom;
    QList<DateKind> styles;
    bool inCellXfs = false;
    ParsePart(archive, part, [&](QXmlStreamReader& xml) {
        if (xml.isEndElement() && xml.name() == u"cellXfs")
            inCellXfs = false;
        if (!xml.isStartElement())
            return;
        const QXmlStreamAttributes attributes = xml.attributes();
        if (xml.name() == u"numFmt") {
            custom.insert(
                attributes.value(QLatin1StringView("numFmtId")).toInt(),
                CustomFormat(attributes.value(QLatin1StringView("formatCode")).toString()));
        } else if (xml.name() == u"cellXfs") {
            inCellXfs = true;
        } else if (inCellXfs && xml.name() == u"xf") {
            const int id = attributes.value(QLatin1StringView("numFmtId")).toInt();
            styles.append(custom.contains(id) ? custom.value(id) : BuiltInFormat(id));
        }
    });
    return styles;
}

// The cell number of a text that has grown past the limit.
void CheckCellSize(const QString& text, const SheetLimits& limits, const QString& where) {
    if (text.size() > limits.mostCellBytes / 3 && text.toUtf8().size() > limits.mostCellBytes)
        throw Failure(QStringLiteral("%1의 내용이 %2KB를 넘어 파일을 읽지 않았습니다.")
                          .arg(where)
                          .arg(limits.mostCellBytes / 1024));
}

QStringList ReadSharedStrings(const Archive& archive, const QString& part,
                              const SheetLimits& limits) {
    QStringList strings;
    QString text;
    bool inText = false;
    int phonetic = 0; // the reading aids (rPh) are no part of the text
    ParsePart(archive, part, [&](QXmlStreamReader& xml) {
        if (xml.isStartElement()) {
            if (xml.name() == u"si")
                text.clear();
            else if (xml.name() == u"rPh")
                ++phonetic;
            else if (xml.name() == u"t")
                inText = phonetic == 0;
        } else if (xml.isEndElement()) {
            if (xml.name() == u"si") {
                CheckCellSize(text, limits, QStringLiteral("공유 문자열 %1번").arg(strings.size()));
                strings.append(text);
            } else if (xml.name() == u"rPh") {
                --phonetic;
            } else if (xml.name() == u"t") {
                inText = false;
            }
        } else if (xml.isCharacters() && inText) {
            text += xml.text();
            if (text.size() > limits.mostCellBytes)
                CheckCellSize(text, limits, QStringLiteral("공유 문자열 %1번").arg(strings.size()));
        }
    });
    return strings;
}

// Column and row of an "A1" name; column -1 when it is none.
std::pair<int, int> ParseCellName(QStringView name) {
    int column = 0;
    qsizetype i = 0;
    while (i < name.size() && name[i].isLetter() && column <= kMostColumns) {
        column = column * 26 + (name[i].toUpper().unicode() - u'A' + 1);
        ++i;
    }
    bool ok = false;
    const int row = name.mid(i).toInt(&ok);
    return {ok && i > 0 ? column - 1 : -1, ok ? row : 0};
}

QString NumberText(double value) {
    return QString::number(value, 'g', 15);
}

// A serial day number of the workbook's date system as a date and time.
SheetCell DateCell(double serial, DateKind kind, bool date1904) {
    double whole = std::floor(serial);
    qint64 seconds = std::llround((serial - whole) * 86400.0);
    if (seconds >= 86400) {
        whole += 1;
        seconds -= 86400;
    }
    const qint64 days = qint64(whole);
    // The 1900 system counts a 29 February 1900 that never was (day 60).
    const QDate date = date1904    ? QDate(1904, 1, 1).addDays(days)
                       : days < 60 ? QDate(1899, 12, 31).addDays(days)
                                   : QDate(1899, 12, 30).addDays(days);
    const QTime time = QTime(0, 0).addSecs(int(seconds));
    if (kind == DateKind::Time || (kind == DateKind::DateTime && days == 0))
        return {SheetCell::Kind::Time, time.toString(QStringLiteral("HH:mm:ss"))};
    if (kind == DateKind::Date || seconds == 0)
        return {SheetCell::Kind::Date, date.toString(QStringLiteral("yyyy-MM-dd"))};
    return {SheetCell::Kind::DateTime, date.toString(QStringLiteral("yyyy-MM-dd")) + u' ' +
                                           time.toString(QStringLiteral("HH:mm:ss"))};
}

// Reads the rows of the sheet part, one cell at a time.
class SheetParser {
public:
    SheetParser(const QStringList& strings, const QList<DateKind>& styles, bool date1904,
                const SheetLimits& limits)
        : strings_(strings), styles_(styles), date1904_(date1904), limits_(limits) {}

    void token(QXmlStreamReader& xml) {
        if (xml.isStartElement())
            start(xml);
        else if (xml.isEndElement())
            end(xml.name());
        else if (xml.isCharacters() && collecting_) {
            collected_ += xml.text();
            if (collected_.size() > limits_.mostCellBytes)
                CheckCellSize(collected_, limits_, QStringLiteral("셀 %1").arg(here()));
        }
    }

    QList<SheetRow> rows() { return std::move(rows_); }

private:
    void start(QXmlStreamReader& xml) {
        const QStringView name = xml.name();
        const QXmlStreamAttributes attributes = xml.attributes();
        if (name == u"row") {
            bool ok = false;
            const int number = attributes.value(QLatin1StringView("r")).toInt(&ok);
            row_ = {ok ? number : row_.number + 1, {}};
            column_ = -1;
        } else if (name == u"c") {
            const auto [column, row] = ParseCellName(attributes.value(QLatin1StringView("r")));
            column_ = column >= 0 ? column : column_ + 1;
            if (column_ >= kMostColumns)
                RefuseBroken(QStringLiteral("%1열을 넘는 셀이 있습니다").arg(kMostColumns));
            type_ = attributes.value(QLatin1StringView("t")).toString();
            bool ok = false;
            const int style = attributes.value(QLatin1StringView("s")).toInt(&ok);
            style_ = ok && style >= 0 && style < styles_.size() ? styles_[style] : DateKind::None;
            value_.clear();
            formula_.clear();
            inline_.clear();
            hasFormula_ = false;
        } else if (name == u"v" || name == u"f" || (name == u"t" && inInline_ && phonetic_ == 0)) {
            collecting_ = true;
            collected_.clear();
            if (name == u"f")
                hasFormula_ = true;
        } else if (name == u"is") {
            inInline_ = true;
        } else if (name == u"rPh") {
            ++phonetic_;
        }
    }

    void end(QStringView name) {
        if (name == u"v") {
            value_ = std::move(collected_);
        } else if (name == u"f") {
            formula_ = std::move(collected_);
        } else if (name == u"t" && collecting_) {
            inline_ += collected_;
        } else if (name == u"is") {
            inInline_ = false;
        } else if (name == u"rPh") {
            --phonetic_;
        } else if (name == u"c") {
            addCell(cell());
        } else if (name == u"row") {
            endRow();
        }
        if (name == u"v" || name == u"f" || name == u"t")
            collecting_ = false;
    }

    SheetCell cell() const {
        if (hasFormula_)
            return {SheetCell::Kind::Formula, u'=' + formula_};
        if (type_ == u"s") {
            bool ok = false;
            const int index = value_.toInt(&ok);
            if (!ok || index < 0 || index >= strings_.size())
                RefuseBroken(QStringLiteral("셀 %1의 공유 문자열 번호(%2)가 없는 번호입니다")
                                 .arg(here(), value_));
            return text(strings_[index]);
        }
        if (type_ == u"inlineStr")
            return text(inline_);
        if (type_ == u"str" || type_ == u"e")
            return text(value_);
        if (type_ == u"b")
            return {SheetCell::Kind::Boolean,
                    value_ == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE")};
        if (type_ == u"d") {
            const QDateTime moment = QDateTime::fromString(value_, Qt::ISODate);
            if (!moment.isValid())
                return text(value_);
            return moment.time() == QTime(0, 0)
                       ? SheetCell{SheetCell::Kind::Date,
                                   moment.date().toString(QStringLiteral("yyyy-MM-dd"))}
                       : SheetCell{SheetCell::Kind::DateTime,
                                   moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))};
        }
        if (value_.isEmpty())
            return {};
        bool ok = false;
        const double number = value_.toDouble(&ok);
        if (!ok)
            return text(value_);
        if (style_ != DateKind::None && number >= 0 && number < 2958466) // before the year 10000
            return DateCell(number, style_, date1904_);
        return {SheetCell::Kind::Number, NumberText(number)};
    }

    static SheetCell text(const QString& value) {
        return value.isEmpty() ? SheetCell{} : SheetCell{SheetCell::Kind::Text, value};
    }

    void addCell(SheetCell cell) {
        if (cell.kind == SheetCell::Kind::Empty)
            return;
        CheckCellSize(cell.text, limits_, QStringLiteral("셀 %1").arg(here()));
        if (row_.cells.size() <= column_)
            row_.cells.resize(column_ + 1);
        row_.cells[column_] = std::move(cell);
    }

    void endRow() {
        if (row_.cells.isEmpty())
            return;
        if (rows_.size() >= limits_.mostRows)
            throw Failure(QStringLiteral("한 번에 %1행(제목 행 포함)까지 읽을 수 있습니다. "
                                         "파일을 나누어 주세요.")
                              .arg(QLocale(QLocale::Korean).toString(limits_.mostRows)));
        rows_.append(std::move(row_));
        row_.cells.clear();
    }

    QString here() const { return CellName(row_.number, std::max(column_, 0)); }

    const QStringList& strings_;
    const QList<DateKind>& styles_;
    const bool date1904_;
    const SheetLimits& limits_;
    QList<SheetRow> rows_;
    SheetRow row_;
    int column_ = -1;
    QString type_;
    DateKind style_ = DateKind::None;
    QString value_;
    QString formula_;
    QString inline_;
    QString collected_;
    bool collecting_ = false;
    bool hasFormula_ = false;
    bool inInline_ = false;
    int phonetic_ = 0;
};

} // namespace

QList<SheetRow> ReadXlsx(const QByteArray& content, const SheetLimits& limits) {
    RefuseLargeFile(content.size(), limits);
    const Archive archive(content, limits);
    const QString workbook =
        ReadRelationships(archive, QString())
            .byType.value(QStringLiteral("officeDocument"), QStringLiteral("xl/workbook.xml"));
    const Relationships parts = ReadRelationships(archive, workbook);

    QString firstSheetId;
    bool date1904 = false;
    ParsePart(archive, workbook, [&](QXmlStreamReader& xml) {
        if (!xml.isStartElement())
            return;
        const QXmlStreamAttributes attributes = xml.attributes();
        if (xml.name() == u"workbookPr") {
            const QStringView value = attributes.value(QLatin1StringView("date1904"));
            date1904 = value == u"1" || value == u"true";
        } else if (xml.name() == u"sheet" && firstSheetId.isEmpty()) {
            for (const QXmlStreamAttribute& attribute : attributes)
                if (attribute.name() == u"id")
                    firstSheetId = attribute.value().toString();
        }
    });
    const QString sheet = parts.byId.value(firstSheetId);
    if (sheet.isEmpty())
        RefuseBroken(QStringLiteral("시트가 없습니다"));

    const QString stringsPart = parts.byType.value(QStringLiteral("sharedStrings"));
    const QStringList strings = stringsPart.isEmpty() || !archive.has(stringsPart)
                                    ? QStringList()
                                    : ReadSharedStrings(archive, stringsPart, limits);
    const QString stylesPart = parts.byType.value(QStringLiteral("styles"));
    const QList<DateKind> styles = stylesPart.isEmpty() || !archive.has(stylesPart)
                                       ? QList<DateKind>()
                                       : ReadStyles(archive, stylesPart);
    SheetParser parser(strings, styles, date1904, limits);
    ParsePart(archive, sheet, [&](QXmlStreamReader& xml) { parser.token(xml); });
    return parser.rows();
}
