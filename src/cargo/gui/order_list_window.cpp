#include "cargo/gui/order_list_window.h"

#include "cargo/cargo_order.h"
#include "cargo/gui/dispatch_journal_window.h"
#include "cargo/gui/listed_order_states.h"
#include "cargo/gui/order_entry_dialog.h"
#include "cargo/gui/order_import_dialog.h"
#include "cargo/gui/order_list_model.h"
#include "cargo/gui/order_repeat_dialog.h"
#include "cargo/gui/order_search_fields.h"
#include "cargo/gui/order_slip_paper.h"
#include "cargo/order_notice.h"
#include "cargo/order_store.h"
#include "cargo/order_withdrawal.h"
#include "core/data_module.h"
#include "core/gui/kept_columns.h"
#include "core/gui/kept_geometry.h"
#include "core/local_settings.h"
#include "core/query.h"
#include "core/session_context.h"
#include "login/gui/login_window.h"
#include "notices/gui/account_window.h"
#include "notices/gui/notice_board_window.h"
#include "notices/notice_pages.h"
#include "platform/desktop_notices.h"
#include "platform/failure.h"
#include "platform/messages.h"
#include "platform/program_location.h"
#include "platform/shell.h"
#include "platform/version_info.h"
#include "ui/clock.h"
#include "ui/date_field.h"
#include "ui/exit_window.h"
#include "ui/form_controls.h"
#include "ui/grid.h"
#include "ui/grid_export.h"
#include "ui/handler_guard.h"
#include "ui/list_fill.h"
#include "ui/pick_combo.h"
#include "ui/picture_button.h"
#include "ui/window_activation.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

TFrmSH_CARGO::TFrmSH_CARGO(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("FrmSH_CARGO"));
    setWindowTitle(QStringLiteral("화주화물등록정보 (운송차량 요청)"));
    resize(1600, 900);
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(6, 6, 6, 6);
    buildTopBar();
    buildGrid();
    column->addWidget(PBASE);
    column->addWidget(GBASE, 1);
    setCentralWidget(page);
    Columns = KeepColumns(*GBASE, QStringLiteral("TFrmSH_CARGO.GBASE"), QStringLiteral("화물목록"));
    connect(EnvBtn, &QAbstractButton::clicked, this, Guarded([this] { Columns->Open(this); }));
    KeepWindowGeometry(*this, QStringLiteral("TFrmSH_CARGO"));
    buildMenu();

    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    Timer1->start();

    StateTimer = new QTimer(this);
    connect(StateTimer, &QTimer::timeout, this, Guarded([this] { StateTimerTimer(); }));
    states_ = new ListedOrderStates(*Orders);
    Notices = new DesktopNotices(this);
    connect(Notices, &DesktopNotices::clicked, this,
            Guarded([this](const QString& tag) { NoticesClicked(tag); }));
    enableOrderCommands();
}

TFrmSH_CARGO::~TFrmSH_CARGO() = default;

void TFrmSH_CARGO::buildTopBar() {
    PBASE = new QWidget(this);
    PBASE->setObjectName(QStringLiteral("PBASE"));
    // Two rows, so that the bar fits a 1280-pixel screen: the search on the first, the
    // commands on the current order and the clicked cell's text on the second.
    auto* rows = new QVBoxLayout(PBASE);
    rows->setContentsMargins(2, 2, 2, 2);
    rows->setSpacing(4);
    auto* bar = new QHBoxLayout;
    bar->setSpacing(6);
    auto* commands = new QHBoxLayout;
    commands->setSpacing(6);
    rows->addLayout(bar);
    rows->addLayout(commands);

    AdvGlowButton1 = CommandButton(PBASE, QStringLiteral("화물등록"), 96);
    AdvGlowButton1->setFaceColor(QColor(0, 140, 70));
    pnlBlank = new QWidget(PBASE);
    pnlBlank->setObjectName(QStringLiteral("pnlBlank"));
    pnlBlank->setFixedSize(24, 32);
    pnlBlank->setCursor(Qt::PointingHandCursor);
    pnlBlank->setAccessibleName(QStringLiteral("홈페이지"));
    pnlBlank->installEventFilter(this);
    bar_ = std::make_unique<OrderSearchBar>(PBASE);
    GDate1 = bar_->GDate1;
    Gdate2 = bar_->Gdate2;
    cb_CargoList = bar_->cb_CargoList;
    edSearch = bar_->edSearch;
    AllSearchBtn = bar_->AllSearchBtn;
    AdvGlowButton17 = bar_->AdvGlowButton17;
    ETCCop_Btn = CommandButton(PBASE, QStringLiteral("화물복사"));
    RepeatBtn = CommandButton(PBASE, QStringLiteral("반복등록"));
    ImportBtn = CommandButton(PBASE, QStringLiteral("엑셀 가져오기"), 100);
    EditBtn = CommandButton(PBASE, QStringLiteral("수정"), 66);
    DelBtn = CommandButton(PBASE, QStringLiteral("화물취소"));
    DelBtn->setFaceColor(QColor(200, 120, 0));
    AdvGlowButton2 = CommandButton(PBASE, QStringLiteral("화물삭제"));
    AdvGlowButton2->setFaceColor(QColor(190, 40, 40));
    SlipBtn = CommandButton(PBASE, QStringLiteral("운송장"), 66);
    SlipMenu = NewOrderSlipMenu([this] { return currentNumber(); }, this);
    lb_View = new QLabel(QStringLiteral("."), PBASE);
    lb_View->setMinimumWidth(120);
    lb_Refresh = new QLabel(PBASE);
    lb_Refresh->setObjectName(QStringLiteral("lb_Refresh"));
    lb_Refresh->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lb_Refresh->hide();
    Button1 = CommandButton(PBASE, QStringLiteral("주선사화물정보검색"), 130);
    Button1->hide();
    Button2 = CommandButton(PBASE, QStringLiteral("주선사공차정보배차"), 130);
    Button2->hide();

    AdvPanel2 = new QWidget(PBASE);
    auto* right = new QHBoxLayout(AdvPanel2);
    right->setContentsMargins(0, 0, 0, 0);
    cnt = bar_->cnt;
    cnt->setParent(AdvPanel2);
    EnvBtn = CommandButton(AdvPanel2, QStringLiteral("환경설정"));
    ExcelBtn = CommandButton(AdvPanel2, QStringLiteral("엑셀"), 66);
    ExcelBtn->setFaceColor(QColor(30, 120, 60));
    CloseBtn = CommandButton(AdvPanel2, QStringLiteral("닫기"), 66);
    CloseBtn->setFaceColor(QColor(120, 130, 145));
    right->addWidget(cnt);
    right->addWidget(EnvBtn);
    right->addWidget(ExcelBtn);
    right->addWidget(CloseBtn);

    bar->addWidget(AdvGlowButton1);
    bar->addWidget(pnlBlank);
    bar_->addTo(*bar);
    bar->addStretch(1);
    bar->addWidget(AdvPanel2);
    for (QWidget* button :
         {ETCCop_Btn, RepeatBtn, ImportBtn, EditBtn, DelBtn, AdvGlowButton2, SlipBtn})
        commands->addWidget(button);
    commands->addWidget(lb_View, 1);
    commands->addWidget(Button1);
    commands->addWidget(Button2);
    commands->addWidget(lb_Refresh);

    connect(AdvGlowButton1, &QAbstractButton::clicked, this,
            Guarded([this] { AdvGlowButton1Click(); }));
    connect(AllSearchBtn, &QAbstractButton::clicked, this,
            Guarded([this] { AllSearchBtnClick(); }));
    connect(edSearch, &QLineEdit::returnPressed, this, Guarded([this] { AllSearchBtnClick(); }));
    connect(AdvGlowButton17, &QAbstractButton::clicked, this,
            Guarded([this] { AdvGlowButton17Click(); }));
    connect(ETCCop_Btn, &QAbstractButton::clicked, this, Guarded([this] { ETCCop_BtnClick(); }));
    connect(RepeatBtn, &QAbstractButton::clicked, this, Guarded([this] { RepeatBtnClick(); }));
    connect(ImportBtn, &QAbstractButton::clicked, this, Guarded([this] { ImportBtnClick(); }));
    connect(EditBtn, &QAbstractButton::clicked, this, Guarded([this] { EditBtnClick(); }));
    connect(DelBtn, &QAbstractButton::clicked, this, Guarded([this] { DelBtnClick(); }));
    connect(AdvGlowButton2, &QAbstractButton::clicked, this,
            Guarded([this] { AdvGlowButton2Click(); }));
    connect(SlipBtn, &QAbstractButton::clicked, this, Guarded([this] { SlipBtnClick(); }));
    connect(Button1, &QAbstractButton::clicked, this, Guarded([this] { Button1Click(); }));
    connect(Button2, &QAbstractButton::clicked, this, Guarded([this] { Button2Click(); }));
    connect(ExcelBtn, &QAbstractButton::clicked, this, Guarded([this] { ExcelBtnClick(); }));
    connect(CloseBtn, &QAbstractButton::clicked, this, [this] { close(); });
}

void TFrmSH_CARGO::buildGrid() {
    GBASE = new Grid(this);
    GBASE->setObjectName(QStringLiteral("GBASE"));
    GBASE->setAccessibleName(QStringLiteral("화물목록"));
    GBASE->setHeaderHeight(33);
    GBASE->setRowHeight(20);
    GBASE->setSelectionColor(QColor(128, 128, 255)); // 16744576
    Orders = new OrderListModel(this);
    GBASE->setListModel(Orders);
    GBASE->setMultiSelect(true);
    using Column = OrderListModel::Column;
    for (Column index : {Column::SelectTime, Column::ForwarderName, Column::ForwarderTel}) {
        GridColumn column = GBASE->column(index);
        column.titleFontColor = Qt::red;
        column.titleColor = Qt::white;
        GBASE->setColumn(index, column);
    }
    for (Column index : {Column::LoadPlace, Column::QuitPlace}) {
        GridColumn column = GBASE->column(index);
        column.titleFontColor = Qt::white;
        column.titleColor = QColor(0, 128, 192); // 12615680
        GBASE->setColumn(index, column);
    }
    // The flashing follows the order's state, wherever a sort put its row.
    GBASE->setCellPainter([this](int row, int column, CellStyle& style) {
        if (column != OrderListModel::State || Orders->row(row).state != OrderState::Dispatching)
            return;
        const bool even = BlinkCount % 2 == 0;
        style.background = even ? QColor(255, 0, 0) : QColor(255, 255, 255);
        style.foreground = even ? QColor(255, 255, 255) : QColor(0, 0, 0);
        style.overSelection = true; // a selected row flashes too
    });
    connect(GBASE, &Grid::cellClicked, this, Guarded([this] { GBASEClick(); }));
    // A double click or Enter on an order edits it.
    connect(GBASE, &Grid::rowActivated, this, Guarded([this] { EditBtnClick(); }));
    connect(Orders, &QAbstractItemModel::modelReset, this, [this] { enableOrderCommands(); });
    connect(Orders, &QAbstractItemModel::rowsRemoved, this, [this] { enableOrderCommands(); });
}

void TFrmSH_CARGO::enableOrderCommands() {
    const bool listed = Orders->rowCount() > 0;
    for (PictureButton* command : {EditBtn, ETCCop_Btn, RepeatBtn, DelBtn, AdvGlowButton2, SlipBtn})
        command->setEnabled(listed);
    for (const auto& [button, action] : commandActions_)
        action->setEnabled(button->isEnabled());
}

void TFrmSH_CARGO::buildMenu() {
    QMenuBar* menu = menuBar();
    menu->setObjectName(QStringLiteral("MainMenu1"));
    // The commands of the bar, for the keyboard: Alt opens the menu bar, and the common ones
    // have keys of their own.
    OrderMenu = menu->addMenu(QStringLiteral("화물"));
    const std::pair<PictureButton*, QKeySequence> commands[] = {
        {AdvGlowButton1, QKeySequence(Qt::CTRL | Qt::Key_N)},
        {EditBtn, QKeySequence(Qt::Key_F2)},
        {ETCCop_Btn, {}},
        {RepeatBtn, {}},
        {ImportBtn, {}},
        {DelBtn, {}},
        {AdvGlowButton2, {}},
        {SlipBtn, {}},
        {nullptr, {}},
        {AllSearchBtn, QKeySequence(Qt::Key_F5)},
        {AdvGlowButton17, {}},
        {ExcelBtn, {}},
        {EnvBtn, {}},
        {nullptr, {}},
        {Button1, {}},
        {Button2, {}},
        {nullptr, {}},
        {CloseBtn, {}},
    };
    for (const auto& [button, key] : commands) {
        if (!button) {
            OrderMenu->addSeparator();
            continue;
        }
        QAction* action = OrderMenu->addAction(button->text());
        action->setShortcut(key);
        action->setVisible(button->isVisibleTo(this));
        action->setEnabled(button->isEnabled());
        connect(action, &QAction::triggered, button, &QAbstractButton::click);
        commandActions_.push_back({button, action});
    }
    q1 = menu->addAction(QStringLiteral("배차일지"));
    StatisticsAction = menu->addAction(QStringLiteral("통계"));
    connect(StatisticsAction, &QAction::triggered, this, Guarded([this] {
                if (OpenStatistics)
                    OpenStatistics(this);
            }));
    QMenu* N1 = menu->addMenu(QStringLiteral("결재정보"));
    N6 = N1->addAction(QStringLiteral("전자세금계산서"));
    N7 = N1->addAction(QStringLiteral("결재현황"));
    connect(N6, &QAction::triggered, this, Guarded([this] { N6Click(); }));
    connect(N7, &QAction::triggered, this, Guarded([this] { N7Click(); }));
    QMenu* N2 = menu->addMenu(QStringLiteral("내정보"));
    N2->addAction(QStringLiteral("담당자관리"))->setVisible(false);
    N5 = N2->addAction(QStringLiteral("비밀번호변경"));
    N3 = menu->addAction(QStringLiteral("공지사항"));
    connect(q1, &QAction::triggered, this, Guarded([this] { q1Click(); }));
    connect(N3, &QAction::triggered, this, Guarded([this] { N3Click(); }));
    connect(N5, &QAction::triggered, this, Guarded([this] { N5Click(); }));
}

void TFrmSH_CARGO::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    // The login opens once this window is on the screen.
    QTimer::singleShot(0, this, Guarded([this] { FormShow(); }));
}

void TFrmSH_CARGO::FormShow() {
    BlinkCount = 0;
    {
        TFrmLogin login(this);
        login.exec();
        LoggedIn = login.LoggedIn;
    }
    if (!LoggedIn) {
        close();
        return;
    }
    ShowOrders();
}

void TFrmSH_CARGO::ShowOrders() {
    ComposeTitle();
    ShowForwarderCommands();
    const QDate today = Clock::today();
    bar_->reset(QDate(today.year(), today.month(), 1), today);
    ColumnFields = OrderListModel::ColumnFields();
    StateSeconds = ListedOrderStates::IntervalSeconds();
    StateTimer->setInterval(StateSeconds * 1000);
    lb_Refresh->setVisible(StateSeconds > 0);
    if (NoticeBoardDueOn(Clock::today()))
        showNoticeBoard();
    AllSearchBtnClick();
}

void TFrmSH_CARGO::ComposeTitle() {
    SessionContext& session = SessionContext::instance();
    session.ExeVersion = GetFileVersionText(ProgramLocation::ProgramFile());
    const QString composed = QStringLiteral("화주화물등록정보 (") + session.ExeVersion +
                             QStringLiteral(")                 <화주명:") + session.CustomerName +
                             QStringLiteral("> 케스트란 대표번호 ") +
                             TFrmDM::instance().profile().RepresentativePhone;
    setWindowTitle(VarSaveReadString(QStringLiteral("타이틀"), composed));
}

void TFrmSH_CARGO::SearchCargo(const QString& shipperCode, const QString& narrowField,
                               const QString& narrowValue) {
    // The states are not read while the rows come in.
    const QScopedValueRollback<bool> searching(searching_, true);
    OrderSearch search = bar_->search(narrowField, narrowValue);
    search.shipperCode = shipperCode;
    states_->listedBy(search);
    FillOrderList(this, *Orders, *bar_, [&search](const auto& add) {
        OrderStore(TFrmDM::instance().ZQuery3).search(search, add);
    });
    // The first row stands selected, so that a command acts on the row the user sees.
    if (GBASE->rowCount() > 0)
        GBASE->setCurrentCell(0, OrderListModel::Number);
    lb_View->clear();
    statesRead();
}

void TFrmSH_CARGO::AllSearchBtnClick() {
    SearchCargo(SessionContext::instance().CustomerCode, QString(), QString());
}

void TFrmSH_CARGO::AdvGlowButton17Click() {
    if (const std::optional<OrderSearch> narrowed = bar_->narrowedSearch(*GBASE, *Orders))
        SearchCargo(SessionContext::instance().CustomerCode, narrowed->narrowField,
                    narrowed->narrowValue);
}

void TFrmSH_CARGO::GBASEClick() {
    if (GBASE->rowCount() == 0)
        return;
    const int column = GBASE->currentColumn();
    lb_View->setText(GBASE->column(column).caption + QStringLiteral(" : ") +
                     Orders->displayText(GBASE->currentRow(), column));
}

void TFrmSH_CARGO::Timer1Timer() {
    ++BlinkCount;
    GBASE->repaintColumn(OrderListModel::State);
}

void TFrmSH_CARGO::statesRead() {
    if (StateSeconds == 0)
        return;
    lb_Refresh->setText(QStringLiteral("상태 갱신 ") + Clock::now().toString(u"hh:mm:ss"));
    lb_Refresh->setToolTip(QString());
    lb_Refresh->setStyleSheet(QString());
    StateTimer->start();
}

void TFrmSH_CARGO::StateTimerTimer() {
    // Not while the rows come in, nor under a dialog of the window, where the user may be
    // working on an order of the list: the next interval will do.
    if (searching_ || QApplication::activeModalWidget())
        return;
    std::vector<int> turned;
    try {
        turned = states_->refresh();
    } catch (const Failure& error) {
        // Said in the label only: the user did not ask for this reading, and the next
        // interval tries again.
        lb_Refresh->setText(QStringLiteral("상태 갱신 실패 ") + Clock::now().toString(u"hh:mm:ss"));
        lb_Refresh->setToolTip(error.message());
        lb_Refresh->setStyleSheet(QStringLiteral("color: #c00000;"));
        return;
    }
    statesRead();
    noticeTurnedOrders(turned);
}

void TFrmSH_CARGO::noticeTurnedOrders(const std::vector<int>& rows) {
    if (rows.empty())
        return;
    std::vector<CargoOrder> orders;
    orders.reserve(rows.size());
    for (int row : rows)
        orders.push_back(Orders->row(row).order());
    const OrderNotice notice = DispatchingNotice(orders);
    Notices->show(notice.summary, notice.body, QString::number(orders.front().ZEVNUM));
}

void TFrmSH_CARGO::NoticesClicked(const QString& tag) {
    BringForward(*this);
    selectOrder(tag.toLongLong(), std::max(0, GBASE->currentColumn()));
}

bool TFrmSH_CARGO::selectOrder(qint64 number, int column) {
    const std::optional<int> row = Orders->rowOfOrder(number);
    if (!row)
        return false;
    GBASE->setCurrentCell(*row, column);
    GBASE->scrollTo(GBASE->currentIndex());
    return true;
}

int TFrmSH_CARGO::currentListRow() const {
    return std::max(0, GBASE->currentRow());
}

qint64 TFrmSH_CARGO::currentNumber() const {
    return Orders->rowCount() == 0 ? 0 : Orders->row(currentListRow()).number;
}

std::optional<CargoOrder> TFrmSH_CARGO::currentOrderAsStored() {
    const qint64 number = currentNumber();
    std::optional<CargoOrder> order = OrderStore(TFrmDM::instance().ZQuery3).load(number);
    // Another workstation may have deleted the order since the list was read.
    if (!order) {
        Messages::instance().information(
            QStringLiteral("선택하신 화물(%1)은 이미 삭제되어 없습니다.\r목록을 다시 "
                           "조회합니다.")
                .arg(number));
        AllSearchBtnClick();
    }
    return order;
}

void TFrmSH_CARGO::openEntryDialog(const QString& mode) {
    // After the search the order the user was on stays selected, or the order the dialog saved
    // (a new one, a copy) becomes so.
    const int column = std::max(0, GBASE->currentColumn());
    qint64 shown = currentNumber();
    {
        TFrmSH_CARGO_POPUP dialog(this);
        dialog.OpenMode = mode;
        if (mode != QStringLiteral("신규")) {
            const std::optional<CargoOrder> stored = currentOrderAsStored();
            if (!stored)
                return;
            dialog.OrderNum = stored->ZEVNUM;
        }
        dialog.exec();
        if (dialog.SavedNumber != 0)
            shown = dialog.SavedNumber;
    }
    AllSearchBtnClick();
    if (shown != 0)
        selectOrder(shown, column);
}

void TFrmSH_CARGO::AdvGlowButton1Click() {
    openEntryDialog(QStringLiteral("신규"));
}

void TFrmSH_CARGO::EditBtnClick() {
    if (GBASE->rowCount() > 0)
        openEntryDialog(QStringLiteral("수정"));
}

void TFrmSH_CARGO::ETCCop_BtnClick() {
    if (GBASE->rowCount() > 0)
        openEntryDialog(QStringLiteral("복사"));
}

void TFrmSH_CARGO::RepeatBtnClick() {
    if (GBASE->rowCount() == 0)
        return;
    // The order as stored now: another workstation may have changed it.
    const std::optional<CargoOrder> order = currentOrderAsStored();
    if (!order)
        return;
    TFrmSH_CARGO_REPEAT dialog(this);
    dialog.Order = *order;
    if (dialog.exec() != QDialog::Accepted || dialog.RepeatedDates.isEmpty())
        return;
    QSet<qint64> listedBefore;
    for (const ListedOrder& listed : Orders->rows())
        listedBefore.insert(listed.number);
    // The range grows to the days registered, so that the search shows the new orders.
    GDate1->setDate(std::min(GDate1->date(), dialog.RepeatedDates.first()));
    Gdate2->setDate(std::max(Gdate2->date(), dialog.RepeatedDates.last()));
    AllSearchBtnClick();
    // The first new order stands selected and in view, however long the list.
    for (int row = 0; row < Orders->rowCount(); ++row) {
        const ListedOrder& listed = Orders->row(row);
        if (!listedBefore.contains(listed.number) && dialog.RepeatedDates.contains(listed.date)) {
            GBASE->setCurrentCell(row, OrderListModel::Number);
            GBASE->scrollTo(GBASE->currentIndex());
            break;
        }
    }
}

void TFrmSH_CARGO::ImportBtnClick() {
    TFrmSH_CARGO_IMPORT dialog(this);
    dialog.exec();
    if (dialog.RegisteredCount == 0)
        return;
    // The orders registered are dated today: the range grows to it, so that the search shows them.
    GDate1->setDate(std::min(GDate1->date(), Clock::today()));
    Gdate2->setDate(std::max(Gdate2->date(), Clock::today()));
    AllSearchBtnClick();
}

namespace {

// One order of a refusal listing several: its number on a line, then the lines of its reason
// indented beneath it, so that no reason reads as the order's before it.
QString OrderAndReason(qint64 number, const QString& reason) {
    QStringList lines{QStringLiteral("화물 %1").arg(number)};
    for (const QString& line : reason.split(u'\r', Qt::SkipEmptyParts))
        lines.append(QStringLiteral("    ") + line);
    return lines.join(u'\r');
}

} // namespace

void TFrmSH_CARGO::withdrawSelectedOrders(bool cancel) {
    if (Orders->rowCount() == 0)
        return;
    const std::vector<int> rows = GBASE->selectedRows();
    const QString what = cancel ? QStringLiteral("취소") : QStringLiteral("삭제");
    const QString question =
        rows.size() == 1
            ? QStringLiteral("현재 선택하신 데이타를 삭제 하시겠습니까?")
            : QStringLiteral("선택하신 화물 %1건을 %2 하시겠습니까?").arg(rows.size()).arg(what);
    if (!Messages::instance().question(QStringLiteral("삭제"), question))
        return;
    std::vector<qint64> numbers;
    for (int row : rows)
        numbers.push_back(Orders->row(row).number);
    OrderWithdrawal withdrawal(TFrmDM::instance().ZQuery3, SessionContext::instance().CustomerName);
    std::vector<WithdrawalResult> results;
    try {
        results = cancel ? withdrawal.cancel(numbers, Clock::now())
                         : withdrawal.remove(numbers, Clock::now());
    } catch (const Failure& error) {
        Messages::instance().error(QApplication::applicationName(), error.message(),
                                   error.details());
        return;
    }
    // A refused order stays listed; a withdrawn one leaves the list, as does one another
    // workstation had deleted.
    QStringList told;
    QStringList toldPerOrder;
    std::vector<int> leaving;
    for (size_t i = 0; i < results.size(); ++i) {
        if (results[i].outcome != WithdrawalResult::Outcome::Done) {
            told.append(results[i].message);
            toldPerOrder.append(OrderAndReason(numbers[i], results[i].message));
        }
        if (results[i].outcome != WithdrawalResult::Outcome::Refused)
            leaving.push_back(rows[i]);
    }
    if (!told.isEmpty())
        Messages::instance().information(
            rows.size() == 1 ? told.front()
                             : QStringLiteral("선택하신 %1건 중 %2건은 %3하지 못했습니다.\r\r")
                                       .arg(rows.size())
                                       .arg(told.size())
                                       .arg(what) +
                                   toldPerOrder.join(QStringLiteral("\r")));
    if (leaving.empty())
        return;
    const int column = std::max(0, GBASE->currentColumn());
    // From the last, so that the rows before keep their places.
    for (auto row = leaving.rbegin(); row != leaving.rend(); ++row)
        Orders->removeRowAt(*row);
    if (GBASE->rowCount() > 0)
        GBASE->setCurrentCell(std::min(leaving.front(), GBASE->rowCount() - 1), column);
    bar_->showCount(Orders->rowCount());
}

void TFrmSH_CARGO::DelBtnClick() {
    withdrawSelectedOrders(true);
}

void TFrmSH_CARGO::AdvGlowButton2Click() {
    withdrawSelectedOrders(false);
}

void TFrmSH_CARGO::SlipBtnClick() {
    SlipMenu->popup(SlipBtn->mapToGlobal(QPoint(0, SlipBtn->height())));
}

void TFrmSH_CARGO::ExcelBtnClick() {
    ExportGridToExcel(*GBASE, windowTitle(), QStringLiteral("화물목록"));
}

void TFrmSH_CARGO::pnlBlankClick() {
    ShellOpen(TFrmDM::instance().profile().WebSite);
}

void TFrmSH_CARGO::q1Click() {
    TFrmSH_CARGO_INFO journal(this);
    journal.exec();
}

void TFrmSH_CARGO::showNoticeBoard() {
    if (!FrmBASEGONGJI)
        return;
    FrmBASEGONGJI->show();
    FrmBASEGONGJI->raise();
}

void TFrmSH_CARGO::N3Click() {
    showNoticeBoard();
}

void TFrmSH_CARGO::N5Click() {
    TFrmCUST_EDIT account(this);
    account.exec();
}

void TFrmSH_CARGO::N6Click() {
    if (OpenTaxInvoices)
        OpenTaxInvoices(this);
}

void TFrmSH_CARGO::N7Click() {
    if (OpenSettlement)
        OpenSettlement(this);
}

void TFrmSH_CARGO::ShowForwarderCommands() {
    const bool forwarderStaff = VarSaveReadBool(QStringLiteral("FORWARDER_MENU"), false);
    Button1->setVisible(forwarderStaff && OpenForwarderCargo);
    Button2->setVisible(forwarderStaff && OpenTruckSearch);
    for (const auto& [button, action] : commandActions_)
        action->setVisible(button->isVisibleTo(this));
}

void TFrmSH_CARGO::Button1Click() {
    if (OpenForwarderCargo)
        OpenForwarderCargo(this);
}

void TFrmSH_CARGO::Button2Click() {
    if (OpenTruckSearch)
        OpenTruckSearch(this);
}

bool TFrmSH_CARGO::FormCloseQuery() {
    if (!LoggedIn)
        return true;
    TFrmKUV_CLOSE question(CloseConfirmed, this);
    question.exec();
    return CloseConfirmed;
}

void TFrmSH_CARGO::closeEvent(QCloseEvent* event) {
    if (FormCloseQuery())
        event->accept();
    else
        event->ignore();
}

bool TFrmSH_CARGO::eventFilter(QObject* watched, QEvent* event) {
    if (watched == pnlBlank && event->type() == QEvent::MouseButtonRelease)
        Guarded([this] { pnlBlankClick(); })();
    return QMainWindow::eventFilter(watched, event);
}
