// What the monitoring frames of the InterBase and the Firebird module share: a read-only
// transaction and one dataset on the frame's connection, the choice of statement forms by the
// module's rule (TIBMonitorFamily), statements run in a transaction of their own (shutting an
// attachment down, cancelling a statement) and the navigator's look for their trees. The windows
// stand on it (connected users, statements and performance here; the memory monitor, which only
// InterBase has, in the InterBase module); each module opens them with its values (the InterBase
// module's uIBMonitorWindows, the Firebird module's fFBMonitorWindows) through IBFShowMonitor.
//
// Refreshes run on the main thread, called by the window's refresh timer or by a toolbar button.
#pragma once

#include <initializer_list>

#include <QtCore/QDateTime>
#include <QtGui/QIcon>

#include "fIBSManagementForm.h"

class QTreeWidget;
class TKLR_Dataset;
class TKLR_Transaction;

class TfrmIBSManagementForm;

// What a module hands its monitoring windows and frames: one constant per module, living as
// long as the module
struct TIBMonitorFamily {
    // Asked for by a window that has no schema
    TKLR_ConnectionType ConnectionType;
    // The editor settings of the statement memo
    TKLR_SchemaType SchemaType;
    // Whether the schema's server keeps Firebird's own monitoring tables (MON$...) in place of
    // InterBase 7's temporary ones; nil answers InterBase's
    bool (*FirebirdForms)(IKLR_Schema* schema);
};

class TfrmIBMonitorFrame : public TfrmIBSManagementFrame {
    Q_OBJECT
public:
    TfrmIBMonitorFrame(QWidget* owner, IKLR_Schema* schema, TKLR_Connection* connection, const TIBMonitorFamily& family);
    ~TfrmIBMonitorFrame() override;

    // The module's rule on the frame's schema: Firebird's own monitoring tables in place of
    // InterBase's
    bool ServerIsFirebird() const;
    const TIBMonitorFamily& Family() const { return m_family; }

    // Made on first use, on the frame's connection; the dataset runs in the read-only transaction
    TKLR_Dataset* Dataset();
    TKLR_Transaction* Transaction();
    // Closes the dataset and ends the transaction: committed, or rolled back when that fails
    void CloseAndCommit();
    void CloseAndRollback();
    // One statement in a transaction of its own, committed; on failure rolled back and passed on
    void ExecuteInOwnTransaction(const QString& sql);

    // The navigator's colours ("NavColor1", "NavColor2") and, with "NavAutoExpand", automatic
    // expansion and hot tracking
    static void StyleTree(QTreeWidget* tree);
    static QIcon Image(int index);
    static QString DateTimeText(const QDateTime& value);
    // Widens the columns narrower than their texts (the times), never narrowing one the user widened
    static void WidenToContents(QTreeWidget* tree, std::initializer_list<int> columns);

private:
    const TIBMonitorFamily& m_family;
    TKLR_Transaction* m_transaction = nullptr;
    TKLR_Dataset* m_dataset = nullptr;
};

// Opens the monitoring window `create` makes for a frame identifier over the navigator's current
// schema: made, refreshed once and shown as an MDI child. No connected database is told; a first
// refresh that fails shows its error once and the window goes away. Answers the window, or nil
// (also for an identifier `create` answers nil for).
TfrmIBSManagementForm* IBFShowMonitor(TfrmIBSManagementForm* (*create)(int frameID, QWidget* owner), int frameID,
                                      QWidget* owner);
