#pragma once

#include "dispatch/dispatch_entry.h"

// A simple-tab entry for truck T1 of owner 0000114640 (박기사, 경기91사5678) that passes.
inline DispatchEntry ValidEntry() {
    DispatchEntry entry;
    entry.TRECODE = "T1";
    entry.ownerCode = "0000114640";
    entry.carNumber = "경기91사5678";
    entry.tonnage = "5톤";
    entry.custName = "한빛물산";
    entry.startTitle = "한빛물산 물류센터";
    entry.startName = "최과장";
    entry.startTel = "02-1234-5679";
    entry.startAddress = "서울 강서구 공항대로 1";
    entry.cargoText = "파레트 10개";
    entry.freight = 150000;
    entry.commission = 5000;
    entry.weight = 3000;
    return entry;
}
