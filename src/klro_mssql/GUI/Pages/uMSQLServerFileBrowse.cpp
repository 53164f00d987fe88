#include "uMSQLServerFileBrowse.h"

namespace klrms {

TMSQLServerFileBrowse& MSQLServerFileBrowse() {
    // The server browser window answers here once it exists; until then nothing is chosen
    static TMSQLServerFileBrowse seam{[](QWidget*, TKLR_ServerRegistration*, QString&) { return false; }};
    return seam;
}

}  // namespace klrms
