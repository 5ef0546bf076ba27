#pragma once

#include "cargo/cargo_fixture.h"
#include "core/local_settings.h"
#include "statistics/order_statistics.h"

#include <QDateTime>
#include <map>
#include <set>

// Place texts as offices type them, with the province the statistics must read out of each.
struct PlaceCase {
    const char* place;
    const char* province;
};
inline constexpr PlaceCase kPlaceCases[] = {
    {"서울 강서구 공항대로 200", "서울"},
    {"서울특별시 중구 세종대로 110", "서울"},
    {"서울시 송파구 문정동", "서울"},
    {"  서울 영등포구", "서울"},
    {"부산광역시 강서구 녹산산업중로 333", "부산"},
    {"부산 사하구 신평동", "부산"},
    {"대구광역시 달서구 성서공단로", "대구"},
    {"인천 남동구 남동대로 123", "인천"},
    {"인천광역시 중구 공항로 272", "인천"},
    {"광주광역시 광산구 하남산단", "광주"},
    {"대전광역시 유성구 대덕대로", "대전"},
    {"울산 남구 여천동", "울산"},
    {"세종특별자치시 조치원읍", "세종"},
    {"경기도 화성시 향남읍 발안공단로", "경기"},
    {"경기 평택시 포승읍 평택항로", "경기"},
    {"경기도 광주시 오포읍", "경기"},
    {"강원도 원주시 문막읍", "강원"},
    {"강원특별자치도 춘천시 동내면", "강원"},
    {"충청북도 청주시 흥덕구 오송읍", "충북"},
    {"충북 음성군 대소면", "충북"},
    {"충청남도 천안시 서북구 직산읍", "충남"},
    {"충남 아산시 탕정면", "충남"},
    {"전라북도 군산시 오식도동", "전북"},
    {"전북특별자치도 전주시 덕진구", "전북"},
    {"전북 익산시 왕궁면", "전북"},
    {"전라남도 여수시 여수산단로", "전남"},
    {"전남 광양시 태인동", "전남"},
    {"경상북도 구미시 공단동", "경북"},
    {"경북 포항시 남구 괴동동", "경북"},
    {"경상남도 창원시 성산구 웅남로", "경남"},
    {"경남 김해시 주촌면", "경남"},
    {"제주특별자치도 제주시 애월읍", "제주"},
    {"제주 서귀포시 안덕면", "제주"},
    {"화성시 향남읍", "기타"},
    {"", "기타"},
};

// Two months of orders (November and December 2026) of the demo shipper and of another, with
// the trucks posted from them, their dispatches and cancellations, and what the statistics must
// make of them, worked out here from the rows themselves.
class StatisticsFixture : public CargoFixture {
protected:
    static constexpr const char* kShipper = "C000000101";
    static constexpr const char* kOtherShipper = "C000000999";

    void SetUp() override {
        CargoFixture::SetUp();
        execute("Delete From SH_TREINFO");
        execute("Delete From SH_DISPATCH");
    }

    struct Order {
        qint64 number = 0;
        QString day;
        QString state;
        QString shipper;
        QString loading;
        QString unloading;
        double charge = 0;
        QString forwarder;
        QString registered;
    };

    // An order of `day`, registered at `registered` ("YYYY-MM-DD hh:mm:ss").
    Order addRawOrder(const QString& day, const QString& state, const QString& shipper,
                      const QString& loading, const QString& unloading, double charge,
                      const QString& forwarder, const QString& registered) {
        execute(QStringLiteral("Insert into SH_KUVDSALE (WSD_DATE, WSD_STATE, CU_CODE, CU_NAME, "
                               "WSD_LoadArea, WSD_QuitArea, WSD_AMT, SU_NAME, WS_NEWDATE) Values "
                               "('%1', '%2', '%3', '한빛물산', '%4', '%5', %6, %7, '%8')")
                    .arg(day, state, shipper, loading, unloading)
                    .arg(charge, 0, 'f', 0)
                    .arg(forwarder.isEmpty() ? QStringLiteral("NULL") : u'\'' + forwarder + u'\'',
                         registered));
        Order order{lastOrder(), day,    state,     shipper,   loading,
                    unloading,   charge, forwarder, registered};
        orders.push_back(order);
        return order;
    }
    void addTruck(const QString& trecode, qint64 order, const QString& posted,
                  const QString& deleted = "N") {
        execute(QStringLiteral("Insert into SH_TREINFO (TRECODE, SHCODE, CLCODE, STATUS, DEL_YN, "
                               "ACTIVE_DATE, WS_NEWDATE) Values ('%1', '%2', '0000114639', '20', "
                               "'%3', '%4', '%4')")
                    .arg(trecode)
                    .arg(order)
                    .arg(deleted, posted));
    }
    void addDispatch(const QString& dpid, const QString& trecode, const QString& status,
                     const QString& owner, double charge) {
        execute(QStringLiteral("Insert into SH_DISPATCH (DPID, DRV_CLCODE, TRECODE, STATUS, "
                               "TRANS_AMT, DISPATCH_DATE) Values ('%1', '%2', '%3', '%4', %5, "
                               "'2026-12-01 10:00:00')")
                    .arg(dpid, owner, trecode, status)
                    .arg(charge, 0, 'f', 0));
    }

    static QString Stamp(const QDateTime& moment) {
        return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }

    // The two months: 1 to 4 orders a day, every fifth of another shipper; a posting after a
    // wait of minutes to more than a day for most, with a dispatch for most of those, and
    // cancellations after a posting and of dispatches.
    void addTwoMonths() {
        const QString owners[] = {"0000114640", "0000114641", "0000114639", "0000999999"};
        const QString forwarders[] = {"대한주선", "서울주선", "한국물류", ""};
        int serial = 0;
        for (QDate day(2026, 11, 1); day <= QDate(2026, 12, 31); day = day.addDays(1)) {
            const int count = 1 + day.day() % 4;
            for (int i = 0; i < count; ++i, ++serial) {
                const PlaceCase& from = kPlaceCases[serial % std::size(kPlaceCases)];
                const PlaceCase& to = kPlaceCases[(serial * 7 + 3) % std::size(kPlaceCases)];
                const QDateTime registered(day, QTime(7 + i * 3, (serial * 13) % 60, serial % 60));
                const bool posted = serial % 6 != 0;
                const QString state = !posted ? "대기중" : serial % 11 == 0 ? "운행완료" : "배차중";
                const Order order = addRawOrder(
                    day.toString("yyyy-MM-dd"), state, serial % 5 == 4 ? kOtherShipper : kShipper,
                    QString::fromUtf8(from.place), QString::fromUtf8(to.place),
                    100000 + 10000 * (serial % 7), forwarders[serial % 4], Stamp(registered));
                if (!posted)
                    continue;
                // Waits from 0 minutes to 28 hours, and some seconds either side of a minute.
                const QDateTime posting = registered.addSecs((serial * 397) % (28 * 3600));
                const QString truck = QStringLiteral("T%1").arg(serial);
                const bool withdrawn = serial % 9 == 1;
                addTruck(truck, order.number, Stamp(posting), withdrawn ? "Y" : "N");
                if (serial % 4 != 3)
                    addDispatch(QStringLiteral("D%1").arg(serial), truck,
                                withdrawn         ? "99"
                                : serial % 3 == 0 ? "90"
                                                  : "50",
                                owners[(serial / 2) % 4], 90000 + 5000 * (serial % 5));
                if (withdrawn) // posted again after the cancel, a day later
                    addTruck(truck + "B", order.number, Stamp(posting.addDays(1)));
            }
        }
    }

    // The rows of one query, each as its columns' texts.
    std::vector<QStringList> rows(const QString& sql) {
        Query query(dm->KUVCRMDB);
        query.AddLine(sql);
        query.Open();
        std::vector<QStringList> result;
        for (; !query.Eof(); query.Next()) {
            QStringList cells;
            for (int column = 0; column < query.FieldNames().size(); ++column)
                cells.append(query.Field(column).AsString());
            result.push_back(cells);
        }
        return result;
    }

    bool inRange(const Order& order, const StatisticsRange& range) const {
        return order.day >= range.firstDay && order.day <= range.lastDay &&
               (range.shipper.isEmpty() || order.shipper == range.shipper);
    }

    std::vector<Order> orders;
};
