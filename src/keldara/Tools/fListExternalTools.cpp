#include "fListExternalTools.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"
#include "fExternalToolDetails.h"
#include "uExternalTools.h"
#include "uGeneralGUI.h"
#include "uKLR_Exceptions.h"

TfrmListExternalTools::TfrmListExternalTools(QWidget* parent) : TfrmIBSForm(parent) {
    setObjectName(QStringLiteral("frmListExternalTools"));
    setWindowTitle(tr("Tool Options"));
    setProperty("HelpContext", kHelpContext);

    auto* label = new QLabel(tr("Tools"), this);
    lbTools = new QListWidget(this);
    lbTools->setObjectName(QStringLiteral("lbTools"));
    label->setBuddy(lbTools);
    auto make = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    btnAdd = make("btnAdd", tr("Add"));
    btnDelete = make("btnDelete", tr("Delete"));
    btnEdit = make("btnEdit", tr("Edit"));
    btnHelp = make("btnHelp", tr("Help"));
    btnClose = make("btnClose", tr("Close"));
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(btnAdd);
    buttons->addWidget(btnDelete);
    buttons->addWidget(btnEdit);
    buttons->addStretch(1);
    buttons->addWidget(btnHelp);
    buttons->addWidget(btnClose);
    auto* list = new QVBoxLayout;
    list->addWidget(label);
    list->addWidget(lbTools, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(list, 1);
    layout->addLayout(buttons);
    resize(360, 240);

    TExternalToolsManager* manager = TExternalToolsManager::Instance();
    for (int i = 0; i < manager->GetCount(); ++i) AddEntry(manager->GetTool(i));
    if (lbTools->count() > 0) lbTools->setCurrentRow(0);
    UpdateButtons();

    connect(lbTools, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
    connect(lbTools, &QListWidget::itemDoubleClicked, this, [this] { EditClick(); });
    connect(btnAdd, &QPushButton::clicked, this, &TfrmListExternalTools::AddClick);
    connect(btnEdit, &QPushButton::clicked, this, &TfrmListExternalTools::EditClick);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmListExternalTools::DeleteClick);
    connect(btnHelp, &QPushButton::clicked, this, [] { CallHelp(kHelpContext); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrmListExternalTools::Execute(QWidget* parent) {
    KModalDialog<TfrmListExternalTools> dialog(KLR_CreateForm<TfrmListExternalTools>(parent));
    Prompter().ExecDialog(*dialog);
}

void TfrmListExternalTools::AddEntry(TExternalTool* tool) {
    auto* item = new QListWidgetItem(tool->Caption, lbTools);
    item->setData(Qt::UserRole, QVariant::fromValue<void*>(tool));
}

TExternalTool* TfrmListExternalTools::SelectedTool() const {
    QListWidgetItem* item = lbTools->currentItem();
    return item ? static_cast<TExternalTool*>(item->data(Qt::UserRole).value<void*>()) : nullptr;
}

void TfrmListExternalTools::UpdateButtons() {
    const bool selected = SelectedTool() != nullptr;
    btnEdit->setEnabled(selected);
    btnDelete->setEnabled(selected);
}

void TfrmListExternalTools::AddClick() {
    TExternalToolFields fields;
    if (!TfrmExternalToolDetails::Execute(this, fields)) return;
    TExternalToolsManager* manager = TExternalToolsManager::Instance();
    std::unique_ptr<TExternalTool> tool = manager->NewTool();
    tool->Caption = fields.Caption;
    tool->Application = fields.Application;
    tool->WorkingDir = fields.WorkingDir;
    tool->CommandLine = fields.Parameters;
    try {
        TExternalTool* added = manager->AddTool(std::move(tool));
        AddEntry(added);
        lbTools->setCurrentRow(lbTools->count() - 1);
    } catch (const Exception& e) {
        Prompter().MessageDlg(e.Message(), mtError, mbOK, this);
    }
}

void TfrmListExternalTools::EditClick() {
    TExternalTool* tool = SelectedTool();
    if (!tool) return;
    TExternalToolFields fields{tool->Caption, tool->Application, tool->WorkingDir, tool->CommandLine};
    if (!TfrmExternalToolDetails::Execute(this, fields)) return;
    const TExternalTool before = *tool;
    tool->Caption = fields.Caption;
    tool->Application = fields.Application;
    tool->WorkingDir = fields.WorkingDir;
    tool->CommandLine = fields.Parameters;
    try {
        TExternalToolsManager::Instance()->SaveTool(tool);
        lbTools->currentItem()->setText(tool->Caption);
    } catch (const Exception& e) {
        // Nothing was written: the record stays as the file has it
        *tool = before;
        Prompter().MessageDlg(e.Message(), mtError, mbOK, this);
    }
}

void TfrmListExternalTools::DeleteClick() {
    TExternalTool* tool = SelectedTool();
    if (!tool) return;
    const QString question = tr("Are you sure you want to delete tool \"%1\" from the list?").arg(tool->Caption);
    if (Prompter().MessageDlg(question, mtConfirmation, mbYesNoCancel, this) != mrYes) return;
    try {
        delete lbTools->takeItem(lbTools->currentRow());
        TExternalToolsManager::Instance()->DeleteTool(tool);
    } catch (const Exception& e) {
        Prompter().MessageDlg(e.Message(), mtError, mbOK, this);
    }
    UpdateButtons();
}
