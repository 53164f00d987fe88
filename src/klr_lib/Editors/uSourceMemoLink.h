// What the source pages of the object editors (procedures, triggers, views) share: the caret text of the editor window's status bar, comment toggling, text from the query
// builder, code completion with the edited object, and drops of navigator objects on the source
// as names or as variable declarations.
//
// The text decisions are plain functions (no widgets). TSourceMemoLink ties one source memo
// to them: it writes the caret text into the first panel of the page's status bar, binds the
// memo's completion to the completion service with the edited object, and takes drops from an
// object list (-125) or the navigator's tree (-126) itself: it asks what to insert (the drop
// menu, or ChooseDropAction where tests or hosts set it) and inserts names through the shared
// drop handler or declarations through InsertVariables. Other drops stay the memo's own.
//
// Main thread only.
#pragma once

#include <functional>

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include "uSQLText.h"

class IKLR_BaseInterface;
class IKLR_Schema;
class QMenu;
class QMimeData;
class QStatusBar;
class TfrmIBSEditorFrame;
class TSyntaxMemo;

// "%3d: %3d" of the caret's column and its line plus the page's offset
QString SourceCaretText(int column, int line, int lineOffset);
// The declarations, joined and trimmed, put just before the first BEGIN outside comments and
// string literals, or at the very start; the source unchanged when there are none
QString SourceInsertDeclarations(const QString& source, const QStringList& declarations);
// "DECLARE VARIABLE <name> <type>;" and a line break
QString SourceDeclarationLine(const QString& name, const QString& datatype);

// How a module's source pages declare variables dropped on them: the declaration's form (the
// name and the datatype in the places of %1 and %2) and where the lines go. Before the first
// BEGIN (the family's bodies), or right after it: there a body without BEGIN is first wrapped in
// "BEGIN", CR LF, the text, CR LF, "END"; when a line break follows BEGIN the lines go after
// BEGIN and a CR LF without their last line break, else after BEGIN and a CR LF whole, so that
// what followed BEGIN starts the line after them. BEGIN counts only as a whole word outside
// comments and quoted text of the dialect.
struct TSourceDeclarations {
    QString LineFormat = QStringLiteral("DECLARE VARIABLE %1 %2;");
    bool AfterBegin = false;
    TSQLTextDialect Dialect;
};
QString SourceDeclarationLine(const QString& name, const QString& datatype, const TSourceDeclarations& form);
QString SourceInsertDeclarations(const QString& source, const QStringList& declarations, const TSourceDeclarations& form);
// The selection (when it holds non-blank text) or the caret's line through CommentString
void SourceToggleComment(TSyntaxMemo* memo);
// The text in place of the selection, or at the caret
void SourceInsertBuilderText(TSyntaxMemo* memo, const QString& text);

enum class TSourceDropAction { None, Variables, Names, NamesWithColon };

class TSourceMemoLink : public QObject {
    Q_OBJECT
public:
    // `object` gives the edited object for completion requests (may answer nullptr)
    TSourceMemoLink(TfrmIBSEditorFrame* page, TSyntaxMemo* memo, int lineOffset,
                      std::function<IKLR_BaseInterface*()> object);

    // Writes the caret text now (the memo's events call it)
    void ShowCaret();
    QString CaretText() const;
    // The columns of a drop, as "Insert as Variables" takes them: the source page gives the
    // candidates' names and data types; the default takes the tree node's columns, the
    // relation's columns or the single column, and for an object list the edited object's
    // relation's columns of the captions' names
    struct TDropColumn {
        QString Name;
        QString Datatype;
    };
    std::function<std::vector<TDropColumn>(const QMimeData*)> DropColumns;
    // The choice for a kept drop at the point (screen coordinates); the default shows the menu
    std::function<TSourceDropAction(const QPoint&)> ChooseDropAction;
    // When set and false, drags over the memo are refused (a page with nothing attached)
    std::function<bool()> AcceptsDrags;
    // Off: every drop is left to the memo (names through the shared drop handler, no menu)
    bool TakesDrops = true;
    // The declarations "Insert as Variables" writes
    TSourceDeclarations Declarations;
    // Handles a drop at the point (viewport coordinates); false when it is left to the memo
    bool HandleDrop(const QMimeData* data, const QPoint& at);

    QMenu* pmDragDrop;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void InsertVariables(const QMimeData* data);
    std::vector<TDropColumn> DefaultDropColumns(const QMimeData* data) const;

    TfrmIBSEditorFrame* m_page;
    TSyntaxMemo* m_memo;
    // whether the memo is still there (a plain guard: the filter also sees the memo's last events
    // while it is being destroyed, when it is no longer a memo)
    QPointer<QObject> m_memoAlive;
    // compared only, never used
    QObject* m_viewport = nullptr;
    int m_lineOffset;
    std::function<IKLR_BaseInterface*()> m_object;
};
