#pragma once

#include "updater/channel_files.h"

#include <QList>
#include <QString>
#include <memory>

class FtpSession;
class QTemporaryFile;

// What the update run tells its window while it works. Every call comes on the run's own
// (the window's) thread; the transfer keeps events flowing, so the window repaints in between.
class UpdateRunObserver {
public:
    virtual ~UpdateRunObserver() = default;
    // The current step (`edWorkLB`).
    virtual void StepText(const QString& text) { (void)text; }
    // The current file (`NowWork`).
    virtual void NowWork(const QString& text) { (void)text; }
    // The window's caption.
    virtual void Caption(const QString& text) { (void)text; }
    // The current file: bytes done of its size (`DownSize` "done / size", `ProgressBar2`).
    virtual void FileProgress(qint64 done, qint64 size) { (void)done, (void)size; }
    // The whole download: bytes done of the total (`TotalSize` "done / total", `ProgressBar1`).
    virtual void TotalProgress(qint64 done, qint64 total) { (void)done, (void)total; }
    // The current file's transfer ended (`DownSize` "size / size", `ProgressBar2` full).
    virtual void FileFinished(qint64 size) { (void)size; }
};

// One file found on the update server.
struct RemoteFile {
    QString remotePath; // "/www/UPDATE/DELVARO/sub/a.dll"
    qint64 size = 0;
};

// One planned download.
struct PlannedDownload {
    QString remotePath;
    QString localPath; // inside the program folder
    qint64 size = 0;
};

// The update run of ZEVPATCH_NEW without its window: reads the channel settings, connects to
// the update server, walks the remote folder, compares the version file with the installed
// client and downloads every file into the program folder. Messages go through `Messages`.
class UpdateRun {
public:
    // `programFolder` with a trailing "/": where downloads land and the client is started
    // from (ProgramLocation::ProgramFolder() by default).
    explicit UpdateRun(UpdateRunObserver& observer, QString programFolder = QString());
    ~UpdateRun();

    // Reads the settings file (UpdateRunSettingsFile of the running program unless named),
    // derives ChannelName, ClientBaseName and UpdateRoot and sets the caption
    // "[<channel>] 프로그램 업데이트 중...". True when a host is set.
    bool LoadChannelSettings();
    bool LoadChannelSettings(const QString& settingsFile);
    // Takes the values typed into the settings dialog (as typed, not encoded); UpdateRoot is
    // normalised again, ChannelName and ClientBaseName keep the values loaded before.
    void UseTypedSettings(const ChannelSettings& typed);

    const ChannelSettings& Settings() const { return settings_; }
    const QString& UpdateRoot() const { return updateRoot_; }
    const QString& ChannelNameText() const { return channelName_; }
    const QString& ClientBaseNameText() const { return clientBaseName_; }

    // The whole run (connect, collect, plan, download, log out), as the window's activation
    // drives it. A failed connection shows ConnectionFailureText() and returns. An error that
    // stops the run (listing, local folder, version file) is thrown as Failure after logging
    // out; the caller shows it. A file that fails is reported and the others go on.
    void Run();

    // The steps of Run, for a caller that drives them one by one (Run shows the step texts
    // between them; ConnectUpdateServer shows "서버에 접속되었습니다.." once connected).
    bool ConnectUpdateServer(); // false when the connection failed (nothing shown)
    void CollectRemoteFiles(const QString& folder);
    void PlanDownloads();
    bool ServerVersionIsNewer();
    void DownloadFiles();
    void Logout();

    const QList<RemoteFile>& CollectedFiles() const { return collected_; }
    const QList<PlannedDownload>& PlannedDownloads() const { return planned_; }
    qint64 TotalSize() const { return totalSize_; }

    // The client program in the program folder: ClientBaseName (+ ".exe" on Windows).
    QString ClientProgramFile() const;
    // Starts the client through the shell, or shows "<path> 응용 프로그램을 찾을수가
    // 없습니다." when it is missing (the window's close). Throws Failure when the shell
    // cannot start it.
    void StartClient() const;

    // "Update서버에 연결할수 없습니다." ... the three lines of a failed connection.
    static QString ConnectionFailureText();

private:
    void downloadOne(const PlannedDownload& file);
    void checkSignature(const PlannedDownload& file, QTemporaryFile& part);

    UpdateRunObserver& observer_;
    QString programFolder_;
    ChannelSettings settings_;
    QString updateRoot_;
    QString channelName_;
    QString clientBaseName_;
    std::unique_ptr<FtpSession> ftp_;
    QList<RemoteFile> collected_;
    QList<PlannedDownload> planned_;
    qint64 totalSize_ = 0;
    qint64 downloadedBytes_ = 0;
    QByteArray signingKey_; // the publisher's public key; empty: files are not signed
};
