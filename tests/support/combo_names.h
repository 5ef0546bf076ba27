#pragma once

#include <QAccessible>
#include <QComboBox>
#include <QMap>
#include <QStringList>
#include <QWidget>
#include <string>

// The drop-down lists of a window that a screen reader could not tell apart: one named by its
// chosen entry rather than by its label, one without a name, or two of one name in one panel.
// Each as "objectName: name", joined by "; ".
inline std::string ComboNameFaults(const QWidget& window) {
    QStringList faults;
    QMap<const QObject*, QStringList> namesInPanel;
    for (QComboBox* combo : window.findChildren<QComboBox*>()) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(combo);
        const QString name = accessible ? accessible->text(QAccessible::Name) : QString();
        const QString fault = combo->objectName() + QStringLiteral(": ") + name;
        QStringList& siblings = namesInPanel[combo->parent()];
        if (name.trimmed().isEmpty() || (name == combo->currentText() && combo->count() > 0) ||
            siblings.contains(name))
            faults.append(fault);
        siblings.append(name);
    }
    return faults.join(QStringLiteral("; ")).toStdString();
}
