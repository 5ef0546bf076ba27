#pragma once

#include <QString>

class PickCombo;
class Query;

// The cargo order row (SH_KUVDSALE) as the lists show it.
namespace CargoOrder {

inline const QString Waiting = QStringLiteral("대기중");
inline const QString Dispatching = QStringLiteral("배차중");

// AM/PM + hour, + "30분" when on the half hour: 오후3시30분, 오전11시.
QString ComposeTime(const QString& amPm, const QString& hour, bool halfPast);
// Day choice + "-" + time text: 지금-오전1시.
QString Schedule(const QString& day, const QString& time);
// Place + " " + waypoint.
QString Place(const QString& place, const QString& waypoint);
// "혼적" + "-" + length for a shared load, else the load kind alone.
QString LoadKind(const QString& kind, const QString& width);
// Order kind + "/" + cargo information.
QString CargoText(const QString& orderKind, const QString& information);

// The order lists' search field choice: captions with the field each searches ("전체": none).
void FillSearchFields(PickCombo& combo);

} // namespace CargoOrder

// The first forbidden word (table ForbiddenCode, in the server's row order) that occurs in the
// text exactly as written (letter case counts, nothing trimmed); empty word when none does.
struct ForbiddenWordCheck {
    bool Found = false;
    QString Word;
};
ForbiddenWordCheck CheckForbiddenWords(Query& query, const QString& text);

// The message shown when the cargo text holds a forbidden word.
QString ForbiddenWordMessage(const QString& word);
