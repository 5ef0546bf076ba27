#pragma once

#include <QWidget>

class PickCombo;
class PictureButton;
class QCheckBox;
class QLabel;
class QVBoxLayout;
class WebBrowser;

// The notice board: the service's notices, guidance and latest news, pages of the web host in
// a browser. Created once at start-up and kept for the whole run; closing only hides it. It
// is not modal and stays above the window it was given as parent.
class TFrmBASEGONGJI : public QWidget {
    Q_OBJECT

public:
    explicit TFrmBASEGONGJI(QWidget* parent = nullptr);

    QWidget* PBASE;          // top panel
    QLabel* Label1;          // "현재 Version : " + the program's version
    QLabel* Label2;          // "게시판구분"
    PickCombo* GOGUBUN;      // the category: "공지사항", "안내문", "최근소식"
    PictureButton* CloseBtn; // "닫기"
    // The browser, made when the first page is loaded, so that the browser engine starts only
    // when the board is first shown; null until then.
    WebBrowser* WebBrowser1 = nullptr;
    QCheckBox* CheckBox1; // "오늘은 더이상 표시 안함."

    void FormShow();
    void GOGUBUNValueChange();
    void CheckBox1Click();
    void CloseBtnClick();
    void Label1DblClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadPage(const QString& path);

    QVBoxLayout* browserArea_;
    bool placed_ = false;
};
