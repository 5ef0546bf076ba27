#include "order_entry_dialog.h"

#include "cargo_order.h"
#include "clock.h"
#include "code_tables.h"
#include "currency_edit.h"
#include "data_module.h"
#include "date_field.h"
#include "handler_guard.h"
#include "messages.h"
#include "pick_combo.h"
#include "picture_button.h"
#include "session_context.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QShowEvent>

namespace {

const QString kNew = QStringLiteral("신규");
const QString kCopy = QStringLiteral("복사");
const QString kEdit = QStringLiteral("수정");

const QStringList kInsertColumns = {
    "WSD_DATE",        "WSD_NUM",          "WSD_SEQ",        "WSD_STATE",     "CU_CODE",
    "CU_NAME",         "WSD_LoadArea_Tel", "WSD_LoadArea",   "WSD_QuitArea",  "WSD_LoadArea2",
    "WSD_QuitArea2",   "WSD_BIGO",         "WSD_AMT",        "WSD_CarType",   "WSD_TonQty",
    "WSD_CNT",         "WSD_AccType",      "WSD_Weight",     "WSD_Gubun",     "WSD_Width",
    "WSD_Gubun2",      "WSD_Load_Method",  "WSD_Load_Gubun", "WSD_Load_Time", "WSD_Load_Min",
    "WSD_Quit_Method", "WSD_Quit_Gubun",   "WSD_Quit_Time",  "WSD_Quit_Min",  "WSD_Load_Date",
    "WSD_Load_AMPM",   "WSD_Load_Hour",    "WSD_Quit_Date",  "WSD_Quit_AMPM", "WSD_Quit_Hour",
    "WS_NEWDATE",      "WS_NEWUSER",       "WS_EDTDATE",     "WS_EDTUSER"};

const QStringList kUpdateColumns = {
    "WSD_LoadArea_Tel", "WSD_LoadArea",   "WSD_QuitArea",  "WSD_LoadArea2", "WSD_QuitArea2",
    "WSD_BIGO",         "WSD_AMT",        "WSD_CarType",   "WSD_TonQty",    "WSD_CNT",
    "WSD_AccType",      "WSD_Weight",     "WSD_Gubun",     "WSD_Width",     "WSD_Gubun2",
    "WSD_Load_Method",  "WSD_Load_Gubun", "WSD_Load_Time", "WSD_Load_Min",  "WSD_Quit_Method",
    "WSD_Quit_Gubun",   "WSD_Quit_Time",  "WSD_Quit_Min",  "WSD_Load_Date", "WSD_Load_AMPM",
    "WSD_Load_Hour",    "WSD_Quit_Date",  "WSD_Quit_AMPM", "WSD_Quit_Hour", "WS_EDTDATE",
    "WS_EDTUSER"};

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

QLineEdit* TextField(QWidget* parent, const QString& name) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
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

// Leading and trailing blanks and control characters removed.
QString TrimControl(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text[start].unicode() <= 0x20)
        ++start;
    while (end > start && text[end - 1].unicode() <= 0x20)
        --end;
    return text.mid(start, end - start);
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
    resize(1370, 460);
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
    WSD_AccType = FixedList(this, QStringLiteral("WSD_AccType"), {"인수증", "선착불"});
    WSD_Quit_Gubun = FixedList(this, QStringLiteral("WSD_Quit_Gubun"), {"당착", "내일", "월착"});
    WSD_TonQty = new PickCombo(this);
    WSD_TonQty->setObjectName(QStringLiteral("WSD_TonQty"));
    WSD_CARType = new PickCombo(this);
    WSD_CARType->setObjectName(QStringLiteral("WSD_CARType"));
    WSD_CNT = new CurrencyEdit(this);
    WSD_CNT->hide();
    WSD_Weight = new CurrencyEdit(this);
    WSD_Weight->hide();

    const QList<QRadioButton*> loadKind =
        RadioGroup(this, QStringLiteral("WSD_Gubun1"), {"독차", "혼적"});
    WSD_Gubun11 = loadKind[0];
    WSD_Gubun12 = loadKind[1];
    lbWSD_Width = new QLabel(QStringLiteral("길이"), this);
    WSD_Width =
        FixedList(this, QStringLiteral("WSD_Width"),
                  {"1m", "1.5m", "2m", "2.5m", "3m", "3.5m", "4m", "4.5m", "5m", "5.5m", "6m"});
    lbWSD_Width->setBuddy(WSD_Width);
    WSD_Gubun2 = RadioGroup(this, QStringLiteral("WSD_Gubun2"), {"긴급", "왕복", "예약"});
    WSD_Load_Method = RadioGroup(this, QStringLiteral("WSD_Load_Method"),
                                 {"지게차", "수작업", "호이스트", "크레인", "컨베이어"});
    WSD_Load_Gubun = RadioGroup(this, QStringLiteral("WSD_Load_Gubun"), {"지금", "오늘", "내일"});
    DateEdit1 = new DateField(this);
    DateEdit1->setObjectName(QStringLiteral("DateEdit1"));
    DateEdit1->setAccessibleName(QStringLiteral("상차일자"));
    WSD_Load_Time2 = FixedList(this, QStringLiteral("WSD_Load_Time2"), {"오전", "오후"});
    WSD_Load_Time2->setAccessibleName(QStringLiteral("상차 오전/오후"));
    WSD_Load_Time3 = FixedList(this, QStringLiteral("WSD_Load_Time3"), Hours());
    WSD_Load_Time3->setAccessibleName(QStringLiteral("상차 시각"));
    WSD_Load_Min = new QCheckBox(QStringLiteral("30분"), this);
    WSD_Load_Min->setAccessibleName(QStringLiteral("상차 30분"));
    WSD_Quit_Method = RadioGroup(this, QStringLiteral("WSD_Quit_Method"),
                                 {"지게차", "수작업", "호이스트", "크레인"});
    WSD_Quit_Gubun2 = RadioGroup(this, QStringLiteral("WSD_Quit_Gubun"), {"당착", "내일", "월착"});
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

    enterFields_ = {WSD_LoadArea_Tel, WSD_LoadArea, WSD_LoadArea2, WSD_QuitArea, WSD_QuitArea2,
                    WSD_BIGO,         WSD_AMT,      WSD_CNT,       WSD_Weight,   WSD_AccType,
                    WSD_Quit_Gubun,   WSD_TonQty,   WSD_CARType};
    for (QWidget* field : enterFields_)
        field->installEventFilter(this);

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
    Query& query = TFrmDM::instance().ZQuery1;
    FillNameCombo(query, *WSD_CARType,
                  {"DAYCLASS", "DACLASS", "", "DASEQ", "DACODE", "DANAME", "001"});
    FillNameCombo(query, *WSD_TonQty,
                  {"DAYCLASS", "DACLASS", "", "DASEQ", "DACODE", "DANAME", "002"});
    WSD_AccType->setCurrentIndex(0);
    CU_NAME->setText(SessionContext::instance().CustomerName);
    for (PickCombo* list : {WSD_Load_Time2, WSD_Load_Time3, WSD_Quit_Time2, WSD_Quit_Time3})
        list->setCurrentIndex(0);
    if (OpenMode == kNew) {
        INITBtn->setVisible(true);
        INITBtnClick();
    } else if (OpenMode == kCopy) {
        INITBtn->setVisible(false);
        LoadCargo(OrderNum);
        SaveBtn->setText(QStringLiteral("화물등록 (복사)"));
    } else {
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
}

void TFrmSH_CARGO_POPUP::LoadCargo(qint64 orderNum) {
    if (OrderState != CargoOrder::Waiting && OpenMode == kEdit)
        SaveBtn->setVisible(false);
    Query& query = TFrmDM::instance().ZQuery3;
    query.SetSQL({"Select * From SH_KUVDSALE", "Where Zevnum = :ZEVNum"});
    query.SetInteger("ZEVNum", orderNum);
    query.Open();
    if (query.Eof())
        return;
    auto text = [&query](const char* field) {
        return query.FieldByName(QString::fromLatin1(field)).AsString();
    };
    WSD_LoadArea_Tel->setText(text("WSD_LoadArea_Tel"));
    WSD_LoadArea->setText(text("WSD_LoadArea"));
    WSD_LoadArea2->setText(text("WSD_LoadArea2"));
    WSD_QuitArea->setText(text("WSD_QuitArea"));
    WSD_QuitArea2->setText(text("WSD_QuitArea2"));
    WSD_BIGO->setText(text("WSD_BIGO"));
    WSD_AMT->setValue(query.FieldByName("WSD_AMT").AsFloat());
    WSD_CARType->selectValue(text("WSD_CarType"));
    WSD_TonQty->selectValue(text("WSD_TonQty"));
    WSD_AccType->selectValue(text("WSD_AccType"));
    WSD_Width->selectValue(text("WSD_Width"));
    WSD_CNT->setValue(static_cast<double>(query.FieldByName("WSD_CNT").AsInteger()));
    WSD_Weight->setValue(query.FieldByName("WSD_Weight").AsFloat());
    WSD_Load_Min->setChecked(query.FieldByName("WSD_Load_Min").AsBoolean());
    WSD_Quit_Min->setChecked(query.FieldByName("WSD_Quit_Min").AsBoolean());
    CheckCaption({WSD_Gubun11, WSD_Gubun12}, text("WSD_Gubun"));
    CheckCaption(WSD_Gubun2, text("WSD_Gubun2"));
    CheckCaption(WSD_Load_Method, text("WSD_Load_Method"));
    CheckCaption(WSD_Load_Gubun, text("WSD_Load_Gubun"));
    CheckCaption(WSD_Quit_Method, text("WSD_Quit_Method"));
    const QString arrival = text("WSD_Quit_Gubun");
    CheckCaption(WSD_Quit_Gubun2, arrival);
    const qsizetype arrivalIndex = QStringList({"당착", "내일", "월착"}).indexOf(arrival);
    if (arrivalIndex >= 0)
        WSD_Quit_Gubun->setCurrentIndex(static_cast<int>(arrivalIndex));
    DateEdit1->setDateText(text("WSD_Load_Date"));
    WSD_Load_Time2->selectValue(text("WSD_Load_AMPM"));
    WSD_Load_Time3->selectValue(text("WSD_Load_Hour"));
    DateEdit2->setDateText(text("WSD_Quit_Date"));
    WSD_Quit_Time2->selectValue(text("WSD_Quit_AMPM"));
    WSD_Quit_Time3->selectValue(text("WSD_Quit_Hour"));
    query.Close();
    WSD_Gubun11Click();
}

bool TFrmSH_CARGO_POPUP::requireText(QLineEdit* field, const QString& message) {
    if (!TrimControl(field->text()).isEmpty())
        return true;
    Messages::instance().information(message);
    field->setFocus();
    return false;
}

void TFrmSH_CARGO_POPUP::SaveCargo(const QString& shipperCode) {
    WSD_LoadArea_Tel->setFocus();
    if (!requireText(WSD_LoadArea_Tel, QStringLiteral("상차지전화를 입력해 주세요")) ||
        !requireText(WSD_LoadArea, QStringLiteral("상차지주소를 입력해 주세요")) ||
        !requireText(WSD_QuitArea, QStringLiteral("하차지주소를 입력해 주세요")) ||
        !requireText(WSD_BIGO, QStringLiteral("화물정보를 입력해 주세요")))
        return;
    if (WSD_AMT->value() == 0) {
        Messages::instance().information(QStringLiteral("화주운임을 입력해 주세요"));
        WSD_AMT->setFocus();
        return;
    }
    Query& query = TFrmDM::instance().ZQuery1;
    const ForbiddenWordCheck forbidden = CheckForbiddenWords(query, WSD_BIGO->text());
    if (forbidden.Found) {
        Messages::instance().information(ForbiddenWordMessage(forbidden.Word));
        return;
    }
    const QString orderDate = Clock::todayText();
    const QString stamp = Clock::stampText();
    const QString user = SessionContext::instance().CustomerName;

    if (OpenMode == kNew || OpenMode == kCopy) {
        QStringList places;
        for (const QString& column : kInsertColumns)
            places.append(u':' + column);
        query.SetSQL({"Insert into SH_KUVDSALE", "(" + kInsertColumns.join(", ") + ")", "VALUES",
                      "(" + places.join(", ") + ")"});
        query.SetString("WSD_STATE", CargoOrder::Waiting);
        query.SetString("WSD_DATE", orderDate);
        query.SetInteger("WSD_NUM", 0);
        query.SetInteger("WSD_SEQ", 0);
        query.SetString("CU_CODE", shipperCode);
        query.SetString("CU_NAME", CU_NAME->text());
        query.SetString("WS_NEWDATE", stamp);
        query.SetString("WS_NEWUSER", user);
    } else {
        QStringList assignments;
        for (const QString& column : kUpdateColumns)
            assignments.append(column + " = :" + column);
        query.SetSQL({"update SH_KUVDSALE set", assignments.join(",\n"), "where ZEVNUM = :ZEVNUM"});
        query.SetInteger("ZEVNUM", OrderNum);
    }
    bindCommon(query);
    query.SetString("WS_EDTDATE", stamp);
    query.SetString("WS_EDTUSER", user);
    query.ExecSQL();

    if (OpenMode == kEdit) {
        accept();
    } else if (OpenMode == kCopy) {
        Messages::instance().information(QStringLiteral("화물복사를 완료 하였습니다."));
        accept();
    } else {
        INITBtnClick();
    }
}

void TFrmSH_CARGO_POPUP::bindCommon(Query& query) const {
    query.SetString("WSD_LoadArea_Tel", WSD_LoadArea_Tel->text());
    query.SetString("WSD_LoadArea", WSD_LoadArea->text());
    query.SetString("WSD_QuitArea", WSD_QuitArea->text());
    query.SetString("WSD_LoadArea2", WSD_LoadArea2->text());
    query.SetString("WSD_QuitArea2", WSD_QuitArea2->text());
    query.SetString("WSD_BIGO", WSD_BIGO->text());
    query.SetFloat("WSD_AMT", WSD_AMT->value());
    query.SetString("WSD_CarType", WSD_CARType->currentText());
    query.SetString("WSD_TonQty", WSD_TonQty->currentText());
    query.SetFloat("WSD_CNT", WSD_CNT->value());
    query.SetString("WSD_AccType", WSD_AccType->currentText());
    query.SetFloat("WSD_Weight", WSD_Weight->value());
    query.SetString("WSD_Gubun", CheckedCaption({WSD_Gubun11, WSD_Gubun12}));
    query.SetString("WSD_Width", WSD_Width->currentText());
    query.SetString("WSD_Gubun2", CheckedCaption(WSD_Gubun2));
    query.SetString("WSD_Load_Method", CheckedCaption(WSD_Load_Method));
    query.SetString("WSD_Load_Gubun", CheckedCaption(WSD_Load_Gubun));
    query.SetString("WSD_Load_Time", CargoOrder::ComposeTime(WSD_Load_Time2->currentValue(),
                                                             WSD_Load_Time3->currentValue(),
                                                             WSD_Load_Min->isChecked()));
    query.SetBoolean("WSD_Load_Min", WSD_Load_Min->isChecked());
    query.SetString("WSD_Quit_Method", CheckedCaption(WSD_Quit_Method));
    query.SetString("WSD_Quit_Gubun", CheckedCaption(WSD_Quit_Gubun2));
    query.SetString("WSD_Quit_Time", CargoOrder::ComposeTime(WSD_Quit_Time2->currentValue(),
                                                             WSD_Quit_Time3->currentValue(),
                                                             WSD_Quit_Min->isChecked()));
    query.SetBoolean("WSD_Quit_Min", WSD_Quit_Min->isChecked());
    query.SetString("WSD_Load_Date", DateEdit1->dateText());
    query.SetString("WSD_Load_AMPM", WSD_Load_Time2->currentValue());
    query.SetString("WSD_Load_Hour", WSD_Load_Time3->currentValue());
    query.SetString("WSD_Quit_Date", DateEdit2->dateText());
    query.SetString("WSD_Quit_AMPM", WSD_Quit_Time2->currentValue());
    query.SetString("WSD_Quit_Hour", WSD_Quit_Time3->currentValue());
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
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (watched != WSD_BIGO)
                focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
