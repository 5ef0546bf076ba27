#include "core/column_settings_store.h"

#include "core/db_transaction.h"
#include "core/query.h"
#include "platform/failure.h"

const SqlStatement ColumnSettingsStore::kCreate{
    QStringLiteral("column_settings_create"),
    {QStringLiteral("Create Table If Not Exists GRID_COLUMN_ENV ("),
     QStringLiteral("  USER_ID TEXT NOT NULL, LIST_NAME TEXT NOT NULL, COLUMN_KEY TEXT NOT NULL,"),
     QStringLiteral(
         "  POSITION INTEGER NOT NULL, WIDTH INTEGER NOT NULL, VISIBLE INTEGER NOT NULL,"),
     QStringLiteral("  PRIMARY KEY (USER_ID, LIST_NAME, COLUMN_KEY))")}};

const SqlStatement ColumnSettingsStore::kLoad{
    QStringLiteral("column_settings_load"),
    {QStringLiteral("Select COLUMN_KEY, POSITION, WIDTH, VISIBLE From GRID_COLUMN_ENV"),
     QStringLiteral(" Where USER_ID = :USER_ID and LIST_NAME = :LIST_NAME"),
     QStringLiteral(" Order by POSITION")}};

const SqlStatement ColumnSettingsStore::kForget{
    QStringLiteral("column_settings_forget"),
    {QStringLiteral("Delete From GRID_COLUMN_ENV"),
     QStringLiteral(" Where USER_ID = :USER_ID and LIST_NAME = :LIST_NAME")}};

const SqlStatement ColumnSettingsStore::kKeep{
    QStringLiteral("column_settings_keep"),
    {QStringLiteral("Insert Into GRID_COLUMN_ENV"),
     QStringLiteral("  (USER_ID, LIST_NAME, COLUMN_KEY, POSITION, WIDTH, VISIBLE)"),
     QStringLiteral("Values (:USER_ID, :LIST_NAME, :COLUMN_KEY, :POSITION, :WIDTH, :VISIBLE)")}};

void ColumnSettingsStore::prepare() {
    query_.SetSQL(kCreate);
    query_.ExecSQL();
}

QList<SavedColumn> ColumnSettingsStore::load(const QString& user, const QString& list) {
    return During(QStringLiteral("목록 %1 환경설정 읽기").arg(list), [&] {
        prepare();
        query_.SetSQL(kLoad);
        query_.SetString(QStringLiteral("USER_ID"), user);
        query_.SetString(QStringLiteral("LIST_NAME"), list);
        query_.Open();
        QList<SavedColumn> columns;
        query_.ForEachRow([&] {
            columns.append({query_.Field(0).AsString(), int(query_.Field(1).AsInteger()),
                            int(query_.Field(2).AsInteger()), query_.Field(3).AsBoolean()});
        });
        query_.Close();
        return columns;
    });
}

void ColumnSettingsStore::save(const QString& user, const QString& list,
                               const QList<SavedColumn>& columns) {
    During(QStringLiteral("목록 %1 환경설정 저장").arg(list), [&] {
        prepare();
        DbTransaction unit(query_.connection());
        query_.SetSQL(kForget);
        query_.SetString(QStringLiteral("USER_ID"), user);
        query_.SetString(QStringLiteral("LIST_NAME"), list);
        query_.ExecSQL();
        for (const SavedColumn& column : columns) {
            query_.SetSQL(kKeep);
            query_.SetString(QStringLiteral("USER_ID"), user);
            query_.SetString(QStringLiteral("LIST_NAME"), list);
            query_.SetString(QStringLiteral("COLUMN_KEY"), column.key);
            query_.SetInteger(QStringLiteral("POSITION"), column.position);
            query_.SetInteger(QStringLiteral("WIDTH"), column.width);
            query_.SetInteger(QStringLiteral("VISIBLE"), column.visible ? 1 : 0);
            query_.ExecSQL();
        }
        unit.commit();
    });
}

void ColumnSettingsStore::forget(const QString& user, const QString& list) {
    During(QStringLiteral("목록 %1 환경설정 되돌리기").arg(list), [&] {
        prepare();
        query_.SetSQL(kForget);
        query_.SetString(QStringLiteral("USER_ID"), user);
        query_.SetString(QStringLiteral("LIST_NAME"), list);
        query_.ExecSQL();
    });
}
