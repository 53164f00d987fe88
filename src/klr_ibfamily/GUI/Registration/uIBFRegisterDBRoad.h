// The class operations of the modules' register-database wizards, as templates over a module's
// kinds record `K` (uIBFFamilyGUI.h) and its wizard class `W` (a TfrmIBFRegisterDB made with
// (owner, registration, server)): the reference to a registration of the module, a new
// registration through the wizard, the wizard on an existing one, and the registration of a
// database the create-database wizard made. Main thread only.
#pragma once

#include <memory>

#include "KPrompter.h"
#include "fIBFCreateDatabase.h"
#include "fIBFDBRegAddOptionsFrame.h"
#include "fIBFRegisterDB.h"
#include "uKLR_Exceptions.h"

// The login page's values of a registration of the module (nil: a reference to none)
template <class R>
TIBFDatabaseRef IBFDatabaseRef(R* database) {
    TIBFDatabaseRef ref;
    ref.Database = database;
    if (!database) return ref;
    ref.Read = [database] {
        TIBRegisterValues v;
        v.Alias = database->Alias;
        v.DBFile = database->GetDBFile();
        v.UserName = database->UserName;
        v.Password = database->Password;
        v.Role = database->Role;
        v.Dialect = database->SQLDialect;
        v.Charset = database->GetCharset();
        return v;
    };
    ref.Write = [database](const TIBRegisterValues& v) {
        database->Alias = v.Alias;
        database->SetDBFile(v.DBFile);
        database->UserName = v.UserName;
        database->Password = v.Password;
        database->PasswordUnknown = false;
        database->Role = v.Role;
        database->SQLDialect = v.Dialect;
        database->SetCharset(v.Charset);
    };
    return ref;
}

// Runs the wizard; true only when it closed with OK itself (its own checks passed)
template <class W>
bool IBFWizardFinished(KModalDialog<W>& wizard) {
    const int result = Prompter().ExecDialog(*wizard);
    return wizard && result == QDialog::Accepted && wizard->result() == QDialog::Accepted;
}

// A new registration under the server; on OK appended to the module's list, the list saved, and
// added to the server. Answers the new entry, nil when cancelled.
template <class K, class W>
typename K::Registration* IBFRegisterDatabase(typename K::Server* server, QWidget* owner) {
    using Registration = typename K::Registration;
    auto database = std::make_unique<Registration>(server);
    KModalDialog<W> wizard(new W(owner, database.get(), server));
    wizard->PrepareNewRegistration();
    if (!IBFWizardFinished(wizard)) return nullptr;
    auto* list = K::TheList();
    if (!list) throw Exception(QStringLiteral("The registered-database list is not loaded."));
    Registration* d = database.release();
    list->AddRegisteredDatabase(d);
    list->SaveList();
    if (server) server->AddRegisteredDatabase(d);
    return d;
}

// Edits a registration, opened on the login page; on OK the module's list is saved. True on OK.
template <class K, class W>
bool IBFShowRegisteredProperties(typename K::Server* server, typename K::Registration* database, QWidget* owner) {
    if (!database) return false;
    KModalDialog<W> wizard(new W(owner, database, server));
    wizard->OpenOnLoginPage();
    if (!IBFWizardFinished(wizard)) return false;
    if (auto* list = K::TheList()) list->SaveList();
    return true;
}

// The create-database wizard's registration of a new database (TIBFCreateDatabaseFamily::Register):
// a registration of the module with the values and the options page's settings, appended to the
// module's list (`created` set then), the list saved, and added to the server
template <class K>
void IBFRegisterCreatedDatabase(TKLR_ServerRegistration* server, const TIBFCreatedDatabase& values,
                                TfrmIBFDBRegAddOptionsFrame* options, TKLR_AvailableDatabaseConnection*& created) {
    using Registration = typename K::Registration;
    auto* familyServer = dynamic_cast<typename K::Server*>(server);
    auto d = std::make_unique<Registration>(familyServer);
    d->SetDBFile(values.DBFile);
    d->UserName = values.UserName;
    d->Password = values.Password;
    d->SQLDialect = values.Dialect;
    d->SetCharset(values.Charset);
    d->Alias = values.Alias;
    options->Attach(d.get());
    options->SetAttributes();
    options->Attach(nullptr);
    auto* list = K::TheList();
    if (!list) throw Exception(QStringLiteral("The registered-database list is not loaded."));
    Registration* registered = d.release();
    list->AddRegisteredDatabase(registered);
    created = registered;
    list->SaveList();
    if (familyServer) familyServer->AddRegisteredDatabase(registered);
}
