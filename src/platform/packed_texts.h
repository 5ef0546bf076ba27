#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

// The texts of one row in one buffer, each ending where `ends_` says. Lists hold hundreds of
// thousands of rows: one allocation for a row's texts instead of one for each keeps the memory
// and the time of a fill down. Rows read from the store are written by PackedTextsWriter
// straight into the buffer, without a text of their own per value.
class PackedTexts {
public:
    PackedTexts() = default;
    explicit PackedTexts(const QStringList& texts);

    qsizetype size() const { return static_cast<qsizetype>(ends_.size()); }
    // The i-th text; empty past the end.
    QString at(qsizetype i) const { return view(i).toString(); }
    QStringView view(qsizetype i) const;
    QStringList toList() const;
    // Sets the i-th text, adding empty ones before it where the row is shorter.
    void set(qsizetype i, const QString& value);
    void append(QStringView value);

private:
    friend class PackedTextsWriter;

    QString text_;
    std::vector<quint32> ends_;
};

// Writes rows of packed texts one after another through one buffer that keeps its room between
// rows; each row is handed over in allocations of its exact size.
class PackedTextsWriter {
public:
    // Appends the next text of the row: `write` appends it to the QString it is given.
    template <typename Write> void add(Write&& write) {
        write(text_);
        ends_.push_back(static_cast<quint32>(text_.size()));
    }
    // The row written since the last take; the next row starts empty.
    PackedTexts take();

private:
    QString text_;
    std::vector<quint32> ends_;
};
