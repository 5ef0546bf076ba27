#include "cargo/gui/order_import_dialog.h"

#include "cargo/order_imported_files.h"
#include "cargo/order_saving.h"
#include "core/data_module.h"
#include "core/session_context.h"
#include "platform/busy_indicator.h"
#include "platform/failure.h"
#include "platform/messages.h"
#include "ui/clock.h"
#include "ui/form_controls.h"
#include "ui/grid.h"
#include "ui/handler_guard.h"
#include "ui/picture_button.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The preview's columns that say what became of a row.
constexpr int kResultColumn = 1;
constexpr int kFieldColumn = 2;

const QString kGood = QStringLiteral("정상");
// A good row once "등록" has registered it.
const QString kRegistered = QStringLiteral("등록됨");

QString Count(qsizetype count) {
    return QLocale(QLocale::Korean).toString(count);
}

// A reason on one line, as a grid cell shows it.
QString OneLine(const QString& text) {
    return QString(text).replace(u'\r', u' ').replace(u'\n', u' ');
}

} // namespace

TFrmSH_CARGO_IMPORT::TFrmSH_CARGO_IMPORT(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmSH_CARGO_IMPORT"));
    setWindowTitle(QStringLiteral("엑셀 가져오기"));
    setModal(true);
    resize(1280, 640);
    buildControls();
    layOut();
    FitToScreen(*this);
}

void TFrmSH_CARGO_IMPORT::buildControls() {
    edFile = new QLineEdit(this);
    edFile->setObjectName(QStringLiteral("edFile"));
    edFile->setPlaceholderText(QStringLiteral("가져올 엑셀(.xlsx) 또는 CSV(.csv) 파일"));
    BrowseBtn = CommandButton(this, QStringLiteral("찾아보기"));
    LoadBtn = CommandButton(this, QStringLiteral("불러오기"));
    TemplateBtn = CommandButton(this, QStringLiteral("양식 받기"), 96);
    TemplateBtn->setFaceColor(QColor(30, 120, 60));
    lbSummary = new QLabel(QStringLiteral("파일을 선택해 주세요."), this);
    lbSummary->setObjectName(QStringLiteral("lbSummary"));
    GPREVIEW = new Grid(this);
    GPREVIEW->setObjectName(QStringLiteral("GPREVIEW"));
    GPREVIEW->setAccessibleName(QStringLiteral("가져올 화물"));
    const struct {
        QString caption;
        int width;
        Qt::Alignment alignment;
    } fixed[] = {{QStringLiteral("행"), 50, Qt::AlignCenter},
                 {QStringLiteral("결과"), 320, Qt::AlignLeft | Qt::AlignVCenter},
                 {QStringLiteral("오류 항목"), 100, Qt::AlignCenter}};
    for (const auto& definition : fixed) {
        GridColumn column;
        column.caption = definition.caption;
        column.width = definition.width;
        column.alignment = definition.alignment;
        GPREVIEW->addColumn(column);
    }
    for (const OrderImportColumn& definition : OrderImportColumns()) {
        GridColumn column;
        column.caption = definition.title;
        column.width = definition.field.endsWith(QStringLiteral("_Tel")) ? 110
                       : definition.field.contains(QStringLiteral("Area")) ||
                               definition.field == QStringLiteral("WSD_BIGO")
                           ? 180
                           : 90;
        GPREVIEW->addColumn(column);
    }
    GPREVIEW->setCellPainter([this](int row, int column, CellStyle& style) {
        if (column != kResultColumn && column != kFieldColumn)
            return;
        const QString result = GPREVIEW->cell(row, kResultColumn);
        const bool good = result == kGood || result == kRegistered;
        style.foreground = good ? QColor(0, 110, 50) : QColor(200, 0, 0);
    });
    lbReason = new QLabel(this);
    lbReason->setObjectName(QStringLiteral("lbReason"));
    lbReason->setWordWrap(true);
    lbReason->setTextInteractionFlags(Qt::TextSelectableByMouse);
    connect(GPREVIEW->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { showReason(); });
    RegisterBtn = CommandButton(this, QStringLiteral("등록"), 96);
    RegisterBtn->setFaceColor(QColor(0, 140, 70));
    ErrorSaveBtn = CommandButton(this, QStringLiteral("오류 저장"), 96);
    ErrorSaveBtn->setFaceColor(QColor(200, 120, 0));
    CloseBtn = CommandButton(this, QStringLiteral("닫기"), 66);
    CloseBtn->setFaceColor(QColor(120, 130, 145));

    connect(BrowseBtn, &QAbstractButton::clicked, this, Guarded([this] { BrowseBtnClick(); }));
    connect(LoadBtn, &QAbstractButton::clicked, this, Guarded([this] { LoadBtnClick(); }));
    connect(edFile, &QLineEdit::returnPressed, this, Guarded([this] { LoadBtnClick(); }));
    connect(TemplateBtn, &QAbstractButton::clicked, this, Guarded([this] { TemplateBtnClick(); }));
    connect(RegisterBtn, &QAbstractButton::clicked, this, Guarded([this] { RegisterBtnClick(); }));
    connect(ErrorSaveBtn, &QAbstractButton::clicked, this,
            Guarded([this] { ErrorSaveBtnClick(); }));
    connect(CloseBtn, &QAbstractButton::clicked, this, [this] { reject(); });
}

void TFrmSH_CARGO_IMPORT::layOut() {
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(BarLabel(this, QStringLiteral("파일"), edFile));
    fileRow->addWidget(edFile, 1);
    fileRow->addWidget(BrowseBtn);
    fileRow->addWidget(LoadBtn);
    fileRow->addSpacing(20);
    fileRow->addWidget(TemplateBtn);

    auto* hint = new QLabel(QStringLiteral("첫 행은 '양식 받기'로 받은 양식의 제목입니다. 각 행은 "
                                           "화물등록 창과 같이 검사하며, '정상'인 행만 "
                                           "등록합니다."),
                            this);
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: #505a66;"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lbSummary, 1);
    buttons->addWidget(RegisterBtn);
    buttons->addWidget(ErrorSaveBtn);
    buttons->addWidget(CloseBtn);

    auto* page = new QVBoxLayout(this);
    page->addLayout(fileRow);
    page->addWidget(hint);
    page->addWidget(GPREVIEW, 1);
    page->addWidget(lbReason);
    page->addLayout(buttons);

    setTabOrder(edFile, LoadBtn);
    setTabOrder(LoadBtn, BrowseBtn);
    setTabOrder(BrowseBtn, TemplateBtn);
    setTabOrder(TemplateBtn, GPREVIEW);
    setTabOrder(GPREVIEW, RegisterBtn);
    setTabOrder(RegisterBtn, ErrorSaveBtn);
    setTabOrder(ErrorSaveBtn, CloseBtn);
}

OrderImportContext TFrmSH_CARGO_IMPORT::readContext() const {
    const SessionContext& session = SessionContext::instance();
    return OrderImportContext::Read(TFrmDM::instance().ZQuery1, session.CustomerCode,
                                    session.CustomerName, session.CustomerPhone, Clock::now());
}

void TFrmSH_CARGO_IMPORT::BrowseBtnClick() {
    const QString path =
        QFileDialog::getOpenFileName(this, QStringLiteral("가져올 파일"), edFile->text(),
                                     QStringLiteral("엑셀 또는 CSV (*.xlsx *.csv);;모든 파일 (*)"));
    if (path.isEmpty())
        return;
    edFile->setText(path);
    LoadBtnClick();
}

void TFrmSH_CARGO_IMPORT::LoadBtnClick() {
    const QString path = edFile->text().trimmed();
    if (path.isEmpty()) {
        Messages::instance().information(QStringLiteral("가져올 파일을 선택해 주세요."));
        edFile->setFocus();
        return;
    }
    // The file whose rows were shown but not registered: read again, it is the same attempt, so
    // that registering it after a failure whose outcome was unknown stores nothing twice.
    const QByteArray unregistered = registered_ ? QByteArray() : file_.hash;
    // A file that cannot be taken leaves nothing of an earlier one to register by mistake.
    file_ = {};
    rows_.clear();
    registered_ = false;
    showRows();
    try {
        const BusyScope busy(true);
        file_ = ReadOrderImportFile(path);
        rows_ = CheckImportedRows(file_.rows, readContext());
        if (attemptKey_.isEmpty() || file_.hash != unregistered)
            attemptKey_ = NewBulkSaveKey();
    } catch (const Failure& failure) {
        file_ = {};
        rows_.clear();
        lbSummary->setText(QStringLiteral("파일을 가져오지 못했습니다."));
        Messages::instance().error(QStringLiteral("엑셀 가져오기 실패"), failure.message(),
                                   failure.details());
        return;
    }
    showRows();
}

int TFrmSH_CARGO_IMPORT::goodRows() const {
    return int(std::count_if(rows_.cbegin(), rows_.cend(),
                             [](const ImportedRow& row) { return !row.refusal; }));
}

void TFrmSH_CARGO_IMPORT::showRows() {
    GPREVIEW->beginUpdate();
    GPREVIEW->clearRows();
    for (const ImportedRow& row : rows_) {
        QStringList cells{QString::number(row.number),
                          row.refusal   ? OneLine(row.refusal->message)
                          : registered_ ? kRegistered
                                        : kGood,
                          row.refusal ? row.refusal->field : QString()};
        for (const QString& cell : row.cells)
            cells.append(OneLine(cell));
        GPREVIEW->appendRow(cells);
    }
    GPREVIEW->endUpdate();
    const int good = goodRows();
    if (!file_.name.isEmpty())
        lbSummary->setText(QStringLiteral("%1   전체 %2건 · %3 %4건 · 오류 %5건")
                               .arg(file_.name, Count(rows_.size()),
                                    registered_ ? QStringLiteral("등록") : kGood, Count(good),
                                    Count(rows_.size() - good)));
    RegisterBtn->setEnabled(good > 0 && !registered_);
    ErrorSaveBtn->setEnabled(good < rows_.size());
    if (!rows_.isEmpty()) {
        const auto firstRefused = std::find_if(rows_.cbegin(), rows_.cend(),
                                               [](const ImportedRow& row) { return row.refusal; });
        GPREVIEW->setCurrentCell(
            firstRefused == rows_.cend() ? 0 : int(firstRefused - rows_.cbegin()), kResultColumn);
    }
    showReason();
}

void TFrmSH_CARGO_IMPORT::showReason() {
    const int row = GPREVIEW->currentRow();
    if (row < 0 || row >= rows_.size()) {
        lbReason->clear();
        return;
    }
    const ImportedRow& shown = rows_[row];
    lbReason->setText(
        shown.refusal ? QStringLiteral("%1행 [%2] %3")
                            .arg(QString::number(shown.number), shown.refusal->field,
                                 OneLine(shown.refusal->message))
                      : QStringLiteral("%1행: %2")
                            .arg(QString::number(shown.number), registered_ ? kRegistered : kGood));
    lbReason->setStyleSheet(shown.refusal ? QStringLiteral("color: #c80000;")
                                          : QStringLiteral("color: #006e32;"));
}

void TFrmSH_CARGO_IMPORT::RegisterBtnClick() {
    const int good = goodRows();
    if (registered_ || good == 0) {
        Messages::instance().information(QStringLiteral("등록할 정상 행이 없습니다."));
        return;
    }
    const SessionContext& session = SessionContext::instance();
    ImportedOrderFiles files(TFrmDM::instance().Q_SQLLITE);
    std::optional<ImportedOrderFile> before;
    try {
        before = files.find(file_.hash, session.CustomerCode);
    } catch (const Failure&) {
        // Without the local layout file no earlier import can be known; the orders still go.
    }
    const QString question =
        before
            ? QStringLiteral("이 파일(%1)은 %2에 이미 가져와 화물 %3건을 등록하였습니다.\r"
                             "같은 화물이 다시 등록됩니다. 정상 %4건을 다시 등록하시겠습니까?")
                  .arg(before->fileName, before->importedAt, Count(before->orderCount), Count(good))
            : QStringLiteral("정상 %1건을 화물로 등록하시겠습니까?%2")
                  .arg(Count(good), good < rows_.size()
                                        ? QStringLiteral("\r(오류 %1건은 등록하지 않습니다)")
                                              .arg(Count(rows_.size() - good))
                                        : QString());
    if (!Messages::instance().question(QStringLiteral("등록"), question))
        return;
    const int registered = [&] {
        const BusyScope busy(true);
        return RegisterImportedRows(TFrmDM::instance().ZQuery1, rows_, attemptKey_);
    }();
    registered_ = true;
    RegisteredCount += registered;
    // The good rows now read "등록됨", the row the user was on staying current.
    const int current = GPREVIEW->currentRow();
    showRows();
    if (current >= 0)
        GPREVIEW->setCurrentCell(current, kResultColumn);
    showReason();
    QString note;
    try {
        files.remember({file_.hash, session.CustomerCode, file_.name, registered,
                        Clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
    } catch (const Failure& failure) {
        note = QStringLiteral("\r(가져온 파일을 기록하지 못해, 같은 파일을 다시 가져올 때 묻지 "
                              "않습니다: %1)")
                   .arg(failure.message());
    }
    Messages::instance().information(
        QStringLiteral("화물 %1건을 등록하였습니다.").arg(Count(registered)) + note);
}

void TFrmSH_CARGO_IMPORT::ErrorSaveBtnClick() {
    if (goodRows() == rows_.size()) {
        Messages::instance().information(QStringLiteral("저장할 오류 행이 없습니다."));
        return;
    }
    GridExporter(SaveFolder, OpenWorkbook)
        .exportRows(RejectedRowsSheet(rows_), QStringLiteral("화물가져오기_오류"));
}

void TFrmSH_CARGO_IMPORT::TemplateBtnClick() {
    GridExporter(SaveFolder, OpenWorkbook)
        .exportRows(OrderImportTemplate(readContext()), QStringLiteral("화물등록양식"));
}
