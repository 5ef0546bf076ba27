#pragma once

#include "cargo/cargo_order.h"

#include <span>

// What a desktop notice says of orders that turned "배차중" at one look at their states: a
// title, and one line of plain text per order with its number, places and schedule, at most
// kListedLines of them and then how many more there are.
struct OrderNotice {
    static constexpr int kListedLines = 5;

    QString summary;
    QString body;
};

OrderNotice DispatchingNotice(std::span<const CargoOrder> orders);
