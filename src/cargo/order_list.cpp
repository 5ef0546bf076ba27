#include "cargo/order_list.h"

#include "cargo/order_store.h"
#include "core/query.h"

#include <vector>

namespace {

// -1 for a field the query does not return.
int IndexOf(const Query& query, const char* field) {
    return query.FieldNames().contains(QLatin1String(field), Qt::CaseInsensitive)
               ? query.FieldIndex(QString::fromLatin1(field))
               : -1;
}

// A day stored as "YYYY-MM-DD" (read without a text of its own: lists read it for every row);
// other spellings as Qt reads them.
QDate DayOf(QStringView text) {
    const auto digit = [text](qsizetype at) { return text[at].digitValue(); };
    const auto digits = [&](qsizetype from, qsizetype count) {
        int value = 0;
        for (qsizetype at = from; at < from + count; ++at) {
            if (digit(at) < 0)
                return -1;
            value = value * 10 + digit(at);
        }
        return value;
    };
    if (text.size() == 10 && text[4] == u'-' && text[7] == u'-') {
        const int year = digits(0, 4);
        const int month = digits(5, 2);
        const int day = digits(8, 2);
        if (year >= 0 && month >= 0 && day >= 0)
            return QDate(year, month, day);
    }
    return QDate::fromString(text.toString(), Qt::ISODate);
}

} // namespace

const std::array<const char*, ListedOrder::TextCount> ListedOrder::TextFields = {
    "WSD_STATE",       "WSD_Load_Gubun", "WSD_Load_Time",    "WSD_Quit_Gubun", "WSD_Quit_Time",
    "CU_NAME",         "CU_CODE",        "WSD_LoadArea_Tel", "SU_SelectTime",  "WSD_LoadArea",
    "WSD_LoadArea2",   "WSD_QuitArea",   "WSD_QuitArea2",    "WSD_AccType",    "WSD_Load_Method",
    "WSD_Quit_Method", "WSD_CarType",    "WSD_TonQty",       "WSD_Gubun",      "WSD_Width",
    "WSD_Gubun2",      "WSD_BIGO",       "SU_NAME",          "SU_TEL",
};

OrderState OrderStateOf(QStringView stored) {
    if (stored == CargoOrder::Waiting)
        return OrderState::Waiting;
    if (stored == CargoOrder::Dispatching)
        return OrderState::Dispatching;
    return OrderState::Other;
}

qint64 MomentKey(QStringView stamp) {
    qint64 key = 0;
    int digits = 0;
    for (const QChar c : stamp) {
        if (!c.isDigit())
            continue;
        key = key * 10 + c.digitValue();
        if (++digits == 14)
            break;
    }
    // Fewer digits (a stamp without seconds) count as the start of the time they name.
    for (; digits > 0 && digits < 14; ++digits)
        key *= 10;
    return key;
}

QString NumberText(double value) {
    return QString::number(value, 'g', 15);
}

void ListedOrder::setState(const QString& stored) {
    state = OrderStateOf(stored);
    texts.set(StateText, stored);
}

void ListedOrder::setDeleted() {
    state = OrderState::Deleted;
    texts.set(StateText, DeletedText);
}

void ListedOrder::setForwarder(const QString& name, const QString& telephone,
                               const QString& selectTime) {
    texts.set(ForwarderName, name);
    texts.set(ForwarderTel, telephone);
    texts.set(SelectTime, selectTime);
    selectedAt = MomentKey(selectTime);
}

QString ListedOrder::fieldText(QStringView field) const {
    const auto is = [field](const char* name) {
        return field.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    };
    if (is("ZEVNUM"))
        return QString::number(number);
    if (is("WSD_DATE"))
        return date.toString(Qt::ISODate);
    if (is("WSD_AMT"))
        return NumberText(charge);
    if (is("WSD_CNT"))
        return NumberText(count);
    if (is("WSD_Weight"))
        return NumberText(weight);
    for (int which = 0; which < TextCount; ++which)
        if (is(TextFields[static_cast<size_t>(which)]))
            return value(static_cast<Text>(which));
    return {};
}

CargoOrder ListedOrder::order() const {
    CargoOrder order;
    order.ZEVNUM = number;
    order.WSD_DATE = date.toString(Qt::ISODate);
    order.WSD_AMT = charge;
    order.WSD_CNT = count;
    order.WSD_Weight = weight;
    QString* const members[TextCount] = {
        &order.WSD_STATE,       &order.WSD_Load_Gubun,   &order.WSD_Load_Time,
        &order.WSD_Quit_Gubun,  &order.WSD_Quit_Time,    &order.CU_NAME,
        &order.CU_CODE,         &order.WSD_LoadArea_Tel, &order.SU_SelectTime,
        &order.WSD_LoadArea,    &order.WSD_LoadArea2,    &order.WSD_QuitArea,
        &order.WSD_QuitArea2,   &order.WSD_AccType,      &order.WSD_Load_Method,
        &order.WSD_Quit_Method, &order.WSD_CarType,      &order.WSD_TonQty,
        &order.WSD_Gubun,       &order.WSD_Width,        &order.WSD_Gubun2,
        &order.WSD_BIGO,        &order.SU_NAME,          &order.SU_TEL,
    };
    for (int which = 0; which < TextCount; ++which)
        *members[which] = value(static_cast<Text>(which));
    return order;
}

ListedOrderReader::ListedOrderReader(const Query& query)
    : number_(IndexOf(query, "ZEVNUM")), date_(IndexOf(query, "WSD_DATE")),
      charge_(IndexOf(query, "WSD_AMT")), count_(IndexOf(query, "WSD_CNT")),
      weight_(IndexOf(query, "WSD_Weight")) {
    for (size_t which = 0; which < texts_.size(); ++which)
        texts_[which] = IndexOf(query, ListedOrder::TextFields[which]);
}

QStringView ListedOrderReader::textOf(const Query& query, int field) {
    scratch_.resize(0);
    if (field >= 0)
        query.Field(field).AppendTo(scratch_);
    return QStringView(scratch_).trimmed();
}

double ListedOrderReader::numberOf(const Query& query, int field) {
    const QStringView text = textOf(query, field);
    // Whole numbers, as the stores hand amounts and counts, without the general parse.
    if (!text.isEmpty() && text.size() <= 15) {
        const bool negative = text.front() == u'-';
        qint64 whole = 0;
        qsizetype at = negative ? 1 : 0;
        for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at)
            whole = whole * 10 + (text[at].unicode() - u'0');
        if (at == text.size() && at > (negative ? 1 : 0))
            return static_cast<double>(negative ? -whole : whole);
    }
    bool ok = false;
    const double number = text.toDouble(&ok);
    return ok ? number : 0;
}

ListedOrder ListedOrderReader::read(const Query& query) {
    ListedOrder order;
    order.number = static_cast<qint64>(numberOf(query, number_));
    order.date = DayOf(textOf(query, date_));
    order.charge = numberOf(query, charge_);
    order.count = numberOf(query, count_);
    order.weight = numberOf(query, weight_);
    for (const int field : texts_)
        writer_.add([&](QString& text) {
            if (field >= 0)
                query.Field(field).AppendTo(text);
        });
    order.texts = writer_.take();
    order.state = OrderStateOf(order.text(ListedOrder::StateText));
    order.selectedAt = MomentKey(order.text(ListedOrder::SelectTime));
    return order;
}
