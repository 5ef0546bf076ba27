#include "dispatch/gui/dispatch_files_dialog.h"

#include "core/data_module.h"
#include "core/session_context.h"
#include "dispatch/dispatch_store.h"
#include "platform/failure.h"
#include "platform/messages.h"
#include "platform/shell.h"
#include "ui/clock.h"
#include "ui/form_controls.h"
#include "ui/grid.h"
#include "ui/grid_export.h"
#include "ui/handler_guard.h"
#include "ui/picture_button.h"
#include "ui/private_files.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

const QString kNoFile = QStringLiteral("선택된 첨부파일이 없습니다.");

} // namespace

const ListColumn DispatchFileModel::kColumns[ColumnCount] = {
    {"파일명", 260, kLeft},
    {"종류", 90},
    {"크기", 80, kRight, ValueFormat::Number},
    {"첨부일시", 140, Qt::AlignCenter, ValueFormat::Time},
    {"첨부자", 90},
};

DispatchFileModel::DispatchFileModel(QObject* parent)
    : RowListModel(GridColumnsOf(kColumns), parent) {}

void DispatchFileModel::fill(const QList<DispatchFile>& files) {
    startFill();
    for (DispatchFile file : files)
        append(std::move(file));
    finishFill();
}

QString DispatchFileModel::text(int index, int column) const {
    if (index < 0 || index >= rowCount())
        return {};
    const DispatchFile& file = row(index);
    switch (static_cast<Column>(column)) {
    case Name:
        return file.FILE_NAME;
    case Kind:
        return KindName(file.CONTENT_TYPE);
    case Size:
        return QString::number(file.FILE_SIZE);
    case Added:
        return file.WS_NEWDATE;
    case AddedBy:
        return file.WS_NEWUSER;
    case ColumnCount:
        break;
    }
    return {};
}

QString DispatchFileModel::displayText(int index, int column) const {
    if (index >= 0 && index < rowCount()) {
        if (column == Size)
            return SizeText(row(index).FILE_SIZE);
        if (column == Added)
            return row(index).WS_NEWDATE.left(16);
    }
    return RowListModel::displayText(index, column);
}

int DispatchFileModel::compareRows(int a, int b, int column) const {
    if (column == Size)
        return Compare(row(a).FILE_SIZE, row(b).FILE_SIZE);
    return text(a, column).compare(text(b, column));
}

QString DispatchFileModel::KindName(const QString& contentType) {
    if (contentType == QLatin1String("application/pdf"))
        return QStringLiteral("PDF 문서");
    if (contentType == QLatin1String("image/jpeg"))
        return QStringLiteral("JPG 이미지");
    if (contentType == QLatin1String("image/png"))
        return QStringLiteral("PNG 이미지");
    if (contentType == QLatin1String("image/tiff"))
        return QStringLiteral("TIFF 이미지");
    return contentType;
}

QString DispatchFileModel::SizeText(qint64 bytes) {
    const QLocale korean(QLocale::Korean, QLocale::SouthKorea);
    if (bytes < 1024 * 1024)
        return korean.toString((bytes + 1023) / 1024) + QStringLiteral(" KB");
    return korean.toString(double(bytes) / (1024 * 1024), 'f', 1) + QStringLiteral(" MB");
}

TFrmDISPATCH_FILE::TFrmDISPATCH_FILE(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFrmDISPATCH_FILE"));
    setWindowTitle(QStringLiteral("인수증 첨부"));
    Folder = GridExporter::DefaultFolder();
    ChooseFile = [this] {
        return QFileDialog::getOpenFileName(
            this, QStringLiteral("첨부할 인수증 파일 선택"), QString(),
            QStringLiteral(
                "이미지 또는 PDF (*.jpg *.jpeg *.png *.tif *.tiff *.pdf);;모든 파일 (*)"));
    };
    Opener = [](const QString& path) { ShellOpenDocument(path); };

    lbTitle = new QLabel(this);
    lbTitle->setObjectName(QStringLiteral("lbTitle"));
    lbTitle->setWordWrap(true);
    auto* note = new QLabel(QStringLiteral("이미지(JPG, PNG, TIFF) 또는 PDF 파일을 %1MB까지 "
                                           "첨부할 수 있습니다.")
                                .arg(DispatchFileStore::MostBytes / (1024 * 1024)),
                            this);
    note->setObjectName(QStringLiteral("lbNote"));

    Files = new DispatchFileModel(this);
    GFILE = new Grid(this);
    GFILE->setObjectName(QStringLiteral("GFILE"));
    GFILE->setAccessibleName(QStringLiteral("첨부파일 목록"));
    GFILE->setListModel(Files);
    GFILE->horizontalHeader()->setStretchLastSection(true);
    int width = 0;
    for (const ListColumn& column : DispatchFileModel::kColumns)
        width += column.width;
    GFILE->setMinimumWidth(width + 40);

    AddBtn = CommandButton(this, QStringLiteral("파일첨부"), 86);
    OpenBtn = CommandButton(this, QStringLiteral("열기"), 70);
    DelBtn = CommandButton(this, QStringLiteral("삭제"), 70);
    DelBtn->setFaceColor(QColor(190, 60, 60));
    CloseBtn = CommandButton(this, QStringLiteral("닫기"), 70);
    OpenBtn->setToolTip(QStringLiteral("단축키 : Enter"));
    DelBtn->setToolTip(QStringLiteral("단축키 : Delete"));

    auto* column = new QVBoxLayout(this);
    column->addWidget(lbTitle);
    column->addWidget(GFILE, 1);
    column->addWidget(note);
    auto* commands = new QHBoxLayout;
    commands->addWidget(AddBtn);
    commands->addWidget(OpenBtn);
    commands->addWidget(DelBtn);
    commands->addStretch(1);
    commands->addWidget(CloseBtn);
    column->addLayout(commands);
    resize(GFILE->minimumWidth() + 24, 360);

    connect(AddBtn, &QAbstractButton::clicked, this, Guarded([this] { AddBtnClick(); }));
    connect(OpenBtn, &QAbstractButton::clicked, this, Guarded([this] { OpenBtnClick(); }));
    connect(DelBtn, &QAbstractButton::clicked, this, Guarded([this] { DelBtnClick(); }));
    connect(CloseBtn, &QAbstractButton::clicked, this, &QDialog::reject);
    // Enter and a double click.
    connect(GFILE, &Grid::rowActivated, this, Guarded([this] { OpenBtnClick(); }));
}

void TFrmDISPATCH_FILE::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    Guarded([this] {
        const std::optional<DispatchRecord> dispatch =
            DispatchStore(TFrmDM::instance().ZQuery1).load(DPID);
        lbTitle->setText(
            dispatch ? QStringLiteral("배차번호 %1   차량번호 %2   %3 → %4")
                           .arg(DPID, dispatch->CAR_NO, dispatch->START_POI, dispatch->END_POI)
                     : QStringLiteral("배차번호 %1").arg(DPID));
        Search();
    })();
}

void TFrmDISPATCH_FILE::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete && focusWidget() == GFILE) {
        Guarded([this] { DelBtnClick(); })();
        return;
    }
    // Enter belongs to the list and the buttons, never to a default button of the dialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(event);
}

void TFrmDISPATCH_FILE::Search(qint64 select) {
    Files->fill(DispatchFileStore(TFrmDM::instance().ZQuery1).list(DPID));
    int row = Files->rowCount() - 1;
    for (int i = 0; i < Files->rowCount(); ++i)
        if (Files->row(i).ZEVNUM == select)
            row = i;
    if (row >= 0)
        GFILE->setCurrentCell(row, DispatchFileModel::Name);
    offerCommands();
}

void TFrmDISPATCH_FILE::offerCommands() {
    const bool listed = Files->rowCount() > 0;
    OpenBtn->setEnabled(listed);
    DelBtn->setEnabled(listed);
}

const DispatchFile* TFrmDISPATCH_FILE::currentFile() const {
    const int row = GFILE->currentRow();
    return row < 0 || row >= Files->rowCount() ? nullptr : &Files->row(row);
}

void TFrmDISPATCH_FILE::AddBtnClick() {
    const QString path = ChooseFile();
    if (!path.isEmpty())
        AddFile(path);
}

void TFrmDISPATCH_FILE::AddFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Messages::instance().information(
            QStringLiteral("파일을 읽을 수 없습니다: %1").arg(QFileInfo(path).fileName()));
        return;
    }
    // One byte past the cap is enough to refuse a larger file without reading it whole.
    const QByteArray bytes = file.read(DispatchFileStore::MostBytes + 1);
    if (const QString refusal = DispatchFileStore::Refusal(bytes); !refusal.isEmpty()) {
        Messages::instance().information(refusal);
        return;
    }
    DispatchFileStore(TFrmDM::instance().ZQuery1)
        .add(DPID, path, bytes, Clock::now(), SessionContext::instance().CustomerId);
    Search();
}

void TFrmDISPATCH_FILE::OpenBtnClick() {
    const DispatchFile* file = currentFile();
    if (!file) {
        Messages::instance().information(kNoFile);
        return;
    }
    const QByteArray bytes = DispatchFileStore(TFrmDM::instance().ZQuery1).load(file->ZEVNUM);
    // The copy is named by what its bytes are, so that the viewer of that kind opens it.
    const std::optional<ReceiptFileKind> kind = ReceiptFileKindOf(bytes);
    if (!kind)
        throw Failure(QStringLiteral("이미지 또는 PDF가 아닌 파일은 열 수 없습니다."));
    PreparePrivateFolder(Folder);
    const QString copy =
        CreatePrivateFile(Folder, QFileInfo(file->FILE_NAME).completeBaseName(), kind->extension);
    QFile out(copy);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size() ||
        !out.flush()) {
        out.remove();
        throw Failure(QStringLiteral("첨부파일을 저장하지 못했습니다: %1").arg(copy));
    }
    out.close();
    try {
        Opener(copy);
    } catch (const std::exception&) {
        Messages::instance().information(
            QStringLiteral("첨부파일을 열 프로그램이 없습니다. 저장한 파일: %1").arg(copy));
    }
}

void TFrmDISPATCH_FILE::DelBtnClick() {
    const DispatchFile* file = currentFile();
    if (!file) {
        Messages::instance().information(kNoFile);
        return;
    }
    if (!Messages::instance().question(
            QStringLiteral("첨부파일 삭제"),
            QStringLiteral("첨부파일 [%1]을(를) 삭제하시겠습니까?").arg(file->FILE_NAME)))
        return;
    if (!DispatchFileStore(TFrmDM::instance().ZQuery1).remove(*file))
        Messages::instance().information(
            QStringLiteral("다른 사용자가 먼저 첨부파일을 삭제했습니다."));
    Search();
}
