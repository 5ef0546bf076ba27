#include "platform/version_info.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A copy of the built client whose version block has `from` replaced by `to`.
QString PatchedClient(const QTemporaryDir& dir, const QByteArray& from, const QByteArray& to) {
    QFile built(QStringLiteral(DELVARO_BINARY));
    EXPECT_TRUE(built.open(QIODevice::ReadOnly));
    QByteArray program = built.readAll();
    const qsizetype at = program.indexOf(QByteArray("VERSIONINFO\0CompanyName", 23));
    EXPECT_GE(at, 0);
    const qsizetype field = program.indexOf(from, at);
    EXPECT_GE(field, 0);
    program.replace(field, from.size(), to);
    const QString path = dir.filePath("DELVARO");
    QFile copy(path);
    EXPECT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write(program);
    return path;
}

TEST(VersionInfo, ReadsTheBlockOfTheBuiltPrograms) {
    const TVersionInfo client = ReadVersionInfo(QStringLiteral(DELVARO_BINARY));
    EXPECT_EQ(client.FileVersion, "1.0.0.1");
    EXPECT_EQ(client.ProductVersion, "1.0.0.1");
    EXPECT_EQ(client.InternalName, "DELVARO");
    EXPECT_EQ(client.OriginalFilename, "DELVARO");
    EXPECT_FALSE(client.CompanyName.isEmpty());
    EXPECT_EQ(ReadVersionInfo(QStringLiteral(ZEVPATCH_BINARY)).InternalName, "ZEVPATCH_NEW");
    EXPECT_EQ(GetFileVersionText(QStringLiteral(ZEVPATCH_BINARY)), "1.0.0.1");
}

TEST(VersionInfo, FilesWithoutABlockGiveEmptyTexts) {
    QTemporaryDir dir;
    QFile script(dir.filePath("script"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\n");
    script.close();
    for (const QString& path : {QStringLiteral("/bin/true"), dir.filePath("script"),
                                dir.filePath("missing"), dir.path()}) {
        SCOPED_TRACE(path.toStdString());
        const TVersionInfo info = ReadVersionInfo(path);
        EXPECT_TRUE(info.FileVersion.isEmpty());
        EXPECT_TRUE(info.CompanyName.isEmpty());
        EXPECT_EQ(GetFileVersionText(path), "");
    }
}

TEST(VersionInfo, BlockWithoutFileVersionGivesAnEmptyText) {
    QTemporaryDir dir;
    const QString path = PatchedClient(dir, "FileVersion", "FileVersioX");
    const TVersionInfo info = ReadVersionInfo(path);
    EXPECT_EQ(info.FileVersion, "");
    EXPECT_EQ(info.ProductVersion, "1.0.0.1");
}

TEST(VersionInfo, DamagedBlockReadsAsZeroVersion) {
    QTemporaryDir dir;
    const QString path = PatchedClient(dir, "VERSIONINFO", "XERSIONINFO");
    EXPECT_EQ(GetFileVersionText(path), "0.0.0.0");
}

} // namespace
