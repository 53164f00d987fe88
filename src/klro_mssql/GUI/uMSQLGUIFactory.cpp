#include "uMSQLGUIFactory.h"

#include <exception>

#include "dmMSSQLSchemaPrint.h"
#include "fIBSForm.h"
#include "fMSQLEditorTableFrame.h"
#include "fMSQLEditorTableOptionsFrame.h"
#include "fMSQLPlanalyzerFrame.h"
#include "fMSQLCreateSUIDProcsFrame.h"
#include "fMSQLDataPumpOptionsFrame.h"
#include "fMSQLServerLoginFrame.h"
#include "uKLR_Connection.h"
#include "uKLR_SchemaFactory.h"
#include "uMSQLObjectPageRows.h"
#include "uMSQLObjectRenamer.h"
#include "uMSQLSQLInsight.h"
#include "uMSQLServerRegistration.h"
#include "uMSSQLAdminSlots.h"
#include "uMSSQLModule.h"
#include "uMSSQLNodeActions.h"
#include "uVQBSyntaxProvider.h"

namespace klrms {

namespace {

TMSQLGUIFactory* g_factory = nullptr;

// The SQL Server rows. The pages come with their parts; until then their rows answer nil.
TGUIFactoryTable MSSQLTable() {
    TGUIFactoryTable t;
    t.FactoryName = QStringLiteral("MSSQL GUI Factory");
    t.EditorRefusalNamesIdentifier = true;
    t.FunctionCategoryRefusal = [](int category) { return QStringLiteral("Unknown category ID: %1").arg(category); };
    t.FunctionIdentifierRefusal = [](int identifier) { return QStringLiteral("Unknown ObjectID: %1").arg(identifier); };
    namespace P = GUIEditorPage;
    // The table editor's pages: the columns and the options (the first row of an identifier
    // is the one made, before the nil rows below)
    t.Frames.push_back({GUICategory::EditorPages, P::Table,
                        [](QWidget* o, IKLR_Schema* s) { return KLR_CreateForm<TfrmMSQLEditorTableFrame>(o, s); }});
    t.Frames.push_back({GUICategory::EditorPages, P::TableOptions,
                        [](QWidget* o, IKLR_Schema* s) { return KLR_CreateForm<TfrmMSQLEditorTableOptionsFrame>(o, s); }});
    // The SQL editor's services: the plan page, the object renamer and code completion (a row
    // here comes before the rows below that answer nil)
    t.Frames.push_back({GUICategory::EditorPages, P::PlanAnalyser,
                        [](QWidget* o, IKLR_Schema* s) { return KLR_CreateForm<TfrmMSQLPlanalyzerFrame>(o, s); }});
    t.Functions.push_back({GUIFunctionality::ObjectRenamer, [] { return static_cast<TObject*>(new TMSSQLObjectRenamer); }});
    t.Functions.push_back({GUIFunctionality::CodeCompletion, [] { return static_cast<TObject*>(new TMSSQLSQLInsight); }});
    // The other editor pages (the object pages' rows take theirs below); the statistics page and
    // the option pages of constraints, indices and triggers do not exist here
    for (int id : {P::Statistics, P::ConstraintOptions, P::IndexOptions, P::TriggerOptions, P::Constraint,
                   P::Domain, P::Index, P::Procedure, P::Function, P::IndexList, P::TriggerList,
                   P::ConstraintList, P::View, P::Trigger, P::ExternalFunction, P::Role, P::RolePrivileges, P::User,
                   P::UserPrivileges, P::Rule, P::Default, P::Group, P::GroupPrivileges, P::Synonym})
        t.Frames.push_back({GUICategory::EditorPages, id, nullptr});
    // The server login page, made without a schema
    t.Frames.push_back(
        {GUICategory::Login, GUILogin::LoginFrame, [](QWidget* o, IKLR_Schema*) { return KLR_CreateForm<TfrmMSQLServerLoginFrame>(o); }});
    // No monitoring page; the server processes and the two lock pages
    for (int id : {int(GUIManagement::Monitoring1), int(GUIManagement::Connections), int(GUIManagement::Locks), int(GUIManagement::Locks2)})
        t.Frames.push_back({GUICategory::Management, id, nullptr});
    // The tools: the data pump options and the procedure generator
    t.Frames.push_back({GUICategory::Tools, int(GUITools::DataPumpOptions),
                        [](QWidget* o, IKLR_Schema* s) { return KLR_CreateForm<TfrmMSQLDataPumpOptionsFrame>(o, s); }});
    t.Frames.push_back({GUICategory::Tools, int(GUITools::SUIDProcedures),
                        [](QWidget* o, IKLR_Schema* s) { return KLR_CreateForm<TfrmMSQLCreateSUIDProcsFrame>(o, s); }});
    // The database triggers, assemblies and schemas
    for (int id : {P::DatabaseTrigger, P::Assembly, P::DatabaseSchema}) t.DatabaseFrames.push_back({id, nullptr});
    // The query builder's dialect: a new object, which the builder window keeps. It is asked
    // without a schema: the version is that of the current SQL Server schema.
    t.Functions.push_back({GUIFunctionality::QueryBuilderDialect, [] {
                               TVersion version = vUnknown;
                               try {
                                   IKLR_Schema* schema = KLR_GetCurrentSchema();
                                   if (auto* ms = schema ? dynamic_cast<IKLR_MSSchema*>(schema) : nullptr) version = ms->GetVersion();
                               } catch (const std::exception&) {
                               }
                               return static_cast<TObject*>(TMSQLGUIFactory::GetVQBSyntaxProvider(version));
                           }});
    // The rule, user type, default, extended procedure, user, role and group pages with their
    // privilege pages
    MSAddObjectPageRows(t);
    return t;
}

}  // namespace

TMSQLGUIFactory::TMSQLGUIFactory() : TTableGUIFactory(MSSQLTable()) {}

TKLR_ServerRegistrationBase* TMSQLGUIFactory::GetServerRegistration() {
    auto* registration = new TMSQLServerRegistration;
    registration->AfterCreate();
    return registration;
}

TacMSSQLSyntaxProvider* TMSQLGUIFactory::GetVQBSyntaxProvider(TVersion version) {
    switch (version) {
    case vSQL6_5:
    case vSQL7: return new TacMSSQLSyntaxProvider(svMSSQL7);
    case vSQL8: return new TacMSSQLSyntaxProvider(svMSSQL2000);
    default: return new TacMSSQLSyntaxProvider(svMSSQL2005);
    }
}

TMSQLGUIFactory* MSQLGUIFactory() { return g_factory; }

void MS_InitializeGUI() {
    if (!DBRegList()) MS_ReadDBRegList();
    // The node actions' windows, given to the data module when it is made (at first use)
    SetDmodMSSQLSlots(&MS_InstallAdminSlots);
    if (!g_factory) g_factory = new TMSQLGUIFactory;
    KLR_RegisterGUIFactory(stMSSQL, g_factory);
    MS_CreateSchemaReportData();
}

void MS_FinalizeGUI() {
    MS_FreeSchemaReportData();
    if (g_factory) {
        KLR_UnregisterGUIFactory(stMSSQL, g_factory);
        delete g_factory;
        g_factory = nullptr;
    }
    FreeDmodMSSQL();
    SetDmodMSSQLSlots({});
    MS_FreeDBRegList();
}

}  // namespace klrms
