#include "cargo/gui/order_search_fields.h"

#include "ui/pick_combo.h"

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
