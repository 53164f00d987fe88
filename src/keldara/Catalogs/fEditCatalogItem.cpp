/*
 * Fills the catalog item dialog from a record and reads the edited record back. Execute creates
 * the form, hands the record to SetValues, runs the dialog and copies Values over the caller's
 * record only after OK. Group pointers travel through the group box as integers in its item data,
 * zero standing for no group, so the groups must stay alive while the dialog is open.
 */
#include "fEditCatalogItem.h"

#include <functional>

#include <QtGui/QKeyEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"
#include "uCatalogs.h"
#include "uSyntaxEditor.h"

const QString TfrmEditCatalogItem::NewItemName = QStringLiteral("<new item>");

TfrmEditCatalogItem::TfrmEditCatalogItem(QWidget* parent) : TfrmIBSForm(parent) {
    setObjectName(QStringLiteral("frmEditCatalogItem"));
    setWindowTitle(tr("Edit SQL Catalog Item..."));
    resize(520, 380);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    edName = new QLineEdit(this);
    edName->setObjectName(QStringLiteral("edName"));
    edName->setMaxLength(64);
    form->addRow(tr("Name"), edName);
    cbGroup = new QComboBox(this);
    cbGroup->setObjectName(QStringLiteral("cbGroup"));
    cbGroup->setEditable(false);
    cbGroup->installEventFilter(this);
    form->addRow(tr("Group"), cbGroup);
    layout->addLayout(form);
    layout->addWidget(new QLabel(tr(" Item text"), this));
    memText = new TSyntaxMemo(this);
    memText->setObjectName(QStringLiteral("memText"));
    GetEditorSettings(stInterBase, memText);
    layout->addWidget(memText, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOK = new QPushButton(tr("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnOK->setEnabled(false);
    btnCancel = new QPushButton(tr("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(edName, &QLineEdit::textChanged, this, &TfrmEditCatalogItem::UpdateOK);
}

void TfrmEditCatalogItem::UpdateOK() {
    const QString name = edName->text();
    // Only the blank test trims: "   " is refused, while " a " is accepted and comes back from
    // Values with its spaces.
    btnOK->setEnabled(name != NewItemName && !name.trimmed().isEmpty());
}

bool TfrmEditCatalogItem::eventFilter(QObject* watched, QEvent* event) {
    if (watched == cbGroup && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        // Index -1 leaves the box without current data, which Values turns into a null group.
        // Returning true keeps the key from the combo box.
        cbGroup->setCurrentIndex(-1);
        return true;
    }
    return TfrmIBSForm::eventFilter(watched, event);
}

void TfrmEditCatalogItem::SetValues(TCatalog* catalog, const TCatalogItemValues& values) {
    cbGroup->clear();
    QString none = LanguageText(QStringLiteral("text.general.selection.none"));
    if (none.isEmpty()) none = tr("(none)");
    cbGroup->addItem(none, QVariant::fromValue<quintptr>(0));
    // A std::function because the lambda calls itself for nested groups. Entries that are not
    // groups are skipped; a group at depth 2 gets 8 leading spaces.
    std::function<void(TCatalogItem*, int)> add = [&](TCatalogItem* entry, int depth) {
        auto* group = dynamic_cast<TCatalogGroupItem*>(entry);
        if (!group) return;
        cbGroup->addItem(QString(depth * 4, QLatin1Char(' ')) + group->Name(), QVariant::fromValue(reinterpret_cast<quintptr>(group)));
        for (TCatalogItem* member : group->Items) add(member, depth + 1);
    };
    if (catalog)
        for (int i = 0; i < catalog->GetTreeItemCount(); ++i) add(catalog->GetTreeItem(i), 0);
    // The lookup value must be wrapped as the same integer type as the stored data. A group that
    // is not in this catalog gives -1 and falls back to entry 0, no group.
    const int index = values.Group ? cbGroup->findData(QVariant::fromValue(reinterpret_cast<quintptr>(values.Group))) : 0;
    cbGroup->setCurrentIndex(index < 0 ? 0 : index);
    edName->setText(values.Name);
    memText->setText(values.Lines.join(QLatin1Char('\n')));
    // Called directly because setText emits textChanged only when the text really changes, which
    // an empty name in a fresh dialog does not do.
    UpdateOK();
}

TCatalogItemValues TfrmEditCatalogItem::Values() const {
    TCatalogItemValues v;
    v.Name = edName->text();
    v.Group = cbGroup->currentIndex() < 0 ? nullptr : reinterpret_cast<TCatalogGroupItem*>(cbGroup->currentData().value<quintptr>());
    QString text = memText->text();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    v.Lines = text.split(QLatin1Char('\n'));
    // Drops the one empty entry a final line break leaves: "a\nb\n" splits into "a", "b", "" and
    // yields two lines. Empty text yields an empty list, not one blank line.
    if (!v.Lines.isEmpty() && v.Lines.last().isEmpty()) v.Lines.removeLast();
    return v;
}

bool TfrmEditCatalogItem::Execute(QWidget* parent, const QString& caption, TCatalog* catalog, TCatalogItemValues& values) {
    KModalDialog<TfrmEditCatalogItem> dialog(KLR_CreateForm<TfrmEditCatalogItem>(parent));
    dialog->setWindowTitle(caption);
    dialog->SetValues(catalog, values);
    // On any result but OK, or when the dialog is gone after the run, the caller's values stay
    // untouched.
    if (Prompter().ExecDialog(*dialog) != mrOk || !dialog) return false;
    values = dialog->Values();
    return true;
}
