// The scanned receipts kept with a dispatch: their bytes and hash across a restart of the client,
// the files refused by their content and size, the dialog driven by mouse and keys, and the
// truck window's command on a company database without the table of files.
#include "dispatch/dispatch_files.h"
#include "dispatch/gui/dispatch_files_dialog.h"
#include "dispatch/gui/dispatch_history_model.h"
#include "dispatch/gui/truck_search_window.h"
#include "dispatch/search_fixture.h"
#include "platform/failure.h"
#include "ui/clock.h"
#include "ui/grid.h"
#include "ui/picture_button.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <sys/stat.h>

namespace {

QString Sha256(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// A PNG signature followed by every byte value (NUL, bytes above 127, a lone backslash): a path
// that treats the bytes as text anywhere loses some of them.
QByteArray EveryByteAfterPngSignature() {
    QByteArray bytes("\x89PNG\r\n\x1A\n", 8);
    for (int round = 0; round < 3; ++round)
        for (int value = 0; value < 256; ++value)
            bytes.append(char(value));
    return bytes;
}

QByteArray ScannedJpeg() {
    QImage page(200, 280, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter(&page).drawText(20, 40, QStringLiteral("인수증"));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    page.save(&buffer, "JPG");
    return bytes;
}

QByteArray ScannedPdf(const QString& scratch) {
    const QString path = QDir(scratch).filePath("scan.pdf");
    {
        QPdfWriter writer(path);
        QPainter painter(&writer);
        painter.drawText(100, 100, QStringLiteral("인수자 서명"));
    }
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

class DispatchFiles : public SearchFixture {
protected:
    void SetUp() override {
        SearchFixture::SetUp();
        ASSERT_TRUE(scratch.isValid());
        Clock::Fix(QDateTime(QDate(2026, 12, 13), QTime(10, 30, 0)));
        addTruck("T1");
        addDispatch("SDIS20261213100000001", "2026-12-13 10:00:00",
                    "STATUS = '90', ACC_TYPE = '001', START_POI = '서울 강서구', "
                    "END_POI = '부산 강서구'");
        addDispatch("SDIS20261213100500002", "2026-12-13 10:05:00");
    }
    void TearDown() override {
        Clock::Release();
        SearchFixture::TearDown();
    }
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = scratch.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    DispatchFileStore store() { return DispatchFileStore(dm->ZQuery1); }

    QTemporaryDir scratch;
};

TEST_F(DispatchFiles, TheBytesAndTheirHashAreTheSameAfterARestart) {
    const QByteArray png = EveryByteAfterPngSignature();
    const QByteArray pdf = ScannedPdf(scratch.path());
    const QByteArray jpeg = ScannedJpeg();
    ASSERT_FALSE(jpeg.isEmpty());
    const QString dpid = "SDIS20261213100000001";
    store().add(dpid, "/home/kim/스캔/인수증 앞면.png", png, Clock::now(), "dispatcher1");
    store().add(dpid, "인수증.pdf", pdf, Clock::now(), "dispatcher1");
    store().add(dpid, "사진.jpeg", jpeg, Clock::now(), "dispatcher2");
    store().add("SDIS20261213100500002", "다른배차.pdf", pdf, Clock::now(), "dispatcher1");

    // The client starts again: new connections, nothing kept in memory.
    useServiceProfile({});
    const QList<DispatchFile> files = store().list(dpid);
    ASSERT_EQ(files.size(), 3);
    const struct {
        QString name;
        QString type;
        QByteArray bytes;
        QString user;
    } expected[] = {{"인수증 앞면.png", "image/png", png, "dispatcher1"},
                    {"인수증.pdf", "application/pdf", pdf, "dispatcher1"},
                    {"사진.jpeg", "image/jpeg", jpeg, "dispatcher2"}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const DispatchFile& file = files[i];
        EXPECT_EQ(file.DPID, dpid);
        EXPECT_EQ(file.FILE_NAME, expected[i].name);
        EXPECT_EQ(file.CONTENT_TYPE, expected[i].type);
        EXPECT_EQ(file.FILE_SIZE, expected[i].bytes.size());
        EXPECT_EQ(file.FILE_SHA256, Sha256(expected[i].bytes));
        EXPECT_EQ(file.WS_NEWDATE, "2026-12-13 10:30:00");
        EXPECT_EQ(file.WS_NEWUSER, expected[i].user);
        const QByteArray read = store().load(file.ZEVNUM);
        EXPECT_EQ(read.size(), expected[i].bytes.size());
        EXPECT_TRUE(read == expected[i].bytes);
    }
    EXPECT_EQ(store().list("SDIS20261213100500002").size(), 1);
}

TEST_F(DispatchFiles, BytesChangedBehindTheClientsBackAreNotHandedOut) {
    store().add("SDIS20261213100000001", "a.png", EveryByteAfterPngSignature(), Clock::now(), "x");
    const qint64 key = store().list("SDIS20261213100000001").value(0).ZEVNUM;
    execute(QStringLiteral("Update SH_DISPATCH_FILE set FILE_SHA256 = '%1' Where ZEVNUM = %2")
                .arg(Sha256("other"))
                .arg(key));
    try {
        store().load(key);
        FAIL() << "bytes that do not match their hash were handed out";
    } catch (const Failure& failure) {
        EXPECT_TRUE(failure.message().contains("손상")) << failure.what();
    }
}

TEST_F(DispatchFiles, OnlyImagesAndPdfWithinTheCapAreKeptWhateverTheirName) {
    const QString wrongType = "이미지(JPG, PNG, TIFF) 또는 PDF 파일만 첨부할 수 있습니다.";
    QByteArray oversized("%PDF-1.4\n");
    oversized.append(QByteArray(DispatchFileStore::MostBytes - oversized.size() + 1, ' '));
    QByteArray atTheCap = oversized.left(DispatchFileStore::MostBytes);
    const struct {
        const char* what;
        QByteArray bytes;
        QString refusal;
    } cases[] = {
        {"a text named .pdf", "<html>인수증</html>", wrongType},
        {"an executable named .jpg",
         "\x7F"
         "ELF\x02\x01\x01",
         wrongType},
        {"a GIF", "GIF89a....", wrongType},
        {"empty", "", "빈 파일은 첨부할 수 없습니다."},
        {"one byte over the cap", oversized, "첨부파일은 10MB까지 첨부할 수 있습니다."},
        {"exactly the cap", atTheCap, ""},
        {"a JPEG", ScannedJpeg(), ""},
        {"a TIFF (Intel)", QByteArray("II*\0\x08\0\0\0", 8), ""},
        {"a TIFF (Motorola)", QByteArray("MM\0*\0\0\0\x08", 8), ""},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        EXPECT_EQ(DispatchFileStore::Refusal(test.bytes), test.refusal);
    }
    // The store refuses them too, and keeps nothing.
    for (const auto& test : cases) {
        if (test.refusal.isEmpty() || test.bytes.size() > 1024 * 1024)
            continue;
        SCOPED_TRACE(test.what);
        EXPECT_THROW(
            store().add("SDIS20261213100000001", "receipt.pdf", test.bytes, Clock::now(), "x"),
            Failure);
    }
    EXPECT_THROW(store().add("SDIS20261213100000001", "big.pdf", oversized, Clock::now(), "x"),
                 Failure);
    EXPECT_TRUE(store().list("SDIS20261213100000001").isEmpty());
}

TEST_F(DispatchFiles, ALongNameIsCutToTheColumnKeepingItsExtension) {
    const QString name = QString(300, u'가') + ".png";
    store().add("SDIS20261213100000001", name, EveryByteAfterPngSignature(), Clock::now(), "x");
    const QString stored = store().list("SDIS20261213100000001").value(0).FILE_NAME;
    EXPECT_EQ(stored.size(), 260);
    EXPECT_TRUE(stored.endsWith(".png"));
}

class DispatchFileDialog : public DispatchFiles {
protected:
    void SetUp() override {
        DispatchFiles::SetUp();
        dialog = std::make_unique<TFrmDISPATCH_FILE>();
        dialog->DPID = "SDIS20261213100000001";
        dialog->Folder = scratch.filePath("Documents/DELVARO");
        dialog->ChooseFile = [this] { return chosen; };
        dialog->Opener = [this](const QString& path) { opened.append(path); };
    }
    void TearDown() override {
        dialog.reset();
        DispatchFiles::TearDown();
    }
    void click(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton); }

    std::unique_ptr<TFrmDISPATCH_FILE> dialog;
    QString chosen;
    QStringList opened;
};

TEST_F(DispatchFileDialog, AddsOpensAndDeletesByMouseAndKeys) {
    const QByteArray pdf = ScannedPdf(scratch.path());
    dialog->show();
    EXPECT_TRUE(dialog->lbTitle->text().contains("경기91사5678"));
    EXPECT_EQ(dialog->Files->rowCount(), 0);
    EXPECT_FALSE(dialog->OpenBtn->isEnabled());

    chosen = write("인수증 스캔.pdf", pdf);
    click(dialog->AddBtn);
    ASSERT_EQ(dialog->Files->rowCount(), 1);
    const QModelIndex first = dialog->Files->index(0, DispatchFileModel::Name);
    EXPECT_EQ(first.data().toString(), "인수증 스캔.pdf");
    EXPECT_EQ(dialog->Files->index(0, DispatchFileModel::Kind).data().toString(), "PDF 문서");
    EXPECT_TRUE(dialog->GFILE->selectionModel()->isRowSelected(0, {}));

    // A text file named like a picture is refused by its content; nothing is added.
    chosen = write("영수증.jpg", "이것은 그림이 아닙니다");
    click(dialog->AddBtn);
    EXPECT_EQ(recorder->texts(),
              QStringList{"이미지(JPG, PNG, TIFF) 또는 PDF 파일만 첨부할 수 있습니다."});
    EXPECT_EQ(dialog->Files->rowCount(), 1);
    recorder->clear();

    // Enter on the list: a copy in the user's own folder, handed to the viewer.
    dialog->GFILE->setFocus();
    QTest::keyClick(dialog->GFILE, Qt::Key_Return);
    ASSERT_EQ(opened.size(), 1) << recorder->texts().join("|").toStdString();
    EXPECT_EQ(QFileInfo(opened[0]).absolutePath(), dialog->Folder);
    EXPECT_EQ(QFileInfo(opened[0]).fileName(), "인수증 스캔_20261213_103000.pdf");
    QFile copy(opened[0]);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_TRUE(copy.readAll() == pdf);
    struct stat status = {};
    ASSERT_EQ(::stat(QFile::encodeName(opened[0]).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(QFile::encodeName(dialog->Folder).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    // A click selects, a double click opens it as well.
    const QRect cell = dialog->GFILE->visualRect(first);
    QTest::mouseClick(dialog->GFILE->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(opened.size(), 1);
    QTest::mouseDClick(dialog->GFILE->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(opened.size(), 2) << recorder->texts().join("|").toStdString();
    recorder->clear();

    // Delete asks; "취소" keeps the file, "확인" deletes it.
    recorder->answerNextQuestions({false});
    QTest::keyClick(dialog->GFILE, Qt::Key_Delete);
    EXPECT_EQ(dialog->Files->rowCount(), 1) << recorder->texts().join("|").toStdString();
    EXPECT_EQ(recorder->texts().size(), 1);
    recorder->answerNextQuestions({true});
    click(dialog->DelBtn);
    EXPECT_EQ(dialog->Files->rowCount(), 0);
    EXPECT_TRUE(store().list("SDIS20261213100000001").isEmpty());
    EXPECT_EQ(recorder->texts(),
              (QStringList{"첨부파일 [인수증 스캔.pdf]을(를) 삭제하시겠습니까?",
                           "첨부파일 [인수증 스캔.pdf]을(를) 삭제하시겠습니까?"}));
    EXPECT_FALSE(dialog->DelBtn->isEnabled());
}

TEST_F(DispatchFileDialog, AFileLargerThanTheCapIsRefusedUnread) {
    QByteArray big("%PDF-1.4\n");
    big.append(QByteArray(DispatchFileStore::MostBytes, 'x'));
    chosen = write("큰파일.pdf", big);
    dialog->show();
    click(dialog->AddBtn);
    EXPECT_EQ(recorder->texts(), QStringList{"첨부파일은 10MB까지 첨부할 수 있습니다."});
    EXPECT_EQ(dialog->Files->rowCount(), 0);
}

class TruckWindowFiles : public DispatchFiles {
protected:
    void TearDown() override {
        window.reset();
        DispatchFiles::TearDown();
    }
    void open() {
        window = std::make_unique<TFrmJU_GongCha>();
        window->show();
    }
    std::unique_ptr<TFrmJU_GongCha> window;
};

TEST_F(TruckWindowFiles, TheCommandOpensTheFilesOfTheCurrentRow) {
    store().add("SDIS20261213100000001", "앞면.png", EveryByteAfterPngSignature(), Clock::now(),
                "x");
    open();
    EXPECT_TRUE(window->FileBtn->isEnabled());
    EXPECT_EQ(window->FileBtn->text(), "인수증첨부");
    EXPECT_LE(window->minimumSizeHint().width(), 1366);
    int row = -1;
    for (int i = 0; i < window->GBASE2->rowCount(); ++i)
        if (window->History->row(i).DPID == "SDIS20261213100000001")
            row = i;
    ASSERT_GE(row, 0);
    window->GBASE2->setCurrentCell(row, 1);
    QString dpid;
    int files = -1;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TFrmDISPATCH_FILE*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        dpid = dialog->DPID;
        files = dialog->Files->rowCount();
        QTest::mouseClick(dialog->CloseBtn, Qt::LeftButton);
    });
    QTest::mouseClick(window->FileBtn, Qt::LeftButton);
    EXPECT_EQ(dpid, "SDIS20261213100000001");
    EXPECT_EQ(files, 1);
    EXPECT_TRUE(recorder->texts().isEmpty()) << recorder->texts().join("|").toStdString();
}

// A company database on a server that was not upgraded has no table of files.
TEST_F(TruckWindowFiles, WithoutTheTableTheCommandIsDisabledWithANoteAndNoError) {
    execute("Drop table SH_DISPATCH_FILE");
    EXPECT_FALSE(store().available());
    open();
    EXPECT_GT(window->GBASE2->rowCount(), 0);
    EXPECT_FALSE(window->FileBtn->isEnabled());
    EXPECT_FALSE(window->FileItem->isEnabled());
    EXPECT_TRUE(window->FileBtn->toolTip().contains("SH_DISPATCH_FILE"))
        << window->FileBtn->toolTip().toStdString();
    QTest::mouseClick(window->FileBtn, Qt::LeftButton);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(recorder->shown().isEmpty()) << recorder->texts().join("|").toStdString();
}

} // namespace
