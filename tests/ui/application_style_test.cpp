/*
 * Checks that the style gives the same toolbar extension arrows as Qt's Fusion style, pixel for
 * pixel, and that asking for them loads no image format plugin. The second check reads the memory
 * map of the whole process, so it depends on what ran before: a plugin loaded earlier is still
 * mapped, and the test then skips itself instead of failing.
 */
#include "ui/application_style.h"

#include <QFile>
#include <QStyleFactory>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The image format plugins this process has loaded, as its memory map names them.
QByteArrayList LoadedImagePlugins() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    QByteArrayList plugins;
    // The file name is the last field of a line. A library is mapped in several segments, each
    // with a line of its own, hence the check for duplicates.
    if (maps.open(QIODevice::ReadOnly))
        for (const QByteArray& line : maps.readAll().split('\n'))
            if (const QByteArray file = line.mid(line.lastIndexOf(' ') + 1);
                file.contains("/imageformats/") && !plugins.contains(file))
                plugins.append(file);
    return plugins;
}

const QStyle::StandardPixmap kExtensionArrows[] = {QStyle::SP_ToolBarHorizontalExtensionButton,
                                                   QStyle::SP_ToolBarVerticalExtensionButton};

TEST(ApplicationStyle, ExtensionArrowsAreThoseOfThePlatformStyle) {
    ApplicationStyle style;
    const std::unique_ptr<QStyle> platform(QStyleFactory::create(QStringLiteral("Fusion")));
    for (const QStyle::StandardPixmap arrow : kExtensionArrows) {
        const QIcon ours = style.standardIcon(arrow);
        const QIcon theirs = platform->standardIcon(arrow);
        // Two null icons would agree on having no sizes and leave the pixel loop with nothing to
        // compare, so a missing icon has to stop the test here.
        ASSERT_FALSE(ours.isNull()) << arrow;
        EXPECT_EQ(ours.availableSizes(), theirs.availableSizes()) << arrow;
        for (const QSize& size : theirs.availableSizes())
            EXPECT_EQ(ours.pixmap(size).toImage(), theirs.pixmap(size).toImage())
                << arrow << " " << size.width() << "x" << size.height();
    }
}

// Every menu bar asks for the arrows when it is made, the first one before the first window.
TEST(ApplicationStyle, ExtensionArrowsLoadNoImagePlugin) {
    if (!LoadedImagePlugins().isEmpty())
        GTEST_SKIP() << "image plugins were loaded before this test";
    ApplicationStyle style;
    for (const QStyle::StandardPixmap arrow : kExtensionArrows)
        ASSERT_FALSE(style.standardIcon(arrow).isNull());
    EXPECT_EQ(LoadedImagePlugins(), QByteArrayList());
}

} // namespace
