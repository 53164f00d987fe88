// The development options of a MySQL database: the options frame (TfrmMySQLDBRegPropertiesFrame),
// the common options with the default table type on the "General" tab, which the register-
// database wizard shows on its last page. The table types offered are the engines the database's
// server supports, its default engine chosen unless the registration names another one it has
// (written back by name); where the server cannot be asked, the fixed list by number; and the options dialog (TfrmMySQLDBRegProperties,
// "Database Development Options", the shared TfrmDBRegOptionsDialog) with the frame in its body.
// Saving the options into the module's list is the caller's. Main thread only.
#pragma once

#include <QtCore/QStringList>

#include "fDBRegOptionsFrame.h"

class QComboBox;
class TAvailableDatabase;

class TfrmMySQLDBRegPropertiesFrame : public TfrmDBRegOptionsFrame {
    Q_OBJECT
public:
    explicit TfrmMySQLDBRegPropertiesFrame(QWidget* owner = nullptr);

    void GetAttributes() override;
    void SetAttributes() override;

    // The fixed list of table types, offered where the server cannot be asked
    static const QStringList& TableTypes();
    // The engines the database's server supports (SHOW ENGINES: YES or DEFAULT) in its order, and
    // its default; false when the server cannot be asked
    static bool ReadServerEngines(TAvailableDatabase* database, QStringList& engines, QString& serverDefault);

    // True when the list holds the server's engines
    bool ServerEngines() const { return m_serverEngines; }

    QComboBox* cbMyTabletype;

private:
    bool m_enginesRead = false, m_serverEngines = false;
    QStringList m_engines;
    QString m_serverDefault;
};

class TfrmMySQLDBRegProperties : public TfrmDBRegOptionsDialog {
    Q_OBJECT
public:
    TfrmMySQLDBRegProperties(QWidget* owner, TAvailableDatabase* database);

    // Shows the dialog modally for the database; true when closed with OK (the frame's values
    // then are in the database's options)
    static bool ClassExecute(QWidget* owner, TAvailableDatabase* database);

    TfrmMySQLDBRegPropertiesFrame* Frame() const { return m_frame; }

private:
    TfrmMySQLDBRegPropertiesFrame* m_frame;
};
