#include "notices/notice_pages.h"

#include "core/local_settings.h"

const NoticeCategory kNoticeCategories[3] = {
    {"공지사항", "001", "/notice_m.html"},
    {"안내문", "002", "/inform_m.html"},
    {"최근소식", "003", "/news_m.html"},
};

const char* const kNoticeHiddenOnKey = "오늘표시안함";

QString NoticePagePath(const QString& value) {
    for (const NoticeCategory& category : kNoticeCategories)
        if (value == QLatin1String(category.value))
            return QString::fromLatin1(category.path);
    return QString();
}

bool NoticeBoardDueOn(const QDate& today) {
    return VarSaveReadString(QString::fromUtf8(kNoticeHiddenOnKey), QString()) !=
           today.toString(QStringLiteral("yyyy-MM-dd"));
}

void HideNoticeBoardOn(const QDate& day) {
    VarSaveWriteString(QString::fromUtf8(kNoticeHiddenOnKey),
                       day.toString(QStringLiteral("yyyy-MM-dd")));
}
