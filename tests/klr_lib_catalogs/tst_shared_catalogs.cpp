// Shared catalogs between this program and second ones (the peer helper) in one folder:
// change notification both ways, numbering under the lock, index rewrites that keep the other
// program's keys, an unreachable share.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QSet>
#include <QtCore/QThread>

#include <memory>

#include "CatalogTestSettings.h"
#include "KlrTestSupport.h"
#include "uCatalogs.h"

namespace {

void Pump(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

template <class Pred>
bool PumpUntil(Pred pred, int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        if (pred()) return true;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return pred();
}

// A second program on the shared folder, with a personal folder of its own
class Peer {
public:
    Peer(const QString& shared, const QStringList& args) {
        m_proc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_proc.start(QCoreApplication::applicationDirPath() + QStringLiteral("/klr_lib_catalog_peer"),
                     QStringList{m_home.Path(), shared} + args);
    }
    ~Peer() {
        if (!m_proc.waitForFinished(15000)) m_proc.kill();
    }
    // The next line starting with `prefix`, our own events running meanwhile; empty on time-out
    QString WaitFor(const QString& prefix, int ms = 10000) {
        QString found;
        PumpUntil(
            [&] {
                m_proc.waitForReadyRead(10);
                while (m_proc.canReadLine()) {
                    const QString line = QString::fromUtf8(m_proc.readLine()).trimmed();
                    m_lines << line;
                    if (found.isEmpty() && line.startsWith(prefix)) {
                        found = line;
                        return true;
                    }
                }
                return !found.isEmpty();
            },
            ms);
        return found;
    }
    // Every line until it ends
    QStringList Finish() {
        m_proc.waitForFinished(30000);
        while (m_proc.canReadLine()) m_lines << QString::fromUtf8(m_proc.readLine()).trimmed();
        EXPECT_EQ(m_proc.exitCode(), 0) << m_lines.join(QLatin1Char('\n')).toStdString();
        return m_lines;
    }

private:
    klrtest::TempDir m_home;
    QProcess m_proc;
    QStringList m_lines;
};

class SharedCatalogs : public ::testing::Test {
protected:
    void SetUp() override {
        shared = share.Path() + QLatin1Char('/');
        TCatalogManager::SetPollInterval(300);
        // Generous, so a busy machine never turns the share off in a test that is not about
        // time-outs; those set their own
        TCatalogManager::SetRetryTimeout(20000);
    }
    void TearDown() override {
        CATALOG_FreeManager();
        SetSettings(nullptr);
        TCatalogManager::SetWatcherEnabled(true);
    }
    TCatalog* Start(const QString& folder) {
        InstallCatalogSettings(store, true, folder);
        return CatalogManager()->Catalogs.GetCatalog(cctSQL, ctShared);
    }
    TCatalogCodeItem* NewItem(TCatalog* c, const QString& name) {
        TCatalogCodeItem* item = CatalogManager()->NewCatalogCodeEntry(c);
        c->Add(item);
        item->SetName(name);
        item->Save();
        return item;
    }
    TCatalogIniData Index() {
        QFile f(shared + QStringLiteral("klr_scat.ini"));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        TCatalogIniData ini;
        ini.SetText(QString::fromUtf8(f.readAll()));
        return ini;
    }
    static bool Has(TCatalog* c, const QString& name) { return c->ItemByNameAndType(name, ciCodeItem) != nullptr; }

    klrtest::TempDir home{true};
    klrtest::TempDir share;
    QString shared;
    TtvSettings store;
};

void ChangesReachTheOtherProgramButNotTheOneThatSaved(TCatalog* sql, const QString& shared) {
    int reloads = 0;
    sql->OnReload = [&](TCatalog*) { ++reloads; };
    {
        Peer watcher(shared, {QStringLiteral("watch"), QStringLiteral("15000"), QStringLiteral("mine")});
        ASSERT_EQ(watcher.WaitFor(QStringLiteral("READY")), QStringLiteral("READY"));
        TCatalogCodeItem* item = CatalogManager()->NewCatalogCodeEntry(sql);
        sql->Add(item);
        item->SetName(QStringLiteral("mine"));
        item->Save();
        EXPECT_EQ(watcher.WaitFor(QStringLiteral("RELOAD mine")), QStringLiteral("RELOAD mine"));
        Pump(300);
        CatalogManager()->CheckSharedFolder();  // at least one look, however slow the events are
        EXPECT_EQ(reloads, 0);
        EXPECT_FALSE(sql->SelfChanged);
    }
    Peer saver(shared, {QStringLiteral("save"), QStringLiteral("theirs"), QStringLiteral("1500")});
    EXPECT_TRUE(saver.WaitFor(QStringLiteral("SAVED")).startsWith(QLatin1String("SAVED sql_")));
    EXPECT_TRUE(PumpUntil([&] { return reloads > 0 && sql->ItemByNameAndType(QStringLiteral("theirs"), ciCodeItem); }, 8000));
    EXPECT_EQ(saver.WaitFor(QStringLiteral("SELFRELOAD")), QStringLiteral("SELFRELOAD 0"));
    saver.Finish();
}

TEST_F(SharedCatalogs, OwnSavesDoNotReloadWhileTheOtherProgramDoes) {
    TCatalog* sql = Start(shared);
    ASSERT_NE(sql, nullptr);
    ASSERT_NE(CatalogManager()->Notifier(), nullptr);
    EXPECT_EQ(CatalogManager()->Catalogs.Count(), 4);
    EXPECT_EQ(CatalogManager()->Catalogs.Get(1), sql);  // personal SQL, shared SQL, personal code, shared code
    ChangesReachTheOtherProgramButNotTheOneThatSaved(sql, shared);
}

TEST_F(SharedCatalogs, ThePollFindsChangesWhenTheShareSendsNoNotifications) {
    TCatalogManager::SetWatcherEnabled(false);
    TCatalogManager::SetPollInterval(200);
    TCatalog* sql = Start(shared);
    ASSERT_NE(sql, nullptr);
    ChangesReachTheOtherProgramButNotTheOneThatSaved(sql, shared);
}

TEST_F(SharedCatalogs, ProgramsCreatingItemsAtOnceNeverGetTheSameNumber) {
    TCatalog* sql = Start(shared);
    ASSERT_NE(sql, nullptr);
    const int each = 50;
    auto a = std::make_unique<Peer>(shared, QStringList{QStringLiteral("create"), QString::number(each)});
    auto b = std::make_unique<Peer>(shared, QStringList{QStringLiteral("create"), QString::number(each)});
    a->WaitFor(QStringLiteral("READY"));
    b->WaitFor(QStringLiteral("READY"));
    QStringList names;
    for (int i = 0; i < each; ++i) names << NewItem(sql, QStringLiteral("ours %1").arg(i))->FileName;
    for (Peer* p : {a.get(), b.get()})
        for (const QString& line : p->Finish())
            if (line.startsWith(QLatin1String("sql_"))) names << line;
    ASSERT_EQ(names.size(), 3 * each);
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), 3 * each);
    EXPECT_EQ(QDir(shared).entryList({QStringLiteral("sql_*.cat")}, QDir::Files).size(), 3 * each);
    EXPECT_EQ(Index().ReadInteger(QStringLiteral("sequences"), QStringLiteral("sql_next_item"), 0), 1 + 3 * each);
}

TEST_F(SharedCatalogs, GroupSavesAndDeletesKeepTheOtherProgramsGroupsAndCounters) {
    // No looks at the folder while the peer works: a reload would free the group held below
    TCatalogManager::SetWatcherEnabled(false);
    TCatalogManager::SetPollInterval(600000);
    TCatalog* sql = Start(shared);
    ASSERT_NE(sql, nullptr);
    TCatalogGroupItem* ours = CatalogManager()->NewCatalogGroup(sql, QStringLiteral("Ours"));
    sql->Add(ours);
    ours->Save();
    // The other program adds a group and an item after we read the index
    Peer peer(shared, {QStringLiteral("group"), QStringLiteral("Theirs")});
    const QStringList reply = peer.WaitFor(QStringLiteral("GROUP")).split(QLatin1Char(' '));
    ASSERT_EQ(reply.size(), 3);
    peer.Finish();
    const QString theirKey = QStringLiteral("group") + reply[1];
    const int theirItem = reply[2].mid(4).section(QLatin1Char('.'), 0, 0).toInt();

    ours->SetName(QStringLiteral("Ours renamed"));
    ours->Save();
    TCatalogIniData ini = Index();
    EXPECT_EQ(ini.ReadString(QStringLiteral("sql_groups"), theirKey), QStringLiteral("Theirs"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("sql_groups"), QStringLiteral("group%1").arg(ours->ID)), QStringLiteral("Ours renamed"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("sequences"), QStringLiteral("sql_next_item"), 0), theirItem);
    // Our next number comes after theirs, so their file is never overwritten
    EXPECT_GT(NewItem(sql, QStringLiteral("after"))->FileName.mid(4).section(QLatin1Char('.'), 0, 0).toInt(), theirItem);

    sql->Delete(ours);
    ini = Index();
    EXPECT_EQ(ini.ReadString(QStringLiteral("sql_groups"), theirKey), QStringLiteral("Theirs"));
    EXPECT_EQ(ini.ReadSection(QStringLiteral("sql_groups")).size(), 1);
    EXPECT_EQ(ini.ReadString(QStringLiteral("sequences"), QStringLiteral("code_next_item")), QStringLiteral("1"));
}

TEST_F(SharedCatalogs, ALockedIndexIsWaitedForWhileTheOtherProgramHoldsIt) {
    TCatalogManager::SetRetryTimeout(15000);
    TCatalog* sql = Start(shared);
    ASSERT_NE(sql, nullptr);
    // The holder raises the counter to 40 just before it lets go: a number taken without
    // waiting for the lock would be 2, and the holder's write would then hand it out again
    Peer holder(shared, {QStringLiteral("hold"), QStringLiteral("1200"), QStringLiteral("40")});
    ASSERT_EQ(holder.WaitFor(QStringLiteral("LOCKED")), QStringLiteral("LOCKED"));
    EXPECT_EQ(CatalogManager()->GetNewItemID(sql, ciCodeItem), 41);
    EXPECT_FALSE(CatalogManager()->SharedDisabled());
    holder.Finish();
    EXPECT_EQ(Index().ReadInteger(QStringLiteral("sequences"), QStringLiteral("sql_next_item"), 0), 41);
}

TEST_F(SharedCatalogs, AShareThatCannotBeOpenedGivesAnErrorWithinSeconds) {
    TCatalogManager::SetRetryTimeout(1000);
    const QString missing = home.Path() + QStringLiteral("/no/such/share/");
    QStringList reported;
    QElapsedTimer t;
    t.start();
    InstallCatalogSettings(store, true, missing);
    TCatalogManager* m = CatalogManager();
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_TRUE(m->SharedInUse());
    EXPECT_TRUE(m->SharedDisabled());
    EXPECT_EQ(m->Catalogs.GetCatalog(cctSQL, ctShared), nullptr);
    EXPECT_EQ(m->Notifier(), nullptr);
    ASSERT_EQ(m->Reports.size(), 1);
    EXPECT_TRUE(m->Reports[0].contains(missing)) << m->Reports[0].toStdString();
    // The personal catalogs go on working
    EXPECT_EQ(NewItem(m->Catalogs.GetCatalog(cctSQL, ctPersonal), QStringLiteral("p"))->FileName, QStringLiteral("sql_2.cat"));
}

TEST_F(SharedCatalogs, AShareLostDuringTheRunIsTurnedOffAfterBoundedRetries) {
    TCatalogManager::SetRetryTimeout(1000);
    TCatalog* sql = Start(shared);
    ASSERT_NE(sql, nullptr);
    QStringList reported;
    CatalogManager()->OnReport = [&](const QString& m) { reported << m; };
    const QString away = share.Path() + QStringLiteral(".away");
    ASSERT_TRUE(QDir().rename(share.Path(), away));
    QElapsedTimer t;
    t.start();
    EXPECT_THROW(CatalogManager()->NewCatalogCodeEntry(sql), ECatalogError);
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_TRUE(sql->Disabled);
    EXPECT_TRUE(CatalogManager()->Catalogs.GetCatalog(cctCode, ctShared)->Disabled);
    ASSERT_EQ(reported.size(), 1);
    EXPECT_TRUE(reported[0].contains(shared));
    // Later work fails at once, without retrying and without a second report
    TCatalogManager::SetRetryTimeout(20000);
    t.restart();
    EXPECT_THROW(CatalogManager()->NewCatalogGroup(sql, QStringLiteral("g")), ECatalogError);
    EXPECT_LT(t.elapsed(), 10000);
    Pump(400);  // the poll leaves a disabled share alone
    CatalogManager()->CheckSharedFolder();
    EXPECT_EQ(reported.size(), 1);
    QDir().rename(away, share.Path());
}

// Another program adds a group to the index (no item file changes) just before this program
// rewrites the index itself: the look at the folder must still reload and find the group
TEST_F(SharedCatalogs, AnIndexChangeOfAnotherProgramIsNotHiddenByOurNextRewrite) {
    TCatalogManager::SetWatcherEnabled(false);
    TCatalogManager::SetPollInterval(600000);  // looks only when the test asks
    TCatalog* sql = Start(shared);
    ASSERT_NE(sql, nullptr);
    int reloads = 0;
    sql->OnReload = [&](TCatalog*) { ++reloads; };
    NewItem(sql, QStringLiteral("before"));
    CatalogManager()->CheckSharedFolder();
    ASSERT_EQ(reloads, 0);

    TCatalogIniData theirs = Index();
    theirs.WriteString(QStringLiteral("sql_groups"), QStringLiteral("group40"), QStringLiteral("Theirs"));
    {
        QFile f(shared + QStringLiteral("klr_scat.ini"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite | QIODevice::Truncate));
        f.write(theirs.Text().toUtf8());
    }
    NewItem(sql, QStringLiteral("after"));  // a counter and an item file of our own
    CatalogManager()->CheckSharedFolder();
    EXPECT_EQ(reloads, 1);
    EXPECT_NE(sql->GroupByExtName(QStringLiteral("Theirs")), nullptr);
    EXPECT_TRUE(Has(sql, QStringLiteral("after")));
    // Seen once: the next look finds nothing new
    CatalogManager()->CheckSharedFolder();
    EXPECT_EQ(reloads, 1);
}

// A reload that fails half way (the index stays locked past the retries) has freed the old
// items already: the panes are told, so they let go of them
TEST_F(SharedCatalogs, AReloadThatFailsStillTellsThePanesToLetGoOfTheOldItems) {
    TCatalogManager::SetWatcherEnabled(false);
    TCatalogManager::SetPollInterval(600000);
    TCatalogManager::SetRetryTimeout(400);
    TCatalog* sql = Start(shared);
    ASSERT_NE(sql, nullptr);
    NewItem(sql, QStringLiteral("ours"));
    int reloads = 0, itemsSeen = -1;
    sql->OnReload = [&](TCatalog* c) {
        ++reloads;
        itemsSeen = c->GetItemCount();
    };
    {
        QFile f(shared + QStringLiteral("sql_90.cat"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\r\ntheirs\r\nselect 90\r\n");
    }
    Peer holder(shared, {QStringLiteral("hold"), QStringLiteral("3000")});
    ASSERT_EQ(holder.WaitFor(QStringLiteral("LOCKED")), QStringLiteral("LOCKED"));
    CatalogManager()->CheckSharedFolder();
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(itemsSeen, sql->GetItemCount());
    EXPECT_TRUE(sql->Disabled);
    EXPECT_FALSE(sql->Reloading);
    ASSERT_EQ(CatalogManager()->Reports.size(), 1);
    EXPECT_TRUE(CatalogManager()->Reports[0].contains(QStringLiteral("cannot be reached")));
    holder.Finish();
}

}  // namespace
