// Puts the SQL Server table editor's pages on the display it is started on and saves what the
// screen shows of each as a PNG in the folder given as the first argument; a second argument
// picks one scene by name (table_page, options_page, identity_dialog). The scenes run on
// replayed servers. Meant for a look under Xvfb:
//   xvfb-run -a -s "-screen 0 1600x1000x24" build/bin/klro_mssql_tablepages_gallery /tmp/ms_gallery [scene]
#include <QtCore/QDir>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>

#include <cstdio>
#include <memory>

#include "KGuardedApplication.h"
#include "KRegistry.h"
#include "KlrGallerySupport.h"
#include "MSTablePagesSupport.h"
#include "fMSQLEditorTableFrame.h"
#include "fMSQLEditorTableOptionsFrame.h"
#include "fMSQLIdentity.h"
#include "tvSettings.h"
#include "uColumnGrid.h"
#include "uMSQLTableColumnModel.h"
#include "uMSSQLColumn.h"
#include "uMSSQLTable.h"
#include "uInt64Edit.h"
#include "uMultiColumnCombo.h"
#include "uSettings.h"

using klrgallery::Settle;
using klrgallery::Snap;
using namespace MSTableGrid;

namespace {

// A table made by the schema's factory is given back through FreeObject instead of a plain delete,
// so the smart pointer needs its own deleter.
struct FreeGalleryTable {
    void operator()(TMSSQLTable* t) const { FreeObject(t); }
};
using GalleryTable = std::unique_ptr<TMSSQLTable, FreeGalleryTable>;

// A server of the version with user types and collations, a schema and its session
struct TGalleryServer {
    // Members are destroyed in reverse order, so the session goes before the schema that points to
    // it. The destructor therefore detaches the session first.
    mscols::TServer server;
    mstest::SchemaPtr schema;
    mstab::TPageSession session;
    mscols::TListedObject<klrstub::Stub_IKLR_XMLSchemaCollection> orders;
    TGalleryServer(const char* version, const QString& schemaName)
        : server(version, "domains.replay") {
        for (const char* f : {"collations.replay", "principals.replay"})
            server.replay->Load(QStringLiteral("klro_mssql/fixtures/") + QLatin1String(f));
        schema = server.NewSchema(schemaName);
        session.Schema = schema.get();
        orders.Name = QStringLiteral("OrderSchemas");
        // With the schema sales the collection is sales.OrderSchemas, the very name
        // FillOrderDetails writes for Doc. Without a schema name the owner falls back to dbo.
        orders.Owner = schemaName.isEmpty() ? QStringLiteral("dbo") : schemaName;
        orders.ID = 65536;
        // The list keeps the address of a member, so the struct has to stay where it was built.
        session.Collections = {static_cast<IKLR_XMLSchemaCollection*>(&orders)};
        schema->SetSession(&session);
    }
    ~TGalleryServer() { schema->SetSession(nullptr); }
    // The caller owns the table and has to free it while the schema still lives. The scenes get
    // this by declaring the table after the server.
    GalleryTable NewTable(const QString& name, const QString& owner) {
        GalleryTable t(dynamic_cast<TMSSQLTable*>(schema->GetSchemaObjectFactory()->CreateSchemaObject(otTable)->GetImplementor()));
        t->New();
        t->SetName(name);
        t->SetOwnerName(owner);
        return t;
    }
};

// Takes the grid's column number, which is one higher than the model's: colType is written to
// model column colType - 1. Check columns are set through the check state role, so true becomes
// Qt::Checked; other columns take the value as edited text.
void Write(TMSQLTableColumnModel* m, int row, int column, const QVariant& value) {
    const bool check = m->IsCheckColumn(column);
    m->setData(m->index(row, column - 1), check ? QVariant(value.toBool() ? Qt::Checked : Qt::Unchecked) : value,
               check ? Qt::CheckStateRole : Qt::EditRole);
}

// Eight columns of a new 2005 table, through the page as a user fills them
void FillOrderDetails(TfrmMSQLEditorTableFrame* page) {
    TMSQLTableColumnModel* m = page->Model();
    // Returns the row just appended, so that the caller can fill its other cells. An empty type
    // leaves the type cell alone, as the computed column Total needs.
    const auto add = [&](const char* name, const char* type) {
        page->AddColumn();
        const int row = m->rowCount() - 1;
        Write(m, row, colName, QString::fromUtf8(name));
        if (*type) Write(m, row, colType, QString::fromLatin1(type));
        return row;
    };
    // The rows are numbered from 0 in the order of these calls: ID is row 0, Doc row 6 and Total
    // row 7. The table scene opens its drop-down by such a number, so a column inserted here moves
    // its target.
    const int id = add("ID", "int");
    Write(m, id, colPrimaryKey, true);
    Write(m, id, colIdentity, true);
    const int code = add("Code", "Code");
    Write(m, code, colNotNull, true);
    const int name = add("Name", "nvarchar");
    Write(m, name, colLength, QStringLiteral("40"));
    Write(m, name, colCollation, QStringLiteral("Latin1_General_CI_AS"));
    // Names are decoded as UTF-8, which keeps the umlaut intact; the type names are plain Latin-1.
    const int city = add("Zürich", "varchar");
    Write(m, city, colLength, QStringLiteral("20"));
    Write(m, city, colDefault, QStringLiteral("'Bern'"));
    const int amount = add("Amount", "decimal");
    Write(m, amount, colLength, QStringLiteral("10"));
    Write(m, amount, colScale, QStringLiteral("2"));
    add("Created", "datetime");
    const int doc = add("Doc", "xml");
    Write(m, doc, colXMLSchemaCollection, QStringLiteral("sales.OrderSchemas"));
    const int total = add("Total", "");
    Write(m, total, colComputedBy, QStringLiteral("(Amount * 2)"));
}

}  // namespace

int main(int argc, char** argv) {
    KGuardedApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(dir);
    const klrgallery::TGround ground;
    const QString scene = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    // Without a scene name each scene runs. A name that fits none runs nothing, and the exit code
    // is then 0.
    auto wanted = [&](const char* name) { return scene.isEmpty() || scene == QLatin1String(name); };
    auto registry = KRegistryStore::InMemory();
    TtvSettings settings;
    settings.SetRegistryStore(registry);
    settings.Declare({SettingKey("TableEditor", 0, 3000), SettingValue("TableEditorColorGrid1", 3000, 3002, "$00FFFFFF"),
                      SettingValue("TableEditorColorGrid2", 3000, 3003, "$00E0FFFF"),
                      SettingValue("TableEditorColorGrid3", 3000, 3004, "clNavy"),
                      SettingValue("TableEditorShowColumnDescription", 3000, 3005, "1"),
                      SettingValue("AutomaticPKNaming", 3000, 3006, "0")});
    // The program-wide settings now point to a local of main, so the pages must be gone before the
    // pointer is taken back at the end.
    SetSettings(&settings);
    bool ok = true;
    if (wanted("table_page")) {
        // The column page of a new 2005 table, the type drop-down of the last row open on the user types
        TGalleryServer server("ms2005.replay", QStringLiteral("sales"));
        auto t = server.NewTable(QStringLiteral("Order Details"), QStringLiteral("sales"));
        std::unique_ptr<TfrmMSQLEditorTableFrame> page(KLR_CreateForm<TfrmMSQLEditorTableFrame>(nullptr, server.schema.get()));
        // The page gets its table, shows its values and sets its controls before any column is
        // added through it.
        page->AttachObject(t.get());
        page->ObjectToGUI();
        page->EnableGUI();
        FillOrderDetails(page.get());
        page->resize(1250, 420);
        // room below the grid for the list of types
        page->move(40, 10);
        page->show();
        Settle(100);
        // Row 6 is Doc. Total below it is computed and was given no type. The model index needs
        // the column less one, while SetCurrentRow takes the grid's own number.
        const QModelIndex type = page->Model()->index(6, colType - 1);
        page->SetCurrentRow(6, colType);
        page->tsgFixed->setFocus();
        page->tsgFixed->edit(type);
        Settle(100);
        // The view hands out the editor of a cell only while one is open, so a null here means
        // that editing did not start or that another kind of editor came up.
        auto* combo = qobject_cast<TMultiColumnCombo*>(page->tsgFixed->indexWidget(type));
        if (combo) {
            combo->showPopup();
            // The operator &= does not short-circuit: a picture that failed earlier keeps the
            // result false, yet the later ones are still taken.
            ok &= klrgallery::SnapWithPopup(page.get(), combo->view(), dir + QStringLiteral("/ms_table_page.png"));
            combo->hidePopup();
        } else {
            std::fprintf(stderr, "the type drop-down did not open\n");
            ok &= Snap(page.get(), dir + QStringLiteral("/ms_table_page.png"));
        }
        // The page lets go of the table while both still exist.
        page->AttachObject(nullptr);
    }
    if (wanted("options_page")) {
        // The options page of a new 2000 table: the owners and the filegroups
        TGalleryServer server("ms2000.replay", QString());
        auto t = server.NewTable(QStringLiteral("Orders"), QString());
        std::unique_ptr<TfrmMSQLEditorTableOptionsFrame> page(KLR_CreateForm<TfrmMSQLEditorTableOptionsFrame>(nullptr, server.schema.get()));
        page->AttachObject(t.get());
        page->ObjectToGUI();
        page->EnableGUI();
        page->edPKName->setText(QStringLiteral("PK Orders"));
        page->resize(520, 200);
        ok &= Snap(page.get(), dir + QStringLiteral("/ms_options_page.png"));
        page->AttachObject(nullptr);
    }
    if (wanted("identity_dialog")) {
        // The dialog is filled by hand and needs neither a server nor a table.
        std::unique_ptr<TfrmMSQLIdentity> dialog(KLR_CreateForm<TfrmMSQLIdentity>(nullptr));
        dialog->edSeed->SetValue(1000);
        dialog->edInc->SetValue(10);
        dialog->cbNotForReplication->setChecked(true);
        ok &= Snap(dialog.get(), dir + QStringLiteral("/ms_identity_dialog.png"));
    }
    SetSettings(nullptr);
    return ok ? 0 : 1;
}
