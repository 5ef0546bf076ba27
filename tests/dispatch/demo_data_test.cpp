// The demo service gives a new user full forwarder windows: waiting trucks with their
// owners, the posting account, dispatches of the user's company, and the layouts of both lists.
#include "service_fixture.h"

namespace {

// Adds no rows of its own: the tests read what the demo service was filled with, so a change to
// the demo data has to keep these conditions.
class DemoDataTest : public ServiceFixture {};

TEST_F(DemoDataTest, TruckAndDispatchListsHaveRows) {
    // The counts are lower limits, so the demo data may grow without touching the test. The first
    // member only names the case in a failure.
    struct Case {
        const char* what;
        const char* count;
        int atLeast;
    };
    // SHCODE is text and ZEVNUM a number, hence the casts in the joins. The joins are inner ones,
    // so a truck whose owner or order is missing does not count towards its minimum.
    const Case cases[] = {
        {"the posting account", "Select count(*) From CLIENT Where CLCODE = '0000114639'", 1},
        {"waiting trucks with an owner",
         "Select count(*) From SH_TREINFO a Join CLIENT c on a.CLCODE = c.CLCODE "
         "Where a.STATUS = '20' and a.ACTIVE_YN = 'Y' and a.DEL_YN = 'N'",
         150},
        {"trucks of the other states", "Select count(*) From SH_TREINFO Where STATUS <> '20'", 50},
        {"trucks posted from dispatching orders",
         "Select count(*) From SH_TREINFO a Join SH_KUVDSALE o on a.SHCODE = CAST(o.ZEVNUM AS "
         "VARCHAR(20)) "
         "Where o.WSD_STATE = '배차중'",
         1},
        {"dispatches of the company on known trucks",
         "Select count(*) From SH_DISPATCH d Join SH_TREINFO t on d.TRECODE = t.TRECODE "
         "Where d.SUCODE = ''",
         150},
        {"free trucks whose order the order panel shows",
         "Select count(*) From SH_TREINFO a Join SH_KUVDSALE o on a.SHCODE = CAST(o.ZEVNUM AS "
         "VARCHAR(20)) "
         "Where a.STATUS = '20' and a.ACTIVE_YN = 'Y' and a.DEL_YN = 'N'",
         150},
        {"orders of several shippers", "Select count(distinct CU_CODE) From SH_KUVDSALE", 5},
        {"truck list layout", "Select count(*) From ZevFormEnv Where SubCode = '153'", 20},
        {"dispatch history layout", "Select count(*) From ZevFormEnv Where SubCode = '155'", 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An answer that is no number becomes 0 and fails, since each minimum is at least 1.
        // EXPECT lets the remaining cases run after a short one.
        EXPECT_GE(scalar(c.count).toInt(), c.atLeast);
    }
}

TEST_F(DemoDataTest, TruckListLayoutNamesTheFieldsTheWindowNeeds) {
    for (const char* field :
         {"TRECODE", "CLCAR_NUMBER", "CLCODE", "CLNAME", "TRK_TON", "SHCODE", "RESPON_YN"}) {
        SCOPED_TRACE(field);
        // Exactly one is asked for, so a field listed twice fails like a missing one. upper()
        // accepts the layout's names in any case.
        EXPECT_EQ(scalar(QStringLiteral("Select count(*) From ZevFormEnv Where SubCode = '153' "
                                        "and upper(ZevFieldName) = '%1'")
                             .arg(field)),
                  "1");
    }
    // These are the driver's name, telephone, car number and business number that the history's
    // copy commands take from the row. A field absent from the layout would copy as an empty text.
    for (const char* field : {"DRIVER_NM", "DRV_TEL", "CAR_NO", "CLSAUPNO"}) {
        SCOPED_TRACE(field);
        EXPECT_EQ(scalar(QStringLiteral("Select count(*) From ZevFormEnv Where SubCode = '155' "
                                        "and upper(ZevFieldName) = '%1'")
                             .arg(field)),
                  "1");
    }
}

} // namespace
