// The decisions of the data grid frame (TfrmEditDataFrame) that need no widget: which connection
// the frame works on, the select texts of tables, views and selectable routines, the BLOB
// editing name, the opened-in and row-count texts, the grid settings, and which field types a
// cell editor may not edit. The frame shows them; tests read them directly.
#pragma once

#include <QtCore/QString>

#include "uKLR_FieldTypes.h"
#include "uKLR_Types.h"

class IKLR_BaseInterface;
class IKLR_StoredFunction;
class IKLR_StoredProcedure;
class TKLR_Connection;

// Where the frame's connection comes from
enum TEditDataConnectionChoice {
    dccEditors,  // the editor's own: it holds several transactions
    dccClone,    // a clone made by the connection's session, which the frame owns
    dccShared    // the editor's own, shared: neither several transactions nor a clone
};
TEditDataConnectionChoice EDITDATA_ConnectionChoice(bool multipleTransactions, bool canClone);

// "Table: ", "View: ", "Procedure: " by editor kind (3, 4, 12); empty for other kinds
QString EDITDATA_BLOBEditingPrefix(int objectKind);
// The prefix, then the name, or "[none]" without an object
QString EDITDATA_BLOBEditingName(int objectKind, IKLR_BaseInterface* object);
// Tables and views (kinds 3 and 4) are opened live, with BLOB editing on
bool EDITDATA_KindIsLive(int objectKind);

// The first line of a relation's select: "select * from " and the qualified delimited name; on
// Oracle, for a table that is not external, the rowid form
QString EDITDATA_RelationSelect(IKLR_BaseInterface* relation, TKLR_ConnectionType connectionType);
// "select * from " and the delimited name of a selectable procedure; empty for one that is not
QString EDITDATA_ProcedureSelect(IKLR_StoredProcedure* procedure);
// A selectable function: the TABLE form on NexusDB, else "select * from <name> ()"; empty for
// one that is not selectable
QString EDITDATA_FunctionSelect(IKLR_StoredFunction* function, TKLR_SchemaType schemaType);

// "Opened in %d min, %d.%.3d sec" with minutes (hours counted as 60 each), else
// "Opened in %d.%.3d sec"
QString EDITDATA_OpenedText(qint64 milliseconds);
// "<opened> - all rows: <n>" once every row was reached, else "<opened> - rows fetched: <n>"
QString EDITDATA_RowCountText(const QString& openedText, bool allRowsFetched, int count);

// "EditorGridFontSize": a value that is not a positive number counts as 8
int EDITDATA_GridFontSize(const QString& setting);
// "EditorGridResizeMode": a resize mode 0 to 4 (another value or none counts as 4)
int EDITDATA_GridResizeMode(const QString& setting);

// BLOB, graphic and typed binary fields (15, 17, 21) go through the BLOB editor, never a cell
bool EDITDATA_CellEditable(TFieldType type);

// How the frame's pending work is settled before the data closes
enum TEditDataSettle {
    edsNothing,   // nothing pending: close
    edsCommit,    // Yes: post the pending edit and commit
    edsRollback,  // No: cancel the pending edit and roll back
    edsStay       // Cancel: keep everything and stay
};
// The answer of the commit question (mrYes, mrNo, anything else) as a settlement
TEditDataSettle EDITDATA_SettleFor(bool pendingWork, int answer);
