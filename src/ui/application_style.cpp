#include "ui/application_style.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QPixmap>
#include <QStyleOption>
#include <QWidget>
#include <initializer_list>

namespace {

// The icon of the style's files `pattern` at `sizes` ("toolbar-ext-h-%1.png", 8, 16, 32); null
// when one of them cannot be read.
QIcon PngIcon(const QString& pattern, std::initializer_list<int> sizes) {
    QIcon icon;
    for (const int size : sizes) {
        QImageReader reader(QStringLiteral(":/qt-project.org/styles/commonstyle/images/") +
                                pattern.arg(size),
                            "png");
        // Told the format alone; reading would otherwise still ask every plugin.
        reader.setAutoDetectImageFormat(false);
        const QPixmap pixmap = QPixmap::fromImageReader(&reader);
        if (pixmap.isNull())
            return {};
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

QIcon ApplicationStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                                     const QWidget* widget) const {
    const Qt::LayoutDirection direction =
        option ? option->direction
               : (widget ? widget->layoutDirection() : QGuiApplication::layoutDirection());
    QIcon icon;
    if (standardIcon == SP_ToolBarHorizontalExtensionButton)
        icon = PngIcon(direction == Qt::RightToLeft ? QStringLiteral("toolbar-ext-h-rtl-%1.png")
                                                    : QStringLiteral("toolbar-ext-h-%1.png"),
                       {8, 16, 32});
    else if (standardIcon == SP_ToolBarVerticalExtensionButton)
        icon = PngIcon(QStringLiteral("toolbar-ext-v-%1.png"), {5, 10, 20});
    return icon.isNull() ? QProxyStyle::standardIcon(standardIcon, option, widget) : icon;
}
