/*
 * Edits one domain through controls that write each user change into it at once. AttachObject
 * stores the domain and sets which fields are open, and ObjectToGUI then copies the domain into
 * the controls with m_loading set so that nothing is written back. What may be edited is decided
 * by the module's access object together with whether the domain is new. SetGUIEnabled applies
 * these rules to the page as a whole, ApplyTypeRules after the user picks another type.
 */
#include "fIBFEditorDomainFrame.h"

#include <memory>

#include <QtCore/QEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QSpinBox>

#include "uGeneral.h"
#include "uIBEditorPage.h"
#include "uIBFDomain.h"
#include "uKLR_DBDatatypeStrings.h"
#include "uKLR_GUIFactory.h"
#include "uKLR_StringList.h"
#include "uSourceMemoLink.h"
#include "uSyntaxEditor.h"
#include "uTVCheckBox.h"

namespace {

// These texts serve both as list entries and as the keys SubtypeOfText compares with, so the two
// uses must stay the same string.
const QString kBinary = QStringLiteral("0 (Binairy)");
const QString kText = QStringLiteral("1 (Text)");

// The types whose length limits the text of a default. For the others SetDefaultMaxLength receives
// 0, which lifts the limit.
bool TakesTextLength(TKLR_Datatype type) { return type == dtChar || type == dtVarChar || type == dtBLOB; }

QComboBox* Combo(QWidget* parent, const char* name, bool editable) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setEditable(editable);
    // Without NoInsert, pressing Enter in the edit would add the typed text to the list.
    if (editable) box->setInsertPolicy(QComboBox::NoInsert);
    box->setEnabled(false);
    return box;
}

void AddSorted(QComboBox* box, QStringList items) {
    items.sort(Qt::CaseInsensitive);
    box->addItems(items);
}

}  // namespace

// Text that matches neither list entry passes unchanged, so a typed "5" is stored as "5" while "1
// (Text)" is stored as "1".
QString TfrmIBFEditorDomainFrame::SubtypeOfText(const QString& text) {
    if (text == kBinary) return QStringLiteral("0");
    if (text == kText) return QStringLiteral("1");
    return text;
}

TfrmIBFEditorDomainFrame::TfrmIBFEditorDomainFrame(QWidget* owner, IKLR_Schema* schema, const TIBFDomainAccess& access)
    : TfrmIBSEditorFrame(owner, schema), m_access(access) {
    auto* grid = new QGridLayout(this);
    auto label = [&](const char* text, int row, int col) { grid->addWidget(new QLabel(QLatin1String(text), this), row, col); };
    cbDataType = Combo(this, "cbDataType", false);
    cbDataType->setMaxVisibleItems(24);
    cbSubtype = Combo(this, "cbSubtype", true);
    cbSubtype->addItems({kBinary, kText});
    seLength = new QSpinBox(this);
    seLength->setObjectName(QStringLiteral("seLength"));
    seLength->setRange(0, 32767);
    seLength->setToolTip(QStringLiteral("Length or Precision"));
    seScale = new QSpinBox(this);
    seScale->setObjectName(QStringLiteral("seScale"));
    seScale->setRange(0, 18);
    edArray = new QLineEdit(this);
    edArray->setObjectName(QStringLiteral("edArray"));
    cbNotNULL = new TTVCheckBox(QStringLiteral("Not null?"), this);
    cbNotNULL->setObjectName(QStringLiteral("cbNotNULL"));
    cbDefault = Combo(this, "cbDefault", true);
    cbCharacterSet = Combo(this, "cbCharacterSet", false);
    cbCollation = Combo(this, "cbCollation", false);
    lblCheck = new QLabel(QStringLiteral(" Check constraint (without keyword 'check')"), this);
    lblCheck->setObjectName(QStringLiteral("lblCheck"));
    mwCheck = new TSyntaxMemo(this);
    mwCheck->setObjectName(QStringLiteral("mwCheck"));

    label("Datatype", 0, 0);
    grid->addWidget(cbDataType, 0, 1);
    label("subtype", 0, 2);
    grid->addWidget(cbSubtype, 0, 3);
    label("Length", 1, 0);
    grid->addWidget(seLength, 1, 1);
    label("Scale", 1, 2);
    grid->addWidget(seScale, 1, 3);
    label("Array", 2, 0);
    grid->addWidget(edArray, 2, 1);
    grid->addWidget(cbNotNULL, 2, 3);
    label("Default", 3, 0);
    grid->addWidget(cbDefault, 3, 1, 1, 3);
    label("Character set", 4, 0);
    grid->addWidget(cbCharacterSet, 4, 1);
    label("Collation", 4, 2);
    grid->addWidget(cbCollation, 4, 3);
    grid->addWidget(lblCheck, 5, 0, 1, 4);
    grid->addWidget(mwCheck, 6, 0, 1, 4);
    grid->setRowStretch(6, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    // Each handler asks this first. It is false with no domain attached and while ObjectToGUI
    // fills the controls, which keeps a shown value from being written back as a change.
    auto live = [this] { return m_domain && !m_loading; };
    connect(cbDataType, &QComboBox::activated, this, [this, live](int) {
        if (!live()) return;
        // The new type goes into the domain first, because ApplyTypeRules asks the access object
        // about the domain as it then stands.
        m_domain->SetDatatype(KLR_StringToDataType(cbDataType->currentText(), GetSchema()));
        ApplyTypeRules();
    });
    connect(cbSubtype, &QComboBox::currentTextChanged, this, [this, live](const QString& text) {
        if (live()) m_domain->SetSubtype(SubtypeOfText(text));
    });
    // The spin boxes' own edits: a spin box does not tell of a blank text
    connect(seLength->findChild<QLineEdit*>(), &QLineEdit::textChanged, this, [this, live](const QString& text) {
        if (!live()) return;
        // A blank edit counts as "0", so the domain does not receive an empty length, which
        // ObjectToGUI reads as a type without one.
        const QString length = text.trimmed().isEmpty() ? QStringLiteral("0") : text.trimmed();
        m_domain->SetLength(length);
        SetDefaultMaxLength(TakesTextLength(m_domain->GetDatatype()) ? length.toInt() + 1 : 0);
    });
    connect(seScale->findChild<QLineEdit*>(), &QLineEdit::textChanged, this, [this, live](const QString& text) {
        if (live()) m_domain->SetScale(text.trimmed().isEmpty() ? QStringLiteral("0") : text.trimmed());
    });
    connect(edArray, &QLineEdit::textChanged, this, [this, live](const QString& text) {
        if (live()) m_domain->SetArrayDefinition(text);
    });
    // The clicked signal comes from the user alone; setChecked in ObjectToGUI does not raise it.
    connect(cbNotNULL, &QCheckBox::clicked, this, [this, live](bool checked) {
        if (live() && !cbNotNULL->ReadOnly()) m_domain->SetNotNULL(checked);
    });
    connect(cbDefault, &QComboBox::currentTextChanged, this, [this, live](const QString& text) {
        if (live()) m_domain->SetDefault(text);
    });
    connect(cbCharacterSet, &QComboBox::activated, this, [this, live](int) {
        if (!live()) return;
        m_domain->SetCharacterSet(cbCharacterSet->currentText());
        // The set is read back from the domain, and the collations are refilled only if the domain
        // now holds one.
        if (!m_domain->GetCharacterSet().isEmpty()) {
            // FillCollations clears the combo, so the shown collation is remembered and looked up
            // again. If the new set lacks it, findText gives -1 and the combo shows nothing.
            const QString collation = cbCollation->currentText();
            FillCollations(m_domain->GetCharacterSet());
            cbCollation->setCurrentIndex(cbCollation->findText(collation));
        }
    });
    connect(cbCollation, &QComboBox::activated, this, [this, live](int) {
        if (live()) m_domain->SetCollation(cbCollation->currentText());
    });
    // The memo tells of changes once the event loop turns, so a text shown while loading is
    // told afterwards: only a text that differs from the domain's is written
    connect(mwCheck, &QsciScintilla::textChanged, this, &TfrmIBFEditorDomainFrame::StoreCheck);
    // The filter lets eventFilter store the check text on focus loss, without waiting for the
    // memo's delayed change signal.
    mwCheck->installEventFilter(this);
    SetGUIEnabled(false);
}

void TfrmIBFEditorDomainFrame::AfterCreate() {
    TfrmIBSEditorFrame::AfterCreate();
    IKLR_Schema* schema = GetSchema();
    if (!schema) return;
    IKLR_SchemaOptions* options = schema->GetSchemaOptions();
    QStringList types, defaults, sets;
    // The type and default lists are owned here and freed at the end of each if. The character set
    // list is a plain pointer that this page does not delete.
    if (std::unique_ptr<KStringList> list = options->GetDatatypeList({dloDomainTypes}))
        for (int i = 0; i < list->Count(); ++i) types << list->At(i);
    if (std::unique_ptr<KStringList> list = options->GetDefaultList({dfloDomainDefaults}))
        for (int i = 0; i < list->Count(); ++i) defaults << list->At(i);
    if (TKLR_InterfaceList* list = schema->GetCharactersets())
        for (int i = 0; i < list->Count(); ++i) sets << list->Get(i)->GetName();
    AddSorted(cbDataType, types);
    AddSorted(cbDefault, defaults);
    AddSorted(cbCharacterSet, sets);
    // Filling an empty combo selects its first entry, which would look like a value of the domain,
    // so the selection is taken away again.
    cbDataType->setCurrentIndex(-1);
    cbDefault->setCurrentIndex(-1);
    cbCharacterSet->setCurrentIndex(-1);
    GetEditorSettings(schema->GetSchemaType(), mwCheck);
    if (QMenu* menu = KLR_GetGUIStandardPopupMenu(0)) {
        // With this policy the memo emits the request signal in place of showing its built-in
        // menu.
        mwCheck->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(mwCheck, &QWidget::customContextMenuRequested, this,
                [this, menu](const QPoint& at) { menu->exec(mwCheck->mapToGlobal(at)); });
    }
}

QWidget* TfrmIBFEditorDomainFrame::GetSourceMemo() { return mwCheck; }

void TfrmIBFEditorDomainFrame::StoreCheck() {
    if (!m_domain || m_loading) return;
    const QString text = mwCheck->text();
    // Both the change signal and the loss of focus lead here, so the same text can arrive twice.
    // The comparison keeps the second arrival from calling the setter again.
    if (text != m_domain->GetCheckConstraint()) m_domain->SetCheckConstraint(text);
}

bool TfrmIBFEditorDomainFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == mwCheck && event->type() == QEvent::FocusOut) StoreCheck();
    // The event is passed on after the text is stored, so the memo still handles its own loss of
    // focus.
    return TfrmIBSEditorFrame::eventFilter(watched, event);
}

void TfrmIBFEditorDomainFrame::AttachObject(IKLR_BaseInterface* object) {
    // The domain is set before the fields are enabled because SetGUIEnabled reads m_domain for its
    // rules. The values shown do not change until ObjectToGUI runs.
    m_domain = m_access.Attach(object);
    SetGUIEnabled(m_domain != nullptr);
}

void TfrmIBFEditorDomainFrame::FillCollations(const QString& characterSet) {
    cbCollation->clear();
    AddSorted(cbCollation, m_access.Collations(GetSchema(), characterSet));
    // Nothing is left selected; the caller picks the collation that fits.
    cbCollation->setCurrentIndex(-1);
}

void TfrmIBFEditorDomainFrame::SetDefaultMaxLength(int length) {
    // Never below the text shown: a default such as CURRENT_USER may be longer than the domain
    QLineEdit* edit = cbDefault->lineEdit();
    if (!edit) return;
    // Setting a limit shorter than the text would cut the text off. With "CURRENT_USER" shown (12
    // characters), a length of 5 gives a limit of 12 and a length of 20 gives 20; a length of 0
    // gives 32767.
    edit->setMaxLength(length > 0 ? std::max<int>(length, int(edit->text().size())) : 32767);
}

void TfrmIBFEditorDomainFrame::ObjectToGUI() {
    if (!m_domain) return;
    // The flag returns to its earlier value on every way out, an exception included.
    QScopedValueRollback<bool> loading(m_loading, true);
    const QString length = m_domain->GetLength();
    // An empty length means the type has none, so the box is closed. The second test lets this
    // line close the box but not open one that SetGUIEnabled has closed.
    seLength->setEnabled(!length.isEmpty() && seLength->isEnabled());
    seLength->setValue(length.isEmpty() ? 0 : length.toInt());
    const QString scale = m_domain->GetScale();
    seScale->setEnabled(!scale.isEmpty() && seScale->isEnabled());
    seScale->setValue(scale.isEmpty() ? 0 : scale.toInt());
    cbNotNULL->setChecked(m_domain->GetNotNULL());
    cbDefault->setCurrentText(m_domain->GetDefaultValue());
    // A type that is not in the list gives index -1, which leaves the combo empty.
    cbDataType->setCurrentIndex(cbDataType->findText(KLR_DatatypeToString(m_domain->GetDatatype(), GetSchema(), 0)));
    mwCheck->setText(m_domain->GetCheckConstraint());
    bool ok = false;
    // An empty length fails the conversion and leaves ok false, so the default is then not limited
    // by it.
    const int number = length.toInt(&ok);
    SetDefaultMaxLength(TakesTextLength(m_domain->GetDatatype()) && ok ? number : 0);
    cbSubtype->setCurrentText(m_domain->GetDatatype() == dtBLOB ? m_domain->GetSubtype() : QString());
    cbSubtype->setEnabled(false);
    cbCharacterSet->setCurrentIndex(cbCharacterSet->findText(m_domain->GetCharacterSet()));
    // The collations depend on the character set, so they are filled before the domain's collation
    // is looked up among them.
    FillCollations(cbCharacterSet->currentText());
    cbCollation->setCurrentIndex(cbCollation->findText(m_domain->GetCollation()));
    edArray->setText(m_domain->GetArrayDefinition());
}

bool TfrmIBFEditorDomainFrame::TypeChangeAllowed() const { return m_access.TypeChangeAllowed(GetSchema(), m_domain); }

// Every test starts with d, since the page also runs this without a domain. A new domain may open
// all the fields its type has. For an existing one the character set, collation, subtype and array
// stay closed, and length, scale and type depend on TypeChangeAllowed.
void TfrmIBFEditorDomainFrame::SetGUIEnabled(bool enabled) {
    TIBFDomainMethods* d = m_domain;
    const TIBFDomainAccess& a = m_access;
    const bool isNew = d && a.IsNew(d);
    const bool sizes = d && TypeChangeAllowed();
    seLength->setEnabled(enabled && d && a.LengthEditable(d) && sizes);
    seScale->setEnabled(enabled && d && a.ScaleEditable(d) && sizes);
    cbDefault->setEnabled(enabled);
    mwCheck->setEnabled(enabled);
    cbSubtype->setEnabled(enabled && d && d->GetDatatype() == dtBLOB && isNew);
    edArray->setEnabled(enabled && d && a.ArrayEditable(d) && isNew);
    // A BLOB or array domain keeps its type even when it is new.
    cbDataType->setEnabled(d && sizes && enabled && d->GetDatatype() != dtBLOB && d->GetArrayDefinition().isEmpty());
    cbCharacterSet->setEnabled(enabled && d && a.CharacterSetPossible(d) && isNew);
    cbCollation->setEnabled(enabled && d && a.CollationPossible(d) && isNew);
    // NOT NULL is made read-only, not disabled, for an existing domain, so its value stays easy to
    // read.
    cbNotNULL->SetReadOnly(!isNew);
    cbNotNULL->setEnabled(enabled && d);
    // A combo the type has no use for is emptied. setCurrentIndex does not raise activated, so
    // this writes nothing into the domain.
    if (!d || !a.CharacterSetPossible(d)) cbCharacterSet->setCurrentIndex(-1);
    if (!d || !a.CollationPossible(d)) cbCollation->setCurrentIndex(-1);
}

// Called from the type combo's handler after live() has confirmed a domain, so d needs no null
// test here.
void TfrmIBFEditorDomainFrame::ApplyTypeRules() {
    TIBFDomainMethods* d = m_domain;
    const TIBFDomainAccess& a = m_access;
    const bool isNew = a.IsNew(d);
    seLength->setEnabled(a.LengthEditable(d));
    seScale->setEnabled(a.ScaleEditable(d));
    cbSubtype->setEnabled(d->GetDatatype() == dtBLOB);
    cbCharacterSet->setEnabled(a.CharacterSetPossible(d) && isNew);
    cbCollation->setEnabled(a.CollationPossible(d) && isNew);
    edArray->setEnabled(a.ArrayEditable(d) && isNew);
    if (!a.CharacterSetPossible(d)) cbCharacterSet->setCurrentIndex(-1);
    if (!a.CollationPossible(d)) cbCollation->setCurrentIndex(-1);
}

void TfrmIBFEditorDomainFrame::CommentSourceText() { SourceToggleComment(mwCheck); }
