// The registration options page of a database registered with a family module
// (TfrmIBFDBRegAddOptionsFrame; klro_ib's TfrmIBDBRegAddOptionsFrame and klro_fb's
// TfrmFBDBRegAddOptionsFrame are its thin classes, given the module's upper-case setting),
// embedded by the register-database and create-database wizards: the font character set, upper
// case identifiers, preloading, and the metadata log ("General" and "Log Files"). The options
// live in the registration's option list ("REGOPTION.*"); a font character set this list does
// not know is kept as it stands. Main thread only.
#pragma once

#include "fIBSFrame.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTabWidget;
class QToolButton;
class TKLR_AvailableDatabaseConnection;

class TfrmIBFDBRegAddOptionsFrame : public TfrmIBSFrame {
    Q_OBJECT
public:
    // `upperCaseSetting` names the setting that gives a new registration's upper-case option
    TfrmIBFDBRegAddOptionsFrame(QWidget* owner, const char* upperCaseSetting);

    // Shows the "General" page and keeps the database (not owned)
    void Attach(TKLR_AvailableDatabaseConnection* database);
    TKLR_AvailableDatabaseConnection* Database() const { return m_database; }
    void GetAttributes();
    void SetAttributes();
    // What keeps the settings from being saved; empty when nothing does
    QStringList TestOptions() const;

    static const QStringList& FontCharsets();

    QTabWidget* pcOptions;
    QComboBox* cbFontCharset;
    QCheckBox* chkUpperCase;
    QCheckBox* chkPreload;
    QCheckBox* chkTimestamp;
    QCheckBox* chkLogDDL;
    QLineEdit* edLogFile;
    QToolButton* btnLogFile;

private:
    void BrowseLogFile();
    TKLR_AvailableDatabaseConnection* m_database = nullptr;
    const char* m_upperCaseSetting;
};
