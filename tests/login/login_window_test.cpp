// The real login window, offscreen, against the embedded demo store.
#include "core/local_settings.h"
#include "core/session_context.h"
#include "login/gui/login_window.h"
#include "service_fixture.h"
#include "ui/picture_button.h"

#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QToolTip>
#include <functional>

namespace {

class LoginWindow : public ServiceFixture {
protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        SessionContext::instance() = SessionContext();
        dm->KUVCRMDB.close();
        recorder->clear();
    }
    void TearDown() override {
        login.reset();
        ServiceFixture::TearDown();
    }

    // Opens the login as the main window does and waits until it has run its opening.
    void open() {
        login = std::make_unique<TFrmLogin>();
        login->show();
        QApplication::processEvents();
    }
    void type(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->setText(text);
    }
    // Leaves the id field as the user does, by moving on with Enter.
    void leaveId() {
        login->USERID->setFocus();
        QTest::keyClick(login->USERID, Qt::Key_Return);
        login->USERIDExit();
    }
    void enterPassword(const QString& password) {
        type(login->USERPW, password);
        QTest::keyClick(login->USERPW, Qt::Key_Return);
    }

    std::unique_ptr<TFrmLogin> login;
};

TEST_F(LoginWindow, OpeningFindsTheCompanyAndConnects) {
    VarSaveWriteString("USERID", "demo");
    open();
    EXPECT_EQ(login->WCSNAME->text(), "케스트란(화주용)");
    EXPECT_EQ(login->USERID->text(), "demo");
    EXPECT_EQ(SessionContext::instance().CompanyDb, "KESTRAN_DEV");
    EXPECT_TRUE(dm->KUVCRMDB.isOpen());
    EXPECT_TRUE(dm->SQLITEDB.isOpen());
    EXPECT_EQ(login->windowTitle(), "로그인화면");
    EXPECT_EQ(login->size(), QSize(539, 270));
    EXPECT_TRUE(recorder->shown().isEmpty());
}

TEST_F(LoginWindow, FirstStartWithoutASavedIdPutsTheFocusInTheId) {
    struct Case {
        const char* saved;
        QLineEdit* TFrmLogin::*focused;
    };
    for (const Case& c : {Case{"", &TFrmLogin::USERID}, Case{"  ", &TFrmLogin::USERID},
                          Case{"demo", &TFrmLogin::USERPW}}) {
        VarSaveWriteString("USERID", c.saved);
        open();
        login->activateWindow();
        QApplication::processEvents();
        EXPECT_EQ(login->focusWidget(), (*login).*c.focused) << '"' << c.saved << '"';
        login.reset();
    }
}

TEST_F(LoginWindow, OpensCentredOnTheScreenNotOverTheMainWindow) {
    QWidget main;
    main.setGeometry(10, 10, 300, 200);
    main.show();
    login = std::make_unique<TFrmLogin>(&main);
    login->show();
    QApplication::processEvents();
    const QRect screen = login->screen()->availableGeometry();
    EXPECT_EQ(login->frameGeometry().topLeft(), QPoint(screen.x() + (screen.width() - 539) / 2,
                                                       screen.y() + (screen.height() - 270) / 2));
    login.reset();
}

// The window hands the fields over as typed: the id is remembered with its blanks.
TEST_F(LoginWindow, DemoUserLogsInWithTheFieldsAsTyped) {
    open();
    type(login->USERID, " demo ");
    leaveId();
    enterPassword("  demo1234 ");
    EXPECT_TRUE(login->LoggedIn);
    EXPECT_EQ(login->result(), QDialog::Accepted);
    EXPECT_FALSE(login->isVisible());
    EXPECT_EQ(SessionContext::instance().CustomerCode, "C000000101");
    EXPECT_TRUE(folder.read("DELVARO.INI").contains("USERID= demo \r\n"))
        << folder.read("DELVARO.INI").toStdString();
    EXPECT_TRUE(recorder->shown().isEmpty()) << recorder->texts().join("|").toStdString();
}

// A pasted password longer than the field's ten characters was cut without a word, and then
// refused as wrong: the fields say what they hold.
TEST_F(LoginWindow, APasteBeyondTenCharactersSaysTheFieldHoldsTen) {
    open();
    for (QLineEdit* field : {login->USERID, login->USERPW}) {
        SCOPED_TRACE(field->objectName().toStdString());
        field->clear();
        field->setFocus();
        QApplication::clipboard()->setText(QStringLiteral("demo123456789"));
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(field->text(), "demo123456");
        EXPECT_EQ(QToolTip::text(), "10자까지 입력할 수 있어 넘는 3자는 들어가지 않았습니다");
    }
}

TEST_F(LoginWindow, UnknownIdIsClearedWithAMessage) {
    open();
    login->USERName->setText("1234567");
    type(login->USERID, "nobody");
    login->USERPW->setFocus();
    login->USERIDExit();
    EXPECT_EQ(recorder->texts(), QStringList{"로그인ID가 틀립니다. 다시 입력해주세요!."});
    EXPECT_EQ(login->USERID->text(), "");
    EXPECT_EQ(login->USERName->text(), "");
    EXPECT_EQ(login->focusWidget(), login->USERID);
}

// The id is checked when the focus moves on to another control of the login, by key, click or
// Enter; not when the whole window loses the focus to another application or a popup, which
// would clear what the user typed and raise an error box.
TEST_F(LoginWindow, IdIsCheckedWhenTheFocusMovesToAnotherControlOnly) {
    QWidget otherApplication;
    otherApplication.resize(200, 100);
    QMenu popup;
    popup.addAction(QStringLiteral("붙여넣기"));
    struct Case {
        const char* name;
        std::function<void()> leave;
        bool checked;
    };
    const Case cases[] = {
        {"tab_key", [&] { QTest::keyClick(login->USERID, Qt::Key_Tab); }, true},
        {"enter_key", [&] { QTest::keyClick(login->USERID, Qt::Key_Return); }, true},
        {"click_on_password", [&] { QTest::mouseClick(login->USERPW, Qt::LeftButton); }, true},
        {"another_application",
         [&] {
             otherApplication.show();
             otherApplication.activateWindow();
             ASSERT_TRUE(QTest::qWaitForWindowActive(&otherApplication));
         },
         false},
        {"popup",
         [&] {
             popup.popup(login->mapToGlobal(QPoint(20, 20)));
             ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        login->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(login.get()));
        recorder->clear();
        type(login->USERID, "nobody");
        ASSERT_TRUE(login->USERID->hasFocus());

        c.leave();
        QApplication::processEvents();
        if (c.checked) {
            EXPECT_EQ(recorder->texts(), QStringList{"로그인ID가 틀립니다. 다시 입력해주세요!."});
            EXPECT_EQ(login->USERID->text(), "");
        } else {
            EXPECT_TRUE(recorder->shown().isEmpty()) << recorder->texts().join(u'|').toStdString();
            EXPECT_EQ(login->USERID->text(), "nobody");
        }
        popup.hide();
        otherApplication.hide();
    }
}

// Back from another application, the id typed before is checked once the user moves on.
TEST_F(LoginWindow, IdTypedBeforeSwitchingAwayIsCheckedOnMovingOn) {
    open();
    login->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(login.get()));
    type(login->USERID, "nobody");
    QWidget otherApplication;
    otherApplication.show();
    otherApplication.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&otherApplication));
    login->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(login.get()));
    ASSERT_TRUE(login->USERID->hasFocus());
    EXPECT_TRUE(recorder->shown().isEmpty());

    QTest::keyClick(login->USERID, Qt::Key_Tab);
    EXPECT_EQ(recorder->texts(), QStringList{"로그인ID가 틀립니다. 다시 입력해주세요!."});
    EXPECT_EQ(login->USERID->text(), "");
}

TEST_F(LoginWindow, WrongPasswordIsClearedWithAMessage) {
    open();
    type(login->USERID, "demo");
    enterPassword("wrong");
    EXPECT_FALSE(login->LoggedIn);
    EXPECT_EQ(recorder->texts(), QStringList{"사용자PW가 틀립니다. 다시 입력해주세요!."});
    EXPECT_EQ(login->USERPW->text(), "");
    EXPECT_TRUE(login->isVisible());
}

// The refusal's message is shown and the cursor moves to the field it names.
TEST_F(LoginWindow, EmptyFieldIsRefusedAndTakesTheCursor) {
    struct Case {
        const char* id;
        const char* password;
        QLineEdit* TFrmLogin::*typedLast;
        QLineEdit* TFrmLogin::*focused;
    };
    for (const Case& c : {Case{"demo", "", &TFrmLogin::USERID, &TFrmLogin::USERPW},
                          Case{"", "demo1234", &TFrmLogin::USERPW, &TFrmLogin::USERID}}) {
        SCOPED_TRACE(std::string(c.id) + "/" + c.password);
        open();
        recorder->clear();
        login->USERID->setText(c.id);
        login->USERPW->setText(c.password);
        (login.get()->*c.typedLast)->setFocus();
        login->LoginBtnClick();
        EXPECT_EQ(recorder->texts(), QStringList{"로그인ID 또는 비밀번호를 입력해 주세요"});
        EXPECT_EQ(login->focusWidget(), login.get()->*c.focused);
        EXPECT_FALSE(login->LoggedIn);
    }
}

TEST_F(LoginWindow, CompanyConnectionFailureAtOpening) {
    RemoveServiceDatabase(folder, "KESTRAN_DEV");
    VarSaveWriteString("USERID", "demo");
    open();
    ASSERT_EQ(recorder->shown().size(), 1);
    EXPECT_EQ(recorder->shown().first().caption, "프로그램 실행실패");
    EXPECT_EQ(SessionContext::instance().CompanyDb, "");
    EXPECT_EQ(login->USERID->text(), "") << "the remembered id is filled only after a connection";
    EXPECT_EQ(login->focusWidget(), login->USERID);
}

TEST_F(LoginWindow, CloseButtonLeavesWithoutLoggingIn) {
    open();
    login->KUVSALECLOSEBtn->click();
    EXPECT_FALSE(login->LoggedIn);
    EXPECT_EQ(login->result(), QDialog::Rejected);
    EXPECT_FALSE(login->isVisible());
}

TEST_F(LoginWindow, EscapeDoesNotLeave) {
    open();
    QTest::keyClick(login->USERID, Qt::Key_Escape);
    QTest::keyClick(login.get(), Qt::Key_Escape);
    EXPECT_TRUE(login->isVisible());
}

// The answer to a challenge, worked out digit by digit: 1st, 3rd and 5th digits, (2nd + 4th)
// mod 10, (6th + 7th) mod 10, then the sum of those five mod 10.
QString AnswerTo(const QString& challenge) {
    auto d = [&](int i) { return challenge[i].digitValue(); };
    const int first[5] = {d(0), d(2), d(4), (d(1) + d(3)) % 10, (d(5) + d(6)) % 10};
    QString answer;
    for (int digit : first)
        answer += QString::number(digit);
    return answer + QString::number((first[0] + first[1] + first[2] + first[3] + first[4]) % 10);
}

TEST_F(LoginWindow, AdministratorChallenge) {
    open();
    login->USERPW->setText("typed");
    type(login->USERID, "kstadm");
    login->USERIDExit();
    EXPECT_EQ(login->USERPW->text(), "");
    EXPECT_EQ(login->focusWidget(), login->USERPW);
    const QString challenge = login->USERName->text();
    ASSERT_EQ(challenge.size(), 7);
    for (QChar c : challenge)
        EXPECT_TRUE(c >= u'0' && c <= u'8');
    const QString right = AnswerTo(challenge);
    QString wrong = right;
    wrong[5] = QChar(u'0' + (right[5].digitValue() + 1) % 10);

    enterPassword(wrong);
    EXPECT_EQ(recorder->texts(), QStringList{"관리자에게 문의하십시오"});
    recorder->clear();
    enterPassword(right);
    EXPECT_EQ(recorder->texts(), QStringList());
    EXPECT_FALSE(login->LoggedIn);
}

} // namespace
