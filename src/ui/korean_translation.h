#pragma once

class QApplication;

// Loads Qt's own Korean texts (the boxes' "확인"/"취소", context menus, the calendar pop-up) from
// the system's Qt translations and makes Korean the default locale. False when the translations
// are not installed; the program then goes on with Qt's English texts.
bool InstallKoreanTranslation(QApplication& application);
