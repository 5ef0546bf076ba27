// Two workstations dispatching at the same moment, as two processes. Of two dispatches of one
// whole truck exactly one is written and the other refused naming it, however their units meet
// (the second waits for the first one's hold on the truck, or its write lock, and then finds
// its load); a shared truck asks the second. Two trucks dispatched in the same second both
// keep their dispatch, under keys that differ by the counter.
#include "dispatch/dispatch_store.h"
#include "search_fixture.h"
#include "two_workstations.h"

namespace {

const QDateTime kNow(QDate(2026, 12, 13), QTime(15, 20, 0));

class DispatchRace : public SearchFixture {
protected:
    QString load(const QDateTime& at) {
        return "[" + DispatchStore::DispatchKey(at, 1) + "] 배차확정 - 한빛물산 / 파레트 10개";
    }
};

TEST_F(DispatchRace, TwoProcessesDispatchingOneWholeTruckWriteOneAndReferTheOtherToIt) {
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        const QString truck = QStringLiteral("T%1").arg(round);
        addTruck(truck);
        dm->KUVCRMDB.close();
        const QDateTime at = kNow.addSecs(round);
        const QStringList command = {"dispatch", truck};
        EXPECT_EQ(RunOnTwoWorkstations(folder, {command, command}, at),
                  QStringList({"dispatched " + DispatchStore::DispatchKey(at, 1),
                               "refused " + DispatchMessages::TruckHeld(load(at))}));
        EXPECT_EQ(scalar("Select count(*) From SH_DISPATCH Where TRECODE = '" + truck + "'"), "1");
    }
}

TEST_F(DispatchRace, TwoProcessesDispatchingOneSharedTruckAskTheSecond) {
    addTruck("T1", "MIX_TYPE = '002'");
    dm->KUVCRMDB.close();
    const QStringList command = {"dispatch", "T1"};
    EXPECT_EQ(RunOnTwoWorkstations(folder, {command, command}, kNow),
              QStringList({"asked " + DispatchMessages::ShareTruck({load(kNow)}),
                           "dispatched " + DispatchStore::DispatchKey(kNow, 1)}));
    EXPECT_EQ(scalar("Select count(*) From SH_DISPATCH Where TRECODE = 'T1'"), "1");
}

TEST_F(DispatchRace, TwoProcessesDispatchingTwoTrucksInOneSecondBothKeepTheirDispatch) {
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        const QString first = QStringLiteral("A%1").arg(round);
        const QString second = QStringLiteral("B%1").arg(round);
        addTruck(first);
        addTruck(second);
        dm->KUVCRMDB.close();
        const QDateTime at = kNow.addSecs(100 + round);
        EXPECT_EQ(RunOnTwoWorkstations(folder, {{"dispatch", first}, {"dispatch", second}}, at),
                  QStringList({"dispatched " + DispatchStore::DispatchKey(at, 1),
                               "dispatched " + DispatchStore::DispatchKey(at, 2)}));
    }
    EXPECT_EQ(scalar("Select count(distinct DPID) From SH_DISPATCH"), "12");
    EXPECT_EQ(scalar("Select count(distinct TRECODE) From SH_DISPATCH"), "12");
}

} // namespace
