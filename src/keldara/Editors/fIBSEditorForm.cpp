#include "fIBSEditorForm.h"
#include "uAlgemeen.h"

#include <QtCore/QEvent>
#include <QtGui/QAction>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QVBoxLayout>

#include "KRegistry.h"
#include "uShellServices.h"
#include "fNavigator.h"
#include "tvSettings.h"
#include "uKLR_GUI.h"
#include "uGeneral.h"
#include "uMainWindowServices.h"
#include "uModuleManager.h"
#include "uSettings.h"

namespace {

std::shared_ptr<KRegistryStore> EditorRegistryStore() {
    if (ShellServices().Settings) return ShellServices().Settings->RegistryStore();
    return KRegistryStore::ForCurrentUser();
}

QString ToolbarsKeyPath(const QString& name) {
    return KLR_REGISTRY_ROOT + QLatin1Char('\\') + KLR_TOOLBARS_KEY + QLatin1Char('\\') + name;
}

}  // namespace

TfrmIBSEditorForm::TfrmIBSEditorForm(QWidget* owner)
    : TfrmIBSConnectionForm(nullptr), m_inner(new QMainWindow(this)), m_defaultActions(new TActionList) {
    m_inner->setObjectName(QStringLiteral("InnerWindow"));
    // Inside the form the inner main window is a plain child
    m_inner->setWindowFlags(Qt::Widget);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_inner);
    aCloseEditor = new QAction(QStringLiteral("Close Editor"), this);
    aCloseEditor->setObjectName(QStringLiteral("aCloseEditor"));
    m_defaultActions->Add(aCloseEditor);
    addAction(aCloseEditor);
    // Closes the window through its normal close, so a descendant's checks still run
    connect(aCloseEditor, &QAction::triggered, this, [this] { KLR_ContainerOf(this)->close(); });
    if (auto* navigator = qobject_cast<TfrmNavigator*>(owner)) navigator->InsertOwnedWindow(this);
}

TfrmIBSEditorForm::~TfrmIBSEditorForm() {
    DebugLog(QStringLiteral("TfrmIBSEditorForm.FormDestroy: inherited"));
    if (Constructed()) SaveToolbars();
    DebugLog(QStringLiteral("TfrmIBSEditorForm.FormDestroy: inherited finished"));
    DebugLog(QStringLiteral("TfrmIBSEditorForm.Destroy: frmMain.RemoveEditorForm(Self)"));
    if (m_registered) MainWindowServices().RemoveEditorForm(this);
    DebugLog(QStringLiteral("TfrmIBSEditorForm.Destroy: frmMain.RemoveEditorForm(Self) finished"));
}

QString TfrmIBSEditorForm::ToolbarsKeyName() const {
    QString name = QString::fromLatin1(metaObject()->className()).section(QLatin1String("::"), -1);
    if (name.startsWith(QLatin1String("TfrmEdit"))) name = name.mid(8);
    else if (name.startsWith(QLatin1String("Tfrm"))) name = name.mid(4);
    else if (name.startsWith(QLatin1Char('T'))) name = name.mid(1);
    return name + QStringLiteral("Editor");
}

void TfrmIBSEditorForm::FormCreate() {
    TfrmIBSConnectionForm::FormCreate();
    // Known while the window is whole: the destructor saves under it
    m_toolbarsKey = ToolbarsKeyName();
    // The window's icon is its entry's picture in the Open Windows pane
    if (TImageList* images = KLR_StdImgList()) setWindowIcon(images->Icon(GetImageNr()));
    RestoreToolbars();
    MainWindowServices().AddEditorForm(this);
    m_registered = true;
}

void TfrmIBSEditorForm::SetCaption(const QString& text) {
    TfrmIBSConnectionForm::SetCaption(text);
    if (m_registered) MainWindowServices().UpdateEditorFormCaption(this);
}

void TfrmIBSEditorForm::FormActivate() {
    if (IKLR_OpenWindowsFrame* pane = GetOpenWindowsFrame(); pane && Connection()) pane->ActivateForm(this);
    if (m_firstActivated) return;
    m_firstActivated = true;
    FirstActivate();
}

bool TfrmIBSEditorForm::event(QEvent* e) {
    switch (e->type()) {
    case QEvent::ParentChange:
        // In a sub-window the activation is the sub-window's
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            connect(sub, &QMdiSubWindow::aboutToActivate, this, &TfrmIBSEditorForm::FormActivate, Qt::UniqueConnection);
        break;
    case QEvent::WindowActivate:
        if (m_firstActivated) break;  // the base lists the activation in the pane
        FormActivate();
        return TfrmIBSForm::event(e);
    default: break;
    }
    return TfrmIBSConnectionForm::event(e);
}

void TfrmIBSEditorForm::closeEvent(QCloseEvent* event) {
    if (!CloseQuery()) {
        event->ignore();
        return;
    }
    event->accept();
    // A window without a sub-window frees itself; a sub-window frees it with itself
    if (!qobject_cast<QMdiSubWindow*>(parentWidget())) deleteLater();
}

void TfrmIBSEditorForm::SaveToolbars() {
    try {
        KRegistry reg(EditorRegistryStore());
        if (m_toolbarsKey.isEmpty() || !reg.OpenKey(ToolbarsKeyPath(m_toolbarsKey), true)) return;
        reg.WriteBinaryData(KLR_TOOLBARS_VALUE, m_inner->saveState());
        reg.CloseKey();
        reg.Flush();
    } catch (...) {
        // a layout that cannot be kept is not worth an error while a window closes
    }
}

void TfrmIBSEditorForm::RestoreToolbars() {
    try {
        KRegistry reg(EditorRegistryStore());
        if (!reg.OpenKeyReadOnly(ToolbarsKeyPath(m_toolbarsKey))) return;
        if (reg.GetDataType(KLR_TOOLBARS_VALUE) != KRegDataType::Binary) return;
        m_inner->restoreState(reg.ReadBinaryData(KLR_TOOLBARS_VALUE));
    } catch (...) {
        // a damaged layout leaves the toolbars where the window put them
    }
}

// Declared in uAlgemeen.h, with the shell's other look-ups
TfrmIBSEditorForm* FindEditorForm(TKLR_Connection* connection, int editorKind, const QString& objectName) {
    for (QMdiSubWindow* sub : MainWindowServices().SubWindows()) {
        auto* editor = qobject_cast<TfrmIBSEditorForm*>(sub->widget());
        if (editor && editor->GetEditorKind() == editorKind && editor->GetObjectName() == objectName &&
            editor->Connection() == connection)
            return editor;
    }
    return nullptr;
}
