/*
 * Runs the shared object editor with a schema as its host. The constructor puts a schema box in
 * front of the base's object box; FormCreate fills it, makes the statement and transaction, and
 * passes on to the base, which calls back through the Host methods for the session, the page, new
 * objects and the storing of saved or dropped ones. Choosing another schema goes through
 * cbSchemaChange, which settles unsaved work, leaves the old list and binds the new one, in that
 * order. The schema and the schema list are plain pointers that this class does not free.
 */
#include "fIBSSchemaObjectEditorForm.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolBar>

#include "fMessage.h"
#include "uKLR_DBObjects.h"
#include "uKLR_Exceptions.h"
#include "uKLR_Statement.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_GUIFactory.h"
#include "uKLR_InterfaceList.h"
#include "uShowObjectEditor.h"

TfrmIBSSchemaObjectEditorForm::TfrmIBSSchemaObjectEditorForm(QWidget* owner, IKLR_Schema* schema,
                                                             TKLR_InterfaceList* schemaList, TKLR_ObjectType objectType,
                                                             IKLR_SchemaObject* object)
    : TfrmObjectEditorBase(owner, objectType, object), m_schema(schema), m_schemaList(schemaList) {
    lblSchema = new QLabel(QStringLiteral("Schemas "), tbSelection);
    lblSchema->setObjectName(QStringLiteral("lblSchema"));
    cbSchema = new QComboBox(tbSelection);
    cbSchema->setObjectName(QStringLiteral("cbSchema"));
    cbSchema->setMaxVisibleItems(24);
    // The schema box stands before the object box
    tbSelection->addWidget(lblSchema)->setObjectName(QStringLiteral("lblSchemaItem"));
    // addWidget answers the action that wraps the widget. A toolbar widget is shown or hidden
    // through that action, and FormCreate finds it by this name.
    tbSelection->addWidget(cbSchema)->setObjectName(QStringLiteral("cbSchemaItem"));
    tbSelection->addWidget(lblObject);
    tbSelection->addWidget(cbObjects);
    connect(cbSchema, &QComboBox::currentIndexChanged, this, [this] { cbSchemaChange(); });
}

// Listening must end here and not in the base's destructor: by then HostUnregisterListener would
// no longer reach this class. After a normal close CloseQuery has already done it and the call
// does nothing.
TfrmIBSSchemaObjectEditorForm::~TfrmIBSSchemaObjectEditorForm() {
    try {
        StopListening();
    } catch (...) {
        // a host half gone tells nothing more
    }
}

IKLR_SchemaObject* TfrmIBSSchemaObjectEditorForm::CurrentSchemaObject() const {
    return CurrentObject() ? Supports<IKLR_SchemaObject>(CurrentObject()) : nullptr;
}

void TfrmIBSSchemaObjectEditorForm::FormCreate() {
    KLR_ASSERT(m_schema, UnitName(), "the editor has no schema");
    SetConnection(m_schema->GetConnection());
    // The schema box only where the server has several schemas; only then is the list read
    IKLR_SchemaOptions* options = m_schema->GetSchemaOptions();
    const bool multiple = options && options->SupportsGeneralFeature(feMultipleSchemas);
    for (QAction* a : tbSelection->actions())
        if (a->objectName() == QLatin1String("lblSchemaItem") || a->objectName() == QLatin1String("cbSchemaItem"))
            a->setVisible(multiple);
    if (multiple && m_schemaList) {
        // The first addItem moves the box from -1 to 0, which would otherwise run cbSchemaChange
        // and switch to the first schema of the list.
        QSignalBlocker block(cbSchema);
        for (int i = 0; i < m_schemaList->Count(); ++i) {
            IKLR_BaseInterface* s = m_schemaList->Get(i);
            cbSchema->addItem(s->GetName(), QVariant::fromValue(quintptr(s->GetImplementor())));
        }
        cbSchema->setCurrentIndex(cbSchema->findText(m_schema->GetName()));
    }
    // Statement and separate transaction of the window's own
    m_statement.reset(KLR_GetStatement(m_schema->GetConnection(), QString::fromLatin1(metaObject()->className())));
    m_transaction.reset(KLR_GetTransaction(m_schema->GetConnection(), true));
    m_statement->SetTransaction(m_transaction.get());
    // The base's part comes last because it may already show an object, and saving or dropping
    // that object needs the statement and transaction made above.
    TfrmObjectEditorBase::FormCreate();
}

IKLR_DatabaseSession* TfrmIBSSchemaObjectEditorForm::HostSession() { return m_schema ? m_schema->GetSession() : nullptr; }

QWidget* TfrmIBSSchemaObjectEditorForm::HostPage(int frameID) {
    return KLR_GetGUIComponent(this, m_schema, GUICategory::EditorPages, frameID);
}

IKLR_BaseInterface* TfrmIBSSchemaObjectEditorForm::HostCreateObject() {
    IKLR_SchemaObjectFactory* factory = m_schema->GetSchemaObjectFactory();
    KLR_ASSERT(factory, UnitName(), "the schema has no object factory");
    return factory->CreateSchemaObject(ObjectType());
}

void TfrmIBSSchemaObjectEditorForm::HostRegisterListener() {
    if (ObjectList()) ObjectList()->RegisterListener(this);
}

void TfrmIBSSchemaObjectEditorForm::HostUnregisterListener() {
    KLR_StopListeningToSchemaLists(m_schema, this);
    if (ObjectList()) ObjectList()->UnRegisterListener(this);
}

void TfrmIBSSchemaObjectEditorForm::HostAddNewObject(IKLR_BaseInterface* object) {
    auto* so = Supports<IKLR_SchemaObject>(object);
    if (AddsToSchemaList()) m_schema->AddSchemaObject(so);
    else StoreNewObject(so);
}

void TfrmIBSSchemaObjectEditorForm::StoreNewObject(IKLR_SchemaObject* object) {
    Q_UNUSED(object);
    KLR_ABSTRACT(TfrmIBSSchemaObjectEditorForm, StoreNewObject);
}

void TfrmIBSSchemaObjectEditorForm::HostModifyObject(IKLR_BaseInterface* copy) {
    m_schema->ModifySchemaObject(Supports<IKLR_SchemaObject>(copy));
}

void TfrmIBSSchemaObjectEditorForm::HostDropObject(IKLR_BaseInterface* object) {
    // The object is the window's own copy, so the schema and the list find their entry by search
    // name, not by address.
    const QString searchName = SearchNameOf(object);
    m_schema->DropObjectBySearchName(searchName, ObjectType());
    if (ObjectList()) ObjectList()->DestroyItemBySearchName(searchName);
}

TfrmObjectEditorBase* TfrmIBSSchemaObjectEditorForm::MakeAnother(QWidget* owner, IKLR_BaseInterface* object) {
    TObjectEditorRequest request;
    request.Kind = ObjectType();
    request.Object = object;
    request.List = m_schemaList;
    request.Open = TEditorOpen::NewWindow;
    request.Focus.Owner = owner;
    request.Focus.Schema = m_schema;
    auto* other = qobject_cast<TfrmObjectEditorBase*>(KLR_ShowObjectEditor(request));
    if (!other) throw Exception(QStringLiteral("No editor installed for %1 objects.").arg(TypeName()));
    return other;
}

void TfrmIBSSchemaObjectEditorForm::EnableHostChoice(bool on) { cbSchema->setEnabled(on); }

void TfrmIBSSchemaObjectEditorForm::cbSchemaChange() {
    if (!m_schemaList || cbSchema->currentIndex() < 0) return;
    IKLR_SchemaObject* current = CurrentSchemaObject();
    if (current && (current->IsNew() || current->IsChanged())) {
        IKLR_Schema* own = current->GetSchema();
        // Asks only when the box has left the object's own schema: with the object's schema at
        // index 0 and index 2 chosen, 0 differs from 2 and the question comes.
        if (own && cbSchema->findText(own->GetName()) != cbSchema->currentIndex()) {
            if (!SavePrompt(QStringLiteral("editor.") + KeyName() + QStringLiteral(".selectnewschema"),
                            QStringLiteral("Modifications have not been saved - save before selecting a different schema?"))) {
                QSignalBlocker block(cbSchema);
                cbSchema->setCurrentIndex(cbSchema->findText(own->GetName()));
                return;
            }
        }
    }
    auto* implementor = reinterpret_cast<TObject*>(cbSchema->currentData().value<quintptr>());
    const int at = m_schemaList->IndexOfObject(implementor);
    auto* schema = at < 0 ? nullptr : Supports<IKLR_Schema>(m_schemaList->Get(at));
    if (!schema || schema == m_schema) return;
    // The order matters: the copy is let go and the listener removed while m_schema and the object
    // list are still the old ones; BindObjectList then fetches and registers with the new list.
    ClearObject();
    HostUnregisterListener();
    m_schema = schema;
    BindObjectList();
    // After a "No" for a new object the name box is still editable, and cbObjectsChange would take
    // that for naming.
    RestoreNameBox();
    FillObjects();
    // FillObjects leaves nothing selected and sends no signal, so the page and the actions are
    // switched off by this call.
    cbObjectsChange();
}
