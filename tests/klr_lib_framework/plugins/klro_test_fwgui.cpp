// A test object module for the framework windows, serving InterBase, Firebird and MySQL: a
// management frame that counts its refreshes (300/10), a plain widget where a management frame
// belongs (300/11), and backup (300/500) and restore (300/505) options frames that write what the
// windows ask of them into the test log. The test steers it through properties of the
// application object:
//   "klrtest_fw_throw"      the management frame's Refresh raises "Monitoring failed"
//   "klrtest_fw_nooptions"  the module answers no options frame
#include <QtCore/QCoreApplication>
#include <QtCore/QVariant>
#include <QtGui/QAction>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QVBoxLayout>

#include "KlrInterfaceStubs.h"
#include "fIBSBackupRestoreFrame.h"
#include "fIBSManagementForm.h"
#include "uBackupProject.h"
#include "uKLR_Exceptions.h"
#include "uKLR_GUIFactory.h"
#include "uKLR_SchemaFactory.h"
#include "uRestoreProject.h"

namespace {

// Stands in for a real object module: initialization registers a schema class for each of three
// server types and one GUI factory shared by them all. The windows then ask that factory for
// widgets by category and identifier and get the frames defined here. Those frames report through
// dynamic properties and a string list on the application object, so a test can follow the calls
// without knowing the module's classes. Log appends by reading the list, adding a line and writing
// it back, because property returns a copy. Finalization undoes the GUI registration before the
// factory is deleted.
void Log(const QString& line) {
    QCoreApplication* app = QCoreApplication::instance();
    QStringList log = app->property("klrtest_log").toStringList();
    log << line;
    app->setProperty("klrtest_log", log);
}

// A property that was never set converts to false, so the switches are off by default. It is read
// afresh on each call, so a test can flip it while a window is open.
bool Flag(const char* name) { return QCoreApplication::instance()->property(name).toBool(); }

template <TKLR_SchemaType Type>
class TFwTestSchema : public klrstub::Stub_IKLR_Schema {
public:
    // Makes the library drop this schema as the current one, so no pointer to a destroyed schema
    // stays behind.
    ~TFwTestSchema() override { KLR_ForgetCurrentSchema(this); }
    TKLR_SchemaType GetSchemaType() override { return Type; }
};

// Shows a table of "processes"; each refresh adds one row and counts
class TTestMonitorFrame : public TfrmIBSManagementFrame {
public:
    // The object names let a test find the frame, toolbar and action with findChild. The counter
    // is a dynamic property for the same reason: it can be read through plain QObject.
    TTestMonitorFrame(QWidget* owner, IKLR_Schema* schema) : TfrmIBSManagementFrame(owner, schema, nullptr) {
        setObjectName(QStringLiteral("frmTestMonitor"));
        auto* l = new QVBoxLayout(this);
        grid = new QTableWidget(0, 3, this);
        grid->setHorizontalHeaderLabels({QStringLiteral("Process"), QStringLiteral("User"), QStringLiteral("Since")});
        l->addWidget(grid);
        toolbar = new QToolBar(this);
        toolbar->setObjectName(QStringLiteral("tbTestMonitor"));
        QAction* kill = toolbar->addAction(QStringLiteral("Kill Process"));
        kill->setObjectName(QStringLiteral("aKillProcess"));
        kill->setProperty("ImageIndex", 1);
        setProperty("refreshes", 0);
    }
    void Refresh() override {
        // Thrown before anything is touched, so a failed refresh leaves the counter, the table and
        // the log as they were.
        if (Flag("klrtest_fw_throw")) throw Exception(QStringLiteral("Monitoring failed"));
        const int n = property("refreshes").toInt() + 1;
        setProperty("refreshes", n);
        // Noted from inside the call, because the busy state during a refresh cannot be seen once
        // it has returned.
        setProperty("busyDuringRefresh", IsBusy());
        // The row count before the insert is the index of the new row. The first refresh gives row
        // 0 with 4711, ÅSA_O'NEIL and 10:00, the second gives row 1 with 4712, SYSDBA and 10:01.
        const int row = grid->rowCount();
        grid->insertRow(row);
        grid->setItem(row, 0, new QTableWidgetItem(QString::number(4711 + row)));
        grid->setItem(row, 1, new QTableWidgetItem(row % 2 ? QStringLiteral("SYSDBA") : QStringLiteral("ÅSA_O'NEIL")));
        grid->setItem(row, 2, new QTableWidgetItem(QStringLiteral("10:%1").arg(row, 2, 10, QLatin1Char('0'))));
        Log(QStringLiteral("refresh:%1").arg(n));
    }
    void BeforeStart() override { Log(QStringLiteral("frame:BeforeStart")); }
    QToolBar* GetToolbar() override { return toolbar; }

    QTableWidget* grid;
    QToolBar* toolbar;
};

// Names the kind as well as the project, so "Nightly" becomes "backup:Nightly" or
// "restore:Nightly". A null pointer fails both casts and gives "none".
QString ProjectText(TObject* project) {
    if (auto* b = dynamic_cast<TBackupProject*>(project)) return QStringLiteral("backup:") + b->ProjectName();
    if (auto* r = dynamic_cast<TRestoreProject*>(project)) return QStringLiteral("restore:") + r->ProjectName();
    return QStringLiteral("none");
}

// Shows the attached project's name and database
class TTestOptionsFrame : public TfrmIBSBackupRestoreFrame {
public:
    // The kind goes into the object name and starts each log line: "Backup" gives
    // frmTestBackupOptions and lines such as "Backup:EnableGUI".
    TTestOptionsFrame(QWidget* owner, const QString& kind) : TfrmIBSBackupRestoreFrame(owner), m_kind(kind) {
        setObjectName(QStringLiteral("frmTest") + kind + QStringLiteral("Options"));
        auto* l = new QVBoxLayout(this);
        label = new QLabel(this);
        label->setObjectName(QStringLiteral("lblDetails"));
        l->addWidget(label);
        l->addStretch(1);
    }
    void ShowDetails() override {
        // Only the project that fits the mode is read; in any other mode the pointer is null and
        // the label shows "none".
        TObject* p = Mode() == fmBackup ? BackupProject() : Mode() == fmRestore ? RestoreProject() : nullptr;
        QString text = ProjectText(p);
        if (auto* b = dynamic_cast<TBackupProject*>(p)) text += QStringLiteral("\nDatabase: ") + b->Database();
        label->setText(text);
        // Logs the kind and name but not the database, so the expected log lines do not depend on
        // a path.
        Log(m_kind + QStringLiteral(":ShowDetails:") + ProjectText(p));
    }
    void EnableGUI() override {
        setEnabled(true);
        Log(m_kind + QStringLiteral(":EnableGUI"));
    }
    void DisableGUI() override {
        setEnabled(false);
        Log(m_kind + QStringLiteral(":DisableGUI"));
    }
    // Empties the label only; the attached project stays, and the next ShowDetails brings its text
    // back.
    void ClearGUI() override {
        label->clear();
        Log(m_kind + QStringLiteral(":ClearGUI"));
    }

protected:
    void AfterCreate() override { Log(m_kind + QStringLiteral(":AfterCreate")); }

public:
    QLabel* label;

private:
    QString m_kind;
};

// Serves the management category and answers everything else with an exception. The messages
// differ between the entry points, so a test can tell which one refused.
class TFwTestGUIFactory : public TSchemaGUIFactory {
public:
    TObject* GetGUIFunctionality(int, int) override {
        throw Exception(QStringLiteral("Category not recognized in Framework Test GUI Factory"));
    }
    QWidget* GetGUIComponent(QWidget* owner, IKLR_Schema* schema, int category, int identifier) override {
        if (category == GUICategory::Management) return Management(owner, schema, identifier);
        throw Exception(QStringLiteral("GUI Category not recognized in Framework Test GUI Factory"));
    }
    // The variant for a database has no components at all and refuses each request.
    QWidget* GetGUIComponent(QWidget*, IKLR_Database*, int, int) override {
        throw Exception(QStringLiteral("ComponentID not recognized in Framework Test GUI Factory.CreateEditorFrame"));
    }
    // Without a schema at hand the management frame is created with a null one.
    QWidget* GetGUIComponent(QWidget* owner, int category, int identifier) override {
        if (category == GUICategory::Management) return Management(owner, nullptr, identifier);
        throw Exception(QStringLiteral("GUI Category not recognized in Framework Test GUI Factory"));
    }
    // Makes a new object on each call and keeps no pointer to it.
    TKLR_ServerRegistrationBase* GetServerRegistration() override { return new TKLR_ServerRegistrationBase; }

private:
    // Both management entry points meet here. There are three outcomes a caller has to cope with:
    // a widget, null when the options are switched off, and an exception for an unknown
    // identifier.
    static QWidget* Management(QWidget* owner, IKLR_Schema* schema, int identifier) {
        switch (identifier) {
        case GUIManagement::Monitoring1: return KLR_CreateForm<TTestMonitorFrame>(owner, schema);
        // Deliberately not a TfrmIBSManagementFrame, so a window that expects one meets a widget
        // of the wrong class.
        case GUIManagement::Connections: {
            auto* w = new QWidget(owner);
            w->setObjectName(QStringLiteral("plainWidget"));
            return w;
        }
        case GUIManagement::BackupOptions:
            // Null means that the module has no options frame, which is a different answer from
            // the exception for an unknown identifier.
            if (Flag("klrtest_fw_nooptions")) return nullptr;
            return KLR_CreateForm<TTestOptionsFrame>(owner, QStringLiteral("Backup"));
        case GUIManagement::RestoreOptions:
            if (Flag("klrtest_fw_nooptions")) return nullptr;
            return KLR_CreateForm<TTestOptionsFrame>(owner, QStringLiteral("Restore"));
        default:
            throw Exception(QStringLiteral("ComponentID not recognized in Framework Test GUI Factory.CreateManagementFrame"));
        }
    }
};

// One instance serves all the types in kTypes, so it is unregistered once per type but deleted
// once.
TFwTestGUIFactory* g_factory = nullptr;
// Both module functions loop over this list, so each GUI registration has its counterpart. A type
// added here also needs its own RegisterSchemaClass call, because the template argument must be a
// constant.
const TKLR_SchemaType kTypes[] = {stInterBase, stFirebird, stMySQL};

}  // namespace

KLR_PLUGIN_EXPORT void KLR_InitializeModule() {
    RegisterSchemaClass(stInterBase, []() -> IKLR_Schema* { return new TFwTestSchema<stInterBase>; });
    RegisterSchemaClass(stFirebird, []() -> IKLR_Schema* { return new TFwTestSchema<stFirebird>; });
    RegisterSchemaClass(stMySQL, []() -> IKLR_Schema* { return new TFwTestSchema<stMySQL>; });
    g_factory = new TFwTestGUIFactory;
    for (TKLR_SchemaType t : kTypes) KLR_RegisterGUIFactory(t, g_factory);
}

KLR_PLUGIN_EXPORT void KLR_FinalizeModule() {
    // Unregistering needs the same pointer that was registered, so it comes before the delete;
    // afterwards no type leads to a deleted factory.
    for (TKLR_SchemaType t : kTypes) KLR_UnregisterGUIFactory(t, g_factory);
    delete g_factory;
    g_factory = nullptr;
}
