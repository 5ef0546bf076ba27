#pragma once

#include "program_folder.h"

#include <QDateTime>
#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

// Two workstations as two processes of workstation_peer on one program folder's service: each
// prepares its command ({"post", order} or {"dispatch", truck}), waits until both are ready,
// then both run it at the same moment, with the clock at `at`. Answers what each printed, sorted.
inline QStringList RunOnTwoWorkstations(const ProgramFolder& folder,
                                        const QStringList (&commands)[2], const QDateTime& at) {
    QProcess peers[2];
    for (int i = 0; i < 2; ++i) {
        peers[i].start(WORKSTATION_PEER,
                       QStringList{folder.path(), at.toString("yyyy-MM-dd hh:mm:ss")} +
                           commands[i]);
        EXPECT_TRUE(peers[i].waitForStarted(10000));
    }
    for (QProcess& peer : peers) {
        EXPECT_TRUE(peer.waitForReadyRead(20000)) << peer.readAllStandardError().toStdString();
        EXPECT_EQ(peer.readLine().trimmed(), "ready");
    }
    for (QProcess& peer : peers)
        peer.write("go\n");
    QStringList answers;
    for (QProcess& peer : peers) {
        EXPECT_TRUE(peer.waitForFinished(30000));
        answers.append(QString::fromUtf8(peer.readAllStandardOutput()).trimmed());
    }
    answers.sort();
    return answers;
}
