// The library's only exports: the framework looks them up by name (the bridge in
// klr_lib: uExportData, uImportData) and owns the objects they return.
#include "uEximFormats.h"
#include "uKLR_Interface.h"

KLR_PLUGIN_EXPORT TExportData* CreateExportObject(TExportFormat format, TKLR_Connection* connection, IKLR_Schema* schema,
                                                  TExportMode mode, TKLR_Cursor* cursor) {
    return EximCreateExportObject(int(format), connection, schema, mode, cursor);
}

KLR_PLUGIN_EXPORT TImportData* CreateImportObject(TImportFormat format, TKLR_Connection* connection) {
    return EximCreateImportObject(int(format), connection);
}
