#include "platform/real_path.h"

#include <QFile>
#include <cstdlib>

QString RealPath(const QString& path) {
    char* resolved = ::realpath(QFile::encodeName(path).constData(), nullptr);
    if (!resolved)
        return {};
    const QString real = QFile::decodeName(resolved);
    std::free(resolved);
    return real;
}

bool IsInside(const QString& path, const QString& root) {
    return path == root || path.startsWith(root + u'/');
}
