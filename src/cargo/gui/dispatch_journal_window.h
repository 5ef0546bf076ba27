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

    DateField* GDate1;
    DateField* Gdate2;
    PickCombo* cb_CargoList;
    QLineEdit* edSearch;
    PictureButton* AllSearchBtn;
    PictureButton* AdvGlowButton17;
    QLabel* cnt;
    PictureButton* EnvBtn;
    PictureButton* ExcelBtn;
    PictureButton* CloseBtn;
    Grid* GBASE;

    void FormShow();

protected:
    void showEvent(QShowEvent* event) override;
};
