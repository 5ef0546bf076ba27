#include "ui/pick_combo.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <algorithm>
#include <mutex>

namespace {

// How a drop-down list shows on the accessibility bus: named by its label (its accessible name,
// or the text of the label whose buddy it is), with the chosen entry as its read-only text and
// the entries as its child list. Qt's own names a list by its chosen entry on Linux, so that
// the lists of a panel all read "전체" and none says what it chooses.
class LabelledComboAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit LabelledComboAccessible(QComboBox* combo)
        : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value)
            return entry();
        const QString own = QAccessibleWidget::text(kind);
        return kind == QAccessible::Name && own.isEmpty() ? entry() : own;
    }

    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(combo()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && child->object() == combo()->view() ? 0 : -1;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString& action) override {
        if (action != showMenuAction() && action != pressAction())
            return;
        if (combo()->view()->isVisible())
            combo()->hidePopup();
        else
            combo()->showPopup();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    // The chosen entry as a line of text that cannot be selected or edited.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override {
        return entry().mid(start, std::max(0, end - start));
    }
    int characterCount() const override { return static_cast<int>(entry().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = offset;
        return {};
    }

private:
    QComboBox* combo() const { return static_cast<QComboBox*>(widget()); }
    QString entry() const { return combo()->currentText(); }
};

QAccessibleInterface* LabelledCombos(const QString& className, QObject* object) {
    if (className != QLatin1String("PickCombo") || !object->isWidgetType())
        return nullptr;
    return new LabelledComboAccessible(static_cast<QComboBox*>(object));
}

} // namespace

PickCombo::PickCombo(QWidget* parent) : QComboBox(parent) {
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(LabelledCombos); });
}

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
