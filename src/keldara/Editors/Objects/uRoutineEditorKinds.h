// What tells the stored procedure editor and the stored function editor apart: one record per
// kind of routine, read by the routine editor base (TfrmEditRoutine), and the pure helpers of
// their runs (the statement a selectable run opens, the value an argument text binds as).
#pragma once

#include <QtCore/QLocale>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include "uKLR_DBTypes.h"
#include "uKLR_Types.h"

struct TRoutineEditorKind {
    TKLR_ObjectType ObjectType;  // new objects, templates, name lengths, the list's after-create event
    int EditorKind;              // TfrmIBSEditorForm::GetEditorKind
    int HelpContext;
    int FrameID;                 // the server page, category 100
    QString CaptionPrefix;       // "Procedure Editor: "
    QString SelectionLabel;      // " Procedure "
    QString PageCaption;         // "Procedure"
    QString KeyName;             // the dialogs' identifiers: "editor." + KeyName + ".alter"
    QString Noun;                // the questions' texts: "Alter " + Noun + " ..."
    QString NewHint;
    QString SaveHint;
    QString DropHint;
    QString RunHint;
    QString DebugHint;
    QString DuplicateCaption;
    QString RecompileCaption;
    QString SQLEditorHint;
    QString OutputLabel;
    QString FileExtension;       // without the dot
    QString FileFilter;
    QString ToolbarsKey;         // below "Toolbars2K"
    int InitialWidth;
    QString WrongItemText;       // an entry of the box whose object is not of the kind
    bool HasDebugger;            // only the procedure editor hands over to the debugger
};

// The record of otStoredProcedure or otStoredFunction (anything else: the procedure's)
const TRoutineEditorKind& RoutineEditorKind(TKLR_ObjectType objectType);

// The statement of a selectable run with arguments: for procedures "select * from " + name + " ("
// + arguments + ")"; for functions by server: NexusDB "select * from TABLE (name(args) ) F",
// MySQL "select name(args) ", others "select * from name (args)"
QString RoutineSelectStatement(TKLR_ObjectType objectType, TKLR_SchemaType schemaType, const QString& delimitedName,
                               const QString& arguments);
// The function text of a NexusDB function run: "select " + name + "(" + arguments + ") from #dummy"
QString NexusFunctionRunText(const QString& delimitedName, const QString& arguments);

// The value an input argument's text binds as: dates, times and date-times read in the locale's
// short and long forms (then ISO), every other type as the text itself. An unreadable date or time
// raises an error naming the parameter and the text.
QVariant RoutineArgumentValue(const QString& parameterName, TKLR_Datatype datatype, const QString& text,
                              const QLocale& locale = QLocale());

// The file name shown in the status bar: at most 100 characters, its middle cut with "..."
QString ShortenedFileName(const QString& fileName, int maxLength = 100);
