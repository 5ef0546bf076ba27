#include "cargo/gui/dispatch_journal_window.h"

#include "cargo/gui/order_search_fields.h"
#include "ui/clock.h"
#include "ui/date_field.h"
#include "ui/form_controls.h"
#include "ui/grid.h"
#include "ui/pick_combo.h"
#include "ui/picture_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

PictureButton* BarButton(QWidget* parent, const QString& caption) {
    auto* button = new PictureButton(caption, parent);
    button->setFixedSize(80, 32);
    return button;
}

} // namespace

TFrmSH_CARGO_INFO::TFrmSH_CARGO_INFO(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmSH_CARGO_INFO"));
    setWindowTitle(QStringLiteral("화주 배차일보(차량현황)"));
    setModal(true);
    resize(1484, 908);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("PBASE"));
    auto* row = new QHBoxLayout(bar);
    GDate1 = new DateField(bar);
    Gdate2 = new DateField(bar);
    cb_CargoList = new PickCombo(bar);
    FillOrderSearchFields(*cb_CargoList);
    edSearch = new QLineEdit(bar);
    edSearch->setAccessibleName(QStringLiteral("검색어"));
    AllSearchBtn = BarButton(bar, QStringLiteral("전체보기"));
    AdvGlowButton17 = BarButton(bar, QStringLiteral("상세보기"));
    cnt = new QLabel(QStringLiteral("건수()"), bar);
    EnvBtn = BarButton(bar, QStringLiteral("환경설정"));
    ExcelBtn = BarButton(bar, QStringLiteral("엑셀"));
    CloseBtn = BarButton(bar, QStringLiteral("닫기"));
    CloseBtn->setFaceColor(QColor(120, 130, 145));

    auto* period = new QLabel(QStringLiteral("거래기간"), bar);
    period->setBuddy(GDate1);
    GDate1->setAccessibleName(period->text());
    Gdate2->setAccessibleName(QStringLiteral("거래기간 끝"));
    auto* list = new QLabel(QStringLiteral("화물목록"), bar);
    list->setBuddy(cb_CargoList);
    cb_CargoList->setAccessibleName(list->text());
    for (QWidget* widget : QList<QWidget*>{period, GDate1, Gdate2, list, cb_CargoList, edSearch,
                                           AllSearchBtn, AdvGlowButton17})
        row->addWidget(widget);
    row->addStretch();
    for (QWidget* widget : QList<QWidget*>{cnt, EnvBtn, ExcelBtn, CloseBtn})
        row->addWidget(widget);

    GBASE = new Grid(this);
    GBASE->setObjectName(QStringLiteral("GBASE"));
    GBASE->setHeaderHeight(33);
    GBASE->setRowHeight(20);
    GBASE->beginUpdate();
    for (const char* title : {"순번",   "상차일자", "상태",       "처리시간",     "발주처(화주)",
                              "상차지", "하차지",   "주선사상호", "주선사연락처", "차량번호",
                              "연락처", "차주",     "화주운임",   "지불방식",     "차량",
                              "차종",   "도착",     "중량",       "독차/혼적",    "화물정보"}) {
        GridColumn column;
        column.caption = QString::fromUtf8(title);
        column.width = 80;
        column.alignment = Qt::AlignCenter;
        GBASE->addColumn(column);
    }
    GBASE->endUpdate();

    auto* page = new QVBoxLayout(this);
    page->addWidget(bar);
    page->addWidget(GBASE, 1);
    connect(CloseBtn, &QAbstractButton::clicked, this, &QDialog::accept);
}

void TFrmSH_CARGO_INFO::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFrmSH_CARGO_INFO::FormShow() {
    // A smaller screen than the design's gets the window within its working area.
    FitToScreen(*this);
    GDate1->setDate(Clock::today());
    Gdate2->setDate(Clock::today());
    cb_CargoList->setCurrentIndex(0);
    edSearch->setFocus();
}
