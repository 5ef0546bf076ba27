#include "cargo/gui/dispatch_confirmation_paper.h"

#include "core/session_context.h"
#include "platform/failure.h"
#include "platform/messages.h"
#include "ui/clock.h"
#include "ui/paper_page.h"

#include <QLocale>
#include <optional>

namespace {

constexpr double kQrSize = 30;

QString Amount(double amount) {
    return QLocale(QLocale::Korean).toString(amount, 'f', 0) + QStringLiteral("원");
}

QString JoinedParts(std::initializer_list<QString> parts, const QString& separator) {
    QStringList present;
    for (const QString& part : parts)
        if (!part.trimmed().isEmpty())
            present.append(part.trimmed());
    return present.join(separator);
}

void PaintPage(PaperPage& page, const QString& company, const DispatchPaperRecord& paper,
               const QString& printedAt, int number, int pages) {
    const DispatchOnPaper& d = paper.dispatch;
    page.text(
        page.area(PaperPage::Margin, PaperPage::Margin, PaperPage::ContentWidth - kQrSize, 14),
        DispatchConfirmationPaper::Title, PaperFont(22, true), Qt::AlignLeft | Qt::AlignVCenter);
    page.text(
        page.area(PaperPage::Margin, PaperPage::Margin + 14, PaperPage::ContentWidth - kQrSize, 7),
        QStringLiteral("주선사: %1").arg(company), PaperFont(11, true),
        Qt::AlignLeft | Qt::AlignVCenter);
    page.text(
        page.area(PaperPage::Margin, PaperPage::Margin + 21, PaperPage::ContentWidth - kQrSize, 6),
        QStringLiteral("출력일시: %1").arg(printedAt), PaperFont(8.5),
        Qt::AlignLeft | Qt::AlignVCenter);
    const double qrLeft = PaperPage::Margin + PaperPage::ContentWidth - kQrSize;
    page.qr(qrLeft, PaperPage::Margin - 2, kQrSize, d.DPID);
    page.text(page.area(qrLeft - 10, PaperPage::Margin + kQrSize - 2, kQrSize + 10, 5), d.DPID,
              PaperFont(7.5), Qt::AlignRight | Qt::AlignVCenter);

    double y = PaperPage::Margin + 36;
    const auto next = [&](double height = PaperPage::RowHeight) {
        const double at = y;
        y += height;
        return at;
    };
    page.section(next(PaperPage::RowHeight - 1), QStringLiteral("배차 정보"));
    page.pairs(next(), {{QStringLiteral("배차번호"), d.DPID},
                        {QStringLiteral("배차일시"), d.DISPATCH_DATE}});
    page.pairs(next(), {{QStringLiteral("배차상태"), DispatchStateName(d.STATUS)},
                        {QStringLiteral("거래처(청구)"), paper.customerName}});
    page.pairs(next(), {{QStringLiteral("발주처(화주)"), d.CUST_NAME}});

    page.section(next(PaperPage::RowHeight - 1), QStringLiteral("상차지"));
    page.pairs(next(), {{QStringLiteral("상차지"), d.START_POI},
                        {QStringLiteral("상차일시"), paper.loadingTime}});
    page.pairs(next(), {{QStringLiteral("상호"), d.START_PIC_TITLE},
                        {QStringLiteral("담당자/연락처"),
                         JoinedParts({d.START_PIC_NAME, d.START_PIC_TEL}, QStringLiteral(" / "))}});
    page.pairs(next(), {{QStringLiteral("주소"), d.START_PIC_ADDRESS}});

    page.section(next(PaperPage::RowHeight - 1), QStringLiteral("하차지"));
    page.pairs(next(), {{QStringLiteral("하차지"), d.END_POI},
                        {QStringLiteral("하차일시"), paper.unloadingTime}});
    page.pairs(next(), {{QStringLiteral("상호"), d.END_PIC_TITLE},
                        {QStringLiteral("담당자/연락처"),
                         JoinedParts({d.END_PIC_NAME, d.END_PIC_TEL}, QStringLiteral(" / "))}});
    page.pairs(next(), {{QStringLiteral("주소"), d.END_PIC_ADDRESS}});

    page.section(next(PaperPage::RowHeight - 1), QStringLiteral("차량"));
    page.pairs(next(), {{QStringLiteral("차량번호"), d.CAR_NO},
                        {QStringLiteral("차종/톤수"),
                         JoinedParts({paper.truckType, paper.truckTonnage}, QStringLiteral(" "))}});
    page.pairs(next(), {{QStringLiteral("차주"), paper.ownerName},
                        {QStringLiteral("차주 연락처"), paper.ownerTelephone}});
    page.pairs(next(), {{QStringLiteral("기사명"), paper.driverName},
                        {QStringLiteral("기사 휴대전화"), d.DRV_TEL}});
    page.pairs(next(), {{QStringLiteral("사업자번호"), paper.ownerBusinessNumber},
                        {QStringLiteral("상하차방법"), paper.loadingMethod}});

    page.section(next(PaperPage::RowHeight - 1), QStringLiteral("화물 및 운임"));
    const double cargoHeight = 3 * PaperPage::RowHeight;
    page.block(next(cargoHeight), cargoHeight, QStringLiteral("화물정보"), d.TRANS_INFO);
    page.pairs(next(), {{QStringLiteral("운송료"), Amount(d.TRANS_AMT)},
                        {QStringLiteral("결제방법"), paper.paymentName()}});
    page.pairs(next(), {{QStringLiteral("비고"), d.BIGO}});

    page.closing(y + 6, QStringLiteral("위와 같이 배차되었음을 확인합니다."), company, number,
                 pages);
}

} // namespace

DispatchConfirmationPaper::DispatchConfirmationPaper(QString company,
                                                     QList<DispatchPaperRecord> records)
    : company_(std::move(company)), records_(std::move(records)) {}

Paper DispatchConfirmationPaper::paper() const {
    const QString printedAt = Clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    const int pages = static_cast<int>(records_.size());
    // The pages own what they print: the paper outlives this object in a menu's command.
    return Paper(
        Title, pages,
        [company = company_, records = records_, printedAt, pages](PaperPage& page, int index) {
            PaintPage(page, company, records[index], printedAt, index + 1, pages);
        });
}

QString DispatchConfirmationPaper::savePdf(const QString& folder) const {
    return paper().savePdf(folder);
}

PaperCommandMenu* NewDispatchPaperMenu(std::function<Query&()> query,
                                       std::function<QStringList()> keys, QWidget* parent,
                                       const QString& none) {
    auto* menu = new PaperCommandMenu(
        [query = std::move(query), keys = std::move(keys), none]() -> std::optional<Paper> {
            const QStringList selected = keys();
            if (selected.isEmpty()) {
                Messages::instance().information(none);
                return std::nullopt;
            }
            return DispatchConfirmationPaper(SessionContext::instance().CompanyName,
                                             DispatchPaperStore(query()).load(selected))
                .paper();
        },
        parent);
    menu->setObjectName(QStringLiteral("DispatchPaperMenu"));
    return menu;
}
