#pragma once

#include "settlement/settled_dispatch.h"
#include "ui/paper_page.h"

#include <QList>
#include <QString>

// 거래명세서: the statement of one billing customer for a period, one line per dispatch with its
// supply amount, VAT and total, and the totals on the last page. Drawn once for print, preview
// and PDF alike.
class StatementPaper {
public:
    static inline const QString Title = QStringLiteral("거래명세서");
    static constexpr int LinesPerPage = 26;

    StatementPaper(QString supplier, QString customer, QString businessNumber, QString period,
                   QList<SettledDispatch> lines);

    Paper paper() const;

private:
    QString supplier_;
    QString customer_;
    QString businessNumber_;
    QString period_;
    QList<SettledDispatch> lines_;
};
