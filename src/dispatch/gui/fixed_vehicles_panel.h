#pragma once

#include "dispatch/fixed_vehicles.h"
#include "dispatch/gui/fixed_vehicles_model.h"

#include <QFrame>
#include <optional>

class Grid;
class PictureButton;
class QLabel;
class QPlainTextEdit;

// The user's fixed vehicles beside the truck list of the forwarder truck window ("고정차량
// 리스트"). The window restricts its truck search to them after a load and searches all trucks
// again after a change.
class FixedVehiclesPanel : public QFrame {
    Q_OBJECT

public:
    explicit FixedVehiclesPanel(QWidget* parent = nullptr);

    QLabel* Heading; // "고정차량 리스트"
    Grid* FixedGrid;
    FixedVehiclesModel* Vehicles; // the rows of FixedGrid

    // "고정차량조회": refills the list from the store.
    void LoadFixedVehicles();
    // "고정차량등록" for the truck list's current row (none while the list is empty).
    void RegisterFixedVehicle(const std::optional<FixedVehicle>& currentTruck);
    // "고정차량해제" for the list's current row.
    void RemoveFixedVehicle();

signals:
    // The list was loaded: the window shows the fixed vehicles' trucks only.
    void fixedVehiclesLoaded();
    // A vehicle was registered or removed: the window shows all trucks again.
    void fixedVehiclesChanged();
};

// The text-message panel of the forwarder truck window ("SMS 문자 발송"): floating, hidden until
// "SMS" opens it.
class TextMessagePanel : public QFrame {
    Q_OBJECT

public:
    explicit TextMessagePanel(QWidget* parent = nullptr);

    QLabel* Caption;                // "SMS 문자 발송"
    QLabel* Note;                   // how to give several numbers
    QPlainTextEdit* memoMessage;    // "내      용"
    QPlainTextEdit* memoRecvNum;    // "수신번호"
    PictureButton* AdvGlowButton6;  // "발 송"
    PictureButton* AdvGlowButton8;  // "닫기"
    PictureButton* AdvGlowButton10; // "전체삭제"
    PictureButton* AdvGlowButton12; // "차주APP 다운안내"

    // "SMS": the receivers become `receiver` (the selected truck owner's telephone; empty
    // without one), the text stays, and the panel is shown.
    void OpenTextMessages(const QString& receiver = QString());
    // "발 송": checks the numbers (an invalid one is named and the panel stays open) and the
    // text, hands them to the server, hides the panel and says how many messages were queued.
    void SendTextMessage();
    void AdvGlowButton10Click();
    void AdvGlowButton12Click();
    void AdvGlowButton8Click();
    // Both memos emptied (the window being shown).
    void ClearMessages();
};
