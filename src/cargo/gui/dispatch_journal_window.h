#pragma once

#include <QDialog>
#include <memory>

class DateField;
class Grid;
class JournalModel;
class KeptColumns;
class ListedOrderStates;
class OrderSearchBar;
class QTimer;
class PaperCommandMenu;
class PickCombo;
class PictureButton;
class QLabel;
class QLineEdit;

// The shipper's dispatch journal: the shipper's orders of a date range, each with the vehicle
// that carries it, searched and narrowed as in the order list, and exported. The orders' states
// are read anew as in the order list (local setting STATE_REFRESH).
class TFrmSH_CARGO_INFO : public QDialog {
    Q_OBJECT

public:
    explicit TFrmSH_CARGO_INFO(QWidget* parent = nullptr);
    ~TFrmSH_CARGO_INFO() override;

    DateField* GDate1;              // "거래기간" start
    DateField* Gdate2;              // "거래기간" end
    PickCombo* cb_CargoList;        // "화물목록"
    QLineEdit* edSearch;            // search text
    PictureButton* AllSearchBtn;    // "전체보기"
    PictureButton* AdvGlowButton17; // "상세보기": rows equal to the current cell
    QLabel* cnt;                    // "건수(n)"
    PictureButton* EnvBtn;          // "환경설정": the journal's columns (KeptColumns)
    PictureButton* ExcelBtn;        // "엑셀"
    PictureButton* SlipBtn;         // "운송장": prints or saves the current row's order slip
    PaperCommandMenu* SlipMenu;     // its "인쇄" and "PDF 저장"
    PictureButton* PaperBtn;     // "배차확인서" of the dispatch that carries the current order
    PaperCommandMenu* PaperMenu; // its "인쇄" and "PDF 저장"
    PictureButton* CloseBtn;     // "닫기"
    Grid* GBASE;                 // the journal: one row per order and its dispatch
    KeptColumns* Columns;        // the user's arrangement of GBASE's columns
    JournalModel* Rows;          // the rows GBASE shows
    QTimer* StateTimer;          // reads the listed orders' states

    void FormShow();
    // Lists the journal of the shipper in the date range, with the current text search and,
    // when both are given, only the rows whose field holds that value.
    void SearchJournal(const QString& shipperCode, const QString& narrowField,
                       const QString& narrowValue);
    void AllSearchBtnClick();
    void AdvGlowButton17Click();
    void ExcelBtnClick();
    // Brings the listed orders' states up to the store; a failure waits for the next interval.
    void StateTimerTimer();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<OrderSearchBar> bar_;
    ListedOrderStates* states_;
    bool searching_ = false;
};
