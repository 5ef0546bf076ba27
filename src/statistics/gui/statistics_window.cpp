#include "statistics/gui/statistics_window.h"

#include "core/data_module.h"
#include "core/gui/kept_columns.h"
#include "core/gui/kept_geometry.h"
#include "core/session_context.h"
#include "platform/failure.h"
#include "platform/messages.h"
#include "platform/shell.h"
#include "statistics/gui/statistics_workbook.h"
#include "ui/clock.h"
#include "ui/date_field.h"
#include "ui/form_controls.h"
#include "ui/grid.h"
#include "ui/grid_export.h"
#include "ui/handler_guard.h"
#include "ui/list_fill.h"
#include "ui/pick_combo.h"
#include "ui/picture_button.h"
#include "ui/private_files.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QShowEvent>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The size of a saved chart's picture.
constexpr QSize kPictureSize(1280, 720);
// The longest range counted at once.
constexpr qint64 kLongestRangeDays = 366;

PictureButton* BarButton(QWidget* parent, const QString& caption, int width = 80) {
    auto* button = new PictureButton(caption, parent);
    button->setFixedSize(width, 32);
    return button;
}

void FillTable(Grid& grid, const StatisticsTable& table) {
    grid.beginUpdate();
    grid.clearRows();
    grid.removeAllColumns();
    const QFontMetrics metrics(grid.font());
    for (qsizetype column = 0; column < table.headers.size(); ++column) {
        GridColumn shown;
        shown.caption = table.headers[column];
        // As wide as its widest text, so that no figure is cut.
        int widest = metrics.horizontalAdvance(shown.caption);
        for (const QVariantList& row : table.rows)
            widest = std::max(widest, metrics.horizontalAdvance(CellText(row[column])));
        shown.width = std::max(60, widest + 20);
        const bool number =
            !table.rows.empty() && table.rows.front()[column].typeId() != QMetaType::QString;
        shown.alignment = (number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        grid.addColumn(shown);
    }
    for (const QVariantList& row : table.rows) {
        QStringList cells;
        for (const QVariant& cell : row)
            cells.append(CellText(cell));
        grid.appendRow(cells);
    }
    grid.endUpdate();
}

} // namespace

TFrmSTATISTICS::TFrmSTATISTICS(StatisticsChartEngine& charts, QWidget* parent)
    : QDialog(parent), Folder(GridExporter::DefaultFolder()),
      OpenWorkbook([](const QString& path) { ShellOpenDocument(path); }), charts_(charts) {
    setObjectName(QStringLiteral("FrmSTATISTICS"));
    setWindowTitle(QStringLiteral("통계"));
    setModal(true);
    resize(1300, 740);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("PBASE"));
    auto* row = new QHBoxLayout(bar);
    auto* period = new QLabel(QStringLiteral("기간"), bar);
    GDate1 = new DateField(bar);
    GDate2 = new DateField(bar);
    period->setBuddy(GDate1);
    GDate1->setAccessibleName(QStringLiteral("기간"));
    GDate2->setAccessibleName(QStringLiteral("기간 끝"));
    auto* until = new QLabel(QStringLiteral("~"), bar);
    auto* ranking = new QLabel(QStringLiteral("순위"), bar);
    cbRanking = new PickCombo(bar);
    cbRanking->addEntry(QStringLiteral("건수순"), QStringLiteral("COUNT"));
    cbRanking->addEntry(QStringLiteral("운임순"), QStringLiteral("CHARGE"));
    ranking->setBuddy(cbRanking);
    cbRanking->setAccessibleName(ranking->text());
    ViewBtn = BarButton(bar, QStringLiteral("조회"));
    lbScope = new QLabel(bar);
    lbScope->setObjectName(QStringLiteral("lbScope"));
    ExcelBtn = BarButton(bar, QStringLiteral("엑셀"));
    ImageBtn = BarButton(bar, QStringLiteral("이미지 저장"), 100);
    CloseBtn = BarButton(bar, QStringLiteral("닫기"));
    CloseBtn->setFaceColor(QColor(120, 130, 145));
    for (QWidget* widget :
         QList<QWidget*>{period, GDate1, until, GDate2, ranking, cbRanking, ViewBtn, lbScope})
        row->addWidget(widget);
    row->addStretch();
    for (QWidget* widget : QList<QWidget*>{ExcelBtn, ImageBtn, CloseBtn})
        row->addWidget(widget);

    Pages = new QTabWidget(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    // The pages' captions are known before the first search.
    const std::vector<StatisticsPage> empty =
        StatisticsPages({}, QDate(), QDate(), PartyRanking::ByCount);
    for (const StatisticsPage& page : empty) {
        auto* splitter = new QSplitter(Qt::Horizontal, Pages);
        QWidget* chart = charts_.newView(splitter);
        chart->setAccessibleName(page.caption + QStringLiteral(" 차트"));
        auto* table = new Grid(splitter);
        table->setAccessibleName(page.caption + QStringLiteral(" 표"));
        table->setRowHeight(20);
        // "환경설정" of a table: a right-click on its title row.
        KeepColumns(*table, QStringLiteral("TFrmSTATISTICS.") + page.fileName, page.caption);
        splitter->addWidget(chart);
        splitter->addWidget(table);
        splitter->setStretchFactor(0, 3);
        splitter->setStretchFactor(1, 2);
        Pages->addTab(splitter, page.caption);
        Charts.push_back(chart);
        Tables.push_back(table);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addWidget(Pages, 1);
    connect(ViewBtn, &QAbstractButton::clicked, this, Guarded([this] { ViewBtnClick(); }));
    connect(ExcelBtn, &QAbstractButton::clicked, this, Guarded([this] { ExcelBtnClick(); }));
    connect(ImageBtn, &QAbstractButton::clicked, this, Guarded([this] { ImageBtnClick(); }));
    connect(cbRanking, &QComboBox::activated, this, Guarded([this] { ViewBtnClick(); }));
    connect(CloseBtn, &QAbstractButton::clicked, this, &QDialog::accept);
    KeepWindowGeometry(*this, QStringLiteral("TFrmSTATISTICS"));
}

void TFrmSTATISTICS::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        Guarded([this] { FormShow(); })();
}

// Enter in a field of the range searches it, as "조회" does; the dialog has no default button
// that would take the key otherwise.
void TFrmSTATISTICS::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (GDate1->hasFocus() || GDate2->hasFocus())) {
        Guarded([this] { ViewBtnClick(); })();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFrmSTATISTICS::FormShow() {
    FitToScreen(*this);
    // Three fifths of each page for its chart, two for its table.
    for (int page = 0; page < Pages->count(); ++page)
        if (auto* splitter = qobject_cast<QSplitter*>(Pages->widget(page)))
            splitter->setSizes({3 * width(), 2 * width()});
    const QDate today = Clock::today();
    GDate1->setDate(QDate(today.year(), today.month(), 1));
    GDate2->setDate(today);
    const StatisticsRange range = SessionStatisticsRange({}, {});
    lbScope->setText(range.shipper.isEmpty()
                         ? QStringLiteral("대상: 전체 화주")
                         : QStringLiteral("대상: %1").arg(SessionContext::instance().CustomerName));
    GDate1->setFocus();
    ViewBtnClick();
}

void TFrmSTATISTICS::ViewBtnClick() {
    const QDate first = GDate1->date();
    const QDate last = GDate2->date();
    if (first > last) {
        Messages::instance().information(QStringLiteral("기간의 시작일이 종료일보다 늦습니다."));
        GDate1->setFocus();
        return;
    }
    if (first.daysTo(last) >= kLongestRangeDays) {
        Messages::instance().information(
            QStringLiteral("통계 기간은 %1일까지 조회할 수 있습니다.").arg(kLongestRangeDays));
        GDate1->setFocus();
        return;
    }
    const StatisticsRange range = SessionStatisticsRange(GDate1->dateText(), GDate2->dateText());
    const PartyRanking ranking = cbRanking->currentValue() == QStringLiteral("CHARGE")
                                     ? PartyRanking::ByCharge
                                     : PartyRanking::ByCount;
    // Over many orders the statements take seconds: they run at the same time, each on a
    // connection of its own; the wait window shows, and its "취소" stops them; the pages keep
    // what they showed until every figure has been read.
    OrderFigures figures;
    {
        ListFill fill(this);
        figures = ReadFiguresAtOnce([] { return TFrmDM::instance().OpenCrmConnection(); }, range,
                                    ranking);
    }
    pages_ = StatisticsPages(figures, first, last, ranking);
    title_ =
        QStringLiteral("통계 %1 ~ %2 (%3)").arg(range.firstDay, range.lastDay, lbScope->text());
    showPages();
}

void TFrmSTATISTICS::showPages() {
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        charts_.show(Charts[i], pages_[i].chart);
        FillTable(*Tables[i], pages_[i].table);
    }
}

void TFrmSTATISTICS::ExcelBtnClick() {
    if (pages_.empty())
        return;
    QString path;
    try {
        path = WriteStatisticsWorkbook(pages_, title_, Folder);
    } catch (const Failure& failure) {
        Messages::instance().error(QStringLiteral("엑셀 변환 실패"),
                                   QStringLiteral("엑셀로 자료 변환중 오류가 발생하였습니다."),
                                   failure.message());
        return;
    }
    try {
        OpenWorkbook(path);
    } catch (const Failure&) {
        // The workbook is whole: the user opens it later with a program of their choice.
        Messages::instance().information(
            QStringLiteral("엑셀 파일을 열 프로그램이 없습니다. 저장한 파일: %1")
                .arg(QDir::toNativeSeparators(path)));
    }
}

void TFrmSTATISTICS::ImageBtnClick() {
    if (pages_.empty())
        return;
    PreparePrivateFolder(Folder);
    QStringList names;
    for (const StatisticsPage& page : pages_) {
        const QString path = CreatePrivateFile(Folder, page.fileName, QStringLiteral("png"));
        if (!charts_.render(page.chart, kPictureSize).save(path, "PNG")) {
            QFile::remove(path);
            throw Failure(QStringLiteral("%1: 그림 파일을 쓸 수 없습니다").arg(path));
        }
        names.append(QFileInfo(path).fileName());
    }
    Messages::instance().information(
        QStringLiteral("차트 %1개를 그림 파일(PNG)로 저장하였습니다.\r\r저장 위치: %2\r%3")
            .arg(names.size())
            .arg(QDir::toNativeSeparators(Folder), names.join(u'\r')));
}

void OpenStatisticsWindow(QWidget* parent) {
    OpenStatisticsWindowWith(parent, StatisticsCharts());
}

void OpenStatisticsWindowWith(QWidget* parent, StatisticsChartEngine* charts) {
    if (!charts) {
        Messages::instance().error(
            QStringLiteral("통계"), QStringLiteral("통계 차트를 표시할 수 없습니다."),
            QStringLiteral(
                "차트 모듈(statistics_charts.so)이 프로그램 폴더에 없거나 손상되었습니다. "
                "프로그램을 다시 설치해 주십시오."));
        return;
    }
    TFrmSTATISTICS window(*charts, parent);
    window.exec();
}
