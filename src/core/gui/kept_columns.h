#pragma once

#include "ui/column_settings_dialog.h"

#include <QAbstractItemModel>
#include <QObject>
#include <QPointer>
#include <QString>

class Grid;
class QMenu;
class Query;
class QWidget;

// A list whose user's arrangement of its columns is kept: per user and per list in the local
// layout file (ColumnSettingsStore on the data module's Q_SQLLITE). The arrangement is put back
// whenever the grid sets its columns from their definitions (a new model, a fill, a layout built
// anew) and the user known is another one; columns dragged to another place or another width in
// the title row are kept when the mouse lets go; "환경설정" (Open, also from a right-click on the
// title row) sets them in a dialog. The design is the grid's columns' definitions, so a layout
// grid's default is its layout rows.
class KeptColumns : public QObject {
    Q_OBJECT

public:
    // Owned by the grid. `list` names the list in the file ("TFrmSH_CARGO.GBASE"); `title` is
    // what the dialog calls it.
    KeptColumns(Grid& grid, QString list, QString title);

    // The user whose arrangement is kept: the session's login id.
    static QString User();

    // "환경설정": the dialog over the grid's columns; "확인" shows and keeps what was chosen.
    void Open(QWidget* parent);

    bool eventFilter(QObject* watched, QEvent* event) override;

    QMenu* TitleMenu; // a right-click on the title row: "환경설정"

private:
    // Puts the user's arrangement over the columns as defined, reading it when the user changed.
    void restore();
    // Keeps the arrangement the title row shows when it differs from the one kept.
    void keepShown();
    void keep(const ColumnArrangement& arrangement);
    Query& query() const;
    // Whether there is a user and a local layout file to keep the arrangement for.
    bool kept() const;
    // Follows the model the grid shows now.
    void watchModel();

    Grid& grid_;
    QString list_;
    QString title_;
    QString user_;           // whose arrangement was read; null before the first read
    ColumnArrangement kept_; // empty: as designed
    bool restoring_ = false;
    QPointer<QAbstractItemModel> watched_;
};

// Keeps the columns of `grid`'s list as its user arranges them (see KeptColumns).
KeptColumns* KeepColumns(Grid& grid, const QString& list, const QString& title);
