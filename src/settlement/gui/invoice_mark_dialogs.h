#pragma once

#include <QDialog>

class DateField;
class QLabel;
class QLineEdit;
class QPushButton;

// "발행처리": the approval number and the date of the tax invoice that the selected dispatches
// are marked with. Set the inputs, run it, read TaxNo and TaxDate after an accepted run.
class TFrmTAX_ISSUE : public QDialog {
    Q_OBJECT

public:
    explicit TFrmTAX_ISSUE(const QString& what, QWidget* parent = nullptr);

    QLabel* lbWhat;        // which dispatches, for which customer
    QLineEdit* edTaxNo;    // "승인번호"
    DateField* TaxDate;    // "발행일자"
    QPushButton* OkBtn;    // "발행처리"
    QPushButton* CloseBtn; // "취소"

    QString taxNo() const;
    QString taxDate() const;
    // Refuses an empty number (the focus goes back to it), else accepts.
    void OkBtnClick();
};

// "발행취소": the reason a tax invoice mark is taken back.
class TFrmTAX_CANCEL : public QDialog {
    Q_OBJECT

public:
    explicit TFrmTAX_CANCEL(const QString& what, QWidget* parent = nullptr);

    QLabel* lbWhat;
    QLineEdit* edReason;   // "취소사유"
    QPushButton* OkBtn;    // "발행취소"
    QPushButton* CloseBtn; // "취소"

    QString reason() const;
    void OkBtnClick();
};
