#include "program_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

ProgramFolder::ProgramFolder() {
    if (!dir_.isValid())
        throw std::runtime_error("cannot create a temporary program folder");
    QDir(dir_.path()).mkdir(QStringLiteral("DATA"));
}

QString ProgramFolder::path(const QString& name) const {
    return name.isEmpty() ? dir_.path() + u'/' : dir_.filePath(name);
}

QString ProgramFolder::addProgram(const QString& builtProgram, const QString& name) {
    const QString target = path(name);
    QFile::remove(target);
    if (!QFile::copy(builtProgram, target))
        throw std::runtime_error("cannot copy a program into the program folder");
    return target;
}

QString ProgramFolder::addScript(const QString& name, const QByteArray& script) {
    write(name, script);
    QFile(path(name))
        .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path(name);
}

void ProgramFolder::addDemoData() {
    const QDir built(QStringLiteral(BUILT_PROGRAM_FOLDER "/DATA"));
    for (const QString& relative :
         {QStringLiteral("KUVENV.db3"), QStringLiteral("service/KUVORDER.db3"),
          QStringLiteral("service/KESTRAN_DEV.db3")}) {
        const QString target = path(QStringLiteral("DATA/") + relative);
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::remove(target);
        if (!QFile::copy(built.filePath(relative), target))
            throw std::runtime_error("the built program folder has no demo data");
        QFile(target).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

void ProgramFolder::writeServiceProfile(const QMap<QString, QString>& overrides) {
    QFile demo(QStringLiteral(SOURCE_DIR "/db/SERVICE.INI"));
    if (!demo.open(QIODevice::ReadOnly))
        throw std::runtime_error("the demo service profile is missing");
    QStringList lines = QString::fromUtf8(demo.readAll()).split(u'\n');
    QMap<QString, QString> added = overrides;
    for (QString& line : lines) {
        const QString key = line.section(u'=', 0, 0);
        if (overrides.contains(key))
            line = key + u'=' + added.take(key);
    }
    // Keys the demo profile does not hold go to the end of its one section.
    for (auto value = added.cbegin(); value != added.cend(); ++value)
        lines.append(value.key() + u'=' + value.value());
    write(QStringLiteral("SERVICE.INI"), lines.join(u'\n').toUtf8());
}

QByteArray ProgramFolder::read(const QString& name) const {
    QFile file(path(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void ProgramFolder::write(const QString& name, const QByteArray& content) const {
    QDir().mkpath(QFileInfo(path(name)).absolutePath());
    QFile file(path(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        throw std::runtime_error("cannot write into the program folder");
}

bool ProgramFolder::exists(const QString& name) const {
    return QFileInfo::exists(path(name));
}
