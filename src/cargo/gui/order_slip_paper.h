#pragma once

#include "cargo/order_slip_record.h"
#include "ui/paper_page.h"

#include <QList>
#include <QMenu>
#include <QString>
#include <functional>
#include <optional>

class QAction;
class QPagedPaintDevice;

// 운송장: one A4 page per order that travels with the cargo: the shipper, the places with their
// schedule and contact, the vehicle type and tonnage, the cargo, the charge and payment, the
// dispatch's truck, owner and driver phone once dispatched, the signature boxes and a QR code of
// the dispatch key (of the order's number before a dispatch). Drawn once for print, preview and
// PDF.
class OrderSlipPaper {
public:
    static inline const QString Title = QStringLiteral("운송장");

    OrderSlipPaper(QString company, QList<OrderSlipRecord> records);

    void paint(QPagedPaintDevice& device) const;
    // As Paper::savePdf: "운송장_<time>.pdf" in `folder`, 0600.
    QString savePdf(const QString& folder) const;
    void preview(QWidget* parent) const;

private:
    Paper paper() const;

    QString company_;
    QList<OrderSlipRecord> records_;
};

// The order list's "운송장" command: "인쇄" previews and prints, "PDF 저장" saves and says
// where; both act on the order `number` answers (0: none), read from the store at once through
// the data module's third shared query.
class OrderSlipMenu : public QMenu {
    Q_OBJECT

public:
    using Number = std::function<qint64()>;

    OrderSlipMenu(Number number, QWidget* parent);

    QAction* PrintItem; // "인쇄"
    QAction* PdfItem;   // "PDF 저장"
    // Where "PDF 저장" writes: DELVARO in the user's documents folder.
    QString Folder;

    void PrintItemClick();
    void PdfItemClick();

private:
    // The slip of the order; none when no order is listed or it was deleted (the user was
    // told).
    std::optional<OrderSlipPaper> selectedPaper();

    Number number_;
};
