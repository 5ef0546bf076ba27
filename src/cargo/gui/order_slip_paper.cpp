#include "cargo/gui/order_slip_paper.h"

#include "core/data_module.h"
#include "core/session_context.h"
#include "platform/messages.h"
#include "ui/clock.h"

#include <QLocale>

namespace {

constexpr double kQrSize = 30;

QString Number(double value, const QString& unit) {
    return QLocale(QLocale::Korean).toString(value, 'f', 0) + unit;
}

QString JoinedParts(std::initializer_list<QString> parts, const QString& separator) {
    QStringList present;
    for (const QString& part : parts)
        if (!part.trimmed().isEmpty())
            present.append(part.trimmed());
    return present.join(separator);
}

void PaintPage(PaperPage& page, const QString& company, const OrderSlipRecord& slip,
               const QString& printedAt, int number, int pages) {
    const CargoOrder& o = slip.order;
    const double left = PaperPage::Margin;
    const double width = PaperPage::ContentWidth;
    page.text(page.area(left, left, width - kQrSize, 14), OrderSlipPaper::Title,
              PaperFont(22, true), Qt::AlignLeft | Qt::AlignVCenter);
    page.text(page.area(left, left + 14, width - kQrSize, 7),
              QStringLiteral("화주: %1").arg(company), PaperFont(11, true),
              Qt::AlignLeft | Qt::AlignVCenter);
    page.text(page.area(left, left + 21, width - kQrSize, 6),
              QStringLiteral("출력일시: %1").arg(printedAt), PaperFont(8.5),
              Qt::AlignLeft | Qt::AlignVCenter);
    const double qrLeft = left + width - kQrSize;
    page.qr(qrLeft, left - 2, kQrSize, slip.key());
    page.text(page.area(qrLeft - 10, left + kQrSize - 2, kQrSize + 10, 5), slip.key(),
              PaperFont(7.5), Qt::AlignRight | Qt::AlignVCenter);

    double y = left + 36;
    const auto next = [&](double height = PaperPage::RowHeight) {
        const double at = y;
        y += height;
        return at;
    };
    const double band = PaperPage::RowHeight - 1;
    page.section(next(band), QStringLiteral("화물 정보"));
    page.pairs(next(), {{QStringLiteral("화물번호"), QString::number(o.ZEVNUM)},
                        {QStringLiteral("상태"), o.WSD_STATE}});
    page.pairs(next(), {{QStringLiteral("발주처(화주)"), o.CU_NAME},
                        {QStringLiteral("구분"),
                         JoinedParts({CargoOrder::LoadKind(o.WSD_Gubun, o.WSD_Width), o.WSD_Gubun2},
                                     QStringLiteral(" / "))}});

    page.section(next(band), QStringLiteral("상차지"));
    page.pairs(next(),
               {{QStringLiteral("상차지"), CargoOrder::Place(o.WSD_LoadArea, o.WSD_LoadArea2)}});
    page.pairs(
        next(),
        {{QStringLiteral("상차일시"),
          JoinedParts({o.WSD_Load_Date, CargoOrder::Schedule(o.WSD_Load_Gubun, o.WSD_Load_Time)},
                      QStringLiteral(" "))},
         {QStringLiteral("상차방법"), o.WSD_Load_Method}});
    page.pairs(next(), {{QStringLiteral("상차 연락처"), o.WSD_LoadArea_Tel},
                        {QStringLiteral("주선사"),
                         JoinedParts({o.SU_NAME, o.SU_TEL}, QStringLiteral(" / "))}});

    page.section(next(band), QStringLiteral("하차지"));
    page.pairs(next(),
               {{QStringLiteral("하차지"), CargoOrder::Place(o.WSD_QuitArea, o.WSD_QuitArea2)}});
    page.pairs(
        next(),
        {{QStringLiteral("하차일시"),
          JoinedParts({o.WSD_Quit_Date, CargoOrder::Schedule(o.WSD_Quit_Gubun, o.WSD_Quit_Time)},
                      QStringLiteral(" "))},
         {QStringLiteral("하차방법"), o.WSD_Quit_Method}});

    page.section(next(band), QStringLiteral("차량"));
    page.pairs(next(), {{QStringLiteral("차종/톤수"),
                         JoinedParts({o.WSD_CarType, o.WSD_TonQty}, QStringLiteral(" "))},
                        {QStringLiteral("배차번호"),
                         slip.dispatched() ? slip.DPID : QStringLiteral("배차 전")}});
    page.pairs(next(), {{QStringLiteral("차량번호"), slip.CAR_NO},
                        {QStringLiteral("차주"), slip.ownerName}});
    page.pairs(next(), {{QStringLiteral("차주 연락처"), slip.ownerTelephone},
                        {QStringLiteral("기사 휴대전화"), slip.DRV_TEL}});

    page.section(next(band), QStringLiteral("화물 및 운임"));
    const double cargoHeight = 3 * PaperPage::RowHeight;
    page.block(next(cargoHeight), cargoHeight, QStringLiteral("화물정보"), o.WSD_BIGO);
    page.pairs(next(), {{QStringLiteral("수량"), Number(o.WSD_CNT, QString())},
                        {QStringLiteral("중량"), Number(o.WSD_Weight, QStringLiteral("kg"))}});
    page.pairs(next(), {{QStringLiteral("운송료"), Number(o.WSD_AMT, QStringLiteral("원"))},
                        {QStringLiteral("결제방법"), o.WSD_AccType}});

    page.closing(y + 6, QStringLiteral("위 화물을 정히 인수하였습니다."), company, number, pages);
}

} // namespace

OrderSlipPaper::OrderSlipPaper(QString company, QList<OrderSlipRecord> records)
    : company_(std::move(company)), records_(std::move(records)) {}

Paper OrderSlipPaper::paper() const {
    const QString printedAt = Clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    const int pages = static_cast<int>(records_.size());
    // The pages own what they print: the paper outlives this object in a menu's command.
    return Paper(
        Title, pages,
        [company = company_, records = records_, printedAt, pages](PaperPage& page, int index) {
            PaintPage(page, company, records[index], printedAt, index + 1, pages);
        });
}

QString OrderSlipPaper::savePdf(const QString& folder) const {
    return paper().savePdf(folder);
}

PaperCommandMenu* NewOrderSlipMenu(std::function<qint64()> number, QWidget* parent) {
    auto* menu = new PaperCommandMenu(
        [number = std::move(number)]() -> std::optional<Paper> {
            const qint64 order = number();
            if (order == 0) {
                Messages::instance().information(QStringLiteral("출력할 화물을 선택하세요."));
                return std::nullopt;
            }
            const std::optional<OrderSlipRecord> record =
                OrderSlipStore(TFrmDM::instance().ZQuery3).load(order);
            if (!record) {
                Messages::instance().information(
                    QStringLiteral("선택하신 화물(%1)은 이미 삭제되어 없습니다.").arg(order));
                return std::nullopt;
            }
            const QString shipper = SessionContext::instance().CustomerName;
            return OrderSlipPaper(shipper.isEmpty() ? record->order.CU_NAME : shipper, {*record})
                .paper();
        },
        parent);
    menu->setObjectName(QStringLiteral("OrderSlipMenu"));
    return menu;
}
