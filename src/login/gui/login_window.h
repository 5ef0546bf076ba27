#pragma once

#include "login/shipper_login.h"

#include <QDialog>
#include <QPoint>

class QCheckBox;
class QLabel;
class QLineEdit;
class PictureButton;

// The login window: reads its fields, has ShipperLogin do each step of the login (the company
// on opening, the user id as it is left, id and password on login), shows what it answers and
// puts the cursor where it says. Run modally by the main window; read LoggedIn afterwards.
class TFrmLogin : public QDialog {
    Q_OBJECT

public:
    explicit TFrmLogin(QWidget* parent = nullptr);

    // Result: true after a successful login.
    bool LoggedIn = false;

    QLabel* WCSNAME;                // company name + "(화주용)"
    QLabel* USERName;               // the administrator challenge
    QLabel* lb_CL_RESON;            // cleared on opening
    QLineEdit* USERID;              // user id
    QLineEdit* USERPW;              // password
    QCheckBox* KUVCRM_CHK;          // "아이디 저장"
    PictureButton* LoginBtn;        // "로그인"
    PictureButton* KUVSALECLOSEBtn; // "닫기": leave the login
    QLineEdit* WCSPW;               // company password (hidden)
    QCheckBox* KUVCUSTOMER_CHK;     // hidden, checked on opening

    void FormShow();
    void USERIDExit();
    void USERPWEnter();
    void LoginBtnClick();
    void KUVSALECLOSEBtnClick();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* field(LoginField which) const;
    void follow(const LoginPrompt& prompt);

    ShipperLogin login_;
    QPoint dragOffset_;
};
