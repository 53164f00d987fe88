#include "fIBSFrame.h"

#include <QtGui/QFont>

#include "tvLFormLanguage.h"
#include "uDCPropStore.h"
#include "uFormRegistry.h"
#include "uFormTranslation.h"

TfrmIBSFrame::TfrmIBSFrame(QWidget* owner)
    : QFrame(owner), m_propStore(new TDCPropStore(this, KLR_FramesRegistryKey())) {
    InstallFormTranslator();
    setFont(QFont(QStringLiteral("Arial"), 8));
    m_language = new TtvFormLanguage(this);
    m_language->setObjectName(QStringLiteral("tvFormLanguage"));
}

TfrmIBSFrame::~TfrmIBSFrame() {
    if (m_constructed) m_propStore->Save();
}

void TfrmIBSFrame::AfterConstruction() {
    if (m_constructed) return;
    m_constructed = true;
    Loaded();
    AfterCreate();
    m_language->Execute();
}

void TfrmIBSFrame::Loaded() {
    m_propStore->SetRegistryKey(KLR_StoreKeyFor(m_propStore->RegistryKey(), objectName(),
                                                QString::fromLatin1(metaObject()->className())));
    m_propStore->Restore();
}
