#include "ui/pick_combo.h"

PickCombo::PickCombo(QWidget* parent) : QComboBox(parent) {}

void PickCombo::clearEntries() {
    clear();
}

void PickCombo::addEntry(const QString& item, const QString& value) {
    addItem(item, value);
}

QStringList PickCombo::items() const {
    QStringList list;
    for (int i = 0; i < count(); ++i)
        list.append(itemText(i));
    return list;
}

QStringList PickCombo::values() const {
    QStringList list;
    for (int i = 0; i < count(); ++i)
        list.append(itemData(i).toString());
    return list;
}

QString PickCombo::currentValue() const {
    return currentIndex() < 0 ? QString() : currentData().toString();
}

bool PickCombo::selectValue(const QString& value) {
    for (int i = 0; i < count(); ++i) {
        if (itemData(i).toString() == value) {
            setCurrentIndex(i);
            return true;
        }
    }
    return false;
}
