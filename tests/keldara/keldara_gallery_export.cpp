// The gallery's scenes of the data export and import: the export wizard's Columns page, the wait
// window of a running export with its Cancel button, the import wizard's CSV options with the
// mapping row and the preview, and the import error window. On SQLite through ODBC in a
// temporary folder, with the fake module's schema.
#include <functional>
#include <memory>

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTreeWidget>

#include "KlrEximSchema.h"
#include "Tools/fExportData.h"
#include "Tools/fImportData.h"
#include "Tools/fImportErrors.h"
#include "Tools/fImportOptionsCSVFrame.h"
#include "fWaitAMoment.h"
#include "tvLFactory.h"
#include "uImportData.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Connection.h"
#include "uKLR_Statement.h"

namespace {

// Runs one statement in a transaction of its own. The statement is declared after the transaction
// it points to and so is destroyed first. If Execute throws, Commit is not reached and the
// exception goes to the caller.
void GalleryExec(TKLR_Connection* c, const QString& sql) {
    std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(c, false));
    std::unique_ptr<TKLR_Statement> s(KLR_GetStatement(c));
    s->SetTransaction(t.get());
    t->StartTransaction();
    s->GetSQL().SetText(sql);
    s->Execute();
    t->Commit();
}

// An import whose only purpose is to carry errors to the error window
class TGalleryImport : public TImportData {
public:
    using TImportData::TImportData;
    // With no record to import and the end of the data reported at once, there is nothing for an
    // import to do. The object only has to hold what AddError collects.
    bool ImportRecord() override { return false; }
    void BeginImport() override {}
    void EndImport() override {}
    bool EndOfData() override { return true; }
};

}  // namespace

bool ExportScenes(const QString& dir, const std::function<bool(QWidget*, const QString&)>& save) {
    QTemporaryDir folder;
    {
        // The block closes the file at its end, which writes out the buffered text before the ODBC
        // library reads it.
        QFile ini(folder.filePath("odbc.ini"));
        if (!ini.open(QIODevice::WriteOnly)) return false;
        // The section name is the data source name used for the connection below. With the folder
        // /tmp/x the database becomes /tmp/x/g.sqlite, so it goes away with the temporary folder.
        ini.write(QStringLiteral("[gallery_export]\nDriver = SQLite3\nDatabase = %1/g.sqlite\n\n").arg(folder.path()).toUtf8());
    }
    // The ODBC library of the program folder (the gallery's plug-in folder holds stand-ins only)
    const QString odbcLibrary = ConnectivityFactory()->GetLibraryFile(ctODBC);
    ConnectivityFactory()->SetLibraryFile(ctODBC, QCoreApplication::applicationDirPath() + QStringLiteral("/klrc_gen.so"));
    const QByteArray oldIni = qgetenv("ODBCINI");
    qputenv("ODBCINI", folder.filePath("odbc.ini").toUtf8());
    std::unique_ptr<TtvLanguageFactory> language;
    language = std::make_unique<TtvLanguageFactory>();
    language->SetLanguages({QStringLiteral("EN=eng.lng ")});
    language->SetCurrentLanguage(QStringLiteral("EN"));
    // Hands over an empty buffer as the language data, so the scene needs no language file. The
    // unique_ptr passed in takes ownership of the buffer.
    language->SetOnLoadLanguageData([](TtvLanguageFactory*, const QString&, std::unique_ptr<QIODevice>& s) { s.reset(new QBuffer); });
    bool ok = true;
    {
        std::unique_ptr<TKLR_Connection> conn(KLR_GetConnection(ctODBC));
        // Not a file name but the section in odbc.ini written above.
        conn->SetDatabaseName(QStringLiteral("gallery_export"));
        conn->Connect();
        // The table has to exist in the database, because the export wizard gets a query on it. It
        // stays without rows, as only its columns matter for the picture.
        GalleryExec(conn.get(), QString::fromUtf8("create table CUSTOMER (CUST_NO integer primary key, CUSTOMER varchar(40), "
                                                  "CONTACT_FIRST varchar(20), CONTACT_LAST varchar(20), \"Straße\" varchar(40), "
                                                  "CITY varchar(20), COUNTRY varchar(20), ON_HOLD char(1))"));
        auto* schema = new klrtest::TEximSchema;
        // The column names repeat those of the created table and in the same order. EMPLOYEE is
        // only listed here and has no table in the database.
        schema->Catalog.tables = {{"CUSTOMER", false, {"CUST_NO", "CUSTOMER", "CONTACT_FIRST", "CONTACT_LAST", "Straße", "CITY", "COUNTRY", "ON_HOLD"}},
                                  {"EMPLOYEE", false, {"EMP_NO", "FIRST_NAME", "LAST_NAME"}}};
        // The schema gets a plain pointer while conn keeps ownership, so the schema has to be
        // freed before the connection goes.
        schema->SetConnection(conn.get());

        // 1. The export wizard's Columns page
        {
            auto* w = new TfrmExportData(nullptr, conn.get(), schema, QStringLiteral("select * from CUSTOMER"), nullptr);
            w->resize(640, 460);
            w->move(40, 40);
            w->show();
            // The wizard is driven as a user would do it: restart() first, then each choice is
            // made before the next() that leaves its page. Moving a next() would set controls of a
            // page that isn't the current one.
            w->restart();
            w->rbFormat[xfCSV]->setChecked(true);
            w->next();
            w->next();
            w->edFile->setText(folder.filePath("customer.csv"));
            w->next();
            w->next();
            w->rbAll->setChecked(true);
            w->next();
            // Rows count from zero in the order of the query's columns, so 0, 1, 4 and 6 are
            // CUST_NO, CUSTOMER, Straße and COUNTRY. The others stay as the wizard has set them.
            for (int i : {0, 1, 4, 6}) w->lvColumns->item(i)->setCheckState(Qt::Checked);
            w->lvColumns->setCurrentRow(4);
            ok &= save(w, dir + QStringLiteral("/export_columns.png"));
            delete w;
        }
        // 2. The wait window of a running export, with Cancel
        {
            // %L1 writes the number with the group separators of the locale, for example 123,456
            // in an English one.
            TfrmWaitAMoment::ShowForm(QString(), QStringLiteral("Please wait while exporting...\n") +
                                                     QObject::tr("%L1 rows written").arg(123456));
            // Called after ShowForm, since it works on the form shown and takes no window of its
            // own.
            TfrmWaitAMoment::EnableCancel();
            if (TfrmWaitAMoment* wait = TfrmWaitAMoment::Instance()) {
                wait->move(200, 200);
                ok &= save(wait, dir + QStringLiteral("/export_wait.png"));
            }
            TfrmWaitAMoment::HideForm();
        }
        // 3. The import wizard's CSV options
        {
            QFile csv(folder.filePath("customers.csv"));
            // The rows differ on purpose of the preview: 1002 has three fields where the heading
            // has four, 1003 holds the delimiter inside quotes, so "Buttle; Griffith and Co" is
            // one field, and 1004 has letters that take two bytes in UTF-8.
            if (csv.open(QIODevice::WriteOnly))
                csv.write(QString::fromUtf8("cust_no;customer;city;country\n1001;\"Signature Design\";Dallas;USA\n"
                                            "1002;\"Dallas Technologies\";Dallas\n1003;\"Buttle; Griffith and Co\";Boston;USA\n"
                                            "1004;\"Grüße GmbH\";München;Deutschland\n")
                              .toUtf8());
            // Closing writes the text out before the wizard opens the file by its name.
            csv.close();
            auto* w = new TfrmImportData(nullptr, schema);
            w->resize(760, 540);
            w->move(40, 40);
            w->show();
            w->restart();
            w->next();
            w->rbCSV->setChecked(true);
            w->edFile->setText(csv.fileName());
            w->next();
            // The options frame depends on the format chosen before. The cast gives null for a
            // frame of another class, and the CSV settings are then skipped.
            if (auto* f = qobject_cast<TfrmImportOptionsCSVFrame*>(w->OptionsFrame())) {
                f->cbColumnDelimiter->setCurrentIndex(1);
                f->cbFirstRowIsHeader->setChecked(true);
                // findText gives -1 for a missing name, which would leave the box without a
                // selection.
                f->cbTable->setCurrentIndex(f->cbTable->findText(QStringLiteral("CUSTOMER")));
            }
            ok &= save(w, dir + QStringLiteral("/import_csv.png"));
            delete w;
        }
        // 4. The import error window
        {
            TGalleryImport data(conn.get());
            // The line break inside the message gives the window an error text of two lines to
            // show.
            data.AddError(QStringLiteral("NOT NULL constraint failed: CUSTOMER.CUSTOMER\r\nThe row was not inserted."), 3);
            data.AddError(QString::fromUtf8("Conversion error from string \"zwölf\" for column CUST_NO"), 8);
            data.AddError(QStringLiteral("UNIQUE constraint failed: CUSTOMER.CUST_NO"), 11);
            auto* errors = new TfrmImportErrors;
            errors->setWindowTitle(QStringLiteral("Import errors for \"") + folder.filePath("customers.csv") + QStringLiteral("\""));
            // The window gets a pointer to an object on the stack. It is deleted below before data
            // goes out of scope.
            errors->ShowErrors(&data);
            errors->move(60, 60);
            errors->show();
            // Items count from zero, so this is the second one.
            errors->lvErrors->setCurrentItem(errors->lvErrors->topLevelItem(1));
            ok &= save(errors, dir + QStringLiteral("/import_errors.png"));
            delete errors;
        }
        // Freed inside the block, while the connection it points to is still there.
        FreeObject(schema);
    }
    // Both calls come after the wizards and the error window are deleted, and before the ODBC
    // settings are put back.
    FinalizeExportDLL();
    FinalizeImportDLL();
    qputenv("ODBCINI", oldIni);
    ConnectivityFactory()->SetLibraryFile(ctODBC, odbcLibrary);
    return ok;
}
