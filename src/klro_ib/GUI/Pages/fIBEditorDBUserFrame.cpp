#include "fIBEditorDBUserFrame.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLineEdit>

#include "uIBEditorPage.h"
#include "uIBSUser.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_InterfaceList.h"

TfrmIBEditorDBUserFrame::TfrmIBEditorDBUserFrame(QWidget* owner, IKLR_Schema* schema)
    : TfrmIBSEditorFrame(owner, schema) {
    setObjectName(QStringLiteral("frmIBEditorDBUserFrame"));
    auto* form = new QFormLayout(this);
    auto edit = [&](QLineEdit*& e, const char* name, const char* label, bool password) {
        e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        if (password) e->setEchoMode(QLineEdit::Password);
        e->setEnabled(false);
        form->addRow(QLatin1String(label), e);
    };
    edit(edPassword, "edPassword", "Password", true);
    edit(edPasswordConfirm, "edPasswordConfirm", "Confirm", true);
    edit(edFirstName, "edFirstName", "First Name", false);
    edit(edMiddleName, "edMiddleName", "Middle Name", false);
    edit(edLastName, "edLastName", "Last Name", false);
    cbDefaultRole = new QComboBox(this);
    cbDefaultRole->setObjectName(QStringLiteral("cbDefaultRole"));
    cbDefaultRole->setEditable(true);
    cbDefaultRole->setInsertPolicy(QComboBox::NoInsert);
    cbDefaultRole->setEnabled(false);
    form->addRow(QStringLiteral("Default Role"), cbDefaultRole);
    cbActive = new QCheckBox(QStringLiteral("Active?"), this);
    cbActive->setObjectName(QStringLiteral("cbActive"));
    cbActive->setEnabled(false);
    form->addRow(QString(), cbActive);

    Bind(edPassword, [](IKLR_IBDBUser* u, const QString& t) { u->SetPassword(t); });
    Bind(edFirstName, [](IKLR_IBDBUser* u, const QString& t) { u->SetFirstName(t); });
    Bind(edMiddleName, [](IKLR_IBDBUser* u, const QString& t) { u->SetMiddleName(t); });
    Bind(edLastName, [](IKLR_IBDBUser* u, const QString& t) { u->SetLastName(t); });
    connect(cbDefaultRole, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        if (m_user && !m_loading) m_user->SetDefaultRole(text);
    });
    connect(cbActive, &QCheckBox::clicked, this, [this](bool checked) {
        if (m_user && !m_loading) m_user->SetActive(checked);
    });
}

void TfrmIBEditorDBUserFrame::Bind(QLineEdit* edit, void (*setter)(IKLR_IBDBUser*, const QString&)) {
    connect(edit, &QLineEdit::textChanged, this, [this, setter](const QString& text) {
        if (m_user && !m_loading) setter(m_user, text);
    });
}

void TfrmIBEditorDBUserFrame::AfterCreate() {
    TfrmIBSEditorFrame::AfterCreate();
    IKLR_Schema* schema = GetSchema();
    if (!schema) return;
    TKLR_InterfaceList* roles = schema->GetRoles();
    for (int i = 0; roles && i < roles->Count(); ++i)
        if (auto* role = Supports<IKLR_SchemaObject>(roles->Get(i))) cbDefaultRole->addItem(role->GetName());
    cbDefaultRole->setCurrentIndex(-1);
}

void TfrmIBEditorDBUserFrame::AttachObject(IKLR_BaseInterface* object) {
    m_user = IBAttachAs<IKLR_IBDBUser>(object, "IKLR_IBDBUser");
    if (!m_user) {
        SetGUIEnabled(false);
        return;
    }
    if (m_user->IsNew()) m_user->SetActive(true);
}

void TfrmIBEditorDBUserFrame::ObjectToGUI() {
    if (!m_user) return;
    QScopedValueRollback<bool> loading(m_loading, true);
    edFirstName->setText(m_user->GetFirstName());
    edMiddleName->setText(m_user->GetMiddleName());
    edLastName->setText(m_user->GetLastName());
    cbDefaultRole->setCurrentText(m_user->GetDefaultRole());
    cbActive->setChecked(m_user->GetActive());
    // Both show the password (the marker for a loaded user), so an untouched confirmation matches
    edPassword->setText(m_user->GetPassword());
    edPasswordConfirm->setText(m_user->GetPassword());
}

void TfrmIBEditorDBUserFrame::BeforeSave() {
    if (edPassword->text() != edPasswordConfirm->text())
        throw Exception(QStringLiteral("Confirmed password not equal to given password."));
}

void TfrmIBEditorDBUserFrame::SetGUIEnabled(bool enabled) {
    for (QWidget* w : std::initializer_list<QWidget*>{edPassword, edPasswordConfirm, edFirstName, edMiddleName, edLastName,
                                                       cbDefaultRole, cbActive})
        w->setEnabled(enabled);
}
