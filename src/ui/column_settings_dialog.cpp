#include "ui/column_settings_dialog.h"

#include "platform/messages.h"

#include "ui/form_controls.h"
#include "ui/grid.h"
#include "ui/handler_guard.h"
#include "ui/picture_button.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int kLogicalRole = Qt::UserRole;
constexpr int kWidthRole = Qt::UserRole + 1;
constexpr int kLeastWidth = 10;
constexpr int kMostWidth = 2000;

} // namespace

ColumnArrangement DesignedArrangement(const Grid& grid) {
    ColumnArrangement columns;
    for (int logical = 0; logical < grid.columnCount(); ++logical) {
        const GridColumn& column = grid.column(logical);
        columns.append({logical, column.caption, column.visible, column.width});
    }
    return columns;
}

ColumnArrangement CurrentArrangement(const Grid& grid, const ColumnArrangement& known) {
    const QHeaderView& header = *grid.horizontalHeader();
    ColumnArrangement columns;
    for (int visual = 0; visual < header.count(); ++visual) {
        const int logical = header.logicalIndex(visual);
        if (logical < 0 || logical >= grid.columnCount())
            continue;
        const bool hidden = header.isSectionHidden(logical);
        int width = header.sectionSize(logical);
        if (hidden) {
            const auto kept = std::find_if(known.begin(), known.end(), [&](const auto& column) {
                return column.logical == logical;
            });
            width = kept != known.end() ? kept->width : grid.column(logical).width;
        }
        columns.append({logical, grid.column(logical).caption, !hidden, width});
    }
    return columns;
}

void ApplyArrangement(Grid& grid, const ColumnArrangement& arrangement) {
    QHeaderView& header = *grid.horizontalHeader();
    int visual = 0;
    for (const ArrangedColumn& column : arrangement) {
        if (column.logical < 0 || column.logical >= header.count())
            continue;
        const int from = header.visualIndex(column.logical);
        if (from != visual)
            header.moveSection(from, visual);
        ++visual;
        // The width first: a hidden column keeps it for when it is shown again.
        header.setSectionHidden(column.logical, false);
        header.resizeSection(column.logical, std::clamp(column.width, kLeastWidth, kMostWidth));
        header.setSectionHidden(column.logical, !column.visible);
    }
}

TFrmGRID_ENV::TFrmGRID_ENV(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFrmGRID_ENV"));
    setWindowTitle(QStringLiteral("환경설정"));
    lbGuide = new QLabel(QStringLiteral("표시할 항목을 선택하고 순서와 너비를 정하십시오."), this);
    ColumnList = new QListWidget(this);
    ColumnList->setObjectName(QStringLiteral("ColumnList"));
    ColumnList->setAccessibleName(QStringLiteral("항목"));
    ColumnList->setSelectionMode(QAbstractItemView::SingleSelection);
    ColumnList->setMinimumSize(300, 360);
    ColumnList->installEventFilter(this);
    WidthEdit = new QSpinBox(this);
    WidthEdit->setObjectName(QStringLiteral("WidthEdit"));
    WidthEdit->setRange(kLeastWidth, kMostWidth);
    WidthEdit->setSuffix(QStringLiteral(" 픽셀"));
    auto* widthLabel = new QLabel(QStringLiteral("너비"), this);
    widthLabel->setBuddy(WidthEdit);
    WidthEdit->setAccessibleName(widthLabel->text());
    UpBtn = CommandButton(this, QStringLiteral("위로"), 80);
    UpBtn->setToolTip(QStringLiteral("단축키 : Ctrl+↑"));
    DownBtn = CommandButton(this, QStringLiteral("아래로"), 80);
    DownBtn->setToolTip(QStringLiteral("단축키 : Ctrl+↓"));
    DefaultBtn = CommandButton(this, QStringLiteral("기본값"), 80);
    DefaultBtn->setFaceColor(QColor(120, 130, 145));
    OkBtn = CommandButton(this, QStringLiteral("확인"), 80);
    CancelBtn = CommandButton(this, QStringLiteral("취소"), 80);
    CancelBtn->setFaceColor(QColor(120, 130, 145));

    auto* side = new QVBoxLayout;
    side->addWidget(UpBtn);
    side->addWidget(DownBtn);
    side->addSpacing(12);
    side->addWidget(widthLabel);
    side->addWidget(WidthEdit);
    side->addStretch(1);
    side->addWidget(DefaultBtn);
    auto* middle = new QHBoxLayout;
    middle->addWidget(ColumnList, 1);
    middle->addLayout(side);
    auto* commands = new QHBoxLayout;
    commands->addStretch(1);
    commands->addWidget(OkBtn);
    commands->addWidget(CancelBtn);
    auto* page = new QVBoxLayout(this);
    lbGuide->setWordWrap(true);
    page->addWidget(lbGuide);
    page->addLayout(middle, 1);
    page->addLayout(commands);

    connect(UpBtn, &QAbstractButton::clicked, this, Guarded([this] { MoveCurrent(-1); }));
    connect(DownBtn, &QAbstractButton::clicked, this, Guarded([this] { MoveCurrent(1); }));
    connect(DefaultBtn, &QAbstractButton::clicked, this, Guarded([this] { DefaultBtnClick(); }));
    connect(OkBtn, &QAbstractButton::clicked, this, Guarded([this] { OkBtnClick(); }));
    connect(CancelBtn, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(ColumnList, &QListWidget::currentRowChanged, this, [this] { followCurrent(); });
    connect(WidthEdit, &QSpinBox::valueChanged, this, [this](int width) {
        if (QListWidgetItem* item = ColumnList->currentItem())
            item->setData(kWidthRole, width);
    });
}

void TFrmGRID_ENV::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    if (!Title.isEmpty())
        setWindowTitle(QStringLiteral("환경설정 - %1").arg(Title));
    fill(Columns, 0);
    ColumnList->setFocus();
}

bool TFrmGRID_ENV::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ColumnList && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() == Qt::ControlModifier &&
            (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            const int step = key->key() == Qt::Key_Up ? -1 : 1;
            Guarded([this, step] { MoveCurrent(step); })();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmGRID_ENV::fill(const ColumnArrangement& columns, int current) {
    ColumnList->clear();
    for (const ArrangedColumn& column : columns) {
        auto* item = new QListWidgetItem(column.caption.simplified(), ColumnList);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(column.visible ? Qt::Checked : Qt::Unchecked);
        item->setData(kLogicalRole, column.logical);
        item->setData(kWidthRole, column.width);
    }
    if (ColumnList->count() > 0)
        ColumnList->setCurrentRow(std::clamp(current, 0, ColumnList->count() - 1));
    followCurrent();
}

void TFrmGRID_ENV::followCurrent() {
    QListWidgetItem* item = ColumnList->currentItem();
    WidthEdit->setEnabled(item != nullptr);
    UpBtn->setEnabled(item && ColumnList->currentRow() > 0);
    DownBtn->setEnabled(item && ColumnList->currentRow() + 1 < ColumnList->count());
    if (item) {
        const QSignalBlocker quiet(WidthEdit);
        WidthEdit->setValue(item->data(kWidthRole).toInt());
    }
}

ColumnArrangement TFrmGRID_ENV::chosen() const {
    ColumnArrangement columns;
    for (int row = 0; row < ColumnList->count(); ++row) {
        const QListWidgetItem* item = ColumnList->item(row);
        const int logical = item->data(kLogicalRole).toInt();
        const auto known = std::find_if(Columns.begin(), Columns.end(), [&](const auto& column) {
            return column.logical == logical;
        });
        columns.append({logical, known != Columns.end() ? known->caption : item->text(),
                        item->checkState() == Qt::Checked, item->data(kWidthRole).toInt()});
    }
    return columns;
}

void TFrmGRID_ENV::MoveCurrent(int step) {
    const int row = ColumnList->currentRow();
    const int to = row + step;
    if (row < 0 || to < 0 || to >= ColumnList->count())
        return;
    QListWidgetItem* item = ColumnList->takeItem(row);
    ColumnList->insertItem(to, item);
    ColumnList->setCurrentRow(to);
    followCurrent();
}

void TFrmGRID_ENV::DefaultBtnClick() {
    fill(Design, ColumnList->currentRow());
}

void TFrmGRID_ENV::OkBtnClick() {
    ColumnArrangement columns = chosen();
    if (std::none_of(columns.begin(), columns.end(), [](const auto& c) { return c.visible; })) {
        // A list without a single column shows nothing to click on again.
        Messages::instance().information(QStringLiteral("한 개 이상의 항목을 표시해야 합니다."));
        ColumnList->setFocus();
        return;
    }
    Columns = std::move(columns);
    accept();
}
