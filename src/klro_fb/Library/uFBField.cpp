#include "uFBField.h"

#include "uFBDomain.h"
#include "uFBSchema.h"
#include "uIBFFieldImpl.h"

template class TFieldT<TFBFieldDef, TFBFamily, IKLR_FBColumn>;
template class TFieldListT<TFBFieldList, IKLR_FBColumn, TFBField>;

QString TFBFamily::ColumnDefaultClause(TKLR_Datatype datatype, const QString& value) { return GetDefaultValueSQL(datatype, value); }
