#pragma once

class PickCombo;

// The order lists' search field choice: captions with the column each searches ("전체": none).
void FillOrderSearchFields(PickCombo& combo);
