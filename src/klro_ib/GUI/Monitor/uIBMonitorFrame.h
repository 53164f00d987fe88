// What the four InterBase monitoring frames share: a read-only transaction and one dataset on
// the frame's connection, the choice of statement forms by the schema's Firebird flag, statements
// run in a transaction of their own (shutting an attachment down, cancelling a statement) and the
// navigator's look for their trees. The windows stand on it; what opens them is
// uIBMonitorWindows.
//
// Refreshes run on the main thread, called by the window's refresh timer or by a toolbar button.
#pragma once

#include <QtCore/QDateTime>
#include <QtGui/QIcon>

#include "fIBSManagementForm.h"

class QTreeWidget;
class TKLR_Dataset;
class TKLR_Transaction;

class TfrmIBMonitorFrame : public TfrmIBSManagementFrame {
    Q_OBJECT
public:
    TfrmIBMonitorFrame(QWidget* owner, IKLR_Schema* schema, TKLR_Connection* connection);
    ~TfrmIBMonitorFrame() override;

    // The schema's Firebird flag: Firebird's own monitoring tables in place of InterBase's
    bool ServerIsFirebird() const;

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

private:
    TKLR_Transaction* m_transaction = nullptr;
    TKLR_Dataset* m_dataset = nullptr;
};
