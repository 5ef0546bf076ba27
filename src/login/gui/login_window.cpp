#include "login/gui/login_window.h"

#include "core/data_module.h"
#include "core/local_settings.h"
#include "core/login_store.h"
#include "core/session_context.h"
#include "layout/layout_seeding.h"
#include "platform/failure.h"
#include "platform/messages.h"
#include "platform/program_location.h"
#include "ui/handler_guard.h"
#include "ui/picture_button.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>

namespace {

const QString kDefaultCompanyDb = QStringLiteral("KESTRAN_DEV");
const QString kTestCompanyDb = QStringLiteral("KESTRAN_DEV_TEST");

bool IsEnter(const QKeyEvent* key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

QLineEdit* CentredEdit(QWidget* parent, const QString& name, const QRect& place) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setAlignment(Qt::AlignCenter);
    edit->setMaxLength(10);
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

TFrmLogin::TFrmLogin(QWidget* parent) : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog) {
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
    if (!event->spontaneous())
        Guarded([this] { FormShow(); })();
}

void TFrmLogin::FormShow() {
    openLocalLayoutFile();

    SessionContext& session = SessionContext::instance();
    lb_CL_RESON->clear();
    keptHost_.clear();
    keptUser_.clear();
    keptPassword_.clear();
    session.CompanyDb.clear();
    WCSNAME->clear();
    USERName->clear();
    USERID->clear();
    USERPW->clear();
    WCSPW->clear();
    KUVCUSTOMER_CHK->setChecked(true);

    WCSPW->setText(TFrmDM::instance().profile().CompanyPassword.toUpper());
    session.CompanyDb = kDefaultCompanyDb;
    findCompany();
    USERID->setFocus();

    TFrmDM& dm = TFrmDM::instance();
    if (!dm.ConnectCrm(session.CompanyDb, keptHost_, keptUser_, keptPassword_, keptPort_)) {
        session.CompanyDb.clear();
        keptHost_.clear();
        keptUser_.clear();
        keptPassword_.clear();
        return;
    }
    USERID->setText(VarSaveReadString(QStringLiteral("USERID"), QString()));
    USERPW->setFocus();
}

void TFrmLogin::openLocalLayoutFile() {
    DatabaseConnection& local = TFrmDM::instance().SQLITEDB;
    local.close();
    local.setSettings(
        {ProgramLocation::ProgramFolder() + QStringLiteral("DATA/KUVENV.db3"), {}, {}, {}, 0});
    try {
        local.open();
    } catch (const Failure& error) {
        Messages::instance().error(QStringLiteral("에러"), error.message());
    }
}

void TFrmLogin::findCompany() {
    const CompanyDirectoryRow company =
        LoginStore(TFrmDM::instance().QKUVCUSTOMER)
            .findCompany(SessionContext::instance().CompanyDb, WCSPW->text())
            .value_or(CompanyDirectoryRow());
    WCSNAME->setText(company.WCSNAME + QStringLiteral("(화주용)"));
    keptHost_ = VarSaveReadString(QStringLiteral("TESTIP"), company.WCSIP);
    keptPort_ = VarSaveReadInteger(QStringLiteral("TESTPORT"), company.WCSPORT);
    keptUser_ = company.MSSQLID;
    keptPassword_ = company.MSSQLPW;
}

bool TFrmLogin::isAdministratorCode() const {
    const QString code = TFrmDM::instance().profile().AdminCode;
    return !code.isEmpty() && USERID->text().trimmed().compare(code, Qt::CaseInsensitive) == 0;
}

void TFrmLogin::USERIDExit() {
    const QString id = USERID->text().trimmed();
    if (id.isEmpty())
        return;
    if (isAdministratorCode()) {
        USERPW->clear();
        USERName->clear();
        QString challenge;
        for (int i = 0; i < 7; ++i)
            challenge += QChar(u'0' + QRandomGenerator::global()->bounded(9));
        USERName->setText(challenge);
        USERPW->setFocus();
        return;
    }
    if (SessionContext::instance().CompanyDb.isEmpty()) {
        USERPW->setFocus();
        return;
    }
    const std::optional<CustomerUser> user = LoginStore(TFrmDM::instance().QLOGIN).findUser(id);
    if (!user) {
        USERName->clear();
        Messages::instance().information(
            QStringLiteral("로그인ID가 틀립니다. 다시 입력해주세요!."));
        USERID->clear();
        USERID->setFocus();
    } else if (user->CULOGINYN) {
        USERPW->setFocus();
    } else {
        Messages::instance().information(
            QStringLiteral("가입승인이 안되었습니다.\r관리자에게 문의 바랍니다."));
        USERID->setFocus();
    }
}

void TFrmLogin::USERPWEnter() {
    try {
        if (!isAdministratorCode()) {
            LoginBtnClick();
            return;
        }
        if (USERPW->text().size() == 6 &&
            !AdministratorAnswerIsValid(USERName->text(), USERPW->text()))
            Messages::instance().information(QStringLiteral("관리자에게 문의하십시오"));
    } catch (const std::exception&) {
        Messages::instance().error(QStringLiteral("로그인 정보"),
                                   QStringLiteral("아이디 또는 패스워드를 확인하십시오"));
    }
}

bool TFrmLogin::AdministratorAnswerIsValid(const QString& challenge, const QString& answer) {
    if (challenge.size() != 7 || answer.size() != 6)
        return false;
    auto digit = [](QChar c) { return c.digitValue(); };
    for (QChar c : challenge + answer)
        if (digit(c) < 0)
            return false;
    QString expected;
    expected += challenge[0];
    expected += challenge[2];
    expected += challenge[4];
    expected += QChar(u'0' + (digit(challenge[1]) + digit(challenge[3])) % 10);
    expected += QChar(u'0' + (digit(challenge[5]) + digit(challenge[6])) % 10);
    int sum = 0;
    for (QChar c : expected)
        sum += digit(c);
    expected += QChar(u'0' + sum % 10);
    return answer == expected;
}

void TFrmLogin::LoginBtnClick() {
    if (LoginCHK()) {
        LoggedIn = true;
        accept();
        if (VarSaveReadString(QStringLiteral("duplication"), QString()).isEmpty())
            VarSaveWriteString(QStringLiteral("duplication"), QStringLiteral("1"));
        return;
    }
    if (USERID->text().trimmed().isEmpty())
        USERID->setFocus();
    else if (USERPW->text().trimmed().isEmpty())
        USERPW->setFocus();
}

bool TFrmLogin::LoginCHK() {
    if (WCSNAME->text().trimmed().isEmpty() || WCSPW->text().trimmed().isEmpty()) {
        Messages::instance().information(
            QStringLiteral("회사선택 또는 회사비밀번호를 입력해 주세요."));
        return false;
    }
    if (USERID->text().trimmed().isEmpty() || USERPW->text().trimmed().isEmpty()) {
        Messages::instance().information(QStringLiteral("로그인ID 또는 비밀번호를 입력해 주세요"));
        return false;
    }
    SessionContext& session = SessionContext::instance();
    TFrmDM& dm = TFrmDM::instance();
    session.RemoteSite = LookupRemoteSite(QStringLiteral("KUVSALE"));
    EnsureDefaultLayoutRow(dm.Q_SQLLITE, {QStringLiteral("127"), QStringLiteral("WSD_INET"),
                                          QStringLiteral("정보망"), QString(), QStringLiteral("Y"),
                                          QStringLiteral("Y"), QStringLiteral("N"), 60, 1, 0});
    if (session.CompanyDb == kTestCompanyDb) {
        session.CompanyCode = QStringLiteral("W-00000242");
        session.CompanyName = dm.profile().TestCompanyName;
    } else {
        session.CompanyCode = QStringLiteral("W-00000240");
        session.CompanyName =
            VarSaveReadString(QStringLiteral("WCSNAME"), QStringLiteral("케스트란"));
        session.CompanyDb = VarSaveReadString(QStringLiteral("WCSDB"), kDefaultCompanyDb);
    }
    const ServiceProfile& profile = dm.profile();
    if (!dm.ConnectCrm(session.CompanyDb, profile.SqlHost, profile.SqlUser, profile.SqlPassword,
                       profile.SqlPort))
        return false;

    const std::optional<CustomerUser> user =
        LoginStore(dm.QLOGIN).checkLogin(USERID->text().trimmed(), USERPW->text().trimmed());
    if (!user) {
        Messages::instance().information(
            QStringLiteral("사용자PW가 틀립니다. 다시 입력해주세요!."));
        USERPW->clear();
        return false;
    }
    session.CustomerCode = user->CUCODE;
    session.CustomerName = user->CUST_NAME;
    session.CustomerPhone = user->CUST_PHONE;
    session.CustomerNewDate = user->WS_NEWDATE;
    session.CustomerId = user->CUST_ID;
    session.CustomerPassword = user->CUST_PW;
    VarSaveWriteString(QStringLiteral("USERID"), USERID->text());
    return true;
}

void TFrmLogin::KUVSALECLOSEBtnClick() {
    LoggedIn = false;
    reject();
}

QString TFrmLogin::LookupRemoteSite(const QString& programName) {
    if (programName.isEmpty())
        return {};
    Query& query = TFrmDM::instance().QKUVCUSTOMER;
    try {
        return LoginStore(query).findRemoteSite(programName);
    } catch (const std::exception&) {
        // The support site is optional: a failing lookup leaves it empty.
        query.Close();
        return {};
    }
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
