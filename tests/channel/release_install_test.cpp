#include "channel/release_install.h"
#include "channel/update_protected.h"
#include "platform/failure.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// What a kill leaves: the install stops where it stands, nothing is cleaned up.
struct CutHere {};

using FolderState = QMap<QString, QByteArray>;

const FolderState kOldRelease = {{"DELVARO", "old client"},
                                 {"notices_browser.so", "old module"},
                                 {"sub", "<folder>"},
                                 {"sub/kept.txt", "kept"},
                                 {"SERVICE.INI", "profile"}};
const FolderState kNewFiles = {{"DELVARO", "new client"},
                               {"notices_browser.so", "new module"},
                               {"sub/added.txt", "added"},
                               {"fresh/deep/x.dat", "x"}};

FolderState NewRelease() {
    FolderState state = kOldRelease;
    for (auto file = kNewFiles.begin(); file != kNewFiles.end(); ++file)
        state.insert(file.key(), file.value());
    state.insert("fresh", "<folder>");
    state.insert("fresh/deep", "<folder>");
    state.insert(kInstalledReleaseFileName, "1.0.0.2\n");
    return state;
}

// A program folder holding the old release, with the new one received in its staging folder.
struct StagedFolder {
    StagedFolder() {
        for (auto file = kOldRelease.begin(); file != kOldRelease.end(); ++file)
            if (file.value() == "<folder>")
                QDir(folder.path()).mkpath(file.key());
            else
                write(file.key(), file.value());
        for (auto file = kNewFiles.begin(); file != kNewFiles.end(); ++file)
            write(kStagingFolderName + "/new/" + file.key(), file.value());
        // A file half received when the run was cut, as the staging folder may hold it.
        write(kStagingFolderName + "/new/.big.bin.77.0.part", "half");
    }

    void write(const QString& name, const QByteArray& content) const {
        const QString path = folder.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    void install(const InstallStepHook& hook = {}) const {
        InstallStagedRelease(folder.path(), kNewFiles.keys(), "1.0.0.2\n", hook);
    }

    // Every file and folder of the program folder, hidden ones included.
    FolderState state() const {
        FolderState found;
        QDirIterator entries(folder.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                             QDirIterator::Subdirectories);
        while (entries.hasNext()) {
            const QString path = entries.next();
            const QString name = QDir(folder.path()).relativeFilePath(path);
            if (entries.fileInfo().isDir()) {
                found.insert(name, "<folder>");
                continue;
            }
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            found.insert(name, file.readAll());
        }
        return found;
    }

    QTemporaryDir folder;
};

class ReleaseInstallTest : public ::testing::Test, protected StagedFolder {};

QStringList InstallSteps() {
    StagedFolder probe;
    QStringList steps;
    probe.install([&](const QString& step) { steps.append(step); });
    return steps;
}

TEST_F(ReleaseInstallTest, WholeReleaseReplacesTheOldAndLeavesNothingBehind) {
    install();
    EXPECT_EQ(state(), NewRelease());
    EXPECT_EQ(RecoverInterruptedInstall(folder.path()).failure, "");
    EXPECT_EQ(state(), NewRelease());
}

// A kill at any step of the install (before it, between any two moves, before or after the
// commit) leaves a folder that the next start turns into the old release or the new one.
TEST_F(ReleaseInstallTest, KillAtEveryStepLeavesTheOldOrTheNewRelease) {
    const QStringList steps = InstallSteps();
    ASSERT_GE(steps.size(), 10) << steps.join(", ").toStdString();
    ASSERT_EQ(steps.first(), "journal");
    for (const QString& cutAt : steps) {
        StagedFolder cut;
        EXPECT_THROW(cut.install([&](const QString& step) {
            if (step == cutAt)
                throw CutHere{};
        }),
                     CutHere);
        const InstallRecovery recovery = RecoverInterruptedInstall(cut.folder.path());
        EXPECT_EQ(recovery.failure, "") << cutAt.toStdString();
        const FolderState after = cut.state();
        // A client started into a folder rolled back starts again, the old one.
        EXPECT_EQ(recovery.rolledBack, cutAt != "journal" && cutAt != "cleanup")
            << cutAt.toStdString();
        // Only a cut once the commit is on disk finishes the install.
        EXPECT_EQ(after, cutAt == "cleanup" ? NewRelease() : kOldRelease) << cutAt.toStdString();
        // And what the recovery left starts as it is: a second start changes nothing.
        EXPECT_EQ(RecoverInterruptedInstall(cut.folder.path()).failure, "");
        EXPECT_EQ(cut.state(), after) << cutAt.toStdString();
    }
}

TEST_F(ReleaseInstallTest, CommitCutShortInItsWritingRollsBack) {
    EXPECT_THROW(install([](const QString& step) {
                     if (step == "cleanup")
                         throw CutHere{};
                 }),
                 CutHere);
    QFile journal(folder.filePath(kInstallJournalFileName));
    ASSERT_TRUE(journal.open(QIODevice::ReadWrite));
    QByteArray text = journal.readAll();
    ASSERT_TRUE(text.endsWith("commit\n"));
    text.chop(3);
    journal.resize(0);
    journal.write(text);
    journal.close();
    EXPECT_EQ(RecoverInterruptedInstall(folder.path()).failure, "");
    EXPECT_EQ(state(), kOldRelease);
}

// A move the system refuses half-way (disk, permissions, a file in use) puts back every file
// moved before it, and says which file it was.
TEST_F(ReleaseInstallTest, RefusedMoveRollsBackTheFilesMovedBefore) {
    try {
        install([](const QString& step) {
            if (step == "move sub/added.txt")
                throw Failure("refused");
        });
        ADD_FAILURE() << "the refused move went unnoticed";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.message(), "refused");
    }
    EXPECT_EQ(state(), kOldRelease);
}

// A journal that cannot be read gives no way back: nothing is removed, the old files kept in
// the staging folder among it, and the start says so.
TEST_F(ReleaseInstallTest, UnreadableJournalKeepsEverythingAndSaysSo) {
    EXPECT_THROW(install([](const QString& step) {
                     if (step == "move notices_browser.so")
                         throw CutHere{};
                 }),
                 CutHere);
    write(kInstallJournalFileName, "garbage");
    const FolderState cut = state();
    const InstallRecovery recovery = RecoverInterruptedInstall(folder.path());
    EXPECT_TRUE(recovery.failure.contains(kInstallJournalFileName))
        << recovery.failure.toStdString();
    EXPECT_FALSE(recovery.rolledBack);
    EXPECT_EQ(state(), cut);
}

TEST_F(ReleaseInstallTest, StagingWithoutJournalIsRemovedAtTheNextStart) {
    EXPECT_EQ(RecoverInterruptedInstall(folder.path()).failure, "");
    EXPECT_EQ(state(), kOldRelease);
}

TEST_F(ReleaseInstallTest, TargetsLeavingTheFolderOrTakenByAFolderAreRefused) {
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QFile::link(elsewhere.path(), folder.filePath("outside")));
    for (const QString path : {"outside/a.dll", "../a.dll", "sub/../../a.dll", "sub"})
        EXPECT_THROW(CheckInstallTarget(folder.path(), path), Failure) << path.toStdString();
    EXPECT_NO_THROW(CheckInstallTarget(folder.path(), "new/folder/a.dll"));
    EXPECT_NO_THROW(CheckInstallTarget(folder.path(), "sub/kept.txt"));
}

TEST_F(ReleaseInstallTest, StrayPartFilesOfAKilledRunAreRemoved) {
    write(".DELVARO.4242.0.part", QByteArray(1000, 'p'));
    write("sub/.a.dll.17.3.part", "p");
    write("DATA/.KUVENV.db3.5.0.part", "kept: DATA is the machine's");
    write("notes.part", "kept: no name of a part file");
    RemoveStrayPartFiles(folder.path());
    FolderState expected = kOldRelease;
    expected.insert(kStagingFolderName, "<folder>");
    expected.insert("DATA", "<folder>");
    expected.insert("DATA/.KUVENV.db3.5.0.part", "kept: DATA is the machine's");
    expected.insert("notes.part", "kept: no name of a part file");
    FolderState found = state();
    for (const QString& name : found.keys())
        if (name.startsWith(kStagingFolderName + "/"))
            found.remove(name);
    EXPECT_EQ(found, expected);
}

} // namespace
