#pragma once

#include "cargo/order_slip_record.h"
#include "ui/paper_command_menu.h"
#include "ui/paper_page.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

// 운송장: one A4 page per order that travels with the cargo: the shipper, the places with their
// schedule and contact, the vehicle type and tonnage, the cargo, the charge and payment, the
// dispatch's truck, owner and driver phone once dispatched, the signature boxes and a QR code of
// the dispatch key (of the order's number before a dispatch). Drawn once for print, preview and
// PDF.
class OrderSlipPaper {
public:
    static inline const QString Title = QStringLiteral("운송장");

    OrderSlipPaper(QString company, QList<OrderSlipRecord> records);

    // The slip's pages, for print, preview and PDF.
    Paper paper() const;
    // As Paper::savePdf: "운송장_<time>.pdf" in `folder`, 0600.
    QString savePdf(const QString& folder) const;

private:
    QString company_;
    QList<OrderSlipRecord> records_;
};

// The order list's and the journal's "운송장" command ("인쇄", "PDF 저장") on the order `number`
// answers (0: none), read from the store at once through the data module's third shared query.
PaperCommandMenu* NewOrderSlipMenu(std::function<qint64()> number, QWidget* parent);
