#pragma once

#include <QDate>
#include <QString>

// One category of the notice board: the item the user picks, its value and the page of the
// service's web host that shows it.
struct NoticeCategory {
    const char* caption;
    const char* value;
    const char* path;
};

// "공지사항" (001), "안내문" (002), "최근소식" (003), in the order the board lists them.
extern const NoticeCategory kNoticeCategories[3];

// The page of a category value; empty for any other value.
QString NoticePagePath(const QString& value);

// The local setting that holds the day on which the user asked not to see the board again.
extern const char* const kNoticeHiddenOnKey;

// True unless the board was hidden for `today`: the main window opens it after the login then.
bool NoticeBoardDueOn(const QDate& today);
// Remembers that the board is not to open by itself on `day`.
void HideNoticeBoardOn(const QDate& day);
