#pragma once

#include "dispatch/billing_clients.h"
#include "dispatch/dispatch_entry.h"

#include <QDateTime>
#include <QFrame>
#include <functional>
#include <optional>

class CurrencyEdit;
class Grid;
class PictureButton;
class QLabel;
class QLCDNumber;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTimer;

// The truck the dispatch entry is made for, as the truck list's current row shows it.
struct DispatchTruck {
    QString TRECODE;
    QString ownerCode;        // CLCODE
    QString carNumber;        // CLCAR_NUMBER
    QString tonnage;          // the tonnage cell as the list displays it
    bool responsible = false; // RESPON_YN
    QString ownerName;        // CLNAME
    QString orderNumber;      // SHCODE: the order it was posted from (empty: none)
    QString insuranceEnd;     // the owner's load insurance end, "YYYY-MM-DD" (empty: none known)
};

// The dispatch entry panel of the forwarder truck window ("배차/화물정보 입력"): floating over
// the window, hidden until "공차배차확정" or "책임배차확정" opens it for the truck list's current
// row, closed by "닫기", by a written dispatch or after 30 minutes. Its caption names the truck,
// since the panel covers the list and the dispatch goes to that truck whatever row is clicked
// meanwhile; RESPON_YN comes from that truck too.
class DispatchEntryPanel : public QFrame {
    Q_OBJECT

public:
    // The truck list's current row; none while the list is empty.
    using TruckSource = std::function<std::optional<DispatchTruck>()>;

    // `parent` is the truck window: the panel floats over it and F5 there presses
    // "책임배차확정".
    explicit DispatchEntryPanel(QWidget* parent = nullptr);

    TruckSource CurrentTruck;
    // Dispatches written since the truck window was last shown; numbers the keys of one second.
    qint32 DispatchCounter = 0;
    // The truck the panel was last opened for.
    DispatchTruck Truck;
    QDateTime OpenedAt;
    // The unloading place of the truck's order, stored by the simple tab.
    QString OrderEndPlace;
    // The CLCODE of the billing customer "검색" or "추가" picked (empty: none picked).
    QString BillingCode;

    QLabel* Caption;               // "배차/화물정보 입력" and the truck
    QLabel* lbStatus;              // the reminder to agree with the owner first
    QLabel* Label55;               // "* 표시 항목만 필수입력후 배차가능합니다."
    QLabel* lbNotice;              // says when a text was cut to its column's length
    QLCDNumber* VrCounter1;        // seconds left
    PictureButton* SaveBtn;        // "차주전송"
    PictureButton* AdvGlowButton5; // "닫기"
    QTabWidget* PControl;          // "간편배차" (0), "상세배차" (1)
    QTimer* Timer1;                // the one-second countdown

    // "간편배차"
    QRadioButton* ACC_TYPE2_002;
    QRadioButton* ACC_TYPE2_001;
    CurrencyEdit* TRANS_AMT2;
    CurrencyEdit* COMM_AMT2;
    QPlainTextEdit* TRANS_INFO2;
    QLineEdit* CUST_NAME2;
    QLineEdit* START_PIC_TITLE;
    QLineEdit* START_PIC_NAME;
    QLineEdit* START_PIC_TEL;
    QLineEdit* START_PIC_ADDRESS;
    CurrencyEdit* Cargo_weight1;
    QLineEdit* CLCAR_TON1;
    Grid* TRANS_ADDR_INFO2; // recent companies
    Grid* TRANS_INFOGrid2;  // recent cargo texts

    // "상세배차"
    QLineEdit* Sel_CLName;         // the billing customer ("*거래처명(청구)")
    QPushButton* BillingSearchBtn; // its "검색"
    QPushButton* BillingAddBtn;    // its "추가"
    QRadioButton* ACC_TYPE1_002;
    QRadioButton* ACC_TYPE1_001;
    CurrencyEdit* TRANS_AMT;
    CurrencyEdit* COMM_AMT;
    QPlainTextEdit* TRANS_INFO;
    QLineEdit* CUST_NAME;
    QLineEdit* CAR_NO;
    QLineEdit* CLSANGHO1;
    QLineEdit* CLSAWON1;
    QLineEdit* CLSATEL1;
    QLineEdit* CLADDRESS1;
    QLineEdit* CLSANGHO2;
    QLineEdit* CLSAWON2;
    QLineEdit* CLSATEL2;
    QLineEdit* CLADDRESS2;
    CurrencyEdit* Cargo_weight2;
    QLineEdit* CLCAR_TON2;
    Grid* TRANS_ADDR_INFO; // recent companies
    Grid* TRANS_INFOGrid;  // recent cargo texts

    static inline const QString DiscardQuestion =
        QStringLiteral("입력한 배차정보를 저장하지 않고 닫으시겠습니까?");

    // The caption for `truck`: car number, owner and tonnage.
    static QString CaptionFor(const DispatchTruck& truck);

    // "공차배차확정" and "책임배차확정": the panel for the current row when the command matches
    // its kind, else the command's message; RESPON_YN then comes from that truck. A truck whose
    // load insurance has expired opens it only when the user confirms the dispatch.
    void TRANS_btn2Click();
    void DelBtnClick();
    void PressDispatch(bool responsibilityCommand);
    // Prepares the fields for `truck` (the stored order it was posted from fills the places,
    // the cargo text and the charge of both tabs), fills the recent lists and starts the
    // countdown.
    void OpenDispatchEntry(const DispatchTruck& truck);
    // "차주전송": true when the dispatch was written (the panel is then hidden).
    bool SaveDispatch();
    void AdvGlowButton5Click();
    // "검색" of the billing customer: the customers whose name contains the typed text; the one
    // chosen fills the field, its code and the ordering party (CUST_NAME).
    void BillingSearchBtnClick();
    // "추가": registers the typed name as a new customer after asking, and picks it; a name
    // already registered is said so (and picked when it is one customer).
    void BillingAddBtnClick();
    // Escape: closes the panel, after asking when anything was typed into it.
    void EscapePressed();
    // Anything typed or picked into a field since the panel was opened (and filled).
    bool HasTypedEntry() const;
    // One second of the countdown.
    void Timer1Timer();
    // Hides the panel and stops the countdown.
    void ClosePanel();

signals:
    // A dispatch was written: the window searches the trucks and the history again.
    void dispatched();

protected:
    void hideEvent(QHideEvent* event) override;
    // Tab and Shift+Tab stay among the panel's own fields while it floats over the window.
    bool focusNextPrevChild(bool next) override;

private:
    // The control of the simple or the detailed tab for a field a check named.
    QWidget* controlFor(DispatchField field, bool detailed) const;
    QWidget* buildSimpleTab();
    QWidget* buildDetailedTab();
    void fillRecentLists();
    void pickBilling(const BillingClient& client);
    // The fields of the order `number` (of a truck's SHCODE); none for a gone order.
    void fillFromOrder(const QString& number);
    // Every field's text, to tell what was typed since the opening.
    QStringList entryTexts() const;
    void copyCompany(Grid* list, int row, bool detailed);
    void copyCargo(Grid* list, int row, bool detailed);
    // Holds the field to `length` characters, whatever is typed or pasted, and says so in
    // lbNotice when it cuts.
    void limitLength(QLineEdit* field, int length);
    void limitLength(QPlainTextEdit* field, int length);
    void noticeCut(const QWidget* field, int length);

    QStringList openedTexts_; // entryTexts() when the panel was opened
};
