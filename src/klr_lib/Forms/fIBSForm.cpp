#include "fIBSForm.h"

#include <QtGui/QFont>
#include <QtGui/QKeyEvent>
#include <QtGui/QKeySequence>

#include "tvLFactory.h"
#include "tvLFormLanguage.h"
#include "uDCPropStore.h"
#include "uFormRegistry.h"
#include "uFormTranslation.h"

TfrmIBSForm::TfrmIBSForm(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), m_propStore(new TDCPropStore(this, KLR_FormsRegistryKey())) {
    InstallFormTranslator();
    setFont(QFont(QStringLiteral("Arial"), 8));
    if (tvLanguage_GetLanguageFactory()) {
        m_language = new TtvFormLanguage(this);
        m_language->setObjectName(QStringLiteral("tvFormLanguage"));
    }
}

TfrmIBSForm::~TfrmIBSForm() {
    // Children are still whole here: the store reads their properties
    if (m_constructed) m_propStore->Save();
}

void TfrmIBSForm::AfterConstruction() {
    if (m_constructed) return;
    m_constructed = true;
    Loaded();
    FormCreate();
}

void TfrmIBSForm::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Cancel) && (!isWindow() || !EscapeCancels())) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmIBSForm::Loaded() {
    m_propStore->SetRegistryKey(KLR_StoreKeyFor(m_propStore->RegistryKey(), objectName(),
                                                QString::fromLatin1(metaObject()->className())));
    m_propStore->Restore();
}

void TfrmIBSForm::FormCreate() {
    if (!m_language) return;
    try {
        m_language->Execute();
    } catch (...) {
        // a window opens with its built-in texts when the language file fails
    }
}

QString TfrmIBSForm::LanguageText(const QString& key) const {
    if (!m_language) return QString();
    try {
        return m_language->GetText(key);
    } catch (...) {
        return QString();
    }
}
