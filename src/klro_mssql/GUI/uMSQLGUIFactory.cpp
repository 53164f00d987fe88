#include "uMSQLGUIFactory.h"

#include <exception>

#include "fIBSForm.h"
#include "fMSQLServerLoginFrame.h"
#include "uKLR_SchemaFactory.h"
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
    // The plan page and the editor pages; the statistics page and the option pages of
    // constraints, indices and triggers do not exist here
    for (int id : {P::PlanAnalyser, P::Statistics, P::ConstraintOptions, P::IndexOptions, P::TriggerOptions, P::Constraint,
                   P::Domain, P::Index, P::Procedure, P::Function, P::Table, P::TableOptions, P::IndexList, P::TriggerList,
                   P::ConstraintList, P::View, P::Trigger, P::ExternalFunction, P::Role, P::RolePrivileges, P::User,
                   P::UserPrivileges, P::Rule, P::Default, P::Group, P::GroupPrivileges, P::Synonym})
        t.Frames.push_back({GUICategory::EditorPages, id, nullptr});
    // The server login page, made without a schema
    t.Frames.push_back(
        {GUICategory::Login, GUILogin::LoginFrame, [](QWidget* o, IKLR_Schema*) { return KLR_CreateForm<TfrmMSQLServerLoginFrame>(o); }});
    // No monitoring page; the server processes and the two lock pages
    for (int id : {int(GUIManagement::Monitoring1), int(GUIManagement::Connections), int(GUIManagement::Locks), int(GUIManagement::Locks2)})
        t.Frames.push_back({GUICategory::Management, id, nullptr});
    // The data pump options and the procedure generator
    for (int id : {int(GUITools::DataPumpOptions), int(GUITools::SUIDProcedures)}) t.Frames.push_back({GUICategory::Tools, id, nullptr});
    // The database triggers, assemblies and schemas
    for (int id : {P::DatabaseTrigger, P::Assembly, P::DatabaseSchema}) t.DatabaseFrames.push_back({id, nullptr});
    // The object renamer and code completion
    t.Functions.push_back({GUIFunctionality::ObjectRenamer, nullptr});
    t.Functions.push_back({GUIFunctionality::CodeCompletion, nullptr});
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
}

void MS_FinalizeGUI() {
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
