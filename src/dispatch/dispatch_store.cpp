#include "dispatch/dispatch_store.h"

#include "cargo/cargo_order.h"
#include "cargo/closed_months.h"
#include "cargo/forbidden_words.h"
#include "core/db_transaction.h"
#include "core/key_series.h"
#include "core/query.h"
#include "dispatch/billing_clients.h"
#include "dispatch/truck_posting.h"
#include "dispatch/unsettled_saves.h"
#include "platform/failure.h"
#include "platform/time_stamps.h"

#include <algorithm>

const SqlStatement DispatchStore::kInsert{QStringLiteral("dispatch_insert"),
                                          {
                                              QStringLiteral(" INSERT INTO SH_DISPATCH"),
                                              QStringLiteral("  (DPID,"),
                                              QStringLiteral("   SUCODE,"),
                                              QStringLiteral("   CLCODE,"),
                                              QStringLiteral("   CUST_NAME,"),
                                              QStringLiteral("   DRV_CLCODE,"),
                                              QStringLiteral("   TRECODE,"),
                                              QStringLiteral("   STATUS,"),
                                              QStringLiteral("   DISPATCH_TYPE,"),
                                              QStringLiteral("   START_POI,"),
                                              QStringLiteral("   END_POI,"),
                                              QStringLiteral("   TRANS_INFO,"),
                                              QStringLiteral("   DISPATCH_DATE,"),
                                              QStringLiteral("   FINISH_DATE,"),
                                              QStringLiteral("   CAR_NO,"),
                                              QStringLiteral("   DRV_TEL,"),
                                              QStringLiteral("   ACC_TYPE,"),
                                              QStringLiteral("   TRANS_AMT,"),
                                              QStringLiteral("   COMM_AMT,"),
                                              QStringLiteral("   TRE_AMT,"),
                                              QStringLiteral("   RECEIVE_YN,"),
                                              QStringLiteral("   RECEIVE_DATE,"),
                                              QStringLiteral("   TAX_NO,"),
                                              QStringLiteral("   TAX_YN,"),
                                              QStringLiteral("   TAX_DATE,"),
                                              QStringLiteral("   TRY_DATE,"),
                                              QStringLiteral("   CONFIRM_DATE,"),
                                              QStringLiteral("   CANCEL_DATE,"),
                                              QStringLiteral("   START_DATE,"),
                                              QStringLiteral("   PAUSE_DATE,"),
                                              QStringLiteral("   DEL_YN,"),
                                              QStringLiteral("   WS_NEWDATE,"),
                                              QStringLiteral("   WS_EDTDATE,"),
                                              QStringLiteral("   WS_NEWUSER,"),
                                              QStringLiteral("   WS_EDTUSER,"),
                                              QStringLiteral("   START_PIC_TITLE,"),
                                              QStringLiteral("   START_PIC_NAME,"),
                                              QStringLiteral("   START_PIC_TEL,"),
                                              QStringLiteral("   START_PIC_ADDRESS,"),
                                              QStringLiteral("   END_PIC_TITLE,"),
                                              QStringLiteral("   END_PIC_NAME,"),
                                              QStringLiteral("   END_PIC_TEL,"),
                                              QStringLiteral("   END_PIC_ADDRESS,"),
                                              QStringLiteral("   DRV_CONFIRM_DATE,"),
                                              QStringLiteral("   BIGO,"),
                                              QStringLiteral("   RESPON_YN,"),
                                              QStringLiteral("   ETC_DATA,"),
                                              QStringLiteral("   USERNAME)"),
                                              QStringLiteral(" VALUES"),
                                              QStringLiteral("  (:DPID,"),
                                              QStringLiteral("   :SUCODE,"),
                                              QStringLiteral("   :CLCODE,"),
                                              QStringLiteral("   :CUST_NAME,"),
                                              QStringLiteral("   :DRV_CLCODE,"),
                                              QStringLiteral("   :TRECODE,"),
                                              QStringLiteral("   :STATUS,"),
                                              QStringLiteral("   :DISPATCH_TYPE,"),
                                              QStringLiteral("   :START_POI,"),
                                              QStringLiteral("   :END_POI,"),
                                              QStringLiteral("   :TRANS_INFO,"),
                                              QStringLiteral("   :DISPATCH_DATE,"),
                                              QStringLiteral("   :FINISH_DATE,"),
                                              QStringLiteral("   :CAR_NO,"),
                                              QStringLiteral("   :DRV_TEL,"),
                                              QStringLiteral("   :ACC_TYPE,"),
                                              QStringLiteral("   :TRANS_AMT,"),
                                              QStringLiteral("   :COMM_AMT,"),
                                              QStringLiteral("   :TRE_AMT,"),
                                              QStringLiteral("   :RECEIVE_YN,"),
                                              QStringLiteral("   :RECEIVE_DATE,"),
                                              QStringLiteral("   :TAX_NO,"),
                                              QStringLiteral("   :TAX_YN,"),
                                              QStringLiteral("   :TAX_DATE,"),
                                              QStringLiteral("   :TRY_DATE,"),
                                              QStringLiteral("   :CONFIRM_DATE,"),
                                              QStringLiteral("   :CANCEL_DATE,"),
                                              QStringLiteral("   :START_DATE,"),
                                              QStringLiteral("   :PAUSE_DATE,"),
                                              QStringLiteral("   :DEL_YN,"),
                                              QStringLiteral("   :WS_NEWDATE,"),
                                              QStringLiteral("   :WS_EDTDATE,"),
                                              QStringLiteral("   :WS_NEWUSER,"),
                                              QStringLiteral("   :WS_EDTUSER,"),
                                              QStringLiteral("   :START_PIC_TITLE,"),
                                              QStringLiteral("   :START_PIC_NAME,"),
                                              QStringLiteral("   :START_PIC_TEL,"),
                                              QStringLiteral("   :START_PIC_ADDRESS,"),
                                              QStringLiteral("   :END_PIC_TITLE,"),
                                              QStringLiteral("   :END_PIC_NAME,"),
                                              QStringLiteral("   :END_PIC_TEL,"),
                                              QStringLiteral("   :END_PIC_ADDRESS,"),
                                              QStringLiteral("   :DRV_CONFIRM_DATE,"),
                                              QStringLiteral("   :BIGO,"),
                                              QStringLiteral("   :RESPON_YN,"),
                                              QStringLiteral("   :ETC_DATA,"),
                                              QStringLiteral("   :USERNAME)"),
                                          }};

const SqlStatement DispatchStore::kReadBack{
    QStringLiteral("dispatch_read_back"),
    {QStringLiteral(" Select DPID, DISPATCH_DATE From SH_DISPATCH "),
     QStringLiteral("  Where DPID = :DPID ")}};

const SqlStatement DispatchStore::kKeyInUse{
    QStringLiteral("dispatch_key_in_use"),
    {QStringLiteral(" Select count(*) as KEY_COUNT From SH_DISPATCH "),
     QStringLiteral("  Where DPID = :DPID ")}};

const SqlStatement DispatchStore::kLoad{
    QStringLiteral("dispatch_load"),
    {QStringLiteral(" Select * From SH_DISPATCH "), QStringLiteral("  Where DPID = :DPID ")}};

const SqlStatement DispatchStore::kClientInfo{
    QStringLiteral("client_code_info"),
    {QStringLiteral(" Select dbo.GET_CODEINFO(:INFO_NAME, :DRV_CLCODE, :EMPTY) as TResult ")}};

const SqlStatement DispatchStore::kTruckOfDispatch{
    QStringLiteral("dispatch_truck"),
    {QStringLiteral(" Select a.TRECODE, a.SHCODE "),
     QStringLiteral("      , DBO.GET_CODEINFO('NAME','004',a.MIX_TYPE) as MIX_NAME "),
     QStringLiteral("   From SH_TREINFO a "), QStringLiteral("  Where a.TRECODE = :TRECODE ")}};

const SqlStatement DispatchStore::kCarriedLoads{
    QStringLiteral("dispatch_carried_loads"),
    {QStringLiteral(" Select DPID, STATUS, CUST_NAME, TRANS_INFO From SH_DISPATCH "),
     QStringLiteral("  Where TRECODE = :TRECODE "),
     QStringLiteral("    and (STATUS = :CONFIRMED or STATUS = :STARTED) "),
     QStringLiteral("    and DEL_YN = 'N' "), QStringLiteral("  Order by ZEVNUM ")}};

const SqlStatement DispatchStore::kHoldOrder{
    QStringLiteral("dispatch_hold_order"),
    {QStringLiteral(" Update SH_KUVDSALE set WSD_STATE = WSD_STATE "),
     QStringLiteral("  Where Zevnum = :Zevnum "),
     QStringLiteral("    and WSD_STATE = :WSD_STATE ")}};

const SqlStatement DispatchStore::kHoldTruck{
    QStringLiteral("dispatch_hold_truck"),
    {QStringLiteral(" Update SH_TREINFO set ACTIVE_YN = ACTIVE_YN "),
     QStringLiteral("  Where TRECODE = :TRECODE "),
     QStringLiteral("    and ACTIVE_YN = 'Y' and DEL_YN = 'N' ")}};

const SqlStatement DispatchStore::kRecentCompanies{
    QStringLiteral("recent_companies"),
    {QStringLiteral("   Select top 10 START_PIC_TITLE, START_PIC_NAME, START_PIC_TEL, "
                    "START_PIC_ADDRESS From SH_DISPATCH   "),
     QStringLiteral("    Where LEN(START_PIC_TITLE) > 0                                        "
                    "                            "),
     QStringLiteral("    and SUCODE     = :SUCODE                                              "
                    "                     "),
     QStringLiteral("  ORDER BY ISNULL(WS_EDTDATE, WS_NEWDATE) DESC                            "
                    "                         ")}};

const SqlStatement DispatchStore::kRecentCompaniesAll{
    QStringLiteral("recent_companies_all"),
    {kRecentCompanies.lines[0], kRecentCompanies.lines[1], kRecentCompanies.lines[3]}};

const SqlStatement DispatchStore::kRecentCargoTexts{
    QStringLiteral("recent_cargo_texts"),
    {QStringLiteral("   Select top 10 TRANS_INFO From SH_DISPATCH         "),
     QStringLiteral("    Where LEN(START_PIC_TITLE) > 0                   "),
     QStringLiteral("    and SUCODE     = :SUCODE                  "),
     QStringLiteral("  ORDER BY ISNULL(WS_EDTDATE, WS_NEWDATE) DESC    ")}};

const SqlStatement DispatchStore::kRecentCargoTextsAll{
    QStringLiteral("recent_cargo_texts_all"),
    {kRecentCargoTexts.lines[0], kRecentCargoTexts.lines[1], kRecentCargoTexts.lines[3]}};

QString CarriedLoad::text() const {
    QString text = QStringLiteral("[%1] %2").arg(DPID, DispatchRecord::StateName(STATUS));
    const QStringList parts = QStringList{CUST_NAME.trimmed(), TRANS_INFO.trimmed()};
    QStringList named;
    for (const QString& part : parts)
        if (!part.isEmpty())
            named.append(part);
    if (!named.isEmpty())
        text += QStringLiteral(" - ") + named.join(QStringLiteral(" / "));
    return text;
}

std::optional<DispatchCheck> TruckLoads::refusal() const {
    if (!found)
        return DispatchCheck{DispatchMessages::TruckWithdrawn};
    if (!shared && !loads.isEmpty())
        return DispatchCheck{DispatchMessages::TruckHeld(loads.first().text())};
    return std::nullopt;
}

QString DispatchStore::DispatchKey(const QDateTime& now, qint32 counter) {
    return CounterKey(QStringLiteral("SDIS"), now, counter);
}

DispatchRecord DispatchStore::RecordFor(const DispatchEntry& entry, const DispatchUser& user,
                                        const QString& dpid, const QString& stamp,
                                        const QString& carNumber, const QString& telephone) {
    DispatchRecord record;
    record.DPID = dpid;
    record.SUCODE = user.suCode;
    record.CLCODE = entry.billingCode;
    record.CUST_NAME = entry.custName;
    record.DRV_CLCODE = entry.ownerCode;
    record.TRECODE = entry.TRECODE;
    record.STATUS = DispatchRecord::Confirmed;
    record.DISPATCH_TYPE = DispatchRecord::OwnDispatchType;
    record.START_POI = entry.startAddress;
    record.TRANS_INFO = entry.cargoText;
    record.DISPATCH_DATE = stamp;
    record.CAR_NO = carNumber;
    record.DRV_TEL = telephone;
    record.ACC_TYPE =
        entry.payOnDelivery ? DispatchRecord::PayOnDelivery : DispatchRecord::PayOnReceipt;
    record.TRANS_AMT = entry.freight;
    record.COMM_AMT = entry.commission;
    record.TRE_AMT = entry.freight;
    record.RECEIVE_YN = QStringLiteral("N");
    record.TAX_YN = QStringLiteral("N");
    record.DEL_YN = QStringLiteral("N");
    record.WS_NEWDATE = stamp;
    record.WS_EDTDATE = stamp;
    record.WS_NEWUSER = user.userName;
    record.WS_EDTUSER = user.userName;
    record.START_PIC_TITLE = entry.startTitle;
    record.START_PIC_NAME = entry.startName;
    record.START_PIC_TEL = entry.startTel;
    record.START_PIC_ADDRESS = entry.startAddress;
    record.END_POI = entry.orderEndPlace;
    if (entry.detailed) {
        record.END_POI = entry.endAddress;
        record.END_PIC_TITLE = entry.endTitle;
        record.END_PIC_NAME = entry.endName;
        record.END_PIC_TEL = entry.endTel;
        record.END_PIC_ADDRESS = entry.endAddress;
    }
    record.RESPON_YN = entry.responsible;
    record.USERNAME = user.userName;
    record.ETC_DATA = DispatchRecord::EtcData(record);
    return record;
}

DispatchResult DispatchStore::save(const DispatchEntry& entry, const DispatchUser& user,
                                   qint32& counter, const QDateTime& now) {
    DispatchResult result;
    const double limit = WeightLimitOf(entry.tonnage);
    const ForbiddenWordCheck forbidden = CheckForbiddenWords(query_, entry.cargoText);
    result.refused = ValidateDispatch(entry, limit, forbidden.Found ? forbidden.Word : QString());
    if (result.refused)
        return result;
    DispatchEntry checked = entry;
    if (entry.detailed && (result.refused = billingOf(entry, checked.billingCode)))
        return result;

    const QString stamp = StampText(now);
    const QString carNumber = clientInfo(QStringLiteral("CAR_NUM"), entry.ownerCode);
    const QString telephone = clientInfo(QStringLiteral("CLPHONE"), entry.ownerCode);

    return During(QStringLiteral("배차 저장"), [&] {
        DbTransaction unit(query_.connection());
        if (std::optional<DispatchResult> answer = holdTruck(entry, unit))
            return *answer;
        // A closed month takes no new dispatch: its sums stay as they were closed.
        const QString month = ClosedMonths::MonthOf(stamp);
        if (ClosedMonths(query_).holdOpen(month, unit)) {
            result.refused = DispatchCheck{ClosedMonths::ClosedToNewDispatches(month)};
            return result;
        }
        // Another window or workstation may have taken this second's key with the same
        // counter: the next counter value is tried.
        const QString dpid = WriteUnderFreeKey(
            unit, kCounterKeyAttempts, QStringLiteral("이 시각의 배차 번호가 모두 쓰였습니다"),
            [&] { return DispatchKey(now, ++counter); },
            [&](const QString& key) { return keyInUse(key); },
            [&](const QString& key) {
                query_.SetSQL(kInsert);
                BindFields(query_, RecordFor(checked, user, key, stamp, carNumber, telephone),
                           DispatchRecord::InsertFields());
                query_.ExecSQL();
            });

        query_.SetSQL(kReadBack);
        query_.SetString(QStringLiteral("DPID"), dpid);
        query_.Open();
        if (query_.Eof())
            throw Failure(QStringLiteral("저장한 배차 %1을(를) 읽을 수 없습니다.").arg(dpid));
        result.DPID = query_.FieldByName(QStringLiteral("DPID")).AsString();
        result.DISPATCH_DATE = query_.FieldByName(QStringLiteral("DISPATCH_DATE")).AsString();
        query_.Close();
        CommitFindingOut(unit, dpid, QStringLiteral("배차 ") + dpid,
                         [&] { return keyInUse(dpid); });
        result.written = true;
        return result;
    });
}

std::optional<DispatchCheck> DispatchStore::billingOf(const DispatchEntry& entry, QString& code) {
    const QString name = entry.billingName.trimmed();
    if (name.isEmpty())
        return DispatchCheck{DispatchMessages::NoBilling, DispatchField::Billing};
    const QList<BillingClient> clients = BillingClients(query_).named(name);
    for (const BillingClient& client : clients)
        if (client.CLCODE == entry.billingCode) {
            code = client.CLCODE;
            return std::nullopt;
        }
    if (clients.size() == 1) {
        code = clients.first().CLCODE;
        return std::nullopt;
    }
    return DispatchCheck{clients.isEmpty() ? DispatchMessages::UnknownBilling(name)
                                           : DispatchMessages::AmbiguousBilling(name),
                         DispatchField::Billing};
}

TruckLoads DispatchStore::truckLoads(const QString& trecode) {
    return During(QStringLiteral("공차 %1의 배차 읽기").arg(trecode), [&] {
        TruckLoads truck;
        query_.SetSQL(kTruckOfDispatch);
        query_.SetString(QStringLiteral("TRECODE"), trecode);
        query_.Open();
        truck.found = !query_.Eof();
        if (truck.found) {
            truck.orderNumber = query_.FieldByName(QStringLiteral("SHCODE")).AsString().trimmed();
            truck.shared =
                query_.FieldByName(QStringLiteral("MIX_NAME")).AsString() == QStringLiteral("혼적");
        }
        query_.Close();
        if (!truck.found)
            return truck;
        query_.SetSQL(kCarriedLoads);
        query_.SetString(QStringLiteral("TRECODE"), trecode);
        query_.SetString(QStringLiteral("CONFIRMED"), DispatchRecord::Confirmed);
        query_.SetString(QStringLiteral("STARTED"), DispatchRecord::Started);
        query_.Open();
        query_.ForEachRow([&] {
            truck.loads.append({query_.FieldByName(QStringLiteral("DPID")).AsString(),
                                query_.FieldByName(QStringLiteral("STATUS")).AsString(),
                                query_.FieldByName(QStringLiteral("CUST_NAME")).AsString(),
                                query_.FieldByName(QStringLiteral("TRANS_INFO")).AsString()});
        });
        query_.Close();
        return truck;
    });
}

std::optional<DispatchResult> DispatchStore::holdTruck(const DispatchEntry& entry,
                                                       DbTransaction& unit) {
    const auto refused = [](const QString& message) {
        DispatchResult result;
        result.refused = DispatchCheck{message};
        return result;
    };
    // The order first, then the truck: the order of a cancel of the order, so that the two
    // wait for each other rather than lock each other out.
    TruckLoads truck = truckLoads(entry.TRECODE);
    if (!truck.found)
        return refused(DispatchMessages::TruckWithdrawn);
    bool numbered = false;
    const qint64 order = truck.orderNumber.toLongLong(&numbered);
    if (numbered) {
        query_.SetSQL(kHoldOrder);
        query_.SetInteger(QStringLiteral("Zevnum"), order);
        query_.SetString(QStringLiteral("WSD_STATE"), CargoOrder::Dispatching);
        query_.ExecSQL();
        if (unit.changedRows() == 0) {
            query_.SetSQL(TruckPosting::kOrderState);
            query_.SetInteger(QStringLiteral("Zevnum"), order);
            query_.Open();
            const std::optional<QString> state =
                query_.Eof()
                    ? std::nullopt
                    : std::optional(query_.FieldByName(QStringLiteral("WSD_STATE")).AsString());
            query_.Close();
            return refused(state ? DispatchMessages::OrderMoved(truck.orderNumber, *state)
                                 : DispatchMessages::OrderDeleted(truck.orderNumber));
        }
    }
    query_.SetSQL(kHoldTruck);
    query_.SetString(QStringLiteral("TRECODE"), entry.TRECODE);
    query_.ExecSQL();
    if (unit.changedRows() == 0)
        return refused(DispatchMessages::TruckWithdrawn);

    // Read again now that the truck is held: a dispatch committed meanwhile is among them.
    truck = truckLoads(entry.TRECODE);
    for (const CarriedLoad& load : truck.loads)
        if (UnsettledSaves::Settle(load.DPID)) {
            // This workstation's own save of before, whose commit it never heard back about.
            DispatchResult own;
            own.written = true;
            own.DPID = load.DPID;
            return own;
        }
    if (std::optional<DispatchCheck> refusal = truck.refusal())
        return refused(refusal->message);
    const auto accepted = [&entry](const CarriedLoad& load) {
        return entry.acceptedLoads.contains(load.DPID);
    };
    if (std::all_of(truck.loads.cbegin(), truck.loads.cend(), accepted))
        return std::nullopt;
    SharedLoadQuestion question;
    QStringList named;
    for (const CarriedLoad& load : truck.loads) {
        question.DPIDs.append(load.DPID);
        named.append(load.text());
    }
    question.text = DispatchMessages::ShareTruck(named);
    DispatchResult ask;
    ask.ask = question;
    return ask;
    return std::nullopt;
}

bool DispatchStore::keyInUse(const QString& dpid) {
    query_.SetSQL(kKeyInUse);
    query_.SetString(QStringLiteral("DPID"), dpid);
    query_.Open();
    const bool inUse = query_.FieldByName(QStringLiteral("KEY_COUNT")).AsInteger() > 0;
    query_.Close();
    return inUse;
}

std::optional<DispatchRecord> DispatchStore::load(const QString& dpid) {
    return During(QStringLiteral("배차 %1 읽기").arg(dpid), [&]() -> std::optional<DispatchRecord> {
        query_.SetSQL(kLoad);
        query_.SetString(QStringLiteral("DPID"), dpid);
        query_.Open();
        std::optional<DispatchRecord> record;
        if (!query_.Eof()) {
            record.emplace();
            ReadFields(query_, *record, DispatchRecord::Fields());
        }
        query_.Close();
        return record;
    });
}

QString DispatchStore::clientInfo(const QString& info, const QString& clientCode) {
    query_.SetSQL(kClientInfo);
    query_.SetString(QStringLiteral("INFO_NAME"), info);
    query_.SetString(QStringLiteral("DRV_CLCODE"), clientCode);
    query_.SetString(QStringLiteral("EMPTY"), QString());
    query_.Open();
    const QString value =
        query_.Eof() ? QString() : query_.FieldByName(QStringLiteral("TResult")).AsString();
    query_.Close();
    return value;
}

QList<RecentCompany> DispatchStore::recentCompanies(const QString& suCode) {
    const bool all = suCode == Administrator;
    query_.SetSQL(all ? kRecentCompaniesAll : kRecentCompanies);
    if (!all)
        query_.SetString(QStringLiteral("SUCODE"), suCode);
    query_.Open();
    QList<RecentCompany> companies;
    query_.ForEachRow([&] {
        companies.append({query_.FieldByName(QStringLiteral("START_PIC_TITLE")).AsString(),
                          query_.FieldByName(QStringLiteral("START_PIC_NAME")).AsString(),
                          query_.FieldByName(QStringLiteral("START_PIC_TEL")).AsString(),
                          query_.FieldByName(QStringLiteral("START_PIC_ADDRESS")).AsString()});
    });
    query_.Close();
    return companies;
}

QStringList DispatchStore::recentCargoTexts(const QString& suCode) {
    const bool all = suCode == Administrator;
    query_.SetSQL(all ? kRecentCargoTextsAll : kRecentCargoTexts);
    if (!all)
        query_.SetString(QStringLiteral("SUCODE"), suCode);
    query_.Open();
    QStringList texts;
    query_.ForEachRow(
        [&] { texts.append(query_.FieldByName(QStringLiteral("TRANS_INFO")).AsString()); });
    query_.Close();
    return texts;
}
