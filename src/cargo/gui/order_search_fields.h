#pragma once

#include "cargo/order_store.h"
#include "ui/list_fill.h"

#include <QString>
#include <optional>

class DateField;
class Grid;
class ListedOrdersModel;
class PickCombo;
class PictureButton;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QWidget;

// The order lists' search field choice: captions with the column each searches ("전체": none).
void FillOrderSearchFields(PickCombo& combo);

// The search bar of the two order windows (the order list and the journal): "거래기간" from and
// to, "화물목록" with its search text, "전체보기" and "상세보기", and the count "건수(n)", which
// the window places itself.
class OrderSearchBar {
public:
    explicit OrderSearchBar(QWidget* parent);

    // The range from `from` to today, the first search field, the focus on the search text.
    void reset(const QDate& from, const QDate& today);
    // Lays the search controls out in a row, from "거래기간" to "상세보기".
    void addTo(QHBoxLayout& row) const;
    // The logged-in shipper's search the bar asks for, narrowed when both are given.
    OrderSearch search(const QString& narrowField = {}, const QString& narrowValue = {}) const;
    // "상세보기": the search narrowed to the stored value of the current cell's field; none,
    // after saying so, when the list is empty.
    std::optional<OrderSearch> narrowedSearch(const Grid& grid,
                                              const ListedOrdersModel& model) const;
    void showCount(int rows) const;

    DateField* const GDate1;
    DateField* const Gdate2;
    PickCombo* const cb_CargoList;
    QLineEdit* const edSearch;
    PictureButton* const AllSearchBtn;
    PictureButton* const AdvGlowButton17;
    QLabel* const cnt;

private:
    QLabel* const period_;
    QLabel* const list_;
    QLabel* const to_;
};

// Fills a list model from a store's search (`search` hands each row it reads to the function it
// is given): the rows show as they are read, a failure leaves those read so far, and the bar
// counts them.
template <typename Model, typename Search>
void FillOrderList(QWidget* owner, Model& model, const OrderSearchBar& bar, Search&& search) {
    ListFill fill(owner);
    model.startFill();
    try {
        search([&](auto&& row) {
            model.append(std::move(row));
            fill.added();
        });
    } catch (...) {
        model.finishFill();
        bar.showCount(model.rowCount());
        throw;
    }
    model.finishFill();
    bar.showCount(model.rowCount());
}
