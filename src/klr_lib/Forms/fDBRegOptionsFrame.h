// The development options of a registered database, as the modules' registration wizards and
// options dialogs show them (TfrmDBRegOptionsFrame): the "General" tab with the font character
// set and the preloading of database objects, and the "Log Files" tab with the metadata log. A
// module's frame adds its own rows to the "General" tab (GeneralLayout) and reads and writes them
// after the base. The options live in the database's option list ("REGOPTION.*"); the log file's
// name is stored in single quotes with a quote inside doubled.
//
// TfrmDBRegOptionsDialog is the "Database Development Options" window a module's "Options..."
// opens: the property sheet with the module's frame in its body, attached to the database and
// filled from it as the window is made; OK writes the frame's values into the database's options
// (Cancel changes nothing), Help opens the help at the window's context. Storing the options in
// the module's list is the caller's. Main thread only.
#pragma once

#include <QtCore/QStringList>

#include "KPrompter.h"
#include "fIBSFrame.h"
#include "fIBSNew.h"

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

    // Shows the first tab and keeps the database (not owned)
    virtual void Attach(TKLR_AvailableDatabaseConnection* database);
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

class TfrmDBRegOptionsDialog : public TfrmIBSPropertySheet {
    Q_OBJECT
public:
    TfrmDBRegOptionsFrame* Frame() const { return m_frame; }
    void done(int result) override;

    // Makes the module's window D (owner, database), shows it modally and frees it; true when it
    // was closed with OK (the frame's values then are in the database's options)
    template <class D, class Database>
    static bool Execute(QWidget* owner, Database* database) {
        KModalDialog<D> dialog(KLR_CreateForm<D>(owner, database));
        return Prompter().ExecDialog(*dialog) == mrOk;
    }

protected:
    TfrmDBRegOptionsDialog(QWidget* owner, int helpContext);
    // Puts the frame (made with the body as its owner) into the body, attaches it to the
    // database and fills it
    void SetFrame(TfrmDBRegOptionsFrame* frame, TKLR_AvailableDatabaseConnection* database);

private:
    TfrmDBRegOptionsFrame* m_frame = nullptr;
};
