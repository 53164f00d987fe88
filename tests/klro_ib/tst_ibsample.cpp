// klr_register_sample on a home folder of the test's own: the sample is registered once, under
// a "(local)" InterBase server it registers or finds.
#include <QtCore/QProcess>

#include "IBRegistrationSupport.h"

namespace {

class RegisterSample : public ::testing::Test {
protected:
    // The sample is a zero-byte file: opening it for writing creates it and nothing is written.
    // The tests still expect exit code 0, so they check the registration only and not that the
    // file can be opened as a database.
    void SetUp() override {
        QFile f(home.File(QStringLiteral("keldara-sample.fdb")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        sample = f.fileName();
        SetSecretStore(std::make_shared<TMemorySecretStore>());
        qputenv("KELDARA_PLUGIN_DIR", plugins.Path().toUtf8());
        // This empty file gives the plugin directory a module by name; there is nothing in it to
        // load.
        QFile module(plugins.File(QStringLiteral("klro_ib.so")));
        ASSERT_TRUE(module.open(QIODevice::WriteOnly));
        // Both registrations are made in the test process, where Read loads the projects back.
        // They are global, so TearDown has to undo the factory's before the member `factory` is
        // destroyed.
        RegisterSchemaClass(stInterBase, &IBS_CreateSchema);
        KLR_RegisterGUIFactory(stInterBase, &factory);
    }
    // Google Test calls this even after a failed ASSERT in SetUp, so the factory may not have been
    // registered yet when it is unregistered here.
    void TearDown() override {
        KLR_UnregisterGUIFactory(stInterBase, &factory);
        qunsetenv("KELDARA_PLUGIN_DIR");
        SetSecretStore(nullptr);
    }
    // Runs the program; answers its exit code, its output in `out`
    int Run(const QStringList& args, QString* out = nullptr) {
        return klrtest::RunRegisterSample(QStringLiteral(KLR_REGISTER_SAMPLE), home.Path(), args, out);
    }
    // The InterBase registrations and databases as the module reads them back
    struct Seen {
        // A third field follows the alias, the PROTOCOL attribute, as in "(local)|Local
        // (embedded)|0".
        QStringList Servers;    // host|alias
        QStringList Databases;  // server alias|alias|file|user|dialect|charset
    };
    // Loading goes on through the event loop, so events are processed until the manager reports
    // that it has finished. Only then are the projects walked.
    Seen Read() {
        Seen seen;
        TServerProjectManager manager(KRegistryStore::ForCurrentUser());
        TDatabaseList list;
        // The global list points to a local object here. It must be reset before returning, since
        // `list` is destroyed on return, and before `manager`, which was declared earlier.
        SetDatabaseList(&list);
        manager.StartLoading();
        while (manager.IsLoading()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        for (int i = 0; i < manager.GetProjectCount(); ++i) {
            auto* s = dynamic_cast<TIBServerRegistration*>(manager.GetProject(i));
            // Projects of another kind fail the cast and are left out.
            if (!s) continue;
            seen.Servers << s->Host + QLatin1Char('|') + s->Alias + QLatin1Char('|') + s->Attributes.Values(QStringLiteral("PROTOCOL"));
            for (TDatabaseRegistration* d : s->RegisteredDatabases())
                seen.Databases << QStringList{s->Alias, d->Alias, d->GetDBFile(), d->UserName, QString::number(d->SQLDialect),
                                              d->GetCharset()}.join(QLatin1Char('|'));
        }
        // The list counts the databases loaded under whatever server, while `seen` counts those
        // reached through an InterBase server. An entry without such a server makes the two
        // differ.
        EXPECT_EQ(list.Count(), seen.Databases.size()) << "every entry belongs to a server";
        SetDatabaseList(nullptr);
        return seen;
    }

    klrtest::TempDir home{true};
    klrtest::TempDir plugins;
    QString sample;
    TIBGUIFactory factory;
};

}  // namespace

TEST_F(RegisterSample, TwoRunsRegisterOneServerAndOneDatabase) {
    QString out;
    ASSERT_EQ(Run({QStringLiteral("--interbase"), sample}, &out), 0) << out.toStdString();
    ASSERT_EQ(Run({QStringLiteral("--interbase"), sample}, &out), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QLatin1String("is registered as \"Keldara Sample\""))) << out.toStdString();
    const Seen seen = Read();
    // Comparing the whole list also catches a second server added by the second run.
    EXPECT_EQ(seen.Servers, QStringList{QStringLiteral("(local)|Local (embedded)|0")});
    EXPECT_EQ(seen.Databases, QStringList{QStringLiteral("Local (embedded)|Keldara Sample|") + sample + QStringLiteral("|SYSDBA|3|UTF8")});
    QFile file(home.File(QStringLiteral("data/EM/ibdbs27.klr")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // The space after the name keeps the enclosing "<DATABASES>" element out of the count.
    EXPECT_EQ(text.count("<DATABASE "), 1) << text.constData();
    EXPECT_TRUE(text.contains("PASSWORD=\"\""));
}

// The host is registered as "(LOCAL)" and the program looks for "(local)", so the match must
// ignore case. The entry found keeps its own spelling and alias.
TEST_F(RegisterSample, ALocalServerRegisteredBeforeIsUsed) {
    {
        TServerProjectManager manager(KRegistryStore::ForCurrentUser());
        manager.CreateNewServerProject(QStringLiteral("(LOCAL)"), QStringLiteral("Mine"), QStringLiteral("SYSDBA"), QString(),
                                       QString(), QString(), false, 0, ibaSuperServer, ctInterBase);
    }
    QString out;
    ASSERT_EQ(Run({QStringLiteral("--interbase"), sample}, &out), 0) << out.toStdString();
    const Seen seen = Read();
    EXPECT_EQ(seen.Servers, QStringList{QStringLiteral("(LOCAL)|Mine|0")});
    ASSERT_EQ(seen.Databases.size(), 1);
    EXPECT_TRUE(seen.Databases[0].startsWith(QLatin1String("Mine|Keldara Sample|")));
}

// Exit code 2 stands for wrong usage, 1 for a run that failed. The second call gives no module
// switch and still has to report the missing file.
TEST_F(RegisterSample, UsageAndAMissingFileAreRefused) {
    QString out;
    EXPECT_EQ(Run({}, &out), 2);
    EXPECT_TRUE(out.contains(QLatin1String("usage: klr_register_sample")));
    EXPECT_EQ(Run({home.File(QStringLiteral("nothing.fdb"))}, &out), 1);
    EXPECT_TRUE(out.contains(QLatin1String("does not exist"))) << out.toStdString();
}

// A damaged registration file (cut short, or its declaration alone) of either module: the run
// fails, says which file and why once, and writes nothing over the file
TEST_F(RegisterSample, ADamagedRegistrationFileIsReportedOnceAndKept) {
    const QByteArray declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
    // The first two texts close the inner DATABASE element but not DATABASES. The third has no
    // element at all, which gives a different reason.
    const struct {
        const char* name;
        const char* module;
        const char* file;
        QByteArray text;
        const char* reason;
    } cases[] = {
        {"InterBase file cut short", "--interbase", "ibdbs27.klr", declaration + "<DATABASES>\r\n<DATABASE ALIAS=\"x\"/>\r\n",
         "ends before its closing tags."},
        {"Firebird file cut short", "--firebird", "fbdbs27.klr", declaration + "<DATABASES>\r\n<DATABASE ALIAS=\"x\"/>\r\n",
         "ends before its closing tags."},
        {"InterBase file with its declaration alone", "--interbase", "ibdbs27.klr", declaration,
         "has no DATABASES element and is left unchanged."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each case keeps the damaged file of one case away from the next.
        klrtest::TempDir dir;
        const QString file = dir.File(QStringLiteral("data/EM/") + QLatin1String(c.file));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
        QFile damaged(file);
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write(c.text);
        damaged.close();
        QString out;
        EXPECT_EQ(klrtest::RunRegisterSample(QStringLiteral(KLR_REGISTER_SAMPLE), dir.Path(), {QLatin1String(c.module), sample}, &out), 1);
        // The expected text is the quoted path, a space and the reason.
        const QString reason = QStringLiteral("\"%1\" ").arg(file) + QLatin1String(c.reason);
        EXPECT_EQ(out.count(reason), 1) << out.toStdString();
        EXPECT_EQ(out.count(QLatin1Char('\n')), 1) << "one line: " << out.toStdString();
        ASSERT_TRUE(damaged.open(QIODevice::ReadOnly));
        EXPECT_EQ(damaged.readAll(), c.text);
        damaged.close();
        // The backup name replaces the suffix, so ibdbs27.klr would give ibdbs27.bak. A failed run
        // must not leave one.
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(file).path() + QLatin1Char('/') + QFileInfo(file).completeBaseName() + ".bak"));
    }
}
