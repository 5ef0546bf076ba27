#include "dispatch/gui/fixed_vehicles_panel.h"

#include "core/data_module.h"
#include "core/session_context.h"
#include "dispatch/text_messages.h"
#include "platform/messages.h"
#include "ui/grid.h"
#include "ui/handler_guard.h"
#include "ui/picture_button.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <algorithm>

namespace {

FixedVehicles Store() {
    const SessionContext& session = SessionContext::instance();
    return FixedVehicles(TFrmDM::instance().ZQuery1, session.SuCode, session.UserNo);
}

PictureButton* PanelButton(QWidget* parent, const char* name, const QString& caption,
                           int width = 80) {
    auto* button = new PictureButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAccessibleName(caption);
    button->setFixedSize(width, 30);
    return button;
}

} // namespace

FixedVehiclesPanel::FixedVehiclesPanel(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("plCAR_Fixed"));
    setAccessibleName(QStringLiteral("고정차량 리스트"));
    Heading = new QLabel(QStringLiteral("고정차량 리스트"), this);
    Heading->setObjectName(QStringLiteral("Heading"));
    Heading->setAlignment(Qt::AlignCenter);
    Heading->setStyleSheet(
        QStringLiteral("QLabel { background: #0076ba; color: white; font-weight: bold; "
                       "padding: 4px; }"));
    FixedGrid = new Grid(this);
    FixedGrid->setObjectName(QStringLiteral("FixedGrid"));
    FixedGrid->setAccessibleName(QStringLiteral("고정차량 리스트"));
    Heading->setBuddy(FixedGrid);

    Vehicles = new FixedVehiclesModel(this);
    FixedGrid->setListModel(Vehicles);
    FixedGrid->setRowHeight(20);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(Heading);
    column->addWidget(FixedGrid, 1);
    setMinimumWidth(200);
}

void FixedVehiclesPanel::LoadFixedVehicles() {
    Vehicles->fill(Store().load());
    // The row "고정차량해제" acts on stands selected.
    if (Vehicles->rowCount() > 0)
        FixedGrid->setCurrentCell(0, FixedVehiclesModel::CarNumber);
    emit fixedVehiclesLoaded();
}

void FixedVehiclesPanel::RegisterFixedVehicle(const std::optional<FixedVehicle>& currentTruck) {
    const std::optional<FixedVehicleQuestion> question = FixedVehicles::RegisterQuestion(
        !currentTruck, currentTruck ? currentTruck->carNumber : QString());
    if (!question || !Messages::instance().question(FixedVehicleQuestion::Caption, question->text))
        return;
    const FixedRegistration registration =
        Store().registerVehicle(Vehicles->carNumbers(), *currentTruck);
    if (!registration.registered) {
        Messages::instance().information(registration.message);
        return;
    }
    FixedGrid->setCurrentCell(Vehicles->add(*currentTruck), FixedVehiclesModel::CarNumber);
    emit fixedVehiclesChanged();
}

void FixedVehiclesPanel::RemoveFixedVehicle() {
    const int row = FixedGrid->currentRow();
    const bool empty = row < 0;
    const std::optional<FixedVehicleQuestion> question =
        FixedVehicles::RemoveQuestion(empty, empty ? QString() : Vehicles->row(row).ownerName);
    if (!question || !Messages::instance().question(FixedVehicleQuestion::Caption, question->text))
        return;
    Store().remove(Vehicles->row(row).ownerCode);
    Vehicles->removeRowAt(row);
    if (Vehicles->rowCount() > 0)
        FixedGrid->setCurrentCell(std::min(row, Vehicles->rowCount() - 1),
                                  FixedVehiclesModel::CarNumber);
    emit fixedVehiclesChanged();
}

TextMessagePanel::TextMessagePanel(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("AdvPanel5"));
    setAccessibleName(QStringLiteral("SMS 문자 발송"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    setFixedSize(420, 400);

    Caption = new QLabel(QStringLiteral("SMS 문자 발송"), this);
    Caption->setObjectName(QStringLiteral("Caption"));
    Caption->setStyleSheet(
        QStringLiteral("QLabel { background: #0076ba; color: white; font-weight: bold; "
                       "padding: 4px 8px; }"));
    Note = new QLabel(
        QStringLiteral("- 휴대전화번호를 쉼표(,)로 구분지어 여러대 발송가능합니다. -"), this);
    Note->setObjectName(QStringLiteral("Note"));
    Note->setStyleSheet(QStringLiteral("color: #0064b4;"));
    Note->setWordWrap(true);
    memoMessage = new QPlainTextEdit(this);
    memoMessage->setObjectName(QStringLiteral("memoMessage"));
    memoMessage->setAccessibleName(QStringLiteral("내용"));
    memoMessage->setTabChangesFocus(true);
    memoRecvNum = new QPlainTextEdit(this);
    memoRecvNum->setObjectName(QStringLiteral("memoRecvNum"));
    memoRecvNum->setAccessibleName(QStringLiteral("수신번호"));
    memoRecvNum->setTabChangesFocus(true);
    memoRecvNum->setFixedHeight(60);
    AdvGlowButton6 = PanelButton(this, "AdvGlowButton6", QStringLiteral("발 송"), 70);
    AdvGlowButton8 = PanelButton(this, "AdvGlowButton8", QStringLiteral("닫기"), 70);
    AdvGlowButton8->setFaceColor(QColor(120, 130, 145));
    AdvGlowButton10 = PanelButton(this, "AdvGlowButton10", QStringLiteral("전체삭제"), 80);
    AdvGlowButton10->setFaceColor(QColor(90, 110, 140));
    AdvGlowButton12 = PanelButton(this, "AdvGlowButton12", QStringLiteral("차주APP 다운안내"), 130);
    AdvGlowButton12->setFaceColor(QColor(0, 140, 70));

    auto* fields = new QGridLayout;
    fields->setContentsMargins(8, 0, 8, 0);
    auto* messageLabel = new QLabel(QStringLiteral("내      용"), this);
    messageLabel->setBuddy(memoMessage);
    auto* receiverLabel = new QLabel(QStringLiteral("수신번호"), this);
    receiverLabel->setBuddy(memoRecvNum);
    fields->addWidget(messageLabel, 0, 0, Qt::AlignTop);
    fields->addWidget(memoMessage, 0, 1);
    fields->addWidget(receiverLabel, 1, 0, Qt::AlignTop);
    fields->addWidget(memoRecvNum, 1, 1);
    fields->setRowStretch(0, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 0, 8, 0);
    buttons->addWidget(AdvGlowButton12);
    buttons->addWidget(AdvGlowButton10);
    buttons->addStretch(1);
    buttons->addWidget(AdvGlowButton6);
    buttons->addWidget(AdvGlowButton8);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(1, 1, 1, 8);
    column->setSpacing(6);
    column->addWidget(Caption);
    auto* note = new QHBoxLayout;
    note->setContentsMargins(8, 0, 8, 0);
    note->addWidget(Note);
    column->addLayout(note);
    column->addLayout(fields, 1);
    column->addLayout(buttons);

    connect(AdvGlowButton6, &QAbstractButton::clicked, this,
            Guarded([this] { SendTextMessage(); }));
    connect(AdvGlowButton8, &QAbstractButton::clicked, this,
            Guarded([this] { AdvGlowButton8Click(); }));
    connect(AdvGlowButton10, &QAbstractButton::clicked, this,
            Guarded([this] { AdvGlowButton10Click(); }));
    connect(AdvGlowButton12, &QAbstractButton::clicked, this,
            Guarded([this] { AdvGlowButton12Click(); }));
    hide();
}

void TextMessagePanel::OpenTextMessages(const QString& receiver) {
    memoRecvNum->setPlainText(receiver.trimmed());
    show();
    raise();
    memoRecvNum->setFocus();
}

void TextMessagePanel::SendTextMessage() {
    TFrmDM& dm = TFrmDM::instance();
    // The message goes out with CR LF line ends, as the invitation is written.
    QString text = memoMessage->toPlainText();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    const TextMessages::Receivers receivers =
        TextMessages::CheckReceivers(memoRecvNum->toPlainText());
    if (!receivers.refusal.isEmpty()) {
        Messages::instance().information(receivers.refusal);
        memoRecvNum->setFocus();
        return;
    }
    if (text.trimmed().isEmpty()) {
        Messages::instance().information(TextMessages::NoText);
        memoMessage->setFocus();
        return;
    }
    TextMessages(dm.R_QUERY3, dm.profile().SmsSender)
        .send(receivers.numbers, text, SessionContext::instance().CustomerId);
    hide();
    Messages::instance().information(TextMessages::QueuedText(receivers.numbers.size()));
}

void TextMessagePanel::AdvGlowButton10Click() {
    memoMessage->clear();
}

void TextMessagePanel::AdvGlowButton12Click() {
    memoMessage->setPlainText(TextMessages::Invitation(TFrmDM::instance().profile()));
}

void TextMessagePanel::AdvGlowButton8Click() {
    hide();
}

void TextMessagePanel::ClearMessages() {
    memoMessage->clear();
    memoRecvNum->clear();
}
