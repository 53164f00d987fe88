// The thread that lists the servers of a network. Libraries derive their own classes; a library
// that cannot list them raises EAbstractError. Apart from uKLR_AccessObjects.h so that the units
// that only run statements do not compile QThread.
#pragma once

#include <QtCore/QThread>

#include "uKLR_StringList.h"

// Made not yet started; the caller points ServerNames at the list to fill, sets the parameters
// ("PROTOCOL", "PORT") and starts it. Execute runs on the thread.
class TKLR_BrowseServerNamesThread : public QThread {
public:
    TKLR_BrowseServerNamesThread() = default;
    ~TKLR_BrowseServerNamesThread() override = default;

    KStringList* ServerNames = nullptr;
    KStringList& GetParameters() { return m_parameters; }
    void SetParameters(const KStringList& parameters) { m_parameters = parameters; }

protected:
    virtual void Execute();
    void run() override { Execute(); }

private:
    KStringList m_parameters;
};
