// Dispatch confirmation benchmark: a 100-page 배차확인서 (the records read from the embedded
// store, one page drawn per dispatch, the PDF written with its fonts embedded), median of 3.
#include "bench_support.h"
#include "cargo/dispatch_paper_record.h"
#include "cargo/gui/dispatch_confirmation_paper.h"
#include "core/data_module.h"
#include "program_folder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

namespace {

constexpr int kPages = 100;

// A truck record and 100 dispatches of it, every one with its places, contacts and cargo.
const char* const kAddDispatches =
    "DELETE FROM SH_DISPATCH; DELETE FROM SH_TREINFO; BEGIN; "
    "INSERT INTO SH_TREINFO (TRECODE, CLCODE, STATUS, TRK_TYPE, TRK_TON, TR_METHOD, START_DTTM, "
    "END_DTTM) VALUES ('T1', '0000114640', '40', '001', '005', '001', '2026-12-13 14:00', "
    "'2026-12-14 09:00'); "
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100) "
    "INSERT INTO SH_DISPATCH (DPID, SUCODE, CLCODE, DRV_CLCODE, TRECODE, STATUS, DISPATCH_DATE, "
    "CAR_NO, DRV_TEL, ACC_TYPE, TRANS_AMT, START_POI, END_POI, START_PIC_TITLE, START_PIC_NAME, "
    "START_PIC_TEL, START_PIC_ADDRESS, END_PIC_TITLE, END_PIC_NAME, END_PIC_TEL, "
    "END_PIC_ADDRESS, TRANS_INFO) SELECT printf('SDIS20261213%09d', i), '', 'C000000101', "
    "'0000114640', 'T1', '50', '2026-12-13 10:00:00', '경기91사' || i, '010-3000-2000', '001', "
    "150000 + i, '서울 강서구 공항대로 ' || i, '부산 강서구 녹산산단 ' || i, '한빛물산', "
    "'최과장', '02-1234-5679', '서울 강서구 공항대로 100', '부산물류', '정대리', "
    "'051-123-4567', '부산 강서구 녹산산단 321', '파레트 12개, 냉장 유지, 하차 시 지게차 필요' "
    "FROM n; COMMIT";

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    ProgramFolder folder;
    const QString database = Bench::UseDemoService(folder);
    Bench::Execute(database, kAddDispatches);
    TFrmDM dataModule(ServiceProfile::Load());
    if (!dataModule.ConnectCrm("KESTRAN_DEV", "127.0.0.1", "sa", "", 26000))
        return 1;
    QStringList keys;
    for (int i = 1; i <= kPages; ++i)
        keys.append(QStringLiteral("SDIS20261213%1").arg(i, 9, 10, QLatin1Char('0')));

    QTemporaryDir out;
    std::vector<double> times;
    qint64 bytes = 0;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer timer;
        timer.start();
        const DispatchConfirmationPaper paper(QStringLiteral("한결로지스"),
                                              DispatchPaperStore(dataModule.ZQuery1).load(keys));
        const QString path = paper.savePdf(out.filePath(QStringLiteral("run%1").arg(run)));
        times.push_back(timer.nsecsElapsed() / 1e6);
        bytes = QFileInfo(path).size();
    }
    std::printf("dispatch_paper: %d-page 배차확인서 read, drawn and written as PDF (%lld bytes) "
                "in %.0f ms (median of 3; target <= 3000 ms)\n",
                kPages, static_cast<long long>(bytes), Bench::Median(times));
    Bench::Figure(QStringLiteral("dispatch paper: 100 pages, ms"), Bench::Median(times),
                  Bench::Bound::AtMost, 3000);
    return Bench::ExitStatus();
}
