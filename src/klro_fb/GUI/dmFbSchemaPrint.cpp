/*
 * Holds the single report data object of the module between its create and free calls.
 */
#include "dmFbSchemaPrint.h"

namespace {

TdmodFbSchemaPrint* g_instance = nullptr;

}  // namespace

TdmodFbSchemaPrint::TdmodFbSchemaPrint() : TIBFSchemaReportData(TIBFReportRules{QStringLiteral("Firebird"), false}) {}

TdmodFbSchemaPrint* dmodFbSchemaPrint() { return g_instance; }

void FB_CreateSchemaReportData() {
    // A repeated call keeps the existing object, so pointers already handed out stay valid.
    if (!g_instance) g_instance = new TdmodFbSchemaPrint;
}

void FB_FreeSchemaReportData() {
    delete g_instance;
    g_instance = nullptr;
}
