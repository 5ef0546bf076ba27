#include "core/gui/kept_columns.h"

#include "core/column_settings_store.h"
#include "core/data_module.h"
#include "core/session_context.h"
#include "ui/grid.h"
#include "ui/handler_guard.h"

#include <QEvent>
#include <QHash>
#include <QHeaderView>
#include <QMenu>

namespace {

// The key of each column of the arrangement by its model column: its title, with "#2", "#3"
// after a title the list repeats.
QHash<int, QString> KeysOf(const ColumnArrangement& design) {
    QHash<int, QString> keys;
    QHash<QString, int> seen;
    for (const ArrangedColumn& column : design) {
        const QString title = column.caption.simplified();
        const int repeat = ++seen[title];
        keys.insert(column.logical,
                    repeat == 1 ? title : QStringLiteral("%1#%2").arg(title).arg(repeat));
    }
    return keys;
}

QList<SavedColumn> Saved(const ColumnArrangement& arrangement, const QHash<int, QString>& keys) {
    QList<SavedColumn> saved;
    for (const ArrangedColumn& column : arrangement)
        saved.append({keys.value(column.logical), int(saved.size()), column.width, column.visible});
    return saved;
}

// The saved columns the list still has, in their saved order, then the list's other columns as
// designed.
ColumnArrangement Arranged(const QList<SavedColumn>& saved, const ColumnArrangement& design) {
    const QHash<int, QString> keys = KeysOf(design);
    ColumnArrangement arranged;
    QList<int> placed;
    for (const SavedColumn& column : saved) {
        for (const ArrangedColumn& designed : design) {
            if (keys.value(designed.logical) != column.key || placed.contains(designed.logical))
                continue;
            arranged.append({designed.logical, designed.caption, column.visible, column.width});
            placed.append(designed.logical);
        }
    }
    for (const ArrangedColumn& designed : design)
        if (!placed.contains(designed.logical))
            arranged.append(designed);
    return arranged;
}

} // namespace

KeptColumns::KeptColumns(Grid& grid, QString list, QString title)
    : QObject(&grid), grid_(grid), list_(std::move(list)), title_(std::move(title)) {
    QHeaderView& header = *grid.horizontalHeader();
    header.setSectionsMovable(true);
    header.viewport()->installEventFilter(this);
    connect(&grid, &Grid::columnsApplied, this, Guarded([this] {
        watchModel();
        restore();
    }));
    watchModel();
    connect(&header, &QHeaderView::sectionMoved, this, Guarded([this] { keepShown(); }));

    TitleMenu = new QMenu(&grid);
    TitleMenu->setObjectName(QStringLiteral("TitleMenu"));
    connect(TitleMenu->addAction(QStringLiteral("환경설정")), &QAction::triggered, this,
            Guarded([this] { Open(grid_.window()); }));
    header.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&header, &QWidget::customContextMenuRequested, this,
            [this, &header](QPoint at) { TitleMenu->popup(header.mapToGlobal(at)); });
}

void KeptColumns::watchModel() {
    QAbstractItemModel* model = grid_.model();
    if (model == watched_)
        return;
    if (watched_)
        disconnect(watched_, nullptr, this, nullptr);
    watched_ = model;
    // A list filled for another user (the first one after the login) takes that user's columns.
    connect(model, &QAbstractItemModel::modelReset, this, Guarded([this] {
                if (user_ != User())
                    restore();
            }));
}

QString KeptColumns::User() {
    return SessionContext::instance().CustomerId;
}

Query& KeptColumns::query() const {
    return TFrmDM::instance().Q_SQLLITE;
}

bool KeptColumns::kept() const {
    // Before the login (no user yet) and without the local layout file the login opens, the
    // columns stay as designed.
    return !User().isEmpty() && !TFrmDM::instance().SQLITEDB.settings().Database.isEmpty();
}

void KeptColumns::restore() {
    if (restoring_)
        return;
    // A list whose columns come with its first fill has nothing to arrange yet.
    if (!kept() || grid_.columnCount() == 0)
        return;
    const QString user = User();
    if (user != user_) {
        kept_ =
            Arranged(ColumnSettingsStore(query()).load(user, list_), DesignedArrangement(grid_));
        user_ = user;
        if (kept_ == DesignedArrangement(grid_))
            kept_.clear();
    }
    const ColumnArrangement arrangement =
        kept_.isEmpty() ? DesignedArrangement(grid_)
                        : Arranged(Saved(kept_, KeysOf(kept_)), DesignedArrangement(grid_));
    restoring_ = true;
    ApplyArrangement(grid_, arrangement);
    restoring_ = false;
}

bool KeptColumns::eventFilter(QObject* watched, QEvent* event) {
    // A width dragged (or fitted by a double click) is final when the button is let go.
    if (event->type() == QEvent::MouseButtonRelease)
        Guarded([this] { keepShown(); })();
    return QObject::eventFilter(watched, event);
}

void KeptColumns::keepShown() {
    if (restoring_ || !kept())
        return;
    const ColumnArrangement shown = CurrentArrangement(grid_, kept_);
    const ColumnArrangement current = kept_.isEmpty() ? DesignedArrangement(grid_) : kept_;
    if (shown != current)
        keep(shown);
}

void KeptColumns::keep(const ColumnArrangement& arrangement) {
    const QString user = User();
    const ColumnArrangement design = DesignedArrangement(grid_);
    ColumnSettingsStore store(query());
    if (arrangement == design) {
        store.forget(user, list_);
        kept_.clear();
    } else {
        store.save(user, list_, Saved(arrangement, KeysOf(design)));
        kept_ = arrangement;
    }
    user_ = user;
}

void KeptColumns::Open(QWidget* parent) {
    TFrmGRID_ENV dialog(parent);
    dialog.Title = title_;
    dialog.Columns = CurrentArrangement(grid_, kept_);
    dialog.Design = DesignedArrangement(grid_);
    if (dialog.exec() != QDialog::Accepted)
        return;
    restoring_ = true;
    ApplyArrangement(grid_, dialog.Columns);
    restoring_ = false;
    if (kept())
        keep(dialog.Columns);
}

KeptColumns* KeepColumns(Grid& grid, const QString& list, const QString& title) {
    return new KeptColumns(grid, list, title);
}
