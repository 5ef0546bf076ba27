/*
 * Lets the user type a dispatch for one truck, on a short or a detailed tab, within a limited
 * time. PressDispatch checks the chosen truck and opens the panel, OpenDispatchEntry resets the
 * fields, prefills them from the truck's order and starts the countdown, and SaveDispatch collects
 * the current tab into a DispatchEntry for the store. Truck, OrderEndPlace, BillingCode, OpenedAt
 * and openedTexts_ describe the entry in progress and are set anew at each opening. Saving, the
 * close button, Escape and the timeout end in ClosePanel; a refused or declined save leaves the
 * panel open for correction.
 */
#include "dispatch/gui/dispatch_entry_panel.h"

#include "cargo/order_store.h"
#include "core/data_module.h"
#include "core/session_context.h"
#include "dispatch/dispatch_entry.h"
#include "dispatch/dispatch_record.h"
#include "dispatch/dispatch_store.h"
#include "dispatch/gui/billing_client_dialog.h"
#include "dispatch/truck_search.h"
#include "platform/messages.h"
#include "ui/clock.h"
#include "ui/currency_edit.h"
#include "ui/form_controls.h"
#include "ui/grid.h"
#include "ui/handler_guard.h"
#include "ui/picture_button.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QLCDNumber>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QColor kCaptionColor(0, 118, 186);

QLineEdit* ReadOnlyField(QWidget* parent, const char* name, const QString& accessible) {
    QLineEdit* edit = TextField(parent, name, accessible);
    edit->setReadOnly(true);
    // Tab passes the field by, while a click still allows its text to be selected and copied.
    edit->setFocusPolicy(Qt::ClickFocus);
    edit->setStyleSheet(QStringLiteral("QLineEdit { background: #eef1f5; }"));
    return edit;
}

QPlainTextEdit* CargoMemo(QWidget* parent, const char* name) {
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(QString::fromLatin1(name));
    memo->setAccessibleName(QStringLiteral("화물정보"));
    // Without this, Tab would type a tab character into the memo instead of moving on.
    memo->setTabChangesFocus(true);
    return memo;
}

QRadioButton* Choice(QWidget* parent, const char* name, const QString& caption) {
    auto* button = new QRadioButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAccessibleName(caption);
    return button;
}

// A company field with its three buttons: "C" empties it; "검색" and "추가" are returned when
// asked for (the billing customer), else they stay disabled: searching and adding the places'
// companies is not offered by this client.
QWidget* CompanyField(QWidget* parent, QLineEdit* edit, QPushButton** search = nullptr,
                      QPushButton** add = nullptr) {
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    // The layout makes `edit` a child of the new box, whatever parent it was created with.
    row->addWidget(edit, 1);
    auto* clear = new QPushButton(QStringLiteral("C"), box);
    clear->setAccessibleName(edit->accessibleName() + QStringLiteral(" 지우기"));
    clear->setFixedWidth(26);
    QObject::connect(clear, &QPushButton::clicked, edit, Guarded([edit] { edit->clear(); }));
    row->addWidget(clear);
    // Couples each caption with the caller's pointer: a null pointer yields a disabled button, any
    // other is filled with the button made here. The caller can connect it once this function has
    // returned.
    for (const auto& [caption, given] :
         {std::pair{QStringLiteral("검색"), search}, std::pair{QStringLiteral("추가"), add}}) {
        auto* button = new QPushButton(caption, box);
        button->setAccessibleName(edit->accessibleName() + QLatin1Char(' ') + caption);
        button->setFixedWidth(40);
        button->setEnabled(given != nullptr);
        if (given)
            *given = button;
        row->addWidget(button);
    }
    return box;
}

QLabel* FieldLabel(QWidget* parent, const QString& text, QWidget* buddy) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

QWidget* PaymentChoice(QWidget* parent, QRadioButton* onDelivery, QRadioButton* onReceipt) {
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(onDelivery);
    row->addWidget(onReceipt);
    row->addStretch(1);
    // The group makes the two buttons exclude each other. With one checked from the start, a
    // choice is in place before the user touches them.
    auto* group = new QButtonGroup(box);
    group->addButton(onDelivery);
    group->addButton(onReceipt);
    onDelivery->setChecked(true);
    return box;
}

QWidget* WeightField(QWidget* parent, CurrencyEdit* weight, QLineEdit* tonnage) {
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(weight, 1);
    row->addWidget(new QLabel(QStringLiteral("kg  차량톤수"), box));
    tonnage->setMaximumWidth(90);
    row->addWidget(tonnage);
    return box;
}

// A recent-company list: the company shown, person, telephone and address kept hidden.
Grid* CompanyList(QWidget* parent, const char* name) {
    auto* grid = new Grid(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setAccessibleName(QStringLiteral("최근사용상호"));
    GridColumn company;
    company.caption = QStringLiteral("최근사용상호(10건)");
    company.width = 230;
    grid->addColumn(company);
    // The hidden columns are storage for copyCompany, which reads them by index: 1 person, 2
    // telephone, 3 address. Their order must match the rows that fillRecentLists appends.
    for (const QString& caption :
         {QStringLiteral("담당자"), QStringLiteral("전화"), QStringLiteral("주소")}) {
        GridColumn hidden;
        hidden.caption = caption;
        hidden.visible = false;
        grid->addColumn(hidden);
    }
    grid->setRowHeight(20);
    grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    return grid;
}

Grid* CargoList(QWidget* parent, const char* name) {
    auto* grid = new Grid(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setAccessibleName(QStringLiteral("최근 배차 화물정보"));
    GridColumn cargo;
    cargo.caption = QStringLiteral("최근 배차 화물정보 (10건)");
    cargo.width = 230;
    grid->addColumn(cargo);
    grid->setRowHeight(20);
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

QLabel* Hint(QWidget* parent, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color: #0064b4;"));
    return label;
}

QLabel* ColouredBar(QWidget* parent, const QString& text) {
    auto* label = new QLabel(text, parent);
    // A label leaves its background to the parent unless this is set, and the Window colour below
    // would not show.
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, kCaptionColor);
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    label->setContentsMargins(8, 4, 8, 4);
    return label;
}

} // namespace

// The tabs are built before any connection is made, because buildSimpleTab and buildDetailedTab
// create the fields, lists and billing buttons that are connected and limited further down.
DispatchEntryPanel::DispatchEntryPanel(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("plTRANS_INFO"));
    setAccessibleName(QStringLiteral("배차/화물정보 입력"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    setFixedSize(960, 560);

    Caption = ColouredBar(this, QStringLiteral("배차/화물정보 입력"));
    Caption->setObjectName(QStringLiteral("Caption"));
    QFont bold = Caption->font();
    bold.setBold(true);
    Caption->setFont(bold);
    lbStatus = ColouredBar(this, DispatchCountdown::StatusText);
    lbStatus->setObjectName(QStringLiteral("lbStatus"));
    Label55 = new QLabel(QStringLiteral("* 표시 항목만 필수입력후 배차가능합니다."), this);
    Label55->setObjectName(QStringLiteral("Label55"));
    Label55->setStyleSheet(QStringLiteral("color: #c00000;"));
    lbNotice = new QLabel(this);
    lbNotice->setObjectName(QStringLiteral("lbNotice"));
    lbNotice->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
    VrCounter1 = new QLCDNumber(4, this);
    VrCounter1->setObjectName(QStringLiteral("VrCounter1"));
    VrCounter1->setAccessibleName(QStringLiteral("남은 시간(초)"));
    VrCounter1->setSegmentStyle(QLCDNumber::Flat);
    VrCounter1->setFixedSize(80, 30);
    VrCounter1->display(DispatchCountdown::Seconds);
    SaveBtn = new PictureButton(QStringLiteral("차주전송"), this);
    SaveBtn->setObjectName(QStringLiteral("SaveBtn"));
    SaveBtn->setAccessibleName(QStringLiteral("차주전송"));
    SaveBtn->setFixedSize(96, 32);
    AdvGlowButton5 = new PictureButton(QStringLiteral("닫기"), this);
    AdvGlowButton5->setObjectName(QStringLiteral("AdvGlowButton5"));
    AdvGlowButton5->setAccessibleName(QStringLiteral("닫기"));
    AdvGlowButton5->setFaceColor(QColor(120, 130, 145));
    AdvGlowButton5->setFixedSize(70, 32);
    PControl = new QTabWidget(this);
    PControl->setObjectName(QStringLiteral("PControl"));
    PControl->setAccessibleName(QStringLiteral("배차 방법"));
    PControl->addTab(buildSimpleTab(), QStringLiteral("간편배차"));
    PControl->addTab(buildDetailedTab(), QStringLiteral("상세배차"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(1, 1, 1, 6);
    column->setSpacing(4);
    column->addWidget(Caption);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(6, 0, 6, 0);
    bar->addWidget(lbStatus, 1);
    bar->addWidget(VrCounter1);
    bar->addWidget(SaveBtn);
    bar->addWidget(AdvGlowButton5);
    column->addLayout(bar);
    auto* hint = new QHBoxLayout;
    hint->setContentsMargins(6, 0, 6, 0);
    hint->addWidget(Label55);
    hint->addWidget(lbNotice, 1);
    column->addLayout(hint);
    auto* tabs = new QHBoxLayout;
    tabs->setContentsMargins(6, 0, 6, 0);
    tabs->addWidget(PControl);
    column->addLayout(tabs, 1);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);

    connect(SaveBtn, &QAbstractButton::clicked, this, Guarded([this] { SaveDispatch(); }));
    connect(BillingSearchBtn, &QAbstractButton::clicked, this,
            Guarded([this] { BillingSearchBtnClick(); }));
    connect(BillingAddBtn, &QAbstractButton::clicked, this,
            Guarded([this] { BillingAddBtnClick(); }));
    connect(AdvGlowButton5, &QAbstractButton::clicked, this,
            Guarded([this] { AdvGlowButton5Click(); }));
    connect(Timer1, &QTimer::timeout, this, Guarded([this] { Timer1Timer(); }));
    // The last argument names the tab to fill: false for the simple one, true for the detailed
    // one. It has to agree with the tab that the list stands on.
    connect(TRANS_ADDR_INFO2, &Grid::cellClicked, this,
            Guarded([this](int row, int) { copyCompany(TRANS_ADDR_INFO2, row, false); }));
    connect(TRANS_ADDR_INFO, &Grid::cellClicked, this,
            Guarded([this](int row, int) { copyCompany(TRANS_ADDR_INFO, row, true); }));
    connect(TRANS_INFOGrid2, &Grid::cellClicked, this,
            Guarded([this](int row, int) { copyCargo(TRANS_INFOGrid2, row, false); }));
    connect(TRANS_INFOGrid, &Grid::cellClicked, this,
            Guarded([this](int row, int) { copyCargo(TRANS_INFOGrid, row, true); }));

    // Keeps typed and prefilled texts within the lengths that DispatchRecord states. A new text
    // field has to be added to the list for its kind, or it stays unlimited.
    for (QLineEdit* edit : {CUST_NAME2, START_PIC_TITLE, START_PIC_NAME, Sel_CLName, CUST_NAME,
                            CLSANGHO1, CLSAWON1, CLSANGHO2, CLSAWON2})
        limitLength(edit, DispatchRecord::NameLength);
    for (QLineEdit* edit : {START_PIC_ADDRESS, CLADDRESS1, CLADDRESS2})
        limitLength(edit, DispatchRecord::AddressLength);
    for (QLineEdit* edit : {START_PIC_TEL, CLSATEL1, CLSATEL2})
        limitLength(edit, DispatchRecord::TelephoneLength);
    for (QPlainTextEdit* memo : {TRANS_INFO2, TRANS_INFO})
        limitLength(memo, DispatchRecord::CargoTextLength);
    // Hidden explicitly, so that showing the parent does not show the panel too; OpenDispatchEntry
    // does that.
    hide();
}

void DispatchEntryPanel::limitLength(QLineEdit* field, int length) {
    // Text set by the program is cut as well, such as an order's customer or a company from the
    // list. setText() emits textChanged again, but that nested call finds the text short enough
    // and returns, so the notice is written once per cut.
    connect(field, &QLineEdit::textChanged, this, [this, field, length](const QString& text) {
        if (text.size() <= length)
            return;
        field->setText(text.left(length));
        noticeCut(field, length);
    });
}

void DispatchEntryPanel::limitLength(QPlainTextEdit* field, int length) {
    connect(field, &QPlainTextEdit::textChanged, this, [this, field, length] {
        const QString text = field->toPlainText();
        if (text.size() <= length)
            return;
        // Replacing the text puts the cursor at the start, so it is moved back to the end where
        // typing can go on. As with the line edits, the nested signal ends at the length check.
        field->setPlainText(text.left(length));
        field->moveCursor(QTextCursor::End);
        noticeCut(field, length);
    });
}

// The notice names the field by its accessible name and stays until the next cut replaces it or
// OpenDispatchEntry clears it.
void DispatchEntryPanel::noticeCut(const QWidget* field, int length) {
    lbNotice->setText(
        QStringLiteral("%1은(는) %2자까지 입력할 수 있어 나머지는 잘렸습니다.")
            .arg(field->accessibleName(), QLocale(QLocale::English).toString(length)));
}

QString DispatchEntryPanel::CaptionFor(const DispatchTruck& truck) {
    return QStringLiteral("배차/화물정보 입력  -  차량 %1 / 차주 %2 / %3")
        .arg(truck.carNumber, truck.ownerName, truck.tonnage);
}

QWidget* DispatchEntryPanel::buildSimpleTab() {
    auto* page = new QWidget(this);
    ACC_TYPE2_002 = Choice(page, "ACC_TYPE2_002", QStringLiteral("선/착불"));
    ACC_TYPE2_001 = Choice(page, "ACC_TYPE2_001", QStringLiteral("후불(인수증)"));
    TRANS_AMT2 = AmountField(page, "TRANS_AMT2", QStringLiteral("운송료"), 120);
    COMM_AMT2 = AmountField(page, "COMM_AMT2", QStringLiteral("수수료"), 120);
    TRANS_INFO2 = CargoMemo(page, "TRANS_INFO2");
    CUST_NAME2 = TextField(page, "CUST_NAME2", QStringLiteral("발주처(화주)"));
    START_PIC_TITLE = TextField(page, "START_PIC_TITLE", QStringLiteral("상차지 상호"));
    START_PIC_NAME = TextField(page, "START_PIC_NAME", QStringLiteral("상차지 담당자"));
    START_PIC_TEL = TextField(page, "START_PIC_TEL", QStringLiteral("상차지 연락처"));
    START_PIC_ADDRESS = TextField(page, "START_PIC_ADDRESS", QStringLiteral("상차지 주소"));
    Cargo_weight1 = AmountField(page, "Cargo_weight1", QStringLiteral("화물중량"), 120);
    CLCAR_TON1 = ReadOnlyField(page, "CLCAR_TON1", QStringLiteral("차량톤수"));
    TRANS_ADDR_INFO2 = CompanyList(page, "TRANS_ADDR_INFO2");
    TRANS_INFOGrid2 = CargoList(page, "TRANS_INFOGrid2");

    auto* grid = new QGridLayout(page);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(5);
    int row = 0;
    // Adds one labelled line and advances `row`, which is captured by reference. The label's buddy
    // is passed separately because `field` may be a box around the actual input.
    const auto add = [&](const QString& label, QWidget* buddy, QWidget* field) {
        grid->addWidget(FieldLabel(page, label, buddy), row, 0);
        grid->addWidget(field, row, 1);
        ++row;
    };
    add(QStringLiteral("* 결재방법 "), ACC_TYPE2_002,
        PaymentChoice(page, ACC_TYPE2_002, ACC_TYPE2_001));
    add(QStringLiteral("* 운 송 료 "), TRANS_AMT2, TRANS_AMT2);
    add(QStringLiteral("* 수 수 료 "), COMM_AMT2, COMM_AMT2);
    // Placed by hand, since the label belongs at the top of the tall memo and this row takes the
    // spare height.
    grid->addWidget(FieldLabel(page, QStringLiteral("* 화물정보 "), TRANS_INFO2), row, 0,
                    Qt::AlignTop);
    grid->addWidget(TRANS_INFO2, row, 1);
    grid->setRowStretch(row, 1);
    ++row;
    add(QStringLiteral("발주처(화주) "), CUST_NAME2, CUST_NAME2);
    add(QStringLiteral("상차지 상호"), START_PIC_TITLE, CompanyField(page, START_PIC_TITLE));
    add(QStringLiteral("상차지 담당자 "), START_PIC_NAME, START_PIC_NAME);
    add(QStringLiteral("상차지 연락처 "), START_PIC_TEL, START_PIC_TEL);
    add(QStringLiteral("상차지 주소 "), START_PIC_ADDRESS, START_PIC_ADDRESS);
    add(QStringLiteral("* 화물중량 "), Cargo_weight1, WeightField(page, Cargo_weight1, CLCAR_TON1));

    auto* lists = new QVBoxLayout;
    lists->addWidget(Hint(page, QStringLiteral("- 리스트 클릭시 주소 자동입력 -")));
    lists->addWidget(TRANS_ADDR_INFO2, 1);
    lists->addWidget(Hint(page, QStringLiteral("- 리스트 클릭시 화물정보 자동입력 -")));
    lists->addWidget(TRANS_INFOGrid2, 1);
    // Added last because `row` now holds the number of lines: the ten field rows 0 to 9 make the
    // lists span ten.
    grid->addLayout(lists, 0, 2, row, 1);
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(2, 2);
    return page;
}

QWidget* DispatchEntryPanel::buildDetailedTab() {
    auto* page = new QWidget(this);
    Sel_CLName = TextField(page, "Sel_CLName", QStringLiteral("거래처명(청구)"));
    ACC_TYPE1_002 = Choice(page, "ACC_TYPE1_002", QStringLiteral("선/착불"));
    ACC_TYPE1_001 = Choice(page, "ACC_TYPE1_001", QStringLiteral("후불(인수증)"));
    TRANS_AMT = AmountField(page, "TRANS_AMT", QStringLiteral("운송료"), 120);
    COMM_AMT = AmountField(page, "COMM_AMT", QStringLiteral("수수료"), 120);
    TRANS_INFO = CargoMemo(page, "TRANS_INFO");
    CUST_NAME = TextField(page, "CUST_NAME", QStringLiteral("발주처(화주)"));
    CAR_NO = ReadOnlyField(page, "CAR_NO", QStringLiteral("차량번호"));
    CLSANGHO1 = TextField(page, "CLSANGHO1", QStringLiteral("상차지 상호"));
    CLSAWON1 = TextField(page, "CLSAWON1", QStringLiteral("상차지 담당자"));
    CLSATEL1 = TextField(page, "CLSATEL1", QStringLiteral("상차지 연락처"));
    CLADDRESS1 = TextField(page, "CLADDRESS1", QStringLiteral("상차지 주소"));
    CLSANGHO2 = TextField(page, "CLSANGHO2", QStringLiteral("하차지 상호"));
    CLSAWON2 = TextField(page, "CLSAWON2", QStringLiteral("하차지 담당자"));
    CLSATEL2 = TextField(page, "CLSATEL2", QStringLiteral("하차지 연락처"));
    CLADDRESS2 = TextField(page, "CLADDRESS2", QStringLiteral("하차지 주소"));
    Cargo_weight2 = AmountField(page, "Cargo_weight2", QStringLiteral("화물중량"), 120);
    CLCAR_TON2 = ReadOnlyField(page, "CLCAR_TON2", QStringLiteral("차량톤수"));
    TRANS_ADDR_INFO = CompanyList(page, "TRANS_ADDR_INFO");
    TRANS_INFOGrid = CargoList(page, "TRANS_INFOGrid");

    auto* grid = new QGridLayout(page);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    int row = 0;
    // Two fields a row: label, field, label, field.
    const auto add = [&](int column, const QString& label, QWidget* buddy, QWidget* field) {
        // Column 0 uses grid columns 0 and 1, column 1 uses 2 and 3. Unlike its namesake in the
        // simple tab this does not advance `row`, so two calls can share a line and the caller
        // counts on.
        grid->addWidget(FieldLabel(page, label, buddy), row, column * 2);
        grid->addWidget(field, row, column * 2 + 1);
    };
    // Fills BillingSearchBtn and BillingAddBtn, which the constructor connects afterwards.
    add(0, QStringLiteral("*거래처명(청구)"), Sel_CLName,
        CompanyField(page, Sel_CLName, &BillingSearchBtn, &BillingAddBtn));
    add(1, QStringLiteral("* 결재방법 "), ACC_TYPE1_002,
        PaymentChoice(page, ACC_TYPE1_002, ACC_TYPE1_001));
    ++row;
    add(0, QStringLiteral("* 운 송 료 "), TRANS_AMT, TRANS_AMT);
    add(1, QStringLiteral("* 수 수 료 "), COMM_AMT, COMM_AMT);
    ++row;
    add(0, QStringLiteral("발주처(화주) "), CUST_NAME, CUST_NAME);
    add(1, QStringLiteral("차량번호 "), CAR_NO, CAR_NO);
    ++row;
    grid->addWidget(FieldLabel(page, QStringLiteral("* 화물정보 "), TRANS_INFO), row, 0,
                    Qt::AlignTop);
    // Spans three columns, from the left field to the right one.
    grid->addWidget(TRANS_INFO, row, 1, 1, 3);
    grid->setRowStretch(row, 1);
    ++row;
    add(0, QStringLiteral("상차지 상호"), CLSANGHO1, CompanyField(page, CLSANGHO1));
    add(1, QStringLiteral("하차지 상호"), CLSANGHO2, CLSANGHO2);
    ++row;
    add(0, QStringLiteral("상차지 담당자 "), CLSAWON1, CLSAWON1);
    add(1, QStringLiteral("하차지 담당자 "), CLSAWON2, CLSAWON2);
    ++row;
    add(0, QStringLiteral("상차지 연락처 "), CLSATEL1, CLSATEL1);
    add(1, QStringLiteral("하차지 연락처 "), CLSATEL2, CLSATEL2);
    ++row;
    add(0, QStringLiteral("상차지 주소 "), CLADDRESS1, CLADDRESS1);
    add(1, QStringLiteral("하차지 주소 "), CLADDRESS2, CLADDRESS2);
    ++row;
    add(0, QStringLiteral("* 화물중량 "), Cargo_weight2,
        WeightField(page, Cargo_weight2, CLCAR_TON2));
    ++row;

    auto* lists = new QVBoxLayout;
    lists->addWidget(Hint(page, QStringLiteral("- 리스트 클릭시 상호 자동입력 -")));
    lists->addWidget(TRANS_ADDR_INFO, 1);
    lists->addWidget(Hint(page, QStringLiteral("- 리스트 클릭시 화물정보 자동입력 -")));
    lists->addWidget(TRANS_INFOGrid, 1);
    // Nine rows have been counted by now, and the lists stand beside them in the fifth grid
    // column.
    grid->addLayout(lists, 0, 4, row, 1);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(3, 2);
    grid->setColumnStretch(4, 2);
    return page;
}

void DispatchEntryPanel::TRANS_btn2Click() {
    PressDispatch(false);
}

// Deletes nothing: it is the same press as TRANS_btn2Click, made with the responsibility command.
void DispatchEntryPanel::DelBtnClick() {
    PressDispatch(true);
}

// Goes through the checks in order and stops at the first that fails: whether the command fits the
// truck, whether the truck can take a load, and whether an expired insurance is accepted. The
// panel's fields stay untouched until all have passed.
void DispatchEntryPanel::PressDispatch(bool responsibilityCommand) {
    // CurrentTruck is a callback that may be unset, which counts as no truck selected.
    const std::optional<DispatchTruck> truck = CurrentTruck ? CurrentTruck() : std::nullopt;
    const DispatchPress press =
        PressDispatchCommand(responsibilityCommand, truck.has_value(), truck && truck->responsible);
    // A refusal without a message ends silently. Going on requires a truck, as the code below
    // dereferences it without asking again; PressDispatchCommand must therefore not answer `open`
    // when told there is none.
    if (!press.open) {
        if (!press.message.isEmpty())
            Messages::instance().information(press.message);
        return;
    }
    // A whole truck that carries a load already, or a truck withdrawn meanwhile, is refused
    // before anything is typed for it.
    if (std::optional<DispatchCheck> refusal =
            DispatchStore(TFrmDM::instance().ZQuery1).truckLoads(truck->TRECODE).refusal()) {
        Messages::instance().information(refusal->message);
        return;
    }
    // The question comes up for an expired insurance alone, and agreeing to it lets the dispatch
    // go on.
    if (TruckInsurance::Expired(truck->insuranceEnd, Clock::today()) &&
        !Messages::instance().question(QStringLiteral("적재물보험 만료"),
                                       TruckInsurance::ExpiredQuestion(truck->insuranceEnd)))
        return;
    OpenDispatchEntry(*truck);
}

void DispatchEntryPanel::OpenDispatchEntry(const DispatchTruck& truck) {
    // A copy, so that SaveDispatch books the truck the panel was opened for even if the selection
    // changes meanwhile.
    Truck = truck;
    Caption->setText(CaptionFor(truck));
    // Cleared before the fields are filled, so that a notice about an order text cut below stays
    // visible.
    lbNotice->clear();
    PControl->setCurrentIndex(0);
    for (QLineEdit* edit : {CUST_NAME2, START_PIC_TITLE, START_PIC_NAME, START_PIC_TEL,
                            START_PIC_ADDRESS, Sel_CLName, CUST_NAME, CLSANGHO1, CLSAWON1, CLSATEL1,
                            CLADDRESS1, CLSANGHO2, CLSAWON2, CLSATEL2, CLADDRESS2})
        edit->clear();
    TRANS_INFO2->clear();
    TRANS_INFO->clear();
    // The detailed tab's payment method keeps its last choice.
    ACC_TYPE2_002->setChecked(true);
    // Commission and weights have no counterpart in fillFromOrder and start at zero; the freight
    // may be replaced by the order's amount.
    for (CurrencyEdit* edit :
         {TRANS_AMT2, COMM_AMT2, Cargo_weight1, Cargo_weight2, TRANS_AMT, COMM_AMT})
        edit->setExactValue(0);
    CLCAR_TON1->setText(truck.tonnage);
    CLCAR_TON2->setText(truck.tonnage);
    CAR_NO->setText(truck.carNumber);
    OrderEndPlace.clear();
    BillingCode.clear();
    fillFromOrder(truck.orderNumber);

    // Shown before the focus is set, with the simple tab already in front, so that CUST_NAME2 can
    // take it at once.
    show();
    raise();
    CUST_NAME2->setFocus();
    fillRecentLists();

    lbStatus->setText(DispatchCountdown::StatusText);
    // Taken after the order's texts are in, so prefilled values do not count as typed. The start
    // time follows the loading of the lists, which therefore costs the user none of the countdown.
    openedTexts_ = entryTexts();
    OpenedAt = Clock::now();
    VrCounter1->display(DispatchCountdown::Seconds);
    Timer1->start();
}

// Prefills both tabs from the truck's order. A number that is blank or not an integer, or one
// without a stored order, leaves the fields as OpenDispatchEntry cleared them; " 1024 " is read as
// 1024.
void DispatchEntryPanel::fillFromOrder(const QString& number) {
    bool numbered = false;
    const qint64 zevnum = number.trimmed().toLongLong(&numbered);
    if (!numbered)
        return;
    const std::optional<CargoOrder> order = OrderStore(TFrmDM::instance().ZQuery1).load(zevnum);
    if (!order)
        return;
    for (QLineEdit* edit : {CUST_NAME2, CUST_NAME})
        edit->setText(order->CU_NAME);
    for (QLineEdit* edit : {START_PIC_TEL, CLSATEL1})
        edit->setText(order->WSD_LoadArea_Tel);
    for (QLineEdit* edit : {START_PIC_ADDRESS, CLADDRESS1})
        edit->setText(order->WSD_LoadArea);
    CLADDRESS2->setText(order->WSD_QuitArea);
    // Kept apart from the field because the simple tab has no unloading address. SaveDispatch
    // passes it on with either tab, unchanged by edits to CLADDRESS2.
    OrderEndPlace = order->WSD_QuitArea;
    for (QPlainTextEdit* edit : {TRANS_INFO2, TRANS_INFO})
        edit->setPlainText(order->WSD_BIGO);
    for (CurrencyEdit* edit : {TRANS_AMT2, TRANS_AMT})
        edit->setExactValue(order->WSD_AMT);
}

void DispatchEntryPanel::fillRecentLists() {
    // Emptied first, as the lists are filled again at each opening and would otherwise grow.
    for (Grid* list : {TRANS_ADDR_INFO2, TRANS_ADDR_INFO, TRANS_INFOGrid2, TRANS_INFOGrid})
        list->clearRows();
    DispatchStore store(TFrmDM::instance().ZQuery1);
    const QString suCode = SessionContext::instance().SuCode;
    for (const RecentCompany& company : store.recentCompanies(suCode)) {
        // The order is that of the columns in CompanyList and of the target fields in copyCompany.
        const QStringList cells{company.title, company.name, company.tel, company.address};
        TRANS_ADDR_INFO2->appendRow(cells);
        TRANS_ADDR_INFO->appendRow(cells);
    }
    for (const QString& text : store.recentCargoTexts(suCode)) {
        TRANS_INFOGrid2->appendRow({text});
        TRANS_INFOGrid->appendRow({text});
    }
}

// Copies the clicked company into the loading place of the tab it belongs to. The list's columns 0
// to 3 match the array below position by position; a row outside the list changes nothing.
void DispatchEntryPanel::copyCompany(Grid* list, int row, bool detailed) {
    if (row < 0 || row >= list->rowCount())
        return;
    QLineEdit* const fields[] = {
        detailed ? CLSANGHO1 : START_PIC_TITLE, detailed ? CLSAWON1 : START_PIC_NAME,
        detailed ? CLSATEL1 : START_PIC_TEL, detailed ? CLADDRESS1 : START_PIC_ADDRESS};
    for (int column = 0; column < 4; ++column)
        fields[column]->setText(list->cell(row, column));
}

void DispatchEntryPanel::copyCargo(Grid* list, int row, bool detailed) {
    if (row < 0 || row >= list->rowCount())
        return;
    (detailed ? TRANS_INFO : TRANS_INFO2)->setPlainText(list->cell(row, 0));
}

// Returns true once the dispatch is stored and the panel closed. On a refusal or a declined
// question it returns false and the typed values stay in place.
bool DispatchEntryPanel::SaveDispatch() {
    DispatchEntry entry;
    entry.TRECODE = Truck.TRECODE;
    entry.ownerCode = Truck.ownerCode;
    entry.carNumber = Truck.carNumber;
    entry.responsible = Truck.responsible;
    // Index 1 is the detailed tab, the second one added in the constructor. Values typed on the
    // other tab are not sent, so reordering the tabs would mix them up.
    entry.detailed = PControl->currentIndex() == 1;
    entry.tonnage = (entry.detailed ? CLCAR_TON2 : CLCAR_TON1)->text();
    // The billing customer and the unloading place have fields on the detailed tab alone; for the
    // simple tab those members keep their defaults.
    if (entry.detailed) {
        entry.billingName = Sel_CLName->text();
        entry.billingCode = BillingCode;
        entry.custName = CUST_NAME->text();
        entry.startTitle = CLSANGHO1->text();
        entry.startName = CLSAWON1->text();
        entry.startTel = CLSATEL1->text();
        entry.startAddress = CLADDRESS1->text();
        entry.endTitle = CLSANGHO2->text();
        entry.endName = CLSAWON2->text();
        entry.endTel = CLSATEL2->text();
        entry.endAddress = CLADDRESS2->text();
        entry.cargoText = TRANS_INFO->toPlainText();
        entry.payOnDelivery = !ACC_TYPE1_001->isChecked();
        entry.freight = TRANS_AMT->exactValue();
        entry.commission = COMM_AMT->exactValue();
        entry.weight = Cargo_weight2->exactValue();
    } else {
        entry.custName = CUST_NAME2->text();
        entry.startTitle = START_PIC_TITLE->text();
        entry.startName = START_PIC_NAME->text();
        entry.startTel = START_PIC_TEL->text();
        entry.startAddress = START_PIC_ADDRESS->text();
        entry.cargoText = TRANS_INFO2->toPlainText();
        entry.payOnDelivery = !ACC_TYPE2_001->isChecked();
        entry.freight = TRANS_AMT2->exactValue();
        entry.commission = COMM_AMT2->exactValue();
        entry.weight = Cargo_weight1->exactValue();
    }
    entry.orderEndPlace = OrderEndPlace;

    const SessionContext& session = SessionContext::instance();
    DispatchStore store(TFrmDM::instance().ZQuery1);
    DispatchResult result;
    // A shared truck asks before each load it would carry beside others; the save is made
    // again with the loads agreed to, and asks anew when another load came meanwhile.
    for (;;) {
        result = store.save(entry, DispatchUser{session.SuCode, session.CustomerId},
                            DispatchCounter, Clock::now());
        if (!result.ask)
            break;
        if (!Messages::instance().question(QStringLiteral("혼적 배차"), result.ask->text))
            return false;
        // Replaces the earlier agreement instead of adding to it, so the next attempt carries just
        // the loads named in the latest question. Agreeing to load A and then being asked about A
        // and B sends both on the third attempt.
        entry.acceptedLoads = result.ask->DPIDs;
    }
    if (result.refused) {
        Messages::instance().information(result.refused->message);
        // Puts the cursor where the correction is needed; a refusal that concerns no field has no
        // control.
        if (QWidget* control = controlFor(result.refused->field, entry.detailed))
            control->setFocus();
        return false;
    }
    // Closed before the signal goes out, so receivers find the panel hidden and its countdown
    // stopped.
    ClosePanel();
    emit dispatched();
    return true;
}

// Maps a refused field to its input on the tab that was saved. The billing customer exists on the
// detailed tab alone, so `detailed` makes no difference there.
QWidget* DispatchEntryPanel::controlFor(DispatchField field, bool detailed) const {
    switch (field) {
    case DispatchField::Freight:
        return detailed ? TRANS_AMT : TRANS_AMT2;
    case DispatchField::CargoText:
        return detailed ? TRANS_INFO : TRANS_INFO2;
    case DispatchField::Billing:
        return Sel_CLName;
    case DispatchField::None:
        break;
    }
    return nullptr;
}

void DispatchEntryPanel::BillingSearchBtnClick() {
    BillingClientDialog dialog(this);
    // The name typed so far has to be set before exec() to serve as the dialog's filter.
    // Cancelling leaves the fields as they are.
    dialog.Filter = Sel_CLName->text();
    if (dialog.exec() == QDialog::Accepted && dialog.Picked)
        pickBilling(*dialog.Picked);
}

// Registers the typed name as a billing customer, but looks for it first. One existing match is
// taken over at once, several leave the choice to the user, and none leads to a question before
// the customer is added.
void DispatchEntryPanel::BillingAddBtnClick() {
    const QString name = Sel_CLName->text().trimmed();
    if (name.isEmpty()) {
        Messages::instance().information(DispatchMessages::NoBilling);
        Sel_CLName->setFocus();
        return;
    }
    BillingClients clients(TFrmDM::instance().ZQuery1);
    const QList<BillingClient> named = clients.named(name);
    if (!named.isEmpty()) {
        Messages::instance().information(
            QStringLiteral("거래처 [%1]은(는) 이미 등록되어 있습니다.").arg(name));
        if (named.size() == 1)
            pickBilling(named.first());
        return;
    }
    if (!Messages::instance().question(
            QStringLiteral("거래처 등록"),
            QStringLiteral("거래처 [%1]을(를) 새로 등록하시겠습니까?").arg(name)))
        return;
    pickBilling(clients.add(name));
}

// Sets name and code together, since SaveDispatch sends both. The shipper's name on the detailed
// tab is overwritten with the same name.
void DispatchEntryPanel::pickBilling(const BillingClient& client) {
    Sel_CLName->setText(client.CLNAME);
    BillingCode = client.CLCODE;
    CUST_NAME->setText(client.CLNAME);
}

// Closes without asking, unlike EscapePressed.
void DispatchEntryPanel::AdvGlowButton5Click() {
    ClosePanel();
}

// A snapshot of the editable fields of both tabs, compared as a whole by HasTypedEntry. The
// payment method and the current tab are left out, so changing them alone does not count as
// typing. An editable field added to the panel has to be added here too.
QStringList DispatchEntryPanel::entryTexts() const {
    QStringList texts;
    for (const QLineEdit* edit : {CUST_NAME2, START_PIC_TITLE, START_PIC_NAME, START_PIC_TEL,
                                  START_PIC_ADDRESS, Sel_CLName, CUST_NAME, CLSANGHO1, CLSAWON1,
                                  CLSATEL1, CLADDRESS1, CLSANGHO2, CLSAWON2, CLSATEL2, CLADDRESS2})
        texts.append(edit->text());
    for (const CurrencyEdit* edit :
         {TRANS_AMT2, COMM_AMT2, Cargo_weight1, Cargo_weight2, TRANS_AMT, COMM_AMT})
        texts.append(QString::number(edit->exactValue()));
    texts += {TRANS_INFO2->toPlainText(), TRANS_INFO->toPlainText()};
    return texts;
}

// Compares with the state at opening: a text typed and then restored counts as nothing typed.
bool DispatchEntryPanel::HasTypedEntry() const {
    return entryTexts() != openedTexts_;
}

void DispatchEntryPanel::EscapePressed() {
    // The question is asked only when something was typed; answering no keeps the panel open and
    // its countdown running.
    if (HasTypedEntry() &&
        !Messages::instance().question(QStringLiteral("배차/화물정보 입력"), DiscardQuestion))
        return;
    ClosePanel();
}

// Keeps Tab and Shift+Tab inside the panel, which is a frame within a larger window. The window's
// focus chain is a ring, so after the last field the walk passes over outside widgets and comes
// back to the panel's first one.
bool DispatchEntryPanel::focusNextPrevChild(bool next) {
    QWidget* const start = focusWidget();
    if (!start)
        return QFrame::focusNextPrevChild(next);
    for (QWidget* candidate = start;;) {
        // Stepping before testing leaves the start out as a candidate, and meeting it again means
        // a full round without success, which ends the loop. Fields of the tab in the background
        // fail the visibility test and the read-only ones the TabFocus test.
        candidate = next ? candidate->nextInFocusChain() : candidate->previousInFocusChain();
        if (candidate == start)
            return false;
        // A widget with a focus proxy (the text part of an amount field) hands the focus back
        // to its owner: taking it would keep the focus where it is.
        if (isAncestorOf(candidate) && candidate->isVisible() && candidate->isEnabled() &&
            !candidate->focusProxy() && (candidate->focusPolicy() & Qt::TabFocus)) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
}

void DispatchEntryPanel::ClosePanel() {
    Timer1->stop();
    hide();
}

void DispatchEntryPanel::Timer1Timer() {
    if (!isVisible()) {
        Timer1->stop();
        return;
    }
    // The time left comes from the clock and not from counting ticks, so a tick delayed by five
    // seconds shortens the display by five instead of lengthening the countdown.
    const int left = DispatchCountdown::SecondsLeft(OpenedAt, Clock::now());
    VrCounter1->display(left);
    if (left > 0)
        return;
    // Closed before the message appears, which stops the timer; otherwise further ticks could
    // bring up the message again while it is still open.
    ClosePanel();
    Messages::instance().information(DispatchCountdown::TimedOut);
}

// Also covers a hide that does not come through ClosePanel, such as one caused by hiding the
// parent.
void DispatchEntryPanel::hideEvent(QHideEvent* event) {
    // A minimised window hides the panel without closing it; only a real close ends the
    // countdown.
    if (!event->spontaneous())
        Timer1->stop();
    QFrame::hideEvent(event);
}
