#pragma once

#include <QComboBox>
#include <QStringList>

// A drop-down list with two parallel lists: the items the user sees and the values the program
// reads back for the chosen entry. Screen readers know it by its label (its accessible name or
// its buddy label), and read its chosen entry as its text.
class PickCombo : public QComboBox {
    Q_OBJECT

public:
    explicit PickCombo(QWidget* parent = nullptr);

    void clearEntries();
    void addEntry(const QString& item, const QString& value);
    QStringList items() const;
    QStringList values() const;

    // The value of the chosen entry; empty when nothing is chosen.
    QString currentValue() const;
    // Chooses the first entry whose value equals `value`; false (and no change) when none does.
    bool selectValue(const QString& value);
};
