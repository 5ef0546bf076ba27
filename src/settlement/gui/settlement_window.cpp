#include "settlement/gui/settlement_window.h"

#include "cargo/closed_months.h"
#include "core/data_module.h"
#include "core/gui/kept_columns.h"
#include "core/gui/kept_geometry.h"
#include "core/session_context.h"
#include "platform/messages.h"
#include "settlement/gui/settlement_session.h"
#include "settlement/gui/statement_paper.h"
#include "ui/clock.h"
#include "ui/date_field.h"
#include "ui/form_controls.h"
#include "ui/grid.h"
#include "ui/grid_export.h"
#include "ui/handler_guard.h"
#include "ui/paper_command_menu.h"
#include "ui/picture_button.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

PictureButton* BarButton(QWidget* parent, const QString& caption, int width = 80) {
    auto* button = new PictureButton(caption, parent);
    button->setFixedSize(width, 32);
    return button;
}

Grid* ListGrid(QWidget* parent, ListModel& model, const char* name) {
    auto* grid = new Grid(parent);
    grid->setObjectName(QLatin1String(name));
    grid->setHeaderHeight(30);
    grid->setRowHeight(20);
    grid->setListModel(&model);
    return grid;
}

QString Won(double amount) {
    return QLocale(QLocale::Korean).toString(amount, 'f', 0);
}

Query& SettlementQuery() {
    return TFrmDM::instance().ZQuery1;
}

} // namespace

TFrmSH_SETTLE::TFrmSH_SETTLE(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmSH_SETTLE"));
    setWindowTitle(QStringLiteral("결재현황"));
    setModal(true);
    resize(1340, 860);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("PBASE"));
    auto* row = new QHBoxLayout(bar);
    GDate1 = new DateField(bar);
    Gdate2 = new DateField(bar);
    auto* period = new QLabel(QStringLiteral("기간"), bar);
    period->setBuddy(GDate1);
    GDate1->setAccessibleName(QStringLiteral("기간"));
    Gdate2->setAccessibleName(QStringLiteral("기간 끝"));
    SearchBtn = BarButton(bar, QStringLiteral("조회"));
    ExcelBtn = BarButton(bar, QStringLiteral("엑셀"));
    StatementBtn = BarButton(bar, QStringLiteral("거래명세서"), 96);
    CloseMonthBtn = BarButton(bar, QStringLiteral("마감"));
    ReopenMonthBtn = BarButton(bar, QStringLiteral("마감취소"));
    CloseBtn = BarButton(bar, QStringLiteral("닫기"));
    CloseBtn->setFaceColor(QColor(120, 130, 145));
    lbMonth = new QLabel(bar);
    lbMonth->setObjectName(QStringLiteral("lbMonth"));
    for (QWidget* widget :
         QList<QWidget*>{period, GDate1, new QLabel(QStringLiteral("~"), bar), Gdate2, SearchBtn})
        row->addWidget(widget);
    row->addSpacing(12);
    row->addWidget(lbMonth);
    row->addStretch();
    for (QWidget* widget :
         QList<QWidget*>{CloseMonthBtn, ReopenMonthBtn, StatementBtn, ExcelBtn, CloseBtn})
        row->addWidget(widget);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    const auto page = [this](Grid*& grid, QLabel*& total, ListModel& model, const char* name,
                             const QString& caption) {
        auto* tab = new QWidget(PageControl);
        auto* column = new QVBoxLayout(tab);
        column->setContentsMargins(0, 0, 0, 0);
        grid = ListGrid(tab, model, name);
        total = new QLabel(tab);
        total->setObjectName(QLatin1String(name) + QStringLiteral("_TOTAL"));
        column->addWidget(grid, 1);
        column->addWidget(total);
        PageControl->addTab(tab, caption);
    };
    page(GCUSTOMER, lbCustomerTotal, Customers, "GCUSTOMER", QStringLiteral("거래처별"));
    page(GOWNER, lbOwnerTotal, Owners, "GOWNER", QStringLiteral("차주별"));
    lbDetail = new QLabel(this);
    lbDetail->setObjectName(QStringLiteral("lbDetail"));
    GDETAIL = ListGrid(this, Details, "GDETAIL");

    StatementMenu = new PaperCommandMenu([this] { return CustomerStatement(); }, this);
    StatementMenu->setObjectName(QStringLiteral("StatementMenu"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addWidget(PageControl, 3);
    layout->addWidget(lbDetail);
    layout->addWidget(GDETAIL, 2);

    const bool forwarder = SettlementByForwarder();
    CloseMonthBtn->setVisible(forwarder);
    ReopenMonthBtn->setVisible(forwarder);

    connect(SearchBtn, &QAbstractButton::clicked, this, Guarded([this] { SearchBtnClick(); }));
    connect(ExcelBtn, &QAbstractButton::clicked, this, Guarded([this] { ExcelBtnClick(); }));
    connect(StatementBtn, &QAbstractButton::clicked, this, Guarded([this] {
                StatementMenu->popup(StatementBtn->mapToGlobal(QPoint(0, StatementBtn->height())));
            }));
    connect(CloseMonthBtn, &QAbstractButton::clicked, this,
            Guarded([this] { CloseMonthBtnClick(); }));
    connect(ReopenMonthBtn, &QAbstractButton::clicked, this,
            Guarded([this] { ReopenMonthBtnClick(); }));
    connect(CloseBtn, &QAbstractButton::clicked, this, &QDialog::accept);
    connect(PageControl, &QTabWidget::currentChanged, this, Guarded([this] { ShowDetails(); }));
    for (Grid* grid : {GCUSTOMER, GOWNER, GDETAIL})
        grid->installEventFilter(this);
    // "환경설정" of each list: a right-click on its title row.
    KeepColumns(*GCUSTOMER, QStringLiteral("TFrmSH_SETTLE.GCUSTOMER"), QStringLiteral("거래처별"));
    KeepColumns(*GOWNER, QStringLiteral("TFrmSH_SETTLE.GOWNER"), QStringLiteral("차주별"));
    KeepColumns(*GDETAIL, QStringLiteral("TFrmSH_SETTLE.GDETAIL"), QStringLiteral("배차내역"));
    KeepWindowGeometry(*this, QStringLiteral("TFrmSH_SETTLE"));
    for (Grid* grid : {GCUSTOMER, GOWNER})
        connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                Guarded([this] { ShowDetails(); }));
}

void TFrmSH_SETTLE::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        Guarded([this] { FormShow(); })();
}

void TFrmSH_SETTLE::FormShow() {
    FitToScreen(*this);
    const QDate today = Clock::today();
    GDate1->setDate(QDate(today.year(), today.month(), 1));
    Gdate2->setDate(today);
    SearchBtnClick();
    GCUSTOMER->setFocus();
}

SettlementScope TFrmSH_SETTLE::scope() const {
    return SessionScope(GDate1->dateText(), Gdate2->dateText());
}

void TFrmSH_SETTLE::SearchBtnClick() {
    if (GDate1->date() > Gdate2->date()) {
        Messages::instance().information(QStringLiteral("기간의 시작일이 종료일보다 늦습니다."));
        GDate1->setFocus();
        return;
    }
    searched_ = scope();
    SettlementStore store(SettlementQuery());
    Customers.fill(store.customerSums(searched_));
    Owners.fill(store.ownerSums(searched_));
    const CustomerSum customers =
        TotalOf(QList<CustomerSum>(Customers.rows().begin(), Customers.rows().end()));
    lbCustomerTotal->setText(
        QStringLiteral("합계  건수 %1건   운송료 %2   수수료 %3   청구액 %4   선/착불 %5   "
                       "후불 %6   인수증미회수 %7건")
            .arg(customers.count)
            .arg(Won(customers.TRANS_AMT), Won(customers.COMM_AMT),
                 Won(customers.TRANS_AMT + customers.COMM_AMT), Won(customers.prepaid),
                 Won(customers.postpaid))
            .arg(customers.receiptsOut));
    const OwnerSum owners = TotalOf(QList<OwnerSum>(Owners.rows().begin(), Owners.rows().end()));
    lbOwnerTotal->setText(QStringLiteral("합계  건수 %1건   차량운임 %2   인수증미회수 %3건")
                              .arg(owners.count)
                              .arg(Won(owners.TRE_AMT))
                              .arg(owners.receiptsOut));
    for (Grid* grid : {GCUSTOMER, GOWNER})
        if (grid->rowCount() > 0)
            grid->setCurrentCell(0, 1);
    ShowDetails();
    showMonth();
}

void TFrmSH_SETTLE::ShowDetails() {
    const bool byCustomer = PageControl->currentIndex() == 0;
    Grid* groups = byCustomer ? GCUSTOMER : GOWNER;
    const int current = groups->currentRow();
    if (current < 0) {
        Details.clear();
        lbDetail->setText(QStringLiteral("배차내역 (0건)"));
        return;
    }
    SettlementStore store(SettlementQuery());
    QString name;
    if (byCustomer) {
        const CustomerSum& sum = Customers.row(current);
        Details.fill(store.customerDispatches(searched_, sum.CLCODE));
        name = Customers.displayText(current, CustomerSumModel::Name);
    } else {
        const OwnerSum& sum = Owners.row(current);
        Details.fill(store.ownerDispatches(searched_, sum.DRV_CLCODE));
        name = Owners.displayText(current, OwnerSumModel::Name);
    }
    lbDetail->setText(QStringLiteral("배차내역: %1 (%2건)").arg(name).arg(Details.rowCount()));
}

void TFrmSH_SETTLE::ExcelBtnClick() {
    const bool byCustomer = PageControl->currentIndex() == 0;
    const Grid& grid = detailsLast_ ? *GDETAIL : byCustomer ? *GCUSTOMER : *GOWNER;
    const QString list = detailsLast_ ? QStringLiteral("결재현황_배차내역")
                         : byCustomer ? QStringLiteral("결재현황_거래처별")
                                      : QStringLiteral("결재현황_차주별");
    RealExcel1.exportGrid(
        grid, QStringLiteral("%1 (%2 ~ %3)").arg(list, searched_.dateFrom, searched_.dateTo), {},
        list);
}

bool TFrmSH_SETTLE::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        if (watched == GDETAIL)
            detailsLast_ = true;
        else if (watched == GCUSTOMER || watched == GOWNER)
            detailsLast_ = false;
    }
    return QDialog::eventFilter(watched, event);
}

std::optional<Paper> TFrmSH_SETTLE::CustomerStatement() {
    const int current = GCUSTOMER->currentRow();
    if (current < 0) {
        Messages::instance().information(QStringLiteral("거래명세서를 출력할 거래처가 없습니다."));
        return std::nullopt;
    }
    const CustomerSum& sum = Customers.row(current);
    const QList<SettledDispatch> lines =
        SettlementStore(SettlementQuery()).customerDispatches(searched_, sum.CLCODE);
    const QString number = lines.isEmpty() ? QString() : lines.first().CLSAUPNO;
    return StatementPaper(SessionContext::instance().CompanyName,
                          Customers.displayText(current, CustomerSumModel::Name), number,
                          searched_.dateFrom + QStringLiteral(" ~ ") + searched_.dateTo, lines)
        .paper();
}

std::optional<QString> TFrmSH_SETTLE::periodMonth() const {
    const QString month = ClosedMonths::MonthOf(GDate1->dateText());
    if (month != ClosedMonths::MonthOf(Gdate2->dateText())) {
        Messages::instance().information(
            QStringLiteral("마감은 한 달 단위로 합니다.\r기간을 한 달 안으로 지정해 주십시오."));
        return std::nullopt;
    }
    return month;
}

void TFrmSH_SETTLE::showMonth() {
    const QString month = ClosedMonths::MonthOf(GDate1->dateText());
    const std::optional<ClosedMonth> row = ClosedMonths(SettlementQuery()).load(month);
    if (row && row->closed)
        lbMonth->setText(
            QStringLiteral("%1 마감 (%2 %3)").arg(month, row->CLOSE_DATE, row->CLOSE_USER));
    else
        lbMonth->setText(QStringLiteral("%1 미마감").arg(month));
}

void TFrmSH_SETTLE::CloseMonthBtnClick() {
    const std::optional<QString> month = periodMonth();
    if (!month)
        return;
    if (!Messages::instance().question(
            QStringLiteral("마감"),
            QStringLiteral("%1을 마감하시겠습니까?\r마감된 월의 배차는 금액, 상태, 인수증, "
                           "세금계산서 발행을 변경할 수 없습니다.")
                .arg(ClosedMonths::MonthName(*month))))
        return;
    const std::optional<QString> refused =
        ClosedMonths(SettlementQuery())
            .close(*month, Clock::now(), SessionContext::instance().CustomerId);
    Messages::instance().information(
        refused ? *refused
                : QStringLiteral("%1을 마감했습니다.").arg(ClosedMonths::MonthName(*month)));
    showMonth();
}

void TFrmSH_SETTLE::ReopenMonthBtnClick() {
    const std::optional<QString> month = periodMonth();
    if (!month)
        return;
    if (!Messages::instance().question(
            QStringLiteral("마감취소"),
            QStringLiteral("%1의 마감을 취소하시겠습니까?").arg(ClosedMonths::MonthName(*month))))
        return;
    const std::optional<QString> refused =
        ClosedMonths(SettlementQuery())
            .reopen(*month, Clock::now(), SessionContext::instance().CustomerId);
    Messages::instance().information(
        refused ? *refused
                : QStringLiteral("%1의 마감을 취소했습니다.").arg(ClosedMonths::MonthName(*month)));
    showMonth();
}

void OpenSettlementWindow(QWidget* parent) {
    TFrmSH_SETTLE window(parent);
    window.exec();
}
