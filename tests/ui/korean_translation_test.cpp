/*
 * Checks that installing the Korean translation changes Qt's standard button texts and the default
 * locale, then restores both for later tests.
 */
#include "ui/korean_translation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTranslator>
#include <gtest/gtest.h>

namespace {

TEST(KoreanTranslation, QtsOwnButtonsSpeakKorean) {
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_TRUE(application);
    // A default-constructed QLocale copies the current default, so it must be taken before the
    // installation.
    const QLocale before;
    ASSERT_TRUE(InstallKoreanTranslation(*application));
    QMessageBox box(QMessageBox::Question, "삭제", "현재 선택하신 데이타를 삭제 하시겠습니까?",
                    QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Ok)->text(), "확인");
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), "취소");
    EXPECT_EQ(QLocale().language(), QLocale::Korean);
    // The installed translators are found as the application's children.
    for (QTranslator* translator : application->findChildren<QTranslator*>()) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
    QLocale::setDefault(before);
}

} // namespace
