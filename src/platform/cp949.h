#pragma once

#include <QByteArray>
#include <QString>

// Text in the Korean ANSI code page (code page 949), in which the Windows client keeps its
// files. Characters that the code page lacks become "?", as the Windows conversion does.
QByteArray ToCp949(const QString& text);
QString FromCp949(const QByteArray& bytes);
