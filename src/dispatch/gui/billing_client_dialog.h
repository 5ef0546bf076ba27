#pragma once

#include "dispatch/billing_clients.h"

#include <QDialog>
#include <optional>

class Grid;
class PictureButton;
class QLineEdit;

// "거래처 검색": the customers of CLIENT whose name contains the search text, for the billing
// customer of the detailed dispatch tab. Set Filter, run it, read Picked.
class BillingClientDialog : public QDialog {
    Q_OBJECT

public:
    explicit BillingClientDialog(QWidget* parent = nullptr);

    QString Filter;                      // the text searched first
    std::optional<BillingClient> Picked; // the customer chosen; none when closed without

    QLineEdit* edSearch;
    PictureButton* SearchBtn; // "검색"
    Grid* GClient;            // code, name, telephone
    PictureButton* SelectBtn; // "선택"
    PictureButton* CloseBtn;  // "닫기"

    void Search();
    // The current row's customer becomes Picked and the dialog closes; nothing without rows.
    void SelectBtnClick();

protected:
    void showEvent(QShowEvent* event) override;
};
