/*
 * Lays a row's texts end to end in one string and records where each ends, so a text runs from the
 * previous end to its own. Appending extends both members, while replacing a text moves the ends
 * after it. The writer fills the same layout and hands each row over as a copy.
 */
#include "platform/packed_texts.h"

PackedTexts::PackedTexts(const QStringList& texts) {
    qsizetype length = 0;
    for (const QString& text : texts)
        length += text.size();
    text_.reserve(length);
    ends_.reserve(static_cast<size_t>(texts.size()));
    for (const QString& text : texts)
        append(text);
}

QStringView PackedTexts::view(qsizetype i) const {
    if (i < 0 || i >= size())
        return {};
    // With ends 2, 2, 5, text 1 is empty and text 2 is the three characters from offset 2.
    const qsizetype begin = i == 0 ? 0 : ends_[i - 1];
    return QStringView(text_).mid(begin, ends_[i] - begin);
}

QStringList PackedTexts::toList() const {
    QStringList texts;
    texts.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        texts.append(at(i));
    return texts;
}

void PackedTexts::set(qsizetype i, const QString& value) {
    while (size() <= i)
        append(QStringView());
    const qsizetype begin = i == 0 ? 0 : ends_[i - 1];
    const qsizetype replaced = ends_[i] - begin;
    text_.replace(begin, replaced, value);
    // Signed, as a shorter value moves the ends back: 5 characters replaced by 2 give -3.
    const auto shift = static_cast<qint64>(value.size() - replaced);
    for (auto end = ends_.begin() + i; end != ends_.end(); ++end)
        *end = static_cast<quint32>(*end + shift);
}

void PackedTexts::append(QStringView value) {
    text_.append(value);
    ends_.push_back(static_cast<quint32>(text_.size()));
}

PackedTexts PackedTextsWriter::take() {
    PackedTexts row;
    // Copies of exact size: the writer's buffer keeps the room of the longest row so far.
    row.text_ = QString(text_.constData(), text_.size());
    row.ends_.assign(ends_.begin(), ends_.end());
    text_.resize(0);
    ends_.clear();
    return row;
}
