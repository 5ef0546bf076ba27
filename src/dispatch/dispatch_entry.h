#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

// What the dispatch entry panel (plTRANS_INFO) holds when "차주전송" is pressed: the truck the
// panel was opened for and the fields of the active tab. The window fills it from its widgets;
// on the simple tab the unloading side stays empty.
struct DispatchEntry {
    // The truck row the panel was opened for, taken when it opened: clicking another truck
    // while the panel is open changes none of them.
    QString TRECODE;
    QString ownerCode; // the row's CLCODE: the vehicle owner
    QString carNumber; // CLCAR_NUMBER as listed (CAR_NO of the detailed tab)
    QString tonnage;   // the tonnage as listed (CLCAR_TON1 / CLCAR_TON2)

    bool responsible = false; // the truck's RESPON_YN, as the row showed it
    bool detailed = false;    // the "상세배차" tab is active

    QString custName; // CUST_NAME2 / CUST_NAME
    // The detailed tab's billing customer ("*거래처명(청구)"): the name as typed, and the code
    // of the customer picked by "검색" or "추가" (empty when the name was only typed).
    QString billingName;
    QString billingCode;
    QString startTitle;   // START_PIC_TITLE / CLSANGHO1
    QString startName;    // START_PIC_NAME / CLSAWON1
    QString startTel;     // START_PIC_TEL / CLSATEL1
    QString startAddress; // START_PIC_ADDRESS / CLADDRESS1
    QString endTitle;     // detailed tab: CLSANGHO2
    QString endName;      // CLSAWON2
    QString endTel;       // CLSATEL2
    QString endAddress;   // CLADDRESS2
    // The unloading place of the order the truck was posted from: the simple tab has no
    // unloading side, and stores this as END_POI.
    QString orderEndPlace;
    QString cargoText;         // TRANS_INFO2 / TRANS_INFO
    bool payOnDelivery = true; // "선/착불"; false: "후불(인수증)"
    double freight = 0;        // TRANS_AMT2 / TRANS_AMT
    double commission = 0;     // COMM_AMT2 / COMM_AMT
    double weight = 0;         // Cargo_weight1 / Cargo_weight2, kg

    // The DPIDs of the loads of a shared truck that the user agreed to load beside.
    QStringList acceptedLoads;
};

// The weight in kg a truck may carry: its tonnage text × 1.1 × 1000 after "톤" and "축" are
// removed, 25000 for "추레라", 0 for a blank tonnage. Throws Failure when what remains of the
// tonnage is not a number ("1톤트럭").
double WeightLimitOf(const QString& tonnage);

// The first check a dispatch fails before it is written: the message and the control to focus
// (empty: the focus stays where it is).
// The entry field a refusal points at, on whichever tab is active.
enum class DispatchField { None, Freight, CargoText, Billing };

struct DispatchCheck {
    QString message;
    DispatchField field = DispatchField::None;
};
// The checks in their order: a forbidden word in the cargo text (`forbiddenWord`, empty when
// none was found), the weight above 0 and not above `limitKg`, freight + commission not 0, a
// cargo text with more than blanks. None when the entry passes.
std::optional<DispatchCheck> ValidateDispatch(const DispatchEntry& entry, double limitKg,
                                              const QString& forbiddenWord);

// What pressing "공차배차확정" (ordinary) or "책임배차확정" (responsibility) does. The command
// must match the truck's kind; the dispatch then takes RESPON_YN from the truck itself.
struct DispatchPress {
    bool open = false; // open the entry panel
    QString message;   // else the message to show (empty: none)
};
DispatchPress PressDispatchCommand(bool responsibilityCommand, bool hasRows, bool rowResponsible);

// The entry panel's limit: 1800 seconds from its opening.
struct DispatchCountdown {
    static constexpr int Seconds = 1800;
    static inline const QString TimedOut =
        QStringLiteral("배차지연시간 30분이 경과되어 배차확정 화면을 종료 합니다.");
    static inline const QString StatusText =
        QStringLiteral("배차확정 (차주와 운송협의 완료시 배차확정 바랍니다.)");

    // Seconds left at `now` for a panel opened at `openedAt`: 1800 down to 0, never below 0
    // and never above 1800 (a clock set back).
    static int SecondsLeft(const QDateTime& openedAt, const QDateTime& now);
    static bool Expired(const QDateTime& openedAt, const QDateTime& now) {
        return SecondsLeft(openedAt, now) == 0;
    }
};

// Messages of the dispatch commands.
struct DispatchMessages {
    static inline const QString NoData = QStringLiteral("배차확정할 데이타가 없습니다.");
    static inline const QString UseResponsibility =
        QStringLiteral("책임배차 입니다. 책임배차확정 버튼을 클릭하세요.");
    static inline const QString UseOrdinary =
        QStringLiteral("공차배차 입니다. 공차배차확정 버튼을 클릭하세요.");
    static inline const QString NoWeight = QStringLiteral("화물중량을 입력해 주세요");
    static inline const QString Overweight =
        QStringLiteral("화물중량이 거래처등록의 차량톤수 * 1.1을 초과되어 차주전송할 수 "
                       "없습니다.\r확인 부탁 드립니다.");
    static inline const QString NoCharge =
        QStringLiteral("운송료 또는 수수료를 입력 하셔야 합니다.");
    static inline const QString NoCargoText = QStringLiteral("화물정보는 필수 입력 사항 입니다.");
    static inline const QString NoBilling = QStringLiteral("거래처명(청구)을 입력해 주세요.");
    static QString UnknownBilling(const QString& name);
    static QString AmbiguousBilling(const QString& name);

    // Refusals of a dispatch whose truck or order another user changed meanwhile, and of one
    // more load on a whole truck.
    static inline const QString TruckWithdrawn =
        QStringLiteral("다른 사용자가 먼저 처리한 공차입니다.\r\r공차가 철회되었거나 삭제되어 "
                       "배차할 수 없습니다.\r화면을 다시 조회해 주십시오.");
    static QString OrderDeleted(const QString& orderNumber);
    static QString OrderMoved(const QString& orderNumber, const QString& state);
    static QString TruckHeld(const QString& load);
    static QString ShareTruck(const QStringList& loads);
};
