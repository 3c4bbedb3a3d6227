// The kept invoice codes in the local store: each is its user's, and the
// codes a store of an earlier app kept (one table row per order, emptied at
// every logout) stay usable after the upgrade.
#include "app/PreferenceKeys.h"
#include "platform/core/UserDefaults.h"
#include "store/StoreSchema.h"
#include "store/WatchDataManager.h"
#include "transit/InvoiceCodeTable.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

const FMData kOrder = {0x20, 0x24, 0x01, 0x02, 0xab};
const FMData kOtherOrder = {0x20, 0x24, 0x01, 0x03};

void logIn(qint64 userId)
{
    UserDefaults::standardUserDefaults().setInteger(userId, PreferenceKeys::UserId);
}

// The store file as the app before this one left it (schema 3), with one
// kept code of the user logged in then.
void writeEarlierStore()
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("earlier"));
        db.setDatabaseName(WatchDataManager::storePath());
        ASSERT_TRUE(db.open());
        ASSERT_EQ(StoreSchema::prepare(db, 3, StoreSchema::migrations().mid(0, 2)).outcome, StoreSchema::Outcome::Ready);
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec("CREATE TABLE Transit_Invoice (order_no TEXT PRIMARY KEY, code TEXT NOT NULL)"));
        ASSERT_TRUE(query.exec("INSERT INTO Transit_Invoice VALUES ('20240102ab', '8F3A21C0')"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("earlier"));
}

} // namespace

TEST(InvoiceCodeTable, ACodeIsItsUsersAndOutlivesTheLogout)
{
    logIn(10001);
    ASSERT_TRUE(InvoiceCodeTable::keep(10001, kOrder, "11AA"));
    ASSERT_TRUE(InvoiceCodeTable::keep(10001, kOrder, "22BB"));
    ASSERT_TRUE(InvoiceCodeTable::keep(10002, kOtherOrder, "33CC"));
    EXPECT_EQ(InvoiceCodeTable::codeOf(kOrder), "22BB") << "a later code for the order gives way";
    EXPECT_FALSE(InvoiceCodeTable::isKept(kOtherOrder)) << "another user's";

    ASSERT_TRUE(WatchDataManager::sharedInstanse().deleteAllData());
    EXPECT_EQ(InvoiceCodeTable::codeOf(kOrder), "22BB");
    logIn(10002);
    EXPECT_FALSE(InvoiceCodeTable::isKept(kOrder));
    EXPECT_EQ(InvoiceCodeTable::codeOf(kOtherOrder), "33CC");
}

TEST(InvoiceCodeTable, TheEarlierAppsCodesBecomeTheLoggedInUsers)
{
    logIn(10001);
    ASSERT_NO_FATAL_FAILURE(writeEarlierStore());
    EXPECT_EQ(InvoiceCodeTable::codeOf(kOrder), "8F3A21C0");
    ASSERT_TRUE(WatchDataManager::sharedInstanse().deleteAllData());
    WatchDataManager::resetForTesting();
    logIn(10002);
    EXPECT_FALSE(InvoiceCodeTable::isKept(kOrder));
    logIn(10001);
    EXPECT_TRUE(InvoiceCodeTable::isKept(kOrder));
}
