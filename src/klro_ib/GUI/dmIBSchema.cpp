/*
 * Keeps the single InterBase report data object; a second create call leaves the existing one in
 * place.
 */
#include "dmIBSchema.h"

namespace {

TdmodIBSchema* g_instance = nullptr;

}  // namespace

TdmodIBSchema::TdmodIBSchema() : TIBFSchemaReportData(TIBFReportRules{QStringLiteral("InterBase"), true}) {}

TdmodIBSchema* dmodIBSchema() { return g_instance; }

void IB_CreateSchemaReportData() {
    if (!g_instance) g_instance = new TdmodIBSchema;
}

void IB_FreeSchemaReportData() {
    delete g_instance;
    g_instance = nullptr;
}
