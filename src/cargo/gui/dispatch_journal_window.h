#pragma once

#include <QDialog>

class DateField;
class Grid;
class PickCombo;
class PictureButton;
class QLabel;
class QLineEdit;

// The shipper's dispatch journal: its search bar and an empty grid pairing each order with
// its vehicle. Nothing in it reads or writes data; only closing does something.
class TFrmSH_CARGO_INFO : public QDialog {
    Q_OBJECT

public:
    explicit TFrmSH_CARGO_INFO(QWidget* parent = nullptr);

    DateField* GDate1;              // "거래기간" start
    DateField* Gdate2;              // "거래기간" end
    PickCombo* cb_CargoList;        // "화물목록"
    QLineEdit* edSearch;            // search text
    PictureButton* AllSearchBtn;    // "전체보기" (no action)
    PictureButton* AdvGlowButton17; // "상세보기" (no action)
    QLabel* cnt;                    // "건수()"
    PictureButton* EnvBtn;          // "환경설정" (no action)
    PictureButton* ExcelBtn;        // "엑셀" (no action)
    PictureButton* CloseBtn;        // "닫기"
    Grid* GBASE;                    // empty journal grid

    void FormShow();

protected:
    void showEvent(QShowEvent* event) override;
};
