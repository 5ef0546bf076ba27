#pragma once

#include <QMainWindow>

// The client's main window: the shipper's cargo order list. When first shown it runs the
// login; leaving the login without logging in closes it, and so ends the program.
class TFrmSH_CARGO : public QMainWindow {
    Q_OBJECT

public:
    explicit TFrmSH_CARGO(QWidget* parent = nullptr);

    // Set by the login; decides whether closing asks for confirmation.
    bool LoggedIn = false;
    // Set by the exit confirmation.
    bool CloseConfirmed = false;

    void FormShow();
    bool FormCloseQuery();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool shown_ = false;
};
