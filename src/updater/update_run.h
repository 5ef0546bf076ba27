#pragma once

#include "channel/channel_files.h"
#include "updater/ftp_session.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class ProgramFolderWriter;
struct ReleaseManifest;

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
    QString relativePath; // "sub/a.dll"
    QByteArray sha256;    // from the signed release manifest; empty when updates are unsigned
};

// The update run of ZEVPATCH_NEW without its window: reads the channel settings, connects to
// the update server, walks the remote folder, compares the version file with the installed
// client and downloads every file into the program folder. Messages go through `Messages`.
//
// The release goes in whole or not at all: every file is received into the staging folder and
// checked there, and only when all of it is there is it moved into place under the install
// journal (channel/release_install.h). A file that fails, a cancel or a kill leaves the old
// release. A release that names a file no update touches (channel/update_protected.h) is
// refused before any download.
//
// Whatever the server answers, the run stays within bounds: a walk deeper than
// kMaxFolderDepth or longer than kMaxReleaseFiles entries stops it; a file over 4 GiB is
// refused, a run over 64 GiB stops; every file must arrive with exactly its listed size; no
// write leaves the program folder. With `UpdateSigningKey` in SERVICE.INI only the files of the
// signed release manifest are installed, each with its size and SHA-256, and only a release
// made for this client and this channel's folder, above the installed one and equal to the
// announced one; without it nothing is installed
// unless SERVICE.INI sets UpdateUnsigned=1. Names refused while walking and
// the file that failed are each shown in one box at the end.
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

    const QString& UpdateRoot() const { return updateRoot_; }
    const QString& ClientBaseNameText() const { return clientBaseName_; }

    // The whole run (connect, collect, plan, download, log out), as the window's activation
    // drives it; what came of it goes into the hand-over record (channel/hand_over_guard.h). A
    // failed connection shows ConnectionFailureText() and returns. An error that stops the run
    // (listing, local folder, version file) is thrown as Failure after logging out; the caller
    // shows it. A file that fails is reported, and nothing of the release is installed.
    void Run();

    // The steps of Run, for a caller that drives them one by one (Run shows the step texts
    // between them; ConnectUpdateServer shows "서버에 접속되었습니다.." once connected).
    bool ConnectUpdateServer(); // false when the connection failed (nothing shown)
    void CollectRemoteFiles(const QString& folder);
    void PlanDownloads();
    bool ServerVersionIsNewer();
    void DownloadFiles();
    void Logout();

    // Stops the run at once (the window's "취소" and its closing): the transfer under way
    // fails, nothing is installed, and Run returns without a message.
    void Cancel() { cancelled_ = true; }
    bool Cancelled() const { return cancelled_; }
    // The limits of every transfer of the run (tests make them small).
    void SetTransferLimits(const FtpTransferLimits& limits);

    // The deepest folder below the remote folder that the walk enters.
    static constexpr int kMaxFolderDepth = 12;
    // The file beside the programs where the run remembers the highest signed release it
    // installed, so that an older one is never taken again.
    static const QString kInstalledReleaseFile;

    const QList<PlannedDownload>& PlannedDownloads() const { return planned_; }
    qint64 TotalSize() const { return totalSize_; }

    // The folder where downloads land and the client is started from, with a trailing "/".
    const QString& ProgramFolder() const { return programFolder_; }
    // True when SERVICE.INI has updates installed unchecked (no signing key, UpdateUnsigned=1).
    bool UpdatesUnchecked() const;
    // The client program in the program folder: ClientBaseName (+ ".exe" on Windows).
    QString ClientProgramFile() const;
    // Starts the client (giving it back its execute permission when an update or a copy took
    // it), or shows "<path> 응용 프로그램을 찾을수가 없습니다." when it is missing (the
    // window's close). Throws Failure saying why it cannot be started.
    void StartClient() const;

    // "Update서버에 연결할수 없습니다." ... the three lines of a failed connection.
    static QString ConnectionFailureText();

private:
    // The run's steps; answers the run's outcome for the hand-over record ("ok" or why not).
    QString runSteps();
    // Tells the client, through the hand-over record, what came of the run.
    void recordOutcome(const QString& outcome) const;
    void collect(const QString& folder, int depth);
    // Fetches and checks the signed release manifest and plans its files.
    void planSignedRelease();
    ReleaseManifest fetchManifest();
    void downloadOne(const ProgramFolderWriter& writer, const PlannedDownload& file);
    // Refuses, before any download, a plan that names a file no update touches or a target
    // that cannot be reached inside the program folder.
    void checkPlannedTargets() const;
    void installStaged();
    // Shows the names refused and the files that failed, each list in one box.
    void reportAtEnd();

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
    qint64 collectedBytes_ = 0;
    qint64 listedEntries_ = 0;
    qint64 downloadedBytes_ = 0;
    QStringList refused_;            // "<remote path> (<why>)"
    QStringList oversized_;          // the same for files listed over kMaxUpdateFileBytes
    QStringList failed_;             // the failures' messages
    QByteArray signingKey_;          // the publisher's public key; empty: files are not signed
    bool unsignedChosen_ = false;    // without a key: SERVICE.INI's UpdateUnsigned=1
    QByteArray announced_;           // the version file's body
    QString releaseVersion_;         // the signed release being installed
    QStringList protectedByProfile_; // UpdateProtected of SERVICE.INI
    qint64 manifestListedSize_ = -1;
    bool cancelled_ = false;
};
