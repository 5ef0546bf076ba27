#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// A signed release: one text naming the program it updates, the channel (the update server's
// folder it is meant for), the release's version (read from the client program in the release
// folder) and every file of it with its size and SHA-256, signed once with the publisher's
// Ed25519 key. The update server keeps it at the top of the channel's folder as
// RELEASE.manifest, its detached signature (64 raw bytes) beside it as RELEASE.manifest.sig.
//
//     UPDATE RELEASE 2
//     program DELVARO
//     channel /www/UPDATE/DELVARO
//     version 1.0.0.2
//     file 70123 9f86d08...(64 hex digits) doc/guide.txt
//
// Paths use "/" and are UTF-8; the path and the channel are the rest of their line. The first
// form ("DELVARO RELEASE 1", without program and channel) is refused.

inline const QString kReleaseManifestName = QStringLiteral("RELEASE.manifest");

// Most files a release may name, and the largest file and release the updater accepts: a
// listing or manifest beyond them is no release of this client.
constexpr qint64 kMaxReleaseFiles = 20000;
constexpr qint64 kMaxUpdateFileBytes = qint64(4) << 30; // 4 GiB
constexpr qint64 kMaxUpdateRunBytes = qint64(64) << 30; // 64 GiB

struct ReleaseFile {
    QString path; // "doc/guide.txt"
    qint64 size = 0;
    QByteArray sha256; // 32 raw bytes
};

struct ReleaseManifest {
    QString program; // "DELVARO"
    QString channel; // "/www/UPDATE/DELVARO", as ChannelFolder writes it
    QString version; // "1.0.0.2"
    QList<ReleaseFile> files;
};

// The update server's folder as a manifest names it: "/" first, none at the end ("/" alone
// for the top folder), so that "www/UPDATE/DELVARO/" and "/www/UPDATE/DELVARO" are one.
QString ChannelFolder(const QString& remoteFolder);

// The manifest's text.
QByteArray WriteReleaseManifest(const ReleaseManifest& manifest);
// Reads a manifest's text. Throws Failure (naming the line) on anything but a well-formed
// manifest: the first form, a missing or repeated program, channel or version, an unknown
// line, a size over the limits, a path that leaves the folder, a path named twice.
ReleaseManifest ParseReleaseManifest(const QByteArray& text);

// True when one part of a path (a listed name, a part of a manifest path) would not name one
// entry inside its folder: empty, "." or "..", a separator of either kind, a drive letter, NUL.
bool NameLeavesFolder(const QString& name);

// True when `version` ("1.0.0.3") ranks above `other` part by part as numbers; a missing part
// counts as 0. An empty `other` ranks below every version.
bool VersionIsAbove(const QString& version, const QString& other);
