#include "updater/gui/updater_style.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QStyleFactory>

void ApplyUpdaterStyle(QApplication& application) {
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);

    const QColor window(43, 45, 50);
    const QColor base(30, 32, 36);
    const QColor text(232, 230, 224);
    const QColor gold(201, 162, 39);
    const QColor dimmed(130, 130, 128);
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, QColor(58, 60, 66));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::white);
    palette.setColor(QPalette::Highlight, gold);
    palette.setColor(QPalette::HighlightedText, QColor(20, 20, 20));
    palette.setColor(QPalette::ToolTipBase, base);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, dimmed);
    palette.setColor(QPalette::Link, gold);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, dimmed);
    palette.setColor(QPalette::Disabled, QPalette::Button, QColor(48, 50, 55));
    application.setPalette(palette);

    // Hangul in a face made for it; the system's fallback covers the rest.
    QFont font = application.font();
    font.setFamilies({QStringLiteral("NanumGothic"), QStringLiteral("NanumBarunGothic"),
                      QStringLiteral("Noto Sans CJK KR"), font.family()});
    font.setPointSize(9);
    application.setFont(font);

    // The step line is an edit without a frame that reads as part of the window; the bars
    // fill in gold.
    application.setStyleSheet(QStringLiteral(
        "QLineEdit#edWorkLB { background: transparent; color: #e8c766; font-weight: bold; }"
        "QProgressBar { border: 1px solid #5a5c62; border-radius: 2px; background: #1e2024; }"
        "QProgressBar::chunk { background: #c9a227; }"));
}
