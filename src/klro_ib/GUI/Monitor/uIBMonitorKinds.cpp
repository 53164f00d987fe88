#include "uIBMonitorKinds.h"

#include "uIBSFamily.h"

namespace {

bool IBMonitorFirebirdForms(IKLR_Schema* schema) { return TIBFamily::Firebird3Forms(schema); }

const TIBMonitorFamily kIBMonitors{ctInterBase, stInterBase, &IBMonitorFirebirdForms};

}  // namespace

const TIBMonitorFamily& IBMonitorFamily() { return kIBMonitors; }
