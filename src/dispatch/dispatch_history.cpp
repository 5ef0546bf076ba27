#include "dispatch/dispatch_history.h"

#include "core/db_transaction.h"
#include "core/query.h"
#include "dispatch/dispatch_record.h"
#include "platform/failure.h"

#include <vector>

namespace {

// How a grid column's cell is made from the row.
enum class CellKind { Empty, LoadingContact, UnloadingContact, Day, Stamp, Text, Float };

QString ThousandsSeparated(qint64 number) {
    QString digits = QString::number(std::abs(number));
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, u',');
    return number < 0 ? u'-' + digits : digits;
}

// The change of state to `next`, stamping the time column of that state; the state must still
// be the one the list showed.
SqlStatement ChangeTo(const char* name, const char* stampColumn) {
    return {QString::fromLatin1(name),
            {QStringLiteral(" Update SH_DISPATCH set STATUS = :STATUS, "),
             QStringLiteral("        WS_EDTDATE = :WS_EDTDATE, WS_EDTUSER = :WS_EDTUSER, "),
             QStringLiteral("        ") + QLatin1String(stampColumn) + QStringLiteral(" = :STAMP "),
             QStringLiteral("  Where DPID = :DPID "), QStringLiteral("    and STATUS = :SHOWN ")}};
}

} // namespace

const SqlStatement DispatchHistory::kSearchDispatchHistory{
    QStringLiteral("dispatch_history"),
    {
        QStringLiteral(
            " Select a.*,                                                                 "),
        QStringLiteral("        DBO.GET_CODEINFO('NAME','001',  b.TRK_TYPE) as TRK_TYPE     ,    "),
        QStringLiteral("        DBO.GET_CODEINFO('NAME','002',  b.TRK_TON ) as TRK_TON      ,    "),
        QStringLiteral("        DBO.GET_CODEINFO('NAME','003',  b.TR_METHOD) as TR_METHOD   ,    "),
        QStringLiteral("        DBO.GET_CODEINFO('CLSAUPNO', a.DRV_CLCODE,  '') as CLSAUPNO ,    "),
        QStringLiteral("        DBO.GET_CODEINFO('DRIVER_NM', a.DRV_CLCODE,  '') as DRIVER_NM ,  "),
        QStringLiteral(
            "        b.TRK_LENGTH                                                    ,    "),
        QStringLiteral(
            "        b.TRK_HEIGHT                                                    ,    "),
        QStringLiteral(
            "        b.TRK_AREA                                                      ,    "),
        QStringLiteral(
            "        c.CLNAME                                                        ,    "),
        QStringLiteral(
            "        d.CLNAME as MCLNAME, d.CLSAWON1, d.CLSATEL1, d.CLSAWON2, d.CLSATEL2  "),
        QStringLiteral(
            "   From SH_DISPATCH a                                                        "),
        QStringLiteral(
            "   Left outer join SH_TREINFO b                                              "),
        QStringLiteral(
            "     on a.TRECODE = b.TRECODE                                                "),
        QStringLiteral(
            "   Left outer join CLIENT c                                                  "),
        QStringLiteral(
            "     on b.CLCODE = c.CLCODE                                                  "),
        QStringLiteral(
            "   Left outer join CLIENT d                                                  "),
        QStringLiteral(
            "     on a.CLCODE = d.CLCODE                                                  "),
        QStringLiteral(
            "  Where a.zevnum > '0'                                                     "),
        QStringLiteral(
            "    and a.DISPATCH_DATE >= :DIS_DATE1                                        "),
        QStringLiteral(
            "    and a.DISPATCH_DATE <= :DIS_DATE2                                        "),
        QStringLiteral(
            "    and a.SUCODE         = :SUCODE                                           "),
    }};

const SqlStatement DispatchHistory::kConfirm = ChangeTo("dispatch_confirm", "CONFIRM_DATE");
const SqlStatement DispatchHistory::kStart = ChangeTo("dispatch_start", "START_DATE");
const SqlStatement DispatchHistory::kComplete = ChangeTo("dispatch_complete", "FINISH_DATE");
const SqlStatement DispatchHistory::kCancel = ChangeTo("dispatch_cancel", "CANCEL_DATE");

const SqlStatement* DispatchHistory::ChangeStatement(const QString& next) {
    if (next == DispatchRecord::Confirmed)
        return &kConfirm;
    if (next == DispatchRecord::Started)
        return &kStart;
    if (next == DispatchRecord::Completed)
        return &kComplete;
    if (next == DispatchRecord::Cancelled)
        return &kCancel;
    return nullptr;
}

int DispatchHistory::run(const DispatchHistoryFilter& filter, const LayoutColumns& columns,
                         const std::function<void(DispatchHistoryRow&&)>& row) {
    return During(QStringLiteral("배차내역 검색"), [&] {
        query_.SetSQL(kSearchDispatchHistory);
        query_.SetString(QStringLiteral("SUCODE"), filter.suCode);
        query_.SetString(QStringLiteral("DIS_DATE1"), filter.dateFrom);
        // "z" sorts after every digit and the blank: the last day's stamps are all below it.
        query_.SetString(QStringLiteral("DIS_DATE2"), filter.dateTo + u'z');
        if (!filter.carNumber.isEmpty()) {
            query_.AddLine(QStringLiteral("    and a.CAR_NO like :CAR_NO            "));
            query_.SetString(QStringLiteral("CAR_NO"), u'%' + filter.carNumber + u'%');
        }
        if (!filter.state.isEmpty()) {
            query_.AddLine(QStringLiteral("  and a.STATUS = :STATUS  "));
            query_.SetString(QStringLiteral("STATUS"), filter.state);
        }
        query_.Open();

        const int cellCount = std::max(0, columns.LastIndex + 1);
        std::vector<CellKind> kinds(cellCount, CellKind::Empty);
        std::vector<int> index(cellCount, -1);
        for (int column = 0; column < cellCount; ++column) {
            const QString field = columns.FieldNames.value(column).toUpper();
            if (field.isEmpty())
                continue;
            if (field == QLatin1String("CLSAWON1")) {
                kinds[column] = CellKind::LoadingContact;
            } else if (field == QLatin1String("CLSAWON2")) {
                kinds[column] = CellKind::UnloadingContact;
            } else {
                index[column] = query_.FieldIndex(field);
                kinds[column] =
                    field == QLatin1String("DISPATCH_DATE") ? CellKind::Day
                    : field == QLatin1String("WS_NEWDATE") || field == QLatin1String("WS_EDTDATE")
                        ? CellKind::Stamp
                    : columns.DataTypes.value(column) == QLatin1String("wdtFloat") ? CellKind::Float
                                                                                   : CellKind::Text;
            }
        }
        auto at = [this](const char* field) { return query_.FieldIndex(QLatin1String(field)); };
        const int startName = at("START_PIC_NAME"), startTel = at("START_PIC_TEL");
        const int endName = at("END_PIC_NAME"), endTel = at("END_PIC_TEL");
        const int dpid = at("DPID"), status = at("STATUS");
        auto text = [this](int field) { return query_.Field(field).AsString(); };

        int rows = 0;
        query_.ForEachRow([&] {
            DispatchHistoryRow listed;
            listed.cells.reserve(cellCount);
            for (int column = 0; column < cellCount; ++column) {
                switch (kinds[column]) {
                case CellKind::Empty:
                    listed.cells.append(QString());
                    break;
                case CellKind::LoadingContact:
                    listed.cells.append(text(startName) + u'/' + text(startTel));
                    break;
                case CellKind::UnloadingContact:
                    listed.cells.append(text(endName) + u'/' + text(endTel));
                    break;
                case CellKind::Day: // "MM-DD"
                    listed.cells.append(text(index[column]).mid(5, 5));
                    break;
                case CellKind::Stamp: // "MM-DD hh:mm"
                    listed.cells.append(text(index[column]).mid(5, 11));
                    break;
                case CellKind::Text:
                    listed.cells.append(text(index[column]));
                    break;
                case CellKind::Float:
                    listed.cells.append(FormatGridFloat(query_.Field(index[column]).AsFloat()));
                    break;
                }
            }
            listed.DPID = text(dpid);
            listed.STATUS = text(status);
            row(std::move(listed));
            ++rows;
        });
        query_.Close();
        return rows;
    });
}

DispatchStateChange DispatchHistory::changeState(const QString& dpid, const QString& shown,
                                                 const QString& next, const QDateTime& now,
                                                 const QString& userName) {
    const SqlStatement* statement = ChangeStatement(next);
    if (!statement)
        throw Failure(QStringLiteral("알 수 없는 배차상태입니다: %1").arg(next));
    if (next == shown)
        return {false,
                QStringLiteral("이미 [%1] 상태입니다.").arg(DispatchRecord::StateName(next))};
    return During(QStringLiteral("배차 %1 상태 변경").arg(dpid), [&] {
        const QString stamp = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        DbTransaction unit(query_.connection());
        query_.SetSQL(*statement);
        query_.SetString(QStringLiteral("STATUS"), next);
        query_.SetString(QStringLiteral("WS_EDTDATE"), stamp);
        query_.SetString(QStringLiteral("WS_EDTUSER"), userName);
        query_.SetString(QStringLiteral("STAMP"), stamp);
        query_.SetString(QStringLiteral("DPID"), dpid);
        query_.SetString(QStringLiteral("SHOWN"), shown);
        query_.ExecSQL();
        // No row: the database no longer holds the shown state.
        if (unit.changedRows() != 1)
            return DispatchStateChange{false, ChangedMeanwhile};
        unit.commit();
        return DispatchStateChange{true, QString()};
    });
}

QString DispatchHistory::CountLabel(int rows) {
    return QStringLiteral("건수(") + ThousandsSeparated(rows) + u')';
}

DispatchContact DispatchHistory::ContactOfRow(const QStringList& cells,
                                              const LayoutColumns& columns) {
    return {columns.cellOf(cells, QStringLiteral("DRIVER_NM")),
            columns.cellOf(cells, QStringLiteral("DRV_TEL")),
            columns.cellOf(cells, QStringLiteral("CAR_NO")),
            columns.cellOf(cells, QStringLiteral("CLSAUPNO"))};
}

QString DispatchHistory::CopyText(int entry, const DispatchContact& contact) {
    const QChar blank = u' ';
    switch (entry) {
    case CopyName:
        return contact.name;
    case CopyCarNumber:
        return contact.carNumber;
    case CopyTelephone:
        return contact.telephone;
    case CopyNameCarTelephone:
        return contact.name + blank + contact.carNumber + blank + contact.telephone;
    case CopyCarNameTelephone:
        return contact.carNumber + blank + contact.name + blank + contact.telephone;
    case CopyBusinessNumber:
        return contact.businessNumber;
    default:
        return QString();
    }
}
