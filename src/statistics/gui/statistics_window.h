#pragma once

#include "statistics/gui/statistics_chart_engine.h"
#include "statistics/gui/statistics_pages.h"

#include <QDialog>
#include <functional>
#include <vector>

class DateField;
class Grid;
class PickCombo;
class PictureButton;
class QLabel;
class QTabWidget;

// "통계": the orders of a date range at a glance, each figure as a chart with its table beside
// it, one page each: orders per day by state, the wait for a truck, cancellations, charge per
// route, the top forwarders and owners. A shipper's employee sees the shipper's orders, forwarder
// staff those of every shipper (SessionStatisticsRange). The charts are drawn by `charts`.
class TFrmSTATISTICS : public QDialog {
    Q_OBJECT

public:
    explicit TFrmSTATISTICS(StatisticsChartEngine& charts, QWidget* parent = nullptr);

    // Where "엑셀" and "이미지 저장" write: "DELVARO" in the user's documents by default.
    QString Folder;
    // Shows the workbook "엑셀" wrote: the desktop's spreadsheet program by default.
    std::function<void(const QString& path)> OpenWorkbook;

    DateField* GDate1;            // "기간" start
    DateField* GDate2;            // "기간" end
    PickCombo* cbRanking;         // "순위": "건수순" or "운임순"
    PictureButton* ViewBtn;       // "조회"
    PictureButton* ExcelBtn;      // "엑셀": the tables into one workbook
    PictureButton* ImageBtn;      // "이미지 저장": each chart as a picture
    PictureButton* CloseBtn;      // "닫기"
    QLabel* lbScope;              // whose orders are counted
    QTabWidget* Pages;            // one page per figure
    std::vector<QWidget*> Charts; // the views of the chart engine
    std::vector<Grid*> Tables;

    void FormShow();
    void ViewBtnClick();
    void ExcelBtnClick();
    void ImageBtnClick();

    // The figures shown, one per page; empty before the first search.
    const std::vector<StatisticsPage>& Figures() const { return pages_; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showPages();

    StatisticsChartEngine& charts_;
    std::vector<StatisticsPage> pages_;
    QString title_; // the range and whose orders, for the workbook
};

// Opens "통계" modally over `parent` (the main window's menu), with the charts of the module.
void OpenStatisticsWindow(QWidget* parent);
// Opens "통계" with the charts of `charts`; without them (the module missing or broken) tells
// the user so instead.
void OpenStatisticsWindowWith(QWidget* parent, StatisticsChartEngine* charts);
