#pragma once

#include "channel/channel_files.h"

#include <QDialog>
#include <chrono>
#include <memory>

class FtpSession;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The update server settings: FTP host, port, account, remote folder and the client program.
// The settings can be accepted only after a successful connection test; accepting writes them,
// encoded, to `SettingsFile`. The opener reads afterwards the result, `chkUp` and `Typed()`.
class TInfoFrm : public QDialog {
    Q_OBJECT

public:
    explicit TInfoFrm(QWidget* parent = nullptr);
    ~TInfoFrm() override;

    // Input: the settings file that "확인" writes (the file the update run reads, unless the
    // opener names another).
    QString SettingsFile;

    QLabel* Label1;
    QLineEdit* edHost;
    QLabel* Label2;
    QLineEdit* edPort;
    QLabel* Label3;
    QLineEdit* edName;
    QLabel* Label4;
    QLineEdit* edPass;
    QLabel* Label5;
    QLineEdit* edPath;
    QLabel* Label7;
    QLineEdit* edExe;
    QCheckBox* chkUp;
    QPushButton* btOk;
    QPushButton* btCancel;
    QPushButton* btConnect;
    // Below the buttons when updates are installed unchecked (ShowUnsignedWarning).
    QLabel* UnsignedWarning;

    void edHostChange();
    // The connection test; "취소" or closing the dialog while it runs stops it.
    void btConnectClick();
    void btOkClick();
    // Closes the dialog, or stops a running connection test.
    void reject() override;
    // Shows or hides the warning that updates are installed unchecked (set by the opener).
    void ShowUnsignedWarning(bool shown);

    // A host that does not answer fails the test after this long.
    static constexpr std::chrono::seconds kTestConnectLimit{10};

    // The six values as typed (not trimmed, not encoded).
    ChannelSettings Typed() const;
    // True when the last "확인" wrote `SettingsFile`.
    bool Saved() const { return saved_; }

private:
    std::unique_ptr<FtpSession> FTP;
    bool saved_ = false;
    bool testing_ = false;
    bool testCancelled_ = false;
};
