/*
 * Keeps a user's list of fixed vehicles as rows of USER_RELATION that link the user to vehicle
 * owners. Registering and removing each take two steps: a static method supplies the question to
 * ask, or none when the list concerned is empty, and after the answer a second method changes the
 * table. The methods that reach the database bind the company and user given at construction, so
 * they touch only that user's rows. None of them updates a list already loaded; the caller does
 * that or loads again.
 */
#include "dispatch/fixed_vehicles.h"

#include "core/query.h"
#include "platform/failure.h"

// The relation code is written into the text here and in kRemove, while kRegister binds it from
// Relation; a change of code has to reach all three. Because the owners are matched with "in", an
// owner whose relation is stored twice still appears once.
const SqlStatement FixedVehicles::kLoad{
    QStringLiteral("fixed_vehicles"),
    {QStringLiteral(" select a.clname, a.clcar_number, a.CLCODE  from client a                     "
                    "                                   "),
     QStringLiteral("  where clcode in                                                             "
                    "                                   "),
     QStringLiteral("    (  select REF_CODE From user_relation where sucode = :SUCODE and "
                    "relation = '001' and userno = :USERNO )   ")}};

const SqlStatement FixedVehicles::kRegister{
    QStringLiteral("fixed_register"),
    {QStringLiteral(" Insert into USER_RELATION                   "),
     QStringLiteral("  (  SUCODE, USERNO, RELATION, REF_CODE  )   "),
     QStringLiteral(" Values                                      "),
     QStringLiteral("  ( :SUCODE, :USERNO, :RELATION, :REF_CODE ) ")}};

const SqlStatement FixedVehicles::kRemove{QStringLiteral("fixed_remove"),
                                          {QStringLiteral(" Delete From USER_RELATION    "),
                                           QStringLiteral("  Where SUCODE = :SUCODE      "),
                                           QStringLiteral("    and USERNO = :USERNO      "),
                                           QStringLiteral("    and RELATION = '001'    "),
                                           QStringLiteral("    and REF_CODE = :REF_CODE  ")}};

QList<FixedVehicle> FixedVehicles::load() {
    return During(QStringLiteral("고정차량 읽기"), [&] {
        query_.SetSQL(kLoad);
        query_.SetString(QStringLiteral("SUCODE"), suCode_);
        query_.SetString(QStringLiteral("USERNO"), userNo_);
        query_.Open();
        QList<FixedVehicle> vehicles;
        query_.ForEachRow([&] {
            // Filled by position in the member order of FixedVehicle, car number first, which
            // differs from the column order of the Select.
            vehicles.append({query_.FieldByName(QStringLiteral("CLCAR_NUMBER")).AsString(),
                             query_.FieldByName(QStringLiteral("CLNAME")).AsString(),
                             query_.FieldByName(QStringLiteral("CLCODE")).AsString()});
        });
        query_.Close();
        return vehicles;
    });
}

std::optional<FixedVehicleQuestion> FixedVehicles::RegisterQuestion(bool truckListEmpty,
                                                                    const QString& carNumber) {
    if (truckListEmpty)
        return std::nullopt;
    return FixedVehicleQuestion{QStringLiteral("현재 선택하신 [") + carNumber +
                                QStringLiteral("]을(를) 등록 하시겠습니까?")};
}

// The duplicate check looks only at the car numbers passed in and compares them exactly, so a
// different spacing counts as another vehicle. What gets stored is the owner code, not the car
// number.
FixedRegistration FixedVehicles::registerVehicle(const QStringList& listedCarNumbers,
                                                 const FixedVehicle& vehicle) {
    if (listedCarNumbers.contains(vehicle.carNumber))
        return {false, AlreadyListed};
    During(QStringLiteral("고정차량 %1 등록").arg(vehicle.carNumber), [&] {
        query_.SetSQL(kRegister);
        query_.SetString(QStringLiteral("SUCODE"), suCode_);
        query_.SetString(QStringLiteral("USERNO"), userNo_);
        query_.SetString(QStringLiteral("RELATION"), Relation);
        query_.SetString(QStringLiteral("REF_CODE"), vehicle.ownerCode);
        query_.ExecSQL();
    });
    // Reached only when the insert did not throw, so true means the relation was stored.
    return {true, QString()};
}

std::optional<FixedVehicleQuestion> FixedVehicles::RemoveQuestion(bool fixedListEmpty,
                                                                  const QString& ownerName) {
    if (fixedListEmpty)
        return std::nullopt;
    // Names the owner here, whereas the question for registering names the car number.
    return FixedVehicleQuestion{QStringLiteral("현재 선택하신 [") + ownerName +
                                QStringLiteral("]을(를) 삭제 하시겠습니까?")};
}

// The row is found by owner code within the user's own relations. If none matches, the Delete
// affects no rows and that is not an error.
void FixedVehicles::remove(const QString& ownerCode) {
    During(QStringLiteral("고정차량 해제"), [&] {
        query_.SetSQL(kRemove);
        query_.SetString(QStringLiteral("SUCODE"), suCode_);
        query_.SetString(QStringLiteral("USERNO"), userNo_);
        query_.SetString(QStringLiteral("REF_CODE"), ownerCode);
        query_.ExecSQL();
    });
}
