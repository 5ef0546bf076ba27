// A unit of work on the service's store: committed changes stay, a unit left by an exception or
// without commit leaves nothing behind, a statement refused inside it can be undone alone.
#include "core/db_transaction.h"
#include "platform/failure.h"
#include "service_fixture.h"

#include <stdexcept>

namespace {

class DbTransactionTest : public ServiceFixture {
protected:
    void addWord(const QString& word) {
        execute(QStringLiteral("Insert into ForbiddenCode (FNAME) Values ('%1')").arg(word));
    }
    int count() {
        return scalar("Select count(*) From ForbiddenCode Where FNAME like '시험%'").toInt();
    }
};

TEST_F(DbTransactionTest, CommittedUnitStays) {
    {
        DbTransaction unit(dm->KUVCRMDB);
        addWord("시험1");
        EXPECT_EQ(unit.changedRows(), 1);
        addWord("시험2");
        unit.commit();
    }
    EXPECT_EQ(count(), 2);
}

TEST_F(DbTransactionTest, UnitLeftByAnExceptionIsRolledBack) {
    try {
        DbTransaction unit(dm->KUVCRMDB);
        addWord("시험1");
        throw std::runtime_error("중단");
    } catch (const std::runtime_error&) {
    }
    {
        DbTransaction unit(dm->KUVCRMDB);
        addWord("시험2");
        // Left without commit.
    }
    EXPECT_EQ(count(), 0);
    // The connection takes new units afterwards.
    DbTransaction unit(dm->KUVCRMDB);
    addWord("시험3");
    unit.commit();
    EXPECT_EQ(count(), 1);
}

TEST_F(DbTransactionTest, ChangedRowsCountsTheLastStatement) {
    const int words = scalar("Select count(*) From ForbiddenCode").toInt();
    ASSERT_GT(words, 1);
    DbTransaction unit(dm->KUVCRMDB);
    execute("Update ForbiddenCode set FNAME = FNAME Where FNAME = '없는말'");
    EXPECT_EQ(unit.changedRows(), 0);
    execute("Update ForbiddenCode set FNAME = FNAME");
    EXPECT_EQ(unit.changedRows(), words);
}

// A repeated key refused inside a unit (PostgreSQL ends the whole unit at a failed statement
// unless it is undone alone): the failure says the key is taken, the attempt leaves nothing,
// and the unit goes on and commits what came before and after it.
TEST_F(DbTransactionTest, ATakenKeyInsideAUnitIsUndoneAloneAndTheUnitGoesOn) {
    DbTransaction unit(dm->KUVCRMDB);
    addWord("시험1");
    Failure::Kind refusal = Failure::Kind::General;
    try {
        unit.attempt([&] {
            addWord("시험2");
            execute("Insert into DAYCLASS (DACLASS, DACODE, DANAME) Values ('001', '001', 'x')");
        });
    } catch (const Failure& failure) {
        refusal = failure.kind();
    }
    EXPECT_EQ(refusal, Failure::Kind::KeyTaken);
    unit.attempt([&] { addWord("시험3"); });
    unit.commit();
    EXPECT_EQ(scalar("Select count(*) From ForbiddenCode Where FNAME in ('시험1', '시험3')"), "2");
    EXPECT_EQ(scalar("Select count(*) From ForbiddenCode Where FNAME = '시험2'"), "0");
}

} // namespace
