/*
 * Gathers the steps around an error innermost first while it unwinds; details() walks them
 * backwards so that the outermost is read first.
 */
#include "platform/failure.h"

Failure::Failure(QString message, Kind kind)
    : message_(std::move(message)), kind_(kind), utf8_(message_.toUtf8()) {}

QString Failure::details() const {
    QStringList outermostFirst;
    for (auto step = context_.crbegin(); step != context_.crend(); ++step)
        outermostFirst.append(*step);
    return outermostFirst.join(QStringLiteral(" > "));
}

Failure& Failure::during(const QString& step) {
    if (!step.isEmpty())
        context_.append(step);
    return *this;
}
