// Import benchmark: "엑셀 가져오기" of 10,000 orders on the embedded store. The dialog reads and
// checks a workbook and a CSV file of 10,000 rows and fills its preview ("불러오기", target <= 2 s
// each), then registers the rows in one unit of work ("등록", target <= 3 s). Every tenth row is
// refused (no loading place), so that the preview shows both results. With --postgres the
// service is on a PostgreSQL server of the benchmark's own; the issue sets no target there, so
// its figures are printed without one.
#include "cargo/order_import.h"
#include "bench_support.h"
#include "cargo/gui/order_import_dialog.h"
#include "core/data_module.h"
#include "core/query.h"
#include "core/session_context.h"
#include "platform/messages.h"
#include "postgres_bench_support.h"
#include "postgres_server.h"
#include "program_folder.h"
#include "ui/grid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr int kRows = 10000;

// Answers every question "확인" and keeps quiet otherwise.
class Agreeing : public Messages {
public:
    void information(const QString&) override {}
    void error(const QString&, const QString& text, const QString&) override {
        std::fprintf(stderr, "order_import: %s\n", qPrintable(text));
    }
    bool question(const QString&, const QString&) override { return true; }
};

// The rows of the file: titles, then orders that differ in their places, charges and dates.
QList<QStringList> OrderRows() {
    QStringList titles;
    for (const OrderImportColumn& column : OrderImportColumns())
        titles.append(column.title);
    QList<QStringList> rows{titles};
    const QStringList tonnages = {"1톤", "2.5톤", "5톤", "11톤"};
    const QStringList types = {"카고", "윙바디", "탑차"};
    for (int i = 0; i < kRows; ++i) {
        QStringList row(titles.size());
        row[0] = QStringLiteral("02-555-%1").arg(i % 10000, 4, 10, QChar(u'0'));
        row[1] = i % 10 == 9 ? QString() : QStringLiteral("서울 강서구 화곡동 %1").arg(i);
        row[3] = QStringLiteral("부산 강서구 녹산산단 %1, 2층").arg(i);
        row[5] = QStringLiteral("파렛트 %1개, 지게차 하차").arg(1 + i % 30);
        row[6] = QString::number(100000 + i * 10);
        row[8] = tonnages[i % tonnages.size()];
        row[9] = types[i % types.size()];
        row[14] = QStringLiteral("오늘");
        row[15] = QStringLiteral("2026-12-%1").arg(14 + i % 10);
        row[16] = i % 2 ? QStringLiteral("오후3시30분") : QStringLiteral("09:00");
        row[19] = QStringLiteral("2026-12-%1").arg(24 + i % 5);
        rows.append(row);
    }
    return rows;
}

QByteArray Csv(const QList<QStringList>& rows) {
    QByteArray csv = "\xEF\xBB\xBF";
    for (const QStringList& row : rows) {
        QStringList fields;
        for (const QString& cell : row)
            fields.append(cell.contains(u',') ? u'"' + cell + u'"' : cell);
        csv += fields.join(u',').toUtf8() + "\r\n";
    }
    return csv;
}

// "불러오기" of the file; answers the milliseconds, or -1 when the preview is not whole.
double Preview(TFrmSH_CARGO_IMPORT& dialog, const QString& path) {
    dialog.edFile->setText(path);
    QElapsedTimer timer;
    timer.start();
    dialog.LoadBtnClick();
    const double milliseconds = timer.nsecsElapsed() / 1e6;
    return dialog.GPREVIEW->rowCount() == kRows ? milliseconds : -1;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const bool onPostgres = application.arguments().contains(QStringLiteral("--postgres"));
    Messages::install(std::make_unique<Agreeing>());
    ProgramFolder folder;
    QMap<QString, QString> server{{"SqlUser", "sa"}, {"SqlPassword", ""}, {"SqlPort", "26000"}};
    if (onPostgres) {
        Bench::FillPostgresOrders(0);
        Bench::UsePostgresService(folder);
        server = PostgresServer::instance().serviceProfile();
    } else {
        Bench::Execute(Bench::UseDemoService(folder), "DELETE FROM SH_KUVDSALE");
    }
    TFrmDM dataModule(ServiceProfile::Load());
    if (!dataModule.ConnectCrm("KESTRAN_DEV", "127.0.0.1", server.value("SqlUser"),
                               server.value("SqlPassword"), server.value("SqlPort").toInt()))
        return 1;
    dataModule.SQLITEDB.setSettings({folder.path("DATA/KUVENV.db3"), {}, {}, {}, 0});
    dataModule.SQLITEDB.open();
    SessionContext& session = SessionContext::instance();
    session.CustomerCode = "C000000101";
    session.CustomerName = "한빛물산";
    session.CustomerPhone = "02-1234-5678";

    QTemporaryDir files;
    const QList<QStringList> rows = OrderRows();
    TFrmSH_CARGO_IMPORT dialog;
    QString workbook;
    dialog.SaveFolder = files.path();
    dialog.OpenWorkbook = [&](const QString& path) { workbook = path; };
    GridExporter(files.path(), dialog.OpenWorkbook).exportRows(rows, QStringLiteral("orders"));
    const QString csv = files.filePath("orders.csv");
    QFile file(csv);
    if (!file.open(QIODevice::WriteOnly) || file.write(Csv(rows)) < 0)
        return 1;
    file.close();
    dialog.show();

    const double workbookPreview = Preview(dialog, workbook);
    const double csvPreview = Preview(dialog, csv);
    QElapsedTimer timer;
    timer.start();
    dialog.RegisterBtnClick();
    const double registration = timer.nsecsElapsed() / 1e6;
    Query count(dataModule.KUVCRMDB);
    count.AddLine(QStringLiteral("Select count(*) AS N From SH_KUVDSALE"));
    count.Open();
    const int registered = int(count.FieldByName(QStringLiteral("N")).AsInteger());
    if (workbookPreview < 0 || csvPreview < 0 || registered != kRows - kRows / 10) {
        std::fprintf(stderr, "order_import: previews of %d and %d rows, %d orders registered\n",
                     dialog.GPREVIEW->rowCount(), kRows, registered);
        return 1;
    }
    std::printf("order_import%s: %d rows (%d good); preview of the workbook %.0f ms, of the CSV "
                "file %.0f ms; registration %.0f ms\n",
                onPostgres ? " on postgres" : "", kRows, registered, workbookPreview, csvPreview,
                registration);
    if (onPostgres)
        return 0;
    Bench::Figure(QStringLiteral("import: preview of 10,000 workbook rows (ms)"), workbookPreview,
                  Bench::Bound::AtMost, 2000);
    Bench::Figure(QStringLiteral("import: preview of 10,000 CSV rows (ms)"), csvPreview,
                  Bench::Bound::AtMost, 2000);
    Bench::Figure(QStringLiteral("import: registration of 9,000 orders, embedded (ms)"),
                  registration, Bench::Bound::AtMost, 3000);
    return Bench::ExitStatus();
}
