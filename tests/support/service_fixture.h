#pragma once

#include "core/data_module.h"
#include "message_recorder.h"
#include "platform/program_location.h"
#include "program_folder.h"
#include "test_backend.h"

#include <gtest/gtest.h>
#include <memory>

// A temporary program folder with the demo service (embedded, or on the test program's
// PostgreSQL server), a data module on it, the company connection open on KESTRAN_DEV and a
// recorder in place of the message boxes.
class ServiceFixture : public ::testing::Test {
protected:
    void SetUp() override {
        folder.addDemoData();
        backend = FreshServiceBackend();
        ProgramLocation::Use(folder.path("DELVARO"));
        recorder = new MessageRecorder;
        previous = Messages::install(std::unique_ptr<Messages>(recorder));
        useServiceProfile({});
    }
    // Writes the folder's service profile (the backend's values and `overrides`) and makes a
    // data module on it, its company connection open on KESTRAN_DEV.
    void useServiceProfile(const QMap<QString, QString>& overrides) {
        dm.reset();
        QMap<QString, QString> values = backend;
        values.insert(overrides);
        folder.writeServiceProfile(values);
        dm = std::make_unique<TFrmDM>(ServiceProfile::Load());
        const ServiceProfile& profile = dm->profile();
        ASSERT_TRUE(dm->ConnectCrm("KESTRAN_DEV", profile.SqlHost, profile.SqlUser,
                                   profile.SqlPassword, profile.SqlPort));
    }
    void TearDown() override {
        dm.reset();
        Messages::install(std::move(previous));
    }

    // Runs one statement on the company database and answers the first column of its first
    // row as text.
    QString scalar(const QString& sql) {
        Query query(dm->KUVCRMDB);
        query.AddLine(sql);
        query.Open();
        return query.Eof() ? QString() : query.FieldByName(query.FieldNames().first()).AsString();
    }
    // The first column of every row, joined by "|".
    QString joined(const QString& sql) {
        Query query(dm->KUVCRMDB);
        query.AddLine(sql);
        query.Open();
        QStringList values;
        for (; !query.Eof(); query.Next())
            values.append(query.Field(0).AsString());
        return values.join(u'|');
    }
    // Makes the store refuse every `event` (INSERT, UPDATE, DELETE) on `table` with `message`,
    // as a failing server would, until allowWrites; with `when` (a condition on the row, "NEW.X
    // = 'y'"), only the writes of the rows it holds for.
    void refuseWrites(const QString& name, const QString& event, const QString& table,
                      const QString& message, const QString& when = QString()) {
        const QString condition =
            when.isEmpty() ? QString() : QStringLiteral(" WHEN (%1)").arg(when);
        if (!TestsRunOnPostgres()) {
            execute(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3%4 BEGIN SELECT "
                                   "RAISE(ABORT, '%5'); END")
                        .arg(name, event, table, condition, message));
            return;
        }
        execute(QStringLiteral("CREATE FUNCTION %1_refusal() RETURNS trigger LANGUAGE plpgsql AS "
                               "$$ BEGIN RAISE EXCEPTION '%2'; END $$")
                    .arg(name, message));
        execute(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW%4 EXECUTE "
                               "FUNCTION %1_refusal()")
                    .arg(name, event, table, condition));
    }
    void allowWrites(const QString& name, const QString& table) {
        execute(TestsRunOnPostgres() ? QStringLiteral("DROP TRIGGER %1 ON %2").arg(name, table)
                                     : QStringLiteral("DROP TRIGGER %1").arg(name));
    }
    void execute(const QString& sql) {
        Query query(dm->KUVCRMDB);
        query.AddLine(sql);
        query.ExecSQL();
    }
    // The number of the cargo order inserted last, after `assignments` (a list of assignments)
    // changed it.
    qint64 lastOrder(const QString& assignments = QString()) {
        const qint64 number = scalar("Select max(ZEVNUM) From SH_KUVDSALE").toLongLong();
        if (!assignments.isEmpty())
            execute(QStringLiteral("Update SH_KUVDSALE set %1 Where ZEVNUM = %2")
                        .arg(assignments)
                        .arg(number));
        return number;
    }
    QString orderField(qint64 number, const QString& field) {
        return scalar(
            QStringLiteral("Select %1 From SH_KUVDSALE Where ZEVNUM = %2").arg(field).arg(number));
    }

    ProgramFolder folder;
    QMap<QString, QString> backend; // SERVICE.INI values of the service's backend
    MessageRecorder* recorder = nullptr;
    std::unique_ptr<Messages> previous;
    std::unique_ptr<TFrmDM> dm;
};
