#include "notices/gui/notice_board_window.h"

#include "core/data_module.h"
#include "core/session_context.h"
#include "core/version_check.h"
#include "notices/gui/web_browser.h"
#include "notices/notice_pages.h"
#include "platform/messages.h"
#include "platform/os_info.h"
#include "platform/program_location.h"
#include "platform/version_info.h"
#include "ui/clock.h"
#include "ui/handler_guard.h"
#include "ui/pick_combo.h"
#include "ui/picture_button.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

TFrmBASEGONGJI::TFrmBASEGONGJI(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("FrmBASEGONGJI"));
    setWindowTitle(QStringLiteral("공지사항 및 업데이트 정보"));
    setFixedSize(800, 641);

    PBASE = new QWidget(this);
    PBASE->setObjectName(QStringLiteral("PBASE"));
    PBASE->setAutoFillBackground(true);
    PBASE->setStyleSheet(QStringLiteral("#PBASE { background: #e8eef6; }"));
    Label1 = new QLabel(QStringLiteral("현재 Version : 1.0.0.1"), PBASE);
    Label1->setStyleSheet(QStringLiteral("color: #093e78; font-weight: bold;"));
    Label2 = new QLabel(QStringLiteral("게시판구분"), PBASE);
    GOGUBUN = new PickCombo(PBASE);
    GOGUBUN->setMaxVisibleItems(20);
    GOGUBUN->setMinimumWidth(140);
    for (const NoticeCategory& category : kNoticeCategories)
        GOGUBUN->addEntry(QString::fromUtf8(category.caption), QString::fromLatin1(category.value));
    Label2->setBuddy(GOGUBUN);
    GOGUBUN->setAccessibleName(Label2->text());
    CloseBtn = new PictureButton(QStringLiteral("닫기"), PBASE);
    CloseBtn->setFaceColor(QColor(120, 130, 145));
    CloseBtn->setFixedSize(66, 30);
    CloseBtn->setAccessibleName(QStringLiteral("닫기"));
    auto* top = new QHBoxLayout(PBASE);
    top->setContentsMargins(10, 6, 10, 6);
    top->setSpacing(8);
    top->addWidget(Label1);
    top->addStretch(1);
    top->addWidget(Label2);
    top->addWidget(GOGUBUN);
    top->addSpacing(12);
    top->addWidget(CloseBtn);

    auto* browserHolder = new QWidget(this);
    browserArea_ = new QVBoxLayout(browserHolder);
    browserArea_->setContentsMargins(0, 0, 0, 0);

    auto* bottom = new QWidget(this);
    CheckBox1 = new QCheckBox(QStringLiteral("오늘은 더이상 표시 안함."), bottom);
    auto* bottomRow = new QHBoxLayout(bottom);
    bottomRow->setContentsMargins(10, 4, 10, 6);
    bottomRow->addStretch(1);
    bottomRow->addWidget(CheckBox1);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(PBASE);
    column->addWidget(browserHolder, 1);
    column->addWidget(bottom);

    Label1->installEventFilter(this);
    Label2->installEventFilter(this);
    connect(GOGUBUN, &QComboBox::currentIndexChanged, this,
            Guarded([this] { GOGUBUNValueChange(); }));
    connect(CheckBox1, &QAbstractButton::clicked, this, Guarded([this] { CheckBox1Click(); }));
    connect(CloseBtn, &QAbstractButton::clicked, this, Guarded([this] { CloseBtnClick(); }));
}

void TFrmBASEGONGJI::showEvent(QShowEvent* event) {
    if (!placed_) {
        placed_ = true;
        if (const QScreen* shown = screen())
            move(shown->availableGeometry().center() - rect().center());
    }
    QWidget::showEvent(event);
    // Only an opening runs the show; the window system shows the board again on its own when
    // the main window comes back from the task bar, and that must not reset what is shown.
    if (!event->spontaneous())
        Guarded([this] { FormShow(); })();
}

void TFrmBASEGONGJI::FormShow() {
    CheckDbVersion(TFrmDM::instance().QVERSION);
    Label1->setText(QStringLiteral("현재 Version : ") +
                    GetFileVersionText(ProgramLocation::ProgramFile()));
    if (SessionContext::instance().CompanyDb.isEmpty()) {
        // No company is logged in: nothing to show. The window is closed once it has finished
        // appearing, and no page is loaded.
        QTimer::singleShot(0, this, [this] { close(); });
        return;
    }
    {
        const QSignalBlocker quiet(GOGUBUN);
        GOGUBUN->setCurrentIndex(0);
    }
    loadPage(NoticePagePath(QStringLiteral("001")));
}

void TFrmBASEGONGJI::GOGUBUNValueChange() {
    const QString path = NoticePagePath(GOGUBUN->currentValue());
    if (!path.isEmpty())
        loadPage(path);
}

void TFrmBASEGONGJI::CheckBox1Click() {
    HideNoticeBoardOn(Clock::today());
    close();
}

void TFrmBASEGONGJI::CloseBtnClick() {
    close();
}

void TFrmBASEGONGJI::Label1DblClick() {
    // The platform's message service has no captioned information box; its captioned box
    // carries the caption the user expects here.
    Messages::instance().error(QStringLiteral("WINDOWS VERSION"), GetWindowsProductName());
}

void TFrmBASEGONGJI::loadPage(const QString& path) {
    if (!WebBrowser1) {
        WebBrowser1 = new WebBrowser(this);
        WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
        WebBrowser1->setAccessibleName(QStringLiteral("공지사항 내용"));
        browserArea_->addWidget(WebBrowser1);
    }
    WebBrowser1->load(QUrl(TFrmDM::instance().profile().webUrl(path)));
}

bool TFrmBASEGONGJI::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == Label1 || watched == Label2) && event->type() == QEvent::MouseButtonDblClick)
        Guarded([this] { Label1DblClick(); })();
    return QWidget::eventFilter(watched, event);
}
