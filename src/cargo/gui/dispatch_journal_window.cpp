#include "cargo/gui/dispatch_journal_window.h"

#include "cargo/gui/dispatch_confirmation_paper.h"
#include "cargo/gui/journal_model.h"
#include "cargo/gui/listed_order_states.h"
#include "cargo/gui/order_search_fields.h"
#include "cargo/gui/order_slip_paper.h"
#include "cargo/journal_store.h"
#include "cargo/order_slip_record.h"
#include "core/data_module.h"
#include "core/gui/kept_columns.h"
#include "core/gui/kept_geometry.h"
#include "core/session_context.h"
#include "platform/failure.h"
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

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QScopedValueRollback>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

TFrmSH_CARGO_INFO::TFrmSH_CARGO_INFO(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmSH_CARGO_INFO"));
    setWindowTitle(QStringLiteral("화주 배차일보(차량현황)"));
    setModal(true);
    resize(1484, 908);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("PBASE"));
    auto* row = new QHBoxLayout(bar);
    bar_ = std::make_unique<OrderSearchBar>(bar);
    GDate1 = bar_->GDate1;
    Gdate2 = bar_->Gdate2;
    cb_CargoList = bar_->cb_CargoList;
    edSearch = bar_->edSearch;
    AllSearchBtn = bar_->AllSearchBtn;
    AdvGlowButton17 = bar_->AdvGlowButton17;
    cnt = bar_->cnt;
    EnvBtn = CommandButton(bar, QStringLiteral("환경설정"), 80);
    ExcelBtn = CommandButton(bar, QStringLiteral("엑셀"), 80);
    SlipBtn = CommandButton(bar, QStringLiteral("운송장"), 80);
    PaperBtn = CommandButton(bar, QStringLiteral("배차확인서"), 80);
    CloseBtn = CommandButton(bar, QStringLiteral("닫기"), 80);
    CloseBtn->setFaceColor(QColor(120, 130, 145));
    bar_->addTo(*row);
    row->addStretch();
    for (QWidget* widget : QList<QWidget*>{cnt, EnvBtn, SlipBtn, PaperBtn, ExcelBtn, CloseBtn})
        row->addWidget(widget);

    GBASE = new Grid(this);
    GBASE->setObjectName(QStringLiteral("GBASE"));
    GBASE->setAccessibleName(QStringLiteral("배차일보"));
    GBASE->setHeaderHeight(33);
    GBASE->setRowHeight(20);
    Rows = new JournalModel(this);
    GBASE->setListModel(Rows);
    GBASE->setMultiSelect(true);
    SlipMenu = NewOrderSlipMenu(
        [this] {
            return Rows->rowCount() == 0
                       ? qint64(0)
                       : Rows->listedOrder(std::max(0, GBASE->currentRow())).number;
        },
        this);
    states_ = new ListedOrderStates(*Rows);
    StateTimer = new QTimer(this);
    connect(StateTimer, &QTimer::timeout, this, Guarded([this] { StateTimerTimer(); }));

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
            const qint64 number = Rows->listedOrder(current).number;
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

TFrmSH_CARGO_INFO::~TFrmSH_CARGO_INFO() = default;

void TFrmSH_CARGO_INFO::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        Guarded([this] { FormShow(); })();
}

void TFrmSH_CARGO_INFO::FormShow() {
    // A smaller screen than the design's gets the window within its working area.
    FitToScreen(*this);
    bar_->reset(Clock::today(), Clock::today());
    StateTimer->setInterval(ListedOrderStates::IntervalSeconds() * 1000);
    AllSearchBtnClick();
}

void TFrmSH_CARGO_INFO::SearchJournal(const QString& shipperCode, const QString& narrowField,
                                      const QString& narrowValue) {
    const QScopedValueRollback<bool> searching(searching_, true);
    OrderSearch search = bar_->search(narrowField, narrowValue);
    search.shipperCode = shipperCode;
    states_->listedBy(search);
    FillOrderList(this, *Rows, *bar_, [&search](const auto& add) {
        JournalStore(TFrmDM::instance().ZQuery3).search(search, add);
    });
    if (GBASE->rowCount() > 0)
        GBASE->setCurrentCell(0, JournalModel::Number);
    if (StateTimer->interval() > 0)
        StateTimer->start();
}

void TFrmSH_CARGO_INFO::AllSearchBtnClick() {
    SearchJournal(SessionContext::instance().CustomerCode, QString(), QString());
}

void TFrmSH_CARGO_INFO::AdvGlowButton17Click() {
    if (const std::optional<OrderSearch> narrowed = bar_->narrowedSearch(*GBASE, *Rows))
        SearchJournal(SessionContext::instance().CustomerCode, narrowed->narrowField,
                      narrowed->narrowValue);
}

void TFrmSH_CARGO_INFO::ExcelBtnClick() {
    ExportGridToExcel(*GBASE, windowTitle(), QStringLiteral("배차일보"));
}

void TFrmSH_CARGO_INFO::StateTimerTimer() {
    // Not while the rows come in, nor under a dialog of the journal.
    const QWidget* modal = QApplication::activeModalWidget();
    if (searching_ || (modal && modal != this))
        return;
    try {
        states_->refresh();
    } catch (const Failure&) {
        // The user did not ask for this reading; the next interval tries again.
    }
}
