#include "cargo/gui/order_entry_dialog.h"

#include "cargo/cargo_order.h"
#include "cargo/order_saving.h"
#include "cargo/order_store.h"
#include "core/column_lengths.h"
#include "core/data_module.h"
#include "core/gui/code_combos.h"
#include "core/session_context.h"
#include "platform/failure.h"
#include "platform/messages.h"
#include "ui/clock.h"
#include "ui/currency_edit.h"
#include "ui/date_field.h"
#include "ui/field_hint.h"
#include "ui/handler_guard.h"
#include "ui/pick_combo.h"
#include "ui/picture_button.h"

#include <QAbstractSpinBox>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QShowEvent>

namespace {

const QString kNew = QStringLiteral("신규");
const QString kCopy = QStringLiteral("복사");
const QString kEdit = QStringLiteral("수정");

QStringList Hours() {
    QStringList hours;
    for (int hour = 1; hour <= 12; ++hour)
        hours.append(QStringLiteral("%1시").arg(hour));
    return hours;
}

PickCombo* FixedList(QWidget* parent, const QString& name, const QStringList& entries) {
    auto* combo = new PickCombo(parent);
    combo->setObjectName(name);
    for (const QString& entry : entries)
        combo->addEntry(entry, entry);
    combo->setCurrentIndex(0);
    return combo;
}

// A text field named like its column of SH_KUVDSALE, holding what that column takes.
QLineEdit* TextField(QWidget* parent, const QString& name) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    LimitTextLength(*field, TextColumnLength("SH_KUVDSALE", name.toStdString()));
    return field;
}

// The radio buttons of one group, the first checked as in the design.
QList<QRadioButton*> RadioGroup(QWidget* parent, const QString& namePrefix,
                                const QStringList& captions) {
    auto* group = new QButtonGroup(parent);
    QList<QRadioButton*> buttons;
    for (int i = 0; i < captions.size(); ++i) {
        auto* button = new QRadioButton(captions[i], parent);
        button->setObjectName(namePrefix + QString::number(i + 1));
        button->setAccessibleName(captions[i]);
        group->addButton(button);
        buttons.append(button);
    }
    buttons.first()->setChecked(true);
    return buttons;
}

QString CheckedCaption(const QList<QRadioButton*>& group) {
    for (const QRadioButton* button : group)
        if (button->isChecked())
            return button->text();
    return {};
}

void CheckCaption(const QList<QRadioButton*>& group, const QString& caption) {
    for (QRadioButton* button : group)
        if (button->text() == caption)
            button->setChecked(true);
}

QGroupBox* Panel(const QString& title, const QList<QRadioButton*>& buttons) {
    auto* panel = new QGroupBox(title);
    auto* row = new QHBoxLayout(panel);
    for (QRadioButton* button : buttons)
        row->addWidget(button);
    row->addStretch();
    return panel;
}

} // namespace

TFrmSH_CARGO_POPUP::TFrmSH_CARGO_POPUP(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmSH_CARGO_POPUP"));
    setWindowTitle(QStringLiteral("화물등록 팝업창"));
    setModal(true);
    // Narrower than the 1,370 pixels of its design, so that on a 1366-pixel screen the window
    // manager's frame, close box included, stays on the screen too.
    resize(1340, 460);
    buildControls();
    layOut();
}

void TFrmSH_CARGO_POPUP::buildControls() {
    CU_NAME = TextField(this, QStringLiteral("CU_NAME"));
    CU_NAME->setEnabled(false);
    WSD_LoadArea_Tel = TextField(this, QStringLiteral("WSD_LoadArea_Tel"));
    WSD_LoadArea = TextField(this, QStringLiteral("WSD_LoadArea"));
    WSD_LoadArea2 = TextField(this, QStringLiteral("WSD_LoadArea2"));
    WSD_QuitArea = TextField(this, QStringLiteral("WSD_QuitArea"));
    WSD_QuitArea2 = TextField(this, QStringLiteral("WSD_QuitArea2"));
    WSD_BIGO = TextField(this, QStringLiteral("WSD_BIGO"));
    WSD_AMT = new CurrencyEdit(this);
    WSD_AMT->setObjectName(QStringLiteral("WSD_AMT"));
    WSD_AccType = FixedList(this, QStringLiteral("WSD_AccType"), OrderChoices::AccTypes);
    WSD_Quit_Gubun = FixedList(this, QStringLiteral("WSD_Quit_Gubun"), OrderChoices::QuitDays);
    WSD_TonQty = new PickCombo(this);
    WSD_TonQty->setObjectName(QStringLiteral("WSD_TonQty"));
    WSD_CARType = new PickCombo(this);
    WSD_CARType->setObjectName(QStringLiteral("WSD_CARType"));
    WSD_CNT = new CurrencyEdit(this);
    WSD_CNT->hide();
    WSD_Weight = new CurrencyEdit(this);
    WSD_Weight->hide();

    const QList<QRadioButton*> loadKind =
        RadioGroup(this, QStringLiteral("WSD_Gubun1"), OrderChoices::LoadKinds);
    WSD_Gubun11 = loadKind[0];
    WSD_Gubun12 = loadKind[1];
    lbWSD_Width = new QLabel(QStringLiteral("길이"), this);
    WSD_Width = FixedList(this, QStringLiteral("WSD_Width"), OrderChoices::Widths);
    lbWSD_Width->setBuddy(WSD_Width);
    WSD_Gubun2 = RadioGroup(this, QStringLiteral("WSD_Gubun2"), OrderChoices::OrderKinds);
    WSD_Load_Method =
        RadioGroup(this, QStringLiteral("WSD_Load_Method"), OrderChoices::LoadMethods);
    WSD_Load_Gubun = RadioGroup(this, QStringLiteral("WSD_Load_Gubun"), OrderChoices::LoadDays);
    DateEdit1 = new DateField(this);
    DateEdit1->setObjectName(QStringLiteral("DateEdit1"));
    DateEdit1->setAccessibleName(QStringLiteral("상차일자"));
    WSD_Load_Time2 = FixedList(this, QStringLiteral("WSD_Load_Time2"), {"오전", "오후"});
    WSD_Load_Time2->setAccessibleName(QStringLiteral("상차 오전/오후"));
    WSD_Load_Time3 = FixedList(this, QStringLiteral("WSD_Load_Time3"), Hours());
    WSD_Load_Time3->setAccessibleName(QStringLiteral("상차 시각"));
    WSD_Load_Min = new QCheckBox(QStringLiteral("30분"), this);
    WSD_Load_Min->setAccessibleName(QStringLiteral("상차 30분"));
    WSD_Quit_Method =
        RadioGroup(this, QStringLiteral("WSD_Quit_Method"), OrderChoices::QuitMethods);
    WSD_Quit_Gubun2 = RadioGroup(this, QStringLiteral("WSD_Quit_Gubun"), OrderChoices::QuitDays);
    DateEdit2 = new DateField(this);
    DateEdit2->setObjectName(QStringLiteral("DateEdit2"));
    DateEdit2->setAccessibleName(QStringLiteral("하차일자"));
    WSD_Quit_Time2 = FixedList(this, QStringLiteral("WSD_Quit_Time2"), {"오전", "오후"});
    WSD_Quit_Time2->setAccessibleName(QStringLiteral("하차 오전/오후"));
    WSD_Quit_Time3 = FixedList(this, QStringLiteral("WSD_Quit_Time3"), Hours());
    WSD_Quit_Time3->setAccessibleName(QStringLiteral("하차 시각"));
    WSD_Quit_Min = new QCheckBox(QStringLiteral("30분"), this);
    WSD_Quit_Min->setAccessibleName(QStringLiteral("하차 30분"));
    SaveBtn = new PictureButton(QStringLiteral("화물등록 저장"), this);
    SaveBtn->setMinimumSize(150, 40);
    INITBtn = new PictureButton(QStringLiteral("초기화"), this);
    INITBtn->setFaceColor(QColor(120, 130, 145));
    INITBtn->setMinimumSize(100, 40);
    lbReadOnly = new QLabel(this);
    lbReadOnly->setObjectName(QStringLiteral("lbReadOnly"));
    lbReadOnly->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
    lbReadOnly->hide();

    // Enter moves on from every control the user can reach, lists included; a button takes it.
    for (QWidget* control : findChildren<QWidget*>())
        if (control->focusPolicy() != Qt::NoFocus)
            control->installEventFilter(this);
    // The length choice comes and goes with "혼적"; its place stays, so nothing after it moves.
    for (QWidget* shared : {static_cast<QWidget*>(lbWSD_Width), static_cast<QWidget*>(WSD_Width)}) {
        QSizePolicy policy = shared->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        shared->setSizePolicy(policy);
    }

    // Any change of an entry after a save has reset the form makes a press of the save button
    // count again.
    auto changed = [this] {
        justReset_ = false;
        entriesTyped_ = true;
    };
    for (QLineEdit* field : findChildren<QLineEdit*>())
        connect(field, &QLineEdit::textChanged, this, changed);
    for (QComboBox* list : findChildren<QComboBox*>())
        connect(list, &QComboBox::currentIndexChanged, this, changed);
    for (QAbstractButton* choice : findChildren<QAbstractButton*>())
        if (choice->isCheckable())
            connect(choice, &QAbstractButton::toggled, this, changed);
    for (QDateEdit* date : findChildren<QDateEdit*>())
        connect(date, &QDateEdit::dateChanged, this, changed);
    for (QDoubleSpinBox* amount : findChildren<QDoubleSpinBox*>())
        connect(amount, &QDoubleSpinBox::valueChanged, this, changed);

    connect(WSD_Gubun11, &QRadioButton::clicked, this, [this] { WSD_Gubun11Click(); });
    connect(WSD_Gubun12, &QRadioButton::clicked, this, [this] { WSD_Gubun11Click(); });
    connect(WSD_Quit_Gubun, &QComboBox::currentIndexChanged, this,
            [this] { WSD_Quit_GubunValueChange(); });
    connect(SaveBtn, &QAbstractButton::clicked, this,
            Guarded([this] { SaveCargo(SessionContext::instance().CustomerCode); }));
    connect(INITBtn, &QAbstractButton::clicked, this, Guarded([this] { INITBtnClick(); }));
}

void TFrmSH_CARGO_POPUP::layOut() {
    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(10);
    fields->setVerticalSpacing(8);
    auto add = [&](int row, int column, const QString& caption, QWidget* field, int span = 1) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(field);
        field->setAccessibleName(caption.trimmed());
        fields->addWidget(label, row, column);
        fields->addWidget(field, row, column + 1, 1, span);
    };
    add(0, 0, QStringLiteral("발주처(화주) "), CU_NAME);
    add(0, 2, QStringLiteral("상 차 지전화 "), WSD_LoadArea_Tel);
    add(0, 4, QStringLiteral("화주 운임 "), WSD_AMT);
    add(0, 6, QStringLiteral("결재 방식"), WSD_AccType);
    add(1, 0, QStringLiteral("상 차 지(주소)"), WSD_LoadArea, 3);
    add(1, 4, QStringLiteral("경유지"), WSD_LoadArea2, 3);
    add(2, 0, QStringLiteral("하 차 지(주소)"), WSD_QuitArea, 3);
    add(2, 4, QStringLiteral("경유지"), WSD_QuitArea2, 3);
    add(3, 0, QStringLiteral("화물 정보 "), WSD_BIGO, 7);
    add(4, 0, QStringLiteral("도착"), WSD_Quit_Gubun);
    add(4, 2, QStringLiteral("차량 톤수"), WSD_TonQty);
    add(4, 4, QStringLiteral("차 종"), WSD_CARType);
    WSD_LoadArea2->setAccessibleName(QStringLiteral("상차 경유지"));
    WSD_QuitArea2->setAccessibleName(QStringLiteral("하차 경유지"));
    for (int column : {1, 3, 5, 7})
        fields->setColumnStretch(column, 1);

    auto* kind = new QGroupBox(QStringLiteral("구   분"));
    auto* kindRow = new QHBoxLayout(kind);
    kindRow->addWidget(WSD_Gubun11);
    kindRow->addWidget(WSD_Gubun12);
    kindRow->addWidget(lbWSD_Width);
    kindRow->addWidget(WSD_Width);
    kindRow->addSpacing(30);
    for (QRadioButton* button : WSD_Gubun2)
        kindRow->addWidget(button);
    kindRow->addStretch();

    auto schedule = [this](const QString& title, const QList<QRadioButton*>& days, DateField* date,
                           PickCombo* amPm, PickCombo* hour, QCheckBox* half) {
        auto* panel = Panel(title, days);
        auto* row = static_cast<QHBoxLayout*>(panel->layout());
        row->insertWidget(days.size(), date);
        row->insertWidget(days.size() + 1, amPm);
        row->insertWidget(days.size() + 2, hour);
        row->insertWidget(days.size() + 3, half);
        return panel;
    };
    auto* loading = new QGridLayout;
    loading->addWidget(Panel(QStringLiteral("상차방법"), WSD_Load_Method), 0, 0);
    loading->addWidget(schedule(QStringLiteral("상차일시"), WSD_Load_Gubun, DateEdit1,
                                WSD_Load_Time2, WSD_Load_Time3, WSD_Load_Min),
                       0, 1);
    auto* notice = new QLabel(QStringLiteral("※ 지금상차인 경우 시간을 입력하지 마세요"), this);
    notice->setStyleSheet(QStringLiteral("color: red;"));
    loading->addWidget(notice, 1, 1);
    loading->addWidget(Panel(QStringLiteral("하차방법"), WSD_Quit_Method), 2, 0);
    loading->addWidget(schedule(QStringLiteral("하차일시"), WSD_Quit_Gubun2, DateEdit2,
                                WSD_Quit_Time2, WSD_Quit_Time3, WSD_Quit_Min),
                       2, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lbReadOnly);
    buttons->addStretch();
    buttons->addWidget(SaveBtn);
    buttons->addWidget(INITBtn);

    auto* page = new QVBoxLayout(this);
    page->addLayout(fields);
    page->addWidget(kind);
    page->addLayout(loading);
    page->addStretch();
    page->addLayout(buttons);

    QList<QWidget*> order = {WSD_LoadArea_Tel, WSD_LoadArea, WSD_LoadArea2, WSD_QuitArea,
                             WSD_QuitArea2,    WSD_BIGO,     WSD_AMT,       WSD_AccType,
                             WSD_Quit_Gubun,   WSD_TonQty,   WSD_CARType,   SaveBtn,
                             INITBtn,          WSD_Gubun11,  WSD_Gubun12,   WSD_Width};
    order += QList<QWidget*>(WSD_Gubun2.begin(), WSD_Gubun2.end());
    order += QList<QWidget*>(WSD_Load_Method.begin(), WSD_Load_Method.end());
    order += QList<QWidget*>(WSD_Load_Gubun.begin(), WSD_Load_Gubun.end());
    order += {DateEdit1, WSD_Load_Time2, WSD_Load_Time3, WSD_Load_Min};
    order += QList<QWidget*>(WSD_Quit_Method.begin(), WSD_Quit_Method.end());
    order += QList<QWidget*>(WSD_Quit_Gubun2.begin(), WSD_Quit_Gubun2.end());
    order += {DateEdit2, WSD_Quit_Time2, WSD_Quit_Time3, WSD_Quit_Min};
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);
}

void TFrmSH_CARGO_POPUP::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        Guarded([this] { FormShow(); })();
}

void TFrmSH_CARGO_POPUP::FormShow() {
    // A dialog that could not read what it shows does not open: saved half-filled, it would
    // store an order without vehicle type or tonnage and with placeholder dates.
    try {
        prepare();
    } catch (const Failure& error) {
        closeUnprepared(error.message(), error.details());
        return;
    }
    if (WSD_CARType->count() == 0 || WSD_TonQty->count() == 0)
        closeUnprepared(QStringLiteral("차종과 톤수 코드가 등록되어 있지 않습니다."), QString());
    // What the dialog filled in is not the user's typing.
    entriesTyped_ = false;
}

void TFrmSH_CARGO_POPUP::reject() {
    if (entriesTyped_ && !saving_ &&
        !Messages::instance().question(
            QStringLiteral("화물등록"),
            QStringLiteral("입력한 내용을 저장하지 않고 닫으시겠습니까?")))
        return;
    QDialog::reject();
}

void TFrmSH_CARGO_POPUP::closeUnprepared(const QString& cause, const QString& details) {
    Messages::instance().error(QStringLiteral("화물등록"),
                               QStringLiteral("화물등록 창에 필요한 정보를 읽지 못해 창을 열 수 "
                                              "없습니다. 잠시 후 다시 시도해 주십시오.\r\r") +
                                   cause,
                               details);
    // Closed once the dialog has been shown, so that a modal run ends.
    QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
}

void TFrmSH_CARGO_POPUP::prepare() {
    Query& query = TFrmDM::instance().ZQuery1;
    FillNameCombo(query, *WSD_CARType, VehicleTypeCodes());
    FillNameCombo(query, *WSD_TonQty, TonnageCodes());
    WSD_AccType->setCurrentIndex(0);
    CU_NAME->setText(SessionContext::instance().CustomerName);
    for (PickCombo* list : {WSD_Load_Time2, WSD_Load_Time3, WSD_Quit_Time2, WSD_Quit_Time3})
        list->setCurrentIndex(0);
    // A stored date that cannot be read leaves its field as it is: today, never the field's
    // own 2000-01-01.
    DateEdit1->setDate(Clock::today());
    DateEdit2->setDate(Clock::today());
    setChangeable(true);
    if (OpenMode == kNew) {
        setWindowTitle(QStringLiteral("화물등록 팝업창"));
        INITBtn->setVisible(true);
        INITBtnClick();
    } else if (OpenMode == kCopy) {
        setWindowTitle(QStringLiteral("화물등록 팝업창 - 복사 (화물번호 %1)").arg(OrderNum));
        INITBtn->setVisible(false);
        LoadCargo(OrderNum);
        SaveBtn->setText(QStringLiteral("화물등록 (복사)"));
    } else {
        setWindowTitle(QStringLiteral("화물등록 팝업창 - 수정 (화물번호 %1)").arg(OrderNum));
        INITBtn->setVisible(false);
        LoadCargo(OrderNum);
    }
}

void TFrmSH_CARGO_POPUP::INITBtnClick() {
    WSD_LoadArea_Tel->setText(SessionContext::instance().CustomerPhone);
    for (QLineEdit* field : {WSD_LoadArea, WSD_LoadArea2, WSD_QuitArea, WSD_QuitArea2, WSD_BIGO})
        field->clear();
    WSD_AMT->setValue(0);
    WSD_CARType->setCurrentIndex(WSD_CARType->count() > 0 ? 0 : -1);
    WSD_TonQty->setCurrentIndex(WSD_TonQty->count() > 0 ? 0 : -1);
    WSD_CNT->setValue(1);
    WSD_AccType->setCurrentIndex(0);
    WSD_Weight->setValue(0);
    WSD_Quit_Gubun->setCurrentIndex(0);
    WSD_Gubun11->setChecked(true);
    WSD_Gubun2.first()->setChecked(true);
    WSD_Width->setCurrentIndex(0);
    WSD_Load_Method.first()->setChecked(true);
    WSD_Load_Gubun.first()->setChecked(true);
    WSD_Load_Min->setChecked(false);
    WSD_Quit_Method.first()->setChecked(true);
    WSD_Quit_Gubun2.first()->setChecked(true);
    WSD_Quit_Min->setChecked(false);
    DateEdit1->setDate(Clock::today());
    DateEdit2->setDate(Clock::today());
    WSD_Gubun11Click();
    WSD_LoadArea_Tel->setFocus();
    entriesTyped_ = false;
}

void TFrmSH_CARGO_POPUP::LoadCargo(qint64 orderNum) {
    const std::optional<CargoOrder> order = OrderStore(TFrmDM::instance().ZQuery3).load(orderNum);
    if (!order) {
        Messages::instance().information(
            QStringLiteral("선택하신 화물(%1)은 이미 삭제되어 없습니다.").arg(orderNum));
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        return;
    }
    showStoredOrder(*order);
}

void TFrmSH_CARGO_POPUP::showStoredOrder(const CargoOrder& order) {
    read_ = order;
    showOrder(order);
    WSD_Gubun11Click();
    if (OpenMode != kEdit || order.WSD_STATE == CargoOrder::Waiting)
        setChangeable(true);
    else if (order.WSD_STATE == CargoOrder::Dispatching)
        setChangeable(false, QStringLiteral("배차중인 화물이라 수정할 수 없습니다. 고치려면 "
                                            "화물취소 후 수정해 주십시오."));
    else
        setChangeable(false, QStringLiteral("처리상태가 [%1]인 화물이라 수정할 수 없습니다. "
                                            "[대기중]인 화물만 수정할 수 있습니다.")
                                 .arg(order.WSD_STATE));
}

void TFrmSH_CARGO_POPUP::setChangeable(bool changeable, const QString& reason) {
    for (QLineEdit* field : findChildren<QLineEdit*>())
        if (field != CU_NAME)
            field->setReadOnly(!changeable);
    for (QAbstractSpinBox* field : findChildren<QAbstractSpinBox*>())
        field->setReadOnly(!changeable);
    for (QWidget* choice : findChildren<QComboBox*>())
        choice->setEnabled(changeable);
    for (QWidget* choice : findChildren<QAbstractButton*>())
        if (choice != SaveBtn && choice != INITBtn)
            choice->setEnabled(changeable);
    SaveBtn->setVisible(changeable);
    lbReadOnly->setText(reason);
    lbReadOnly->setVisible(!changeable);
}

void TFrmSH_CARGO_POPUP::showOrder(const CargoOrder& order) {
    WSD_LoadArea_Tel->setText(order.WSD_LoadArea_Tel);
    WSD_LoadArea->setText(order.WSD_LoadArea);
    WSD_LoadArea2->setText(order.WSD_LoadArea2);
    WSD_QuitArea->setText(order.WSD_QuitArea);
    WSD_QuitArea2->setText(order.WSD_QuitArea2);
    WSD_BIGO->setText(order.WSD_BIGO);
    WSD_AMT->setExactValue(order.WSD_AMT);
    WSD_CARType->selectValue(order.WSD_CarType);
    WSD_TonQty->selectValue(order.WSD_TonQty);
    WSD_AccType->selectValue(order.WSD_AccType);
    WSD_Width->selectValue(order.WSD_Width);
    // The number of vehicles is read back as a whole number.
    WSD_CNT->setValue(static_cast<double>(qRound64(order.WSD_CNT)));
    WSD_Weight->setValue(order.WSD_Weight);
    WSD_Load_Min->setChecked(order.WSD_Load_Min);
    WSD_Quit_Min->setChecked(order.WSD_Quit_Min);
    CheckCaption({WSD_Gubun11, WSD_Gubun12}, order.WSD_Gubun);
    CheckCaption(WSD_Gubun2, order.WSD_Gubun2);
    CheckCaption(WSD_Load_Method, order.WSD_Load_Method);
    CheckCaption(WSD_Load_Gubun, order.WSD_Load_Gubun);
    CheckCaption(WSD_Quit_Method, order.WSD_Quit_Method);
    CheckCaption(WSD_Quit_Gubun2, order.WSD_Quit_Gubun);
    const qsizetype arrivalIndex =
        QStringList({"당착", "내일", "월착"}).indexOf(order.WSD_Quit_Gubun);
    if (arrivalIndex >= 0)
        WSD_Quit_Gubun->setCurrentIndex(static_cast<int>(arrivalIndex));
    DateEdit1->setDateText(order.WSD_Load_Date);
    WSD_Load_Time2->selectValue(order.WSD_Load_AMPM);
    WSD_Load_Time3->selectValue(order.WSD_Load_Hour);
    DateEdit2->setDateText(order.WSD_Quit_Date);
    WSD_Quit_Time2->selectValue(order.WSD_Quit_AMPM);
    WSD_Quit_Time3->selectValue(order.WSD_Quit_Hour);
}

QWidget* TFrmSH_CARGO_POPUP::controlOf(const QString& column) const {
    if (column.isEmpty())
        return nullptr;
    // The controls named otherwise than their columns.
    if (column == QStringLiteral("WSD_CarType"))
        return WSD_CARType;
    if (column == QStringLiteral("WSD_Load_Date"))
        return DateEdit1;
    if (column == QStringLiteral("WSD_Quit_Date"))
        return DateEdit2;
    return findChild<QWidget*>(column);
}

CargoOrder TFrmSH_CARGO_POPUP::enteredOrder() const {
    CargoOrder order;
    order.ZEVNUM = OrderNum;
    order.CU_NAME = CU_NAME->text();
    order.WSD_LoadArea_Tel = WSD_LoadArea_Tel->text();
    order.WSD_LoadArea = WSD_LoadArea->text();
    order.WSD_QuitArea = WSD_QuitArea->text();
    order.WSD_LoadArea2 = WSD_LoadArea2->text();
    order.WSD_QuitArea2 = WSD_QuitArea2->text();
    order.WSD_BIGO = WSD_BIGO->text();
    order.WSD_AMT = WSD_AMT->exactValue();
    order.WSD_CarType = WSD_CARType->currentText();
    order.WSD_TonQty = WSD_TonQty->currentText();
    order.WSD_CNT = WSD_CNT->value();
    order.WSD_AccType = WSD_AccType->currentText();
    order.WSD_Weight = WSD_Weight->value();
    order.WSD_Gubun = CheckedCaption({WSD_Gubun11, WSD_Gubun12});
    order.WSD_Width = WSD_Width->currentText();
    order.WSD_Gubun2 = CheckedCaption(WSD_Gubun2);
    order.WSD_Load_Method = CheckedCaption(WSD_Load_Method);
    order.WSD_Load_Gubun = CheckedCaption(WSD_Load_Gubun);
    order.WSD_Load_Time = CargoOrder::ComposeTime(
        WSD_Load_Time2->currentValue(), WSD_Load_Time3->currentValue(), WSD_Load_Min->isChecked());
    order.WSD_Load_Min = WSD_Load_Min->isChecked();
    order.WSD_Quit_Method = CheckedCaption(WSD_Quit_Method);
    order.WSD_Quit_Gubun = CheckedCaption(WSD_Quit_Gubun2);
    order.WSD_Quit_Time = CargoOrder::ComposeTime(
        WSD_Quit_Time2->currentValue(), WSD_Quit_Time3->currentValue(), WSD_Quit_Min->isChecked());
    order.WSD_Quit_Min = WSD_Quit_Min->isChecked();
    order.WSD_Load_Date = DateEdit1->dateText();
    order.WSD_Load_AMPM = WSD_Load_Time2->currentValue();
    order.WSD_Load_Hour = WSD_Load_Time3->currentValue();
    order.WSD_Quit_Date = DateEdit2->dateText();
    order.WSD_Quit_AMPM = WSD_Quit_Time2->currentValue();
    order.WSD_Quit_Hour = WSD_Quit_Time3->currentValue();
    return order;
}

void TFrmSH_CARGO_POPUP::SaveCargo(const QString& shipperCode) {
    // A second press of a double click: while the first save runs (a wait may let it through),
    // or on the form that the save has just reset, where it could only say what is missing.
    if (saving_ || justReset_)
        return;
    const QScopedValueRollback<bool> saving(saving_, true);
    WSD_LoadArea_Tel->setFocus();
    OrderSaveRequest request;
    request.kind = OpenMode == kNew    ? OrderSaveKind::New
                   : OpenMode == kCopy ? OrderSaveKind::Copy
                                       : OrderSaveKind::Edit;
    request.shipperCode = shipperCode;
    request.user = SessionContext::instance().CustomerName;
    request.now = Clock::now();
    request.read = read_;
    request.saveKey = saveKey_;
    const OrderSaveResult result = SaveOrder(TFrmDM::instance().ZQuery1, enteredOrder(), request);
    if (result.outcome == OrderSaveResult::Outcome::Conflict) {
        // The entries stay unless the user asks for the order as it is stored now.
        if (!result.stored)
            Messages::instance().information(result.refusal.message);
        else if (Messages::instance().question(
                     QStringLiteral("수정"),
                     result.refusal.message +
                         QStringLiteral("\r\r저장된 내용을 다시 읽어 오시겠습니까?")))
            showStoredOrder(*result.stored);
        return;
    }
    if (result.outcome == OrderSaveResult::Outcome::Refused) {
        Messages::instance().information(result.refusal.message);
        if (QWidget* field = controlOf(result.refusal.field))
            field->setFocus();
        return;
    }

    // The next order is another attempt; a retry of this one (after a failure) kept the key.
    saveKey_ = NewSaveKey();
    if (result.number != 0)
        SavedNumber = result.number;
    if (OpenMode == kEdit) {
        accept();
    } else if (OpenMode == kCopy) {
        Messages::instance().information(QStringLiteral("화물복사를 완료 하였습니다."));
        accept();
    } else {
        INITBtnClick();
        justReset_ = true;
    }
}

void TFrmSH_CARGO_POPUP::WSD_Gubun11Click() {
    const bool shared = WSD_Gubun12->isChecked();
    lbWSD_Width->setVisible(shared);
    WSD_Width->setVisible(shared);
}

void TFrmSH_CARGO_POPUP::WSD_Quit_GubunValueChange() {
    const int index = WSD_Quit_Gubun->currentIndex();
    if (index >= 0 && index < WSD_Quit_Gubun2.size())
        WSD_Quit_Gubun2[index]->setChecked(true);
}

bool TFrmSH_CARGO_POPUP::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !qobject_cast<PictureButton*>(watched)) {
            if (watched != WSD_BIGO)
                focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
