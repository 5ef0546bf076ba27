#include "dispatch/gui/forwarder_cargo_window.h"

#include "core/data_module.h"
#include "core/gui/kept_columns.h"
#include "core/gui/kept_geometry.h"
#include "core/session_context.h"
#include "dispatch/forwarder_cargo_search.h"
#include "dispatch/gui/forwarder_cargo_model.h"
#include "dispatch/truck_posting.h"
#include "platform/messages.h"
#include "ui/clock.h"
#include "ui/date_field.h"
#include "ui/form_controls.h"
#include "ui/grid.h"
#include "ui/handler_guard.h"
#include "ui/list_fill.h"
#include "ui/pick_combo.h"
#include "ui/picture_button.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int kColumnFieldCount = 101;

constexpr int kDesignRowHeight = 20;
constexpr int kDesignFontSize = 9;
constexpr int kHeaderHeight = 33;

} // namespace

TFrmJU_CARGO_INFO::TFrmJU_CARGO_INFO(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmJU_CARGO_INFO"));
    setWindowTitle(QStringLiteral("주선사화물정보검색"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    setSizeGripEnabled(true);
    resize(1320, 680);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 6, 6, 6);
    buildTopBar();
    buildGrid();
    column->addWidget(PBASE);
    column->addWidget(GBASE, 1);

    Columns = KeepColumns(*GBASE, QStringLiteral("TFrmJU_CARGO_INFO.GBASE"),
                          QStringLiteral("주선사화물정보"));
    connect(EnvBtn, &QAbstractButton::clicked, this, Guarded([this] { Columns->Open(this); }));
    KeepWindowGeometry(*this, QStringLiteral("TFrmJU_CARGO_INFO"));

    ColumnFields = ForwarderCargoModel::ColumnFields();
    while (ColumnFields.size() < kColumnFieldCount)
        ColumnFields.append(QString());
}

void TFrmJU_CARGO_INFO::buildTopBar() {
    PBASE = new QWidget(this);
    PBASE->setObjectName(QStringLiteral("PBASE"));
    // Two rows, so that the bar fits a 1366-pixel screen: the search on the first, the
    // postings, the font buttons and the clicked cell on the second.
    auto* rows = new QVBoxLayout(PBASE);
    rows->setContentsMargins(2, 2, 2, 2);
    rows->setSpacing(4);
    auto* bar = new QHBoxLayout;
    bar->setSpacing(6);
    auto* commands = new QHBoxLayout;
    commands->setSpacing(6);
    rows->addLayout(bar);
    rows->addLayout(commands);

    GDate1 = new DateField(PBASE);
    GDate1->setObjectName(QStringLiteral("GDate1"));
    Gdate2 = new DateField(PBASE);
    Gdate2->setObjectName(QStringLiteral("Gdate2"));
    Gdate2->setAccessibleName(QStringLiteral("거래기간 끝"));
    cb_CargoList = new PickCombo(PBASE);
    cb_CargoList->setObjectName(QStringLiteral("cb_CargoList"));
    cb_CargoList->addEntry(QStringLiteral("전체"), QStringLiteral("전체"));
    cb_CargoList->addEntry(QStringLiteral("상차지  "), QStringLiteral("WSD_LOADAREA"));
    cb_CargoList->addEntry(QStringLiteral("하차지  "), QStringLiteral("WSD_QUITAREA"));
    cb_CargoList->setAccessibleName(QStringLiteral("검색 장소"));
    cb_CargoList->setMinimumWidth(90);
    edSearch = new QLineEdit(PBASE);
    edSearch->setObjectName(QStringLiteral("edSearch"));
    edSearch->setAccessibleName(QStringLiteral("검색어"));
    edSearch->setMinimumWidth(180);
    AllSearchBtn = CommandButton(PBASE, QStringLiteral("전체보기"));
    AdvGlowButton17 = CommandButton(PBASE, QStringLiteral("상세보기"));
    ETCCop_Btn = CommandButton(PBASE, QStringLiteral("공차배차"));
    ETCCop_Btn->setFaceColor(QColor(0, 140, 70));
    DelBtn = CommandButton(PBASE, QStringLiteral("책임배차"));
    DelBtn->setFaceColor(QColor(200, 120, 0));
    AdvGlowButton1 = CommandButton(PBASE, QStringLiteral("원래대로"));
    AdvGlowButton2 = CommandButton(PBASE, QStringLiteral("글씨크게"));
    AdvGlowButton3 = CommandButton(PBASE, QStringLiteral("글씨작게"));
    for (PictureButton* button : {AdvGlowButton1, AdvGlowButton2, AdvGlowButton3})
        button->setFaceColor(QColor(90, 110, 140));
    lb_View = new QLabel(QStringLiteral("."), PBASE);
    lb_View->setObjectName(QStringLiteral("lb_View"));
    lb_View->setMinimumWidth(120);
    lb_View->setAccessibleName(QStringLiteral("선택한 칸"));
    lb_View->setTextInteractionFlags(Qt::TextSelectableByMouse);
    cnt = new QLabel(QStringLiteral("건수()"), PBASE);
    cnt->setObjectName(QStringLiteral("cnt"));
    cnt->setMinimumWidth(90);
    cnt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    EnvBtn = CommandButton(PBASE, QStringLiteral("환경설정"), 80);
    ExcelBtn = CommandButton(PBASE, QStringLiteral("엑셀"), 66);
    ExcelBtn->setFaceColor(QColor(30, 120, 60));
    CloseBtn = CommandButton(PBASE, QStringLiteral("닫기"), 66);
    CloseBtn->setFaceColor(QColor(120, 130, 145));

    bar->addWidget(BarLabel(PBASE, QStringLiteral("거래기간"), GDate1));
    bar->addWidget(GDate1);
    bar->addWidget(new QLabel(QStringLiteral("~"), PBASE));
    bar->addWidget(Gdate2);
    bar->addSpacing(8);
    bar->addWidget(cb_CargoList);
    bar->addWidget(edSearch);
    bar->addWidget(AllSearchBtn);
    bar->addWidget(AdvGlowButton17);
    bar->addStretch(1);
    bar->addWidget(cnt);
    bar->addWidget(EnvBtn);
    bar->addWidget(ExcelBtn);
    bar->addWidget(CloseBtn);
    commands->addWidget(ETCCop_Btn);
    commands->addWidget(DelBtn);
    commands->addSpacing(12);
    commands->addWidget(AdvGlowButton1);
    commands->addWidget(AdvGlowButton2);
    commands->addWidget(AdvGlowButton3);
    commands->addSpacing(12);
    commands->addWidget(lb_View, 1);

    connect(AllSearchBtn, &QAbstractButton::clicked, this,
            Guarded([this] { AllSearchBtnClick(); }));
    connect(edSearch, &QLineEdit::returnPressed, this, Guarded([this] { AllSearchBtnClick(); }));
    connect(AdvGlowButton17, &QAbstractButton::clicked, this,
            Guarded([this] { AdvGlowButton17Click(); }));
    connect(ETCCop_Btn, &QAbstractButton::clicked, this, Guarded([this] { ETCCop_BtnClick(); }));
    connect(DelBtn, &QAbstractButton::clicked, this, Guarded([this] { DelBtnClick(); }));
    connect(AdvGlowButton1, &QAbstractButton::clicked, this,
            Guarded([this] { AdvGlowButton1Click(); }));
    connect(AdvGlowButton2, &QAbstractButton::clicked, this,
            Guarded([this] { AdvGlowButton2Click(); }));
    connect(AdvGlowButton3, &QAbstractButton::clicked, this,
            Guarded([this] { AdvGlowButton3Click(); }));
    connect(ExcelBtn, &QAbstractButton::clicked, this, Guarded([this] { ExcelBtnClick(); }));
    connect(CloseBtn, &QAbstractButton::clicked, this, Guarded([this] { CloseBtnClick(); }));
}

void TFrmJU_CARGO_INFO::buildGrid() {
    GBASE = new Grid(this);
    GBASE->setObjectName(QStringLiteral("GBASE"));
    GBASE->setAccessibleName(QStringLiteral("주선사화물목록"));
    GBASE->setSelectionColor(QColor(128, 128, 255));
    // The design's font before the columns, which come in their designed widths.
    applyGridFont(kDesignFontSize, kDesignRowHeight);
    Orders = new ForwarderCargoModel(this);
    GBASE->setListModel(Orders);
    connect(GBASE, &Grid::cellClicked, this, Guarded([this] { GBASEClick(); }));
    connect(Orders, &QAbstractItemModel::modelReset, this, [this] { enableRowCommands(); });
    enableRowCommands();
}

void TFrmJU_CARGO_INFO::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    FormShow();
}

void TFrmJU_CARGO_INFO::FormShow() {
    // A smaller screen than the design's gets the window within its working area.
    FitToScreen(*this);
    const QDate today = Clock::today();
    GDate1->setDate(QDate(today.year(), today.month(), 1));
    Gdate2->setDate(today);
    cb_CargoList->setCurrentIndex(0);
    edSearch->setFocus();
    PostCounter = 0;
}

void TFrmJU_CARGO_INFO::SearchForwarderCargo(const QString& field, const QString& value,
                                             bool toEmpty) {
    lb_View->setText(QStringLiteral("."));
    ForwarderCargoFilter filter;
    filter.dateFrom = GDate1->dateText();
    filter.dateTo = Gdate2->dateText();
    filter.placeField = cb_CargoList->currentValue();
    filter.placeText = edSearch->text();
    filter.narrowField = field;
    filter.narrowValue = value;
    filter.narrowToEmpty = toEmpty;
    // The rows come into the grid as they are read; a failure leaves those read so far.
    ListFill fill(this);
    Orders->startFill();
    try {
        ForwarderCargoSearch(TFrmDM::instance().ZQuery3)
            .run(filter, [this, &fill](ListedOrder&& listed) {
                Orders->append(std::move(listed));
                fill.added();
            });
    } catch (...) {
        Orders->finishFill();
        showCount();
        throw;
    }
    Orders->finishFill();
    // The first row stands selected, so that a command acts on the row the user sees.
    if (GBASE->rowCount() > 0)
        GBASE->setCurrentCell(0, 0);
    showCount();
}

void TFrmJU_CARGO_INFO::showCount() {
    cnt->setText(QStringLiteral("건수(") + QLocale(QLocale::English).toString(GBASE->rowCount()) +
                 u')');
}

void TFrmJU_CARGO_INFO::AllSearchBtnClick() {
    SearchForwarderCargo(QString(), QString());
}

void TFrmJU_CARGO_INFO::AdvGlowButton17Click() {
    if (GBASE->rowCount() == 0) {
        Messages::instance().information(QStringLiteral("검색할 데이타가 없습니다."));
        return;
    }
    const int row = GBASE->currentRow();
    const int column = GBASE->currentColumn();
    // Narrowing takes the stored value of the field behind the column, so that the row itself
    // and its likes are found; behind a column that joins fields, also when that value is empty.
    SearchForwarderCargo(Orders->columnField(column), Orders->fieldValue(row, column),
                         ForwarderCargoModel::Joins(column));
}

void TFrmJU_CARGO_INFO::GBASEClick() {
    if (GBASE->rowCount() == 0)
        return;
    const int column = GBASE->currentColumn();
    lb_View->setText(GBASE->column(column).caption + QStringLiteral(" : ") +
                     GBASE->cell(GBASE->currentRow(), column));
}

void TFrmJU_CARGO_INFO::ETCCop_BtnClick() {
    PostEmptyTruck(false);
}

void TFrmJU_CARGO_INFO::DelBtnClick() {
    PostEmptyTruck(true);
}

void TFrmJU_CARGO_INFO::PostEmptyTruck(bool responsible) {
    const int row = GBASE->currentRow();
    // With no row there is no waiting order to post.
    if (row < 0) {
        Messages::instance().information(TruckPosting::NotWaiting);
        return;
    }
    const PostingResult result =
        TruckPosting(TFrmDM::instance().ZQuery2, SessionContext::instance().CustomerId)
            .post(Orders->row(row).order(), responsible, PostCounter, Clock::now());
    // The list is not read again: the row shows the state the posting found or made.
    if (!result.state.isEmpty())
        Orders->changeRow(row, [&result](ListedOrder& listed) {
            if (result.state == TruckPosting::DeletedState)
                listed.setDeleted();
            else
                listed.setState(result.state);
        });
    GBASE->setCurrentCell(row, std::max(0, GBASE->currentColumn()));
    Messages::instance().information(result.message);
}

void TFrmJU_CARGO_INFO::enableRowCommands() {
    for (PictureButton* command : {ETCCop_Btn, DelBtn})
        command->setEnabled(Orders->rowCount() > 0);
}

void TFrmJU_CARGO_INFO::applyGridFont(int pointSize, int rowHeight) {
    const int before = cellFontSize();
    const QFont font = DesignGridFont(pointSize);
    GBASE->setFont(font);
    GBASE->horizontalHeader()->setFont(font);
    GBASE->setRowHeight(rowHeight);
    // The titles keep their designed height until a larger font needs more.
    GBASE->setHeaderHeight(std::max(kHeaderHeight, QFontMetrics(font).height() + 10));
    scaleColumns(before, pointSize);
}

void TFrmJU_CARGO_INFO::scaleColumns(int fromPointSize, int toPointSize) {
    if (fromPointSize <= 0 || fromPointSize == toPointSize)
        return;
    for (int column = 0; column < GBASE->columnCount(); ++column) {
        if (GBASE->isColumnHidden(column))
            continue;
        // Scaled from its width at the design's font, unless the user gave it another since.
        const int width = GBASE->columnWidth(column);
        auto design = designFontWidths_.find(column);
        if (design == designFontWidths_.end() || *design * fromPointSize / kDesignFontSize != width)
            design = designFontWidths_.insert(column, width * kDesignFontSize / fromPointSize);
        GBASE->setColumnWidth(column, *design * toPointSize / kDesignFontSize);
    }
}

int TFrmJU_CARGO_INFO::cellFontSize() const {
    return GBASE->font().pointSize();
}

int TFrmJU_CARGO_INFO::rowHeight() const {
    return GBASE->verticalHeader()->defaultSectionSize();
}

void TFrmJU_CARGO_INFO::AdvGlowButton1Click() {
    applyGridFont(kDesignFontSize, kDesignRowHeight);
}

void TFrmJU_CARGO_INFO::AdvGlowButton2Click() {
    applyGridFont(cellFontSize() + 1, rowHeight() + 1);
}

void TFrmJU_CARGO_INFO::AdvGlowButton3Click() {
    const int size = cellFontSize();
    if (size < 10)
        applyGridFont(kDesignFontSize, kDesignRowHeight);
    else
        applyGridFont(size - 1, rowHeight() - 1);
}

void TFrmJU_CARGO_INFO::ExcelBtnClick() {
    RealExcel1.exportGrid(*GBASE, QStringLiteral("주선사화물정보검색"));
}

void TFrmJU_CARGO_INFO::CloseBtnClick() {
    close();
}

void OpenForwarderCargoWindow(QWidget* parent) {
    TFrmJU_CARGO_INFO window(parent);
    window.exec();
}
