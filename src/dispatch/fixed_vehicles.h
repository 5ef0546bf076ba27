#pragma once

#include "core/sql_statement.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class Query;

// One row of the fixed-vehicle list (FixedGrid): columns 0, 1 and 3.
struct FixedVehicle {
    QString carNumber; // CLCAR_NUMBER
    QString ownerName; // CLNAME
    QString ownerCode; // CLCODE, the REF_CODE of USER_RELATION
};

// A question the window asks (OK / Cancel, information icon) before it goes on.
struct FixedVehicleQuestion {
    static inline const QString Caption = QStringLiteral("알림사항");
    QString text;
};

// What a registration did.
struct FixedRegistration {
    bool registered = false;
    QString message; // the refusal to show; empty when registered
};

// The user's fixed vehicles (USER_RELATION, relation "001") on the query it is given (the data
// module's ZQuery1). Company and user are the session's SuCode and UserNo.
class FixedVehicles {
public:
    static const SqlStatement kLoad;
    static const SqlStatement kRegister;
    static const SqlStatement kRemove;
    static inline const QString Relation = QStringLiteral("001");
    static inline const QString AlreadyListed =
        QStringLiteral("이미 고정차량으로 등록되어 있습니다.");

    FixedVehicles(Query& query, QString suCode, QString userNo)
        : query_(query), suCode_(std::move(suCode)), userNo_(std::move(userNo)) {}

    // LoadFixedVehicles: the owners the user keeps, in the server's order. The window then
    // searches the trucks with fixed only.
    QList<FixedVehicle> load();

    // RegisterFixedVehicle, first step: the question about the truck list's current row; none
    // when the truck list is empty (nothing happens).
    static std::optional<FixedVehicleQuestion> RegisterQuestion(bool truckListEmpty,
                                                                const QString& carNumber);
    // After OK: refused when the list's column 0 (`listedCarNumbers`, as the grid holds them)
    // already has the car number; else the relation is stored. The window then appends the
    // vehicle and searches the trucks without the fixed-only restriction.
    FixedRegistration registerVehicle(const QStringList& listedCarNumbers,
                                      const FixedVehicle& vehicle);

    // RemoveFixedVehicle, first step: the question about the list's current row; none when the
    // list is empty.
    static std::optional<FixedVehicleQuestion> RemoveQuestion(bool fixedListEmpty,
                                                              const QString& ownerName);
    // After OK: every relation of the user to the owner goes, however often it was stored.
    void remove(const QString& ownerCode);

private:
    Query& query_;
    QString suCode_;
    QString userNo_;
};
