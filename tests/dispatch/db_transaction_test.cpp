// A unit of work on the service's store: committed changes stay, a unit left by an exception or
// without commit leaves nothing behind, a statement refused inside it can be undone alone.
#include "core/db_transaction.h"
#include "core/key_series.h"
#include "platform/failure.h"
#include "service_fixture.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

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

// A new row under the first free key of a series: keys found taken by the look-up, and keys
// refused by the unique key (another unit's row the look-up cannot see yet), move on to the
// next; the attempts are capped whichever of the two took the keys.
TEST_F(DbTransactionTest, ARowGoesUnderTheFirstFreeKeyWithinTheAttempts) {
    struct Case {
        const char* name;
        std::vector<int> stored;  // candidates a row of class 999 holds already
        std::vector<int> visible; // of those, the ones the look-up finds
        const char* written;      // the key written, or empty when it gave up
        const char* failure;      // what it gave up with
        int candidates;           // how many candidates it asked for
    };
    const std::vector<Case> cases{
        {"free", {}, {}, "K1", "", 1},
        {"looked up", {1, 2}, {1, 2}, "K3", "", 3},
        {"refused", {1, 2}, {}, "K3", "", 3},
        {"both", {1, 2}, {2}, "K3", "", 3},
        {"all looked up", {1, 2, 3}, {1, 2, 3}, "", "번호가 모두 쓰였습니다: K3", 3},
        {"all refused", {1, 2, 3}, {}, "", "refused", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        execute("Delete From DAYCLASS Where DACLASS = '999'");
        for (int stored : c.stored)
            execute(QStringLiteral("Insert into DAYCLASS (DACLASS, DACODE, DANAME) Values "
                                   "('999', 'K%1', '기존')")
                        .arg(stored));
        int candidate = 0;
        QString written;
        QString failure;
        try {
            DbTransaction unit(dm->KUVCRMDB);
            written = WriteUnderFreeKey(
                unit, 3, QStringLiteral("번호가 모두 쓰였습니다"),
                [&] { return QStringLiteral("K%1").arg(++candidate); },
                [&](const QString& key) {
                    return std::find(c.visible.begin(), c.visible.end(), key.mid(1).toInt()) !=
                           c.visible.end();
                },
                [&](const QString& key) {
                    execute("Insert into DAYCLASS (DACLASS, DACODE, DANAME) Values ('999', '" +
                            key + "', '새것')");
                });
            unit.commit();
        } catch (const Failure& refusal) {
            failure = refusal.kind() == Failure::Kind::KeyTaken ? "refused" : refusal.message();
        }
        EXPECT_EQ(written, c.written);
        EXPECT_EQ(failure, c.failure);
        EXPECT_EQ(candidate, c.candidates);
        EXPECT_EQ(scalar("Select count(*) From DAYCLASS Where DACLASS = '999' and DANAME = '새것'"),
                  QString(c.written).isEmpty() ? "0" : "1");
    }
    execute("Delete From DAYCLASS Where DACLASS = '999'");
}

// Any other failure of the write is passed on at once: it is no taken key.
TEST_F(DbTransactionTest, AWriteFailingForAnotherReasonIsNotTriedAgain) {
    DbTransaction unit(dm->KUVCRMDB);
    int candidates = 0;
    EXPECT_THROW(WriteUnderFreeKey(
                     unit, 3, QStringLiteral("번호가 모두 쓰였습니다"),
                     [&] { return QStringLiteral("K%1").arg(++candidates); },
                     [](const QString&) { return false; },
                     [&](const QString&) { execute("Insert into NO_SUCH_TABLE Values (1)"); }),
                 Failure);
    EXPECT_EQ(candidates, 1);
}

} // namespace
