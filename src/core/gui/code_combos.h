#pragma once

#include "core/code_tables.h"

class PickCombo;
class Query;

// Fillers of pick lists from a code table. Each clears the combo, adds the first entry
// ("전체" as item and value, "공백" as an empty item and value, anything else nothing), lists
// the rows and selects index 0. A failing query raises Failure with the combo holding at most
// the first entry.

// Items: display field; values: value field; sorted by the display field.
void FillCodeCombo(Query& query, PickCombo& combo, const CodeComboRequest& request);
// Items: display field; values: value field; sorted by the order field.
void FillCodeComboOrdered(Query& query, PickCombo& combo, const CodeComboRequest& request);
// Items and values: the display field; sorted by the order field.
void FillNameCombo(Query& query, PickCombo& combo, const CodeComboRequest& request);
