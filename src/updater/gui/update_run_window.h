#pragma once

#include "updater/update_run.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class TInfoFrm;

// The one window of the updater: shows the update run's steps, the current file and two
// progress bars while the run downloads the client's files, and starts the client when it
// closes. When the channel settings hold no host it first asks for them in `TInfoFrm`.
class TBasicFrm : public QWidget {
    Q_OBJECT

public:
    // `infoFrm` is the settings dialog created at program start. `programFolder` (with a
    // trailing "/") is where the files land and the client is started from: the updater's own
    // folder unless given.
    explicit TBasicFrm(TInfoFrm& infoFrm, const QString& programFolder = QString(),
                       QWidget* parent = nullptr);
    ~TBasicFrm() override;

    QLineEdit* edWorkLB;
    QLabel* Label1;
    QLabel* NowWork;
    QLabel* Label3;
    QLabel* DownSize;
    QProgressBar* ProgressBar2;
    QLabel* Label2;
    QLabel* TotalSize;
    QProgressBar* ProgressBar1;
    // Shown below the bars when SERVICE.INI has updates installed unchecked.
    QLabel* UnsignedWarning;
    // Stops the run at once and leaves the old release; closing the window does the same.
    QPushButton* CancelBtn;

    // Loads the channel settings or asks for them.
    void FormShow();
    // Runs the update once; a later call closes the window.
    void FormActivate();
    // Starts the client program.
    void FormClose();
    void CancelBtnClick();
    // The current file: `done` bytes of `size`.
    void FTPWork(qint64 done, qint64 size);
    // The whole download: `done` bytes of `total`.
    void FTPWorkTotal(qint64 done, qint64 total);
    // The current file is complete.
    void FTPWorkEnd(qint64 size);

    UpdateRun& Run() { return *run_; }
    // The full text of the current file (`NowWork` shows it shortened when it does not fit).
    const QString& NowWorkText() const { return nowWorkText_; }

    // Sets a progress bar to `value` of `maximum` bytes. A bar counts in int, so counts over
    // 2 GiB are scaled down together.
    static void SetBytes(QProgressBar& bar, qint64 value, qint64 maximum);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Hands what the run reports to the window's controls.
    class Observer;
    void ShowNowWork(const QString& text);

    TInfoFrm& infoFrm_;
    std::unique_ptr<Observer> observer_;
    std::unique_ptr<UpdateRun> run_;
    QString nowWorkText_;
    bool runOnce_ = false;
    bool started_ = false;
    bool running_ = false;
};
