// Puts the MySQL module's windows on the display it is started on and saves what the screen shows
// of each as a PNG in the folder given as the first argument; a second argument picks one scene
// by name. The scenes run on a replayed server. Meant for a look under Xvfb:
//   xvfb-run -a -s "-screen 0 1600x1000x24" build/bin/klro_mysql_tablepages_gallery /tmp/my_gallery [scene]
#include <QtCore/QDir>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QListWidget>

#include <cstdio>
#include <memory>

#include "KGuardedApplication.h"
#include "KRegistry.h"
#include "KlrGallerySupport.h"
#include "MyReplayedCatalogue.h"
#include "fMySQLEditSetEnumValues.h"
#include "fMySQLEditorTableFrame.h"
#include "fMySQLEditorTableOptionsFrame.h"
#include "tvSettings.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_StringList.h"
#include "uMultiColumnCombo.h"
#include "uMySQLColumn.h"
#include "uMySQLTableColumnModel.h"
#include "uSettings.h"

using klrgallery::Settle;
using klrgallery::Snap;

namespace {

// Lets a unique_ptr release its object through FreeObject instead of plain delete. It takes a
// TObject pointer, so the same deleter would serve other types derived from TObject.
struct FreeGalleryObject {
    void operator()(TObject* o) const { FreeObject(o); }
};

// A 5.0 server with the character sets latin1 and utf8mb4, and the tables orders (InnoDB), m1 and
// m2 (MyISAM) for the merge list
std::unique_ptr<ReplayedCatalogue> Server() {
    // In the replay text a line starting with "> " is a statement, and the lines after it are its
    // answer. The three index queries have columns but no rows, so these tables come back without
    // any index.
    auto server = std::make_unique<ReplayedCatalogue>(
        QStringLiteral("5.0.45"),
        QStringLiteral("> show table status\ncolumns: Name string(64), Engine string(64), Row_format string(10), "
                       "Create_options string(255), Collation string(64)\n"
                       "row: 'orders', 'InnoDB', 'Compact', '', 'latin1_swedish_ci'\n"
                       "row: 'm1', 'MyISAM', 'Fixed', '', 'latin1_swedish_ci'\n"
                       "row: 'm2', 'MyISAM', 'Fixed', '', 'latin1_swedish_ci'\n"
                       "> show index from orders\ncolumns: Table string(64), Key_name string(64), Column_name string(64)\n"
                       "> show index from m1\ncolumns: Table string(64), Key_name string(64), Column_name string(64)\n"
                       "> show index from m2\ncolumns: Table string(64), Key_name string(64), Column_name string(64)\n"));
    TMySQLSchema* s = server->schema.get();
    // The script answers table status and index queries and nothing about engines, so the engine
    // list is filled in by hand.
    s->AvailableTableTypes = TMyTableTypes{ttInnoDB, ttCSV};
    auto* set = new TMySQLCharacterSet;
    set->SetSchema(s);
    set->SetName(QStringLiteral("utf8mb4"));
    set->SetDescription(QStringLiteral("UTF-8 Unicode"));
    set->Loaded();
    s->GetCharactersets()->Add(set);
    // A collation refers to its character set by name, so the text passed to SetCharacterSet has
    // to equal the name given to the set above.
    for (const char* name : {"utf8mb4_general_ci", "utf8mb4_unicode_ci", "utf8mb4_bin", "utf8mb4_german2_ci"}) {
        auto* c = new TMySQLCollation;
        c->SetSchema(s);
        c->SetName(QString::fromLatin1(name));
        c->SetCharacterSet(QStringLiteral("utf8mb4"));
        c->Loaded();
        s->GetCollations()->Add(c);
    }
    return server;
}

// Builds one column from its MySQL type text and hands it to the table. The returned pointer lets
// the caller go on with settings few columns need, such as auto increment or a default; without
// the two flags the column is nullable and outside the primary key.
TMySQLColumn* AddColumn(TMySQLTable* t, const QString& name, const QString& type, bool notNull = false, bool key = false) {
    auto* c = new TMySQLColumn;
    c->New();
    c->SetRelation(t);
    c->SetName(name);
    c->ParseTypeText(type);
    c->SetNotNULL(notNull);
    c->SetPrimaryKey(key);
    t->AddColumn(c);
    return c;
}

// The caller owns the table. It gets the schema as its context but is not added to the schema's
// list here, so it stays a new table beside the replayed ones.
std::unique_ptr<TMySQLTable, FreeGalleryObject> NewTable(IKLR_Schema* s, const QString& name) {
    std::unique_ptr<TMySQLTable, FreeGalleryObject> t(new TMySQLTable);
    t->New();
    t->SetSchema(s);
    t->SetName(name);
    t->SetMyTableType(ttInnoDB);
    return t;
}

// A new table of eight columns, among them an ENUM and utf8mb4 text
std::unique_ptr<TMySQLTable, FreeGalleryObject> Customer(IKLR_Schema* s) {
    // The order of the columns matters to main: the page scene opens the editor in row 1, which is
    // "name", and the dialog scene takes column 3, which is "kind". A column put in before them
    // shifts both.
    auto t = NewTable(s, QStringLiteral("customer"));
    AddColumn(t.get(), QStringLiteral("id"), QStringLiteral("int(10) unsigned"), true, true)->SetAutoInc(true);
    TMySQLColumn* name = AddColumn(t.get(), QStringLiteral("name"), QStringLiteral("varchar(60)"), true);
    name->SetCharacterSet(QStringLiteral("utf8mb4"));
    name->SetCollation(QStringLiteral("utf8mb4_unicode_ci"));
    TMySQLColumn* city = AddColumn(t.get(), QStringLiteral("city"), QStringLiteral("varchar(40)"));
    city->SetCharacterSet(QStringLiteral("utf8mb4"));
    city->SetDefault(QStringLiteral("Zürich"));
    // In the type text a doubled quote stands for one quote and a comma inside quotes does not
    // separate, so the three values are a,b then it's then Zürich. The default is given as the
    // plain value, without the doubling.
    AddColumn(t.get(), QStringLiteral("kind"), QStringLiteral("enum('a,b','it''s','Zürich')"))->SetDefault(QStringLiteral("it's"));
    AddColumn(t.get(), QStringLiteral("balance"), QStringLiteral("decimal(12,2)"));
    AddColumn(t.get(), QStringLiteral("code"), QStringLiteral("char(8) binary"));
    AddColumn(t.get(), QStringLiteral("created"), QStringLiteral("datetime"), true);
    AddColumn(t.get(), QStringLiteral("notes"), QStringLiteral("text"));
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    KGuardedApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(dir);
    const klrgallery::TGround ground;
    const QString scene = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    // An empty scene name, meaning no second argument, selects each scene; otherwise the name must
    // match exactly, including case.
    auto wanted = [&](const char* name) { return scene.isEmpty() || scene == QLatin1String(name); };
    auto registry = KRegistryStore::InMemory();
    TtvSettings settings;
    settings.SetRegistryStore(registry);
    settings.Declare({SettingKey("TableEditor", 0, 3000), SettingValue("TableEditorColorGrid1", 3000, 3002, "$00FFFFFF"),
                      SettingValue("TableEditorColorGrid2", 3000, 3003, "$00E0FFFF"),
                      SettingValue("TableEditorColorGrid3", 3000, 3004, "clNavy"),
                      SettingValue("MyDefaultTableType", 3000, 3005, "1")});
    // The application keeps a bare pointer to this local object. It is set before the first form
    // is made and taken back at the end of main, before the object goes out of scope.
    SetSettings(&settings);
    // Collected with &= rather than &&, so the call on the right still runs after an earlier
    // failure and the remaining pictures are written.
    bool ok = true;
    {
        // The server lives in an inner block so that it is torn down while the settings are still
        // in place.
        auto server = Server();
        TMySQLSchema* s = server->schema.get();

        if (wanted("table_page")) {
            // The fields page, the collation drop-down of the name column open
            auto t = Customer(s);
            // Declared after the table, so the page is destroyed first. It is also detached from
            // the table before the scene ends.
            std::unique_ptr<TfrmMySQLEditorTableFrame> page(KLR_CreateForm<TfrmMySQLEditorTableFrame>(nullptr, s));
            page->AttachObject(static_cast<IKLR_MyTable*>(t.get()));
            page->ObjectToGUI();
            page->EnableGUI();
            page->resize(1250, 360);
            page->move(40, 40);
            page->show();
            Settle(100);
            // Model columns count one lower than the MyTableGrid constants, hence the minus one
            // here, while SetCurrentRow takes the constant as it is. Row 1 is the name column, as
            // id is row 0.
            const QModelIndex collation = page->Model()->index(1, MyTableGrid::colCollation - 1);
            page->SetCurrentRow(1, MyTableGrid::colCollation);
            page->tsgTable->scrollTo(collation);
            page->tsgTable->setFocus();
            page->tsgTable->edit(collation);
            Settle(100);
            // The editor widget exists only once edit() has opened it. The cast gives null both
            // when there is no editor and when it is of another class, and the scene then saves
            // the page without a drop-down.
            auto* combo = qobject_cast<TMultiColumnCombo*>(page->tsgTable->indexWidget(collation));
            if (combo) {
                combo->showPopup();
                // A combo's popup is a window of its own, so its view is passed along to get both
                // into one picture.
                ok &= klrgallery::SnapWithPopup(page.get(), combo->view(), dir + QStringLiteral("/my_table_page.png"));
                combo->hidePopup();
            } else {
                std::fprintf(stderr, "the collation drop-down did not open\n");
                ok &= Snap(page.get(), dir + QStringLiteral("/my_table_page.png"));
            }
            page->AttachObject(nullptr);
        }
        if (wanted("setenum_dialog")) {
            auto t = Customer(s);
            std::unique_ptr<TfrmMySQLEditSetEnumValues> dialog(KLR_CreateForm<TfrmMySQLEditSetEnumValues>(nullptr));
            // Index 3 is the ENUM column "kind", whose values contain a comma, a quote and an
            // umlaut.
            dialog->SetColumn(t->GetColumns()->Get(3) ? Supports<IKLR_Column>(t->GetColumns()->Get(3)) : nullptr);
            ok &= Snap(dialog.get(), dir + QStringLiteral("/my_setenum_dialog.png"));
        }
        if (wanted("options_merge")) {
            // The options page of a MERGE table over m1 and m2, rows going into the last
            auto t = NewTable(s, QStringLiteral("all_m"));
            AddColumn(t.get(), QStringLiteral("a"), QStringLiteral("int(11)"), true);
            std::unique_ptr<TfrmMySQLEditorTableOptionsFrame> page(KLR_CreateForm<TfrmMySQLEditorTableOptionsFrame>(nullptr, s));
            page->AttachObject(static_cast<IKLR_MyTable*>(t.get()));
            // NewTable made this an InnoDB table, so the type is switched before the merge values
            // are given. The sources m1 and m2 are MyISAM in the replayed status, the engine a
            // MERGE table is built over.
            t->SetMyTableType(ttMerge);
            KStringList sources;
            sources.Add(QStringLiteral("m1"));
            sources.Add(QStringLiteral("m2"));
            t->SetMergeTables(sources);
            t->SetMergeInsertMethod(misLast);
            t->SetDefaultCharacterSet(QStringLiteral("utf8mb4"));
            t->SetDefaultCollation(QStringLiteral("utf8mb4_unicode_ci"));
            // Copies the table's values into the controls, so it has to follow the setters above
            // for them to show in the picture.
            page->ObjectToGUI();
            page->resize(620, 420);
            ok &= Snap(page.get(), dir + QStringLiteral("/my_options_merge.png"));
            page->AttachObject(nullptr);
        }
    }
    SetSettings(nullptr);
    return ok ? 0 : 1;
}
