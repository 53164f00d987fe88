// The development options of a SQL Server database. TfrmMSQLDBRegPropertiesFrame is the shared
// options frame (TfrmDBRegOptionsFrame) with the module's "Authentication" tab in front (the
// login used under SQL Server authentication, and the "Visible Schemas" panel of SQL Server 2005
// and newer) and "Uppercase Identifiers" and "Ignore DT_% procedures" on the "General" tab.
// TfrmMSQLDBRegProperties is the "Database Development Options" window ("Options..." of a
// database node) with the frame in its body.
//
// The schema panel: below SQL Server 2005 it is hidden and OK removes "SCHEMAS"; from 2005 it
// lists the database's schemas (read from the server as the frame is attached) and OK stores the
// checked ones (none checked: the key removed). Where the server cannot be asked, the error is
// shown once, the panel hidden, and OK keeps the stored "SCHEMAS" as it is.
//
// Storing the options in DBRegList is the caller's. Main thread only.
#pragma once

#include <QtCore/QString>

#include "fDBRegOptionsFrame.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListWidget;

namespace klrms {

class TAvailableDatabase;

class TfrmMSQLDBRegPropertiesFrame : public TfrmDBRegOptionsFrame {
    Q_OBJECT
public:
    explicit TfrmMSQLDBRegPropertiesFrame(QWidget* owner = nullptr);

    // Keeps the database, shows "Authentication" and fills or hides the schema panel
    void Attach(TKLR_AvailableDatabaseConnection* database) override;
    void GetAttributes() override;
    void SetAttributes() override;
    // The checked schema names in list order, joined with ","; empty when none is checked
    QString GetFilterSchemaNames() const;

    // What the schema panel shows: hidden below 2005, the schemas listed, or hidden because the
    // server could not be asked
    enum class TSchemaPanel { Hidden, Listed, Unread };
    TSchemaPanel SchemaPanel() const { return m_panel; }

    QLineEdit* edUserName;
    QLineEdit* edPassword;
    QGroupBox* pnlSchemas;
    QListWidget* lbSchemas;
    QCheckBox* chkUpperCase;
    QCheckBox* chkIgnoreDT;

private:
    TAvailableDatabase* MSDatabase() const;
    void ReadSchemas(TAvailableDatabase* database);
    TSchemaPanel m_panel = TSchemaPanel::Hidden;
};

class TfrmMSQLDBRegProperties : public TfrmDBRegOptionsDialog {
    Q_OBJECT
public:
    TfrmMSQLDBRegProperties(QWidget* owner, TAvailableDatabase* database);

    // Shows the window modally for the database; true when closed with OK (the frame's values
    // then are in the database)
    static bool ClassExecute(QWidget* owner, TAvailableDatabase* database);

    TfrmMSQLDBRegPropertiesFrame* Frame() const { return m_frame; }

private:
    TfrmMSQLDBRegPropertiesFrame* m_frame;
};

}  // namespace klrms
