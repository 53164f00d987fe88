// What remains after the main window: code completion is cleared first, then the GUI factories
// are unloaded, then the object modules are finalised (the schema factory closes for good, so
// this program holds this one test).
#include <QtCore/QDir>
#include <QtCore/QFile>

#include "ShellFixture.h"
#include "uKLR_SchemaFactory.h"
#include "uSQLInsight.h"

using MainDestroy = ShellTest;

TEST_F(MainDestroy, ModulesSeeCodeCompletionClearedThenTheGUIFactoriesThenTheSchemaFactoryUnloaded) {
    const QString module = QDir(qEnvironmentVariable("KELDARA_PLUGIN_DIR")).filePath(QStringLiteral("klro_shelltest.so"));
    ASSERT_TRUE(QFile::exists(module)) << module.toStdString();
    SchemaFactory()->SetPackageFile(stInterBase, module);
    ASSERT_NE(KLR_LoadSchemaFactory(stInterBase), nullptr);
    ASSERT_NE(SQLInsight().GetSQLInsightClass(stInterBase), nullptr);
    TfrmMain* m = MakeMain();
    ASSERT_TRUE(m->close());
    main.reset();
    qApp->setProperty("klrtest_log", QStringList());
    FormDestroy();
    EXPECT_EQ(Log(), QStringList({QStringLiteral("insight freed"), QStringLiteral("fini: gui factory unloaded")}));
    EXPECT_TRUE(SchemaFactory()->IsClosed());
}
