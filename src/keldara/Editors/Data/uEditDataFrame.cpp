/*
 * Free functions that turn what the grid frame already knows into a choice or a text. They share
 * no state and call one another only for the BLOB editing name, so their order does not matter.
 * The select builders answer an empty string for a missing object, and the routine ones also for a
 * routine that is not selectable, so a caller has to test for empty before opening anything. The
 * two settings readers never fail: unusable text becomes the default.
 */
#include "uEditDataFrame.h"

#include "KPrompter.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_Interface.h"
#include "uGeneral.h"

// Several transactions win over cloning: canClone is not looked at when the editor's connection
// already holds more than one.
TEditDataConnectionChoice EDITDATA_ConnectionChoice(bool multipleTransactions, bool canClone) {
    if (multipleTransactions) return dccEditors;
    return canClone ? dccClone : dccShared;
}

QString EDITDATA_BLOBEditingPrefix(int objectKind) {
    switch (objectKind) {
    case 3: return QStringLiteral("Table: ");
    case 4: return QStringLiteral("View: ");
    case 12: return QStringLiteral("Procedure: ");
    default: return QString();
    }
}

QString EDITDATA_BLOBEditingName(int objectKind, IKLR_BaseInterface* object) {
    return EDITDATA_BLOBEditingPrefix(objectKind) + (object ? object->GetName() : QStringLiteral("[none]"));
}

bool EDITDATA_KindIsLive(int objectKind) { return objectKind == 3 || objectKind == 4; }

// Oracle takes no bare * beside another select item, so the name is repeated: table S.T gives
// "select rowid, S.T.* from S.T".
QString EDITDATA_RelationSelect(IKLR_BaseInterface* relation, TKLR_ConnectionType connectionType) {
    if (!relation) return QString();
    auto* schemaObject = Supports<IKLR_SchemaObject>(relation);
    const QString name = schemaObject ? schemaObject->GetQualifiedDelimitedName() : relation->GetDelimitedName();
    if (connectionType == ctOracle && relation->GetObjectType() == otTable) {
        auto* table = Supports<IKLR_Table>(relation);
        // Only a table known to be external loses the rowid; one without the IKLR_Table interface
        // still gets it.
        if (!table || table->GetTableType() != tabExternal)
            return QStringLiteral("select rowid, ") + name + QStringLiteral(".* from ") + name;
    }
    return QStringLiteral("select * from ") + name;
}

QString EDITDATA_ProcedureSelect(IKLR_StoredProcedure* procedure) {
    if (!procedure || !procedure->GetIsSelectable()) return QString();
    return QStringLiteral("select * from ") + procedure->GetDelimitedName();
}

QString EDITDATA_FunctionSelect(IKLR_StoredFunction* function, TKLR_SchemaType schemaType) {
    if (!function || !function->GetIsSelectable()) return QString();
    if (schemaType == stNexusDB) return QStringLiteral("select * from TABLE (") + function->GetDelimitedName() + QStringLiteral("() ) F");
    return QStringLiteral("select * from ") + function->GetDelimitedName() + QStringLiteral(" ()");
}

QString EDITDATA_OpenedText(qint64 milliseconds) {
    if (milliseconds < 0) milliseconds = 0;
    // 125042 ms gives 2 minutes, 125 % 60 = 5 seconds and 42 ms, shown as "Opened in 2 min, 5.042
    // sec".
    const qint64 minutes = milliseconds / 60000;  // hours are counted as 60 minutes each
    const int seconds = int((milliseconds / 1000) % 60);
    const int ms = int(milliseconds % 1000);
    const QString fraction = QStringLiteral("%1.%2").arg(seconds).arg(ms, 3, 10, QLatin1Char('0'));
    if (minutes > 0) return QStringLiteral("Opened in %1 min, %2 sec").arg(minutes).arg(fraction);
    return QStringLiteral("Opened in %1 sec").arg(fraction);
}

QString EDITDATA_RowCountText(const QString& openedText, bool allRowsFetched, int count) {
    // The opened text goes in before the count, so it must hold no % place marker of its own, or
    // the count would land there.
    return (allRowsFetched ? QStringLiteral("%1 - all rows: %2") : QStringLiteral("%1 - rows fetched: %2")).arg(openedText).arg(count);
}

int EDITDATA_GridFontSize(const QString& setting) {
    bool ok = false;
    // The whole trimmed text must be a number: " 12 " gives 12, while "12pt" and "0" give 8.
    const int size = setting.trimmed().toInt(&ok);
    return ok && size > 0 ? size : 8;
}

int EDITDATA_GridResizeMode(const QString& setting) {
    bool ok = false;
    const int mode = setting.trimmed().toInt(&ok);
    return ok && mode >= rsNone && mode <= rsMaxHeaderOrRow ? mode : int(rsMaxHeaderOrRow);
}

bool EDITDATA_CellEditable(TFieldType type) { return type != ftBlob && type != ftGraphic && type != ftTypedBinary; }

// The answer counts only when work is pending. Anything but Yes or No, such as a dialog closed
// without a choice, means stay, so no edit is dropped by accident.
TEditDataSettle EDITDATA_SettleFor(bool pendingWork, int answer) {
    if (!pendingWork) return edsNothing;
    if (answer == mrYes) return edsCommit;
    if (answer == mrNo) return edsRollback;
    return edsStay;
}
