// Two workstations dispatching one truck at the same moment, as two processes. A dispatch does
// not take the truck (it stays in the list and may carry more loads), so both dispatches are
// kept, each under its own key: the one that finds the first key of the second taken (looked up,
// or refused by the unique key while the other's unit is still open) moves on inside its unit.
#include "dispatch/dispatch_store.h"
#include "search_fixture.h"
#include "two_workstations.h"

namespace {

const QDateTime kNow(QDate(2026, 12, 13), QTime(15, 20, 0));

class DispatchRace : public SearchFixture {};

TEST_F(DispatchRace, TwoProcessesDispatchingOneTruckBothKeepTheirDispatch) {
    addTruck("T1");
    dm->KUVCRMDB.close();
    const QStringList dispatchT1 = {"dispatch", "T1"};
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        const QDateTime at = kNow.addSecs(round);
        EXPECT_EQ(RunOnTwoWorkstations(folder, {dispatchT1, dispatchT1}, at),
                  QStringList({"dispatched " + DispatchStore::DispatchKey(at, 1),
                               "dispatched " + DispatchStore::DispatchKey(at, 2)}));
    }
    EXPECT_EQ(scalar("Select count(*) From SH_DISPATCH Where TRECODE = 'T1' and STATUS = '50'"),
              "12");
    EXPECT_EQ(scalar("Select count(distinct DPID) From SH_DISPATCH"), "12");
    EXPECT_EQ(scalar("Select STATUS From SH_TREINFO Where TRECODE = 'T1'"), "20");
}

} // namespace
