/*
 * Three fillers share one routine and differ only in the field that sorts the rows and in whether
 * the display text is also the value.
 */
#include "core/gui/code_combos.h"

#include "ui/pick_combo.h"

namespace {

void Fill(Query& query, PickCombo& combo, const CodeComboRequest& request, const QString& sortField,
          bool valueIsDisplay) {
    combo.clearEntries();
    if (request.firstEntry == QStringLiteral("전체"))
        combo.addEntry(request.firstEntry, request.firstEntry);
    else if (request.firstEntry == QStringLiteral("공백"))
        combo.addEntry(QString(), QString());
    // The range is evaluated once, before the loop body runs, so a read that throws leaves the
    // combo without any table rows.
    for (const CodeEntry& entry : ReadCodeEntries(query, request, sortField, valueIsDisplay))
        combo.addEntry(entry.item, entry.value);
    // Index -1 means no selection, for a list with neither first entry nor rows.
    combo.setCurrentIndex(combo.count() > 0 ? 0 : -1);
}

} // namespace

void FillCodeCombo(Query& query, PickCombo& combo, const CodeComboRequest& request) {
    Fill(query, combo, request, request.displayField, false);
}

void FillCodeComboOrdered(Query& query, PickCombo& combo, const CodeComboRequest& request) {
    Fill(query, combo, request, request.orderField, false);
}

void FillNameCombo(Query& query, PickCombo& combo, const CodeComboRequest& request) {
    Fill(query, combo, request, request.orderField, true);
}
