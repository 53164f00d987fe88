// The create-database wizard of a MySQL server (TfrmMySQLCreateDatabase): two pages, welcome and
// the database page (server, login, the database's name and, on servers from 4.1 on, its default
// character set and collation). Finish runs CREATE DATABASE with the name in backquotes, so any
// typed name is one name; the new database is added to the server. Errors are shown and the
// wizard stays open. Run through the prompter. Main thread only.
#pragma once

#include <QtCore/QStringList>
#include <QtWidgets/QWizard>

#include "uKLR_Types.h"

class QComboBox;
class QLineEdit;
class QWidget;
class QWizardPage;
class TMySQLServerRegistration;

class TfrmMySQLCreateDatabase : public QWizard {
    Q_OBJECT
public:
    enum { WelcomePageId = 0, DatabasePageId = 1 };

    // Reads the server's character sets and collations (from 4.1 on); raises when that fails
    TfrmMySQLCreateDatabase(QWidget* owner, TMySQLServerRegistration* registration);

    // Shows the wizard modally for the server; answers its modal result
    static int Execute(TMySQLServerRegistration* registration, QWidget* owner = nullptr);

    // The statement Finish runs for the entered values
    QString CreateStatement() const;
    // The character set was chosen: the collations that begin with its name, after "[default]"
    void DefCharacterSetChange();
    // Finish: creates the database; false (the error shown) when that failed
    bool CreateDatabase();

    void done(int result) override;

    const QStringList& Collations() const { return m_collations; }
    TKLR_ConnectionType ConnectionType() const { return m_connectionType; }
    bool CharsetsShown() const { return m_charsetsShown; }

    QWizardPage* pageWelcome;
    QWizardPage* pageDatabase;
    QLineEdit* edServer;
    QLineEdit* edUsername;
    QLineEdit* edPassword;
    QLineEdit* edDBName;
    QWidget* pnlCharset;
    QComboBox* cbDefCharacterSet;
    QComboBox* cbDefCollation;

private:
    void ReadCharsets();

    TMySQLServerRegistration* m_registration;
    TKLR_ConnectionType m_connectionType = ctMySQL;
    QStringList m_collations;
    bool m_charsetsShown = false;
};
