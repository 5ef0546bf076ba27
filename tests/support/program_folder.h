#pragma once

#include <QMap>
#include <QString>
#include <QTemporaryDir>

// A program folder in a temporary directory, as installed: programs, SERVICE.INI, DATA/.
class ProgramFolder {
public:
    ProgramFolder();

    QString path(const QString& name = QString()) const;
    // Copies a built program into the folder (a copy, so that it finds its folder here).
    QString addProgram(const QString& builtProgram, const QString& name);
    // Writes an executable shell script.
    QString addScript(const QString& name, const QByteArray& script);
    // Copies the built program folder's DATA (embedded demo service, local layout file).
    void addDemoData();
    // Writes SERVICE.INI from the demo profile with the given values replaced or added.
    void writeServiceProfile(const QMap<QString, QString>& overrides);
    QByteArray read(const QString& name) const;
    void write(const QString& name, const QByteArray& content) const;
    bool exists(const QString& name) const;

private:
    QTemporaryDir dir_;
};
