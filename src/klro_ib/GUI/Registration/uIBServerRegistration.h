// One registered InterBase server as the Enterprise Manager shows it (TIBServerRegistration): the
// family's TServerRegistrationT (uIBFRegistration.h: folders, hint, popup menu, registered
// databases, server users), and the server version, which only InterBase asks.
// The server project manager owns it; the GUI factory makes it. Main thread only.
#pragma once

#include "uIBFRegistration.h"
#include "uIBGUIKinds.h"
#include "uIBVersion.h"

class TIBServerRegistration : public TServerRegistrationT<TIBGUIKinds> {
public:
    // Computed once; a Classic server is v5, any failure v5, an unknown text asked again
    TVersion GetServerVersion();
    // The version text the server gave (empty until asked, or after a failure)
    QString GetServerVersionText() const { return m_versionText; }
    // Pages of 16384 bytes from InterBase 7.5 on
    bool OffersLargestPageSize() override { return GetServerVersion() >= v75; }

private:
    TVersion m_version = vUnknown;
    bool m_versionAsked = false;
    QString m_versionText;
};
