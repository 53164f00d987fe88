// Helpers of the GUI program that the navigator, the editors, the SQL editor and the shell use:
// the hourglass together with the current connection's busy cursor, the row count and
// delete-all commands of a table or view, the quick-browse ordering, status messages in the
// main window, the lookup of an open editor window, the settings component, tree-node images,
// the statement terminator and the template folder. Main thread only.
#pragma once

#include <QtCore/QString>

#include "uSettings.h"

class IKLR_Relation;
class QTreeWidgetItem;
class QWidget;
class TKLR_Connection;
class TfrmIBSEditorForm;
class TtvSettings;

// The screen's hourglass, and the current connection's own busy cursor when there is one
void StartWaitCursor();
// The current connection's normal cursor when there is one, and the screen's default cursor
void EndWaitCursor();

// Shows "<Table|View|???> "<name>" contains <n> rows." after counting in a read-only
// transaction of its own; errors reach the caller (after the transaction was ended)
void CountRows(TKLR_Connection* connection, IKLR_Relation* relation);
// After the user confirmed, deletes every row of the relation (qualified by its schema) in a
// transaction of its own, on a clone when the connection has one transaction only; shows
// "<n> rows deleted from <table|view|???> "<name>"." An error rolls back and reaches the caller.
// The caller's connection is never freed.
void DeleteAllRows(TKLR_Connection* connection, IKLR_Relation* relation);
// The relation's primary-key ORDER BY clause when NavQuickBrowseByPK is set, else empty
QString GetQuickBrowseOrderBy(IKLR_Relation* relation);

// Status message kinds and their icons: 1 information (image 51), 2 done (49), 3 error (52)
enum TStatusMessageKind { smkNone = 0, smkInformation = 1, smkDone = 2, smkError = 3 };
// The icon index of a kind, 0 for none
int StatusMessageImage(int kind);
// Shows the text in the main window's status panel 4 for about two seconds (a new message
// restarts the period); nothing without a main window
void ShowStatusMessage(const QString& text, int kind);

// The first MDI child of the main window that is an object editor of that kind, for exactly
// that object name (letter case counts), on that connection; nil when none (defined beside the
// editors' base window, Editors/fIBSEditorForm.cpp, so that this floor includes no editor)
TfrmIBSEditorForm* FindEditorForm(TKLR_Connection* connection, int editorKind, const QString& objectName);
// The main window's settings component; Exception without a main window
TtvSettings* MainSettings();
// Sets the node's image, selected and state images and its has-children mark; answers the node
QTreeWidgetItem* SetTreeNodeImage(QTreeWidgetItem* node, int imageIndex, bool hasChildren);
// cTerm := terminator, cSetTerm := "SET TERM <t> ;", cResetTerm := "SET TERM ; <t>"
void SetStatementTerminator(const QString& terminator);

// The template folder (ending in "/"); SetTemplateFolder and TEMPLATE_DIR are the framework's,
// so editors and templates read the folder chosen here
QString TemplateFolder();
