// List sort benchmark: the order list's model of 100,000 orders, shown in the main window's
// grid with a few orders selected, sorted by a click's worth of work on each kind of column
// (numbers, days, states, amounts, times, texts), ascending and descending. Each figure is the
// median of five sorts; the target is 300 ms.
#include "bench_support.h"
#include "cargo/gui/order_list_model.h"
#include "ui/grid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

namespace {

constexpr int kRows = 100000;
constexpr int kRuns = 5;

// Orders of one month in the shapes the lists hold: places and forwarders from short lists,
// states mostly waiting, amounts and times spread.
void Fill(OrderListModel& model) {
    std::mt19937 random(13);
    const QStringList places = {"서울 강서구", "부산 강서구", "인천 남동구", "대구 달서구",
                                "광주 광산구", "경기 화성시", "경기 평택시", "충남 천안시"};
    const QStringList states = {"대기중", "대기중", "대기중", "배차중", "운행중"};
    model.startFill();
    for (int i = 0; i < kRows; ++i) {
        ListedOrder order;
        order.number = 1000000 + i;
        order.date = QDate(2026, 12, 1).addDays(static_cast<int>(random() % 31));
        order.charge = 10000.0 * static_cast<double>(random() % 200);
        order.count = 1;
        order.weight = static_cast<double>(random() % 25);
        QStringList texts;
        for (int which = 0; which < ListedOrder::TextCount; ++which)
            texts.append(QString());
        texts[ListedOrder::LoadArea] = places[static_cast<qsizetype>(random() % places.size())];
        texts[ListedOrder::QuitArea] = places[static_cast<qsizetype>(random() % places.size())];
        texts[ListedOrder::LoadWaypoint] = QStringLiteral("경유%1").arg(random() % 50);
        texts[ListedOrder::ShipperName] = QStringLiteral("한빛물산");
        order.texts = PackedTexts(texts);
        order.setState(states[static_cast<qsizetype>(random() % states.size())]);
        order.setForwarder(QStringLiteral("대한주선"), QStringLiteral("02-555-0101"),
                           order.date.toString(Qt::ISODate) +
                               QStringLiteral(" %1:%2:00")
                                   .arg(random() % 24, 2, 10, QLatin1Char('0'))
                                   .arg(random() % 60, 2, 10, QLatin1Char('0')));
        model.append(std::move(order));
    }
    model.finishFill();
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    OrderListModel model;
    Fill(model);
    Grid grid;
    grid.resize(1366, 700);
    grid.setListModel(&model);
    grid.setMultiSelect(true);
    grid.show();
    QApplication::processEvents();
    // A current order and a few more selected, which the sort carries along.
    grid.setCurrentCell(50000, 7);
    for (int row : {10, 5000, 99999})
        grid.selectionModel()->select(model.index(row, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QApplication::processEvents();

    const struct {
        const char* name;
        OrderListModel::Column column;
    } columns[] = {
        {"number", OrderListModel::Number},
        {"date", OrderListModel::Date},
        {"state", OrderListModel::State},
        {"charge", OrderListModel::Charge},
        {"select time", OrderListModel::SelectTime},
        {"load place", OrderListModel::LoadPlace},
    };
    for (const auto& column : columns) {
        for (Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            std::vector<double> times;
            for (int run = 0; run < kRuns; ++run) {
                // From the order the list came in, each time.
                grid.sortBy(OrderListModel::Number, Qt::AscendingOrder);
                QElapsedTimer timer;
                timer.start();
                grid.sortBy(column.column, order);
                QApplication::processEvents();
                times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
            }
            std::sort(times.begin(), times.end());
            Bench::Figure(QStringLiteral("list sort 100,000 by %1 %2 ms")
                              .arg(QString::fromLatin1(column.name),
                                   order == Qt::AscendingOrder ? QStringLiteral("ascending")
                                                               : QStringLiteral("descending")),
                          times[kRuns / 2], Bench::Bound::AtMost, 300);
        }
    }
    std::printf("list sort: selected rows %zu, current order %lld\n", grid.selectedRows().size(),
                static_cast<long long>(model.row(grid.currentRow()).number));
    return Bench::ExitStatus();
}
