#pragma once

#include "cargo/cargo_order.h"

#include <QMainWindow>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class DateField;
class DesktopNotices;
class ListedOrderStates;
class OrderListModel;
class OrderSearchBar;
class PaperCommandMenu;
class OrderStore;
class Grid;
class KeptColumns;
class PickCombo;
class PictureButton;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QTimer;
class QWidget;
class TFrmBASEGONGJI;

// The client's main window: the logged-in shipper's cargo orders of a date range, with the
// commands on them. When first shown it runs the login; leaving the login without logging in
// closes it, and so ends the program.
class TFrmSH_CARGO : public QMainWindow {
    Q_OBJECT

public:
    explicit TFrmSH_CARGO(QWidget* parent = nullptr);
    ~TFrmSH_CARGO() override;

    // Set by the login; decides whether closing asks for confirmation.
    bool LoggedIn = false;
    // Set by the exit confirmation.
    bool CloseConfirmed = false;
    // Advanced once per timer tick; its parity picks the colours of a "배차중" cell.
    int BlinkCount = 0;
    // The field behind each grid column (for a joined column, its first field).
    QStringList ColumnFields;
    // The notice board, made once by the program; without one the board is not shown.
    TFrmBASEGONGJI* FrmBASEGONGJI = nullptr;
    // Open the forwarder windows modally over this one; set by the program, since those windows
    // build on this library. Button1 and Button2 show only for forwarder staff (local setting
    // FORWARDER_MENU=1) and only when their opener is set.
    std::function<void(QWidget*)> OpenForwarderCargo;
    std::function<void(QWidget*)> OpenTruckSearch;
    // Opens "통계" (the statistics window, above this library) from the menu; set by the program.
    std::function<void(QWidget*)> OpenStatistics;
    // Open the settlement windows of the menu "결재정보" modally over this one (N6, N7); set by
    // the program, since those windows build on this library.
    std::function<void(QWidget*)> OpenTaxInvoices;
    std::function<void(QWidget*)> OpenSettlement;
    // Seconds between two readings of the listed orders' states (local setting STATE_REFRESH,
    // 30 when not set); 0: the states change only with a search.
    int StateSeconds = 0;

    QWidget* PBASE;                 // top bar
    PictureButton* AdvGlowButton1;  // "화물등록": new order
    QWidget* pnlBlank;              // opens the service's web site
    DateField* GDate1;              // "거래기간" start
    DateField* Gdate2;              // "거래기간" end
    PickCombo* cb_CargoList;        // "화물목록": the field searched
    QLineEdit* edSearch;            // search text
    PictureButton* AllSearchBtn;    // "전체보기": search
    PictureButton* AdvGlowButton17; // "상세보기": narrow to the current cell
    PictureButton* ETCCop_Btn;      // "화물복사": copy the order
    PictureButton* RepeatBtn;       // "반복등록": register the order again on other days
    PictureButton* ImportBtn;       // "엑셀 가져오기": register orders from a spreadsheet
    PictureButton* EditBtn;         // "수정": edit the order
    PictureButton* DelBtn;          // "화물취소": the selected orders back to "대기중"
    PictureButton* AdvGlowButton2;  // "화물삭제": delete the selected orders
    PictureButton* SlipBtn;         // "운송장": prints or saves the current order's slip
    PaperCommandMenu* SlipMenu;     // its "인쇄" and "PDF 저장"
    QLabel* lb_View;                // the clicked cell, title + " : " + text
    QLabel* lb_Refresh;             // when the states were last read, or that it failed
    PictureButton* Button1;         // "주선사화물정보검색" (hidden)
    PictureButton* Button2;         // "주선사공차정보배차" (hidden)
    QWidget* AdvPanel2;             // right-hand group of the bar
    QLabel* cnt;                    // "건수(n)": rows in the list
    PictureButton* EnvBtn;          // "환경설정": the list's columns (KeptColumns)
    PictureButton* ExcelBtn;        // "엑셀": export the list, or the selected orders
    PictureButton* CloseBtn;        // "닫기"
    Grid* GBASE;                    // the order list: several orders may be selected
    OrderListModel* Orders;         // the orders GBASE shows
    KeptColumns* Columns;           // the user's arrangement of GBASE's columns
    QTimer* Timer1;                 // 1000 ms: flashes "배차중" cells
    QTimer* StateTimer;             // every StateSeconds: reads the listed orders' states
    DesktopNotices* Notices;        // says on the desktop which orders turned "배차중"
    QMenu* OrderMenu;               // menu "화물": the commands of the bar
    QAction* q1;                    // menu "배차일지"
    QAction* StatisticsAction;      // menu "통계"
    QAction* N6;                    // menu "결재정보" > "전자세금계산서"
    QAction* N7;                    // menu "결재정보" > "결재현황"
    QAction* N5;                    // menu "내정보" > "비밀번호변경"
    QAction* N3;                    // menu "공지사항"

    void FormShow();
    // What the window does once the user has logged in: title, date range, first search.
    void ShowOrders();
    bool FormCloseQuery();
    void ComposeTitle();
    void SearchCargo(const QString& shipperCode, const QString& narrowField,
                     const QString& narrowValue);
    void AllSearchBtnClick();
    void AdvGlowButton17Click();
    void GBASEClick();
    void Timer1Timer();
    // Brings the state cells up to the store, and tells of the orders that turned "배차중".
    void StateTimerTimer();
    // A notice was clicked: the window comes forward with its order selected.
    void NoticesClicked(const QString& tag);
    void AdvGlowButton1Click();
    void EditBtnClick();
    void ETCCop_BtnClick();
    void RepeatBtnClick();
    void ImportBtnClick();
    void DelBtnClick();
    void AdvGlowButton2Click();
    // "운송장": offers printing and saving the current order's slip.
    void SlipBtnClick();
    void ExcelBtnClick();
    void pnlBlankClick();
    void q1Click();
    void N3Click();
    void N5Click();
    void N6Click();
    void N7Click();
    void Button1Click();
    void Button2Click();
    // Shows Button1 and Button2 to forwarder staff.
    void ShowForwarderCommands();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildTopBar();
    void buildGrid();
    void buildMenu();
    // The commands that act on an order are offered while the list has one.
    void enableOrderCommands();
    // The states were read now (by a search or StateTimer): says when, and starts the wait for
    // the next reading.
    void statesRead();
    void noticeTurnedOrders(const std::vector<int>& rows);
    // The number of the current order; 0 for none.
    qint64 currentNumber() const;
    void showNoticeBoard();
    void openEntryDialog(const QString& mode);
    // Makes the listed order with this number current, on `column`, and scrolls it into view;
    // false when it is not listed.
    bool selectOrder(qint64 number, int column);
    // The row a command acts on: the current one, the first when none was chosen.
    int currentListRow() const;
    // The order of that row as stored now; none, after saying so and searching again, when
    // another workstation has deleted it since the list was read.
    std::optional<CargoOrder> currentOrderAsStored();
    // Cancels or deletes the selected orders after one confirmation, in one unit of work; the
    // rows leave the list only when the store did it (or another workstation had deleted the
    // order), and the orders refused are listed.
    void withdrawSelectedOrders(bool cancel);

    // The menu's command for each button of the bar, shown while the button is.
    std::vector<std::pair<PictureButton*, QAction*>> commandActions_;
    bool shown_ = false;
    bool searching_ = false;
    std::unique_ptr<OrderSearchBar> bar_;
    ListedOrderStates* states_;
};
