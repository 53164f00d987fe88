/*
 * Copies a user-defined type's properties between an IKLR_Domain and a column of input boxes. The
 * constructor builds the boxes and ties each to a setter, AfterCreate fills the lists from the
 * schema, AttachObject picks the domain the setters write to, and ObjectToGUI shows its values.
 * The handlers write only while a domain is attached and m_loading is false, so values put in by
 * code do not come back as edits. m_enabled keeps the state last asked for, which lets
 * ApplyTypeRules work out the length and scale boxes again whenever the type changes.
 */
#include "fMSQLEditorDomainFrame.h"

#include <memory>

#include <QtCore/QScopedValueRollback>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QSpinBox>

#include "uEditorPageAttach.h"
#include "uKLR_DBDatatypeStrings.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_StringList.h"
#include "uMSQLOwnerBox.h"
#include "uMSSQLColumn.h"
#include "uTVCheckBox.h"

namespace klrms {

namespace {

constexpr char kMaxLength[] = "max";

// The qualified names of every object of the kind in the schema's session, "[none]" first
void FillBindable(QComboBox* box, IKLR_Schema* schema, TKLR_ObjectType kind) {
    // "[none]" goes in before the session is looked up, so entry 0 exists even without a schema or
    // session. SelectBound and BoundName both rely on that position.
    box->clear();
    box->addItem(QLatin1String(TfrmMSQLEditorDomainFrame::NoneEntry));
    IKLR_DatabaseSession* session = schema ? schema->GetSession() : nullptr;
    if (!session) return;
    IInterfaceList all = session->GetAllObjects(kind);
    for (int i = 0; all && i < all->Count(); ++i)
        if (auto* object = Supports<IKLR_SchemaObject>(all->Get(i))) box->addItem(object->GetQualifiedName());
}

// A name that is not in the list makes findText return -1, which leaves the box without a
// selection instead of showing another object's name.
void SelectBound(QComboBox* box, const QString& name) { box->setCurrentIndex(name.isEmpty() ? 0 : box->findText(name)); }

// Index 0 ("[none]") and index -1 (no selection) both give an empty name, so the text "[none]"
// itself never reaches the domain.
QString BoundName(QComboBox* box) { return box->currentIndex() <= 0 ? QString() : box->currentText(); }

}  // namespace

TfrmMSQLEditorDomainFrame::TfrmMSQLEditorDomainFrame(QWidget* owner, IKLR_Schema* schema) : TfrmIBSEditorFrame(owner, schema) {
    setObjectName(QStringLiteral("frmMSQLEditorDomainFrame"));
    OwnerBox = new TMSQLOwnerBox(this, {}, [this](const QString& owner) {
        if (m_domain && !m_loading) m_domain->SetOwnerName(owner);
    });
    cbDataType = MSQLDropDownList(this, "cbDataType");
    seLength = new QSpinBox(this);
    seLength->setObjectName(QStringLiteral("seLength"));
    seLength->setRange(1, 32767);
    seLength->setValue(1);
    seLength->setToolTip(QStringLiteral("Length or Precision"));
    seLength->setEnabled(false);
    seLength->setMinimumWidth(90);
    seScale = new QSpinBox(this);
    seScale->setObjectName(QStringLiteral("seScale"));
    seScale->setRange(0, 18);
    seScale->setEnabled(false);
    seScale->setMinimumWidth(90);
    cbNotNULL = new TTVCheckBox(QStringLiteral("Not null?"), this);
    cbNotNULL->setObjectName(QStringLiteral("cbNotNULL"));
    cbNotNULL->setLayoutDirection(Qt::RightToLeft);
    cbDefault = MSQLDropDownList(this, "cbDefault");
    cbRule = MSQLDropDownList(this, "cbRule");

    auto* grid = new QGridLayout(this);
    auto row = [&](int r, const char* text, QWidget* field) {
        auto* label = new QLabel(QLatin1String(text), this);
        label->setBuddy(field);
        grid->addWidget(label, r, 0);
        grid->addWidget(field, r, 1);
    };
    grid->addWidget(OwnerBox->pnlOwnerBox, 0, 0, 1, 3);
    row(1, "Datatype", cbDataType);
    row(2, "Length", seLength);
    row(3, "Scale", seScale);
    grid->addWidget(cbNotNULL, 4, 0, 1, 2, Qt::AlignLeft);
    row(5, "Default", cbDefault);
    row(6, "Rule", cbRule);
    // The empty column 2 and the empty row 7 take all spare space, which keeps the boxes packed at
    // the top left.
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(7, 1);

    // Captures only the page pointer, so each handler that copies it sees the domain and loading
    // flag of the moment its signal arrives, not those of construction time.
    auto live = [this] { return m_domain && !m_loading; };
    // activated is sent for a choice by the user and not for setCurrentIndex, so selecting the
    // type in ObjectToGUI does not run this. The new type must be in the domain before
    // ApplyTypeRules, which reads it from there.
    connect(cbDataType, &QComboBox::activated, this, [this, live](int) {
        if (!live()) return;
        m_domain->SetDatatype(KLR_StringToDataType(cbDataType->currentText(), GetSchema()));
        ApplyTypeRules();
    });
    // The spin boxes' texts, typed or stepped; a box emptied (which the spin box does not tell
    // of) is 0
    auto number = [this, live](QSpinBox* box, void (IKLR_Domain::*set)(const QString&)) {
        // A disabled box can hold 0 under the text "max", so its text must not overwrite the
        // domain's value. For an enabled box " 25 " is written as "25" and a blank text as "0".
        auto write = [this, live, box, set](const QString& text) {
            if (live() && box->isEnabled()) (m_domain->*set)(text.trimmed().isEmpty() ? QStringLiteral("0") : text.trimmed());
        };
        connect(box, &QSpinBox::textChanged, this, write);
        // The line edit inside the spin box passes on blank text only; every other edit is left to
        // the spin box's own signal above.
        connect(box->findChild<QLineEdit*>(), &QLineEdit::textChanged, this, [write](const QString& text) {
            if (text.trimmed().isEmpty()) write(text);
        });
    };
    number(seLength, &IKLR_Domain::SetLength);
    number(seScale, &IKLR_Domain::SetScale);
    // clicked, unlike toggled, is not sent by setChecked, so showing a domain does not write NOT
    // NULL. The read-only test is needed because the box stays enabled for a stored type.
    connect(cbNotNULL, &QCheckBox::clicked, this, [this, live](bool checked) {
        if (live() && !cbNotNULL->ReadOnly()) m_domain->SetNotNULL(checked);
    });
    connect(cbDefault, &QComboBox::activated, this, [this, live](int) {
        if (live()) m_domain->SetDefault(BoundName(cbDefault));
    });
    connect(cbRule, &QComboBox::activated, this, [this, live](int) {
        if (live()) m_domain->SetCheckConstraint(BoundName(cbRule));
    });
}

void TfrmMSQLEditorDomainFrame::AfterCreate() {
    TfrmIBSEditorFrame::AfterCreate();
    IKLR_Schema* schema = GetSchema();
    OwnerBox->Fill(schema, [schema] { return MSQLPossibleOwnerNames(schema); });
    if (!schema) return;
    QStringList types;
    // The list is owned here and freed at the end of the if statement, so its lines are copied
    // into types first.
    if (std::unique_ptr<KStringList> list = schema->GetSchemaOptions()->GetDatatypeList({dloColumnTypes})) types = list->Lines();
    types.sort(Qt::CaseInsensitive);
    cbDataType->addItems(types);
    // Filling an empty combo box selects its first item; -1 undoes that, so no type appears chosen
    // before a domain is shown.
    cbDataType->setCurrentIndex(-1);
    FillBindable(cbDefault, schema, otDefault);
    FillBindable(cbRule, schema, otRule);
}

void TfrmMSQLEditorDomainFrame::AttachObject(IKLR_BaseInterface* object) {
    m_domain = KLR_AttachAs<IKLR_Domain>(object, "IKLR_Domain");
    if (m_domain && m_domain->IsNew()) {
        OwnerBox->SelectForNew();
        // The length goes into the domain itself, because the box's own starting value of 1 is
        // never sent to it.
        m_domain->SetLength(QStringLiteral("1"));
    }
    SetGUIEnabled(m_domain != nullptr);
}

// A number as a whole number, or as "max"; without one 0, shown as such below the minimum
void TfrmMSQLEditorDomainFrame::ShowNumber(QSpinBox* box, const QString& value, int minimum) {
    bool ok = false;
    const int number = value.toInt(&ok);
    if (ok && number >= minimum) {
        // The special text must go first: the spin box shows it whenever the value equals the
        // minimum, so a length of 1 would otherwise still read "max" from the type shown before.
        box->setSpecialValueText(QString());
        box->setMinimum(minimum);
        box->setValue(number);
        return;
    }
    // With minimum 1, both "max" and "0" end here: the box drops to 0, its new minimum, and so
    // displays the special text, "max" for the first and "0" for the second.
    box->setMinimum(0);
    box->setSpecialValueText(value == QLatin1String(kMaxLength) ? QString::fromLatin1(kMaxLength) : QStringLiteral("0"));
    box->setValue(0);
}

void TfrmMSQLEditorDomainFrame::ObjectToGUI() {
    if (!m_domain) return;
    QScopedValueRollback<bool> loading(m_loading, true);
    ShowNumber(seLength, m_domain->GetLength(), 1);
    ShowNumber(seScale, m_domain->GetScale(), 0);
    cbNotNULL->setChecked(m_domain->GetNotNULL());
    cbDataType->setCurrentIndex(cbDataType->findText(KLR_DatatypeToString(m_domain->GetDatatype(), GetSchema(), 0)));
    SelectBound(cbDefault, m_domain->GetDefault());
    SelectBound(cbRule, m_domain->GetCheckConstraint());
    OwnerBox->Show(m_domain->GetOwnerName(), m_domain->IsNew());
    // Runs again with the state last asked for, since which boxes are open depends on the type
    // just shown and on whether it is new.
    SetGUIEnabled(m_enabled);
}

void TfrmMSQLEditorDomainFrame::ApplyTypeRules() {
    const bool isNew = m_enabled && m_domain && m_domain->IsNew();
    const TKLR_Datatype type = m_domain ? m_domain->GetDatatype() : dtUnknown;
    // No type chosen yet: nothing is ruled out
    const bool chosen = type != dtUnknown;
    const bool length = isNew && (!chosen || SupportsLength(type));
    const bool scale = isNew && (!chosen || SupportsScale(type));
    // ObjectToGUI reaches this through SetGUIEnabled with the flag already set; the rollback
    // restores that earlier value rather than clearing it.
    QScopedValueRollback<bool> loading(m_loading, true);
    // Undoes the lowered minimum that ShowNumber leaves behind, so that 0 cannot be entered for a
    // type with a length. A box showing "max" is left alone, as raising its minimum would lose
    // that text.
    if (length && seLength->minimum() == 0 && seLength->specialValueText() != QLatin1String(kMaxLength)) {
        seLength->setSpecialValueText(QString());
        seLength->setMinimum(1);
    }
    seLength->setEnabled(length);
    seScale->setEnabled(scale);
}

void TfrmMSQLEditorDomainFrame::SetGUIEnabled(bool enabled) {
    // Must be stored before ApplyTypeRules is called, which reads it.
    m_enabled = enabled;
    const bool isNew = m_domain && m_domain->IsNew();
    cbDataType->setEnabled(enabled && isNew);
    ApplyTypeRules();
    cbNotNULL->SetReadOnly(m_domain && !isNew && enabled);
    cbNotNULL->setEnabled(enabled);
    cbDefault->setEnabled(enabled);
    cbRule->setEnabled(enabled);
    OwnerBox->SetEnabled(enabled, isNew);
}

}  // namespace klrms
