// The development options of a registered database, as the modules' registration wizards and
// options dialogs show them (TfrmDBRegOptionsFrame): the "General" tab with the font character
// set and the preloading of database objects, and the "Log Files" tab with the metadata log. A
// module's frame adds its own rows to the "General" tab (GeneralLayout) and reads and writes them
// after the base. The options live in the database's option list ("REGOPTION.*"); the log file's
// name is stored in single quotes with a quote inside doubled. Main thread only.
#pragma once

#include <QtCore/QStringList>

#include "fIBSFrame.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLineEdit;
class QTabWidget;
class QToolButton;
class TKLR_AvailableDatabaseConnection;

class TfrmDBRegOptionsFrame : public TfrmIBSFrame {
    Q_OBJECT
public:
    explicit TfrmDBRegOptionsFrame(QWidget* owner = nullptr);

    // Shows the "General" tab and keeps the database (not owned)
    void Attach(TKLR_AvailableDatabaseConnection* database);
    TKLR_AvailableDatabaseConnection* Database() const { return m_database; }
    // The boxes from the database's options, and back
    virtual void GetAttributes();
    virtual void SetAttributes();
    // What keeps the settings from being saved; empty when nothing does
    QStringList TestOptions() const;

    static const QStringList& FontCharsets();
    // The stored log file name as typed: the enclosing quotes gone, doubled quotes single again
    static QString UnquotedFileName(const QString& stored);
    // A number option; `fallback` when it is not one
    static int IntOption(const QString& text, int fallback);

    QTabWidget* pcOptions;
    QComboBox* cbFontCharset;
    QCheckBox* chkPreload;
    QCheckBox* chkTimestamp;
    QCheckBox* chkLogDDL;
    QLineEdit* edLogFile;
    QToolButton* btnLogFile;

protected:
    // The "General" tab's rows, for a module's own ones
    QFormLayout* GeneralLayout() const { return m_general; }
    // A font character set the list does not know: kept as an entry of its own, or shown as no
    // entry (then saved as "DEFAULT_CHARSET")
    bool KeepUnknownCharset = false;

private:
    void BrowseLogFile();
    TKLR_AvailableDatabaseConnection* m_database = nullptr;
    QFormLayout* m_general;
};
