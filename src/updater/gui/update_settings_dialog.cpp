#include "updater/gui/update_settings_dialog.h"

#include "channel/update_service.h"
#include "platform/failure.h"
#include "platform/messages.h"
#include "platform/program_location.h"
#include "ui/handler_guard.h"
#include "updater/ftp_session.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The client program that lies beside the updater, as the example of the program path.
QString ClientBesideTheUpdater() {
#ifdef Q_OS_WIN
    return ProgramLocation::ProgramFolder() + QStringLiteral("DELVARO.exe");
#else
    return ProgramLocation::ProgramFolder() + QStringLiteral("DELVARO");
#endif
}

} // namespace

TInfoFrm::TInfoFrm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      SettingsFile(UpdateRunSettingsFile(ProgramLocation::ProgramFile())),
      FTP(std::make_unique<FtpSession>()) {
    setObjectName(QStringLiteral("InfoFrm"));
    setWindowTitle(QStringLiteral("업데이트서버정보"));
    setFixedSize(253, 265);
    setModal(true);

    // One row per value: the caption on the left, the edit on the right.
    auto row = [this](QLabel*& label, QLineEdit*& edit, const QString& caption, const QString& text,
                      int top) {
        label = new QLabel(caption, this);
        label->setGeometry(10, top, 92, 24);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        edit = new QLineEdit(text, this);
        edit->setGeometry(104, top, 139, 24);
        edit->setAccessibleName(caption);
        edit->setCursorPosition(0);
        label->setBuddy(edit);
    };
    row(Label1, edHost, QStringLiteral("Host Address"), QStringLiteral("update.example.co.kr"), 10);
    row(Label2, edPort, QStringLiteral("Port"), QStringLiteral("2010"), 40);
    row(Label3, edName, QStringLiteral("UserName"), QStringLiteral("delvaro"), 70);
    // No password is built in: the user types the one the service gave.
    row(Label4, edPass, QStringLiteral("Password"), QString(), 100);
    edPass->setEchoMode(QLineEdit::Password);
    row(Label5, edPath, QStringLiteral("Remote Folder"), QStringLiteral("/www/UPDATE/DELVARO"),
        130);
    row(Label7, edExe, QStringLiteral("실행파일명"), ClientBesideTheUpdater(), 160);

    chkUp = new QCheckBox(QStringLiteral("저장후 최신버전으로 업데이트"), this);
    chkUp->setGeometry(10, 194, 233, 22);
    chkUp->setChecked(true);

    btConnect = new QPushButton(QStringLiteral("연결테스트"), this);
    btConnect->setGeometry(10, 228, 83, 28);
    btOk = new QPushButton(QStringLiteral("확인"), this);
    btOk->setGeometry(99, 228, 69, 28);
    btOk->setEnabled(false);
    btCancel = new QPushButton(QStringLiteral("취소"), this);
    btCancel->setGeometry(174, 228, 69, 28);
    UnsignedWarning = new QLabel(UnsignedUpdatesWarning(), this);
    UnsignedWarning->setGeometry(10, 262, 233, 64);
    UnsignedWarning->setWordWrap(true);
    UnsignedWarning->setStyleSheet(QStringLiteral("color: #ff7b7b;"));
    UnsignedWarning->hide();
    // Enter in an edit must not press a button that happens to be the default.
    for (QPushButton* button : {btConnect, btOk, btCancel}) {
        button->setAutoDefault(false);
        button->setAccessibleName(button->text());
    }

    for (QLineEdit* edit : {edHost, edPort, edName, edPass, edPath})
        connect(edit, &QLineEdit::textChanged, this, Guarded([this] { edHostChange(); }));
    connect(btConnect, &QPushButton::clicked, this, Guarded([this] { btConnectClick(); }));
    connect(btOk, &QPushButton::clicked, this, Guarded([this] { btOkClick(); }));
    connect(btCancel, &QPushButton::clicked, this, Guarded([this] { reject(); }));
}

TInfoFrm::~TInfoFrm() = default;

void TInfoFrm::ShowUnsignedWarning(bool shown) {
    UnsignedWarning->setVisible(shown);
    setFixedSize(253, shown ? 334 : 265);
}

ChannelSettings TInfoFrm::Typed() const {
    return {edHost->text(), edPort->text(), edName->text(),
            edPass->text(), edPath->text(), edExe->text()};
}

void TInfoFrm::edHostChange() {
    btOk->setEnabled(false);
}

void TInfoFrm::btConnectClick() {
    FtpAccount account;
    account.host = edHost->text();
    account.port = edPort->text().trimmed().toInt(); // 0 when not a number
    account.user = edName->text();
    account.password = edPass->text();
    // While the test runs the button says so, and "취소" (or closing) stops the test at once.
    testing_ = true;
    testCancelled_ = false;
    btOk->setEnabled(false);
    btConnect->setEnabled(false);
    btConnect->setText(QStringLiteral("연결 중…"));
    FTP->SetCancelCheck([this] {
        // The transfer lets only painting through; the dialog's own buttons must be heard.
        QCoreApplication::processEvents();
        return testCancelled_;
    });
    QString failure;
    try {
        FTP->Connect(account, kTestConnectLimit);
    } catch (const Failure& error) {
        failure = error.message();
    }
    testing_ = false;
    btConnect->setText(QStringLiteral("연결테스트"));
    btConnect->setEnabled(true);
    if (testCancelled_)
        return;
    if (!failure.isEmpty())
        Messages::instance().information(QStringLiteral("연결 실패!!!\r\n") + failure);
    if (FTP->Connected()) {
        btOk->setEnabled(true);
        FTP->Logout();
        Messages::instance().information(QStringLiteral("연결 테스트 성공"));
    }
}

void TInfoFrm::reject() {
    if (testing_) {
        testCancelled_ = true;
        return;
    }
    QDialog::reject();
}

void TInfoFrm::btOkClick() {
    saved_ = false;
    if (edHost->text().trimmed().isEmpty()) {
        Messages::instance().information(QStringLiteral("HOST 주소를 입력하여야 합니다."));
        edHost->setFocus();
        return;
    }
    if (edPort->text().trimmed().isEmpty()) {
        Messages::instance().information(QStringLiteral("PORT를 입력하여야 합니다."));
        edPort->setFocus();
        return;
    }
    bool isNumber = false;
    const int port = edPort->text().trimmed().toInt(&isNumber);
    // A TCP port lies between 1 and 65535; anything else cannot be connected to.
    if (!isNumber || port < 1 || port > 65535) {
        Messages::instance().information(QStringLiteral("포트형식이 아닙니다."));
        edPort->clear();
        edPort->setFocus();
        return;
    }
    // A file that cannot be written is reported; the dialog still closes with OK and the run
    // goes on with the values as typed.
    try {
        WriteChannelFile(SettingsFile, Typed());
        saved_ = true;
    } catch (const Failure& error) {
        ShowHandlerError(error);
    }
    accept();
}
