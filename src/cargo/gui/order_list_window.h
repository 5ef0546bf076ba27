#pragma once

#include <QMainWindow>
#include <QStringList>

class DateField;
class OrderStore;
class Grid;
class PickCombo;
class PictureButton;
class QAction;
class QLabel;
class QLineEdit;
class QTimer;
class QWidget;

// The client's main window: the logged-in shipper's cargo orders of a date range, with the
// commands on them. When first shown it runs the login; leaving the login without logging in
// closes it, and so ends the program.
class TFrmSH_CARGO : public QMainWindow {
    Q_OBJECT

public:
    explicit TFrmSH_CARGO(QWidget* parent = nullptr);

    // Set by the login; decides whether closing asks for confirmation.
    bool LoggedIn = false;
    // Set by the exit confirmation.
    bool CloseConfirmed = false;
    // Advanced once per timer tick; its parity picks the colours of a "배차중" cell.
    int BlinkCount = 0;
    // The field behind each grid column (for a joined column, its first field).
    QStringList ColumnFields;

    QWidget* PBASE;
    PictureButton* AdvGlowButton1;
    QWidget* pnlBlank;
    DateField* GDate1;
    DateField* Gdate2;
    PickCombo* cb_CargoList;
    QLineEdit* edSearch;
    PictureButton* AllSearchBtn;
    PictureButton* AdvGlowButton17;
    PictureButton* ETCCop_Btn;
    PictureButton* EditBtn;
    PictureButton* DelBtn;
    PictureButton* AdvGlowButton2;
    QLabel* lb_View;
    PictureButton* Button1;
    PictureButton* Button2;
    QWidget* AdvPanel2;
    QLabel* cnt;
    PictureButton* EnvBtn;
    PictureButton* ExcelBtn;
    PictureButton* CloseBtn;
    Grid* GBASE;
    QTimer* Timer1;
    QAction* q1;
    QAction* N5;
    QAction* N3;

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
    void AdvGlowButton1Click();
    void EditBtnClick();
    void ETCCop_BtnClick();
    void DelBtnClick();
    void AdvGlowButton2Click();
    void ExcelBtnClick();
    void pnlBlankClick();
    void q1Click();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildTopBar();
    void buildGrid();
    void buildMenu();
    void openEntryDialog(const QString& mode);
    // Cancels or deletes the current order after the confirmation; the row leaves the grid
    // only when the store succeeded.
    void changeCurrentOrder(void (OrderStore::*change)(const QString&));

    bool shown_ = false;
};
