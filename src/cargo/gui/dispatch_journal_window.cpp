#include "cargo/gui/dispatch_journal_window.h"

#include "cargo/gui/dispatch_confirmation_paper.h"
#include "cargo/gui/order_list_grid.h"
#include "cargo/gui/order_search_fields.h"
#include "cargo/gui/order_slip_paper.h"
#include "cargo/journal_store.h"
#include "cargo/order_slip_record.h"
#include "core/data_module.h"
#include "core/gui/kept_columns.h"
#include "core/gui/kept_geometry.h"
#include "core/session_context.h"
#include "platform/messages.h"
#include "ui/clock.h"
#include "ui/date_field.h"
#include "ui/form_controls.h"
#include "ui/grid.h"
#include "ui/grid_export.h"
#include "ui/handler_guard.h"
#include "ui/list_fill.h"
#include "ui/pick_combo.h"
#include "ui/picture_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>

namespace {

PictureButton* BarButton(QWidget* parent, const QString& caption) {
    auto* button = new PictureButton(caption, parent);
    button->setFixedSize(80, 32);
    return button;
}

} // namespace

TFrmSH_CARGO_INFO::TFrmSH_CARGO_INFO(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmSH_CARGO_INFO"));
    setWindowTitle(QStringLiteral("화주 배차일보(차량현황)"));
    setModal(true);
    resize(1484, 908);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("PBASE"));
    auto* row = new QHBoxLayout(bar);
    GDate1 = new DateField(bar);
    Gdate2 = new DateField(bar);
    cb_CargoList = new PickCombo(bar);
    FillOrderSearchFields(*cb_CargoList);
    edSearch = new QLineEdit(bar);
    edSearch->setAccessibleName(QStringLiteral("검색어"));
    AllSearchBtn = BarButton(bar, QStringLiteral("전체보기"));
    AdvGlowButton17 = BarButton(bar, QStringLiteral("상세보기"));
    cnt = new QLabel(QStringLiteral("건수()"), bar);
    cnt->setMinimumWidth(90);
    EnvBtn = BarButton(bar, QStringLiteral("환경설정"));
    ExcelBtn = BarButton(bar, QStringLiteral("엑셀"));
    SlipBtn = BarButton(bar, QStringLiteral("운송장"));
    PaperBtn = BarButton(bar, QStringLiteral("배차확인서"));
    CloseBtn = BarButton(bar, QStringLiteral("닫기"));
    CloseBtn->setFaceColor(QColor(120, 130, 145));

    auto* period = new QLabel(QStringLiteral("거래기간"), bar);
    period->setBuddy(GDate1);
    GDate1->setAccessibleName(period->text());
    Gdate2->setAccessibleName(QStringLiteral("거래기간 끝"));
    auto* list = new QLabel(QStringLiteral("화물목록"), bar);
    list->setBuddy(cb_CargoList);
    cb_CargoList->setAccessibleName(list->text());
    for (QWidget* widget : QList<QWidget*>{period, GDate1, Gdate2, list, cb_CargoList, edSearch,
                                           AllSearchBtn, AdvGlowButton17})
        row->addWidget(widget);
    row->addStretch();
    for (QWidget* widget : QList<QWidget*>{cnt, EnvBtn, SlipBtn, PaperBtn, ExcelBtn, CloseBtn})
        row->addWidget(widget);

    GBASE = new Grid(this);
    GBASE->setObjectName(QStringLiteral("GBASE"));
    GBASE->setHeaderHeight(33);
    GBASE->setRowHeight(20);
    AddOrderListColumns(*GBASE, JournalStore::List());
    SlipMenu = NewOrderSlipMenu(
        [this] {
            const int current = GBASE->currentRow();
            return current < 0 ? qint64(0)
                               : ListedOrderOfRow(*GBASE, JournalStore::List(), current).ZEVNUM;
        },
        this);

    Columns = KeepColumns(*GBASE, QStringLiteral("TFrmSH_CARGO_INFO.GBASE"),
                          QStringLiteral("화주 배차일보"));
    connect(EnvBtn, &QAbstractButton::clicked, this, Guarded([this] { Columns->Open(this); }));
    KeepWindowGeometry(*this, QStringLiteral("TFrmSH_CARGO_INFO"));

    auto* page = new QVBoxLayout(this);
    page->addWidget(bar);
    page->addWidget(GBASE, 1);
    connect(AllSearchBtn, &QAbstractButton::clicked, this,
            Guarded([this] { AllSearchBtnClick(); }));
    connect(edSearch, &QLineEdit::returnPressed, this, Guarded([this] { AllSearchBtnClick(); }));
    connect(AdvGlowButton17, &QAbstractButton::clicked, this,
            Guarded([this] { AdvGlowButton17Click(); }));
    connect(ExcelBtn, &QAbstractButton::clicked, this, Guarded([this] { ExcelBtnClick(); }));
    connect(SlipBtn, &QAbstractButton::clicked, this, Guarded([this] {
                SlipMenu->popup(SlipBtn->mapToGlobal(QPoint(0, SlipBtn->height())));
            }));
    // The dispatch of the current order, as the order slip finds it.
    PaperMenu = NewDispatchPaperMenu(
        []() -> Query& { return TFrmDM::instance().ZQuery3; },
        [this] {
            const int current = GBASE->currentRow();
            if (current < 0)
                return QStringList();
            const qint64 number = ListedOrderOfRow(*GBASE, JournalStore::List(), current).ZEVNUM;
            const std::optional<OrderSlipRecord> record =
                OrderSlipStore(TFrmDM::instance().ZQuery3).load(number);
            return record && record->dispatched() ? QStringList{record->DPID} : QStringList();
        },
        this, QStringLiteral("배차확인서를 출력할 배차된 화물을 선택하세요."));
    connect(PaperBtn, &QAbstractButton::clicked, this, Guarded([this] {
                PaperMenu->popup(PaperBtn->mapToGlobal(QPoint(0, PaperBtn->height())));
            }));
    connect(CloseBtn, &QAbstractButton::clicked, this, &QDialog::accept);
}

void TFrmSH_CARGO_INFO::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        Guarded([this] { FormShow(); })();
}

void TFrmSH_CARGO_INFO::FormShow() {
    // A smaller screen than the design's gets the window within its working area.
    FitToScreen(*this);
    GDate1->setDate(Clock::today());
    Gdate2->setDate(Clock::today());
    cb_CargoList->setCurrentIndex(0);
    edSearch->setFocus();
    AllSearchBtnClick();
}

void TFrmSH_CARGO_INFO::SearchJournal(const QString& shipperCode, const QString& narrowField,
                                      const QString& narrowValue) {
    GBASE->clearRows();
    OrderSearch search;
    search.shipperCode = shipperCode;
    search.dateFrom = GDate1->dateText();
    search.dateTo = Gdate2->dateText();
    search.searchField = cb_CargoList->currentValue();
    search.searchText = edSearch->text();
    search.narrowField = narrowField;
    search.narrowValue = narrowValue;
    // The rows come into the grid as they are read; a failure leaves those read so far.
    ListFill fill(this);
    GBASE->beginUpdate();
    try {
        JournalStore(TFrmDM::instance().ZQuery3).search(search, [this, &fill](PackedTexts&& kept) {
            GBASE->appendRow({}, std::move(kept));
            fill.added();
        });
    } catch (...) {
        GBASE->endUpdate();
        showCount();
        throw;
    }
    GBASE->endUpdate();
    if (GBASE->rowCount() > 0)
        GBASE->setCurrentCell(0, 0);
    showCount();
}

void TFrmSH_CARGO_INFO::showCount() {
    cnt->setText(QStringLiteral("건수(") + QLocale(QLocale::English).toString(GBASE->rowCount()) +
                 u')');
}

void TFrmSH_CARGO_INFO::AllSearchBtnClick() {
    SearchJournal(SessionContext::instance().CustomerCode, QString(), QString());
}

void TFrmSH_CARGO_INFO::AdvGlowButton17Click() {
    if (GBASE->rowCount() == 0) {
        Messages::instance().information(QStringLiteral("검색할 데이타가 없습니다."));
        return;
    }
    const OrderList& list = JournalStore::List();
    const int row = std::max(0, GBASE->currentRow());
    const int column = std::max(0, GBASE->currentColumn());
    // The stored value of the field behind the column, also for a column that joins fields.
    const QString field = list.columnFields().value(column);
    SearchJournal(SessionContext::instance().CustomerCode, field,
                  list.value(GBASE->rowData(row), field));
}

void TFrmSH_CARGO_INFO::ExcelBtnClick() {
    ExportGridToExcel(*GBASE, windowTitle(), QStringLiteral("배차일보"));
}
