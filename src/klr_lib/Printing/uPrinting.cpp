/*
 * Prints schema objects by filling PRINT_Items and then driving a report that reads them. A single
 * object or one list goes the short way: publish a list, load the template, ask for options,
 * prepare, print. A selection goes through temporary archives, one per kind, merged into a file
 * that a separate reader shows or prints. Guard objects undo the shared state at the end of a
 * call, after errors too, and close the pipelines while the published lists still exist.
 */
#include "uPrinting.h"

#include <memory>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryFile>
#include <QtWidgets/QProgressBar>

#include "KPaths.h"
#include "KPrompter.h"
#include "fPrintOptions.h"
#include "fWaitAMoment.h"
#include "uKLR_DBInterfaces.h"
#include "uReport.h"
#include "xjRAFMerge.h"

TKLR_ObjectLists PRINT_Items{};

namespace {

// Tables and views share the relation entry and its template; other kinds stay as they are.
TKLR_ObjectType PrintTypeOf(TKLR_ObjectType t) { return (t == otTable || t == otView) ? otRelation : t; }

// Clears PRINT_Items and frees the lists the call made, whatever happens
struct ItemsScope {
    std::vector<TKLR_InterfaceList*> owned;
    ~ItemsScope() {
        // Cleared before the lists are deleted, so that no entry points at a freed list.
        PRINT_ClearItems();
        for (TKLR_InterfaceList* list : owned) delete list;
    }
};

// Shows the options dialog for the kind; true on OK, with the options added to the parameters
bool AskOptions(TKLR_Report* report, IKLR_Schema* schema, TKLR_ObjectType type) {
    // Without this the options of the previous print would stay in the list and hide blocks in
    // this report too.
    report->Parameters().Clear();
    KModalDialog<TfrmPrintOptions> dialog(KLR_CreateForm<TfrmPrintOptions>(report->Parent, type, schema));
    if (Prompter().ExecDialog(*dialog) != mrOk || !dialog) return false;
    for (const QString& option : dialog->GetParameters()) report->Parameters().Add(option);
    return true;
}

void PrintOne(TKLR_Report* report, IKLR_Schema* schema, TKLR_ObjectType type) {
    // Loading comes before the question, so a missing template raises before the user sees a
    // dialog.
    report->LoadFromFile(PRINT_ReportFileName(schema->GetSchemaType(), type));
    if (!AskOptions(report, schema, type)) return;
    // Declared once the options were accepted: from here on the pipelines are closed even when
    // preparing or printing throws.
    struct Close {
        TKLR_Report* r;
        ~Close() { r->ClosePipelines(); }
    } close{report};
    report->PrepareReport();
    report->Print();
}

QString NewTemporaryFile() {
    QTemporaryFile maker(QDir(QDir::tempPath()).filePath(QStringLiteral("klrXXXXXX")));
    // The file must outlive the QTemporaryFile object: its name stays taken on disk, and the
    // caller has to remove it.
    maker.setAutoRemove(false);
    if (!maker.open())
        throw Exception(QStringLiteral("Cannot create a temporary file in \"%1\": %2").arg(QDir::tempPath(), maker.errorString()));
    const QString name = maker.fileName();
    maker.close();
    return name;
}

}  // namespace

void PRINT_ClearItems() { PRINT_Items.fill(nullptr); }

// Some prefixes end in an underscore and some do not, and the file names follow them exactly:
// Firebird relations give "fb_relations.rtm", ADO ones "adorelations.rtm". A value outside the
// list gives an empty prefix.
QString PRINT_ReportPrefix(TKLR_SchemaType schemaType) {
    switch (schemaType) {
    case stODBC: return QStringLiteral("odbc");
    case stInterBase: return QStringLiteral("ib_");
    case stADO: return QStringLiteral("ado");
    case stFirebird: return QStringLiteral("fb_");
    case stMSSQL: return QStringLiteral("ms_");
    case stMimerSQL: return QStringLiteral("mimer");
    case stMySQL: return QStringLiteral("my_");
    case stOracle: return QStringLiteral("orcl_");
    case stNexusDB: return QStringLiteral("nxdb_");
    }
    return QString();
}

// Accepts the same kinds as PRINT_ReportName, which throws for the others; a kind added to one
// must be added to the other.
bool PRINT_IsPrintable(TKLR_ObjectType objectType) {
    switch (objectType) {
    case otAlias: case otTable: case otView: case otRelation: case otIndex: case otDomain: case otTrigger:
    case otStoredProcedure: case otStoredFunction: case otSequence: case otException: case otExternalFunction:
        return true;
    default: return false;
    }
}

QString PRINT_ReportName(TKLR_ObjectType objectType) {
    switch (objectType) {
    case otAlias: return QStringLiteral("aliasses");
    case otTable:
    case otView:
    case otRelation: return QStringLiteral("relations");
    case otIndex: return QStringLiteral("indices");
    case otDomain: return QStringLiteral("domains");
    case otTrigger: return QStringLiteral("triggers");
    case otStoredProcedure: return QStringLiteral("procedures");
    case otStoredFunction: return QStringLiteral("functions");
    case otSequence: return QStringLiteral("sequences");
    case otException: return QStringLiteral("exceptions");
    case otExternalFunction: return QStringLiteral("ext_functions");
    default: throw Exception(QStringLiteral("object type not supported for printing"));
    }
}

QString PRINT_UserReportFolder() { return KPaths::DataDir() + QStringLiteral("/Report/"); }

QString PRINT_ShippedReportFolder() {
    const QString bin = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    // cleanPath drops a trailing slash, so the slash is added last; the file name is appended
    // directly to this result.
    return QDir::cleanPath(QDir(bin).absoluteFilePath(QStringLiteral("../share/keldara/Report"))) + QLatin1Char('/');
}

QString PRINT_ReportFileName(TKLR_SchemaType schemaType, TKLR_ObjectType objectType) {
    const QString file = PRINT_ReportPrefix(schemaType) + PRINT_ReportName(objectType) + QStringLiteral(".rtm");
    const QString user = PRINT_UserReportFolder() + file;
    // The shipped path is returned without a check; a missing file shows when the report is
    // loaded.
    return QFileInfo::exists(user) ? user : PRINT_ShippedReportFolder() + file;
}

void PRINT_Object(TKLR_Report* report, IKLR_Schema* schema, IKLR_BaseInterface* object) {
    if (!object) return;
    const TKLR_ObjectType type = PrintTypeOf(object->GetObjectType());
    if (!PRINT_IsPrintable(type)) return;
    ItemsScope scope;
    PRINT_ClearItems();
    // The list keeps the object's own kind even where the entry is the relation one: a view gives
    // an otView list in PRINT_Items[otRelation].
    auto* list = new TKLR_InterfaceList(object->GetObjectType());
    scope.owned.push_back(list);
    list->Add(object);
    PRINT_Items[type] = list;
    PrintOne(report, schema, type);
}

void PRINT_PrintList(TKLR_Report* report, IKLR_Schema* schema, TKLR_InterfaceList* source) {
    if (!source) return;
    const TKLR_ObjectType type = PrintTypeOf(source->ObjectType());
    if (!PRINT_IsPrintable(type)) return;
    ItemsScope scope;
    PRINT_ClearItems();
    auto* list = new TKLR_InterfaceList(source->ObjectType());
    scope.owned.push_back(list);
    // Copied so that sorting leaves the order of the source list alone.
    for (int i = 0; i < source->Count(); ++i) list->Add(source->Get(i));
    list->Sort();
    PRINT_Items[type] = list;
    PrintOne(report, schema, type);
}

void PRINT_Selection(TKLR_Report* report, IKLR_Schema* schema, TKLR_ObjectLists lists, const KStringList& parameters,
                     TPrintMode mode) {
    report->Parameters().Clear();
    auto merge = std::make_unique<TxjRAFMerge>();
    merge->RenumberPages = true;
    auto reader = std::make_unique<TReportArchiveReader>();
    reader->Parent = report->Parent;

    // Step 5 runs whatever happens: pipelines closed, temporary files gone, the combined
    // relation list freed, every entry cleared, the report back on the screen device
    struct Cleanup {
        TKLR_Report* report;
        std::vector<QString> files;
        TKLR_InterfaceList* relations = nullptr;
        bool waitShown = false;
        // Runs on every way out of PRINT_Selection, the early return included. An exception
        // leaving a destructor would end the program, hence the swallowed one.
        ~Cleanup() {
            if (waitShown) TfrmWaitAMoment::HideForm();
            try {
                report->ClosePipelines();
            } catch (...) {
            }
            for (const QString& f : files) QFile::remove(f);
            PRINT_ClearItems();
            delete relations;
            // These are the defaults of TKLR_Report, not the values the caller may have set.
            report->DeviceType = QStringLiteral("Screen");
            report->ShowPrintDialog = true;
            report->AllowPrintToArchive = false;
        }
    } cleanup{report, {}, nullptr, false};

    PRINT_ClearItems();
    for (int t = 0; t < KLR_OBJECT_TYPE_COUNT; ++t) {
        TKLR_InterfaceList* list = lists[t];
        if (!list || list->Count() == 0) continue;
        // A relation list reached while no combined list exists takes the other branch and is
        // published itself.
        if (t == otTable || t == otView || (t == otRelation && cleanup.relations)) {
            // Tables and views (and relations given beside them) go into one relation list
            if (!cleanup.relations) cleanup.relations = new TKLR_InterfaceList(otRelation);
            for (int i = 0; i < list->Count(); ++i) {
                cleanup.relations->Add(list->Get(i));
                cleanup.relations->Sort();
            }
            PRINT_Items[otRelation] = cleanup.relations;
        } else {
            // Published without a copy, so the caller finds its own list sorted afterwards.
            list->Sort();
            PRINT_Items[t] = list;
        }
    }

    // Example: 3 tables, 2 views and 4 triggers give one relation list of 5 and one trigger list,
    // so kinds holds 2 entries and 2 archives are made.
    std::vector<int> kinds;
    for (int t = 0; t < KLR_OBJECT_TYPE_COUNT; ++t)
        if (t != otTable && t != otView && PRINT_Items[t] && PRINT_Items[t]->Count() > 0) kinds.push_back(t);
    if (kinds.empty()) return;
    // A kind without a report stops the selection before anything is printed
    for (int t : kinds) PRINT_ReportName(TKLR_ObjectType(t));
    TfrmWaitAMoment::ShowForm(QStringLiteral("Please wait a moment..."), QString(), true, int(kinds.size()));
    QStringList titles;
    cleanup.waitShown = true;
    for (int t : kinds) {
        TfrmWaitAMoment::SetText(QStringLiteral("Preparing the %1 report...").arg(PRINT_ReportName(TKLR_ObjectType(t))));
        report->LoadFromFile(PRINT_ReportFileName(schema->GetSchemaType(), TKLR_ObjectType(t)));
        titles << report->Template().Name.trimmed();
        // Each kind starts from the caller's parameters alone; no options dialog is shown on this
        // path.
        report->Parameters().Clear();
        report->Parameters().AddStrings(parameters);
        // Prepared here, so Print below sends these pages and does not lay them out again.
        report->PrepareReport();
        // Print refuses the device ArchiveFile unless this is set.
        report->AllowPrintToArchive = true;
        report->DeviceType = QStringLiteral("ArchiveFile");
        report->ShowPrintDialog = false;
        // Registered for removal before the report is written, so a failed print leaves no file
        // behind.
        cleanup.files.push_back(NewTemporaryFile());
        report->ArchiveFileName = cleanup.files.back();
        report->Print();
        merge->SourceFiles << report->ArchiveFileName;
        TfrmWaitAMoment::ProgressTick();
    }

    cleanup.files.push_back(NewTemporaryFile());
    merge->DestinationFile = cleanup.files.back();
    TfrmWaitAMoment::SetText(QStringLiteral("Merging the reports..."));
    // The form is looked up at each step, and the bar is touched only when there is one.
    merge->OnProgress = [](TxjRAFMerge* m) {
        if (TfrmWaitAMoment* w = TfrmWaitAMoment::Instance()) {
            w->pbProgress->setMaximum(m->ProgressMax());
            w->pbProgress->setValue(m->ProgressPosition());
        }
        TfrmWaitAMoment::SetText(m->StatusText());
    };
    merge->Execute();
    TfrmWaitAMoment::HideForm();
    // Keeps the cleanup from hiding the form a second time; it is gone before the preview or the
    // print dialog opens.
    cleanup.waitShown = false;

    reader->ArchiveFileName = merge->DestinationFile;
    // Titled by the reports, not by the temporary file they were merged into
    titles.removeAll(QString());
    // Titles "Tables", "", "Triggers", "Tables" become "Tables, Triggers".
    titles.removeDuplicates();
    reader->Title = titles.isEmpty() ? QStringLiteral("Metadata") : titles.join(QStringLiteral(", "));
    // pmDialog changes nothing here, so the reader keeps its default device, Printer, and behaves
    // as with pmPrint.
    if (mode == pmPreview) reader->DeviceType = QStringLiteral("Screen");
    else if (mode == pmPrint) reader->DeviceType = QStringLiteral("Printer");
    reader->ShowPrintDialog = true;
    // The merged file has to exist until this returns; the cleanup removes it afterwards.
    reader->Print();
}
