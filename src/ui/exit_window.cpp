#include "ui/exit_window.h"

#include "ui/picture_button.h"

#include <QPainter>

TFrmKUV_CLOSE::TFrmKUV_CLOSE(bool& closeConfirmed, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog), closeConfirmed_(closeConfirmed) {
    setObjectName(QStringLiteral("FrmKUV_CLOSE"));
    setWindowTitle(QStringLiteral("프로그램 종료"));
    setFixedSize(298, 248);
    setModal(true);

    CLOSEBtn = new PictureButton(QStringLiteral("종료"), this);
    CLOSEBtn->setGeometry(44, 180, 96, 36);
    CANCELBtn = new PictureButton(QStringLiteral("취소"), this);
    CANCELBtn->setFaceColor(QColor(120, 130, 145));
    CANCELBtn->setGeometry(158, 180, 96, 36);
    AdvShapeButton1 = new PictureButton(QStringLiteral("✕"), this);
    AdvShapeButton1->setAccessibleName(QStringLiteral("닫기"));
    AdvShapeButton1->setFaceColor(QColor(120, 130, 145));
    AdvShapeButton1->setGeometry(264, 8, 26, 22);

    connect(CLOSEBtn, &QAbstractButton::clicked, this, [this] { CLOSEBtnClick(); });
    connect(CANCELBtn, &QAbstractButton::clicked, this, [this] { CANCELBtnClick(); });
    connect(AdvShapeButton1, &QAbstractButton::clicked, this, [this] { CANCELBtnClick(); });
}

void TFrmKUV_CLOSE::CLOSEBtnClick() {
    closeConfirmed_ = true;
    accept();
}

void TFrmKUV_CLOSE::CANCELBtnClick() {
    closeConfirmed_ = false;
    reject();
}

void TFrmKUV_CLOSE::paintEvent(QPaintEvent*) {
    // The window's picture: a title band and the question.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), QColor(244, 247, 251));
    painter.fillRect(QRect(0, 0, width(), 38), QColor(9, 62, 120));
    painter.setPen(Qt::white);
    QFont heading = font();
    heading.setBold(true);
    heading.setPointSize(11);
    painter.setFont(heading);
    painter.drawText(QRect(14, 0, width() - 60, 38), Qt::AlignVCenter | Qt::AlignLeft,
                     QStringLiteral("프로그램 종료"));
    painter.setPen(QColor(0, 118, 186));
    painter.setBrush(QColor(0, 118, 186, 30));
    painter.drawEllipse(QPointF(width() / 2.0, 84), 24, 24);
    painter.setFont(heading);
    painter.drawText(QRectF(width() / 2.0 - 24, 60, 48, 48), Qt::AlignCenter, QStringLiteral("?"));
    QFont question = font();
    question.setPointSize(11);
    painter.setFont(question);
    painter.setPen(QColor(36, 56, 79));
    painter.drawText(QRect(0, 116, width(), 48), Qt::AlignCenter,
                     QStringLiteral("프로그램을 종료하시겠습니까?"));
    painter.setPen(QColor(150, 160, 175));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
