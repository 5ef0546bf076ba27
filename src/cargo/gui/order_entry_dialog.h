#pragma once

#include "cargo/cargo_order.h"
#include "cargo/order_saving.h"

#include <QDialog>
#include <QList>

class CurrencyEdit;
class DateField;
class PickCombo;
class PictureButton;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

// The cargo order entry dialog: registers a new order ("신규"), edits one ("수정") or registers
// a copy of one ("복사"). Set OpenMode (and OrderNum) before running it modally. Edit and copy
// read the order from the store when the dialog opens; an order that is not "대기중" is shown
// for edit without a way to change it.
class TFrmSH_CARGO_POPUP : public QDialog {
    Q_OBJECT

public:
    // Escape or the window's close: entries typed and not saved are closed only when the user
    // says so.
    void reject() override;

    explicit TFrmSH_CARGO_POPUP(QWidget* parent = nullptr);

    // Inputs.
    QString OpenMode;
    qint64 OrderNum = 0;
    // Result: the number of the order saved last (edited, copied or new); 0 when none was.
    qint64 SavedNumber = 0;

    QLineEdit* CU_NAME;
    QLineEdit* WSD_LoadArea_Tel;
    QLineEdit* WSD_LoadArea;
    QLineEdit* WSD_LoadArea2;
    QLineEdit* WSD_QuitArea;
    QLineEdit* WSD_QuitArea2;
    QLineEdit* WSD_BIGO;
    CurrencyEdit* WSD_AMT;
    PickCombo* WSD_AccType;
    PickCombo* WSD_Quit_Gubun; // "도착" drop-down
    PickCombo* WSD_TonQty;
    PickCombo* WSD_CARType;
    CurrencyEdit* WSD_CNT;     // "대 수" (hidden)
    CurrencyEdit* WSD_Weight;  // "화물중량" (hidden)
    QRadioButton* WSD_Gubun11; // "독차"
    QRadioButton* WSD_Gubun12; // "혼적"
    QLabel* lbWSD_Width;       // "길이" label
    PickCombo* WSD_Width;
    QList<QRadioButton*> WSD_Gubun2;      // 긴급, 왕복, 예약
    QList<QRadioButton*> WSD_Load_Method; // 지게차 … 컨베이어
    QList<QRadioButton*> WSD_Load_Gubun;  // 지금, 오늘, 내일
    DateField* DateEdit1;                 // loading date
    PickCombo* WSD_Load_Time2;            // loading "오전"/"오후"
    PickCombo* WSD_Load_Time3;            // loading hour "1시" … "12시"
    QCheckBox* WSD_Load_Min;              // loading "30분"
    QList<QRadioButton*> WSD_Quit_Method; // 지게차 … 크레인
    QList<QRadioButton*> WSD_Quit_Gubun2; // 당착, 내일, 월착
    DateField* DateEdit2;                 // unloading date
    PickCombo* WSD_Quit_Time2;            // unloading "오전"/"오후"
    PickCombo* WSD_Quit_Time3;            // unloading hour
    QCheckBox* WSD_Quit_Min;              // unloading "30분"
    PictureButton* SaveBtn;               // "화물등록 저장"
    PictureButton* INITBtn;               // "초기화"
    QLabel* lbReadOnly;                   // why an order opened for edit cannot be changed

    void FormShow();
    void INITBtnClick();
    void LoadCargo(qint64 orderNum);
    void SaveCargo(const QString& shipperCode);
    void WSD_Gubun11Click();
    void WSD_Quit_GubunValueChange();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void layOut();
    // Reads the code lists and, for edit and copy, the order; throws Failure.
    void prepare();
    // Says why the dialog cannot open, and closes it.
    void closeUnprepared(const QString& cause, const QString& details);
    void showOrder(const CargoOrder& order);
    // Shows the order read from the store: for edit, changeable only while it is "대기중".
    void showStoredOrder(const CargoOrder& order);
    // Every entry control changeable and the save button shown, or neither, with the reason.
    void setChangeable(bool changeable, const QString& reason = QString());
    // The order as the fields hold it (the columns a save writes from the form).
    CargoOrder enteredOrder() const;
    // The control of a column that a check names; none for an empty name.
    QWidget* controlOf(const QString& column) const;

    // The order as read from the store when the dialog opened (or reloaded): what an edit's save
    // must still find stored.
    CargoOrder read_;
    // The key of the attempt at saving the entries, until a save of them succeeds.
    QString saveKey_ = NewSaveKey();
    bool saving_ = false;
    // The form was reset by a save and not changed since.
    bool justReset_ = false;
    // An entry was changed since the dialog filled its fields or was last reset.
    bool entriesTyped_ = false;
};
