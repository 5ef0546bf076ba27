#pragma once

#include "dispatch/gui/dispatch_entry_panel.h"
#include "dispatch/truck_search.h"
#include "layout/gui/layout_list_model.h"

#include <optional>

// The truck list of the truck window (GBASE): the layout's columns (layout "153") over the
// listed trucks, each with its record's own values whatever the layout shows.
class TruckListModel : public LayoutListModel<TruckRow> {
public:
    using LayoutListModel::LayoutListModel;

    // The truck of a row as the dispatch entry takes it; none outside the list.
    std::optional<DispatchTruck> truck(int row) const;
    // The row of a truck record; -1 when it is not listed.
    int rowOf(const QString& trecode) const;
};
