#include "dispatch/truck_posting.h"

#include "core/code_tables.h"
#include "core/db_transaction.h"
#include "core/key_series.h"
#include "core/query.h"
#include "dispatch/truck_store.h"
#include "dispatch/unsettled_saves.h"
#include "platform/failure.h"
#include "platform/time_stamps.h"

#include <cmath>

const SqlStatement TruckPosting::kOrderDispatching{
    QStringLiteral("order_dispatching"),
    {QStringLiteral(" Update SH_KUVDSALE set           "),
     QStringLiteral("   WSD_STATE     = :WSD_STATE     "),
     QStringLiteral("  Where Zevnum = :Zevnum          "),
     QStringLiteral("    and WSD_STATE = :WAITING_STATE ")}};

const SqlStatement TruckPosting::kOrderState{QStringLiteral("order_stored_state"),
                                             {QStringLiteral(" Select WSD_STATE From SH_KUVDSALE "),
                                              QStringLiteral("  Where Zevnum = :Zevnum ")}};

QString TruckPosting::ChangedMeanwhile(const QString& state) {
    return QStringLiteral("다른 사용자가 먼저 처리한 화물입니다.\r\r처리상태가 [%1](으)로 "
                          "바뀌었습니다. 처리상태가 [대기중]만 공차배차가 가능합니다.\r화면을 "
                          "다시 조회해 주십시오.")
        .arg(state);
}

QString TruckPosting::TruckKey(const QDateTime& now, qint32 counter) {
    return CounterKey(QStringLiteral("STRE"), now, counter);
}

QString TruckPosting::StartTypeCode(const QString& loadSchedule) {
    if (loadSchedule.contains(QStringLiteral("지금")))
        return QStringLiteral("001");
    if (loadSchedule.contains(QStringLiteral("오늘")))
        return QStringLiteral("002");
    if (loadSchedule.contains(QStringLiteral("내일")))
        return QStringLiteral("003");
    return {};
}

QString TruckPosting::EndTypeCode(const QString& quitSchedule) {
    if (quitSchedule.contains(QStringLiteral("당착")))
        return QStringLiteral("004");
    if (quitSchedule.contains(QStringLiteral("내일")))
        return QStringLiteral("003");
    if (quitSchedule.contains(QStringLiteral("월착")))
        return QStringLiteral("005");
    return {};
}

TruckRecord TruckPosting::recordFor(const CargoOrder& row, bool responsible, const QString& trecode,
                                    const QDateTime& now) {
    TruckRecord record;
    record.TRECODE = trecode;
    record.SHCODE = QString::number(row.ZEVNUM);
    record.CLCODE = TruckRecord::PostingOwner;
    record.STATUS = TruckRecord::Waiting;
    record.DEL_YN = QStringLiteral("N");
    record.ACTIVE_YN = QStringLiteral("Y");
    record.ACTIVE_CNT = 0;
    record.ACTIVE_DATE = StampText(now);
    record.START_POI = row.WSD_LoadArea;
    record.END_POI = row.WSD_QuitArea;
    record.START_DTTM = CompactStampText(now);
    record.START_TYPE = StartTypeCode(CargoOrder::Schedule(row.WSD_Load_Gubun, row.WSD_Load_Time));
    record.END_TYPE = EndTypeCode(CargoOrder::Schedule(row.WSD_Quit_Gubun, row.WSD_Quit_Time));
    record.TR_TYPE = record.END_TYPE;
    record.TRK_TYPE = LookupDayClassCode(query_, QStringLiteral("001"), row.WSD_CarType);
    record.TRK_TON = LookupDayClassCode(query_, QStringLiteral("002"), row.WSD_TonQty);
    record.TR_METHOD = LookupDayClassCode(query_, QStringLiteral("003"), row.WSD_Gubun2);
    // The load kind alone: the length of a shared load is part of its display text only.
    record.MIX_TYPE = LookupDayClassCode(query_, QStringLiteral("004"), row.WSD_Gubun);
    record.WS_NEWDATE = record.ACTIVE_DATE;
    record.WS_EDTDATE = record.ACTIVE_DATE;
    record.WS_NEWUSER = user_;
    record.WS_EDTUSER = user_;
    record.AMOUNT = std::llround(row.WSD_AMT);
    record.RESPON_YN = responsible;
    return record;
}

PostingResult TruckPosting::post(const CargoOrder& row, bool responsible, qint32& counter,
                                 const QDateTime& now) {
    if (row.WSD_STATE != CargoOrder::Waiting)
        return {false, row.WSD_STATE, NotWaiting, {}};

    return During(QStringLiteral("화물 %1 공차배차").arg(row.ZEVNUM), [&]() -> PostingResult {
        // The code lookups only read; they run before the unit so that it holds its lock
        // for as short a time as possible.
        TruckRecord record = recordFor(row, responsible, QString(), now);

        DbTransaction unit(query_.connection());
        // The state moves in the database itself, and only from "대기중": of two forwarders
        // posting one order, the second finds no row to change.
        query_.SetSQL(kOrderDispatching);
        query_.SetString(QStringLiteral("WSD_STATE"), CargoOrder::Dispatching);
        query_.SetInteger(QStringLiteral("Zevnum"), row.ZEVNUM);
        query_.SetString(QStringLiteral("WAITING_STATE"), CargoOrder::Waiting);
        query_.ExecSQL();
        if (unit.changedRows() == 0)
            return refusedAfter(row);

        TruckStore store(query_);
        // A key taken by another posting of the same second moves on to the next counter value.
        record.TRECODE = WriteUnderFreeKey(
            unit, kCounterKeyAttempts, QStringLiteral("이 시각의 공차 번호가 모두 쓰였습니다"),
            [&] { return TruckKey(now, ++counter); },
            [&](const QString& key) { return store.keyInUse(key); },
            [&](const QString& key) {
                record.TRECODE = key;
                store.insert(record);
            });
        CommitFindingOut(unit, record.TRECODE, QStringLiteral("공차 ") + record.TRECODE,
                         [&] { return store.keyInUse(record.TRECODE); });
        return {true, CargoOrder::Dispatching, Posted, record.TRECODE};
    });
}

PostingResult TruckPosting::refusedAfter(const CargoOrder& row) {
    for (const TruckRecord& truck : TruckStore(query_).ofOrder(row.ZEVNUM))
        if (UnsettledSaves::Settle(truck.TRECODE))
            return {true, CargoOrder::Dispatching, Posted, truck.TRECODE};
    query_.SetSQL(kOrderState);
    query_.SetInteger(QStringLiteral("Zevnum"), row.ZEVNUM);
    query_.Open();
    const bool deleted = query_.Eof();
    const QString state =
        deleted ? DeletedState : query_.FieldByName(QStringLiteral("WSD_STATE")).AsString();
    query_.Close();
    return {false, state, deleted ? DeletedMeanwhile : ChangedMeanwhile(state), {}};
}
