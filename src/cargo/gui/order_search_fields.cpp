#include "cargo/gui/order_search_fields.h"

#include "cargo/gui/order_list_model.h"
#include "core/session_context.h"
#include "platform/messages.h"
#include "ui/date_field.h"
#include "ui/form_controls.h"
#include "ui/grid.h"
#include "ui/pick_combo.h"
#include "ui/picture_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <algorithm>
#include <utility>

void FillOrderSearchFields(PickCombo& combo) {
    const std::pair<const char*, const char*> fields[] = {{"전체", ""},
                                                          {"상차일자", "WSD_DATE"},
                                                          {"발주처", "CU_NAME"},
                                                          {"상차지", "WSD_LOADAREA"},
                                                          {"하차지", "WSD_QUITAREA"},
                                                          {"화물정보", "WSD_BIGO"},
                                                          {"주선사상호   ", "SU_NAME"},
                                                          {"주선사전화   ", "SU_TEL"}};
    combo.clearEntries();
    for (const auto& [caption, field] : fields)
        combo.addEntry(QString::fromUtf8(caption), QString::fromLatin1(field));
}

OrderSearchBar::OrderSearchBar(QWidget* parent)
    : GDate1(new DateField(parent)), Gdate2(new DateField(parent)),
      cb_CargoList(new PickCombo(parent)), edSearch(new QLineEdit(parent)),
      AllSearchBtn(CommandButton(parent, QStringLiteral("전체보기"))),
      AdvGlowButton17(CommandButton(parent, QStringLiteral("상세보기"))),
      cnt(new QLabel(QStringLiteral("건수()"), parent)),
      period_(BarLabel(parent, QStringLiteral("거래기간"), GDate1)),
      list_(BarLabel(parent, QStringLiteral("화물목록"), cb_CargoList)),
      to_(new QLabel(QStringLiteral("~"), parent)) {
    Gdate2->setAccessibleName(QStringLiteral("거래기간 끝"));
    FillOrderSearchFields(*cb_CargoList);
    edSearch->setMinimumWidth(120);
    edSearch->setAccessibleName(QStringLiteral("검색어"));
    cnt->setMinimumWidth(90);
}

void OrderSearchBar::reset(const QDate& from, const QDate& today) {
    GDate1->setDate(from);
    Gdate2->setDate(today);
    cb_CargoList->setCurrentIndex(0);
    edSearch->setFocus();
}

void OrderSearchBar::addTo(QHBoxLayout& row) const {
    for (QWidget* widget :
         {static_cast<QWidget*>(period_), static_cast<QWidget*>(GDate1), static_cast<QWidget*>(to_),
          static_cast<QWidget*>(Gdate2), static_cast<QWidget*>(list_),
          static_cast<QWidget*>(cb_CargoList), static_cast<QWidget*>(edSearch),
          static_cast<QWidget*>(AllSearchBtn), static_cast<QWidget*>(AdvGlowButton17)})
        row.addWidget(widget);
}

OrderSearch OrderSearchBar::search(const QString& narrowField, const QString& narrowValue) const {
    OrderSearch search;
    search.shipperCode = SessionContext::instance().CustomerCode;
    search.dateFrom = GDate1->dateText();
    search.dateTo = Gdate2->dateText();
    search.searchField = cb_CargoList->currentValue();
    search.searchText = edSearch->text();
    search.narrowField = narrowField;
    search.narrowValue = narrowValue;
    return search;
}

std::optional<OrderSearch> OrderSearchBar::narrowedSearch(const Grid& grid,
                                                          const ListedOrdersModel& model) const {
    if (model.rowCount() == 0) {
        Messages::instance().information(QStringLiteral("검색할 데이타가 없습니다."));
        return std::nullopt;
    }
    const int row = std::max(0, grid.currentRow());
    const int column = std::max(0, grid.currentColumn());
    return search(model.columnField(column), model.fieldValue(row, column));
}

void OrderSearchBar::showCount(int rows) const {
    // The count follows the rows in the list, without a second pass over the table.
    cnt->setText(QStringLiteral("건수(") + QLocale(QLocale::English).toString(rows) + u')');
}
