#include "core/filter_lines.h"

#include "core/query.h"

void AddContainsLine(Query& query, const QString& column, const QString& parameter,
                     const QString& text) {
    query.AddLine(QStringLiteral(" and ") + column + QStringLiteral(" like :") + parameter + u' ');
    query.SetString(parameter, u'%' + text + u'%');
}

void AddEqualsLine(Query& query, const QString& column, const QString& parameter,
                   const QString& value) {
    query.AddLine(QStringLiteral(" and ") + column + QStringLiteral(" = :") + parameter + u' ');
    query.SetString(parameter, value);
}
