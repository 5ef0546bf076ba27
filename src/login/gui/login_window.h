#pragma once

#include <QDialog>
#include <QPoint>

class QCheckBox;
class QLabel;
class QLineEdit;
class PictureButton;

// The login: finds the shipper company in the service's directory, points the company
// connection at it, checks the user id as it is left and id and password on login, and fills
// the SessionContext. Run modally by the main window; read LoggedIn afterwards.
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
    bool LoginCHK();
    void KUVSALECLOSEBtnClick();
    QString LookupRemoteSite(const QString& programName);

    // The administrator mode's answer rule: the answer repeats the challenge's 1st, 3rd and 5th
    // digits, then (2nd + 4th) mod 10, (6th + 7th) mod 10, and the sum of the five before mod 10.
    static bool AdministratorAnswerIsValid(const QString& challenge, const QString& answer);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openLocalLayoutFile();
    void findCompany();
    bool isAdministratorCode() const;

    QString keptHost_;
    int keptPort_ = 0;
    QString keptUser_;
    QString keptPassword_;
    QPoint dragOffset_;
};
