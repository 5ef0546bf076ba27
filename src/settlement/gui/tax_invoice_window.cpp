#include "settlement/gui/tax_invoice_window.h"

#include "core/data_module.h"
#include "core/gui/kept_columns.h"
#include "core/gui/kept_geometry.h"
#include "core/session_context.h"
#include "platform/failure.h"
#include "platform/messages.h"
#include "settlement/gui/invoice_import_dialog.h"
#include "settlement/gui/invoice_mark_dialogs.h"
#include "settlement/gui/settlement_session.h"
#include "settlement/invoice_import.h"
#include "settlement/invoice_store.h"
#include "sheet/sheet_reader.h"
#include "ui/clock.h"
#include "ui/date_field.h"
#include "ui/form_controls.h"
#include "ui/grid.h"
#include "ui/grid_export.h"
#include "ui/handler_guard.h"
#include "ui/pick_combo.h"
#include "ui/picture_button.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QItemSelection>
#include <QLabel>
#include <QLocale>
#include <QSet>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

PictureButton* BarButton(QWidget* parent, const QString& caption) {
    auto* button = new PictureButton(caption, parent);
    button->setFixedSize(80, 32);
    return button;
}

QLabel* Labelled(QWidget* parent, QWidget* field, const QString& caption) {
    auto* label = new QLabel(caption, parent);
    label->setBuddy(field);
    field->setAccessibleName(caption);
    return label;
}

Query& SettlementQuery() {
    return TFrmDM::instance().ZQuery1;
}

QString Won(qint64 amount) {
    return QLocale(QLocale::Korean).toString(amount);
}

} // namespace

TFrmSH_TAXBILL::TFrmSH_TAXBILL(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmSH_TAXBILL"));
    setWindowTitle(QStringLiteral("전자세금계산서"));
    setModal(true);
    resize(1340, 820);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("PBASE"));
    auto* row = new QHBoxLayout(bar);
    GDate1 = new DateField(bar);
    Gdate2 = new DateField(bar);
    cbClient = new PickCombo(bar);
    cbClient->setMinimumWidth(150);
    cbIssued = new PickCombo(bar);
    cbIssued->addEntry(QStringLiteral("전체"), QStringLiteral("all"));
    cbIssued->addEntry(QStringLiteral("미발행"), QStringLiteral("no"));
    cbIssued->addEntry(QStringLiteral("발행"), QStringLiteral("yes"));
    SearchBtn = BarButton(bar, QStringLiteral("조회"));
    IssueBtn = BarButton(bar, QStringLiteral("발행처리"));
    CancelBtn = BarButton(bar, QStringLiteral("발행취소"));
    ExcelBtn = BarButton(bar, QStringLiteral("엑셀"));
    ImportBtn = BarButton(bar, QStringLiteral("가져오기"));
    CloseBtn = BarButton(bar, QStringLiteral("닫기"));
    CloseBtn->setFaceColor(QColor(120, 130, 145));
    cnt = new QLabel(QStringLiteral("건수()"), bar);
    cnt->setMinimumWidth(80);
    QLabel* period = Labelled(bar, GDate1, QStringLiteral("기간"));
    Gdate2->setAccessibleName(QStringLiteral("기간 끝"));
    for (QWidget* widget :
         QList<QWidget*>{period, GDate1, new QLabel(QStringLiteral("~"), bar), Gdate2,
                         Labelled(bar, cbClient, QStringLiteral("거래처")), cbClient,
                         Labelled(bar, cbIssued, QStringLiteral("발행여부")), cbIssued, SearchBtn})
        row->addWidget(widget);
    row->addStretch();
    for (QWidget* widget : QList<QWidget*>{cnt, IssueBtn, CancelBtn, ExcelBtn, ImportBtn, CloseBtn})
        row->addWidget(widget);

    GBASE = new Grid(this);
    GBASE->setObjectName(QStringLiteral("GBASE"));
    GBASE->setHeaderHeight(30);
    GBASE->setRowHeight(20);
    GBASE->setListModel(&Invoices);
    GBASE->setMultiSelect(true);
    lbTotal = new QLabel(this);
    lbTotal->setObjectName(QStringLiteral("lbTotal"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addWidget(GBASE, 1);
    layout->addWidget(lbTotal);

    const bool forwarder = SettlementByForwarder();
    IssueBtn->setVisible(forwarder);
    CancelBtn->setVisible(forwarder);
    ImportBtn->setVisible(forwarder);
    ChooseImportFile = [](QWidget* owner) {
        return QFileDialog::getOpenFileName(owner, QStringLiteral("발행된 세금계산서 파일"),
                                            GridExporter::DefaultFolder(),
                                            QStringLiteral("세금계산서 파일 (*.xlsx *.csv)"));
    };

    connect(SearchBtn, &QAbstractButton::clicked, this, Guarded([this] { SearchBtnClick(); }));
    connect(IssueBtn, &QAbstractButton::clicked, this, Guarded([this] { IssueBtnClick(); }));
    connect(CancelBtn, &QAbstractButton::clicked, this, Guarded([this] { CancelBtnClick(); }));
    connect(ExcelBtn, &QAbstractButton::clicked, this, Guarded([this] { ExcelBtnClick(); }));
    connect(ImportBtn, &QAbstractButton::clicked, this, Guarded([this] { ImportBtnClick(); }));
    connect(CloseBtn, &QAbstractButton::clicked, this, &QDialog::accept);
    // "환경설정" of the list: a right-click on its title row.
    KeepColumns(*GBASE, QStringLiteral("TFrmSH_TAXBILL.GBASE"), QStringLiteral("전자세금계산서"));
    KeepWindowGeometry(*this, QStringLiteral("TFrmSH_TAXBILL"));
}

void TFrmSH_TAXBILL::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        Guarded([this] { FormShow(); })();
}

void TFrmSH_TAXBILL::FormShow() {
    FitToScreen(*this);
    const QDate today = Clock::today();
    GDate1->setDate(QDate(today.year(), today.month(), 1));
    Gdate2->setDate(today);
    cbIssued->setCurrentIndex(0);
    SearchBtnClick();
    GBASE->setFocus();
}

void TFrmSH_TAXBILL::fillClients(const SettlementScope& scope) {
    const QString chosen = cbClient->currentValue();
    cbClient->clearEntries();
    cbClient->addEntry(QStringLiteral("전체"), QString());
    for (const CustomerSum& sum : SettlementStore(SettlementQuery()).customerSums(scope))
        cbClient->addEntry(sum.CLNAME.isEmpty() ? QStringLiteral("(미지정)") : sum.CLNAME,
                           sum.CLCODE.isEmpty() ? QStringLiteral(" ") : sum.CLCODE);
    if (!cbClient->selectValue(chosen))
        cbClient->setCurrentIndex(0);
}

void TFrmSH_TAXBILL::SearchBtnClick() {
    if (GDate1->date() > Gdate2->date()) {
        Messages::instance().information(QStringLiteral("기간의 시작일이 종료일보다 늦습니다."));
        GDate1->setFocus();
        return;
    }
    const SettlementScope scope = SessionScope(GDate1->dateText(), Gdate2->dateText());
    fillClients(scope);
    InvoiceFilter filter;
    filter.clcode = cbClient->currentValue().trimmed();
    const QString issued = cbIssued->currentValue();
    filter.issued = issued == QLatin1String("yes")  ? InvoiceFilter::Issued::Issued
                    : issued == QLatin1String("no") ? InvoiceFilter::Issued::NotIssued
                                                    : InvoiceFilter::Issued::All;
    // A chosen customer without a code lists the transports written without one.
    QList<SettledDispatch> rows = InvoiceStore(SettlementQuery()).invoices(scope, filter);
    if (cbClient->currentValue() == QLatin1String(" "))
        rows.removeIf([](const SettledDispatch& row) { return !row.CLCODE.isEmpty(); });
    Invoices.fill(rows);
    if (GBASE->rowCount() > 0)
        GBASE->setCurrentCell(0, 0);
    showCount();
}

void TFrmSH_TAXBILL::showCount() {
    InvoiceAmounts total;
    for (const SettledDispatch& row : Invoices.rows()) {
        const InvoiceAmounts amounts = row.invoiceAmounts();
        total.supply += amounts.supply;
        total.vat += amounts.vat;
        total.total += amounts.total;
    }
    cnt->setText(QStringLiteral("건수(%1)")
                     .arg(QLocale(QLocale::Korean).toString(qlonglong(Invoices.rowCount()))));
    lbTotal->setText(QStringLiteral("공급가액 %1   세액 %2   합계 %3")
                         .arg(Won(total.supply), Won(total.vat), Won(total.total)));
}

QList<SettledDispatch> TFrmSH_TAXBILL::SelectedInvoices() const {
    QList<SettledDispatch> rows;
    if (Invoices.rowCount() == 0)
        return rows;
    for (int row : GBASE->selectedRows())
        rows.append(Invoices.row(row));
    return rows;
}

void TFrmSH_TAXBILL::selectTransports(const QList<SettledDispatch>& transports) {
    QSet<QString> keys;
    for (const SettledDispatch& transport : transports)
        keys.insert(transport.DPID);
    QItemSelection selection;
    int first = -1;
    for (int row = 0; row < Invoices.rowCount(); ++row) {
        if (!keys.contains(Invoices.row(row).DPID))
            continue;
        if (first < 0)
            first = row;
        selection.select(GBASE->model()->index(row, 0), GBASE->model()->index(row, 0));
    }
    if (first < 0)
        return;
    GBASE->setCurrentCell(first, 0);
    GBASE->selectionModel()->select(selection,
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void TFrmSH_TAXBILL::IssueBtnClick() {
    const QList<SettledDispatch> rows = SelectedInvoices();
    if (rows.isEmpty()) {
        Messages::instance().information(QStringLiteral("발행처리할 배차를 선택해 주십시오."));
        return;
    }
    InvoiceAmounts total;
    for (const SettledDispatch& row : rows)
        total.total += row.invoiceAmounts().total;
    // Named as the list names the customer: a transport written without one is "(미지정)".
    const SettledDispatch& first = rows.first();
    const QString customer = !first.CLNAME.isEmpty()   ? first.CLNAME
                             : !first.CLCODE.isEmpty() ? first.CLCODE
                                                       : QStringLiteral("(미지정)");
    TFrmTAX_ISSUE dialog(
        QStringLiteral("%1 %2건, 합계 %3원").arg(customer).arg(rows.size()).arg(Won(total.total)),
        this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const InvoiceChange change = InvoiceStore(SettlementQuery())
                                     .issue(rows, dialog.taxNo(), dialog.taxDate(), Clock::now(),
                                            SessionContext::instance().CustomerId);
    if (!change.changed)
        Messages::instance().information(change.message);
    SearchBtnClick();
    selectTransports(rows);
}

void TFrmSH_TAXBILL::CancelBtnClick() {
    const QList<SettledDispatch> rows = SelectedInvoices();
    if (rows.isEmpty()) {
        Messages::instance().information(QStringLiteral("발행취소할 배차를 선택해 주십시오."));
        return;
    }
    TFrmTAX_CANCEL dialog(QStringLiteral("승인번호 %1, %2건의 발행을 취소합니다.")
                              .arg(rows.first().TAX_NO)
                              .arg(rows.size()),
                          this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const InvoiceChange change =
        InvoiceStore(SettlementQuery())
            .cancel(rows, dialog.reason(), Clock::now(), SessionContext::instance().CustomerId);
    if (!change.changed)
        Messages::instance().information(change.message);
    SearchBtnClick();
    selectTransports(rows);
}

void TFrmSH_TAXBILL::ExcelBtnClick() {
    RealExcel1.exportGrid(
        *GBASE,
        QStringLiteral("전자세금계산서 (%1 ~ %2)").arg(GDate1->dateText(), Gdate2->dateText()), {},
        QStringLiteral("전자세금계산서"));
}

void TFrmSH_TAXBILL::ImportBtnClick() {
    const QString path = ChooseImportFile ? ChooseImportFile(this) : QString();
    if (!path.isEmpty())
        ImportFile(path);
}

void TFrmSH_TAXBILL::ImportFile(const QString& path) {
    InvoiceImportCheck check;
    try {
        check = InvoiceImport(SettlementQuery()).check(ReadSheet(ReadSheetContent(path)));
    } catch (const Failure& failure) {
        Messages::instance().error(QStringLiteral("가져오기"), failure.message(),
                                   failure.details());
        return;
    }
    if (!check.fileProblem.isEmpty()) {
        Messages::instance().information(check.fileProblem);
        return;
    }
    TFrmTAX_IMPORT dialog(path, check, this);
    dialog.exec();
    if (dialog.Applied)
        SearchBtnClick();
}

void OpenTaxInvoiceWindow(QWidget* parent) {
    TFrmSH_TAXBILL window(parent);
    window.exec();
}
