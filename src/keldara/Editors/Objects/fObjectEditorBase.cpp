/*
 * Drives an editor window that works on a private copy of a listed object, or on a new object, and
 * writes it to the server as DDL. A choice in the box runs cbObjectsChange, which releases the old
 * copy and shows a fresh one; a save goes through ApplyChanges, which runs the DDL and the
 * description in one transaction and then hands the object to the host. The host's list reports
 * back through ListEvent, which keeps box and copy in step. Shared state is m_current, the
 * editable state of the box (naming a new object) and m_inChange. Released objects stay in
 * m_ownedObjects until the window is destroyed.
 */
#include "fObjectEditorBase.h"

#include "uEditorStatements.h"

#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QValidator>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QVBoxLayout>

#include "fDDLFrame.h"
#include "fExtractModified.h"
#include "fIBSEditorFrame.h"
#include "fMessage.h"
#include "fNavigator.h"
#include "fEditSQL.h"
#include "uDSAMessage.h"
#include "uGeneralGUI.h"
#include "uKLR_DB.h"
#include "uKLR_DBSession.h"
#include "uKLR_DDLList.h"
#include "uKLR_Exceptions.h"
#include "uKLR_GUI.h"
#include "uModuleManager.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_Statement.h"
#include "uMainWindowServices.h"
#include "uObjectTemplates.h"
#include "uPrinting.h"
#include "uRecorder.h"

namespace {

// The hourglass for as long as the object lives
// Upper case as the user types
const char* SchemaTypeName(TKLR_SchemaType type) {
    // The names stand in the order of TKLR_SchemaType, since the type is the index. A new type
    // needs its name at the same place; a missing one would leave a null pointer at the end.
    static const char* const names[KLR_SCHEMA_TYPE_COUNT] = {"ODBC", "InterBase", "ADO", "Firebird", "MS SQL Server",
                                                              "Mimer SQL", "MySQL", "Oracle", "NexusDB"};
    return int(type) < KLR_SCHEMA_TYPE_COUNT ? names[type] : "unknown";
}

// Identity is compared by implementor, because two interface pointers to one object need not hold
// the same address.
TObject* ImplementorOf(IKLR_BaseInterface* item) { return item ? item->GetImplementor() : nullptr; }

}  // namespace

TfrmObjectEditorBase::TDependenciesSlots& TfrmObjectEditorBase::DependenciesSlots() {
    // One set of slots for all editor windows, filled from outside. Each slot may be empty, so
    // callers test it before the call.
    static TDependenciesSlots dependencySlots;
    return dependencySlots;
}

std::function<TKLR_Report*()>& TfrmObjectEditorBase::ReportSlot() {
    static std::function<TKLR_Report*()> slot;
    return slot;
}

// Builds the widgets only. The page, the list and the object wait for FormCreate, because the Host
// methods are virtual and would not reach the derived class from here.
TfrmObjectEditorBase::TfrmObjectEditorBase(QWidget* owner, TKLR_ObjectType objectType, IKLR_BaseInterface* object)
    : TfrmIBSEditorForm(owner), m_objectType(objectType), m_initialObject(object) {
    Build();
}

void TfrmObjectEditorBase::Build() {
    setMinimumSize(424, 182);
    QMainWindow* inner = InnerWindow();
    tbButtons = new QToolBar(QStringLiteral("Buttons"), inner);
    tbButtons->setObjectName(QStringLiteral("tbButtons"));
    tbSelection = new QToolBar(QStringLiteral("Selection"), inner);
    tbSelection->setObjectName(QStringLiteral("tbSelection"));
    inner->addToolBar(Qt::TopToolBarArea, tbButtons);
    inner->addToolBar(Qt::TopToolBarArea, tbSelection);

    TImageList* images = KLR_StdImgList();
    auto action = [&](const char* name, const QString& text, int image, const QKeySequence& key, bool enabled) {
        auto* a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        if (images) a->setIcon(images->Icon(image));
        if (!key.isEmpty()) a->setShortcut(key);
        a->setEnabled(enabled);
        tbButtons->addAction(a);
        aDefaultActions()->Add(a);
        // Adding the action to the window as well keeps its shortcut working when the toolbar is
        // hidden.
        addAction(a);
        return a;
    };
    aNewObject = action("aNewObject", QStringLiteral("New"), 6, QKeySequence(QStringLiteral("Ctrl+N")), true);
    aSaveObject = action("aSaveObject", QStringLiteral("Save"), 67, QKeySequence(QStringLiteral("Ctrl+S")), false);
    aDropObject = action("aDropObject", QStringLiteral("Drop"), 68, QKeySequence(QStringLiteral("Ctrl+D")), false);
    aExtractObjectDDL = action("aExtractObjectDDL", QStringLiteral("Extract DDL"), 65, QKeySequence(), false);
    aExtractObjectDDL->setToolTip(QStringLiteral("Extract DDL"));
    connect(aNewObject, &QAction::triggered, this, [this] { aNewObjectExecute(); });
    connect(aSaveObject, &QAction::triggered, this, [this] { aSaveObjectExecute(); });
    connect(aDropObject, &QAction::triggered, this, [this] {
        // aDropObjectExecute rethrows after its rollback, and an exception must not leave a Qt
        // slot. Saving needs no such guard for server errors, as ApplyChanges reports those
        // itself.
        try {
            aDropObjectExecute();
        } catch (const std::exception& e) {
            ShowError(e);
        }
    });
    connect(aExtractObjectDDL, &QAction::triggered, this, [this] { aExtractObjectDDLExecute(); });

    lblObject = new QLabel(tbSelection);
    lblObject->setObjectName(QStringLiteral("lblObject"));
    cbObjects = new QComboBox(tbSelection);
    cbObjects->setObjectName(QStringLiteral("cbObjects"));
    cbObjects->setMaxVisibleItems(24);
    cbObjects->setMinimumContentsLength(24);
    // Without this, Enter in the editable box would add the typed name as an entry that stands for
    // no listed object.
    cbObjects->setInsertPolicy(QComboBox::NoInsert);
    connect(cbObjects, &QComboBox::currentIndexChanged, this, [this] {
        // The two signals share the work by mode: the index counts while an object is chosen, the
        // text while a new one is named. Handling both in either mode would run cbObjectsChange
        // twice for one action.
        if (!m_inChange && !NamingNewObject()) cbObjectsChange();
    });
    connect(cbObjects, &QComboBox::editTextChanged, this, [this] {
        if (!m_inChange && NamingNewObject()) cbObjectsChange();
    });

    pcObject = new QTabWidget(inner);
    pcObject->setObjectName(QStringLiteral("pcObject"));
    auto page = [&](const char* name, const QString& caption) {
        auto* w = new QWidget(pcObject);
        w->setObjectName(QLatin1String(name));
        auto* l = new QVBoxLayout(w);
        l->setContentsMargins(2, 2, 2, 2);
        pcObject->addTab(w, caption);
        return w;
    };
    tsObject = page("tsObject", QString());
    tsDescription = page("tsDescription", QStringLiteral("Description"));
    memDescription = new QPlainTextEdit(tsDescription);
    memDescription->setObjectName(QStringLiteral("memDescription"));
    memDescription->setReadOnly(true);
    memDescription->setBackgroundRole(QPalette::Button);
    tsDescription->layout()->addWidget(memDescription);
    tsDDL = page("tsDDL", QStringLiteral("DDL"));
    tsDependencies = page("tsDependencies", QStringLiteral("Dependencies"));
    inner->setCentralWidget(pcObject);
    connect(pcObject, &QTabWidget::currentChanged, this, [this] {
        if (!m_inChange) pcObjectChange();
    });
    connect(memDescription, &QPlainTextEdit::textChanged, this, [this] {
        // With DescriptionFollowsMemo the object gets each edit at once; otherwise the text is
        // taken over at the save, by TakeDescription. Code that fills the memo blocks its signals,
        // so loading a text does not count as typing.
        if (m_inChange || !DescriptionFollowsMemo() || !m_current) return;
        if (auto* d = Supports<IKLR_Describable>(m_current)) {
            const QString text = memDescription->toPlainText().trimmed();
            if (text != d->GetDescription()) d->SetDescription(text);
        }
    });
}

TfrmObjectEditorBase::~TfrmObjectEditorBase() {
    if (Constructed()) SaveToolbars();
    // The page and the DDL frame let go of the object before it is freed
    if (m_current) {
        if (m_editorFrame) m_editorFrame->AttachObject(nullptr);
        if (m_ddlFrame) m_ddlFrame->SetObject(nullptr);
        // Moved to the owned objects so that the loop below frees it once with the rest. m_current
        // is cleared directly, as the setter would refuse null for an object that is not new.
        Own(m_current);
        m_current = nullptr;
    }
    for (auto it = m_ownedObjects.rbegin(); it != m_ownedObjects.rend(); ++it) FreeObject(*it);
    m_ownedObjects.clear();
    // The statement goes before the transaction it was given.
    m_statement.reset();
    m_transaction.reset();
}

// ---------------------------------------------------------------------------------------------
// Construction

void TfrmObjectEditorBase::FormCreate() {
    // Needs the host's connection, statement and transaction in place. The page comes first, since
    // without one the window is given up; the list is bound before the box is filled, and the
    // first object is shown last, when all pages exist.
    IKLR_Schema* schema = HostSchema();
    KLR_ASSERT(schema, UnitName(), "the editor has no schema");
    m_typeName = schema->ObjectTypeToString(m_objectType, false);
    m_keyName = QString::fromLatin1(OBJECT_TYPE_NAMES[m_objectType].Singular);

    // The server page; a server without one for the kind opens nothing
    QWidget* pageWidget = HostPage(GetFrameID());
    m_editorFrame = qobject_cast<TfrmIBSEditorFrame*>(pageWidget);
    // Covers both no page and a page of another class; deleting null does nothing.
    if (!m_editorFrame) {
        delete pageWidget;
        throw Exception(QStringLiteral("The %1 server offers no editor page for %2 objects.")
                            .arg(QLatin1String(SchemaTypeName(schema->GetSchemaType())), m_typeName));
    }
    m_editorFrame->setParent(tsObject);
    tsObject->layout()->addWidget(m_editorFrame);

    BindObjectList();

    m_ddlFrame = KLR_CreateForm<TfrmDDLFrame>(this, schema);
    m_ddlFrame->setParent(tsDDL);
    tsDDL->layout()->addWidget(m_ddlFrame);

    // The pages that the kind can have, from a prototype
    IKLR_BaseInterface* prototype = HostCreateObject();
    // The host may answer null here: this call then hides both optional pages, and Own ignores it.
    // A real prototype is kept until the window is destroyed.
    ApplyPageVisibility(prototype);
    Own(prototype);

    // For a type named "Trigger" the caption starts as "Trigger Editor: " plus the navigator's
    // session text; UpdateCaption adds the object's name in brackets to this base.
    m_captionBase = m_typeName + QStringLiteral(" Editor: ");
    if (TfrmNavigator* navigator = MainWindowServices().GetActiveNavigator())
        m_captionBase += navigator->GetSessionIdentifier();
    SetCaption(m_captionBase + QStringLiteral(" []"));

    aNewObject->setToolTip(QStringLiteral("New ") + m_typeName);
    aSaveObject->setToolTip(QStringLiteral("Alter/Create ") + m_typeName);
    aDropObject->setToolTip(QStringLiteral("Drop ") + m_typeName);
    lblObject->setText(QLatin1Char(' ') + m_typeName + QLatin1Char(' '));
    pcObject->setTabText(pcObject->indexOf(tsObject), m_typeName);

    FillObjects();

    // The language texts, the toolbars' layout and the main window's list
    TfrmIBSEditorForm::FormCreate();

    IKLR_BaseInterface* object = m_initialObject;
    m_initialObject = nullptr;
    // A new object is taken over as it is and belongs to the window from here on. A listed one
    // only serves to find its entry by display name; the window then edits a copy.
    if (object && object->IsNew()) {
        SetCurrentObject(object);
        NewObjectToGUI();
    } else if (object) {
        const int index = IndexOfName(DisplayNameOf(object));
        {
            // The signal is blocked and the handler called by hand, so it runs exactly once.
            // Setting an index the box already has, such as -1 for an unknown name, would send no
            // signal at all.
            QSignalBlocker block(cbObjects);
            cbObjects->setCurrentIndex(index);
        }
        cbObjectsChange();
    } else {
        QSignalBlocker block(cbObjects);
        cbObjects->setCurrentIndex(-1);
        m_editorFrame->DisableGUI();
    }
}

void TfrmObjectEditorBase::StopListening() {
    // May be called twice, from CloseQuery and from the host's destructor. The flag falls before
    // the host is called, so a host that throws is not asked again.
    if (!m_listening) return;
    m_listening = false;
    HostUnregisterListener();
}

void TfrmObjectEditorBase::BindObjectList() {
    // The list must be known before the host registers, because a host may register with
    // ObjectList().
    m_objectList = GetObjectList();
    HostRegisterListener();
    m_listening = true;
}

void TfrmObjectEditorBase::FillObjects() {
    QSignalBlocker block(cbObjects);
    cbObjects->clear();
    if (m_objectList)
        for (int i = 0; i < m_objectList->Count(); ++i) AddItem(m_objectList->Get(i));
    // Inserting into an empty box selects the first entry, so the choice is taken back. Callers
    // select an entry or call cbObjectsChange themselves, as no signal leaves this method.
    cbObjects->setCurrentIndex(-1);
}

void TfrmObjectEditorBase::ApplyPageVisibility(IKLR_BaseInterface* object) {
    IKLR_Schema* schema = HostSchema();
    IKLR_SchemaOptions* options = schema ? schema->GetSchemaOptions() : nullptr;
    // The description page needs both the server's feature and an object that can be described;
    // the dependencies page depends on the object alone.
    const bool describable =
        object && options && options->SupportsGeneralFeature(feObjectDescriptions) && Supports<IKLR_Describable>(object);
    auto* dependable = object ? Supports<IKLR_Dependable>(object) : nullptr;
    const bool dependencies = dependable && (dependable->GetCanHaveDependencies() || dependable->GetCanHaveDependsOn());
    pcObject->setTabVisible(pcObject->indexOf(tsDescription), describable);
    pcObject->setTabVisible(pcObject->indexOf(tsDependencies), dependencies);
}

// ---------------------------------------------------------------------------------------------
// The box of objects

QString TfrmObjectEditorBase::DisplayNameOf(IKLR_BaseInterface* item) {
    // The entries of the box carry this text, so every lookup by IndexOfName has to use a name
    // made here.
    if (auto* so = Supports<IKLR_SchemaObject>(item)) return so->GetDisplayName();
    if (auto* dbo = Supports<IKLR_DatabaseObject>(item)) return dbo->GetDisplayName();
    return item ? item->GetName() : QString();
}

QString TfrmObjectEditorBase::SearchNameOf(IKLR_BaseInterface* item) { return KLR_ItemSearchName(item); }

int TfrmObjectEditorBase::IndexOfName(const QString& displayName) const {
    // Compares exactly, with case; the first of equal names wins, and -1 means none.
    for (int i = 0; i < cbObjects->count(); ++i)
        if (cbObjects->itemText(i) == displayName) return i;
    return -1;
}

void TfrmObjectEditorBase::AddItem(IKLR_BaseInterface* item) {
    if (!item) return;
    const QString name = DisplayNameOf(item);
    // Sorted: the first entry that sorts after the name
    int at = 0;
    while (at < cbObjects->count() && QString::localeAwareCompare(cbObjects->itemText(at), name) <= 0) ++at;
    // With "A" and "C" in the box, "B" passes "A", stops at "C" and goes in at 1. An equal name
    // goes in after the one already there.
    cbObjects->insertItem(at, name, QVariant::fromValue(quintptr(ImplementorOf(item))));
}

IKLR_BaseInterface* TfrmObjectEditorBase::SelectedItem() const {
    const int index = cbObjects->currentIndex();
    if (index < 0 || !m_objectList) return nullptr;
    // The stored address may be out of date, so it serves as a key for the lookup and is not
    // followed here.
    auto* object = reinterpret_cast<TObject*>(cbObjects->itemData(index).value<quintptr>());
    // Only what the list still holds
    const int at = object ? m_objectList->IndexOfObject(object) : -1;
    return at < 0 ? nullptr : m_objectList->Get(at);
}

// The editable state of the box is the mode itself: NewObjectToGUI switches it on, RestoreNameBox
// off. Making the box editable for another reason would turn choices into renames.
bool TfrmObjectEditorBase::NamingNewObject() const { return cbObjects->isEditable(); }

bool TfrmObjectEditorBase::IsNewOrChanged() const { return m_current && (m_current->IsNew() || m_current->IsChanged()); }

void TfrmObjectEditorBase::RestoreNameBox() {
    QSignalBlocker block(cbObjects);
    // The validator sits on the line edit, which setEditable(false) removes, so it is cleared
    // first.
    cbObjects->setValidator(nullptr);
    cbObjects->setEditable(false);
    cbObjects->setBackgroundRole(QPalette::Base);
    cbObjects->setPalette(QPalette());
}

// ---------------------------------------------------------------------------------------------
// The current object

void TfrmObjectEditorBase::SetCurrentObject(IKLR_BaseInterface* object) {
    // An object is accepted only while none is current, null only while the current one is new and
    // passes to the host. Any other change goes through ClearObject first, which keeps the old
    // object for freeing; overwriting the pointer would lose it.
    const bool accepted = object ? !m_current : (m_current && m_current->IsNew());
    if (!accepted) KLR_AssertFailed(UnitName(), "SetCurrentObject", QStringLiteral("Assertion failure"));
    m_current = object;
}

// Takes an object to be freed in the destructor. An implementor already in the list is skipped,
// since a second entry would free it twice.
void TfrmObjectEditorBase::Own(IKLR_BaseInterface* object) {
    TObject* implementor = ImplementorOf(object);
    if (!implementor) return;
    for (TObject* o : m_ownedObjects)
        if (o == implementor) return;
    m_ownedObjects.push_back(implementor);
}

// Detaches every page from the object but does not free it: callers may still hold the pointer, as
// aDropObjectExecute does when it passes the object to the host afterwards.
void TfrmObjectEditorBase::ClearObject() {
    if (!m_current) return;
    {
        // m_current is still set here, so an unblocked clear() would let the memo's handler write
        // an empty description into the object.
        QSignalBlocker block(memDescription);
        memDescription->clear();
    }
    if (m_ddlFrame) m_ddlFrame->SetObject(nullptr);
    if (m_editorFrame) m_editorFrame->AttachObject(nullptr);
    if (m_dependenciesFrame && DependenciesSlots().SetObject) DependenciesSlots().SetObject(m_dependenciesFrame, nullptr);
    Own(m_current);
    // Dropped through ClearObject only; the setter's rule guards every other change
    m_current = nullptr;
}

void TfrmObjectEditorBase::UpdateCaption() {
    if (m_current) SetCaption(QStringLiteral("%1 [%2]").arg(m_captionBase, m_current->GetName()));
    else SetCaption(m_captionBase + QStringLiteral(" []"));
}

void TfrmObjectEditorBase::ShowSelectedObject() {
    // While a new object is named, m_current already is that object. Otherwise the listed item is
    // copied, so edits do not touch the list before a save; the caller must have called
    // ClearObject, or SetCurrentObject refuses the copy.
    if (!NamingNewObject()) {
        if (IKLR_BaseInterface* item = SelectedItem()) {
            IKLR_BaseInterface* copy = item->Copy();
            SetCurrentObject(copy);
        }
    }
    UpdateCaption();
    if (!m_current) return;
    m_editorFrame->AttachObject(m_current);
    m_editorFrame->ObjectToGUI();
    m_editorFrame->EnableGUI();
    if (auto* d = Supports<IKLR_Describable>(m_current)) {
        QSignalBlocker block(memDescription);
        memDescription->setPlainText(d->GetDescription());
    }
}

void TfrmObjectEditorBase::SetEditing(bool on) {
    auto* dropable = m_current ? Supports<IKLR_Dropable>(m_current) : nullptr;
    // An object without IKLR_Dropable has no say in this and leaves Drop enabled; one with it can
    // forbid the drop.
    aDropObject->setEnabled(on && m_current && (!dropable || dropable->GetCanDrop()));
    aSaveObject->setEnabled(on);
    aExtractObjectDDL->setEnabled(on);
    if (on) m_editorFrame->setEnabled(true);
    else m_editorFrame->setEnabled(false);
    const bool describable = on && m_current && Supports<IKLR_Describable>(m_current);
    memDescription->setReadOnly(!describable);
    memDescription->setBackgroundRole(describable ? QPalette::Base : QPalette::Button);
}

void TfrmObjectEditorBase::NewObjectToGUI() {
    {
        // Blocked so that pcObjectChange does not run while the box and the page are not yet set
        // up for the new object.
        QSignalBlocker block(pcObject);
        pcObject->setCurrentWidget(tsObject);
    }
    // A name is generated only for an unnamed object; a copy passed on by OpenAnotherEditor keeps
    // its own.
    if (m_current->GetName().isEmpty()) m_current->SetName(GetNewObjectName(m_objectType, QString(), QString()));
    // Keeps the box's handlers out while index, mode and text change one by one. It ends before
    // ShowSelectedObject, when the box is complete.
    m_inChange = true;
    cbObjects->setCurrentIndex(-1);
    cbObjects->setEditable(true);
    cbObjects->setEditText(m_current->GetName());
    // Upper case by the registration option, else by the server's identifiers
    bool upper = false;
    QString option;
    if (auto* session = Supports<IKLR_GUIDatabaseSession>(HostSession()))
        if (KStringList* regOptions = session->GetRegistrationOptions())
            option = regOptions->Values(QStringLiteral("REGOPTION.UPPERCASEIDENTIFIERS"));
    // The option decides only when it is "1". With "0" or nothing set, the server does: upper case
    // is forced where it lacks mixed-case identifiers, and left to the user where it has them.
    if (option == QLatin1String("1")) upper = true;
    else if (IKLR_SchemaOptions* options = HostSchema()->GetSchemaOptions())
        upper = !options->SupportsGeneralFeature(feMixedCaseIdentifiers);
    if (upper) cbObjects->setValidator(new TUpperValidator(cbObjects));
    if (IKLR_SchemaOptions* options = HostSchema()->GetSchemaOptions()) {
        const int maxLength = options->GetMaxIdentifierLength(m_objectType);
        // A maximum of 0 or less sets no limit and leaves the line edit's own.
        if (maxLength > 0 && cbObjects->lineEdit()) cbObjects->lineEdit()->setMaxLength(maxLength);
    }
    m_inChange = false;
    ShowSelectedObject();
    // One new object at a time: New and the host choice stay off until the creation is saved or
    // cancelled.
    aNewObject->setEnabled(false);
    EnableHostChoice(false);
    SetEditing(true);
    m_editorFrame->FocusForNewObject();
    if (QLineEdit* edit = cbObjects->lineEdit()) {
        edit->setFocus();
        edit->setCursorPosition(int(edit->text().size()));
    }
}

// ---------------------------------------------------------------------------------------------
// Choosing and naming

void TfrmObjectEditorBase::cbObjectsChange() {
    // Called by the box's signals and directly after blocked changes. While naming, it passes the
    // typed text to the object; while choosing, it settles unsaved work and replaces the copy.
    if (NamingNewObject()) {
        if (m_current) {
            m_current->SetName(cbObjects->currentText());
            UpdateCaption();
        }
    } else {
        // Unsaved work is asked about only if the box has moved off the object: with the changed
        // object at index 0 and index 3 chosen, the question comes. A new object has no entry of
        // its own as a rule, so its -1 differs from any choice.
        if (IsNewOrChanged() && IndexOfName(DisplayNameOf(m_current)) != cbObjects->currentIndex()) {
            const int wanted = cbObjects->currentIndex();
            if (!SavePrompt(QStringLiteral("editor.") + m_keyName + QStringLiteral(".selectnew"),
                            QStringLiteral("Modifications have not been saved - save before selecting a different ") +
                                m_typeName + QLatin1Char('?'))) {
                // The choice was refused, so the box goes back to the object still open, without a
                // signal that would ask again.
                QSignalBlocker block(cbObjects);
                cbObjects->setCurrentIndex(m_current ? IndexOfName(DisplayNameOf(m_current)) : -1);
                return;
            }
            // A save of a new object refilled the box: the choice stands by its name
            QSignalBlocker block(cbObjects);
            if (wanted >= 0 && wanted < cbObjects->count()) cbObjects->setCurrentIndex(wanted);
        }
        ClearObject();
        ShowSelectedObject();
    }
    SetEditing(m_current != nullptr);
    if (m_current) {
        m_editorFrame->EnableGUI();
        ApplyPageVisibility(m_current);
    } else {
        m_editorFrame->DisableGUI();
    }
    // The DDL or dependencies page may be in front and would go on showing the previous object.
    pcObjectChange();
}

void TfrmObjectEditorBase::cbObjectsDropDown() {
    // Fetches the list again where there is none, as after ListBeforeDestroy.
    if (!m_objectList) {
        m_objectList = GetObjectList();
        FillObjects();
    }
}

// True means the caller may go on and drop the copy: either the save went through, or the user
// answered "No" and gives the changes up. Cancel, a refused check and a failed save all answer
// false, and the copy must stay.
bool TfrmObjectEditorBase::SavePrompt(const QString& key, const QString& text) {
    switch (Confirm(text, mtConfirmation, key)) {
    case mrYes:
        PagesBeforeSave();
        if (TfrmMessage::Execute(m_current) != mrOk) return false;
        return ApplyChanges();
    case mrNo:
        return true;
    default:
        return false;
    }
}

void TfrmObjectEditorBase::PagesBeforeSave() { m_editorFrame->BeforeSave(); }

int TfrmObjectEditorBase::Confirm(const QString& text, TMsgDlgType type, const QString& key) {
    return DSAIdentsMessageDlg(text, type, mbYesNoCancel, 0, key, mrYes, this);
}

// ---------------------------------------------------------------------------------------------
// New, save, drop, extract

void TfrmObjectEditorBase::aNewObjectExecute() {
    // Nothing is asked while a new object is already being named or when no entry is selected.
    if (!NamingNewObject() && cbObjects->currentIndex() >= 0 && IsNewOrChanged()) {
        if (!SavePrompt(QStringLiteral("editor.") + m_typeName + QStringLiteral(".beforenew"),
                        QStringLiteral("Modifications have not been saved - save before creating a new ") + m_typeName +
                            QLatin1Char('?')))
            return;
    }
    // Must come before SetCurrentObject below, which takes an object only while none is current.
    ClearObject();
    IKLR_BaseInterface* object = HostCreateObject();
    KLR_ASSERT(object, UnitName(), "the object factory made no object");
    SetCurrentObject(object);
    NewObjectToGUI();
}

void TfrmObjectEditorBase::aSaveObjectExecute() {
    if (!m_current) return;
    // Runs before IsChanged is asked, so that anything the page still writes into the object
    // counts for the save.
    PagesBeforeSave();
    pcObject->setCurrentWidget(tsObject);
    if (m_current->IsNew()) {
        if (TfrmMessage::Execute(m_current) != mrOk) return;
        if (Confirm(KLR_QuestionWithStatements(QStringLiteral("Create new ") + m_typeName + QLatin1Char('?'), SaveStatements()),
                    mtConfirmation, QStringLiteral("editor.") + m_keyName + QStringLiteral(".createnew")) == mrYes)
            ApplyChanges();
    } else if (!m_current->IsChanged()) {
        Prompter().ShowMessage(QStringLiteral("No modifications made."), this);
    } else {
        if (TfrmMessage::Execute(m_current) != mrOk) return;
        if (Confirm(KLR_QuestionWithStatements(QStringLiteral("Alter ") + m_typeName + QLatin1Char(' ') + m_current->GetName() +
                                                   QLatin1Char('?'),
                                               SaveStatements()),
                    mtConfirmation, QStringLiteral("editor.") + m_keyName + QStringLiteral(".alter")) == mrYes)
            ApplyChanges();
    }
}

QStringList TfrmObjectEditorBase::SaveStatements() {
    QStringList statements;
    if (!m_current) return statements;
    // The statements ApplyChanges runs, as the DDL page shows them (a password masked)
    auto* extractable = Supports<IKLR_DDLExtractable>(m_current);
    // A new object gives its full DDL, a changed one only the modifications, an unchanged one
    // nothing. ApplyChanges chooses by the same rule, so the question shows what will run.
    TDDLList* list = !extractable ? nullptr
                     : m_current->IsNew() ? extractable->ExtractDDL({})
                     : m_current->IsChanged() ? extractable->ExtractDDL({meoModified})
                                              : nullptr;
    for (int i = 0; list && i < list->Count(); ++i) {
        QString text = KLR_DDLDisplayText(list->Get(i));
        AdjustDDLText(text);
        statements << text;
    }
    if (auto* d = Supports<IKLR_Describable>(m_current)) {
        // The description statement is built from the object, so the memo's text goes in first.
        // Asking for the statements therefore already updates the object's description.
        TakeDescription(m_current);
        const QString sql = d->GetDescriptionSQL({});
        if (!sql.trimmed().isEmpty()) statements << sql;
    }
    return statements;
}

void TfrmObjectEditorBase::TakeDescription(IKLR_BaseInterface* object) {
    auto* d = Supports<IKLR_Describable>(object);
    if (!d) return;
    // Without DescriptionFollowsMemo the memo's text is set each time, spaces included. With it,
    // the text is trimmed and set only if the memo differs: "abc " against "abc" sets "abc" once
    // more.
    if (!DescriptionFollowsMemo() || memDescription->toPlainText() != d->GetDescription())
        d->SetDescription(DescriptionFollowsMemo() ? memDescription->toPlainText().trimmed() : memDescription->toPlainText());
}

namespace {

// The statement's text as one entry, so its line breaks reach the server as they are (split into
// lines, a literal spanning lines would come back with other breaks)
void SetStatementText(TKLR_Statement* statement, const QString& sql) {
    statement->GetSQL().Clear();
    statement->GetSQL().Add(sql);
}

}  // namespace

void TfrmObjectEditorBase::ExecuteList(TDDLList* list) {
    if (!list) return;
    // A failed statement puts back what the ones before it dropped
    DDLRunWithRecovery(*list, [this](const QString& text) {
        // Works on a copy, as AdjustDDLText changes the text in place. Every entry goes through
        // the one m_statement, and an exception from it ends up in ApplyChanges.
        QString sql = text;
        AdjustDDLText(sql);
        SetStatementText(m_statement.get(), sql);
        m_statement->Execute();
    });
}

void TfrmObjectEditorBase::RunDescription(IKLR_BaseInterface* object) {
    auto* d = Supports<IKLR_Describable>(object);
    if (!d) return;
    // Called after the DDL and in the same transaction, so a new object already exists when its
    // description is set.
    TakeDescription(object);
    const QString sql = d->GetDescriptionSQL({});
    // Nothing to run for a kind or a server without a description statement
    if (sql.trimmed().isEmpty()) return;
    SetStatementText(m_statement.get(), sql);
    // A statement that names the parameter gets the text as UTF-8 blob data; any other one runs as
    // it stands.
    if (sql.contains(QLatin1String("klr_idesc"))) {
        // The parameter is parsed for this statement only
        const bool check = m_statement->GetParamCheck();
        m_statement->SetParamCheck(true);
        try {
            m_statement->Prepare();
            m_statement->SetParamBlobData(QStringLiteral("klr_idesc"), d->GetDescription().toUtf8());
            m_statement->Execute();
            m_statement->Unprepare();
        } catch (...) {
            // The old setting is restored on the failing path too, because the same statement
            // object runs later DDL, where text that looks like a parameter must not be parsed
            // differently from before.
            m_statement->SetParamCheck(check);
            throw;
        }
        m_statement->SetParamCheck(check);
    } else {
        m_statement->Execute();
    }
}

void TfrmObjectEditorBase::ShowError(const std::exception& e) {
    // What the server says may quote the statement: its password literals stay hidden
    if (const auto* k = dynamic_cast<const Exception*>(&e)) {
        Exception shown(MaskPasswordLiterals(k->Message()));
        TfrmMessage::Execute(shown);
    } else {
        TfrmMessage::Execute(Exception(MaskPasswordLiterals(QString::fromLocal8Bit(e.what()))));
    }
}

bool TfrmObjectEditorBase::ApplyChanges() {
    if (!m_current) return false;
    IKLR_BaseInterface* object = m_current;
    // Read once, because the object's state can change when Loaded() is called, while the steps
    // after the commit still depend on what it was.
    const bool isNew = object->IsNew();
    TDDLList* list = nullptr;
    try {
        // Inside the try, so a failure here is shown like a server error, and before the
        // transaction starts.
        if (!isNew) BeforeAlter();
        TScreenWaitScope wait;
        m_transaction->StartTransaction();
        auto* extractable = Supports<IKLR_DDLExtractable>(object);
        if (isNew) list = extractable ? extractable->ExtractDDL({}) : nullptr;
        else if (object->IsChanged()) list = extractable ? extractable->ExtractDDL({meoModified}) : nullptr;
        ExecuteList(list);
        RunDescription(object);
        m_transaction->Commit();
    } catch (const std::exception& e) {
        try {
            // The error may have come before StartTransaction, for example from BeforeAlter, and
            // then there is nothing to roll back.
            if (m_transaction->GetInTransaction()) m_transaction->Rollback();
        } catch (...) {
            // the first error is the one to report
        }
        ShowError(e);
        return false;
    }
    // Committed: recorded, then handed to the host
    RecorderManager()->RecordStatement(Connection(), list);
    if (isNew) {
        // Stands before Loaded(), while the object still counts as new, since the setter refuses
        // null for any other.
        SetCurrentObject(nullptr);
        aNewObject->setEnabled(true);
        EnableHostChoice(true);
        {
            QSignalBlocker block(cbObjects);
            // Naming has to end before the host adds the object. The list's event then reaches
            // ListItemAdded with no current object and a box for choosing, so the new entry is
            // selected and shown as a fresh copy.
            RestoreNameBox();
            cbObjects->setCurrentIndex(-1);
        }
        m_editorFrame->AttachObject(nullptr);
        if (m_ddlFrame) m_ddlFrame->SetObject(nullptr);
        try {
            object->Loaded();
            HostAddNewObject(object);
        } catch (const std::exception& e) {
            // Created on the server, but not taken over (what it reads of itself once made, or the
            // host, failed): the window keeps it
            if (!m_objectList || m_objectList->IndexOfObject(object->GetImplementor()) < 0) Own(object);
            ShowError(e);
        }
        // If the list's event has already shown the new entry, m_current is set again and this is
        // skipped.
        if (!m_current) {
            // The host kept the object elsewhere: nothing shown until it is chosen
            SetEditing(false);
            UpdateCaption();
        }
    } else {
        object->Loaded();
        HostModifyObject(object);
    }
    // Also true when the hand-over of a new object failed above: the commit stands, and a caller
    // must not treat the object as unsaved.
    return true;
}

void TfrmObjectEditorBase::aDropObjectExecute() {
    if (!m_current) return;
    pcObject->setCurrentWidget(tsObject);
    // For a new object nothing exists on the server, so Drop means giving up its creation and runs
    // no SQL.
    if (m_current->IsNew()) {
        if (Confirm(QStringLiteral("Cancel creation of new ") + m_typeName + QLatin1Char('?'), mtConfirmation,
                    QStringLiteral("editor.") + m_keyName + QStringLiteral(".cancelnew")) != mrYes)
            return;
        ClearObject();
        SetEditing(false);
        RestoreNameBox();
        {
            QSignalBlocker block(cbObjects);
            // Falls back to the first entry, or to none in an empty box; the blocked signal is
            // made up for by cbObjectsChange below.
            cbObjects->setCurrentIndex(cbObjects->count() > 0 ? 0 : -1);
        }
        cbObjectsChange();
        aNewObject->setEnabled(true);
        EnableHostChoice(true);
        return;
    }
    if (Confirm(QStringLiteral("Drop ") + m_typeName + QStringLiteral(" \"") + m_current->GetName() + QStringLiteral("\"?"),
                mtWarning, QStringLiteral("editor.") + m_keyName + QStringLiteral(".drop")) != mrYes)
        return;
    TScreenWaitScope wait;
    auto* dropable = Supports<IKLR_Dropable>(m_current);
    m_statement->GetSQL().Clear();
    m_statement->GetSQL().Add(dropable ? dropable->GetDropSQL() : QString());
    m_transaction->StartTransaction();
    try {
        m_statement->Execute();
        m_transaction->Commit();
        KStringList lines = m_statement->GetSQL();
        RecorderManager()->RecordStatement(Connection(), lines, stDDL, true);
        IKLR_BaseInterface* dropped = m_current;
        const QString searchName = SearchNameOf(dropped);
        // The copy is released before the host removes the entry, so the list's event finds no
        // open object. It stays allocated in the owned objects, which lets HostDropObject still
        // read its name.
        ClearObject();
        HostDropObject(dropped);
        Q_UNUSED(searchName);
        SetEditing(false);
        cbObjectsChange();
    } catch (...) {
        try {
            // A failure after the commit finds no open transaction, so only the exception goes on
            // to the caller.
            if (m_transaction->GetInTransaction()) m_transaction->Rollback();
        } catch (...) {
        }
        throw;
    }
}

void TfrmObjectEditorBase::aExtractObjectDDLExecute() {
    if (!m_current) return;
    TMetadataExtractOptions options{meoScript};
    if (m_current->IsChanged()) {
        // The dialog starts with modifications only; a false answer from Ask cancels the
        // extraction.
        bool modificationsOnly = true;
        if (!TfrmExtractModified::Ask(this, modificationsOnly)) return;
        if (modificationsOnly) options.Include(meoModified);
    }
    auto* extractable = Supports<IKLR_DDLExtractable>(m_current);
    if (!extractable || !KLR_MainWindow()) return;
    TfrmEditSQL* editor = MainWindowServices().GetCurrentSQLEditor();
    if (!editor) return;
    KStringList* lines = editor->ScriptLines();
    if (!lines) return;
    // The DDL is gathered apart and then added line by line after what the SQL editor already
    // holds.
    KStringList added;
    DDLAddToStrings(extractable->ExtractDDL(options), added, true);
    for (const QString& line : added.Lines()) lines->Add(line);
}

// ---------------------------------------------------------------------------------------------
// Pages

void TfrmObjectEditorBase::pcObjectChange() {
    // The DDL and dependencies pages are filled when they come to the front, so an object can be
    // opened without working out either.
    QWidget* shown = pcObject->currentWidget();
    if (shown == tsDependencies) {
        auto* dependable = m_current ? Supports<IKLR_Dependable>(m_current) : nullptr;
        if (dependable && (dependable->GetCanHaveDependencies() || dependable->GetCanHaveDependsOn())) {
            TDependenciesSlots& frameSlots = DependenciesSlots();
            // The frame is made the first time its page is shown with an object that can have
            // dependencies, and reused for later objects.
            if (!m_dependenciesFrame && frameSlots.Create) {
                m_dependenciesFrame = frameSlots.Create(tsDependencies, HostSchema());
                if (m_dependenciesFrame) tsDependencies->layout()->addWidget(m_dependenciesFrame);
            }
            if (m_dependenciesFrame) {
                if (frameSlots.SetObject) frameSlots.SetObject(m_dependenciesFrame, m_current);
                if (frameSlots.Refresh) frameSlots.Refresh(m_dependenciesFrame);
            }
        }
    } else if (shown == tsDDL) {
        // Cleared first, so no DDL of an earlier object remains when there is no current one.
        m_ddlFrame->ClearDDL();
        if (m_current) {
            m_ddlFrame->SetObject(Supports<IKLR_DDLExtractable>(m_current));
            m_ddlFrame->RefreshDDL();
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The list's events

void TfrmObjectEditorBase::ListEvent(IKLR_ListEvent* event) {
    // Passes each event to its handler. A reload about to happen needs no action here.
    switch (event->GetEventType()) {
    case leItemAdded: ListItemAdded(event->GetSender(), event->GetItem()); break;
    case leItemRemoved: ListItemRemoved(event->GetSender(), event->GetItem()); break;
    case leItemModified: ListItemModified(event->GetSender(), event->GetItem(), event->GetNewItem()); break;
    case leBeforeDestroy: ListBeforeDestroy(event->GetSender()); break;
    case leAfterCreate: ListAfterCreate(event->GetSender()); break;
    case leItemRenamed: ListItemRenamed(event); break;
    case leBeforeItemReload: break;
    }
}

void TfrmObjectEditorBase::ListItemAdded(TKLR_InterfaceList* sender, IKLR_BaseInterface* item) {
    Q_UNUSED(sender);
    {
        QSignalBlocker block(cbObjects);
        AddItem(item);
    }
    // With nothing open, the added item is shown at once; this is how an object just created by
    // ApplyChanges returns to the window. During naming or with an object open, the box merely
    // gains an entry.
    if (!m_current && m_objectList && !NamingNewObject()) {
        {
            QSignalBlocker block(cbObjects);
            cbObjects->setCurrentIndex(IndexOfName(DisplayNameOf(item)));
        }
        cbObjectsChange();
    }
}

void TfrmObjectEditorBase::ListItemRemoved(TKLR_InterfaceList* sender, IKLR_BaseInterface* item) {
    Q_UNUSED(sender);
    const int index = IndexOfName(DisplayNameOf(item));
    if (index < 0) return;
    // If the removed entry is the one shown, its copy goes too, without a question, because the
    // listed object no longer exists.
    if (index == cbObjects->currentIndex() && !NamingNewObject()) {
        {
            QSignalBlocker block(cbObjects);
            cbObjects->removeItem(index);
            cbObjects->setCurrentIndex(-1);
        }
        ClearObject();
        cbObjectsChange();
    } else {
        // Removing an entry above the current one shifts the index, say from 3 to 2, though the
        // object stays the same. Unblocked, that would reload the object.
        QSignalBlocker block(cbObjects);
        cbObjects->removeItem(index);
    }
}

void TfrmObjectEditorBase::ListItemModified(TKLR_InterfaceList* sender, IKLR_BaseInterface* item,
                                            IKLR_BaseInterface* newItem) {
    Q_UNUSED(sender);
    // A save from this window passes m_current itself as the new item, so it is recognised by its
    // implementor and ignored. A new object has no listed state to follow.
    if (!m_current || m_current->IsNew() || ImplementorOf(m_current) == ImplementorOf(newItem)) return;
    if (DisplayNameOf(m_current) != DisplayNameOf(item)) return;
    if (!m_current->IsChanged()) {
        // A clean copy: a fresh copy of the modified object takes its place
        ClearObject();
        ShowSelectedObject();
        SetEditing(m_current != nullptr);
        pcObjectChange();
        return;
    }
    // A changed copy is not dropped without a word; the question waits until the list's
    // dispatch is over
    if (m_modifiedElsewherePending) return;
    // Several changes before the timer fires lead to one question. The zero timer runs once
    // control is back in the event loop.
    m_modifiedElsewherePending = true;
    QPointer<TfrmObjectEditorBase> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self) self->QueuedModifiedElsewhere();
    });
}

void TfrmObjectEditorBase::QueuedModifiedElsewhere() {
    m_modifiedElsewherePending = false;
    // The object may have been saved, closed or replaced since the event, so its state is checked
    // again.
    if (!m_current || m_current->IsNew() || !m_current->IsChanged()) return;
    if (!SavePrompt(QStringLiteral("editor.") + m_keyName + QStringLiteral(".selectnew"),
                    QStringLiteral("Modifications have not been saved - save before selecting a different ") + m_typeName +
                        QLatin1Char('?')))
        return;  // Cancel (or a failed save) keeps the user's copy
    if (!m_current || !m_current->IsChanged()) return;  // saved: the copy is the listed state now
    ClearObject();
    ShowSelectedObject();
    SetEditing(m_current != nullptr);
    pcObjectChange();
}

void TfrmObjectEditorBase::ListItemRenamed(IKLR_ListEvent* event) {
    // The event carries the old name as custom data, while the item already answers with the new
    // one.
    const QString oldName = event->GetCustomData();
    IKLR_BaseInterface* item = event->GetItem();
    bool reselect = false;
    if (m_current && !m_current->IsNew() && DisplayNameOf(m_current) == oldName) {
        reselect = true;
        // The copy still has the old name, so it is released, unsaved edits included, and a fresh
        // one is made below.
        ClearObject();
        QSignalBlocker block(cbObjects);
        cbObjects->setCurrentIndex(-1);
    }
    const int index = IndexOfName(oldName);
    if (index >= 0) {
        QSignalBlocker block(cbObjects);
        // Removed and inserted again rather than relabelled, to keep the box sorted: "A" renamed
        // to "Z" moves down the box.
        cbObjects->removeItem(index);
        AddItem(item);
    }
    if (reselect) {
        {
            QSignalBlocker block(cbObjects);
            cbObjects->setCurrentIndex(IndexOfName(DisplayNameOf(item)));
        }
        cbObjectsChange();
    }
}

void TfrmObjectEditorBase::ListBeforeDestroy(TKLR_InterfaceList* sender) {
    if (sender != m_objectList) return;
    // A new object being named is given up here as well; it stays owned by the window, and the
    // name box returns to choosing.
    ClearObject();
    {
        QSignalBlocker block(cbObjects);
        cbObjects->clear();
        cbObjects->setCurrentIndex(-1);
        RestoreNameBox();
    }
    aNewObject->setEnabled(true);
    EnableHostChoice(true);
    // Cleared before cbObjectsChange, so SelectedItem finds nothing and the page is switched off.
    m_objectList = nullptr;
    cbObjectsChange();
}

void TfrmObjectEditorBase::ListAfterCreate(TKLR_InterfaceList* sender) {
    // Lists of other object types are ignored. After FillObjects nothing is selected until the
    // user or a later event chooses.
    if (!sender || sender->ObjectType() != m_objectType) return;
    m_objectList = sender;
    FillObjects();
}

// ---------------------------------------------------------------------------------------------
// The editor base's contract

QString TfrmObjectEditorBase::OpenWindowText() {
    if (!m_current) return TfrmIBSEditorForm::OpenWindowText();
    return KLR_ObjectWindowText(m_current->GetName());
}

void TfrmObjectEditorBase::PrintForm() {
    if (!m_current || !ReportSlot()) return;
    // The first pair of parentheses fetches the slot, the second calls the function in it, which
    // may answer null.
    if (TKLR_Report* report = ReportSlot()()) PRINT_Object(report, HostSchema(), m_current);
}

void TfrmObjectEditorBase::OpenAnotherEditor() {
    QWidget* owner = TfrmNavigator::OwnerOf(this);
    IKLR_BaseInterface* object = m_current;
    if (object && object->IsNew()) {
        // The second window gets its own copy, still new, so no object has two windows that free it
        IKLR_BaseInterface* copy = object->Copy();
        // The copy must count as new, or the second window would look for it among the listed
        // objects.
        if (!copy->IsNew()) copy->NewStateOnly();
        try {
            TfrmObjectEditorBase* other = MakeAnother(owner, copy);
            MainWindowServices().AddMDIChild(other);
        } catch (...) {
            // No window has taken the copy when this fails, so it is freed here.
            FreeObject(copy->GetImplementor());
            throw;
        }
        return;
    }
    // For a listed object the second window makes its own copy from the entry of that name; null
    // opens it empty.
    TfrmObjectEditorBase* other = MakeAnother(owner, object);
    MainWindowServices().AddMDIChild(other);
}

QString TfrmObjectEditorBase::GetObjectName() { return m_current ? m_current->GetName() : QString(); }

bool TfrmObjectEditorBase::IsObjectModified() { return IsNewOrChanged(); }

bool TfrmObjectEditorBase::CloseQuery() {
    if (IsNewOrChanged()) {
        switch (Confirm(QStringLiteral("Modifications have not been saved - save before closing?"), mtConfirmation,
                        QStringLiteral("editor.") + m_typeName + QStringLiteral(".close"))) {
        case mrYes:
            PagesBeforeSave();
            if (TfrmMessage::Execute(m_current) != mrOk) return false;
            if (!ApplyChanges()) return false;
            break;
        // The changes are given up; the copy is freed with the window.
        case mrNo: break;
        default: return false;
        }
    }
    // Reached only when the window may close, so a cancelled close goes on listening. From here
    // on, list events no longer reach a window that is about to go.
    StopListening();
    return true;
}
