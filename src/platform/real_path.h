#pragma once

#include <QString>

// The real path of an existing path, every link resolved; empty when it cannot be resolved.
QString RealPath(const QString& path);

// Whether `path` is `root` or lies below it; both real paths, as RealPath gives them.
bool IsInside(const QString& path, const QString& root);
