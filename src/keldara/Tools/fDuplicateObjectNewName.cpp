#include "fDuplicateObjectNewName.h"

#include <QtGui/QValidator>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"
#include "uAlgemeen.h"
#include "uDuplicateObjects.h"
#include "uGeneralGUI.h"
#include "uKLR_DB.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_InterfaceList.h"
#include "uObjectTemplates.h"
#include "uRenameObjects.h"

namespace {

constexpr int kHelpContext = 6080;

class TDuplicateUpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        input = input.toUpper();
        return Acceptable;
    }
};

}  // namespace

TfrmDuplicateObjectNewName::TfrmDuplicateObjectNewName(QWidget* parent) : TfrmIBSNew(parent) {
    setObjectName(QStringLiteral("frmDuplicateObjectNewName"));
    setWindowTitle(QStringLiteral("Duplicate Object"));
    lblTitle->setText(QStringLiteral("Duplicate Object"));
    lblSubTitle->setText(QStringLiteral("Enter a new name for this object"));
    edObjectName = new QLineEdit(pnlBody);
    edObjectName->setObjectName(QStringLiteral("edObjectName"));
    edObjectName->setReadOnly(true);
    QPalette pal = edObjectName->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::Button));
    edObjectName->setPalette(pal);
    cbNewSchema = new QComboBox(pnlBody);
    cbNewSchema->setObjectName(QStringLiteral("cbNewSchema"));
    edNewName = new QLineEdit(pnlBody);
    edNewName->setObjectName(QStringLiteral("edNewName"));
    cbEditBeforeSaving = new QCheckBox(QStringLiteral("Edit object before saving"), pnlBody);
    cbEditBeforeSaving->setObjectName(QStringLiteral("cbEditBeforeSaving"));
    cbEditBeforeSaving->setChecked(true);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Object"), edObjectName);
    form->addRow(QStringLiteral("New Schema"), cbNewSchema);
    form->addRow(QStringLiteral("New Name"), edNewName);
    auto* body = new QVBoxLayout(pnlBody);
    body->addLayout(form);
    body->addWidget(cbEditBeforeSaving);
    body->addStretch(1);
    btnOK->setEnabled(false);
    connect(edNewName, &QLineEdit::textChanged, this, &TfrmDuplicateObjectNewName::UpdateOK);
    connect(cbNewSchema, &QComboBox::currentIndexChanged, this, &TfrmDuplicateObjectNewName::UpdateOK);
    connect(btnHelp, &QPushButton::clicked, this, [] { CallHelp(kHelpContext); });
    setProperty("HelpContext", kHelpContext);
    setMinimumWidth(420);
    resize(440, 240);
    // Centred on the screen by the window manager; the position is not remembered
    setProperty("StorePosition", false);
    edNewName->setFocus();
}

void TfrmDuplicateObjectNewName::SetNameRules(bool upperCase, int maxLength) {
    if (upperCase) edNewName->setValidator(new TDuplicateUpperCaseValidator(edNewName));
    if (maxLength > 0) edNewName->setMaxLength(maxLength);
}

void TfrmDuplicateObjectNewName::Prepare(const QString& objectName, IKLR_SchemaObject* object, bool editBeforeSaving,
                                         const QString& schemaName) {
    m_object = object;
    IKLR_Schema* schema = object ? object->GetSchema() : nullptr;
    IKLR_SchemaOptions* options = schema ? schema->GetSchemaOptions() : nullptr;
    SetNameRules(RenameNameUpperCase(object), options && object ? options->GetMaxIdentifierLength(object->GetObjectType()) : 0);
    m_objectSchemaName = schema ? schema->GetName() : QString();
    // 1.
    {
        const QSignalBlocker block(cbNewSchema);
        cbNewSchema->clear();
        IKLR_DatabaseSession* session = schema ? schema->GetSession() : nullptr;
        TKLR_InterfaceList* schemas = session ? session->GetSchemas() : nullptr;
        for (int i = 0; schemas && i < schemas->Count(); ++i)
            if (auto* s = Supports<IKLR_Schema>(schemas->Get(i))) cbNewSchema->addItem(s->GetName());
        if (cbNewSchema->count() == 0 && schema) cbNewSchema->addItem(schema->GetName());
        const int at = cbNewSchema->findText(schemaName.isEmpty() ? m_objectSchemaName : schemaName, Qt::MatchExactly | Qt::MatchCaseSensitive);
        cbNewSchema->setCurrentIndex(at >= 0 ? at : cbNewSchema->findText(m_objectSchemaName, Qt::MatchExactly | Qt::MatchCaseSensitive));
    }
    cbNewSchema->setEnabled(options && options->SupportsGeneralFeature(feMultipleSchemas));
    // 2.
    cbEditBeforeSaving->setChecked(editBeforeSaving);
    edObjectName->setText(objectName);
    // 3.
    {
        const QSignalBlocker block(edNewName);
        edNewName->setText(fDuplicateObjectNewName::ProposedName(object));
    }
    UpdateOK();
}

void TfrmDuplicateObjectNewName::UpdateOK() {
    const QString typed = edNewName->text();
    const bool otherName = typed != edObjectName->text();
    const bool otherSchema = cbNewSchema->currentText() != m_objectSchemaName;
    btnOK->setEnabled(!typed.trimmed().isEmpty() && (otherName || otherSchema));
}

QString fDuplicateObjectNewName::ProposedName(IKLR_SchemaObject* object) {
    if (!object) return QString();
    try {
        IKLR_Schema* schema = object->GetSchema();
        if (auto* trigger = Supports<IKLR_Trigger>(object))
            return KLR_UndelimitedName(schema, GetNewTrigger(schema, trigger->GetRelationName()));
        return KLR_UndelimitedName(schema, ::GetNewObjectName(object->GetObjectType(), QString(), QString()));
    } catch (...) {
        // a proposal that cannot be made leaves the box empty
        return QString();
    }
}

QString fDuplicateObjectNewName::GetNewObjectName(const QString& objectName, IKLR_SchemaObject* object, bool& editBeforeSaving,
                                                  QString& schemaName) {
    KModalDialog<TfrmDuplicateObjectNewName> dialog(KLR_CreateForm<TfrmDuplicateObjectNewName>(nullptr));
    dialog->Prepare(objectName, object, editBeforeSaving, schemaName);
    const int result = Prompter().ExecDialog(*dialog);
    if (!dialog) return QString();
    editBeforeSaving = dialog->cbEditBeforeSaving->isChecked();
    schemaName = dialog->cbNewSchema->currentText();
    return result == mrOk ? dialog->edNewName->text() : QString();
}
