/*
 * Connects a source memo to its editor page: caret position to the status bar, completion requests
 * to SQLInsight, and navigator or object list drops to names or variable declarations. The link
 * filters the events of the memo and its viewport; a drop goes from eventFilter to HandleDrop,
 * which asks ChooseDropAction and then either calls the shared drop handler or collects columns
 * through DropColumns and rewrites the source. The free functions decide the text and know nothing
 * of the page. DropColumns, ChooseDropAction and AcceptsDrags can be replaced by the page after
 * construction.
 */
#include "uSourceMemoLink.h"

#include <QtGui/QDropEvent>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStatusBar>

#include "fIBSEditorFrame.h"
#include "uEditorDragDrop.h"
#include "uEditorDropTexts.h"
#include "uGeneral.h"
#include "uSQLText.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_InterfaceList.h"
#include "uObjectTemplates.h"
#include "uSQLInsight.h"
#include "uSyntaxEditor.h"

QString SourceCaretText(int column, int line, int lineOffset) {
    return QString::asprintf("%3d: %3d", column, line + lineOffset);
}

QString SourceDeclarationLine(const QString& name, const QString& datatype) {
    return SourceDeclarationLine(name, datatype, TSourceDeclarations{});
}

QString SourceDeclarationLine(const QString& name, const QString& datatype, const TSourceDeclarations& form) {
    // Both places are filled in one call, so a "%2" inside the name is not taken for the
    // datatype's place.
    return form.LineFormat.arg(name, datatype) + QStringLiteral("\r\n");
}

QString SourceInsertDeclarations(const QString& source, const QStringList& declarations) {
    return SourceInsertDeclarations(source, declarations, TSourceDeclarations{});
}

// The search result is used as a position counted from 1, with anything below 1 meaning that there
// is no BEGIN. For "AS", CR LF, "BEGIN" it is 5, so the first 4 characters stay in front, then
// come the declarations and a CR LF, then BEGIN.
QString SourceInsertDeclarations(const QString& source, const QStringList& declarations, const TSourceDeclarations& form) {
    const QString collected = declarations.join(QString());
    const QString text = collected.trimmed();
    if (text.isEmpty()) return source;
    const QString crlf = QStringLiteral("\r\n");
    int at = FindFirstNonCommentWord(source, QStringLiteral("BEGIN"), form.Dialect);
    if (!form.AfterBegin) {
        if (at < 1) return text + crlf + source;
        return source.left(at - 1) + text + crlf + source.mid(at - 1);
    }
    QString body = source;
    if (at < 1) {
        body = QStringLiteral("BEGIN") + crlf + source + crlf + QStringLiteral("END");
        // The wrapped body starts with the new BEGIN, so its position is known without a second
        // search.
        at = 1;
    }
    // The index just behind the five letters of BEGIN: 5 when the word opens the body. The size
    // test on the next line is needed because BEGIN may be the last word.
    const int after = at - 1 + 5;
    if (after < body.size() && body.at(after) == QLatin1Char('\r')) {
        // the lines without their last line break: the one after BEGIN follows them
        QString lines = collected;
        while (!lines.isEmpty() && lines.back().isSpace()) lines.chop(1);
        return body.left(after) + crlf + lines + body.mid(after);
    }
    // Here the last line keeps its line break, since nothing else would part it from what follows:
    // "BEGIN END" becomes BEGIN, the declarations on lines of their own, then " END".
    return body.left(after) + crlf + collected + body.mid(after);
}

// A selection of blanks only is treated like none, and the caret's line is taken instead.
void SourceToggleComment(TSyntaxMemo* memo) {
    if (!memo->selectedText().trimmed().isEmpty()) {
        memo->replaceSelectedText(CommentString(memo->selectedText()));
        return;
    }
    int line = 0, col = 0;
    memo->getCursorPosition(&line, &col);
    // The selection includes the line break by reaching to the start of the next line; the last
    // line has no next one and is selected to its end.
    if (line + 1 < memo->lines()) memo->setSelection(line, 0, line + 1, 0);
    else memo->setSelection(line, 0, line, int(memo->text(line).size()));
    memo->replaceSelectedText(CommentString(memo->selectedText()));
}

void SourceInsertBuilderText(TSyntaxMemo* memo, const QString& text) {
    if (memo->hasSelectedText()) memo->replaceSelectedText(text);
    else memo->insert(text);
}

// ---------------------------------------------------------------------------------------------

TSourceMemoLink::TSourceMemoLink(TfrmIBSEditorFrame* page, TSyntaxMemo* memo, int lineOffset,
                                     std::function<IKLR_BaseInterface*()> object)
    : QObject(page), m_page(page), m_memo(memo), m_lineOffset(lineOffset), m_object(std::move(object)) {
    pmDragDrop = new QMenu(page);
    pmDragDrop->setObjectName(QStringLiteral("pmDragDrop"));
    QAction* variables = pmDragDrop->addAction(QStringLiteral("Insert as Variables"));
    QAction* names = pmDragDrop->addAction(QStringLiteral("Insert as Names"));
    QAction* colon = pmDragDrop->addAction(QStringLiteral("Insert as Names with Colon"));
    // A menu closed without a choice returns nullptr, which equals none of the three actions and
    // so ends as None.
    ChooseDropAction = [this, variables, names, colon](const QPoint& at) {
        QAction* chosen = pmDragDrop->exec(at);
        if (chosen == variables) return TSourceDropAction::Variables;
        if (chosen == names) return TSourceDropAction::Names;
        if (chosen == colon) return TSourceDropAction::NamesWithColon;
        return TSourceDropAction::None;
    };
    DropColumns = [this](const QMimeData* data) { return DefaultDropColumns(data); };
    connect(memo, &QsciScintilla::cursorPositionChanged, this, [this](int, int) { ShowCaret(); });
    m_memoAlive = memo;
    // Kept because eventFilter must recognise the viewport even while the memo is being destroyed
    // and can no longer be asked for it.
    m_viewport = memo->viewport();
    // Both objects are filtered because mouse and drag events arrive at the viewport of a scroll
    // area, while keys go to the memo itself.
    memo->viewport()->installEventFilter(this);
    memo->installEventFilter(this);
    // Completion with the edited object
    memo->OnExtendedHintPopup = [this](TSyntaxMemo* m, TSQLInsightItems& items, bool& allow, TPopupType& type,
                                       QString& startText, QPoint& position) {
        // The object is asked for at each request, so completion follows a change of the edited
        // object.
        SQLInsight().GetCodeInsightItems(*m, m_page->GetSchema(), items, allow, type, startText, position,
                                         m_object ? m_object() : nullptr);
    };
    memo->OnFindStringInPopup = [](TSyntaxMemo*, TSQLInsightItems& items, const QString& preFilter, int& index) {
        SQLInsight().FindStringInList(items, preFilter, index);
    };
    memo->OnInsertObject = [this](TSyntaxMemo* m, QString& text, IInterface* object) {
        SQLInsight().InsertHint(*m, m_page->GetSchema(), text, object);
    };
}

QString TSourceMemoLink::CaretText() const {
    int line = 0, col = 0;
    if (!m_memoAlive) return QString();
    m_memo->getCursorPosition(&line, &col);
    return SourceCaretText(col, line, m_lineOffset);
}

void TSourceMemoLink::ShowCaret() {
    if (!m_memoAlive) return;
    QStatusBar* bar = m_page->GetStatusBar();
    if (!bar) return;
    // Direct children only, so that a label nested in another widget of the bar is not taken for
    // the first panel.
    const QList<QLabel*> panels = bar->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    if (!panels.isEmpty()) panels.first()->setText(CaretText());
}

bool TSourceMemoLink::eventFilter(QObject* watched, QEvent* event) {
    // Keys, clicks and scrolling: the caret text once the memo has handled them
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    // The filter runs before the memo does, so a direct call would still show the old position.
    case QEvent::Wheel: QMetaObject::invokeMethod(this, &TSourceMemoLink::ShowCaret, Qt::QueuedConnection); break;
    default: break;
    }
    // only drag events ask the page (other events also come while the page is being destroyed)
    const bool drag = event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove || event->type() == QEvent::Drop;
    // This comes before the drop handling, so a refused page also refuses the drop itself;
    // returning true keeps the event from the memo. With no AcceptsDrags set, nothing is refused.
    if (drag && watched == m_viewport && AcceptsDrags && !AcceptsDrags()) {
        event->ignore();
        return true;
    }
    if (event->type() == QEvent::Drop && watched == m_viewport && m_memoAlive) {
        auto* drop = static_cast<QDropEvent*>(event);
        if (HandleDrop(drop->mimeData(), drop->position().toPoint())) {
            drop->acceptProposedAction();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

// The result says who owns the drop, not whether text was inserted: a dismissed menu still returns
// true, otherwise the memo would go on to handle a drop the user had just cancelled.
bool TSourceMemoLink::HandleDrop(const QMimeData* data, const QPoint& at) {
    if (!TakesDrops) return false;
    const TEditorDragMimeData* payload = EDITORDRAGDROP_Payload(data);
    if (!payload || (payload->SourceTag != KLR_DRAGSOURCE_OBJECTLIST && payload->SourceTag != KLR_DRAGSOURCE_NAVIGATOR))
        return false;
    switch (ChooseDropAction(m_memo->viewport()->mapToGlobal(at))) {
    // The drop point plays no part here; the declarations go where BEGIN puts them.
    case TSourceDropAction::Variables: InsertVariables(data); break;
    case TSourceDropAction::Names: EDITORDRAGDROP_HandleEditDragDrop(m_memo, data, at.x(), at.y()); break;
    case TSourceDropAction::NamesWithColon: EDITORDRAGDROP_HandleEditDragDrop(m_memo, data, at.x(), at.y(), QStringLiteral(":")); break;
    case TSourceDropAction::None: break;
    }
    return true;
}

std::vector<TSourceMemoLink::TDropColumn> TSourceMemoLink::DefaultDropColumns(const QMimeData* data) const {
    std::vector<TDropColumn> out;
    const TEditorDragMimeData* payload = EDITORDRAGDROP_Payload(data);
    if (!payload) return out;
    auto add = [&](IKLR_BaseInterface* object) {
        // Objects that are not columns are passed over silently, so a mixed selection gives just
        // its columns.
        if (auto* column = Supports<IKLR_Column>(object)) out.push_back({column->GetName(), column->GetDatatypeStringFull()});
    };
    auto addAll = [&](TKLR_InterfaceList* list) {
        for (int i = 0; list && i < list->Count(); ++i) add(list->Get(i));
    };
    if (payload->SourceTag == KLR_DRAGSOURCE_NAVIGATOR && payload->HasNode) {
        // A node's object list wins over its single object; only without one is the object tried
        // as a relation and last as a column.
        if (payload->Node.Objects) addAll(payload->Node.Objects);
        else if (auto* relation = Supports<IKLR_Relation>(payload->Node.Object)) addAll(relation->GetColumns());
        else add(payload->Node.Object);
    } else if (payload->SourceTag == KLR_DRAGSOURCE_OBJECTLIST) {
        // The list's captions name columns of the edited object's relation
        auto* trigger = Supports<IKLR_Trigger>(m_object ? m_object() : nullptr);
        IKLR_Relation* relation = trigger ? trigger->GetRelation() : nullptr;
        TKLR_InterfaceList* columns = relation ? relation->GetColumns() : nullptr;
        // The result follows the order of the captions, not of the relation: captions B, X, A on a
        // relation with columns A and B give B, then A. Names must match exactly in case, and an
        // edited object that is no trigger yields nothing.
        for (const QString& caption : payload->Captions)
            for (int i = 0; columns && i < columns->Count(); ++i)
                if (columns->Get(i)->GetName() == caption) {
                    add(columns->Get(i));
                    break;
                }
    }
    return out;
}

void TSourceMemoLink::InsertVariables(const QMimeData* data) {
    QStringList lines;
    for (const TDropColumn& c : DropColumns(data))
        lines << SourceDeclarationLine(GetNewCodeVariable(m_page->GetSchema(), c.Name), c.Datatype, Declarations);
    if (lines.isEmpty()) return;
    // The whole text is set anew instead of inserting at the caret, because the lines belong near
    // BEGIN and the body may have to be wrapped.
    m_memo->setText(SourceInsertDeclarations(m_memo->text(), lines, Declarations));
}
