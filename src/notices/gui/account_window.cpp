#include "notices/gui/account_window.h"

#include "core/data_module.h"
#include "core/session_context.h"
#include "notices/account_page.h"
#include "notices/gui/web_browser.h"
#include "ui/handler_guard.h"
#include "ui/picture_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

TFrmCUST_EDIT::TFrmCUST_EDIT(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmCUST_EDIT"));
    setWindowTitle(QStringLiteral("화주정보"));
    setModal(true);
    // 1250 x 925, but never larger than the screen leaves room for.
    QSize wanted(1250, 925);
    if (const QScreen* shown = parent ? parent->screen() : screen())
        wanted = wanted.boundedTo(shown->availableGeometry().size() - QSize(16, 40));
    resize(wanted);

    PBASE = new QWidget(this);
    PBASE->setObjectName(QStringLiteral("PBASE"));
    PBASE->setStyleSheet(QStringLiteral("#PBASE { background: #e8eef6; }"));
    PBASE->setAttribute(Qt::WA_StyledBackground);
    Label1 = new QLabel(QStringLiteral("가입일자 :"), PBASE);
    lblCreateDate = new QLabel(QStringLiteral("(가입일자)"), PBASE);
    lblCreateDate->setObjectName(QStringLiteral("lblCreateDate"));
    lblCreateDate->setMinimumWidth(160);
    lblCreateDate->setStyleSheet(
        QStringLiteral("background: #ffffe1; border: 1px solid #c8c8a0; padding: 3px 8px;"));
    lblCreateDate->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblCreateDate->setAccessibleName(Label1->text());
    lblCUCODE = new QLabel(PBASE);
    lblCUCODE->setObjectName(QStringLiteral("lblCUCODE"));
    lblCUCODE->hide();
    ViewBtn = new PictureButton(QStringLiteral("보기(Reflash)"), PBASE);
    ViewBtn->setFixedSize(120, 32);
    CloseBtn = new PictureButton(QStringLiteral("닫기"), PBASE);
    CloseBtn->setFaceColor(QColor(120, 130, 145));
    CloseBtn->setFixedSize(80, 32);
    auto* top = new QHBoxLayout(PBASE);
    top->setContentsMargins(10, 6, 10, 6);
    top->setSpacing(8);
    top->addWidget(ViewBtn);
    top->addSpacing(12);
    top->addWidget(Label1);
    top->addWidget(lblCreateDate);
    top->addWidget(lblCUCODE);
    top->addStretch(1);
    top->addWidget(CloseBtn);

    WebBrowser2 = new WebBrowser(this);
    WebBrowser2->setObjectName(QStringLiteral("WebBrowser2"));
    WebBrowser2->setAccessibleName(QStringLiteral("화주정보 내용"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(PBASE);
    column->addWidget(WebBrowser2, 1);

    connect(ViewBtn, &QAbstractButton::clicked, this, Guarded([this] { ViewBtnClick(); }));
    connect(CloseBtn, &QAbstractButton::clicked, this, Guarded([this] { CloseBtnClick(); }));
}

void TFrmCUST_EDIT::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    Guarded([this] { FormShow(); })();
}

void TFrmCUST_EDIT::FormShow() {
    const SessionContext& session = SessionContext::instance();
    lblCreateDate->setText(session.CustomerNewDate);
    lblCUCODE->setText(session.CustomerCode);
    WebBrowser2->load(AccountLoginUrl(TFrmDM::instance().profile(), session.CustomerId,
                                      session.CustomerPassword));
}

void TFrmCUST_EDIT::ViewBtnClick() {
    if (!lblCUCODE->text().isEmpty())
        WebBrowser2->reload();
}

void TFrmCUST_EDIT::CloseBtnClick() {
    close();
}
