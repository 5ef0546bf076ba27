#pragma once

#include "core/sql_statement.h"
#include "dispatch/truck_record.h"
#include "layout/layout_columns.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class Query;

// The forms of the truck search. The three detailed forms use only the fields they have and
// list the lowest charge first; the keyword search lists the newest activity first.
enum class TruckSearchForm {
    Keyword, // the keyword in its field
    // The places, the charge, the vehicle type, the tonnage, the method (a record taking any
    // method, "006", suits every choice), the loading and unloading day and the load kind.
    Full,
    Vehicle, // the places, the charge, the vehicle type, the tonnage and the method exactly
    Tonnage, // the places, the charge and the tonnage
};

// The filters of one truck search, as the truck window's widgets hold them.
struct TruckSearchFilter {
    static inline const QString All = QStringLiteral("전체"); // pick-list value: no filter
    static inline const QString Keyword1 =
        QStringLiteral("키워드1"); // CLSearch value of SUMARRY_01

    TruckSearchForm form = TruckSearchForm::Keyword;
    QString startPoi;      // 대기지역, contained anywhere
    QString endPoi;        // 하차지역
    double amountFrom = 0; // 희망운임 range; applied only when the lower bound is not 0
    double amountTo = 0;
    // Pick-list values; "전체" (or nothing chosen) filters nothing.
    QString truckType = All; // TRK_TYPE1 / TRK_TYPE2
    QString truckTon = All;  // TRK_TON1 / TRK_TON2 / TRK_TON3
    QString method = All;    // TR_METHOD1 / TR_METHOD2
    QString startType = All; // START_TYPE1
    QString endType = All;   // END_TYPE1
    QString mixType = All;   // MIX_TYPE1

    // The keyword search: the text of CSNAME and the value of the chosen CLSearch entry (a field
    // name in upper case, or "키워드1").
    QString keyword;
    QString keywordField;

    QString state = TruckRecord::Waiting; // "10", "20", "30" or "40"
    bool fixedOnly = false;               // only the user's fixed vehicles
    QString suCode;                       // the session's SuCode and UserNo
    QString userNo;
};

// One listed truck: the cells of the grid's columns and, kept beside them, the record's own
// values whatever the layout shows.
struct TruckRow {
    // The kept values, in this order.
    enum Kept {
        TRECODE,
        CLCODE, // the vehicle owner
        CLCAR_NUMBER,
        CLNAME,
        TRK_TON,
        SHCODE,       // the cargo order it was posted from
        RESPON_YN,    // "Y" for a responsibility record (painted green), else "N"
        CLPHONE,      // the owner's telephone
        INSURANCE_END // the end of the owner's load insurance, "YYYY-MM-DD"; empty: none known
    };
    PackedTexts cells; // one per layout column 0..LastIndex; empty for a nameless column
    PackedTexts kept;

    QString value(Kept field) const { return kept.at(field); }
    bool responsible() const { return kept.view(RESPON_YN) == u"Y"; }
};

// The load insurance of a truck's owner: expired when its end lies before `today` (a truck
// insured until today may still carry today). An end that is no date counts as not expired.
struct TruckInsurance {
    static bool Expired(const QString& endDate, const QDate& today);
    // The question before a dispatch to a truck whose insurance has expired.
    static QString ExpiredQuestion(const QString& endDate);
};

// The truck search of the forwarder truck window (SearchTrucks) on the query it is given:
// SH_TREINFO with the vehicle owner from CLIENT and the server routines' names and relation.
class TruckSearch {
public:
    // The head of the search; filter lines, the state clause, the deletion mark, the fixed-only
    // line and the sort are added after it.
    static const SqlStatement kSearchTrucks;
    // What the window shows when the search fails.
    static inline const QString LoadFailed =
        QStringLiteral("데이타를 정상적으로 불러올 수 없습니다.");
    static inline const QString Locatable = QStringLiteral("위치확인");

    explicit TruckSearch(Query& query) : query_(query) {}

    // Sets the statement for the filter on the query and binds its values. Throws Failure for a
    // keyword field that is not a plain name.
    void prepare(const TruckSearchFilter& filter);

    // Runs the search and hands every row, in the order returned, to `row`. `counted`, when
    // given, learns the number of rows before the first is handed over (the wait window's
    // gauge). Answers the number of rows. Throws Failure for a keyword field that is not a plain
    // name, a layout field the statement does not return, a "wdtFloat" value that is not a
    // number or a failing statement; the rows read before the failure are handed over first
    // (and counted). Closes the query.
    int run(const TruckSearchFilter& filter, const LayoutColumns& columns,
            const std::function<void(TruckRow&&)>& row,
            const std::function<void(int)>& counted = {});

    // "건수(" + count + ")건", the row count label.
    static QString CountLabel(int rows);
    // The list's text of ACTIVE_DATE: characters 3 to 16 ("24-05-01 13:45").
    static QString ActiveDateCell(const QString& stamp);

private:
    void readRows(const TruckSearchFilter& filter, const LayoutColumns& columns,
                  std::vector<TruckRow>& read);

    Query& query_;
};
