/*
 * Connects the general object editor to objects that belong to a database and not to a schema.
 * FormCreate takes the connection from the database's session and prepares the statement and its
 * own transaction before the base builds on them. The Host methods then answer the base's requests
 * by passing them to the database, the object list or the GUI factory.
 */
#include "fIBSDatabaseObjectEditorForm.h"


#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolBar>

#include "uKLR_Connection.h"
#include "uKLR_Exceptions.h"
#include "uKLR_Statement.h"
#include "uKLR_GUIFactory.h"
#include "uKLR_InterfaceList.h"
#include "uShowObjectEditor.h"
#include "uKLR_Statement.h"

TfrmIBSDatabaseObjectEditorForm::TfrmIBSDatabaseObjectEditorForm(QWidget* owner, IKLR_Database* database,
                                                                 TKLR_ObjectType objectType, IKLR_DatabaseObject* object)
    : TfrmObjectEditorBase(owner, objectType, object), m_database(database) {
    tbSelection->addWidget(lblObject);
    tbSelection->addWidget(cbObjects);
}

// Listening ends here, while this class's overrides and m_database still exist. The catch is
// needed because an exception leaving a destructor would end the program.
TfrmIBSDatabaseObjectEditorForm::~TfrmIBSDatabaseObjectEditorForm() {
    try {
        StopListening();
    } catch (...) {
        // a host half gone tells nothing more
    }
}

// Null when there is no database or no session, so callers must test the result.
IKLR_Schema* TfrmIBSDatabaseObjectEditorForm::DefaultSchema() const {
    IKLR_DatabaseSession* session = m_database ? m_database->GetSession() : nullptr;
    return session ? session->GetDefaultSchema() : nullptr;
}

// The database and its session connection are required and asserted before first use. The base's
// FormCreate comes last, so whatever it does already finds the connection, statement and
// transaction in place.
void TfrmIBSDatabaseObjectEditorForm::FormCreate() {
    KLR_ASSERT(m_database, UnitName(), "the editor has no database");
    IKLR_DatabaseSession* session = m_database->GetSession();
    KLR_ASSERT(session && session->GetConnection(), UnitName(), "the database has no session connection");
    TKLR_Connection* connection = session->GetConnection();
    SetConnection(connection);
    m_statement.reset(connection->NewStatement(QString::fromLatin1(metaObject()->className())));
    m_transaction.reset(connection->NewTransaction());
    // Marked separate before the statement is attached, so the editor's statement does not run in
    // a shared transaction.
    m_transaction->SetSeparateTransaction(true);
    m_statement->SetTransaction(m_transaction.get());
    m_statement->SetParamCheck(false);
    TfrmObjectEditorBase::FormCreate();
}

IKLR_DatabaseSession* TfrmIBSDatabaseObjectEditorForm::HostSession() { return m_database ? m_database->GetSession() : nullptr; }

QWidget* TfrmIBSDatabaseObjectEditorForm::HostPage(int frameID) {
    return KLR_GetGUIComponent(this, m_database.get(), GUICategory::EditorPages, frameID);
}

IKLR_BaseInterface* TfrmIBSDatabaseObjectEditorForm::HostCreateObject() { return m_database->CreateDatabaseObject(ObjectType()); }

void TfrmIBSDatabaseObjectEditorForm::HostRegisterListener() {
    if (ObjectList()) ObjectList()->RegisterListener(this);
}

void TfrmIBSDatabaseObjectEditorForm::HostUnregisterListener() {
    if (m_database) m_database->UnregisterListListener(this);
    if (ObjectList()) ObjectList()->UnRegisterListener(this);
}

void TfrmIBSDatabaseObjectEditorForm::HostAddNewObject(IKLR_BaseInterface* object) {
    m_database->AddDatabaseObject(Supports<IKLR_DatabaseObject>(object));
}

void TfrmIBSDatabaseObjectEditorForm::HostModifyObject(IKLR_BaseInterface* copy) {
    m_database->ModifyDatabaseObject(Supports<IKLR_DatabaseObject>(copy));
}

void TfrmIBSDatabaseObjectEditorForm::HostDropObject(IKLR_BaseInterface* object) {
    // The name is taken before the drop, so both calls below work from a string and do not touch
    // the object once it may be gone. The database drops it first; if that throws, the list keeps
    // its item.
    const QString searchName = SearchNameOf(object);
    m_database->DropObjectBySearchName(searchName, ObjectType());
    if (ObjectList()) ObjectList()->DestroyItemBySearchName(searchName);
}

TfrmObjectEditorBase* TfrmIBSDatabaseObjectEditorForm::MakeAnother(QWidget* owner, IKLR_BaseInterface* object) {
    TObjectEditorRequest request;
    request.Kind = ObjectType();
    request.Object = object;
    request.Session = HostSession();
    request.Open = TEditorOpen::NewWindow;
    request.Focus.Owner = owner;
    auto* other = qobject_cast<TfrmObjectEditorBase*>(KLR_ShowObjectEditor(request));
    // Covers both a null result and a window of another type, so the caller gets a usable editor
    // or an exception, not null.
    if (!other) throw Exception(QStringLiteral("No editor installed for %1 objects.").arg(TypeName()));
    return other;
}
