#include "dispatch/truck_search.h"

#include "core/filter_lines.h"
#include "core/query.h"
#include "platform/failure.h"

#include <vector>

namespace {

const QString kRelation =
    QStringLiteral("DBO.GET_RELATIONINFO('차량구분',:C_SUCODE,:C_USERNO, a.CLCODE)");

bool Chosen(const QString& value) {
    return !value.isEmpty() && value != TruckSearchFilter::All;
}

bool Typed(const QString& text) {
    return !text.trimmed().isEmpty();
}

// The keyword lines that search a code field by its name rather than its code.
QString KeywordLine(const QString& field) {
    if (field == TruckSearchFilter::Keyword1)
        return QStringLiteral("   and a.SUMARRY_01 Like :CLNAME  ");
    // The owner's fields come from the client table; the insurance columns are among them,
    // though "a." would name a column the truck table lacks.
    if (field == QLatin1String("CLCAR_NUMBER") || field == QLatin1String("CLPHONE") ||
        field == QLatin1String("CLNAME") || field == QLatin1String("CLCAR_SDATE") ||
        field == QLatin1String("CLCAR_EDATE") || field == QLatin1String("CLCAR_PRICE"))
        return QStringLiteral("   and c.") + field + QStringLiteral(" Like :CLName   ");
    if (field == QLatin1String("CAR_GUBUN"))
        return QStringLiteral("   and ") + kRelation + QStringLiteral("  Like :CLName   ");
    if (field == QLatin1String("TRK_TON"))
        return QStringLiteral(" and DBO.GET_CODEINFO('NAME','002',  a.TRK_TON ) like :CLName  ");
    if (field == QLatin1String("MIX_TYPE"))
        return QStringLiteral(" and DBO.GET_CODEINFO('NAME','004',  a.MIX_TYPE) like :CLName ");
    if (field == QLatin1String("START_TYPE_STR"))
        return QStringLiteral(" and DBO.GET_CODEINFO('NAME','029',a.START_TYPE) like :CLName ");
    if (field == QLatin1String("END_TYPE_STR"))
        return QStringLiteral(" and DBO.GET_CODEINFO('NAME','029',a.END_TYPE  ) like :CLName ");
    if (field == QLatin1String("TRK_TYPE"))
        return QStringLiteral(" and DBO.GET_CODEINFO('NAME','001',  a.TRK_TYPE) like :CLName ");
    if (field == QLatin1String("TR_METHOD"))
        return QStringLiteral(" and DBO.GET_CODEINFO('NAME','003',  a.TR_METHOD) like :CLName ");
    // AMOUNT and every other field of SH_TREINFO: the name goes into the text.
    return QStringLiteral("   and a.") + SqlIdentifier(field) + QStringLiteral(" Like :CLName   ");
}

// The cells the search makes itself.
enum OwnKind { Position, ActiveDate };

GridCellReader::OwnCell OwnCellOf(const QString& field) {
    if (field == QLatin1String("TR_GPS"))
        return {Position, false};
    if (field == QLatin1String("ACTIVE_DATE"))
        return {ActiveDate, true};
    return {};
}

} // namespace

const SqlStatement TruckSearch::kSearchTrucks{
    QStringLiteral("truck_search"),
    {
        QStringLiteral(" Select a.*                                                                "
                       "           "),
        QStringLiteral("     , DBO.GET_RELATIONINFO('차량구분',:C_SUCODE,:C_USERNO, a.CLCODE) AS "
                       "CAR_GUBUN  "),
        QStringLiteral("     , DBO.GET_CODEINFO('NAME','029',a.START_TYPE) as START_TYPE_STR       "
                       "       "),
        QStringLiteral("     , DBO.GET_CODEINFO('NAME','029',a.END_TYPE  ) as END_TYPE_STR         "
                       "       "),
        QStringLiteral("     , c.CLCAR_NUMBER, c.CLPHONE, c.CLNAME                                 "
                       "           "),
        QStringLiteral("     , DBO.GET_DATEFORMAT(c.CLCAR_SDATE, 'YY-MM-DD') CLCAR_SDATE           "
                       "         "),
        QStringLiteral("     , DBO.GET_DATEFORMAT(c.CLCAR_EDATE, 'YY-MM-DD') CLCAR_EDATE           "
                       "         "),
        QStringLiteral("     , c.CLCAR_PRICE                                                       "
                       "           "),
        // The insurance end in full, so that the window can tell an expired one from today.
        QStringLiteral("     , DBO.GET_DATEFORMAT(c.CLCAR_EDATE, 'YYYY-MM-DD') INSURANCE_END "),
        QStringLiteral("   From SH_TREINFO a WITH (NOLOCK)                                         "
                       "              "),
        QStringLiteral("   Left outer join CLIENT c                                                "
                       "           "),
        QStringLiteral("     on a.CLCODE = c.CLCODE                                                "
                       "           "),
        QStringLiteral("  Where a.ZEVNUM <> ''                                                     "
                       "         "),
    },
    SqlStatement::Search};

void TruckSearch::prepare(const TruckSearchFilter& filter) {
    Query& q = query_;
    q.SetSQL(kSearchTrucks);

    auto places = [&] {
        if (Typed(filter.startPoi))
            AddContainsLine(q, QStringLiteral("a.START_POI"), QStringLiteral("START_POI"),
                            filter.startPoi);
        if (Typed(filter.endPoi))
            AddContainsLine(q, QStringLiteral("a.END_POI"), QStringLiteral("END_POI"),
                            filter.endPoi);
        if (filter.amountFrom != 0) {
            q.AddLine(QStringLiteral(" and a.AMOUNT >= :AMOUNT1    "));
            q.AddLine(QStringLiteral(" and a.AMOUNT <= :AMOUNT2    "));
            q.SetFloat(QStringLiteral("AMOUNT1"), filter.amountFrom);
            q.SetFloat(QStringLiteral("AMOUNT2"), filter.amountTo);
        }
    };
    auto equals = [&](const QString& value, const QString& column, const QString& parameter) {
        if (Chosen(value))
            AddEqualsLine(q, column, parameter, value);
    };
    auto truckType = [&] {
        equals(filter.truckType, QStringLiteral("a.TRK_TYPE"), QStringLiteral("TRK_TYPE"));
    };
    auto truckTon = [&] {
        equals(filter.truckTon, QStringLiteral("a.TRK_TON"), QStringLiteral("TRK_TON1"));
    };

    switch (filter.form) {
    case TruckSearchForm::Full:
        places();
        truckType();
        truckTon();
        if (Chosen(filter.method)) {
            // Records that take any loading method ("006") suit every choice.
            q.AddLine(QStringLiteral("  and (a.TR_METHOD = :TR_METHOD1  "));
            q.AddLine(QStringLiteral("   or  a.TR_METHOD = '006')     "));
            q.SetString(QStringLiteral("TR_METHOD1"), filter.method);
        }
        equals(filter.startType, QStringLiteral("a.START_TYPE"), QStringLiteral("START_TYPE"));
        equals(filter.endType, QStringLiteral("a.END_TYPE"), QStringLiteral("END_TYPE"));
        equals(filter.mixType, QStringLiteral("a.MIX_TYPE"), QStringLiteral("MIX_TYPE1"));
        break;
    case TruckSearchForm::Vehicle:
        truckType();
        truckTon();
        equals(filter.method, QStringLiteral("a.TR_METHOD"), QStringLiteral("TR_METHOD1"));
        places();
        break;
    case TruckSearchForm::Tonnage:
        truckTon();
        places();
        break;
    case TruckSearchForm::Keyword:
        if (Typed(filter.keyword)) {
            q.AddLine(KeywordLine(filter.keywordField));
            // The charge is matched from its first digit: "15" finds 15000, not 2150.
            q.SetString(QStringLiteral("CLName"), filter.keywordField == QLatin1String("AMOUNT")
                                                      ? filter.keyword + u'%'
                                                      : u'%' + filter.keyword + u'%');
        }
    }

    if (filter.state == TruckRecord::Registered) {
        q.AddLine(QStringLiteral("  and (a.STATUS = :STATUS1 and a.ACTIVE_YN = 'Y')   "));
        q.SetString(QStringLiteral("STATUS1"), TruckRecord::Registered);
    } else if (filter.state == TruckRecord::Negotiating ||
               filter.state == TruckRecord::Negotiated) {
        q.AddLine(QStringLiteral("  and a.STATUS = :STATUS  "));
        q.SetString(QStringLiteral("STATUS"), filter.state);
    } else {
        q.AddLine(QStringLiteral("  and ((a.STATUS = :STATUS1 and a.ACTIVE_YN = 'Y') or (a.STATUS "
                                 "= :STATUS2 and a.ACTIVE_YN = 'N'))   "));
        q.SetString(QStringLiteral("STATUS1"), TruckRecord::Waiting);
        q.SetString(QStringLiteral("STATUS2"), TruckRecord::Negotiated);
    }
    q.AddLine(QStringLiteral("    and a.DEL_YN = 'N'      "));
    if (filter.fixedOnly)
        q.AddLine(QStringLiteral(" and ") + kRelation + QStringLiteral(" = '고정'  "));
    q.SetString(QStringLiteral("C_SUCODE"), filter.suCode);
    q.SetString(QStringLiteral("C_USERNO"), filter.userNo);
    q.AddLine(filter.form == TruckSearchForm::Keyword
                  ? QStringLiteral(" order by Active_Date desc ")
                  : QStringLiteral(" Order by  a.AMOUNT asc  "));
}

int TruckSearch::run(const TruckSearchFilter& filter, const LayoutColumns& columns,
                     const std::function<void(TruckRow&&)>& row,
                     const std::function<void(int)>& counted) {
    // The rows are read first and handed over afterwards: the count the gauge needs comes
    // without a second run of the statement (which would call every routine again).
    std::vector<TruckRow> read;
    auto handOver = [&] {
        if (counted)
            counted(static_cast<int>(read.size()));
        for (TruckRow& listed : read)
            row(std::move(listed));
    };
    try {
        readRows(filter, columns, read);
    } catch (Failure&) {
        handOver();
        throw;
    }
    handOver();
    return static_cast<int>(read.size());
}

void TruckSearch::readRows(const TruckSearchFilter& filter, const LayoutColumns& columns,
                           std::vector<TruckRow>& read) {
    During(QStringLiteral("공차 검색"), [&] {
        prepare(filter);
        query_.Open();

        GridCellReader cells(query_, columns, OwnCellOf);
        auto at = [this](const char* field) { return query_.FieldIndex(QLatin1String(field)); };
        const int startX = at("START_X"), startY = at("START_Y"), respon = at("RESPON_YN");
        const int trecode = at("TRECODE"), clcode = at("CLCODE"), carNumber = at("CLCAR_NUMBER");
        const int clname = at("CLNAME"), trkTon = at("TRK_TON"), shcode = at("SHCODE");
        const int phone = at("CLPHONE"), insuranceEnd = at("INSURANCE_END");
        auto text = [this](int field) { return query_.Field(field).AsString(); };
        const GridCellReader::MakeOwnCell ownCell = [&](int kind, int field) -> QString {
            if (kind == Position)
                return !text(startX).isEmpty() && !text(startY).isEmpty() ? Locatable : QString();
            return ActiveDateCell(text(field));
        };

        // In the order of TruckRow::Kept.
        const int keptFields[] = {trecode, clcode, carNumber, clname, trkTon, shcode};
        PackedTextsWriter kept;
        query_.ForEachRow([&] {
            TruckRow listed;
            listed.cells = cells.cells(ownCell);
            for (const int field : keptFields)
                kept.add([&](QString& value) { query_.Field(field).AppendTo(value); });
            kept.add(
                [&](QString& value) { value += query_.Field(respon).AsBoolean() ? u'Y' : u'N'; });
            kept.add([&](QString& value) { query_.Field(phone).AppendTo(value); });
            kept.add([&](QString& value) { query_.Field(insuranceEnd).AppendTo(value); });
            listed.kept = kept.take();
            read.push_back(std::move(listed));
        });
        query_.Close();
    });
}

bool TruckInsurance::Expired(const QString& endDate, const QDate& today) {
    const QDate end = QDate::fromString(endDate, QStringLiteral("yyyy-MM-dd"));
    return end.isValid() && end < today;
}

QString TruckInsurance::ExpiredQuestion(const QString& endDate) {
    return QStringLiteral("적재물보험이 만료된 차량입니다(만료일 %1). 배차하시겠습니까?")
        .arg(endDate);
}

QString TruckSearch::CountLabel(int rows) {
    return QStringLiteral("건수(") + QString::number(rows) + QStringLiteral(")건");
}

QString TruckSearch::ActiveDateCell(const QString& stamp) {
    return stamp.mid(2, 14);
}
