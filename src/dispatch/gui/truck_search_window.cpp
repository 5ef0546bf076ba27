#include "dispatch/gui/truck_search_window.h"

#include "cargo/cargo_order.h"
#include "cargo/gui/dispatch_confirmation_paper.h"
#include "core/data_module.h"
#include "core/gui/code_combos.h"
#include "core/gui/kept_columns.h"
#include "core/gui/kept_geometry.h"
#include "core/session_context.h"
#include "dispatch/dispatch_files.h"
#include "dispatch/dispatch_history.h"
#include "dispatch/dispatch_record.h"
#include "dispatch/forwarder_cargo_search.h"
#include "dispatch/gui/dispatch_entry_panel.h"
#include "dispatch/gui/dispatch_files_dialog.h"
#include "dispatch/gui/dispatch_history_model.h"
#include "dispatch/gui/fixed_vehicles_panel.h"
#include "dispatch/gui/forwarder_cargo_model.h"
#include "dispatch/gui/truck_list_model.h"
#include "dispatch/truck_search.h"
#include "layout/gui/layout_grid.h"
#include "layout/gui/layout_list_model.h"
#include "platform/failure.h"
#include "platform/messages.h"
#include "ui/clock.h"
#include "ui/currency_edit.h"
#include "ui/date_field.h"
#include "ui/form_controls.h"
#include "ui/grid.h"
#include "ui/handler_guard.h"
#include "ui/list_fill.h"
#include "ui/pick_combo.h"
#include "ui/picture_button.h"

#include <QAction>
#include <QClipboard>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QScopeGuard>
#include <QShortcut>
#include <QShowEvent>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The width of most of the window's command buttons.
constexpr int kWideButton = 96;

const QString kTruckLayout = QStringLiteral("153");
const QString kDispatchLayout = QStringLiteral("155");
const QString kFold = QStringLiteral("- 접기");
const QString kUnfold = QStringLiteral("+ 열기");
const QColor kResponsibleRow(0, 255, 0);
const QColor kExpiredInsurance(Qt::red);

PickCombo* Combo(QWidget* parent, const QString& name, const QString& accessible) {
    auto* combo = new PickCombo(parent);
    combo->setObjectName(name);
    combo->setAccessibleName(accessible);
    combo->setMinimumWidth(120);
    return combo;
}

void FillFixed(PickCombo& combo, std::initializer_list<std::pair<const char*, const char*>> list) {
    combo.clearEntries();
    combo.addEntry(TruckSearchFilter::All, TruckSearchFilter::All);
    for (const auto& [item, value] : list)
        combo.addEntry(QString::fromUtf8(item), QString::fromUtf8(value));
    combo.setCurrentIndex(0);
}

CodeComboRequest CodeClass(const char* dayClass) {
    return {QStringLiteral("DAYCLASS"), QStringLiteral("DACLASS"), TruckSearchFilter::All,
            QStringLiteral("DASEQ"),    QStringLiteral("DACODE"),  QStringLiteral("DANAME"),
            QString::fromUtf8(dayClass)};
}

QToolButton* FoldLabel(QWidget* parent, const QString& name, const QString& accessible) {
    auto* label = new QToolButton(parent);
    label->setObjectName(name);
    label->setText(kFold);
    label->setAutoRaise(true);
    label->setAccessibleName(accessible);
    return label;
}

void StyleGrid(Grid& grid) {
    const QFont font = DesignGridFont(9);
    grid.setFont(font);
    grid.horizontalHeader()->setFont(font);
    grid.setRowHeight(20);
    grid.setHeaderHeight(28);
    grid.setSelectionColor(QColor(128, 128, 255));
}

} // namespace

TFrmJU_GongCha::TFrmJU_GongCha(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmJU_GongCha"));
    setWindowTitle(QStringLiteral("주선사공차정보배차"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    setSizeGripEnabled(true);
    resize(1340, 720);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 6, 6, 6);
    column->setSpacing(4);
    buildToolbar();
    buildOrderPanel();
    buildTruckList();
    buildHistory();
    buildColumnSettings();
    buildSearchPanels();
    column->addWidget(PBASE);
    column->addWidget(plTOP);
    column->addWidget(TruckSplitter, 3);
    column->addWidget(plUPDATE2);
    column->addWidget(plDISPATCH, 2);

    auto* searchKey = new QShortcut(QKeySequence(Qt::Key_F7), this);
    connect(searchKey, &QShortcut::activated, this, Guarded([this] { SearchKeyPressed(); }));
    auto* commandKey = new QShortcut(QKeySequence(Qt::Key_F5), this);
    connect(commandKey, &QShortcut::activated, this, Guarded([this] { CommandKeyPressed(); }));

    plTRANS_INFO = new DispatchEntryPanel(this);
    plTRANS_INFO->setObjectName(QStringLiteral("plTRANS_INFO"));
    plTRANS_INFO->hide();
    plTRANS_INFO->CurrentTruck = [this]() -> std::optional<DispatchTruck> {
        return Trucks ? Trucks->truck(GBASE->currentRow()) : std::nullopt;
    };
    connect(TRANS_btn2, &QAbstractButton::clicked, this,
            Guarded([this] { plTRANS_INFO->TRANS_btn2Click(); }));
    connect(DelBtn, &QAbstractButton::clicked, this,
            Guarded([this] { plTRANS_INFO->DelBtnClick(); }));
    AdvPanel5 = new TextMessagePanel(this);
    AdvPanel5->setObjectName(QStringLiteral("AdvPanel5"));
    AdvPanel5->hide();
    connect(AdvGlowButton9, &QAbstractButton::clicked, this, Guarded([this] {
                AdvPanel5->adjustSize();
                AdvPanel5->move(std::max(0, width() - AdvPanel5->width() - 8),
                                PBASE->geometry().bottom() + 1);
                // The selected truck's owner is offered as the receiver.
                const int row = GBASE->currentRow();
                AdvPanel5->OpenTextMessages(row >= 0 ? Trucks->row(row).value(TruckRow::CLPHONE)
                                                     : QString());
            }));
    for (PictureButton* button : {FixedOpenBtn, AdvGlowButton13})
        connect(button, &QAbstractButton::clicked, this, Guarded([this] { FixedOpenBtnClick(); }));
    connect(AdvGlowButton2, &QAbstractButton::clicked, this,
            Guarded([this] { AdvGlowButton2Click(); }));
    connect(AdvGlowButton1, &QAbstractButton::clicked, this,
            Guarded([this] { FixedPanel->RemoveFixedVehicle(); }));
    connect(FixedPanel->Vehicles, &QAbstractItemModel::modelReset, this,
            [this] { enableRowCommands(); });
    connect(FixedPanel->Vehicles, &QAbstractItemModel::rowsInserted, this,
            [this] { enableRowCommands(); });
    connect(FixedPanel->Vehicles, &QAbstractItemModel::rowsRemoved, this,
            [this] { enableRowCommands(); });
    connect(FixedPanel, &FixedVehiclesPanel::fixedVehiclesLoaded, this, Guarded([this] {
                SearchTrucks(true);
                showCount();
            }));
    // The list is searched again, and the truck the user was on stays selected and in view.
    connect(FixedPanel, &FixedVehiclesPanel::fixedVehiclesChanged, this, Guarded([this] {
                const int row = GBASE->currentRow();
                const int cell = std::max(0, GBASE->currentColumn());
                const QString truck =
                    row >= 0 ? Trucks->row(row).value(TruckRow::TRECODE) : QString();
                ViewBtnClick();
                if (const int listed = Trucks->rowOf(truck); listed >= 0) {
                    GBASE->setCurrentCell(listed, cell);
                    GBASE->scrollTo(GBASE->currentIndex());
                }
            }));
    // A written dispatch changes both lists.
    connect(plTRANS_INFO, &DispatchEntryPanel::dispatched, this, Guarded([this] {
                ViewBtnClick();
                SearchDispatchHistory();
            }));
    enableRowCommands();
}

void TFrmJU_GongCha::buildToolbar() {
    PBASE = new QWidget(this);
    PBASE->setObjectName(QStringLiteral("PBASE"));
    // Two rows, so that the bar fits a 1366-pixel screen: the search on the first, the
    // dispatch and fixed-vehicle commands on the second.
    auto* rows = new QVBoxLayout(PBASE);
    rows->setContentsMargins(2, 2, 2, 2);
    rows->setSpacing(4);
    auto* search = new QHBoxLayout;
    auto* commands = new QHBoxLayout;
    search->setSpacing(6);
    commands->setSpacing(6);
    rows->addLayout(search);
    rows->addLayout(commands);

    ViewBtn = CommandButton(PBASE, QStringLiteral("조회"), 70);
    ViewBtn->setToolTip(QStringLiteral("단축키 : F7"));
    ETSBtn1 = CommandButton(PBASE, QStringLiteral("찾기1(배차)"), kWideButton);
    ETSBtn2 = CommandButton(PBASE, QStringLiteral("찾기2(배차)"), kWideButton);
    ETSBtn3 = CommandButton(PBASE, QStringLiteral("찾기3(배차)"), kWideButton);
    CLSearch = Combo(PBASE, QStringLiteral("CLSearch"), QStringLiteral("검색 항목"));
    CSNAME = TextField(PBASE, QStringLiteral("CSNAME"), QStringLiteral("검색어"));
    CSNAME->setToolTip(QStringLiteral("선택한 항목으로 검색"));
    CSNAME->setClearButtonEnabled(true);
    CSNAME->setMinimumWidth(160);
    cnt = new QLabel(QStringLiteral("건수()"), PBASE);
    cnt->setObjectName(QStringLiteral("cnt"));
    cnt->setMinimumWidth(100);
    cnt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ExcelBtn = CommandButton(PBASE, QStringLiteral("엑셀다운"), 80);
    ExcelBtn->setFaceColor(QColor(30, 120, 60));
    CloseBtn = CommandButton(PBASE, QStringLiteral("닫기"), 66);
    CloseBtn->setFaceColor(QColor(120, 130, 145));

    TRANS_btn2 = CommandButton(PBASE, QStringLiteral("공차배차확정"), kWideButton);
    TRANS_btn2->setFaceColor(QColor(0, 140, 70));
    DelBtn = CommandButton(PBASE, QStringLiteral("책임배차확정"), kWideButton);
    DelBtn->setFaceColor(QColor(200, 120, 0));
    DelBtn->setToolTip(QStringLiteral("단축키 : F5"));
    AdvGlowButton9 = CommandButton(PBASE, QStringLiteral("SMS"), 66);
    FixedOpenBtn = CommandButton(PBASE, QStringLiteral("고정차량조회"), kWideButton);
    AdvGlowButton13 = CommandButton(PBASE, QStringLiteral("고정차량조회"), kWideButton);
    AdvGlowButton2 = CommandButton(PBASE, QStringLiteral("고정차량등록"), kWideButton);
    AdvGlowButton1 = CommandButton(PBASE, QStringLiteral("고정차량해제"), kWideButton);
    EnvBtn = CommandButton(PBASE, QStringLiteral("환경설정"), 80);
    for (PictureButton* button : {FixedOpenBtn, AdvGlowButton13, AdvGlowButton2, AdvGlowButton1})
        button->setFaceColor(QColor(90, 110, 140));

    search->addWidget(ViewBtn);
    search->addWidget(ETSBtn1);
    search->addWidget(ETSBtn2);
    search->addWidget(ETSBtn3);
    search->addSpacing(8);
    search->addWidget(CLSearch);
    search->addWidget(CSNAME, 1);
    search->addWidget(cnt);
    search->addWidget(ExcelBtn);
    search->addWidget(CloseBtn);
    commands->addWidget(TRANS_btn2);
    commands->addWidget(DelBtn);
    commands->addWidget(AdvGlowButton9);
    commands->addSpacing(12);
    commands->addWidget(FixedOpenBtn);
    commands->addWidget(AdvGlowButton13);
    commands->addWidget(AdvGlowButton2);
    commands->addWidget(AdvGlowButton1);
    commands->addStretch(1);
    commands->addWidget(EnvBtn);

    connect(ViewBtn, &QAbstractButton::clicked, this, Guarded([this] { ViewBtnClick(); }));
    connect(CSNAME, &QLineEdit::returnPressed, this, Guarded([this] { ViewBtnClick(); }));
    connect(ETSBtn1, &QAbstractButton::clicked, this, Guarded([this] { OpenSearchPanel(1); }));
    connect(ETSBtn2, &QAbstractButton::clicked, this, Guarded([this] { OpenSearchPanel(2); }));
    connect(ETSBtn3, &QAbstractButton::clicked, this, Guarded([this] { OpenSearchPanel(3); }));
    connect(ExcelBtn, &QAbstractButton::clicked, this, Guarded([this] { ExcelBtnClick(); }));
    connect(CloseBtn, &QAbstractButton::clicked, this, Guarded([this] { CloseBtnClick(); }));
}

void TFrmJU_GongCha::buildOrderPanel() {
    plTOP = new QWidget(this);
    plTOP->setObjectName(QStringLiteral("plTOP"));
    auto* row = new QVBoxLayout(plTOP);
    row->setContentsMargins(0, 0, 0, 0);
    RG1 = new Grid(plTOP);
    RG1->setObjectName(QStringLiteral("RG1"));
    RG1->setAccessibleName(QStringLiteral("공차 화물정보"));
    StyleGrid(*RG1);
    TruckOrder = new ForwarderCargoModel(this);
    RG1->setListModel(TruckOrder);
    RG1->setFixedHeight(28 + 20 + 2 * RG1->frameWidth() + 18);
    row->addWidget(RG1);
}

void TFrmJU_GongCha::buildTruckList() {
    TruckSplitter = new QSplitter(Qt::Horizontal, this);
    GBASE = new Grid(TruckSplitter);
    GBASE->setObjectName(QStringLiteral("GBASE"));
    GBASE->setAccessibleName(QStringLiteral("공차목록"));
    StyleGrid(*GBASE);
    GBASE->setCellPainter([this](int row, int column, CellStyle& style) {
        if (!Trucks || row < 0 || row >= Trucks->rowCount())
            return;
        const TruckRow& truck = Trucks->row(row);
        if (truck.responsible())
            style.background = kResponsibleRow;
        if (column == Trucks->columnOf(QStringLiteral("CLCAR_EDATE")) &&
            TruckInsurance::Expired(truck.value(TruckRow::INSURANCE_END), Clock::today()))
            style.foreground = kExpiredInsurance;
    });
    // A double click or Enter on a truck is "공차배차확정" for it.
    connect(GBASE, &Grid::rowActivated, this, Guarded([this] { plTRANS_INFO->TRANS_btn2Click(); }));
    plCAR_Fixed = new QWidget(TruckSplitter);
    plCAR_Fixed->setObjectName(QStringLiteral("plCAR_Fixed"));
    auto* fixed = new QVBoxLayout(plCAR_Fixed);
    fixed->setContentsMargins(0, 0, 0, 0);
    FixedPanel = new FixedVehiclesPanel(plCAR_Fixed);
    FixedPanel->setObjectName(QStringLiteral("FixedPanel"));
    fixed->addWidget(FixedPanel);
    TruckSplitter->addWidget(GBASE);
    TruckSplitter->addWidget(plCAR_Fixed);
    TruckSplitter->setStretchFactor(0, 1);
    TruckSplitter->setStretchFactor(1, 0);
    TruckSplitter->setSizes({1000, 260});
    connect(GBASE, &Grid::cellClicked, this, Guarded([this] { GBASEClick(); }));

    plUPDATE2 = new QWidget(this);
    plUPDATE2->setObjectName(QStringLiteral("plUPDATE2"));
    auto* bar = new QHBoxLayout(plUPDATE2);
    bar->setContentsMargins(0, 0, 0, 0);
    lbUPDOWN1 = FoldLabel(plUPDATE2, QStringLiteral("lbUPDOWN1"), QStringLiteral("화물정보 접기"));
    lbUPDOWN2 = FoldLabel(plUPDATE2, QStringLiteral("lbUPDOWN2"), QStringLiteral("배차내역 접기"));
    bar->addWidget(new QLabel(QStringLiteral("화물정보"), plUPDATE2));
    bar->addWidget(lbUPDOWN1);
    bar->addSpacing(20);
    bar->addWidget(new QLabel(QStringLiteral("배차내역"), plUPDATE2));
    bar->addWidget(lbUPDOWN2);
    bar->addStretch(1);
    connect(lbUPDOWN1, &QToolButton::clicked, this, Guarded([this] { lbUPDOWN1Click(); }));
    connect(lbUPDOWN2, &QToolButton::clicked, this, Guarded([this] { lbUPDOWN2Click(); }));
}

void TFrmJU_GongCha::buildColumnSettings() {
    // One "환경설정" for the window's three lists.
    EnvMenu = new QMenu(this);
    EnvMenu->setObjectName(QStringLiteral("EnvMenu"));
    const std::tuple<Grid*, const char*, const char*> lists[] = {
        {GBASE, "TFrmJU_GongCha.GBASE", "공차목록"},
        {GBASE2, "TFrmJU_GongCha.GBASE2", "배차내역"},
        {RG1, "TFrmJU_GongCha.RG1", "화물정보"}};
    for (const auto& [grid, list, title] : lists) {
        KeptColumns* kept = KeepColumns(*grid, QString::fromLatin1(list), QString::fromUtf8(title));
        QAction* action = EnvMenu->addAction(QString::fromUtf8(title));
        connect(action, &QAction::triggered, this, Guarded([this, kept] { kept->Open(this); }));
    }
    connect(EnvBtn, &QAbstractButton::clicked, this,
            Guarded([this] { EnvMenu->popup(EnvBtn->mapToGlobal(QPoint(0, EnvBtn->height()))); }));
    KeepWindowGeometry(*this, QStringLiteral("TFrmJU_GongCha"));
}

void TFrmJU_GongCha::buildHistory() {
    plDISPATCH = new QWidget(this);
    plDISPATCH->setObjectName(QStringLiteral("plDISPATCH"));
    auto* column = new QVBoxLayout(plDISPATCH);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* filters = new QHBoxLayout;
    filters->setSpacing(6);
    column->addLayout(filters);

    Gdate1 = new DateField(plDISPATCH);
    Gdate1->setObjectName(QStringLiteral("Gdate1"));
    Gdate1->setAccessibleName(QStringLiteral("배차일자 시작"));
    Gdate2 = new DateField(plDISPATCH);
    Gdate2->setObjectName(QStringLiteral("Gdate2"));
    Gdate2->setAccessibleName(QStringLiteral("배차일자 끝"));
    Gdate3 = new DateField(plDISPATCH);
    Gdate3->setObjectName(QStringLiteral("Gdate3"));
    Gdate3->hide();
    sCAR_NO = TextField(plDISPATCH, QStringLiteral("sCAR_NO"), QStringLiteral("차량번호"));
    sCAR_NO->setPlaceholderText(QStringLiteral("          차량번호를 입력하세요."));
    sCAR_NO->setMinimumWidth(200);
    SALL = new QRadioButton(QStringLiteral("전체"), plDISPATCH);
    S50 = new QRadioButton(QStringLiteral("배차확정"), plDISPATCH);
    S60 = new QRadioButton(QStringLiteral("운행시작"), plDISPATCH);
    S90 = new QRadioButton(QStringLiteral("운행완료"), plDISPATCH);
    S99 = new QRadioButton(QStringLiteral("배차취소"), plDISPATCH);
    SRECEIPT = new QRadioButton(QStringLiteral("인수증 미회수"), plDISPATCH);
    SRECEIPT->setToolTip(QStringLiteral("운행완료된 후불(인수증) 배차 중 인수증을 받지 못한 "
                                        "배차 (배차일자와 관계없이)"));
    SALL->setChecked(true);
    ViewBtn2 = CommandButton(plDISPATCH, QStringLiteral("검색"), 66);
    ViewBtn2->setToolTip(QStringLiteral("단축키 : F7"));
    lb_DISCnt = new QLabel(QStringLiteral("건수()"), plDISPATCH);
    lb_DISCnt->setObjectName(QStringLiteral("lb_DISCnt"));
    lb_DISCnt->setMinimumWidth(80);
    TRANS_btn3 = CommandButton(plDISPATCH, QStringLiteral("배차취소(F5)"), kWideButton);
    TRANS_btn3->setFaceColor(QColor(190, 60, 60));
    TRANS_EDIT = CommandButton(plDISPATCH, QStringLiteral("배차수정(F6)"), kWideButton);
    // Changing a dispatch's contents belongs to the dispatch entry panel.
    TRANS_EDIT->setEnabled(false);
    ReceiveBtn = CommandButton(plDISPATCH, QStringLiteral("인수증수령"), 84);
    ReceiveCancelBtn = CommandButton(plDISPATCH, QStringLiteral("인수증취소"), 84);
    AdvGlowButton4 = CommandButton(plDISPATCH, QStringLiteral("엑셀"), 66);
    AdvGlowButton4->setFaceColor(QColor(30, 120, 60));
    PaperBtn = CommandButton(plDISPATCH, QStringLiteral("배차확인서"), kWideButton);
    // The papers of the selected dispatches, one page each, as one document.
    PaperMenu = NewDispatchPaperMenu(
        []() -> Query& { return TFrmDM::instance().ZQuery1; },
        [this] { return History ? History->keys(GBASE2->selectedRows()) : QStringList(); }, this);
    FileBtn = CommandButton(plDISPATCH, QStringLiteral("인수증첨부"), 84);
    Label32 = new QLabel(QStringLiteral("※ 목록에서 오른쪽 버튼을 누르면 복사 메뉴가 나옵니다."),
                         plDISPATCH);
    Label32->setObjectName(QStringLiteral("Label32"));

    auto* dateLabel = new QLabel(QStringLiteral("배차일자"), plDISPATCH);
    dateLabel->setBuddy(Gdate1);
    auto* carLabel = new QLabel(QStringLiteral("차량번호"), plDISPATCH);
    carLabel->setBuddy(sCAR_NO);
    filters->addWidget(dateLabel);
    filters->addWidget(Gdate1);
    filters->addWidget(new QLabel(QStringLiteral("~"), plDISPATCH));
    filters->addWidget(Gdate2);
    filters->addWidget(carLabel);
    filters->addWidget(sCAR_NO);
    for (QRadioButton* state : {SALL, S50, S60, S90, S99})
        filters->addWidget(state);
    filters->addWidget(ViewBtn2);
    filters->addWidget(lb_DISCnt);
    filters->addStretch(1);
    filters->addWidget(TRANS_btn3);
    filters->addWidget(TRANS_EDIT);
    filters->addWidget(AdvGlowButton4);

    GBASE2 = new Grid(plDISPATCH);
    GBASE2->setObjectName(QStringLiteral("GBASE2"));
    GBASE2->setAccessibleName(QStringLiteral("배차내역"));
    StyleGrid(*GBASE2);
    GBASE2->setContextMenuPolicy(Qt::CustomContextMenu);
    // Several dispatches change state, go to a workbook or on paper together.
    GBASE2->setMultiSelect(true);
    column->addWidget(GBASE2, 1);
    // Below the list: the filter row above has no room left on a 1366 pixel screen. "인수증
    // 미회수" is still one of the state choices (the radio buttons share plDISPATCH).
    auto* footer = new QHBoxLayout;
    footer->addWidget(Label32, 1);
    footer->addWidget(SRECEIPT);
    footer->addWidget(ReceiveBtn);
    footer->addWidget(ReceiveCancelBtn);
    footer->addWidget(FileBtn);
    footer->addWidget(PaperBtn);
    column->addLayout(footer);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    auto copy = [this](const QString& caption, int entry) {
        QAction* action = PopupMenu1->addAction(caption);
        connect(action, &QAction::triggered, this,
                Guarded([this, entry] { CopyDispatchContact(entry); }));
        return action;
    };
    CopyNameItem = copy(QStringLiteral("차주명 복사"), DispatchHistory::CopyName);
    CopyCarNumberItem = copy(QStringLiteral("차량번호 복사"), DispatchHistory::CopyCarNumber);
    CopyTelephoneItem = copy(QStringLiteral("차주전화번호 복사"), DispatchHistory::CopyTelephone);
    CopyTelephoneItem->setVisible(false);
    CopyNameCarTelephoneItem = copy(QStringLiteral("차주명,차량번호,전화번호 복사"),
                                    DispatchHistory::CopyNameCarTelephone);
    CopyCarNameTelephoneItem = copy(QStringLiteral("차량번호,차주명,전화번호 복사"),
                                    DispatchHistory::CopyCarNameTelephone);
    CopyBusinessNumberItem =
        copy(QStringLiteral("차주사업번호 복사"), DispatchHistory::CopyBusinessNumber);
    PopupMenu1->addSeparator();
    auto state = [this](const QString& caption, const QString& next) {
        QAction* action = PopupMenu1->addAction(caption);
        connect(action, &QAction::triggered, this,
                Guarded([this, next] { ChangeDispatchState(next); }));
        return action;
    };
    StateCancelItem = state(QStringLiteral("배차상태변경 - 배차취소"), DispatchRecord::Cancelled);
    StateStartItem = state(QStringLiteral("배차상태변경 - 운행시작"), DispatchRecord::Started);
    StateCompleteItem = state(QStringLiteral("배차상태변경 - 운행완료"), DispatchRecord::Completed);
    PopupMenu1->addSeparator();
    ReceiveItem = PopupMenu1->addAction(QStringLiteral("인수증수령"));
    connect(ReceiveItem, &QAction::triggered, this, Guarded([this] { ReceiveReceipt(); }));
    ReceiveCancelItem = PopupMenu1->addAction(QStringLiteral("인수증취소"));
    connect(ReceiveCancelItem, &QAction::triggered, this, Guarded([this] { CancelReceipt(); }));
    FileItem = PopupMenu1->addAction(QStringLiteral("인수증첨부"));
    connect(FileItem, &QAction::triggered, this, Guarded([this] { FileBtnClick(); }));

    connect(GBASE2, &QWidget::customContextMenuRequested, this,
            Guarded([this](const QPoint& point) {
                // A click outside the selection selects the row clicked; inside it, the
                // selection stays for the commands that act on several rows.
                const QModelIndex index = GBASE2->indexAt(point);
                if (index.isValid() && !GBASE2->selectionModel()->isRowSelected(index.row()))
                    GBASE2->setCurrentCell(index.row(), index.column());
                offerStateChanges();
                PopupMenu1->popup(GBASE2->viewport()->mapToGlobal(point));
            }));
    connect(ViewBtn2, &QAbstractButton::clicked, this,
            Guarded([this] { SearchDispatchHistory(); }));
    connect(sCAR_NO, &QLineEdit::returnPressed, this, Guarded([this] { SearchDispatchHistory(); }));
    connect(TRANS_btn3, &QAbstractButton::clicked, this, Guarded([this] { TRANS_btn3Click(); }));
    // The outstanding receipts are those of any day: the range does not apply to them.
    connect(SRECEIPT, &QRadioButton::toggled, this, [this](bool outstanding) {
        Gdate1->setEnabled(!outstanding);
        Gdate2->setEnabled(!outstanding);
    });
    connect(ReceiveBtn, &QAbstractButton::clicked, this, Guarded([this] { ReceiveReceipt(); }));
    connect(ReceiveCancelBtn, &QAbstractButton::clicked, this,
            Guarded([this] { CancelReceipt(); }));
    connect(AdvGlowButton4, &QAbstractButton::clicked, this,
            Guarded([this] { AdvGlowButton4Click(); }));
    connect(PaperBtn, &QAbstractButton::clicked, this, Guarded([this] { PaperBtnClick(); }));
    connect(FileBtn, &QAbstractButton::clicked, this, Guarded([this] { FileBtnClick(); }));
}

void TFrmJU_GongCha::buildSearchPanels() {
    const QString note =
        QStringLiteral("*. 대기지역,하차지역 입력한 단어를 포함한\n모든 지역을 검색합니다.");
    auto makePanel = [&](const QString& name, const QString& title, QGridLayout*& grid,
                         PictureButton*& searchButton, PictureButton*& closeButton) {
        auto* panel = new QFrame(this);
        panel->setObjectName(name);
        panel->setFrameShape(QFrame::Box);
        panel->setAutoFillBackground(true);
        auto* column = new QVBoxLayout(panel);
        column->setContentsMargins(8, 6, 8, 6);
        auto* heading = new QLabel(title, panel);
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        column->addWidget(heading);
        grid = new QGridLayout;
        grid->setHorizontalSpacing(6);
        column->addLayout(grid);
        column->addWidget(new QLabel(note, panel));
        auto* buttons = new QHBoxLayout;
        searchButton = CommandButton(panel, QStringLiteral("검색"), 70);
        closeButton = CommandButton(panel, QStringLiteral("닫기"), 70);
        closeButton->setFaceColor(QColor(120, 130, 145));
        buttons->addStretch(1);
        buttons->addWidget(searchButton);
        buttons->addWidget(closeButton);
        column->addLayout(buttons);
        panel->hide();
        return panel;
    };
    auto addRow = [](QGridLayout* grid, const QString& label, QWidget* field,
                     QWidget* second = nullptr) {
        const int row = grid->rowCount();
        auto* caption = new QLabel(label, field->parentWidget());
        caption->setBuddy(field);
        grid->addWidget(caption, row, 0);
        if (!second) {
            grid->addWidget(field, row, 1, 1, 3);
            return;
        }
        grid->addWidget(field, row, 1);
        grid->addWidget(new QLabel(QStringLiteral("~"), field->parentWidget()), row, 2);
        grid->addWidget(second, row, 3);
    };

    QGridLayout* grid = nullptr;
    // Every panel starts with the places and the charge range; the first panel's places carry
    // no number.
    auto addPlacesAndCharge = [&](QWidget* panel, int number, QLineEdit*& start, QLineEdit*& end,
                                  CurrencyEdit*& from, CurrencyEdit*& to) {
        const QString place = number == 1 ? QString() : QString::number(number);
        start = TextField(panel, QStringLiteral("START_POI") + place, QStringLiteral("대기지역"));
        end = TextField(panel, QStringLiteral("END_POI") + place, QStringLiteral("하차지역"));
        from = AmountField(panel, QStringLiteral("AMOUNT%1").arg(number),
                           QStringLiteral("희망운임 시작"), 100);
        to = AmountField(panel, QStringLiteral("AMOUNT%11").arg(number),
                         QStringLiteral("희망운임 끝"), 100);
        addRow(grid, QStringLiteral("대기지역"), start);
        addRow(grid, QStringLiteral("하차지역"), end);
        addRow(grid, QStringLiteral("희망운임"), from, to);
    };
    auto addCombo = [&](QWidget* panel, PickCombo*& combo, const QString& name,
                        const QString& label) {
        combo = Combo(panel, name, label);
        addRow(grid, label, combo);
    };

    plSearch1 = makePanel(QStringLiteral("plSearch1"), QStringLiteral("찾기1(배차)"), grid,
                          SearchBtn1, CloseSearchBtn1);
    addPlacesAndCharge(plSearch1, 1, START_POI, END_POI, AMOUNT1, AMOUNT11);
    addCombo(plSearch1, TRK_TYPE1, QStringLiteral("TRK_TYPE1"), QStringLiteral("차량종류"));
    addCombo(plSearch1, TRK_TON1, QStringLiteral("TRK_TON1"), QStringLiteral("차량톤수"));
    addCombo(plSearch1, TR_METHOD1, QStringLiteral("TR_METHOD1"), QStringLiteral("상차방법"));
    addCombo(plSearch1, START_TYPE1, QStringLiteral("START_TYPE1"), QStringLiteral("상차예정시간"));
    addCombo(plSearch1, END_TYPE1, QStringLiteral("END_TYPE1"), QStringLiteral("하차예정시간"));
    addCombo(plSearch1, MIX_TYPE1, QStringLiteral("MIX_TYPE1"), QStringLiteral("혼적구분"));

    plSearch2 = makePanel(QStringLiteral("plSearch2"), QStringLiteral("찾기2(배차)"), grid,
                          SearchBtn2, CloseSearchBtn2);
    addPlacesAndCharge(plSearch2, 2, START_POI2, END_POI2, AMOUNT2, AMOUNT21);
    addCombo(plSearch2, TRK_TYPE2, QStringLiteral("TRK_TYPE2"), QStringLiteral("차량종류"));
    addCombo(plSearch2, TRK_TON2, QStringLiteral("TRK_TON2"), QStringLiteral("차량톤수"));
    addCombo(plSearch2, TR_METHOD2, QStringLiteral("TR_METHOD2"), QStringLiteral("하차방법"));

    plSearch3 = makePanel(QStringLiteral("plSearch3"), QStringLiteral("찾기3(배차)"), grid,
                          SearchBtn3, CloseSearchBtn3);
    addPlacesAndCharge(plSearch3, 3, START_POI3, END_POI3, AMOUNT3, AMOUNT31);
    addCombo(plSearch3, TRK_TON3, QStringLiteral("TRK_TON3"), QStringLiteral("차량톤수"));

    const std::pair<PictureButton*, int> searches[] = {
        {SearchBtn1, 1}, {SearchBtn2, 2}, {SearchBtn3, 3}};
    for (const auto& [button, panel] : searches)
        connect(button, &QAbstractButton::clicked, this,
                Guarded([this, panel] { SearchPanelClick(panel); }));
    const std::pair<PictureButton*, QWidget*> closes[] = {
        {CloseSearchBtn1, plSearch1}, {CloseSearchBtn2, plSearch2}, {CloseSearchBtn3, plSearch3}};
    for (const auto& [button, panel] : closes)
        connect(button, &QAbstractButton::clicked, panel, &QWidget::hide);
}

void TFrmJU_GongCha::keyPressEvent(QKeyEvent* event) {
    bool handled = false;
    if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier)
        Guarded([this, &handled, key = event->key()] { handled = floatingPanelKey(key); })();
    if (!handled)
        QDialog::keyPressEvent(event);
}

bool TFrmJU_GongCha::floatingPanelKey(int key) {
    const int panel = visiblePanel();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Enter in a search panel searches, as its "검색" does.
        if (panel == 0 || !searchPanel(panel)->isAncestorOf(focusWidget()))
            return false;
        SearchPanelClick(panel);
        return true;
    }
    if (key != Qt::Key_Escape)
        return false;
    // Escape closes the floating panel in front, never the window behind it; a dispatch entry
    // with something typed into it asks first.
    if (plTRANS_INFO->isVisible()) {
        plTRANS_INFO->EscapePressed();
        if (plTRANS_INFO->isVisible())
            return true;
    } else if (AdvPanel5->isVisible())
        AdvPanel5->AdvGlowButton8Click();
    else if (panel != 0)
        searchPanel(panel)->hide();
    else
        // With no panel open Escape does nothing: the window closes by "닫기" only, since an
        // Escape meant for a panel already closed would otherwise close the whole window.
        return true;
    GBASE->setFocus();
    return true;
}

void TFrmJU_GongCha::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        Guarded([this] { FormShow(); })();
}

void TFrmJU_GongCha::FormShow() {
    // A smaller screen than the design's gets the window within its working area.
    FitToScreen(*this);
    plTRANS_INFO->DispatchCounter = 0;
    const QDate today = Clock::today();
    for (DateField* date : {Gdate1, Gdate2, Gdate3})
        date->setDate(today);
    fillPickLists();
    buildLayoutGrids();
    for (PickCombo* list : {TRK_TYPE1, TRK_TON1, TR_METHOD1, START_TYPE1, END_TYPE1, MIX_TYPE1,
                            TRK_TYPE2, TRK_TON2, TR_METHOD2, TRK_TON3})
        list->setCurrentIndex(0);
    offerFiles();
    SearchDispatchHistory();
    FixedPanel->LoadFixedVehicles();
    SearchTrucks(false);
    GBASE->setFocus();
    showCount();
    AdvPanel5->ClearMessages();
    CLSearch->setCurrentIndex(0);
}

void TFrmJU_GongCha::fillPickLists() {
    Query& query = TFrmDM::instance().ZQuery2;
    FillCodeComboOrdered(query, *TRK_TYPE1, CodeClass("001"));
    FillCodeComboOrdered(query, *TRK_TYPE2, CodeClass("001"));
    FillCodeComboOrdered(query, *TRK_TON1, CodeClass("002"));
    FillCodeComboOrdered(query, *TRK_TON2, CodeClass("002"));
    FillCodeComboOrdered(query, *TRK_TON3, CodeClass("002"));
    FillCodeCombo(query, *MIX_TYPE1, CodeClass("004"));
    FillCodeCombo(query, *TR_METHOD2, CodeClass("003"));
    FillFixed(*TR_METHOD1, {{"지게차", "001"},
                            {"수작업", "002"},
                            {"호이스트", "003"},
                            {"장재물", "004"},
                            {"컨베이어", "005"}});
    FillFixed(*START_TYPE1, {{"지금", "001"}, {"오늘", "002"}, {"내일", "003"}});
    FillFixed(*END_TYPE1, {{"당착", "004"}, {"내일", "003"}, {"월착", "005"}});
}

void TFrmJU_GongCha::buildLayoutGrids() {
    TFrmDM& dm = TFrmDM::instance();
    const LayoutRegistry& registry = LayoutRegistry::instance();
    auto copy = [&registry] {
        LayoutColumns columns;
        columns.LastIndex = registry.LastIndex;
        columns.FieldNames = registry.FieldNames.mid(0, registry.LastIndex + 1);
        columns.DataTypes = registry.DataTypes.mid(0, registry.LastIndex + 1);
        return columns;
    };
    // The registry holds one build at a time: the history's columns are copied before the
    // truck list is built over them. Each grid shows its new model before the old one goes.
    std::vector<GridColumn> history =
        BuildLayoutColumns(kDispatchLayout, *GBASE2, dm.ZQuery1, dm.ZQuery2, dm.QZEVPUB);
    DispatchLayout = copy();
    std::unique_ptr<DispatchHistoryModel> previousHistory(History);
    History = new DispatchHistoryModel(std::move(history), DispatchLayout, this);
    GBASE2->setListModel(History);
    std::vector<GridColumn> trucks =
        BuildLayoutColumns(kTruckLayout, *GBASE, dm.ZQuery1, dm.ZQuery2, dm.QZEVPUB);
    TruckLayout = copy();
    std::unique_ptr<TruckListModel> previousTrucks(Trucks);
    Trucks = new TruckListModel(std::move(trucks), TruckLayout, this);
    GBASE->setListModel(Trucks);
    for (Grid* grid : {GBASE, GBASE2})
        connect(grid->model(), &QAbstractItemModel::modelReset, this,
                [this] { enableRowCommands(); });
    connect(GBASE2->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { enableRowCommands(); });
    connect(GBASE->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            Guarded([this] { followCurrentTruck(); }));
    enableRowCommands();
    CLSearch->clearEntries();
    // The position mark is made for the list, not stored: there is nothing to match it against.
    for (int index = 0; index <= registry.LastIndex; ++index)
        if (registry.GridVisible.value(index) == QStringLiteral("Y") &&
            registry.FieldNames.value(index).toUpper() != QLatin1String("TR_GPS"))
            CLSearch->addEntry(registry.Captions.value(index),
                               registry.FieldNames.value(index).toUpper());
}

QWidget* TFrmJU_GongCha::searchPanel(int panel) const {
    switch (panel) {
    case 1:
        return plSearch1;
    case 2:
        return plSearch2;
    case 3:
        return plSearch3;
    default:
        return nullptr;
    }
}

int TFrmJU_GongCha::visiblePanel() const {
    for (int panel = 1; panel <= 3; ++panel)
        if (!searchPanel(panel)->isHidden())
            return panel;
    return 0;
}

TruckSearchFilter TFrmJU_GongCha::CurrentFilter(bool fixedOnly) const {
    TruckSearchFilter filter;
    auto placesAndCharge = [&filter](const QLineEdit* start, const QLineEdit* end,
                                     const CurrencyEdit* from, const CurrencyEdit* to) {
        filter.startPoi = start->text();
        filter.endPoi = end->text();
        filter.amountFrom = from->value();
        filter.amountTo = to->value();
    };
    switch (visiblePanel()) {
    case 1:
        filter.form = TruckSearchForm::Full;
        placesAndCharge(START_POI, END_POI, AMOUNT1, AMOUNT11);
        filter.truckType = TRK_TYPE1->currentValue();
        filter.truckTon = TRK_TON1->currentValue();
        filter.method = TR_METHOD1->currentValue();
        filter.startType = START_TYPE1->currentValue();
        filter.endType = END_TYPE1->currentValue();
        filter.mixType = MIX_TYPE1->currentValue();
        break;
    case 2:
        filter.form = TruckSearchForm::Vehicle;
        placesAndCharge(START_POI2, END_POI2, AMOUNT2, AMOUNT21);
        filter.truckType = TRK_TYPE2->currentValue();
        filter.truckTon = TRK_TON2->currentValue();
        filter.method = TR_METHOD2->currentValue();
        break;
    case 3:
        filter.form = TruckSearchForm::Tonnage;
        placesAndCharge(START_POI3, END_POI3, AMOUNT3, AMOUNT31);
        filter.truckTon = TRK_TON3->currentValue();
        break;
    default:
        filter.keyword = CSNAME->text();
        filter.keywordField = CLSearch->currentValue();
    }
    filter.fixedOnly = fixedOnly;
    const SessionContext& session = SessionContext::instance();
    filter.suCode = session.SuCode;
    filter.userNo = session.UserNo;
    return filter;
}

void TFrmJU_GongCha::SearchTrucks(bool fixedOnly) {
    TruckOrder->clear();
    orderShownForTruck_.clear();
    const TruckSearchFilter filter = CurrentFilter(fixedOnly);
    bool failed = false;
    {
        // The wait window comes up at once.
        ListFill fill(this, std::chrono::milliseconds(0));
        Trucks->startFill();
        try {
            TruckSearch(TFrmDM::instance().ZQuery3)
                .run(
                    filter, TruckLayout,
                    [this, &fill](TruckRow&& row) {
                        Trucks->append(std::move(row));
                        fill.added();
                    },
                    [&fill](int rows) { fill.setTotal(rows); });
        } catch (const Failure&) {
            // The rows read so far stay in the list.
            failed = true;
        }
        Trucks->finishFill();
    }
    if (failed) {
        Messages::instance().information(TruckSearch::LoadFailed);
        return;
    }
    // The first row stands selected, so that a command acts on the row the user sees, and the
    // order panel shows that row's order.
    if (GBASE->rowCount() > 0)
        GBASE->setCurrentCell(0, 0);
    followCurrentTruck();
}

void TFrmJU_GongCha::showCount() {
    cnt->setText(TruckSearch::CountLabel(GBASE->rowCount()));
}

void TFrmJU_GongCha::ViewBtnClick() {
    SearchTrucks(false);
    GBASE->setFocus();
    showCount();
}

void TFrmJU_GongCha::FixedOpenBtnClick() {
    FixedPanel->LoadFixedVehicles();
}

void TFrmJU_GongCha::AdvGlowButton2Click() {
    std::optional<FixedVehicle> vehicle;
    if (const std::optional<DispatchTruck> truck = Trucks->truck(GBASE->currentRow()))
        vehicle = FixedVehicle{truck->carNumber, truck->ownerName, truck->ownerCode};
    FixedPanel->RegisterFixedVehicle(vehicle);
}

void TFrmJU_GongCha::OpenSearchPanel(int panel) {
    for (int other = 1; other <= 3; ++other)
        searchPanel(other)->hide();
    QWidget* shown = searchPanel(panel);
    const PictureButton* button = panel == 1 ? ETSBtn1 : panel == 2 ? ETSBtn2 : ETSBtn3;
    shown->adjustSize();
    QPoint place(button->mapTo(this, QPoint(0, 0)).x(),
                 PBASE->mapTo(this, QPoint(0, PBASE->height())).y());
    // A panel near the right edge stays inside the window.
    place.setX(std::max(0, std::min(place.x(), width() - shown->width())));
    shown->move(place);
    shown->raise();
    shown->show();
    QWidget* first = panel == 1   ? static_cast<QWidget*>(START_POI)
                     : panel == 2 ? static_cast<QWidget*>(TRK_TYPE2)
                                  : static_cast<QWidget*>(TRK_TON3);
    first->setFocus();
}

void TFrmJU_GongCha::SearchPanelClick(int panel) {
    // The panel is still visible while the search reads its filters and sorts by charge.
    ViewBtnClick();
    searchPanel(panel)->hide();
}

void TFrmJU_GongCha::followCurrentTruck() {
    const int row = GBASE->currentRow();
    // A sort moves the rows, not the current truck: its order stays shown.
    if ((row < 0 ? QString() : Trucks->row(row).value(TruckRow::TRECODE)) != orderShownForTruck_)
        GBASEClick();
}

void TFrmJU_GongCha::GBASEClick() {
    TruckOrder->clear();
    const int row = GBASE->currentRow();
    orderShownForTruck_.clear();
    if (row < 0)
        return;
    const TruckRow& truck = Trucks->row(row);
    orderShownForTruck_ = truck.value(TruckRow::TRECODE);
    TruckOrder->startFill();
    const auto filled = qScopeGuard([this] { TruckOrder->finishFill(); });
    ForwarderCargoSearch(TFrmDM::instance().ZQuery3)
        .orderOfTruck(truck.value(TruckRow::SHCODE),
                      [this](ListedOrder&& listed) { TruckOrder->append(std::move(listed)); });
}

void TFrmJU_GongCha::lbUPDOWN1Click() {
    const bool shown = !plTOP->isHidden();
    plTOP->setVisible(!shown);
    lbUPDOWN1->setText(shown ? kUnfold : kFold);
}

void TFrmJU_GongCha::lbUPDOWN2Click() {
    const bool shown = !plDISPATCH->isHidden();
    plDISPATCH->setVisible(!shown);
    lbUPDOWN2->setText(shown ? kUnfold : kFold);
}

void TFrmJU_GongCha::SearchDispatchHistory(const QString& selectDpid) {
    DispatchHistoryFilter filter;
    filter.dateFrom = Gdate1->dateText();
    filter.dateTo = Gdate2->dateText();
    filter.carNumber = sCAR_NO->text();
    if (S50->isChecked())
        filter.state = DispatchRecord::Confirmed;
    else if (S60->isChecked())
        filter.state = DispatchRecord::Started;
    else if (S90->isChecked())
        filter.state = DispatchRecord::Completed;
    else if (S99->isChecked())
        filter.state = DispatchRecord::Cancelled;
    filter.receiptsOutstanding = SRECEIPT->isChecked();
    filter.suCode = SessionContext::instance().SuCode;
    History->startFill(Clock::today());
    try {
        DispatchHistory(TFrmDM::instance().ZQuery1)
            .run(filter, DispatchLayout,
                 [this](DispatchHistoryRow&& row) { History->append(std::move(row)); });
    } catch (...) {
        History->finishFill();
        lb_DISCnt->setText(DispatchHistory::CountLabel(History->rowCount()));
        throw;
    }
    History->finishFill();
    lb_DISCnt->setText(DispatchHistory::CountLabel(History->rowCount()));
    if (History->rowCount() > 0)
        GBASE2->setCurrentCell(std::max(0, History->rowOf(selectDpid)),
                               std::max(0, GBASE2->currentColumn()));
}

void TFrmJU_GongCha::offerStateChanges() {
    const QStringList moves = DispatchHistory::MovesForAll(History->states(GBASE2->selectedRows()));
    const std::pair<QAction*, QString> entries[] = {{StateCancelItem, DispatchRecord::Cancelled},
                                                    {StateStartItem, DispatchRecord::Started},
                                                    {StateCompleteItem, DispatchRecord::Completed}};
    for (const auto& [action, next] : entries)
        action->setVisible(moves.contains(next));
    // The receipt is taken in and back for the current row alone.
    const int row = GBASE2->currentRow();
    const bool received = row >= 0 && History->row(row).receiptReceived();
    ReceiveItem->setVisible(row >= 0 && History->row(row).STATUS == DispatchRecord::Completed &&
                            !received);
    ReceiveCancelItem->setVisible(received);
}

void TFrmJU_GongCha::enableRowCommands() {
    const bool trucks = Trucks && Trucks->rowCount() > 0;
    for (PictureButton* command : {TRANS_btn2, DelBtn, AdvGlowButton2})
        command->setEnabled(trucks);
    const bool dispatches = History && History->rowCount() > 0;
    for (PictureButton* command : {TRANS_btn3, ReceiveBtn, ReceiveCancelBtn, PaperBtn})
        command->setEnabled(dispatches);
    AdvGlowButton1->setEnabled(FixedPanel->Vehicles->rowCount() > 0);
}

void TFrmJU_GongCha::CopyDispatchContact(int entry) {
    // An empty list leaves the clipboard as it is.
    const int row = GBASE2->currentRow();
    if (row < 0)
        return;
    QGuiApplication::clipboard()->setText(DispatchHistory::CopyText(entry, History->contact(row)));
}

void TFrmJU_GongCha::ChangeDispatchState(const QString& next) {
    const std::vector<ShownDispatch> selected = History->shown(GBASE2->selectedRows());
    if (selected.empty()) {
        Messages::instance().information(QStringLiteral("선택된 배차내역이 없습니다."));
        return;
    }
    for (const ShownDispatch& dispatch : selected)
        if (!DispatchHistory::CanMove(dispatch.STATUS, next)) {
            Messages::instance().information(
                selected.size() == 1 ? DispatchHistory::RefusedMove(dispatch.STATUS, next)
                                     : QStringLiteral("[%1] ").arg(dispatch.DPID) +
                                           DispatchHistory::RefusedMove(dispatch.STATUS, next));
            return;
        }
    const QString name = DispatchRecord::StateName(next);
    const QString question =
        selected.size() == 1
            ? QStringLiteral("배차상태를 [%1](으)로 변경하시겠습니까?").arg(name)
            : QStringLiteral("선택한 배차 %1건의 배차상태를 [%2](으)로 변경하시겠습니까?")
                  .arg(selected.size())
                  .arg(name);
    if (!Messages::instance().question(QStringLiteral("배차상태변경"), question))
        return;
    const DispatchStateChanges result =
        DispatchHistory(TFrmDM::instance().ZQuery1)
            .changeStates(selected, next, Clock::now(), SessionContext::instance().CustomerId);
    if (selected.size() == 1 && !result.refusals.isEmpty())
        Messages::instance().information(DispatchHistory::ChangedMeanwhile);
    else if (!result.refusals.isEmpty())
        Messages::instance().information(
            QStringLiteral("%1건을 변경했습니다. 다음 %2건은 변경하지 못했습니다.\r")
                .arg(result.changed)
                .arg(result.refusals.size()) +
            result.refusals.join(u'\r'));
    SearchDispatchHistory(selected.front().DPID);
    // The rows the command acted on stay selected in the list read again.
    for (const ShownDispatch& dispatch : selected)
        if (const int row = History->rowOf(dispatch.DPID); row >= 0)
            GBASE2->selectionModel()->select(GBASE2->model()->index(row, 0),
                                             QItemSelectionModel::Select |
                                                 QItemSelectionModel::Rows);
}

void TFrmJU_GongCha::ReceiveReceipt() {
    const int row = GBASE2->currentRow();
    if (row < 0) {
        Messages::instance().information(QStringLiteral("선택된 배차내역이 없습니다."));
        return;
    }
    const DispatchHistoryRow listed = History->row(row);
    const DispatchStateChange result =
        DispatchHistory(TFrmDM::instance().ZQuery1)
            .receiveReceipt(listed.DPID, listed.STATUS, listed.receiptReceived(), Clock::now(),
                            SessionContext::instance().CustomerId);
    if (!result.changed)
        Messages::instance().information(result.message);
    SearchDispatchHistory(listed.DPID);
}

void TFrmJU_GongCha::CancelReceipt() {
    const int row = GBASE2->currentRow();
    if (row < 0) {
        Messages::instance().information(QStringLiteral("선택된 배차내역이 없습니다."));
        return;
    }
    const DispatchHistoryRow listed = History->row(row);
    const bool received = listed.receiptReceived();
    if (!received) {
        Messages::instance().information(DispatchHistory::ReceiptNotReceived);
        return;
    }
    if (!Messages::instance().question(QStringLiteral("인수증취소"),
                                       QStringLiteral("인수증 수령을 취소하시겠습니까?")))
        return;
    const DispatchStateChange result =
        DispatchHistory(TFrmDM::instance().ZQuery1)
            .cancelReceipt(listed.DPID, listed.STATUS, received, Clock::now(),
                           SessionContext::instance().CustomerId);
    if (!result.changed)
        Messages::instance().information(result.message);
    SearchDispatchHistory(listed.DPID);
}

void TFrmJU_GongCha::TRANS_btn3Click() {
    ChangeDispatchState(DispatchRecord::Cancelled);
}

void TFrmJU_GongCha::SearchKeyPressed() {
    if (plDISPATCH->isAncestorOf(focusWidget()))
        SearchDispatchHistory();
    else
        ViewBtnClick();
}

void TFrmJU_GongCha::CommandKeyPressed() {
    // An open entry keeps what was typed in it: the key would open it afresh.
    if (plTRANS_INFO->isVisible())
        return;
    if (plDISPATCH->isAncestorOf(focusWidget()))
        TRANS_btn3Click();
    else
        plTRANS_INFO->DelBtnClick();
}

namespace {

// A layout list's "wdtFloat" columns, whose cells hold amounts as the list shows them.
QList<int> ShownNumberColumns(const LayoutColumns& layout) {
    QList<int> columns;
    for (int column = 0; column <= layout.LastIndex; ++column)
        if (layout.DataTypes.value(column) == QLatin1String("wdtFloat"))
            columns.append(column);
    return columns;
}

} // namespace

void TFrmJU_GongCha::ExcelBtnClick() {
    RealExcel1.exportGrid(*GBASE, QStringLiteral("주선사공차정보배차"),
                          ShownNumberColumns(TruckLayout));
}

void TFrmJU_GongCha::AdvGlowButton4Click() {
    // Several selected dispatches go to the workbook alone.
    const std::vector<int> selected = GBASE2->selectedRows();
    RealExcel1.exportGrid(*GBASE2, QStringLiteral("배차내역"), ShownNumberColumns(DispatchLayout),
                          {}, selected.size() > 1 ? selected : std::vector<int>());
}

void TFrmJU_GongCha::PaperBtnClick() {
    PaperMenu->popup(PaperBtn->mapToGlobal(QPoint(0, PaperBtn->height())));
}

void TFrmJU_GongCha::offerFiles() {
    const bool available = DispatchFileStore(TFrmDM::instance().ZQuery1).available();
    FileBtn->setEnabled(available);
    FileItem->setEnabled(available);
    const QString note =
        available ? QStringLiteral("선택한 배차에 인수증(이미지 또는 PDF)을 첨부하고 봅니다.")
                  : QStringLiteral("이 회사 데이터베이스에는 첨부파일 보관 테이블"
                                   "(SH_DISPATCH_FILE)이 없어 사용할 수 없습니다. 관리자에게 "
                                   "데이터베이스 업그레이드를 요청하십시오.");
    FileBtn->setToolTip(note);
    FileBtn->setAccessibleDescription(note);
    FileItem->setToolTip(note);
}

void TFrmJU_GongCha::FileBtnClick() {
    if (!FileBtn->isEnabled())
        return;
    const int row = GBASE2->currentRow();
    if (row < 0) {
        Messages::instance().information(QStringLiteral("선택된 배차내역이 없습니다."));
        return;
    }
    TFrmDISPATCH_FILE dialog(this);
    dialog.DPID = History->row(row).DPID;
    dialog.exec();
}

void TFrmJU_GongCha::CloseBtnClick() {
    close();
}

void OpenTruckSearchWindow(QWidget* parent) {
    TFrmJU_GongCha window(parent);
    window.exec();
}
