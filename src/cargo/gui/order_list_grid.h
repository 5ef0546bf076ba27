#pragma once

#include "cargo/order_list.h"

class Grid;

// Gives the grid the columns of the order list: each shows, or joins, the values its row keeps
// of the listed order.
void AddOrderListColumns(Grid& grid, const OrderList& list);

// The listed order of a grid row filled by the list.
CargoOrder ListedOrderOfRow(const Grid& grid, const OrderList& list, int row);
