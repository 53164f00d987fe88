// The properties dialog of one registered database (TfrmIBDBProperties): the header values read
// from a connection, the description and character set read from RDB$DATABASE, and the changes
// the configuration service makes (page buffers, dialect, sweep interval, forced writes,
// read-only). The description of a Firebird server is written with COMMENT ON DATABASE, as its
// system tables take no writes. Main thread only.
#pragma once

#include <memory>

#include "fIBSNew.h"
#include "uIBFAdminTarget.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QTabWidget;
class TKLR_Connection;

// The statement that stores a database description: COMMENT ON DATABASE with the text as a
// literal (quotes doubled) on Firebird, else the update of RDB$DATABASE with the parameter
// "description"
QString IBDescriptionSQL(bool firebird, const QString& description);

class TfrmIBDBProperties : public TfrmIBSPropertySheet {
    Q_OBJECT
public:
    template <IBFDatabaseRegistration R>
    TfrmIBDBProperties(QWidget* owner, R* database, TKLR_Connection* connection)
        : TfrmIBDBProperties(owner, IBFDatabaseTargetOf(database), connection) {}
    TfrmIBDBProperties(QWidget* owner, const TIBFDatabaseTarget& database, TKLR_Connection* connection);
    ~TfrmIBDBProperties() override;

    // Loads the properties (errors reach the caller, and no dialog shows), shows the dialog
    // modally and applies the changes on OK
    static void ClassExecute(QWidget* owner, const TIBFDatabaseTarget& database, TKLR_Connection* connection);
    template <IBFDatabaseRegistration R>
    static void ClassExecute(QWidget* owner, R* database, TKLR_Connection* connection) {
        ClassExecute(owner, IBFDatabaseTargetOf(database), connection);
    }

    void GetProperties();
    // What OK does; errors reach the caller
    void ApplyChanges();

    // The change flags
    bool DescriptionChanged = false, PageBuffersChanged = false, DialectChanged = false, SweepChanged = false,
         ForcedWritesChanged = false, ReadOnlyChanged = false;
    bool ReadOnlyAtLoad() const { return m_readOnlyAtLoad; }
    bool OwnsConnection() const { return m_own != nullptr; }

    QTabWidget* pcMain;
    QLineEdit* edVersion;
    QLineEdit* edDatabase;
    QLineEdit* edPageSize;
    QLineEdit* edAllocated;
    QSpinBox* sePageBuffers;
    QLineEdit* edODS;
    QSpinBox* seSweepInterval;
    QLineEdit* edSizeInPages;
    QLineEdit* edCharset;
    QComboBox* cbDialect;
    QCheckBox* chkForcedWrites;
    QCheckBox* chkReadOnly;
    QCheckBox* chkNoReserve;
    QPlainTextEdit* memDescription;

protected:
    TfrmIBDBProperties(QWidget* owner, const TIBFDatabaseTarget& database, TKLR_Connection* connection, TIBFSubclassed);

private:
    TIBFDatabaseTarget m_database;
    TKLR_Connection* m_connection;
    std::unique_ptr<TKLR_Connection> m_own;
    bool m_readOnlyAtLoad = false;
};
