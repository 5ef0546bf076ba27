#include "platform/failure.h"
#include "platform/library_on_demand.h"

#include <gtest/gtest.h>

namespace {

using ZlibVersion = const char* (*)();

TEST(LibraryOnDemand, ResolvesAFunctionThatWorks) {
    LibraryOnDemand zlib(QStringLiteral("z"), 1);
    const ZlibVersion version = zlib.resolve<ZlibVersion>("zlibVersion");
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(QByteArray(version()).left(2), "1.");
}

TEST(LibraryOnDemand, NamesWhatIsMissing) {
    const struct {
        const char* name;
        int version;
        const char* symbol;
        const char* expected;
    } cases[] = {
        {"delvaro-no-such-library", 7, "anything", "delvaro-no-such-library"},
        {"z", 1, "delvaroNoSuchFunction", "delvaroNoSuchFunction"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        try {
            LibraryOnDemand library(QString::fromLatin1(each.name), each.version);
            library.resolve<ZlibVersion>(each.symbol);
            ADD_FAILURE() << "no failure";
        } catch (const Failure& failure) {
            EXPECT_TRUE(failure.message().contains(QString::fromLatin1(each.expected)))
                << failure.message().toStdString();
        }
    }
}

} // namespace
