#include "login/gui/login_window.h"

#include "core/data_module.h"
#include "core/session_context.h"
#include "platform/messages.h"
#include "ui/field_hint.h"
#include "ui/handler_guard.h"
#include "ui/picture_button.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

namespace {

bool IsEnter(const QKeyEvent* key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

QLineEdit* CentredEdit(QWidget* parent, const QString& name, const QRect& place) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setAlignment(Qt::AlignCenter);
    LimitTextLength(*edit, 10);
    edit->setGeometry(place);
    return edit;
}

QLabel* Caption(QWidget* parent, const QString& text, const QRect& place, QWidget* buddy) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(place);
    label->setStyleSheet(QStringLiteral("color: #24384f; font-weight: bold;"));
    label->setBuddy(buddy);
    buddy->setAccessibleName(text);
    return label;
}

} // namespace

TFrmLogin::TFrmLogin(QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog),
      login_(TFrmDM::instance(), SessionContext::instance()) {
    setObjectName(QStringLiteral("FrmLogin"));
    setWindowTitle(QStringLiteral("로그인화면"));
    setFixedSize(539, 270);
    setModal(true);

    WCSNAME = new QLabel(this);
    WCSNAME->setGeometry(236, 28, 280, 26);
    WCSNAME->setStyleSheet(QStringLiteral("color: #0b3d6b; font-size: 15pt; font-weight: bold;"));
    USERName = new QLabel(this);
    USERName->setGeometry(236, 196, 280, 20);
    USERName->setStyleSheet(QStringLiteral("color: #b00020; font-weight: bold;"));
    lb_CL_RESON = new QLabel(this);
    lb_CL_RESON->setGeometry(236, 220, 280, 20);

    USERID = CentredEdit(this, QStringLiteral("USERID"), QRect(316, 80, 140, 28));
    Caption(this, QStringLiteral("아이디"), QRect(236, 80, 76, 28), USERID);
    USERPW = CentredEdit(this, QStringLiteral("USERPW"), QRect(316, 116, 140, 28));
    USERPW->setEchoMode(QLineEdit::Password);
    Caption(this, QStringLiteral("비밀번호"), QRect(236, 116, 76, 28), USERPW);

    KUVCRM_CHK = new QCheckBox(QStringLiteral("아이디 저장"), this);
    KUVCRM_CHK->setGeometry(316, 152, 140, 22);
    KUVCRM_CHK->setChecked(true);
    KUVCRM_CHK->setAccessibleName(KUVCRM_CHK->text());

    LoginBtn = new PictureButton(QStringLiteral("로그인"), this);
    LoginBtn->setGeometry(464, 80, 62, 64);
    KUVSALECLOSEBtn = new PictureButton(QStringLiteral("닫기"), this);
    KUVSALECLOSEBtn->setFaceColor(QColor(120, 130, 145));
    KUVSALECLOSEBtn->setGeometry(476, 8, 54, 24);

    WCSPW = new QLineEdit(this);
    WCSPW->setObjectName(QStringLiteral("WCSPW"));
    WCSPW->setEchoMode(QLineEdit::Password);
    WCSPW->setReadOnly(true);
    WCSPW->hide();
    KUVCUSTOMER_CHK = new QCheckBox(this);
    KUVCUSTOMER_CHK->hide();

    setTabOrder(USERID, USERPW);
    setTabOrder(USERPW, LoginBtn);
    for (QWidget* watched : {static_cast<QWidget*>(USERID), static_cast<QWidget*>(USERPW),
                             static_cast<QWidget*>(WCSPW)})
        watched->installEventFilter(this);

    connect(LoginBtn, &QAbstractButton::clicked, this, Guarded([this] { LoginBtnClick(); }));
    connect(KUVSALECLOSEBtn, &QAbstractButton::clicked, this,
            Guarded([this] { KUVSALECLOSEBtnClick(); }));
}

void TFrmLogin::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    // In the middle of the screen, wherever the main window behind it stands.
    if (const QScreen* shown = screen()) {
        QRect place(QPoint(), frameGeometry().size());
        place.moveCenter(shown->availableGeometry().center());
        move(place.topLeft());
    }
    Guarded([this] { FormShow(); })();
}

void TFrmLogin::FormShow() {
    if (const std::optional<QString> failure = login_.openLocalLayoutFile())
        Messages::instance().error(QStringLiteral("에러"), *failure);

    lb_CL_RESON->clear();
    WCSNAME->clear();
    USERName->clear();
    USERID->clear();
    USERPW->clear();
    WCSPW->clear();
    KUVCUSTOMER_CHK->setChecked(true);

    WCSPW->setText(login_.companyPassword());
    WCSNAME->setText(login_.findCompany(WCSPW->text()) + QStringLiteral("(화주용)"));
    USERID->setFocus();
    if (!login_.connectCompany())
        return;
    USERID->setText(login_.rememberedId());
    // The password follows a remembered id; without one the id comes first.
    (USERID->text().trimmed().isEmpty() ? USERID : USERPW)->setFocus();
}

QLineEdit* TFrmLogin::field(LoginField which) const {
    switch (which) {
    case LoginField::Id:
        return USERID;
    case LoginField::Password:
        return USERPW;
    case LoginField::None:
        break;
    }
    return nullptr;
}

void TFrmLogin::follow(const LoginPrompt& prompt) {
    if (!prompt.message.isEmpty())
        Messages::instance().information(prompt.message);
    if (QLineEdit* cleared = field(prompt.cleared))
        cleared->clear();
    if (QLineEdit* focused = field(prompt.focus))
        focused->setFocus();
}

void TFrmLogin::USERIDExit() {
    const IdCheck check = login_.checkId(USERID->text());
    if (check.challenge)
        USERName->setText(*check.challenge);
    follow(check.prompt);
}

void TFrmLogin::USERPWEnter() {
    try {
        if (!login_.isAdministratorCode(USERID->text())) {
            LoginBtnClick();
            return;
        }
        if (const std::optional<LoginPrompt> prompt =
                ShipperLogin::checkAdministratorAnswer(USERName->text(), USERPW->text()))
            follow(*prompt);
    } catch (const std::exception&) {
        Messages::instance().error(QStringLiteral("로그인 정보"),
                                   QStringLiteral("아이디 또는 패스워드를 확인하십시오"));
    }
}

void TFrmLogin::LoginBtnClick() {
    const std::optional<LoginPrompt> refusal =
        login_.logIn({WCSNAME->text(), WCSPW->text(), USERID->text(), USERPW->text()});
    if (refusal) {
        follow(*refusal);
        return;
    }
    LoggedIn = true;
    accept();
}

void TFrmLogin::KUVSALECLOSEBtnClick() {
    LoggedIn = false;
    reject();
}

void TFrmLogin::keyPressEvent(QKeyEvent* event) {
    // Only the close button leaves the login; Esc does nothing.
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

bool TFrmLogin::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && (watched == USERID || watched == USERPW))
            return true;
        if (IsEnter(key)) {
            if (watched == USERID)
                USERPW->setFocus();
            else if (watched == USERPW)
                USERPWEnter();
            return true;
        }
    } else if (event->type() == QEvent::FocusOut && watched == USERID) {
        // The id is checked when the focus moves on to another control of the login; when the
        // whole window loses the focus (another application, a popup) the id is left as typed.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            Guarded([this] { USERIDExit(); })();
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmLogin::paintEvent(QPaintEvent*) {
    // The window's background picture: a blue band with the service's name on the left, a
    // light card for the fields on the right.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient band(0, 0, 220, height());
    band.setColorAt(0, QColor(9, 62, 120));
    band.setColorAt(1, QColor(0, 118, 186));
    painter.fillRect(QRect(0, 0, 220, height()), band);
    painter.fillRect(QRect(220, 0, width() - 220, height()), QColor(244, 247, 251));
    painter.setPen(QColor(255, 255, 255));
    QFont title = font();
    title.setPointSize(20);
    title.setBold(true);
    painter.setFont(title);
    painter.drawText(QRect(0, 70, 220, 40), Qt::AlignCenter, QStringLiteral("케스트란"));
    QFont subtitle = font();
    subtitle.setPointSize(11);
    painter.setFont(subtitle);
    painter.drawText(QRect(0, 112, 220, 24), Qt::AlignCenter, QStringLiteral("화물 배차 정보망"));
    painter.drawText(QRect(0, 136, 220, 24), Qt::AlignCenter, QStringLiteral("화주 로그인"));
    QPainterPath truck;
    truck.addRoundedRect(QRectF(62, 180, 70, 34), 4, 4);
    truck.addRoundedRect(QRectF(134, 190, 28, 24), 4, 4);
    painter.fillPath(truck, QColor(255, 255, 255, 200));
    painter.setBrush(QColor(9, 62, 120));
    painter.drawEllipse(QPointF(80, 218), 7, 7);
    painter.drawEllipse(QPointF(148, 218), 7, 7);
    painter.setPen(QColor(200, 208, 220));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TFrmLogin::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
    QDialog::mousePressEvent(event);
}

void TFrmLogin::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton)
        move(event->globalPosition().toPoint() - dragOffset_);
    QDialog::mouseMoveEvent(event);
}
