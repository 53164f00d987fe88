/*
 * Builds a modal dialog with the selected objects on the left, the target and room for options on
 * the right, and the buttons below. The constructor makes and connects the controls and fills the
 * object list; FormCreate later fills the target servers. The run button and both target boxes
 * lead to RunClicked, ServerChanged and DatabaseChanged through Guarded, which turns exceptions
 * into a message box.
 */
#include "fSchemaQuickBase.h"

#include <functional>

#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"
#include "uGeneralGUI.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_DBSession.h"
#include "uKLR_Exceptions.h"
#include "uModuleManager.h"
#include "uSchemaQuickLists.h"

// `list` and `object` are used only to fill the item list at the end and are not stored here,
// while the session pointer is kept for SourceSchema.
TfrmSchemaQuickBase::TfrmSchemaQuickBase(QWidget* owner, TImageList* images, IKLR_DatabaseSession* session, TKLR_InterfaceList* list,
                                         IKLR_BaseInterface* object, const TTexts& texts)
    : TfrmIBSForm(owner), m_images(images), m_session(session), m_texts(texts) {
    setWindowTitle(texts.Caption);
    setProperty("HelpContext", texts.HelpContext);
    setModal(true);
    setMinimumWidth(604);
    auto* v = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    v->addLayout(top, 1);

    // The objects
    auto* objects = new QGroupBox(QStringLiteral("Selected objects:"), this);
    auto* ov = new QVBoxLayout(objects);
    lbItems = new QListWidget(objects);
    lbItems->setObjectName(QStringLiteral("lbItems"));
    ov->addWidget(lbItems, 1);
    auto* sel = new QHBoxLayout;
    btnSelectAll = new QToolButton(objects);
    btnSelectAll->setObjectName(QStringLiteral("btnSelectAll"));
    btnSelectAll->setText(QStringLiteral("Select All"));
    btnSelectAll->setToolTip(QStringLiteral("Select All"));
    btnSelectNone = new QToolButton(objects);
    btnSelectNone->setObjectName(QStringLiteral("btnSelectNone"));
    btnSelectNone->setText(QStringLiteral("Deselect All"));
    btnSelectNone->setToolTip(QStringLiteral("Deselect All"));
    // Both buttons share one handler, which tells them apart by the pointer passed here.
    connect(btnSelectAll, &QToolButton::clicked, this, [this] { btnSelectAllClick(btnSelectAll); });
    connect(btnSelectNone, &QToolButton::clicked, this, [this] { btnSelectAllClick(btnSelectNone); });
    sel->addWidget(btnSelectAll);
    sel->addWidget(btnSelectNone);
    sel->addStretch(1);
    ov->addLayout(sel);
    top->addWidget(objects, 1);

    // The target and the options
    auto* right = new QVBoxLayout;
    auto* target = new QGroupBox(QStringLiteral("Target database:"), this);
    m_targetBox = target;
    m_targetLayout = new QVBoxLayout(target);
    auto* serverLabel = new QLabel(QStringLiteral("Server"), target);
    cbTargetServer = new QComboBox(target);
    cbTargetServer->setObjectName(QStringLiteral("cbTargetServer"));
    serverLabel->setBuddy(cbTargetServer);
    auto* databaseLabel = new QLabel(QStringLiteral("Connection"), target);
    cbTargetDatabase = new QComboBox(target);
    cbTargetDatabase->setObjectName(QStringLiteral("cbTargetDatabase"));
    databaseLabel->setBuddy(cbTargetDatabase);
    m_targetLayout->addWidget(serverLabel);
    m_targetLayout->addWidget(cbTargetServer);
    m_targetLayout->addWidget(databaseLabel);
    m_targetLayout->addWidget(cbTargetDatabase);
    right->addWidget(target);
    pnlOptions = new QWidget(this);
    pnlOptions->setObjectName(QStringLiteral("pnlOptions"));
    // The panel gets an empty layout without margins, so controls added to it line up with the
    // target box above. m_belowOptions is likewise left empty here.
    auto* pl = new QVBoxLayout(pnlOptions);
    pl->setContentsMargins(0, 0, 0, 0);
    right->addWidget(pnlOptions, 1);
    m_belowOptions = new QVBoxLayout;
    right->addLayout(m_belowOptions);
    top->addLayout(right, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnRun = new QPushButton(texts.RunCaption, this);
    btnRun->setObjectName(texts.RunName);
    // Starts disabled, and nothing in this constructor enables it. As the default button it
    // answers the Enter key only once it is enabled.
    btnRun->setEnabled(false);
    btnRun->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    Button2 = new QPushButton(QStringLiteral("Help"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    buttons->addWidget(btnRun);
    buttons->addWidget(btnCancel);
    buttons->addWidget(Button2);
    v->addLayout(buttons);
    // An exception must not leave a slot and travel through Qt's event loop, hence the Guarded
    // wrapper here and on the two boxes below.
    connect(btnRun, &QPushButton::clicked, this, [this] { Guarded([this] { RunClicked(); }); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    // This signal also fires when code changes the current item, not just on a user's choice.
    connect(cbTargetServer, &QComboBox::currentIndexChanged, this, [this] { Guarded([this] { ServerChanged(); }); });
    connect(cbTargetDatabase, &QComboBox::currentIndexChanged, this, [this] { Guarded([this] { DatabaseChanged(); }); });
    // closing frees the dialog
    setAttribute(Qt::WA_DeleteOnClose);

    // Filled after the controls exist; the answer is kept as the object type of the selection.
    m_objectType = FillQuickItems(lbItems, images, list, object);
    resize(780, 600);
}

TfrmSchemaQuickBase::~TfrmSchemaQuickBase() = default;

// Nil when the dialog has no session, so callers must test the answer.
IKLR_Schema* TfrmSchemaQuickBase::SourceSchema() const {
    return m_session ? m_session->GetDefaultSchema() : nullptr;
}

// Filling an empty combo box makes its first item current, which would call ServerChanged in the
// middle of the fill. The blocker prevents that until the function returns, so ServerChanged has
// not run for the server first shown.
void TfrmSchemaQuickBase::FormCreate() {
    TfrmIBSForm::FormCreate();
    QSignalBlocker block(cbTargetServer);
    FillQuickTargetServers(cbTargetServer, m_images);
}

// Ticks all items for btnSelectAll; another sender unticks them.
void TfrmSchemaQuickBase::btnSelectAllClick(QObject* sender) {
    CheckQuickItems(lbItems, sender == btnSelectAll);
}

void TfrmSchemaQuickBase::Button2Click() {
    CallHelp(m_texts.HelpContext);
}

// Exception is caught first so that its QString message is shown as it is, while the text of other
// standard exceptions is decoded from the local 8-bit encoding. An exception of neither type
// passes on to the caller.
void TfrmSchemaQuickBase::Guarded(const std::function<void()>& call) {
    try {
        call();
    } catch (const Exception& e) {
        Prompter().MessageDlg(e.Message(), mtError, mbOK, this);
    } catch (const std::exception& e) {
        Prompter().MessageDlg(QString::fromLocal8Bit(e.what()), mtError, mbOK, this);
    }
}
