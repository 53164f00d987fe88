// The main road's second start on the same home and its answers to the login dialog (KlrMainRoad.h)
#include <dlfcn.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "KSecretStore.h"
#include "KlrMainRoad.h"
#include "fMain.h"
#include "uKLR_PluginLoader.h"

namespace klrroad {

TfrmMain* TMainRoad::Restart() {
    if (!Exit()) return nullptr;
    SetSecretStore(std::make_shared<TMemorySecretStore>());
    m_ownSecretStore = true;
    // An object module's file stays loaded for the process: each loaded one is finalised and
    // initialised again, as the program's new start loads it, so that it reads its registered
    // databases anew from the home (with the empty store: no password)
    for (const QFileInfo& f : QDir(KLR_PluginFolder()).entryInfoList({QStringLiteral("klro_*.so")}, QDir::Files)) {
        void* handle = ::dlopen(QFile::encodeName(f.filePath()).constData(), RTLD_NOW | RTLD_NOLOAD);
        if (!handle) continue;
        auto fini = reinterpret_cast<void (*)()>(::dlsym(handle, KLR_MODULE_FINI_SYMBOL));
        auto init = reinterpret_cast<void (*)()>(::dlsym(handle, KLR_MODULE_INIT_SYMBOL));
        if (fini && init) {
            fini();
            init();
        }
        ::dlclose(handle);
    }
    m_tipShown = false;
    return Start();
}

void TMainRoad::AnswerLogin(const QString& password, TLoginSeen* seen, bool cancel) {
    Respond([this, password, seen, cancel](const KPromptRequest& r, KPromptAnswer& a) {
        if (r.kind != KPromptRequest::Dialog || !r.dialog || !r.dialog->inherits("TfrmIBSLogin")) return false;
        QDialog* d = r.dialog;
        auto* user = d->findChild<QLineEdit*>(QStringLiteral("edUserName"));
        auto* typed = d->findChild<QLineEdit*>(QStringLiteral("edPassword"));
        auto* ok = d->findChild<QPushButton*>(QStringLiteral("btnOK"));
        auto* no = d->findChild<QPushButton*>(QStringLiteral("btnCancel"));
        if (!user || !typed || !ok || !no) return false;
        if (seen) {
            ++seen->Asked;
            seen->UserShown = user->text();
            seen->PasswordShown = typed->text();
            seen->ShownBefore = m_shown.size() - 1;
        }
        d->show();
        Settle(50);
        PictureOf(d, QStringLiteral("login-asked"));
        if (cancel) {
            ClickWidget(no);
        } else {
            ClickWidget(typed);
            typed->selectAll();
            Type(typed, password);
            ClickWidget(ok);
        }
        a.result = d->result() == mrOk || d->result() == QDialog::Accepted ? mrOk : mrCancel;
        d->hide();
        return true;
    });
}

}  // namespace klrroad
