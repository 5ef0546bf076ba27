#include "settlement/gui/invoice_import_dialog.h"

#include "core/data_module.h"
#include "core/session_context.h"
#include "platform/messages.h"
#include "ui/clock.h"
#include "ui/grid.h"
#include "ui/handler_guard.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

const ListColumn ImportedMarkModel::kColumns[] = {
    {"행", 50, Qt::AlignRight | Qt::AlignVCenter, ValueFormat::Number},
    {"배차번호", 160},
    {"승인번호", 200},
    {"발행일자", 90},
    {"결과", 380, Qt::AlignLeft | Qt::AlignVCenter},
};

ImportedMarkModel::ImportedMarkModel() : RowListModel(GridColumnsOf(kColumns)) {}

void ImportedMarkModel::fill(const QList<ImportedMark>& rows) {
    startFill();
    for (const ImportedMark& each : rows)
        append(ImportedMark(each));
    finishFill();
}

QString ImportedMarkModel::text(int index, int column) const {
    const ImportedMark& imported = row(index);
    switch (static_cast<Column>(column)) {
    case Row:
        return QString::number(imported.row);
    case Key:
        return imported.mark.DPID;
    case TaxNo:
        return imported.mark.TAX_NO;
    case TaxDate:
        return imported.mark.TAX_DATE;
    case Result:
        return imported.usable() ? QStringLiteral("발행처리 가능") : imported.problem;
    }
    return {};
}

int ImportedMarkModel::compareRows(int a, int b, int column) const {
    if (column == Row)
        return Compare(row(a).row, row(b).row);
    return text(a, column).compare(text(b, column));
}

TFrmTAX_IMPORT::TFrmTAX_IMPORT(QString file, InvoiceImportCheck check, QWidget* parent)
    : QDialog(parent), check_(std::move(check)) {
    setObjectName(QStringLiteral("FrmTAX_IMPORT"));
    setWindowTitle(QStringLiteral("발행된 세금계산서 가져오기"));
    setModal(true);
    resize(960, 560);
    lbSummary = new QLabel(QStringLiteral("%1: 발행처리 가능 %2건, 사용할 수 없는 행 %3건")
                               .arg(QFileInfo(file).fileName())
                               .arg(check_.usableCount())
                               .arg(check_.problemCount()),
                           this);
    lbSummary->setObjectName(QStringLiteral("lbSummary"));
    GBASE = new Grid(this);
    GBASE->setObjectName(QStringLiteral("GBASE"));
    GBASE->setListModel(&Rows);
    Rows.fill(check_.rows);
    GBASE->setCellPainter([this](int row, int, CellStyle& style) {
        if (!Rows.row(row).usable())
            style.foreground = QColor(200, 0, 0);
    });
    auto* buttons = new QDialogButtonBox(this);
    ApplyBtn = buttons->addButton(QStringLiteral("반영"), QDialogButtonBox::AcceptRole);
    CloseBtn = buttons->addButton(QStringLiteral("닫기"), QDialogButtonBox::RejectRole);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbSummary);
    layout->addWidget(GBASE, 1);
    layout->addWidget(buttons);
    connect(ApplyBtn, &QPushButton::clicked, this, Guarded([this] { ApplyBtnClick(); }));
    connect(CloseBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmTAX_IMPORT::ApplyBtnClick() {
    const QList<InvoiceMark> marks = check_.usableMarks();
    if (marks.isEmpty()) {
        Messages::instance().information(QStringLiteral("발행처리할 수 있는 행이 없습니다."));
        return;
    }
    if (check_.problemCount() > 0 &&
        !Messages::instance().question(
            QStringLiteral("가져오기"),
            QStringLiteral(
                "사용할 수 없는 행이 %1건 있습니다.\r그 행을 빼고 %2건만 발행처리하시겠습니까?")
                .arg(check_.problemCount())
                .arg(marks.size())))
        return;
    const InvoiceChange change =
        InvoiceStore(TFrmDM::instance().ZQuery1)
            .issueMarks(marks, Clock::now(), SessionContext::instance().CustomerId);
    if (!change.changed) {
        Messages::instance().information(change.message);
        return;
    }
    Applied = true;
    Messages::instance().information(QStringLiteral("%1건을 발행처리했습니다.").arg(marks.size()));
    accept();
}
