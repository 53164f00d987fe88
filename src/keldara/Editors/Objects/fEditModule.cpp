/*
 * Extends the generic schema-object editor with a syntax check whose messages stay linked to the
 * source text. The constructor builds the action and the message tree, and FormCreate moves the
 * page into the splitter above them. aSyntaxCheckExecute keeps the checker in m_syntaxChecker and
 * adds one tree row per message in the same order, so ShowMessageAt can use a row number as the
 * message index. Sorting or filtering the tree would break that link.
 */
#include "fEditModule.h"

#include <memory>

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <Qsci/qsciscintilla.h>

#include "fIBSEditorFrame.h"
#include "uDSAMessage.h"
#include "uGeneralGUI.h"
#include "uKLR_GUI.h"
#include "uModuleManager.h"
#include "uKLR_GUIFactoryIDs.h"
#include "uObjectEditorAdditions.h"
#include "uObjectTemplates.h"

TfrmEditModule::TfrmEditModule(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList, IKLR_SchemaObject* object)
    : TfrmIBSSchemaObjectEditorForm(owner, schema, schemaList, otStoredModule, object) {
    setProperty("HelpContext", 3058);
    aComment = KLR_AddCommentAction(this, QStringLiteral("Comment Selected Block or Line"), true);
    aComment->setShortcut(QKeySequence(QStringLiteral("Shift+Ctrl+C")));
    tbButtons->addSeparator();
    aSyntaxCheck = new QAction(QStringLiteral("Syntax Check"), this);
    aSyntaxCheck->setObjectName(QStringLiteral("aSyntaxCheck"));
    aSyntaxCheck->setToolTip(QStringLiteral("Syntax Check"));
    if (TImageList* images = KLR_StdImgList()) aSyntaxCheck->setIcon(images->Icon(178));
    aSyntaxCheck->setEnabled(false);
    tbButtons->addAction(aSyntaxCheck);
    aDefaultActions()->Add(aSyntaxCheck);
    addAction(aSyntaxCheck);
    connect(aSyntaxCheck, &QAction::triggered, this, [this] { aSyntaxCheckExecute(); });

    splitMessages = new QSplitter(Qt::Vertical, tsObject);
    splitMessages->setObjectName(QStringLiteral("splitMessages"));
    pnlMessages = new QWidget(splitMessages);
    pnlMessages->setObjectName(QStringLiteral("pnlMessages"));
    auto* layout = new QVBoxLayout(pnlMessages);
    layout->setContentsMargins(0, 0, 0, 0);
    tvMessages = new QTreeWidget(pnlMessages);
    tvMessages->setObjectName(QStringLiteral("tvMessages"));
    tvMessages->setColumnCount(3);
    tvMessages->setHeaderLabels({QString(), QStringLiteral("Line"), QStringLiteral("Message")});
    tvMessages->setRootIsDecorated(false);
    tvMessages->setSelectionBehavior(QAbstractItemView::SelectRows);
    tvMessages->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    tvMessages->setColumnWidth(0, 20);
    tvMessages->setColumnWidth(1, 40);
    tvMessages->header()->setMinimumSectionSize(20);
    tvMessages->header()->setStretchLastSection(true);
    layout->addWidget(tvMessages);
    // The item can be null, as when clear() empties the tree, so the test keeps the start of a new
    // check from looking up a row.
    connect(tvMessages, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item) ShowMessageAt(tvMessages->indexOfTopLevelItem(item));
    });
    // Double-clicking the row that is already current raises no currentItemChanged, so this second
    // connection brings the user back to its line.
    connect(tvMessages, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { ShowMessageAt(tvMessages->indexOfTopLevelItem(item)); });
}

TfrmEditModule::~TfrmEditModule() = default;

TfrmEditModule* TfrmEditModule::Create(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList,
                                       IKLR_SchemaObject* object) {
    return KLR_CreateForm<TfrmEditModule>(owner, schema, schemaList, object);
}

TfrmEditModule* TfrmEditModule::CreateNew(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList) {
    std::unique_ptr<TfrmEditModule> editor(Create(owner, schema, schemaList, nullptr));
    editor->aNewObjectExecute();
    return editor.release();
}

int TfrmEditModule::GetFrameID() { return GUIEditorPage::Package; }

void TfrmEditModule::FormCreate() {
    TfrmIBSSchemaObjectEditorForm::FormCreate();
    // The page above the messages
    tsObject->layout()->removeWidget(EditorFrame());
    // pnlMessages has been in the splitter since the constructor, so index 0 puts the page above
    // it; the 3 to 1 stretch gives the page about three quarters of any added height.
    splitMessages->insertWidget(0, EditorFrame());
    splitMessages->setStretchFactor(0, 3);
    splitMessages->setStretchFactor(1, 1);
    tsObject->layout()->addWidget(splitMessages);
    StatusBar = KLR_AddEditorStatusBar(this);
    if (Schema()->GetSchemaType() != stOracle) {
        pnlMessages->hide();
        aSyntaxCheck->setEnabled(false);
        aSyntaxCheck->setVisible(false);
    }
}

void TfrmEditModule::StoreNewObject(IKLR_SchemaObject* object) {
    // The list gets the module as the server has it, not the editor's object
    Schema()->LoadSchemaObject(object->GetQualifiedName(), otStoredModule);
    // The name is read from the object in the call above, so freeing comes last; the caller's
    // pointer is dead after this.
    FreeObject(object->GetImplementor());
}

void TfrmEditModule::NewObjectToGUI() {
    TfrmIBSSchemaObjectEditorForm::NewObjectToGUI();
    if (auto* module = Supports<IKLR_StoredModule>(CurrentObject()))
        if (IKLR_StoredModuleBody* body = module->GetBody()) {
            KStringList lines;
            lines.SetText(GetTemplateText(Schema(), otStoredModuleBody));
            body->SetSource(lines);
        }
}

void TfrmEditModule::SetEditing(bool on) {
    TfrmIBSSchemaObjectEditorForm::SetEditing(on);
    aComment->setEnabled(on);
    // The schema test is needed although FormCreate disabled the action, since turning editing on
    // would otherwise enable it again outside Oracle.
    aSyntaxCheck->setEnabled(on && Schema()->GetSchemaType() == stOracle);
}

QString TfrmEditModule::LineText(const TSourceInfo& info) const {
    if (info.Line < 0) return QStringLiteral("-");
    const TKLR_SchemaType type = Schema()->GetSchemaType();
    return QString::number(info.Line + ((type == stInterBase || type == stFirebird) ? 2 : 1));
}

int TfrmEditModule::MessageImage(TMessageLevel level) {
    switch (level) {
    case mlWarning: return 49;
    case mlError: return 179;
    default: return 51;
    }
}

void TfrmEditModule::aSyntaxCheckExecute() {
    tvMessages->clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor gives the cursor back on each way out, including the return without a checker
    // and an exception from the check.
    struct TRestore {
        ~TRestore() { QApplication::restoreOverrideCursor(); }
    } restore;
    EditorFrame()->BeforeSave();
    m_syntaxChecker = IPtr<IKLR_SyntaxChecker>(EditorFrame()->GetSyntaxChecker());
    if (!m_syntaxChecker) return;
    m_syntaxChecker->PerformSyntaxCheck();
    TImageList* images = KLR_StdImgList();
    const int count = m_syntaxChecker->GetMessageCount();
    for (int i = 0; i < count; ++i) {
        TSourceInfo* info = m_syntaxChecker->GetSourceInfo(i);
        auto* item = new QTreeWidgetItem(tvMessages);
        // Without source info the row still gets its message, with a dash for the line and no
        // icon, so row and message numbers stay equal.
        item->setText(1, info ? LineText(*info) : QStringLiteral("-"));
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        item->setText(2, m_syntaxChecker->GetMessage(i));
        if (images && info) item->setIcon(0, images->Icon(MessageImage(info->MaxLevel)));
    }
    // Selecting the first row fires currentItemChanged, which moves the memo to that message at
    // once if it has a line.
    if (count > 0) tvMessages->setCurrentItem(tvMessages->topLevelItem(0));
    // Warnings do not count here: a check that lists two warnings and no error still reports that
    // no errors were found.
    if (!m_syntaxChecker->GetHasMessages({mlError}))
        DSAIdentsMessageDlg(QStringLiteral("No errors found."), mtInformation, mbOK, 0,
                            QStringLiteral("editor.module.syntaxcheck.noerrors"), mrOk, this);
}

void TfrmEditModule::ShowMessageAt(int row) {
    if (!m_syntaxChecker || row < 0 || row >= m_syntaxChecker->GetMessageCount()) return;
    TSourceInfo* info = m_syntaxChecker->GetSourceInfo(row);
    if (!info || info->Line < 0) return;
    auto* memo = qobject_cast<QsciScintilla*>(EditorFrame()->GetSourceMemo());
    if (!memo) return;
    memo->setCursorPosition(info->Line, info->Column < 0 ? 0 : info->Column);
    memo->ensureLineVisible(info->Line);
    memo->SendScintilla(QsciScintilla::SCI_SETFIRSTVISIBLELINE,
                        std::max<long>(0, long(info->Line) - long(memo->SendScintilla(QsciScintilla::SCI_LINESONSCREEN)) / 2));
    // The line lit for a moment, as the memo's "Error line" style shows it
    const int marker = memo->markerDefine(QsciScintilla::Background, 30);
    if (marker >= 0) {
        memo->setMarkerBackgroundColor(QColor(0xFF, 0xC0, 0xC0), marker);
        const int handle = memo->markerAdd(info->Line, marker);
        QPointer<QsciScintilla> guarded(memo);
        // Deleting by handle removes this mark alone, so another message lit meanwhile keeps its
        // own. With memo as context the timer does not fire once the memo is gone.
        QTimer::singleShot(1000, memo, [guarded, handle] {
            if (guarded) guarded->markerDeleteHandle(handle);
        });
    }
    if (info->Column >= 0) {
        // The word left of the caret
        int line = 0, index = 0;
        memo->getCursorPosition(&line, &index);
        const QString text = memo->text(line);
        // With the caret at 7 after "foo_bar", start walks back to 0 and the whole word is
        // selected; after a blank, start equals index and nothing is selected.
        int start = index;
        while (start > 0 && (text[start - 1].isLetterOrNumber() || text[start - 1] == QLatin1Char('_'))) --start;
        if (start < index) memo->setSelection(line, start, line, index);
    }
}
