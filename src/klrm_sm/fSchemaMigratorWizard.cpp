/*
 * Runs a database migration from the wizard's last page and shows what came of it. The finish
 * button leads to wizardFinishButtonClick, which gathers the ticked objects, lets a migrator turn
 * them into new target objects, creates these in the target if wanted, and then opens the report
 * and the script. Progress calls record the source object in work in m_currentObject, and the
 * failure path reads it to pin the error on that object. The script, question and failure report
 * steps are static and take all they need as parameters, so they work without a wizard.
 */
#include "fSchemaMigratorWizard.h"

#include <algorithm>
#include <optional>

#include <QtCore/QCoreApplication>
#include <QtCore/QScopeGuard>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"
#include "fSchemaMigrationOptionsFrame.h"
#include "fSchemaMigrationReport.h"
#include "uDCPropStore.h"
#include "uExtractMetadata.h"
#include "uGeneralGUI.h"
#include "uJobQueue.h"
#include "uKLR_Connection.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_DDLList.h"
#include "uKLR_Exceptions.h"
#include "uKLR_InterfaceList.h"
#include "uSchemaMigrationGeneral.h"
#include "uSchemaMigratorFactory.h"
#include "uSchemaWizardTree.h"

namespace {

// Exception is tried first because its Message() is a QString already, while what() holds bytes
// that must be decoded in the local 8-bit encoding.
QString MessageOf(const std::exception& e) {
    if (const auto* k = dynamic_cast<const Exception*>(&e)) return k->Message();
    return QString::fromLocal8Bit(e.what());
}

// An object that isn't a constraint gives a nil interface and so answers false.
bool IsForeignKey(IKLR_BaseInterface* object) {
    auto* c = Supports<IKLR_Constraint>(object);
    return c && c->GetConstraintType() == ctForeignKeyConstraint;
}

}  // namespace

TfrmSchemaMigratorWizard::TfrmSchemaMigratorWizard(QWidget* owner, TImageList* images, IKLR_DatabaseSession* sourceSession)
    : TfrmSchemaWizardBase(owner, images, sourceSession) {
    setObjectName(QStringLiteral("frmSchemaMigratorWizard"));
    TWizardTexts texts;
    texts.Caption = QStringLiteral("Database Migration Wizard");
    texts.WelcomeLines = {QStringLiteral("Select or use a source datasource."), QStringLiteral("Select a target datasource."),
                          QStringLiteral("Select the objects to migrate."), QStringLiteral("Migrate the selected objects.")};
    texts.Watermark = QStringLiteral("KLR_WIZ_MIGRATE");
    texts.HelpContext = HELP_CONTEXT;
    texts.ADOHistoryKey = QStringLiteral("SchemaMigration.SrcADOConnection");
    texts.ObjectsSubtitle = QStringLiteral("Select objects to migrate");
    texts.OptionsSubtitle = QStringLiteral("Change migration options");
    texts.FinishText = QStringLiteral("Migrate!");
    // Called in this constructor's body, when virtual calls already reach this class's overrides;
    // from the base constructor they would not. The texts must be complete by now.
    BuildPages(texts);
    // remembered between runs; "don't create" is not
    DCPropStore()->AddProp(QStringLiteral("cbShowScript.checked"));
}

TfrmSchemaMigratorWizard::~TfrmSchemaMigratorWizard() = default;

void TfrmSchemaMigratorWizard::BuildOptionsPage(QWizardPage* page) {
    OptionsFrame = new TfrmSchemaMigrationOptionsFrame;
    BuildOptionsPanel(page, OptionsFrame);
}

void TfrmSchemaMigratorWizard::BuildProgressPage(QWizardPage* page) {
    QVBoxLayout* v = BuildProgressBox(page);
    cbDontCreateObjects = new QCheckBox(QStringLiteral("Don't create objects, but only convert to script"), page);
    cbDontCreateObjects->setObjectName(QStringLiteral("cbDontCreateObjects"));
    // Ticked at the start, so a run with this page unchanged only converts; objects are created in
    // the target only after the user unticks it.
    cbDontCreateObjects->setChecked(true);
    v->addWidget(cbDontCreateObjects);
    cbShowScript = new QCheckBox(QStringLiteral("Show script after creating objects?"), page);
    cbShowScript->setObjectName(QStringLiteral("cbShowScript"));
    cbShowScript->setChecked(true);
    v->addWidget(cbShowScript);
    v->addStretch(1);
}

void TfrmSchemaMigratorWizard::PageEntered(int id) {
    if (id == pgOptions) page4_RegOptionsEnterPage();
}

// Between different server types each entry to the page replaces the migration options by a new
// set with one name-case option: lower case for a stMySQL target, upper case for others. Choices
// made on an earlier visit are lost then. Between equal types the options stay as they were.
void TfrmSchemaMigratorWizard::page4_RegOptionsEnterPage() {
    IKLR_Schema* source = SourceSchema();
    IKLR_Schema* target = GetDestSchema();
    if (source && target && source->GetSchemaType() != target->GetSchemaType()) {
        TMigrationOptions options;
        options.Include(target->GetSchemaType() == stMySQL ? moLowerCaseName : moUpperCaseName);
        OptionsFrame->SetOptions(options);
    }
    // Stands outside the test above, so it also runs for equal types and with a nil target.
    OptionsFrame->DoShowHeadersAndDefaults(target);
}

// With a sender, `current` is already the index of a source object. Without one it counts the new
// objects and is translated through m_indexMap: with a map of {0, 0, 1}, current 2 sets
// m_currentObject to 1. An index outside the map, or no map, leaves the last known object in
// place.
void TfrmSchemaMigratorWizard::MigrationCallback(TCustomSchemaMigrator* sender, const QString& message, int current, int max) {
    // the object being worked on, for an error that ends the run
    if (sender) m_currentObject = current;
    else if (m_indexMap && current >= 0 && current < int(m_indexMap->size())) m_currentObject = (*m_indexMap)[size_t(current)];
    ShowProgress(message, current, max);
}

// Sorts positions, not the list, so resultList keeps its order. A list of table, foreign key, rule
// gets the passes 2, 3, 1 and is written as rule, table, foreign key.
void TfrmSchemaMigratorWizard::WriteScript(TKLR_InterfaceList* resultList, KStringList& lines) {
    const TMetadataExtractOptions options{meoSetGenerator, meoObjectDescription, meoScript, meoPrimaryKeyConstraint, meoVolatile};
    // Pass 1: defaults and rules; pass 2: the others, kinds in the order they are created in (a
    // trigger uses a sequence, a view its tables), the list's order within a kind; pass 3: the
    // foreign keys
    std::vector<int> positions;
    for (int i = 0; i < resultList->Count(); ++i) positions.push_back(i);
    auto passOf = [resultList](int i) {
        IKLR_BaseInterface* object = resultList->Get(i);
        const TKLR_ObjectType type = object->GetObjectType();
        if (type == otDefault || type == otRule) return 1;
        return IsForeignKey(object) ? 3 : 2;
    };
    // Ranks are compared within pass 2 only. In passes 1 and 3 two objects count as equal, and the
    // stable sort then keeps them in list order.
    std::stable_sort(positions.begin(), positions.end(), [&](int a, int b) {
        const int pa = passOf(a), pb = passOf(b);
        if (pa != pb) return pa < pb;
        if (pa != 2) return false;
        return CreateObjectsRank(resultList->Get(a)->GetObjectType()) < CreateObjectsRank(resultList->Get(b)->GetObjectType());
    });
    for (int i : positions) {
        IKLR_BaseInterface* object = resultList->Get(i);
        auto* extractable = Supports<IKLR_DDLExtractable>(object);
        // The throw ends the script halfway: the DDL of the objects before this one is already in
        // `lines`.
        if (!extractable)
            throw EAssertionFailed(QStringLiteral("Object \"%1\" doesn't support the IKLR_DDLExtractable interface (pass %2).")
                                       .arg(object->GetName())
                                       .arg(passOf(i)));
        // the list is the object's own
        AddDDLList(lines, extractable->ExtractDDL(options), true);
    }
}

// An unset hook is an error, but a hook that answers nil just means that no script is written.
void TfrmSchemaMigratorWizard::ShowScript(IKLR_Schema* target, TKLR_InterfaceList* resultList) {
    if (!METADATA_GetScriptStringsForSchema) throw Exception(QStringLiteral("No script editor can be opened."));
    KStringList* lines = METADATA_GetScriptStringsForSchema(target->GetSchemaType());
    if (lines) WriteScript(resultList, *lines);
}

// Stretches a short message list to one entry per object before it writes to it. An `at` outside
// the list falls to the last object: with 3 objects, -1 becomes 2. With no objects it stays -1,
// and the report opens without the failure.
TfrmSchemaMigrationReport* TfrmSchemaMigratorWizard::ShowFailureReport(QWidget* owner, TImageList* images, TKLR_InterfaceList* objects,
                                                                        TMigrationMessageList& messages, int at, const QString& failure) {
    // The run calls this outside its own try block, so an exception let out here would skip the
    // clean-up that follows.
    try {
        if (messages.size() < size_t(objects->Count())) messages.resize(size_t(objects->Count()));
        if (at < 0 || at >= objects->Count()) at = objects->Count() - 1;
        if (at >= 0) AddMessage(messages, at, mlError, failure);
        return TfrmSchemaMigrationReport::ShowReport(owner, images, objects, messages);
    } catch (...) {
        // the caller's message box still names the failure
        return nullptr;
    }
}

bool TfrmSchemaMigratorWizard::ConfirmNamesTaken(QWidget* parent, const TTargetNamesTaken& taken) {
    if (taken.empty()) return true;
    // a long list is cut: the report names every one of them
    constexpr size_t kListed = 20;
    QStringList lines;
    // With 22 names taken this lists 20, and the line after the loop adds "... and 2 more".
    for (size_t i = 0; i < taken.size() && i < kListed; ++i) {
        const TTargetNameTaken& t = taken[i];
        const QString kind = int(t.Kind) < KLR_OBJECT_TYPE_COUNT ? QString::fromUtf8(OBJECT_TYPE_NAMES[t.Kind].Singular) : QString();
        // The two-argument arg() fills both places in one pass, so a "%1" inside an object's name
        // is left alone.
        lines << QStringLiteral("    %1 %2").arg(kind, t.Name);
    }
    if (taken.size() > kListed) lines << QStringLiteral("    ... and %1 more").arg(taken.size() - kListed);
    KPromptRequest r;
    r.kind = KPromptRequest::Message;
    r.parent = parent;
    r.title = parent ? parent->windowTitle() : QString();
    r.type = mtWarning;
    r.buttons = mbYesNo;
    // No is the default, so going on takes a deliberate answer.
    r.defaultResult = mrNo;
    r.text = QStringLiteral("The target database already has objects of the names this migration would create:\n\n%1\n\n"
                            "These objects are left as they are. They are not created, and neither is what would "
                            "belong to them (keys, indices, constraints, triggers, views that read them).\n\n"
                            "Go on with the migration?")
                 .arg(lines.join(QLatin1Char('\n')));
    // asked while a run's wait cursor shows: the user's own cursor for the question
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    // Restores the cursor also when Ask throws. Qt stacks override cursors, so the one set before
    // the question comes back.
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    return Prompter().Ask(r).result == mrYes;
}

bool TfrmSchemaMigratorWizard::FinishClick() {
    return wizardFinishButtonClick();
}

// Does the whole run and its clean-up. A failure is kept as text instead of being thrown on, so
// the steps after the try block run either way. A failed run also returns true; only a No to the
// question returns false.
bool TfrmSchemaMigratorWizard::wizardFinishButtonClick() {
    SetRunning(true);
    SetRunButtons(false);
    // Both are reset so that the failure path judges this run alone, not the report or the object
    // of an earlier one.
    m_report = nullptr;
    m_currentObject = -1;
    IKLR_Schema* source = SourceSchema();
    IKLR_Schema* target = GetDestSchema();
    TMigrationSelection lists{};
    auto objects = std::make_unique<TKLR_InterfaceList>(otUnknown);
    // A raw pointer because its owner depends on the outcome: it is destroyed here after a No,
    // otherwise handed to the release task.
    auto* resultList = new TKLR_InterfaceList(otUnknown);
    TObjIndexToMessageMap indexMap;
    TMigrationMessageList messages;
    std::unique_ptr<TCustomSchemaMigrator> migrator;
    QString failure;
    bool declined = false;
    const TMigrationCallback callback = [this](TCustomSchemaMigrator* sender, const QString& msg, int current, int max) {
        MigrationCallback(sender, msg, current, max);
    };
    try {
        Tree()->GetMigrationObjects(lists);
        for (TKLR_InterfaceList* list : lists)
            for (int i = 0; list && i < list->Count(); ++i) objects->Add(list->Get(i));
        // One message entry per source object, at the same index as in `objects`.
        messages.resize(size_t(objects->Count()));
        TScreenWaitScope cursor;
        migrator = SchemaMigratorFactory().GetSchemaMigrator(source, target);
        migrator->MigrateSchema(source, target, objects.get(), resultList, OptionsFrame->GetMigrationOptions(),
                                OptionsFrame->GetAdditionalOptions(), callback, indexMap, messages);
        std::optional<TCreateObjectsTotals> totals;
        if (!cbDontCreateObjects->isChecked()) {
            // Looked up after the conversion, since the names to compare are those of the new
            // objects in resultList. CreateObjects gets the same findings.
            const TTargetNamesTaken taken = FindTargetNamesTaken(resultList, target);
            declined = !ConfirmNamesTaken(this, taken);
            if (!declined) {
                // Set only while objects are created, when progress counts new objects rather than
                // source objects.
                m_indexMap = &indexMap;
                totals = CreateObjects(resultList, messages, TargetConnection(), indexMap, callback, taken);
                m_indexMap = nullptr;
            }
        }
        if (!declined) {
            m_report = TfrmSchemaMigrationReport::ShowReport(parentWidget(), Images(), objects.get(), messages,
                                                             totals ? &*totals : nullptr);
            QCoreApplication::processEvents();
            if (cbShowScript->isChecked()) ShowScript(target, resultList);
        }
    } catch (const std::exception& e) {
        failure = MessageOf(e);
    } catch (...) {
        failure = QStringLiteral("The migration failed.");
    }
    // Needed again for the case that CreateObjects threw: the map is a local of this function and
    // must not be pointed to after it returns.
    m_indexMap = nullptr;
    if (declined) {
        // Nothing ran: the new objects go, the wizard stays as it was, its target connected
        migrator.reset();
        // The migrator is destroyed before its package is removed; keep that order. An error here
        // is swallowed so that the lists below are still freed.
        try {
            SchemaMigratorFactory().RemovePackage(source, target);
        } catch (...) {
        }
        objects.reset();
        FreeLists(lists);
        // Deletes the new objects together with their list. The tree is not cleared on this path,
        // so the user's selection stays for another try.
        DestroyListAndItems(resultList);
        progress->setValue(0);
        lblAction->setText(QStringLiteral("Nothing was created in the target database."));
        SetRunButtons(true);
        SetRunning(false);
        return false;
    }
    // A run that failed before its report keeps what it collected: the report opens with it and
    // the failure as an error of the object being worked on
    if (!failure.isEmpty() && !m_report)
        m_report = ShowFailureReport(parentWidget(), Images(), objects.get(), messages, m_currentObject, failure);
    // Clean-up, also after a failure
    migrator.reset();
    try {
        SchemaMigratorFactory().RemovePackage(source, target);
    } catch (...) {
    }
    objects.reset();
    FreeLists(lists);
    Tree()->Clear();
    QCoreApplication::processEvents();
    // Takes the connection out of the page, so that from here on `released` holds it until the
    // task gets it.
    TPageConnection released = TakeTargetConnection();
    if (released.Connection) {
        try {
            if (released.Connection->GetConnected()) released.Connection->Disconnect();
        } catch (...) {
            // a target that is gone: nothing to disconnect
        }
    }
    SetRunButtons(true);
    // Passes on the new objects, the session and the connection, so resultList must not be used
    // after this. It has to come before ForgetTarget, while TargetSession() still answers the
    // session.
    KLR_QueueTask<TDestroySessionTask>(resultList, TargetSession(), std::make_unique<TReleasedConnection>(std::move(released)));
    ForgetTarget();
    SetRunning(false);
    // Shown last, when everything is handed over and the wizard no longer counts as running.
    if (!failure.isEmpty()) Prompter().MessageDlg(failure, mtError, mbOK, this);
    return true;
}
