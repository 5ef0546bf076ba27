#include "platform/os_info.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(OsInfo, ProductNameIsThePrettyNameOfOsRelease) {
    QTemporaryDir dir;
    QFile file(dir.filePath("os-release"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n");
    file.close();
    EXPECT_EQ(GetWindowsProductName(file.fileName()), "Debian GNU/Linux 12 (bookworm)");
    EXPECT_EQ(GetWindowsProductName(dir.filePath("missing")), "");
    EXPECT_FALSE(GetWindowsProductName().isEmpty());
}

} // namespace
