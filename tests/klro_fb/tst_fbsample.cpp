// klr_register_sample on a home folder of the test's own: an InterBase registration made with
// --interbase, then the Firebird one twice (the default, what scripts/run passes): one server and
// one database in each module's file, read back through both modules' lists.
#include <QtCore/QProcess>

#include "FBRegistrationSupport.h"
#include "uIBDatabaseList.h"
#include "uIBGUIFactory.h"
#include "uIBSDatabase.h"
#include "uIBDatabaseRegistration.h"
#include "uIBServerRegistration.h"

namespace {

class FBRegisterSample : public fbreg::RegistrationTest {
protected:
    int Run(const QStringList& args, QString* out) {
        return klrtest::RunRegisterSample(QStringLiteral(KLR_REGISTER_SAMPLE), home.Path(), args, out);
    }
};

}  // namespace

TEST_F(FBRegisterSample, InterBaseThenFirebirdTwiceGiveOneEntryInEachFile) {
    QFile f(home.File(QStringLiteral("keldara sample's.fdb")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const QString sample = f.fileName();
    f.close();
    QString out;
    ASSERT_EQ(Run({QStringLiteral("--interbase"), sample}, &out), 0) << out.toStdString();
    ASSERT_EQ(Run({QStringLiteral("--firebird"), sample}, &out), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QLatin1String("registered the Firebird server (local) as \"Local (embedded)\""))) << out.toStdString();
    ASSERT_EQ(Run({sample}, &out), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QLatin1String("is registered as \"Keldara Sample\""))) << "the default is Firebird: " << out.toStdString();
    for (const char* file : {"fbdbs27.klr", "ibdbs27.klr"}) {
        const QByteArray text = ReadFile(file);
        EXPECT_EQ(text.count("<DATABASE "), 1) << file << ": " << text.constData();
        EXPECT_TRUE(text.contains("PASSWORD=\"\"")) << file;
    }
    // Both read back, each under its own "(local)" server (the registry the program wrote)
    TServerProjectManager read(KRegistryStore::ForCurrentUser());
    TDatabaseList ibList(EMFolder());
    SetDatabaseList(&ibList);
    LoadList();
    RegisterSchemaClass(stInterBase, &IBS_CreateSchema);
    TIBGUIFactory ibFactory;
    KLR_RegisterGUIFactory(stInterBase, &ibFactory);
    read.StartLoading();
    while (read.IsLoading()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QStringList seen;
    for (int i = 0; i < read.GetProjectCount(); ++i) {
        TKLR_ServerRegistration* s = read.GetProject(i);
        for (TKLR_AvailableDatabaseConnection* d : s->GetAvailableDatabases())
            seen << QStringLiteral("%1|%2|%3|%4|%5").arg(int(s->ServerType)).arg(s->Host, s->Alias, d->GetName(), d->GetFullDatabaseName());
    }
    seen.sort();
    const QString tail = QStringLiteral("|(local)|Local (embedded)|Keldara Sample|") + sample;
    EXPECT_EQ(seen, (QStringList{QString::number(int(ctInterBase)) + tail, QString::number(int(ctFirebird)) + tail}));
    KLR_UnregisterGUIFactory(stInterBase, &ibFactory);
    SetDatabaseList(nullptr);
}
