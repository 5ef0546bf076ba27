#include "updater/gui/update_run_window.h"

#include "channel/update_service.h"
#include "platform/failure.h"
#include "platform/messages.h"
#include "platform/shell.h"
#include "ui/handler_guard.h"
#include "updater/gui/update_settings_dialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <limits>

class TBasicFrm::Observer : public UpdateRunObserver {
public:
    explicit Observer(TBasicFrm& window) : window_(window) {}

    void StepText(const QString& text) override { window_.edWorkLB->setText(text); }
    void NowWork(const QString& text) override { window_.ShowNowWork(text); }
    void Caption(const QString& text) override { window_.setWindowTitle(text); }
    void FileProgress(qint64 done, qint64 size) override { window_.FTPWork(done, size); }
    void TotalProgress(qint64 done, qint64 total) override { window_.FTPWorkTotal(done, total); }
    void FileFinished(qint64 size) override { window_.FTPWorkEnd(size); }

private:
    TBasicFrm& window_;
};

namespace {

QString BytesOf(qint64 done, qint64 size) {
    return QString::number(done) + QStringLiteral(" / ") + QString::number(size);
}

} // namespace

TBasicFrm::TBasicFrm(TInfoFrm& infoFrm, const QString& programFolder, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint),
      infoFrm_(infoFrm), observer_(std::make_unique<Observer>(*this)),
      run_(std::make_unique<UpdateRun>(*observer_, programFolder)) {
    setObjectName(QStringLiteral("BasicFrm"));
    setWindowTitle(QStringLiteral("프로그램 업데이트..."));
    // Taller than the window of old by the row of "취소".
    setFixedSize(421, 160);

    edWorkLB = new QLineEdit(this);
    edWorkLB->setObjectName(QStringLiteral("edWorkLB"));
    edWorkLB->setReadOnly(true);
    edWorkLB->setFrame(false);
    edWorkLB->setFocusPolicy(Qt::NoFocus);
    edWorkLB->setAccessibleName(QStringLiteral("작업 단계"));
    edWorkLB->setGeometry(10, 6, 401, 20);

    auto label = [this](const QString& text, const QRect& place,
                        Qt::Alignment alignment = Qt::AlignLeft) {
        auto* created = new QLabel(text, this);
        created->setGeometry(place);
        created->setAlignment(alignment | Qt::AlignVCenter);
        return created;
    };
    Label1 = label(QStringLiteral("작업 : "), QRect(10, 30, 44, 18));
    NowWork = label(QString(), QRect(56, 30, 355, 18));
    NowWork->setAccessibleName(QStringLiteral("작업"));
    Label3 = label(QStringLiteral("현재 : "), QRect(10, 50, 44, 18));
    DownSize = label(QString(), QRect(56, 50, 355, 18), Qt::AlignRight);
    DownSize->setAccessibleName(QStringLiteral("현재"));
    ProgressBar2 = new QProgressBar(this);
    ProgressBar2->setGeometry(10, 70, 401, 12);
    ProgressBar2->setTextVisible(false);
    ProgressBar2->setAccessibleName(QStringLiteral("현재 파일 진행"));
    Label2 = label(QStringLiteral("전체"), QRect(10, 89, 44, 18));
    TotalSize = label(QString(), QRect(56, 89, 355, 18), Qt::AlignRight);
    TotalSize->setAccessibleName(QStringLiteral("전체"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setGeometry(10, 110, 401, 12);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setAccessibleName(QStringLiteral("전체 진행"));
    CancelBtn = new QPushButton(QStringLiteral("취소"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setGeometry(331, 130, 80, 24);
    connect(CancelBtn, &QPushButton::clicked, this, Guarded([this] { CancelBtnClick(); }));
    for (QProgressBar* bar : {ProgressBar1, ProgressBar2}) {
        bar->setRange(0, 1);
        bar->setValue(0);
    }
    // Beside "취소", not under it.
    UnsignedWarning = label(UnsignedUpdatesWarning(), QRect(10, 128, 313, 48));
    UnsignedWarning->setWordWrap(true);
    UnsignedWarning->setStyleSheet(QStringLiteral("color: #ff7b7b;"));
    UnsignedWarning->setVisible(run_->UpdatesUnchecked());
    if (UnsignedWarning->isVisibleTo(this)) {
        setFixedSize(421, 180);
        CancelBtn->move(331, 140);
    }

    // Centred on the screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TBasicFrm::~TBasicFrm() = default;

void TBasicFrm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (started_)
        return;
    started_ = true;
    // The run begins once the window stands on the screen.
    QTimer::singleShot(0, this, [this] {
        try {
            FormShow();
        } catch (const std::exception& error) {
            ShowHandlerError(error);
            runOnce_ = true;
        }
        Guarded([this] { FormActivate(); })();
    });
}

void TBasicFrm::closeEvent(QCloseEvent* event) {
    // The run pumps events while it transfers: closing the window cancels it, and the window
    // closes once the run has ended.
    if (running_) {
        run_->Cancel();
        event->ignore();
        return;
    }
    Guarded([this] { FormClose(); })();
    event->accept();
}

void TBasicFrm::FormShow() {
    runOnce_ = false;
    if (run_->LoadChannelSettings())
        return;
    infoFrm_.ShowUnsignedWarning(UnsignedWarning->isVisibleTo(this));
    const bool accepted = infoFrm_.exec() == QDialog::Accepted;
    // The settings just saved are the run's settings, channel and client names included, as if
    // they had been read at the start; values that could not be saved are taken as typed.
    if (accepted && infoFrm_.Saved())
        run_->LoadChannelSettings(infoFrm_.SettingsFile);
    if (!accepted || !infoFrm_.chkUp->isChecked()) {
        runOnce_ = true;
        return;
    }
    if (!infoFrm_.Saved())
        run_->UseTypedSettings(infoFrm_.Typed());
}

void TBasicFrm::FormActivate() {
    if (runOnce_) {
        close();
        return;
    }
    runOnce_ = true;
    running_ = true;
    try {
        run_->Run();
        running_ = false;
    } catch (const std::exception& error) {
        running_ = false;
        ShowHandlerError(error);
    }
    close();
}

void TBasicFrm::FormClose() {
    if (!run_->ClientBaseNameText().isEmpty()) {
        run_->StartClient();
        return;
    }
    // Without settings (the dialog cancelled) no client is named: the one of the dialog's
    // program path, which shows the client beside the updater unless changed, is started.
    QString client = run_->ProgramFolder() + ClientBaseName(infoFrm_.edExe->text());
#ifdef Q_OS_WIN
    client += QStringLiteral(".exe");
#endif
    if (!QFileInfo(client).isFile()) {
        Messages::instance().information(client +
                                         QStringLiteral(" 응용 프로그램을 찾을수가 없습니다."));
        return;
    }
    StartProgram(client);
}

void TBasicFrm::CancelBtnClick() {
    CancelBtn->setEnabled(false);
    run_->Cancel();
    if (!running_)
        close();
}

void TBasicFrm::FTPWork(qint64 done, qint64 size) {
    DownSize->setText(BytesOf(done, size));
    SetBytes(*ProgressBar2, done, size);
}

void TBasicFrm::FTPWorkTotal(qint64 done, qint64 total) {
    TotalSize->setText(BytesOf(done, total));
    SetBytes(*ProgressBar1, done, total);
}

void TBasicFrm::FTPWorkEnd(qint64 size) {
    DownSize->setText(BytesOf(size, size));
    SetBytes(*ProgressBar2, size, size);
}

void TBasicFrm::ShowNowWork(const QString& text) {
    nowWorkText_ = text;
    // A long path is shortened in its middle, so that its start and its file name stay seen.
    NowWork->setText(NowWork->fontMetrics().elidedText(text, Qt::ElideMiddle, NowWork->width()));
    NowWork->setToolTip(text);
}

void TBasicFrm::SetBytes(QProgressBar& bar, qint64 value, qint64 maximum) {
    // An empty file is complete as soon as it is there; a range of 0 to 0 would make the bar
    // an endless "busy" animation.
    if (maximum <= 0) {
        bar.setRange(0, 1);
        bar.setValue(1);
        return;
    }
    constexpr qint64 kLargest = std::numeric_limits<int>::max();
    const qint64 divisor = maximum > kLargest ? maximum / kLargest + 1 : 1;
    const qint64 scaledMaximum = maximum / divisor;
    qint64 scaled = std::clamp<qint64>(value, 0, maximum) / divisor;
    // Scaled down, the last bytes of a file would already show it full.
    if (value < maximum)
        scaled = std::min(scaled, scaledMaximum - 1);
    bar.setRange(0, static_cast<int>(scaledMaximum));
    bar.setValue(static_cast<int>(scaled));
}
