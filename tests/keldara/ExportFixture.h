// What the export and import window tests share: SQLite databases behind the ODBC connectivity
// library with the fake module's schema over them, the real export/import library from the
// program folder, an in-memory settings store and language, and a prompter whose handler drives
// the wizards and answers every other question.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWizard>

#include "KPrompter.h"
#include "KRegistry.h"
#include "KlrEximSchema.h"
#include "KlrTestSupport.h"
#include "tvLFactory.h"
#include "tvSettings.h"
#include "uExportData.h"
#include "uFormRegistry.h"
#include "uImportData.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Connection.h"
#include "uKLR_Statement.h"
#include "uSettings.h"

namespace extest {

inline void Exec(TKLR_Connection* c, const QString& sql) {
    std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(c, false));
    std::unique_ptr<TKLR_Statement> s(KLR_GetStatement(c));
    s->SetTransaction(t.get());
    t->StartTransaction();
    s->GetSQL().SetText(sql);
    s->Execute();
    t->Commit();
}

inline QStringList Query(TKLR_Connection* c, const QString& sql) {
    std::unique_ptr<TKLR_Cursor> q(KLR_GetCursor(c));
    q->GetSQL().SetText(sql);
    q->Open();
    QStringList rows;
    for (; !q->GetEof(); q->Next()) {
        QStringList values;
        for (int i = 0; i < q->GetFieldCount(); ++i) values << (q->FieldIsNull(i) ? QStringLiteral("<null>") : q->GetFieldAsString(i));
        rows << values.join('|');
    }
    return rows;
}

inline QByteArray ReadAll(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void WriteFile(const QString& file, const QByteArray& bytes) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// One folder for the program's ODBC sources: the driver manager keeps what it read of odbc.ini
inline const QString& OdbcFolder() {
    static klrtest::TempDir folder;
    static const QString path = folder.Path();
    return path;
}

// An SQLite database through ODBC and the fake module's schema over it; each gets a data source
// name of its own ("<name><n>"), and DsnName tells it
class SqliteDb {
public:
    SqliteDb(const QString&, const QString& name) {
        static int counter = 0;
        const QString folder = OdbcFolder();
        const QString dsn = name + QString::number(++counter);
        DsnName = dsn;
        QFile ini(folder + "/odbc.ini");
        const QByteArray previous = ini.open(QIODevice::ReadOnly) ? ini.readAll() : QByteArray();
        ini.close();
        EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(previous + QStringLiteral("[%1]\nDriver = SQLite3\nDatabase = %2/%1.sqlite\n\n").arg(dsn, folder).toUtf8());
        ini.close();
        qputenv("ODBCINI", (folder + "/odbc.ini").toUtf8());
        conn.reset(KLR_GetConnection(ctODBC));
        conn->SetDatabaseName(dsn);
        conn->Connect();
    }
    ~SqliteDb() {
        if (schema) FreeObject(schema);
    }
    void MakeSchema(const std::vector<fake::TCatalog::Table>& tables) {
        if (schema) FreeObject(schema);
        schema = new klrtest::TEximSchema;
        schema->Catalog.tables = tables;
        schema->SetConnection(conn.get());
    }
    std::unique_ptr<TKLR_Connection> conn;
    klrtest::TEximSchema* schema = nullptr;
    QString DsnName;
};

// Settings, form store and language in memory; a prompter whose handler the test sets
class ExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The ODBC installer library's cache is not a leak of ours
        klrtest::KeepOdbcInstallerLoaded();
        registry = KRegistryStore::InMemory();
        KLR_SetFormRegistryStore(registry);
        settings.SetRegistryStore(registry);
        SetSettings(&settings);
        factory.SetLanguages({QStringLiteral("EN=eng.lng ")});
        factory.SetCurrentLanguage(QStringLiteral("EN"));
        factory.SetOnLoadLanguageData([](TtvLanguageFactory*, const QString&, std::unique_ptr<QIODevice>& s) { s.reset(new QBuffer); });
        prompter.SetHandler([this](const KPromptRequest& r) { return Answer(r); });
    }
    void TearDown() override {
        FinalizeExportDLL();
        FinalizeImportDLL();
        SetSettings(nullptr);
    }
    // Dialogs go to OnDialog (its result is the answer); messages are noted and answered OK
    KPromptAnswer Answer(const KPromptRequest& r) {
        KPromptAnswer a;
        if (r.kind == KPromptRequest::Dialog) {
            if (QString::fromLatin1(r.dialog->metaObject()->className()) == QLatin1String("TfrmMessage")) {
                ++ErrorsShown;
                a.result = mrOk;
                return a;
            }
            a.result = OnDialog ? OnDialog(r.dialog) : mrCancel;
            return a;
        }
        Messages << r.text;
        a.result = r.kind == KPromptRequest::Message || r.kind == KPromptRequest::Confirmation ? mrOk : mrCancel;
        a.value = r.value;
        return a;
    }

    klrtest::TempDir dir;
    std::shared_ptr<KRegistryStore> registry;
    TtvSettings settings;
    TtvLanguageFactory factory;
    KScriptedPrompter prompter;
    std::function<int(QDialog*)> OnDialog;
    QStringList Messages;
    int ErrorsShown = 0;
};

}  // namespace extest
