// The seam through which the SQL Server pages open the server's file browser (the files of the
// server machine, as the server sees them) to choose one file: the registration of the server
// to browse, the path chosen (true) or nothing (false, cancelled). Tests and the browser window
// replace Execute; until the browser window is there the default chooses nothing. Main thread
// only.
#pragma once

#include <functional>

#include <QtCore/QString>

class QWidget;
class TKLR_ServerRegistration;

namespace klrms {

struct TMSQLServerFileBrowse {
    std::function<bool(QWidget* parent, TKLR_ServerRegistration* server, QString& path)> Execute;
};
// The one seam of the program
TMSQLServerFileBrowse& MSQLServerFileBrowse();

}  // namespace klrms
