#pragma once

#include <QDialog>

class PictureButton;
class QLabel;
class WebBrowser;

// The shipper's account page of the service's web site, opened already logged in with the
// current user's id and password. A fresh window for every opening, shown modally.
class TFrmCUST_EDIT : public QDialog {
    Q_OBJECT

public:
    explicit TFrmCUST_EDIT(QWidget* parent = nullptr);

    QWidget* PBASE;          // top panel
    QLabel* Label1;          // "가입일자 :"
    QLabel* lblCreateDate;   // the join date
    QLabel* lblCUCODE;       // hidden: the shipper code; refreshing needs one
    PictureButton* ViewBtn;  // "보기(Reflash)": reloads the current page
    PictureButton* CloseBtn; // "닫기"
    WebBrowser* WebBrowser2;

    void FormShow();
    void ViewBtnClick();
    void CloseBtnClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool shown_ = false;
};
