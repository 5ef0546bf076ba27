#include "dispatch/gui/dispatch_files_dialog.h"

#include "core/data_module.h"
#include "core/session_context.h"
#include "dispatch/dispatch_store.h"
#include "platform/failure.h"
#include "platform/messages.h"
#include "platform/shell.h"
#include "ui/clock.h"
#include "ui/form_controls.h"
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
#include <QTableView>
#include <QVBoxLayout>

namespace {

struct ColumnDesign {
    const char* caption;
    int width;
    Qt::Alignment alignment;
};

constexpr ColumnDesign kColumns[DispatchFileModel::ColumnCount] = {
    {"파일명", 260, Qt::AlignLeft | Qt::AlignVCenter},
    {"종류", 90, Qt::AlignCenter},
    {"크기", 80, Qt::AlignRight | Qt::AlignVCenter},
    {"첨부일시", 140, Qt::AlignCenter},
    {"첨부자", 90, Qt::AlignCenter},
};

const QString kNoFile = QStringLiteral("선택된 첨부파일이 없습니다.");

} // namespace

void DispatchFileModel::setFiles(QList<DispatchFile> files) {
    beginResetModel();
    files_ = std::move(files);
    endResetModel();
}

int DispatchFileModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(files_.size());
}

int DispatchFileModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant DispatchFileModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= files_.size())
        return {};
    const DispatchFile& file = files_.at(index.row());
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(kColumns[index.column()].alignment);
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    switch (static_cast<Column>(index.column())) {
    case Name:
        return file.FILE_NAME;
    case Kind:
        return KindName(file.CONTENT_TYPE);
    case Size:
        return SizeText(file.FILE_SIZE);
    case Added:
        return file.WS_NEWDATE.left(16);
    case AddedBy:
        return file.WS_NEWUSER;
    case ColumnCount:
        break;
    }
    return {};
}

QVariant DispatchFileModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    return QString::fromUtf8(kColumns[section].caption);
}

int DispatchFileModel::Width(Column column) {
    return kColumns[column].width;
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
    GFILE = new QTableView(this);
    GFILE->setObjectName(QStringLiteral("GFILE"));
    GFILE->setAccessibleName(QStringLiteral("첨부파일 목록"));
    GFILE->setModel(Files);
    GFILE->setSelectionBehavior(QAbstractItemView::SelectRows);
    GFILE->setSelectionMode(QAbstractItemView::SingleSelection);
    GFILE->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GFILE->setTabKeyNavigation(false);
    GFILE->setWordWrap(false);
    GFILE->verticalHeader()->hide();
    GFILE->horizontalHeader()->setStretchLastSection(true);
    int width = 0;
    for (int column = 0; column < DispatchFileModel::ColumnCount; ++column) {
        const int designed = DispatchFileModel::Width(DispatchFileModel::Column(column));
        GFILE->setColumnWidth(column, designed);
        width += designed;
    }
    GFILE->setMinimumWidth(width + 24);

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
    connect(GFILE, &QAbstractItemView::activated, this, Guarded([this] { OpenBtnClick(); }));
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
    Files->setFiles(DispatchFileStore(TFrmDM::instance().ZQuery1).list(DPID));
    int row = Files->rowCount() - 1;
    for (int i = 0; i < Files->rowCount(); ++i)
        if (Files->file(i).ZEVNUM == select)
            row = i;
    if (row >= 0) {
        GFILE->setCurrentIndex(Files->index(row, DispatchFileModel::Name));
        GFILE->selectRow(row);
    }
    offerCommands();
}

void TFrmDISPATCH_FILE::offerCommands() {
    const bool listed = Files->rowCount() > 0;
    OpenBtn->setEnabled(listed);
    DelBtn->setEnabled(listed);
}

const DispatchFile* TFrmDISPATCH_FILE::currentFile() const {
    const int row = GFILE->currentIndex().row();
    return row < 0 || row >= Files->rowCount() ? nullptr : &Files->file(row);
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
